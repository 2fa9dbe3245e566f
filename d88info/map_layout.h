// The map's geometry, apart from its drawing: where the head, each disk's
// panel, its answer, legend and rows, each track's label and blocks, and
// every text go, as plain values in the picture's pixels at 1x. The SVG
// writer (svg_report.cc) draws what this lays out; tests hold the layout
// itself to its promises (no text leaves its box or meets another, the
// picture's sizes, each mark where its R falls).
#ifndef D88CUT_D88INFO_MAP_LAYOUT_H_
#define D88CUT_D88INFO_MAP_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "d88info/inspection.h"
#include "d88info/text_metrics.h"
#include "tool/plan_words.h"

// --- Bounds of the picture ---------------------------------------------------------

// No picture is wider than this, whatever the file holds: the lines of
// text wrap within it and a track's records fold into one block of those
// not drawn.
constexpr int kWidestMap = 1600;

// Of a track's records, at most this many are drawn one by one; of an
// image's, at most kRecordsDrawnInAll. The rest of a track is one block
// that says how many there are, and the tracks after the image's bound is
// reached draw no record: runs of them are one row that says so. A real
// disk (a full 2DD disk has 2,560 records, a 2HD one of 26 records a track
// 4,004) is always drawn whole, and no picture of an image, however
// hostile, reaches 16 MiB.
constexpr std::size_t kRecordsDrawnPerTrack = 64;
constexpr std::size_t kRecordsDrawnInAll = 8192;

// --- Values ----------------------------------------------------------------------

struct MapBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
};

// The kinds of text the map draws, each in a style of its own (StyleOf).
enum class TextRole : std::uint8_t {
  kHeadTitle,    // the file's name, size and disks
  kNotD88,       // why the file is not a D88 image
  kAnswer,       // what d88cut cuts
  kNote,         // another line of the head
  kPanelTitle,   // a disk's index, name, media and size
  kFileName,     // a planned file's name before its verdict
  kVerdict,      // what becomes of the file
  kVerdictMark,  // a marked sector among the file's bytes
  kLegend,       // what a legend entry stands for
  kLabel,        // a track's index, C and H
  kRun,          // a run of tracks drawn as one row
  kSideNote,     // what a side that draws no records is
  kMore,         // the block of records not drawn
  kLane,         // a planned file's name above its sectors
  kMarker,       // a sector of the plan that is not there whole
  kRecordR,      // a record's R
  kCount
};

// A role's class name in the picture and its font.
struct TextStyle {
  const char* cls;
  FontStyle font;
};
const TextStyle& StyleOf(TextRole role);

// A text as drawn: at (x, baseline), within its box, which lies inside
// `within`, the block or line it labels.
struct MapText {
  TextRole role = TextRole::kNote;
  std::string words;  // as drawn (see DrawnText), folded where it did not fit
  std::string whole;  // when words are folded: the whole text, for its hover title
  int x = 0;
  int baseline = 0;
  MapBox box;
  MapBox within;
};

// The states a record is drawn in, a band of each.
enum class RecordState : std::uint8_t {
  kNormal,
  kFm,
  kOddSize,
  kDeleted,
  kOtherStatus,
  kNoDataMark,
  kNoIdMark,
  kIdCrc,
  kDataCrc,
  kCount
};

// A record's states, in the order its bands are drawn.
std::vector<RecordState> RecordStates(const SectorRecord& record);

// A sector of the plan on a track of the first disk, as the plan's reads
// found it.
enum class PlanMarkKind : std::uint8_t {
  kRead,     // read whole: its record outlined
  kShort,    // read short: its record outlined, a marker after it
  kMissing,  // no record of its ID: a marker where its R falls
  kUnder,    // kMissing, a record of its R and N standing under another C or H
  kOtherN,   // kMissing, a record of its C, H and R having another N
};

struct PlanMark {
  PlanMarkKind kind;
  std::string file;
  SectorAddress at;
  MissingReason reason;  // all but kRead
  std::int64_t offset;   // kRead, kShort: the file offset of its record; -1 when not known
};

// One block of a track's side, in the order drawn.
struct MapBlock {
  enum Kind : std::uint8_t { kRecord, kMarker, kMore } kind = kRecord;
  MapBox box;
  std::size_t record = 0;  // kRecord: index into the side's records
  int mark = -1;           // kRecord: the plan mark outlining it; kMarker: the one it stands for
  int instead = -1;        // kRecord: the kUnder or kOtherN mark it stands beside in place of
  int held = -1;           // kRecord the file ends inside: pixels of it the file holds
  bool text = false;       // whether words is drawn (a record's R, where it fits)
  MapText words;           // kRecord: its R; kMarker, kMore: what it says
};

// A planned file's name above a run of its blocks.
struct MapLane {
  std::string file;
  MapBox box;
  MapText name;
};

enum class TrackKind : std::uint8_t { kAbsent, kOutside, kPastEnd, kPresent };

// Sectors of a file that d88cut reads among the records not drawn.
struct HiddenSectors {
  std::string file;
  int first;  // R
  int last;
};

