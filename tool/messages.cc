#include "tool/messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Platform-specific code, kept to this block: the console's lines go
// straight to the standard output and standard error descriptors, each
// line in one write where it fits, so that a line is never held back in a
// buffer where a failure could not be told from a success. On Windows the
// descriptors are in text mode, which ends each line in CR LF.
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Returns 0 when every byte was written, else the system's reason.
int WriteConsole(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
#if defined(_WIN32)
    const int chunk = static_cast<int>(size < (1u << 30) ? size : (1u << 30));
    const int written = _write(descriptor, bytes, static_cast<unsigned>(chunk));
#else
    const ssize_t written = write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
#endif
    if (written < 0) return errno != 0 ? errno : EIO;
    if (written == 0) return ENOSPC;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// Standard error is where failures are told; when it fails too, there is
// nowhere left to tell it, and the exit code still says what went wrong.
void Error(const char* text, std::size_t size) { (void)WriteConsole(kStandardError, text, size); }

// A line on standard error from a printf format.
void ErrorLine(const char* format, ...) {
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  const std::size_t size = static_cast<std::size_t>(length);
  if (size < sizeof line) {
    Error(line, size);
    return;
  }
  // A long path: the whole line all the same.
  char* longLine = static_cast<char*>(std::malloc(size + 1));
  if (longLine == nullptr) return;
  va_start(arguments, format);
  if (std::vsnprintf(longLine, size + 1, format, arguments) == length) Error(longLine, size);
  va_end(arguments);
  std::free(longLine);
}

// The two Japanese messages are Shift_JIS bytes, spelled out so that neither
// an editor nor the compiler's execution character set can change them.
// "ファイルをオープンできません." -- the file cannot be opened.
constexpr char kOpenFailureText[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB"
    "\x82\xDC\x82\xB9\x82\xF1.\n";
// "2DD(2D)版しか対応していません." -- only the 2DD (2D) edition is supported.
constexpr char kUnsupportedDiskText[] =
    "2DD(2D)\x94\xC5\x82\xB5\x82\xA9\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9"
    "\x82\xF1.\n";

}  // namespace

void ReportUsage(const char* program) { ErrorLine("Usage: %s [d88file]\n", program); }

int ReportHelp() {
  static constexpr char kHelp[] =
      "Usage: d88cut d88file\n"
      "\n"
      "Cuts PROG, DATA and MUS00 to MUS03 out of fixed sectors of the first disk\n"
      "of the D88 (or D77) floppy image d88file, a 2D or 2DD disk, into the\n"
      "current directory; files of those names are replaced.\n"
      "\n"
      "  d88cut --help      this text\n"
      "  d88cut --version   the version\n"
      "\n"
      "Any other argument is the image: a file named --help is ./--help.\n"
      "Exit status: 0 the files were cut, as far as the disk holds them; 1 wrong\n"
      "arguments, or the image cannot be opened or read; 2 the first disk is not\n"
      "2D or 2DD; 3 a file or a progress line could not be written; 4 the host\n"
      "failed to read a file's sectors. d88info shows what an image holds.\n";
  return WriteConsole(kStandardOutput, kHelp, sizeof kHelp - 1);
}

int ReportVersion() {
  static constexpr char kVersion[] = "d88cut " D88CUT_VERSION "\n";
  return WriteConsole(kStandardOutput, kVersion, sizeof kVersion - 1);
}

void ReportOpenFailure() { Error(kOpenFailureText, sizeof kOpenFailureText - 1); }

void ReportUnsupportedDisk() { Error(kUnsupportedDiskText, sizeof kUnsupportedDiskText - 1); }

void ReportImageReadFailure(const char* path, int reason) {
  ErrorLine("d88cut: cannot read %s: %s\n", path, std::strerror(reason));
}

// Put together by hand: the line is written for every file, and a format
// would cost more than the rest of its work.
int ReportCutting(const char* name) {
  static constexpr char kLead[] = "cutting ... ";
  char line[64];
  std::size_t length = sizeof kLead - 1;
  std::memcpy(line, kLead, length);
  for (; *name != '\0' && length < sizeof line - 1; ++name) line[length++] = *name;
  line[length++] = '\n';
  return WriteConsole(kStandardOutput, line, length);
}

void ReportStandardOutputFailure(int reason) {
  ErrorLine("d88cut: cannot write standard output: %s\n", std::strerror(reason));
}

void ReportNotCut(const char* name, const SectorAddress& missing) {
  ErrorLine("d88cut: %s not cut: track %d, sector C %d, H %d, R %d is missing or short\n", name,
            missing.track, missing.c, missing.h, missing.r);
}

void ReportIncomplete(const char* name, const SectorAddress& missing) {
  ErrorLine(
      "d88cut: %s incomplete: track %d, sector C %d, H %d, R %d is missing or short; zero bytes "
      "stand for what could not be read\n",
      name, missing.track, missing.c, missing.h, missing.r);
}

void ReportReadFailure(const char* name, const char* path, int reason) {
  ErrorLine("d88cut: cannot read %s from %s: %s\n", name, path, std::strerror(reason));
}

void ReportOutputFailure(const char* name, const char* reason) {
  ErrorLine("d88cut: cannot write %s: %s\n", name, reason);
}
