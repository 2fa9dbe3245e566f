#include <algorithm>
#include <charconv>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "d88info/archive_walk.h"
#include "d88info/report.h"
#include "d88info/text.h"
#include "d88info/words.h"
#include "tool/plan_words.h"

namespace {

using Json = nlohmann::ordered_json;  // keys in the order the format names them

// The document is written as the library prints a whole document with this
// indent, but a value at a time: a track of 65,535 records would otherwise
// stand in memory as a tree of some 70 MB before a byte of it was written.
constexpr int kIndent = 2;

// The document's layout, counted up when keys change meaning or go.
constexpr int kJsonFormatVersion = 3;

// Programs read the document's words: they are English under every locale.
const Language kEnglish;

// Writes the document's text in order, indented or on one line; stops at
// the first piece the sink turns down.
class Writer {
 public:
  Writer(const TextSink& to, bool line) : sink(to), oneLine(line), failure() {}

  void Put(const std::string& text) {
    if (failure.ok()) failure = sink(text);
  }
  void Fail(const Status& status) {
    if (failure.ok()) failure = status;
  }
  bool Failed() const { return !failure.ok(); }
  const Status& Failure() const { return failure; }

  // What starts a line at depth levels of nesting; nothing on one line.
  std::string NewLine(int depth) const {
    if (oneLine) return "";
    return "\n" + std::string(static_cast<std::size_t>(depth * kIndent), ' ');
  }

  // What stands between a member's name and its value.
  const char* NameSeparator() const { return oneLine ? ":" : ": "; }

  // A value as the library prints it at depth levels of nesting: its own
  // lines indented by that depth. Strings never hold a raw line feed, so
  // every line feed of the text starts a line of the value.
  void PutValue(const Json& value, int depth) {
    // A path or name that is no valid UTF-8 gets U+FFFD, not an invalid document.
    const std::string text =
        value.dump(oneLine ? -1 : kIndent, ' ', false, Json::error_handler_t::replace);
    std::string out;
    for (char c : text) {
      if (c == '\n') {
        out += NewLine(depth);
      } else {
        out += c;
      }
    }
    Put(out);
  }

