// Status: how a call to the host ended. A failure is made where the failing
// call is made, carried as this small value, and turned into words only
// where a program reports it.
#ifndef D88CUT_HOST_STATUS_H_
#define D88CUT_HOST_STATUS_H_

#include <cstddef>
#include <cstdint>

// What the host failed to do.
enum class Failed : std::uint8_t {
  kNothing,
  kOpen,            // open the image
  kRead,            // read the image (or seek in it)
  kCreate,          // create an output file
  kWrite,           // write an output file
  kFlush,           // flush an output file to the disk
  kClose,           // close an output file
  kRename,          // put an output file in place under its name
  kStandardOutput,  // write or close standard output
};

struct Status {
  Failed failed = Failed::kNothing;
  // The system's reason: an errno value, or where `native` is set the
  // host's own error code (GetLastError on Windows). 0 when it gave none.
  int reason = 0;
  bool native = false;

  bool ok() const { return failed == Failed::kNothing; }
};

// A failure with an errno value.
inline Status ErrnoFailure(Failed failed, int reason) { return {failed, reason, false}; }

// The system's words for a failure's reason ("Input/output error"), with no
// closing full stop; "no reason given" when it gave none.
class ReasonText {
 public:
  explicit ReasonText(const Status& status);
  const char* c_str() const { return text; }

 private:
  char text[256];
};

// The host's words for one of its own error codes, into to[0, size).
// Returns false when it has none (always on POSIX hosts, which report
// through errno alone).
bool NativeReasonText(int code, char* to, std::size_t size);

#endif  // D88CUT_HOST_STATUS_H_
