/*
 * Identifies a file by the device and inode that stat reports.
 */
#include <sys/stat.h>

#include <cerrno>

#include "host/file_identity.h"

FileIdentity IdentityOf(const char* path) {
  struct stat info {};
  if (stat(path, &info) != 0) {
    FileIdentity unknown;
    // With ENOTDIR the path goes through something that is no directory.
    unknown.absent = errno == ENOENT || errno == ENOTDIR;
    return unknown;
  }
  return {true, false, static_cast<std::uint64_t>(info.st_dev),
          static_cast<std::uint64_t>(info.st_ino)};
}
