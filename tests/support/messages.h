// The tool's two Japanese messages as the Shift_JIS bytes it writes, spelled
// out here on their own rather than taken from the tool.
#ifndef D88CUT_TESTS_SUPPORT_MESSAGES_H_
#define D88CUT_TESTS_SUPPORT_MESSAGES_H_

#include <string>

namespace fixture {

// "ファイルをオープンできません.": the file cannot be opened.
inline const std::string kOpenFailure =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB"
    "\x82\xDC\x82\xB9\x82\xF1\x2E\x0A";

// "2DD(2D)版しか対応していません.": only the 2DD (2D) edition is supported.
inline const std::string kUnsupportedDisk =
    "\x32\x44\x44\x28\x32\x44\x29\x94\xC5\x82\xB5\x82\xA9\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2"
    "\x82\xDC\x82\xB9\x82\xF1\x2E\x0A";

// The same two in UTF-8, as a terminal that shows UTF-8 gets them.
inline const std::string kOpenFailureUtf8 = "ファイルをオープンできません.\n";
inline const std::string kUnsupportedDiskUtf8 = "2DD(2D)版しか対応していません.\n";

}  // namespace fixture

#endif  // D88CUT_TESTS_SUPPORT_MESSAGES_H_
