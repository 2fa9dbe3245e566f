// d88merge's library: several dumps of one worn disk joined, sector by
// sector, into one plain D88 image that holds the best copy any dump holds.
// Everything is decided here once, as values (which copy of each sector is
// taken, from which dump and why, what d88cut cuts from each dump and from
// the result); the words and the JSON are made from those values elsewhere
// (merge_words.h, merge_json.h). The dumps are read through D88Image's own
// scans, so that d88merge and d88cut never disagree on what a dump holds.
//
// What a dump holds of a sector ID (C, H, R, N) on a track is its first
// record of that ID, the one d88cut reads; a copy is whole when the file
// holds 128 << N bytes of its data or more, and clean when it is whole and
// its status is normal or deleted data (a deleted mark is the disk's, not
// damage). Per ID:
//   - clean copies that all agree: the earliest dump's;
//   - clean copies that differ: the one most dumps hold, a tie going to the
//     earliest dump on the command line;
//   - no clean copy: the earliest dump's of the longest copies, marked as
//     it was, or with the majority option and three copies or more a
//     byte-wise majority of them, still marked;
//   - an ID that only some dumps hold comes from those.
#ifndef D88CUT_D88MERGE_MERGE_H_
#define D88CUT_D88MERGE_MERGE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "host/status.h"
#include "tool/extraction_plan.h"

// The most dumps one run merges: a set of dumps is a bit mask.
constexpr int kMostDumpsMerged = 64;
using DumpSet = std::uint64_t;  // bit i: dump i, counted from 0 for the first on the command line

inline DumpSet DumpBit(int dump) { return DumpSet{1} << dump; }

// What a run reads and says is bounded, so that no dumps, however hostile,
// make it slow or large; real disks, with a few dozen records a track, are
// always merged whole, and what is left out is said.
//
// Of each dump's track, the first kRecordsMergedPerTrack records are read,
// while their data stays within kTrackDataMerged bytes. Over the run,
// kMergeRecordsReadInAll records and kMergeDataReadInAll bytes of their data
// are read, an equal share of each from each dump (16,384 records and 4 MiB
// from each of 64). The output stays within kMostOutputBytes: a
// track that would pass it is left out. Of the sectors that needed a choice,
// kSectorsListedPerTrack of a track and kSectorsListedInAll of the run are
// described one by one; the others are counted.
constexpr int kRecordsMergedPerTrack = 512;
constexpr std::int64_t kTrackDataMerged = std::int64_t{128} * 1024;
constexpr std::int64_t kMergeRecordsReadInAll = std::int64_t{1} << 20;
constexpr std::int64_t kMergeDataReadInAll = std::int64_t{256} << 20;
constexpr std::int64_t kMostOutputBytes = std::int64_t{16} << 20;
constexpr int kSectorsListedPerTrack = 256;
constexpr int kSectorsListedInAll = 4096;

struct MergeOptions {
  bool force = false;     // take dumps that share few sector IDs with the first
  bool majority = false;  // a byte-wise majority of three or more copies, none clean
};

// How a sector's copy was chosen.
enum class Choice : std::uint8_t {
  kAlike,           // every dump that holds its track holds it clean, and all alike
  kCleanWhereHeld,  // clean copies all alike, but some dump has it short, in error or absent
  kHeldByMost,      // clean copies differ: the one most dumps hold
  kTieEarliest,     // clean copies differ and tie: the earliest dump's
  kLongestDamaged,  // no clean copy: the earliest of the longest, still marked
  kByteMajority,    // no clean copy: a byte-wise majority of three or more, still marked
};

// Whether the sector is still unusable in the result: no dump held it clean.
inline bool StaysUnusable(Choice choice) {
  return choice == Choice::kLongestDamaged || choice == Choice::kByteMajority;
}

// Dumps whose copies carry one mark of the disk (a deleted mark or status).
struct MarkGroup {
  std::uint8_t deleted;
  std::uint8_t status;
  DumpSet dumps;
};

// What was decided for one sector ID of a track.
struct SectorDecision {
  std::uint8_t c, h, r, n;
  Choice choice;
  std::int8_t from;                 // the dump whose copy (or header, for a majority) was taken
  DumpSet held;                     // dumps that hold a copy
  DumpSet whole;                    // of those, the whole ones
  DumpSet clean;                    // of those, the clean ones
  DumpSet taken;                    // dumps whose copy is the one written; for a majority, the
                                    // copies that voted
  std::vector<DumpSet> otherSides;  // clean copies unlike the one taken, one set per variant
  std::vector<MarkGroup> marks;     // the marks of the copies held, other than none
  std::int32_t bytes;               // of the copy written
  std::uint8_t deleted, status;     // of the copy written
};

