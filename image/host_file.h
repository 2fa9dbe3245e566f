// The host-specific side of reading a file: how a path names it, how far a
// seek can reach and what the host knows of the file's size. Everything that
// differs between Windows and POSIX hosts for the reader lives behind these
// functions.
#ifndef D88CUT_IMAGE_HOST_FILE_H_
#define D88CUT_IMAGE_HOST_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Opens the file at path (UTF-8) for reading in binary mode, with `buffer`
// of `size` bytes as its stream buffer. Returns the stream, or null when the
// file cannot be opened.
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

// The size in bytes of the regular file behind file, or -1 when the host
// cannot tell it (a pipe, a device, a failed query). A size of 0 tells
// nothing either: it is what /proc and the like give for files that read
// otherwise, and an empty file reads as empty all the same.
std::int64_t RegularFileSize(std::FILE* file);

#endif  // D88CUT_IMAGE_HOST_FILE_H_
