#include "tool/run.h"

#include <cstring>

#include "tool/cut_files.h"
#include "tool/extraction_plan.h"
#include "tool/messages.h"

namespace {

// The host failed while the disks were indexed or the first header was
// read: there is nothing to go by, which is no unsupported disk.
int ImageUnreadable(const D88Image& image, const char* path) {
  ReportOpenFailure();
  ReportImageReadFailure(path, ErrnoFailure(Failed::kRead, image.HostError()));
  return kExitUsageOrOpen;
}

}  // namespace

int RunD88Cut(D88Image& image, int argc, const char* const argv[]) {
  if (argc != 2) {
    // A process may be started with no argv[0] at all.
    ReportUsage(argc > 0 && argv[0] != nullptr ? argv[0] : "d88cut");
    return kExitUsageOrOpen;
  }
  const char* path = argv[1];
  // These two exact words only; any other argument is a path, so a file of
  // such a name is reached as ./--help.
  const bool help = std::strcmp(path, "--help") == 0;
  if (help || std::strcmp(path, "--version") == 0) {
    const Status said = help ? ReportHelp() : ReportVersion();
    if (said.ok()) return kExitDone;
    ReportStandardOutputFailure(said);
    return kExitOutputFailed;
  }
  if (!image.Open(path)) {
    if (image.HostErrorCount() > 0) return ImageUnreadable(image, path);
    ReportOpenFailure();
    return kExitUsageOrOpen;
  }
  const bool supported = SelectPlanDisk(image);
  if (image.HostErrorCount() > 0) return ImageUnreadable(image, path);
  if (!supported) {
    ReportUnsupportedDisk();
    return kExitUnsupportedDisk;
  }
  return RunExtractionPlan(image, path);
}
