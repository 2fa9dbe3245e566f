// Seeks in the reader's stream, for POSIX hosts and pages alike.
#include <sys/types.h>

#include "host/input_file.h"

namespace {

// With a 32-bit off_t the cast in Seek could not hold positions of 2 GiB and more.
static_assert(sizeof(off_t) >= 8, "build with 64-bit file offsets (_FILE_OFFSET_BITS=64)");

SeekResult Seek(std::FILE* file, std::int64_t offset, int origin) {
  // SEEK_CUR would take a negative offset and move back, so it is turned away before the stream is
  // touched.
  if (offset < 0) return SeekResult::kOutOfReach;
  return fseeko(file, static_cast<off_t>(offset), origin) == 0 ? SeekResult::kDone
                                                               : SeekResult::kRefused;
}

}  // namespace

SeekResult SeekFile(std::FILE* file, std::int64_t position) {
  return Seek(file, position, SEEK_SET);
}

SeekResult SeekForward(std::FILE* file, std::int64_t distance) {
  return Seek(file, distance, SEEK_CUR);
}
