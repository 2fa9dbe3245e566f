/*
 * Turns paths given one after another into numbered rows for a sink, and remembers digests across
 * the run so that a later row can name an earlier equal one. Add inspects a path, RowOfImage fills
 * the row, and Compare numbers it before it goes to the sink; for an archive the walk then sends
 * member rows and perhaps a closing one. NoteDump sorts plain images by disk into whole and worn
 * as they pass, and MergeHints reads that record, so it belongs after the last Add. The text and
 * JSON writers work from a finished row or hint alone.
 */
#include "d88info/summary.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "d88info/text.h"
#include "d88info/words.h"
#include "d88merge/merge.h"
#include "host/paths.h"
#include "host/sha256.h"
#include "tool/plan_words.h"

namespace {

// The SHA-256 of the whole file that image has open, read through that
// open, into row; or why there is none. Returns the host's failure, if any.
Status DigestWholeFile(const D88Image& image, SummaryRow* row) {
  // A negative size is taken to mean no regular file. Nothing is read then and the status stays
  // ok: the row is still complete, only without a digest.
  if (image.FileSize() < 0) {
    row->notCompared = NotCompared::kNotRegular;
    return Status();
  }
  const StreamSha256 digest = Sha256OfStream(image.Stream(), kWholeFileDigestLimit);
  if (digest.made) {
    row->fileSha256 = Sha256Hex(digest.digest);
  } else {
    // tooLarge is tested before the status, so a file past the limit is reported as that whatever
    // its status says. With tooLarge unset, an ok status means that the digest could not be made,
    // and a failed one that the read broke off.
    row->notCompared = digest.tooLarge            ? NotCompared::kTooLarge
                       : digest.status.ok()       ? NotCompared::kNoDigest
                                                  : NotCompared::kReadFailed;
  }
  return digest.status;
}

// Why an image was not compared byte for byte, in words; empty when it was.
std::string NotComparedWords(const SummaryRow& row, const Language& language) {
  // kNo and kNotRead give no words: the first has nothing to explain, and rows marked with the
  // second already say in their answer what happened.
  switch (row.notCompared) {
    case NotCompared::kNo:
    case NotCompared::kNotRead:
      break;
    case NotCompared::kNotRegular:
      return Say(language, "not compared byte for byte: not a regular file");
    case NotCompared::kTooLarge:
      return Say(language, "not compared byte for byte: larger than {limit} MiB",
                 {{"limit", static_cast<long long>(kWholeFileDigestLimit >> 20)}});
    case NotCompared::kReadFailed:
      return Say(language, "not compared byte for byte: the host failed to read it to its end");
    case NotCompared::kNoDigest:
      return Say(language, "not compared byte for byte: the host made no SHA-256");
  }
  return "";
}

// What became of a member that is no image, briefly, for its line.
std::string BriefMemberWords(const ArchiveMember& member, const Language& language) {
  // A named string, not a temporary, so that the pointer from c_str() put into fields stays valid
  // for every Say below.
  const std::string format = Say(language, ArchiveFormatOf(member.format).brief);
  const std::initializer_list<PhraseField> fields = {
      {"format", format.c_str()},
      {"limit", static_cast<long long>(kMemberBytesRead >> 20)},
      {"total", static_cast<long long>(kArchiveBytesRead >> 20)}};
  switch (member.kind) {
    case MemberKind::kImage:
    case MemberKind::kNotImage:
    case MemberKind::kArchive:
      return "";  // as the image's own
    case MemberKind::kArchiveTooDeep:
      return Say(language, "{format}, not opened", fields);
    case MemberKind::kNotFile:
      return Say(language, "not a file, not read");
    case MemberKind::kTooLarge:
      return Say(language, "not read: over {limit} MiB", fields);
    case MemberKind::kBudgetSpent:
      return Say(language, "not read: {total} MiB read", fields);
    case MemberKind::kUnreadable:
      break;
  }
  return Say(language, "cannot be read");
}

// How an archive that was not read whole ended, briefly; empty when it was.
std::string BriefArchiveEnd(const ArchiveOutcome& outcome, const Language& language) {
  switch (outcome.end) {
    case ArchiveEnd::kWhole:
    case ArchiveEnd::kNotRead:
    case ArchiveEnd::kTooLarge:  // its member's line says it
      return "";
    case ArchiveEnd::kNotOpened:
      return Say(language, "cannot be read");
    case ArchiveEnd::kBroken:
      return Say(language, "not read further");
    case ArchiveEnd::kBudgetSpent:
      return Say(language, "not read past {total} MiB",
                 {{"total", static_cast<long long>(kArchiveBytesRead >> 20)}});
    case ArchiveEnd::kTooMany:
      break;
  }
  return Say(language, "not read past {most}", {{"most", static_cast<long long>(kMembersRead)}});
}

// The first 128 bits of a digest in hex, into *key; false when there is none.
bool KeyOf(const std::string& hex, std::array<std::uint64_t, 2>* key) {
  // The length alone tells a digest from an empty field. On false *key is left as it was, so a
  // caller must not use it.
  if (hex.size() != 64) return false;
  for (std::size_t half = 0; half < 2; ++half) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 16; ++i) {
      const char c = hex[half * 16 + i];
      // Sixteen digits of four bits fill the 64-bit value exactly, the first digit ending up
      // highest. Letters must be lowercase: 'f' gives 102 - 97 + 10 = 15, so a text starting "1f"
      // goes from 0 to 1 to 1 << 4 | 15 = 31.
      value = value << 4 | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    (*key)[half] = value;
  }
  return true;
}

