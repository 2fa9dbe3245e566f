#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include "host/held_stream_web.h"
#include "host/input_file.h"

namespace {

// Closes fd, keeping errno as the failure that came before.
void CloseKeepingErrno(int fd) {
  const int reason = errno;
  close(fd);
  errno = reason;
}

}  // namespace

// A regular file gets the page's own stream, which keeps its last block
// across seeks (host/held_stream_web.h), in the caller's buffer; anything
// else (a directory, a device) reads as the C library reads it.
std::FILE* OpenFileForReading(const char* path, char* buffer, std::size_t size) {
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::FILE* stream = OpenHeldFile(fd, static_cast<std::int64_t>(info.st_size), buffer, size);
    if (stream == nullptr) CloseKeepingErrno(fd);
    return stream;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    CloseKeepingErrno(fd);
    return nullptr;
  }
  (void)std::setvbuf(file, buffer, _IOFBF, size);
  return file;
}

std::int64_t RegularFileSize(std::FILE* file) {
  const int fd = fileno(file);
  if (fd < 0) {
    // The page's own stream, which only a regular file gets, has no
    // descriptor; its end is the file's size at the open.
    const off_t at = ftello(file);
    if (at < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
    const off_t size = ftello(file);
    return fseeko(file, at, SEEK_SET) == 0 ? static_cast<std::int64_t>(size) : -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<std::int64_t>(info.st_size);
}
