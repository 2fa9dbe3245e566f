// Platform-specific code, kept to the converter below: the host's own
// tables for code page 932 (iconv on POSIX hosts, the Win32 code page
// functions on Windows), asked one character at a time so that a byte that
// starts no character costs only itself.
#include "d88info/cp932.h"

#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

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

// Appends the UTF-8 of the one character in unit[0, size). Returns false,
// appending nothing, when those bytes are no CP932 character.
#if defined(_WIN32)
bool AppendCharacter(const char* unit, int size, std::string* out) {
  wchar_t wide[4];
  const int wideLength = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, unit, size, wide, 4);
  if (wideLength <= 0) return false;
  char utf8[16];
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, utf8, sizeof utf8, nullptr, nullptr);
  if (length <= 0) return false;
  out->append(utf8, static_cast<std::size_t>(length));
  return true;
}
#else
class Converter {
 public:
  Converter() : cd(iconv_open("UTF-8", "CP932")) {}
  ~Converter() {
    if (Works()) iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Works() const { return cd != reinterpret_cast<iconv_t>(-1); }
  bool Append(const char* unit, int size, std::string* out) {
    if (!Works()) return false;
    char* in = const_cast<char*>(unit);  // iconv's prototype; it does not write there
    std::size_t inLeft = static_cast<std::size_t>(size);
    char utf8[16];
    char* to = utf8;
    std::size_t outLeft = sizeof utf8;
    (void)iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh state for each character
    if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
      return false;
    }
    out->append(utf8, sizeof utf8 - outLeft);
    return true;
  }

 private:
  iconv_t cd;
};

bool AppendCharacter(const char* unit, int size, std::string* out) {
  static Converter converter;
  return converter.Append(unit, size, out);
}
#endif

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
    if (!IsUndefined(byte) && AppendCharacter(bytes.data() + i, size, &out)) {
      i += static_cast<std::size_t>(size);
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}
