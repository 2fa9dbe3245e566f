#include "d88info/text.h"

#include <algorithm>
#include <iterator>

#include "host/cp932.h"

namespace {

// A run of code points, first to last.
struct CodeRange {
  unsigned long first;
  unsigned long last;
};

#include "d88info/width_table.inc"

// Whether code lies in one of the sorted ranges.
template <std::size_t N>
bool InRanges(const CodeRange (&ranges)[N], unsigned long code) {
  const CodeRange* after = std::upper_bound(
      std::begin(ranges), std::end(ranges), code,
      [](unsigned long value, const CodeRange& range) { return value < range.first; });
  return after != std::begin(ranges) && code <= std::prev(after)->last;
}

}  // namespace

Utf8Character Utf8CharacterAt(const std::string& text, std::size_t i) {
  const auto at = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = at(i);
  const Utf8Character invalid = {lead, 1, false};
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return invalid;
  }
  if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high) return invalid;
  unsigned long code = lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (k > 1 && (at(i + k) < 0x80 || at(i + k) > 0xBF)) return invalid;
    code = code << 6 | (at(i + k) & 0x3Fu);
  }
  return {code, length, true};
}

bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character character = Utf8CharacterAt(text, i);
    if (!character.valid) return false;
    i += character.length;
  }
  return true;
}

// --- Shift_JIS ----------------------------------------------------------------
//
// The host's tables for code page 932 are asked one character at a time,
// so that a byte that starts no character costs only itself.

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Bytes that begin no character of CP932 proper. Windows' own tables map
// them all the same (0x80 to U+0080, the rest to private use), glibc's do
// not; named here, they are U+FFFD on every host.
bool IsUndefined(unsigned char byte) { return byte == 0x80 || byte == 0xA0 || byte >= 0xFD; }

// Lead bytes of CP932's two-byte characters.
bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

std::string DecodeCp932(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {  // CP932 keeps ASCII as it is
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    const int size = IsLeadByte(byte) && i + 1 < bytes.size() ? 2 : 1;
    if (!IsUndefined(byte) && AppendCp932Character(bytes.data() + i, size, &out)) {
      i += static_cast<std::size_t>(size);
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

// --- Showing text ---------------------------------------------------------------

bool IsHiddenCharacter(unsigned long code) {
  return (code >= 0x80 && code <= 0x9F) ||                        // C1 controls
         InRanges(kDefaultIgnorable, code) ||                     // shown as nothing
         (code >= 0x2028 && code <= 0x202E) ||                    // separators, embeddings
         (code >= 0x2060 && code <= 0x206F) ||                    // invisible operators, isolates
         (code >= 0xFFF9 && code <= 0xFFFB) ||                    // annotations
         (code >= 0xE0000 && code <= 0xE007F) ||                  // tags
         (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;  // noncharacters
}

std::string HexByte(unsigned byte, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  return {digits[(byte >> 4) & 0xFu], digits[byte & 0xFu]};
}

std::string Escaped(const std::string& text, bool quotes) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // A run of printable ASCII, nearly all there is, goes in at once.
    std::size_t plainTo = i;
    while (plainTo < text.size()) {
      const unsigned char byte = static_cast<unsigned char>(text[plainTo]);
      if (byte < 0x20 || byte >= 0x7F || (quotes && (byte == '"' || byte == '\\'))) break;
      ++plainTo;
    }
    if (plainTo > i) {
      out.append(text, i, plainTo - i);
      i = plainTo;
      continue;
    }
    const Utf8Character character = Utf8CharacterAt(text, i);
    const unsigned long code = character.code;
    const bool plain = character.valid && code >= 0x20 && code != 0x7F &&
                       !IsHiddenCharacter(code) && (!quotes || (code != '"' && code != '\\'));
    if (plain) {
      out.append(text, i, character.length);
    } else {
      for (std::size_t k = 0; k < character.length; ++k) {
        out += "\\x" + HexByte(static_cast<unsigned char>(text[i + k]));
      }
    }
    i += character.length;
  }
  return out;
}

std::size_t DisplayWidth(const std::string& utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Character character = Utf8CharacterAt(utf8, i);
    const unsigned long code = character.code;
    // A byte that is no UTF-8 is shown escaped, or as one replacement character.
    const bool drawn = !character.valid || !InRanges(kZeroWidth, code);
    const bool wide = character.valid && InRanges(kDoubleWidth, code);
    width += drawn ? (wide ? 2 : 1) : 0;
    i += character.length;
  }
  return width;
}
