#include "d88info/inspection.h"

#include <cerrno>

namespace {

bool HostFailed(const D88Image& image, int* reason) {
  if (image.HostErrorCount() == 0) return false;
  *reason = image.HostError();
  return true;
}

// The track's records, as many as there are: the scan is asked again with
// more room until it stops on its own.
void ReadRecords(D88Image& image, TrackReport* track) {
  std::vector<SectorRecord> records(64);
  for (;;) {
    const int got = image.ReadTrackRecords(track->index, records.data(),
                                           static_cast<int>(records.size()), &track->end);
    if (track->end != ScanEnd::kFull) {
      records.resize(static_cast<std::size_t>(got));
      break;
    }
    records.resize(records.size() * 2);
  }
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
    report->plan.files.push_back({file.name, read.outcome, read.missing});
  }
}

}  // namespace

std::string MediaName(int media) {
  if (media == d88::kMedia2D) return "2D";
  if (media == d88::kMedia2DD) return "2DD";
  if (media == d88::kMedia2HD) return "2HD";
  return "0x" + HexByte(static_cast<unsigned>(media));
}

std::string HexByte(unsigned byte, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  return {digits[(byte >> 4) & 0xFu], digits[byte & 0xFu]};
}

Inspection InspectImage(D88Image& image, const char* path, ImageReport* report, int* reason) {
  *reason = 0;
  errno = 0;
  if (!image.Open(path)) {
    // A failed open leaves the host's reason: the reader's own when the
    // stream failed, else what the open itself said.
    *reason = image.HostErrorCount() > 0 ? image.HostError() : errno;
    return Inspection::kCannotOpen;
  }
  report->path = path;
  report->fileSize = image.FileSize();
  report->diskCount = image.DiskCount();
  for (int index = 0; index < image.DiskCount(); ++index) {
    if (!image.SelectDisk(index)) break;
    report->disks.push_back(InspectDisk(image, index));
  }
  if (HostFailed(image, reason)) return Inspection::kHostFailed;
  InspectPlan(image, report);
  if (HostFailed(image, reason)) return Inspection::kHostFailed;
  return Inspection::kDone;
}

TrackReader::TrackReader(D88Image& image)
    : image(image), selectedDisk(-1), failed(false), reason(0) {}

bool TrackReader::Read(const DiskReport& disk, TrackReport* track) {
  if (failed) return false;
  track->records.clear();
  track->end = ScanEnd::kAbsent;
  if (disk.index != selectedDisk) {
    // The inspection selected this disk once already; only a failing host
    // (or a file changed under it) turns it down now.
    failed = !image.SelectDisk(disk.index);
    selectedDisk = disk.index;
  }
  if (!failed && track->start >= 0) ReadRecords(image, track);
  track->fileEndsInside = FileEndsInside(*track, image.FileSize());
  if (HostFailed(image, &reason)) failed = true;
  return !failed;
}
