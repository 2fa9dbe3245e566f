// The words both programs say of a sector's marks, from the header bytes.
#include "tool/plan_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    EXPECT_EQ(std::string(MarkWords(c.deleted, c.status).c_str()), c.words);
    EXPECT_EQ(d88::IsMarked(c.deleted, c.status), *c.words != '\0') << "marked exactly when said";
  }
}

TEST(MarkWordsTest, AMarkedSectorIsNamedAsAMissingOneIs) {
  const MarkedSector sector{{116, 29, 0, 1}, 0x00, 0xB0};
  EXPECT_EQ(std::string(MarkedSectorWords(sector).c_str()),
            "track 116, sector C 29, H 0, R 1 is marked on the disk: data CRC error");
}

}  // namespace
