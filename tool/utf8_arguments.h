// The command line as UTF-8 on Windows, which hands it over as UTF-16, so
// that a path in any script opens whatever the system code page; the
// reader turns UTF-8 back into UTF-16 to open the file.
#ifndef D88CUT_TOOL_UTF8_ARGUMENTS_H_
#define D88CUT_TOOL_UTF8_ARGUMENTS_H_

#if defined(_WIN32)
#include <string>
#include <vector>

// argv[0] to argv[argc - 1] in UTF-8.
std::vector<std::string> Utf8Arguments(int argc, wchar_t* argv[]);
#endif

#endif  // D88CUT_TOOL_UTF8_ARGUMENTS_H_