// A name as its column shows it: escaped, and its trailing spaces too,
// which padding would hide.
std::string ShownName(const std::string& name) {
  std::string shown = Escaped(name, false);
  // Counted after escaping, from the end and no further than the start, so a name of nothing but
  // spaces works too. A shown text of "ab" and two spaces becomes ab\x20\x20, whose end can be
  // seen before the padding.
  std::size_t spaces = 0;
  while (spaces < shown.size() && shown[shown.size() - 1 - spaces] == ' ') ++spaces;
  shown.resize(shown.size() - spaces);
  for (std::size_t i = 0; i < spaces; ++i) shown += "\\x20";
  return shown;
}

std::string PadTo(std::string text, std::size_t width) {
  // Measured in display columns, not bytes, since a character may take several bytes or two
  // columns. Text of 10 columns padded to 24 gains 14 spaces; text already as wide or wider is
  // returned uncut.
  const std::size_t shown = DisplayWidth(text);
  return shown < width ? text + std::string(width - shown, ' ') : text;
}

}  // namespace

std::size_t Summary::DigestHash::operator()(const DigestKey& key) const noexcept {
  return static_cast<std::size_t>(key[0]);  // a digest's bits are as good as any hash's
}

void Summary::Compare(SummaryRow* row) {
  // Numbering comes first and happens for every row passed here, even one without digests, so
  // numbers follow the order of the rows and start at 1.
  row->number = ++rows;
  DigestKey key{};
  const auto number = static_cast<std::uint32_t>(row->number);
  if (KeyOf(row->fileSha256, &key)) {
    // emplace leaves an existing entry alone, so the map keeps the first image with a digest. If
    // images 2, 5 and 7 are equal, both 5 and 7 name 2, and 7 does not name 5.
    const auto [first, added] = byFileSha256.emplace(key, number);
    if (!added) row->sameFileAs = static_cast<long>(first->second);
  }
  if (KeyOf(row->fingerprint, &key)) {
    const auto [first, added] = byFingerprint.emplace(key, number);
    if (!added) row->sameFilesAs = static_cast<long>(first->second);
  }
}

