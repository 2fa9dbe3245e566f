#include "d88info/inspection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/input_file.h"

namespace {

// The host's failure while image was read, if any.
Status HostFailure(const D88Image& image) {
  if (image.HostErrorCount() == 0) return Status();
  return ErrnoFailure(Failed::kRead, image.HostError());
}

// Where the file ends inside a track that has been read, if it does.
void FindFileEnd(std::int64_t fileSize, TrackReport* track) {
  track->endsInRecord = -1;
  track->endsInHeader = false;
  if (!track->records.empty()) {
    const SectorRecord& last = track->records.back();
    if (DataInFile(last, fileSize) < last.size) {
      track->endsInRecord = static_cast<long long>(track->records.size()) - 1;
      return;
    }
  }
  // A scan that could not read a header whole met the end of the file.
  track->endsInHeader = track->end == ScanEnd::kFileEnd;
}

DiskReport InspectDisk(D88Image& image, int index) {
  DiskReport disk{};
  disk.index = index;
  disk.offset = image.DiskOffset(index);
  disk.name = image.DiskName();
  disk.media = image.MediaType();
  disk.writeProtect = image.WriteProtect();
  disk.size = image.DiskSizeField();
  const std::int64_t fileSize = image.FileSize();
  for (int t = 0; t < d88::kTrackCount; ++t) {
    const std::uint32_t field = image.TrackOffsetField(t);
    if (field == 0) continue;  // the format's mark for a missing track
    TrackReport track{};
    track.index = t;
    track.offsetField = field;
    track.start = image.TrackStart(t);
    track.pastFileEnd = track.start >= 0 && fileSize >= 0 && track.start >= fileSize;
    track.end = ScanEnd::kAbsent;
    track.endsInRecord = -1;
    disk.tracks.push_back(std::move(track));
  }
  return disk;
}

constexpr int kPlanSectorBytes = d88::kSectorLengthBase << kPlanSizeCode;

// Why the sector at `at` cannot be used whole: what the read found there
// (found, when it found a record short), or what the track holds instead.
MissingReason ExplainSector(D88Image& image, const SectorAddress& at, const RunSector* found) {
  MissingReason reason;
  reason.wanted = kPlanSectorBytes;
  if (found != nullptr) {
    reason.bytes = found->copied;
    reason.kind = found->copied < std::min<int>(found->size, kPlanSectorBytes)
                      ? Shortfall::kFileEndsInside
                      : Shortfall::kRecordShort;
  } else if (image.TrackStart(at.track) < 0) {
    reason.kind = Shortfall::kTrackAbsent;
    return reason;
  } else if (image.FileSize() >= 0 && image.TrackStart(at.track) >= image.FileSize()) {
    reason.kind = Shortfall::kTrackPastEnd;
    return reason;
  } else {
    reason.kind = Shortfall::kNoRecord;
  }
  // The first few records of the same C, H and R tell what stands there
  // instead: one of another N, or a second copy after a short first one.
  constexpr int kLookedAt = 8;
  SectorRecord same[kLookedAt];
  const int count = image.FindRecordsWithId(at.track, at.c, at.h, at.r, same, kLookedAt);
  for (int i = 0; i < count; ++i) {
    const SectorRecord& record = same[i];
    if (record.n != kPlanSizeCode) {
      if (reason.otherN < 0) reason.otherN = record.n;
    } else if (found != nullptr && record.offset != found->offset &&
               DataInFile(record, image.FileSize()) >= kPlanSectorBytes) {
      reason.wholeCopy = true;
    }
  }
  if (reason.kind == Shortfall::kNoRecord) {
    // The first records of the track tell whether the sector stands there
    // under another cylinder or head: a real track holds a few dozen.
    constexpr int kRecordsLookedAt = 64;
    SectorRecord records[kRecordsLookedAt];
    ScanEnd end = ScanEnd::kAbsent;
    const int read = image.ReadTrackRecords(at.track, records, kRecordsLookedAt, &end);
    for (int i = 0; i < read; ++i) {
      const SectorRecord& record = records[i];
      if (record.r == at.r && record.n == kPlanSizeCode && (record.c != at.c || record.h != at.h)) {
        reason.otherC = record.c;
        reason.otherH = record.h;
        break;
      }
    }
  }
  return reason;
}

// Every sector of file's read that it cannot use whole, in the order of
// the read: where the read stopped, with what it found there, then each
// sector after it, read on its own as the run would have read it.
std::vector<UnusableSector> FindUnusableSectors(D88Image& image, const PlannedFile& file,
                                                const PlannedFileReport& report) {
  const std::size_t whole = static_cast<std::size_t>(
      std::count_if(report.found.begin(), report.found.end(),
                    [](const RunSector& sector) { return sector.copied == kPlanSectorBytes; }));
  SectorAddress sectors[kMostSectorsOfAFile];
  const int count =
      std::min(PlannedSectors(image, file, sectors, kMostSectorsOfAFile), kMostSectorsOfAFile);
  std::vector<UnusableSector> unusable;
  const RunSector* stopped = report.found.size() > whole ? &report.found[whole] : nullptr;
  unusable.push_back({report.read.missing, ExplainSector(image, report.read.missing, stopped)});
  for (int i = static_cast<int>(whole) + 1; i < count; ++i) {
    const SectorAddress& at = sectors[i];
    unsigned char scratch[kPlanSectorBytes];
    int copied = 0;
    (void)image.ReadSectors(at.track, at.c, at.h, at.r, kPlanSizeCode, scratch, kPlanSectorBytes,
                            &copied);
    if (copied == kPlanSectorBytes) continue;
    const RunSector found = image.RunSectorAt(0);
    unusable.push_back({at, ExplainSector(image, at, image.RunSectorCount() > 0 ? &found : nullptr)});
  }
  return unusable;
}

PlannedFileReport InspectPlannedFile(D88Image& image, int index) {
  const PlannedFile file = PlannedFileAt(index, image.MediaType());
  PlannedFileReport report;
  report.name = file.name;
  report.read = ReadPlannedFile(image, file);
  if (report.read.outcome == ReadOutcome::kComplete ||
      report.read.outcome == ReadOutcome::kIncomplete) {
    // The bytes d88cut writes, gathered from the read as it gathers them.
    unsigned char bytes[kLargestPlannedFile];
    const int size = GatherPlannedFile(file, bytes, kLargestPlannedFile);
    if (size >= 0) report.sha256 = Sha256Hex(bytes, static_cast<std::size_t>(size));
  }
  for (int i = 0; i < std::min(image.RunSectorCount(), kMostSectorsOfAFile); ++i) {
    report.found.push_back(image.RunSectorAt(i));
  }
  if (report.read.outcome == ReadOutcome::kNotCut || report.read.outcome == ReadOutcome::kIncomplete) {
    report.unusable = FindUnusableSectors(image, file, report);
  }
  return report;
}

std::string Fingerprint(const PlanReport& plan) {
  std::string lines;
  for (const PlannedFileReport& file : plan.files) {
    if (file.read.outcome == ReadOutcome::kNotCut) continue;
    if (file.sha256.empty()) return "";  // no digest of it, so none of the set
    lines += Sha256Line(file);
  }
  if (lines.empty()) return "";
  return Sha256Hex(reinterpret_cast<const unsigned char*>(lines.data()), lines.size());
}

}  // namespace

