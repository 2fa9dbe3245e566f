// What d88info finds in an image: every disk that the reader indexes, every
// track its table names, the records of each present track as the reader's
// own scan reads them, what d88cut's plan would do with the first disk, why
// each file it would not cut whole falls short, and whether the file can be
// a D88 image at all. Everything comes through D88Image and the plan's read
// path; nothing here parses the format again.
#ifndef D88CUT_D88INFO_INSPECTION_H_
#define D88CUT_D88INFO_INSPECTION_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d88info/archive_format.h"
#include "host/sha256.h"
#include "host/status.h"
#include "image/d88_image.h"
#include "tool/extraction_plan.h"

// What a report shows of an image is bounded, so that no image, however
// hostile, makes a report large or slow: tracks whose entries point into
// one long run of records, say, over and over. A real disk, with a few
// dozen records a track, is always shown whole; what is not shown is said.
//
// A track's records are read and counted up to kRecordsReadPerTrack. Over
// all its tracks an image may have kRecordsReadInAll records read, of which
// kLongRecordsPassedInAll may be records longer than kLongRecordBytes (each
// costs the scan a trip to the host to pass); a track that comes after that
// is not read at all. A report lists up to kRecordsListedPerTrack of a
// track's records one by one, and up to kRecordsListedInAll of an image's.
constexpr std::size_t kRecordsReadPerTrack = 4096;
constexpr std::size_t kRecordsReadInAll = std::size_t{1} << 20;
constexpr std::size_t kLongRecordsPassedInAll = 16384;
constexpr std::size_t kRecordsListedPerTrack = 256;
constexpr std::size_t kRecordsListedInAll = 32768;

// When the first disk gives d88cut nothing, the other disks are tried with
// the plan while what their reads cost stays within the image's bounds.
constexpr std::int64_t kRecordsScannedForOtherDisks = static_cast<std::int64_t>(kRecordsReadInAll);
constexpr std::int64_t kLongRecordsPassedForOtherDisks =
    static_cast<std::int64_t>(kLongRecordsPassedInAll);

struct TrackReport {
  int index;
  std::uint32_t offsetField;  // the track table entry, never 0 here
  std::int64_t start;         // file offset of the first record; -1 when the reader takes the
                              // track as absent (past the disk's size)
  bool pastFileEnd;           // present, but it starts where the file has ended
  // What the track's scan found, filled by TrackReader::Read:
  std::vector<SectorRecord> records;  // the first records, in record order
  ScanEnd end;                        // where the scan stopped
  bool allCounted;                    // records holds every record of the track
  std::size_t listed;                 // how many of records a report lists one by one
  // Where the file ends inside the track, if it does: inside the data of
  // records[endsInRecord], or inside the header after the records read.
  long long endsInRecord;  // -1 when not inside a record's data
  bool endsInHeader;

  bool Present() const { return start >= 0 && !pastFileEnd; }
  bool FileEndsInside() const { return endsInRecord >= 0 || endsInHeader; }
};

struct DiskReport {
  int index;
  std::int64_t offset;
  std::string name;  // the name's bytes, up to the first zero, at most 16
  int media;         // the media type byte
  int writeProtect;  // the write-protect byte
  std::uint32_t size;
  std::vector<TrackReport> tracks;  // every track whose table entry is not 0, records not yet read
};

// Why a sector that a planned file needs cannot be used whole.
enum class Shortfall {
  kNone,            // it can: the file is cut whole
  kTrackAbsent,     // the disk has no such track
  kTrackPastEnd,    // the track lies past the end of the file
  kNoRecord,        // no record of the track has the sector's C, H, R and N
  kRecordShort,     // the record holds fewer bytes than the sector's
  kFileEndsInside,  // the file ends inside the record's data
};

struct MissingReason {
  Shortfall kind = Shortfall::kNone;
  int bytes = 0;           // kRecordShort, kFileEndsInside: bytes of the sector there are
  int wanted = 0;          // the bytes the plan reads of the sector
  int otherN = -1;         // a record of the same C, H and R has this N instead
  bool wholeCopy = false;  // a later record of the same ID holds the sector whole
  // kNoRecord: a record of the same R and N stands on the track under this
  // C and H instead (the track's cylinder or head written otherwise); -1
  // when none does.
  int otherC = -1;
  int otherH = -1;

  bool operator==(const MissingReason& other) const;
  bool operator!=(const MissingReason& other) const { return !(*this == other); }
};

// A sector of a planned file's read that the file cannot use whole.
struct UnusableSector {
  SectorAddress at;
  MissingReason reason;
};

struct PlannedFileReport {
  std::string name;
  FileRead read;                 // never kReadFailed: that ends the inspection
  std::vector<RunSector> found;  // the sectors the read found, in order (see RunSectorAt)
  // When the file is not cut whole: every sector of its read that it cannot
  // use, in the order of the read. The first is read.missing, where d88cut
  // stops; the others d88cut never reaches, but they are as much in the
  // way of the file.
  std::vector<UnusableSector> unusable;
  std::string sha256;  // of the bytes d88cut would write, in lower-case hex; empty when none

  // Why read.missing cannot be used; kNone when the file is cut whole.
  const MissingReason& Reason() const;
};

struct PlanReport {
  std::vector<PlannedFileReport> files;  // none when d88cut turns the image away
  // The files' fingerprint: the SHA-256 of their lines as sha256sum prints
  // them ("<hex>  PROG"), in the plan's order, those not cut left out; so
  // that two dumps that give the same files give the same value. Empty when
  // no file is cut, or the host could not make a digest.
  std::string fingerprint;
};

// A file's line as sha256sum prints it, and reads it back with -c.
std::string Sha256Line(const PlannedFileReport& file);

