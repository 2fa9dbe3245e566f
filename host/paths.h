// How a path names a file: which characters separate its directories.
// A backslash is one on Windows and an ordinary character of a file name on
// POSIX hosts.
#ifndef D88CUT_HOST_PATHS_H_
#define D88CUT_HOST_PATHS_H_

#include <string>

// The file name at the end of path: what follows its last separator, or
// all of it when it has none.
std::string FileNameOf(const std::string& path);

#endif  // D88CUT_HOST_PATHS_H_
