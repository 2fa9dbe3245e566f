// D88Image: random access to the sectors of one disk inside a D88 file.
//
// The reader reads the file afresh on every call and keeps in memory only the
// index of disks, the selected disk's header, the account of the sectors
// its last run found and what its track scans have cost. It never prints:
// every kind of absence (no file, bad track index, missing track, sector
// not on the track, file cut short) comes back as false, -1 or fewer bytes
// than asked. A failing host (a read or a seek that the stream itself
// fails) gives the same answers and is also remembered, with the system's
// reason, until the next Open.
#ifndef D88CUT_IMAGE_D88_IMAGE_H_
#define D88CUT_IMAGE_D88_IMAGE_H_

#include <cstdint>
#include <cstdio>

#include "image/d88_format.h"

enum class SeekResult;  // host/input_file.h

// Where a sector lies: the track index in the disk's track table and the
// C, H, R bytes of its ID field. N is not part of it: a run keeps one N.
struct SectorAddress {
  std::int32_t track;
  std::int32_t c;
  std::int32_t h;
  std::int32_t r;
};

// One record of a track as the track scan reads it.
struct SectorRecord {
  std::int64_t offset;  // file offset of its sector header
  std::uint8_t c;
  std::uint8_t h;
  std::uint8_t r;
  std::uint8_t n;
  std::uint16_t count;  // the header's number of sectors in the track
  std::uint8_t density;
  std::uint8_t deleted;  // the deleted mark
  std::uint8_t status;   // the controller's status
  std::uint16_t size;    // the header's size of the data that follows
};

// A record of a track with its data, as ReadTrackData reads it.
struct RecordData {
  SectorRecord record;
  std::uint8_t reserved[d88::kSectorReservedLength];  // its header's reserved bytes
  std::int32_t at;      // where its data starts in the destination
  std::int32_t copied;  // the bytes of its data the file holds: its size, or fewer when the
                        // file ends inside it
};

// A sector that a run found, with what its header gives for what the
// controller saw when the disk was imaged, and how much of it was copied.
struct RunSector {
  SectorAddress at;
  std::int64_t offset;  // file offset of its sector header
  std::uint16_t size;   // the header's size of the data that follows
  std::int32_t copied;  // bytes of its data the run copied: fewer than asked when it is short
  std::uint8_t density;
  std::uint8_t deleted;
  std::uint8_t status;
};

// The most sectors of one run that the reader keeps account of.
constexpr int kRunSectorsKept = 16;

// Where a track scan stopped.
enum class ScanEnd {
  kAbsent,       // the track is not present, or no file is open
  kLastByCount,  // after the record that its own sector count makes the last
  kEmptyHeader,  // at a header whose sector count is 0
  kFileEnd,      // at a header that the file does not hold whole
  kHostError,    // the stream failed
  kFull,         // a record was read for which the destination had no room
  kBudgetSpent,  // the scan's budget allowed no more
};

// Data longer than this is passed by a seek rather than read: a record
// that costs the scan a trip to the host.
constexpr int kLongRecordBytes = 4096;

// What track scans cost, and what a listing of tracks may still spend:
// every record read costs one of `records`, and passing the data of a
// record longer than kLongRecordBytes one of `longRecords` as well.
struct ScanCost {
  std::int64_t records;
  std::int64_t longRecords;
};

class D88Image {
 public:
  D88Image() noexcept;
  ~D88Image();
  D88Image(const D88Image&) = delete;
  D88Image& operator=(const D88Image&) = delete;

  // Opens path and indexes its disks; with a null path closes the file.
  // Returns false when path cannot be opened or the stream fails at its
  // start (a directory, a failing host), true otherwise, also when no whole
  // disk is found. Forgets the host errors of the file before.
  bool Open(const char* path) { return Open(path, kStreamBufferBytes); }

  // Opens path as Open does, with a stream buffer of streamBytes (1 to
  // kStreamBufferBytes): for a program that holds many images open at once,
  // so that each costs less memory, at the price of more reads.
  bool Open(const char* path, std::size_t streamBytes);

  // The stream buffer's size for Open.
  static constexpr std::size_t kStreamBufferBytes = std::size_t{64} * 1024;

