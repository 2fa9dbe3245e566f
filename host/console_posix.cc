/*
 * Sends bytes to the standard descriptors through one loop that repeats short and interrupted
 * writes. Failures on standard output come back as a Status; those on standard error are dropped.
 */
#include <unistd.h>

#include <cerrno>

#include "host/console.h"
#include "host/terminal.h"

namespace {

// Returns 0 when every byte was written, else the system's reason.
int WriteAllTo(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(descriptor, bytes, size);
    // Nothing was written before the signal, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno != 0 ? errno : EIO;
    // Returning here keeps a write that takes nothing from looping forever.
    if (written == 0) return ENOSPC;
    // A short write of 4 bytes out of 10 leaves 6 to send.
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

Status WriteStandardOutput(const char* bytes, std::size_t size) {
  const int reason = WriteAllTo(STDOUT_FILENO, bytes, size);
  return reason == 0 ? Status() : ErrnoFailure(Failed::kStandardOutput, reason);
}

void WriteStandardError(const char* bytes, std::size_t size) {
  (void)WriteAllTo(STDERR_FILENO, bytes, size);
}

void WriteStandardErrorText(const TwoFormText& text) {
  if (StandardErrorTakesUtf8()) {
    (void)WriteAllTo(STDERR_FILENO, text.utf8, text.utf8Size);
  } else {
    (void)WriteAllTo(STDERR_FILENO, text.legacy, text.legacySize);
  }
}

Status CloseStandardOutput() {
  return close(STDOUT_FILENO) == 0 ? Status() : ErrnoFailure(Failed::kStandardOutput, errno);
}