void Summary::NoteDump(const SummaryRow& row, const ImageReport& report) {
  // d88merge takes files of D88 images, not members of archives.
  if (!report.archive.empty() || !report.Cuts() || report.disks.empty()) return;
  // The NUL keeps name and media apart: without it, a disk "X1" of media 6 and a disk "X" of media
  // 16 would share the key "X16".
  const std::string key = report.disks.front().name + '\0' + std::to_string(report.answer.media);
  // Whole: every file cut from sectors read clean. Deleted data is a mark
  // of the disk itself, not a fault of this dump.
  bool whole = report.answer.cut == kPlannedFileCount && report.answer.incomplete == 0;
  for (const PlannedFileReport& file : report.plan.files) {
    for (int i = 0; i < file.read.markedCount; ++i) {
      const int status = file.read.marked[i].status;
      if (status != d88::kStatusNormal && status != d88::kStatusDeletedData) whole = false;
    }
  }
  if (whole) {
    // Worn dumps of the same disk are left where they are. MergeHints looks at this flag after all
    // images are in, so it does not matter whether the whole dump came before or after them.
    wholeDumps[key] = true;
    return;
  }
  std::vector<WornDump>& dumps = wornDumps[key];
  // The map has no useful order of its own; a key is noted here at its first worn dump, which
  // gives the hints their order.
  if (dumps.empty()) wornOrder.push_back(key);
  // Dumps past the most that can be merged are dropped, so a hint names the earliest ones.
  if (dumps.size() < static_cast<std::size_t>(kMostDumpsMerged)) dumps.push_back({row.number, row.path});
}

std::vector<MergeHint> Summary::MergeHints(Status* status) const {
  *status = Status();
  std::vector<MergeHint> hints;
  for (const std::string& key : wornOrder) {
    const std::vector<WornDump>& dumps = wornDumps.at(key);
    // A merge needs at least two dumps, and a disk with a whole dump in the run needs none.
    if (dumps.size() < 2 || wholeDumps.count(key) != 0) continue;
    MergeHint hint;
    for (const WornDump& dump : dumps) {
      hint.numbers.push_back(dump.number);
      hint.paths.push_back(dump.path);
    }
    Status read;
    // Equal name and media only make the dumps candidates; this compares them. A false answer may
    // also come from a failed read: the first failure is kept for the caller, and the other sets
    // are still tried.
    if (!DumpsOfOneDisk(hint.paths, &read)) {
      if (status->ok()) *status = read;
      continue;
    }
    // Beside the first dump, named after it.
    const std::string& first = hint.paths.front();
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, the start of the path.
    const std::size_t name = first.find_last_of('/') + 1;
    const std::size_t dot = first.rfind('.');
    // A dot counts as an extension only after the first character of the name. "dir/a.d88" has
    // name 4 and dot 5 and gives "dir/a-merged.d88"; in "dir.x/a" the dot belongs to the
    // directory, so the whole path gets "-merged.d88" added.
    hint.output = dot != std::string::npos && dot > name ? first.substr(0, dot) + "-merged" + first.substr(dot)
                                                          : first + "-merged.d88";
    hints.push_back(std::move(hint));
  }
  return hints;
}

namespace {

// Each path is quoted by itself, so that one with spaces stays a single argument when the command
// is pasted into a shell.
std::string MergeCommand(const MergeHint& hint) {
  std::string command = "d88merge -o " + QuotedForShell(hint.output);
  for (const std::string& path : hint.paths) command += " " + QuotedForShell(path);
  return command;
}

std::string NumbersWords(const std::vector<long>& numbers, const Language& language) {
  std::vector<std::string> items;
  for (const long number : numbers) items.push_back(std::to_string(number));
  return JoinedList(items, language);
}

}  // namespace

std::string MergeHintTextLine(const MergeHint& hint, const Language& language) {
  // The command is escaped again as a whole for display, after its shell quoting. The temporaries
  // behind the c_str() calls live until the full expression ends, which covers the call of Say.
  return Say(language,
             "Images {numbers} are dumps of one disk and none gives every file whole: {command} "
             "joins them into one image.",
             {{"numbers", NumbersWords(hint.numbers, language).c_str()},
              {"command", Escaped(MergeCommand(hint), false).c_str()}}) +
         "\n";
}

