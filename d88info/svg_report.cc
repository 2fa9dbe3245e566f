#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "d88info/cp932.h"
#include "d88info/report.h"
#include "d88info/words.h"
#include "tool/plan_words.h"

namespace {

// The map's geometry, in pixels. A record is as wide as its data, one
// pixel per kBytesPerPixel bytes, so that a 1,024-byte sector is 64 wide
// and four times a 256-byte one; a record of no data still shows as a
// sliver, and one of more than kWidestRecordBytes (no real sector is) is
// drawn at that width, its title saying the size.
constexpr int kBytesPerPixel = 16;
constexpr int kNarrowestRecord = 3;
constexpr int kWidestRecordBytes = 16384;
constexpr int kRowHeight = 16;
constexpr int kRecordHeight = 13;
constexpr int kLabelWidth = 96;
constexpr int kMargin = 10;
constexpr int kPanelTitleHeight = 22;
constexpr int kVerdictLineHeight = 14;
constexpr int kPanelGap = 18;
constexpr int kMoreBlockWidth = 300;
constexpr int kPlannedSectorWidth = 1024 / kBytesPerPixel;
constexpr int kRLabelWidth = 14;  // room the R value needs inside its record
constexpr int kFileLabelWidth = 52;
constexpr int kLegendColumns = 3;
constexpr int kLegendColumnWidth = 190;
constexpr int kLegendRowHeight = 18;
constexpr int kNarrowestPicture = kMargin * 2 + kLegendColumns * kLegendColumnWidth;
constexpr int kTextPixelsPerCharacter = 6;  // at most, for the 10-pixel sans-serif of the verdicts

// Of a track's records, at most this many are drawn one by one; the rest
// is one block that says how many more there are. Real formats put at most
// a few dozen records on a track, so a real track is always drawn whole;
// with the image's own bound on records listed (kRecordsListedInAll), it
// keeps the picture of any image below 16 MiB.
constexpr std::size_t kRecordsDrawnPerTrack = 64;

// The states a record is filled by, in rising precedence: a record in
// several states is filled as the last of them, its title naming all.
// The colours are the Okabe-Ito palette, which colour-blind readers tell
// apart; each state has a pattern of its own as well.
struct State {
  const char* name;     // its class name
  const char* legend;   // what the legend calls it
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

constexpr State kStates[kStateCount] = {
    {"normal", "normal", "#E0E0E0", ""},
    {"fm", "FM (single density)", "#56B4E9", R"(<circle cx="3" cy="3" r="1.3"/>)"},
    {"odd-size", "data size not 128 << N", "#FFFFFF", R"(<path d="M0 0h3v3H0zM3 3h3v3H3z"/>)"},
    {"deleted", "deleted data", "#CC79A7", R"(<path d="M0 6L6 0" stroke-width="1.2"/>)"},
    {"other-status", "other status", "#F0E442", R"(<path d="M0 3h6M3 0v6" stroke-width=".8"/>)"},
    {"no-data-mark", "no data address mark", "#009E73", R"(<path d="M3 0v6" stroke-width="1.5"/>)"},
    {"no-id-mark", "no ID address mark", "#0072B2", R"(<path d="M0 3h6" stroke-width="1.5"/>)"},
    {"id-crc", "ID CRC error", "#E69F00", R"(<path d="M0 6L6 0M0 0L6 6" stroke-width="1"/>)"},
    {"data-crc", "data CRC error", "#D55E00", R"(<path d="M0 0L6 6" stroke-width="1.2"/>)"},
};

std::string Text(long long value) { return std::to_string(value); }

// Text fit for XML 1.0 character data and attribute values: what Escaped
// leaves (no control byte, valid UTF-8) with the markup characters escaped.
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
  std::sort(states.begin(), states.end());
  if (states.empty()) states.push_back(kNormal);
  return states;
}

int RecordWidth(const SectorRecord& record) {
  return std::max(kNarrowestRecord,
                  std::min<int>(record.size, kWidestRecordBytes) / kBytesPerPixel);
}

// A sector of the plan on a track, and the record that holds it there.
struct PlannedSector {
  std::string file;
  SectorAddress at;
  long long record;  // index in the track's records, -1 when none holds it
};

// The plan's sectors on track, each found as the reader finds it: the
// first record in record order whose C, H, R and N match.
std::vector<PlannedSector> PlannedOn(const PlanReport& plan, const TrackReport* track, int index) {
  std::vector<PlannedSector> planned;
  for (const PlannedFileReport& file : plan.files) {
    for (const SectorAddress& at : file.sectors) {
      if (at.track != index) continue;
      PlannedSector sector{file.name, at, -1};
      if (track != nullptr) {
        for (std::size_t i = 0; i < track->records.size(); ++i) {
          const SectorRecord& r = track->records[i];
          if (r.c == at.c && r.h == at.h && r.r == at.r && r.n == kPlanSizeCode) {
            sector.record = static_cast<long long>(i);
            break;
          }
        }
      }
      planned.push_back(sector);
    }
  }
  return planned;
}

std::size_t DrawnCount(const TrackReport& track) {
  return std::min({track.records.size(), track.listed, kRecordsDrawnPerTrack});
}

bool HasMoreBlock(const TrackReport& track) {
  return DrawnCount(track) < track.records.size() || !track.allCounted;
}

// The rows a disk's panel has: tracks 0 to the highest present one, on the
// first disk at least to the highest the plan reads.
int RowCount(const DiskReport& disk, const PlanReport* plan) {
  int highest = -1;
  for (const TrackReport& track : disk.tracks) {
    if (track.start >= 0) highest = std::max(highest, track.index);
  }
  if (plan != nullptr) {
    for (const PlannedFileReport& file : plan->files) {
      for (const SectorAddress& at : file.sectors) highest = std::max(highest, at.track);
    }
  }
  return highest + 1;
}

const PlanReport* PlanOf(const ImageReport& report, const DiskReport& disk) {
  return disk.index == 0 && report.plan.cuts ? &report.plan : nullptr;
}

int PanelHeight(const DiskReport& disk, const PlanReport* plan) {
  const int verdicts = plan != nullptr ? static_cast<int>(plan->files.size()) + 1 : 0;
  return kPanelTitleHeight + RowCount(disk, plan) * kRowHeight + verdicts * kVerdictLineHeight +
         kPanelGap;
}

int LegendHeight() {
  const int rows = (kStateCount + 2 + kLegendColumns - 1) / kLegendColumns;  // and the plan's two
  return rows * kLegendRowHeight + kMargin;
}

// The file name of a path, after its last separator of either family.
std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// --- The document's parts ------------------------------------------------------

std::string StyleAndPatterns() {
  std::string out =
      "<style>\n"
      "text{font-family:sans-serif;font-size:10px;fill:#000}\n"
      ".panel-title{font-size:12px;font-weight:bold}\n"
      ".label,.absent-note,.more text{fill:#444}\n"
      ".record rect,.swatch rect{stroke:#333;stroke-width:.5}\n"
      ".record text{font-size:8px}\n";
  for (int i = 0; i < kStateCount; ++i) {
    out += std::string(".") + kStates[i].name + " rect{fill:url(#p-" + kStates[i].name + ")}\n";
  }
  out +=
      ".more rect{fill:#FFFFFF;stroke:#333;stroke-dasharray:2 2}\n"
      ".planned rect.outline{fill:none;stroke:#000;stroke-width:2}\n"
      ".planned.missing rect.outline{stroke-dasharray:4 2;stroke-width:1.5}\n"
      ".planned text{font-size:8px;font-weight:bold}\n"
      ".cut{fill:none;stroke:#D55E00;stroke-width:2}\n"
      ".absent line{stroke:#BBBBBB;stroke-dasharray:1 3}\n"
      "</style>\n<defs>\n";
  for (const State& state : kStates) {
    out += std::string("<pattern id=\"p-") + state.name +
           "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\"><rect width=\"6\" "
           "height=\"6\" fill=\"" +
           state.colour + "\"/><g fill=\"#000\" fill-opacity=\".45\" stroke=\"#000\" " +
           "stroke-opacity=\".5\">" + state.pattern + "</g></pattern>\n";
  }
  return out + "</defs>\n";
}

std::string LegendEntry(int slot, const std::string& swatch, const std::string& words) {
  const int x = kMargin + slot % kLegendColumns * kLegendColumnWidth;
  const int y = kMargin + slot / kLegendColumns * kLegendRowHeight;
  return "<g class=\"swatch\" transform=\"translate(" + Text(x) + "," + Text(y) + ")\">" + swatch +
         "<text x=\"30\" y=\"10\">" + Xml(words) + "</text></g>\n";
}

std::string Legend() {
  std::string out = "<g class=\"legend\">\n";
  for (int i = 0; i < kStateCount; ++i) {
    out += LegendEntry(
        i,
        std::string("<g class=\"") + kStates[i].name + "\"><rect width=\"24\" height=\"12\"/></g>",
        kStates[i].legend);
  }
  out += LegendEntry(
      kStateCount, "<g class=\"planned\"><rect class=\"outline\" width=\"24\" height=\"12\"/></g>",
      "a sector d88cut reads for a file");
  out += LegendEntry(
      kStateCount + 1,
      "<g class=\"planned missing\"><rect class=\"outline\" width=\"24\" height=\"12\"/></g>",
      "a sector it needs that is missing");
  return out + "</g>\n";
}

std::string PanelTitle(const ImageReport& report, const DiskReport& disk) {
  return "<text class=\"panel-title\" x=\"0\" y=\"14\">" +
         Xml(FileName(report.path) + ": disk " + Text(disk.index) + " \"" + DecodeCp932(disk.name) +
             "\", media " + MediaText(disk.media) + ", size " + Text(disk.size)) +
         "</text>\n";
}

std::string RecordTitle(const TrackReport& track, const SectorRecord& record,
                        const std::vector<PlannedSector>& planned, std::size_t index) {
  std::string title = "track " + Text(track.index) + ", C " + Text(record.c) + ", H " +
                      Text(record.h) + ", R " + Text(record.r) + ", N " + Text(record.n) + ", " +
                      Text(record.size) + " bytes" + SizeWords(record);
  const std::string density = DensityWords(record.density);
  if (!density.empty()) title += "; " + density;
  const std::string marks = MarkWords(record.deleted, record.status).c_str();
  if (!marks.empty()) title += "; " + marks;
  for (const PlannedSector& sector : planned) {
    if (sector.record == static_cast<long long>(index)) title += "; read for " + sector.file;
  }
  return title;
}

std::string RecordElement(const TrackReport& track, std::size_t index, int x,
                          const std::vector<PlannedSector>& planned) {
  const SectorRecord& record = track.records[index];
  const int width = RecordWidth(record);
  std::string classes = "record";
  for (StateIndex state : RecordStates(record)) classes += std::string(" ") + kStates[state].name;
  std::string out = "<g class=\"" + classes + "\"><title>" +
                    Xml(RecordTitle(track, record, planned, index)) + "</title><rect x=\"" +
                    Text(x) + "\" y=\"0\" width=\"" + Text(width) + "\" height=\"" +
                    Text(kRecordHeight) + "\"/>";
  if (width >= kRLabelWidth) {
    out += "<text x=\"" + Text(x + 2) + "\" y=\"9\">" + Text(record.r) + "</text>";
  }
  return out + "</g>";
}

std::string PlannedOutline(const PlannedSector& sector, int x, int width, bool missing) {
  const std::string words = SectorWords(sector.at).c_str();
  std::string out = std::string("<g class=\"planned") + (missing ? " missing" : "") +
                    "\" data-file=\"" + Xml(sector.file) + "\"><title>" +
                    Xml(sector.file + ": " + words + (missing ? " is missing" : "")) +
                    "</title><rect class=\"outline\" x=\"" + Text(x) + "\" y=\"0\" width=\"" +
                    Text(width) + "\" height=\"" + Text(kRecordHeight) + "\"/>";
  const std::string label = missing ? sector.file + " missing" : sector.file;
  if (width >= kFileLabelWidth || missing) {
    const int right = x + width - 2;
    out += "<text x=\"" + Text(right) + "\" y=\"9\" text-anchor=\"end\">" + Xml(label) + "</text>";
  }
  return out + "</g>";
}

std::string TrackLabel(int index, const TrackReport* track) {
  std::string label = Text(index);
  if (track != nullptr && !track->records.empty()) {
    label += "  C " + Text(track->records.front().c) + " H " + Text(track->records.front().h);
  }
  return "<text class=\"label\" x=\"0\" y=\"10\">" + label + "</text>";
}

// A track's row as drawn, and how far it reaches, label included: the
// picture is as wide as its widest row.
struct Row {
  std::string markup;
  int width;
};

Row AbsentRow(int index, int y, const std::vector<PlannedSector>& planned) {
  std::string out = "<g class=\"track absent\" data-track=\"" + Text(index) +
                    "\" transform=\"translate(0," + Text(y) + ")\">" + TrackLabel(index, nullptr) +
                    "<line x1=\"" + Text(kLabelWidth) + "\" y1=\"7\" x2=\"" +
                    Text(kLabelWidth + 5 * kPlannedSectorWidth) +
                    "\" y2=\"7\"/><text class=\"absent-note\" x=\"" + Text(kLabelWidth + 2) +
                    "\" y=\"10\">absent</text>";
  int x = kLabelWidth + 5 * kPlannedSectorWidth + 4;
  for (const PlannedSector& sector : planned) {
    out += PlannedOutline(sector, x, kPlannedSectorWidth, true);
    x += kPlannedSectorWidth + 1;
  }
  return {out + "</g>\n", x};
}

std::string MoreBlock(const TrackReport& track, std::size_t drawn, int x) {
  const std::string count = Text(static_cast<long long>(track.records.size() - drawn));
  std::string words = count + " more records";
  if (track.records.empty()) {
    words = "not read: d88info reads at most " + Text(static_cast<long long>(kRecordsReadInAll)) +
            " records of an image";
  } else if (!track.allCounted) {
    words = "more than " + words;
  }
  return "<g class=\"more\"><title>" + Xml("track " + Text(track.index) + ": " + words) +
         "</title><rect x=\"" + Text(x) + "\" y=\"0\" width=\"" + Text(kMoreBlockWidth) +
         "\" height=\"" + Text(kRecordHeight) + "\"/><text x=\"" + Text(x + 3) + "\" y=\"10\">" +
         Xml(words) + "</text></g>";
}

Row PresentRow(const TrackReport& track, int y, const std::vector<PlannedSector>& planned) {
  std::string out = "<g class=\"track present\" data-track=\"" + Text(track.index) +
                    "\" data-records=\"" + Text(static_cast<long long>(track.records.size())) +
                    "\" transform=\"translate(0," + Text(y) + ")\">" +
                    TrackLabel(track.index, &track);
  const std::size_t drawn = DrawnCount(track);
  std::vector<int> xs;
  int x = kLabelWidth;
  for (std::size_t i = 0; i < drawn; ++i) {
    xs.push_back(x);
    out += RecordElement(track, i, x, planned);
    x += RecordWidth(track.records[i]) + 1;
  }
  if (HasMoreBlock(track)) {
    out += MoreBlock(track, drawn, x);
    x += kMoreBlockWidth + 1;
  }
  if (track.FileEndsInside()) {
    // A torn edge where the file ends: the track goes on past it on the disk.
    out += "<path class=\"cut\" d=\"M" + Text(x + 2) + " 0l4 3l-4 3l4 3l-4 4\"><title>" +
           Xml("track " + Text(track.index) + ": the file ends inside this track") +
           "</title></path>";
    x += 10;
  }
  for (const PlannedSector& sector : planned) {
    if (sector.record >= 0 && static_cast<std::size_t>(sector.record) < drawn) {
      const std::size_t i = static_cast<std::size_t>(sector.record);
      out += PlannedOutline(sector, xs[i], RecordWidth(track.records[i]), false);
    } else if (sector.record < 0) {
      out += PlannedOutline(sector, x, kPlannedSectorWidth, true);
      x += kPlannedSectorWidth + 1;
    }
  }
  return {out + "</g>\n", x};
}

// The row of track index, or of an absent track when track is null.
Row DrawRow(const PlanReport* plan, const TrackReport* track, int index) {
  const std::vector<PlannedSector> planned =
      plan != nullptr ? PlannedOn(*plan, track, index) : std::vector<PlannedSector>();
  const int y = kPanelTitleHeight + index * kRowHeight;
  return track == nullptr ? AbsentRow(index, y, planned) : PresentRow(*track, y, planned);
}

std::string VerdictLines(const PlanReport& plan, int y) {
  std::string out = "<g class=\"verdicts\" transform=\"translate(0," + Text(y) + ")\">";
  out += "<text class=\"panel-title\" x=\"0\" y=\"10\">What d88cut cuts from this disk:</text>";
  int line = 1;
  for (const PlannedFileReport& file : plan.files) {
    out += "<text class=\"verdict\" data-file=\"" + Xml(file.name) + "\" x=\"0\" y=\"" +
           Text(10 + line * kVerdictLineHeight) + "\">" +
           Xml(file.name + "  " + PlanFileWords(file)) + "</text>";
    ++line;
  }
  return out + "</g>\n";
}

// Reads each present track of disk in turn and hands it to draw, with the
// row it goes in; rows without a present track are handed null.
template <typename Draw>
Status WalkRows(const DiskReport& disk, const PlanReport* plan, TrackReader& tracks,
                const Draw& draw) {
  const int rows = RowCount(disk, plan);
  std::vector<const TrackReport*> byIndex(static_cast<std::size_t>(std::max(rows, 0)), nullptr);
  for (const TrackReport& track : disk.tracks) {
    if (track.start >= 0 && track.index < rows)
      byIndex[static_cast<std::size_t>(track.index)] = &track;
  }
  for (int index = 0; index < rows; ++index) {
    const TrackReport* entry = byIndex[static_cast<std::size_t>(index)];
    if (entry == nullptr) {
      const Status drawn = draw(index, nullptr);
      if (!drawn.ok()) return drawn;
      continue;
    }
    TrackReport track = *entry;
    Status status = tracks.Read(disk, &track);
    if (status.ok()) status = draw(index, &track);
    if (!status.ok()) return status;
  }
  return Status();
}

}  // namespace

