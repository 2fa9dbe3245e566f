#include "host/paths.h"

std::string FileNameOf(const std::string& path) {
  // "C:name" names a file in drive C's current directory.
  const std::size_t separator = path.find_last_of("/\\:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string QuotedForShell(const std::string& word) {
  // cmd.exe and PowerShell both take a word in double quotes whole; no file
  // name holds a double quote.
  const bool plain = !word.empty() && word.find_first_of(" \t&|<>^()%!;,='\"") == std::string::npos;
  return plain ? word : "\"" + word + "\"";
}
