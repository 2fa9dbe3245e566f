/*
 * Turns a finished merge report into JSON text and passes it to a sink piece by piece, so the
 * whole document is never held as one string. The outer object and the disks and tracks arrays are
 * written by hand as text, while the smaller parts are built as Json values and printed by the
 * library. Each hand-written object ends with a member its caller writes itself, because
 * PutMembers leaves a comma after every member. Writer remembers the first failure of the sink, so
 * the code above it runs straight through and asks for the result once, at the end.
 */
#include "d88merge/merge_json.h"

#include <nlohmann/json.hpp>

#include "d88info/text.h"
#include "d88info/words.h"
#include "tool/plan_words.h"

namespace {

using Json = nlohmann::ordered_json;  // keys in the order the format names them

// The document's layout, counted up when keys change meaning or go.
constexpr int kFormatVersion = 1;
constexpr int kIndent = 2;

// Indexed by the numeric value of Choice, so the names must stand in the enum's order; an
// enumerator without a name here would be looked up past the end.
const char* const kChoiceNames[] = {"alike",        "clean_where_held", "held_by_most",
                                    "tie_earliest", "longest_damaged",  "byte_majority"};
// Indexed by the numeric value of FileState, under the same rule; it serves both the state in each
// dump and the state in the merge.
const char* const kFileStateNames[] = {"whole", "marked", "incomplete", "not_cut", "unreadable"};

// Dumps are bits from 0 inside the program and numbers from 1 in the document: a set of dumps 0
// and 2 becomes [1, 3], and an empty set becomes [], not null.
Json DumpNumbers(DumpSet dumps) {
  Json numbers = Json::array();
  for (int dump = 0; dump < kMostDumpsMerged; ++dump) {
    if ((dumps & DumpBit(dump)) != 0) numbers.push_back(dump + 1);
  }
  return numbers;
}

Json SectorJson(const SectorDecision& d) {
  Json sides = Json::array();
  for (DumpSet side : d.otherSides) sides.push_back(DumpNumbers(side));
  Json marks = Json::array();
  for (const MarkGroup& group : d.marks) {
    // The library reads a braced list of pairs that each begin with a string as an object, so this
    // appends one object per mark group.
    marks.push_back({{"dumps", DumpNumbers(group.dumps)},
                     {"deleted", group.deleted},
                     {"status", group.status},
                     {"words", MarkWords(group.deleted, group.status).c_str()}});
  }
  return {{"c", d.c},
          {"h", d.h},
          {"r", d.r},
          {"n", d.n},
          {"choice", kChoiceNames[static_cast<int>(d.choice)]},
          {"from", d.from + 1},
          {"held", DumpNumbers(d.held)},
          {"whole", DumpNumbers(d.whole)},
          {"clean", DumpNumbers(d.clean)},
          {"taken", DumpNumbers(d.taken)},
          {"other_sides", sides},
          {"marks", marks},
          {"bytes", d.bytes},
          {"deleted", d.deleted},
          {"status", d.status},
          {"unusable", StaysUnusable(d.choice)}};
}

// "unlisted" is what was decided beyond the sectors kept in detail: 130 decided with 100 listed
// gives 30.
Json TrackJson(const TrackOutcome& track) {
  Json sectors = Json::array();
  for (const SectorDecision& d : track.listed) sectors.push_back(SectorJson(d));
  return {{"track", track.track},
          {"held_by", DumpNumbers(track.held)},
          {"records", track.records},
          {"order_from", track.orderFrom + 1},
          {"alike", track.alike},
          {"decided", track.decided},
          {"sectors", sectors},
          {"unlisted", track.decided - static_cast<int>(track.listed.size())},
          {"not_read_whole",
           {{"track_bound", DumpNumbers(track.cut.byTrackBound)},
            {"share_spent", DumpNumbers(track.cut.byShare)}}},
          {"duplicate_ids", DumpNumbers(track.duplicates)},
          {"left_out", track.leftOut}};
}

// An unknown media gives null, so a reader can tell it from a real name; the number itself still
// goes out as "media".
Json MediaNameJson(int media) {
  return IsKnownMedia(media) ? Json(MediaName(media)) : Json(nullptr);
}

// Writes the document in order; stops at the first piece the sink turns down.
class Writer {
 public:
  explicit Writer(const std::function<Status(const std::string&)>& to) : sink(to) {}
  void Put(const std::string& text) {
    // After a failure the sink is not called again. Callers may go on putting pieces without a
    // check; the text is still made, then dropped.
    if (failure.ok()) failure = sink(text);
  }
  // A value as the library prints it indented, its own lines indented by
  // depth more: strings never hold a raw line feed.
  void PutValue(const Json& value, int depth) {
    // The replace handler matters for strings that are not valid UTF-8, such as some paths: the
    // library would otherwise throw in the middle of the document.
    const std::string text = value.dump(kIndent, ' ', false, Json::error_handler_t::replace);
    std::string out;
    for (char c : text) {
      out += c;
      // At depth 1, a line the library indented by 2 spaces ends up at 4. The first line gets
      // nothing added, since it follows the key on the same line.
      if (c == '\n') out.append(static_cast<std::size_t>(depth) * kIndent, ' ');
    }
    Put(out);
  }
  // A value on one line, as the library prints it without an indent: a
  // track with its sectors, whose sets of dumps would otherwise take a
  // line a dump.
  void PutLine(const Json& value) {
    Put(value.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  std::string Line(int depth) const {
    return "\n" + std::string(static_cast<std::size_t>(depth) * kIndent, ' ');
  }
  const Status& Failure() const { return failure; }

 private:
  // Held by reference, so the function must outlive the Writer.
  const std::function<Status(const std::string&)>& sink;
  Status failure;
};

// The members of an object but the last, written at depth, each followed
// by a comma; the caller writes the last and closes it.
void PutMembers(Writer& out, const Json& members, int depth) {
  for (const auto& member : members.items()) {
    // The key is printed through Json as well, which adds its quotes and any escapes.
    out.Put(out.Line(depth) + Json(member.key()).dump() + ": ");
    out.PutValue(member.value(), depth);
    out.Put(",");
  }
}

void PutDisk(Writer& out, const DiskOutcome& disk, int depth) {
  out.Put("{");
  PutMembers(out,
             {{"index", disk.index},
              {"name", DecodeCp932(disk.name)},
              {"name_escaped", Escaped(DecodeCp932(disk.name))},
              {"media", disk.media},
              {"media_name", MediaNameJson(disk.media)},
              {"write_protect", disk.writeProtect},
              {"header_from", disk.headerFrom + 1},
              {"held_by", DumpNumbers(disk.held)},
              {"size", disk.size}},
             depth + 1);
  out.Put(out.Line(depth + 1) + "\"tracks\": [");
  for (std::size_t i = 0; i < disk.tracks.size(); ++i) {
    // The comma goes before each track but the first, so none is left after the last.
    out.Put((i == 0 ? "" : ",") + out.Line(depth + 2));
    out.PutLine(TrackJson(disk.tracks[i]));
  }
  // An empty array closes at once as "[]"; otherwise the bracket gets a line of its own.
  out.Put((disk.tracks.empty() ? "]" : out.Line(depth + 1) + "]") + out.Line(depth) + "}");
}

}  // namespace

Status WriteReportJson(const MergeReport& report,
                       const std::function<Status(const std::string&)>& sink) {
  Writer out(sink);
  Json dumps = Json::array();
  for (std::size_t i = 0; i < report.dumps.size(); ++i) {
    // The per-dump vectors may be shorter than the list of dumps; what they lack is written as
    // zeros.
    const IdAgreement agreement = i < report.agreement.size() ? report.agreement[i] : IdAgreement{};
    dumps.push_back({{"dump", i + 1},
                     {"path", report.dumps[i]},
                     {"disks", i < report.diskCounts.size() ? report.diskCounts[i] : 0},
                     {"shared_ids", agreement.shared},
                     {"compared_ids", agreement.compared},
                     {"records_left", i < report.shareLeft.size() ? report.shareLeft[i] : 0},
                     {"data_left", i < report.dataLeft.size() ? report.dataLeft[i] : 0}});
  }
  out.Put("{");
  PutMembers(out,
             {{"format_version", kFormatVersion},
              {"output", report.out},
              {"options", {{"force", report.options.force}, {"majority", report.options.majority}}},
              {"dumps", dumps}},
             1);
  out.Put(out.Line(1) + "\"disks\": [");
  for (std::size_t i = 0; i < report.disks.size(); ++i) {
    out.Put((i == 0 ? "" : ",") + out.Line(2));
    PutDisk(out, report.disks[i], 2);
  }
  out.Put((report.disks.empty() ? "]," : out.Line(1) + "],"));
  // Null says the cutting plan does not apply, which differs from an empty array, where it applies
  // but names no file.
  Json files = nullptr;
  if (report.planApplies) {
    files = Json::array();
    for (const FileVerdicts& file : report.files) {
      Json states = Json::array();
      for (FileState state : file.dumps) states.push_back(kFileStateNames[static_cast<int>(state)]);
      files.push_back({{"name", file.name},
                       {"dumps", states},
                       {"merge", kFileStateNames[static_cast<int>(file.merged)]}});
    }
  }
  PutMembers(out, {{"files", files}}, 1);
  // The last member, so it has no comma. The plain digits of to_string keep it a valid JSON
  // number, without grouping.
  out.Put(out.Line(1) + "\"output_bytes\": " + std::to_string(report.outputBytes) + "\n}\n");
  return out.Failure();
}
