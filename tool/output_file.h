// OutputFile: one output file that appears under its name whole or not at
// all. It is written to a temporary file beside the final name and renamed
// over that name only once written, flushed to the disk and closed, so a
// failure never leaves a partial file nor destroys a file that was there
// before; neither does a stop request (see host/stop_requests.h).
#ifndef D88CUT_TOOL_OUTPUT_FILE_H_
#define D88CUT_TOOL_OUTPUT_FILE_H_

#include <cstddef>

#include "host/output_file.h"
#include "host/status.h"

class OutputFile {
 public:
  OutputFile();
  // Removes the temporary file unless Commit succeeded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates a new temporary file in the current directory for `name`, at
  // most 15 characters. Returns the failure of kCreate, if any.
  Status Create(const char* name);

  // Appends size bytes. Returns the failure of kWrite, if any.
  Status Write(const unsigned char* data, std::size_t size);

  // Flushes the temporary file to the disk, closes it and renames it over
  // `name`. Returns the failure of whichever failed; the temporary file is
  // then removed by the destructor.
  Status Commit();

 private:
  void Discard();

  char finalName[16];
  char temporaryName[32];  // empty when there is none
  HostFile file;
};

#endif  // D88CUT_TOOL_OUTPUT_FILE_H_
