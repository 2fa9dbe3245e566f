// The reader's file stream in a page. Its C library drops a stream's buffer
// at every seek, even one that lands inside it, and the reader seeks to the
// start of each track: on an image whose tracks all point into one run of
// records, every track would read the buffer again, and each read is a call
// out to the browser's File. So a regular file is read through a stream of
// its own, unbuffered, that keeps the block it read last in the caller's
// buffer and serves every read inside it from there.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "host/input_file.h"

namespace {

struct HeldBlock {
  int fd;
  std::int64_t size;      // at the open
  std::int64_t position;  // may stand past the end, as a file's may
  char* block;            // the caller's buffer, or null
  std::size_t room;
  std::int64_t blockStart;
  std::size_t blockBytes;  // 0: nothing held
};

// Reads from the held block, or past it from the file: a read that fills
// the buffer or more goes straight to `to`. Returns the bytes read, 0 at
// the end of the file, or -1 when the file fails (errno says why).
ssize_t ReadHeld(void* cookie, char* to, std::size_t wanted) {
  HeldBlock* held = static_cast<HeldBlock*>(cookie);
  const std::int64_t into = held->position - held->blockStart;
  if (held->blockBytes == 0 || into < 0 || static_cast<std::uint64_t>(into) >= held->blockBytes) {
    if (wanted >= held->room) {
      const ssize_t got = pread(held->fd, to, wanted, static_cast<off_t>(held->position));
      if (got > 0) held->position += got;
      return got;
    }
    const ssize_t got = pread(held->fd, held->block, held->room, static_cast<off_t>(held->position));
    if (got <= 0) return got;
    held->blockStart = held->position;
    held->blockBytes = static_cast<std::size_t>(got);
    return ReadHeld(cookie, to, wanted);
  }
  const std::size_t left = held->blockBytes - static_cast<std::size_t>(into);
  const std::size_t count = wanted < left ? wanted : left;
  std::memcpy(to, held->block + into, count);
  held->position += static_cast<std::int64_t>(count);
  return static_cast<ssize_t>(count);
}

int SeekHeld(void* cookie, off_t* offset, int whence) {
  HeldBlock* held = static_cast<HeldBlock*>(cookie);
  std::int64_t base = 0;
  const std::int64_t move = *offset;
  if (whence == SEEK_CUR) base = held->position;
  if (whence == SEEK_END) base = held->size;
  // As a file's: before the start is refused, past the end is a position.
  if (move < -base || (move > 0 && base > INT64_MAX - move)) {
    errno = EINVAL;
    return -1;
  }
  held->position = base + move;
  *offset = static_cast<off_t>(held->position);
  return 0;
}

int CloseHeld(void* cookie) {
  HeldBlock* held = static_cast<HeldBlock*>(cookie);
  const int closed = close(held->fd);
  std::free(held);
  return closed;
}

// The stream over the open regular file fd of size bytes, or null (errno
// says why).
std::FILE* OpenHeld(int fd, std::int64_t size, char* buffer, std::size_t room) {
  HeldBlock* held = static_cast<HeldBlock*>(std::malloc(sizeof(HeldBlock)));
  if (held == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  *held = {fd, size, 0, buffer, buffer != nullptr ? room : 0, 0, 0};
  cookie_io_functions_t functions{};
  functions.read = ReadHeld;
  functions.seek = SeekHeld;
  functions.close = CloseHeld;
  std::FILE* stream = fopencookie(held, "rb", functions);
  if (stream == nullptr) {
    std::free(held);
    return nullptr;
  }
  // A stream that keeps its buffer reads each block twice: slower, not wrong.
  (void)std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

}  // namespace

std::FILE* OpenFileForReading(const char* path, char* buffer, std::size_t size) {
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::FILE* stream = OpenHeld(fd, static_cast<std::int64_t>(info.st_size), buffer, size);
    if (stream == nullptr) {
      const int reason = errno;
      close(fd);
      errno = reason;
    }
    return stream;
  }
  // Anything else (a directory, a device) reads as the C library reads it.
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    const int reason = errno;
    close(fd);
    errno = reason;
    return nullptr;
  }
  (void)std::setvbuf(file, buffer, _IOFBF, size);
  return file;
}

std::int64_t RegularFileSize(std::FILE* file) {
  const int fd = fileno(file);
  if (fd < 0) {
    // Only a regular file gets a stream of its own, which has no descriptor.
    const off_t at = ftello(file);
    if (at < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
    const off_t size = ftello(file);
    return fseeko(file, at, SEEK_SET) == 0 ? static_cast<std::int64_t>(size) : -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<std::int64_t>(info.st_size);
}
