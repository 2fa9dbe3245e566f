/*
 * Turns what is known of a disk image, a planned file, a failure or an archive member into phrases
 * in the reader's language. The text goes through Say or SayCount, which look up a translation of
 * an English template and then fill its named fields; the smaller functions make words that the
 * larger ones put into their own templates as fields. An empty string generally means there is
 * nothing to say, and callers test for it before they join or wrap. Nothing is kept between calls:
 * the one static object is a constant table of archive formats. Text fields are passed as C
 * pointers, so the strings behind them are either named locals or temporaries that last to the end
 * of the call.
 */
#include "d88info/words.h"

#include <algorithm>
#include <functional>

#include "d88info/text.h"
#include "host/archive_reader.h"
#include "host/paths.h"

namespace {

// AnswerWords and DiskHoldsWords spell the number out inside their templates, which are also the
// keys for translation. A change of the plan's size therefore needs new templates, not just a new
// number here.
static_assert(kPlannedFileCount == 6, "the words count the plan's files: \"six\"");

// FillPhrase hands its output to this callback, and to must be the std::string whose address was
// passed along with it. The text is added by its length, so it needs no terminating zero.
void AppendTo(void* to, const char* text, std::size_t size) {
  static_cast<std::string*>(to)->append(text, size);
}

// The common last step of Say: it lends FillPhrase a local string to write to through AppendTo.
std::string Filled(const char* text, std::initializer_list<PhraseField> fields) {
  std::string out;
  FillPhrase(text, fields.begin(), fields.size(), AppendTo, &out);
  return out;
}

// Two digits are all HexByte gives, so only the low eight bits of the value show: 10 becomes
// "0x0A".
std::string HexWords(unsigned byte) { return "0x" + HexByte(byte); }

// Clauses joined as the listing joins them: "a; b; c".
std::string JoinedClauses(const std::vector<std::string>& clauses, const Language& language) {
  std::string out;
  // Folds from the left, so "a", "b", "c" become "a; b" and then "a; b; c". The separator is
  // itself a template, which lets a language join clauses in its own way. One clause comes back as
  // it is, and none gives "".
  for (const std::string& clause : clauses) {
    out = out.empty() ? clause
                      : Say(language, "{first}; {then}", {{"first", out.c_str()}, {"then", clause.c_str()}});
  }
  return out;
}

}  // namespace

// The English text serves both as the template and as the key Translated looks up, so rewording it
// at a call also calls for a change to its translations. Fields are matched by name, not place, so
// a translation can put them in another order.
std::string Say(const Language& language, const char* english,
                std::initializer_list<PhraseField> fields) {
  return Filled(Translated(language, english), fields);
}

std::string SayCount(const Language& language, const char* singular, const char* plural,
                     long long count, std::initializer_list<PhraseField> fields) {
  // An initializer_list cannot grow, so the fields are copied to a vector to make room for
  // {count}. The same count both picks the singular or plural template and fills it, so the two
  // cannot disagree.
  std::vector<PhraseField> all(fields);
  all.emplace_back("count", count);
  std::string out;
  FillPhrase(TranslatedCount(language, singular, plural, count), all.data(), all.size(), AppendTo,
             &out);
  return out;
}

// A media byte with no name of its own still gets words, its hex form, so the result is never
// empty.
std::string MediaName(int media) {
  if (media == d88::kMedia2D) return "2D";
  if (media == d88::kMedia2DD) return "2DD";
  if (media == d88::kMedia2HD) return "2HD";
  return HexWords(static_cast<unsigned>(media));
}

std::string MediaText(int media) {
  const std::string hex = HexWords(static_cast<unsigned>(media));
  // Without this test an unknown byte would be said twice, as in "0x55 (0x55)", since MediaName
  // falls back to the same hex.
  return IsKnownMedia(media) ? hex + " (" + MediaName(media) + ")" : hex;
}

// Just two values have a meaning here; another one is shown as the raw byte rather than taken for
// either.
std::string WriteProtectWords(int writeProtect, const Language& language) {
  if (writeProtect == d88::kWritable) return Say(language, "writable");
  if (writeProtect == d88::kWriteProtected) return Say(language, "write-protected");
  return Say(language, "write-protect byte {byte}",
             {{"byte", HexWords(static_cast<unsigned>(writeProtect)).c_str()}});
}

// The result is a tail for another phrase, which is why it opens with a comma. It is empty when
// the record holds its nominal size, so a caller can append it without a test.
std::string SizeWords(const SectorRecord& record, const Language& language) {
  if (HoldsNominalSize(record)) return "";
  // Must come before the shift below: a code past kMaxSizeCode has no length to name.
  if (record.n > d88::kMaxSizeCode) return Say(language, ", and N {n} has no length", {{"n", record.n}});
  // The nominal length is the base doubled once for each step of n: n 0 gives the base itself, and
  // n 2 gives four times it.
  return Say(language, ", not the {nominal} of N {n}",
             {{"nominal", d88::kSectorLengthBase << record.n}, {"n", record.n}});
}

// Double density is the ordinary case and yields no words, so only a departure from it is remarked
// on.
std::string DensityWords(int density, const Language& language) {
  if (density == d88::kDensityDouble) return "";
  if (density == d88::kDensitySingle) return Say(language, "FM");
  return Say(language, "density {byte}", {{"byte", HexWords(static_cast<unsigned>(density)).c_str()}});
}

