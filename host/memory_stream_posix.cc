#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdlib>

#include "host/memory_stream.h"
#include "host/seek_landing.h"

namespace {

struct Bytes {
  const unsigned char* data;
  std::size_t size;
  std::size_t position;  // may stand past the end, as a file's may
};

ssize_t ReadBytes(void* cookie, char* to, std::size_t wanted) {
  Bytes* bytes = static_cast<Bytes*>(cookie);
  if (bytes->position >= bytes->size) return 0;
  const std::size_t left = bytes->size - bytes->position;
  const std::size_t count = wanted < left ? wanted : left;
  std::memcpy(to, bytes->data + bytes->position, count);
  bytes->position += count;
  return static_cast<ssize_t>(count);
}

// The C libraries name the offset's type differently (off64_t, off_t); the
// cookie's functions say which.
template <typename Offset>
int SeekBytes(void* cookie, Offset* offset, int whence) {
  Bytes* bytes = static_cast<Bytes*>(cookie);
  std::int64_t landing = 0;
  if (!SeekLanding(static_cast<std::int64_t>(bytes->position), static_cast<std::int64_t>(bytes->size),
                   static_cast<std::int64_t>(*offset), whence, &landing)) {
    return -1;
  }
  bytes->position = static_cast<std::size_t>(landing);
  *offset = static_cast<Offset>(landing);
  return 0;
}

int CloseBytes(void* cookie) {
  std::free(cookie);
  return 0;
}

}  // namespace

std::FILE* OpenBytesForReading(const unsigned char* bytes, std::size_t size, char* buffer,
                               std::size_t bufferSize) {
  // From the C library, as all of d88cut's reader needs is.
  Bytes* cookie = static_cast<Bytes*>(std::malloc(sizeof(Bytes)));
  if (cookie == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  *cookie = {bytes, size, 0};
  cookie_io_functions_t functions{};
  functions.read = ReadBytes;
  functions.seek = &SeekBytes;
  functions.close = CloseBytes;
  std::FILE* stream = fopencookie(cookie, "rb", functions);
  if (stream == nullptr) {
    std::free(cookie);
    return nullptr;
  }
  // A stream that turns the buffer down keeps its default one: slower, not wrong.
  (void)std::setvbuf(stream, buffer, _IOFBF, bufferSize);
  return stream;
}
