// Everything d88cut says, in one place: the progress lines on standard
// output and the error lines on standard error. A failure comes here as a
// Status and becomes words only here.
#ifndef D88CUT_TOOL_MESSAGES_H_
#define D88CUT_TOOL_MESSAGES_H_

#include "host/status.h"
#include "tool/extraction_plan.h"

void ReportUsage(const char* program);
// --help and --version, on standard output. Each returns the failure of
// standard output, if any.
Status ReportHelp();
Status ReportVersion();
void ReportOpenFailure();
void ReportUnsupportedDisk();
// The image could not be read at all.
void ReportImageReadFailure(const char* path, const Status& status);

// A file is about to be written. Returns the failure of standard output,
// if any.
Status ReportCutting(const char* name);
// Standard output failed; said once a run.
void ReportStandardOutputFailure(const Status& status);
// A planned file is not cut, or cut incomplete, for the sector read names.
void ReportVerdict(const char* name, const FileRead& read);
// A file being written holds bytes of a sector the disk marks as doubtful.
void ReportMarkedSector(const char* name, const MarkedSector& sector);
// A file was not cut: the host failed to read its sectors from the image.
void ReportReadFailure(const char* name, const char* path, const Status& status);
// A file could not be written.
void ReportOutputFailure(const char* name, const Status& status);

#endif  // D88CUT_TOOL_MESSAGES_H_
