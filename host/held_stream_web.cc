#include "host/held_stream_web.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/seek_landing.h"

namespace {

struct Held {
  int fd;                  // -1: the bytes held are all there is
  std::int64_t size;       // at the open
  std::int64_t position;   // may stand past the end, as a file's may
  const char* block;       // the bytes held: those of [blockStart, blockStart + blockBytes)
  std::int64_t blockStart;
  std::size_t blockBytes;
  char* room;              // where a file's reads are held, or null
  std::size_t roomSize;
};

// Reads the file at the position into the room, as the block held. Returns
// what pread returns.
ssize_t HoldNext(Held* held) {
  const ssize_t got = pread(held->fd, held->room, held->roomSize, static_cast<off_t>(held->position));
  if (got > 0) {
    held->block = held->room;
    held->blockStart = held->position;
    held->blockBytes = static_cast<std::size_t>(got);
  }
  return got;
}

// Returns the bytes read, 0 at the end of what there is, or -1 when the
// file fails (errno says why).
ssize_t ReadHeld(void* cookie, char* to, std::size_t wanted) {
  Held* held = static_cast<Held*>(cookie);
  const std::int64_t into = held->position - held->blockStart;
  if (into < 0 || static_cast<std::uint64_t>(into) >= held->blockBytes) {
    if (held->fd < 0) return 0;
    if (wanted >= held->roomSize) {
      const ssize_t got = pread(held->fd, to, wanted, static_cast<off_t>(held->position));
      if (got > 0) held->position += got;
      return got;
    }
    const ssize_t got = HoldNext(held);
    return got > 0 ? ReadHeld(cookie, to, wanted) : got;
  }
  const std::size_t left = held->blockBytes - static_cast<std::size_t>(into);
  const std::size_t count = wanted < left ? wanted : left;
  std::memcpy(to, held->block + into, count);
  held->position += static_cast<std::int64_t>(count);
  return static_cast<ssize_t>(count);
}

int SeekHeld(void* cookie, off_t* offset, int whence) {
  Held* held = static_cast<Held*>(cookie);
  if (!SeekLanding(held->position, held->size, *offset, whence, &held->position)) return -1;
  *offset = static_cast<off_t>(held->position);
  return 0;
}

int CloseHeld(void* cookie) {
  Held* held = static_cast<Held*>(cookie);
  const int closed = held->fd >= 0 ? close(held->fd) : 0;
  std::free(held);
  return closed;
}

std::FILE* OpenHeld(const Held& start) {
  Held* held = static_cast<Held*>(std::malloc(sizeof(Held)));
  if (held == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  *held = start;
  cookie_io_functions_t functions{};
  functions.read = ReadHeld;
  functions.seek = SeekHeld;
  functions.close = CloseHeld;
  std::FILE* stream = fopencookie(held, "rb", functions);
  if (stream == nullptr) {
    std::free(held);
    return nullptr;
  }
  // A stream that keeps its buffer copies each read twice: slower, not wrong.
  (void)std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

}  // namespace

std::FILE* OpenHeldFile(int fd, std::int64_t size, char* room, std::size_t roomSize) {
  return OpenHeld({fd, size, 0, nullptr, 0, 0, room, room != nullptr ? roomSize : 0});
}

std::FILE* OpenHeldBytes(const unsigned char* bytes, std::size_t size) {
  return OpenHeld({-1, static_cast<std::int64_t>(size), 0, reinterpret_cast<const char*>(bytes), 0,
                   size, nullptr, 0});
}
