/*
 * Measures the text, then converts it into a string of that size, refusing malformed input either
 * time.
 */
#include "host/utf16_windows.h"

#include <windows.h>

#include <cerrno>

bool WidenUtf8(const char* utf8, std::wstring* wide) {
  // The length includes the terminator: empty text gives 1, so 0 means failure.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  wide->assign(length > 0 ? static_cast<std::size_t>(length) : 1, L'\0');
  if (length <= 0 ||
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, &(*wide)[0], length) != length) {
    errno = EILSEQ;
    return false;
  }
  wide->resize(static_cast<std::size_t>(length) - 1);  // the terminator is the string's own
  return true;
}
