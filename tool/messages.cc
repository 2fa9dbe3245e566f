#include "tool/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/console.h"
#include "tool/plan_words.h"

namespace {

// What starts every line of d88cut's own on standard error.
constexpr char kProgramPrefix[] = "d88cut: ";

void Error(const char* text, std::size_t size) { WriteStandardError(text, size); }

// A line on standard error from a printf format, after prefix, in one write.
void FormattedLine(const char* prefix, const char* format, va_list arguments) {
  const std::size_t lead = std::strlen(prefix);
  va_list again;
  va_copy(again, arguments);
  char shortLine[512];
  char* line = shortLine;
  std::size_t room = sizeof shortLine - lead;
  int length = std::vsnprintf(shortLine + lead, room, format, arguments);
  if (length >= 0 && static_cast<std::size_t>(length) >= room) {
    // A long path: the whole line all the same.
    room = static_cast<std::size_t>(length) + 1;
    line = static_cast<char*>(std::malloc(lead + room));
    if (line != nullptr && std::vsnprintf(line + lead, room, format, again) != length) length = -1;
  }
  va_end(again);
  if (line != nullptr && length >= 0) {
    std::memcpy(line, prefix, lead);
    Error(line, lead + static_cast<std::size_t>(length));
  }
  if (line != shortLine) std::free(line);
}

// A line of d88cut's own on standard error: its name, then the words.
void ErrorLine(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormattedLine(kProgramPrefix, format, arguments);
  va_end(arguments);
}

// A line of the system's own form.
void PlainErrorLine(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormattedLine("", format, arguments);
  va_end(arguments);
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
// The same two in UTF-8, for a terminal that shows UTF-8 (see
// WriteStandardErrorText): the Shift_JIS bytes stay what scripts read.
constexpr char kOpenFailureUtf8[] =
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\x92\xE3\x82\xAA\xE3\x83\xBC"
    "\xE3\x83\x97\xE3\x83\xB3\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93.\n";
constexpr char kUnsupportedDiskUtf8[] =
    "2DD(2D)\xE7\x89\x88\xE3\x81\x97\xE3\x81\x8B\xE5\xAF\xBE\xE5\xBF\x9C\xE3\x81\x97\xE3\x81\xA6"
    "\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93.\n";

template <std::size_t kLegacy, std::size_t kUtf8>
void JapaneseLine(const char (&legacy)[kLegacy], const char (&utf8)[kUtf8]) {
  WriteStandardErrorText({legacy, kLegacy - 1, utf8, kUtf8 - 1});
}

}  // namespace

void ReportUsage(const char* program) { PlainErrorLine("Usage: %s [d88file]\n", program); }

Status ReportHelp() {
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
  return WriteStandardOutput(kHelp, sizeof kHelp - 1);
}

Status ReportVersion() {
  static constexpr char kVersion[] = "d88cut " D88CUT_VERSION "\n";
  return WriteStandardOutput(kVersion, sizeof kVersion - 1);
}

void ReportOpenFailure() { JapaneseLine(kOpenFailureText, kOpenFailureUtf8); }

void ReportUnsupportedDisk() { JapaneseLine(kUnsupportedDiskText, kUnsupportedDiskUtf8); }

void ReportImageReadFailure(const char* path, const Status& status) {
  ErrorLine("cannot read %s: %s\n", path, ReasonText(status).c_str());
}

// Put together by hand: the line is written for every file, and a format
// would cost more than the rest of its work.
Status ReportCutting(const char* name) {
  static constexpr char kLead[] = "cutting ... ";
  char line[64];
  std::size_t length = sizeof kLead - 1;
  std::memcpy(line, kLead, length);
  for (; *name != '\0' && length < sizeof line - 1; ++name) line[length++] = *name;
  line[length++] = '\n';
  return WriteStandardOutput(line, length);
}

void ReportStandardOutputFailure(const Status& status) {
  ErrorLine("cannot write standard output: %s\n", ReasonText(status).c_str());
}

void ReportVerdict(const char* name, const FileRead& read) {
  ErrorLine("%s %s\n", name, VerdictWords(read).c_str());
}

void ReportMarkedSector(const char* name, const MarkedSector& sector) {
  ErrorLine("%s: %s\n", name, MarkedSectorWords(sector).c_str());
}

void ReportReadFailure(const char* name, const char* path, const Status& status) {
  ErrorLine("cannot read %s from %s: %s\n", name, path, ReasonText(status).c_str());
}

void ReportOutputFailure(const char* name, const Status& status) {
  ErrorLine("cannot write %s: %s\n", name, ReasonText(status).c_str());
}
