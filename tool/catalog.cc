#include "tool/catalog.h"

#include <cstring>

namespace {

// The .mo file's header: a magic number that also tells its byte order,
// then 32-bit words.
constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::uint32_t kMagicSwapped = 0xDE120495;
constexpr std::size_t kRevisionOffset = 4;
constexpr std::size_t kCountOffset = 8;
constexpr std::size_t kOriginalsOffset = 12;      // table of (length, offset) of the msgids
constexpr std::size_t kTranslationsOffset = 16;   // the same for the msgstrs
constexpr std::size_t kHeaderSize = 28;           // the hash table's size and offset follow
constexpr std::size_t kTableEntrySize = 8;        // a string's length, then its offset
constexpr std::uint32_t kMostEntries = 1u << 20;  // far more than any catalog of this tool

// What a counted phrase's msgid holds: the singular, a zero, the plural.
// The catalog's header (the entry of the empty msgid) says how many forms
// the language has in "nplurals=N".
constexpr char kPluralsKey[] = "nplurals=";

}  // namespace

Catalog::Catalog(const unsigned char* data, std::size_t length)
    : bytes(data), size(length), bigEndian(false), count(0), originals(0), translations(0),
      plurals(2) {
  if (bytes == nullptr || size < kHeaderSize) return;
  const std::uint32_t magic = Word(0);
  if (magic != kMagic) {
    if (magic == kMagicSwapped) {
      bigEndian = true;
    } else {
      return;
    }
  }
  if (Word(kRevisionOffset) >> 16 != 0) return;  // a major revision this reader does not know
  const std::uint32_t entries = Word(kCountOffset);
  originals = Word(kOriginalsOffset);
  translations = Word(kTranslationsOffset);
  const auto tableFits = [this, entries](std::uint32_t offset) {
    return offset <= size && entries <= (size - offset) / kTableEntrySize;
  };
  if (entries == 0 || entries > kMostEntries || !tableFits(originals) || !tableFits(translations)) {
    return;
  }
  count = entries;
  const long long headerIndex = IndexOf("");
  std::uint32_t headerLength = 0;
  const char* header =
      headerIndex < 0 ? nullptr
                      : StringAt(translations, static_cast<std::size_t>(headerIndex), &headerLength);
  if (header == nullptr) return;
  const char* at = std::strstr(header, kPluralsKey);
  if (at != nullptr && at[sizeof kPluralsKey - 1] == '1') plurals = 1;
}

std::uint32_t Catalog::Word(std::size_t offset) const {
  const unsigned char* p = bytes + offset;
  if (bigEndian) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
  }
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

const char* Catalog::StringAt(std::uint32_t tableOffset, std::size_t i,
                              std::uint32_t* length) const {
  const std::size_t entry = tableOffset + i * kTableEntrySize;
  const std::uint32_t stringLength = Word(entry);
  const std::uint32_t offset = Word(entry + 4);
  if (offset > size || stringLength >= size - offset || bytes[offset + stringLength] != 0) {
    return nullptr;
  }
  *length = stringLength;
  return reinterpret_cast<const char*>(bytes + offset);
}

long long Catalog::IndexOf(const char* key) const {
  // msgfmt sorts the originals by their bytes, so a binary search finds one.
  std::size_t low = 0, high = count;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    std::uint32_t length = 0;
    const char* original = StringAt(originals, middle, &length);
    if (original == nullptr) return -1;
    const int order = std::strcmp(original, key);
    if (order == 0) return static_cast<long long>(middle);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return -1;
}

const char* Catalog::Find(const char* english) const {
  const long long index = IndexOf(english);
  if (index < 0) return nullptr;
  std::uint32_t length = 0;
  const char* translated = StringAt(translations, static_cast<std::size_t>(index), &length);
  return translated != nullptr && length > 0 ? translated : nullptr;
}

const char* Catalog::FindCount(const char* singular, long long number) const {
  const long long index = IndexOf(singular);
  if (index < 0) return nullptr;
  std::uint32_t length = 0;
  const char* forms = StringAt(translations, static_cast<std::size_t>(index), &length);
  if (forms == nullptr || length == 0) return nullptr;
  // The forms stand one after another, each ended by a zero.
  const std::size_t form = plurals == 1 || number == 1 ? 0 : 1;
  const char* at = forms;
  for (std::size_t i = 0; i < form; ++i) {
    const std::size_t skipped = std::strlen(at) + 1;
    if (static_cast<std::size_t>(at - forms) + skipped > length) return nullptr;
    at += skipped;
  }
  return *at != '\0' ? at : nullptr;
}