// Gives the values in rising order, each once, however they were ordered or repeated in the list.
// It takes its own copy, since both branches rewrite the list in place.
std::string DistinctValues(std::vector<int> values, const Language& language) {
  // Most lists are of ID bytes: those are told apart by a table of the 256
  // values rather than sorted, since a hostile track lists thousands.
  if (std::all_of(values.begin(), values.end(), [](int v) { return v >= 0 && v <= 0xFF; })) {
    // The check above keeps each value within the table's 256 slots. Reading the slots back from 0
    // upwards sorts and removes repeats in one go: 9, 1, 9 marks two slots and comes out as 1, 9.
    bool seen[0x100] = {};
    for (const int value : values) seen[static_cast<std::size_t>(value)] = true;
    values.clear();
    for (int value = 0; value <= 0xFF; ++value) {
      if (seen[static_cast<std::size_t>(value)]) values.push_back(value);
    }
  } else {
    std::sort(values.begin(), values.end());
    // std::unique drops only neighbours that are equal, so the sort has to come first.
    values.erase(std::unique(values.begin(), values.end()), values.end());
  }
  std::string out;
  // Caps the list by distinct values, not by how many were passed in. If the cap were 8, ten
  // distinct values would give eight numbers "and 2 more"; an empty list gives "".
  const std::size_t shown = std::min(values.size(), kDistinctValuesShown);
  for (std::size_t i = 0; i < shown; ++i) out += (i == 0 ? "" : ", ") + std::to_string(values[i]);
  if (values.size() <= shown) return out;
  return Say(language, "{values} and {count} more",
             {{"values", out.c_str()}, {"count", static_cast<long long>(values.size() - shown)}});
}

// Looks for the first pair of neighbours that differ; finding none means all are equal. A list of
// one value, or of none, counts as equal too.
bool AllEqual(const std::vector<int>& values) {
  return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<int>()) == values.end();
}

