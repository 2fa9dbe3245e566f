// Output files with the host's own calls: create a file that must not exist
// yet, write it, flush it to the disk, close it, rename it over a name that
// may exist, remove it. A file is written once, whole, so a stream's buffer
// would only add a copy; and the flush to the disk needs the host's handle
// all the same.
#ifndef D88CUT_HOST_OUTPUT_FILE_H_
#define D88CUT_HOST_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdint>

#include "host/status.h"

// The host's handle of an open file (a descriptor, or a Windows HANDLE).
using HostFile = std::intptr_t;
constexpr HostFile kNoHostFile = -1;

struct CreatedFile {
  HostFile file;   // kNoHostFile when the create failed
  Status status;   // why it failed
  bool nameTaken;  // it failed because a file of that name exists
};

// Creates the file at path (UTF-8, relative to the current directory or
// not) for writing, with the mode an ordinary create gives, failing when a
// file of that name exists. The
// handle is not inherited by other programs, and on Windows the file may
// be removed while open (a stop request does that from another thread).
CreatedFile CreateNewFile(const char* path);

// Writes all size bytes. Returns the failure of kWrite, if any.
Status WriteAll(HostFile file, const unsigned char* data, std::size_t size);

// Writes all size bytes at offset from the file's start, over what is
// there, and leaves the position of the next WriteAll as it was. Returns
// the failure of kWrite, if any.
Status WriteAllAt(HostFile file, std::int64_t offset, const unsigned char* data, std::size_t size);

// Pushes what was written to the disk. Returns the failure of kFlush, if any.
Status FlushToDisk(HostFile file);

// Closes the handle, which is gone afterwards whatever the answer. Returns
// the failure of kClose, if any.
Status CloseHostFile(HostFile file);

// Renames from over to, replacing a file of that name. Returns the failure
// of kRename, if any.
Status RenameOver(const char* from, const char* to);

// Removes the file at path, if it can.
void RemoveFile(const char* path);

#endif  // D88CUT_HOST_OUTPUT_FILE_H_
