#include "d88merge/merge.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "d88merge/image_writer.h"
#include "d88merge/track_merge.h"
#include "host/file_identity.h"
#include "image/d88_image.h"
#include "tool/whole_file.h"

namespace {

// A dump being read: its reader, what its share of the run's reads has
// left, and how its last track read ended.
struct Dump {
  std::unique_ptr<D88Image> image = std::make_unique<D88Image>();
  ScanCost share{0, 0};
  std::int64_t dataLeft = 0;
  bool held = false;
  ScanEnd end = ScanEnd::kAbsent;
  bool shareSpent = false;  // the last track read stopped where the share ran out
};

using Dumps = std::vector<Dump>;

// The stream buffer of each dump's reader: small, so that a merge of many
// dumps keeps little of each; a track of a real disk takes a few reads of
// it, and longer data is read past it, straight into the track's room.
constexpr std::size_t kDumpStreamBytes = std::size_t{2} * 1024;

// Where every dump's tracks are read into, one dump's track at a time, and
// what the track's merge keeps of them.
struct TrackWork {
  TrackCopy copy;
  TrackMerger merger;
};

// The host's failure of a dump, said as a failure to read it.
Status ReadFailure(const D88Image& image, int dump, MergeReport* report) {
  report->dump = dump;
  return ErrnoFailure(Failed::kRead, image.HostError());
}

// Whether a host failure has been met since errorsBefore.
bool FailedSince(const D88Image& image, int errorsBefore) {
  return image.HostErrorCount() != errorsBefore;
}

bool Refuse(Refusal refusal, int dump, MergeReport* report) {
  report->refusal = refusal;
  report->dump = dump;
  return true;
}

// The output never replaces a dump: compared by what the host says the
// files are, so that a link or another spelling of the path is caught too.
// A dump that is not there fails as it opens; one the host cannot say
// anything of, while the output is there, might be the output.
bool OutputIsADump(const std::vector<std::string>& paths, const std::string& out,
                   MergeReport* report) {
  const FileIdentity output = IdentityOf(out.c_str());
  if (output.absent) return false;
  if (!output.known) return Refuse(Refusal::kCannotTell, -1, report);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const FileIdentity dump = IdentityOf(paths[i].c_str());
    if (SameFile(output, dump)) return Refuse(Refusal::kOutIsADump, static_cast<int>(i), report);
    if (!dump.known && !dump.absent) {
      return Refuse(Refusal::kCannotTell, static_cast<int>(i), report);
    }
  }
  return false;
}

// Opens every dump and counts its disks. Returns the failure of kOpen or
// kRead, if any; a dump of no whole disk is refused.
Status OpenDumps(const std::vector<std::string>& paths, Dumps* dumps, MergeReport* report) {
  const std::int64_t share = kMergeRecordsReadInAll / static_cast<std::int64_t>(paths.size());
  const std::int64_t dataShare = kMergeDataReadInAll / static_cast<std::int64_t>(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    Dump& dump = (*dumps)[i];
    const int at = static_cast<int>(i);
    if (!dump.image->Open(paths[i].c_str(), kDumpStreamBytes)) {
      if (dump.image->HostErrorCount() > 0) return ReadFailure(*dump.image, at, report);
      report->dump = at;
      return ErrnoFailure(Failed::kOpen, errno);
    }
    dump.share = {share, 0};
    dump.dataLeft = dataShare;
    report->diskCounts.push_back(dump.image->DiskCount());
    if (dump.image->DiskCount() == 0) {
      (void)Refuse(Refusal::kNoDisk, at, report);
      return Status();
    }
  }
  return Status();
}

int MostDisks(const MergeReport& report) {
  return *std::max_element(report.diskCounts.begin(), report.diskCounts.end());
}

// The first dump that holds disk k.
int HeaderDump(const MergeReport& report, int k) {
  int dump = 0;
  while (report.diskCounts[static_cast<std::size_t>(dump)] <= k) ++dump;
  return dump;
}

// Selects disk k of every dump that holds it. Returns the failure of kRead,
// if any.
Status SelectDisk(Dumps& dumps, int k, MergeReport* report) {
  for (std::size_t i = 0; i < dumps.size(); ++i) {
    D88Image& image = *dumps[i].image;
    if (k >= image.DiskCount()) continue;
    const int errorsBefore = image.HostErrorCount();
    if (!image.SelectDisk(k) || FailedSince(image, errorsBefore)) {
      return ReadFailure(image, static_cast<int>(i), report);
    }
  }
  return Status();
}

