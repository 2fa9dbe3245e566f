#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "d88info/cp932.h"
#include "d88info/report.h"
#include "d88info/words.h"
#include "tool/plan_words.h"

namespace {

// A track of more records than this is summed up on its line, with the
// first kRecordsShown of its R values.
constexpr std::size_t kRecordsListed = 32;
constexpr std::size_t kRecordsShown = 8;
// Of a track's marked records, as of its values (see DistinctValues), this
// many are spelled out; a hostile track could have thousands.
constexpr std::size_t kValuesShown = kDistinctValuesShown;

template <typename T>
std::string Text(T value) {
  return std::to_string(value);
}

std::string PadLeft(std::string text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string PadRight(std::string text, std::size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

std::string NameLine(const std::string& name) {
  std::string line = "\"" + Escaped(DecodeCp932(name)) + "\"";
  if (std::any_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; })) {
    line += " (bytes";
    for (char c : name) line += " " + HexByte(static_cast<unsigned char>(c));
    line += ")";
  }
  return line;
}

// C, H, the R values, N and sizes of a track's records on one line.
std::string RecordsLine(const TrackReport& track) {
  std::vector<int> c, h, r, n, size;
  for (const SectorRecord& record : track.records) {
    c.push_back(record.c);
    h.push_back(record.h);
    r.push_back(record.r);
    n.push_back(record.n);
    size.push_back(record.size);
  }
  std::string line = "C " + DistinctValues(c) + " H " + DistinctValues(h) + ", R";
  const bool whole = track.allCounted && track.records.size() <= kRecordsListed;
  const std::size_t shown = whole ? track.records.size() : std::min(kRecordsShown, r.size());
  for (std::size_t i = 0; i < shown; ++i) line += " " + Text(r[i]);
  if (!whole) {
    // The count stops where d88info stops reading the track.
    line += " ... (" + std::string(track.allCounted ? "" : "more than ") +
            Text(track.records.size()) + (track.records.size() == 1 ? " record" : " records") +
            "; R " + DistinctValues(r) + ")";
  }
  line += ", N " + DistinctValues(n) + ", ";
  line += AllEqual(size) ? Text(size.front()) + " bytes each" : "sizes " + DistinctValues(size);
  return line;
}

bool AllFm(const TrackReport& track) {
  return !track.records.empty() &&
         std::all_of(track.records.begin(), track.records.end(), [](const SectorRecord& record) {
           return record.density == d88::kDensitySingle;
         });
}

// "R 3: data CRC error; R 4: FM, deleted data": each record whose header
// gives words, the density's first. Empty when there is none.
std::string MarkedRecordsNote(const TrackReport& track, bool allFm) {
  std::string note;
  std::size_t marked = 0;
  for (const SectorRecord& record : track.records) {
    std::string words = allFm ? "" : DensityWords(record.density);
    const std::string marks = MarkWords(record.deleted, record.status).c_str();
    if (!marks.empty()) words += (words.empty() ? "" : ", ") + marks;
    if (words.empty()) continue;
    if (marked++ < kValuesShown) {
      note += (note.empty() ? "" : "; ") + ("R " + Text(record.r) + ": " + words);
    }
  }
  if (marked > kValuesShown) {
    note += "; and " + Text(marked - kValuesShown) + " more marked records";
  }
  return note;
}

// What stands out on a present track, in words.
std::vector<std::string> TrackNotes(const TrackReport& track, std::int64_t fileSize) {
  std::vector<std::string> notes;
  int oddSizes = 0;
  std::string firstOdd;
  std::vector<int> counts;
  for (const SectorRecord& record : track.records) {
    counts.push_back(record.count);
    if (HoldsNominalSize(record)) continue;
    if (oddSizes++ == 0) {
      firstOdd =
          "R " + Text(record.r) + " holds " + Text(record.size) + " bytes" + SizeWords(record);
    }
  }
  if (oddSizes == 1) {
    notes.push_back(firstOdd);
  } else if (oddSizes > 1) {
    notes.push_back(Text(oddSizes) + " records' data sizes differ from 128 << N, first " +
                    firstOdd);
  }
  if (!AllEqual(counts)) {
    notes.push_back("the sector counts differ (" + DistinctValues(counts) + ")");
  }
  if (track.end == ScanEnd::kEmptyHeader) {
    notes.push_back(track.records.empty() ? "its first header counts 0 sectors"
                                          : "a header counting 0 sectors ends it");
  }
  if (track.end == ScanEnd::kBudgetSpent) notes.push_back("read no further: " + ReadBoundWords());
  const std::string fileEnd = FileEndWords(track, fileSize);
  if (!fileEnd.empty()) notes.push_back(fileEnd);
  const bool allFm = AllFm(track);
  if (allFm) notes.push_back("FM");
  const std::string marked = MarkedRecordsNote(track, allFm);
  if (!marked.empty()) notes.push_back(marked);
  return notes;
}

std::string TrackLine(const TrackReport& track, const DiskReport& disk, std::int64_t fileSize) {
  std::string line = "  track " + PadLeft(Text(track.index), 3) + " ";
  if (track.start < 0) {
    line += "at disk offset " + Text(track.offsetField) + ": ";
    // The reader holds sizes as signed 32-bit values: one of 2^31 or more
    // is no size at all, and no track lies within it.
    if (disk.size > static_cast<std::uint32_t>(INT32_MAX)) {
      return line + "the disk's size field is 2^31 or more, so every track counts as absent\n";
    }
    return line + "past the disk size " + Text(disk.size) + ", so it counts as absent\n";
  }
  line += "at " + Text(track.start) + ": ";
  if (track.records.empty() && track.end == ScanEnd::kBudgetSpent) {
    return line + "not read: " + ReadBoundWords() + "\n";
  }
  line += track.records.empty() ? "no records" : RecordsLine(track);
  for (const std::string& note : TrackNotes(track, fileSize)) line += "; " + note;
  return line + "\n";
}

// The SHA-256 of each file d88cut would write, as sha256sum prints them,
// so that "sha256sum -c" checks them against the files it wrote; then the
// files' fingerprint.
std::string Sha256Lines(const PlanReport& plan) {
  if (plan.fingerprint.empty()) return "";
  std::string out = "SHA-256 of the files d88cut writes, for sha256sum -c:\n";
  for (const PlannedFileReport& file : plan.files) {
    if (file.read.outcome != ReadOutcome::kNotCut) out += Sha256Line(file);
  }
  return out + "Fingerprint of the files, the SHA-256 of those lines: " + plan.fingerprint + "\n";
}

std::string PlanLines(const ImageReport& report) {
  std::string out = "\n" + AnswerWords(report) + (report.plan.cuts ? ":\n" : ".\n");
  for (const PlannedFileReport& file : report.plan.files) {
    out += "  " + PadRight(file.name, 6) + " " + PlanFileWords(file) + "\n";
  }
  const std::string other = OtherDiskWords(report);
  if (!other.empty()) out += other + ".\n";
  return out + Sha256Lines(report.plan);
}

std::string ImageLines(const ImageReport& report) {
  std::string lines = "Image " + Escaped(report.path, false) + ": ";
  if (report.fileSize >= 0) lines += Text(report.fileSize) + " bytes, ";
  lines += Text(report.disks.size()) + (report.disks.size() == 1 ? " disk\n" : " disks\n");
  const std::string after = BytesAfterDisksWords(report);
  if (!after.empty()) lines += "  " + after + "\n";
  const std::string notD88 = NotD88Words(report);
  if (!notD88.empty()) lines += "Not a D88 image: " + notD88 + "; what the reader finds follows.\n";
  return lines;
}

std::string DiskLine(const DiskReport& disk) {
  return "\nDisk " + Text(disk.index) + " at offset " + Text(disk.offset) + ": " +
         NameLine(disk.name) + ", media " + MediaText(disk.media) + ", size " + Text(disk.size) +
         ", " + WriteProtectWords(disk.writeProtect) + "\n";
}

// Walks a disk's tracks in index order, reading each present one, and
// hands each line to sink: a line a track, one for a run of tracks past
// the end of the file, then the count.
Status WriteDiskTracks(const ImageReport& report, const DiskReport& disk, TrackReader& tracks,
                       const TextSink& sink) {
  Status status;
  int present = 0;
  int pastEnd = 0;
  int runFirst = -1, runLast = -1;  // the run of tracks past the end not yet said
  const auto sayRun = [&]() {
    if (runFirst < 0 || !status.ok()) return;
    status = sink("  " + PastEndWords(runFirst, runLast, report.fileSize) + "\n");
    runFirst = -1;
  };
  for (const TrackReport& entry : disk.tracks) {
    if (!status.ok()) return status;
    if (entry.pastFileEnd) {
      ++pastEnd;
      if (runFirst >= 0 && entry.index != runLast + 1) sayRun();
      if (runFirst < 0) runFirst = entry.index;
      runLast = entry.index;
      continue;
    }
    sayRun();
    TrackReport track = entry;
    if (status.ok()) status = tracks.Read(disk, &track);
    if (status.ok()) status = sink(TrackLine(track, disk, report.fileSize));
    if (track.Present()) ++present;
  }
  sayRun();
  if (!status.ok()) return status;
  std::string count = "  " + Text(present) + " of " + Text(d88::kTrackCount) + " tracks present";
  if (pastEnd > 0) count += ", and " + Text(pastEnd) + " past the end of the file";
  return sink(count + "\n");
}

}  // namespace

Status WriteListing(const ImageReport& report, TrackReader& tracks, const TextSink& sink) {
  Status status = sink(ImageLines(report));
  for (const DiskReport& disk : report.disks) {
    if (status.ok()) status = sink(DiskLine(disk));
    if (status.ok()) status = WriteDiskTracks(report, disk, tracks, sink);
  }
  if (status.ok()) status = sink(PlanLines(report));
  return status;
}
