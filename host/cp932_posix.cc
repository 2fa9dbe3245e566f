/*
 * Converts one CP932 character at a time to UTF-8 with a single iconv descriptor, opened at the
 * first call and reset before each character.
 */
#include <iconv.h>

#include "host/cp932.h"

namespace {

class Converter {
 public:
  Converter() : cd(iconv_open("UTF-8", "CP932")) {}
  ~Converter() {
    if (Works()) (void)iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Append(const char* unit, int size, std::string* out) {
    if (!Works()) return false;
    char* in = const_cast<char*>(unit);  // iconv's prototype; it does not write there
    std::size_t inLeft = static_cast<std::size_t>(size);
    char utf8[16];
    char* to = utf8;
    std::size_t outLeft = sizeof utf8;
    (void)iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh state for each character
    // Input left over counts as failure too, and out is touched only after this check.
    if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
      return false;
    }
    // outLeft counts the unused room: a 3-byte result leaves 13 of 16, so 3 bytes are appended.
    out->append(utf8, sizeof utf8 - outLeft);
    return true;
  }

 private:
  bool Works() const { return cd != reinterpret_cast<iconv_t>(-1); }

  iconv_t cd;
};

}  // namespace

bool AppendCp932Character(const char* unit, int size, std::string* out) {
  static Converter converter;
  return converter.Append(unit, size, out);
}