// Every dump's disk k has the media of the first dump that holds it, or
// the run is refused. Returns the failure of kRead, if any.
Status CheckMedia(Dumps& dumps, MergeReport* report) {
  for (int k = 0; k < MostDisks(*report); ++k) {
    const Status selected = SelectDisk(dumps, k, report);
    if (!selected.ok()) return selected;
    const int first = HeaderDump(*report, k);
    const int media = dumps[static_cast<std::size_t>(first)].image->MediaType();
    for (std::size_t i = static_cast<std::size_t>(first) + 1; i < dumps.size(); ++i) {
      const D88Image& image = *dumps[i].image;
      if (k >= image.DiskCount() || image.MediaType() == media) continue;
      (void)Refuse(Refusal::kMediaDiffers, static_cast<int>(i), report);
      report->disk = k;
      report->media = image.MediaType();
      report->firstMedia = media;
      return Status();
    }
  }
  return Status();
}

FileState StateOf(const FileRead& read) {
  switch (read.outcome) {
    case ReadOutcome::kComplete:
      return read.markedCount > 0 ? FileState::kMarked : FileState::kWhole;
    case ReadOutcome::kIncomplete:
      return FileState::kIncomplete;
    case ReadOutcome::kNotCut:
      return FileState::kNotCut;
    case ReadOutcome::kReadFailed:
      break;
  }
  return FileState::kUnreadable;
}

// What d88cut cuts from image, file by file, into states. Returns false
// when the host failed to read it.
bool CutStates(D88Image& image, std::vector<FileState>* states) {
  states->clear();
  if (!SelectPlanDisk(image)) return image.HostErrorCount() == 0;
  for (int index = 0; index < kPlannedFileCount; ++index) {
    const FileRead read = ReadPlannedFile(image, PlannedFileAt(index, image.MediaType()));
    if (read.outcome == ReadOutcome::kReadFailed) return false;
    states->push_back(StateOf(read));
  }
  return image.HostErrorCount() == 0;
}

// What d88cut cuts from each dump alone. Returns the failure of kRead, if
// any.
Status ReadEachPlan(Dumps& dumps, MergeReport* report) {
  std::vector<FileState> states;
  for (std::size_t i = 0; i < dumps.size(); ++i) {
    D88Image& image = *dumps[i].image;
    if (!CutStates(image, &states)) return ReadFailure(image, static_cast<int>(i), report);
    if (i == 0) {
      report->planApplies = !states.empty();
      for (int index = 0; index < static_cast<int>(states.size()); ++index) {
        report->files.push_back(
            {PlannedFileAt(index, image.MediaType()).name, {}, FileState::kNotCut});
      }
    }
    for (std::size_t f = 0; f < report->files.size() && f < states.size(); ++f) {
      report->files[f].dumps.push_back(states[f]);
    }
  }
  return Status();
}

// What d88cut cuts from the merged image, read back as d88cut reads it.
// Returns the failure of kRead, if any.
Status ReadMergedPlan(const std::string& out, MergeReport* report) {
  D88Image image;
  std::vector<FileState> states;
  if (!image.Open(out.c_str()) || !CutStates(image, &states)) {
    const int reason = image.HostErrorCount() > 0 ? image.HostError() : errno;
    for (FileVerdicts& file : report->files) file.merged = FileState::kUnreadable;
    return ErrnoFailure(Failed::kRead, reason);
  }
  for (std::size_t f = 0; f < report->files.size(); ++f) {
    report->files[f].merged = f < states.size() ? states[f] : FileState::kNotCut;
  }
  return Status();
}

// Room for a track of the largest dump.
void ReserveTrack(const Dumps& dumps, TrackCopy* copy) {
  std::int64_t largest = 0;
  for (const Dump& dump : dumps) {
    const std::int64_t size = dump.image->FileSize();
    largest = size < 0 || largest < 0 ? -1 : std::max(largest, size);
  }
  copy->Reserve(largest);
}

