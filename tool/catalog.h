// Catalog: the phrases of another language, as gettext's msgfmt compiles a
// translator's .po file into a .mo file, read in place from its bytes. A
// phrase is looked up by its English template; a catalog that is not a
// well-formed .mo file holds no phrase, so that the words fall back to
// English rather than to anything read out of bounds.
#ifndef D88CUT_TOOL_CATALOG_H_
#define D88CUT_TOOL_CATALOG_H_

#include <cstddef>
#include <cstdint>

class Catalog {
 public:
  // bytes[0, size), the .mo file, must outlive the catalog.
  Catalog(const unsigned char* bytes, std::size_t size);

  // Whether the bytes are a .mo file the catalog can read.
  bool Valid() const { return count > 0; }

  // The translation of the phrase english, or null when the catalog has
  // none (an entry whose translation is empty counts as none).
  const char* Find(const char* english) const;

  // The form of the counted phrase whose English singular is given that
  // the language uses for count, or null when the catalog has none.
  const char* FindCount(const char* singular, long long count) const;

  // How many phrases the catalog holds, its header aside.
  std::size_t Size() const { return count > 0 ? count - 1 : 0; }

 private:
  // The index of the entry whose original's first string is key, or -1.
  long long IndexOf(const char* key) const;
  // Entry i's string from table at tableOffset: its bytes, and its length
  // (the string's own terminating zero not counted), or null when it lies
  // outside the bytes or is not terminated.
  const char* StringAt(std::uint32_t tableOffset, std::size_t i, std::uint32_t* length) const;
  std::uint32_t Word(std::size_t offset) const;

  const unsigned char* bytes;
  std::size_t size;
  bool bigEndian;
  std::size_t count;  // entries; 0 when the bytes are no .mo file
  std::uint32_t originals;
  std::uint32_t translations;
  int plurals;  // how many forms a counted phrase has in the language: 1 or 2
};

#endif  // D88CUT_TOOL_CATALOG_H_
