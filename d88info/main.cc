// d88info: shows what a D88 image holds, as d88cut's reader sees it, and
// what d88cut would cut from it, without writing anything.
#include <exception>
#include <string>
#include <vector>

#include "d88info/languages.h"
#include "d88info/inspection.h"
#include "d88info/report.h"
#include "d88info/summary.h"
#include "d88info/text.h"
#include "d88info/words.h"
#include "host/entry.h"
#include "host/locale.h"
#include "host/report_stream.h"
#include "host/status.h"

namespace {

constexpr char kUsage[] =
    "Usage: d88info [--json] [--summary] [--] IMAGE...\n"
    "       d88info --svg [--] IMAGE\n";

constexpr char kHelp[] =
    "Usage: d88info [--json] [--summary] [--] IMAGE...\n"
    "       d88info --svg [--] IMAGE\n"
    "\n"
    "Shows what the D88 (or D77) floppy images hold, as d88cut reads them:\n"
    "every disk with its name, media type and size, every track with its\n"
    "records (C, H, R, N, sector count and data size), what stands out about\n"
    "them, and what d88cut would cut from the first disk, with the SHA-256 of\n"
    "each file. Writes nothing. Several images are reported one after the other.\n"
    "\n"
    "  --json      JSON instead of the listing: one document, or for several\n"
    "              images one document a line (JSON Lines)\n"
    "  --summary   one line an image: what d88cut would cut, the files'\n"
    "              fingerprint, and which images give the same files\n"
    "  --svg       one SVG picture instead: a map of each disk, track by track\n"
    "  --          what follows are IMAGEs, even when they start with a dash\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "Exit status: 0 when every image was read, whatever it holds; 1 for wrong\n"
    "arguments, an image that cannot be opened or read (the others are still\n"
    "reported), or a report that cannot be written.\n";

// The one place where d88info's own lines on standard error are made.
int Fail(const std::string& words) {
  const std::string line = "d88info: " + words + "\n";
  SayOnStandardError(line.data(), line.size());
  return 1;
}

int Usage(const std::string& why = "") {
  if (!why.empty()) (void)Fail(why);
  SayOnStandardError(kUsage, sizeof kUsage - 1);
  return 1;
}

// The language of d88info's words: the first the host's locale asks for
// that d88info speaks, English when none. The JSON's words are English
// always.
const Language& Words() {
  static const Language chosen = LanguageFor(PreferredLanguages());
  return chosen;
}

Status Put(const std::string& text) { return WriteReport(text.data(), text.size()); }

// Exit 0 when the report was written whole and standard output closed;
// else 1, with the report's own failure said first and a failure of
// standard output as it closed said too.
int Finish(const Status& written, const std::string& path) {
  const Status closed = FinishReport();
  if (!written.ok()) (void)Fail(FailureWords(written, path, Words()));
  if (!closed.ok() && written.failed != Failed::kStandardOutput) (void)Fail(FailureWords(closed, path, Words()));
  return written.ok() && closed.ok() ? 0 : 1;
}

// The images named, as the command line holds them: a summary may be given
// a hundred thousand, which are not copied.
struct PathList {
  const char* const* first = nullptr;
  const char* const* last = nullptr;
  const char* const* begin() const { return first; }
  const char* const* end() const { return last; }
  std::size_t size() const { return static_cast<std::size_t>(last - first); }
  bool empty() const { return first == last; }
};

struct Arguments {
  bool json = false;
  bool summary = false;
  bool svg = false;
  PathList paths;
};

// Reads [--json] [--summary] [--] IMAGE... or --svg [--] IMAGE. Returns
// false, after saying why, when the arguments are not of that form.
bool ReadArguments(const PathList& args, Arguments* read, int* exitCode) {
  const char* const* at = args.first;
  for (; at != args.last; ++at) {
    const std::string arg = *at;
    if (arg == "--") {
      ++at;
      break;
    }
    bool* option = arg == "--json"      ? &read->json
                   : arg == "--summary" ? &read->summary
                   : arg == "--svg"     ? &read->svg
                                        : nullptr;
    if (option != nullptr && !*option) {
      *option = true;
      continue;
    }
    if (option != nullptr) {
      *exitCode = Usage(arg + " is given twice");
      return false;
    }
    if (arg == "--help" || arg == "--version") {
      *exitCode = Usage(arg + " stands alone, with no image and no other option");
      return false;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      // Anything else that starts with a dash is an option d88info does not
      // know; an image of such a name is named after --.
      *exitCode = Usage("unknown option " + Escaped(arg, false));
      return false;
    }
    break;
  }
  read->paths = {at, args.last};
  if (read->svg && (read->json || read->summary)) {
    *exitCode = Usage(std::string("--svg goes with neither --json nor --summary: the map is a ") +
                      "report of its own, of one image");
    return false;
  }
  if (read->paths.empty()) {
    // Called with nothing at all, d88info shows how it is called.
    *exitCode = args.empty() ? Usage() : Usage("no image is named");
    return false;
  }
  if (read->svg && read->paths.size() > 1) {
    *exitCode = Usage("--svg draws one image at a time");
    return false;
  }
  for (const char* path : read->paths) {
    if (*path == '\0') {
      *exitCode = Usage("an image path is empty");
      return false;
    }
  }
  return true;
}

// An image that could not be opened or read, said in its place: on
// standard error, and in JSON Lines as a line of its own.
void TellImageFailure(const Status& status, const std::string& path, bool jsonLine) {
  (void)Fail(FailureWords(status, path, Words()));
  if (jsonLine) (void)Put(ImageFailureJsonLine(path, FailureWords(status, path, Language())));
}

// Reports each image in turn, the listing's separated by a blank line, the
// JSON's a line each. Returns the failure of standard output, if any; one
// image's failure is told and the next image reported.
Status ReportEach(const Arguments& arguments, bool* imageFailed) {
  const bool jsonLines = arguments.json;
  bool anyWritten = false;
  for (const char* given : arguments.paths) {
    const std::string path = given;
    // A listing is set off from the one before by a blank line, written
    // with its first piece: an image that cannot be opened writes none.
    bool begun = false;
    const TextSink put = [&](const std::string& text) {
      const bool gap = !begun && anyWritten && !jsonLines;
      begun = anyWritten = true;
      return Put(gap ? "\n" + text : text);
    };
    const Status status = WriteImageReport(jsonLines ? ReportKind::kJsonLine : ReportKind::kListing,
                                           path.c_str(), put, Words());
    if (status.failed == Failed::kStandardOutput) return status;
    if (!status.ok()) {
      *imageFailed = true;
      TellImageFailure(status, path, jsonLines);
    }
  }
  return Status();
}

// A line for each image (and each member of an archive), in JSON Lines or
// as text with its columns lined up, each written as it is read.
Status Summarize(const Arguments& arguments, bool* imageFailed) {
  Summary summary(Words());
  const RowSink put = [&arguments](const SummaryRow& row) {
    return Put(arguments.json ? SummaryJsonLine(row) : SummaryTextLine(row, Words()));
  };
  for (const char* given : arguments.paths) {
    const std::string path = given;
    Status status;
    const Status written = summary.Add(path, put, &status);
    if (!status.ok()) {
      *imageFailed = true;
      (void)Fail(FailureWords(status, path, Words()));
    }
    if (!written.ok()) return written;
  }
  // The dumps that d88merge could mend, after the images they are among.
  Status read;
  for (const MergeHint& hint : summary.MergeHints(&read)) {
    const Status written =
        Put(arguments.json ? MergeHintJsonLine(hint) : MergeHintTextLine(hint, Words()));
    if (!written.ok()) return written;
  }
  if (!read.ok()) {
    *imageFailed = true;
    (void)Fail(FailureWords(read, "", Words()));
  }
  return Status();
}

int Run(const PathList& args) {
  const std::string only = args.size() == 1 ? *args.first : "";
  if (only == "--help") return Finish(Put(kHelp), "");
  if (only == "--version") {
    return Finish(Put("d88info " D88CUT_VERSION "\n"), "");
  }
  Arguments arguments;
  int exitCode = 1;
  if (!ReadArguments(args, &arguments, &exitCode)) return exitCode;

  // One image: its report, whose failure ends the run as it would any.
  if (!arguments.summary && arguments.paths.size() == 1) {
    const ReportKind kind = arguments.svg    ? ReportKind::kSvg
                            : arguments.json ? ReportKind::kJson
                                             : ReportKind::kListing;
    const std::string path = *arguments.paths.first;
    MapOfArchive drawn;
    const Status written = WriteImageReport(kind, path.c_str(), Put, Words(), &drawn);
    if (drawn.notDrawn > 0) {
      // The map is of one image: the archive's others are named as unmapped.
      (void)Fail(SayCount(Words(),
                          "the map is of {member}; {count} more D88 image of the archive is not "
                          "drawn: unpack it to draw it",
                          "the map is of {member}; {count} more D88 images of the archive are not "
                          "drawn: unpack them to draw them",
                          drawn.notDrawn, {{"member", Escaped(drawn.member, false).c_str()}}));
    }
    return Finish(written, path);
  }
  bool imageFailed = false;
  const Status written =
      arguments.summary ? Summarize(arguments, &imageFailed) : ReportEach(arguments, &imageFailed);
  const int finished = Finish(written, "");
  return imageFailed ? 1 : finished;
}

}  // namespace

int ProgramMain(int argc, const char* const argv[]) {
  SetUtf8OutputCodePage();
  try {
    return Run({argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0)});
  } catch (const std::exception& failure) {  // out of memory, in practice
    return Fail(failure.what());
  }
}