// Reads track t of the selected disk of dump into copy, within the bounds.
// Returns false when the host failed.
bool ReadTrack(Dump& dump, int t, TrackCopy* copy) {
  copy->held = false;
  copy->count = 0;
  copy->end = ScanEnd::kAbsent;
  D88Image& image = *dump.image;
  dump.shareSpent = false;
  if (image.TrackStart(t) >= 0) {
    const std::int64_t room = std::min(copy->dataRoom, dump.dataLeft);
    const int errorsBefore = image.HostErrorCount();
    copy->count = image.ReadTrackData(t, copy->records.get(), copy->recordRoom, copy->data.get(),
                                      room, &copy->end, &dump.share);
    copy->held = copy->count > 0;
    if (FailedSince(image, errorsBefore)) return false;
    if (copy->count > 0) {
      const RecordData& last = copy->Record(copy->count - 1);
      dump.dataLeft -= last.at + last.copied;
    }
    // Data that would not fit, where the share left less than a track's room.
    dump.shareSpent =
        copy->end == ScanEnd::kBudgetSpent ||
        (copy->end == ScanEnd::kFull && room < copy->dataRoom && copy->count < copy->recordRoom);
  }
  dump.held = copy->held;
  dump.end = copy->end;
  return true;
}

// Whether some dump's disk k takes track t as present.
bool AnyHolds(const Dumps& dumps, int k, int t) {
  return std::any_of(dumps.begin(), dumps.end(), [k, t](const Dump& dump) {
    return k < dump.image->DiskCount() && dump.image->TrackStart(t) >= 0;
  });
}

// Reads track t of disk k of every dump that holds the disk, in turn, into
// the track's merge. Returns the failure of kRead, if any.
Status ReadTrackOfAll(Dumps& dumps, int k, int t, const MergeOptions& options, TrackWork* work,
                      MergeReport* report, TrackCut* cut) {
  *cut = TrackCut{};
  work->merger.Begin(options, static_cast<int>(dumps.size()));
  for (std::size_t i = 0; i < dumps.size(); ++i) {
    Dump& dump = dumps[i];
    dump.held = false;
    if (k >= dump.image->DiskCount()) continue;
    if (!ReadTrack(dump, t, &work->copy))
      return ReadFailure(*dump.image, static_cast<int>(i), report);
    const DumpSet bit = DumpBit(static_cast<int>(i));
    if (dump.shareSpent) {
      cut->byShare |= bit;
    } else if (dump.end == ScanEnd::kFull) {
      cut->byTrackBound |= bit;
    }
    work->merger.Add(static_cast<int>(i), work->copy);
  }
  return Status();
}

// How the dumps' sector IDs on this track agree with the first's.
void TallyTrack(const Dumps& dumps, const TrackMerger& merger, MergeReport* report) {
  for (std::size_t i = 1; i < dumps.size(); ++i) {
    merger.TallyIds(static_cast<int>(i), &report->agreement[i]);
  }
}

// Merges disk k of every dump that holds it into the writer. Returns the
// first failure, of kRead of a dump or of the output.
Status MergeDisk(Dumps& dumps, int k, const MergeOptions& options, TrackWork* work,
                 ImageWriter& writer, MergeReport* report) {
  Status status = SelectDisk(dumps, k, report);
  if (!status.ok()) return status;
  DiskOutcome disk{};
  disk.index = k;
  disk.headerFrom = HeaderDump(*report, k);
  D88Image& first = *dumps[static_cast<std::size_t>(disk.headerFrom)].image;
  for (std::size_t i = 0; i < dumps.size(); ++i) {
    if (k < dumps[i].image->DiskCount()) disk.held |= DumpBit(static_cast<int>(i));
  }
  disk.name = first.DiskName();
  disk.media = first.MediaType();
  disk.writeProtect = first.WriteProtect();
  unsigned char header[d88::kDiskHeaderSize];
  const int errorsBefore = first.HostErrorCount();
  if (!first.ReadDiskHeader(k, header) || FailedSince(first, errorsBefore)) {
    return ReadFailure(first, disk.headerFrom, report);
  }
  status = writer.BeginDisk(header);
  // Room is kept for the headers of the disks still to come.
  const std::int64_t headersToCome =
      static_cast<std::int64_t>(MostDisks(*report) - k - 1) * d88::kDiskHeaderSize;

  for (int t = 0; t < d88::kTrackCount && status.ok(); ++t) {
    if (!AnyHolds(dumps, k, t)) continue;
    TrackOutcome track{};
    track.track = t;
    status = ReadTrackOfAll(dumps, k, t, options, work, report, &track.cut);
    if (!status.ok()) return status;
    const bool anyHeld =
        std::any_of(dumps.begin(), dumps.end(), [](const Dump& dump) { return dump.held; });
    if (!anyHeld) {
      if (track.cut.byShare != 0 || track.cut.byTrackBound != 0) disk.tracks.push_back(track);
      continue;
    }
    const std::vector<OutRecord>& records =
        work->merger.Finish(kSectorsListedInAll - report->listedInAll, &track);
    report->listedInAll += static_cast<int>(track.listed.size());
    TallyTrack(dumps, work->merger, report);
    const int count = static_cast<int>(records.size());
    track.leftOut = writer.Size() + ImageWriter::TrackBytes(records.data(), count) + headersToCome >
                    kMostOutputBytes;
    if (!track.leftOut) status = writer.AddTrack(t, records.data(), count);
    disk.tracks.push_back(std::move(track));
  }
  if (status.ok()) status = writer.EndDisk();
  disk.size = writer.DiskSize();
  report->disks.push_back(std::move(disk));
  return status;
}

