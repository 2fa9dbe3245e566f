// Seeks in the reader's stream, for Windows hosts.
#include "host/input_file.h"

namespace {

SeekResult Seek(std::FILE* file, std::int64_t offset, int origin) {
  // Stops a negative distance from moving the stream backwards through SEEK_CUR.
  if (offset < 0) return SeekResult::kOutOfReach;
  // Plain fseek takes a long, 32 bits on Windows; this call reaches past 2 GiB.
  return _fseeki64(file, offset, origin) == 0 ? SeekResult::kDone : SeekResult::kRefused;
}

}  // namespace

SeekResult SeekFile(std::FILE* file, std::int64_t position) {
  return Seek(file, position, SEEK_SET);
}

SeekResult SeekForward(std::FILE* file, std::int64_t distance) {
  return Seek(file, distance, SEEK_CUR);
}