  // Opens bytes[0, size) in memory as Open opens a file, the bytes staying
  // while they are open: an image unpacked from an archive. Returns false
  // when the host makes no stream over memory (errno says why).
  bool OpenBytes(const unsigned char* bytes, std::size_t size);

  // Loads the header of disk index. Returns false when no file is open
  // (nothing changes), when index is not below DiskCount(), or when the
  // header can no longer be read; the last two leave MediaType() at -1.
  bool SelectDisk(int index);

  // Sets the sector numbers that begin and end a track in a sector run.
  void SetSectorRange(int first, int last);

  // The selected disk's media type byte, 0 to 255, or -1 when none.
  int MediaType() const { return mediaType; }

  // Number of disks indexed by Open, 0 to 64.
  int DiskCount() const { return diskCount; }

  // The selected disk's name, at most 16 characters; empty when none.
  const char* DiskName() const { return diskName; }

  // The selected disk's write-protect byte, 0 to 255, or -1 when none.
  int WriteProtect() const { return writeProtect; }

  // The file offset of indexed disk index, or -1 when there is none.
  std::int64_t DiskOffset(int index) const;

  // The selected disk's size field as the header states it; 0 when none.
  std::uint32_t DiskSizeField() const { return static_cast<std::uint32_t>(diskSize); }

  // The selected disk's track table entry for track, as the header states
  // it; 0 when track is outside the table.
  std::uint32_t TrackOffsetField(int track) const;

  // The file offset of track's first record on the selected disk, or -1
  // when the reader takes the track as absent.
  std::int64_t TrackStart(int track) const;

  // The size of the open file, or -1 when the host cannot tell it. A file
  // the host calls empty counts as such only when it reads as empty too.
  std::int64_t FileSize() const { return fileSize; }

  // Copies the data of sector (c, h, r, n) on track into destination, at
  // most maximum bytes. Returns the bytes copied: 0 when the sector is
  // absent or n is not a size code from 0 to 23, fewer than its data size
  // when the file ends inside it or when maximum cuts it.
  int ReadSector(int track, int c, int h, int r, int n, unsigned char* destination, int maximum);

  // Reads length bytes starting with sector (c, h, r, n) and going on
  // through the sectors that follow it in a run (see NextSector), in chunks
  // of 128 << n. Returns the bytes of the whole chunks delivered before the
  // first missing or short sector: a multiple of the chunk, or length. The
  // bytes a short sector did copy stay in destination but are not counted;
  // *copied, when asked for, counts them too. The sectors copied from are
  // kept in account, see RunSectorCount.
  int ReadSectors(int track, int c, int h, int r, int n, unsigned char* destination, int length,
                  int* copied = nullptr);

  // The sectors that the last ReadSectors found, in run order, a short one
  // that ends the run included (even when it copied nothing), a missing one
  // not: how many, and sector i of them (i below the count and below
  // kRunSectorsKept; a zero RunSector otherwise). The headers come from the
  // scan that found each sector, so keeping this account reads nothing more.
  int RunSectorCount() const { return runSectorCount; }
  RunSector RunSectorAt(int i) const;

  // Lists the C, H, R, N bytes of a track's sectors in record order, 4 bytes
  // a sector, as many as fit in capacity. Returns the bytes stored.
  int ReadTrackIds(int track, unsigned char* destination, int capacity);

  // Lists a track's records in record order, as many as fit in capacity
  // and as budget (when not null) allows, drawing it down, by the same scan
  // that finds sectors. Returns the records stored; *end says where the
  // scan stopped.
  int ReadTrackRecords(int track, SectorRecord* destination, int capacity, ScanEnd* end,
                       ScanCost* budget = nullptr);

  // Lists the records of a track whose C, H and R are those given, of any
  // N, in record order, as many as fit in capacity: what tells a sector
  // that is not there from one of another size code, or from a second copy.
  // Returns the records stored.
  int FindRecordsWithId(int track, int c, int h, int r, SectorRecord* destination, int capacity);

  // Lists a track's records in record order, as ReadTrackRecords does
  // (capacity, budget, *end), each with the data it holds in the file
  // copied into data, back to back, in the same read: a record whose data
  // would pass dataCapacity is not stored, and ends the scan as kFull. No
  // data is passed by a seek, so budget's longRecords is not drawn on.
  // Returns the records stored.
  int ReadTrackData(int track, RecordData* destination, int capacity, unsigned char* data,
                    std::int64_t dataCapacity, ScanEnd* end, ScanCost* budget = nullptr);

