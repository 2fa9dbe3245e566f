// The extraction plan: where PROG, DATA and MUS00 to MUS03 lie on the 2D and
// 2DD editions of the disk, which bytes of those sectors make up each file,
// and what becomes of each file on a given disk. It reads and decides; the
// writing is d88cut's (see cut_files.h), so that d88info can foretell it.
//
// Every sector of the layout has size code N = 3 (1,024 bytes) and a track
// holds R 1 to 5, so a run past R 5 goes on at R 1 of the next track index.
// The sector IDs are the same on both editions; only the track index in the
// file differs.
#ifndef D88CUT_TOOL_EXTRACTION_PLAN_H_
#define D88CUT_TOOL_EXTRACTION_PLAN_H_

#include <cstddef>
#include <cstdint>

#include "host/status.h"
#include "image/d88_image.h"

constexpr int kPlanSizeCode = 3;            // 128 << 3 = 1,024-byte sectors
constexpr int kPlanFirstSector = 1;         // R of a track's first sector
constexpr int kPlanLastSector = 5;          // R of a track's last sector
constexpr int kExtractBufferSize = 819200;  // a whole 2DD disk: 80 x 2 x 5 x 1,024

// Bytes of a span that go to the file, counted from the span's first byte.
struct Slice {
  std::int32_t offset;
  std::int32_t length;
};

// A file read whole or not at all: its first sector and how far to read.
struct Span {
  const char* name;
  std::int32_t track2dd;  // track index on the 2DD edition
  std::int32_t track2d;   // track index on the 2D edition
  std::int32_t c;
  std::int32_t h;
  std::int32_t r;
  std::int32_t length;
};

// PROG: sectors R 2 to 5 of C 4, H 1. After a 7-byte lead come sixteen
// records of 255 bytes, each followed by 4 bytes that are not part of the
// file. The last record runs 51 bytes past the 4,096 read; those are zeros.
inline constexpr Span kProgSpan = {"PROG", 17, 9, 4, 1, 2, 4096};
inline constexpr Slice kProgSlices[] = {
    {7, 255},    {266, 255},  {525, 255},  {784, 255},  {1043, 255}, {1302, 255},
    {1561, 255}, {1820, 255}, {2079, 255}, {2338, 255}, {2597, 255}, {2856, 255},
    {3115, 255}, {3374, 255}, {3633, 255}, {3892, 255},
};

// DATA: sectors R 1 to 5 of C 5, H 0. The file lies wholly in R 1 and R 2;
// R 3 to 5 must be there all the same, or the disk is not taken for the one
// this plan describes.
inline constexpr Span kDataSpan = {"DATA", 20, 10, 5, 0, 1, 5120};
inline constexpr Slice kDataSlices[] = {
    {303, 238}, {545, 255}, {804, 255}, {1063, 255}, {1322, 255}, {1581, 213},
};

// A MUS file: written when at least its first sector is there.
struct CutEntry {
  std::int32_t track;  // track index on the 2DD edition; 0 ends the table
  std::int32_t c;
  std::int32_t h;
  std::int32_t r;
  std::int32_t offset;
  std::int32_t length;
};

// The 2DD indices do not follow 4 x C + H here (that gives 113): the music
// lies on track 115. On 2D the index is H + 2 x C, which gives 57.
inline constexpr CutEntry kMusTable[] = {
    {115, 28, 1, 1, 0, 1024},  // MUS00: R 1
    {115, 28, 1, 2, 0, 1024},  // MUS01: R 2
    {115, 28, 1, 3, 0, 2048},  // MUS02: R 3, R 4
    {115, 28, 1, 5, 0, 2048},  // MUS03: R 5, then C 29, H 0, R 1 on the next track
    {0, 0, 0, 0, 0, 0},
};

constexpr int MusRowCount() {
  int rows = 0;
  while (kMusTable[rows].track != 0) ++rows;
  return rows;
}

// PROG, DATA, then a file for each MUS row.
constexpr int kPlannedFileCount = 2 + MusRowCount();

