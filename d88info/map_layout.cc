// The map laid out: every track is read once, into sides of the panels'
// rows; then the picture's width is settled, as wide as what it holds but
// never wider than kWidestMap, and everything is placed within it, text
// wrapped or folded where it would run out, records folded where a track
// would.
#include "d88info/map_layout.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "d88info/text.h"
#include "d88info/words.h"
#include "host/paths.h"
#include "tool/plan_words.h"

namespace {

// --- Sizes, in pixels at 1x ------------------------------------------------------
//
// A record is as wide as its data, one pixel per kBytesPerPixel bytes, so
// that a 1,024-byte sector is 64 wide and four times a 256-byte one; a
// record of no data still shows as a sliver, and one of more than
// kWidestRecordBytes (8 KiB, N 6, the largest sector real controllers
// write) is drawn at that width, its title saying the size, so that one
// record always fits a side.
constexpr int kBytesPerPixel = 16;
// A record of under 48 bytes would come out narrower than this: 32 bytes make 2 pixels and are
// raised to 3.
constexpr int kNarrowestRecord = 3;
// At 16 bytes to the pixel this caps a record's block at 512 pixels.
constexpr int kWidestRecordBytes = 8192;
// Records, markers, labels, notes and the torn edge share this height, so that whatever stands on
// a side's line has the same top and bottom and its text can be centred the same way.
constexpr int kRecordHeight = 14;
constexpr int kRowGap = 4;
constexpr int kLaneHeight = 15;  // above a row that holds sectors of the plan: their files' names
// The step from one run's row to the next. The row's box is made 2 pixels less, 14, which leaves
// the gap between two of them.
constexpr int kRunRowHeight = 16;
constexpr int kMargin = 12;
constexpr int kLineHeight = 15;  // of the head's and the answers' lines
constexpr int kHeadTitleHeight = 19;
constexpr int kHeadPadding = 4;  // below the head's lines
constexpr int kPanelTitleHeight = 20;
constexpr int kPanelGap = 18;
constexpr int kSideGap = 18;  // between side 0 and side 1 of a row
constexpr int kLabelGap = 5;  // between a track's label and its records
// Added after each block as it is placed, so a side's width has to take the last one off again.
constexpr int kBlockGap = 1;
constexpr int kPadding = 3;      // around text inside a block
constexpr int kNoteGap = 4;      // between a side's blocks and its note
constexpr int kSwatchWidth = 26;
constexpr int kSwatchHeight = 12;
constexpr int kSwatchGap = 6;    // between a legend entry's swatch and its words
constexpr int kLegendEntryGap = 14;
constexpr int kLegendEntryHeight = 15;
constexpr int kLegendRowHeight = 17;
constexpr int kLegendGap = 6;    // below the legend
constexpr int kNarrowestContent = 720;  // what the head's and the answers' lines wrap within, at least
// The picture is the content and a margin on both sides, so capping the content here keeps the
// whole picture within kWidestMap.
constexpr int kWidestContent = kWidestMap - 2 * kMargin;
constexpr int kVerdictIndent = 16;      // the outcome's mark stands before the file's name
// The column kept for a file's name. With the indent before it, a verdict's words start 16 + 50 =
// 66 pixels in, whatever the name's own width.
constexpr int kVerdictNameWidth = 50;
constexpr int kOutcomeMarkSize = 11;
// Wherever the torn edge is drawn it takes 2 pixels more, the gap before it: 8 in all.
constexpr int kTornEdgeWidth = 6;

// --- Styles ----------------------------------------------------------------------

// The map's words are 11 px high at 1x, the records' R 9 px.
constexpr double kWordsSize = 11;
constexpr double kRSize = 9;

// In TextRole's order, since StyleOf uses the role as the index. The assertion below checks only
// the number of entries, so a new role's style has to be put at the role's own place.
const TextStyle kStyles[] = {
    {"head-title", {14, true, false}},  {"not-d88", {kWordsSize, true, false}},
    {"answer", {kWordsSize, true, false}}, {"note", {kWordsSize, false, false}},
    {"panel-title", {12, true, true}},  {"file-name", {kWordsSize, true, false}},
    {"verdict-words", {kWordsSize, false, false}}, {"verdict-mark", {kWordsSize, false, false}},
    {"legend-words", {kWordsSize, false, false}}, {"label", {kWordsSize, false, false}},
    {"run-words", {kWordsSize, false, false}}, {"note-words", {kWordsSize, false, false}},
    {"more-words", {kWordsSize, false, false}}, {"lane-name", {kWordsSize, true, false}},
    {"marker-text", {kWordsSize, true, false}}, {"r", {kRSize, false, false}},
};
static_assert(sizeof kStyles / sizeof kStyles[0] == static_cast<std::size_t>(TextRole::kCount),
              "a style for each role");

// Measuring, folding and wrapping take their font from here, so a changed size or weight in
// kStyles changes the layout and not only the look.
const FontStyle& FontOf(TextRole role) { return StyleOf(role).font; }

// Expects the text as it is to be drawn, that is after DrawnText or made of plain digits, because
// the width has to be that of the characters the picture shows.
int WidthOf(TextRole role, const std::string& drawn) { return TextWidth(drawn, FontOf(role)); }

// The height comes from what this string reaches above and below its baseline, not from the font
// alone, so two strings of the same role may differ in height.
int LineHeightOf(TextRole role, const std::string& drawn) {
  const TextReach reach = TextReachOf(drawn, FontOf(role));
  return reach.ascent + reach.descent;
}

// A text of role set at x, its box's top at top, within a block or line.
MapText PlacedText(TextRole role, const std::string& drawn, int x, int top, const MapBox& within) {
  // Nothing is folded or clipped here: within is only noted beside the text, and the caller sees
  // to it that the text fits. With top 20, an ascent of 10 and a descent of 3, the baseline is 30
  // and the box 13 high.
  MapText text;
  text.role = role;
  text.words = drawn;
  text.x = x;
  const TextReach reach = TextReachOf(drawn, FontOf(role));
  text.baseline = top + reach.ascent;
  text.box = {x, top, WidthOf(role, drawn), reach.ascent + reach.descent};
  text.within = within;
  return text;
}

// The same, its box in the middle of a block's height.
MapText TextInBlock(TextRole role, const std::string& drawn, int x, const MapBox& block) {
  // An odd pixel goes below the text: one 11 high in a block of 14 starts (14 - 11) / 2 = 1 pixel
  // down.
  return PlacedText(role, drawn, x, block.y + (block.height - LineHeightOf(role, drawn)) / 2,
                    block);
}

// drawn within width, folded when it is wider.
MapText FoldedIn(TextRole role, const std::string& drawn, int width) {
  // Sets the role and the words but no position; callers place the words with PlacedText or
  // TextInBlock, which make a new MapText, and then copy whole over. An empty whole means that
  // nothing was cut, which LayOutPanel relies on for the disk's name.
  MapText text;
  text.role = role;
  text.words = FoldedText(drawn, FontOf(role), width);
  if (text.words != drawn) text.whole = drawn;
  return text;
}

// --- Records ---------------------------------------------------------------------

int RecordWidth(int bytes) {
  // The cap is applied before the division and the least width after it: 256 bytes give 16 pixels,
  // 40 give 2 and so 3, and 16,384 are taken as 8,192 and give 512.
  return std::max(kNarrowestRecord, std::min(bytes, kWidestRecordBytes) / kBytesPerPixel);
}

// The kinds whose record is there to be outlined. A short one gets a marker as well, right after
// its record, which LayOutBlocks sees to apart from the markers that stand alone.
bool Outlines(PlanMarkKind kind) { return kind == PlanMarkKind::kRead || kind == PlanMarkKind::kShort; }

// The remaining kinds have no record of their own on the track, so a marker in the sequence is all
// that shows them. Being the plain opposite of Outlines, it puts a new kind here unless Outlines
// names it.
bool StandsAlone(PlanMarkKind kind) { return !Outlines(kind); }

// --- The plan's sectors ----------------------------------------------------------

PlanMarkKind KindOfUnusable(const MissingReason& reason) {
  // A short record is settled by the reason's kind alone. The other kinds leave the switch and are
  // told apart by what was found in the sector's stead. The switch has no default, so that a
  // compiler can warn of a Shortfall added later.
  switch (reason.kind) {
    case Shortfall::kRecordShort:
    case Shortfall::kFileEndsInside:
      return PlanMarkKind::kShort;
    case Shortfall::kNone:
    case Shortfall::kTrackAbsent:
    case Shortfall::kTrackPastEnd:
    case Shortfall::kNoRecord:
      break;
  }
  // Negative means that nothing of the sort was found; 0 is a C or N like another. C is asked
  // first, so a reason that carries both is shown as kUnder.
  if (reason.otherC >= 0) return PlanMarkKind::kUnder;
  if (reason.otherN >= 0) return PlanMarkKind::kOtherN;
  return PlanMarkKind::kMissing;
}

// The plan's sectors on a track of the first disk: each read whole, and
// each that its file cannot use, with why.
std::vector<PlanMark> PlanMarksOn(const PlanReport& plan, int track) {
  // A sector counts as read when this many bytes of it were copied, the full length for the plan's
  // size code.
  constexpr int kWhole = d88::kSectorLengthBase << kPlanSizeCode;
  std::vector<PlanMark> marks;
  for (const PlannedFileReport& file : plan.files) {
    // How many of the file's sectors were read whole before the first that was not. It counts them
    // on all tracks, because it is used below as an index into file.found, which is not split by
    // track.
    std::size_t whole = 0;
    for (const RunSector& sector : file.found) {
      // The first sector copied only in part ends the run; it is left for the unusable ones below,
      // so that it is not marked as read.
      if (sector.copied != kWhole) break;
      ++whole;
      if (sector.at.track == track) {
        marks.push_back({PlanMarkKind::kRead, file.name, sector.at, MissingReason(), sector.offset});
      }
    }
    // Goes by index because the first unusable sector is a special case: only it can be the one at
    // which the read stopped. The track is checked after that index is known, so i counts the
    // file's sectors and not the track's.
    for (std::size_t i = 0; i < file.unusable.size(); ++i) {
      const UnusableSector& sector = file.unusable[i];
      if (sector.at.track != track) continue;
      // Where the read stopped at a short record, it found that record.
      const std::int64_t offset =
          i == 0 && whole < file.found.size() ? file.found[whole].offset : -1;
      // With three sectors found and the third cut short, whole is 2 and the first unusable sector
      // takes the offset of found[2]. Had all three been whole, whole would equal the size and the
      // offset would stay -1, which makes IsMarkedRecord go by ID.
      marks.push_back({KindOfUnusable(sector.reason), file.name, sector.at, sector.reason, offset});
    }
  }
  return marks;
}

// Whether record is the one a read of mark's sector finds: at the offset
// the read gave, or else the first of its ID.
bool IsMarkedRecord(const PlanMark& mark, const SectorRecord& record) {
  // The offset is preferred because a track may hold several records of one ID, and only the
  // offset says which was read. Without it the ID decides, and the caller stops at the first
  // match.
  if (mark.offset >= 0) return record.offset == mark.offset;
  return record.c == mark.at.c && record.h == mark.at.h && record.r == mark.at.r &&
         record.n == kPlanSizeCode;
}

// Whether record stands where the mark's sector would: of its R and N
// under another C or H, or of its C, H and R with another N.
bool StandsInsteadOf(const PlanMark& mark, const SectorRecord& record) {
  // For kUnder the C and H must be those the reason names; for kOtherN any N but the plan's will
  // do. The R must agree in both cases, since a marker is placed by its R.
  if (record.r != mark.at.r) return false;
  if (mark.kind == PlanMarkKind::kUnder) {
    return record.n == kPlanSizeCode && record.c == mark.reason.otherC &&
           record.h == mark.reason.otherH;
  }
  return mark.kind == PlanMarkKind::kOtherN && record.c == mark.at.c && record.h == mark.at.h &&
         record.n != kPlanSizeCode;
}

// The words have to tell the kinds apart in little room, since a marker stands even where the
// records give way to it. They are neither made drawable nor folded here; LayOutBlocks does both.
std::string MarkerWords(const PlanMark& mark, const Language& language) {
  const int r = mark.at.r;
  switch (mark.kind) {
    case PlanMarkKind::kShort:
      return Say(language, "R {r} short", {{"r", r}});
    case PlanMarkKind::kUnder: {
      const std::initializer_list<PhraseField> fields = {
          {"r", r}, {"c", mark.reason.otherC}, {"h", mark.reason.otherH}};
      // Only what differs is named. For a sector wanted at C 4 H 0, a record at C 8 H 0 gives
      // "under C 8", one at C 4 H 1 "under H 1", and one at C 8 H 1 "under C 8 H 1".
      if (mark.reason.otherH == mark.at.h) return Say(language, "R {r} under C {c}", fields);
      if (mark.reason.otherC == mark.at.c) return Say(language, "R {r} under H {h}", fields);
      return Say(language, "R {r} under C {c} H {h}", fields);
    }
    case PlanMarkKind::kOtherN:
      return Say(language, "R {r} has N {n}", {{"r", r}, {"n", mark.reason.otherN}});
    case PlanMarkKind::kRead:
    case PlanMarkKind::kMissing:
      break;
  }
  return Say(language, "R {r} missing", {{"r", r}});
}

// What the block of records not drawn says: how many, and which of the
// plan's sectors lie among them.
std::string MoreWords(const MapSide& side, std::size_t drawn, const Language& language) {
  // The phrase grows from the inside out: each step hands the words so far to a new phrase as
  // {words}, so that a translation can put them where its grammar wants them. For 300 records with
  // 200 drawn it starts as "100 more records".
  std::string words;
  if (side.notRead) {
    words = Say(language, "not read: {bound}", {{"bound", ReadBoundWords(language).c_str()}});
  } else {
    const std::initializer_list<PhraseField> count = {
        {"count", static_cast<long long>(side.count - drawn)}};
    // When the count was not finished, side.count is only as far as it got, so the difference is a
    // lower bound and is worded as one.
    words = side.allCounted ? Say(language, "{count} more records", count)
                            : Say(language, "more than {count} more records", count);
    if (side.boundReached) {
      words = Say(language, "{words}: the map draws at most {bound} records of an image",
                  {{"words", words.c_str()}, {"bound", static_cast<long long>(kRecordsDrawnInAll)}});
    }
  }
  // One turn adds one run of sectors, as in "40 more records; PROG's R 2 to 5 among them". The
  // fields are made anew in each turn because words has changed since the last.
  for (const HiddenSectors& sectors : side.hidden) {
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

// --- A track's side --------------------------------------------------------------

// What a side that draws no records says instead.
std::string EmptySideWords(const MapTrack& side, const Language& language) {
  // An empty result means that the side needs no note, and both NoteWidth and PlaceSide test for
  // that.
  switch (side.kind) {
    case TrackKind::kAbsent:
      return Say(language, "absent");
    case TrackKind::kOutside:
      return Say(language, "absent: past the disk size");
    case TrackKind::kPastEnd:
      return Say(language, "past the end of the file");
    case TrackKind::kPresent:
      break;
  }
  // A track that was not read, or that has records, is left without a note: its blocks, or the one
  // for what is not drawn, already speak for it.
  return side.notRead || side.count > 0 ? "" : Say(language, "no records");
}

// One item of a side's sequence before it is placed: a record or a marker.
struct Item {
  // Says which list index points into; the two are counted separately, so an index means nothing
  // without it.
  bool record;
  std::size_t index;  // into the side's records, or its marks
};

// Lays out the blocks of a side from x = 0, y = 0, within budget pixels
// (unbounded when budget is negative): its records in record order, the
// plan's sectors that are not there where their R falls, and one block for
// what is not drawn. Records that do not fit go into that block, from the
// last; the plan's markers always stand. Returns the width taken.
int LayOutBlocks(MapSide* side, int budget, const Language& language) {
  // The side is changed as it is laid out: records that do not fit are cut from side->records for
  // good, and a wider budget later would not bring them back. SideWidth and PlaceRows therefore
  // hand in a fresh copy of the track.
  side->blocks.clear();
  side->hidden.clear();
  const std::size_t recordCount = side->records.size();
  // For each record, the mark it is outlined for and the mark it stands in the place of, as
  // indexes into side->marks, or -1. found says the reverse, whether a mark has got its record.
  std::vector<int> outlined(recordCount, -1), instead(recordCount, -1);
  std::vector<bool> found(side->marks.size(), false);
  for (std::size_t m = 0; m < side->marks.size(); ++m) {
    const PlanMark& mark = side->marks[m];
    for (std::size_t i = 0; i < recordCount; ++i) {
      // A mark takes the first record that matches and a record takes one mark, so of two records
      // with the same ID the second stays plain.
      if (Outlines(mark.kind) && outlined[i] < 0 && !found[m] &&
          IsMarkedRecord(mark, side->records[i])) {
        outlined[i] = static_cast<int>(m);
        found[m] = true;
      }
      // Here found is not asked: several records may stand in the place of the same sector, and
      // each is tied to it.
      if (StandsAlone(mark.kind) && instead[i] < 0 && StandsInsteadOf(mark, side->records[i])) {
        instead[i] = static_cast<int>(m);
      }
    }
  }
  // The sequence: a marker before the first record of a higher R, a short
  // marker right after its record.
  std::vector<Item> items;
  std::vector<bool> placed(side->marks.size(), false);
  // Adds the standing markers of a lower R than r, or all that are left when r is negative. With
  // records R 1, 5, 2 and R 4 missing, the marker waits at 1 and goes in before 5. Marks already
  // placed are skipped, since each call goes through the whole list.
  const auto placeBefore = [&](int r) {
    for (std::size_t m = 0; m < side->marks.size(); ++m) {
      const PlanMark& mark = side->marks[m];
      // A sector read whole is not due a marker, as its record's outline shows it. A short one
      // whose record is not in the list passes this test but is turned away below; hideOutlined
      // notes it instead.
      const bool due = StandsAlone(mark.kind) || (mark.kind == PlanMarkKind::kShort && !found[m]);
      if (placed[m] || !due || (r >= 0 && mark.at.r >= r)) continue;
      if (mark.kind == PlanMarkKind::kShort) continue;  // among the records not drawn
      items.push_back({false, m});
      placed[m] = true;
    }
  };
  // Records keep the order they have on the track, which need not be that of their R, and only the
  // markers are fitted in between.
  for (std::size_t i = 0; i < recordCount; ++i) {
    placeBefore(side->records[i].r);
    items.push_back({true, i});
    const int m = outlined[i];
    // The short marker belongs to its record, so it follows at once, wherever its R would fall.
    if (m >= 0 && side->marks[static_cast<std::size_t>(m)].kind == PlanMarkKind::kShort) {
      items.push_back({false, static_cast<std::size_t>(m)});
      placed[static_cast<std::size_t>(m)] = true;
    }
  }
  // What is left has an R that no record exceeds, so it comes last. On a track without records
  // this call places all the standing markers.
  placeBefore(-1);

  // Drop records from the last until the whole fits.
  std::vector<std::string> markerWords(side->marks.size());
  // Made for each mark, even one without a marker, so that a mark's index finds its words. They
  // are kept apart from the marks because they may be folded further down.
  for (std::size_t m = 0; m < side->marks.size(); ++m) {
    markerWords[m] = DrawnText(MarkerWords(side->marks[m], language));
  }
  // Reads markerWords as it stands at the call, so once the words are folded the same items come
  // out narrower.
  const auto widthOfItem = [&](const Item& item) {
    return item.record ? RecordWidth(side->records[item.index].size)
                       : WidthOf(TextRole::kMarker, markerWords[item.index]) + 2 * kPadding;
  };
  // drawn and dropped tell the same thing in two ways: records go from the end, so those below
  // drawn stay and the rest are dropped.
  std::size_t drawn = recordCount;
  std::vector<bool> dropped(recordCount, false);
  std::string more;
  // The block is needed when the track was not read, when some of its records are not drawn, or
  // when the count was broken off. The second can hold before anything is dropped, since ReadTrack
  // may have kept fewer records than it counted.
  const auto moreNeeded = [&] {
    return side->notRead || drawn < side->count || !side->allCounted;
  };
  // Works out anew which read or short sectors have no record left to see, because each dropped
  // record may hide another. Markers that stand alone are not hidden and so are not listed.
  const auto hideOutlined = [&] {
    side->hidden.clear();
    std::vector<std::pair<std::string, int>> sectors;
    for (std::size_t m = 0; m < side->marks.size(); ++m) {
      const PlanMark& mark = side->marks[m];
      bool shown = false;
      for (std::size_t i = 0; i < recordCount; ++i) {
        shown = shown || (outlined[i] == static_cast<int>(m) && !dropped[i]);
      }
      // Hidden sectors are joined while the file is the same and the R goes up by one: R 2, 3 and
      // 5 of a file make the entries 2 to 3 and 5.
      if (Outlines(mark.kind) && !shown) {
        // "PROG's R 2 to 5": the sectors of a file come in a run.
        if (!side->hidden.empty() && side->hidden.back().file == mark.file &&
            side->hidden.back().last + 1 == mark.at.r) {
          side->hidden.back().last = mark.at.r;
        } else {
          side->hidden.push_back({mark.file, mark.at.r, mark.at.r});
        }
      }
    }
  };
  // Besides measuring, this sets side->hidden and more for the records drawn at the moment, since
  // the words for what is not drawn take room too. Two records of 16 pixels make 17 + 17 - 1 = 33.
  // A side with nothing on it gives -1, which no budget of 0 or more is below.
  const auto total = [&] {
    int width = 0;
    for (const Item& item : items) {
      if (item.record && dropped[item.index]) continue;
      width += widthOfItem(item) + kBlockGap;
    }
    hideOutlined();
    more = moreNeeded() ? DrawnText(MoreWords(*side, drawn, language)) : "";
    if (!more.empty()) width += WidthOf(TextRole::kMore, more) + 2 * kPadding + kBlockGap;
    return width - kBlockGap + (side->endsInHeader ? kTornEdgeWidth + 2 : 0);
  };
  // Each turn drops one record and measures again, as the block for the dropped ones may appear or
  // grow longer. The budget is asked first, so an unbounded side loses none.
  while (budget >= 0 && drawn > 0 && total() > budget) {
    --drawn;
    dropped[drawn] = true;
  }
  // Measured once more because the loop may not have called total for the final state: it stops
  // without calling it when the budget is negative or no record is left. hidden and more would
  // otherwise be out of date.
  int width = total();
  // Markers alone too wide: each gets its share, its words folded.
  int markerCount = 0;
  for (const Item& item : items) markerCount += item.record ? 0 : 1;
  const int moreWidth = more.empty() ? 0 : WidthOf(TextRole::kMore, more) + 2 * kPadding;
  // The width can still exceed the budget only when all records are gone, so the markers are what
  // is left to shrink.
  if (budget >= 0 && width > budget && markerCount > 0) {
    // Two markers in 200 pixels, with no further block, get 200 / 2 - 1 - 6 = 93 pixels of words
    // each. The least is 1, so that FoldedText is not given a width of 0 or less.
    const int share = std::max(1, (budget - moreWidth) / markerCount - kBlockGap - 2 * kPadding);
    for (std::string& words : markerWords) {
      words = FoldedText(words, FontOf(TextRole::kMarker), share);
    }
  }
  // The block for what is not drawn may be wider than the side by itself, when it names a bound or
  // several files; its words then get the budget less the padding on both sides.
  if (budget >= 0 && !more.empty() && WidthOf(TextRole::kMore, more) + 2 * kPadding > budget) {
    more = FoldedText(more, FontOf(TextRole::kMore), budget - 2 * kPadding);
  }
  // The side is brought in line with what is drawn. A record that ended the file may be gone, so
  // its index is cleared, and a torn edge belongs after the last record of the track, which is no
  // longer there. The marks stay whole, as blocks refer to them by index.
  if (drawn < recordCount) {
    side->records.resize(drawn);
    if (side->endsInRecord >= static_cast<long long>(drawn)) side->endsInRecord = -1;
    side->endsInHeader = false;
  }

  // The second pass over the sequence gives the blocks their places, now that it is settled what
  // stays and how the words read.
  int x = 0;
  for (const Item& item : items) {
    if (item.record && item.index >= drawn) continue;
    MapBlock block;
    block.box = {x, 0, widthOfItem(item), kRecordHeight};
    if (item.record) {
      block.kind = MapBlock::kRecord;
      block.record = item.index;
      block.mark = outlined[item.index];
      block.instead = instead[item.index];
      const SectorRecord& record = side->records[item.index];
      // Only the record in which the file ends gets a held width. Of a 1,024-byte record with 500
      // bytes in the file, 500 / 16 = 31 of its 64 pixels are held. The cap matters for records
      // drawn at kWidestRecordBytes, whose held bytes could come to more than the block.
      if (static_cast<long long>(item.index) == side->endsInRecord) {
        block.held = std::min(block.box.width,
                              static_cast<int>(side->endRecordInFile / kBytesPerPixel));
      }
      const std::string r = std::to_string(record.r);
      // The R is drawn only where it fits with 3 pixels to spare, 2 of them before it. The words
      // are set in either case, so the flag is what says whether to draw them.
      block.text = block.box.width >= WidthOf(TextRole::kRecordR, r) + 3;
      block.words = TextInBlock(TextRole::kRecordR, r, x + 2, block.box);
    } else {
      block.kind = MapBlock::kMarker;
      block.mark = static_cast<int>(item.index);
      const std::string& words = markerWords[item.index];
      block.box.width = WidthOf(TextRole::kMarker, words) + 2 * kPadding;
      block.text = true;
      block.words = TextInBlock(TextRole::kMarker, words, x + kPadding, block.box);
    }
    x += block.box.width + kBlockGap;
    side->blocks.push_back(std::move(block));
  }
  // Stands after the rest, since records are dropped from the end and what it tells of follows the
  // last one drawn.
  if (!more.empty()) {
    MapBlock block;
    block.kind = MapBlock::kMore;
    block.box = {x, 0, WidthOf(TextRole::kMore, more) + 2 * kPadding, kRecordHeight};
    block.text = true;
    block.words = TextInBlock(TextRole::kMore, more, x + kPadding, block.box);
    x += block.box.width + kBlockGap;
    side->blocks.push_back(std::move(block));
  }
  // x is one gap past the last block, or 0 when there is none, which would give -1.
  width = std::max(0, x - kBlockGap);
  // The edge is no block, so it gets its place here, and adds the same 8 pixels that total counted
  // for it.
  if (side->endsInHeader) {
    side->tornEdge = {width + 2, 0, kTornEdgeWidth, kRecordHeight};
    width += kTornEdgeWidth + 2;
  }
  return width;
}

// The plan's file a block belongs to, or null.
const std::string* FileOf(const MapSide& side, const MapBlock& block) {
  // The pointer leads into side.marks, so it holds only as long as that list is not changed. A
  // record that merely stands in a sector's place has no mark here and belongs to no file.
  if (block.mark < 0 || block.kind == MapBlock::kMore) return nullptr;
  return &side.marks[static_cast<std::size_t>(block.mark)].file;
}

// The names over a side's planned blocks: one for each run of blocks of
// the same file, where it fits. Returns whether the side has any.
bool LayOutLanes(MapSide* side) {
  // Needs the blocks of LayOutBlocks, whose x it uses. Their origin is the records' own, and
  // PlaceSide later lifts the lanes above the records.
  side->lanes.clear();
  bool any = false;
  for (std::size_t i = 0; i < side->blocks.size();) {
    const std::string* file = FileOf(*side, side->blocks[i]);
    std::size_t j = i + 1;
    // Names are compared and not marks, because each sector of a file has a mark of its own. A
    // block without a file ends a run and is passed over alone.
    while (j < side->blocks.size() && file != nullptr &&
           FileOf(*side, side->blocks[j]) != nullptr && *FileOf(*side, side->blocks[j]) == *file) {
      ++j;
    }
    if (file != nullptr) {
      // Set even when the name turns out not to fit, so the row keeps the height of a lane as soon
      // as one planned block is in it.
      any = true;
      const int x = side->blocks[i].box.x;
      const int width = side->blocks[j - 1].box.Right() - x;
      const std::string name = DrawnText(*file);
      const int nameWidth = WidthOf(TextRole::kLane, name);
      // A name is set only with 2 pixels to spare: one of 40 needs a run of at least 42. Otherwise
      // it is left out, not folded.
      if (width >= nameWidth + 2) {
        MapLane lane;
        lane.file = *file;
        lane.box = {x, 0, width, kLaneHeight};
        lane.name = PlacedText(TextRole::kLane, name, x + (width - nameWidth) / 2, 0, lane.box);
        side->lanes.push_back(std::move(lane));
      }
    }
    i = j;
  }
  return any;
}

// Measures the same words that PlaceSide sets. 0 stands for no note, and SideWidth then leaves out
// the gap before it.
int NoteWidth(const MapTrack& side, const Language& language) {
  const std::string words = DrawnText(EmptySideWords(side, language));
  return words.empty() ? 0 : WidthOf(TextRole::kSideNote, words);
}

// --- Reading the tracks: the one pass --------------------------------------------

TrackKind KindOf(const TrackReport& track) {
  // Asked only for tracks the report has an entry for, so kAbsent is not among the answers. A
  // negative start comes first, as a track outside the disk has no place that could be compared
  // with the file's end.
  if (track.start < 0) return TrackKind::kOutside;
  return track.pastFileEnd ? TrackKind::kPastEnd : TrackKind::kPresent;
}

// "C 4 H 1", or "C mixed" where the records differ, with every value in
// the title.
void LabelTrack(MapTrack* side, const std::vector<SectorRecord>& all, const Language& language) {
  // Goes by all records that were read, not only those drawn, so "mixed" may be due to a record
  // the side does not show. A track without records keeps its bare number and has no title.
  std::string label = std::to_string(side->track);
  if (!all.empty()) {
    std::vector<int> cs, hs;
    for (const SectorRecord& record : all) {
      cs.push_back(record.c);
      hs.push_back(record.h);
    }
    const std::string mixed = Say(language, "mixed");
    const std::string c = AllEqual(cs) ? std::to_string(cs.front()) : mixed;
    const std::string h = AllEqual(hs) ? std::to_string(hs.front()) : mixed;
    label = Say(language, "{track}: C {c} H {h}",
                {{"track", side->track}, {"c", c.c_str()}, {"h", h.c_str()}});
    side->labelTitle = Say(language, "track {track}: records of C {cs}, H {hs}",
                           {{"track", side->track},
                            {"cs", DistinctValues(cs, language).c_str()},
                            {"hs", DistinctValues(hs, language).c_str()}});
  }
  side->label = DrawnText(label);
}

// Reads one track and keeps only the records to be drawn. The others go when the function returns,
// so one track's full list is held at a time. drawnLeft is shared by all tracks of all disks and
// goes down here.
Status ReadTrack(const ImageReport& report, const DiskReport& disk, const TrackReport& entry,
                 TrackReader& tracks, std::size_t* drawnLeft, MapTrack* side,
                 const Language& language) {
  side->kind = KindOf(entry);
  // A track that is not there or lies past the end is not read and uses up nothing of drawnLeft.
  if (side->kind != TrackKind::kPresent) return Status();
  // The read fills in the records, and the report's entry is const, so it works on a copy.
  TrackReport track = entry;
  const Status status = tracks.Read(disk, &track);
  if (!status.ok()) return status;
  // Three limits apply to the track itself: what was read, what the report lists and what the map
  // draws per track. What is left for the whole image comes on top of them.
  const std::size_t wanted = std::min({track.records.size(), track.listed, kRecordsDrawnPerTrack});
  const std::size_t drawn = std::min(wanted, *drawnLeft);
  // Has to be worked out before drawnLeft is lowered. With 30 left for a track of 40, and a
  // track's own limit above that, 30 are drawn and the bound counts as reached. A track without
  // records does not reach it, even with 0 left.
  side->boundReached = *drawnLeft < std::min(track.records.size(), kRecordsDrawnPerTrack);
  *drawnLeft -= drawn;
  side->count = track.records.size();
  side->allCounted = track.allCounted;
  // Nothing was read because the reading's bound was spent before the track's first record, which
  // is not the same as a track that holds none.
  side->notRead = track.records.empty() && track.end == ScanEnd::kBudgetSpent;
  side->records.assign(track.records.begin(),
                       track.records.begin() + static_cast<std::ptrdiff_t>(drawn));
  // The index is kept only when it points at a record that is drawn, as it is used on
  // side->records later.
  if (track.endsInRecord >= 0 && static_cast<std::size_t>(track.endsInRecord) < drawn) {
    side->endsInRecord = track.endsInRecord;
    side->endRecordInFile =
        DataInFile(track.records[static_cast<std::size_t>(track.endsInRecord)], report.fileSize);
  }
  // The torn edge stands for a header cut off after the last record, so it is drawn only where
  // that last record is drawn too.
  side->endsInHeader = track.endsInHeader && drawn == track.records.size();
  LabelTrack(side, track.records, language);
  return Status();
}

// What a track lets its cylinder's row be: a run of a kind, or a row of
// its own.
RowKind RunKindOf(const MapTrack& side) {
  // Marks come first: a track with sectors of the plan needs a row for its markers even when it is
  // absent or empty. They must therefore be set before this is asked.
  if (!side.marks.empty()) return RowKind::kCylinder;
  switch (side.kind) {
    case TrackKind::kAbsent:
    case TrackKind::kOutside:
      return RowKind::kAbsentRun;
    case TrackKind::kPastEnd:
      return RowKind::kPastEndRun;
    case TrackKind::kPresent:
      break;
  }
  // Asked before the count, which is 0 here too; otherwise a track that was not read would be said
  // to have no records.
  if (side.notRead) return RowKind::kNotReadRun;
  if (side.boundReached && side.records.empty()) return RowKind::kNotDrawnRun;
  return side.count == 0 ? RowKind::kEmptyRun : RowKind::kCylinder;
}

// A run covers whole cylinders, so it has two tracks or more: one cylinder reads "tracks 80 and
// 81", two read "tracks 80 to 83". Called once a run has its final last track.
std::string RunWords(const MapRowSource& row, std::int64_t fileSize, const Language& language) {
  const std::string bound = ReadBoundWords(language);
  const std::initializer_list<PhraseField> fields = {
      {"first", row.first},
      {"last", row.last},
      {"bound", bound.c_str()},
      {"count", static_cast<long long>(kRecordsDrawnInAll)}};
  const bool two = row.last == row.first + 1;
  switch (row.kind) {
    case RowKind::kPastEndRun:
      return PastEndWords(row.first, row.last, fileSize, language);
    case RowKind::kEmptyRun:
      return two ? Say(language, "tracks {first} and {last}: no records", fields)
                 : Say(language, "tracks {first} to {last}: no records", fields);
    case RowKind::kNotReadRun:
      return two ? Say(language, "tracks {first} and {last}: not read: {bound}", fields)
                 : Say(language, "tracks {first} to {last}: not read: {bound}", fields);
    case RowKind::kNotDrawnRun:
      return two ? Say(language,
                       "tracks {first} and {last}: not drawn: the map draws at most {count} "
                       "records of an image",
                       fields)
                 : Say(language,
                       "tracks {first} to {last}: not drawn: the map draws at most {count} "
                       "records of an image",
                       fields);
    case RowKind::kAbsentRun:
    case RowKind::kCylinder:
      break;
  }
  return two ? Say(language, "tracks {first} and {last}: absent", fields)
             : Say(language, "tracks {first} to {last}: absent", fields);
}

// The panel's title, the disk's name set apart in it.
void TitleWords(const DiskReport& disk, MapPanelSource* source, const Language& language) {
  // The translated phrase is cut at {name} before the fields are filled in. That gives the name's
  // exact place for drawing it apart, and the name itself does not go through the filling.
  const std::string text = Translated(
      language, "Disk {index} \"{name}\", media {media}, {size} bytes, {protect}, at offset {offset}");
  const std::size_t at = text.find("{name}");
  // These strings are held until the function ends because the fields point to their characters,
  // and fill uses them twice.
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
    // The callback captures nothing; the string to append to reaches it through the void pointer,
    // &out.
    FillPhrase(part.c_str(), fields, sizeof fields / sizeof fields[0],
               [](void* to, const char* words, std::size_t count) {
                 static_cast<std::string*>(to)->append(words, count);
               },
               &out);
    return DrawnText(out);
  };
  source->titleBefore = fill(text.substr(0, at));
  // The name is stored in the image as CP932 bytes, the Japanese Shift JIS code page, and is
  // decoded before it is made drawable.
  source->titleName = DrawnText(DecodeCp932(disk.name));
  // 6 is the length of "{name}". Without that placeholder at is npos: the part before then takes
  // the whole phrase, and this one has to be empty, since at + 6 would wrap round.
  source->titleAfter = at == std::string::npos ? "" : fill(text.substr(at + 6));
}

std::string TitleOf(const MapPanelSource& source) {
  return source.titleBefore + source.titleName + source.titleAfter;
}

// The answer a disk's panel opens with.
std::vector<std::string> PanelAnswer(const ImageReport& report, const DiskReport& disk,
                                     const Language& language) {
  // The first disk's panel gives the full answer, with a second line when there is something to
  // say of another disk. The others start from d88cut not reading them at all.
  if (disk.index == 0) {
    std::vector<std::string> lines = {AnswerWords(report, language)};
    const std::string other = OtherDiskWords(report, language);
    if (!other.empty()) lines.push_back(other);
    return lines;
  }
  // The report singles out at most one other disk by its index; only that disk's panel goes on to
  // say how many of the files it holds.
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
  std::vector<std::string> lines = {DrawnText(VerdictText(file, language))};
  for (int i = 0; i < file.read.markedCount; ++i) {
    lines.push_back(DrawnText(MarkedSectorWords(file.read.marked[i], language).c_str()));
  }
  return lines;
}

// The file's line starts at 16 + 50 = 66 pixels and the lines of its marked sectors at 82, so that
// they stand in under it.
int VerdictIndent(std::size_t line) {
  return kVerdictIndent + kVerdictNameWidth + (line > 0 ? kVerdictIndent : 0);
}

// Turns a disk into rows of text and records without a position yet: the tracks are read, the
// plan's sectors are marked on them, and pairs of tracks become cylinders or join a run. The order
// matters, as the kind of a row depends on the records and the marks.
Status ReadPanel(const ImageReport& report, const DiskReport& disk, TrackReader& tracks,
                 std::size_t* drawnLeft, MapPanelSource* source, const Language& language) {
  // Points into the report, which therefore has to outlive the layout.
  source->disk = &disk;
  TitleWords(disk, source, language);
  // The plan is made from the first disk, so the other panels get no marks and no verdicts; nor
  // does the first when nothing would be cut.
  const PlanReport* plan = disk.index == 0 && report.Cuts() ? &report.plan : nullptr;
  // There is a side for each track a disk can have, so that a track the report has no entry for
  // still has its place, with its number as the label.
  std::vector<MapTrack> sides(d88::kTrackCount);
  int highest = -1;
  for (int t = 0; t < d88::kTrackCount; ++t) {
    sides[static_cast<std::size_t>(t)].track = t;
    sides[static_cast<std::size_t>(t)].label = std::to_string(t);
  }
  for (const TrackReport& entry : disk.tracks) {
    MapTrack& side = sides[static_cast<std::size_t>(entry.index)];
    const Status status = ReadTrack(report, disk, entry, tracks, drawnLeft, &side, language);
    if (!status.ok()) return status;
    highest = std::max(highest, entry.index);
  }
  for (MapTrack& side : sides) {
    if (plan != nullptr) side.marks = PlanMarksOn(*plan, side.track);
    // The plan may need a sector on a track beyond the last one listed; the rows then have to
    // reach that far to show its marker.
    if (!side.marks.empty()) highest = std::max(highest, side.track);
  }
  // Rounds up to whole cylinders: a highest track of 79 gives 40, one of 80 gives 41 with track 81
  // as its second side, and -1, no tracks at all, gives 0.
  const int cylinders = (highest + 2) / 2;
  for (int c = 0; c < cylinders; ++c) {
    MapTrack& even = sides[2 * static_cast<std::size_t>(c)];
    MapTrack& odd = sides[2 * static_cast<std::size_t>(c) + 1];
    // A cylinder joins a run only when both its tracks are of the same kind. An absent track
    // beside one with records gets a row with two sides.
    const RowKind kind = RunKindOf(even) == RunKindOf(odd) ? RunKindOf(even) : RowKind::kCylinder;
    MapRowSource* last = source->rows.empty() ? nullptr : &source->rows.back();
    // The cylinders are taken in order, so a run of the same kind just before ends right where
    // this one starts and is only made longer.
    if (kind != RowKind::kCylinder && last != nullptr && last->kind == kind) {
      last->last = 2 * c + 1;
      continue;
    }
    MapRowSource row;
    row.kind = kind;
    row.first = 2 * c;
    row.last = 2 * c + 1;
    // Only a cylinder's row takes the tracks; a run keeps its numbers and its kind. The two sides
    // are moved from here and not used again.
    if (kind == RowKind::kCylinder) row.tracks = {std::move(even), std::move(odd)};
    source->rows.push_back(std::move(row));
  }
  // The words name the last track of a run, so they have to wait until no more cylinders can join
  // it.
  for (MapRowSource& row : source->rows) {
    if (row.kind != RowKind::kCylinder) row.words = DrawnText(RunWords(row, report.fileSize, language));
  }
  for (const std::string& line : PanelAnswer(report, disk, language)) {
    source->answer.push_back(DrawnText(line));
  }
  if (plan != nullptr) {
    // One entry for each file in the plan's order, because LayOutPanel uses the position to find
    // the file's name in report.plan.files.
    for (const PlannedFileReport& file : plan->files) {
      source->verdicts.push_back(VerdictLines(file, language));
    }
  }
  return Status();
}

// Both sides of all rows share one label width, so that the records line up. Runs hold no tracks
// and do not count.
int LabelWidthOf(const MapPanelSource& source) {
  int width = 0;
  for (const MapRowSource& row : source.rows) {
    for (const MapTrack& side : row.tracks) {
      width = std::max(width, WidthOf(TextRole::kLabel, side.label));
    }
  }
  return width;
}

// How wide a side is when its blocks have budget pixels (any, when
// negative), its note included.
int SideWidth(const MapTrack& track, int budget, const Language& language) {
  // Lays out a copy, because LayOutBlocks cuts off the records that do not fit and the track is
  // needed whole again later.
  MapSide side;
  static_cast<MapTrack&>(side) = track;
  const int blocks = LayOutBlocks(&side, budget, language);
  const int note = NoteWidth(track, language);
  // The gap is counted only between blocks and a note; a note alone starts where the records
  // would.
  return blocks + (note > 0 ? note + (blocks > 0 ? kNoteGap : 0) : 0);
}

// How wide the panel would be if nothing had to wrap or fold.
int NaturalWidth(const MapPanelSource& source, const Language& language) {
  const int labelWidth = LabelWidthOf(source);
  int sides[2] = {0, 0};
  int width = 0;
  for (const MapRowSource& row : source.rows) {
    if (row.kind != RowKind::kCylinder) {
      width = std::max(width, WidthOf(TextRole::kRun, row.words));
      continue;
    }
    for (std::size_t s = 0; s < 2; ++s) {
      // The two sides are measured apart, each for its widest track, since those may lie in
      // different rows while side 1 starts at the same x in all of them. The budget of -1 leaves
      // the blocks unbounded.
      sides[s] = std::max(sides[s], SideWidth(row.tracks[s], -1, language));
    }
  }
  // With labels of 60 pixels and sides of 1,000 and 900, this comes to 2 * 65 + 1000 + 18 + 900 =
  // 2,048.
  width = std::max(width, 2 * (labelWidth + kLabelGap) + sides[0] + kSideGap + sides[1]);
  width = std::max(width, WidthOf(TextRole::kPanelTitle, TitleOf(source)));
  for (const std::string& line : source.answer) width = std::max(width, WidthOf(TextRole::kAnswer, line));
  for (const std::vector<std::string>& lines : source.verdicts) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      width = std::max(width, VerdictIndent(i) +
                                  WidthOf(i == 0 ? TextRole::kVerdict : TextRole::kVerdictMark,
                                          lines[i]));
    }
  }
  return width;
}

