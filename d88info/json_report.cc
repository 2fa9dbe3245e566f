#include <nlohmann/json.hpp>
#include <string>

#include "d88info/cp932.h"
#include "d88info/report.h"

namespace {

using Json = nlohmann::ordered_json;  // keys in the order the format names them

std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) out += HexByte(c, false);
  return out;
}

Json RecordJson(const SectorRecord& record) {
  return {{"c", record.c}, {"h", record.h},         {"r", record.r},
          {"n", record.n}, {"count", record.count}, {"size", record.size}};
}

Json TrackJson(const TrackReport& track) {
  Json records = Json::array();
  for (const SectorRecord& record : track.records) records.push_back(RecordJson(record));
  return {{"index", track.index}, {"offset", track.start}, {"records", std::move(records)}};
}

Json DiskJson(const DiskReport& disk) {
  Json tracks = Json::array();
  // Only what the reader takes as present; the listing tells the rest.
  for (const TrackReport& track : disk.tracks) {
    if (track.start >= 0) tracks.push_back(TrackJson(track));
  }
  return {{"index", disk.index},
          {"offset", disk.offset},
          {"name", DecodeCp932(disk.name)},
          {"name_hex", Hex(disk.name)},
          {"media", disk.media},
          {"media_name", MediaName(disk.media)},
          {"size", disk.size},
          {"tracks", std::move(tracks)}};
}

const char* OutcomeName(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::kComplete:
      return "cut";
    case ReadOutcome::kIncomplete:
      return "incomplete";
    case ReadOutcome::kNotCut:
    case ReadOutcome::kReadFailed:
      break;
  }
  return "not cut";
}

Json PlanJson(const ImageReport& report) {
  if (!report.plan.cuts) return nullptr;
  Json files = Json::array();
  for (const PlannedFileReport& file : report.plan.files) {
    Json missing = nullptr;
    if (file.outcome != ReadOutcome::kComplete) {
      missing = {{"track", file.missing.track},
                 {"c", file.missing.c},
                 {"h", file.missing.h},
                 {"r", file.missing.r}};
    }
    files.push_back(
        {{"name", file.name}, {"outcome", OutcomeName(file.outcome)}, {"missing", missing}});
  }
  return {{"media_name", MediaName(report.firstMedia)}, {"files", std::move(files)}};
}

}  // namespace

std::string FormatJson(const ImageReport& report) {
  Json disks = Json::array();
  for (const DiskReport& disk : report.disks) disks.push_back(DiskJson(disk));
  const Json document = {
      {"image", report.path}, {"disks", std::move(disks)}, {"plan", PlanJson(report)}};
  // The path as given may hold bytes that are no UTF-8: they become U+FFFD
  // rather than an invalid document.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
