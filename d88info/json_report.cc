#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "d88info/cp932.h"
#include "d88info/report.h"
#include "tool/plan_words.h"

namespace {

using Json = nlohmann::ordered_json;  // keys in the order the format names them

// The document is written as the library prints a whole document with this
// indent, but a value at a time: a track of 65,535 records would otherwise
// stand in memory as a tree of some 70 MB before a byte of it was written.
constexpr int kIndent = 2;

// Writes the document's text in order; stops at the first piece the sink
// turns down.
class Writer {
 public:
  explicit Writer(const TextSink& to) : sink(to), failure() {}

  void Put(const std::string& text) {
    if (failure.ok()) failure = sink(text);
  }
  void Fail(const Status& status) {
    if (failure.ok()) failure = status;
  }
  bool Failed() const { return !failure.ok(); }
  const Status& Failure() const { return failure; }

 private:
  const TextSink& sink;
  Status failure;
};

std::string NewLine(int depth) {
  return "\n" + std::string(static_cast<std::size_t>(depth * kIndent), ' ');
}

// A value as the library prints it at depth levels of nesting: its own
// lines indented by that depth. Strings never hold a raw line feed, so
// every line feed of the text starts a line of the value.
std::string Nested(const Json& value, int depth) {
  // A path or name that is no valid UTF-8 gets U+FFFD, not an invalid document.
  const std::string text = value.dump(kIndent, ' ', false, Json::error_handler_t::replace);
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += NewLine(depth);
    } else {
      out += c;
    }
  }
  return out;
}

// A member of an object: its name, and what writes its value at a depth.
struct Member {
  const char* name;
  std::function<void(Writer&, int)> write;
};

Member Value(const char* name, Json value) {
  return {name,
          [value = std::move(value)](Writer& out, int depth) { out.Put(Nested(value, depth)); }};
}

void PutObject(Writer& out, int depth, std::initializer_list<Member> members) {
  out.Put("{");
  bool first = true;
  for (const Member& member : members) {
    out.Put((first ? "" : ",") + NewLine(depth + 1) + Json(member.name).dump() + ": ");
    member.write(out, depth + 1);
    first = false;
  }
  out.Put(NewLine(depth) + "}");
}

template <typename Items, typename PutItem>
void PutArray(Writer& out, int depth, const Items& items, PutItem putItem) {
  bool first = true;
  for (const auto& item : items) {
    if (out.Failed()) return;
    out.Put((first ? "[" : ",") + NewLine(depth + 1));
    putItem(item, depth + 1);
    first = false;
  }
  out.Put(first ? "[]" : NewLine(depth) + "]");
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

Json RecordJson(const SectorRecord& record) {
  return {{"c", record.c},
          {"h", record.h},
          {"r", record.r},
          {"n", record.n},
          {"count", record.count},
          {"density", record.density},
          {"deleted", record.deleted},
          {"status", record.status},
          {"marks", MarkWords(record.deleted, record.status).c_str()},
          {"size", record.size}};
}

void PutTrack(Writer& out, int depth, const TrackReport& track) {
  const Listed<SectorRecord> listed{track.records.data(), track.records.data() + track.listed};
  PutObject(out, depth,
            {Value("index", track.index),
             Value("offset", track.start),
             {"records",
              [&listed](Writer& o, int d) {
                PutArray(o, d, listed, [&o](const SectorRecord& record, int at) {
                  o.Put(Nested(RecordJson(record), at));
                });
              }},
             Value("unlisted_records", track.records.size() - track.listed),
             Value("all_counted", track.allCounted)});
}

void PutDisk(Writer& out, int depth, const DiskReport& disk, TrackReader& reader) {
  // Only what the reader takes as present; the listing tells the rest.
  std::vector<const TrackReport*> present;
  for (const TrackReport& track : disk.tracks) {
    if (track.start >= 0) present.push_back(&track);
  }
  PutObject(out, depth,
            {Value("index", disk.index),
             Value("offset", disk.offset),
             Value("name", DecodeCp932(disk.name)),
             Value("name_hex", Hex(disk.name)),
             Value("media", disk.media),
             Value("media_name", MediaName(disk.media)),
             Value("size", disk.size),
             {"tracks", [&](Writer& o, int d) {
                PutArray(o, d, present, [&](const TrackReport* entry, int at) {
                  TrackReport track = *entry;
                  const Status read = reader.Read(disk, &track);
                  if (read.ok()) {
                    PutTrack(o, at, track);
                  } else {
                    o.Fail(read);
                  }
                });
              }}});
}

Json PlanJson(const ImageReport& report) {
  if (!report.plan.cuts) return nullptr;
  Json files = Json::array();
  for (const PlannedFileReport& file : report.plan.files) {
    Json missing = nullptr;
    if (file.read.outcome != ReadOutcome::kComplete) {
      const SectorAddress& at = file.read.missing;
      missing = {{"track", at.track}, {"c", at.c}, {"h", at.h}, {"r", at.r}};
    }
    Json marked = Json::array();
    for (int i = 0; i < file.read.markedCount; ++i) {
      const MarkedSector& sector = file.read.marked[i];
      marked.push_back({{"track", sector.at.track},
                        {"c", sector.at.c},
                        {"h", sector.at.h},
                        {"r", sector.at.r},
                        {"marks", MarkWords(sector.deleted, sector.status).c_str()}});
    }
    files.push_back({{"name", file.name},
                     {"outcome", OutcomeWords(file.read.outcome)},
                     {"missing", missing},
                     {"marked", std::move(marked)}});
  }
  return {{"media_name", MediaName(report.firstMedia)}, {"files", std::move(files)}};
}

}  // namespace

Status WriteJson(const ImageReport& report, TrackReader& tracks, const TextSink& sink) {
  Writer out(sink);
  PutObject(out, 0,
            {Value("image", report.path),
             {"disks",
              [&](Writer& o, int d) {
                PutArray(o, d, report.disks,
                         [&](const DiskReport& disk, int at) { PutDisk(o, at, disk, tracks); });
              }},
             Value("plan", PlanJson(report))});
  out.Put("\n");
  return out.Failure();
}
