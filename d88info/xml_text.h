// Text made fit for an XML document, as the map writes it.
#ifndef D88CUT_D88INFO_XML_TEXT_H_
#define D88CUT_D88INFO_XML_TEXT_H_

#include <string>

// text fit for XML 1.0 character data and attribute values: escaped as
// the listing escapes names (so that no control byte, noncharacter or
// invalid UTF-8 is left), then with the markup characters as references.
std::string XmlText(const std::string& text);

#endif  // D88CUT_D88INFO_XML_TEXT_H_
