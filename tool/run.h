// One run of d88cut, from the command line to the exit code.
#ifndef D88CUT_TOOL_RUN_H_
#define D88CUT_TOOL_RUN_H_

#include "image/d88_image.h"
#include "tool/exit_codes.h"

// Takes the image path from argv, checks that the first disk of the file is
// 2D or 2DD and cuts the planned files from it into the current directory.
// Returns one of the exit codes (tool/exit_codes.h); each but kExitDone
// after its message.
int RunD88Cut(D88Image& image, int argc, const char* const argv[]);

#endif  // D88CUT_TOOL_RUN_H_
