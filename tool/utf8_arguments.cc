// Platform-specific code: the Windows command line, UTF-16 to UTF-8.
#include "tool/utf8_arguments.h"

#if defined(_WIN32)
#include <windows.h>

// Converts each argument in two calls, one to measure and one to fill; an argument whose measuring
// fails becomes an empty string, so positions still match argv.
std::vector<std::string> Utf8Arguments(int argc, wchar_t* argv[]) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    // With -1 as input size the length counts the terminator: "abc" gives 4, cut to 3 below. The
    // fallback of 1 keeps that cut from wrapping below zero.
    std::string utf8(length > 0 ? static_cast<std::size_t>(length) : 1, '\0');
    if (length > 0)
      WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, &utf8[0], length, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    arguments.push_back(utf8);
  }
  return arguments;
}
#endif
