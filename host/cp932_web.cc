// The C library of a WebAssembly build has no CP932 table, but every
// browser (and node built with ICU) has one: the Encoding Standard's
// Shift_JIS decoder, which is Windows' code page 932.
#include <emscripten.h>

#include "host/cp932.h"

namespace {

// Writes the UTF-8 of the one character in unit[0, size) to utf8, which
// holds room bytes and gets a closing zero. Returns its length, or -1 when
// the bytes are no character or the host has no decoder.
EM_JS(int, DecodeShiftJisCharacter, (const char* unit, int size, char* utf8, int room), {
  try {
    if (!Module.d88cutShiftJis) Module.d88cutShiftJis = new TextDecoder('shift_jis', {fatal: true});
    const text = Module.d88cutShiftJis.decode(HEAPU8.slice(unit, unit + size));
    const length = lengthBytesUTF8(text);
    if (text.length === 0 || length + 1 > room) return -1;
    stringToUTF8(text, utf8, room);
    return length;
  } catch (noCharacter) {
    return -1;
  }
});

}  // namespace

bool AppendCp932Character(const char* unit, int size, std::string* out) {
  char utf8[16];
  const int length = DecodeShiftJisCharacter(unit, size, utf8, sizeof utf8);
  if (length <= 0) return false;
  out->append(utf8, static_cast<std::size_t>(length));
  return true;
}
