#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "d88info/report.h"
#include "d88info/text.h"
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

std::string NameLine(const std::string& name, const Language& language) {
  const std::string quoted = "\"" + Escaped(DecodeCp932(name)) + "\"";
  if (std::none_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; })) return quoted;
  std::string bytes;
  for (char c : name) bytes += (bytes.empty() ? "" : " ") + HexByte(static_cast<unsigned char>(c));
  return Say(language, "{name} (bytes {bytes})", {{"name", quoted.c_str()}, {"bytes", bytes.c_str()}});
}

// C, H, the R values, N and sizes of a track's records on one line.
std::string RecordsLine(const TrackReport& track, const Language& language) {
  std::vector<int> c, h, r, n, size;
  for (const SectorRecord& record : track.records) {
    c.push_back(record.c);
    h.push_back(record.h);
    r.push_back(record.r);
    n.push_back(record.n);
    size.push_back(record.size);
  }
  const bool whole = track.allCounted && track.records.size() <= kRecordsListed;
  const std::size_t shown = whole ? track.records.size() : std::min(kRecordsShown, r.size());
  std::string rs;
  for (std::size_t i = 0; i < shown; ++i) rs += " " + Text(r[i]);
  if (!whole) {
    // The count stops where d88info stops reading the track.
    const long long count = static_cast<long long>(track.records.size());
    const std::string records =
        track.allCounted ? SayCount(language, "{count} record", "{count} records", count)
                         : SayCount(language, "more than {count} record", "more than {count} records",
                                    count);
    rs = Say(language, "{rs} ... ({records}; R {values})",
             {{"rs", rs.c_str()},
              {"records", records.c_str()},
              {"values", DistinctValues(r, language).c_str()}});
  }
  const std::string sizes =
      AllEqual(size) ? Say(language, "{size} bytes each", {{"size", size.front()}})
                     : Say(language, "sizes {sizes}", {{"sizes", DistinctValues(size, language).c_str()}});
  return Say(language, "C {c} H {h}, R{rs}, N {n}, {sizes}",
             {{"c", DistinctValues(c, language).c_str()},
              {"h", DistinctValues(h, language).c_str()},
              {"rs", rs.c_str()},
              {"n", DistinctValues(n, language).c_str()},
              {"sizes", sizes.c_str()}});
}

bool AllFm(const TrackReport& track) {
  return !track.records.empty() &&
         std::all_of(track.records.begin(), track.records.end(), [](const SectorRecord& record) {
           return record.density == d88::kDensitySingle;
         });
}

// "R 3: data CRC error; R 4: FM, deleted data": each record whose header
// gives words, the density's first. Empty when there is none.
std::string MarkedRecordsNote(const TrackReport& track, bool allFm, const Language& language) {
  std::string note;
  std::size_t marked = 0;
  for (const SectorRecord& record : track.records) {
    // Past the ones spelled out, a record is only counted: a hostile track
    // holds thousands.
    const bool says = (!allFm && record.density != d88::kDensityDouble) ||
                      d88::IsMarked(record.deleted, record.status);
    if (!says) continue;
    if (marked >= kValuesShown) {
      ++marked;
      continue;
    }
    std::string words = allFm ? "" : DensityWords(record.density, language);
    const std::string marks = MarkWords(record.deleted, record.status, language).c_str();
    if (!marks.empty()) {
      words = words.empty() ? marks
                            : Say(language, "{first}, {then}",
                                  {{"first", words.c_str()}, {"then", marks.c_str()}});
    }
    if (words.empty()) continue;
    if (marked++ < kValuesShown) {
      const std::string item = Say(language, "R {r}: {marks}", {{"r", record.r}, {"marks", words.c_str()}});
      note = note.empty() ? item
                          : Say(language, "{first}; {then}", {{"first", note.c_str()}, {"then", item.c_str()}});
    }
  }
  if (marked > kValuesShown) {
    note = Say(language, "{notes}; and {count} more marked records",
               {{"notes", note.c_str()}, {"count", static_cast<long long>(marked - kValuesShown)}});
  }
  return note;
}