// A dump that shares few IDs with the first is probably of another disk.
bool AnotherDisk(MergeReport* report) {
  if (report->options.force) return false;
  for (std::size_t i = 1; i < report->agreement.size(); ++i) {
    if (report->agreement[i].Few())
      return Refuse(Refusal::kAnotherDisk, static_cast<int>(i), report);
  }
  return false;
}

}  // namespace

Status MergeDumps(const std::vector<std::string>& paths, const std::string& out,
                  const MergeOptions& options, MergeReport* report) {
  *report = MergeReport{};
  report->dumps = paths;
  report->out = out;
  report->options = options;
  if (paths.size() < 2 || paths.size() > static_cast<std::size_t>(kMostDumpsMerged)) {
    (void)Refuse(Refusal::kDumpCount, -1, report);
    return Status();
  }
  if (OutputIsADump(paths, out, report)) return Status();
  Dumps dumps(paths.size());
  Status status = OpenDumps(paths, &dumps, report);
  if (status.ok() && report->refusal == Refusal::kNone) status = CheckMedia(dumps, report);
  if (!status.ok() || report->refusal != Refusal::kNone) return status;
  status = ReadEachPlan(dumps, report);
  if (!status.ok()) return status;
  report->agreement.assign(paths.size(), IdAgreement{});

  TrackWork work;
  ReserveTrack(dumps, &work.copy);
  WholeFile file;
  status = file.Create(out.c_str(), "d88merge");
  ImageWriter writer(file);
  for (int k = 0; status.ok() && k < MostDisks(*report); ++k) {
    status = MergeDisk(dumps, k, options, &work, writer, report);
  }
  for (const Dump& dump : dumps) {
    report->shareLeft.push_back(dump.share.records);
    report->dataLeft.push_back(dump.dataLeft);
  }
  report->outputBytes = writer.Size();
  if (!status.ok() || AnotherDisk(report)) return status;
  status = file.Commit();
  if (!status.ok()) return status;
  return ReadMergedPlan(out, report);
}

bool DumpsOfOneDisk(const std::vector<std::string>& paths, Status* failure) {
  *failure = Status();
  MergeReport report;
  if (paths.size() < 2 || paths.size() > static_cast<std::size_t>(kMostDumpsMerged)) return false;
  Dumps dumps(paths.size());
  *failure = OpenDumps(paths, &dumps, &report);
  if (!failure->ok() || report.refusal != Refusal::kNone) return false;
  const int disks = report.diskCounts[0];
  if (MostDisks(report) != disks || std::any_of(report.diskCounts.begin(), report.diskCounts.end(),
                                                [disks](int count) { return count != disks; })) {
    return false;
  }
  report.agreement.assign(paths.size(), IdAgreement{});
  TrackWork work;
  ReserveTrack(dumps, &work.copy);
  for (int k = 0; k < disks; ++k) {
    *failure = SelectDisk(dumps, k, &report);
    if (!failure->ok()) return false;
    const D88Image& first = *dumps[0].image;
    for (const Dump& dump : dumps) {
      if (dump.image->MediaType() != first.MediaType() ||
          std::string(dump.image->DiskName()) != first.DiskName()) {
        return false;
      }
    }
    for (int t = 0; t < d88::kTrackCount; ++t) {
      if (!AnyHolds(dumps, k, t)) continue;
      TrackCut cut;
      *failure = ReadTrackOfAll(dumps, k, t, MergeOptions{}, &work, &report, &cut);
      if (!failure->ok()) return false;
      TallyTrack(dumps, work.merger, &report);
    }
  }
  return std::all_of(report.agreement.begin() + 1, report.agreement.end(),
                     [](const IdAgreement& a) { return a.compared > 0 && !a.Few(); });
}