// --- Placing ---------------------------------------------------------------------

void Move(MapBox* box, int dx, int dy) {
  box->x += dx;
  box->y += dy;
}

// The text's x and baseline, its box and the box it has to stay within move together; if one were
// left behind, the text would no longer match its bounds.
void Move(MapText* text, int dx, int dy) {
  text->x += dx;
  text->baseline += dy;
  Move(&text->box, dx, dy);
  Move(&text->within, dx, dy);
}

// Moves all that is placed on a side, first from PlaceSide to its row and then from LayOutPanel to
// below the legend. A further placed part of MapSide has to be moved here as well. The torn edge
// and the note move only where the side has them.
void MoveSide(MapSide* side, int dx, int dy) {
  Move(&side->labelBox, dx, dy);
  Move(&side->labelText, dx, dy);
  for (MapBlock& block : side->blocks) {
    Move(&block.box, dx, dy);
    Move(&block.words, dx, dy);
  }
  for (MapLane& lane : side->lanes) {
    Move(&lane.box, dx, dy);
    Move(&lane.name, dx, dy);
  }
  if (side->tornEdge.width > 0) Move(&side->tornEdge, dx, dy);
  if (side->hasNote) {
    Move(&side->note, dx, dy);
    Move(&side->noteWords, dx, dy);
  }
}

