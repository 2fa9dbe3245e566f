// The map: one SVG picture of an image, for a browser. Its head says what
// the file is; each disk's panel opens with what d88cut cuts from it, then
// draws its tracks a cylinder to a row, side 0 beside side 1, with a block
// per record as wide as its data. Runs of tracks that hold nothing are one
// row. The picture is laid out before it is written, since its root element
// states its size: every track is read once, and what a row draws is kept
// (a bounded few records of each) until it is written.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "d88info/report.h"
#include "d88info/text.h"
#include "d88info/words.h"
#include "host/paths.h"
#include "tool/plan_words.h"

namespace {

// --- Geometry, in pixels at 1x --------------------------------------------------
//
// A record is as wide as its data, one pixel per kBytesPerPixel bytes, so
// that a 1,024-byte sector is 64 wide and four times a 256-byte one; a
// record of no data still shows as a sliver, and one of more than
// kWidestRecordBytes (no real sector is) is drawn at that width, its title
// saying the size.
constexpr int kBytesPerPixel = 16;
constexpr int kNarrowestRecord = 3;
constexpr int kWidestRecordBytes = 16384;
constexpr int kRecordHeight = 14;
constexpr int kRowGap = 4;
constexpr int kLaneHeight = 12;  // above a row that holds sectors d88cut reads: their files' names
constexpr int kRunRowHeight = 16;
constexpr int kMargin = 12;
constexpr int kLineHeight = 15;  // of the head's and the answers' lines
constexpr int kHeadTitleHeight = 19;
constexpr int kPanelTitleHeight = 20;
constexpr int kPanelGap = 18;
constexpr int kSideGap = 18;  // between side 0 and side 1 of a row
constexpr int kLabelGap = 5;  // between a track's label and its records
constexpr int kBlockGap = 1;
constexpr int kPadding = 3;  // around text inside a block
constexpr int kSwatchWidth = 26;
constexpr int kLegendRowHeight = 17;
constexpr int kNarrowestPicture = 720;  // what the legend and the head lines wrap within
constexpr int kVerdictIndent = 16;      // the outcome's mark stands before the file's name
constexpr int kVerdictNameWidth = 50;
constexpr int kTornEdgeWidth = 6;

// Of a track's records, at most this many are drawn one by one; the rest
// is one block that says how many more there are. Real formats put at most
// a few dozen records on a track, so a real track is always drawn whole;
// with the image's own bound on records listed (kRecordsListedInAll), it
// keeps the picture of any image below 16 MiB.
constexpr std::size_t kRecordsDrawnPerTrack = 64;

// --- Text, and how wide it is ---------------------------------------------------

// The font sizes of the map's kinds of text.
constexpr double kHeadTitleSize = 14;
constexpr double kTextSize = 11;
constexpr double kPanelTitleSize = 12;
constexpr double kLabelSize = 9;
constexpr double kRecordTextSize = 8;
constexpr double kLaneTextSize = 9;

// How wide text is drawn, over-reckoned a little so that it never runs out
// of the block made for it: advance widths of the widest common sans-serif
// (the one the map asks for first), in ems, by kind of character.
double Ems(unsigned long code) {
  if (code == ' ') return 0.32;
  if (code < 0x80) {
    const char c = static_cast<char>(code);
    if (std::string("ijl.,:;'!|()[]{}\"`").find(c) != std::string::npos) return 0.40;
    if (std::string("frt/-").find(c) != std::string::npos) return 0.48;
    if (c == 'M' || c == 'W' || c == 'm' || c == 'w' || c == '@' || c == '%') return 1.0;
    if (c >= '0' && c <= '9') return 0.64;
    if (c >= 'A' && c <= 'Z') return 0.78;
    return 0.64;
  }
  // East Asian characters are a full em, halfwidth katakana half of one.
  if (code >= 0xFF61 && code <= 0xFF9F) return 0.55;
  if (code >= 0x1100) return 1.0;
  return 0.8;
}

int TextWidth(const std::string& utf8, double size, bool bold = false) {
  double ems = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Character character = Utf8CharacterAt(utf8, i);
    ems += Ems(character.code);
    i += character.length;
  }
  return static_cast<int>(ems * size * (bold ? 1.12 : 1.0)) + 2;
}

std::string Text(long long value) { return std::to_string(value); }

