#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

#include "host/terminal.h"

bool StandardErrorTakesUtf8() {
  if (isatty(STDERR_FILENO) != 1) return false;
  // The locale the environment names for character types, as the C library
  // would take it (LC_ALL, then LC_CTYPE, then LANG), read from its name,
  // so that a locale the system lacks still tells what the terminal expects.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* name = std::getenv(variable);
    if (name != nullptr && *name != '\0') return LocaleNameTakesUtf8(name);
  }
  return false;
}
