// Platform-specific code, kept to this file: wide-character paths on Windows
// and 64-bit seeks on both families of hosts.
#include "image/host_file.h"

#include <climits>

#if defined(_WIN32)
#include <windows.h>

#include <string>
#elif defined(__unix__) || defined(__APPLE__)
#include <sys/types.h>
#define D88CUT_HAVE_FSEEKO 1
#endif

#if defined(_WIN32)
// Windows opens by UTF-16 name, whatever the system code page; the tool
// carries paths as UTF-8 from its wide-character entry point.
std::FILE* OpenFileForReading(const char* path) {
  const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (wideLength <= 0) return nullptr;
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, &wide[0], wideLength) !=
      wideLength) {
    return nullptr;
  }
  return _wfopen(wide.c_str(), L"rb");
}

bool SeekFile(std::FILE* file, std::int64_t position) {
  return position >= 0 && _fseeki64(file, position, SEEK_SET) == 0;
}
#else
std::FILE* OpenFileForReading(const char* path) { return std::fopen(path, "rb"); }

bool SeekFile(std::FILE* file, std::int64_t position) {
  if (position < 0) return false;
#if defined(D88CUT_HAVE_FSEEKO)
  static_assert(sizeof(off_t) >= 8, "build with 64-bit file offsets");
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
#else
  if (position > LONG_MAX) return false;
  return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
#endif
}
#endif
