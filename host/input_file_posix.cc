#include <sys/stat.h>
#include <sys/types.h>

#include "host/input_file.h"

namespace {

static_assert(sizeof(off_t) >= 8, "build with 64-bit file offsets (_FILE_OFFSET_BITS=64)");

SeekResult Seek(std::FILE* file, std::int64_t offset, int origin) {
  if (offset < 0) return SeekResult::kOutOfReach;
  return fseeko(file, static_cast<off_t>(offset), origin) == 0 ? SeekResult::kDone
                                                               : SeekResult::kRefused;
}

}  // namespace

std::FILE* OpenFileForReading(const char* path, char* buffer, std::size_t size) {
  std::FILE* file = std::fopen(path, "rb");
  // A stream that turns the buffer down keeps its default one: slower, not wrong.
  if (file != nullptr) (void)std::setvbuf(file, buffer, _IOFBF, size);
  return file;
}

SeekResult SeekFile(std::FILE* file, std::int64_t position) {
  return Seek(file, position, SEEK_SET);
}

SeekResult SeekForward(std::FILE* file, std::int64_t distance) {
  return Seek(file, distance, SEEK_CUR);
}

std::int64_t RegularFileSize(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<std::int64_t>(info.st_size);
}
