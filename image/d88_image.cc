#include "image/d88_image.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "host/input_file.h"
#include "host/memory_stream.h"

using d88::LoadLE16;
using d88::LoadLE32;
using d88::LoadLE32Signed;

namespace {

// A track scan reads the file in sequence through a small window of its
// own. Past a record of little or no data it reads ahead kReadAhead bytes
// (16 headers), so that a track of thousands of such records costs a call
// into the stream per 16 of them, not per record; past other records it
// reads just the data and the next header, which copies no byte twice.
// Data of up to kSkipByReading bytes is passed by reading it: a seek costs
// a system call even where it lands inside the stream's buffer, a read
// from that buffer costs none. Longer data is passed by a relative seek.
constexpr int kReadAhead = 256;
constexpr int kSkipByReading = 4096;
constexpr int kScanWindow = kSkipByReading + d88::kSectorHeaderSize;
static_assert(kSkipByReading == kLongRecordBytes, "longer data is what a budget counts as long");

bool IdMatches(const unsigned char* header, int c, int h, int r, int n) {
  return header[d88::kSectorCOffset] == c && header[d88::kSectorHOffset] == h &&
         header[d88::kSectorROffset] == r && header[d88::kSectorNOffset] == n;
}

// IDs beyond a byte never match, so stopping at the int limit changes no
// result; it only keeps a run that starts there defined.
std::int32_t Increment(std::int32_t value) { return value == INT32_MAX ? value : value + 1; }

std::uint16_t SectorCount(const unsigned char* header) {
  return static_cast<std::uint16_t>(LoadLE16(header + d88::kSectorCountOffset));
}

std::uint16_t DataSize(const unsigned char* header) {
  return static_cast<std::uint16_t>(LoadLE16(header + d88::kSectorDataSizeOffset));
}

}  // namespace

// The position at which the scan of a track stands, and what it has read
// ahead: window[next, filled) are the bytes that follow the current header
// in the file. Nothing of it outlives the call that scans.
struct D88Image::RecordScan {
  std::int64_t position;  // file offset of the current record's header
  std::int64_t index;     // records read before the current one
  unsigned char header[d88::kSectorHeaderSize];
  ScanEnd end;  // why the scan stopped, once it has
  int next;
  int filled;
  unsigned char window[kScanWindow];
};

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
      writeProtect(-1),
      diskName(),
      fileSize(-1),
      hostErrorCount(0),
      hostError(0),
      scanned{0, 0},
      runSectorCount(0),
      runSectors() {}

D88Image::~D88Image() { CloseFile(); }

void D88Image::CloseFile() {
  // Nothing was written to the stream, so closing it cannot lose anything.
  if (file != nullptr) (void)std::fclose(file);
  file = nullptr;
  fileSize = -1;
}

void D88Image::CloseAndForget() {
  // Opening another file closes the one before, so a failed Open leaves
  // nothing open.
  CloseFile();
  hostErrorCount = 0;
  hostError = 0;
  scanned = {0, 0};
}

bool D88Image::Open(const char* path, std::size_t streamBytes) {
  CloseAndForget();
  if (path == nullptr) {
    diskCount = 0;
    mediaType = -1;
    return true;
  }
  streamBytes = std::min(std::max<std::size_t>(streamBytes, 1), sizeof streamBuffer);
  std::FILE* stream = OpenFileForReading(path, streamBuffer, streamBytes);
  return stream != nullptr && TakeStream(stream, RegularFileSize(stream));
}

bool D88Image::OpenBytes(const unsigned char* bytes, std::size_t size) {
  CloseAndForget();
  std::FILE* stream = OpenBytesForReading(bytes, size, streamBuffer, sizeof streamBuffer);
  return stream != nullptr && TakeStream(stream, static_cast<std::int64_t>(size));
}

bool D88Image::TakeStream(std::FILE* stream, std::int64_t size) {
  file = stream;
  fileSize = size;
  // Positioned before its first read, the stream knows its offset from the
  // start, and later seeks that land inside its buffer need not read again.
  if (!SeekTo(0) || !IndexDisks()) {
    // Some hosts open a directory as a stream that then fails every read:
    // that is no image rather than a failing host.
    if (hostError == EISDIR) {
      hostErrorCount = 0;
      hostError = 0;
    }
    CloseFile();
    return false;
  }
  return true;
}

