#include "tool/messages.h"

#include <cstdio>

namespace {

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

void ReportUsage(const char* program) { std::fprintf(stderr, "Usage: %s [d88file]\n", program); }

void ReportOpenFailure() { std::fputs(kOpenFailureText, stderr); }

void ReportUnsupportedDisk() { std::fputs(kUnsupportedDiskText, stderr); }

// Flushed at once, so that with both streams in one place each line stands
// before the error lines about the same file.
void ReportCutting(const char* name) {
  std::printf("cutting ... %s\n", name);
  std::fflush(stdout);
}

void ReportNotCut(const char* name, const SectorAddress& missing) {
  std::fprintf(stderr,
               "d88cut: %s not cut: track %d, sector C %d, H %d, R %d is missing or short\n", name,
               missing.track, missing.c, missing.h, missing.r);
}

void ReportIncomplete(const char* name, const SectorAddress& missing) {
  std::fprintf(stderr,
               "d88cut: %s incomplete: track %d, sector C %d, H %d, R %d is missing or short; "
               "zero bytes stand for what could not be read\n",
               name, missing.track, missing.c, missing.h, missing.r);
}

void ReportOutputFailure(const char* name, const char* reason) {
  std::fprintf(stderr, "d88cut: cannot write %s: %s\n", name, reason);
}
