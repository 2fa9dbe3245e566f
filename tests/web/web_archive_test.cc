// The page's .zip, natively: the archive read back field by field. The
// browser tests then hand the page's archives to independent readers
// (Python's zipfile, unzip -t).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "web/zip_archive.h"

namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(ZipArchiveTest, StoresEachFileWithItsCrcAndListsItInTheDirectory) {
  const std::string prog = "PROG's bytes";
  const std::vector<std::uint8_t> data(prog.begin(), prog.end());
  ZipArchive archive;
  ASSERT_TRUE(archive.Add("PROG", data.data(), data.size(), {2024, 3, 9, 14, 30, 59}));
  ASSERT_TRUE(archive.Add("EMPTY", nullptr, 0, {1970, 13, 0, 25, 61, 61}));
  const std::vector<std::uint8_t> zip = archive.Finish();

  // The first local header: stored, its CRC, sizes, name, then the data.
  ASSERT_GE(zip.size(), 30u + 4 + data.size());
  EXPECT_EQ(Read32(zip, 0), 0x04034b50u);
  EXPECT_EQ(Read16(zip, 8), 0);  // stored
  EXPECT_EQ(Read16(zip, 10), (14 << 11) | (30 << 5) | 29);
  EXPECT_EQ(Read16(zip, 12), (44 << 9) | (3 << 5) | 9);
  EXPECT_EQ(Read32(zip, 14), Crc32(data.data(), data.size()));
  EXPECT_EQ(Read32(zip, 18), data.size());
  EXPECT_EQ(std::string(zip.begin() + 30, zip.begin() + 34), "PROG");
  EXPECT_EQ(std::vector<std::uint8_t>(zip.begin() + 34, zip.begin() + 34 + 12), data);

  // The end record names two members and where the directory lies.
  const std::size_t end = zip.size() - 22;
  EXPECT_EQ(Read32(zip, end), 0x06054b50u);
  EXPECT_EQ(Read16(zip, end + 10), 2);
  const std::uint32_t directory = Read32(zip, end + 16);
  EXPECT_EQ(directory + Read32(zip, end + 12), end);
  EXPECT_EQ(Read32(zip, directory), 0x02014b50u);
  EXPECT_EQ(Read32(zip, directory + 42), 0u);  // PROG's local header is the first
  // The second member's time, out of range, is the nearest the format holds.
  const std::size_t second = directory + 46 + 4;
  EXPECT_EQ(Read32(zip, second), 0x02014b50u);
  EXPECT_EQ(Read16(zip, second + 12), (23 << 11) | (59 << 5) | 29);
  EXPECT_EQ(Read16(zip, second + 14), (0 << 9) | (12 << 5) | 1);
  EXPECT_EQ(Read32(zip, second + 16), 0u);  // the CRC of nothing

  // Finish leaves the archive empty: the next one holds only its end record.
  EXPECT_EQ(archive.Finish().size(), 22u);
}

TEST(ZipArchiveTest, Crc32GivesTheCheckValue) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xCBF43926u);
}

}  // namespace
