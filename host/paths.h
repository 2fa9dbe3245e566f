// How a path names a file: which characters separate its directories,
// and how a shell is given one.
// A backslash is one on Windows and an ordinary character of a file name on
// POSIX hosts.
#ifndef D88CUT_HOST_PATHS_H_
#define D88CUT_HOST_PATHS_H_

#include <string>

// The file name at the end of path: what follows its last separator, or
// all of it when it has none.
std::string FileNameOf(const std::string& path);

// A word as the host's shell takes it whole and as it is, in a command a
// person copies: itself when it needs no quotes, else quoted (in single
// quotes on POSIX hosts, in double quotes on Windows).
std::string QuotedForShell(const std::string& word);

#endif  // D88CUT_HOST_PATHS_H_