// Lines of text wrapped within width, set from (x, *y) down, a line each
// lineHeight (or more, for a line that reaches further).
void SetLines(TextRole role, const std::string& drawn, int x, int width, int lineHeight,
              int* y, std::vector<MapText>* out) {
  // y is moved past each line set, so the caller goes on below the last one however many there
  // were. A line of text 13 high takes the usual 15 pixels, one 16 high takes 17.
  for (const std::string& line : WrappedText(drawn, FontOf(role), width)) {
    const int height = std::max(lineHeight, LineHeightOf(role, line) + 1);
    const MapBox within = {x, *y, width, height};
    MapText text = PlacedText(role, line, x, *y + (height - LineHeightOf(role, line)) / 2, within);
    // A line that was merely wrapped is a piece of the text; one that cannot be found in it had a
    // word shortened, so the full text is kept with it.
    if (drawn.find(line) == std::string::npos) text.whole = drawn;  // a word folded
    out->push_back(std::move(text));
    *y += height;
  }
}

// Places a side of a row from x, its blocks and lanes laid out within
// budget, width wide: its label, and its blocks on the records' line at
// recordsY, below the lane.
void PlaceSide(MapSide* side, int width, int labelWidth, int budget, int x, int recordsY,
               const Language& language) {
  // Everything is first set in the side's own coordinates, with the label at x = 0 and the
  // records' line at y = 0, and moved to the row in one step at the end.
  const int recordsX = labelWidth + kLabelGap;
  side->labelBox = {0, 0, labelWidth, kRecordHeight};
  side->labelText = TextInBlock(TextRole::kLabel, side->label, 0, side->labelBox);
  const std::string note = DrawnText(EmptySideWords(*side, language));
  side->hasNote = !note.empty();
  if (side->hasNote) {
    // A note alone starts where the records would; after blocks it stands 4 pixels on. The room it
    // gets is what the budget leaves, but not less than 0.
    const int from = side->blocks.empty() ? 0 : width + kNoteGap;
    side->note = {recordsX + from, 0, std::max(budget - from, 0), kRecordHeight};
    side->noteWords = TextInBlock(
        TextRole::kSideNote, FoldedText(note, FontOf(TextRole::kSideNote), side->note.width),
        side->note.x, side->note);
  }
  // The blocks and lanes were laid out from the records' own origin.
  for (MapBlock& block : side->blocks) {
    Move(&block.box, recordsX, 0);
    Move(&block.words, recordsX, 0);
  }
  for (MapLane& lane : side->lanes) {
    // A lane goes above the records' line, to a negative y for now. PlaceRows has left kLaneHeight
    // free there when either side has planned blocks.
    Move(&lane.box, recordsX, -kLaneHeight);
    Move(&lane.name, recordsX, -kLaneHeight);
  }
  if (side->tornEdge.width > 0) Move(&side->tornEdge, recordsX, 0);
  MoveSide(side, x, recordsY);
}

