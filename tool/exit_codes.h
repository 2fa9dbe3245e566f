// The exit codes of a run of d88cut, for the run and for the plan's walk
// that decides most of them.
#ifndef D88CUT_TOOL_EXIT_CODES_H_
#define D88CUT_TOOL_EXIT_CODES_H_

constexpr int kExitDone = 0;             // the plan ran, whatever it found to cut
constexpr int kExitUsageOrOpen = 1;      // wrong arguments, or the image would not open or read
constexpr int kExitUnsupportedDisk = 2;  // the first disk is neither 2D nor 2DD
constexpr int kExitOutputFailed = 3;     // a file, or a progress line, could not be written
constexpr int kExitReadFailed = 4;       // the host failed to read a file's sectors

#endif  // D88CUT_TOOL_EXIT_CODES_H_
