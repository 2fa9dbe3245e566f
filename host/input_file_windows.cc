#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "host/input_file.h"
#include "host/utf16_windows.h"

std::FILE* OpenFileForReading(const char* path, char* buffer, std::size_t size) {
  std::wstring wide;
  if (!WidenUtf8(path, &wide)) return nullptr;
  std::FILE* file = _wfopen(wide.c_str(), L"rb");
  // A stream that turns the buffer down keeps its default one: slower, not wrong.
  if (file != nullptr) (void)std::setvbuf(file, buffer, _IOFBF, size);
  return file;
}

std::int64_t RegularFileSize(std::FILE* file) {
  struct _stati64 info {};
  if (_fstati64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFREG) == 0) return -1;
  return info.st_size;
}