std::string Thousands(long long value) {
  // The sign is set aside and the size taken in unsigned arithmetic, because negating the lowest
  // long long would overflow. The digits therefore hold no minus sign that could upset the
  // grouping below.
  const std::string digits = std::to_string(value < 0 ? 0 - static_cast<unsigned long long>(value)
                                                      : static_cast<unsigned long long>(value));
  std::string out = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come make whole groups of three. For 1234567 that
    // is at i = 1, with six left, and at i = 4, with three left: "1,234,567". The test i > 0 keeps
    // 123456 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Names the path when there is one and uses a shorter sentence when it is empty, so that no gap
// stands where the path would be.
std::string FailureWords(const Status& status, const std::string& path, const Language& language) {
  const std::string reason = ReasonText(status).c_str();
  // Quotes and backslashes are left as they are, so a path with backslashes reads as it was given,
  // while control characters and bytes that are no UTF-8 show as \xNN.
  const std::string shown = Escaped(path, false);
  // The fields point into the two strings above, which are named locals so that they outlive the
  // list and each Say that uses it.
  const std::initializer_list<PhraseField> fields = {{"path", shown.c_str()},
                                                     {"reason", reason.c_str()}};
  switch (status.failed) {
    case Failed::kOpen:
      return path.empty() ? Say(language, "cannot open: {reason}", fields)
                          : Say(language, "cannot open {path}: {reason}", fields);
    case Failed::kStandardOutput:
      return Say(language, "cannot write standard output: {reason}", fields);
    // Any step other than opening or writing standard output is reported as a failed read.
    default:
      return path.empty() ? Say(language, "cannot read: {reason}", fields)
                          : Say(language, "cannot read {path}: {reason}", fields);
  }
}

// The reason alone, without a capital or full stop, since AnswerWords sets it after a colon. It is
// empty when the answer is that d88cut does cut.
std::string NoPlanWords(const ImageReport& report, const Language& language) {
  const int media = report.answer.media;
  switch (report.answer.kind) {
    case AnswerKind::kCuts:
      return "";
    case AnswerKind::kNoWholeDisk:
      return Say(language, "it holds no whole disk");
    case AnswerKind::kMediaNotCut:
      return Say(language, "the first disk is {media} (media {byte})",
                 {{"media", MediaName(media).c_str()},
                  {"byte", HexWords(static_cast<unsigned>(media)).c_str()}});
    case AnswerKind::kUnknownMedia:
      // An unknown byte leaves the switch for the last sentence, which shows it through MediaText.
      break;
  }
  return Say(language, "the first disk's media byte is {media}, not 2D or 2DD",
             {{"media", MediaText(media).c_str()}});
}

std::string AnswerWords(const ImageReport& report, const Language& language) {
  if (!report.Cuts()) {
    return Say(language, "d88cut cuts nothing from this file: {why}",
               {{"why", NoPlanWords(report, language).c_str()}});
  }
  const Answer& answer = report.answer;
  const std::string media = MediaName(answer.media);
  std::string words;
  // All and none have sentences of their own, and only what lies between names a number. With cut
  // 4, incomplete 1 and media 2D the result is "d88cut cuts 4 of the six files from the first disk
  // (2D), 1 of them incomplete".
  if (answer.cut == kPlannedFileCount) {
    words = Say(language, "d88cut cuts all six files from the first disk ({media})",
                {{"media", media.c_str()}});
  } else if (answer.cut == 0) {
    words = Say(language, "d88cut cuts none of the six files from the first disk ({media})",
                {{"media", media.c_str()}});
  } else {
    words = Say(language, "d88cut cuts {count} of the six files from the first disk ({media})",
                {{"count", answer.cut}, {"media", media.c_str()}});
  }
  if (answer.incomplete == 0) return words;
  // The finished sentence becomes a field of a longer one, so the three wordings above need no
  // second form for incomplete files.
  return Say(language, "{answer}, {count} of them incomplete",
             {{"answer", words.c_str()}, {"count", answer.incomplete}});
}

std::string DiskHoldsWords(int index, const std::vector<std::string>& files,
                           const Language& language) {
  // The files are listed only when some are missing; a full set needs no names.
  if (files.size() == static_cast<std::size_t>(kPlannedFileCount)) {
    return Say(language, "disk {index} holds all six files", {{"index", index}});
  }
  return Say(language, "disk {index} holds {count} of the six files ({files})",
             {{"index", index},
              {"count", static_cast<long long>(files.size())},
              {"files", JoinedList(files, language).c_str()}});
}

// The two remarks are independent: either, both or neither may apply, and with neither the result
// is "". A negative index or untried means there is no such disk.
std::string OtherDiskWords(const ImageReport& report, const Language& language) {
  const OtherDisk& other = report.other;
  std::vector<std::string> clauses;
  if (other.index >= 0) {
    clauses.push_back(Say(language, "{holds}; d88cut reads only the first disk",
                          {{"holds", DiskHoldsWords(other.index, other.files, language).c_str()}}));
  }
  if (other.untried >= 0) {
    clauses.push_back(Say(language,
                          "disks {first} to {last} were not tried for the files: d88info reads at "
                          "most as much for them as for the reports of an image",
                          {{"first", other.untried},
                           {"last", static_cast<long long>(report.disks.size()) - 1}}));
  }
  return JoinedClauses(clauses, language);
}

namespace {

}  // namespace

const ArchiveFormatNames& ArchiveFormatOf(ArchiveFormat format) {
  // Holds English text marked with N_, and the functions here pass the words and brief forms
  // through Say when they use them, so one table serves all languages. The last column is not
  // marked and stays the same in each. Being static, the table outlives the reference returned.
  static const ArchiveFormatNames kNames[] = {
      {ArchiveFormat::kNone, "", "", ""},
      {ArchiveFormat::kGzip, N_("a gzip file"), N_("gzip file"), "gzip"},
      {ArchiveFormat::kZip, N_("a ZIP archive"), N_("ZIP archive"), "zip"},
      {ArchiveFormat::k7Zip, N_("a 7-Zip archive"), N_("7-Zip archive"), "7zip"},
      {ArchiveFormat::kXz, N_("an xz file"), N_("xz file"), "xz"},
      {ArchiveFormat::kBzip2, N_("a bzip2 file"), N_("bzip2 file"), "bzip2"},
      {ArchiveFormat::kRar, N_("a RAR archive"), N_("RAR archive"), "rar"},
      {ArchiveFormat::kZstandard, N_("a Zstandard file"), N_("Zstandard file"), "zstd"},
      {ArchiveFormat::kLzh, N_("an LZH archive"), N_("LZH archive"), "lzh"},
      {ArchiveFormat::kTar, N_("a tar archive"), N_("tar archive"), "tar"},
  };
  for (const ArchiveFormatNames& names : kNames) {
    if (names.format == format) return names;
  }
  // A format without a row gets the empty names of kNone, so that row has to stay first.
  return kNames[0];
}

// Gives the cause as a clause to set inside a sentence. It is "" when there is no cause, which
// NotD88Sentence relies on to say nothing at all.
std::string NotD88Words(const ImageReport& report, const Language& language) {
  const NotD88& found = report.notD88;
  switch (found.cause) {
    case NotD88Cause::kNone:
      break;
    case NotD88Cause::kEmptyFile:
      return Say(language, "the file is empty");
    case NotD88Cause::kArchive:
      // The clause is just the format's name with its article, such as "a ZIP archive", so that it
      // reads well after "Not a D88 image:".
      return Say(language, ArchiveFormatOf(found.archive).words);
    case NotD88Cause::kShorterThanHeader:
      return Say(language, "the file is shorter than a disk header ({bytes} bytes)",
                 {{"bytes", d88::kDiskHeaderSize}});
    case NotD88Cause::kNoWholeHeader:
      return Say(language, "it holds no whole disk header");
    case NotD88Cause::kSizeZero:
      return Say(language, "the first disk's size field is 0");
    case NotD88Cause::kSizeBelowHeader:
      return Say(language, "the first disk's size field is {size}, less than its own {header}-byte header",
                 {{"size", static_cast<long long>(found.field)}, {"header", d88::kDiskHeaderSize}});
    case NotD88Cause::kTrackInHeader:
      return Say(language, "track {track}'s offset {offset} points into the disk header",
                 {{"track", found.track}, {"offset", static_cast<long long>(found.field)}});
    case NotD88Cause::kLargerAndNoTrack:
      return Say(language,
                 "the first disk's size field is {size}, more than the file's {file} bytes, and none "
                 "of its tracks starts within the file",
                 {{"size", Thousands(found.field).c_str()},
                  {"file", Thousands(report.fileSize).c_str()}});
    case NotD88Cause::kLargerAndUnordered:
      return Say(language,
                 "the first disk's size field is {size}, more than the file's {file} bytes, and its "
                 "tracks are not in the order of the table",
                 {{"size", Thousands(found.field).c_str()},
                  {"file", Thousands(report.fileSize).c_str()}});
  }
  return "";
}

std::string BytesAfterDisksWords(const ImageReport& report, const Language& language) {
  // With no disk there is no end of one to count from, so the remark would make no sense; nor
  // would it for a count of zero or below.
  if (report.bytesAfterDisks <= 0 || report.disks.empty()) return "";
  const std::string bytes = Thousands(report.bytesAfterDisks);
  // Tested ahead of the other wordings because at this count the reader has stopped indexing. What
  // follows may then be more disks, so the sentence names the limit as well.
  if (report.disks.size() == static_cast<std::size_t>(d88::kMaxDisks)) {
    return Say(language, "{bytes} bytes of the file follow its disks; the reader indexes at most {most} disks",
               {{"bytes", bytes.c_str()}, {"most", d88::kMaxDisks}});
  }
  if (report.disks.size() == 1) {
    return Say(language, "{bytes} bytes of the file follow its disk", {{"bytes", bytes.c_str()}});
  }
  return Say(language, "{bytes} bytes of the file follow its last disk", {{"bytes", bytes.c_str()}});
}

namespace {

// "R 4", "R 4 and R 5", "R 2 to R 5", "R 2, R 4 and R 5": the records of
// sectors of one track.
std::string RecordsWords(const std::vector<SectorAddress>& sectors, const Language& language) {
  // Only three or more sectors can make a range; two are named one by one. Each record must then
  // be one above the one before: 2, 3, 4, 5 gives "R 2 to R 5", while 2, 4, 5 fails at once, since
  // 4 is not 3, and is listed. An empty list ends as "".
  bool run = sectors.size() > 2;
  for (std::size_t i = 1; i < sectors.size(); ++i) run = run && sectors[i].r == sectors[i - 1].r + 1;
  if (run) {
    return Say(language, "R {first} to R {last}",
               {{"first", sectors.front().r}, {"last", sectors.back().r}});
  }
  std::vector<std::string> items;
  for (const SectorAddress& at : sectors) items.push_back(Say(language, "R {r}", {{"r", at.r}}));
  return JoinedList(items, language);
}

// Sectors of one track, as a verdict names them: "track 17, sector C 4,
// H 1, R 4", or "track 17, sectors C 4, H 1, R 4 and R 5".
std::string SectorsWords(const std::vector<SectorAddress>& sectors, const Language& language) {
  // The list must not be empty, and its sectors must share track, C and H, since those are taken
  // from the first alone. VerdictText groups them that way before it calls.
  const SectorAddress& at = sectors.front();
  if (sectors.size() == 1) return SectorWords(at, language).c_str();
  return Say(language, "track {track}, sectors C {c}, H {h}, {records}",
             {{"track", at.track},
              {"c", at.c},
              {"h", at.h},
              {"records", RecordsWords(sectors, language).c_str()}});
}

// Where the sectors stand under another C or H: "R 4 of track 17 carries
// C 8, H 1, not C 4".
std::string StandsUnderWords(const MissingReason& reason, const std::vector<SectorAddress>& sectors,
                             const Language& language) {
  const SectorAddress& at = sectors.front();
  const std::string records = RecordsWords(sectors, language);
  const std::initializer_list<PhraseField> fields = {{"records", records.c_str()},
                                                     {"track", at.track},
                                                     {"c", reason.otherC},
                                                     {"h", reason.otherH},
                                                     {"wanted_c", at.c},
                                                     {"wanted_h", at.h}};
  // Singular and plural are whole templates rather than one with the verb put in, so a translation
  // can change more than the verb.
  const bool one = sectors.size() == 1;
  // Only what differs is named as wanted: where H agrees just the C is contrasted, where C agrees
  // just the H, and otherwise both. Each form still states the full C and H that were found.
  if (reason.otherH == at.h) {
    return one ? Say(language, "{records} of track {track} carries C {c}, H {h}, not C {wanted_c}",
                     fields)
               : Say(language, "{records} of track {track} carry C {c}, H {h}, not C {wanted_c}",
                     fields);
  }
  if (reason.otherC == at.c) {
    return one ? Say(language, "{records} of track {track} carries C {c}, H {h}, not H {wanted_h}",
                     fields)
               : Say(language, "{records} of track {track} carry C {c}, H {h}, not H {wanted_h}",
                     fields);
  }
  return one ? Say(language,
                   "{records} of track {track} carries C {c}, H {h}, not C {wanted_c}, H {wanted_h}",
                   fields)
             : Say(language,
                   "{records} of track {track} carry C {c}, H {h}, not C {wanted_c}, H {wanted_h}",
                   fields);
}

// What is wrong with several sectors of one track that share their reason.
std::string PluralShortfallWords(const MissingReason& reason, const SectorAddress& at,
                                 const Language& language) {
  switch (reason.kind) {
    case Shortfall::kNone:
      return "";
    case Shortfall::kTrackAbsent:
      return Say(language, "are absent: the disk has no track {track}", {{"track", at.track}});
    case Shortfall::kTrackPastEnd:
      return Say(language, "are absent: track {track} lies past the end of the file",
                 {{"track", at.track}});
    case Shortfall::kNoRecord:
      return Say(language, "are absent");
    case Shortfall::kRecordShort:
      return Say(language, "are short: their records hold {bytes} of {wanted} bytes",
                 {{"bytes", reason.bytes}, {"wanted", reason.wanted}});
    case Shortfall::kFileEndsInside:
      break;
  }
  return Say(language, "are short: the file ends after {bytes} of their {wanted} bytes",
             {{"bytes", reason.bytes}, {"wanted", reason.wanted}});
}

}  // namespace

// Builds a predicate to follow the sectors' names: first the shortfall itself, then up to three
// remarks, each wrapped round the words so far. The sectors must be of one track and share the
// reason; the singular or plural wording goes by how many there are. No sectors give "".
std::string ShortfallWords(const MissingReason& reason, const std::vector<SectorAddress>& sectors,
                           const Language& language) {
  if (sectors.empty()) return "";
  const SectorAddress& at = sectors.front();
  const bool one = sectors.size() == 1;
  std::string words;
  // The two track cases return at once, because the remarks further down speak of other records on
  // the track, and here the track has none to offer. The other cases only set words and go on to
  // those remarks.
  switch (reason.kind) {
    case Shortfall::kNone:
      return "";
    case Shortfall::kTrackAbsent:
      if (!one) return PluralShortfallWords(reason, at, language);
      return Say(language, "is absent: the disk has no track {track}", {{"track", at.track}});
    case Shortfall::kTrackPastEnd:
      if (!one) return PluralShortfallWords(reason, at, language);
      return Say(language, "is absent: track {track} lies past the end of the file",
                 {{"track", at.track}});
    case Shortfall::kNoRecord:
      words = one ? Say(language, "is absent") : PluralShortfallWords(reason, at, language);
      break;
    case Shortfall::kRecordShort:
      words = one ? Say(language, "is short: its record holds {bytes} of {wanted} bytes",
                        {{"bytes", reason.bytes}, {"wanted", reason.wanted}})
                  : PluralShortfallWords(reason, at, language);
      break;
    case Shortfall::kFileEndsInside:
      words = one ? Say(language, "is short: the file ends after {bytes} of its {wanted} bytes",
                        {{"bytes", reason.bytes}, {"wanted", reason.wanted}})
                  : PluralShortfallWords(reason, at, language);
      break;
  }
  // A negative value means no such record was seen, so 0 is a real value and must pass this test.
  // The same holds for otherC below.
  if (reason.otherN >= 0) {
    words = one ? Say(language, "{words}; a record of that C, H and R has N {n}",
                      {{"words", words.c_str()}, {"n", reason.otherN}})
                : Say(language, "{words}; records of those C, H and R have N {n}",
                      {{"words", words.c_str()}, {"n", reason.otherN}});
  }
  // Gives, for instance, "is absent; R 4 of track 17 carries C 8, H 1, not C 4": the sector was
  // not found under its own address, but its R stands there under another.
  if (reason.otherC >= 0) {
    words = Say(language, "{first}; {then}",
                {{"first", words.c_str()},
                 {"then", StandsUnderWords(reason, sectors, language).c_str()}});
  }
  if (reason.wholeCopy) {
    words = one ? Say(language, "{words}; a whole copy follows on the track, but d88cut reads the first",
                      {{"words", words.c_str()}})
                : Say(language,
                      "{words}; whole copies follow on the track, but d88cut reads the first of each",
                      {{"words", words.c_str()}});
  }
  return words;
}

// Wraps one sector in a list, which makes the other overload choose its singular wording.
std::string ShortfallWords(const MissingReason& reason, const SectorAddress& at,
                           const Language& language) {
  return ShortfallWords(reason, std::vector<SectorAddress>{at}, language);
}

// A coarse label of one word. Its texts are literals that do not pass through Say, so they are the
// same in each language and stay valid after the call. A track that is missing or past the end
// counts as absent, like a missing record.
const char* ShortfallKind(const MissingReason& reason) {
  switch (reason.kind) {
    case Shortfall::kNone:
      return "";
    case Shortfall::kTrackAbsent:
    case Shortfall::kTrackPastEnd:
    case Shortfall::kNoRecord:
      return "absent";
    case Shortfall::kRecordShort:
    case Shortfall::kFileEndsInside:
      break;
  }
  return "short";
}

std::string VerdictText(const PlannedFileReport& file, const Language& language) {
  // Sectors of one track that share their reason are named together.
  std::vector<std::string> groups;
  for (std::size_t i = 0; i < file.unusable.size();) {
    const UnusableSector& first = file.unusable[i];
    std::vector<SectorAddress> sectors = {first.at};
    std::size_t j = i + 1;
    // Only neighbours are gathered: the first sector with another track, C, H or reason ends the
    // group, even if a later one would match again. This keeps the words in the order of the
    // report.
    for (; j < file.unusable.size(); ++j) {
      const UnusableSector& next = file.unusable[j];
      if (next.at.track != first.at.track || next.at.c != first.at.c ||
          next.at.h != first.at.h || next.reason != first.reason) {
        break;
      }
      sectors.push_back(next.at);
    }
    // A track once named, the sectors after it on the same track need only their R.
    const bool sameTrack = i > 0 && file.unusable[i - 1].at.track == first.at.track;
    // With R 4 and R 5 of track 17 absent and R 7 of it short, the first group names the track, C
    // and H in full, and the second starts simply with "R 7 is short".
    const std::string named =
        sameTrack ? RecordsWords(sectors, language) : SectorsWords(sectors, language);
    groups.push_back(Say(language, "{sector} {why}",
                         {{"sector", named.c_str()},
                          {"why", ShortfallWords(first.reason, sectors, language).c_str()}}));
    // j is at least i + 1, so the loop always moves on, and the sector that ended this group
    // starts the next.
    i = j;
  }
  // The outcome picks the sentence, and the joined groups fill its {shortfall}. With no unusable
  // sector that field is an empty string.
  return Say(language, VerdictTemplate(file.read.outcome),
             {{"shortfall", JoinedClauses(groups, language).c_str()}});
}

std::string MarkedVerdictWords(const PlannedFileReport& file, const Language& language) {
  std::vector<std::string> clauses = {VerdictText(file, language)};
  const MarkedSector* const begin = file.read.marked;
  // The count is held between 0 and kMostSectorsOfAFile before it becomes an end pointer, so the
  // loops below stay within that many entries.
  const MarkedSector* const end = begin + std::max(0, std::min(file.read.markedCount, kMostSectorsOfAFile));
  // When the marks all lie on one track it is left out of each clause. With no marks the lambda is
  // never called, so begin is not read.
  const bool oneTrack = std::all_of(begin, end, [begin](const MarkedSector& sector) {
    return sector.at.track == begin->at.track;
  });
  for (const MarkedSector* sector = begin; sector != end; ++sector) {
    // Kept in a named local because the field below holds a pointer into it.
    const Phrase marks = MarkWords(sector->deleted, sector->status, language);
    const std::initializer_list<PhraseField> fields = {
        {"track", sector->at.track}, {"r", sector->at.r}, {"marks", marks.c_str()}};
    clauses.push_back(oneTrack ? Say(language, "R {r} is marked: {marks}", fields)
                               : Say(language, "track {track}, R {r} is marked: {marks}", fields));
  }
  return JoinedClauses(clauses, language);
}

// Opens with the same verdict as MarkedVerdictWords, but has each marked sector worded on its own,
// without regard to whether the others share its track.
std::string PlanFileWords(const PlannedFileReport& file, const Language& language) {
  std::vector<std::string> clauses = {VerdictText(file, language)};
  for (int i = 0; i < file.read.markedCount; ++i) {
    clauses.push_back(MarkedSectorWords(file.read.marked[i], language).c_str());
  }
  return JoinedClauses(clauses, language);
}

namespace {

// What d88cut cuts nothing for, briefly.
std::string BriefNoPlan(const ImageReport& report, const Language& language) {
  const std::string media = MediaName(report.answer.media);
  // Another disk that does hold files is more useful to know than why the first is not cut, so it
  // is tested first: "2HD, but disk 1 holds 6".
  if (report.other.index >= 0) {
    return Say(language, "{media}, but disk {index} holds {count}",
               {{"media", media.c_str()},
                {"index", report.other.index},
                {"count", static_cast<long long>(report.other.files.size())}});
  }
  switch (report.answer.kind) {
    case AnswerKind::kCuts:
      return "";
    case AnswerKind::kNoWholeDisk:
      return Say(language, "nothing to cut: no disk");
    case AnswerKind::kMediaNotCut:
    case AnswerKind::kUnknownMedia:
      break;
  }
  return Say(language, "nothing to cut: {media}", {{"media", media.c_str()}});
}

// What d88cut cuts, in parts, the most telling first.
std::vector<std::string> BriefCutParts(const ImageReport& report, const Language& language) {
  const Answer& answer = report.answer;
  std::vector<std::string> parts;
  // One list serves several templates, each of which uses the fields it names. {count} here is the
  // size of the plan; the parts about marks and missing files pass fields of their own.
  const std::initializer_list<PhraseField> counts = {{"cut", answer.cut},
                                                     {"count", kPlannedFileCount},
                                                     {"incomplete", answer.incomplete}};
  parts.push_back(answer.cut == 0 ? Say(language, "none of {count} cut", counts)
                                  : Say(language, "{cut} of {count} cut", counts));
  if (answer.incomplete > 0) parts.push_back(Say(language, "{incomplete} incomplete", counts));
  long long withMarks = 0;
  for (const PlannedFileReport& file : report.plan.files) {
    // A file that is not cut is left out even if it has marked sectors, since it is already named
    // among the missing ones.
    if (file.read.outcome != ReadOutcome::kNotCut && file.read.markedCount > 0) ++withMarks;
  }
  if (withMarks > 0) parts.push_back(Say(language, "{count} with marks", {{"count", withMarks}}));
  for (const PlannedFileReport& file : report.plan.files) {
    // When nothing is cut the first part has said so, and naming each file would only repeat it.
    if (answer.cut > 0 && file.read.outcome == ReadOutcome::kNotCut) {
      parts.push_back(Say(language, "no {file}", {{"file", file.name.c_str()}}));
    }
  }
  return parts;
}

}  // namespace

std::string FittedParts(const std::vector<std::string>& parts, std::size_t width,
                        const Language& language) {
  std::string out;
  for (const std::string& part : parts) {
    const std::string longer =
        out.empty() ? part : Say(language, "{first}, {then}", {{"first", out.c_str()}, {"then", part.c_str()}});
    // The first part goes in whatever its width, so the result is never a bare ellipsis. With a
    // width of 12, "4 of 6 cut" takes 10 columns; adding ", 1 incomplete" would make 24, so the
    // result is "4 of 6 cut…". The ellipsis is not counted in the width. DisplayWidth is used
    // because wide characters take two columns.
    if (!out.empty() && DisplayWidth(longer) > width) return Say(language, "{words}…", {{"words", out.c_str()}});
    out = longer;
  }
  return out;
}

std::string SummaryWords(const ImageReport& report, const Language& language) {
  return SummaryWordsWithin(report, kSummaryWordsWidth, language);
}

// The width applies only to the parts about cut files; the other answers come back whole, however
// long they are.
std::string SummaryWordsWithin(const ImageReport& report, std::size_t width, const Language& language) {
  // Comes before the general test so that an archive is named by its format instead of being
  // called just "not a D88 image".
  if (report.notD88.cause == NotD88Cause::kArchive) {
    return Say(language, "not D88: {format}",
               {{"format", Say(language, ArchiveFormatOf(report.notD88.archive).brief).c_str()}});
  }
  if (report.notD88.Found()) return Say(language, "not a D88 image");
  if (!report.Cuts()) return BriefNoPlan(report, language);
  return FittedParts(BriefCutParts(report, language), width, language);
}

// Byte offsets count from 0, so the file's size is also the first position past its end, and that
// is the byte named here.
std::string PastEndWords(int first, int last, std::int64_t fileSize, const Language& language) {
  const std::string byte = Thousands(fileSize);
  if (first == last) {
    return Say(language, "track {track} lies past the end of the file (byte {byte})",
               {{"track", first}, {"byte", byte.c_str()}});
  }
  return Say(language, "tracks {first} to {last} lie past the end of the file (byte {byte})",
             {{"first", first}, {"last", last}, {"byte", byte.c_str()}});
}

// The numbers come from the constants that set the limits, so the sentence follows when one of
// them changes.
std::string ReadBoundWords(const Language& language) {
  return Say(language,
             "d88info reads at most {records} records of an image, {long} of them longer than "
             "{bytes} bytes",
             {{"records", static_cast<long long>(kRecordsReadInAll)},
              {"long", static_cast<long long>(kLongRecordsPassedInAll)},
              {"bytes", kLongRecordBytes}});
}

std::string FileEndWords(const TrackReport& track, std::int64_t fileSize,
                         const Language& language) {
  // endsInRecord is an index into the track's records, negative when the file does not end in one.
  // It is looked at before endsInHeader, so a break inside a record's data is the one reported.
  if (track.endsInRecord >= 0) {
    const SectorRecord& record = track.records[static_cast<std::size_t>(track.endsInRecord)];
    return FileEndsInRecordWords(record, DataInFile(record, fileSize), language);
  }
  if (!track.endsInHeader) return "";
  // The last record read tells where the broken header stands. With no record before it a null
  // pointer is passed, which FileEndsInHeaderWords takes to mean the first header.
  return FileEndsInHeaderWords(track.records.empty() ? nullptr : &track.records.back(), language);
}

std::string FileEndsInRecordWords(const SectorRecord& record, long long held,
                                  const Language& language) {
  return Say(language, "the file ends inside R {r}: {size} bytes, {held} of them in the file",
             {{"r", record.r}, {"size", record.size}, {"held", held}});
}

std::string FileEndsInHeaderWords(const SectorRecord* last, const Language& language) {
  if (last == nullptr) return Say(language, "the file ends inside its first header");
  return Say(language, "the file ends inside the header after R {r}", {{"r", last->r}});
}

std::string JoinedList(const std::vector<std::string>& items, const Language& language) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Three items grow as "a", "a, b", "a, b and c", and two go straight to "a and b". An empty
    // list gives "".
    if (i == 0) {
      out = items[i];
    } else if (i + 1 < items.size()) {
      out = Say(language, "{list}, {item}", {{"list", out.c_str()}, {"item", items[i].c_str()}});
    } else {
      out = Say(language, "{list} and {item}", {{"list", out.c_str()}, {"item", items[i].c_str()}});
    }
  }
  return out;
}

