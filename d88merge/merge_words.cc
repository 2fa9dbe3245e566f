/*
 * Puts a merge report, a refusal or a failed run into English. Every sentence comes from one table
 * of phrases, and Fill sets the values into their numbered places. The report is built top down:
 * the dumps, a notice for each forced one, the disks with their tracks and listed sectors, the
 * sectors still unusable, then the files. Sets of dumps travel as bit sets and become words in
 * DumpListWords, which needs the number of dumps in the run to say "both" or "all"; that is why
 * count is passed through nearly every function.
 */
#include "d88merge/merge_words.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "d88info/text.h"
#include "d88info/words.h"
#include "tool/plan_words.h"

namespace {

// The phrases of the report and of the messages. {1}, {2}, ... stand for
// what each names, in the order the code hands them over.
struct Phrases {
  // The table below fills these by position, and nearly all have the same type, so a phrase moved
  // or added in one place only could still compile and put the wrong words in the report. Change
  // both together.
  const char* merged;
  const char* dumpLine;
  const char* disk;
  const char* diskNotIn;
  const char* oneTrack;
  const char* someTracks;
  // {1} here is already a phrase, such as "track 5" or "tracks 1 to 4", made from oneTrack or
  // someTracks.
  const char* quietTracks;
  const char* quietTracksSome;
  const char* sectorsOne;
  const char* sectorsMany;
  const char* tracksOne;
  const char* tracksMany;
  const char* track;
  const char* trackNotIn;
  const char* trackOrder;
  const char* trackBound;
  const char* trackShare;
  const char* trackDuplicates;
  const char* trackLeftOut;
  const char* sector;
  const char* cleanWhereHeld;
  const char* differ;
  const char* mostDumps;
  const char* tie;
  const char* longest;
  const char* majority;
  const char* markedAs;
  const char* stillUnusable;
  // Used for the states of a sector and for those of a file.
  const char* stateIn;
  const char* absent;
  const char* shortCopy;
  const char* unlisted;
  const char* forced;
  const char* unusableNone;
  // Has no {1}: the count handed over with it is ignored by Fill.
  const char* unusableHeadOne;
  const char* unusableHead;
  const char* unusableLine;
  const char* unusableUnlisted;
  const char* cutsHead;
  const char* cutsNothing;
  const char* fileOneGroup;
  const char* fileGroups;
  // Indexed by the numeric value of FileState, so the order must follow the enum.
  const char* fileStates[5];  // by FileState
  const char* joinLast;
  const char* join;
  const char* dump;
  const char* dumps;
  const char* range;
  const char* both;
  const char* all;
  const char* refusedCount;
  const char* refusedOut;
  const char* refusedNoDisk;
  const char* refusedCannotTell;
  const char* refusedMedia;
  const char* refusedAnother;
  const char* cannotOpen;
  const char* cannotRead;
  const char* cannotWrite;
  const char* cannotReadBack;
  const char* cannotWriteOutput;
};

constexpr Phrases kEnglish = {
    "Merged {1} dumps into {2}.",
    "  dump {1}: {2}",
    "Disk {1} \"{2}\" ({3}), its header from dump {4}: {5}, {6}",
    "; not in {1} (fewer disks)",
    "track {1}",
    "tracks {1}",
    "  {1}: every sector alike in every dump",
    "  {1}: every sector alike in {2}; not in {3}",
    "1 sector",
    "{1} sectors",
    "1 track",
    "{1} tracks",
    "  track {1}: {2}, {3} alike",
    "; not in {1}",
    "; in the record order of dump {1}",
    "; not read past {1} records or {2} bytes of data in {3}",
    "; not read whole in {1}: its share of the run's {2} records and {3} bytes of data was spent",
    "; an ID held twice in {1}: the later record left out",
    "; left out of the output, which would pass {1} bytes",
    "    C {1}, H {2}, R {3}, N {4} from dump {5}: {6}",
    "the clean copy",
    "clean copies differ: this one in {1}, another in {2}",
    "most dumps hold this one",
    "a tie, so the earliest dump's",
    "no clean copy; the longest, {1} bytes",
    "no clean copy; a byte-wise majority of {1} (--majority), {2} bytes",
    "marked {1}",
    "still unusable",
    "{1} in {2}",
    "absent",
    "short",
    "    and {1} more sectors chosen, not listed",
    "Dump {1} shares {2} of {3} sector IDs with dump 1: probably another disk, merged as --force "
    "asks.",
    "Every sector is whole and clean in the merge.",
    "Still unusable: 1 sector",
    "Still unusable: {1} sectors",
    "  track {1}, C {2}, H {3}, R {4}, N {5}: {6}",
    "  and those among the {1} sectors not listed",
    "What d88cut cuts:",
    "d88cut cuts nothing from these dumps: their first disk is {1}",
    "  {1}: {2}, {3} in the merge",
    "  {1}: {2}; {3} in the merge",
    {"whole", "cut with marked sectors", "incomplete", "not cut", "unreadable"},
    " and ",
    ", ",
    "dump {1}",
    "dumps {1}",
    "{1} to {2}",
    "both dumps",
    "all {1} dumps",
    "d88merge takes 2 to {1} dumps",
    "the output {1} is the dump {2}: it would be replaced",
    "{1} holds no whole disk",
    "cannot tell whether the output {1} is one of the dumps: the system says nothing of {2}",
    "{1} is refused: its disk {2} is {3}, that of {4} is {5}",
    "{1} is probably another disk: it shares {2} of {3} sector IDs with {4} on the tracks both "
    "hold; --force merges it all the same",
    "cannot open {1}: {2}",
    "cannot read {1}: {2}",
    "cannot write {1}: {2}",
    "cannot read {1} back: {2}",
    "cannot write standard output: {1}",
};

// All code below reads its phrases through this name, so the table in use is picked in this one
// place.
const Phrases& words = kEnglish;

// The phrase with {1}, {2}, ... replaced by the texts, in order.
std::string Fill(const char* phrase, std::initializer_list<std::string> texts) {
  const std::vector<std::string> args(texts);
  std::string out;
  for (const char* at = phrase; *at != '\0'; ++at) {
    // The tests run left to right and stop at the first that fails, so a brace at the very end of
    // a phrase does not lead to a read past the terminator. Only one digit is recognised, which
    // limits a phrase to nine texts.
    if (at[0] == '{' && at[1] >= '1' && at[1] <= '9' && at[2] == '}') {
      const std::size_t i = static_cast<std::size_t>(at[1] - '1');
      // A place without a text to match is dropped from the output rather than printed.
      if (i < args.size()) out += args[i];
      // Two steps here and one from the loop pass the three characters of the place. The inserted
      // text is not scanned again, so a path that holds "{1}" comes out as it is.
      at += 2;
      continue;
    }
    out += *at;
  }
  return out;
}

// For counts and byte sizes. Track numbers, sector IDs and dump numbers use std::to_string
// instead, as they are labels.
std::string Number(long long value) { return Thousands(value); }

std::string PathWords(const std::string& path) { return Escaped(path, false); }

// Items joined as a list: "a", "a and b", "a, b and c".
std::string JoinList(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The last separator is used before the final item only, so two items get "and" without a
    // comma, and a single item gets neither.
    if (i > 0) out += i + 1 == items.size() ? words.joinLast : words.join;
    out += items[i];
  }
  return out;
}