// Places a panel's rows from y within content pixels; returns their height.
int PlaceRows(const MapPanelSource& source, MapPanel* panel, int x, int y, int content,
              const Language& language) {
  const int labelWidth = panel->labelWidth;
  // An even share to begin with: in 720 pixels with labels of 50, each side gets (720 - 110 - 18)
  // / 2 = 296.
  const int budget = (content - 2 * (labelWidth + kLabelGap) - kSideGap) / 2;
  // Side 1 stands after the widest of side 0.
  int side0 = 0;
  for (const MapRowSource& row : source.rows) {
    if (row.kind == RowKind::kCylinder) side0 = std::max(side0, SideWidth(row.tracks[0], budget, language));
  }
  // A side can come out wider than its budget, by a note for instance, and must not push side 1
  // further than the even share.
  side0 = std::min(side0, budget);
  const int side1 = labelWidth + kLabelGap + side0 + kSideGap;
  // What side 0 does not use goes to side 1. In the example above, if side 0 needs only 200, side
  // 1 starts at 50 + 5 + 200 + 18 = 273 and has 720 - 273 - 55 = 392 pixels.
  const int side1Budget = content - side1 - labelWidth - kLabelGap;
  int rowY = y;
  for (const MapRowSource& source_row : source.rows) {
    MapRow row;
    row.kind = source_row.kind;
    row.first = source_row.first;
    row.last = source_row.last;
    if (row.kind != RowKind::kCylinder) {
      row.box = {x, rowY, content, kRunRowHeight - 2};
      const MapText folded = FoldedIn(TextRole::kRun, source_row.words, content);
      row.words = TextInBlock(TextRole::kRun, folded.words, x, row.box);
      // TextInBlock makes a new text from the folded words alone, so the full ones have to be
      // carried over by hand.
      row.words.whole = folded.whole;
      rowY += kRunRowHeight;
      panel->rows.push_back(std::move(row));
      continue;
    }
    const int budgets[2] = {side0, side1Budget};
    int widths[2] = {0, 0};
    bool lanes = false;
    row.sides.resize(2);
    for (std::size_t s = 0; s < 2; ++s) {
      // Copies only the track's part of the side. The source stays as it was read, so that the
      // panel can be placed a second time.
      static_cast<MapTrack&>(row.sides[s]) = source_row.tracks[s];
      widths[s] = LayOutBlocks(&row.sides[s], budgets[s], language);
      // Both sides are laid out before either is placed: a lane over one of them lowers the
      // records of both, which keeps them on one line.
      if (LayOutLanes(&row.sides[s])) lanes = true;
    }
    // 14 + 4 = 18 pixels without a lane and 33 with one; the records' line then starts 0 or 15
    // below the row's top.
    const int height = kRecordHeight + kRowGap + (lanes ? kLaneHeight : 0);
    const int recordsY = rowY + height - kRecordHeight - kRowGap;
    for (std::size_t s = 0; s < 2; ++s) {
      PlaceSide(&row.sides[s], widths[s], labelWidth, budgets[s], s == 0 ? x : x + side1, recordsY,
                language);
    }
    row.box = {x, rowY, content, height};
    rowY += height;
    panel->rows.push_back(std::move(row));
  }
  return rowY - y;
}

