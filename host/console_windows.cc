#include <io.h>

#include <cerrno>

#include "host/console.h"

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Returns 0 when every byte was written, else the system's reason.
int WriteAllTo(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    const unsigned chunk = static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30));
    const int written = _write(descriptor, bytes, chunk);
    if (written < 0) return errno != 0 ? errno : EIO;
    if (written == 0) return ENOSPC;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

Status WriteStandardOutput(const char* bytes, std::size_t size) {
  const int reason = WriteAllTo(kStandardOutput, bytes, size);
  return reason == 0 ? Status() : ErrnoFailure(Failed::kStandardOutput, reason);
}

void WriteStandardError(const char* bytes, std::size_t size) {
  (void)WriteAllTo(kStandardError, bytes, size);
}

Status CloseStandardOutput() {
  return _close(kStandardOutput) == 0 ? Status() : ErrnoFailure(Failed::kStandardOutput, errno);
}
