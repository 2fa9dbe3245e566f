// The host-specific side of reading a file: how a path names it and how far a
// seek can reach. Everything that differs between Windows and POSIX hosts for
// the reader lives behind these two functions.
#ifndef D88CUT_IMAGE_HOST_FILE_H_
#define D88CUT_IMAGE_HOST_FILE_H_

#include <cstdint>
#include <cstdio>

// Opens the file at path (UTF-8) for reading in binary mode. Returns the
// stream, or null when it cannot be opened.
std::FILE* OpenFileForReading(const char* path);

// Moves file to the absolute position. Returns false for a negative
// position, one the host cannot address, or a seek the stream refuses.
bool SeekFile(std::FILE* file, std::int64_t position);

#endif  // D88CUT_IMAGE_HOST_FILE_H_
