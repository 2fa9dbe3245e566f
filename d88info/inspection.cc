#include "d88info/inspection.h"

#include <algorithm>
#include <cerrno>

namespace {

// The host's failure while image was read, if any.
Status HostFailure(const D88Image& image) {
  if (image.HostErrorCount() == 0) return Status();
  return ErrnoFailure(Failed::kRead, image.HostError());
}

// The track's first records, up to most: the scan is asked again with more
// room until it stops on its own or reaches most.
void ReadRecords(D88Image& image, std::size_t most, TrackReport* track) {
  std::vector<SectorRecord> records(std::min<std::size_t>(64, most));
  for (;;) {
    const int got = image.ReadTrackRecords(track->index, records.data(),
                                           static_cast<int>(records.size()), &track->end);
    if (track->end != ScanEnd::kFull || records.size() == most) {
      records.resize(static_cast<std::size_t>(got));
      break;
    }
    records.resize(std::min(records.size() * 2, most));
  }
  track->allCounted = track->end != ScanEnd::kFull;
  track->records = std::move(records);
}

bool FileEndsInside(const TrackReport& track, std::int64_t fileSize) {
  if (track.end == ScanEnd::kFileEnd) return true;
  if (fileSize < 0 || track.records.empty()) return false;
  const SectorRecord& last = track.records.back();
  return last.offset + d88::kSectorHeaderSize + last.size > fileSize;
}

DiskReport InspectDisk(D88Image& image, int index) {
  DiskReport disk{};
  disk.index = index;
  disk.offset = image.DiskOffset(index);
  disk.name = image.DiskName();
  disk.media = image.MediaType();
  disk.size = image.DiskSizeField();
  for (int t = 0; t < d88::kTrackCount; ++t) {
    const std::uint32_t field = image.TrackOffsetField(t);
    if (field == 0) continue;  // the format's mark for a missing track
    TrackReport track{};
    track.index = t;
    track.offsetField = field;
    track.start = image.TrackStart(t);
    track.end = ScanEnd::kAbsent;
    disk.tracks.push_back(std::move(track));
  }
  return disk;
}

// What d88cut's plan does with the image: the same selection, the same
// reads and the same decisions, only nothing is written.
void InspectPlan(D88Image& image, ImageReport* report) {
  report->plan.cuts = SelectPlanDisk(image);
  report->firstMedia = image.MediaType();
  if (!report->plan.cuts) return;
  for (int index = 0; index < kPlannedFileCount; ++index) {
    const PlannedFile file = PlannedFileAt(index, image.MediaType());
    const FileRead read = ReadPlannedFile(image, file);
    std::vector<SectorAddress> sectors(kMostSectorsOfAFile);
    const int count = PlannedSectors(image, file, sectors.data(), kMostSectorsOfAFile);
    sectors.resize(static_cast<std::size_t>(std::min(count, kMostSectorsOfAFile)));
    report->plan.files.push_back({file.name, read, std::move(sectors)});
  }
}

}  // namespace

std::string MediaName(int media) {
  if (media == d88::kMedia2D) return "2D";
  if (media == d88::kMedia2DD) return "2DD";
  if (media == d88::kMedia2HD) return "2HD";
  return "0x" + HexByte(static_cast<unsigned>(media));
}

bool HoldsNominalSize(const SectorRecord& record) {
  return record.n <= d88::kMaxSizeCode && record.size == (d88::kSectorLengthBase << record.n);
}

std::string SizeWords(const SectorRecord& record) {
  if (HoldsNominalSize(record)) return "";
  if (record.n > d88::kMaxSizeCode) return ", and N " + std::to_string(record.n) + " has no length";
  return ", not the " + std::to_string(d88::kSectorLengthBase << record.n) + " of N " +
         std::to_string(record.n);
}

std::string DensityWords(int density) {
  if (density == d88::kDensityDouble) return "";
  if (density == d88::kDensitySingle) return "FM";
  return "density 0x" + HexByte(static_cast<unsigned>(density));
}

std::string MediaText(int media) {
  const std::string hex = "0x" + HexByte(static_cast<unsigned>(media));
  const std::string name = MediaName(media);
  return name == hex ? name : hex + " (" + name + ")";
}

std::string HexByte(unsigned byte, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  return {digits[(byte >> 4) & 0xFu], digits[byte & 0xFu]};
}

namespace {

// The length of the UTF-8 sequence at text[i], 1 to 4, or 0 when the bytes
// there are no valid one (overlong forms and surrogates included).
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const auto at = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string Escaped(const std::string& text, bool quotes) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    std::size_t length = Utf8Length(text, i);
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    const bool plain = length > 1 || (length == 1 && byte >= 0x20 && byte != 0x7F &&
                                      (!quotes || (byte != '"' && byte != '\\')));
    if (plain && !c1) {
      out.append(text, i, length);
    } else {
      if (length == 0) length = 1;
      for (std::size_t k = 0; k < length; ++k) {
        out += "\\x" + HexByte(static_cast<unsigned char>(text[i + k]));
      }
    }
    i += length;
  }
  return out;
}

Status InspectImage(D88Image& image, const char* path, ImageReport* report) {
  errno = 0;
  if (!image.Open(path)) {
    // A failed open leaves the host's reason: the reader's own when the
    // stream failed, else what the open itself said.
    return ErrnoFailure(Failed::kOpen, image.HostErrorCount() > 0 ? image.HostError() : errno);
  }
  report->path = path;
  report->fileSize = image.FileSize();
  report->diskCount = image.DiskCount();
  for (int index = 0; index < image.DiskCount(); ++index) {
    if (!image.SelectDisk(index)) break;
    report->disks.push_back(InspectDisk(image, index));
  }
  const Status indexed = HostFailure(image);
  if (!indexed.ok()) return indexed;
  InspectPlan(image, report);
  return HostFailure(image);
}

TrackReader::TrackReader(D88Image& reader)
    : image(reader),
      selectedDisk(-1),
      readLeft(kRecordsReadInAll),
      listedLeft(kRecordsListedInAll),
      failure() {}

Status TrackReader::Read(const DiskReport& disk, TrackReport* track) {
  if (!failure.ok()) return failure;
  track->records.clear();
  track->end = ScanEnd::kAbsent;
  track->allCounted = true;
  track->listed = 0;
  bool selected = true;
  if (disk.index != selectedDisk) {
    // The inspection selected this disk once already; only a failing host
    // (or a file changed under it) turns it down now.
    selected = image.SelectDisk(disk.index);
    selectedDisk = disk.index;
  }
  if (selected && track->start >= 0) {
    const std::size_t most = std::min(kRecordsReadPerTrack, readLeft);
    if (most > 0) {
      ReadRecords(image, most, track);
    } else {
      track->allCounted = false;  // not read at all
    }
    readLeft -= track->records.size();
    track->listed = std::min({track->records.size(), kRecordsListedPerTrack, listedLeft});
    listedLeft -= track->listed;
  }
  track->fileEndsInside = FileEndsInside(*track, image.FileSize());
  failure = HostFailure(image);
  if (!selected && failure.ok()) failure = ErrnoFailure(Failed::kRead, 0);
  return failure;
}