 private:
  const TextSink& sink;
  bool oneLine;
  Status failure;
};

// A member of an object: its name, and what writes its value at a depth.
struct Member {
  const char* name;
  std::function<void(Writer&, int)> write;
};

Member Value(const char* name, Json value) {
  return {name, [value = std::move(value)](Writer& out, int depth) { out.PutValue(value, depth); }};
}

void PutObject(Writer& out, int depth, std::initializer_list<Member> members) {
  out.Put("{");
  bool first = true;
  for (const Member& member : members) {
    out.Put((first ? "" : ",") + out.NewLine(depth + 1) + Json(member.name).dump() +
            out.NameSeparator());
    member.write(out, depth + 1);
    first = false;
  }
  out.Put(out.NewLine(depth) + "}");
}

template <typename Items, typename PutItem>
void PutArray(Writer& out, int depth, const Items& items, PutItem putItem) {
  bool first = true;
  for (const auto& item : items) {
    if (out.Failed()) return;
    out.Put((first ? "[" : ",") + out.NewLine(depth + 1));
    putItem(item, depth + 1);
    first = false;
  }
  out.Put(first ? "[]" : out.NewLine(depth) + "]");
}

// The first items of a vector, for PutArray.
template <typename T>
struct Listed {
  const T* first;
  const T* last;
  const T* begin() const { return first; }
  const T* end() const { return last; }
};

std::string Hex(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += HexByte(static_cast<unsigned char>(c), false);
  return out;
}

// The number, or null when the host cannot tell it (-1).
Json KnownOrNull(std::int64_t value) { return value >= 0 ? Json(value) : Json(nullptr); }

// The words, or null when there are none.
Json WordsOrNull(const std::string& words) { return words.empty() ? Json(nullptr) : Json(words); }

Json MediaNameJson(int media) {
  return IsKnownMedia(media) ? Json(MediaName(media)) : Json(nullptr);
}

// A record as the library prints {"c": 4, ..., "in_file": 1024} at depth
// levels of nesting, put together here key by key: an image lists up to
// 32,768 records, and a tree of values for each would cost more than the
// text it comes to.
void PutRecord(Writer& out, const SectorRecord& record, std::int64_t fileSize, int depth) {
  const std::string inner = out.NewLine(depth + 1);
  const char* separator = out.NameSeparator();
  std::string text;
  text.reserve(16 * (inner.size() + 16));
  text += '{';
  bool first = true;
  const auto key = [&](const char* name) {
    if (!first) text += ',';
    first = false;
    text += inner;
    text += '"';
    text += name;
    text += '"';
    text += separator;
  };
  const auto number = [&](const char* name, long long value) {
    key(name);
    char digits[24];
    const std::to_chars_result spelled = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, static_cast<std::size_t>(spelled.ptr - digits));
  };
  number("c", record.c);
  number("h", record.h);
  number("r", record.r);
  number("n", record.n);
  number("count", record.count);
  number("density", record.density);
  number("deleted", record.deleted);
  number("status", record.status);
  key("marks");
  // The marks' words are plain ASCII, which JSON takes as it is; anything
  // else is left to the library's escaping.
  const Phrase marks = MarkWords(record.deleted, record.status, kEnglish);
  const std::string_view words(marks.c_str(), marks.size());
  if (words.find_first_of("\"\\") == std::string_view::npos &&
      std::all_of(words.begin(), words.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    text += '"';
    text += words;
    text += '"';
  } else {
    text += Json(marks.c_str()).dump();
  }
  number("size", record.size);
  number("in_file", DataInFile(record, fileSize));
  text += out.NewLine(depth);
  text += '}';
  out.Put(text);
}

void PutTrack(Writer& out, int depth, const TrackReport& track, std::int64_t fileSize) {
  const Listed<SectorRecord> listed{track.records.data(), track.records.data() + track.listed};
  PutObject(out, depth,
            {Value("index", track.index),
             Value("offset", track.start),
             {"records",
              [&listed, fileSize](Writer& o, int d) {
                PutArray(o, d, listed, [&o, fileSize](const SectorRecord& record, int at) {
                  PutRecord(o, record, fileSize, at);
                });
              }},
             Value("unlisted_records", track.records.size() - track.listed),
             Value("all_counted", track.allCounted),
             Value("file_ends_inside", track.FileEndsInside())});
}

void PutDisk(Writer& out, int depth, const DiskReport& disk, std::int64_t fileSize,
             TrackReader& reader) {
  // Only what the reader takes as present and the file holds; the listing
  // tells the rest.
  std::vector<const TrackReport*> present;
  Json pastEnd = Json::array();
  for (const TrackReport& track : disk.tracks) {
    if (track.Present()) present.push_back(&track);
    if (track.pastFileEnd) pastEnd.push_back(track.index);
  }
  PutObject(out, depth,
            {Value("index", disk.index),
             Value("offset", disk.offset),
             Value("name", DecodeCp932(disk.name)),
             Value("name_hex", Hex(disk.name)),
             Value("media", disk.media),
             Value("media_name", MediaNameJson(disk.media)),
             Value("write_protect", disk.writeProtect),
             Value("size", disk.size),
             {"tracks",
              [&](Writer& o, int d) {
                PutArray(o, d, present, [&](const TrackReport* entry, int at) {
                  TrackReport track = *entry;
                  const Status read = reader.Read(disk, &track);
                  if (read.ok()) {
                    PutTrack(o, at, track, fileSize);
                  } else {
                    o.Fail(read);
                  }
                });
              }},
             Value("tracks_past_file_end", std::move(pastEnd))});
}

// A sector a file cannot use: where, and why.
Json UnusableJson(const UnusableSector& sector) {
  const MissingReason& reason = sector.reason;
  const SectorAddress& at = sector.at;
  return {{"track", at.track},
          {"c", at.c},
          {"h", at.h},
          {"r", at.r},
          {"reason", ShortfallKind(reason)},
          {"bytes", reason.bytes},
          {"other_n", reason.otherN >= 0 ? Json(reason.otherN) : Json(nullptr)},
          {"stands_under", reason.otherC >= 0 ? Json{{"c", reason.otherC}, {"h", reason.otherH}}
                                              : Json(nullptr)},
          {"whole_copy_follows", reason.wholeCopy}};
}

Json PlanJson(const ImageReport& report) {
  if (!report.Cuts()) return nullptr;
  Json files = Json::array();
  for (const PlannedFileReport& file : report.plan.files) {
    Json missing = nullptr;
    if (file.read.outcome != ReadOutcome::kComplete) {
      const SectorAddress& at = file.read.missing;
      missing = {{"track", at.track},
                 {"c", at.c},
                 {"h", at.h},
                 {"r", at.r},
                 {"reason", ShortfallKind(file.Reason())},
                 {"bytes", file.Reason().bytes}};
    }
    Json unusable = Json::array();
    for (const UnusableSector& sector : file.unusable) unusable.push_back(UnusableJson(sector));
    Json marked = Json::array();
    for (int i = 0; i < file.read.markedCount; ++i) {
      const MarkedSector& sector = file.read.marked[i];
      marked.push_back({{"track", sector.at.track},
                        {"c", sector.at.c},
                        {"h", sector.at.h},
                        {"r", sector.at.r},
                        {"marks", MarkWords(sector.deleted, sector.status, kEnglish).c_str()}});
    }
    files.push_back({{"name", file.name},
                     {"outcome", OutcomeWords(file.read.outcome)},
                     {"verdict", VerdictText(file, kEnglish)},
                     {"sha256", WordsOrNull(file.sha256)},
                     {"missing", missing},
                     {"unusable", std::move(unusable)},
                     {"marked", std::move(marked)}});
  }
  return {{"media_name", MediaNameJson(report.answer.media)},
          {"files", std::move(files)},
          {"fingerprint", WordsOrNull(report.plan.fingerprint)}};
}

Json OtherDiskJson(const ImageReport& report) {
  if (report.other.index < 0) return nullptr;
  return {{"index", report.other.index},
          {"files", report.other.files},
          {"words", OtherDiskWords(report, kEnglish)}};
}

}  // namespace

