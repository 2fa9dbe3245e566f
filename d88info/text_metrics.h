// How the map's text is drawn and how much room it takes: the form a text
// takes in the picture, and its width and height in the map's fonts,
// reckoned from a table of what those fonts draw (glyph_widths.inc), never
// less than they take. Every text the map places is measured here, in the
// form it is drawn in, so that none leaves the box made for it.
#ifndef D88CUT_D88INFO_TEXT_METRICS_H_
#define D88CUT_D88INFO_TEXT_METRICS_H_

#include <string>
#include <vector>

// A font of the map: its size in pixels at 1x, whether it is bold, and
// whether it is the one for Japanese first (a disk's name), which stands
// taller than the rest.
struct FontStyle {
  double size;
  bool bold;
  bool japaneseFirst;
};

// text as the map draws it, always valid for XML: escaped as the listing
// escapes names (each byte of a control or hidden character, or of what is
// no UTF-8, becomes the four characters \xNN), and likewise each combining
// mark but the first on its character, every enclosing mark and every
// variation selector, which would stack out of the line or turn a
// character into a picture of another size.
std::string DrawnText(const std::string& text);

// How many pixels wide drawn text is at most in style.
int TextWidth(const std::string& drawn, const FontStyle& style);

// How far drawn text reaches above and below its baseline, in whole pixels.
struct TextReach {
  int ascent;
  int descent;
};
TextReach TextReachOf(const std::string& drawn, const FontStyle& style);

// drawn itself when it fits in width; else its longest start that fits
// with an ellipsis after it (just the ellipsis when none does). An escape
// (\xNN) is kept whole or left out whole.
std::string FoldedText(const std::string& drawn, const FontStyle& style, int width);

// drawn broken into lines at its spaces, each within width; a word wider
// than width alone is folded (see FoldedText). None when drawn is empty.
std::vector<std::string> WrappedText(const std::string& drawn, const FontStyle& style, int width);

#endif  // D88CUT_D88INFO_TEXT_METRICS_H_
