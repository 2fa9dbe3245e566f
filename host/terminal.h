// Whether standard error is a terminal that reads UTF-8, for d88cut's
// Japanese messages (see console.h's WriteStandardErrorText): told by the
// host family, since a WebAssembly build's own descriptors are terminals
// of its runtime, whatever they lead to.
#ifndef D88CUT_HOST_TERMINAL_H_
#define D88CUT_HOST_TERMINAL_H_

// Whether standard error is a terminal whose locale's character set is
// UTF-8: on POSIX hosts the descriptor and the environment; under node the
// process's own; in a page never (its console is the page's to show).
bool StandardErrorTakesUtf8();

// Whether a locale's name, as the environment gives it ("ja_JP.UTF-8",
// "C.utf8"), names UTF-8 for its character set; null or empty names none.
bool LocaleNameTakesUtf8(const char* name);

#endif  // D88CUT_HOST_TERMINAL_H_
