/*
 * Builds a zip archive in memory in one growing byte vector. Adding a file writes its local
 * header, name and data straight away and keeps a record of the same fields, with the offset where
 * the header began. Finishing walks those records in the order they were added to write the
 * central directory, closes with the end record and hands the buffer over. The headers carry sizes
 * and CRC ahead of the data, so the CRC is reckoned before anything is written.
 */
#include "web/zip_archive.h"

#include <array>
#include <limits>

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint16_t kVersionNeeded = 10;          // 1.0: stored members, no directories
constexpr std::uint16_t kVersionMadeByUnix = 0x031E;  // host 3 (Unix), version 3.0
constexpr std::uint16_t kUtf8Names = 1u << 11;        // general purpose flag bit 11
constexpr std::uint16_t kStored = 0;
constexpr std::uint32_t kRegularFileMode = 0100644;   // rw-r--r--, in the external attributes' high half
constexpr std::size_t kLocalHeaderSize = 30;

// Entry n is what byte n leaves after eight shifts through the bit-reversed polynomial, so Crc32
// can take a whole byte per step.
std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void Put16(std::vector<std::uint8_t>& to, std::uint32_t value) {
  to.push_back(static_cast<std::uint8_t>(value));
  to.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half first, low byte first: 0x04034b50 goes out as 50 4B 03 04.
void Put32(std::vector<std::uint8_t>& to, std::uint32_t value) {
  Put16(to, value & 0xFFFF);
  Put16(to, value >> 16);
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// Two-second steps drop the odd second: 13:45:31 gives 13 << 11 | 45 << 5 | 15, or 0x6DAF.
std::uint16_t DosTime(const ZipTime& t) {
  return static_cast<std::uint16_t>(Clamp(t.hour, 0, 23) << 11 | Clamp(t.minute, 0, 59) << 5 |
                                    Clamp(t.second, 0, 59) / 2);
}

// Clamping keeps the year within its seven bits, as 2107 - 1980 is 127. The day is held to 31
// whatever the month.
std::uint16_t DosDate(const ZipTime& t) {
  return static_cast<std::uint16_t>((Clamp(t.year, 1980, 2107) - 1980) << 9 |
                                    Clamp(t.month, 1, 12) << 5 | Clamp(t.day, 1, 31));
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = MakeCrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  // With no bytes the loop is skipped and the two inversions cancel, giving 0.
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool ZipArchive::Add(const std::string& name, const std::uint8_t* data, std::size_t size,
                     const ZipTime& time) {
  constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
  const std::size_t grown = bytes.size() + kLocalHeaderSize + name.size() + size;
  // Tested before the first write, so a refusal leaves both vectors as they were. Name length and
  // member count each go into 16-bit fields.
  if (name.size() > 0xFFFF || members.size() >= 0xFFFF || size > kMost || grown > kMost) {
    return false;
  }
  // The offset is the buffer's size before the header goes in, so the first member gets 0.
  const Member member = {name,
                         Crc32(data, size),
                         static_cast<std::uint32_t>(size),
                         static_cast<std::uint32_t>(bytes.size()),
                         DosTime(time),
                         DosDate(time)};
  Put32(bytes, kLocalHeaderSignature);
  Put16(bytes, kVersionNeeded);
  Put16(bytes, kUtf8Names);
  Put16(bytes, kStored);
  Put16(bytes, member.time);
  Put16(bytes, member.date);
  Put32(bytes, member.crc);
  Put32(bytes, member.size);  // stored: as large packed as unpacked
  Put32(bytes, member.size);
  Put16(bytes, static_cast<std::uint32_t>(name.size()));
  Put16(bytes, 0);  // no extra field
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.insert(bytes.end(), data, data + size);
  members.push_back(member);
  return true;
}

std::vector<std::uint8_t> ZipArchive::Finish() {
  // Taken before the loop, which appends to the same buffer.
  const std::uint32_t directoryOffset = static_cast<std::uint32_t>(bytes.size());
  for (const Member& member : members) {
    Put32(bytes, kCentralHeaderSignature);
    Put16(bytes, kVersionMadeByUnix);
    Put16(bytes, kVersionNeeded);
    Put16(bytes, kUtf8Names);
    Put16(bytes, kStored);
    Put16(bytes, member.time);
    Put16(bytes, member.date);
    Put32(bytes, member.crc);
    Put32(bytes, member.size);
    Put32(bytes, member.size);
    Put16(bytes, static_cast<std::uint32_t>(member.name.size()));
    Put16(bytes, 0);  // extra field
    Put16(bytes, 0);  // comment
    Put16(bytes, 0);  // the disk it starts on
    Put16(bytes, 0);  // internal attributes
    Put32(bytes, kRegularFileMode << 16);
    Put32(bytes, member.offset);
    bytes.insert(bytes.end(), member.name.begin(), member.name.end());
  }
  // Must precede the end record, which the size leaves out. One member with a 5-byte name gives 46
  // + 5 = 51.
  const std::uint32_t directorySize = static_cast<std::uint32_t>(bytes.size()) - directoryOffset;
  Put32(bytes, kEndSignature);
  Put16(bytes, 0);  // this disk
  Put16(bytes, 0);  // the disk the directory starts on
  Put16(bytes, static_cast<std::uint32_t>(members.size()));
  Put16(bytes, static_cast<std::uint32_t>(members.size()));
  Put32(bytes, directorySize);
  Put32(bytes, directoryOffset);
  Put16(bytes, 0);  // no comment
  std::vector<std::uint8_t> archive;
  // The swap empties the buffer, and with the records cleared too, a later Add starts again at
  // offset 0.
  archive.swap(bytes);
  members.clear();
  return archive;
}
