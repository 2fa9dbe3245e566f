// Platform-specific code, kept to this file: wide-character paths on Windows,
// 64-bit seeks and file sizes on both families of hosts.
#include "image/host_file.h"

#include <climits>

#if defined(_WIN32)
#include <sys/stat.h>
#include <windows.h>

#include <string>
#elif defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#include <sys/types.h>
#define D88CUT_HAVE_FSEEKO 1
#endif

namespace {

std::FILE* WithBuffer(std::FILE* file, char* buffer, std::size_t size) {
  // A stream that turns the buffer down keeps its default one: slower, not wrong.
  if (file != nullptr) (void)std::setvbuf(file, buffer, _IOFBF, size);
  return file;
}

}  // namespace

#if defined(_WIN32)
// Windows opens by UTF-16 name, whatever the system code page; the tool
// carries paths as UTF-8 from its wide-character entry point.
std::FILE* OpenFileForReading(const char* path, char* buffer, std::size_t size) {
  const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (wideLength <= 0) return nullptr;
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, &wide[0], wideLength) !=
      wideLength) {
    return nullptr;
  }
  return WithBuffer(_wfopen(wide.c_str(), L"rb"), buffer, size);
}

std::int64_t RegularFileSize(std::FILE* file) {
  struct _stati64 info {};
  if (_fstati64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFREG) == 0) return -1;
  return info.st_size > 0 ? info.st_size : -1;
}
#else
std::FILE* OpenFileForReading(const char* path, char* buffer, std::size_t size) {
  return WithBuffer(std::fopen(path, "rb"), buffer, size);
}

std::int64_t RegularFileSize(std::FILE* file) {
#if defined(D88CUT_HAVE_FSEEKO)
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return info.st_size > 0 ? static_cast<std::int64_t>(info.st_size) : -1;
#else
  (void)file;
  return -1;
#endif
}
#endif

namespace {

SeekResult Seek(std::FILE* file, std::int64_t offset, int origin) {
  if (offset < 0) return SeekResult::kOutOfReach;
#if defined(_WIN32)
  const int result = _fseeki64(file, offset, origin);
#elif defined(D88CUT_HAVE_FSEEKO)
  static_assert(sizeof(off_t) >= 8, "build with 64-bit file offsets");
  const int result = fseeko(file, static_cast<off_t>(offset), origin);
#else
  if (offset > LONG_MAX) return SeekResult::kOutOfReach;
  const int result = std::fseek(file, static_cast<long>(offset), origin);
#endif
  return result == 0 ? SeekResult::kDone : SeekResult::kRefused;
}

}  // namespace

SeekResult SeekFile(std::FILE* file, std::int64_t position) {
  return Seek(file, position, SEEK_SET);
}

SeekResult SeekForward(std::FILE* file, std::int64_t distance) {
  return Seek(file, distance, SEEK_CUR);
}