// --- The legend ------------------------------------------------------------------

// The legend's entries in the order they are drawn, each with its words;
// an entry is drawn only where the panel has what it stands for.
struct LegendRow {
  // The state counts only with LegendKey::kState; the entries of other keys carry kNormal to fill
  // the place. The words are marked for translation here and translated when the legend is laid
  // out.
  LegendKey key;
  RecordState state;
  const char* words;
};

// A state or key without an entry here is not explained in the legend, even where the map draws
// it.
const LegendRow kLegendRows[] = {
    {LegendKey::kState, RecordState::kNormal, N_("normal")},
    {LegendKey::kState, RecordState::kFm, N_("FM (single density)")},
    {LegendKey::kState, RecordState::kOddSize, N_("data size not 128 << N")},
    {LegendKey::kState, RecordState::kDeleted, N_("deleted data")},
    {LegendKey::kState, RecordState::kOtherStatus, N_("other status")},
    {LegendKey::kState, RecordState::kNoDataMark, N_("no data address mark")},
    {LegendKey::kState, RecordState::kNoIdMark, N_("no ID address mark")},
    {LegendKey::kState, RecordState::kIdCrc, N_("ID CRC error")},
    {LegendKey::kState, RecordState::kDataCrc, N_("data CRC error")},
    {LegendKey::kSeveralStates, RecordState::kNormal, N_("several states: a band each")},
    {LegendKey::kRead, RecordState::kNormal, N_("a sector d88cut reads, its file named above")},
    {LegendKey::kMissing, RecordState::kNormal,
     N_("R 4 missing: a sector d88cut needs that the track lacks, where its R falls")},
    {LegendKey::kShort, RecordState::kNormal,
     N_("R 3 short: a sector d88cut needs that its record holds only in part")},
    {LegendKey::kUnder, RecordState::kNormal,
     N_("R 2 under C 8: a sector d88cut needs, there under another C or H")},
    {LegendKey::kOtherN, RecordState::kNormal,
     N_("R 2 has N 2: a sector d88cut needs, there with another N")},
    {LegendKey::kTornEdge, RecordState::kNormal, N_("torn edge: the file ends here")},
    {LegendKey::kMore, RecordState::kNormal, N_("records not drawn, and how many")},
    {LegendKey::kAbsent, RecordState::kNormal, N_("absent: the disk has no such track")},
};