Status WriteSvg(const ImageReport& report, D88Image& image, const TextSink& sink) {
  // The first pass sizes the picture, which its root element states before
  // any row is drawn; the second draws it. Each reads under bounds of its own.
  int width = kNarrowestPicture;
  {
    TrackReader sizing(image);
    for (const DiskReport& disk : report.disks) {
      const PlanReport* plan = PlanOf(report, disk);
      const Status status = WalkRows(disk, plan, sizing, [&](int index, const TrackReport* track) {
        width = std::max(width, 2 * kMargin + DrawRow(plan, track, index).width);
        return Status();
      });
      if (!status.ok()) return status;
    }
  }
  if (report.plan.cuts) {
    for (const PlannedFileReport& file : report.plan.files) {
      const std::size_t characters = file.name.size() + 2 + PlanFileWords(file).size();
      width = std::max(width, 2 * kMargin + static_cast<int>(characters) * kTextPixelsPerCharacter);
    }
  }
  int height = kMargin + LegendHeight();
  for (const DiskReport& disk : report.disks) height += PanelHeight(disk, PlanOf(report, disk));
  height += kMargin;

  Status status = sink(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      Text(width) + "\" height=\"" + Text(height) + "\" viewBox=\"0 0 " + Text(width) + " " +
      Text(height) + "\">\n<title>" + Xml("d88info: " + FileName(report.path)) + "</title>\n" +
      "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n" + StyleAndPatterns() + Legend());
  TrackReader tracks(image);
  int y = kMargin + LegendHeight();
  for (const DiskReport& disk : report.disks) {
    if (!status.ok()) return status;
    const PlanReport* plan = PlanOf(report, disk);
    status =
        sink("<g class=\"disk\" data-disk=\"" + Text(disk.index) + "\" transform=\"translate(" +
             Text(kMargin) + "," + Text(y) + ")\">\n" + PanelTitle(report, disk));
    if (!status.ok()) return status;
    status = WalkRows(disk, plan, tracks, [&](int index, const TrackReport* track) {
      return sink(DrawRow(plan, track, index).markup);
    });
    if (status.ok() && plan != nullptr) {
      status = sink(VerdictLines(*plan, kPanelTitleHeight + RowCount(disk, plan) * kRowHeight));
    }
    if (status.ok()) status = sink("</g>\n");
    y += PanelHeight(disk, plan);
  }
  if (status.ok()) status = sink("</svg>\n");
  return status;
}
