#include <windows.h>

#include "host/status.h"

bool NativeReasonText(int code, char* to, std::size_t size) {
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(code), 0, to, static_cast<DWORD>(size), nullptr);
  // Without its closing full stop and line end, as strerror gives its words.
  std::size_t end = length;
  while (end > 0 &&
         (to[end - 1] == '\n' || to[end - 1] == '\r' || to[end - 1] == '.' || to[end - 1] == ' ')) {
    --end;
  }
  to[end] = '\0';
  return end > 0;
}