// What a panel draws that its legend names.
struct Drawn {
  bool states[static_cast<std::size_t>(RecordState::kCount)] = {};
  // Sized by kAbsent, which therefore has to remain the last of LegendKey.
  bool keys[static_cast<std::size_t>(LegendKey::kAbsent) + 1] = {};

  bool Has(const LegendRow& row) const {
    return row.key == LegendKey::kState ? states[static_cast<std::size_t>(row.state)]
                                        : keys[static_cast<std::size_t>(row.key)];
  }
  void Set(LegendKey key) { keys[static_cast<std::size_t>(key)] = true; }
};

// For markers only: an outlined record is entered as kRead by WhatIsDrawn, and a short sector gets
// its own key from the marker beside it.
LegendKey KeyOf(PlanMarkKind kind) {
  switch (kind) {
    case PlanMarkKind::kRead:
      return LegendKey::kRead;
    case PlanMarkKind::kShort:
      return LegendKey::kShort;
    case PlanMarkKind::kUnder:
      return LegendKey::kUnder;
    case PlanMarkKind::kOtherN:
      return LegendKey::kOtherN;
    case PlanMarkKind::kMissing:
      break;
  }
  return LegendKey::kMissing;
}

// Looks at the placed rows and not at the source, so records that were dropped for lack of room
// bring no entry into the legend. PlaceRows has to come first.
Drawn WhatIsDrawn(const MapPanel& panel) {
  Drawn drawn;
  for (const MapRow& row : panel.rows) {
    if (row.kind == RowKind::kAbsentRun) drawn.Set(LegendKey::kAbsent);
    for (const MapSide& side : row.sides) {
      if (side.kind == TrackKind::kAbsent || side.kind == TrackKind::kOutside) {
        drawn.Set(LegendKey::kAbsent);
      }
      if (side.tornEdge.width > 0) drawn.Set(LegendKey::kTornEdge);
      for (const MapBlock& block : side.blocks) {
        if (block.kind == MapBlock::kMore) drawn.Set(LegendKey::kMore);
        // A marker's mark is an index into the side's marks, while a record's may be -1; the test
        // comes before the index is used.
        if (block.kind == MapBlock::kMarker || (block.kind == MapBlock::kRecord && block.mark >= 0)) {
          const PlanMark& mark = side.marks[static_cast<std::size_t>(block.mark)];
          drawn.Set(block.kind == MapBlock::kRecord ? LegendKey::kRead : KeyOf(mark.kind));
        }
        if (block.kind != MapBlock::kRecord) continue;
        // A record that is only partly in the file shows the file's end just as the torn edge
        // after a track does, so both lead to the same entry.
        if (block.held >= 0) drawn.Set(LegendKey::kTornEdge);
        const std::vector<RecordState> states = RecordStates(side.records[block.record]);
        // The entry for several states comes in addition to those of the states themselves, each
        // of which still needs its colour explained.
        if (states.size() > 1) drawn.Set(LegendKey::kSeveralStates);
        for (RecordState state : states) drawn.states[static_cast<std::size_t>(state)] = true;
      }
    }
  }
  return drawn;
}