// Text fit for XML 1.0 character data and attribute values: what Escaped
// leaves (no control byte, no noncharacter, valid UTF-8) with the markup
// characters escaped.
std::string Xml(const std::string& text) {
  std::string out;
  for (char c : Escaped(text, false)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A text element at (x, y), its baseline, of class cls.
std::string TextAt(int x, int y, const std::string& cls, const std::string& words,
                   const std::string& extra = "") {
  return "<text class=\"" + cls + "\" x=\"" + Text(x) + "\" y=\"" + Text(y) + "\"" + extra + ">" +
         Xml(words) + "</text>";
}

std::string RectAt(int x, int y, int width, int height, const std::string& cls = "") {
  return "<rect" + (cls.empty() ? std::string() : " class=\"" + cls + "\"") + " x=\"" + Text(x) +
         "\" y=\"" + Text(y) + "\" width=\"" + Text(width) + "\" height=\"" + Text(height) + "\"/>";
}

// --- A record's states ----------------------------------------------------------

// The states a record is drawn in: a band of each, so that a record in
// several shows every one. The colours are the Okabe-Ito palette, which
// colour-blind readers tell apart; each state has a pattern of its own too.
struct State {
  const char* name;     // its class name
  const char* legend;   // what the legend calls it (in English: see Translated)
  const char* colour;   // the fill under the pattern
  const char* pattern;  // drawn over the colour in a 6 x 6 tile
};

enum StateIndex {
  kNormal,
  kFm,
  kOddSize,
  kDeleted,
  kOtherStatus,
  kNoDataMark,
  kNoIdMark,
  kIdCrc,
  kDataCrc,
  kStateCount
};

const State kStates[kStateCount] = {
    {"normal", N_("normal"), "#E4E4E4", ""},
    {"fm", N_("FM (single density)"), "#56B4E9", R"(<circle cx="3" cy="3" r="1.3"/>)"},
    {"odd-size", N_("data size not 128 << N"), "#FFFFFF",
     R"(<path d="M0 0h3v3H0zM3 3h3v3H3z"/>)"},
    {"deleted", N_("deleted data"), "#CC79A7", R"(<path d="M0 6L6 0" stroke-width="1.2"/>)"},
    {"other-status", N_("other status"), "#F0E442",
     R"(<path d="M0 3h6M3 0v6" stroke-width=".8"/>)"},
    {"no-data-mark", StatusWords(d88::kStatusNoDataMark), "#009E73",
     R"(<path d="M3 0v6" stroke-width="1.5"/>)"},
    {"no-id-mark", StatusWords(d88::kStatusNoIdMark), "#0072B2",
     R"(<path d="M0 3h6" stroke-width="1.5"/>)"},
    {"id-crc", StatusWords(d88::kStatusIdCrcError), "#E69F00",
     R"(<path d="M0 6L6 0M0 0L6 6" stroke-width="1"/>)"},
    {"data-crc", StatusWords(d88::kStatusDataCrcError), "#D55E00",
     R"(<path d="M0 0L6 6" stroke-width="1.2"/>)"},
};

std::vector<StateIndex> RecordStates(const SectorRecord& record) {
  std::vector<StateIndex> states;
  if (record.density == d88::kDensitySingle) states.push_back(kFm);
  if (!HoldsNominalSize(record)) states.push_back(kOddSize);
  if (record.deleted != d88::kDeletedNone || record.status == d88::kStatusDeletedData) {
    states.push_back(kDeleted);
  }
  switch (record.status) {
    case d88::kStatusNormal:
    case d88::kStatusDeletedData:
      break;
    case d88::kStatusIdCrcError:
      states.push_back(kIdCrc);
      break;
    case d88::kStatusDataCrcError:
      states.push_back(kDataCrc);
      break;
    case d88::kStatusNoIdMark:
      states.push_back(kNoIdMark);
      break;
    case d88::kStatusNoDataMark:
      states.push_back(kNoDataMark);
      break;
    default:
      states.push_back(kOtherStatus);
  }
  if (states.empty()) states.push_back(kNormal);
  return states;
}

int RecordWidth(int bytes) {
  return std::max(kNarrowestRecord, std::min(bytes, kWidestRecordBytes) / kBytesPerPixel);
}

// --- What a row draws -----------------------------------------------------------

// A sector of the plan on a track, as the plan's own read found it.
struct PlanMark {
  enum Kind { kRead, kShort, kMissing } kind;
  std::string file;
  SectorAddress at;
  std::int64_t offset;  // kRead, kShort: the file offset of its record
  std::string why;      // kShort, kMissing: what the verdict says of it
};

// One block of a row's side, in the order drawn.
struct Block {
  enum Kind { kRecord, kMarker, kMore } kind;
  std::size_t record = 0;  // kRecord: index in the track's records
  int mark = -1;           // kRecord: the plan mark outlining it; kMarker: the one it stands for
  int x = 0;               // from the start of the side's area
  int width = 0;
  std::string words;  // kMarker, kMore
};

enum class TrackKind { kNone, kOutside, kPastEnd, kPresent };

// A track as the map draws it: what its one read found, trimmed to what
// is drawn.
struct TrackView {
  int index = 0;
  TrackKind kind = TrackKind::kNone;
  std::vector<SectorRecord> records;  // those drawn, at most kRecordsDrawnPerTrack
  std::size_t count = 0;              // records read
  bool allCounted = true;
  bool notRead = false;  // the image's budget was spent before it
  long long endsInRecord = -1;
  bool endsInHeader = false;
  long long endRecordInFile = 0;  // bytes of records[endsInRecord] the file holds
  std::string label;              // its index, then the C and H of its records
  std::string labelTitle;
  std::vector<PlanMark> marks;
  std::vector<Block> blocks;
  int width = 0;  // of the blocks, torn edge included
  bool lane = false;
};

// A row of a panel: a cylinder (tracks 2c and 2c + 1), or a run of them
// that hold nothing.
struct Row {
  int first;  // track index
  int last;
  bool run;           // a run of tracks drawn as one line
  bool pastEnd;       // a run of tracks past the end of the file, not absent ones
  std::string words;  // of a run
  TrackView sides[2];
  int height;
};

struct Panel {
  const DiskReport* disk;
  std::vector<std::string> answer;  // lines above the tracks
  bool verdicts;                    // the answer lists the plan's files
  std::vector<Row> rows;
  int labelWidth = 0;
  int sideWidth[2] = {0, 0};
  int width = 0;
  int height = 0;
};

// "C 4 H 1", or "C mixed" where the records differ, with every value in
// the title.
void LabelTrack(TrackView* view, const std::vector<SectorRecord>& all, const Language& language) {
  view->label = Text(view->index);
  if (all.empty()) return;
  std::vector<int> cs, hs;
  for (const SectorRecord& record : all) {
    cs.push_back(record.c);
    hs.push_back(record.h);
  }
  const std::string mixed = Say(language, "mixed");
  const std::string c = AllEqual(cs) ? Text(cs.front()) : mixed;
  const std::string h = AllEqual(hs) ? Text(hs.front()) : mixed;
  view->label = Say(language, "{track}: C {c} H {h}",
                    {{"track", view->index}, {"c", c.c_str()}, {"h", h.c_str()}});
  view->labelTitle = Say(language, "track {track}: records of C {cs}, H {hs}",
                         {{"track", view->index},
                          {"cs", DistinctValues(cs, language).c_str()},
                          {"hs", DistinctValues(hs, language).c_str()}});
}

// The plan's sectors on each track of the first disk, as its reads found
// them: those read, the short one a read stopped at, or the missing one.
std::vector<PlanMark> PlanMarksOn(const PlanReport& plan, int track, const Language& language) {
  std::vector<PlanMark> marks;
  constexpr int kWhole = d88::kSectorLengthBase << kPlanSizeCode;
  for (const PlannedFileReport& file : plan.files) {
    for (const RunSector& sector : file.found) {
      if (sector.at.track != track) continue;
      const bool whole = sector.copied == kWhole;
      marks.push_back({whole ? PlanMark::kRead : PlanMark::kShort, file.name, sector.at,
                       sector.offset,
                       whole ? "" : ShortfallWords(file.Reason(), file.read.missing, language)});
    }
    const bool missing =
        file.read.outcome != ReadOutcome::kComplete &&
        (file.Reason().kind == Shortfall::kNoRecord || file.Reason().kind == Shortfall::kTrackAbsent ||
         file.Reason().kind == Shortfall::kTrackPastEnd);
    if (missing && file.read.missing.track == track) {
      marks.push_back({PlanMark::kMissing, file.name, file.read.missing, -1,
                       ShortfallWords(file.Reason(), file.read.missing, language)});
    }
  }
  return marks;
}

std::string MarkerWords(const PlanMark& mark, const Language& language) {
  const std::initializer_list<PhraseField> fields = {{"r", mark.at.r}, {"file", mark.file.c_str()}};
  return mark.kind == PlanMark::kShort ? Say(language, "R {r} short: {file}", fields)
                                       : Say(language, "R {r} missing: {file}", fields);
}

int MarkerWidth(const std::string& words) {
  return TextWidth(words, kRecordTextSize, true) + 2 * kPadding;
}

// Sectors of a file that d88cut reads among the records not drawn.
struct HiddenSectors {
  std::string file;
  int first;  // R
  int last;
};

// What the block of records not drawn says: how many, and which of the
// plan's sectors lie among them.
std::string MoreWords(const TrackView& view, const std::vector<HiddenSectors>& hidden,
                      const Language& language) {
  std::string words;
  if (view.notRead) {
    words = Say(language, "not read: {bound}", {{"bound", ReadBoundWords(language).c_str()}});
  } else {
    const std::initializer_list<PhraseField> count = {
        {"count", static_cast<long long>(view.count - view.records.size())}};
    words = view.allCounted ? Say(language, "{count} more records", count)
                            : Say(language, "more than {count} more records", count);
  }
  for (const HiddenSectors& sectors : hidden) {
    const std::initializer_list<PhraseField> fields = {{"words", words.c_str()},
                                                       {"file", sectors.file.c_str()},
                                                       {"first", sectors.first},
                                                       {"last", sectors.last}};
    words = sectors.last > sectors.first
                ? Say(language, "{words}; {file}'s R {first} to {last} among them", fields)
                : Say(language, "{words}; {file}'s R {first} among them", fields);
  }
  return words;
}

// Lays out the blocks of a track: its records in record order, the plan's
// missing sectors where their R falls, and one block for what is not
// drawn.
void LayOutTrack(TrackView* view, const Language& language) {
  std::vector<int> outlined(view->records.size(), -1);
  std::vector<HiddenSectors> hidden;
  std::vector<int> missing;
  for (std::size_t m = 0; m < view->marks.size(); ++m) {
    const PlanMark& mark = view->marks[m];
    if (mark.kind == PlanMark::kMissing) {
      missing.push_back(static_cast<int>(m));
      continue;
    }
    bool drawn = false;
    for (std::size_t i = 0; i < view->records.size(); ++i) {
      if (view->records[i].offset == mark.offset) {
        outlined[i] = static_cast<int>(m);
        drawn = true;
      }
    }
    if (!drawn) {
      // "PROG's R 2 to 5": the sectors of a file come in a run.
      if (!hidden.empty() && hidden.back().file == mark.file &&
          hidden.back().last + 1 == mark.at.r) {
        hidden.back().last = mark.at.r;
      } else {
        hidden.push_back({mark.file, mark.at.r, mark.at.r});
      }
    }
  }
  int x = 0;
  const auto place = [&](Block block) {
    block.x = x;
    x += block.width + kBlockGap;
    view->blocks.push_back(std::move(block));
  };
  const auto placeMissingBefore = [&](int r) {
    for (auto it = missing.begin(); it != missing.end();) {
      const PlanMark& mark = view->marks[static_cast<std::size_t>(*it)];
      if (r >= 0 && mark.at.r >= r) {
        ++it;
        continue;
      }
      const std::string words = MarkerWords(mark, language);
      place({Block::kMarker, 0, *it, 0, MarkerWidth(words), words});
      it = missing.erase(it);
    }
  };
  for (std::size_t i = 0; i < view->records.size(); ++i) {
    const SectorRecord& record = view->records[i];
    placeMissingBefore(record.r);
    Block block{Block::kRecord, i, outlined[i], 0, RecordWidth(record.size), ""};
    place(block);
    if (outlined[i] >= 0) {
      const PlanMark& mark = view->marks[static_cast<std::size_t>(outlined[i])];
      view->lane = true;
      if (mark.kind == PlanMark::kShort) {
        const std::string words = MarkerWords(mark, language);
        place({Block::kMarker, 0, outlined[i], 0, MarkerWidth(words), words});
      }
    }
  }
  placeMissingBefore(-1);
  if (view->notRead || view->records.size() < view->count || !view->allCounted) {
    const std::string words = MoreWords(*view, hidden, language);
    place({Block::kMore, 0, -1, 0, TextWidth(words, kLabelSize) + 2 * kPadding, words});
  }
  view->width = std::max(0, x - kBlockGap);
  if (view->endsInHeader) view->width += kTornEdgeWidth + 2;
}

// What a side that draws no records says instead.
std::string EmptySideWords(const TrackView& view, const Language& language) {
  switch (view.kind) {
    case TrackKind::kNone:
      return Say(language, "absent");
    case TrackKind::kOutside:
      return Say(language, "absent: past the disk size");
    case TrackKind::kPastEnd:
      return Say(language, "past the end of the file");
    case TrackKind::kPresent:
      break;
  }
  return view.notRead || !view.records.empty() ? "" : Say(language, "no records");
}

int SideWidth(const TrackView& view, const Language& language) {
  const std::string empty = EmptySideWords(view, language);
  int width = view.width;
  if (!empty.empty()) width += TextWidth(empty, kLabelSize) + (view.blocks.empty() ? 0 : 4);
  return width;
}

// --- Reading the tracks: the one pass ------------------------------------------

TrackKind KindOf(const TrackReport& track) {
  if (track.start < 0) return TrackKind::kOutside;
  return track.pastFileEnd ? TrackKind::kPastEnd : TrackKind::kPresent;
}

Status ViewTrack(const ImageReport& report, const DiskReport& disk, const TrackReport& entry,
                 TrackReader& tracks, TrackView* view, const Language& language) {
  view->kind = KindOf(entry);
  view->label = Text(view->index);
  if (view->kind != TrackKind::kPresent) return Status();
  TrackReport track = entry;
  const Status status = tracks.Read(disk, &track);
  if (!status.ok()) return status;
  const std::size_t drawn = std::min({track.records.size(), track.listed, kRecordsDrawnPerTrack});
  view->count = track.records.size();
  view->allCounted = track.allCounted;
  view->notRead = track.records.empty() && track.end == ScanEnd::kBudgetSpent;
  view->records.assign(track.records.begin(),
                       track.records.begin() + static_cast<std::ptrdiff_t>(drawn));
  if (track.endsInRecord >= 0 && static_cast<std::size_t>(track.endsInRecord) < drawn) {
    view->endsInRecord = track.endsInRecord;
    view->endRecordInFile =
        DataInFile(track.records[static_cast<std::size_t>(track.endsInRecord)], report.fileSize);
  }
  view->endsInHeader = track.endsInHeader && drawn == track.records.size();
  LabelTrack(view, track.records, language);
  return Status();
}

// Whether a track draws nothing but the word for it, and no sector of the
// plan lies on it: runs of such tracks are one row.
bool Blank(const TrackView& view) {
  return (view.kind == TrackKind::kNone || view.kind == TrackKind::kOutside) && view.marks.empty();
}

bool PastEnd(const TrackView& view) {
  return view.kind == TrackKind::kPastEnd && view.marks.empty();
}

std::string RunWords(int first, int last, bool pastEnd, std::int64_t fileSize,
                     const Language& language) {
  if (pastEnd) return PastEndWords(first, last, fileSize, language);
  const std::initializer_list<PhraseField> fields = {{"first", first}, {"last", last}};
  return last == first + 1 ? Say(language, "tracks {first} and {last}: absent", fields)
                           : Say(language, "tracks {first} to {last}: absent", fields);
}

// The panel's title: the words before the disk's name, the name as the
// listing decodes it, and the words after; the name is set in a font of
// its own.
struct PanelTitleWords {
  std::string before, name, after;
  PanelTitleWords(const DiskReport& disk, const Language& language) : name(DecodeCp932(disk.name)) {
    const std::string text = Translated(
        language, "Disk {index} \"{name}\", media {media}, {size} bytes, {protect}, at offset {offset}");
    const std::size_t at = text.find("{name}");
    const std::string size = Thousands(disk.size);
    const std::string offset = Thousands(disk.offset);
    const std::string protect = WriteProtectWords(disk.writeProtect, language);
    const std::string media = MediaText(disk.media);
    const auto fill = [&](const std::string& part) {
      std::string out;
      const PhraseField fields[] = {{"index", disk.index},
                                    {"media", media.c_str()},
                                    {"size", size.c_str()},
                                    {"protect", protect.c_str()},
                                    {"offset", offset.c_str()}};
      FillPhrase(part.c_str(), fields, sizeof fields / sizeof fields[0],
                 [](void* to, const char* words, std::size_t count) {
                   static_cast<std::string*>(to)->append(words, count);
                 },
                 &out);
      return out;
    };
    before = fill(text.substr(0, at));
    after = at == std::string::npos ? "" : fill(text.substr(at + 6));
  }
  std::string Whole() const { return before + name + after; }
};

// The answer a disk's panel opens with.
std::vector<std::string> PanelAnswer(const ImageReport& report, const DiskReport& disk,
                                     const Language& language) {
  if (disk.index == 0) {
    std::vector<std::string> lines = {AnswerWords(report, language)};
    const std::string other = OtherDiskWords(report, language);
    if (!other.empty()) lines.push_back(other);
    return lines;
  }
  if (report.other.index != disk.index) {
    return {Say(language, "d88cut reads only the first disk, so it cuts nothing from this one")};
  }
  const std::size_t held = report.other.files.size();
  if (held == static_cast<std::size_t>(kPlannedFileCount)) {
    return {Say(language,
                "d88cut reads only the first disk, so it cuts nothing from this one; this disk "
                "holds all six files")};
  }
  return {Say(language,
              "d88cut reads only the first disk, so it cuts nothing from this one; this disk "
              "holds {count} of the six files",
              {{"count", static_cast<long long>(held)}})};
}

// The lines of a verdict: the file's, then one for each marked sector.
std::vector<std::string> VerdictLines(const PlannedFileReport& file, const Language& language) {
  std::vector<std::string> lines = {VerdictText(file, language)};
  for (int i = 0; i < file.read.markedCount; ++i) {
    lines.push_back(MarkedSectorWords(file.read.marked[i], language).c_str());
  }
  return lines;
}

Status BuildPanel(const ImageReport& report, const DiskReport& disk, TrackReader& tracks,
                  Panel* panel, const Language& language) {
  panel->disk = &disk;
  panel->answer = PanelAnswer(report, disk, language);
  const PlanReport* plan = disk.index == 0 && report.Cuts() ? &report.plan : nullptr;
  panel->verdicts = plan != nullptr;

  std::vector<TrackView> views(d88::kTrackCount);
  int highest = -1;
  for (int t = 0; t < d88::kTrackCount; ++t) {
    views[static_cast<std::size_t>(t)].index = t;
    views[static_cast<std::size_t>(t)].label = Text(t);
  }
  for (const TrackReport& entry : disk.tracks) {
    TrackView& view = views[static_cast<std::size_t>(entry.index)];
    const Status status = ViewTrack(report, disk, entry, tracks, &view, language);
    if (!status.ok()) return status;
    highest = std::max(highest, entry.index);
  }
  for (TrackView& view : views) {
    if (plan != nullptr) view.marks = PlanMarksOn(*plan, view.index, language);
    if (!view.marks.empty()) highest = std::max(highest, view.index);
    LayOutTrack(&view, language);
  }

  const int cylinders = (highest + 2) / 2;
  for (int c = 0; c < cylinders; ++c) {
    const TrackView& even = views[2 * static_cast<std::size_t>(c)];
    const TrackView& odd = views[2 * static_cast<std::size_t>(c) + 1];
    const bool blank = Blank(even) && Blank(odd);
    const bool pastEnd = PastEnd(even) && PastEnd(odd);
    if (blank || pastEnd) {
      Row* last = panel->rows.empty() ? nullptr : &panel->rows.back();
      if (last != nullptr && last->run && last->pastEnd == pastEnd) {
        last->last = 2 * c + 1;
      } else {
        panel->rows.push_back({2 * c, 2 * c + 1, true, pastEnd, "", {}, kRunRowHeight});
      }
      Row& run = panel->rows.back();
      run.words = RunWords(run.first, run.last, pastEnd, report.fileSize, language);
      continue;
    }
    Row row{2 * c,
            2 * c + 1,
            false,
            false,
            "",
            {std::move(views[2 * static_cast<std::size_t>(c)]),
             std::move(views[2 * static_cast<std::size_t>(c) + 1])},
            kRecordHeight + kRowGap};
    if (row.sides[0].lane || row.sides[1].lane) row.height += kLaneHeight;
    panel->rows.push_back(std::move(row));
  }

  // The columns: each side's labels, then its records, side 1 beside side 0.
  for (const Row& row : panel->rows) {
    if (row.run) continue;
    for (int side = 0; side < 2; ++side) {
      const TrackView& view = row.sides[side];
      panel->labelWidth = std::max(panel->labelWidth, TextWidth(view.label, kLabelSize));
      panel->sideWidth[side] = std::max(panel->sideWidth[side], SideWidth(view, language));
    }
  }
  int width =
      2 * (panel->labelWidth + kLabelGap) + panel->sideWidth[0] + kSideGap + panel->sideWidth[1];
  for (const Row& row : panel->rows) {
    if (row.run) width = std::max(width, TextWidth(row.words, kLabelSize));
  }
  width = std::max(width, TextWidth(PanelTitleWords(disk, language).Whole(), kPanelTitleSize, true));
  int height = kPanelTitleHeight;
  for (const std::string& line : panel->answer) {
    width = std::max(width, TextWidth(line, kTextSize, true));
    height += kLineHeight;
  }
  if (panel->verdicts) {
    for (const PlannedFileReport& file : report.plan.files) {
      const std::vector<std::string> lines = VerdictLines(file, language);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const int indent = kVerdictIndent + kVerdictNameWidth + (i > 0 ? kVerdictIndent : 0);
        width = std::max(width, indent + TextWidth(lines[i], kTextSize));
        height += kLineHeight;
      }
    }
  }
  height += kRowGap;
  for (const Row& row : panel->rows) height += row.height;
  panel->width = width;
  panel->height = height + kPanelGap;
  return Status();
}

// --- Drawing --------------------------------------------------------------------

constexpr char kStyle[] =
    "<style>\n"
    "text{font-family:\"DejaVu Sans\",\"Noto Sans\",\"Noto Sans CJK JP\",Arial,sans-serif;"
    "font-size:11px;fill:#000}\n"
    ".head-title{font-size:14px;font-weight:bold}\n"
    ".panel-title,.answer{font-weight:bold}\n"
    ".panel-title{font-size:12px}\n"
    ".disk-name{font-family:\"Noto Sans CJK JP\",\"Hiragino Kaku Gothic ProN\",\"Hiragino Sans\","
    "\"Yu Gothic\",Meiryo,\"MS Gothic\",IPAGothic,\"DejaVu Sans\",sans-serif}\n"
    ".not-d88{fill:#B00000;font-weight:bold}\n"
    ".file-name{font-weight:bold}\n"
    ".label,.side-note text,.track-run text,.more text,.legend-entry text{font-size:9px;"
    "fill:#222}\n"
    ".record text,.marker-text{font-size:8px}\n"
    ".record text{paint-order:stroke;stroke:#FFF;stroke-width:2.5px;stroke-linejoin:round}\n"
    ".box{fill:none;stroke:none}\n"
    ".record .box{stroke:#333;stroke-width:.5}\n"
    ".planned>.box{stroke:#000;stroke-width:2}\n"
    ".marker{fill:#111;stroke:#000}\n"
    ".marker-text{fill:#FFF;font-weight:bold}\n"
    ".lane text{font-size:9px;font-weight:bold}\n"
    ".lane path{fill:none;stroke:#000;stroke-width:1}\n"
    ".more .box{fill:#FFF;stroke:#333;stroke-dasharray:2 2}\n"
    ".torn{fill:none;stroke:#D55E00;stroke-width:2}\n"
    ".not-in-file{fill:#FFF;stroke:#888;stroke-dasharray:2 1}\n"
    ".track-run line,.side-note line{stroke:#BBB;stroke-dasharray:1 3}\n"
    ".mark-cut{fill:#000}\n"
    "</style>\n";

std::string Defs() {
  std::string out = "<defs>\n";
  for (const State& state : kStates) {
    out += std::string("<pattern id=\"p-") + state.name +
           "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\"><rect width=\"6\" "
           "height=\"6\" fill=\"" +
           state.colour + "\"/><g fill=\"#000\" fill-opacity=\".45\" stroke=\"#000\" " +
           "stroke-opacity=\".5\">" + state.pattern + "</g></pattern>\n";
  }
  out += "</defs>\n<style>\n";
  for (const State& state : kStates) {
    out += std::string(".band.") + state.name + "{fill:url(#p-" + state.name + ")}\n";
  }
  return out + "</style>\n";
}

// A zigzag from (x, y) down h pixels: where the file ends, torn off.
std::string TornEdge(int x, int y, int height, const std::string& title) {
  std::string d = "M" + Text(x) + " " + Text(y);
  for (int k = 1; k * 3 <= height; ++k) d += (k % 2 ? "l3 3" : "l-3 3");
  return "<path class=\"torn\" d=\"" + d + "\"><title>" + Xml(title) + "</title></path>";
}

// The bands of a record's states over [x, x + width).
std::string Bands(const SectorRecord& record, int x, int y, int width) {
  const std::vector<StateIndex> states = RecordStates(record);
  std::string out;
  const int count = static_cast<int>(states.size());
  for (int i = 0; i < count; ++i) {
    const int top = y + kRecordHeight * i / count;
    const int bottom = y + kRecordHeight * (i + 1) / count;
    const State& state = kStates[states[static_cast<std::size_t>(i)]];
    out += RectAt(x, top, width, bottom - top, std::string("band ") + state.name);
  }
  return out;
}

std::string RecordTitle(const TrackView& view, const SectorRecord& record, long long inFile,
                        const PlanMark* mark, const Language& language) {
  std::string title = Say(language, "track {track}, C {c}, H {h}, R {r}, N {n}, {size} bytes{differs}",
                          {{"track", view.index},
                           {"c", record.c},
                           {"h", record.h},
                           {"r", record.r},
                           {"n", record.n},
                           {"size", record.size},
                           {"differs", SizeWords(record, language).c_str()}});
  if (inFile < record.size) {
    title = Say(language, "{title}, {held} of them in the file",
                {{"title", title.c_str()}, {"held", inFile}});
  }
  const auto add = [&](const std::string& clause) {
    title = Say(language, "{first}; {then}", {{"first", title.c_str()}, {"then", clause.c_str()}});
  };
  const std::string density = DensityWords(record.density, language);
  if (!density.empty()) add(density);
  const std::string marks = MarkWords(record.deleted, record.status, language).c_str();
  if (!marks.empty()) add(marks);
  if (mark != nullptr) {
    add(mark->kind == PlanMark::kRead
            ? Say(language, "read for {file}", {{"file", mark->file.c_str()}})
            : Say(language, "read for {file}, and {why}",
                  {{"file", mark->file.c_str()}, {"why", mark->why.c_str()}}));
  }
  return title;
}

std::string RecordBlock(const TrackView& view, const Block& block, int y, const Language& language) {
  const SectorRecord& record = view.records[block.record];
  const PlanMark* mark =
      block.mark >= 0 ? &view.marks[static_cast<std::size_t>(block.mark)] : nullptr;
  const bool endsHere = static_cast<long long>(block.record) == view.endsInRecord;
  const long long inFile = endsHere ? view.endRecordInFile : record.size;
  std::string classes = "record";
  for (StateIndex state : RecordStates(record)) classes += std::string(" ") + kStates[state].name;
  if (endsHere) classes += " cut-short";
  if (mark != nullptr) classes += " planned";
  std::string out = "<g class=\"" + classes + "\" data-r=\"" + Text(record.r) + "\"" +
                    (mark != nullptr ? " data-file=\"" + Xml(mark->file) + "\"" : "") + "><title>" +
                    Xml(RecordTitle(view, record, inFile, mark, language)) + "</title>";
  // What the file holds of the record is filled; the rest, past the end
  // of the file, is an empty outline after a torn edge.
  const int held =
      endsHere ? std::min(block.width, static_cast<int>(inFile / kBytesPerPixel)) : block.width;
  out += Bands(record, block.x, y, held);
  if (held < block.width) {
    out += RectAt(block.x + held, y, block.width - held, kRecordHeight, "not-in-file");
  }
  out += RectAt(block.x, y, block.width, kRecordHeight, "box");
  if (endsHere) {
    out += TornEdge(block.x + held, y, kRecordHeight,
                    FileEndsInRecordWords(record, inFile, language));
  }
  const std::string r = Text(record.r);
  if (block.width >= TextWidth(r, kRecordTextSize) + 3) {
    out += TextAt(block.x + 2, y + 10, "r", r);
  }
  return out + "</g>";
}

std::string MarkerBlock(const TrackView& view, const Block& block, int y, const Language& language) {
  const PlanMark& mark = view.marks[static_cast<std::size_t>(block.mark)];
  const std::string kind = mark.kind == PlanMark::kShort ? "short" : "missing";
  return "<g class=\"planned " + kind + "\" data-file=\"" + Xml(mark.file) + "\" data-r=\"" +
         Text(mark.at.r) + "\"><title>" +
         Xml(Say(language, "{file}: {sector} {why}",
                 {{"file", mark.file.c_str()},
                  {"sector", SectorWords(mark.at, language).c_str()},
                  {"why", mark.why.c_str()}})) +
         "</title>" +
         RectAt(block.x, y, block.width, kRecordHeight, "box marker") +
         TextAt(block.x + kPadding, y + 10, "marker-text", block.words) + "</g>";
}

std::string MoreBlock(const TrackView& view, const Block& block, int y, const Language& language) {
  return "<g class=\"more\"><title>" +
         Xml(Say(language, "track {track}: {words}",
                 {{"track", view.index}, {"words", block.words.c_str()}})) +
         "</title>" + RectAt(block.x, y, block.width, kRecordHeight, "box") +
         TextAt(block.x + kPadding, y + 10, "", block.words) + "</g>";
}

// The names over a track's planned sectors: one for each run of blocks
// of the same file, where it fits.
std::string LaneLabels(const TrackView& view) {
  std::string out;
  const auto fileOf = [&view](const Block& block) -> std::string {
    if (block.mark < 0 || block.kind == Block::kMore) return "";
    return view.marks[static_cast<std::size_t>(block.mark)].file;
  };
  for (std::size_t i = 0; i < view.blocks.size();) {
    const std::string file = fileOf(view.blocks[i]);
    std::size_t j = i + 1;
    while (j < view.blocks.size() && !file.empty() && fileOf(view.blocks[j]) == file) ++j;
    // A marker names its file itself; a run of them alone needs no name above.
    const bool anyRecord = std::any_of(view.blocks.begin() + static_cast<std::ptrdiff_t>(i),
                                       view.blocks.begin() + static_cast<std::ptrdiff_t>(j),
                                       [](const Block& b) { return b.kind == Block::kRecord; });
    if (!file.empty() && anyRecord) {
      const int x = view.blocks[i].x;
      const int width = view.blocks[j - 1].x + view.blocks[j - 1].width - x;
      const int textWidth = TextWidth(file, kLaneTextSize, true);
      if (width >= textWidth + 2) {
        out += "<g class=\"lane\" data-file=\"" + Xml(file) + "\">" +
               RectAt(x, 0, width, kLaneHeight, "box") + "<path d=\"M" + Text(x) + " " +
               Text(kLaneHeight) + "v-2h" + Text(width) + "v2\"/>" +
               TextAt(x + (width - textWidth) / 2 + 1, kLaneHeight - 3, "", file) + "</g>";
      }
    }
    i = j;
  }
  return out;
}

// One side of a row: the track's label, then its blocks or what it is.
std::string SideGroup(const TrackView& view, const Panel& panel, int x, int areaWidth,
                      int recordsY, const Language& language) {
  const char* kinds[] = {"absent", "outside", "past-end", "present"};
  std::string out = "<g class=\"track " + std::string(kinds[static_cast<int>(view.kind)]) +
                    "\" data-track=\"" + Text(view.index) + "\"";
  if (view.kind == TrackKind::kPresent) {
    out += " data-records=\"" + Text(static_cast<long long>(view.count)) + "\"";
  }
  out += " transform=\"translate(" + Text(x) + ",0)\">";
  out += "<g class=\"track-label\">";
  if (!view.labelTitle.empty()) out += "<title>" + Xml(view.labelTitle) + "</title>";
  out += RectAt(0, recordsY, panel.labelWidth, kRecordHeight, "box") +
         TextAt(0, recordsY + 10, "label", view.label) + "</g>";
  out +=
      "<g class=\"records\" transform=\"translate(" + Text(panel.labelWidth + kLabelGap) + ",0)\">";
  out += LaneLabels(view);
  for (const Block& block : view.blocks) {
    switch (block.kind) {
      case Block::kRecord:
        out += RecordBlock(view, block, recordsY, language);
        break;
      case Block::kMarker:
        out += MarkerBlock(view, block, recordsY, language);
        break;
      case Block::kMore:
        out += MoreBlock(view, block, recordsY, language);
        break;
    }
  }
  if (view.endsInHeader) {
    const std::string ends =
        FileEndsInHeaderWords(view.records.empty() ? nullptr : &view.records.back(), language);
    out += TornEdge(view.width - kTornEdgeWidth, recordsY, kRecordHeight,
                    Say(language, "track {track}: {words}",
                        {{"track", view.index}, {"words", ends.c_str()}}));
  }
  const std::string empty = EmptySideWords(view, language);
  if (!empty.empty()) {
    const int from = view.blocks.empty() ? 0 : view.width + 4;
    out += "<g class=\"side-note\">" +
           RectAt(from, recordsY, areaWidth - from, kRecordHeight, "box") + "<line x1=\"" +
           Text(from + TextWidth(empty, kLabelSize)) + "\" y1=\"" + Text(recordsY + 7) +
           "\" x2=\"" + Text(areaWidth) + "\" y2=\"" + Text(recordsY + 7) + "\"/>" +
           TextAt(from, recordsY + 10, "", empty) + "</g>";
  }
  return out + "</g></g>";
}

std::string RowGroup(const Row& row, const Panel& panel, int y, const Language& language) {
  if (row.run) {
    return "<g class=\"track-run\" data-first=\"" + Text(row.first) + "\" data-last=\"" +
           Text(row.last) + "\" transform=\"translate(0," + Text(y) + ")\">" +
           RectAt(0, 0, panel.width, kRunRowHeight - 2, "box") + TextAt(0, 10, "", row.words) +
           "</g>\n";
  }
  const int recordsY = row.height - kRecordHeight - kRowGap;
  const int side1 = panel.labelWidth + kLabelGap + panel.sideWidth[0] + kSideGap;
  return "<g class=\"row\" data-cylinder=\"" + Text(row.first / 2) + "\" transform=\"translate(0," +
         Text(y) + ")\">" +
         SideGroup(row.sides[0], panel, 0, panel.sideWidth[0], recordsY, language) +
         SideGroup(row.sides[1], panel, side1, panel.sideWidth[1], recordsY, language) + "</g>\n";
}

// A mark for an outcome, drawn so that it needs no font: a tick for a file
// cut, a half-filled disc for one cut incomplete, a cross for one not cut.
std::string OutcomeMark(ReadOutcome outcome, int y) {
  switch (outcome) {
    case ReadOutcome::kComplete:
      return "<path class=\"mark-cut\" d=\"M1 " + Text(y - 4) + "l3 3l6 -7l1 1l-7 8z\"/>";
    case ReadOutcome::kIncomplete:
      return "<circle cx=\"5\" cy=\"" + Text(y - 4) +
             "\" r=\"4\" fill=\"none\" stroke=\"#000\"/><path d=\"M5 " + Text(y - 8) +
             "a4 4 0 0 0 0 8z\"/>";
    case ReadOutcome::kNotCut:
    case ReadOutcome::kReadFailed:
      break;
  }
  return "<path d=\"M1 " + Text(y - 8) + "l8 8M9 " + Text(y - 8) +
         "l-8 8\" stroke=\"#000\" stroke-width=\"1.6\"/>";
}

std::string PanelTitle(const DiskReport& disk, const Language& language) {
  std::string hex;
  for (char c : disk.name) hex += (hex.empty() ? "" : " ") + HexByte(static_cast<unsigned char>(c));
  const PanelTitleWords words(disk, language);
  return "<g class=\"panel-head\"><title>" +
         Xml(hex.empty() ? Say(language, "disk {index}'s name in bytes: none", {{"index", disk.index}})
                         : Say(language, "disk {index}'s name in bytes: {bytes}",
                               {{"index", disk.index}, {"bytes", hex.c_str()}})) +
         "</title><text class=\"panel-title\" x=\"0\" y=\"14\">" + Xml(words.before) +
         "<tspan class=\"disk-name\">" + Xml(words.name) + "</tspan>" + Xml(words.after) +
         "</text></g>";
}

// Writes a disk's panel to sink a row at a time: the rows of a hostile
// disk run to megabytes.
Status WritePanel(const ImageReport& report, const Panel& panel, int y, const TextSink& sink,
                  const Language& language) {
  const DiskReport& disk = *panel.disk;
  std::string out = "<g class=\"disk\" data-disk=\"" + Text(disk.index) +
                    "\" transform=\"translate(" + Text(kMargin) + "," + Text(y) + ")\">" +
                    RectAt(0, 0, panel.width, panel.height - kPanelGap, "box") + "\n" +
                    PanelTitle(disk, language) + "\n";
  int line = kPanelTitleHeight;
  for (const std::string& words : panel.answer) {
    line += kLineHeight;
    out += TextAt(0, line - 4, "answer", words) + "\n";
  }
  if (panel.verdicts) {
    for (const PlannedFileReport& file : report.plan.files) {
      const char* outcome = file.read.outcome == ReadOutcome::kComplete     ? "cut"
                            : file.read.outcome == ReadOutcome::kIncomplete ? "incomplete"
                                                                            : "not-cut";
      const std::vector<std::string> lines = VerdictLines(file, language);
      line += kLineHeight;
      out += "<g class=\"verdict " + std::string(outcome) + "\" data-file=\"" + Xml(file.name) +
             "\">" + OutcomeMark(file.read.outcome, line - 3) +
             TextAt(kVerdictIndent, line - 4, "file-name", file.name) +
             TextAt(kVerdictIndent + kVerdictNameWidth, line - 4, "verdict-words", lines[0]);
      for (std::size_t i = 1; i < lines.size(); ++i) {
        line += kLineHeight;
        out += TextAt(kVerdictIndent * 2 + kVerdictNameWidth, line - 4, "verdict-mark", lines[i]);
      }
      out += "</g>\n";
    }
  }
  Status status = sink(out);
  int rowY = line + kRowGap;
  for (const Row& row : panel.rows) {
    if (!status.ok()) return status;
    status = sink(RowGroup(row, panel, rowY, language));
    rowY += row.height;
  }
  return status.ok() ? sink("</g>\n") : status;
}

// --- The head and the legend -----------------------------------------------------

struct HeadLine {
  std::string cls;
  std::string words;
};

std::vector<HeadLine> HeadLines(const ImageReport& report, const Language& language) {
  std::vector<HeadLine> lines;
  const std::string file = FileNameOf(report.path);
  const std::string disks = SayCount(language, "{count} disk", "{count} disks",
                                     static_cast<long long>(report.disks.size()));
  lines.push_back(
      {"head-title", report.fileSize >= 0
                         ? Say(language, "{file}: {bytes} bytes, {disks}",
                               {{"file", file.c_str()},
                                {"bytes", Thousands(report.fileSize).c_str()},
                                {"disks", disks.c_str()}})
                         : Say(language, "{file}: {disks}",
                               {{"file", file.c_str()}, {"disks", disks.c_str()}})});
  const std::string notD88 = NotD88Words(report, language);
  if (!notD88.empty()) {
    lines.push_back({"not-d88", Say(language, "Not a D88 image: {why}", {{"why", notD88.c_str()}})});
  }
  if (report.disks.size() != 1) {
    // With no panel, or several, the answers stand here first too.
    lines.push_back({"answer", AnswerWords(report, language)});
    const std::string other = OtherDiskWords(report, language);
    if (!other.empty()) lines.push_back({"answer", other});
  }
  const std::string after = BytesAfterDisksWords(report, language);
  if (!after.empty()) lines.push_back({"", after});
  return lines;
}

struct LegendEntry {
  std::string swatch;  // drawn in a 26 x 12 box at the origin
  std::string words;
};

std::vector<LegendEntry> LegendEntries(const Language& language) {
  std::vector<LegendEntry> entries;
  for (int i = 0; i < kStateCount; ++i) {
    entries.push_back({RectAt(0, 0, kSwatchWidth, 12, std::string("band ") + kStates[i].name) +
                           "<rect width=\"26\" height=\"12\" fill=\"none\" stroke=\"#333\" "
                           "stroke-width=\".5\"/>",
                       Say(language, kStates[i].legend)});
  }
  entries.push_back({RectAt(0, 0, 26, 6, "band deleted") + RectAt(0, 6, 26, 6, "band data-crc") +
                         "<rect width=\"26\" height=\"12\" fill=\"none\" stroke=\"#333\" "
                         "stroke-width=\".5\"/>",
                     Say(language, "several states: a band each")});
  entries.push_back(
      {"<rect x=\"1\" y=\"1\" width=\"24\" height=\"10\" fill=\"#E4E4E4\" "
       "stroke=\"#000\" stroke-width=\"2\"/>",
       Say(language, "a sector d88cut reads, its file named above")});
  entries.push_back({"<rect width=\"26\" height=\"12\" fill=\"#111\"/>",
                     Say(language, "R 4 missing, R 3 short: a sector d88cut needs, not there whole")});
  entries.push_back(
      {"<rect width=\"13\" height=\"12\" fill=\"#E4E4E4\" stroke=\"#333\" "
       "stroke-width=\".5\"/><rect x=\"13\" width=\"13\" height=\"12\" "
       "class=\"not-in-file\"/>" +
           TornEdge(13, 0, 12, Say(language, "torn edge")),
       Say(language, "torn edge: the file ends here")});
  entries.push_back(
      {"<rect width=\"26\" height=\"12\" fill=\"#FFF\" stroke=\"#333\" "
       "stroke-dasharray=\"2 2\"/>",
       Say(language, "records not drawn, and how many")});
  entries.push_back(
      {"<line x1=\"0\" y1=\"7\" x2=\"26\" y2=\"7\" stroke=\"#BBB\" "
       "stroke-dasharray=\"1 3\"/>",
       Say(language, "absent: the disk has no such track")});
  return entries;
}

// Where each legend entry goes: left to right, each as wide as its words,
// on as many lines of at most `width` as it takes.
struct LegendLayout {
  std::vector<int> xs, ys;
  int height = 0;
};

int EntryWidth(const LegendEntry& entry) {
  return kSwatchWidth + 6 + TextWidth(entry.words, kLabelSize) + 14;
}

LegendLayout LayOutLegend(const std::vector<LegendEntry>& entries, int width) {
  LegendLayout layout;
  int x = 0, y = 0;
  for (const LegendEntry& entry : entries) {
    if (x > 0 && x + EntryWidth(entry) > width) {
      x = 0;
      y += kLegendRowHeight;
    }
    layout.xs.push_back(x);
    layout.ys.push_back(y);
    x += EntryWidth(entry);
  }
  layout.height = entries.empty() ? 0 : y + kLegendRowHeight + 8;
  return layout;
}

std::string Legend(const std::vector<LegendEntry>& entries, const LegendLayout& layout, int y) {
  std::string out =
      "<g class=\"legend\" transform=\"translate(" + Text(kMargin) + "," + Text(y) + ")\">\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out += "<g class=\"legend-entry\" transform=\"translate(" + Text(layout.xs[i]) + "," +
           Text(layout.ys[i]) + ")\">" +
           RectAt(kSwatchWidth + 6, 0, EntryWidth(entries[i]) - kSwatchWidth - 12, 13, "box") +
           entries[i].swatch + TextAt(kSwatchWidth + 6, 10, "", entries[i].words) + "</g>\n";
  }
  return out + "</g>\n";
}

}  // namespace

