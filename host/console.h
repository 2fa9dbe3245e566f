// d88cut's console lines, written straight to the standard output and
// standard error descriptors, each line in one write where it fits, so that
// a line is never held back in a buffer where its failure could not be told
// from a success. On Windows the descriptors stay in text mode, which ends
// each line in CR LF, as Windows programs' lines end. (d88info's report is
// buffered on its way there: see host/report_stream.h.)
#ifndef D88CUT_HOST_CONSOLE_H_
#define D88CUT_HOST_CONSOLE_H_

#include <cstddef>

#include "host/status.h"

// Writes all of bytes to standard output. Returns the failure of
// kStandardOutput, if any.
Status WriteStandardOutput(const char* bytes, std::size_t size);

// Writes all of bytes to standard error. Standard error is where failures
// are told; when it fails too, there is nowhere left to tell it.
void WriteStandardError(const char* bytes, std::size_t size);

// A message kept in two forms: the bytes of the code page it has always
// been written in (Shift_JIS, for d88cut's two Japanese messages), and the
// same text in UTF-8.
struct TwoFormText {
  const char* legacy;
  std::size_t legacySize;
  const char* utf8;
  std::size_t utf8Size;
};

// Writes text to standard error in the form that shows it as text where a
// person reads it: in UTF-8 where standard error is a terminal whose
// locale's character set is UTF-8, through the console's own Unicode output
// where it is a Windows console, and as its legacy bytes everywhere else
// (a pipe, a file, a terminal of another character set), so that every
// script that reads those bytes keeps working.
void WriteStandardErrorText(const TwoFormText& text);

// Closes standard output. Returns the failure of kStandardOutput, if any.
Status CloseStandardOutput();

#endif  // D88CUT_HOST_CONSOLE_H_