namespace {
// Declared ahead because MemberWords uses it before its definition. Both unnamed namespace blocks
// are the same namespace within one source file, so the two match.
std::string MemberKindWords(const ArchiveMember& member, const Language& language);
}  // namespace

// Empty for a member that was read whole, so a caller can tell from the words alone whether to add
// them.
std::string PartialWords(const ArchiveMember& member, const Language& language) {
  if (!member.partial) return "";
  return Say(language, "read only in part, {bytes} bytes: {failure}",
             {{"bytes", Thousands(static_cast<long long>(member.bytes)).c_str()},
              {"failure", member.failure.c_str()}});
}

std::string MemberWords(const ArchiveMember& member, const Language& language) {
  const std::string words = MemberKindWords(member, language);
  const std::string partial = PartialWords(member, language);
  // A member that is an image gets no words even when it was read only in part; PartialWords has
  // to be asked separately for that.
  if (words.empty() || partial.empty()) return words;
  return Say(language, "{first}; {then}", {{"first", words.c_str()}, {"then", partial.c_str()}});
}

namespace {

// What MemberWords says before whether the member was read whole.
std::string MemberKindWords(const ArchiveMember& member, const Language& language) {
  const std::string format = Say(language, ArchiveFormatOf(member.format).words);
  // Shared by the cases below, each of which takes only the fields it names. The shift by 20 turns
  // bytes into whole MiB, dropping any remainder: 67108864 becomes 64.
  const std::initializer_list<PhraseField> fields = {
      {"format", format.c_str()},
      {"limit", static_cast<long long>(kMemberBytesRead >> 20)},
      {"total", static_cast<long long>(kArchiveBytesRead >> 20)},
      {"failure", member.failure.c_str()},
      {"unpack", member.place.unpack.c_str()}};
  switch (member.kind) {
    case MemberKind::kImage:
      return "";
    case MemberKind::kNotImage:
      // A member without a report still gets the sentence, with nothing after the colon.
      return Say(language, "not a D88 image: {why}",
                 {{"why", member.report != nullptr ? NotD88Words(*member.report, language).c_str() : ""}});
    case MemberKind::kArchive:
      return Say(language, "{format}, whose members follow", fields);
    case MemberKind::kArchiveTooDeep:
      return Say(language, "{format} inside an archive inside an archive, not opened: unpack it first ({unpack})",
                 fields);
    case MemberKind::kNotFile:
      return Say(language, "not a regular file, not read");
    case MemberKind::kTooLarge:
      // Being too large can also end the reading of the archive, and then the sentence says that
      // what comes after was not read either.
      return member.endsArchive
                 ? Say(language, "larger than {limit} MiB, not read; nor is anything after it in its archive",
                       fields)
                 : Say(language, "larger than {limit} MiB, not read", fields);
    case MemberKind::kBudgetSpent:
      // Leaves the switch for the sentence after it, which names the limit for the archive as a
      // whole rather than for one member.
      break;
    case MemberKind::kUnreadable:
      return Say(language, "cannot be read: {failure}", fields);
  }
  return Say(language,
             "not read whole: d88info reads at most {total} MiB of an archive; nor is anything after it",
             fields);
}

}  // namespace