// Numbers as runs: "1 to 4, 6 and 8"; a run of two is two numbers.
std::string RunsOf(const std::vector<int>& numbers) {
  std::vector<std::string> items;
  // Expects ascending numbers; a step down or a gap simply starts a new run. With 1, 2, 3, 4, 6, 8
  // the first pass has i = 0 and j = 3 and gives "1 to 4"; 6 and 8 then stand alone.
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    // True from three numbers up. For 1, 2 the run ends at j = 1, below i + 2, so both are listed
    // singly.
    if (j >= i + 2) {
      items.push_back(Fill(words.range, {std::to_string(numbers[i]), std::to_string(numbers[j])}));
    } else {
      for (std::size_t k = i; k <= j; ++k) items.push_back(std::to_string(numbers[k]));
    }
    i = j + 1;
  }
  return JoinList(items);
}

int CountOf(DumpSet dumps) {
  int count = 0;
  // Each pass clears the lowest set bit, so the passes equal the members: binary 1011 takes three.
  for (; dumps != 0; dumps &= dumps - 1) ++count;
  return count;
}

std::string DumpNumber(int dump) { return std::to_string(dump + 1); }

std::string MediaWords(int media) {
  return MediaName(media) + " (media 0x" + HexByte(static_cast<unsigned>(media)) + ")";
}