bool D88Image::IndexDisks() {
  // The file does not count its disks: each header's size leads to the next,
  // until a header cannot be read whole. The sizes are not checked; a size of
  // 0 indexes the same disk again until the limit.
  int count = 0;
  std::int64_t position = 0;
  unsigned char header[d88::kDiskHeaderSize];
  while (count < d88::kMaxDisks && position <= INT32_MAX) {
    // Where the host knows the file's size, a header that would end past it
    // is not read for: the read could only come back short. A size of 0
    // tells nothing here: /proc and the like give it for files that read
    // otherwise.
    if (fileSize > 0 && position + d88::kDiskHeaderSize > fileSize) break;
    // Open leaves the stream at offset 0, where the first header lies.
    if (count > 0 && !SeekTo(position)) break;
    const int errorsBefore = hostErrorCount;
    const int got = ReadUpTo(header, d88::kDiskHeaderSize);
    // A size of 0 stands only for a file that reads as empty.
    if (count == 0 && got > 0 && fileSize == 0) fileSize = -1;
    if (got != d88::kDiskHeaderSize) {
      // A file whose first header the stream fails to read cannot be read
      // as an image at all; one too short for a header simply holds no disk.
      if (count == 0 && hostErrorCount != errorsBefore) return false;
      break;
    }
    diskOffsets[count] = static_cast<std::int32_t>(position);
    ++count;
    position += LoadLE32(header + d88::kDiskSizeOffset);
  }
  diskCount = count;
  return true;
}

