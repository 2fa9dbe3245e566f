// Everything the tool says, in one place: the progress lines on standard
// output and the error lines on standard error.
#ifndef D88CUT_TOOL_MESSAGES_H_
#define D88CUT_TOOL_MESSAGES_H_

#include "image/d88_image.h"

// The exit codes of a run.
constexpr int kExitDone = 0;             // the plan ran, whatever it found to cut
constexpr int kExitUsageOrOpen = 1;      // wrong arguments, or the image would not open
constexpr int kExitUnsupportedDisk = 2;  // the first disk is neither 2D nor 2DD
constexpr int kExitOutputFailed = 3;     // a file was read but could not be written

void ReportUsage(const char* program);
void ReportOpenFailure();
void ReportUnsupportedDisk();

// A file is about to be written.
void ReportCutting(const char* name);
// A planned file was not cut, because `missing` was absent or short.
void ReportNotCut(const char* name, const SectorAddress& missing);
// A file is written without the sectors from `missing` on.
void ReportIncomplete(const char* name, const SectorAddress& missing);
// A file could not be written, for the system's `reason`.
void ReportOutputFailure(const char* name, const char* reason);

#endif  // D88CUT_TOOL_MESSAGES_H_