Status InspectPlannedFiles(D88Image& image, PlanReport* plan) {
  *plan = PlanReport();
  for (int index = 0; index < kPlannedFileCount; ++index) {
    PlannedFileReport file = InspectPlannedFile(image, index);
    if (file.read.outcome == ReadOutcome::kReadFailed) return file.read.status;
    plan->files.push_back(std::move(file));
  }
  plan->fingerprint = Fingerprint(*plan);
  return HostFailure(image);
}

namespace {

// What d88cut's plan does with the image: the same selection, the same
// reads and the same decisions, only nothing is written.
Status InspectPlan(D88Image& image, ImageReport* report) {
  const bool cuts = SelectPlanDisk(image);
  report->answer.media = image.MediaType();
  if (cuts) {
    report->answer.kind = AnswerKind::kCuts;
  } else if (report->answer.media < 0) {
    report->answer.kind = AnswerKind::kNoWholeDisk;
  } else {
    report->answer.kind =
        IsKnownMedia(report->answer.media) ? AnswerKind::kMediaNotCut : AnswerKind::kUnknownMedia;
  }
  if (!cuts) return HostFailure(image);
  const Status inspected = InspectPlannedFiles(image, &report->plan);
  for (const PlannedFileReport& file : report->plan.files) {
    if (file.read.outcome != ReadOutcome::kNotCut) {
      ++report->answer.cut;
      report->answer.marked += file.read.markedCount;
    }
    if (file.read.outcome == ReadOutcome::kIncomplete) ++report->answer.incomplete;
  }
  return inspected;
}

// The first disk after the first whose plan would cut files, the most of
// them, tried while the budget of headers scanned lasts.
Status FindOtherDisk(D88Image& image, ImageReport* report) {
  const ScanCost start = image.Scanned();
  for (const DiskReport& disk : report->disks) {
    if (disk.index == 0) continue;
    const ScanCost now = image.Scanned();
    if (now.records - start.records >= kRecordsScannedForOtherDisks ||
        now.longRecords - start.longRecords >= kLongRecordsPassedForOtherDisks) {
      report->other.untried = disk.index;
      break;
    }
    if (!SelectPlanDisk(image, disk.index)) continue;
    std::vector<std::string> files;
    for (int index = 0; index < kPlannedFileCount; ++index) {
      const FileRead read = ReadPlannedFile(image, PlannedFileAt(index, image.MediaType()));
      if (read.outcome == ReadOutcome::kReadFailed) return read.status;
      if (read.outcome != ReadOutcome::kNotCut) files.push_back(PlannedFileAt(index, 0).name);
    }
    if (files.size() > report->other.files.size()) {
      report->other.index = disk.index;
      report->other.files = std::move(files);
      if (report->other.files.size() == static_cast<std::size_t>(kPlannedFileCount)) break;
    }
  }
  return HostFailure(image);
}

std::int64_t BytesAfterDisks(const ImageReport& report) {
  if (report.fileSize < 0) return 0;
  std::int64_t reach = 0;
  for (const DiskReport& disk : report.disks) {
    reach = std::max(reach, disk.offset + std::max<std::int64_t>(disk.size, d88::kDiskHeaderSize));
  }
  return std::max<std::int64_t>(0, report.fileSize - reach);
}

// Whether the tracks that lie within the first disk's size come in the
// order of their indices, as every writer of the format lays them out.
// Tracks that hold nothing share an offset with the track after them (or
// with the disk's end), so equal offsets are in order too.
bool TrackTableInOrder(const DiskReport& disk) {
  std::uint32_t last = 0;
  for (const TrackReport& track : disk.tracks) {
    if (track.offsetField > disk.size) continue;
    if (track.offsetField < last) return false;
    last = track.offsetField;
  }
  return true;
}

// Whether d88cut, or its plan on another disk, finds the program's files:
// the file is then a D88 image, whatever else its bytes look like.
bool HoldsFiles(const ImageReport& report) {
  return report.answer.cut > 0 || !report.other.files.empty();
}

// Whether the file can be a D88 image at all, and if not, why. start holds
// the file's first bytes.
NotD88 JudgeNotD88(const ImageReport& report, const std::vector<unsigned char>& start) {
  NotD88 found;
  if (report.fileSize == 0) {
    found.cause = NotD88Cause::kEmptyFile;
    return found;
  }
  if (HoldsFiles(report)) return found;
  found.archive = RecognizeArchive(start.data(), start.size(), report.fileSize);
  if (found.archive != ArchiveFormat::kNone) {
    found.cause = NotD88Cause::kArchive;
    return found;
  }
  if (report.disks.empty()) {
    found.cause = report.fileSize > 0 ? NotD88Cause::kShorterThanHeader : NotD88Cause::kNoWholeHeader;
    return found;
  }
  const DiskReport& disk = report.disks.front();
  found.field = disk.size;
  if (disk.size == 0) {
    found.cause = NotD88Cause::kSizeZero;
    return found;
  }
  if (disk.size < static_cast<std::uint32_t>(d88::kDiskHeaderSize)) {
    found.cause = NotD88Cause::kSizeBelowHeader;
    return found;
  }
  // Some writers lay out a table of 160 tracks, whose first track then
  // starts 16 bytes early, at 0x2A0; no track starts before that.
  constexpr std::uint32_t kEarliestTrack = 0x2A0;
  for (const TrackReport& track : disk.tracks) {
    if (track.offsetField < kEarliestTrack) {
      found.cause = NotD88Cause::kTrackInHeader;
      found.track = track.index;
      found.field = track.offsetField;
      return found;
    }
  }
  if (report.fileSize > 0 && disk.size > report.fileSize) {
    if (!TrackTableInOrder(disk)) {
      found.cause = NotD88Cause::kLargerAndUnordered;
    } else if (std::none_of(disk.tracks.begin(), disk.tracks.end(),
                            [](const TrackReport& track) { return track.Present(); })) {
      found.cause = NotD88Cause::kLargerAndNoTrack;
    }
  }
  return found;
}

// The file's first bytes, up to kArchiveProbeBytes, read through the
// image's own stream (the reader seeks before each read of its own).
Status ReadStart(D88Image& image, std::vector<unsigned char>* start) {
  start->assign(kArchiveProbeBytes, 0);
  std::FILE* stream = image.Stream();
  errno = 0;
  if (SeekFile(stream, 0) != SeekResult::kDone) return ErrnoFailure(Failed::kRead, errno);
  const std::size_t got = std::fread(start->data(), 1, start->size(), stream);
  if (got < start->size() && std::ferror(stream)) {
    const int reason = errno;
    std::clearerr(stream);
    return ErrnoFailure(Failed::kRead, reason);
  }
  start->resize(got);
  return Status();
}

// Inspects the image that image has open, named path.
Status InspectOpened(D88Image& image, const std::string& path, ImageReport* report) {
  report->path = path;
  report->fileSize = image.FileSize();
  for (int index = 0; index < image.DiskCount(); ++index) {
    if (!image.SelectDisk(index)) break;
    report->disks.push_back(InspectDisk(image, index));
  }
  Status status = HostFailure(image);
  if (status.ok()) status = InspectPlan(image, report);
  if (status.ok() && report->answer.cut == 0) status = FindOtherDisk(image, report);
  std::vector<unsigned char> start;
  if (status.ok()) status = ReadStart(image, &start);
  report->bytesAfterDisks = BytesAfterDisks(*report);
  report->notD88 = JudgeNotD88(*report, start);
  return status;
}

}  // namespace

