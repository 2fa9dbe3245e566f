// What d88info finds in an image: every disk that the reader indexes, every
// track its table names, the records of each present track as the reader's
// own scan reads them, and what d88cut's plan would do with the first disk.
// Everything comes through D88Image and the plan's read path; nothing here
// parses the format again.
#ifndef D88CUT_D88INFO_INSPECTION_H_
#define D88CUT_D88INFO_INSPECTION_H_

#include <cstdint>
#include <string>
#include <vector>

#include "host/status.h"
#include "image/d88_image.h"
#include "tool/extraction_plan.h"

// What a report shows of an image is bounded, so that no image, however
// hostile, makes a report large or slow: tracks whose entries point into
// one long run of records, say, over and over. A real disk, with a few
// dozen records a track, is always shown whole; what is not shown is said.
//
// A track's records are read and counted up to kRecordsReadPerTrack, and
// an image's up to kRecordsReadInAll over all its tracks; a track that
// comes after that is not read at all. A report lists up to
// kRecordsListedPerTrack of a track's records one by one, and up to
// kRecordsListedInAll of an image's.
constexpr std::size_t kRecordsReadPerTrack = 4096;
constexpr std::size_t kRecordsReadInAll = std::size_t{1} << 20;
constexpr std::size_t kRecordsListedPerTrack = 256;
constexpr std::size_t kRecordsListedInAll = 32768;

struct TrackReport {
  int index;
  std::uint32_t offsetField;  // the track table entry, never 0 here
  std::int64_t start;         // file offset of the first record; -1 when the reader takes the
                              // track as absent (past the disk's size)
  // What the track's scan found, filled by TrackReader::Read:
  std::vector<SectorRecord> records;  // the first records, in record order
  ScanEnd end;                        // where the scan stopped
  bool allCounted;                    // records holds every record of the track
  std::size_t listed;                 // how many of records a report lists one by one
  bool fileEndsInside;                // the file ends before the track does
};

struct DiskReport {
  int index;
  std::int64_t offset;
  std::string name;  // the name's bytes, up to the first zero, at most 16
  int media;         // the media type byte
  std::uint32_t size;
  std::vector<TrackReport> tracks;  // every track whose table entry is not 0, records not yet read
};

struct PlannedFileReport {
  std::string name;
  FileRead read;                       // never kReadFailed: that ends the inspection
  std::vector<SectorAddress> sectors;  // the sectors its read goes through, in order
};

struct PlanReport {
  bool cuts;  // false when d88cut turns the image away
  std::vector<PlannedFileReport> files;
};

struct ImageReport {
  std::string path;
  std::int64_t fileSize;  // -1 when the host cannot tell it
  int diskCount;
  int firstMedia;  // the first disk's media type, -1 when there is no whole disk
  std::vector<DiskReport> disks;
  PlanReport plan;
};

// Opens path with image and inspects it into *report: its disks and their
// track tables, and the plan. Returns the failure of kOpen (the image could
// not be opened) or kRead (the host failed to read it), if any.
Status InspectImage(D88Image& image, const char* path, ImageReport* report);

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
  std::size_t readLeft;    // of kRecordsReadInAll
  std::size_t listedLeft;  // of kRecordsListedInAll
  Status failure;
};

// "2D", "2DD" or "2HD" for the media types that have a name, else the byte
// in hex ("0x30").
std::string MediaName(int media);

// Whether a record holds the 128 << N bytes its size code names.
bool HoldsNominalSize(const SectorRecord& record);

// What a record's data size is said to differ in, after its size: empty
// when it holds its nominal size, else ", not the 1024 of N 3" or ", and N
// 30 has no length".
std::string SizeWords(const SectorRecord& record);

// The density byte in words: nothing for double density (MFM), the norm;
// "FM" for single density, "density 0xNN" for any other value.
std::string DensityWords(int density);

// The media byte in hex, with its name where it has one: "0x10 (2DD)",
// "0x30".
std::string MediaText(int media);

// A byte as two hex digits, upper case ("0A") or lower ("0a").
std::string HexByte(unsigned byte, bool upper = true);

// Text made safe to show on a terminal, as the listing shows names and
// paths: each byte of a control character (C0, DEL or C1), of a quote or
// backslash (unless quotes is false), or of what is no UTF-8 becomes
// \xNN; the rest stays as it is.
std::string Escaped(const std::string& text, bool quotes = true);

#endif  // D88CUT_D88INFO_INSPECTION_H_
