#include <cerrno>

#include "host/memory_stream.h"

// Windows' C library makes no stream over memory, and the Windows build
// reads no archives (it has no libarchive), so nothing asks it for one.
std::FILE* OpenBytesForReading(const unsigned char*, std::size_t, char*, std::size_t) {
  errno = ENOSYS;
  return nullptr;
}
