// The program's entry and its console text. The host's own entry point
// calls ProgramMain with the command line as UTF-8: as the system hands it
// over on POSIX hosts, and turned from UTF-16 on Windows, so that a path in
// any script opens whatever the system code page.
#ifndef D88CUT_HOST_ENTRY_H_
#define D88CUT_HOST_ENTRY_H_

// Each program defines its own; argv[argc] is null. On Windows, when the
// console was made for the program alone (it was started from Explorer,
// not from a prompt), the entry waits for Enter after ProgramMain returns,
// saying so in a line of its own on the console, so that the window does
// not close before what the program said can be read.
int ProgramMain(int argc, const char* const argv[]);

// Makes a console on standard output show UTF-8 text as text, until the
// process ends. Nothing changes where standard output is not a console, nor
// on POSIX hosts, whose terminals take the locale's encoding.
void SetUtf8OutputCodePage();

#endif  // D88CUT_HOST_ENTRY_H_