std::string MarkText(int deleted, int status) { return MarkWords(deleted, status).c_str(); }

// --- Tracks and sectors ------------------------------------------------------------

// What the dumps that hold the track but not the copy taken hold instead,
// the same words grouped: "data CRC error in dump 1, absent in dump 3".
std::string OtherStates(const SectorDecision& d, DumpSet trackHeld, int count) {
  // These two run in parallel: sets[i] holds the dumps whose state reads as states[i]. Grouping
  // goes by the finished words, so dumps land together exactly when a reader would see the same
  // text.
  std::vector<std::string> states;
  std::vector<DumpSet> sets;
  for (int dump = 0; dump < kMostDumpsMerged; ++dump) {
    const DumpSet bit = DumpBit(dump);
    // Leaves out dumps without the track, those holding the copy taken, and those with a clean
    // copy. A clean copy that lost the choice is therefore not named here; Why names it among the
    // other sides.
    if ((trackHeld & bit) == 0 || (d.taken & bit) != 0 || (d.clean & bit) != 0) continue;
    std::vector<std::string> parts;
    // The dump has the track but not this sector. One without the track is skipped above, and
    // TrackLine speaks of it instead.
    if ((d.held & bit) == 0) {
      parts.push_back(words.absent);
    } else {
      // A copy may be both short and marked, so the parts add up, as in "short, data CRC error".
      if ((d.whole & bit) == 0) parts.push_back(words.shortCopy);
      for (const MarkGroup& group : d.marks) {
        if ((group.dumps & bit) != 0) parts.push_back(MarkText(group.deleted, group.status));
      }
    }
    std::string state;
    for (const std::string& part : parts) state += (state.empty() ? "" : words.join) + part;
    // Groups keep the order in which they first appear. If dumps 1 and 3 of three have the same
    // error and dump 2 lacks the sector, the error comes first, "in dumps 1 and 3", and then
    // "absent in dump 2".
    std::size_t i = 0;
    while (i < states.size() && states[i] != state) ++i;
    if (i == states.size()) {
      states.push_back(state);
      sets.push_back(0);
    }
    sets[i] |= bit;
  }
  std::vector<std::string> items;
  for (std::size_t i = 0; i < states.size(); ++i) {
    items.push_back(Fill(words.stateIn, {states[i], DumpListWords(sets[i], count)}));
  }
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : words.join) + item;
  return out;
}

// The mark of the copy written, if it has one: "marked data CRC error".
std::string WrittenMark(const SectorDecision& d) {
  // An empty string means no mark; Why tests for that before adding the part.
  if (!d88::IsMarked(d.deleted, d.status)) return "";
  return Fill(words.markedAs, {MarkText(d.deleted, d.status)});
}

// Why the copy of a listed sector was taken.
std::string Why(const SectorDecision& d, DumpSet trackHeld, int count) {
  // The parts come in a fixed order: the reason for the choice, the mark of the copy written,
  // whether it is still unusable, and last what the remaining dumps hold.
  std::vector<std::string> parts;
  switch (d.choice) {
    case Choice::kAlike:
    case Choice::kCleanWhereHeld:
      parts.push_back(words.cleanWhereHeld);
      break;
    case Choice::kHeldByMost:
    case Choice::kTieEarliest: {
      // All losing sides are joined into one set. If three dumps hold three different clean copies
      // and dump 1 wins the tie, the text says "this one in dump 1, another in dumps 2 and 3",
      // though 2 and 3 differ from each other too. The JSON keeps the sides apart.
      DumpSet others = 0;
      for (DumpSet side : d.otherSides) others |= side;
      parts.push_back(
          Fill(words.differ, {DumpListWords(d.taken, count), DumpListWords(others, count)}));
      parts.push_back(d.choice == Choice::kHeldByMost ? words.mostDumps : words.tie);
      break;
    }
    case Choice::kLongestDamaged:
      parts.push_back(Fill(words.longest, {Number(d.bytes)}));
      break;
    case Choice::kByteMajority:
      parts.push_back(Fill(words.majority, {DumpListWords(d.taken, count), Number(d.bytes)}));
      break;
  }
  const std::string mark = WrittenMark(d);
  // The mark is told only where the choice leaves the sector unusable; for other choices it is
  // passed over without a word.
  if (!mark.empty() && StaysUnusable(d.choice)) parts.push_back(mark);
  if (StaysUnusable(d.choice)) parts.push_back(words.stillUnusable);
  const std::string others = OtherStates(d, trackHeld, count);
  if (!others.empty()) parts.push_back(others);
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
  return out;
}

