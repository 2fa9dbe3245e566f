#include "d88info/archive_format.h"

#include <array>
#include <cstring>

namespace {

// --- What the formats fix ------------------------------------------------------
//
// Each format's first header, with the offsets its own documentation gives.

// gzip (RFC 1952): ID1 ID2, the method (8, deflate, the only one), the
// flags, whose top three bits are reserved, MTIME, XFL and OS.
constexpr unsigned char kGzipId[] = {0x1F, 0x8B, 0x08};
constexpr std::size_t kGzipFlags = 3;
constexpr unsigned kGzipReservedFlags = 0xE0;
constexpr std::size_t kGzipExtraFlags = 8;
constexpr std::size_t kGzipOs = 9;
constexpr unsigned kGzipLastOs = 13;        // Acorn RISCOS; 255 is "unknown"
constexpr std::size_t kGzipSmallest = 18;  // the header and the trailer

// ZIP (APPNOTE): a local file header of 30 bytes and the name, or for an
// archive of no member only the end of the central directory, 22 bytes.
constexpr unsigned char kZipLocal[] = {'P', 'K', 3, 4};
constexpr unsigned char kZipEnd[] = {'P', 'K', 5, 6};
constexpr unsigned char kZipSpanned[] = {'P', 'K', 7, 8};  // a split archive's first bytes
constexpr std::size_t kZipVersion = 4;
constexpr unsigned kZipLastVersion = 63;  // APPNOTE 6.3
constexpr std::size_t kZipFlags = 6;
constexpr unsigned kZipReservedFlags = 0xD780;  // bits 7 to 10, 12, 14 and 15
constexpr std::size_t kZipMethod = 8;
constexpr unsigned kZipMethods[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 14, 18, 19, 93, 94, 95, 96, 97, 98, 99};
constexpr std::size_t kZipNameLength = 26;
constexpr std::size_t kZipExtraLength = 28;
constexpr std::size_t kZipLocalHeader = 30;
constexpr std::size_t kZipEndRecord = 22;
constexpr std::size_t kZipEndCommentLength = 20;

// 7-Zip: the signature, the format's version (0.x), and the start header's
// CRC-32 over the 20 bytes that follow it.
constexpr unsigned char k7ZipId[] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
constexpr std::size_t k7ZipMajor = 6;
constexpr std::size_t k7ZipMinor = 7;
constexpr unsigned k7ZipLastMinor = 4;
constexpr std::size_t k7ZipStartCrc = 8;
constexpr std::size_t k7ZipStartHeader = 12;
constexpr std::size_t k7ZipStartHeaderSize = 20;

// xz: the stream header: magic, two bytes of stream flags (the first 0, the
// second's top four bits 0) and their CRC-32.
constexpr unsigned char kXzId[] = {0xFD, '7', 'z', 'X', 'Z', 0x00};
constexpr std::size_t kXzFlags = 6;
constexpr std::size_t kXzFlagsCrc = 8;
constexpr std::size_t kXzHeader = 12;

// bzip2: "BZh", the block size '1' to '9', then the magic of a block (the
// digits of pi) or of the stream's end (those of the square root of pi).
constexpr unsigned char kBzip2Id[] = {'B', 'Z', 'h'};
constexpr std::size_t kBzip2Level = 3;
constexpr unsigned char kBzip2Block[] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
constexpr unsigned char kBzip2End[] = {0x17, 0x72, 0x45, 0x38, 0x50, 0x90};
constexpr std::size_t kBzip2Magic = 4;

// RAR 1.5 to 4: the marker, then the main archive header (type 0x73),
// whose first two bytes are the low half of the CRC-32 of the rest of it.
constexpr unsigned char kRar4Id[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr std::size_t kRar4Header = 7;
constexpr unsigned kRar4MainType = 0x73;
constexpr std::size_t kRar4TypeAt = 2;  // within the header
constexpr std::size_t kRar4SizeAt = 5;
constexpr std::size_t kRar4SmallestHeader = 13;
// RAR 5: the marker, then a header's CRC-32, its size and its type (1, the
// main archive header) as variable-length integers.
constexpr unsigned char kRar5Id[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};
constexpr std::size_t kRar5Crc = 8;
constexpr std::size_t kRar5Size = 12;
constexpr unsigned kRar5MainType = 1;

// Zstandard: the frame's magic, its header descriptor (bit 3 reserved), and
// the first block's header, whose type 3 is reserved and whose size is at
// most 128 KiB.
constexpr unsigned char kZstdId[] = {0x28, 0xB5, 0x2F, 0xFD};
constexpr std::size_t kZstdDescriptor = 4;
constexpr unsigned kZstdReservedBit = 0x08;
constexpr unsigned kZstdLargestBlock = 128 * 1024;
constexpr unsigned kZstdReservedBlockType = 3;

// LZH (LHa): the method, "-lh5-" and the like, at offset 2, and the
// header's level at 20. Levels 0 and 1 give the header's size at 0 and the
// sum of its bytes at 1; level 2 its whole size at 0; level 3 its word size.
constexpr std::size_t kLzhMethod = 2;
constexpr std::size_t kLzhMethodLength = 5;
constexpr const char* kLzhMethods[] = {"-lh0-", "-lh1-", "-lh2-", "-lh3-", "-lh4-", "-lh5-",
                                       "-lh6-", "-lh7-", "-lhd-", "-lzs-", "-lz4-", "-lz5-",
                                       "-pm0-", "-pm1-", "-pm2-"};
constexpr std::size_t kLzhLevel = 20;
constexpr std::size_t kLzhSmallestHeader = 22;
constexpr std::size_t kLzhLevel2SmallestHeader = 26;
constexpr unsigned kLzhLevel3WordSize = 4;

// tar: a 512-byte header whose checksum (the octal number at 148) is the
// sum of its bytes, the checksum's own taken as spaces; POSIX and GNU put
// "ustar" at 257, the oldest form nothing, and then a type of '0' to '7'.
constexpr std::size_t kTarBlock = 512;
constexpr std::size_t kTarChecksum = 148;
constexpr std::size_t kTarChecksumLength = 8;
constexpr std::size_t kTarType = 156;
constexpr std::size_t kTarMagic = 257;
constexpr unsigned char kTarUstar[] = {'u', 's', 't', 'a', 'r'};

// --- Reading the bytes --------------------------------------------------------

struct Probe {
  const unsigned char* bytes;
  std::size_t size;
  std::int64_t fileSize;  // -1 when not known

  bool Has(std::size_t count) const { return size >= count; }
  // Whether the file holds at least count bytes, as far as is known.
  bool FileHolds(std::size_t count) const {
    return fileSize < 0 || static_cast<std::uint64_t>(fileSize) >= count;
  }
  template <std::size_t N>
  bool Matches(std::size_t at, const unsigned char (&expected)[N]) const {
    return Has(at + N) && std::memcmp(bytes + at, expected, N) == 0;
  }
  unsigned U8(std::size_t at) const { return bytes[at]; }
  unsigned U16(std::size_t at) const {
    return static_cast<unsigned>(bytes[at]) | static_cast<unsigned>(bytes[at + 1]) << 8;
  }
  std::uint32_t U32(std::size_t at) const {
    return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
  }
};

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// The CRC-32 of bytes[0, size), as 7-Zip, xz and RAR compute it.
std::uint32_t Crc32(const unsigned char* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// --- One check a format --------------------------------------------------------

bool IsGzip(const Probe& p) {
  if (!p.Matches(0, kGzipId) || !p.Has(kGzipOs + 1) || !p.FileHolds(kGzipSmallest)) return false;
  const unsigned extra = p.U8(kGzipExtraFlags);
  const unsigned os = p.U8(kGzipOs);
  return (p.U8(kGzipFlags) & kGzipReservedFlags) == 0 && (extra == 0 || extra == 2 || extra == 4) &&
         (os <= kGzipLastOs || os == 255);
}

bool IsZipLocalHeader(const Probe& p, std::size_t at) {
  if (!p.Matches(at, kZipLocal) || !p.Has(at + kZipLocalHeader)) return false;
  bool knownMethod = false;
  for (unsigned method : kZipMethods) knownMethod = knownMethod || p.U16(at + kZipMethod) == method;
  const std::size_t nameLength = p.U16(at + kZipNameLength);
  return (p.U16(at + kZipVersion) & 0xFF) <= kZipLastVersion &&
         (p.U16(at + kZipFlags) & kZipReservedFlags) == 0 && knownMethod && nameLength > 0 &&
         p.FileHolds(at + kZipLocalHeader + nameLength + p.U16(at + kZipExtraLength));
}

bool IsZip(const Probe& p) {
  if (p.Matches(0, kZipSpanned)) return IsZipLocalHeader(p, sizeof kZipSpanned);
  if (p.Matches(0, kZipEnd) && p.Has(kZipEndRecord)) {
    // An archive of no member: nothing but the end record, every count 0.
    for (std::size_t at = 4; at < kZipEndCommentLength; ++at) {
      if (p.U8(at) != 0) return false;
    }
    return p.fileSize < 0 || static_cast<std::uint64_t>(p.fileSize) ==
                                 kZipEndRecord + p.U16(kZipEndCommentLength);
  }
  return IsZipLocalHeader(p, 0);
}

bool Is7Zip(const Probe& p) {
  return p.Matches(0, k7ZipId) && p.Has(k7ZipStartHeader + k7ZipStartHeaderSize) &&
         p.U8(k7ZipMajor) == 0 && p.U8(k7ZipMinor) <= k7ZipLastMinor &&
         Crc32(p.bytes + k7ZipStartHeader, k7ZipStartHeaderSize) == p.U32(k7ZipStartCrc);
}

bool IsXz(const Probe& p) {
  return p.Matches(0, kXzId) && p.Has(kXzHeader) && p.U8(kXzFlags) == 0 &&
         (p.U8(kXzFlags + 1) & 0xF0) == 0 && Crc32(p.bytes + kXzFlags, 2) == p.U32(kXzFlagsCrc);
}

bool IsBzip2(const Probe& p) {
  return p.Matches(0, kBzip2Id) && p.Has(kBzip2Magic) && p.U8(kBzip2Level) >= '1' &&
         p.U8(kBzip2Level) <= '9' && (p.Matches(kBzip2Magic, kBzip2Block) || p.Matches(kBzip2Magic, kBzip2End));
}

// A RAR 5 variable-length integer at *at, up to three bytes here: what a
// header's size and type take. Returns false when it runs on past that.
bool ReadRar5Number(const Probe& p, std::size_t* at, std::uint32_t* value) {
  *value = 0;
  for (int shift = 0; shift < 21; shift += 7) {
    if (!p.Has(*at + 1)) return false;
    const unsigned byte = p.U8((*at)++);
    *value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

bool IsRar(const Probe& p) {
  if (p.Matches(0, kRar4Id)) {
    if (!p.Has(kRar4Header + kRar4SizeAt + 2)) return false;
    const std::size_t size = p.U16(kRar4Header + kRar4SizeAt);
    return p.U8(kRar4Header + kRar4TypeAt) == kRar4MainType && size >= kRar4SmallestHeader &&
           p.Has(kRar4Header + size) &&
           (Crc32(p.bytes + kRar4Header + 2, size - 2) & 0xFFFF) == p.U16(kRar4Header);
  }
  if (!p.Matches(0, kRar5Id)) return false;
  std::size_t at = kRar5Size;
  std::uint32_t size = 0, type = 0;
  if (!ReadRar5Number(p, &at, &size)) return false;
  const std::size_t headerEnd = at + size;
  return ReadRar5Number(p, &at, &type) && type == kRar5MainType && p.Has(headerEnd) &&
         Crc32(p.bytes + kRar5Size, headerEnd - kRar5Size) == p.U32(kRar5Crc);
}

bool IsZstandard(const Probe& p) {
  if (!p.Matches(0, kZstdId) || !p.Has(kZstdDescriptor + 1)) return false;
  const unsigned descriptor = p.U8(kZstdDescriptor);
  if ((descriptor & kZstdReservedBit) != 0) return false;
  const bool singleSegment = (descriptor & 0x20) != 0;
  static const std::size_t kDictionaryIdBytes[] = {0, 1, 2, 4};
  static const std::size_t kContentSizeBytes[] = {0, 2, 4, 8};
  const unsigned sizeFlag = descriptor >> 6;
  const std::size_t blockAt = kZstdDescriptor + 1 + (singleSegment ? 0 : 1) +
                              kDictionaryIdBytes[descriptor & 3] +
                              (sizeFlag == 0 && singleSegment ? 1 : kContentSizeBytes[sizeFlag]);
  // The first block's header, where the bytes look at reach it.
  if (!p.Has(blockAt + 3)) return p.fileSize < 0 || static_cast<std::uint64_t>(p.fileSize) > p.size;
  const std::uint32_t block = p.U16(blockAt) | static_cast<std::uint32_t>(p.U8(blockAt + 2)) << 16;
  // Encoders write a block of no bytes only as the last of an empty frame.
  const std::uint32_t blockSize = block >> 3;
  const bool last = (block & 1) != 0;
  return ((block >> 1) & 3) != kZstdReservedBlockType && blockSize <= kZstdLargestBlock &&
         (blockSize > 0 || last);
}

bool IsLzh(const Probe& p) {
  if (!p.Has(kLzhSmallestHeader)) return false;
  bool knownMethod = false;
  for (const char* method : kLzhMethods) {
    knownMethod = knownMethod || std::memcmp(p.bytes + kLzhMethod, method, kLzhMethodLength) == 0;
  }
  if (!knownMethod) return false;
  switch (p.U8(kLzhLevel)) {
    case 0:
    case 1: {
      const std::size_t size = p.U8(0);
      if (size < kLzhSmallestHeader - 2 || !p.Has(2 + size)) return false;
      unsigned sum = 0;
      for (std::size_t i = 2; i < 2 + size; ++i) sum += p.U8(i);
      return (sum & 0xFF) == p.U8(1);
    }
    case 2:
      return p.U16(0) >= kLzhLevel2SmallestHeader && p.FileHolds(p.U16(0));
    case 3:
      return p.U16(0) == kLzhLevel3WordSize;
    default:
      return false;
  }
}

// The octal number of a tar header's field, leading spaces and a closing
// space or zero allowed; false when it holds anything else.
bool ReadOctal(const Probe& p, std::size_t at, std::size_t length, std::uint32_t* value) {
  std::size_t i = at;
  const std::size_t end = at + length;
  while (i < end && p.U8(i) == ' ') ++i;
  const std::size_t digits = i;
  *value = 0;
  for (; i < end && p.U8(i) >= '0' && p.U8(i) <= '7'; ++i) *value = *value * 8 + (p.U8(i) - '0');
  if (i == digits) return false;
  for (; i < end; ++i) {
    if (p.U8(i) != ' ' && p.U8(i) != 0) return false;
  }
  return true;
}

bool IsTar(const Probe& p) {
  if (!p.Has(kTarBlock) || !p.FileHolds(kTarBlock)) return false;
  std::uint32_t checksum = 0;
  if (!ReadOctal(p, kTarChecksum, kTarChecksumLength, &checksum)) return false;
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < kTarBlock; ++i) {
    const bool inChecksum = i >= kTarChecksum && i < kTarChecksum + kTarChecksumLength;
    sum += inChecksum ? ' ' : p.U8(i);
  }
  if (sum != checksum) return false;
  const unsigned type = p.U8(kTarType);
  return p.Matches(kTarMagic, kTarUstar) || (p.U8(0) != 0 && (type == 0 || (type >= '0' && type <= '7')));
}

}  // namespace

bool IsCompressedStream(ArchiveFormat format) {
  return format == ArchiveFormat::kGzip || format == ArchiveFormat::kXz ||
         format == ArchiveFormat::kBzip2 || format == ArchiveFormat::kZstandard;
}

ArchiveFormat RecognizeArchive(const unsigned char* start, std::size_t size, std::int64_t fileSize) {
  static const struct {
    bool (*is)(const Probe&);
    ArchiveFormat format;
  } kChecks[] = {
      {IsGzip, ArchiveFormat::kGzip},   {IsZip, ArchiveFormat::kZip},
      {Is7Zip, ArchiveFormat::k7Zip},   {IsXz, ArchiveFormat::kXz},
      {IsBzip2, ArchiveFormat::kBzip2}, {IsRar, ArchiveFormat::kRar},
      {IsZstandard, ArchiveFormat::kZstandard}, {IsLzh, ArchiveFormat::kLzh},
      {IsTar, ArchiveFormat::kTar},
  };
  const Probe probe{start, size < kArchiveProbeBytes ? size : kArchiveProbeBytes, fileSize};
  for (const auto& check : kChecks) {
    if (check.is(probe)) return check.format;
  }
  return ArchiveFormat::kNone;
}
