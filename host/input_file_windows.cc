#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "host/input_file.h"
#include "host/utf16_windows.h"

namespace {

SeekResult Seek(std::FILE* file, std::int64_t offset, int origin) {
  if (offset < 0) return SeekResult::kOutOfReach;
  return _fseeki64(file, offset, origin) == 0 ? SeekResult::kDone : SeekResult::kRefused;
}

}  // namespace

std::FILE* OpenFileForReading(const char* path, char* buffer, std::size_t size) {
  std::wstring wide;
  if (!WidenUtf8(path, &wide)) return nullptr;
  std::FILE* file = _wfopen(wide.c_str(), L"rb");
  // A stream that turns the buffer down keeps its default one: slower, not wrong.
  if (file != nullptr) (void)std::setvbuf(file, buffer, _IOFBF, size);
  return file;
}

SeekResult SeekFile(std::FILE* file, std::int64_t position) {
  return Seek(file, position, SEEK_SET);
}

SeekResult SeekForward(std::FILE* file, std::int64_t distance) {
  return Seek(file, distance, SEEK_CUR);
}

std::int64_t RegularFileSize(std::FILE* file) {
  struct _stati64 info {};
  if (_fstati64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFREG) == 0) return -1;
  return info.st_size;
}
