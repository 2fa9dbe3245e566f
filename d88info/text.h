// Text as d88info shows it: UTF-8 read a character at a time (the one
// decoder of the tools), disk names decoded from Shift_JIS, and text made
// safe to show on a terminal and in a picture.
#ifndef D88CUT_D88INFO_TEXT_H_
#define D88CUT_D88INFO_TEXT_H_

#include <cstddef>
#include <string>

// The character that text holds at byte i: its code point and how many
// bytes it takes. A byte that starts no valid UTF-8 sequence (overlong
// forms and surrogates included) is a character of its own, not valid.
struct Utf8Character {
  unsigned long code;  // the byte itself when not valid
  std::size_t length;  // 1 to 4
  bool valid;
};

// The character at text[i], i below text.size().
Utf8Character Utf8CharacterAt(const std::string& text, std::size_t i);

// Decodes CP932 bytes into UTF-8, with U+FFFD for each byte that starts no
// character. The result is always valid UTF-8. D88 files written on
// Japanese machines carry their disk names in Shift_JIS, as code page 932
// extends it.
std::string DecodeCp932(const std::string& bytes);

// Whether a character shows as nothing on a terminal or in a browser, or
// turns the text around it about, so that a name could pass for another;
// or is a noncharacter, which XML refuses.
bool IsHiddenCharacter(unsigned long code);

// Text made safe to show on a terminal, as the listing shows names and
// paths: each byte of a control character (C0, DEL or C1), of a hidden
// character (see IsHiddenCharacter), of a quote or backslash (unless
// quotes is false), or of what is no UTF-8 becomes \xNN; the rest stays as
// it is.
std::string Escaped(const std::string& text, bool quotes = true);

// How many columns of a terminal text takes: two for each East Asian wide
// character, one for any other.
std::size_t DisplayWidth(const std::string& utf8);

// A byte as two hex digits, upper case ("0A") or lower ("0a").
std::string HexByte(unsigned byte, bool upper = true);

#endif  // D88CUT_D88INFO_TEXT_H_
