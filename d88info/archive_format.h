// Which archive or compressed file a file is, told from its first bytes
// alone: each format's signature where that format puts it (LZH's at
// offset 2, tar's at 257), and the header fields that follow it, which must
// read as that format's, so that a D88 image whose disk name happens to
// begin with "PK\3\4" or "BZh" is not taken for one. It needs no library,
// so every build tells an archive from a disk image alike, those that read
// no archives included.
#ifndef D88CUT_D88INFO_ARCHIVE_FORMAT_H_
#define D88CUT_D88INFO_ARCHIVE_FORMAT_H_

#include <cstddef>
#include <cstdint>

// The archives and compressed files that people keep disk images in.
enum class ArchiveFormat : std::uint8_t {
  kNone,
  kGzip,
  kZip,
  k7Zip,
  kXz,
  kBzip2,
  kRar,
  kZstandard,
  kLzh,
  kTar,
};

// How many of a file's first bytes RecognizeArchive looks at, at most: a
// tar header's 512.
constexpr std::size_t kArchiveProbeBytes = 512;

// The format whose header start[0, size) (the file's first bytes, up to
// kArchiveProbeBytes) holds, every field checked that the format fixes;
// kNone when it is none of them. fileSize is the file's size, or -1 when
// the host cannot tell it.
ArchiveFormat RecognizeArchive(const unsigned char* start, std::size_t size, std::int64_t fileSize);

// Whether the format holds one compressed stream rather than members with
// names of their own (gzip, xz, bzip2, Zstandard).
bool IsCompressedStream(ArchiveFormat format);

#endif  // D88CUT_D88INFO_ARCHIVE_FORMAT_H_