// Only 1 takes the singular, so zero reads "0 sectors".
std::string CountWords(long long count, const char* one, const char* many) {
  return count == 1 ? std::string(one) : Fill(many, {Number(count)});
}

// The earliest dump of a set.
int FirstOf(DumpSet dumps) {
  // For an empty set the result is kMostDumpsMerged, which is the index of no dump. Callers here
  // test for an empty set first.
  int dump = 0;
  while (dump < kMostDumpsMerged && (dumps & DumpBit(dump)) == 0) ++dump;
  return dump;
}

// A track where nothing needed a choice, whose records follow the first
// dump that holds it: said with the others of its kind.
bool IsQuiet(const TrackOutcome& track) {
  // Each condition matches something TrackLine or the sector lines would have to tell, so a new
  // remark there needs its condition here, or quiet tracks would hide it. Being absent from some
  // dumps does not make a track loud, because PutQuietTracks can say that itself.
  return track.decided == 0 && track.cut.byShare == 0 && track.cut.byTrackBound == 0 &&
         track.duplicates == 0 && !track.leftOut && track.held != 0 &&
         track.orderFrom == FirstOf(track.held);
}

std::string TrackLine(const TrackOutcome& track, DumpSet diskHeld, int count) {
  std::string line =
      Fill(words.track,
           {std::to_string(track.track),
            CountWords(track.records, words.sectorsOne, words.sectorsMany), Number(track.alike)});
  // Dumps whose share was spent are taken out, as the share phrase below names them. With the disk
  // in dumps 1 to 4, the track in 1 and 2 and the share spent in 3, only dump 4 is called missing.
  const DumpSet notIn = diskHeld & ~track.held & ~track.cut.byShare;
  if (notIn != 0) line += Fill(words.trackNotIn, {DumpListWords(notIn, count)});
  // The order is mentioned only when it departs from the first dump holding the track, the case a
  // reader would assume.
  if (track.held != 0 && track.orderFrom != FirstOf(track.held)) {
    line += Fill(words.trackOrder, {DumpNumber(track.orderFrom)});
  }
  // The texts must follow each phrase's own numbering: the bounds come first here and the dumps
  // last, while the share phrase below starts with the dumps.
  if (track.cut.byTrackBound != 0) {
    line += Fill(words.trackBound, {Number(kRecordsMergedPerTrack), Number(kTrackDataMerged),
                                    DumpListWords(track.cut.byTrackBound, count)});
  }
  if (track.cut.byShare != 0) {
    line += Fill(words.trackShare, {DumpListWords(track.cut.byShare, count),
                                    Number(kMergeRecordsReadInAll), Number(kMergeDataReadInAll)});
  }
  if (track.duplicates != 0) {
    line += Fill(words.trackDuplicates, {DumpListWords(track.duplicates, count)});
  }
  if (track.leftOut) line += Fill(words.trackLeftOut, {Number(kMostOutputBytes)});
  return line + "\n";
}

std::string SectorLine(const SectorDecision& d, DumpSet trackHeld, int count) {
  return Fill(words.sector, {std::to_string(d.c), std::to_string(d.h), std::to_string(d.r),
                             std::to_string(d.n), DumpNumber(d.from), Why(d, trackHeld, count)}) +
         "\n";
}