// The entries of what the panel draws, left to right, each as wide as its
// words, on as many lines of at most width as they take, from (x, y).
int LayOutLegend(MapPanel* panel, int x, int y, int width, const Language& language) {
  const Drawn drawn = WhatIsDrawn(*panel);
  int at = 0, line = 0;
  for (const LegendRow& row : kLegendRows) {
    if (!drawn.Has(row)) continue;
    // The words are folded to what a line leaves after the swatch and the gaps, so that an entry
    // fits a line of its own.
    const std::string words = FoldedText(DrawnText(Say(language, row.words)),
                                         FontOf(TextRole::kLegend),
                                         width - kSwatchWidth - kSwatchGap - kLegendEntryGap);
    const int entryWidth =
        kSwatchWidth + kSwatchGap + WidthOf(TextRole::kLegend, words) + kLegendEntryGap;
    // An entry goes to a new line when it does not fit, unless it is the first on its line: at 600
    // of 720 pixels, one of 150 moves down. The width includes the gap after the entry, which the
    // box below leaves out.
    if (at > 0 && at + entryWidth > width) {
      at = 0;
      line += kLegendRowHeight;
    }
    MapLegendEntry entry;
    entry.key = row.key;
    entry.state = row.state;
    entry.box = {x + at, y + line, entryWidth - kLegendEntryGap, kLegendEntryHeight};
    entry.swatch = {x + at, y + line + (kLegendEntryHeight - kSwatchHeight) / 2, kSwatchWidth,
                    kSwatchHeight};
    const MapBox wordsBox = {x + at + kSwatchWidth + kSwatchGap, y + line,
                             entryWidth - kLegendEntryGap - kSwatchWidth - kSwatchGap,
                             kLegendEntryHeight};
    entry.words = TextInBlock(TextRole::kLegend, words, wordsBox.x, wordsBox);
    panel->legend.push_back(std::move(entry));
    at += entryWidth;
  }
  // One line makes 17 + 6 = 23 pixels. A panel with nothing to explain has no legend and takes no
  // height for one.
  return panel->legend.empty() ? 0 : line + kLegendRowHeight + kLegendGap;
}
// The role travels with the words because LayOutMap measures by it and folds the title but wraps
// the other lines.
struct HeadLine {
  TextRole role;
  std::string words;  // as drawn
};

std::vector<HeadLine> HeadLines(const ImageReport& report, const Language& language) {
  std::vector<HeadLine> lines;
  const std::string file = FileNameOf(report.path);
  const std::string disks = SayCount(language, "{count} disk", "{count} disks",
                                     static_cast<long long>(report.disks.size()));
  // A negative file size means that it is not known, and the title then leaves it out.
  lines.push_back(
      {TextRole::kHeadTitle,
       DrawnText(report.fileSize >= 0 ? Say(language, "{file}: {bytes} bytes, {disks}",
                                            {{"file", file.c_str()},
                                             {"bytes", Thousands(report.fileSize).c_str()},
                                             {"disks", disks.c_str()}})
                                      : Say(language, "{file}: {disks}",
                                            {{"file", file.c_str()}, {"disks", disks.c_str()}}))});
  const std::string notD88 = NotD88Words(report, language);
  if (!notD88.empty()) {
    lines.push_back({TextRole::kNotD88, DrawnText(Say(language, "Not a D88 image: {why}",
                                                      {{"why", notD88.c_str()}}))});
  }
  // With exactly one disk its panel opens with the answer, and giving it here too would say it
  // twice.
  if (report.disks.size() != 1) {
    // With no panel, or several, the answers stand here first too.
    lines.push_back({TextRole::kAnswer, DrawnText(AnswerWords(report, language))});
    const std::string other = OtherDiskWords(report, language);
    if (!other.empty()) lines.push_back({TextRole::kAnswer, DrawnText(other)});
  }
  const std::string after = BytesAfterDisksWords(report, language);
  if (!after.empty()) lines.push_back({TextRole::kNote, DrawnText(after)});
  return lines;
}

}  // namespace

const TextStyle& StyleOf(TextRole role) { return kStyles[static_cast<std::size_t>(role)]; }