// What stands out on a present track, in words.
std::vector<std::string> TrackNotes(const TrackReport& track, std::int64_t fileSize,
                                    const Language& language) {
  std::vector<std::string> notes;
  int oddSizes = 0;
  std::string firstOdd;
  std::vector<int> counts;
  for (const SectorRecord& record : track.records) {
    counts.push_back(record.count);
    if (HoldsNominalSize(record)) continue;
    if (oddSizes++ == 0) {
      firstOdd = Say(language, "R {r} holds {size} bytes{differs}",
                     {{"r", record.r},
                      {"size", record.size},
                      {"differs", SizeWords(record, language).c_str()}});
    }
  }
  if (oddSizes == 1) {
    notes.push_back(firstOdd);
  } else if (oddSizes > 1) {
    notes.push_back(Say(language, "{count} records' data sizes differ from 128 << N, first {first}",
                        {{"count", oddSizes}, {"first", firstOdd.c_str()}}));
  }
  if (!AllEqual(counts)) {
    notes.push_back(Say(language, "the sector counts differ ({counts})",
                        {{"counts", DistinctValues(counts, language).c_str()}}));
  }
  if (track.end == ScanEnd::kEmptyHeader) {
    notes.push_back(track.records.empty() ? Say(language, "its first header counts 0 sectors")
                                          : Say(language, "a header counting 0 sectors ends it"));
  }
  if (track.end == ScanEnd::kBudgetSpent) {
    notes.push_back(
        Say(language, "read no further: {bound}", {{"bound", ReadBoundWords(language).c_str()}}));
  }
  const std::string fileEnd = FileEndWords(track, fileSize, language);
  if (!fileEnd.empty()) notes.push_back(fileEnd);
  const bool allFm = AllFm(track);
  if (allFm) notes.push_back(Say(language, "FM"));
  const std::string marked = MarkedRecordsNote(track, allFm, language);
  if (!marked.empty()) notes.push_back(marked);
  return notes;
}

// What a track's line says after where the track lies: why it counts as
// absent, or its records and what stands out about them. Tracks of one run
// whose lines would say the same are folded into one line.
struct TrackLineBody {
  bool outside;       // the reader takes it as absent: past the disk's size
  std::int64_t at;    // its file offset, or for an outside one its table entry
  std::string what;   // for one track
  std::string whats;  // for several, when it differs
};

TrackLineBody BodyOf(const TrackReport& track, const DiskReport& disk, std::int64_t fileSize,
                     const Language& language) {
  if (track.start < 0) {
    // The reader holds sizes as signed 32-bit values: one of 2^31 or more
    // is no size at all, and no track lies within it.
    if (disk.size > static_cast<std::uint32_t>(INT32_MAX)) {
      const std::string why = Say(
          language, "the disk's size field is 2^31 or more, so every track counts as absent");
      return {true, track.offsetField, why, why};
    }
    const std::initializer_list<PhraseField> fields = {{"size", static_cast<long long>(disk.size)}};
    return {true, track.offsetField,
            Say(language, "past the disk size {size}, so it counts as absent", fields),
            Say(language, "past the disk size {size}, so they count as absent", fields)};
  }
  std::vector<std::string> clauses;
  if (track.records.empty() && track.end == ScanEnd::kBudgetSpent) {
    clauses.push_back(Say(language, "not read: {bound}", {{"bound", ReadBoundWords(language).c_str()}}));
  } else {
    clauses.push_back(track.records.empty() ? Say(language, "no records") : RecordsLine(track, language));
    for (std::string& note : TrackNotes(track, fileSize, language)) clauses.push_back(std::move(note));
  }
  std::string what = clauses.front();
  for (std::size_t i = 1; i < clauses.size(); ++i) {
    what = Say(language, "{first}; {then}", {{"first", what.c_str()}, {"then", clauses[i].c_str()}});
  }
  return {false, track.start, what, what};
}

// Whether two tracks' scans read the same records and ended alike, so
// that their lines say the same.
bool SameScan(const TrackReport& a, const TrackReport& b) {
  const auto same = [](const SectorRecord& x, const SectorRecord& y) {
    return x.offset == y.offset && x.c == y.c && x.h == y.h && x.r == y.r && x.n == y.n &&
           x.count == y.count && x.density == y.density && x.deleted == y.deleted &&
           x.status == y.status && x.size == y.size;
  };
  return a.start == b.start && a.end == b.end && a.allCounted == b.allCounted &&
         a.endsInRecord == b.endsInRecord && a.endsInHeader == b.endsInHeader &&
         std::equal(a.records.begin(), a.records.end(), b.records.begin(), b.records.end(), same);
}

// A run of tracks first to last whose lines say the same, as one line.
std::string TrackRunLine(int first, int last, std::int64_t low, std::int64_t high,
                         const TrackLineBody& body, const Language& language) {
  const std::string from = PadLeft(Text(first), 3);
  if (first == last) {
    const std::initializer_list<PhraseField> fields = {
        {"track", from.c_str()}, {"offset", static_cast<long long>(low)}, {"what", body.what.c_str()}};
    return "  " +
           (body.outside ? Say(language, "track {track} at disk offset {offset}: {what}", fields)
                         : Say(language, "track {track} at {offset}: {what}", fields)) +
           "\n";
  }
  const std::initializer_list<PhraseField> fields = {{"first", from.c_str()},
                                                     {"last", last},
                                                     {"low", static_cast<long long>(low)},
                                                     {"high", static_cast<long long>(high)},
                                                     {"what", body.whats.c_str()}};
  const bool two = last == first + 1;
  std::string line;
  if (!body.outside) {
    line = two ? Say(language, "tracks {first} and {last} at {low}: {what}", fields)
               : Say(language, "tracks {first} to {last} at {low}: {what}", fields);
  } else if (low == high) {
    line = two ? Say(language, "tracks {first} and {last} at disk offset {low}: {what}", fields)
               : Say(language, "tracks {first} to {last} at disk offset {low}: {what}", fields);
  } else {
    line = two ? Say(language, "tracks {first} and {last} at disk offsets {low} and {high}: {what}",
                     fields)
               : Say(language, "tracks {first} to {last} at disk offsets {low} to {high}: {what}",
                     fields);
  }
  return "  " + line + "\n";
}

