/*
 * Finds the codeset in a locale name, between the first dot and any @ modifier, and matches it
 * against utf8 character by character.
 */
#include "host/terminal.h"

#include <cstddef>

bool LocaleNameTakesUtf8(const char* name) {
  if (name == nullptr) return false;
  const char* codeset = name;
  while (*codeset != '\0' && *codeset != '.') ++codeset;
  if (*codeset == '\0') return false;
  // "UTF-8", "utf8", "Utf_8": the letters and the 8, whatever stands between.
  const char kWanted[] = "utf8";
  std::size_t matched = 0;
  for (const char* c = codeset + 1; *c != '\0' && *c != '@'; ++c) {
    if (*c == '-' || *c == '_') continue;
    const char lower = *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c;
    if (matched >= sizeof kWanted - 1 || lower != kWanted[matched]) return false;
    ++matched;
  }
  // A codeset that stops early, as in ja_JP.UTF with matched at 3, fails here.
  return matched == sizeof kWanted - 1;
}
