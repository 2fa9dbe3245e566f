// One run of the tool, from the command line to the exit code.
#ifndef D88CUT_TOOL_RUN_H_
#define D88CUT_TOOL_RUN_H_

#include "image/d88_image.h"

// Takes the image path from argv, checks that the first disk of the file is
// 2D or 2DD and cuts the planned files from it into the current directory.
// Returns kExitDone, kExitUsageOrOpen, kExitUnsupportedDisk,
// kExitOutputFailed or kExitReadFailed (see messages.h); each but the first
// after its message.
int RunD88Cut(D88Image& image, int argc, const char* const argv[]);

#endif  // D88CUT_TOOL_RUN_H_