// The SHA-256 of each file d88cut would write, as sha256sum prints them,
// so that "sha256sum -c" checks them against the files it wrote; then the
// files' fingerprint.
std::string Sha256Lines(const PlanReport& plan, const Language& language) {
  if (plan.fingerprint.empty()) return "";
  std::string out = Say(language, "SHA-256 of the files d88cut writes, for sha256sum -c:") + "\n";
  for (const PlannedFileReport& file : plan.files) {
    if (file.read.outcome != ReadOutcome::kNotCut) out += Sha256Line(file);
  }
  return out +
         Say(language, "Fingerprint of the files, the SHA-256 of those lines: {fingerprint}",
             {{"fingerprint", plan.fingerprint.c_str()}}) +
         "\n";
}

std::string PlanLines(const ImageReport& report, const Language& language) {
  const std::string answer = AnswerWords(report, language);
  std::string out = "\n" +
                    (report.Cuts() ? Say(language, "{answer}:", {{"answer", answer.c_str()}})
                                   : Say(language, "{answer}.", {{"answer", answer.c_str()}})) +
                    "\n";
  for (const PlannedFileReport& file : report.plan.files) {
    out += "  " + PadRight(file.name, 6) + " " + PlanFileWords(file, language) + "\n";
  }
  const std::string other = OtherDiskWords(report, language);
  if (!other.empty()) out += Say(language, "{answer}.", {{"answer", other.c_str()}}) + "\n";
  return out + Sha256Lines(report.plan, language);
}

std::string ImageLines(const ImageReport& report, const Language& language) {
  const std::string path = Escaped(report.path, false);
  const std::string disks = SayCount(language, "{count} disk", "{count} disks",
                                     static_cast<long long>(report.disks.size()));
  std::string lines =
      (report.fileSize >= 0
           ? Say(language, "Image {path}: {bytes} bytes, {disks}",
                 {{"path", path.c_str()}, {"bytes", static_cast<long long>(report.fileSize)}, {"disks", disks.c_str()}})
           : Say(language, "Image {path}: {disks}", {{"path", path.c_str()}, {"disks", disks.c_str()}})) +
      "\n";
  // What the file is comes first, then what the reader finds.
  const std::string notD88 = NotD88Words(report, language);
  if (!notD88.empty()) {
    lines += Say(language, "Not a D88 image: {why}; what the reader finds follows.",
                 {{"why", notD88.c_str()}}) +
             "\n";
  }
  const std::string after = BytesAfterDisksWords(report, language);
  if (!after.empty()) lines += "  " + after + "\n";
  return lines;
}

std::string DiskLine(const DiskReport& disk, const Language& language) {
  return "\n" +
         Say(language, "Disk {index} at offset {offset}: {name}, media {media}, size {size}, {protect}",
             {{"index", disk.index},
              {"offset", static_cast<long long>(disk.offset)},
              {"name", NameLine(disk.name, language).c_str()},
              {"media", MediaText(disk.media).c_str()},
              {"size", static_cast<long long>(disk.size)},
              {"protect", WriteProtectWords(disk.writeProtect, language).c_str()}}) +
         "\n";
}

