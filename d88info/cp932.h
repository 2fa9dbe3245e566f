// Disk names as text: D88 files written on Japanese machines carry their
// names in Shift_JIS, as code page 932 extends it.
#ifndef D88CUT_D88INFO_CP932_H_
#define D88CUT_D88INFO_CP932_H_

#include <string>

// Decodes CP932 bytes into UTF-8, with U+FFFD for each byte that starts no
// character. The result is always valid UTF-8.
std::string DecodeCp932(const std::string& bytes);

#endif  // D88CUT_D88INFO_CP932_H_
