// Fuzzes d88merge's whole merge on two or three arbitrary dumps (see
// merge_input.h) and checks what it promises: no failure where the host
// fails nothing, a refusal or an output that is a plain D88 image (every
// track's records read to their true count, one record per ID, the disk
// sizes true), no temporary file left, each decision's dumps among those
// that hold the sector, both reports made (where the input asks for them),
// the JSON one document, and the output merged with itself given back byte
// for byte.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "d88merge/merge.h"
#include "d88merge/merge_json.h"
#include "d88merge/merge_words.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/merge_input.h"
#include "image/d88_image.h"

using fuzz::Require;

namespace {

const std::string& MergeDir() {
  static const std::string dir = [] {
    const std::string made = fuzz::ScratchDir() + "/merge";
    std::filesystem::create_directory(made);
    return made;
  }();
  return dir;
}

std::string ReadWhole(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  Require(file != nullptr, "the image opens");
  std::string bytes;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.append(buffer, got);
  Require(std::ferror(file) == 0 && std::fclose(file) == 0, "the image reads");
  return bytes;
}

bool Within(DumpSet part, DumpSet whole) { return (part & ~whole) == 0; }

void CheckDecisions(const MergeReport& report) {
  for (const DiskOutcome& disk : report.disks) {
    for (const TrackOutcome& track : disk.tracks) {
      Require(track.leftOut || track.alike + track.decided == track.records,
              "every sector decided is written");
      for (const SectorDecision& d : track.listed) {
        Require(Within(d.held, track.held), "a copy comes from a dump that holds the track");
        Require(Within(d.clean, d.whole) && Within(d.whole, d.held), "clean copies are whole");
        Require((d.held & DumpBit(d.from)) != 0, "the copy comes from a dump that holds it");
        Require(Within(d.taken, d.held), "the copies taken are held");
        Require(StaysUnusable(d.choice) == (d.clean == 0), "unusable exactly when none is clean");
      }
    }
  }
}

// The output as the reader reads it: every track's records, to their own
// count, each ID once. Returns whether every track lies within what a
// merge reads of a track.
bool CheckPlain(const std::string& path, const MergeReport& report) {
  bool withinBounds = true;
  D88Image image;
  Require(image.Open(path.c_str()), "the output opens");
  Require(image.DiskCount() == static_cast<int>(report.disks.size()), "every disk is written");
  // Room for the most records a merged track can hold, made once.
  static std::vector<SectorRecord> records(static_cast<std::size_t>(kRecordsMergedPerTrack) *
                                           kMostDumpsMerged);
  std::int64_t size = 0;
  for (int k = 0; k < image.DiskCount(); ++k) {
    Require(image.SelectDisk(k), "each disk's header reads");
    Require(image.DiskOffset(k) == size, "each disk follows the last");
    Require(static_cast<std::int64_t>(image.DiskSizeField()) ==
                report.disks[static_cast<std::size_t>(k)].size,
            "the size field is the disk's size");
    size += image.DiskSizeField();
    for (int t = 0; t < d88::kTrackCount; ++t) {
      ScanEnd end = ScanEnd::kAbsent;
      const int count =
          image.ReadTrackRecords(t, records.data(), static_cast<int>(records.size()), &end);
      if (count == 0) {
        Require(image.TrackStart(t) < 0, "a track written holds records");
        continue;
      }
      Require(end == ScanEnd::kLastByCount, "a track's last record is the last by its count");
      std::set<std::uint32_t> ids;
      std::int64_t data = 0;
      for (int i = 0; i < count; ++i) {
        const SectorRecord& r = records[static_cast<std::size_t>(i)];
        data += r.size;
        Require(r.count == count, "every count field is true");
        ids.insert(static_cast<std::uint32_t>(r.c) << 24 | static_cast<std::uint32_t>(r.h) << 16 |
                   static_cast<std::uint32_t>(r.r) << 8 | r.n);
      }
      Require(ids.size() == static_cast<std::size_t>(count), "one record an ID");
      withinBounds &= count <= kRecordsMergedPerTrack && data <= kTrackDataMerged;
    }
  }
  Require(size == report.outputBytes && image.FileSize() == size, "the file is its disks");
  return withinBounds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::MergeInput input = fuzz::SplitMergeInput(data, size);
  if (input.dumps.size() < 2) return 0;
  const std::string& dir = MergeDir();
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::filesystem::remove(entry.path());
  }
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < input.dumps.size(); ++i) {
    paths.push_back(dir + "/dump" + std::to_string(i) + ".d88");
    fuzz::WriteInput(paths.back(), input.dumps[i].data(), input.dumps[i].size());
  }
  MergeOptions options;
  options.majority = (input.options & 2) != 0;
  options.force = (input.options & 4) != 0;
  const std::string out = dir + "/out.d88";
  MergeReport report;
  const Status status = MergeDumps(paths, out, options, &report);
  Require(status.ok(), "a host that fails nothing fails no merge");
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    (void)entry;
    ++files;
  }
  const bool refused = report.refusal != Refusal::kNone;
  Require(files == paths.size() + (refused ? 0 : 1), "no file is left but the output");
  if (refused) {
    Require(!RefusalWords(report).empty(), "a refusal is said");
    return 0;
  }
  Require(
      report.outputBytes <= kMostOutputBytes + std::int64_t{d88::kDiskHeaderSize} * d88::kMaxDisks,
      "the output is bounded");
  CheckDecisions(report);
  const bool withinBounds = CheckPlain(out, report);
  if ((input.options & 8) != 0) {
    Require(!ReportText(report).empty(), "the report has words");
    std::string json;
    (void)WriteReportJson(report, [&json](const std::string& piece) {
      json += piece;
      return Status();
    });
    Require(nlohmann::json::accept(json), "the JSON is one document");
  }

  // A plain image merged with itself comes back as it is, where its
  // tracks, which can hold the records of several dumps, are read whole.
  if (!withinBounds) return 0;
  const std::string again = dir + "/again.d88";
  MergeReport twice;
  Require(MergeDumps({out, out}, again, MergeOptions{}, &twice).ok(), "the output merges");
  Require(twice.refusal == Refusal::kNone, "the output is a dump of itself");
  Require(ReadWhole(out) == ReadWhole(again), "the output merged with itself is the output");
  return 0;
}
