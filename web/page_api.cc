// What the page's worker calls in the module: one call answers an image as
// d88info and d88cut answer it, and another cuts from another disk of it.
// The image lies in the module's file system in memory, in a directory of
// its run, where d88cut leaves its files; the worker puts the image there
// and takes the files away. d88info's reports come from one inspection of
// the image, SHA-256 digests included (see host/sha256_web.cc), and go to
// the worker a piece at a time under their names; d88cut's console lines
// go to its descriptors 1 and 2, which the worker reads byte by byte.
#include <emscripten.h>

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "d88info/inspection.h"
#include "d88info/report.h"
#include "host/status.h"
#include "image/d88_format.h"
#include "image/d88_image.h"
#include "tool/cut_files.h"
#include "tool/extraction_plan.h"
#include "tool/run.h"

namespace {

// Hands the worker text[0, size) of report `name`, the next piece of it.
EM_JS(void, TakeReportText, (const char* name, const char* text, int size), {
  Module.d88cutTakeReportText(UTF8ToString(name), HEAPU8.slice(text, text + size));
});

// Tells the worker that report `name` stopped short: what failed, and the
// system's words for it.
EM_JS(void, TakeReportFailure, (const char* name, int failed, const char* reason), {
  Module.d88cutTakeReportFailure(UTF8ToString(name), failed, UTF8ToString(reason));
});

// A report's pieces are gathered up to this many bytes before they go to
// the worker: the JSON comes in pieces of a few bytes, and each crossing
// into the worker's JavaScript costs more than the piece.
constexpr std::size_t kReportChunk = std::size_t{1} << 16;

// d88info's reports, by the names the worker knows them by.
struct NamedReport {
  const char* name;
  ReportKind kind;
};
constexpr NamedReport kReports[] = {
    {"listing", ReportKind::kListing},
    {"json", ReportKind::kJson},
    {"svg", ReportKind::kSvg},
};

// Hands the worker report `named` of the inspected image, or why it stopped.
void HandOverReport(const NamedReport& named, const ImageReport& report, D88Image& image) {
  try {
    std::string gathered;
    const auto handOver = [&gathered, &named] {
      if (gathered.empty()) return;
      TakeReportText(named.name, gathered.data(), static_cast<int>(gathered.size()));
      gathered.clear();
    };
    TrackReader tracks(image);
    const Status status = WriteReport(
        named.kind, report, tracks,
        [&gathered, &handOver](const std::string& text) {
          gathered += text;
          if (gathered.size() >= kReportChunk) handOver();
          return Status();
        },
        Language());
    handOver();
    if (!status.ok()) {
      TakeReportFailure(named.name, static_cast<int>(status.failed), ReasonText(status).c_str());
    }
  } catch (const std::exception& failure) {  // out of memory, in practice
    TakeReportFailure(named.name, static_cast<int>(Failed::kNothing), failure.what());
  }
}

// Inspects the image at path once and hands the worker every report of it.
void HandOverReports(const char* path) {
  try {
    const auto image = std::make_unique<D88Image>();
    ImageReport report{};
    const Status inspected = InspectImage(*image, path, &report);
    for (const NamedReport& named : kReports) {
      if (inspected.ok()) {
        HandOverReport(named, report, *image);
      } else {
        TakeReportFailure(named.name, static_cast<int>(inspected.failed),
                          ReasonText(inspected).c_str());
      }
    }
  } catch (const std::exception& failure) {  // out of memory, in practice
    for (const NamedReport& named : kReports) {
      TakeReportFailure(named.name, static_cast<int>(Failed::kNothing), failure.what());
    }
  }
}

// The exit code the worker is given for a run that could not be made.
constexpr int kNoRun = -1;

// d88cut's own run on the image at path, from its command line.
int RunOwnCut(const char* path) {
  const std::unique_ptr<D88Image> image(new (std::nothrow) D88Image);
  if (!image) return kNoRun;
  // d88cut takes these two arguments for its options; "./" makes them a path.
  const bool option = std::strcmp(path, "--help") == 0 || std::strcmp(path, "--version") == 0;
  const std::string argument = option ? std::string("./") + path : std::string(path);
  const char* const argv[] = {"d88cut", argument.c_str(), nullptr};
  return RunD88Cut(*image, 2, argv);
}

}  // namespace

extern "C" {

// Answers the image at path: d88info's three reports, handed to the worker
// as they are written, then d88cut's own run in the current directory.
// Returns d88cut's exit code, or -1 when it could not be run.
EMSCRIPTEN_KEEPALIVE int d88web_answer(const char* path) {
  HandOverReports(path);
  return RunOwnCut(path);
}

// Cuts the planned files from disk `disk` (1 or more) of the image at path
// into the current directory, as d88cut would cut them from the first: the
// plan run on that disk, which the worker offers only where d88info found
// the files there. Returns d88cut's exit code, or -1 when that disk cannot
// be selected.
EMSCRIPTEN_KEEPALIVE int d88web_cut(const char* path, int disk) {
  const std::unique_ptr<D88Image> image(new (std::nothrow) D88Image);
  if (!image || disk < 1) return kNoRun;
  if (!image->Open(path) || !SelectPlanDisk(*image, disk) || image->HostErrorCount() > 0) {
    return kNoRun;
  }
  return RunExtractionPlan(*image, path);
}

// The name of the plan's file `index`, in the order d88cut cuts them, or
// null past the last: the order of the files in the worker's zip. The
// names are the same on both editions of the disk.
EMSCRIPTEN_KEEPALIVE const char* d88web_planned_file(int index) {
  static char name[sizeof(PlannedFile::name)];
  if (index < 0 || index >= kPlannedFileCount) return nullptr;
  std::memcpy(name, PlannedFileAt(index, d88::kMedia2DD).name, sizeof name);
  return name;
}

}  // extern "C"
