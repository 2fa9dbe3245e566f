// A stream over bytes in memory that reads as the reader's file stream
// reads a file: an image inside an archive, unpacked into memory, is read
// through it by the same code that reads an image on the disk. Seeks and
// reads past the end behave as a file's do (a seek lands, a read there
// gives nothing and no error), which fmemopen's do not: its seek past the
// end fails. POSIX hosts make it with fopencookie; Windows' C library has
// no such stream, and its build reads no archives, so it makes none; a
// page has a stream of its own (host/held_stream_web.h).
#ifndef D88CUT_HOST_MEMORY_STREAM_H_
#define D88CUT_HOST_MEMORY_STREAM_H_

#include <cstddef>
#include <cstdio>

// Opens bytes[0, size) for reading as a binary stream, with `buffer` of
// `bufferSize` bytes as its buffer; the bytes must stay while the stream
// is open. Returns the stream, or null when the host makes none (errno
// says why: ENOSYS where it has no such stream).
std::FILE* OpenBytesForReading(const unsigned char* bytes, std::size_t size, char* buffer,
                               std::size_t bufferSize);

#endif  // D88CUT_HOST_MEMORY_STREAM_H_
