#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/output_file.h"

CreatedFile CreateNewFile(const char* path) {
  // The mode an ordinary create gives (0666 less the umask), not the private
  // mode of a temporary file: this one becomes the output.
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) return {fd, Status(), false};
  return {kNoHostFile, ErrnoFailure(Failed::kCreate, errno), errno == EEXIST};
}

Status WriteAll(HostFile file, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(static_cast<int>(file), data, size);
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing and says nothing is a full disk.
    if (written == 0) return ErrnoFailure(Failed::kWrite, ENOSPC);
    if (written < 0) return ErrnoFailure(Failed::kWrite, errno);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return Status();
}

Status WriteAllAt(HostFile file, std::int64_t offset, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = pwrite(static_cast<int>(file), data, size, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) return ErrnoFailure(Failed::kWrite, ENOSPC);
    if (written < 0) return ErrnoFailure(Failed::kWrite, errno);
    data += written;
    size -= static_cast<std::size_t>(written);
    offset += written;
  }
  return Status();
}

Status FlushToDisk(HostFile file) {
  if (fsync(static_cast<int>(file)) == 0) return Status();
  return ErrnoFailure(Failed::kFlush, errno);
}

// Not retried on EINTR: the descriptor is gone whatever close says, and a
// second close could hit another file.
Status CloseHostFile(HostFile file) {
  if (close(static_cast<int>(file)) == 0) return Status();
  return ErrnoFailure(Failed::kClose, errno);
}

Status RenameOver(const char* from, const char* to) {
  if (std::rename(from, to) == 0) return Status();
  return ErrnoFailure(Failed::kRename, errno);
}

void RemoveFile(const char* path) { (void)unlink(path); }