std::string NotD88Sentence(const ImageReport& report, const Language& language) {
  const std::string what = NotD88Words(report, language);
  // An empty cause stays empty instead of becoming a sentence with a hole in it.
  return what.empty() ? what : Say(language, "Not a D88 image: {what}.", {{"what", what.c_str()}});
}

std::string ArchiveLeadWords(const ImageReport& report, const ArchiveOutcome& outcome,
                             const Language& language) {
  const std::string what = NotD88Words(report, language);
  const std::initializer_list<PhraseField> fields = {{"what", what.c_str()},
                                                     {"unpack", outcome.unpack.c_str()}};
  // Two cases of an archive not read are told apart here: on a system that reads none the advice
  // is to unpack it. Where archives are read but not this one, the next test names the format and
  // offers the native d88info too.
  if (outcome.end == ArchiveEnd::kNotRead && !ArchivesAreRead()) {
    return Say(language,
               "Not a D88 image: {what}. d88info on this system reads no archives: unpack it first, "
               "e.g. {unpack}",
               fields);
  }
  if (outcome.end == ArchiveEnd::kNotRead) {
    const std::string brief = Say(language, ArchiveFormatOf(report.notD88.archive).brief);
    // Lists its fields anew because it needs the brief format name, which the shared list above
    // does not have.
    return Say(language,
               "Not a D88 image: {what}. d88info here reads no {brief}: the native d88info does, or "
               "unpack it first, e.g. {unpack}",
               {{"what", what.c_str()}, {"brief", brief.c_str()}, {"unpack", outcome.unpack.c_str()}});
  }
  // Must follow the tests for an unread archive. With no members, the promise that they follow
  // would be false, so the plain sentence is used.
  if (outcome.members == 0) return NotD88Sentence(report, language);
  return Say(language, "Not a D88 image: {what}, whose members follow.", fields);
}

