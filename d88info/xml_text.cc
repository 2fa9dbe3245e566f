/*
 * Runs the text through Escaped, then replaces the markup characters left in the result with
 * entity references.
 */
#include "d88info/xml_text.h"

#include "d88info/text.h"

std::string XmlText(const std::string& text) {
  const std::string escaped = Escaped(text, false);
  if (escaped.find_first_of("&<>\"") == std::string::npos) return escaped;
  std::string out;
  out.reserve(escaped.size() + 16);
  // Each source character is visited once, so the & of a reference just added is not escaped
  // again.
  for (char c : escaped) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}
