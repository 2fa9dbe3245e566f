// d88info: shows what a D88 image holds, as d88cut's reader sees it, and
// what d88cut would cut from it, without writing anything.
#include <exception>
#include <string>
#include <vector>

#include "d88info/inspection.h"
#include "d88info/report.h"
#include "d88info/words.h"
#include "host/entry.h"
#include "host/report_stream.h"
#include "host/status.h"

namespace {

constexpr char kUsage[] = "Usage: d88info [--json | --svg] [--] IMAGE\n";

constexpr char kHelp[] =
    "Usage: d88info [--json | --svg] [--] IMAGE\n"
    "\n"
    "Shows what the D88 (or D77) floppy image IMAGE holds, as d88cut reads it:\n"
    "every disk with its name, media type and size, every track with its\n"
    "records (C, H, R, N, sector count and data size), what stands out about\n"
    "them, and what d88cut would cut from the first disk. Writes nothing.\n"
    "\n"
    "  --json      one JSON document instead of the listing\n"
    "  --svg       one SVG picture instead: a map of each disk, track by track\n"
    "  --          what follows is IMAGE, even when it starts with a dash\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "Exit status: 0 when the image was read, whatever it holds; 1 for wrong\n"
    "arguments, or an image that cannot be opened or read, or a report that\n"
    "cannot be written.\n";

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

// A failure, in the words that d88info tells it with; the path shown as
// the listing shows it, so that no byte of it reaches the terminal raw.
std::string Describe(const Status& status, const std::string& rawPath) {
  const std::string reason = ReasonText(status).c_str();
  const std::string path = Escaped(rawPath, false);
  switch (status.failed) {
    case Failed::kOpen:
      return "cannot open " + path + ": " + reason;
    case Failed::kStandardOutput:
      return "cannot write standard output: " + reason;
    default:
      return "cannot read " + path + ": " + reason;
  }
}

Status Put(const std::string& text) { return WriteReport(text.data(), text.size()); }

// Exit 0 when the report was written whole and standard output closed;
// else 1, with the report's own failure said first and a failure of
// standard output as it closed said too.
int Finish(const Status& written, const std::string& path) {
  const Status closed = FinishReport();
  if (!written.ok()) (void)Fail(Describe(written, path));
  if (!closed.ok() && written.failed != Failed::kStandardOutput) (void)Fail(Describe(closed, path));
  return written.ok() && closed.ok() ? 0 : 1;
}

struct Arguments {
  ReportKind report = ReportKind::kListing;
  std::string path;
};

// Reads [--json | --svg] [--] IMAGE. Returns false, after saying why, when the
// arguments are not of that form.
bool ReadArguments(const std::vector<std::string>& args, Arguments* read, int* exitCode) {
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    const bool json = arg == "--json";
    if ((json || arg == "--svg") && read->report == ReportKind::kListing) {
      read->report = json ? ReportKind::kJson : ReportKind::kSvg;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      // --help and --version stand alone; anything else that starts with a
      // dash is an option d88info does not know.
      const bool known = json || arg == "--svg" || arg == "--help" || arg == "--version";
      *exitCode = known ? Usage() : Usage("unknown option " + Escaped(arg, false));
      return false;
    }
    break;
  }
  if (args.size() - i != 1) {
    *exitCode = Usage();
    return false;
  }
  read->path = args[i];
  if (read->path.empty()) {
    *exitCode = Usage("the image path is empty");
    return false;
  }
  return true;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--help") return Finish(Put(kHelp), "");
  if (args.size() == 1 && args[0] == "--version") {
    return Finish(Put("d88info " D88CUT_VERSION "\n"), "");
  }
  Arguments arguments;
  int exitCode = 1;
  if (!ReadArguments(args, &arguments, &exitCode)) return exitCode;

  return Finish(WriteImageReport(arguments.report, arguments.path.c_str(), Put), arguments.path);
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
