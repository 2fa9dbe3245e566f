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

#include "image/d88_image.h"
#include "tool/extraction_plan.h"

struct TrackReport {
  int index;
  std::uint32_t offsetField;  // the track table entry, never 0 here
  std::int64_t start;         // file offset of the first record; -1 when the reader takes the
                              // track as absent (past the disk's size)
  // What the track's scan found, filled by TrackReader::Read:
  std::vector<SectorRecord> records;  // in record order
  ScanEnd end;                        // where the scan stopped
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
  ReadOutcome outcome;    // never kReadFailed: that ends the inspection
  SectorAddress missing;  // for kIncomplete and kNotCut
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

// How an inspection ended.
enum class Inspection {
  kDone,
  kCannotOpen,  // the image could not be opened
  kHostFailed,  // the host failed to read it
};

// Opens path with image and inspects it into *report: its disks and their
// track tables, and the plan. Returns kDone, or kCannotOpen or kHostFailed
// with the system's reason in *reason (0 when there is none to give).
Inspection InspectImage(D88Image& image, const char* path, ImageReport* report, int* reason);

// Reads the records of a track when a report comes to it, so that only one
// track's stand in memory however many records the image holds.
class TrackReader {
 public:
  // image: the one InspectImage opened, still open.
  explicit TrackReader(D88Image& image);

  // Fills the records, end and fileEndsInside of *track, a track of disk.
  // Returns false when the host failed, and from then on.
  bool Read(const DiskReport& disk, TrackReport* track);

  bool Failed() const { return failed; }

  // The system's reason for the failure, 0 when it gave none.
  int Reason() const { return reason; }

 private:
  D88Image& image;
  int selectedDisk;
  bool failed;
  int reason;
};

// "2D", "2DD" or "2HD" for the media types that have a name, else the byte
// in hex ("0x30").
std::string MediaName(int media);

// A byte as two hex digits, upper case ("0A") or lower ("0a").
std::string HexByte(unsigned byte, bool upper = true);

#endif  // D88CUT_D88INFO_INSPECTION_H_
