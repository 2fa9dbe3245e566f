// d88info: shows what a D88 image holds, as d88cut's reader sees it, and
// what d88cut would cut from it, without writing anything.
#include <exception>
#include <string>
#include <vector>

#include "d88info/catalogs.h"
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

struct Arguments {
  bool json = false;
  bool summary = false;
  bool svg = false;
  std::vector<std::string> paths;
};

// Reads [--json] [--summary] [--] IMAGE... or --svg [--] IMAGE. Returns
// false, after saying why, when the arguments are not of that form.
bool ReadArguments(const std::vector<std::string>& args, Arguments* read, int* exitCode) {
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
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
  read->paths.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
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
  for (const std::string& path : read->paths) {
    if (path.empty()) {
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
  for (const std::string& path : arguments.paths) {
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

// A line for each image, in JSON Lines as each is read, or as text with
// its columns lined up once all are.
Status Summarize(const Arguments& arguments, bool* imageFailed) {
  Summary summary(Words());
  for (const std::string& path : arguments.paths) {
    Status status;
    const SummaryRow row = summary.Add(path, &status);
    if (!status.ok()) {
      *imageFailed = true;
      (void)Fail(FailureWords(status, path, Words()));
    }
    if (arguments.json) {
      const Status written = Put(SummaryJsonLine(row));
      if (!written.ok()) return written;
    } else {
      summary.Keep(row);
    }
  }
  return arguments.json ? Status() : summary.WriteText(Put);
}

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--help") return Finish(Put(kHelp), "");
  if (args.size() == 1 && args[0] == "--version") {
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
    const std::string& path = arguments.paths.front();
    return Finish(WriteImageReport(kind, path.c_str(), Put, Words()), path);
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
    return Run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  } catch (const std::exception& failure) {  // out of memory, in practice
    return Fail(failure.what());
  }
}