Status WriteSvg(const ImageReport& report, TrackReader& tracks, const TextSink& sink,
                const Language& language) {
  // Every track is read once, into the panels; the picture's size is known
  // only once they are laid out.
  std::vector<Panel> panels(report.disks.size());
  for (std::size_t i = 0; i < report.disks.size(); ++i) {
    const Status status = BuildPanel(report, report.disks[i], tracks, &panels[i], language);
    if (!status.ok()) return status;
  }
  const std::vector<HeadLine> head = HeadLines(report, language);
  int width = kNarrowestPicture;
  for (const HeadLine& line : head) {
    width =
        std::max(width, TextWidth(line.words, line.cls == "head-title" ? kHeadTitleSize : kTextSize,
                                  !line.cls.empty()));
  }
  for (const Panel& panel : panels) width = std::max(width, panel.width);
  // A file with no disk draws nothing that needs the legend.
  const std::vector<LegendEntry> legend =
      report.disks.empty() ? std::vector<LegendEntry>() : LegendEntries(language);
  const LegendLayout legendLayout = LayOutLegend(legend, width);
  const int headHeight = kHeadTitleHeight + static_cast<int>(head.size() - 1) * kLineHeight + 8;
  int height = kMargin + headHeight + legendLayout.height;
  for (const Panel& panel : panels) height += panel.height;
  height += kMargin;
  width += 2 * kMargin;

  const std::string answer = AnswerWords(report, language);
  std::string desc = Say(language, "{answer}.", {{"answer", answer.c_str()}});
  const std::string notD88 = NotD88Words(report, language);
  if (!notD88.empty()) {
    desc = Say(language, "Not a D88 image: {why}. {answer}",
               {{"why", notD88.c_str()}, {"answer", desc.c_str()}});
  }
  Status status = sink(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      Text(width) + "\" height=\"" + Text(height) + "\" viewBox=\"0 0 " + Text(width) + " " +
      Text(height) + "\" role=\"img\">\n<title>" + Xml("d88info: " + FileNameOf(report.path)) +
      "</title>\n<desc>" + Xml(desc) + "</desc>\n" +
      "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n" + kStyle + Defs());
  std::string headGroup = "<g class=\"head\" transform=\"translate(" + Text(kMargin) + "," +
                          Text(kMargin) + ")\">" +
                          RectAt(0, 0, width - 2 * kMargin, headHeight - 4, "box");
  int y = kHeadTitleHeight - kLineHeight;
  for (const HeadLine& line : head) {
    y += kLineHeight;
    headGroup += TextAt(0, y - 3, line.cls, line.words);
  }
  if (status.ok()) {
    status = sink(headGroup + "</g>\n" + Legend(legend, legendLayout, kMargin + headHeight));
  }
  y = kMargin + headHeight + legendLayout.height;
  for (const Panel& panel : panels) {
    if (!status.ok()) return status;
    status = WritePanel(report, panel, y, sink, language);
    y += panel.height;
  }
  if (status.ok()) status = sink("</svg>\n");
  return status;
}
