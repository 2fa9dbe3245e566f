// Ctrl-C, Ctrl-Break and a closed console.
#include <windows.h>

#include <string>

#include "host/stop_requests.h"
#include "host/utf16_windows.h"

namespace {

// The console control handler runs on a thread of its own, so "held back"
// is a lock that the handler takes too, and never gives back: the process
// ends right after it.
SRWLOCK creationLock = SRWLOCK_INIT;

BOOL WINAPI OnStopRequest(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  AcquireSRWLockExclusive(&creationLock);
  // The file is opened with delete sharing, so it goes even while the main
  // thread still writes it.
  const char* temporary = RecordedTemporaryFile();
  std::wstring wide;
  if (temporary != nullptr && WidenUtf8(temporary, &wide)) (void)DeleteFileW(wide.c_str());
  // Not handled here: the default handler ends the process as Ctrl-C does.
  return FALSE;
}

}  // namespace

void InstallStopHandlers() { (void)SetConsoleCtrlHandler(OnStopRequest, TRUE); }

StopRequestsHeld::StopRequestsHeld() { AcquireSRWLockExclusive(&creationLock); }

StopRequestsHeld::~StopRequestsHeld() { ReleaseSRWLockExclusive(&creationLock); }
