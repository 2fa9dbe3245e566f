// The map written: the layout (map_layout.h) as one SVG picture, for a
// browser. Every element stands where the layout put it, in the picture's
// own pixels; what the layout does not place is only drawn here: the
// records' fills and outlines, the hover titles, the style sheet. Each
// disk's rows are written one at a time, since a hostile image's run to
// megabytes.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "d88info/map_layout.h"
#include "d88info/report.h"
#include "d88info/text.h"
#include "d88info/words.h"
#include "d88info/xml_text.h"
#include "host/paths.h"
#include "tool/plan_words.h"

namespace {

// Turns a laid-out disk map into SVG text and hands it to a sink in pieces. WriteSvg asks for the
// layout first, sends the head with the style sheet and patterns, then sends each panel through
// WritePanel, whose rows go by way of RowGroup and PutSide to the builders of records, markers and
// folded blocks. Those builders draw from boxes and indices the layout set, and the indices point
// into the vectors of the same side or of the same report's plan. Looks come mostly from class
// names, so a class written by a builder and its rule in StyleSheet or Defs have to change
// together. The first failed status ends the writing and is returned.
std::string Text(long long value) { return std::to_string(value); }

// --- XML builders -----------------------------------------------------------------
// A hostile image's map holds hundreds of thousands of the smallest, its
// records' rectangles and attributes: those are put straight into the text
// they belong to (Put...), rather than made apart and then copied in.

void PutAttribute(std::string* out, const char* name, const std::string& value) {
  *out += ' ';
  *out += name;
  *out += "=\"";
  *out += XmlText(value);
  *out += '"';
}

// The digits go in without XmlText, since digits and a minus sign need no escaping in XML.
void PutNumber(std::string* out, const char* name, long long value) {
  // A 64-bit value takes at most 20 characters with its sign, so the conversion has room and its
  // error code is not looked at.
  char digits[24];
  const std::to_chars_result spelled = std::to_chars(digits, digits + sizeof digits, value);
  *out += ' ';
  *out += name;
  *out += "=\"";
  // std::to_chars writes no terminating zero, so the length has to come from the end pointer it
  // returns.
  out->append(digits, static_cast<std::size_t>(spelled.ptr - digits));
  *out += '"';
}

// With an empty cls no class attribute is written, and the rectangle would then take SVG's default
// black fill.
void PutRect(std::string* out, const MapBox& box, const std::string& cls = "") {
  *out += "<rect";
  if (!cls.empty()) PutAttribute(out, "class", cls);
  PutNumber(out, "x", box.x);
  PutNumber(out, "y", box.y);
  PutNumber(out, "width", box.width);
  PutNumber(out, "height", box.height);
  *out += "/>";
}

// Browsers show a title element as the hover text of its parent, so callers put it first inside
// the group or path it describes.
void PutTitle(std::string* out, const std::string& words) {
  *out += "<title>";
  *out += XmlText(words);
  *out += "</title>";
}

// The builders from here to TitleOf return their text, for use inside chains of +. Each goes
// through its Put form, so escaping and the space before an attribute are the same both ways.
std::string Attribute(const char* name, const std::string& value) {
  std::string out;
  PutAttribute(&out, name, value);
  return out;
}

std::string Number(const char* name, long long value) {
  std::string out;
  PutNumber(&out, name, value);
  return out;
}

std::string RectAt(const MapBox& box, const std::string& cls = "") {
  std::string out;
  PutRect(&out, box, cls);
  return out;
}

std::string TitleOf(const std::string& words) {
  std::string out;
  PutTitle(&out, words);
  return out;
}

// A text element where the layout set it; a folded one is grouped with
// its whole words as its hover title.
std::string TextOf(const MapText& text) {
  // SVG sets a text element's y at the baseline, not at the top of the letters, hence baseline
  // here. The class comes from the same StyleOf table that StyleSheet writes its font rules from.
  const std::string element = "<text" + Attribute("class", StyleOf(text.role).cls) +
                              Number("x", text.x) + Number("y", text.baseline) + ">" +
                              XmlText(text.words) + "</text>";
  return text.whole.empty() ? element : "<g>" + TitleOf(text.whole) + element + "</g>";
}

// --- Paint ------------------------------------------------------------------------

// How each state is painted: a band of it, so that a record in several
// shows every one. The colours are the Okabe-Ito palette, which
// colour-blind readers tell apart; each state has a pattern of its own too.
struct StatePaint {
  // Used in three places that must agree: the pattern's id after "p-", the .band rule that points
  // to it, and the classes of the record's group. It has to be valid both as an id and in a CSS
  // selector.
  const char* cls;      // its class name
  const char* colour;   // the fill under the pattern
  // Put into the markup as it stands, without escaping, so it must be well-formed SVG; an empty
  // one leaves the plain colour.
  const char* pattern;  // drawn over the colour in a 6 x 6 tile
};

// PaintOf indexes this table with the state's number, so the rows must stand in the order of
// RecordState. The assertion below compares only the number of rows, not their order.
const StatePaint kStatePaints[] = {
    {"normal", "#E4E4E4", ""},
    {"fm", "#56B4E9", R"(<circle cx="3" cy="3" r="1.3"/>)"},
    {"odd-size", "#FFFFFF", R"(<path d="M0 0h3v3H0zM3 3h3v3H3z"/>)"},
    {"deleted", "#CC79A7", R"(<path d="M0 6L6 0" stroke-width="1.2"/>)"},
    {"other-status", "#F0E442", R"(<path d="M0 3h6M3 0v6" stroke-width=".8"/>)"},
    {"no-data-mark", "#009E73", R"(<path d="M3 0v6" stroke-width="1.5"/>)"},
    {"no-id-mark", "#0072B2", R"(<path d="M0 3h6" stroke-width="1.5"/>)"},
    {"id-crc", "#E69F00", R"(<path d="M0 6L6 0M0 0L6 6" stroke-width="1"/>)"},
    {"data-crc", "#D55E00", R"(<path d="M0 0L6 6" stroke-width="1.2"/>)"},
};
static_assert(sizeof kStatePaints / sizeof kStatePaints[0] ==
                  static_cast<std::size_t>(RecordState::kCount),
              "a paint for each state");

// The state is used as an index without a range check, so it must be a real state and not kCount.
const StatePaint& PaintOf(RecordState state) { return kStatePaints[static_cast<std::size_t>(state)]; }

// The map's style sheet; the hollow tick's rules only where a file cut
// from sectors the disk marks draws one, so that every other map stays as
// it was drawn before that tick.
std::string StyleSheet(bool markedTick) {
  std::string out =
      "<style>\n"
      "text{font-family:\"DejaVu Sans\",\"Noto Sans\",\"Noto Sans CJK JP\",Arial,sans-serif;"
      "fill:#000}\n";
  // One font rule for each text role, with the size written as a whole number of pixels.
  for (int role = 0; role < static_cast<int>(TextRole::kCount); ++role) {
    const TextStyle& style = StyleOf(static_cast<TextRole>(role));
    out += std::string(".") + style.cls + "{font-size:" + Text(static_cast<long long>(style.font.size)) +
           "px" + (style.font.bold ? ";font-weight:bold" : "") + "}\n";
  }
  // The order of some rules matters, because CSS lets the later of two equally specific rules win.
  // The rule for .planned>.box must follow .record .box, or a planned record loses its thick
  // outline; .marker must follow .box, or a marker's rectangle, which has both classes, loses its
  // dark fill.
  return out +
         ".disk-name{font-family:\"Noto Sans CJK JP\",\"Hiragino Kaku Gothic ProN\",\"Hiragino "
         "Sans\",\"Yu Gothic\",Meiryo,\"MS Gothic\",IPAGothic,\"DejaVu Sans\",sans-serif}\n"
         ".not-d88{fill:#B00000}\n"
         ".label,.note-words,.run-words,.more-words,.legend-words{fill:#222}\n"
         ".r{paint-order:stroke;stroke:#FFF;stroke-width:2.5px;stroke-linejoin:round}\n"
         ".box{fill:none;stroke:none}\n"
         ".record .box{stroke:#333;stroke-width:.5}\n"
         ".planned>.box{stroke:#000;stroke-width:2}\n"
         ".marker{fill:#111;stroke:#000}\n"
         ".marker-text{fill:#FFF}\n"
         ".lane path{fill:none;stroke:#000;stroke-width:1}\n"
         ".more .box{fill:#FFF;stroke:#333;stroke-dasharray:2 2}\n"
         ".torn{fill:none;stroke:#D55E00;stroke-width:2}\n"
         ".not-in-file{fill:#FFF;stroke:#888;stroke-dasharray:2 1}\n"
         ".track-run line,.side-note line{stroke:#BBB;stroke-dasharray:1 3}\n"
         ".mark-cut{fill:#000}\n" +
         (markedTick ? ".mark-cut-marked{fill:#FFF;stroke:#000;stroke-width:1.2;stroke-linejoin:round}\n"
                       ".mark-dot{fill:#D55E00;stroke:#000;stroke-width:.6}\n"
                     : "") +
         "</style>\n";
}

// Whether a planned file's outcome mark is the hollow tick: cut whole from
// bytes of sectors the disk marks.
bool DrawsMarkedTick(const FileRead& read) {
  // OutcomeMark and the style sheet both decide by this test, so the hollow tick's rules are
  // present whenever such a tick is drawn. A file cut incomplete does not pass, whatever its
  // markedCount.
  return read.outcome == ReadOutcome::kComplete && read.markedCount > 0;
}

// Whether a verdict of the map draws the hollow tick: the verdicts are
// the plan's files.
bool MapDrawsMarkedTick(const ImageReport& report) {
  for (const PlannedFileReport& file : report.plan.files) {
    if (DrawsMarkedTick(file.read)) return true;
  }
  return false;
}

// Writes a 6 x 6 tile for each state, then the rules that fill bands with the tiles.
// userSpaceOnUse lays the tiles out in the picture's coordinates rather than from each rectangle's
// corner, so a pattern runs on evenly between bands.
std::string Defs() {
  std::string out = "<defs>\n";
  for (const StatePaint& paint : kStatePaints) {
    out += std::string("<pattern id=\"p-") + paint.cls +
           "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\"><rect width=\"6\" "
           "height=\"6\" fill=\"" +
           paint.colour + "\"/><g fill=\"#000\" fill-opacity=\".45\" stroke=\"#000\" " +
           "stroke-opacity=\".5\">" + paint.pattern + "</g></pattern>\n";
  }
  out += "</defs>\n<style>\n";
  for (const StatePaint& paint : kStatePaints) {
    // Both classes are needed in the selector: a record's group carries the state's class too, and
    // only the band rectangles inside it should match.
    out += std::string(".band.") + paint.cls + "{fill:url(#p-" + paint.cls + ")}\n";
  }
  return out + "</style>\n";
}

// A zigzag down box's left edge: where the file ends, torn off.
std::string TornEdge(const MapBox& box, const std::string& title) {
  // Only the box's corner and height are used, which is why callers pass a width of 0.
  std::string d = "M" + Text(box.x) + " " + Text(box.y);
  // Each step goes 3 pixels down and alternately 3 right and 3 left, and a last step that would
  // pass the bottom is left out. A height of 10 gives l3 3, l-3 3, l3 3 and ends 9 pixels down; a
  // height under 3 draws no line.
  for (int k = 1; k * 3 <= box.height; ++k) d += (k % 2 ? "l3 3" : "l-3 3");
  return "<path class=\"torn\" d=\"" + d + "\">" + TitleOf(title) + "</path>";
}

// The bands of a record's states over box, as wide as width.
void PutBands(std::string* out, const std::vector<RecordState>& states, const MapBox& box, int width) {
  // An empty list of states draws nothing, and the divisions by count below are then never
  // reached.
  const int count = static_cast<int>(states.size());
  for (int i = 0; i < count; ++i) {
    // Each edge is worked out from the whole height, so one band's bottom is the next one's top
    // and rounding leaves no gap. Three states over a height of 10 give bands from 0 to 3, 3 to 6
    // and 6 to 10.
    const int top = box.y + box.height * i / count;
    const int bottom = box.y + box.height * (i + 1) / count;
    PutRect(out, {box.x, top, width, bottom - top},
            std::string("band ") + PaintOf(states[static_cast<std::size_t>(i)]).cls);
  }
}

// --- Tracks -----------------------------------------------------------------------

std::string RecordTitle(const MapSide& side, const MapBlock& block, long long inFile,
                        const Language& language) {
  // Builds the hover text in a fixed order: the sector's identity and size, how much of it the
  // file holds, then density, marks and the plan's use of it, the last three only where they
  // apply.
  const SectorRecord& record = side.records[block.record];
  // The words passed by c_str() belong to temporaries that last until the end of this whole
  // statement, so they outlive the call to Say.
  std::string title = Say(language, "track {track}, C {c}, H {h}, R {r}, N {n}, {size} bytes{differs}",
                          {{"track", side.track},
                           {"c", record.c},
                           {"h", record.h},
                           {"r", record.r},
                           {"n", record.n},
                           {"size", record.size},
                           {"differs", SizeWords(record, language).c_str()}});
  // For a record the file holds whole, PutRecordBlock passes the record's own size as inFile, so
  // this clause stays out.
  if (inFile < record.size) {
    title = Say(language, "{title}, {held} of them in the file",
                {{"title", title.c_str()}, {"held", inFile}});
  }
  // Each call wraps the title so far together with one more clause, so the clauses appear in the
  // order of the calls. The joining goes through Say as well, which leaves the punctuation to the
  // language's template.
  const auto add = [&](const std::string& clause) {
    title = Say(language, "{first}; {then}", {{"first", title.c_str()}, {"then", clause.c_str()}});
  };
  const std::string density = DensityWords(record.density, language);
  if (!density.empty()) add(density);
  const std::string marks = MarkWords(record.deleted, record.status, language).c_str();
  if (!marks.empty()) add(marks);
  // A negative mark means no planned file is tied to this record; otherwise it is an index into
  // the side's marks. Any kind but kRead also gets the reason for the shortfall.
  if (block.mark >= 0) {
    const PlanMark& mark = side.marks[static_cast<std::size_t>(block.mark)];
    add(mark.kind == PlanMarkKind::kRead
            ? Say(language, "read for {file}", {{"file", mark.file.c_str()}})
            : Say(language, "read for {file}, and {why}",
                  {{"file", mark.file.c_str()},
                   {"why", ShortfallWords(mark.reason, mark.at, language).c_str()}}));
  }
  // A separate index from block.mark: it leads to a mark whose file needs a sector with another
  // identity than this record's. C, H and R come from the mark, but N comes from the constant
  // kPlanSizeCode.
  if (block.instead >= 0) {
    const PlanMark& mark = side.marks[static_cast<std::size_t>(block.instead)];
    add(Say(language, "not what {file} reads: it needs C {c}, H {h}, R {r}, N {n}",
            {{"file", mark.file.c_str()},
             {"c", mark.at.c},
             {"h", mark.at.h},
             {"r", mark.at.r},
             {"n", kPlanSizeCode}}));
  }
  return title;
}

void PutRecordBlock(std::string* out, const MapSide& side, const MapBlock& block,
                    const Language& language) {
  // SVG paints in document order, so the order of the writes below is the stacking: bands, the
  // part not in the file, the outline, the torn edge and last the words, which would otherwise be
  // covered.
  const SectorRecord& record = side.records[block.record];
  const PlanMark* mark =
      block.mark >= 0 ? &side.marks[static_cast<std::size_t>(block.mark)] : nullptr;
  // A held of 0 or more means the file ends inside this record. It is a width in pixels, while
  // side.endRecordInFile counts bytes: the first is for drawing, the second for the words.
  const bool endsHere = block.held >= 0;
  const long long inFile = endsHere ? side.endRecordInFile : record.size;
  const std::vector<RecordState> states = RecordStates(record);
  std::string classes = "record";
  for (RecordState state : states) classes += std::string(" ") + PaintOf(state).cls;
  if (endsHere) classes += " cut-short";
  // This class gives the thick outline through .planned>.box, which matches only a direct child,
  // so the box rectangle must stay directly inside this group.
  if (mark != nullptr) classes += " planned";
  *out += "<g";
  PutAttribute(out, "class", classes);
  PutNumber(out, "data-r", record.r);
  if (mark != nullptr) PutAttribute(out, "data-file", mark->file);
  *out += '>';
  PutTitle(out, RecordTitle(side, block, inFile, language));
  // What the file holds of the record is filled; the rest, past the end
  // of the file, is an empty outline after a torn edge.
  const int held = endsHere ? block.held : block.box.width;
  PutBands(out, states, block.box, held);
  // With a box 40 wide and 10 held, the bands cover the first 10 pixels and the empty outline
  // starts at x + 10 and is 30 wide. With held equal to the full width there is no rest to draw.
  if (held < block.box.width) {
    PutRect(out, {block.box.x + held, block.box.y, block.box.width - held, block.box.height},
            "not-in-file");
  }
  PutRect(out, block.box, "box");
  if (endsHere) {
    *out += TornEdge({block.box.x + held, block.box.y, 0, block.box.height},
                     FileEndsInRecordWords(record, inFile, language));
  }
  if (block.text) *out += TextOf(block.words);
  *out += "</g>";
}

const char* MarkerClass(PlanMarkKind kind) {
  // The switch has no default, so a compiler that checks switches over enums can point out a kind
  // added later. The kinds that only break share the return at the end.
  switch (kind) {
    case PlanMarkKind::kShort:
      return "planned short";
    case PlanMarkKind::kUnder:
      return "planned under";
    case PlanMarkKind::kOtherN:
      return "planned other-n";
    case PlanMarkKind::kRead:
    case PlanMarkKind::kMissing:
      break;
  }
  return "planned missing";
}

std::string MarkerBlock(const MapSide& side, const MapBlock& block, const Language& language) {
  // Unlike in PutRecordBlock, the index is used without a test for a negative value, so a marker
  // block must have a mark. Its file, sector and reason all come from that mark, since no record
  // stands behind the block.
  const PlanMark& mark = side.marks[static_cast<std::size_t>(block.mark)];
  return "<g" + Attribute("class", MarkerClass(mark.kind)) + Attribute("data-file", mark.file) +
         Number("data-r", mark.at.r) + ">" +
         TitleOf(Say(language, "{file}: {sector} {why}",
                     {{"file", mark.file.c_str()},
                      {"sector", SectorWords(mark.at, language).c_str()},
                      {"why", ShortfallWords(mark.reason, mark.at, language).c_str()}})) +
         RectAt(block.box, "box marker") + TextOf(block.words) + "</g>";
}

std::string MoreBlock(const MapSide& side, const MapBlock& block, const Language& language) {
  // The group's title takes the unfolded words when the layout had to fold them, and otherwise the
  // words as drawn.
  const std::string& words = block.words.whole.empty() ? block.words.words : block.words.whole;
  // The copy loses its whole words so that TextOf does not add a second title. An inner title
  // would win while the pointer is over the text, and would lack the track number.
  MapText shown = block.words;
  shown.whole.clear();
  return "<g class=\"more\">" +
         TitleOf(Say(language, "track {track}: {words}",
                     {{"track", side.track}, {"words", words.c_str()}})) +
         RectAt(block.box, "box") + TextOf(shown) + "</g>";
}

// The path is a flat bracket along the bottom of the lane. For x 10, bottom 50 and width 30 it
// goes from 10,50 up to 10,48, across to 40,48 and down to 40,50.
std::string LaneGroup(const MapLane& lane) {
  const MapBox& box = lane.box;
  return "<g class=\"lane\"" + Attribute("data-file", lane.file) + ">" + RectAt(box, "box") +
         "<path d=\"M" + Text(box.x) + " " + Text(box.Bottom()) + "v-2h" + Text(box.width) +
         "v2\"/>" + TextOf(lane.name) + "</g>";
}

const char* SideClass(TrackKind kind) {
  switch (kind) {
    case TrackKind::kAbsent:
      return "track absent";
    case TrackKind::kOutside:
      return "track outside";
    case TrackKind::kPastEnd:
      return "track past-end";
    case TrackKind::kPresent:
      break;
  }
  return "track present";
}

void PutSide(std::string* to, const MapSide& side, const Language& language) {
  std::string& out = *to;
  out += "<g";
  PutAttribute(&out, "class", SideClass(side.kind));
  PutNumber(&out, "data-track", side.track);
  // The record count is written only for a track that is present, so the other kinds have no
  // data-records attribute at all, rather than a zero.
  if (side.kind == TrackKind::kPresent) {
    out += Number("data-records", static_cast<long long>(side.count));
  }
  out += "><g class=\"track-label\">";
  if (!side.labelTitle.empty()) out += TitleOf(side.labelTitle);
  out += RectAt(side.labelBox, "box") + TextOf(side.labelText) + "</g><g class=\"records\">";
  // Lanes are written before the blocks, so where the two touch, the blocks are painted on top.
  for (const MapLane& lane : side.lanes) out += LaneGroup(lane);
  for (const MapBlock& block : side.blocks) {
    switch (block.kind) {
      case MapBlock::kRecord:
        PutRecordBlock(&out, side, block, language);
        break;
      case MapBlock::kMarker:
        out += MarkerBlock(side, block, language);
        break;
      case MapBlock::kMore:
        out += MoreBlock(side, block, language);
        break;
    }
  }
  // A width above 0 serves as the sign that the file ends in a header on this side. The width
  // itself is not passed on.
  if (side.tornEdge.width > 0) {
    // The words are told from the last record listed, and back() may not be called on an empty
    // vector, so a side without records passes a null pointer.
    const std::string ends =
        FileEndsInHeaderWords(side.records.empty() ? nullptr : &side.records.back(), language);
    out += TornEdge({side.tornEdge.x, side.tornEdge.y, 0, side.tornEdge.height},
                    Say(language, "track {track}: {words}",
                        {{"track", side.track}, {"words", ends.c_str()}}));
  }
  if (side.hasNote) {
    // The dashed line runs at half the note's height, from where the note's words end to the
    // note's right edge.
    const int lineY = side.note.y + side.note.height / 2;
    out += "<g class=\"side-note\">" + RectAt(side.note, "box") + "<line" +
           Number("x1", side.noteWords.box.Right()) + Number("y1", lineY) +
           Number("x2", side.note.Right()) + Number("y2", lineY) + "/>" + TextOf(side.noteWords) +
           "</g>";
  }
  out += "</g></g>";
}

std::string RowGroup(const MapRow& row, const Language& language) {
  // A row of another kind is a run of tracks drawn as one line of words; it returns here, before
  // the two sides are looked at.
  if (row.kind != RowKind::kCylinder) {
    return "<g class=\"track-run\"" + Number("data-first", row.first) +
           Number("data-last", row.last) + ">" + RectAt(row.box, "box") + TextOf(row.words) +
           "</g>\n";
  }
  // A cylinder has two tracks, one for each side, so halving the track number gives the cylinder:
  // tracks 6 and 7 both give 3.
  std::string out = "<g class=\"row\"" + Number("data-cylinder", row.first / 2) + ">";
  PutSide(&out, row.sides[0], language);
  PutSide(&out, row.sides[1], language);
  return out + "</g>\n";
}

// --- Panels -----------------------------------------------------------------------

// A mark for a file's outcome in box, drawn so that it needs no font: a
// tick for a file cut, hollow and dotted when the file holds bytes of
// sectors the disk marks, a half-filled disc for one cut incomplete, a
// cross for one not cut.
std::string OutcomeMark(const FileRead& read, const MapBox& box) {
  const int x = box.x, y = box.y;
  // Drawn from the box's corner at a fixed size, without regard to the box's width or height. From
  // 1,6 the outline goes to 4,9, 10,2, 11,3 and 4,11 and closes, so it needs about 11 pixels each
  // way.
  const std::string tick = "M" + Text(x + 1) + " " + Text(y + 6) + "l3 3l6 -7l1 1l-7 8z";
  switch (read.outcome) {
    case ReadOutcome::kComplete:
      if (DrawsMarkedTick(read)) {
        return "<path class=\"mark-cut-marked\" d=\"" + tick + "\"/><circle class=\"mark-dot\" cx=\"" +
               Text(x + 9) + "\" cy=\"" + Text(y + 9) + "\" r=\"2\"/>";
      }
      return "<path class=\"mark-cut\" d=\"" + tick + "\"/>";
    case ReadOutcome::kIncomplete:
      // The ring has its centre at 5,6 and a radius of 4. The arc runs from its top at 5,2 to its
      // bottom at 5,10 with a sweep flag of 0, which takes it round the left, so the left half is
      // filled with the default black.
      return "<circle cx=\"" + Text(x + 5) + "\" cy=\"" + Text(y + 6) +
             "\" r=\"4\" fill=\"none\" stroke=\"#000\"/><path d=\"M" + Text(x + 5) + " " +
             Text(y + 2) + "a4 4 0 0 0 0 8z\"/>";
    case ReadOutcome::kNotCut:
    case ReadOutcome::kReadFailed:
      break;
  }
  // Two strokes, from 1,2 to 9,10 and from 9,2 to 1,10. A failed read gets the same cross as a
  // file not cut.
  return "<path d=\"M" + Text(x + 1) + " " + Text(y + 2) + "l8 8M" + Text(x + 9) + " " +
         Text(y + 2) + "l-8 8\" stroke=\"#000\" stroke-width=\"1.6\"/>";
}

// The classes of a verdict: its outcome's, and "marked" for a file cut
// from sectors the disk marks.
std::string OutcomeClass(const FileRead& read) {
  // This stays for any outcome the two tests below do not name, a failed read among them. A file
  // cut incomplete can get the "marked" class too, although its disc looks the same either way.
  const char* outcome = "verdict not-cut";
  if (read.outcome == ReadOutcome::kComplete) outcome = "verdict cut";
  if (read.outcome == ReadOutcome::kIncomplete) outcome = "verdict incomplete";
  return read.markedCount > 0 && read.outcome != ReadOutcome::kNotCut ? std::string(outcome) + " marked"
                                                                      : std::string(outcome);
}

std::string PanelTitle(const MapPanel& panel, const Language& language) {
  const DiskReport& disk = *panel.disk;
  std::string hex;
  // The cast comes first because char may be signed: a byte of 0x82 would otherwise reach HexByte
  // as -126. A space goes before each byte but the first.
  for (char c : disk.name) hex += (hex.empty() ? "" : " ") + HexByte(static_cast<unsigned char>(c));
  const std::string bytes =
      hex.empty() ? Say(language, "disk {index}'s name in bytes: none", {{"index", disk.index}})
                  : Say(language, "disk {index}'s name in bytes: {bytes}",
                        {{"index", disk.index}, {"bytes", hex.c_str()}});
  const MapText& title = panel.title;
  const std::string& words = title.words;
  // The name's place is given as an offset and a size within the title's words, so that the name
  // alone can have the disk-name fonts. The offset must not lie past the end of the words, because
  // substr throws there.
  const std::size_t nameEnd = panel.nameFrom + panel.nameSize;
  // The hover title has the name's bytes in any case, with the unfolded title before them when the
  // layout folded it. The clamp on nameEnd covers words that stop inside the name: with 20
  // characters, an offset of 8 and a size of 16, the name part gives 12 characters and the tail is
  // empty.
  return "<g class=\"panel-head\">" +
         TitleOf(title.whole.empty() ? bytes
                                     : Say(language, "{title}; {bytes}",
                                           {{"title", title.whole.c_str()}, {"bytes", bytes.c_str()}})) +
         "<text class=\"panel-title\"" + Number("x", title.x) + Number("y", title.baseline) + ">" +
         XmlText(words.substr(0, panel.nameFrom)) + "<tspan class=\"disk-name\">" +
         XmlText(words.substr(panel.nameFrom, panel.nameSize)) + "</tspan>" +
         XmlText(words.substr(std::min(nameEnd, words.size()))) + "</text></g>";
}

// For a state the name is the same class its records carry, so a legend entry can be matched to
// the records it explains.
const char* LegendName(const MapLegendEntry& entry) {
  switch (entry.key) {
    case LegendKey::kState:
      return PaintOf(entry.state).cls;
    case LegendKey::kSeveralStates:
      return "several-states";
    case LegendKey::kRead:
      return "read";
    case LegendKey::kMissing:
      return "missing";
    case LegendKey::kShort:
      return "short";
    case LegendKey::kUnder:
      return "under";
    case LegendKey::kOtherN:
      return "other-n";
    case LegendKey::kTornEdge:
      return "torn-edge";
    case LegendKey::kMore:
      return "more";
    case LegendKey::kAbsent:
      break;
  }
  return "absent";
}

// What stands in an entry's swatch: a small picture of what it names.
std::string Swatch(const MapLegendEntry& entry, const Language& language) {
  const MapBox& s = entry.swatch;
  // The strokes and fills written out in this function repeat values from the style sheet, whose
  // rules match only inside groups such as .record or .track-run. A change to those rules has to
  // be made here as well.
  const std::string outline = "<rect" + Number("x", s.x) + Number("y", s.y) +
                              Number("width", s.width) + Number("height", s.height) +
                              " fill=\"none\" stroke=\"#333\" stroke-width=\".5\"/>";
  const int half = s.width / 2;
  switch (entry.key) {
    case LegendKey::kState:
      return RectAt(s, std::string("band ") + PaintOf(entry.state).cls) + outline;
    case LegendKey::kSeveralStates: {
      std::string bands;
      // Any two states would show the idea: PutBands stacks them as an upper and a lower half.
      PutBands(&bands, {RecordState::kDeleted, RecordState::kDataCrc}, s, s.width);
      return bands + outline;
    }
    case LegendKey::kRead:
      // A stroke lies half on each side of the edge, so the rectangle is drawn 1 pixel in to keep
      // its 2-pixel outline within the swatch.
      return "<rect" + Number("x", s.x + 1) + Number("y", s.y + 1) + Number("width", s.width - 2) +
             Number("height", s.height - 2) + " fill=\"#E4E4E4\" stroke=\"#000\" stroke-width=\"2\"/>";
    case LegendKey::kMissing:
    case LegendKey::kShort:
    case LegendKey::kUnder:
    case LegendKey::kOtherN:
      return RectAt(s, "marker");
    case LegendKey::kTornEdge:
      // The left part stands for what the file holds. The right part takes the rest of the width
      // rather than another half, so an odd width leaves no gap: 15 splits into 7 and 8.
      return "<rect" + Number("x", s.x) + Number("y", s.y) + Number("width", half) +
             Number("height", s.height) + " fill=\"#E4E4E4\" stroke=\"#333\" stroke-width=\".5\"/>" +
             RectAt({s.x + half, s.y, s.width - half, s.height}, "not-in-file") +
             TornEdge({s.x + half, s.y, 0, s.height}, Say(language, "torn edge"));
    case LegendKey::kMore:
      return "<rect" + Number("x", s.x) + Number("y", s.y) + Number("width", s.width) +
             Number("height", s.height) + " fill=\"#FFF\" stroke=\"#333\" stroke-dasharray=\"2 2\"/>";
    case LegendKey::kAbsent:
      break;
  }
  const int lineY = s.y + s.height / 2 + 1;
  return "<line" + Number("x1", s.x) + Number("y1", lineY) + Number("x2", s.Right()) +
         Number("y2", lineY) + " stroke=\"#BBB\" stroke-dasharray=\"1 3\"/>";
}

std::string LegendGroup(const MapPanel& panel, const Language& language) {
  // A panel without entries gets no legend group at all.
  if (panel.legend.empty()) return "";
  std::string out = "<g class=\"legend\">\n";
  for (const MapLegendEntry& entry : panel.legend) {
    out += "<g class=\"legend-entry\"" + Attribute("data-legend", LegendName(entry)) + ">" +
           RectAt(entry.box, "box") + Swatch(entry, language) + TextOf(entry.words) + "</g>\n";
  }
  return out + "</g>\n";
}

// Writes a disk's panel to sink a row at a time: the rows of a hostile
// disk run to megabytes.
Status WritePanel(const ImageReport& report, const MapPanel& panel, const TextSink& sink,
                  const Language& language) {
  // The group opened here is closed only by the last piece of the panel, so the SVG is well formed
  // only if every piece reaches the sink.
  std::string out = "<g class=\"disk\"" + Number("data-disk", panel.disk->index) + ">" +
                    RectAt(panel.box, "box") + "\n" + PanelTitle(panel, language) + "\n";
  for (const MapText& line : panel.answer) out += TextOf(line) + "\n";
  for (const MapVerdict& verdict : panel.verdicts) {
    // verdict.file is an index into the plan's files, so the report must be the one the layout was
    // made from.
    const PlannedFileReport& file = report.plan.files[verdict.file];
    out += "<g" + Attribute("class", OutcomeClass(file.read)) +
           Attribute("data-file", file.name) + ">" + OutcomeMark(file.read, verdict.mark) +
           TextOf(verdict.name);
    for (const MapText& line : verdict.lines) out += TextOf(line);
    out += "</g>\n";
  }
  out += LegendGroup(panel, language);
  // The head, answer, verdicts and legend go out as one piece; only the rows that follow are sent
  // singly.
  Status status = sink(out);
  for (const MapRow& row : panel.rows) {
    // Tested before each row is built, so a sink that has failed gets nothing more. The last row's
    // status is tested after the loop, before the closing tag.
    if (!status.ok()) return status;
    status = sink(RowGroup(row, language));
  }
  return status.ok() ? sink("</g>\n") : status;
}

}  // namespace