namespace {

// An image's document at depth, its "contents" written by contents.
void PutImageDocument(Writer& out, int depth, const ImageReport& report, TrackReader& tracks,
                      const Member& contents) {
  PutObject(out, depth,
            {Value("format_version", kJsonFormatVersion),
             Value("image", report.path),
             Value("archive", WordsOrNull(report.archive)),
             Value("member", WordsOrNull(report.member)),
             Value("file_size", KnownOrNull(report.fileSize)),
             Value("not_d88", WordsOrNull(NotD88Words(report, kEnglish))),
             Value("answer", AnswerWords(report, kEnglish)),
             Value("bytes_after_disks", report.bytesAfterDisks),
             {"disks",
              [&](Writer& o, int d) {
                PutArray(o, d, report.disks, [&](const DiskReport& disk, int at) {
                  PutDisk(o, at, disk, report.fileSize, tracks);
                });
              }},
             Value("plan", PlanJson(report)),
             Value("no_plan_reason", WordsOrNull(NoPlanWords(report, kEnglish))),
             Value("other_disk", OtherDiskJson(report)),
             contents});
}

// The JSON's names of what became of a member, and of how an archive ended.
const char* MemberKindKey(MemberKind kind) {
  switch (kind) {
    case MemberKind::kImage:
      return "image";
    case MemberKind::kNotImage:
      return "not d88";
    case MemberKind::kArchive:
      return "archive";
    case MemberKind::kArchiveTooDeep:
      return "archive too deep";
    case MemberKind::kNotFile:
      return "not a file";
    case MemberKind::kTooLarge:
      return "too large";
    case MemberKind::kBudgetSpent:
      return "not read";
    case MemberKind::kUnreadable:
      break;
  }
  return "unreadable";
}

const char* ArchiveEndKey(ArchiveEnd end) {
  switch (end) {
    case ArchiveEnd::kWhole:
      return "whole";
    case ArchiveEnd::kNotRead:
      return "not read here";
    case ArchiveEnd::kNotOpened:
      return "not opened";
    case ArchiveEnd::kBroken:
      return "broken";
    case ArchiveEnd::kBudgetSpent:
      return "archive too large";
    case ArchiveEnd::kTooLarge:
      return "member too large";
    case ArchiveEnd::kTooMany:
      break;
  }
  return "too many members";
}

// A member of an archive at depth: where it stands, what it is, and for a
// D88 image its whole document.
void PutMember(Writer& out, int depth, const ArchiveMember& member) {
  const MemberPlace& place = member.place;
  const Member nullContents = Value("contents", nullptr);
  PutObject(out, depth,
            {Value("name", place.name),
             Value("archive", place.archive),
             Value("member", place.member),
             Value("depth", member.depth),
             Value("kind", MemberKindKey(member.kind)),
             Value("bytes", member.bytes),
             Value("partial", member.partial),
             Value("failure", WordsOrNull(member.failure)),
             Value("words", WordsOrNull(MemberWords(member, kEnglish))),
             Value("unpack", place.unpack),
             Value("unpacked", place.unpacked),
             {"report", [&](Writer& o, int d) {
                if (member.kind != MemberKind::kImage) {
                  o.PutValue(nullptr, d);
                  return;
                }
                TrackReader tracks(*member.image);
                PutImageDocument(o, d, *member.report, tracks, nullContents);
              }}});
}

// What an archive holds: its members, each as it is read, then how reading
// it ended.
void PutContents(Writer& out, int depth, const ImageReport& report) {
  ArchiveOutcome outcome;
  out.Put("{" + out.NewLine(depth + 1) + "\"members\"" + out.NameSeparator());
  bool first = true;
  const Status walked = WalkArchive(
      report.path, report.notD88.archive,
      [&](const ArchiveMember& member) {
        out.Put((first ? "[" : ",") + out.NewLine(depth + 2));
        first = false;
        PutMember(out, depth + 2, member);
        return out.Failure();
      },
      &outcome);
  out.Fail(walked);
  out.Put(first ? "[]" : out.NewLine(depth + 1) + "]");
  const Json rest = {{"format", ArchiveFormatOf(outcome.format).key},
                     {"read_as", outcome.read.format.empty() ? Json(nullptr) : Json(outcome.read.format)},
                     {"filter", outcome.read.filter.empty() ? Json(nullptr) : Json(outcome.read.filter)},
                     {"members_read", outcome.members},
                     {"images", outcome.images},
                     {"end", ArchiveEndKey(outcome.end)},
                     {"failure", WordsOrNull(outcome.failure)},
                     {"words", WordsOrNull(outcome.end == ArchiveEnd::kNotRead
                                               ? ArchiveLeadWords(report, outcome, kEnglish)
                                               : ArchiveEndWords(report.path, outcome, kEnglish))},
                     {"unpack", outcome.unpack}};
  for (const auto& item : rest.items()) {
    out.Put("," + out.NewLine(depth + 1) + Json(item.key()).dump() + out.NameSeparator());
    out.PutValue(item.value(), depth + 1);
  }
  out.Put(out.NewLine(depth) + "}");
}

}  // namespace

Status WriteJson(const ImageReport& report, TrackReader& tracks, const TextSink& sink,
                 bool oneLine) {
  Writer out(sink, oneLine);
  const bool archive = report.notD88.cause == NotD88Cause::kArchive;
  PutImageDocument(out, 0, report, tracks,
                   {"contents", [&](Writer& o, int d) {
                      if (archive) {
                        PutContents(o, d, report);
                      } else {
                        o.PutValue(nullptr, d);
                      }
                    }});
  out.Put("\n");
  return out.Failure();
}

std::string ImageFailureJsonLine(const std::string& path, const std::string& error) {
  const Json line = {{"format_version", kJsonFormatVersion}, {"image", path}, {"error", error}};
  return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}
