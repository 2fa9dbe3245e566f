#include "tests/support/hostile_images.h"

#include <algorithm>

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

}  // namespace fixture
