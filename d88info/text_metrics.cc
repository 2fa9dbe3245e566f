#include "d88info/text_metrics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "d88info/text.h"

namespace {

struct GlyphRun {
  unsigned long first, last;
  int eighths;  // of an em
};

struct MarkRun {
  unsigned long first, last;
  bool enclosing;
};

#include "d88info/glyph_widths.inc"

// What a code point past the table is reckoned at, in eighths of an em:
// nothing here draws one, and another machine may draw it wide.
constexpr int kUnmeasuredEighths = 12;
constexpr std::uint32_t kThousandthsPerEighth = 125;
constexpr char kEllipsis[] = "\xE2\x80\xA6";  // U+2026

// Heights in ems, as Chromium draws the map's fonts: a line of the
// sans-serif face, where a character it lacks comes from the Japanese one,
// reaches 1 em above its baseline and 0.27 below; a line set in the
// Japanese face first reaches 1.2 and 0.34. A combining mark lifts a line
// by up to 0.2 em more and lowers it to 0.5.
constexpr double kAscent = 1.0;
constexpr double kDescent = 0.27;
constexpr double kJapaneseAscent = 1.2;
constexpr double kJapaneseDescent = 0.34;
constexpr double kMarkRise = 0.2;
constexpr double kMarkDescent = 0.5;

enum class MarkKind : std::uint8_t { kNone, kCombining, kEnclosing };

// Whether a code point is a mark, by the table's runs.
MarkKind MarkKindInRuns(unsigned long code) {
  const MarkRun* end = kMarkRuns + sizeof kMarkRuns / sizeof kMarkRuns[0];
  const MarkRun* run = std::lower_bound(
      kMarkRuns, end, code, [](const MarkRun& r, unsigned long c) { return r.last < c; });
  if (run == end || code < run->first) return MarkKind::kNone;
  return run->enclosing ? MarkKind::kEnclosing : MarkKind::kCombining;
}

// The width in eighths of an em of a code point, by the table's runs, or
// kUnmeasuredEighths past them.
int EighthsInRuns(unsigned long code) {
  const GlyphRun* end = kGlyphRuns + sizeof kGlyphRuns / sizeof kGlyphRuns[0];
  const GlyphRun* run = std::lower_bound(
      kGlyphRuns, end, code, [](const GlyphRun& r, unsigned long c) { return r.last < c; });
  return run == end || code < run->first ? kUnmeasuredEighths : run->eighths;
}

constexpr unsigned long kPlaneSize = 0x10000;

// What the map needs to know of a code point to draw it.
struct CodeMetrics {
  std::uint8_t eighths;
  MarkKind mark;
};

// The metrics of the Basic Multilingual Plane's code points, laid out once
// from the runs (sorted, none overlapping): nearly every character a map
// draws stands there, and a name can hold thousands of them.
const std::array<CodeMetrics, kPlaneSize>& BasicPlane() {
  static const std::array<CodeMetrics, kPlaneSize> table = [] {
    std::array<CodeMetrics, kPlaneSize> metrics;
    metrics.fill({kUnmeasuredEighths, MarkKind::kNone});
    for (const GlyphRun& run : kGlyphRuns) {
      for (unsigned long code = run.first; code <= run.last && code < kPlaneSize; ++code) {
        metrics[code].eighths = static_cast<std::uint8_t>(run.eighths);
      }
    }
    for (const MarkRun& run : kMarkRuns) {
      const MarkKind mark = run.enclosing ? MarkKind::kEnclosing : MarkKind::kCombining;
      for (unsigned long code = run.first; code <= run.last && code < kPlaneSize; ++code) {
        metrics[code].mark = mark;
      }
    }
    return metrics;
  }();
  return table;
}

MarkKind MarkKindOf(unsigned long code) {
  // No mark stands below U+0300; nearly all the map's text does.
  if (code < kMarkRuns[0].first) return MarkKind::kNone;
  return code < kPlaneSize ? BasicPlane()[code].mark : MarkKindInRuns(code);
}

bool IsVariationSelector(unsigned long code) {
  return (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xE0100 && code <= 0xE01EF);
}

// A character's advance in thousandths of an em.
std::uint32_t Advance(unsigned long code, bool bold) {
  if (code >= 0x20 && code < 0x7F) return (bold ? kAsciiBold : kAsciiRegular)[code - 0x20];
  const int eighths = code < kPlaneSize ? BasicPlane()[code].eighths : EighthsInRuns(code);
  return static_cast<std::uint32_t>(eighths) * kThousandthsPerEighth;
}

int Pixels(std::uint64_t thousandths, double size) {
  return static_cast<int>(std::ceil(static_cast<double>(thousandths) * size / 1000.0)) + 1;
}

int Ceil(double ems, double size) { return static_cast<int>(std::ceil(ems * size - 1e-9)); }

// The length of the unit drawn at drawn[i]: an escape whole, or a character.
std::size_t UnitLength(const std::string& drawn, std::size_t i) {
  if (drawn.compare(i, 2, "\\x") == 0 && i + 4 <= drawn.size() &&
      std::isxdigit(static_cast<unsigned char>(drawn[i + 2])) != 0 &&
      std::isxdigit(static_cast<unsigned char>(drawn[i + 3])) != 0) {
    return 4;
  }
  return Utf8CharacterAt(drawn, i).length;
}

std::uint64_t Thousandths(const std::string& drawn, std::size_t from, std::size_t to, bool bold) {
  std::uint64_t sum = 0;
  for (std::size_t i = from; i < to;) {
    const unsigned char byte = static_cast<unsigned char>(drawn[i]);
    if (byte < 0x80) {
      sum += Advance(byte, bold);
      ++i;
      continue;
    }
    const Utf8Character character = Utf8CharacterAt(drawn, i);
    sum += Advance(character.code, bold);
    i += character.length;
  }
  return sum;
}

}  // namespace

