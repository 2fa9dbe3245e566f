// Everything the tool says, in one place: the progress lines on standard
// output and the error lines on standard error.
#ifndef D88CUT_TOOL_MESSAGES_H_
#define D88CUT_TOOL_MESSAGES_H_

#include "image/d88_image.h"

// The exit codes of a run.
constexpr int kExitDone = 0;             // the plan ran, whatever it found to cut
constexpr int kExitUsageOrOpen = 1;      // wrong arguments, or the image would not open or read
constexpr int kExitUnsupportedDisk = 2;  // the first disk is neither 2D nor 2DD
constexpr int kExitOutputFailed = 3;     // a file, or a progress line, could not be written
constexpr int kExitReadFailed = 4;       // the host failed to read a file's sectors

void ReportUsage(const char* program);
// --help and --version, on standard output. Each returns 0, or the
// system's reason when standard output failed.
int ReportHelp();
int ReportVersion();
void ReportOpenFailure();
void ReportUnsupportedDisk();
// The image could not be read for the system's `reason` (an errno value).
void ReportImageReadFailure(const char* path, int reason);

// A file is about to be written. Returns 0, or the system's reason (an
// errno value) when standard output failed to take the line.
int ReportCutting(const char* name);
// Standard output failed; said once a run.
void ReportStandardOutputFailure(int reason);
// A planned file was not cut, because `missing` was absent or short.
void ReportNotCut(const char* name, const SectorAddress& missing);
// A file is written without the sectors from `missing` on.
void ReportIncomplete(const char* name, const SectorAddress& missing);
// A file was not cut: the host failed to read its sectors from the image.
void ReportReadFailure(const char* name, const char* path, int reason);
// A file could not be written, for the system's `reason`.
void ReportOutputFailure(const char* name, const char* reason);

#endif  // D88CUT_TOOL_MESSAGES_H_
