#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/entry.h"

namespace {

std::string Utf8(const wchar_t* wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(length > 0 ? static_cast<std::size_t>(length) : 1, '\0');
  if (length > 0)
    (void)WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], length, nullptr, nullptr);
  utf8.resize(utf8.size() - 1);
  return utf8;
}

UINT codePageBefore = 0;

void RestoreCodePage() { (void)SetConsoleOutputCP(codePageBefore); }

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(argv[i]));
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  return ProgramMain(argc, pointers.data());
}

// The console's code page outlives the process, so the one before comes back
// at exit.
void SetUtf8OutputCodePage() {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) return;
  codePageBefore = GetConsoleOutputCP();
  if (codePageBefore == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
  (void)std::atexit(RestoreCodePage);
}