  // Copies the kDiskHeaderSize bytes of indexed disk index's header, as the
  // file holds them, into destination. Returns false when there is no such
  // disk or its header can no longer be read.
  bool ReadDiskHeader(int index, unsigned char* destination);

  // What track scans have cost since the last Open: the headers read, and
  // the long records passed.
  ScanCost Scanned() const { return scanned; }

  // The sector that follows `at` in a run: the next R on the same track
  // until the last sector of the range, then the first sector of the next
  // track index, whose head flag is flipped and whose cylinder advances
  // after head 1.
  SectorAddress NextSector(const SectorAddress& at) const;

  // The open file's stream, or null: for a service that reads the whole
  // file through the one open (its digest, say). The reader seeks before
  // every read of its own, so where such a read leaves the stream changes
  // none of its answers.
  std::FILE* Stream() const { return file; }

  // How many times the stream failed since the last Open, and the system's
  // reason (an errno value) for the latest failure; 0 and 0 when none.
  int HostErrorCount() const { return hostErrorCount; }
  int HostError() const { return hostError; }

 private:
  struct RecordScan;

  void CloseFile();
  // Closes the file and forgets what was noted of it.
  void CloseAndForget();
  // Takes the stream just opened (or null) as the file, of size bytes (-1
  // unknown), and indexes its disks: the rest of Open.
  bool TakeStream(std::FILE* stream, std::int64_t size);
  // Indexes the disks of the file. Returns false, and changes nothing,
  // when the stream fails to read the first header.
  bool IndexDisks();
  // Each answers false (ReadUpTo: fewer bytes than count) when the bytes
  // are not there; a failing stream is also noted as a host error.
  bool Sought(SeekResult result);
  bool SeekTo(std::int64_t position);
  bool ReadExactly(unsigned char* destination, int count);
  int ReadUpTo(unsigned char* destination, int count);
  void NoteHostError(int reason);
  // The scan of a track's records, one at a time from the first.
  bool StartScan(int track, RecordScan* scan);
  bool FillWindow(RecordScan* scan, int count, bool readAhead);
  bool RefillWindow(RecordScan* scan, int count, bool readAhead);
  bool TakeHeader(RecordScan* scan);
  bool FirstRecord(RecordScan* scan);
  bool NextRecord(RecordScan* scan);
  static bool IsLastByCount(const RecordScan& scan);
  static SectorRecord RecordOf(const RecordScan& scan);
  int ReadRecordData(RecordScan* scan, unsigned char* destination, int count);
  int TakeRecordData(RecordScan* scan, unsigned char* destination, int count);
  bool HeaderAfterData(RecordScan* scan);
  void NoteRunSector(const SectorAddress& at, const SectorRecord& found, int copied);
  int FindAndCopy(int track, int c, int h, int r, int n, unsigned char* destination, int maximum,
                  SectorRecord* found);
  ScanEnd FailureEnd(int errorsBefore) const;

  std::FILE* file;
  std::int32_t diskCount;
  std::int32_t firstSector;
  std::int32_t lastSector;
  std::int32_t diskOffsets[d88::kMaxDisks];
  std::int32_t diskSize;
  std::int32_t diskOffset;  // -1 once a selection has been reset
  std::int32_t trackOffsets[d88::kTrackCount];
  std::int32_t mediaType;
  std::int32_t writeProtect;
  char diskName[d88::kDiskNameLength + 1];  // the last character stays zero
  std::int64_t fileSize;                    // -1 when the host cannot tell it
  std::int32_t hostErrorCount;
  int hostError;
  ScanCost scanned;
  std::int32_t runSectorCount;
  RunSector runSectors[kRunSectorsKept];
  // The stream's buffer: large enough that the tracks one file lies on are
  // read with one system call, and that a scan reads whole records from
  // memory. Left uninitialised: the stream fills it.
  char streamBuffer[kStreamBufferBytes];
};

#endif  // D88CUT_IMAGE_D88_IMAGE_H_
