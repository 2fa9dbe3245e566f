/*
 * Converts CP932 to UTF-8 by way of UTF-16.
 */
#include <windows.h>

#include "host/cp932.h"

bool AppendCp932Character(const char* unit, int size, std::string* out) {
  wchar_t wide[4];
  // The flag makes invalid bytes fail rather than turn into a substitute character.
  const int wideLength = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, unit, size, wide, 4);
  if (wideLength <= 0) return false;
  char utf8[16];
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, utf8, sizeof utf8, nullptr, nullptr);
  if (length <= 0) return false;
  out->append(utf8, static_cast<std::size_t>(length));
  return true;
}