// A track as the map read it: what it draws, before it is placed.
struct MapTrack {
  int track = 0;
  TrackKind kind = TrackKind::kAbsent;
  std::size_t count = 0;  // records read
  bool allCounted = true;
  bool notRead = false;   // the image's budget was spent before it
  bool boundReached = false;  // the map's bound on records drawn kept some of its records back
  std::vector<SectorRecord> records;  // those drawn
  std::string label;                  // as drawn: its index, then the C and H of its records
  std::string labelTitle;             // the C and H of every record read; empty for none
  std::vector<PlanMark> marks;
  long long endsInRecord = -1;  // index into records
  long long endRecordInFile = 0;
  bool endsInHeader = false;
};

// One side of a cylinder's row: a track, placed.
struct MapSide : MapTrack {
  std::vector<HiddenSectors> hidden;
  MapBox labelBox;
  MapText labelText;
  std::vector<MapBlock> blocks;
  std::vector<MapLane> lanes;
  MapBox tornEdge;  // where the file ends in the headers after the records; empty else
  bool hasNote = false;
  MapBox note;  // what a side that draws no records says, and the line after it
  MapText noteWords;
};

// A row of a panel: a cylinder (tracks 2c and 2c + 1), or a run of them
// that draw nothing but the same words.
enum class RowKind : std::uint8_t {
  kCylinder,
  kAbsentRun,   // tracks the disk does not have
  kEmptyRun,    // tracks of no records
  kPastEndRun,  // tracks past the end of the file
  kNotReadRun,  // tracks after the image's budget of records read was spent
  kNotDrawnRun  // tracks after the map's bound on records drawn was reached
};

// A row as read, before it is placed.
struct MapRowSource {
  RowKind kind = RowKind::kCylinder;
  int first = 0;  // track index
  int last = 0;
  std::string words;             // a run's, as drawn
  std::vector<MapTrack> tracks;  // a cylinder's two
};

struct MapRow {
  RowKind kind = RowKind::kCylinder;
  int first = 0;
  int last = 0;
  MapBox box;
  MapText words;                // a run's
  std::vector<MapSide> sides;  // a cylinder's two
};

// A planned file's line in the answer: its outcome's mark, its name, its
// verdict and each of its marked sectors, on as many lines as they take.
struct MapVerdict {
  std::size_t file = 0;  // index into the plan's files
  MapBox mark;
  MapText name;
  std::vector<MapText> lines;
};

// What a legend entry stands for.
enum class LegendKey : std::uint8_t {
  kState,          // a record's state (see state)
  kSeveralStates,  // a record in several, a band each
  kRead,           // a sector d88cut reads
  kMissing,        // a sector d88cut needs that is not there
  kShort,          // a sector d88cut needs that is short
  kUnder,          // a sector d88cut needs under another C or H
  kOtherN,         // a sector d88cut needs of another N
  kTornEdge,       // where the file ends
  kMore,           // records not drawn
  kAbsent,         // a track the disk does not have
};

struct MapLegendEntry {
  LegendKey key = LegendKey::kState;
  RecordState state = RecordState::kNormal;
  MapBox box;  // the entry's, swatch and words
  MapBox swatch;
  MapText words;
};

struct MapPanel {
  const DiskReport* disk = nullptr;
  MapBox box;
  MapText title;
  std::size_t nameFrom = 0;  // the disk's name within title.words, set in a font of its own
  std::size_t nameSize = 0;
  std::vector<MapText> answer;
  std::vector<MapVerdict> verdicts;
  MapBox legendBox;
  std::vector<MapLegendEntry> legend;
  int labelWidth = 0;
  std::vector<MapRow> rows;
};

// A disk's panel as read, before it is placed.
struct MapPanelSource {
  const DiskReport* disk = nullptr;
  std::string titleBefore, titleName, titleAfter;  // as drawn: the name set apart
  std::vector<std::string> answer;                 // as drawn
  std::vector<std::vector<std::string>> verdicts;  // as drawn, a planned file's lines each
  std::vector<MapRowSource> rows;
  int top = 0;  // where the panel stands
};

// The blocks the map keeps placed between laying it out and writing it:
// a panel of them costs some hundreds of kilobytes; one past them is
// placed again when it is written.
constexpr std::size_t kBlocksKeptPlaced = 2048;

// The map: its size and head placed, its panels as read. A panel is kept
// placed while the panels kept hold at most kBlocksKeptPlaced blocks; any
// other is placed again when it is asked for (TakePanel), so that only
// one large panel stands in memory at a time, however many disks the
// image holds.
struct MapLayout {
  int width = 0;
  int height = 0;
  int content = 0;  // the width everything is placed within
  MapBox head;
  std::vector<MapText> headLines;
  std::vector<MapPanelSource> panels;
  std::vector<std::optional<MapPanel>> placed;  // one for each panel, kept or not
};

// Lays out the map of report in language, reading each track through
// tracks once. Returns the host's failure of kRead, if any.
Status LayOutMap(const ImageReport& report, TrackReader& tracks, const Language& language,
                 MapLayout* layout);

// Panel `index` of layout, placed.
MapPanel LayOutPanel(const ImageReport& report, const MapLayout& layout, std::size_t index,
                     const Language& language);

// Panel `index` of layout, placed: the one kept, which it gives up, or
// else placed again.
MapPanel TakePanel(const ImageReport& report, MapLayout* layout, std::size_t index,
                   const Language& language);

#endif  // D88CUT_D88INFO_MAP_LAYOUT_H_
