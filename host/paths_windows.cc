#include "host/paths.h"

std::string FileNameOf(const std::string& path) {
  // "C:name" names a file in drive C's current directory.
  const std::size_t separator = path.find_last_of("/\\:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}