// Walks a disk's tracks in index order, reading each present one, and
// hands each line to sink: a line a track, one for a run of tracks past
// the end of the file, then the count.
Status WriteDiskTracks(const ImageReport& report, const DiskReport& disk, TrackReader& tracks,
                       const TextSink& sink, const Language& language) {
  Status status;
  int present = 0;
  int pastEnd = 0;
  int runFirst = -1, runLast = -1;  // the run of tracks past the end not yet said
  const auto sayRun = [&]() {
    if (runFirst < 0 || !status.ok()) return;
    status = sink("  " + PastEndWords(runFirst, runLast, report.fileSize, language) + "\n");
    runFirst = -1;
  };
  // The run of tracks whose lines say the same, not yet said.
  int foldFirst = -1, foldLast = -1;
  std::int64_t foldLow = 0, foldHigh = 0;
  TrackLineBody fold;
  TrackReport foldTrack{};  // the run's first track, as it was read
  const auto sayFold = [&]() {
    if (foldFirst < 0 || !status.ok()) return;
    status = sink(TrackRunLine(foldFirst, foldLast, foldLow, foldHigh, fold, language));
    foldFirst = -1;
  };
  for (const TrackReport& entry : disk.tracks) {
    if (!status.ok()) return status;
    if (entry.pastFileEnd) {
      sayFold();
      ++pastEnd;
      if (runFirst >= 0 && entry.index != runLast + 1) sayRun();
      if (runFirst < 0) runFirst = entry.index;
      runLast = entry.index;
      continue;
    }
    sayRun();
    TrackReport track = entry;
    if (status.ok()) status = tracks.Read(disk, &track);
    if (!status.ok()) break;
    if (track.Present()) ++present;
    // A track that starts where the run's first did and reads as it did says
    // what that one said: its words need not be made again.
    if (foldFirst >= 0 && track.index == foldLast + 1 && !fold.outside && track.start == foldLow &&
        SameScan(track, foldTrack)) {
      foldLast = track.index;
      continue;
    }
    TrackLineBody body = BodyOf(track, disk, report.fileSize, language);
    // Present tracks fold only where they start at the same offset: one
    // run of records that several table entries point into.
    const bool same = foldFirst >= 0 && track.index == foldLast + 1 &&
                      body.outside == fold.outside && body.what == fold.what &&
                      (body.outside || body.at == foldLow);
    if (same) {
      foldLast = track.index;
      foldLow = std::min(foldLow, body.at);
      foldHigh = std::max(foldHigh, body.at);
      continue;
    }
    sayFold();
    foldFirst = foldLast = track.index;
    foldLow = foldHigh = body.at;
    fold = std::move(body);
    foldTrack = std::move(track);
  }
  sayFold();
  sayRun();
  if (!status.ok()) return status;
  const std::initializer_list<PhraseField> fields = {
      {"present", present}, {"total", d88::kTrackCount}, {"past", pastEnd}};
  return sink("  " +
              (pastEnd > 0 ? Say(language,
                                 "{present} of {total} tracks present, and {past} past the end of "
                                 "the file",
                                 fields)
                           : Say(language, "{present} of {total} tracks present", fields)) +
              "\n");
}

}  // namespace

Status WriteListing(const ImageReport& report, TrackReader& tracks, const TextSink& sink,
                    const Language& language) {
  Status status = sink(ImageLines(report, language));
  for (const DiskReport& disk : report.disks) {
    if (status.ok()) status = sink(DiskLine(disk, language));
    if (status.ok()) status = WriteDiskTracks(report, disk, tracks, sink, language);
  }
  if (status.ok()) status = sink(PlanLines(report, language));
  return status;
}

Status WriteArchiveListing(const ImageReport& report, const TextSink& sink,
                           const Language& language) {
  const std::string path = Escaped(report.path, false);
  const std::string answer = AnswerWords(report, language);
  ArchiveOutcome outcome;
  std::string lead =
      (report.fileSize >= 0 ? Say(language, "Image {path}: {bytes} bytes",
                                  {{"path", path.c_str()}, {"bytes", static_cast<long long>(report.fileSize)}})
                            : Say(language, "Image {path}", {{"path", path.c_str()}})) +
      "\n";
  Status status;
  bool begun = false;
  bool afterImage = false;  // a member's line after an image's listing is set off from it
  const auto begin = [&]() {
    if (!begun) {
      lead += Escaped(ArchiveLeadWords(report, outcome, language), false) + "\n" +
              Say(language, "{answer}.", {{"answer", answer.c_str()}}) + "\n";
      status = sink(lead);
      begun = true;
    }
    return status;
  };
  outcome.format = report.notD88.archive;
  const Status walked = WalkArchive(
      report.path, report.notD88.archive,
      [&](const ArchiveMember& member) {
        if (!begin().ok()) return status;
        if (member.kind != MemberKind::kImage) {
          status = sink(std::string(afterImage ? "\n" : "") + "  " +
                        Escaped(member.place.name + ": " + MemberWords(member, language), false) + "\n");
          afterImage = false;
          return status;
        }
        TrackReader tracks(*member.image);
        const std::string partial = PartialWords(member, language);
        status = sink(partial.empty() ? "\n" : "\n" + Escaped(member.place.name + ": " + partial, false) + "\n");
        if (status.ok()) status = WriteListing(*member.report, tracks, sink, language);
        if (status.ok()) status = sink(Escaped(UnpackWords(member.place, language), false) + "\n");
        afterImage = true;
        return status;
      },
      &outcome);
  if (!walked.ok()) return walked;
  if (!begin().ok()) return status;
  const std::string end = ArchiveEndWords(report.path, outcome, language);
  return end.empty() ? Status() : sink("\n" + end + "\n");
}
