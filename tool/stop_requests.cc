// Platform-specific code, kept to this file: POSIX signal handlers and
// masks, and the Windows console control handler.
#include "tool/stop_requests.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace {

// Written only while stop requests are held back, read by the handler.
char temporaryName[kMaxTemporaryName + 1];

#if defined(_WIN32)
volatile LONG temporaryRecorded = 0;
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
  if (temporaryRecorded != 0) DeleteFileA(temporaryName);
  // Not handled here: the default handler ends the process as Ctrl-C does.
  return FALSE;
}
#else
volatile sig_atomic_t temporaryRecorded = 0;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
sigset_t maskBefore;  // what was blocked before stop requests were held back

sigset_t MakeStopSignalSet() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : kStopSignals) sigaddset(&signals, signal);
  return signals;
}

const sigset_t stopSignalSet = MakeStopSignalSet();

// Async-signal-safe calls only: unlink and raise.
extern "C" void OnStopSignal(int signal) {
  if (temporaryRecorded != 0) (void)unlink(temporaryName);
  // SA_RESETHAND has put the default action back. Raised again, the signal
  // is held until this handler returns, then ends the process with it.
  (void)raise(signal);
}
#endif

}  // namespace

#if defined(_WIN32)
void InstallStopHandlers() { SetConsoleCtrlHandler(OnStopRequest, TRUE); }

StopRequestsHeld::StopRequestsHeld() { AcquireSRWLockExclusive(&creationLock); }

StopRequestsHeld::~StopRequestsHeld() { ReleaseSRWLockExclusive(&creationLock); }
#else
void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  action.sa_mask = stopSignalSet;  // one request at a time
  action.sa_flags = SA_RESETHAND;
  for (int signal : kStopSignals) {
    struct sigaction before {};
    if (sigaction(signal, &action, &before) == 0 && before.sa_handler == SIG_IGN) {
      (void)sigaction(signal, &before, nullptr);
    }
  }
}

// Blocking and restoring a mask cannot fail for these arguments.
StopRequestsHeld::StopRequestsHeld() { (void)sigprocmask(SIG_BLOCK, &stopSignalSet, &maskBefore); }

StopRequestsHeld::~StopRequestsHeld() { (void)sigprocmask(SIG_SETMASK, &maskBefore, nullptr); }
#endif

bool RecordTemporaryFile(const char* name) {
  std::size_t length = 0;
  while (name[length] != '\0' && length <= kMaxTemporaryName) ++length;
  if (length > kMaxTemporaryName) return false;
  std::memcpy(temporaryName, name, length + 1);
  temporaryRecorded = 1;
  return true;
}

void ForgetTemporaryFile() { temporaryRecorded = 0; }
