// The D88 floppy image layout, stated once.
//
// A D88 file holds one or more disks back to back. Each disk is
//
//   Disk header, 688 bytes (0x2B0)
//   offset size field
//   0x00   16   disk name, characters up to the first zero byte
//   0x10   10   rest of the name area and reserved bytes (unused here)
//   0x1A    1   write protect: 0x00 writable, 0x10 write-protected
//   0x1B    1   media type: 0x00 2D, 0x10 2DD, 0x20 2HD
//   0x1C    4   disk size in bytes, header included: where the next disk starts
//   0x20  656   track table, 164 x 4 bytes: offset of track t from the disk's
//               start, 0 when the track is not present
//
// followed by its tracks. A track is a run of sector records, each
//
//   Sector header, 16 bytes
//   offset size field
//   0x00    1   C, cylinder of the ID field as recorded on the medium
//   0x01    1   H, head of the ID field
//   0x02    1   R, record (sector number) of the ID field
//   0x03    1   N, size code: nominal data length is 128 << N
//   0x04    2   number of sectors in this track (repeated in every header)
//   0x06    1   density: 0x00 double (MFM), 0x40 single (FM)
//   0x07    1   deleted mark: 0x00 normal, 0x10 written with a deleted-data mark
//   0x08    1   status the floppy controller gave when the disk was imaged:
//               0x00 normal, 0x10 deleted data, 0xA0 ID CRC error,
//               0xB0 data CRC error, 0xE0 no ID address mark,
//               0xF0 no data address mark
//   0x09    5   reserved (unused by the reads; copied as they are by a merge)
//   0x0E    2   size of the data that follows this header
//
// followed at once by the sector's data. The density, mark and status bytes
// describe the sector; they do not change how it is found or read. Records are not ordered by R,
// and C and H are whatever the medium carried, so a sector is found by comparing its full ID record
// by record. All integers are unsigned little-endian.
#ifndef D88CUT_IMAGE_D88_FORMAT_H_
#define D88CUT_IMAGE_D88_FORMAT_H_

#include <cstdint>

namespace d88 {

constexpr int kMaxDisks = 64;  // the indexing stops here whatever the file holds

constexpr int kDiskHeaderSize = 0x2B0;  // name, flags, media type, size, track table
constexpr int kDiskNameOffset = 0x00;
constexpr int kDiskNameLength = 16;  // longer names run on into reserved bytes; cut here
constexpr int kWriteProtectOffset = 0x1A;
constexpr int kMediaTypeOffset = 0x1B;
constexpr int kDiskSizeOffset = 0x1C;
constexpr int kTrackTableOffset = 0x20;
constexpr int kTrackCount = 164;  // track index t = 2 x cylinder + head
constexpr int kTrackEntrySize = 4;

constexpr int kSectorHeaderSize = 16;  // C, H, R, N, count, status bytes, data size
constexpr int kSectorCOffset = 0x00;
constexpr int kSectorHOffset = 0x01;
constexpr int kSectorROffset = 0x02;
constexpr int kSectorNOffset = 0x03;
constexpr int kSectorCountOffset = 0x04;  // sectors in this track
constexpr int kSectorDensityOffset = 0x06;
constexpr int kSectorDeletedOffset = 0x07;
constexpr int kSectorStatusOffset = 0x08;
constexpr int kSectorReservedOffset = 0x09;
constexpr int kSectorReservedLength = 5;
constexpr int kSectorDataSizeOffset = 0x0E;

constexpr int kWritable = 0x00;
constexpr int kWriteProtected = 0x10;

constexpr int kMedia2D = 0x00;
constexpr int kMedia2DD = 0x10;
constexpr int kMedia2HD = 0x20;  // high density: listed, never cut from

constexpr int kDensityDouble = 0x00;  // MFM
constexpr int kDensitySingle = 0x40;  // FM

constexpr int kDeletedNone = 0x00;
constexpr int kDeletedData = 0x10;  // the sector carries a deleted-data address mark

// The status codes of the controller BIOS that the format comes from.
constexpr int kStatusNormal = 0x00;
constexpr int kStatusDeletedData = 0x10;
constexpr int kStatusIdCrcError = 0xA0;
constexpr int kStatusDataCrcError = 0xB0;
constexpr int kStatusNoIdMark = 0xE0;    // no ID address mark
constexpr int kStatusNoDataMark = 0xF0;  // no data address mark

// Whether a header's deleted mark or status says the sector is not plain
// data read cleanly: what the tools call a marked sector. Density is no
// such doubt.
constexpr bool IsMarked(int deleted, int status) {
  return deleted != kDeletedNone || status != kStatusNormal;
}

constexpr int kSectorLengthBase = 128;  // a sector of size code N holds 128 << N bytes
constexpr int kMaxSizeCode = 23;        // 128 << 24 no longer fits a positive int32

static_assert(kTrackTableOffset + kTrackCount * kTrackEntrySize == kDiskHeaderSize,
              "the track table ends the disk header");

// Assembled byte by byte so that the host's byte order does not matter.
inline std::uint32_t LoadLE16(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

inline std::uint32_t LoadLE32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A 32-bit field as the signed value the reader keeps: sizes and offsets of
// 2^31 or more come out negative, which the reader takes for "no such thing".
inline std::int32_t LoadLE32Signed(const unsigned char* p) {
  const std::uint32_t v = LoadLE32(p);
  return v <= 0x7FFFFFFFu ? static_cast<std::int32_t>(v)
                          : static_cast<std::int32_t>(v - 0x80000000u) - 0x7FFFFFFF - 1;
}

}  // namespace d88

#endif  // D88CUT_IMAGE_D88_FORMAT_H_
