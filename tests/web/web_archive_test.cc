// The page's SHA-256 and .zip, natively: the digest against the standard's
// own examples and lengths around a block's edges, the archive read back
// field by field. The browser tests then hand the page's archives and
// digests to independent readers (Python's zipfile and hashlib, unzip -t).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "web/sha256.h"
#include "web/zip_archive.h"

namespace {

std::string Hex(const Sha256Digest& digest) {
  std::string hex;
  char two[3];
  for (std::uint8_t byte : digest) {
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

std::string Sha256Of(const std::string& text) {
  return Hex(Sha256(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(Sha256Test, GivesTheDigestsOfKnownMessages) {
  struct Case {
    const char* what;
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"the empty message", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"one block", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"the length no longer fits the first block (56 bytes)",
       "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"a million bytes", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"exactly one block (64 bytes)", std::string(64, 'a'),
       "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {"one byte short of the length's room (55 bytes)", std::string(55, 'a'),
       "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sha256Of(c.message), c.digest) << c.what;
}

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
