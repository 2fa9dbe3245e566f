#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

#include "host/console.h"

namespace {

// Returns 0 when every byte was written, else the system's reason.
int WriteAllTo(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno != 0 ? errno : EIO;
    if (written == 0) return ENOSPC;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// Whether the locale the environment names for character types, as the C
// library would take it (LC_ALL, then LC_CTYPE, then LANG), has UTF-8 for
// its character set: "ja_JP.UTF-8", "C.utf8". Read from the names
// themselves, so that a locale the system lacks still tells what the
// terminal expects.
bool LocaleTakesUtf8() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = std::getenv(variable);
    if (name != nullptr && *name != '\0') break;
  }
  if (name == nullptr) return false;
  const char* codeset = name;
  while (*codeset != '\0' && *codeset != '.') ++codeset;
  if (*codeset == '\0') return false;
  // "UTF-8", "utf8", "Utf_8": the letters and the 8, whatever stands between.
  const char kWanted[] = "utf8";
  std::size_t matched = 0;
  for (const char* c = codeset + 1; *c != '\0' && *c != '@'; ++c) {
    if (*c == '-' || *c == '_') continue;
    const char lower = *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c;
    if (matched >= sizeof kWanted - 1 || lower != kWanted[matched]) return false;
    ++matched;
  }
  return matched == sizeof kWanted - 1;
}

}  // namespace

Status WriteStandardOutput(const char* bytes, std::size_t size) {
  const int reason = WriteAllTo(STDOUT_FILENO, bytes, size);
  return reason == 0 ? Status() : ErrnoFailure(Failed::kStandardOutput, reason);
}

void WriteStandardError(const char* bytes, std::size_t size) {
  (void)WriteAllTo(STDERR_FILENO, bytes, size);
}

void WriteStandardErrorText(const TwoFormText& text) {
  if (isatty(STDERR_FILENO) == 1 && LocaleTakesUtf8()) {
    (void)WriteAllTo(STDERR_FILENO, text.utf8, text.utf8Size);
  } else {
    (void)WriteAllTo(STDERR_FILENO, text.legacy, text.legacySize);
  }
}

Status CloseStandardOutput() {
  return close(STDOUT_FILENO) == 0 ? Status() : ErrnoFailure(Failed::kStandardOutput, errno);
}