// Gives at least one state, in a fixed order. An FM record of nominal size with a data CRC error
// gives kFm and kDataCrc; kNormal is there only when nothing else is.
std::vector<RecordState> RecordStates(const SectorRecord& record) {
  std::vector<RecordState> states;
  if (record.density == d88::kDensitySingle) states.push_back(RecordState::kFm);
  if (!HoldsNominalSize(record)) states.push_back(RecordState::kOddSize);
  // Deleted data may be told by the flag, by the status or by both; the one test enters it once,
  // and the switch below passes that status over.
  if (record.deleted != d88::kDeletedNone || record.status == d88::kStatusDeletedData) {
    states.push_back(RecordState::kDeleted);
  }
  switch (record.status) {
    case d88::kStatusNormal:
    case d88::kStatusDeletedData:
      break;
    case d88::kStatusIdCrcError:
      states.push_back(RecordState::kIdCrc);
      break;
    case d88::kStatusDataCrcError:
      states.push_back(RecordState::kDataCrc);
      break;
    case d88::kStatusNoIdMark:
      states.push_back(RecordState::kNoIdMark);
      break;
    case d88::kStatusNoDataMark:
      states.push_back(RecordState::kNoDataMark);
      break;
    // A status that is none of the known ones is still shown, not taken for normal.
    default:
      states.push_back(RecordState::kOtherStatus);
  }
  if (states.empty()) states.push_back(RecordState::kNormal);
  return states;
}

namespace {

// The blocks a panel draws, its rows' own among them.
std::size_t BlocksIn(const MapPanel& panel) {
  // The rows count as well as the blocks, since a panel made of runs alone takes memory too.
  std::size_t blocks = panel.rows.size();
  for (const MapRow& row : panel.rows) {
    for (const MapSide& side : row.sides) blocks += side.blocks.size();
  }
  return blocks;
}

}  // namespace

// Works only from the report, the panel's source and the layout's content and the panel's top, and
// changes none of them. The same call therefore gives the same panel again, which TakePanel relies
// on. LayOutMap has to have set content and top before.
MapPanel LayOutPanel(const ImageReport& report, const MapLayout& layout, std::size_t index,
                     const Language& language) {
  const MapPanelSource& source = layout.panels[index];
  const int x = kMargin, y = source.top, content = layout.content;
  MapPanel panel;
  panel.disk = source.disk;
  panel.labelWidth = LabelWidthOf(source);
  const std::string title = TitleOf(source);
  const MapText folded = FoldedIn(TextRole::kPanelTitle, title, content);
  panel.title = PlacedText(TextRole::kPanelTitle, folded.words, x, y,
                           {x, y, content, kPanelTitleHeight});
  panel.title.whole = folded.whole;
  // A folded title sets the name apart only while it stands whole.
  panel.nameFrom = std::min(source.titleBefore.size(), panel.title.words.size());
  // A size of 0 says that the name is not set apart. The place is counted in bytes of the drawn
  // title, which is why the title's three parts are kept separately.
  panel.nameSize = folded.whole.empty() ? source.titleName.size() : 0;
  int line = y + kPanelTitleHeight;
  for (const std::string& words : source.answer) {
    SetLines(TextRole::kAnswer, words, x, content, kLineHeight, &line, &panel.answer);
  }
  // There are verdicts only where the disk has a plan, and in the order of its files, so f is
  // valid for report.plan.files.
  for (std::size_t f = 0; f < source.verdicts.size(); ++f) {
    const std::vector<std::string>& lines = source.verdicts[f];
    MapVerdict verdict;
    verdict.file = f;
    verdict.mark = {x, line + (kLineHeight - kOutcomeMarkSize) / 2, kOutcomeMarkSize,
                    kOutcomeMarkSize};
    const std::string name = DrawnText(report.plan.files[f].name);
    // The mark and the name are placed before the verdict's lines, because SetLines moves line on;
    // all three start at the same height, and the next file starts below the last wrapped line.
    verdict.name = PlacedText(TextRole::kFileName, name, x + kVerdictIndent,
                              line + (kLineHeight - LineHeightOf(TextRole::kFileName, name)) / 2,
                              {x + kVerdictIndent, line, kVerdictNameWidth, kLineHeight});
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int indent = VerdictIndent(i);
      SetLines(i == 0 ? TextRole::kVerdict : TextRole::kVerdictMark, lines[i], x + indent,
               content - indent, kLineHeight, &line, &verdict.lines);
    }
    panel.verdicts.push_back(std::move(verdict));
  }
  line += kLegendGap;
  // The legend names what the rows draw, so they are placed first, then
  // moved below it.
  const int rowsHeight = PlaceRows(source, &panel, x, line, content, language);
  // Starts at the same y as the rows just placed; moving them down by its height is what parts the
  // two. Its height is not known before the rows, as they decide its entries.
  const int legendHeight = LayOutLegend(&panel, x, line, content, language);
  panel.legendBox = {x, line, content, legendHeight};
  const int shift = legendHeight + kRowGap;
  for (MapRow& row : panel.rows) {
    Move(&row.box, 0, shift);
    Move(&row.words, 0, shift);
    for (MapSide& side : row.sides) MoveSide(&side, 0, shift);
  }
  // From the panel's top to below its last row: line is still where the legend starts, and shift
  // and the rows' height come after it.
  panel.box = {x, y, content, line + shift + rowsHeight - y};
  return panel;
}

// Reads first, measures second, places third: the width depends on the widest line of all panels,
// and each panel's top on the heights of those before it. When a track cannot be read the failure
// is returned at once and the layout is left half filled.
Status LayOutMap(const ImageReport& report, TrackReader& tracks, const Language& language,
                 MapLayout* layout) {
  layout->panels.resize(report.disks.size());
  // One allowance for the whole image: disks that come first use it up, and later ones may be left
  // with runs that are not drawn.
  std::size_t drawnLeft = kRecordsDrawnInAll;
  for (std::size_t i = 0; i < report.disks.size(); ++i) {
    const Status status =
        ReadPanel(report, report.disks[i], tracks, &drawnLeft, &layout->panels[i], language);
    if (!status.ok()) return status;
  }
  const std::vector<HeadLine> head = HeadLines(report, language);
  int content = kNarrowestContent;
  for (const HeadLine& line : head) content = std::max(content, WidthOf(line.role, line.words));
  for (const MapPanelSource& source : layout->panels) {
    content = std::max(content, NaturalWidth(source, language));
  }
  // Content that is wider than the cap is not lost: with the smaller width, placing wraps, folds
  // and drops to fit.
  layout->content = std::min(content, kWidestContent);
  content = layout->content;

  int y = kMargin;
  for (const HeadLine& line : head) {
    if (line.role == TextRole::kHeadTitle) {
      // The file's name may be long: its line is folded, not wrapped.
      const MapText folded = FoldedIn(TextRole::kHeadTitle, line.words, content);
      // A name whose characters reach further than usual gets a higher line instead of running
      // into the next.
      const int height = std::max(kHeadTitleHeight, LineHeightOf(line.role, folded.words) + 1);
      MapText title = PlacedText(line.role, folded.words, kMargin,
                                 y + (height - LineHeightOf(line.role, folded.words)) / 2,
                                 {kMargin, y, content, height});
      title.whole = folded.whole;
      layout->headLines.push_back(std::move(title));
      y += height;
    } else {
      SetLines(line.role, line.words, kMargin, content, kLineHeight, &y, &layout->headLines);
    }
  }
  // The head's box includes one padding below its lines; y then moves by two, which leaves as much
  // again before the first panel.
  layout->head = {kMargin, kMargin, content, y - kMargin + kHeadPadding};
  y += 2 * kHeadPadding;
  // Each panel is placed here for its height, and kept for writing while
  // it is small enough.
  layout->placed.assign(layout->panels.size(), std::nullopt);
  // An allowance for all panels together. A panel too big for what is left is not kept, but a
  // smaller one after it still may be.
  std::size_t keptLeft = kBlocksKeptPlaced;
  for (std::size_t i = 0; i < layout->panels.size(); ++i) {
    // Must be set before LayOutPanel, which reads the top from the layout. It also stays there for
    // placing the panel again later.
    layout->panels[i].top = y;
    MapPanel panel = LayOutPanel(report, *layout, i, language);
    y += panel.box.height + kPanelGap;
    const std::size_t blocks = BlocksIn(panel);
    if (blocks <= keptLeft) {
      keptLeft -= blocks;
      layout->placed[i] = std::move(panel);
    }
  }
  layout->width = content + 2 * kMargin;
  // The gap after the last panel is taken off again, as only the margin follows it; without panels
  // no gap was added.
  layout->height = y + kMargin - (layout->panels.empty() ? 0 : kPanelGap);
  return Status();
}

// Hands over the panel kept by LayOutMap, or places it anew when it was too big to keep. The
// memory of a kept panel passes to the caller, so panels written one after the other do not stay
// in memory.
MapPanel TakePanel(const ImageReport& report, MapLayout* layout, std::size_t index,
                   const Language& language) {
  std::optional<MapPanel>& kept = layout->placed[index];
  if (!kept) return LayOutPanel(report, *layout, index, language);
  MapPanel panel = std::move(*kept);
  // An optional that was moved from still holds a value, so it is emptied here; a second call then
  // places the panel again instead of returning an emptied one.
  kept.reset();
  return panel;
}
