#include "tests/support/hostile_images.h"

#include <algorithm>
#include <vector>

namespace fixture {
namespace {

// Record i of a run: 16 bytes of header, no data. Its count never makes it
// the last of a scan that starts at a record before it (a scan ends at the
// record whose index equals its count less one), save for counts that wrap
// to 0 or 1, which a run of under 65,535 records never reaches.
void PutRecord(Bytes& out, std::size_t at, std::size_t i) {
  out[at + 0] = static_cast<std::uint8_t>(i);       // C
  out[at + 1] = static_cast<std::uint8_t>(i >> 3);  // H
  out[at + 2] = static_cast<std::uint8_t>(i >> 8);  // R
  out[at + 3] = static_cast<std::uint8_t>(i % 9);   // N: 0 to 8, all of them odd here
  const std::size_t count = 65535 - i % 65533;      // never 0 or 1
  out[at + 4] = static_cast<std::uint8_t>(count);
  out[at + 5] = static_cast<std::uint8_t>(count >> 8);
  out[at + 14] = 0;  // no data
  out[at + 15] = 0;
}

void PutLE32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (std::size_t k = 0; k < 4; ++k) out[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

// A disk at `start` of `bytes` bytes whose track t points at the record
// `spacing` x t records into its run.
void PutDisk(Bytes& out, std::size_t start, std::size_t bytes, std::size_t spacing) {
  out[start + 0x1B] = 0x10;  // 2DD, so that the plan reads it too
  PutLE32(out, start + 0x1C, static_cast<std::uint32_t>(bytes));
  for (std::size_t t = 0; t < 164; ++t) {
    const std::size_t offset = std::min(kHeaderSize + 16 * spacing * t, bytes);
    PutLE32(out, start + 0x20 + 4 * t, static_cast<std::uint32_t>(offset));
  }
  std::size_t i = 0;
  for (std::size_t at = start + kHeaderSize; at + 16 <= start + bytes; at += 16) {
    PutRecord(out, at, i++);
  }
}

}  // namespace

Bytes OneRunDisk(std::size_t bytes) {
  Bytes out(bytes, 0);
  PutDisk(out, 0, bytes, 0);
  return out;
}

Bytes OneRunImage(int disks, std::size_t bytes) {
  Bytes out(static_cast<std::size_t>(disks) * bytes, 0);
  for (std::size_t k = 0; k < static_cast<std::size_t>(disks); ++k) {
    PutDisk(out, k * bytes, bytes, 1);
  }
  return out;
}

Bytes SharedLongRecordsImage() {
  constexpr std::size_t kDisks = 64;
  constexpr std::size_t kLong = 63, kEmpty = 65, kLongSize = 65535;
  const std::size_t run = kDisks * kHeaderSize;
  Bytes out(run + kLong * (16 + kLongSize) + kEmpty * 16, 0);
  for (std::size_t k = 0; k < kDisks; ++k) {
    const std::size_t start = k * kHeaderSize;
    // The name's bytes, read as a sector header by the track before: C, H,
    // R, N of no use, a count that never ends the scan, and data that
    // reaches the next header.
    out[start + 0] = 0x7F;
    out[start + 2] = static_cast<std::uint8_t>(k);
    out[start + 3] = 9;
    out[start + 4] = 0xFF;
    out[start + 5] = 0xFF;
    PutLE32(out, start + 14, kHeaderSize - 16);  // the size field's low half is the name's end
    out[start + 0x1B] = 0x10;
    PutLE32(out, start + 0x1C, kHeaderSize);
    for (std::size_t t = 0; t < 164; ++t) PutLE32(out, start + 0x20 + 4 * t, kHeaderSize);
  }
  std::size_t at = run;
  for (std::size_t i = 0; i < kLong + kEmpty; ++i) {
    const bool longRecord = i < 2 * kLong && i % 2 == 0;
    out[at + 0] = 0x7E;
    out[at + 2] = static_cast<std::uint8_t>(i);
    out[at + 3] = 9;
    out[at + 4] = 0xFF;
    out[at + 5] = 0xFF;
    const std::size_t size = longRecord ? kLongSize : 0;
    out[at + 14] = static_cast<std::uint8_t>(size);
    out[at + 15] = static_cast<std::uint8_t>(size >> 8);
    at += 16 + size;
  }
  return out;
}

Bytes WidestListingDisk(std::size_t bytes) {
  Bytes out(bytes, 0);
  out[0x1B] = 0x10;
  PutLE32(out, 0x1C, static_cast<std::uint32_t>(bytes));
  std::size_t at = kHeaderSize;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; at + 16 + 47 <= bytes; ++i) {
    if (i % 512 == 0 && starts.size() < 164) starts.push_back(at);
    const std::size_t size = i * 7 % 48;
    out[at + 0] = static_cast<std::uint8_t>(i);
    out[at + 1] = static_cast<std::uint8_t>(i >> 8);
    out[at + 2] = static_cast<std::uint8_t>(i * 37);
    out[at + 3] = static_cast<std::uint8_t>(i % 9);
    const std::size_t count = 65535 - i % 65533;  // never 0 or 1
    out[at + 4] = static_cast<std::uint8_t>(count);
    out[at + 5] = static_cast<std::uint8_t>(count >> 8);
    out[at + 6] = i % 2 ? 0x40 : 0x00;
    out[at + 7] = static_cast<std::uint8_t>(i % 3 == 0 ? 0x10 : i % 5);
    out[at + 8] = static_cast<std::uint8_t>(0xA0 + i % 0x50);
    out[at + 14] = static_cast<std::uint8_t>(size);
    at += 16 + size;
  }
  for (std::size_t t = 0; t < starts.size(); ++t) {
    PutLE32(out, 0x20 + 4 * t, static_cast<std::uint32_t>(starts[t]));
  }
  return out;
}

Bytes WidestMapImage() {
  constexpr int kDisks = 64;
  constexpr int kRecordsPerTrack = 9;
  constexpr std::size_t kData = 1;
  Bytes out;
  std::size_t i = 0;
  for (int d = 0; d < kDisks; ++d) {
    const std::size_t start = out.size();
    out.resize(start + kHeaderSize, 0);
    out[start + 0x1B] = 0x10;
    for (int t = 0; t < 164; t += 2) {
      PutLE32(out, start + 0x20 + 4 * static_cast<std::size_t>(t),
              static_cast<std::uint32_t>(out.size() - start));
      for (int k = 0; k < kRecordsPerTrack; ++k, ++i) {
        std::uint8_t record[16] = {};
        record[0] = static_cast<std::uint8_t>(i * 7);
        record[1] = static_cast<std::uint8_t>(i * 13);
        record[2] = static_cast<std::uint8_t>(i * 37);
        record[3] = static_cast<std::uint8_t>(200 + i % 50);  // a size code of no length
        record[4] = kRecordsPerTrack;
        record[6] = 0x40;                                      // FM
        record[7] = static_cast<std::uint8_t>(0x11 + i % 7);   // a deleted mark of no meaning
        record[8] = static_cast<std::uint8_t>(0xA1 + i % 15);  // a status of no name
        record[14] = static_cast<std::uint8_t>(kData);
        out.insert(out.end(), record, record + 16);
        out.insert(out.end(), kData, static_cast<std::uint8_t>(i));
      }
    }
    PutLE32(out, start + 0x1C, static_cast<std::uint32_t>(out.size() - start));
  }
  return out;
}

}  // namespace fixture
