// console_session: starts a command on a console of its own, as Explorer
// starts a program that is double-clicked, and tells what became of it.
// Built for Windows only; the Linux tests run it under Wine, on a virtual
// display, where the console gets a window as it would on Windows.
//
//   console_session [--streams-to-nul] COMMAND-LINE
//
// With --streams-to-nul the program's standard input, output and error go
// to NUL instead of its console, as when another program runs it.
//
// Gives the program kSettleMilliseconds to end by itself. One that does
// prints "ended by itself, exit N". One still running then is taken to
// wait: this program attaches to its console (only now, so that the
// program counted itself alone there when it started), waits for the
// line the programs wait with to show, prints the console's text, row by
// row without trailing blanks, then "waiting", presses Enter on the
// console and prints "ended after Enter, exit N".
// Exits 0 when all that could be done, else 2 with why on standard error.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr DWORD kSettleMilliseconds = 5000;
constexpr DWORD kEndMilliseconds = 20000;
constexpr wchar_t kWaitingLine[] = L"Press Enter to close this window.";

HANDLE standardOutput = INVALID_HANDLE_VALUE;

void Print(const std::string& text) {
  DWORD written = 0;
  (void)WriteFile(standardOutput, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int Fail(const char* what) {
  const std::string line = std::string("console_session: ") + what + ", error " +
                           std::to_string(GetLastError()) + "\n";
  DWORD written = 0;
  (void)WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                  &written, nullptr);
  return 2;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  (void)WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0],
                            length, nullptr, nullptr);
  return utf8;
}

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// The rows of the console's screen buffer down to the cursor's, each
// without its trailing blanks, into *rows. Returns false when the console
// cannot be read.
bool ReadScreen(std::vector<std::wstring>* rows) {
  const HANDLE screen = OpenConsole(L"CONOUT$");
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) return false;
  rows->clear();
  bool read = true;
  for (SHORT row = 0; read && row <= info.dwCursorPosition.Y; ++row) {
    std::wstring text(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD count = 0;
    read = ReadConsoleOutputCharacterW(screen, &text[0], static_cast<DWORD>(info.dwSize.X),
                                       COORD{0, row}, &count) != 0;
    text.resize(count);
    while (!text.empty() && text.back() == L' ') text.pop_back();
    rows->push_back(text);
  }
  (void)CloseHandle(screen);
  return read;
}

// Reads the screen until a row holds the line the programs wait with, for
// kEndMilliseconds at most, and prints it. Returns false when the console
// cannot be read.
bool PrintScreenOnceWaiting() {
  std::vector<std::wstring> rows;
  for (DWORD waited = 0; waited < kEndMilliseconds; waited += 100) {
    if (!ReadScreen(&rows)) return false;
    if (std::find(rows.begin(), rows.end(), kWaitingLine) != rows.end()) break;
    Sleep(100);
  }
  for (const std::wstring& row : rows) Print(Utf8(row) + "\n");
  return true;
}

bool PressEnter() {
  const HANDLE keys = OpenConsole(L"CONIN$");
  if (keys == INVALID_HANDLE_VALUE) return false;
  INPUT_RECORD presses[2] = {};
  for (int i = 0; i < 2; ++i) {
    presses[i].EventType = KEY_EVENT;
    presses[i].Event.KeyEvent.bKeyDown = i == 0;
    presses[i].Event.KeyEvent.wRepeatCount = 1;
    presses[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    presses[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
  }
  DWORD written = 0;
  const bool pressed = WriteConsoleInputW(keys, presses, 2, &written) && written == 2;
  (void)CloseHandle(keys);
  return pressed;
}

std::string ExitOf(HANDLE process) {
  DWORD code = 0;
  (void)GetExitCodeProcess(process, &code);
  return "exit " + std::to_string(code) + "\n";
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  standardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  const bool toNul = argc == 3 && std::wstring(argv[1]) == L"--streams-to-nul";
  if (argc != (toNul ? 3 : 2)) return Fail("usage: console_session [--streams-to-nul] COMMAND-LINE");
  std::wstring command = argv[argc - 1];
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  if (toNul) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                                   0, nullptr);
    if (nul == INVALID_HANDLE_VALUE) return Fail("cannot open NUL");
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
  }
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, toNul, CREATE_NEW_CONSOLE, nullptr,
                      nullptr, &startup, &started)) {
    return Fail("cannot start the command");
  }
  (void)CloseHandle(started.hThread);
  if (WaitForSingleObject(started.hProcess, kSettleMilliseconds) == WAIT_OBJECT_0) {
    Print("ended by itself, " + ExitOf(started.hProcess));
    return 0;
  }
  (void)FreeConsole();
  if (!AttachConsole(started.dwProcessId)) return Fail("cannot attach to its console");
  if (!PrintScreenOnceWaiting()) return Fail("cannot read its console");
  Print("waiting\n");
  if (!PressEnter()) return Fail("cannot press Enter on its console");
  if (WaitForSingleObject(started.hProcess, kEndMilliseconds) != WAIT_OBJECT_0) {
    (void)TerminateProcess(started.hProcess, 3);
    return Fail("it went on waiting after Enter");
  }
  Print("ended after Enter, " + ExitOf(started.hProcess));
  return 0;
}
