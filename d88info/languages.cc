/*
 * Picks the language for a preference list of codes by matching each in turn against a compiled-in
 * table of catalogs; a Language built without a catalog stands for English.
 */
#include "d88info/languages.h"

#include <cstddef>

#include "tool/catalog.h"

#include "po/catalog_declarations.inc"

namespace {

struct CarriedCatalog {
  const char* code;
  const unsigned char* bytes;
  const std::size_t* size;
};

const CarriedCatalog kCarried[] = {
#include "po/catalog_entries.inc"
};

// The catalog of language code, read once, or null when none is carried.
const Catalog* CatalogOf(const std::string& code) {
  // Static and const, so the pointers handed out stay good after the call.
  static const std::vector<Catalog> catalogs = [] {
    std::vector<Catalog> read;
    for (const CarriedCatalog& carried : kCarried) read.emplace_back(carried.bytes, *carried.size);
    return read;
  }();
  // Index i pairs both arrays, so the loop above must keep every entry, even an invalid one.
  for (std::size_t i = 0; i < catalogs.size(); ++i) {
    if (code == kCarried[i].code && catalogs[i].Valid()) return &catalogs[i];
  }
  return nullptr;
}

}  // namespace

Language LanguageFor(const std::vector<std::string>& codes) {
  for (const std::string& code : codes) {
    // English is the language the phrases are written in.
    if (code == "en" || code.rfind("en_", 0) == 0) return Language();
    if (const Catalog* catalog = CatalogOf(code)) return Language{catalog};
    const std::size_t country = code.find('_');
    if (country == std::string::npos) continue;
    // For "ja_JP", "de", this tries "ja" before "de".
    if (const Catalog* catalog = CatalogOf(code.substr(0, country))) return Language{catalog};
  }
  // An empty list also ends here.
  return Language();
}

std::vector<std::string> CarriedLanguages() {
  std::vector<std::string> codes;
  // Taken straight from the table, without reading the catalogs.
  for (const CarriedCatalog& carried : kCarried) codes.emplace_back(carried.code);
  return codes;
}