bool D88Image::SelectDisk(int index) {
  if (file == nullptr) return false;
  diskOffset = -1;
  mediaType = -1;
  writeProtect = -1;
  diskSize = 0;
  std::memset(diskName, 0, sizeof diskName);
  if (index < 0 || index >= diskCount) return false;

  unsigned char header[d88::kDiskHeaderSize];
  if (!SeekTo(diskOffsets[index]) || !ReadExactly(header, d88::kDiskHeaderSize)) return false;
  diskOffset = diskOffsets[index];
  for (int t = 0; t < d88::kTrackCount; ++t) {
    const std::size_t entry =
        d88::kTrackTableOffset + static_cast<std::size_t>(t) * d88::kTrackEntrySize;
    trackOffsets[t] = LoadLE32Signed(header + entry);
  }
  mediaType = header[d88::kMediaTypeOffset];
  writeProtect = header[d88::kWriteProtectOffset];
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

std::int64_t D88Image::DiskOffset(int index) const {
  return index >= 0 && index < diskCount ? diskOffsets[index] : -1;
}

std::uint32_t D88Image::TrackOffsetField(int track) const {
  if (track < 0 || track >= d88::kTrackCount) return 0;
  return static_cast<std::uint32_t>(trackOffsets[track]);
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

// --- Reading the stream ---------------------------------------------------------

void D88Image::NoteHostError(int reason) {
  if (hostErrorCount < INT32_MAX) ++hostErrorCount;
  hostError = reason != 0 ? reason : EIO;
  // The stream's error flag would make a later end of file look like
  // another failure.
  std::clearerr(file);
}

bool D88Image::Sought(SeekResult result) {
  if (result == SeekResult::kRefused) NoteHostError(errno);
  return result == SeekResult::kDone;
}

bool D88Image::SeekTo(std::int64_t position) { return Sought(SeekFile(file, position)); }

int D88Image::ReadUpTo(unsigned char* destination, int count) {
  const std::size_t wanted = static_cast<std::size_t>(count);
  const std::size_t got = std::fread(destination, 1, wanted, file);
  if (got < wanted) {
    const int reason = errno;
    if (std::ferror(file)) NoteHostError(reason);
  }
  return static_cast<int>(got);
}

bool D88Image::ReadExactly(unsigned char* destination, int count) {
  return ReadUpTo(destination, count) == count;
}

// --- Scanning a track -------------------------------------------------------------

// How a scan that could not go on ended: with the stream failing, or with
// the file.
ScanEnd D88Image::FailureEnd(int errorsBefore) const {
  return hostErrorCount != errorsBefore ? ScanEnd::kHostError : ScanEnd::kFileEnd;
}

// Puts the scan before track's first record. Returns false when the track
// is absent or the seek to it fails; scan->end then says which.
bool D88Image::StartScan(int track, RecordScan* scan) {
  scan->position = TrackStart(track);
  scan->index = 0;
  scan->end = ScanEnd::kAbsent;
  scan->next = 0;
  scan->filled = 0;
  if (scan->position < 0) return false;
  const int errorsBefore = hostErrorCount;
  if (SeekTo(scan->position)) return true;
  scan->end = FailureEnd(errorsBefore);
  return false;
}

// Makes the window hold at least count bytes (at most kScanWindow), and
// more when reading ahead.
inline bool D88Image::FillWindow(RecordScan* scan, int count, bool readAhead) {
  return scan->filled - scan->next >= count || RefillWindow(scan, count, readAhead);
}

bool D88Image::RefillWindow(RecordScan* scan, int count, bool readAhead) {
  const int held = scan->filled - scan->next;
  if (held > 0) {
    std::memmove(scan->window, scan->window + scan->next, static_cast<std::size_t>(held));
  }
  scan->next = 0;
  scan->filled = held;
  const int wanted = std::min(kScanWindow, readAhead ? std::max(count, kReadAhead) : count) - held;
  scan->filled += ReadUpTo(scan->window + held, wanted);
  return scan->filled >= count;
}

// Takes the header that the window starts with. A header whose sector
// count is 0 ends the track before its ID is looked at.
bool D88Image::TakeHeader(RecordScan* scan) {
  std::memcpy(scan->header, scan->window + scan->next, d88::kSectorHeaderSize);
  scan->next += d88::kSectorHeaderSize;
  ++scanned.records;
  if (SectorCount(scan->header) != 0) return true;
  scan->end = ScanEnd::kEmptyHeader;
  return false;
}

// Reads the header of the track's first record. Returns false when it
// cannot be read whole or ends the track.
bool D88Image::FirstRecord(RecordScan* scan) {
  const int errorsBefore = hostErrorCount;
  if (FillWindow(scan, d88::kSectorHeaderSize, false)) return TakeHeader(scan);
  scan->end = FailureEnd(errorsBefore);
  return false;
}

// Whether the current record is the track's last by the sector count that
// its own header gives: true for the record whose index is that count less
// one, false before it and for every record past it.
bool D88Image::IsLastByCount(const RecordScan& scan) {
  return scan.index == static_cast<std::int64_t>(SectorCount(scan.header)) - 1;
}

// The current record as its header gives it, at the file offset of that
// header.
SectorRecord D88Image::RecordOf(const RecordScan& scan) {
  return {scan.position,
          scan.header[d88::kSectorCOffset],
          scan.header[d88::kSectorHOffset],
          scan.header[d88::kSectorROffset],
          scan.header[d88::kSectorNOffset],
          SectorCount(scan.header),
          scan.header[d88::kSectorDensityOffset],
          scan.header[d88::kSectorDeletedOffset],
          scan.header[d88::kSectorStatusOffset],
          DataSize(scan.header)};
}

// Moves past the current record's data and reads the next header. Returns
// false when the current record is the track's last by the count its own
// header gives, or when the next header cannot be reached, read whole, or
// ends the track.
bool D88Image::NextRecord(RecordScan* scan) {
  if (IsLastByCount(*scan)) {
    scan->end = ScanEnd::kLastByCount;
    return false;
  }
  const int size = DataSize(scan->header);
  const int errorsBefore = hostErrorCount;
  bool reached;
  if (size <= kSkipByReading) {
    const int wanted = size + d88::kSectorHeaderSize;
    reached = FillWindow(scan, wanted, wanted < kReadAhead);
    if (reached) scan->next += size;
  } else {
    // Passed by a seek from where the window ends.
    ++scanned.longRecords;
    const int beyond = size - (scan->filled - scan->next);
    scan->next = 0;
    scan->filled = 0;
    reached = Sought(SeekForward(file, beyond)) && FillWindow(scan, d88::kSectorHeaderSize, false);
  }
  if (!reached) {
    scan->end = FailureEnd(errorsBefore);
    return false;
  }
  scan->position += d88::kSectorHeaderSize + size;
  ++scan->index;
  return TakeHeader(scan);
}

// Copies up to count bytes of the current record's data: what the window
// holds, then the rest straight from the stream.
int D88Image::ReadRecordData(RecordScan* scan, unsigned char* destination, int count) {
  const int held = std::min(count, scan->filled - scan->next);
  if (held > 0) std::memcpy(destination, scan->window + scan->next, static_cast<std::size_t>(held));
  if (held == count) return count;
  return held + ReadUpTo(destination + held, count - held);
}

// ReadSector's work: returns the bytes copied, or -1 when no record of
// the track has the ID. The record found goes to *found (when not null).
int D88Image::FindAndCopy(int track, int c, int h, int r, int n, unsigned char* destination,
                          int maximum, SectorRecord* found) {
  // Size codes past 23 have no nominal length in an int; they are not read
  // alone either, so that both reads accept the same sectors.
  if (maximum <= 0 || n < 0 || n > d88::kMaxSizeCode) return -1;
  RecordScan scan;
  if (!StartScan(track, &scan)) return -1;
  for (bool more = FirstRecord(&scan); more; more = NextRecord(&scan)) {
    if (IdMatches(scan.header, c, h, r, n)) {
      if (found != nullptr) *found = RecordOf(scan);
      return ReadRecordData(&scan, destination, std::min<int>(DataSize(scan.header), maximum));
    }
  }
  return -1;
}

int D88Image::ReadSector(int track, int c, int h, int r, int n, unsigned char* destination,
                         int maximum) {
  return std::max(0, FindAndCopy(track, c, h, r, n, destination, maximum, nullptr));
}

SectorAddress D88Image::NextSector(const SectorAddress& at) const {
  if (at.r != lastSector) return {at.track, at.c, at.h, Increment(at.r)};
  // The format numbers two-sided tracks 2 x cylinder + head, so the next
  // track index holds the other head; any non-zero head counts as head 1.
  if (at.h == 0) return {Increment(at.track), at.c, 1, firstSector};
  return {Increment(at.track), Increment(at.c), 0, firstSector};
}

int D88Image::ReadSectors(int track, int c, int h, int r, int n, unsigned char* destination,
                          int length, int* copied) {
  int delivered = 0;
  int got = 0;
  runSectorCount = 0;
  if (length > 0 && n >= 0 && n <= d88::kMaxSizeCode) {
    int chunk = d88::kSectorLengthBase << n;
    SectorAddress at{track, c, h, r};
    SectorRecord found{};
    while (delivered < length) {
      chunk = std::min(chunk, length - delivered);
      got = FindAndCopy(at.track, at.c, at.h, at.r, n, destination + delivered, chunk, &found);
      if (got < 0) {
        got = 0;
        break;
      }
      NoteRunSector(at, found, got);
      if (got < chunk) break;
      delivered += chunk;
      got = 0;
      at = NextSector(at);
    }
  }
  if (copied != nullptr) *copied = delivered + got;
  return delivered;
}

void D88Image::NoteRunSector(const SectorAddress& at, const SectorRecord& found, int copied) {
  if (runSectorCount < kRunSectorsKept) {
    runSectors[runSectorCount] = {
        at, found.offset, found.size, copied, found.density, found.deleted, found.status};
  }
  if (runSectorCount < INT32_MAX) ++runSectorCount;
}

RunSector D88Image::RunSectorAt(int i) const {
  if (i < 0 || i >= runSectorCount || i >= kRunSectorsKept) return RunSector{};
  return runSectors[i];
}

int D88Image::ReadTrackIds(int track, unsigned char* destination, int capacity) {
  constexpr int kIdSize = 4;  // C, H, R, N
  RecordScan scan;
  int stored = 0;
  if (capacity < kIdSize || !StartScan(track, &scan)) return 0;
  for (bool more = FirstRecord(&scan); more; more = NextRecord(&scan)) {
    std::memcpy(destination + stored, scan.header + d88::kSectorCOffset, kIdSize);
    stored += kIdSize;
    if (capacity - stored < kIdSize) break;
  }
  return stored;
}

int D88Image::ReadTrackRecords(int track, SectorRecord* destination, int capacity, ScanEnd* end,
                               ScanCost* budget) {
  RecordScan scan;
  int stored = 0;
  if (StartScan(track, &scan)) {
    for (bool more = FirstRecord(&scan); more; more = NextRecord(&scan)) {
      if (stored >= capacity) {
        scan.end = ScanEnd::kFull;
        break;
      }
      if (budget != nullptr && budget->records <= 0) {
        scan.end = ScanEnd::kBudgetSpent;
        break;
      }
      destination[stored++] = RecordOf(scan);
      if (budget == nullptr) continue;
      --budget->records;
      // The trip past long data is charged before it is made; the last
      // record by count is not passed at all.
      if (DataSize(scan.header) > kLongRecordBytes && !IsLastByCount(scan)) {
        if (budget->longRecords <= 0) {
          scan.end = ScanEnd::kBudgetSpent;
          break;
        }
        --budget->longRecords;
      }
    }
  }
  *end = scan.end;
  return stored;
}

int D88Image::FindRecordsWithId(int track, int c, int h, int r, SectorRecord* destination,
                                int capacity) {
  RecordScan scan;
  int stored = 0;
  if (capacity <= 0 || !StartScan(track, &scan)) return 0;
  for (bool more = FirstRecord(&scan); more; more = NextRecord(&scan)) {
    if (scan.header[d88::kSectorCOffset] != c || scan.header[d88::kSectorHOffset] != h ||
        scan.header[d88::kSectorROffset] != r) {
      continue;
    }
    destination[stored++] = RecordOf(scan);
    if (stored == capacity) break;
  }
  return stored;
}

// Copies the current record's data, count bytes of it, and moves the scan
// past what it copied: the window's bytes, then the rest straight from the
// stream, after which the window is empty and the stream stands where the
// copy ended. Returns the bytes copied.
int D88Image::TakeRecordData(RecordScan* scan, unsigned char* destination, int count) {
  const int got = ReadRecordData(scan, destination, count);
  const int held = scan->filled - scan->next;
  if (got <= held) {
    scan->next += got;
  } else {
    scan->next = 0;
    scan->filled = 0;
  }
  return got;
}

// Reads the header that follows the current record's data, once that data
// has been taken whole. Returns false when the current record is the last
// by count, or when the next header cannot be read whole or ends the track.
bool D88Image::HeaderAfterData(RecordScan* scan) {
  if (IsLastByCount(*scan)) {
    scan->end = ScanEnd::kLastByCount;
    return false;
  }
  const int errorsBefore = hostErrorCount;
  if (!FillWindow(scan, d88::kSectorHeaderSize, true)) {
    scan->end = FailureEnd(errorsBefore);
    return false;
  }
  scan->position += d88::kSectorHeaderSize + DataSize(scan->header);
  ++scan->index;
  return TakeHeader(scan);
}

int D88Image::ReadTrackData(int track, RecordData* destination, int capacity,
                            unsigned char* data, std::int64_t dataCapacity, ScanEnd* end,
                            ScanCost* budget) {
  RecordScan scan;
  int stored = 0;
  std::int64_t used = 0;
  if (StartScan(track, &scan)) {
    for (bool more = FirstRecord(&scan); more; more = HeaderAfterData(&scan)) {
      const int size = DataSize(scan.header);
      if (stored >= capacity || size > dataCapacity - used) {
        scan.end = ScanEnd::kFull;
        break;
      }
      if (budget != nullptr && budget->records <= 0) {
        scan.end = ScanEnd::kBudgetSpent;
        break;
      }
      if (budget != nullptr) --budget->records;
      RecordData& to = destination[stored++];
      to.record = RecordOf(scan);
      std::memcpy(to.reserved, scan.header + d88::kSectorReservedOffset, sizeof to.reserved);
      to.at = static_cast<std::int32_t>(used);
      const int errorsBefore = hostErrorCount;
      to.copied = TakeRecordData(&scan, data + used, size);
      used += to.copied;
      if (to.copied < size) {
        scan.end = FailureEnd(errorsBefore);
        break;
      }
    }
  }
  *end = scan.end;
  return stored;
}

bool D88Image::ReadDiskHeader(int index, unsigned char* destination) {
  if (file == nullptr || index < 0 || index >= diskCount) return false;
  return SeekTo(diskOffsets[index]) && ReadExactly(destination, d88::kDiskHeaderSize);
}
