// The reader's file stream: how a path names a file, how far a seek can
// reach and what the host knows of the file's size. The reader reads
// through the C library's buffered stream; what differs between hosts in
// opening, seeking and sizing it lives behind these functions.
#ifndef D88CUT_HOST_INPUT_FILE_H_
#define D88CUT_HOST_INPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Opens the file at path (UTF-8) for reading in binary mode, with `buffer`
// of `size` bytes as its stream buffer. Returns the stream, or null when the
// file cannot be opened (errno says why).
std::FILE* OpenFileForReading(const char* path, char* buffer, std::size_t size);

// How a seek ended.
enum class SeekResult {
  kDone,
  kOutOfReach,  // a negative position, or one the host's file offsets cannot hold
  kRefused,     // the stream failed the seek; errno says why
};

// Moves file to the absolute position.
SeekResult SeekFile(std::FILE* file, std::int64_t position);

// Moves file forward by distance bytes (0 or more).
SeekResult SeekForward(std::FILE* file, std::int64_t distance);

// The size in bytes of the regular file behind file, 0 included, or -1 when
// the host cannot tell it (a pipe, a device, a failed query).
std::int64_t RegularFileSize(std::FILE* file);

#endif  // D88CUT_HOST_INPUT_FILE_H_