// The SHA-256 of bytes in lower-case hex; empty when the host could not
// make it.
std::string Sha256Hex(const unsigned char* bytes, std::size_t size);

// A digest in lower-case hex, as sha256sum prints it.
std::string Sha256Hex(const Sha256Digest& digest);

// The first other disk that holds this program's files, when d88cut would
// cut nothing from the first.
struct OtherDisk {
  int index = -1;                  // -1 when none does
  std::vector<std::string> files;  // the files the plan would cut from it, in the plan's order
  int untried = -1;  // the first disk not tried, the scan's budget spent; -1 when all were
};

// What d88cut makes of the image.
enum class AnswerKind : std::uint8_t {
  kCuts,          // the first disk is 2D or 2DD: the plan runs, whatever it finds there
  kNoWholeDisk,   // the file holds no whole disk header
  kMediaNotCut,   // the first disk is of a kind that has a name, but not 2D or 2DD (2HD)
  kUnknownMedia,  // the first disk's media byte names no kind of disk
};

struct Answer {
  AnswerKind kind = AnswerKind::kNoWholeDisk;
  int media = -1;      // the first disk's media byte; -1 when there is no whole disk
  int cut = 0;         // planned files d88cut writes, whole or incomplete
  int incomplete = 0;  // of those, written with sectors missing
  int marked = 0;      // marked sectors whose bytes the files cut hold
};

// Why the file cannot be a D88 image, when it cannot. A file from which
// d88cut cuts any file (or whose other disk holds the program's files) is
// a D88 image, whatever else its bytes look like.
enum class NotD88Cause : std::uint8_t {
  kNone,                // it can be one
  kEmptyFile,           // it holds no byte
  kShorterThanHeader,   // it holds fewer bytes than a disk header
  kNoWholeHeader,       // no disk header reads whole, and the host cannot tell its size
  kArchive,             // it is an archive or a compressed file (see archive_format.h)
  kSizeZero,            // the first disk's size field is 0
  kSizeBelowHeader,     // the first disk's size field is less than its own header
  kTrackInHeader,       // a track's offset points into the disk header
  kLargerAndUnordered,  // the first disk is larger than the file and its tracks are in no order
  kLargerAndNoTrack,    // the first disk is larger than the file and none of its tracks is in it
};

struct NotD88 {
  NotD88Cause cause = NotD88Cause::kNone;
  ArchiveFormat archive = ArchiveFormat::kNone;  // kArchive: which
  int track = -1;                                // kTrackInHeader: which
  // kTrackInHeader: the track's offset; kSizeBelowHeader, kLargerAndUnordered:
  // the first disk's size field.
  std::uint32_t field = 0;

  bool Found() const { return cause != NotD88Cause::kNone; }
};

struct ImageReport {
  std::string path;     // as given, or for a member of an archive its name (see archive_walk.h)
  std::string archive;  // a member's archive, as given; empty for a file of its own
  std::string member;   // the member's name in the archive, in UTF-8; empty likewise
  std::int64_t fileSize;  // -1 when the host cannot tell it
  std::vector<DiskReport> disks;
  // How far the disks reach into the file: the bytes after the furthest
  // end of a disk (its size, or its header when the size is smaller).
  std::int64_t bytesAfterDisks;
  NotD88 notD88;
  Answer answer;
  PlanReport plan;
  OtherDisk other;

  bool Cuts() const { return answer.kind == AnswerKind::kCuts; }
};

// Whether the media byte is of a kind of disk that has a name (2D, 2DD, 2HD).
bool IsKnownMedia(int media);

// Opens path with image and inspects it into *report: its disks and their
// track tables, the plan with the reasons of its shortfalls, the other
// disks when the first gives nothing, what d88cut makes of it and whether
// it can be a D88 image at all. Returns the failure of kOpen (the
// image could not be opened) or kRead (the host failed to read it), if any.
Status InspectImage(D88Image& image, const char* path, ImageReport* report);

// The same for the image in bytes[0, size) (a member of an archive,
// unpacked into memory, which stays while image is open), named name in
// the reports. Returns kOpen where the host makes no stream over memory.
Status InspectImageBytes(D88Image& image, const unsigned char* bytes, std::size_t size,
                         const std::string& name, ImageReport* report);

// The plan run on the disk of the open image that SelectPlanDisk selected,
// as InspectImage runs it on the first: each file's read, what keeps it
// from being cut whole and its SHA-256, then the files' fingerprint, into
// *plan. Returns the host's failure of kRead, if any.
Status InspectPlannedFiles(D88Image& image, PlanReport* plan);

// Reads the records of a track when a report comes to it, so that only one
// track's stand in memory however many records the image holds, and keeps
// the report within the bounds above.
class TrackReader {
 public:
  // image: the one InspectImage opened, still open.
  explicit TrackReader(D88Image& image);

  // Fills what the scan finds of *track, a track of disk. Returns the
  // host's failure of kRead, if any; once the host has failed, every later
  // call returns it too.
  Status Read(const DiskReport& disk, TrackReport* track);

 private:
  D88Image& image;
  int selectedDisk;
  ScanCost budget;
  std::size_t listedLeft;             // of kRecordsListedInAll
  // Room for one track's records, taken once and never cleared: a scan
  // fills what it reports.
  std::unique_ptr<SectorRecord[]> scanned;
  Status failure;
};

// Whether a record holds the 128 << N bytes its size code names.
bool HoldsNominalSize(const SectorRecord& record);

// How many bytes of a record's data the file holds: its size, or fewer
// when the file ends inside it.
long long DataInFile(const SectorRecord& record, std::int64_t fileSize);

#endif  // D88CUT_D88INFO_INSPECTION_H_
