#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "host/console.h"

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Returns 0 when every byte was written, else the system's reason.
int WriteAllTo(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    const unsigned chunk = static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30));
    const int written = _write(descriptor, bytes, chunk);
    if (written < 0) return errno != 0 ? errno : EIO;
    if (written == 0) return ENOSPC;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

Status WriteStandardOutput(const char* bytes, std::size_t size) {
  const int reason = WriteAllTo(kStandardOutput, bytes, size);
  return reason == 0 ? Status() : ErrnoFailure(Failed::kStandardOutput, reason);
}

void WriteStandardError(const char* bytes, std::size_t size) {
  (void)WriteAllTo(kStandardError, bytes, size);
}

void WriteStandardErrorText(const TwoFormText& text) {
  // A console shows UTF-16 whatever its code page; anything else gets the
  // bytes it always got.
  const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (console != INVALID_HANDLE_VALUE && console != nullptr && GetConsoleMode(console, &mode)) {
    const int utf8Size = static_cast<int>(text.utf8Size);
    const int wideSize = MultiByteToWideChar(CP_UTF8, 0, text.utf8, utf8Size, nullptr, 0);
    std::wstring wide(wideSize > 0 ? static_cast<std::size_t>(wideSize) : 0, L'\0');
    if (wideSize > 0 &&
        MultiByteToWideChar(CP_UTF8, 0, text.utf8, utf8Size, &wide[0], wideSize) == wideSize) {
      // The console's lines end in CR LF, as the descriptors' text mode ends them.
      std::wstring line;
      for (const wchar_t c : wide) line += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
      DWORD written = 0;
      if (WriteConsoleW(console, line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) {
        return;
      }
    }
  }
  (void)WriteAllTo(kStandardError, text.legacy, text.legacySize);
}

Status CloseStandardOutput() {
  return _close(kStandardOutput) == 0 ? Status() : ErrnoFailure(Failed::kStandardOutput, errno);
}
