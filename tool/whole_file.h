// WholeFile: one output file that appears under its name whole or not at
// all. It is written to a temporary file beside the final path, in the same
// directory, and renamed over that path only once written, flushed to the
// disk and closed, so a failure never leaves a partial file nor destroys a
// file that was there before; neither does a stop request (see
// host/stop_requests.h).
#ifndef D88CUT_TOOL_WHOLE_FILE_H_
#define D88CUT_TOOL_WHOLE_FILE_H_

#include <cstddef>
#include <cstdint>

#include "host/output_file.h"
#include "host/status.h"

class WholeFile {
 public:
  WholeFile();
  // Removes the temporary file unless Commit succeeded.
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Creates a new temporary file for path, of any length, named path then
  // ".", program, "-N.tmp" for the first N from 0 to 99 that no file takes.
  // Returns the failure of kCreate, if any.
  Status Create(const char* path, const char* program);

  // Appends size bytes. Returns the failure of kWrite, if any.
  Status Write(const unsigned char* data, std::size_t size);

  // Writes size bytes at offset, over what was written there; the next
  // Write appends as before. Returns the failure of kWrite, if any.
  Status WriteAt(std::int64_t offset, const unsigned char* data, std::size_t size);

  // Flushes the temporary file to the disk, closes it and renames it over
  // the path. Returns the failure of whichever failed; the temporary file
  // is then removed by the destructor.
  Status Commit();

 private:
  void Discard();

  char* names;          // the final path, then the temporary name; null when none
  char* temporaryName;  // within names
  bool temporaryExists;
  HostFile file;
};

#endif  // D88CUT_TOOL_WHOLE_FILE_H_
