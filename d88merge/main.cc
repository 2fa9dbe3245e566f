// d88merge: joins several dumps of one worn disk into one D88 image that
// holds, sector by sector, the best copy any dump holds, and says what it
// took from where and what d88cut cuts from each dump and from the result.
#include <exception>
#include <string>
#include <vector>

#include "d88info/text.h"
#include "d88info/words.h"
#include "d88merge/merge.h"
#include "d88merge/merge_json.h"
#include "d88merge/merge_words.h"
#include "host/entry.h"
#include "host/report_stream.h"
#include "host/status.h"
#include "host/stop_requests.h"

namespace {

// The exit codes of a run.
constexpr int kExitDone = 0;
constexpr int kExitUsageOrOpen = 1;   // wrong arguments, a dump that cannot be opened, or refused
constexpr int kExitOutputFailed = 3;  // the output, or the report, could not be written
constexpr int kExitReadFailed = 4;    // the host failed to read a dump

constexpr char kUsage[] =
    "Usage: d88merge [--json] [--force] [--majority] -o OUT [--] DUMP DUMP...\n";

constexpr char kHelp[] =
    "Usage: d88merge [--json] [--force] [--majority] -o OUT [--] DUMP DUMP...\n"
    "\n"
    "Joins several D88 (or D77) dumps of one worn disk into one image, OUT,\n"
    "that holds sector by sector the best copy any dump holds: a whole copy\n"
    "with no error beats a short one or one with an error; where whole clean\n"
    "copies differ, the one most dumps hold, a tie going to the earliest dump.\n"
    "Says on standard output which sectors came from which dump and why, the\n"
    "sectors still unusable, and what d88cut cuts from each dump and from OUT.\n"
    "OUT is written under a temporary name and renamed into place; it is\n"
    "never one of the dumps.\n"
    "\n"
    "  -o OUT      the image to write (replaced if it exists)\n"
    "  --json      the report as one JSON document\n"
    "  --force     merge dumps that share few sector IDs with the first\n"
    "  --majority  where no dump holds a sector clean, a byte-wise majority of\n"
    "              three or more copies, still marked as they are\n"
    "  --          what follows are DUMPs, even when they start with a dash\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "Exit status: 0 OUT was written; 1 wrong arguments, a dump that cannot be\n"
    "opened, or dumps that are refused (another media type, probably another\n"
    "disk, OUT one of them); 3 OUT or the report could not be written; 4 the\n"
    "host failed to read a dump.\n";

// The one place where d88merge's own lines on standard error are made.
int Fail(const std::string& words, int exitCode) {
  const std::string line = "d88merge: " + words + "\n";
  SayOnStandardError(line.data(), line.size());
  return exitCode;
}

int Usage(const std::string& why) {
  if (!why.empty()) (void)Fail(why, kExitUsageOrOpen);
  SayOnStandardError(kUsage, sizeof kUsage - 1);
  return kExitUsageOrOpen;
}

Status Put(const std::string& text) { return WriteReport(text.data(), text.size()); }

struct Arguments {
  bool json = false;
  MergeOptions options;
  bool hasOut = false;
  std::string out;
  std::vector<std::string> dumps;
};

// Reads the command line into *read. Returns why it is not of the usage's
// form, or empty when it is.
std::string ReadArguments(const std::vector<std::string>& args, Arguments* read) {
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "-o") {
      if (read->hasOut) return "-o is given twice: there is one output";
      if (i + 1 >= args.size()) return "-o needs the output's path after it";
      read->hasOut = true;
      read->out = args[++i];
      continue;
    }
    bool* option = arg == "--json"       ? &read->json
                   : arg == "--force"    ? &read->options.force
                   : arg == "--majority" ? &read->options.majority
                                         : nullptr;
    if (option != nullptr) {
      if (*option) return arg + " is given twice";
      *option = true;
      continue;
    }
    if (arg == "--help" || arg == "--version") return arg + " stands alone";
    if (arg.size() > 1 && arg[0] == '-') return "unknown option " + Escaped(arg, false);
    break;
  }
  read->dumps.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  if (!read->hasOut) return "-o OUT names the image to write";
  if (read->out.empty()) return "the output's path is empty";
  if (read->dumps.size() < 2) return "at least two dumps are merged";
  if (read->dumps.size() > static_cast<std::size_t>(kMostDumpsMerged)) {
    return "at most " + std::to_string(kMostDumpsMerged) + " dumps are merged at once";
  }
  if (read->options.majority && read->dumps.size() < 3) {
    return "--majority needs three dumps or more: two copies make no majority";
  }
  for (const std::string& dump : read->dumps) {
    if (dump.empty()) return "a dump's path is empty";
  }
  return "";
}

// The exit code for a failure of the run, once it is said.
int RunFailed(const Status& status, const MergeReport& report) {
  const bool ofADump = report.dump >= 0;
  const int code = status.failed == Failed::kOpen              ? kExitUsageOrOpen
                   : status.failed == Failed::kRead && ofADump ? kExitReadFailed
                                                               : kExitOutputFailed;
  return Fail(RunFailureWords(status, report), code);
}

// Writes the report and closes standard output. Returns the exit code.
int PutReport(const Arguments& arguments, const MergeReport& report, int exitCode) {
  const Status written = arguments.json ? WriteReportJson(report, Put) : Put(ReportText(report));
  const Status closed = FinishReport();
  const Status failure = !written.ok() ? written : closed;
  if (!failure.ok()) return Fail(RunFailureWords(failure, MergeReport{}), kExitOutputFailed);
  return exitCode;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "--version")) {
    const Status written = Put(args[0] == "--help" ? kHelp : "d88merge " D88CUT_VERSION "\n");
    const Status closed = FinishReport();
    const Status failure = !written.ok() ? written : closed;
    if (failure.ok()) return kExitDone;
    return Fail(RunFailureWords(failure, MergeReport{}), kExitOutputFailed);
  }
  Arguments arguments;
  const std::string wrong = ReadArguments(args, &arguments);
  if (!wrong.empty()) return Usage(wrong);

  MergeReport report;
  const Status status = MergeDumps(arguments.dumps, arguments.out, arguments.options, &report);
  if (report.refusal != Refusal::kNone) return Fail(RefusalWords(report), kExitUsageOrOpen);
  if (!status.ok() && (status.failed != Failed::kRead || report.dump >= 0)) {
    return RunFailed(status, report);
  }
  // OUT is in place, but could not be read back for d88cut's verdicts: the
  // report says so too.
  const int exitCode = status.ok() ? kExitDone : RunFailed(status, report);
  return PutReport(arguments, report, exitCode);
}

}  // namespace

int ProgramMain(int argc, const char* const argv[]) {
  InstallStopHandlers();
  SetUtf8OutputCodePage();
  try {
    return Run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  } catch (const std::exception& failure) {  // out of memory, in practice
    return Fail(failure.what(), kExitUsageOrOpen);
  }
}
