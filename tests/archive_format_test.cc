// Which archive a file is, from its first bytes: each format's header as
// its writers lay it out is recognized, and the same header with one field
// its format fixes broken is not, so that a disk image whose name begins
// as an archive does is not taken for one.
#include "d88info/archive_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/archive_writer.h"
#include "tests/support/d88_writer.h"

namespace {

using fixture::Bytes;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (8 * k));
}

// A 7-Zip signature header: the signature, version 0.4, and the CRC of the
// start header that follows.
Bytes SevenZip() {
  Bytes bytes = Text(std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8));
  bytes.resize(32, 0);
  bytes[12] = 0x20;  // the next header's offset
  Put32(bytes, 8, fixture::ArchiveCrc32(Bytes(bytes.begin() + 12, bytes.end())));
  return bytes;
}

// An xz stream header: magic, flags (CRC64), and their CRC.
Bytes Xz() {
  Bytes bytes = Text(std::string("\xFD" "7zXZ\x00\x00\x04", 8));
  bytes.resize(12, 0);
  Put32(bytes, 8, fixture::ArchiveCrc32(Bytes(bytes.begin() + 6, bytes.begin() + 8)));
  return bytes;
}

// A RAR 5 marker and main archive header: its CRC, size 3, type 1, flags 0, archive flags 0.
Bytes Rar5() {
  Bytes bytes = Text(std::string("Rar!\x1A\x07\x01\x00", 8));
  const Bytes header = {0x03, 0x01, 0x00, 0x00};
  bytes.resize(12, 0);
  Put32(bytes, 8, fixture::ArchiveCrc32(header));
  bytes.insert(bytes.end(), header.begin(), header.end());
  return bytes;
}

// A RAR 4 marker and main archive header (type 0x73, 13 bytes).
Bytes Rar4() {
  Bytes bytes = Text(std::string("Rar!\x1A\x07\x00", 7));
  const Bytes rest = {0x73, 0x00, 0x00, 0x0D, 0x00, 0, 0, 0, 0, 0, 0};
  const std::uint32_t crc = fixture::ArchiveCrc32(rest) & 0xFFFF;
  bytes.push_back(static_cast<std::uint8_t>(crc));
  bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// A Zstandard frame of one raw block of 5 bytes, its size in the header.
Bytes Zstandard() {
  return {0x28, 0xB5, 0x2F, 0xFD, 0x20, 0x05, 0x29, 0x00, 0x00, 'h', 'e', 'l', 'l', 'o'};
}

Bytes Bzip2() { return Text("BZh91AY&SY" + std::string(40, '\x55')); }

struct FormatCase {
  const char* what;
  std::function<Bytes()> bytes;
  ArchiveFormat format;
  std::size_t broken;  // a byte whose change makes it none, or npos
  std::uint8_t flip = 0xA5;  // the bits of it changed
};

constexpr std::size_t kNone = std::string::npos;

TEST(ArchiveFormatTest, EachHeaderIsKnownAndNotWithAFieldItFixesBroken) {
  const Bytes data = fixture::Pattern(3, 3000);
  const FormatCase cases[] = {
      {"gzip: a reserved flag set", [&] { return fixture::GzipFile(data, "a.d88"); }, ArchiveFormat::kGzip, 3},
      {"gzip: an operating system of no number", [&] { return fixture::GzipFile(data); }, ArchiveFormat::kGzip, 9},
      {"ZIP: a method of no number", [&] { return fixture::ZipArchive({{"a.d88", data}}); }, ArchiveFormat::kZip, 8},
      {"ZIP: a version past 6.3", [&] { return fixture::ZipArchive({{"a.d88", data}}); }, ArchiveFormat::kZip, 4},
      {"ZIP of no member: the end record alone", [] { return fixture::ZipArchive({}); }, ArchiveFormat::kZip, 10},
      {"7-Zip: the start header's CRC", SevenZip, ArchiveFormat::k7Zip, 12},
      {"xz: the flags' CRC", Xz, ArchiveFormat::kXz, 7},
      {"bzip2: the block's magic", Bzip2, ArchiveFormat::kBzip2, 5},
      {"bzip2: a block size of no digit", Bzip2, ArchiveFormat::kBzip2, 3},
      {"RAR 5: the main header's CRC", Rar5, ArchiveFormat::kRar, 14},
      {"RAR 5: the main header's type", Rar5, ArchiveFormat::kRar, 13},
      {"RAR 4: the main header's type", Rar4, ArchiveFormat::kRar, 9},
      {"Zstandard: the descriptor's reserved bit", Zstandard, ArchiveFormat::kZstandard, 4, 0x08},
      {"Zstandard: a reserved block type", Zstandard, ArchiveFormat::kZstandard, 6, 0x06},
      {"LZH, its method at offset 2: the header's checksum",
       [&] { return fixture::LzhArchive({{"a.d88", data}}); }, ArchiveFormat::kLzh, 1},
      {"LZH: a level of no number", [&] { return fixture::LzhArchive({{"a.d88", data}}); }, ArchiveFormat::kLzh, 20},
      {"tar, its magic at 257: the checksum", [&] { return fixture::TarArchive({{"a.d88", data}}); },
       ArchiveFormat::kTar, 0},
      {"a D88 header", [] { return Bytes(688, 0); }, ArchiveFormat::kNone, kNone},
      {"a disk named as a ZIP header begins", [] {
         Bytes bytes = Text(std::string("PK\x03\x04WXYZ", 8));
         bytes.resize(688, 0);
         return bytes;
       },
       ArchiveFormat::kNone, kNone},
      {"a disk named as bzip2 begins", [] {
         Bytes bytes = Text("BZh9DISK");
         bytes.resize(688, 0);
         return bytes;
       },
       ArchiveFormat::kNone, kNone},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = c.bytes();
    EXPECT_EQ(RecognizeArchive(bytes.data(), bytes.size(), static_cast<std::int64_t>(bytes.size())), c.format);
    if (c.broken == kNone) continue;
    bytes[c.broken] = static_cast<std::uint8_t>(bytes[c.broken] ^ c.flip);
    EXPECT_EQ(RecognizeArchive(bytes.data(), bytes.size(), static_cast<std::int64_t>(bytes.size())),
              ArchiveFormat::kNone);
  }
}

}  // namespace