// The quiet tracks of a disk, in runs, a line for each set of dumps that
// holds them.
void PutQuietTracks(const DiskOutcome& disk, int count, std::string* out) {
  // One pass collects the distinct sets in order of first appearance, then each set goes through
  // the tracks again to gather its numbers. Tracks with the same holders thus share a line even
  // when others lie between them.
  std::vector<DumpSet> sets;
  for (const TrackOutcome& track : disk.tracks) {
    if (IsQuiet(track) && std::find(sets.begin(), sets.end(), track.held) == sets.end()) {
      sets.push_back(track.held);
    }
  }
  for (DumpSet held : sets) {
    std::vector<int> tracks;
    for (const TrackOutcome& track : disk.tracks) {
      if (IsQuiet(track) && track.held == held) tracks.push_back(track.track);
    }
    const std::string runs =
        Fill(tracks.size() == 1 ? words.oneTrack : words.someTracks, {RunsOf(tracks)});
    // "Every dump" in this phrase means every dump that has the disk; any without it are already
    // named on the disk's own line.
    if (held == disk.held) {
      *out += Fill(words.quietTracks, {runs}) + "\n";
    } else {
      *out += Fill(words.quietTracksSome,
                   {runs, DumpListWords(held, count), DumpListWords(disk.held & ~held, count)}) +
              "\n";
    }
  }
}

void PutDisk(const DiskOutcome& disk, int count, std::string* out) {
  int sectors = 0;
  int tracks = 0;
  for (const TrackOutcome& track : disk.tracks) {
    // Tracks left out of the output and tracks without records are not counted, so the totals on
    // the disk line describe what the merge holds.
    if (track.leftOut || track.records == 0) continue;
    sectors += track.records;
    ++tracks;
  }
  std::string line = Fill(words.disk, {std::to_string(disk.index), Escaped(DecodeCp932(disk.name)),
                                       MediaName(disk.media), DumpNumber(disk.headerFrom),
                                       CountWords(tracks, words.tracksOne, words.tracksMany),
                                       CountWords(sectors, words.sectorsOne, words.sectorsMany)});
  // One bit for each dump of the run: with three dumps, DumpBit(3) - 1 is binary 111. At the
  // maximum, DumpBit is not asked for a bit beyond the last dump, and all bits are set instead.
  const DumpSet all = count >= kMostDumpsMerged ? ~DumpSet{0} : DumpBit(count) - 1;
  if ((disk.held & all) != all)
    line += Fill(words.diskNotIn, {DumpListWords(all & ~disk.held, count)});
  *out += line + "\n";
  // Quiet tracks come first, in runs, and the rest follow one by one, so the lines of a disk are
  // not in track order. Both sides use IsQuiet, which puts each track in exactly one of the two.
  PutQuietTracks(disk, count, out);
  for (const TrackOutcome& track : disk.tracks) {
    if (IsQuiet(track)) continue;
    *out += TrackLine(track, disk.held, count);
    for (const SectorDecision& d : track.listed) *out += SectorLine(d, track.held, count);
    // Only some decided sectors may be kept in detail; the rest are told as a number, so the lines
    // and this count together make up track.decided.
    const int unlisted = track.decided - static_cast<int>(track.listed.size());
    if (unlisted > 0) *out += Fill(words.unlisted, {Number(unlisted)}) + "\n";
  }
}

// What keeps a sector unusable: the states of every dump that holds the track.
std::string UnusableWords(const SectorDecision& d, DumpSet trackHeld, int count) {
  // Works on a copy with taken cleared, since OtherStates skips the dumps that hold the copy
  // taken. If dump 1's damaged copy was used and dump 2 lacks the sector, the sector line adds
  // only "absent in dump 2", while this gives the error in dump 1 as well.
  SectorDecision all = d;
  all.taken = 0;
  return OtherStates(all, trackHeld, count);
}

