// One run of d88cut, from the command line to the exit code.
#ifndef D88CUT_TOOL_RUN_H_
#define D88CUT_TOOL_RUN_H_

#include "image/d88_image.h"

// The exit codes of a run.
constexpr int kExitDone = 0;             // the plan ran, whatever it found to cut
constexpr int kExitUsageOrOpen = 1;      // wrong arguments, or the image would not open or read
constexpr int kExitUnsupportedDisk = 2;  // the first disk is neither 2D nor 2DD
constexpr int kExitOutputFailed = 3;     // a file, or a progress line, could not be written
constexpr int kExitReadFailed = 4;       // the host failed to read a file's sectors

// Takes the image path from argv, checks that the first disk of the file is
// 2D or 2DD and cuts the planned files from it into the current directory.
// Returns one of the exit codes above; each but kExitDone after its message.
int RunD88Cut(D88Image& image, int argc, const char* const argv[]);

#endif  // D88CUT_TOOL_RUN_H_