Status WriteSvg(const ImageReport& report, TrackReader& tracks, const TextSink& sink,
                const Language& language) {
  MapLayout layout;
  // The layout is made before anything is sent, so when it fails the sink has received nothing.
  const Status laidOut = LayOutMap(report, tracks, language, &layout);
  if (!laidOut.ok()) return laidOut;

  const std::string answer = AnswerWords(report, language);
  std::string desc = Say(language, "{answer}.", {{"answer", answer.c_str()}});
  const std::string notD88 = NotD88Words(report, language);
  if (!notD88.empty()) {
    // The answer put in here already ends with its full stop from the template above, so this
    // template has none at its end.
    desc = Say(language, "Not a D88 image: {why}. {answer}",
               {{"why", notD88.c_str()}, {"answer", desc.c_str()}});
  }
  // The viewBox has the same size as width and height, so one unit is one pixel. The white
  // rectangle comes before the drawn parts because SVG has no background of its own and later
  // elements paint over earlier ones.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\"" +
                    Number("width", layout.width) + Number("height", layout.height) +
                    " viewBox=\"0 0 " + Text(layout.width) + " " + Text(layout.height) +
                    "\" role=\"img\">\n" + TitleOf("d88info: " + FileNameOf(report.path)) +
                    "\n<desc>" + XmlText(desc) + "</desc>\n" +
                    "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n" + StyleSheet(MapDrawsMarkedTick(report)) +
                    Defs() + "<g class=\"head\">" + RectAt(layout.head, "box");
  for (const MapText& line : layout.headLines) out += TextOf(line);
  Status status = sink(out + "</g>\n");
  for (std::size_t i = 0; i < layout.panels.size(); ++i) {
    if (!status.ok()) return status;
    // A panel is taken only once the one before it has been written without failure, so a failed
    // sink also spares the work on the remaining panels.
    status = WritePanel(report, TakePanel(report, &layout, i, language), sink, language);
  }
  if (status.ok()) status = sink("</svg>\n");
  return status;
}
