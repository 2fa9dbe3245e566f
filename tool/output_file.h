// OutputFile: one output file that appears under its name whole or not at
// all. It is written to a temporary file beside the final name and renamed
// over that name only once written, flushed and closed, so a failure never
// leaves a partial file nor destroys a file that was there before.
#ifndef D88CUT_TOOL_OUTPUT_FILE_H_
#define D88CUT_TOOL_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdio>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  // Removes the temporary file unless Commit succeeded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates a new temporary file in the current directory for `name`.
  // Returns false when none can be created.
  bool Create(const char* name);

  // Appends size bytes. Returns false when they cannot be written.
  bool Write(const unsigned char* data, std::size_t size);

  // Flushes and closes the temporary file and renames it over `name`.
  // Returns false when any of these fails; the temporary file is then gone.
  bool Commit();

  // The system's reason for the last failure.
  const char* Failure() const { return failure.c_str(); }

 private:
  bool Fail();  // records errno's reason; always false

  std::string finalName;
  std::string temporaryName;
  std::FILE* stream = nullptr;
  std::string failure;
};

#endif  // D88CUT_TOOL_OUTPUT_FILE_H_
