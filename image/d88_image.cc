#include "image/d88_image.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "image/host_file.h"

using d88::LoadLE16;
using d88::LoadLE32;
using d88::LoadLE32Signed;

namespace {

// The position at which the scan of a track stands.
struct RecordScan {
  std::int64_t position;  // file offset of the next sector header to read
  std::int64_t index;     // records read before the current one
  unsigned char header[d88::kSectorHeaderSize];
};

bool IdMatches(const unsigned char* header, int c, int h, int r, int n) {
  return header[d88::kSectorCOffset] == c && header[d88::kSectorHOffset] == h &&
         header[d88::kSectorROffset] == r && header[d88::kSectorNOffset] == n;
}

// IDs beyond a byte never match, so stopping at the int limit changes no
// result; it only keeps a run that starts there defined.
std::int32_t Increment(std::int32_t value) { return value == INT32_MAX ? value : value + 1; }

// Reads the header of the record at scan->position. Returns false when it
// cannot be read whole or when its sector count is 0; else the file stands
// at the record's data.
bool ReadRecordHeader(std::FILE* file, RecordScan* scan) {
  if (!SeekFile(file, scan->position)) return false;
  if (std::fread(scan->header, 1, sizeof scan->header, file) != sizeof scan->header) return false;
  return LoadLE16(scan->header + d88::kSectorCountOffset) != 0;
}

// Moves past the current record's data. Returns false when the current
// record is the track's last by the count its own header gives.
bool SkipRecord(RecordScan* scan) {
  const std::int64_t count = LoadLE16(scan->header + d88::kSectorCountOffset);
  if (scan->index == count - 1) return false;
  scan->position += d88::kSectorHeaderSize + LoadLE16(scan->header + d88::kSectorDataSizeOffset);
  ++scan->index;
  return true;
}

}  // namespace

D88Image::D88Image() noexcept
    : file(nullptr),
      diskCount(0),
      firstSector(1),
      lastSector(16),
      diskOffsets(),
      diskSize(0),
      diskOffset(0),
      trackOffsets(),
      mediaType(-1),
      diskName() {}

D88Image::~D88Image() {
  if (file != nullptr) std::fclose(file);
}

bool D88Image::Open(const char* path) {
  // Opening another file closes the one before, so a failed Open leaves
  // nothing open.
  if (file != nullptr) std::fclose(file);
  file = nullptr;
  if (path == nullptr) {
    diskCount = 0;
    mediaType = -1;
    return true;
  }
  std::FILE* opened = OpenFileForReading(path);
  if (opened == nullptr) return false;
  // Some hosts open a directory as a stream that then fails every read; a
  // file that cannot give its first byte cannot be read as an image at all.
  // An empty file is fine: it simply holds no disk.
  std::getc(opened);
  if (std::ferror(opened)) {
    std::fclose(opened);
    return false;
  }
  file = opened;

  // The file does not count its disks: each header's size leads to the next,
  // until a header cannot be read whole. The sizes are not checked; a size of
  // 0 indexes the same disk again until the limit.
  diskCount = 0;
  std::int64_t position = 0;
  unsigned char header[d88::kDiskHeaderSize];
  while (diskCount < d88::kMaxDisks && position <= INT32_MAX) {
    if (!SeekFile(file, position) || !ReadExactly(header, d88::kDiskHeaderSize)) break;
    diskOffsets[diskCount] = static_cast<std::int32_t>(position);
    ++diskCount;
    position += LoadLE32(header + d88::kDiskSizeOffset);
  }
  return true;
}