bool MissingReason::operator==(const MissingReason& other) const {
  return kind == other.kind && bytes == other.bytes && wanted == other.wanted &&
         otherN == other.otherN && wholeCopy == other.wholeCopy && otherC == other.otherC &&
         otherH == other.otherH;
}

const MissingReason& PlannedFileReport::Reason() const {
  static const MissingReason kNone;
  return unusable.empty() ? kNone : unusable.front().reason;
}

bool IsKnownMedia(int media) {
  return media == d88::kMedia2D || media == d88::kMedia2DD || media == d88::kMedia2HD;
}

std::string Sha256Line(const PlannedFileReport& file) {
  return file.sha256 + "  " + file.name + "\n";
}

std::string Sha256Hex(const unsigned char* bytes, std::size_t size) {
  Sha256Digest digest;
  return ComputeSha256(bytes, size, &digest) ? Sha256Hex(digest) : "";
}

std::string Sha256Hex(const Sha256Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

bool HoldsNominalSize(const SectorRecord& record) {
  return record.n <= d88::kMaxSizeCode && record.size == (d88::kSectorLengthBase << record.n);
}

long long DataInFile(const SectorRecord& record, std::int64_t fileSize) {
  if (fileSize < 0) return record.size;
  const std::int64_t data = record.offset + d88::kSectorHeaderSize;
  return std::max<std::int64_t>(0, std::min<std::int64_t>(record.size, fileSize - data));
}

Status InspectImage(D88Image& image, const char* path, ImageReport* report) {
  errno = 0;
  if (!image.Open(path)) {
    // A failed open leaves the host's reason: the reader's own when the
    // stream failed, else what the open itself said.
    return ErrnoFailure(Failed::kOpen, image.HostErrorCount() > 0 ? image.HostError() : errno);
  }
  return InspectOpened(image, path, report);
}

Status InspectImageBytes(D88Image& image, const unsigned char* bytes, std::size_t size,
                         const std::string& name, ImageReport* report) {
  errno = 0;
  if (!image.OpenBytes(bytes, size)) {
    return ErrnoFailure(Failed::kOpen, image.HostErrorCount() > 0 ? image.HostError() : errno);
  }
  return InspectOpened(image, name, report);
}

TrackReader::TrackReader(D88Image& reader)
    : image(reader),
      selectedDisk(-1),
      budget{static_cast<std::int64_t>(kRecordsReadInAll),
             static_cast<std::int64_t>(kLongRecordsPassedInAll)},
      listedLeft(kRecordsListedInAll),
      scanned(new SectorRecord[kRecordsReadPerTrack]),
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
  if (selected && track->Present()) {
    const int got = image.ReadTrackRecords(track->index, scanned.get(),
                                           static_cast<int>(kRecordsReadPerTrack), &track->end, &budget);
    track->records.assign(scanned.get(), scanned.get() + got);
    track->allCounted = track->end != ScanEnd::kFull && track->end != ScanEnd::kBudgetSpent;
    track->listed = std::min({track->records.size(), kRecordsListedPerTrack, listedLeft});
    listedLeft -= track->listed;
  }
  FindFileEnd(image.FileSize(), track);
  failure = HostFailure(image);
  if (!selected && failure.ok()) failure = ErrnoFailure(Failed::kRead, 0);
  return failure;
}
