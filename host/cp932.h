// Code page 932 (Shift_JIS as Windows extends it) through the host's own
// tables: iconv on POSIX hosts, the Win32 code page functions on Windows,
// the browser's decoder in a page.
#ifndef D88CUT_HOST_CP932_H_
#define D88CUT_HOST_CP932_H_

#include <string>

// Appends the UTF-8 of the one character in unit[0, size). Returns false,
// appending nothing, when those bytes are no CP932 character or the host
// has no table for it.
bool AppendCp932Character(const char* unit, int size, std::string* out);

#endif  // D88CUT_HOST_CP932_H_
