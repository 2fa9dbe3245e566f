/*
 * Works out a seek's target from plain numbers, touching no stream.
 */
#include "host/seek_landing.h"

#include <cerrno>
#include <cstdio>

bool SeekLanding(std::int64_t position, std::int64_t size, std::int64_t offset, int whence,
                 std::int64_t* landing) {
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = position;
  if (whence == SEEK_END) base = size;
  // With base 10, offset -10 lands on 0 and -11 is refused; the second test keeps the sum from
  // overflowing.
  if (offset < -base || (offset > 0 && base > INT64_MAX - offset)) {
    errno = EINVAL;
    return false;
  }
  *landing = base + offset;
  return true;
}
