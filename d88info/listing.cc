#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "d88info/cp932.h"
#include "d88info/report.h"

namespace {

// A track of more records than this is summed up on its line, with the
// first kRecordsShown of its R values.
constexpr std::size_t kRecordsListed = 32;
constexpr std::size_t kRecordsShown = 8;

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

// The values, each once, in ascending order: "4" or "4, 40".
std::string Distinct(const std::vector<int>& values) {
  const std::set<int> set(values.begin(), values.end());
  std::string out;
  for (int value : set) out += (out.empty() ? "" : ", ") + Text(value);
  return out;
}

std::string Quoted(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : DecodeCp932(bytes)) {
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      out += "\\x" + HexByte(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string NameLine(const std::string& name) {
  std::string line = Quoted(name);
  if (std::any_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; })) {
    line += " (bytes";
    for (unsigned char c : name) line += " " + HexByte(c);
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
  std::string line = "C " + Distinct(c) + " H " + Distinct(h) + ", R";
  const std::size_t shown =
      track.records.size() > kRecordsListed ? kRecordsShown : track.records.size();
  for (std::size_t i = 0; i < shown; ++i) line += " " + Text(r[i]);
  if (shown < track.records.size()) {
    line += " ... (" + Text(track.records.size()) + " records; R " + Distinct(r) + ")";
  }
  line += ", N " + Distinct(n) + ", ";
  const std::set<int> sizes(size.begin(), size.end());
  line += sizes.size() == 1 ? Text(*sizes.begin()) + " bytes each" : "sizes " + Distinct(size);
  return line;
}

// What stands out on a present track, in words.
std::vector<std::string> TrackNotes(const TrackReport& track) {
  std::vector<std::string> notes;
  int oddSizes = 0;
  std::string firstOdd;
  std::vector<int> counts;
  for (const SectorRecord& record : track.records) {
    counts.push_back(record.count);
    if (record.n <= d88::kMaxSizeCode && record.size == (d88::kSectorLengthBase << record.n)) {
      continue;
    }
    if (oddSizes++ == 0) {
      firstOdd = "R " + Text(record.r) + " holds " + Text(record.size) + " bytes";
      if (record.n <= d88::kMaxSizeCode) {
        firstOdd +=
            ", not the " + Text(d88::kSectorLengthBase << record.n) + " of N " + Text(record.n);
      } else {
        firstOdd += ", and N " + Text(record.n) + " has no length";
      }
    }
  }
  if (oddSizes == 1) {
    notes.push_back(firstOdd);
  } else if (oddSizes > 1) {
    notes.push_back(Text(oddSizes) + " records' data sizes differ from 128 << N, first " +
                    firstOdd);
  }
  const std::string countList = Distinct(counts);
  if (countList.find(',') != std::string::npos) {
    notes.push_back("the sector counts differ (" + countList + ")");
  }
  if (track.end == ScanEnd::kEmptyHeader) {
    notes.push_back(track.records.empty() ? "its first header counts 0 sectors"
                                          : "a header counting 0 sectors ends it");
  }
  if (track.fileEndsInside) notes.push_back("the file ends inside this track");
  return notes;
}

std::string TrackLine(const TrackReport& track, const DiskReport& disk) {
  std::string line = "  track " + PadLeft(Text(track.index), 3) + " ";
  if (track.start < 0) {
    return line + "at disk offset " + Text(track.offsetField) + ": past the disk size " +
           Text(disk.size) + ", so it counts as absent\n";
  }
  line += "at " + Text(track.start) + ": ";
  line += track.records.empty() ? "no records" : RecordsLine(track);
  for (const std::string& note : TrackNotes(track)) line += "; " + note;
  return line + "\n";
}

// The media byte in hex, with its name where it has one: "0x10 (2DD)".
std::string MediaText(int media) {
  const std::string hex = "0x" + HexByte(static_cast<unsigned>(media));
  const std::string name = MediaName(media);
  return name == hex ? name : hex + " (" + name + ")";
}

std::string PlanLines(const ImageReport& report) {
  if (!report.plan.cuts) {
    if (report.firstMedia < 0) return "d88cut cuts nothing: the file holds no whole disk.\n";
    return "d88cut cuts nothing: the first disk's media byte is " + MediaText(report.firstMedia) +
           ", and it cuts only from 2D and 2DD disks.\n";
  }
  std::string out = "What d88cut cuts from disk 0 (" + MediaName(report.firstMedia) + "):\n";
  for (const PlannedFileReport& file : report.plan.files) {
    out += "  " + PadRight(file.name, 6) + " ";
    const SectorAddress& at = file.missing;
    const std::string sector = "track " + Text(at.track) + ", sector C " + Text(at.c) + ", H " +
                               Text(at.h) + ", R " + Text(at.r) + " is missing or short";
    switch (file.outcome) {
      case ReadOutcome::kComplete:
        out += "cut\n";
        break;
      case ReadOutcome::kIncomplete:
        out += "incomplete: " + sector + "; zero bytes stand for the rest\n";
        break;
      case ReadOutcome::kNotCut:
      case ReadOutcome::kReadFailed:
        out += "not cut: " + sector + "\n";
        break;
    }
  }
  return out;
}

}  // namespace

bool FormatListing(const ImageReport& report, TrackReader& tracks, std::string* listing) {
  std::string out = "Image " + report.path + ": ";
  out += report.fileSize >= 0 ? Text(report.fileSize) + " bytes, " : "";
  out += Text(report.disks.size()) + (report.disks.size() == 1 ? " disk\n" : " disks\n");
  for (const DiskReport& disk : report.disks) {
    out += "\nDisk " + Text(disk.index) + " at offset " + Text(disk.offset) + ": " +
           NameLine(disk.name) + ", media " + MediaText(disk.media) + ", size " + Text(disk.size) +
           "\n";
    int present = 0;
    for (const TrackReport& entry : disk.tracks) {
      TrackReport track = entry;
      if (!tracks.Read(disk, &track)) return false;
      out += TrackLine(track, disk);
      if (track.start >= 0) ++present;
    }
    out += "  " + Text(present) + " of " + Text(d88::kTrackCount) + " tracks present\n";
  }
  *listing = out + "\n" + PlanLines(report);
  return true;
}
