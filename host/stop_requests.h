// Stop requests while an output file is being written: SIGINT, SIGTERM and
// SIGHUP on POSIX hosts, Ctrl-C, Ctrl-Break and a closed console on Windows;
// none in a page.
// The temporary file that is being written goes first, so that none
// outlives the run; then the process ends as the request would have ended
// it, and its caller sees that.
#ifndef D88CUT_HOST_STOP_REQUESTS_H_
#define D88CUT_HOST_STOP_REQUESTS_H_

// Makes stop requests remove the recorded temporary file before they end
// the process. For a program's entry only (d88cut's, d88merge's): one that
// runs a tool in process keeps its own handlers. A signal that the process
// was started with ignored stays ignored.
void InstallStopHandlers();

// Holds stop requests back while it lives; one that arrives meanwhile is
// acted on when it goes. Not nested. It brackets the creation of a
// temporary file and the recording of its name, so that a request never
// falls between them.
class StopRequestsHeld {
 public:
  StopRequestsHeld();
  ~StopRequestsHeld();
  StopRequestsHeld(const StopRequestsHeld&) = delete;
  StopRequestsHeld& operator=(const StopRequestsHeld&) = delete;
};

// Records name, of any length, as the temporary file that a stop request
// removes; called while stop requests are held back. Returns false,
// recording nothing, when there is no memory to hold a copy of the name.
bool RecordTemporaryFile(const char* name);

// Forgets the recorded temporary file: it was renamed into place or removed.
void ForgetTemporaryFile();

// The recorded temporary file's name, or null when none is recorded. Safe
// to call from a signal handler.
const char* RecordedTemporaryFile();

#endif  // D88CUT_HOST_STOP_REQUESTS_H_
