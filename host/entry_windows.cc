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

// True when the program runs under Wine, whose ntdll says its version.
bool RunsUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// True when the console was made for this process alone, as for a program
// started from Explorer, whose window closes as soon as the program ends;
// false when a shell shares it, and when any standard stream goes elsewhere
// (another program runs this one, and reads what it says). Under Wine a
// terminal of the Unix host holds the console: its shell is no Windows
// process, so the console counts this one alone, but its window is never
// shown.
bool HasAConsoleOfItsOwn() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return false;
  for (const DWORD stream : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(stream), &mode)) return false;
  }
  const HWND window = GetConsoleWindow();
  return !RunsUnderWine() || (window != nullptr && IsWindowVisible(window));
}

// Says so on the console itself, not on standard output or error, so that
// nothing of the program's own output changes, and waits until Enter is
// pressed or the console's input ends.
void WaitForEnter() {
  constexpr wchar_t kLine[] = L"Press Enter to close this window.";
  const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
  const HANDLE keys = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
  DWORD written = 0;
  if (screen != INVALID_HANDLE_VALUE && keys != INVALID_HANDLE_VALUE &&
      WriteConsoleW(screen, kLine, static_cast<DWORD>(sizeof kLine / sizeof kLine[0] - 1),
                    &written, nullptr)) {
    (void)SetConsoleMode(keys, ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    wchar_t typed[64];
    DWORD count = 0;
    // A long line arrives in pieces; the last one holds its end.
    while (ReadConsoleW(keys, typed, static_cast<DWORD>(sizeof typed / sizeof typed[0]), &count,
                        nullptr) &&
           count > 0 && typed[count - 1] != L'\n') {
    }
  }
  if (screen != INVALID_HANDLE_VALUE) (void)CloseHandle(screen);
  if (keys != INVALID_HANDLE_VALUE) (void)CloseHandle(keys);
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  // Asked first: whatever attaches to the console later (a debugger, say)
  // does not make it a shell's.
  const bool waitsAtTheEnd = HasAConsoleOfItsOwn();
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(argv[i]));
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  const int exitCode = ProgramMain(argc, pointers.data());
  if (waitsAtTheEnd) WaitForEnter();
  return exitCode;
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