std::string ArchiveEndWords(const std::string& path, const ArchiveOutcome& outcome,
                            const Language& language) {
  const std::string shown = Escaped(path, false);
  // A template can choose its plural by one count only, and these sentences hold two. Each count
  // is therefore put into words first and then set in as text: 3 members and 1 image give "3
  // members, 1 of them a D88 image".
  const std::string members =
      SayCount(language, "{count} member", "{count} members", outcome.members);
  const std::string images = SayCount(language, "{count} of them a D88 image",
                                      "{count} of them D88 images", outcome.images);
  const std::initializer_list<PhraseField> fields = {
      {"path", shown.c_str()},
      {"members", members.c_str()},
      {"images", images.c_str()},
      {"failure", outcome.failure.c_str()},
      {"limit", static_cast<long long>(kMemberBytesRead >> 20)},
      {"total", static_cast<long long>(kArchiveBytesRead >> 20)},
      {"most", static_cast<long long>(kMembersRead)}};
  // An archive that was not read gets nothing here, as ArchiveLeadWords has its own words for
  // that. One that could not be opened has no counts worth giving, while the other endings state
  // how far the reading got.
  switch (outcome.end) {
    case ArchiveEnd::kNotRead:
      return "";
    case ArchiveEnd::kWhole:
      return Say(language, "{path}: {members}, {images}.", fields);
    case ArchiveEnd::kNotOpened:
      return Say(language, "{path} cannot be read as an archive: {failure}.", fields);
    case ArchiveEnd::kBroken:
      return Say(language, "{path} cannot be read past {members} ({images}): {failure}.", fields);
    case ArchiveEnd::kBudgetSpent:
      return Say(language, "{path}: {members}, {images}; not read past {total} MiB in all.", fields);
    case ArchiveEnd::kTooLarge:
      return Say(language,
                 "{path}: {members}, {images}; not read past a member larger than {limit} MiB.", fields);
    case ArchiveEnd::kTooMany:
      // Goes to the last sentence, where {most} is the limit on members.
      break;
  }
  return Say(language, "{path}: {members}, {images}; not read past its first {most}.", fields);
}

// The file name passes through QuotedForShell, not Escaped, because it stands in a command the
// reader is to type.
std::string UnpackWords(const MemberPlace& place, const Language& language) {
  return Say(language,
             "d88cut reads no archives: unpack the member first ({unpack}), then run d88cut {file}",
             {{"unpack", place.unpack.c_str()},
              {"file", QuotedForShell(place.unpacked).c_str()}});
}
