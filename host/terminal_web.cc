#include <emscripten.h>

#include "host/terminal.h"

namespace {

// Under node, whether the process's standard error is a terminal, and if
// so the name of its locale for character types as the C library would
// take it (LC_ALL, then LC_CTYPE, then LANG) into name[0, room); in a
// page, where nothing is a terminal, 0.
EM_JS(int, NodeTerminalLocale, (char* name, int room), {
  if (typeof process !== 'object' || !process.stderr || !process.stderr.isTTY) return 0;
  var env = process.env || {};
  var locale = env.LC_ALL || env.LC_CTYPE || env.LANG || "";
  var bytes = new TextEncoder().encode(locale.slice(0, room - 1));
  HEAPU8.set(bytes.subarray(0, room - 1), name);
  HEAPU8[name + Math.min(bytes.length, room - 1)] = 0;
  return 1;
});

}  // namespace

bool StandardErrorTakesUtf8() {
  char name[128];
  return NodeTerminalLocale(name, sizeof name) == 1 && LocaleNameTakesUtf8(name);
}
