#include <sys/stat.h>

#include "host/file_identity.h"

FileIdentity IdentityOf(const char* path) {
  struct stat info {};
  if (stat(path, &info) != 0) return FileIdentity{};
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}
