// The summary of a collection of images: a line for each, in the order
// given, that says what d88cut would make of it and gives its files'
// fingerprint, so that a reader sees at a glance which images hold the
// program's files whole, and which dumps give the same files or are the
// same file.
#ifndef D88CUT_D88INFO_SUMMARY_H_
#define D88CUT_D88INFO_SUMMARY_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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
};

// What the summary says of one image.
struct SummaryRow {
  std::string path;                // as given
  std::string answer;              // what d88cut would make of it, in a few words
  int filesCut = 0;                // written, whole or incomplete
  std::vector<SummaryFile> files;  // in the plan's order; none when there is no plan
  std::string fingerprint;         // of the files, or empty when none is cut
  std::string fileSha256;          // of the whole file, or empty when it was not compared
  NotCompared notCompared = NotCompared::kNo;
  std::string sameFilesAs;         // an earlier image that gives the same files
  std::string sameFileAs;          // an earlier image that is the same file, byte for byte
  // Why the image could not be opened or read, whole or to its end; empty
  // when it was.
  std::string error;
};

// The images of a run, one after the other. What it keeps of each is its
// line of text (when asked to) and its digests, so that a run over
// thousands of images stays small.
class Summary {
 public:
  // A summary whose words are in language; the JSON's are English always.
  explicit Summary(const Language& words) : language(words) {}

  // Inspects the image at path, after those before it, reads it to its end
  // through the same open for its SHA-256, and says what it is the same
  // as. *status gets the failure of kOpen or kRead, if any; the row then
  // says it in error.
  SummaryRow Add(const std::string& path, Status* status);

  // Keeps row's line for Text.
  void Keep(const SummaryRow& row);

  // Hands sink the lines kept, one at a time, their columns lined up for a
  // terminal: the path, the answer, the fingerprint (or "-"), then what it
  // is the same as. Returns the sink's failure, if any.
  Status WriteText(const TextSink& sink) const;

 private:
  struct Line {
    std::string path, answer, fingerprint, same;
  };
  Language language;
  std::vector<Line> lines;
  std::unordered_map<std::string, std::string> byFingerprint;  // the first image with it
  std::unordered_map<std::string, std::string> byFileSha256;
};

// A row as one JSON document on one line.
std::string SummaryJsonLine(const SummaryRow& row);

#endif  // D88CUT_D88INFO_SUMMARY_H_
