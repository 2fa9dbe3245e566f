// The host's tables for code page 932 are asked one character at a time,
// so that a byte that starts no character costs only itself.
#include "d88info/cp932.h"

#include <cstddef>

#include "host/cp932.h"

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Bytes that begin no character of CP932 proper. Windows' own tables map
// them all the same (0x80 to U+0080, the rest to private use), glibc's do
// not; named here, they are U+FFFD on every host.
bool IsUndefined(unsigned char byte) { return byte == 0x80 || byte == 0xA0 || byte >= 0xFD; }

// Lead bytes of CP932's two-byte characters.
bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

std::string DecodeCp932(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {  // CP932 keeps ASCII as it is
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    const int size = IsLeadByte(byte) && i + 1 < bytes.size() ? 2 : 1;
    if (!IsUndefined(byte) && AppendCp932Character(bytes.data() + i, size, &out)) {
      i += static_cast<std::size_t>(size);
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}
