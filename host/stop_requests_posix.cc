// SIGINT, SIGTERM and SIGHUP.
#include <signal.h>
#include <unistd.h>

#include "host/stop_requests.h"

namespace {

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
  const char* temporary = RecordedTemporaryFile();
  if (temporary != nullptr) (void)unlink(temporary);
  // SA_RESETHAND has put the default action back. Raised again, the signal
  // is held until this handler returns, then ends the process with it.
  (void)raise(signal);
}

}  // namespace

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  action.sa_mask = stopSignalSet;  // one request at a time
  action.sa_flags = static_cast<int>(SA_RESETHAND);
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