void PutUnusable(const MergeReport& report, int count, std::string* out) {
  // The totals are gathered in a pass of their own, because the heading with the count goes out
  // before the first line.
  int unusable = 0;
  int unlisted = 0;
  for (const DiskOutcome& disk : report.disks) {
    for (const TrackOutcome& track : disk.tracks) {
      // The choice of an unlisted sector is not in the report, so it cannot be counted as usable
      // or unusable; only the number of such sectors is known.
      unlisted += track.decided - static_cast<int>(track.listed.size());
      for (const SectorDecision& d : track.listed) unusable += StaysUnusable(d.choice) ? 1 : 0;
    }
  }
  // The all-clear needs both to be zero. With no unusable sector listed but 5 unlisted, the text
  // gives "0 sectors" and then points to those among the 5, rather than promising a clean merge.
  if (unusable == 0 && unlisted == 0) {
    *out += std::string(words.unusableNone) + "\n";
    return;
  }
  *out +=
      Fill(unusable == 1 ? words.unusableHeadOne : words.unusableHead, {Number(unusable)}) + "\n";
  for (const DiskOutcome& disk : report.disks) {
    for (const TrackOutcome& track : disk.tracks) {
      for (const SectorDecision& d : track.listed) {
        if (!StaysUnusable(d.choice)) continue;
        *out +=
            Fill(words.unusableLine,
                 {std::to_string(track.track), std::to_string(d.c), std::to_string(d.h),
                  std::to_string(d.r), std::to_string(d.n), UnusableWords(d, track.held, count)}) +
            "\n";
      }
    }
  }
  if (unlisted > 0) *out += Fill(words.unusableUnlisted, {Number(unlisted)}) + "\n";
}

// --- The files ---------------------------------------------------------------------

std::string FileLine(const FileVerdicts& file, int count) {
  // Groups dumps by state as OtherStates does, but no dump is skipped: each entry of file.dumps
  // lands in one group.
  std::vector<FileState> states;
  std::vector<DumpSet> sets;
  for (int dump = 0; dump < static_cast<int>(file.dumps.size()); ++dump) {
    const FileState state = file.dumps[static_cast<std::size_t>(dump)];
    std::size_t i = 0;
    while (i < states.size() && states[i] != state) ++i;
    if (i == states.size()) {
      states.push_back(state);
      sets.push_back(0);
    }
    sets[i] |= DumpBit(dump);
  }
  std::vector<std::string> groups;
  for (std::size_t i = 0; i < states.size(); ++i) {
    groups.push_back(Fill(words.stateIn, {words.fileStates[static_cast<int>(states[i])],
                                          DumpListWords(sets[i], count)}));
  }
  std::string joined;
  for (const std::string& group : groups) joined += (joined.empty() ? "" : words.join) + group;
  // Several groups already have commas between them, so that phrase sets the merge apart with a
  // semicolon: "whole in dump 1, incomplete in dump 2; whole in the merge". A single group needs
  // only a comma.
  return Fill(groups.size() == 1 ? words.fileOneGroup : words.fileGroups,
              {file.name, joined, words.fileStates[static_cast<int>(file.merged)]}) +
         "\n";
}

void PutFiles(const MergeReport& report, int count, std::string* out) {
  if (!report.planApplies) {
    // Taken from the first disk, the one the phrase speaks of; a report without disks has none to
    // read, so -1 is passed instead.
    const int media = report.disks.empty() ? -1 : report.disks.front().media;
    *out += Fill(words.cutsNothing, {MediaWords(media)}) + "\n";
    return;
  }
  *out += std::string(words.cutsHead) + "\n";
  for (const FileVerdicts& file : report.files) *out += FileLine(file, count);
}

}  // namespace

std::string DumpListWords(DumpSet dumps, int count) {
  // "Both" and "all" are decided by the number of members alone, so the set must hold no dump at
  // or beyond count. In a run of four, dumps 1 to 3 give "dumps 1 to 3" and the full set gives
  // "all 4 dumps".
  const int members = CountOf(dumps);
  if (members == count && count == 2) return words.both;
  if (members == count && count > 2) return Fill(words.all, {std::to_string(count)});
  std::vector<int> numbers;
  for (int dump = 0; dump < kMostDumpsMerged; ++dump) {
    if ((dumps & DumpBit(dump)) != 0) numbers.push_back(dump + 1);
  }
  return Fill(members == 1 ? words.dump : words.dumps, {RunsOf(numbers)});
}