// The track index of a span on the disk of mediaType (2D or 2DD).
int SpanTrack(const Span& span, int mediaType);

// The track index of a MUS row on the disk of mediaType: the row's own on
// 2DD, H + 2 x C on 2D.
int MusTrack(const CutEntry& entry, int mediaType);

// The name of the MUS file of table row `row`: "MUS00" for row 0.
struct MusName {
  explicit MusName(int row);
  char text[8];
};

// One file of the plan on one edition of the disk.
struct PlannedFile {
  char name[8];
  SectorAddress first;  // where its read starts
  std::int32_t length;  // bytes read from there on, in sectors of kPlanSizeCode
  bool wholeRead;       // written only when all of them were read
  const Slice* slices;  // the file's bytes in the read, or null for `single`
  std::int32_t sliceCount;
  Slice single;
  const Slice* Slices() const { return slices != nullptr ? slices : &single; }
};

// File `index` of the plan (0 to kPlannedFileCount - 1, in the order they
// are cut) on the disk of mediaType.
PlannedFile PlannedFileAt(int index, int mediaType);

// Selects disk `index` of the image (d88cut reads only the first) and sets
// the plan's sector range. Returns true when that disk is 2D or 2DD, the
// only disks the plan knows.
bool SelectPlanDisk(D88Image& image, int index = 0);

// What reading a planned file found.
enum class ReadOutcome {
  kComplete,    // every sector of the read is there
  kIncomplete,  // a MUS file whose first sector is there, but not all
  kNotCut,      // its sectors are not there: no file
  kReadFailed,  // the host failed to read them: no file
};

// A sector whose bytes a file holds, and that its header marks as doubtful:
// a deleted mark, or a status other than normal (see MarkWords).
struct MarkedSector {
  SectorAddress at;
  std::uint8_t deleted;
  std::uint8_t status;
};

// The most sectors a planned file is read from.
constexpr int kMostSectorsOfAFile = 5;
static_assert(kMostSectorsOfAFile <= kRunSectorsKept, "the reader keeps account of every one");

struct FileRead {
  ReadOutcome outcome;
  SectorAddress missing;  // kIncomplete, kNotCut: the first sector missing or short
  Status status;          // kReadFailed: the host's failure
  // kComplete, kIncomplete: the marked sectors whose bytes the file holds,
  // in the order of the read.
  std::int32_t markedCount;
  MarkedSector marked[kMostSectorsOfAFile];
};

// The sectors file's read goes through, in order, on the selected disk of
// image (whose sector range SelectPlanDisk set): up to capacity of them
// are stored. Returns how many there are.
int PlannedSectors(const D88Image& image, const PlannedFile& file, SectorAddress* sectors,
                   int capacity);

// Reads file's sectors from the selected disk into the extraction buffer,
// cleared first as far as the file reaches, and says what becomes of the
// file and which of the sectors it holds bytes of are marked on the disk.
// The buffer then holds the file's slices until the next read.
FileRead ReadPlannedFile(D88Image& image, const PlannedFile& file);

template <std::size_t kCount>
constexpr int SlicesLength(const Slice (&slices)[kCount]) {
  int length = 0;
  for (const Slice& slice : slices) length += slice.length;
  return length;
}

constexpr int LargestMusFile() {
  int largest = 0;
  for (int row = 0; row < MusRowCount(); ++row) {
    if (kMusTable[row].length > largest) largest = kMusTable[row].length;
  }
  return largest;
}

constexpr int Larger(int a, int b) { return a > b ? a : b; }

// The largest file of the plan, in bytes.
constexpr int kLargestPlannedFile =
    Larger(Larger(SlicesLength(kProgSlices), SlicesLength(kDataSlices)), LargestMusFile());

// Gathers file's slices, as the last ReadPlannedFile of it left them in the
// buffer, into bytes, which holds capacity. Returns the file's size, or -1
// when it does not fit.
int GatherPlannedFile(const PlannedFile& file, unsigned char* bytes, int capacity);

#endif  // D88CUT_TOOL_EXTRACTION_PLAN_H_
