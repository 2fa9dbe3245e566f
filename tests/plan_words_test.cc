// The words both programs say of the plan: a sector's marks from the header
// bytes, phrases filled from their templates, and the catalogs of other
// languages they are looked up in.
#include "tool/plan_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tool/catalog.h"

namespace {

// Each case gives the two header bytes and the words for them. The mark's words come before the
// status's with a comma between, and deleted data told by both bytes is said once. A value with no
// words of its own is shown as two hex digits in upper case.
TEST(MarkWordsTest, EachDeletedMarkAndStatusHasItsWords) {
  const struct {
    const char* what;
    int deleted;
    int status;
    const char* words;
  } cases[] = {
      {"nothing to say", 0x00, 0x00, ""},
      {"the deleted-data mark", 0x10, 0x00, "deleted data"},
      {"a deleted mark of no known value", 0x01, 0x00, "deleted mark 0x01"},
      {"a deleted mark's hex in upper case", 0xAB, 0x00, "deleted mark 0xAB"},
      {"the status alone says deleted data", 0x00, 0x10, "deleted data"},
      {"mark and status say deleted data: once", 0x10, 0x10, "deleted data"},
      {"an odd mark, and the status's deleted data", 0x02, 0x10, "deleted mark 0x02, deleted data"},
      {"ID CRC error", 0x00, 0xA0, "ID CRC error"},
      {"data CRC error", 0x00, 0xB0, "data CRC error"},
      {"no ID address mark", 0x00, 0xE0, "no ID address mark"},
      {"no data address mark", 0x00, 0xF0, "no data address mark"},
      {"a status of no known value", 0x00, 0x05, "status 0x05"},
      {"the mark's words come first", 0x10, 0xB0, "deleted data, data CRC error"},
      {"both of no known value", 0xFF, 0xC0, "deleted mark 0xFF, status 0xC0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The words are copied into a string within the statement, while the temporary that MarkWords
    // returns still lives.
    EXPECT_EQ(std::string(MarkWords(c.deleted, c.status).c_str()), c.words);
    // Ties the two functions together: a sector counts as marked exactly when there are words for
    // it, so neither can change alone.
    EXPECT_EQ(d88::IsMarked(c.deleted, c.status), *c.words != '\0') << "marked exactly when said";
  }
}

TEST(MarkWordsTest, AMarkedSectorIsNamedAsAMissingOneIs) {
  // Track 116 with C 29, H 0 and R 1, then the deleted mark and the status, here the one for a
  // data CRC error.
  const MarkedSector sector{{116, 29, 0, 1}, 0x00, 0xB0};
  EXPECT_EQ(std::string(MarkedSectorWords(sector).c_str()),
            "track 116, sector C 29, H 0, R 1 is marked on the disk: data CRC error");
}

TEST(PhraseTest, ATemplateIsFilledByTheNamesOfItsFields) {
  const struct {
    const char* what;
    const char* text;
    const char* filled;
  } cases[] = {
      {"words and numbers in their places", "{name} holds {count} of {total}", "PROG holds -3 of 9"},
      {"a field named twice", "{count}, then {count}", "-3, then -3"},
      {"fields side by side", "{name}{count}", "PROG-3"},
      {"a name of no field stays", "{name} has {nothing}", "PROG has {nothing}"},
      {"braces that name nothing stay", "{} { } {Name} {count", "{} { } {Name} {count"},
      {"a lone brace at the end", "{", "{"},
      {"no fields at all", "plain words", "plain words"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case is given the same three fields, a string, an int and a long long, so each kind of
    // value is filled in by at least one template. Fields that a template does not name are simply
    // not used.
    const Phrase phrase = Phrase::Say(Language(), c.text,
                                      {{"name", "PROG"}, {"count", -3}, {"total", 9LL}});
    EXPECT_EQ(std::string(phrase.c_str()), c.filled);
  }
}

TEST(PhraseTest, WhatDoesNotFitIsCutOffNotOverrun) {
  const std::string longWords(1000, 'x');
  const Phrase phrase = Phrase::Say(Language(), "{words}", {{"words", longWords.c_str()}});
  // The size given must be where the null stands, so that no caller reads past the words or stops
  // short.
  EXPECT_EQ(phrase.size(), std::string(phrase.c_str()).size());
  EXPECT_LT(phrase.size(), longWords.size());
  // What is kept is the beginning of the words, unchanged, however much room a Phrase has.
  EXPECT_EQ(std::string(phrase.c_str()), longWords.substr(0, phrase.size()));
}

// A .mo file of entries (msgid, msgstr), written as msgfmt writes one: the
// originals sorted, the strings after the tables.
std::vector<std::uint8_t> MoFile(std::vector<std::pair<std::string, std::string>> entries,
                                 bool bigEndian = false) {
  // The entries are a copy, so sorting them does not disturb kJapanese, whose order is not the
  // sorted one.
  std::sort(entries.begin(), entries.end());
  const std::uint32_t count = static_cast<std::uint32_t>(entries.size());
  std::vector<std::uint8_t> out;
  const auto word = [&out, bigEndian](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      // For big-endian the shifts run 24, 16, 8, 0, otherwise 0, 8, 16, 24; everything else in the
      // file is the same.
      const int shift = bigEndian ? 24 - 8 * i : 8 * i;
      out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  };
  // With the five entries of kJapanese the originals' table is at 28, the translations' at 68 and
  // the strings begin at 108.
  const std::uint32_t originals = 28, translations = originals + 8 * count;
  std::uint32_t strings = translations + 8 * count;
  word(0x950412DE);
  word(0);
  word(count);
  word(originals);
  word(translations);
  word(0);
  word(0);
  // The strings gather here while the tables are written, so each offset is known before its
  // string is in the file: the start of the strings plus the pool's size so far.
  std::string pool;
  for (int table = 0; table < 2; ++table) {
    for (const auto& entry : entries) {
      const std::string& text = table == 0 ? entry.first : entry.second;
      word(static_cast<std::uint32_t>(text.size()));
      word(strings + static_cast<std::uint32_t>(pool.size()));
      pool += text;
      pool += '\0';
    }
  }
  out.insert(out.end(), pool.begin(), pool.end());
  return out;
}

// The plural entry's msgid is the singular, a null and the plural in one string. Its length, 12 +
// 1 + 13 = 26, is given because a string made from the bare literal would end at the null.
const std::vector<std::pair<std::string, std::string>> kJapanese = {
    {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=1; plural=0;\n"},
    {"cut", "切り出し"},
    {std::string("{count} disk\0{count} disks", 26), "{count} 枚"},
    {"untranslated", ""},
    {"track {track}, sector C {c}, H {h}, R {r}", "トラック {track}、セクタ C {c} H {h} R {r}"},
};

TEST(CatalogTest, APhraseIsFoundByItsEnglishAndFallsBackToIt) {
  const std::vector<std::uint8_t> mo = MoFile(kJapanese);
  const Catalog catalog(mo.data(), mo.size());
  ASSERT_TRUE(catalog.Valid());
  EXPECT_EQ(catalog.Size(), kJapanese.size() - 1);
  const Language japanese{&catalog};
  EXPECT_STREQ(Translated(japanese, "cut"), "切り出し");
  EXPECT_STREQ(Translated(japanese, "not in the catalog"), "not in the catalog");
  EXPECT_STREQ(Translated(japanese, "untranslated"), "untranslated") << "an empty one is none";
  EXPECT_EQ(std::string(SectorWords({17, 4, 1, 3}, japanese).c_str()),
            "トラック 17、セクタ C 4 H 1 R 3");
  // The catalog's plural rule has one form, so 5 gives the same words as 1 would. Without a
  // catalog, as below, English chooses between its two.
  EXPECT_STREQ(TranslatedCount(japanese, "{count} disk", "{count} disks", 5), "{count} 枚")
      << "one form for every count";
  EXPECT_STREQ(TranslatedCount(Language(), "{count} disk", "{count} disks", 1), "{count} disk");
  EXPECT_STREQ(TranslatedCount(Language(), "{count} disk", "{count} disks", 2), "{count} disks");
}

TEST(CatalogTest, BytesThatAreNoWholeCatalogHoldNoPhrase) {
  const std::vector<std::uint8_t> mo = MoFile(kJapanese);
  std::vector<std::uint8_t> badOffset = mo;
  badOffset[28 + 8 * 1 + 4] = 0xFF;  // the second original's offset, past the end
  std::vector<std::uint8_t> hugeCount = mo;
  // This is the count's highest byte, making it 0x7F000005. A table of 8 bytes an entry would then
  // take some 17 billion bytes, more than 32 bits can hold, so a size worked out in 32 bits would
  // wrap.
  hugeCount[8 + 3] = 0x7F;
  std::vector<std::uint8_t> badMagic = mo;
  badMagic[0] ^= 1;
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // Tells whether the header and tables hold up. Strings that are cut short leave a catalog
    // valid, and the lookups below have to cope with them.
    bool valid;
  } cases[] = {
      {"no bytes", {}, false},
      {"a header cut short", std::vector<std::uint8_t>(mo.begin(), mo.begin() + 20), false},
      {"tables cut short", std::vector<std::uint8_t>(mo.begin(), mo.begin() + 40), false},
      {"strings cut short", std::vector<std::uint8_t>(mo.begin(), mo.end() - 10), true},
      {"an offset past the end", badOffset, true},
      {"more entries than the file holds", hugeCount, false},
      {"no magic number", badMagic, false},
      {"the other byte order", MoFile(kJapanese, true), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Catalog catalog(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(catalog.Valid(), c.valid);
    // Whatever the bytes, a lookup reads within them and gives a
    // translation or nothing.
    for (const auto& entry : kJapanese) {
      // c_str() ends at the first null, so the plural entry is looked up by its singular alone.
      const char* found = catalog.Find(entry.first.c_str());
      // Finding nothing is allowed for any entry; what is found must be the right translation in
      // full.
      if (found != nullptr) {
        EXPECT_EQ(std::string(found), entry.second.c_str());
      }
    }
  }
}

}  // namespace
