// d88info: shows what a D88 image holds, as d88cut's reader sees it, and
// what d88cut would cut from it, without writing anything.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "d88info/inspection.h"
#include "d88info/report.h"

namespace {

constexpr char kUsage[] = "Usage: d88info [--json] IMAGE\n";

constexpr char kHelp[] =
    "Usage: d88info [--json] IMAGE\n"
    "\n"
    "Shows what the D88 (or D77) floppy image IMAGE holds, as d88cut reads it:\n"
    "every disk with its name, media type and size, every track with its\n"
    "records (C, H, R, N, sector count and data size), what stands out about\n"
    "them, and what d88cut would cut from the first disk. Writes nothing.\n"
    "\n"
    "  --json      one JSON document instead of the listing\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "Exit status: 0 when the image was read, whatever it holds; 1 for wrong\n"
    "arguments, or an image that cannot be opened or read.\n";

int Fail(const std::string& line) {
  (void)std::fputs(("d88info: " + line + "\n").c_str(), stderr);
  return 1;
}

std::string Reason(int reason, const char* otherwise) {
  return reason != 0 ? std::strerror(reason) : otherwise;
}

bool Put(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// Exit 0 once everything written has reached standard output, else 1 with why.
int Finish(bool written) {
  if (written && std::fflush(stdout) == 0) return 0;
  return Fail(std::string("cannot write standard output: ") + Reason(errno, "write failed"));
}

int Print(const std::string& text) { return Finish(Put(text)); }

int Usage() {
  (void)std::fputs(kUsage, stderr);
  return 1;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--help") return Print(kHelp);
  if (args.size() == 1 && args[0] == "--version") return Print("d88info " D88CUT_VERSION "\n");
  bool json = false;
  std::string path;
  if (args.size() == 2 && args[0] == "--json") {
    json = true;
    path = args[1];
  } else if (args.size() == 1) {
    path = args[0];
  } else {
    return Usage();
  }
  // Whatever starts with a dash is an option; a file of such a name is ./-name.
  if (path.empty() || path[0] == '-') {
    if (path != "--json") (void)std::fprintf(stderr, "d88info: unknown option %s\n", path.c_str());
    return Usage();
  }

  D88Image image;
  ImageReport report{};
  int reason = 0;
  switch (InspectImage(image, path.c_str(), &report, &reason)) {
    case Inspection::kCannotOpen:
      return Fail("cannot open " + path + ": " + Reason(reason, "it cannot be opened"));
    case Inspection::kHostFailed:
      return Fail("cannot read " + path + ": " + Reason(reason, "the read failed"));
    case Inspection::kDone:
      break;
  }
  TrackReader tracks(image);
  std::string listing;
  const bool written =
      json ? WriteJson(report, tracks, Put) : FormatListing(report, tracks, &listing);
  if (tracks.Failed()) {
    return Fail("cannot read " + path + ": " + Reason(tracks.Reason(), "the read failed"));
  }
  return json ? Finish(written) : Print(listing);
}

int RunGuarded(const std::vector<std::string>& args) {
  try {
    return Run(args);
  } catch (const std::exception& failure) {  // out of memory, in practice
    return Fail(failure.what());
  }
}

}  // namespace

#if defined(_WIN32)
// Platform-specific: the Windows entry takes the command line as UTF-16.
#include "tool/utf8_arguments.h"

int wmain(int argc, wchar_t* argv[]) {
  std::vector<std::string> args = Utf8Arguments(argc, argv);
  if (!args.empty()) args.erase(args.begin());
  return RunGuarded(args);
}
#else
int main(int argc, char* argv[]) {
  return RunGuarded(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
