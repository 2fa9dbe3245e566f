#include "d88info/xml_text.h"

#include "d88info/text.h"

std::string XmlText(const std::string& text) {
  std::string out;
  for (char c : Escaped(text, false)) {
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