std::string MergeHintJsonLine(const MergeHint& hint) {
  using Json = nlohmann::ordered_json;
  const Json line = {
      {"merge", {{"images", hint.numbers}, {"paths", hint.paths}, {"command", MergeCommand(hint)}}}};
  // An indent of -1 puts the document on one line, and line feeds inside strings are escaped, so
  // the one added here is the only one.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

SummaryRow Summary::RowOfImage(const std::string& path, const ImageReport& report, D88Image& image,
                               Status* status) {
  SummaryRow row;
  row.path = report.path;
  row.archive = report.archive;
  row.member = report.member;
  *status = DigestWholeFile(image, &row);
  // A failed digest does not stop the row: what the inspection found is still filled in below, and
  // the error stands beside it. The error's words are in the default language, unlike the
  // answer's.
  if (!status->ok()) row.error = FailureWords(*status, path, Language());
  row.answer = SummaryWords(report, language);
  row.filesCut = report.answer.cut;
  row.incomplete = report.answer.incomplete;
  row.markedSectors = report.answer.marked;
  for (const PlannedFileReport& file : report.plan.files) {
    row.files.push_back({file.name, file.read.outcome, file.sha256});
  }
  row.fingerprint = report.plan.fingerprint;
  // Compare must come before NoteDump, which stores the number that Compare assigns.
  Compare(&row);
  NoteDump(row, report);
  return row;
}

Status Summary::Add(const std::string& path, const RowSink& sink, Status* status) {
  ImageReport report{};
  const auto image = std::make_unique<D88Image>();
  *status = InspectImage(*image, path.c_str(), &report);
  // An image that fails still gets a row and a number, so later numbers keep matching the order
  // given. Its digests are empty, so Compare can match it with nothing.
  if (!status->ok()) {
    SummaryRow row;
    row.path = path;
    row.error = FailureWords(*status, path, Language());
    row.answer = status->failed == Failed::kOpen ? Say(language, "cannot open") : Say(language, "cannot read");
    row.notes = ReasonText(*status).c_str();
    Compare(&row);
    return sink(row);
  }
  SummaryRow row = RowOfImage(path, report, *image, status);
  if (report.notD88.cause != NotD88Cause::kArchive) return sink(row);

  ArchiveOutcome outcome;
  outcome.format = report.notD88.archive;
  const bool opened = ReadsArchiveFormat(ArchiveFormatOf(outcome.format).key);
  if (!ArchivesAreRead()) {
    row.notes = Say(language, "not opened: d88info on this system reads no archives");
  } else if (!opened) {
    row.notes = Say(language, "not opened: d88info here reads no {brief}",
                    {{"brief", Say(language, ArchiveFormatOf(outcome.format).brief).c_str()}});
  }
  // The archive's own row goes out before the walk, so that it has a lower number than its
  // members. A sink failure ends the work here.
  Status written = sink(row);
  if (!written.ok() || !opened) return written;
  written = WalkArchive(
      path, report.notD88.archive,
      [&](const ArchiveMember& member) {
        if (member.kind == MemberKind::kImage || member.kind == MemberKind::kNotImage) {
          // A member's own failure goes into its row's error and leaves *status, which speaks for
          // the file given, untouched.
          Status read;
          SummaryRow memberRow = RowOfImage(member.place.name, *member.report, *member.image, &read);
          memberRow.notes = PartialWords(member, language);
          return sink(memberRow);
        }
        SummaryRow memberRow;
        memberRow.path = member.place.name;
        memberRow.archive = member.place.archive;
        memberRow.member = member.place.member;
        memberRow.notCompared = NotCompared::kNotRead;
        if (member.kind == MemberKind::kArchive) {
          memberRow.answer = Say(language, "not D88: {format}",
                                 {{"format", Say(language, ArchiveFormatOf(member.format).brief).c_str()}});
        } else {
          memberRow.answer = BriefMemberWords(member, language);
          memberRow.notes = member.kind == MemberKind::kUnreadable
                                ? member.failure
                                : MemberWords(member, language);
        }
        Compare(&memberRow);
        return sink(memberRow);
      },
      &outcome);
  const std::string end = BriefArchiveEnd(outcome, language);
  // A failure of the walk is returned at once, without a closing row; an empty end means there is
  // nothing more to tell.
  if (!written.ok() || end.empty()) return written;
  // What could not be read of the archive has a line of its own, after
  // what could.
  SummaryRow endRow;
  endRow.path = path;
  endRow.answer = end;
  endRow.notes = outcome.failure;
  endRow.notCompared = NotCompared::kNotRead;
  Compare(&endRow);
  return sink(endRow);
}

std::string SummaryTextLine(const SummaryRow& row, const Language& language) {
  std::string number = std::to_string(row.number);
  // Right-aligned: 7 becomes two spaces and "7". A number of four digits or more is kept whole and
  // shifts its line. The test also keeps the subtraction from going below zero.
  if (number.size() < kSummaryNumberWidth) {
    number.insert(0, kSummaryNumberWidth - number.size(), ' ');
  }
  // The same file gives the same files: that is said once, in the place of
  // the fingerprint that the earlier image's line gives.
  std::string fingerprint = row.fingerprint.empty() ? "-" : row.fingerprint;
  // Being the same file is the stronger finding, so it wins when both numbers are set.
  if (row.sameFileAs > 0) {
    fingerprint = Say(language, "same file as {number}", {{"number", static_cast<long long>(row.sameFileAs)}});
  } else if (row.sameFilesAs > 0) {
    fingerprint = Say(language, "same files as {number}", {{"number", static_cast<long long>(row.sameFilesAs)}});
  }
  std::string line = number + " " + PadTo(ShownName(row.path), kSummaryNameWidth) + "  " +
                     PadTo(row.answer, kSummaryAnswerWidth) + "  " + fingerprint;
  std::vector<std::string> notes;
  if (!row.notes.empty()) notes.push_back(Escaped(row.notes, false));
  const std::string notCompared = NotComparedWords(row, language);
  if (!notCompared.empty()) notes.push_back(notCompared);
  for (const std::string& note : notes) line += "  " + note;
  return line + "\n";
}

std::string SummaryJsonLine(const SummaryRow& row) {
  using Json = nlohmann::ordered_json;
  const auto wordsOrNull = [](const std::string& words) {
    return words.empty() ? Json(nullptr) : Json(words);
  };
  // Row numbers start at 1, so 0 can stand for no earlier image and becomes null.
  const auto numberOrNull = [](long number) { return number > 0 ? Json(number) : Json(nullptr); };
  Json files = Json::array();
  for (const SummaryFile& file : row.files) {
    files.push_back(Json{{"name", file.name},
                         {"outcome", OutcomeWords(file.outcome)},
                         {"sha256", wordsOrNull(file.sha256)}});
  }
  // ordered_json keeps keys in the order they are inserted, so the order of this list is the order
  // in the line.
  const Json line = {{"number", row.number},
                     {"image", row.path},
                     {"archive", wordsOrNull(row.archive)},
                     {"member", wordsOrNull(row.member)},
                     {"answer", row.answer},
                     {"files_cut", row.filesCut},
                     {"incomplete", row.incomplete},
                     {"marked_sectors", row.markedSectors},
                     {"files", std::move(files)},
                     {"fingerprint", wordsOrNull(row.fingerprint)},
                     {"file_sha256", wordsOrNull(row.fileSha256)},
                     {"not_compared", wordsOrNull(NotComparedWords(row, Language()))},
                     {"same_files_as", numberOrNull(row.sameFilesAs)},
                     {"same_file_as", numberOrNull(row.sameFileAs)},
                     {"error", wordsOrNull(row.error)},
                     {"notes", wordsOrNull(row.notes)}};
  // A path or name that is no valid UTF-8 gets U+FFFD, not an invalid line.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}
