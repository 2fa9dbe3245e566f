/*
 * Builds each archive in memory by appending to one growing byte vector, so the vector's current
 * size doubles as the offset of whatever comes next. Member data is copied in unpacked, which
 * leaves the headers, sizes and checksums as the real work. A checksum that precedes what it
 * covers is settled first: the tar and LZH headers are put together in a buffer of their own,
 * summed, and then appended. Sizes and offsets are narrowed to their field's width unchecked, so
 * entries must fit the format.
 */
#include "tests/support/archive_writer.h"

#include <algorithm>
#include <cstdio>

namespace fixture {

namespace {

// Low byte first, and bits above the sixteenth are dropped: 0x12345 is stored as 45 23.
void Put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

// Works bit by bit with the reflected polynomial. The register starts as all ones and is inverted
// at the end, so empty input gives 0.
std::uint32_t ArchiveCrc32(const Bytes& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

// Local headers with their data go to out while the matching directory entries gather in a second
// buffer, which is appended after the last member. With no entries, only the 22-byte end record is
// written.
Bytes ZipArchive(const std::vector<ArchiveEntry>& entries) {
  Bytes out, directory;
  // Years count from 1980 in the bits from 9 up, the month starts at bit 5, and the day fills the
  // low bits: 22528 + 32 + 1 = 0x5821.
  constexpr std::uint32_t kDosDate = (44 << 9) | (1 << 5) | 1;  // 1 January 2024
  for (const ArchiveEntry& entry : entries) {
    // Taken before the local header is appended, since the directory entry must point at that
    // header's first byte.
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t crc = ArchiveCrc32(entry.data);
    const std::uint32_t size = static_cast<std::uint32_t>(entry.data.size());
    const std::uint32_t flags = entry.utf8 ? 0x0800 : 0;
    // The fields a local header and its central directory entry share.
    const auto common = [&](Bytes& to) {
      Put16(to, 10);  // version needed: 1.0, stored
      Put16(to, flags);
      Put16(to, 0);  // stored
      Put16(to, 0);  // time
      Put16(to, kDosDate);
      Put32(to, crc);
      Put32(to, size);
      Put32(to, size);
      Put16(to, static_cast<std::uint32_t>(entry.name.size()));
      Put16(to, 0);  // no extra field
    };
    PutText(out, std::string("PK\x03\x04", 4));
    common(out);
    PutText(out, entry.name);
    out.insert(out.end(), entry.data.begin(), entry.data.end());

    PutText(directory, std::string("PK\x01\x02", 4));
    Put16(directory, 20);  // made by: MS-DOS, 2.0
    common(directory);
    Put16(directory, 0);  // no comment
    Put16(directory, 0);  // disk 0
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    PutText(directory, entry.name);
  }
  // Read before the directory is appended; afterwards the size would give the directory's end.
  const std::uint32_t directoryAt = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  PutText(out, std::string("PK\x05\x06", 4));
  Put16(out, 0);
  Put16(out, 0);
  // Entries on this disk, then entries in all: the same number, as the archive is a single volume.
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(directory.size()));
  Put32(out, directoryAt);
  Put16(out, 0);
  return out;
}

Bytes GzipFile(const Bytes& data, const std::string& name) {
  Bytes out = {0x1F, 0x8B, 0x08, static_cast<std::uint8_t>(name.empty() ? 0x00 : 0x08)};
  Put32(out, 0);        // no time
  out.push_back(0x00);  // extra flags
  out.push_back(0x03);  // Unix
  if (!name.empty()) {
    PutText(out, name);
    // The header's name has no length field; this zero ends it.
    out.push_back(0);
  }
  // Stored blocks of at most 65,535 bytes, the last one flagged.
  constexpr std::size_t kBlock = 65535;
  std::size_t at = 0;
  // The body runs once even for empty data, because a deflate stream needs a final block. For
  // 70,000 bytes it writes 65,535 with flag 0, then 4,465 with flag 1.
  do {
    const std::size_t length = std::min(kBlock, data.size() - at);
    out.push_back(at + length == data.size() ? 0x01 : 0x00);
    Put16(out, static_cast<std::uint32_t>(length));
    // A stored block repeats its length as a one's complement, which readers check.
    Put16(out, static_cast<std::uint32_t>(~length & 0xFFFF));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < data.size());
  Put32(out, ArchiveCrc32(data));
  Put32(out, static_cast<std::uint32_t>(data.size()));
  return out;
}

Bytes TarArchive(const std::vector<ArchiveEntry>& entries) {
  Bytes out;
  const auto octal = [](std::size_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*zo", digits, value);
    return std::string(text);
  };
  for (const ArchiveEntry& entry : entries) {
    Bytes header(512, 0);
    const auto put = [&header](std::size_t at, const std::string& text) {
      std::copy(text.begin(), text.end(), header.begin() + static_cast<std::ptrdiff_t>(at));
    };
    // The name field holds 100 bytes; anything beyond is cut off, and the header's prefix field
    // stays zero.
    put(0, entry.name.substr(0, 100));
    put(100, octal(0644, 7));
    put(108, octal(0, 7));
    put(116, octal(0, 7));
    put(124, octal(entry.data.size(), 11));
    put(136, octal(1704067200, 11));  // 1 January 2024
    // The checksum is defined with its own field read as eight spaces, so they must be in place
    // before the sum is taken.
    put(148, "        ");
    header[156] = '0';
    put(257, std::string("ustar\0" "00", 8));
    unsigned sum = 0;
    for (std::uint8_t byte : header) sum += byte;
    put(148, octal(sum, 6));
    // Six digits, this zero and the last of the eight spaces make up the field.
    header[154] = 0;
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), entry.data.begin(), entry.data.end());
    // Pads the data to a whole 512-byte block: 512 + 600 = 1112 becomes 1536. Empty data adds
    // nothing.
    out.resize((out.size() + 511) / 512 * 512, 0);
  }
  out.resize(out.size() + 1024, 0);  // two zero blocks end it
  return out;
}

Bytes LzhArchive(const std::vector<ArchiveEntry>& entries) {
  Bytes out;
  for (const ArchiveEntry& entry : entries) {
    Bytes header;  // from the method on: what the checksum covers
    PutText(header, "-lh0-");
    Put32(header, static_cast<std::uint32_t>(entry.data.size()));
    Put32(header, static_cast<std::uint32_t>(entry.data.size()));
    Put32(header, (44u << 25) | (1u << 21) | (1u << 16));  // MS-DOS time: 1 January 2024
    header.push_back(0x20);  // attribute: archive
    header.push_back(0x00);  // level 0
    header.push_back(static_cast<std::uint8_t>(entry.name.size()));
    PutText(header, entry.name);
    Put16(header, ArchiveCrc16(entry.data));
    std::uint8_t sum = 0;
    for (std::uint8_t byte : header) sum = static_cast<std::uint8_t>(sum + byte);
    // Counts neither itself nor the sum byte. The fixed fields take 22 bytes, so a name may have
    // at most 233 for the total to fit in one byte.
    out.push_back(static_cast<std::uint8_t>(header.size()));
    out.push_back(sum);
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), entry.data.begin(), entry.data.end());
  }
  out.push_back(0);  // a header of size 0 ends the archive
  return out;
}

// Same shifting as ArchiveCrc32, but it starts at 0 and has no final inversion.
std::uint16_t ArchiveCrc16(const Bytes& bytes) {
  std::uint16_t crc = 0;
  for (std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) {
      crc = static_cast<std::uint16_t>((crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
  }
  return crc;
}

}  // namespace fixture