std::string ReportText(const MergeReport& report) {
  const int count = static_cast<int>(report.dumps.size());
  std::string out = Fill(words.merged, {std::to_string(count), PathWords(report.out)}) + "\n";
  for (int dump = 0; dump < count; ++dump) {
    out += Fill(words.dumpLine,
                {DumpNumber(dump), PathWords(report.dumps[static_cast<std::size_t>(dump)])}) +
           "\n";
  }
  // Starts at the second dump, since the first is the one the others are compared with.
  for (int dump = 1; dump < static_cast<int>(report.agreement.size()); ++dump) {
    const IdAgreement& a = report.agreement[static_cast<std::size_t>(dump)];
    // Reaching this text with few shared IDs means the merge went on regardless, so the line tells
    // the reader it was forced.
    if (a.Few()) {
      out += Fill(words.forced, {DumpNumber(dump), Number(a.shared), Number(a.compared)}) + "\n";
    }
  }
  for (const DiskOutcome& disk : report.disks) PutDisk(disk, count, &out);
  PutUnusable(report, count, &out);
  PutFiles(report, count, &out);
  return out;
}

std::string RefusalWords(const MergeReport& report) {
  // The refusals that name a dump rely on report.dump being a valid index; only kCannotTell
  // accepts a negative one.
  const auto path = [&report](int dump) {
    return PathWords(report.dumps[static_cast<std::size_t>(dump)]);
  };
  switch (report.refusal) {
    case Refusal::kNone:
      break;
    case Refusal::kDumpCount:
      return Fill(words.refusedCount, {std::to_string(kMostDumpsMerged)});
    case Refusal::kOutIsADump:
      return Fill(words.refusedOut, {PathWords(report.out), path(report.dump)});
    case Refusal::kCannotTell:
      // A negative dump means the output's own path was the one the system could not answer for,
      // so that path is named twice.
      return Fill(
          words.refusedCannotTell,
          {PathWords(report.out), report.dump < 0 ? PathWords(report.out) : path(report.dump)});
    case Refusal::kNoDisk:
      return Fill(words.refusedNoDisk, {path(report.dump)});
    case Refusal::kMediaDiffers: {
      // Finds the earliest dump that has this disk at all. With disk 1 and disk counts of 1, 2, 2,
      // the first dump is passed over and the second is named. The loop has no bound of its own
      // and relies on some dump having the disk.
      int first = 0;
      while (report.diskCounts[static_cast<std::size_t>(first)] <= report.disk) ++first;
      return Fill(words.refusedMedia,
                  {path(report.dump), std::to_string(report.disk), MediaWords(report.media),
                   path(first), MediaWords(report.firstMedia)});
    }
    case Refusal::kAnotherDisk: {
      // The comparison was made with the first dump, hence path(0) as the other party.
      const IdAgreement& a = report.agreement[static_cast<std::size_t>(report.dump)];
      return Fill(words.refusedAnother,
                  {path(report.dump), Number(a.shared), Number(a.compared), path(0)});
    }
  }
  return "";
}

std::string RunFailureWords(const Status& status, const MergeReport& report) {
  const std::string reason = ReasonText(status).c_str();
  // Tells a failure on a dump from one on the output: an index outside the list means no dump was
  // involved, and dump then stays empty.
  const bool ofADump = report.dump >= 0 && report.dump < static_cast<int>(report.dumps.size());
  const std::string dump =
      ofADump ? PathWords(report.dumps[static_cast<std::size_t>(report.dump)]) : "";
  switch (status.failed) {
    case Failed::kOpen:
      return Fill(words.cannotOpen, {dump, reason});
    case Failed::kRead:
      if (ofADump) return Fill(words.cannotRead, {dump, reason});
      // A read that failed outside the dumps is worded as reading the output back.
      return Fill(words.cannotReadBack, {PathWords(report.out), reason});
    case Failed::kStandardOutput:
      return Fill(words.cannotWriteOutput, {reason});
    // Whatever other step failed is worded as a failure to write the output.
    default:
      return Fill(words.cannotWrite, {PathWords(report.out), reason});
  }
}
