// UTF-8 text as the UTF-16 that Windows' wide-character calls take: the
// programs carry paths as UTF-8 from their wide-character entry point, and
// a file is reached by its UTF-16 name whatever the system code page. For
// the Windows family's sources of host/ alone.
#ifndef D88CUT_HOST_UTF16_WINDOWS_H_
#define D88CUT_HOST_UTF16_WINDOWS_H_

#include <string>

// Sets *wide to utf8 in UTF-16. Returns false, with errno at EILSEQ, when
// utf8 is no UTF-8: no file has such a name here.
bool WidenUtf8(const char* utf8, std::wstring* wide);

#endif  // D88CUT_HOST_UTF16_WINDOWS_H_
