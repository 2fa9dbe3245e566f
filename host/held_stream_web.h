// The page's read-only streams. Its C library drops a stream's buffer at
// every seek, even one that lands inside it, and the reader seeks to the
// start of each track: on an image whose tracks all point into one run of
// records, every track would copy the buffer in again, and from a file each
// such read is a call out to the browser's File. These streams are
// unbuffered and serve every read from a block they hold, which a seek
// leaves where it is.
#ifndef D88CUT_HOST_HELD_STREAM_WEB_H_
#define D88CUT_HOST_HELD_STREAM_WEB_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Opens for reading the stream over the open regular file fd of size bytes,
// which holds what it read last in room[0, roomSize) (a read that fills the
// room or more goes past it); closing the stream closes fd. Returns the
// stream, or null (errno says why; fd stays open).
std::FILE* OpenHeldFile(int fd, std::int64_t size, char* room, std::size_t roomSize);

// Opens for reading the stream over bytes[0, size), which must stay while
// it is open. Returns the stream, or null (errno says why).
std::FILE* OpenHeldBytes(const unsigned char* bytes, std::size_t size);

#endif  // D88CUT_HOST_HELD_STREAM_WEB_H_