std::string DrawnText(const std::string& text) {
  std::string escaped = Escaped(text, false);
  // ASCII holds no mark to keep or escape.
  if (std::all_of(escaped.begin(), escaped.end(), [](char c) { return (c & 0x80) == 0; })) {
    return escaped;
  }
  std::string out;
  bool markAllowed = false;  // a base stands before, with no mark on it yet
  for (std::size_t i = 0; i < escaped.size();) {
    const Utf8Character character = Utf8CharacterAt(escaped, i);
    const MarkKind mark = MarkKindOf(character.code);
    const bool kept = mark == MarkKind::kNone ||
                      (mark == MarkKind::kCombining && markAllowed &&
                       !IsVariationSelector(character.code));
    if (kept) {
      out.append(escaped, i, character.length);
    } else {
      for (std::size_t k = 0; k < character.length; ++k) {
        out += "\\x" + HexByte(static_cast<unsigned char>(escaped[i + k]));
      }
    }
    // An escape's last digit is the base a mark after it would stack on.
    markAllowed = mark == MarkKind::kNone;
    i += character.length;
  }
  return out;
}

int TextWidth(const std::string& drawn, const FontStyle& style) {
  return Pixels(Thousandths(drawn, 0, drawn.size(), style.bold), style.size);
}

TextReach TextReachOf(const std::string& drawn, const FontStyle& style) {
  TextReach reach = {Ceil(style.japaneseFirst ? kJapaneseAscent : kAscent, style.size),
                     Ceil(style.japaneseFirst ? kJapaneseDescent : kDescent, style.size)};
  // ASCII carries no mark: only a text with more than it is looked through.
  if (std::all_of(drawn.begin(), drawn.end(), [](char c) { return (c & 0x80) == 0; })) return reach;
  for (std::size_t i = 0; i < drawn.size();) {
    const Utf8Character character = Utf8CharacterAt(drawn, i);
    if (MarkKindOf(character.code) != MarkKind::kNone) {
      reach.ascent += Ceil(kMarkRise, style.size);
      reach.descent = std::max(reach.descent, Ceil(kMarkDescent, style.size));
      break;
    }
    i += character.length;
  }
  return reach;
}

std::string FoldedText(const std::string& drawn, const FontStyle& style, int width) {
  if (TextWidth(drawn, style) <= width) return drawn;
  const std::uint64_t ellipsis = Thousandths(kEllipsis, 0, sizeof kEllipsis - 1, style.bold);
  std::size_t fits = 0;
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < drawn.size();) {
    const std::size_t length = UnitLength(drawn, i);
    sum += Thousandths(drawn, i, i + length, style.bold);
    if (Pixels(sum + ellipsis, style.size) > width) break;
    i += length;
    fits = i;
  }
  return drawn.substr(0, fits) + kEllipsis;
}

std::vector<std::string> WrappedText(const std::string& drawn, const FontStyle& style, int width) {
  // A line's width is the sum of its characters' advances, so each word
  // is measured once and the line's sum kept as it grows.
  const std::uint64_t space = Advance(' ', style.bold);
  std::vector<std::string> lines;
  std::string line;
  std::uint64_t lineSum = 0;
  for (std::size_t i = 0; i <= drawn.size();) {
    std::size_t end = drawn.find(' ', i);
    if (end == std::string::npos) end = drawn.size();
    const std::uint64_t wordSum = Thousandths(drawn, i, end, style.bold);
    const std::uint64_t longerSum = line.empty() ? wordSum : lineSum + space + wordSum;
    if (!line.empty() && Pixels(longerSum, style.size) > width) {
      lines.push_back(line);
      line.assign(drawn, i, end - i);
      lineSum = wordSum;
    } else {
      if (!line.empty()) line += ' ';
      line.append(drawn, i, end - i);
      lineSum = longerSum;
    }
    if (Pixels(lineSum, style.size) > width) {
      line = FoldedText(line, style, width);
      lineSum = Thousandths(line, 0, line.size(), style.bold);
    }
    i = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