// Why a dump's track was not read whole.
struct TrackCut {
  DumpSet byTrackBound;  // past kRecordsMergedPerTrack records or kTrackDataMerged bytes
  DumpSet byShare;       // the dump's share of kMergeRecordsReadInAll or kMergeDataReadInAll
                         // was spent
};

struct TrackOutcome {
  int track;
  DumpSet held;   // dumps whose disk holds the track with at least one record
  int records;    // records written
  int orderFrom;  // the dump whose record order the track follows
  int alike;      // sectors of Choice::kAlike, not listed
  int decided;    // sectors decided otherwise: listed, then unlisted
  std::vector<SectorDecision> listed;
  TrackCut cut;
  DumpSet duplicates;  // dumps that hold an ID twice: the later records are left out
  bool leftOut;        // the output would have passed kMostOutputBytes: written absent
};

struct DiskOutcome {
  int index;
  DumpSet held;    // dumps that hold the disk
  int headerFrom;  // the dump whose header the output's carries
  std::string name;
  int media;
  int writeProtect;
  std::int64_t size;                 // in the output
  std::vector<TrackOutcome> tracks;  // every track some dump holds, in track order
};

// What d88cut makes of a planned file in one image.
enum class FileState : std::uint8_t {
  kWhole,       // cut, every sector it holds bytes of plain
  kMarked,      // cut, holding bytes of sectors the disk marks (CRC errors, deleted data)
  kIncomplete,  // a MUS file cut without some of its sectors
  kNotCut,
  kUnreadable,  // the image could not be read back
};

struct FileVerdicts {
  std::string name;
  std::vector<FileState> dumps;  // from each dump alone
  FileState merged;
};

// Why a run merged nothing.
enum class Refusal : std::uint8_t {
  kNone,
  kDumpCount,     // fewer than two dumps, or more than kMostDumpsMerged
  kOutIsADump,    // the output is one of the dumps (dump)
  kCannotTell,    // the host cannot tell whether the output is one of the dumps (dump, or -1)
  kNoDisk,        // dump holds no whole disk
  kMediaDiffers,  // disk of dump has media, not the firstMedia of the first dump holding it
  kAnotherDisk,   // dump shares few sector IDs with the first (see IdAgreement)
};

// How far a dump's sector IDs agree with the first dump's, on the tracks
// both hold: IDs both hold, and IDs either holds.
struct IdAgreement {
  std::int64_t shared = 0;
  std::int64_t compared = 0;
  // Fewer than half shared: probably another disk. No track in common
  // tells nothing.
  bool Few() const { return compared > 0 && shared * 2 < compared; }
};

struct MergeReport {
  std::vector<std::string> dumps;  // the paths as given
  std::string out;
  MergeOptions options;
  Refusal refusal = Refusal::kNone;
  int dump = -1;  // the dump refused, or whose reading failed
  int disk = -1;  // kMediaDiffers: the disk
  int media = -1;
  int firstMedia = -1;
  std::vector<int> diskCounts;          // of each dump
  std::vector<IdAgreement> agreement;   // of each dump with the first; the first's is empty
  std::vector<std::int64_t> shareLeft;  // records each dump's share had left at the end
  std::vector<std::int64_t> dataLeft;   // bytes of data each dump's share had left
  std::vector<DiskOutcome> disks;
  bool planApplies = false;  // the first disk is 2D or 2DD: d88cut cuts from it
  std::vector<FileVerdicts> files;
  std::int64_t outputBytes = 0;
  int listedInAll = 0;  // sectors listed, of kSectorsListedInAll
};

// Merges the dumps at paths (2 to kMostDumpsMerged, in the order given) into a
// D88 image at out, written whole or not at all, and describes the run in
// *report. Returns the failure, if any: kOpen or kRead of report->dump,
// kCreate, kWrite, kFlush, kClose or kRename of out, or kRead when out
// cannot be read back for d88cut's verdicts. A refusal (report->refusal)
// is no failure: nothing is written then.
Status MergeDumps(const std::vector<std::string>& paths, const std::string& out,
                  const MergeOptions& options, MergeReport* report);

// Whether the images at paths are dumps of one disk: each disk the first
// holds has the same name and media in every other, and the sector IDs of
// each agree with the first's on the tracks both hold (IdAgreement).
// Reads only the tracks' records, within the same bounds. *failure gets
// the failure of kOpen or kRead, if any; the answer is then false.
bool DumpsOfOneDisk(const std::vector<std::string>& paths, Status* failure);

#endif  // D88CUT_D88MERGE_MERGE_H_
