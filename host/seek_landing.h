// Where a seek lands in a stream over bytes that reads as a file does, for
// the hosts' own streams (over memory, and the page's over a file).
#ifndef D88CUT_HOST_SEEK_LANDING_H_
#define D88CUT_HOST_SEEK_LANDING_H_

#include <cstdint>

// The position that a seek by offset from whence (SEEK_SET, SEEK_CUR or
// SEEK_END) makes of position in size bytes, into *landing. As a file's: a
// position before the start is refused, one past the end is a position like
// any, up to what a file offset holds. Returns false (errno EINVAL, and
// *landing unchanged) when the seek is refused.
bool SeekLanding(std::int64_t position, std::int64_t size, std::int64_t offset, int whence,
                 std::int64_t* landing);

#endif  // D88CUT_HOST_SEEK_LANDING_H_
