// The summary of a collection of images: a line for each, in the order
// given (the members of an archive after the archive), that says what
// d88cut would make of it and gives its files' fingerprint, so that a
// reader sees at a glance which images hold the program's files whole, and
// which dumps give the same files or are the same file.
//
// Each line is written as its image is read, and what the summary keeps of
// an image is its digests, so that its memory stays small however many
// images it is given. An image that gives the same files as an earlier one
// (or is the same file) names that one by its number, not its path again.
#ifndef D88CUT_D88INFO_SUMMARY_H_
#define D88CUT_D88INFO_SUMMARY_H_

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "d88info/archive_walk.h"
#include "d88info/inspection.h"
#include "d88info/report.h"

// A planned file as the summary gives it.
struct SummaryFile {
  std::string name;
  ReadOutcome outcome;
  std::string sha256;  // empty when not cut
};

// Files larger than this are not read whole for their SHA-256, so that a
// summary's time is bounded as a listing's is: no D88 image comes near
// it (a 2HD disk is 1.3 MB).
constexpr std::int64_t kWholeFileDigestLimit = std::int64_t{64} << 20;

// Why an image was not compared byte for byte with the others.
enum class NotCompared : std::uint8_t {
  kNo,          // it was: its SHA-256 is known
  kNotRegular,  // not a regular file (a pipe, a device): it may never end
  kTooLarge,    // larger than kWholeFileDigestLimit
  kReadFailed,  // the host failed while it was read to its end
  kNoDigest,    // the host could not make a digest
  kNotRead,     // a member of an archive that was not read whole
};

// What the summary says of one image, or of one member of an archive.
struct SummaryRow {
  long number = 0;                 // in the run, from 1
  std::string path;                // as given, or a member's name (see archive_walk.h)
  std::string archive;             // a member's archive; empty for a file given
  std::string member;              // a member's name in it
  std::string answer;              // what d88cut would make of it, in a few words
  int filesCut = 0;                // written, whole or incomplete
  int incomplete = 0;              // of those, written with sectors missing
  int markedSectors = 0;           // marked sectors the files cut hold
  std::vector<SummaryFile> files;  // in the plan's order; none when there is no plan
  std::string fingerprint;         // of the files, or empty when none is cut
  std::string fileSha256;          // of the whole file, or empty when it was not compared
  NotCompared notCompared = NotCompared::kNo;
  long sameFilesAs = 0;  // the number of an earlier image that gives the same files; 0 none
  long sameFileAs = 0;   // of an earlier image that is the same file, byte for byte; 0 none
  // Why the image could not be opened or read, whole or to its end; empty
  // when it was.
  std::string error;
  std::string notes;  // what else is to be said of it, in words; empty when nothing
};

// Takes each row as it is made; returns the failure of standard output,
// if any.
using RowSink = std::function<Status(const SummaryRow& row)>;

// Images of the run that are dumps of one disk (the same disk name and
// media, sector IDs that agree) of which none gives every file whole: what
// d88merge is for.
struct MergeHint {
  std::vector<long> numbers;       // the images', in the run
  std::vector<std::string> paths;  // as given
  std::string output;              // the name the command suggests for the merge
};

// The images of a run, one after the other.
class Summary {
 public:
  // A summary whose words are in language; the JSON's are English always.
  explicit Summary(const Language& words) : language(words) {}

  // Inspects the image at path, after those before it, reads it to its end
  // through the same open for its SHA-256, says what it is the same as,
  // and hands its row to sink; for an archive, a row for it and then one
  // for each member. *status gets the image's failure of kOpen or kRead, if
  // any; its row then says it in error. Returns the sink's failure.
  Status Add(const std::string& path, const RowSink& sink, Status* status);

  // Once every image is added: the sets of dumps of one disk that d88merge
  // could join, in the order of their first image. Reads those dumps again
  // to compare their sector IDs; *status gets the host's failure, if any.
  std::vector<MergeHint> MergeHints(Status* status) const;

 private:
  // A plain file whose plan cuts files, but not every one whole: a dump
  // that others of its disk may mend.
  struct WornDump {
    long number;
    std::string path;
  };
  void NoteDump(const SummaryRow& row, const ImageReport& report);

  // The first 128 bits of a SHA-256: as far from a collision as anyone can
  // make one, and half the memory of the whole digest.
  using DigestKey = std::array<std::uint64_t, 2>;
  struct DigestHash {
    std::size_t operator()(const DigestKey& key) const noexcept;
  };
  using FirstWith = std::unordered_map<DigestKey, std::uint32_t, DigestHash>;
  // Numbers the row and names the earlier image it is the same as.
  void Compare(SummaryRow* row);
  SummaryRow RowOfImage(const std::string& path, const ImageReport& report, D88Image& image,
                        Status* status);

  Language language;
  long rows = 0;
  FirstWith byFingerprint;  // the number of the first image with it
  FirstWith byFileSha256;
  // By disk name and media: the worn dumps, in the run's order, and whether
  // a dump of that disk gives every file whole (then nothing is to mend).
  std::unordered_map<std::string, std::vector<WornDump>> wornDumps;
  std::unordered_map<std::string, bool> wholeDumps;
  std::vector<std::string> wornOrder;  // the keys, by their first dump
};

// The hint as the summary's text says it, on a line of its own after the
// images': "Images 2, 5 and 7 are dumps of one disk and none gives every
// file whole: d88merge -o 'disk-merged.d88' 'a.d88' 'b.d88' 'c.d88' joins
// them into one image."
std::string MergeHintTextLine(const MergeHint& hint, const Language& language);

// The hint as a line of JSON Lines after the images':
// {"merge": {"images", "paths", "command"}}.
std::string MergeHintJsonLine(const MergeHint& hint);

// The columns of the summary's text, in display columns: a row's number,
// then its name, then its answer; its fingerprint follows (64). A name of
// up to kSummaryNameWidth and every answer d88info gives fit a line of 120.
constexpr std::size_t kSummaryNumberWidth = 3;
constexpr std::size_t kSummaryNameWidth = 24;
constexpr std::size_t kSummaryAnswerWidth = 24;

// A row as the summary's line of text, its columns lined up by the widths
// a terminal draws: its number, its name (escaped), its answer, its
// fingerprint or the earlier image it is the same as ("-" for neither),
// then any notes; with a line feed.
std::string SummaryTextLine(const SummaryRow& row, const Language& language);

// A row as one JSON document on one line.
std::string SummaryJsonLine(const SummaryRow& row);

#endif  // D88CUT_D88INFO_SUMMARY_H_