bool D88Image::SelectDisk(int index) {
  if (file == nullptr) return false;
  diskOffset = -1;
  mediaType = -1;
  diskSize = 0;
  std::memset(diskName, 0, sizeof diskName);
  if (index < 0 || index >= diskCount) return false;

  unsigned char header[d88::kDiskHeaderSize];
  if (!SeekFile(file, diskOffsets[index]) || !ReadExactly(header, d88::kDiskHeaderSize)) {
    return false;
  }
  diskOffset = diskOffsets[index];
  for (int t = 0; t < d88::kTrackCount; ++t) {
    trackOffsets[t] = LoadLE32Signed(header + d88::kTrackTableOffset + t * d88::kTrackEntrySize);
  }
  mediaType = header[d88::kMediaTypeOffset];
  diskSize = LoadLE32Signed(header + d88::kDiskSizeOffset);
  // A name that fills its 16 bytes has no terminator there (some run on into
  // the reserved bytes); the 17th character, never written, ends it.
  const unsigned char* name = header + d88::kDiskNameOffset;
  for (int i = 0; i < d88::kDiskNameLength && name[i] != 0; ++i) {
    diskName[i] = static_cast<char>(name[i]);
  }
  return true;
}

void D88Image::SetSectorRange(int first, int last) {
  firstSector = first;
  lastSector = last;
}

std::int64_t D88Image::TrackStart(int track) const {
  if (file == nullptr || track < 0 || track >= d88::kTrackCount) return -1;
  const std::int32_t offset = trackOffsets[track];
  // Offset 0 would point at the header itself: the format's mark for a
  // missing track. A track may start at the very end of its disk (and so
  // hold nothing), not beyond. Offsets and sizes of 2^31 or more are
  // negative here, so such an offset, or any offset on a disk of such a
  // size, is missing too.
  if (offset <= 0 || offset > diskSize) return -1;
  return static_cast<std::int64_t>(diskOffset) + offset;
}

bool D88Image::ReadExactly(unsigned char* destination, int count) {
  return std::fread(destination, 1, static_cast<std::size_t>(count), file) ==
         static_cast<std::size_t>(count);
}

int D88Image::ReadSector(int track, int c, int h, int r, int n, unsigned char* destination,
                         int maximum) {
  // Size codes past 23 have no nominal length in an int; they are not read
  // alone either, so that both reads accept the same sectors.
  if (maximum <= 0 || n < 0 || n > d88::kMaxSizeCode) return 0;
  RecordScan scan{TrackStart(track), 0, {}};
  if (scan.position < 0) return 0;
  while (ReadRecordHeader(file, &scan)) {
    if (IdMatches(scan.header, c, h, r, n)) {
      const int size = static_cast<int>(LoadLE16(scan.header + d88::kSectorDataSizeOffset));
      const int wanted = std::min(size, maximum);
      return static_cast<int>(std::fread(destination, 1, static_cast<std::size_t>(wanted), file));
    }
    if (!SkipRecord(&scan)) break;
  }
  return 0;
}

SectorAddress D88Image::NextSector(const SectorAddress& at) const {
  if (at.r != lastSector) return {at.track, at.c, at.h, Increment(at.r)};
  // The format numbers two-sided tracks 2 x cylinder + head, so the next
  // track index holds the other head; any non-zero head counts as head 1.
  if (at.h == 0) return {Increment(at.track), at.c, 1, firstSector};
  return {Increment(at.track), Increment(at.c), 0, firstSector};
}

int D88Image::ReadSectors(int track, int c, int h, int r, int n, unsigned char* destination,
                          int length) {
  if (length <= 0 || n < 0 || n > d88::kMaxSizeCode) return 0;
  int chunk = d88::kSectorLengthBase << n;
  SectorAddress at{track, c, h, r};
  int delivered = 0;
  while (delivered < length) {
    chunk = std::min(chunk, length - delivered);
    const int got = ReadSector(at.track, at.c, at.h, at.r, n, destination + delivered, chunk);
    if (got < chunk) break;
    delivered += chunk;
    at = NextSector(at);
  }
  return delivered;
}

int D88Image::ReadTrackIds(int track, unsigned char* destination, int capacity) {
  RecordScan scan{TrackStart(track), 0, {}};
  if (scan.position < 0) return 0;
  constexpr int kIdSize = 4;  // C, H, R, N
  int stored = 0;
  while (capacity - stored >= kIdSize && ReadRecordHeader(file, &scan)) {
    std::memcpy(destination + stored, scan.header + d88::kSectorCOffset, kIdSize);
    stored += kIdSize;
    if (!SkipRecord(&scan)) break;
  }
  return stored;
}
