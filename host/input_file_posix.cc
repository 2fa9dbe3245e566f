#include <sys/stat.h>
#include <sys/types.h>

#include "host/input_file.h"

std::FILE* OpenFileForReading(const char* path, char* buffer, std::size_t size) {
  std::FILE* file = std::fopen(path, "rb");
  // A stream that turns the buffer down keeps its default one: slower, not wrong.
  if (file != nullptr) (void)std::setvbuf(file, buffer, _IOFBF, size);
  return file;
}

std::int64_t RegularFileSize(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<std::int64_t>(info.st_size);
}
