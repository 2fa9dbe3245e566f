// What the page's worker calls in the module: d88info's three reports and
// d88cut's run, both as the programs make them, and the archive of the
// files a run leaves. The image and the files lie in the module's
// file system in memory; the worker puts the image there and takes the
// files away. Reports go to the worker a piece at a time, as d88info
// writes them to standard output; d88cut's console lines go to its
// descriptors 1 and 2, which the worker reads byte by byte.
#include <emscripten.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "d88info/inspection.h"
#include "d88info/report.h"
#include "host/status.h"
#include "image/d88_image.h"
#include "tool/cut_files.h"
#include "tool/extraction_plan.h"
#include "tool/run.h"
#include "web/zip_archive.h"

namespace {

// Hands the worker text[0, size) of the report being written.
EM_JS(void, TakeReportText, (const char* text, int size),
      { Module.d88cutReportPieces.push(HEAPU8.slice(text, text + size)); });

// Tells the worker why a report stopped: what failed, and the system's words.
EM_JS(void, TakeReportFailure, (int failed, const char* reason),
      { Module.d88cutReportFailure = {failed : failed, reason : UTF8ToString(reason)}; });

// A report's pieces are gathered up to this many bytes before they go to
// the worker: the JSON comes in pieces of a few bytes, and each crossing
// into the worker's JavaScript costs more than the piece.
constexpr std::size_t kReportChunk = std::size_t{1} << 16;

// The kind of a report as the worker numbers them.
constexpr ReportKind kReportKinds[] = {ReportKind::kListing, ReportKind::kJson, ReportKind::kSvg};

ZipArchive archive;
std::vector<std::uint8_t> finishedArchive;

}  // namespace

extern "C" {

// Writes report `kind` (0 listing, 1 JSON, 2 SVG) of the image at path.
// Returns 1 when it was written whole, 0 after TakeReportFailure.
EMSCRIPTEN_KEEPALIVE int d88web_report(int kind, const char* path) {
  if (kind < 0 || kind > 2) return 0;
  try {
    std::string gathered;
    const auto handOver = [&gathered] {
      TakeReportText(gathered.data(), static_cast<int>(gathered.size()));
      gathered.clear();
    };
    const Status status =
        WriteImageReport(kReportKinds[kind], path, [&gathered, &handOver](const std::string& text) {
          gathered += text;
          if (gathered.size() >= kReportChunk) handOver();
          return Status();
        },
        Language());
    handOver();
    if (status.ok()) return 1;
    TakeReportFailure(static_cast<int>(status.failed), ReasonText(status).c_str());
  } catch (const std::exception& failure) {  // out of memory, in practice
    TakeReportFailure(static_cast<int>(Failed::kNothing), failure.what());
  }
  return 0;
}

// Cuts the planned files from disk `disk` of the image at path into the
// current directory. Disk 0 is d88cut's own run, from its command line;
// another disk is the plan run on that one, which the worker offers only
// where it is 2D or 2DD. Returns d88cut's exit code, or -1 when that disk
// cannot be selected.
EMSCRIPTEN_KEEPALIVE int d88web_cut(const char* path, int disk) {
  D88Image image;
  if (disk == 0) {
    const char* const argv[] = {"d88cut", path, nullptr};
    return RunD88Cut(image, 2, argv);
  }
  if (!image.Open(path) || !SelectPlanDisk(image, disk) || image.HostErrorCount() > 0) return -1;
  return RunExtractionPlan(image, path);
}

// Inspects the image at path as every report does, and keeps nothing: what
// the worker runs to learn which digests the reports will ask it for (see
// host/sha256_web.cc). Returns 1 when the image could be read.
EMSCRIPTEN_KEEPALIVE int d88web_inspect(const char* path) {
  try {
    D88Image image;
    ImageReport report{};
    return InspectImage(image, path, &report).ok() ? 1 : 0;
  } catch (const std::exception&) {  // out of memory, in practice
    return 0;
  }
}

// Adds a member to the archive being made. Returns 1, or 0 when it does not fit.
EMSCRIPTEN_KEEPALIVE int d88web_zip_add(const char* name, const std::uint8_t* data, int size,
                                        int year, int month, int day, int hour, int minute,
                                        int second) {
  return archive.Add(name, data, static_cast<std::size_t>(size),
                     {year, month, day, hour, minute, second})
             ? 1
             : 0;
}

// Finishes the archive, which stays at the pointer returned, *size bytes,
// until the next one is finished.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* d88web_zip_finish(int* size) {
  finishedArchive = archive.Finish();
  *size = static_cast<int>(finishedArchive.size());
  return finishedArchive.data();
}

}  // extern "C"
