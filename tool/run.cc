#include "tool/run.h"

#include "tool/extraction_plan.h"
#include "tool/messages.h"

namespace {

bool IsSupportedMedia(int mediaType) {
  return mediaType == d88::kMedia2DD || mediaType == d88::kMedia2D;
}

}  // namespace

int RunD88Cut(D88Image& image, int argc, const char* const argv[]) {
  if (argc != 2) {
    // A process may be started with no argv[0] at all.
    ReportUsage(argc > 0 && argv[0] != nullptr ? argv[0] : "d88cut");
    return kExitUsageOrOpen;
  }
  if (!image.Open(argv[1])) {
    ReportOpenFailure();
    return kExitUsageOrOpen;
  }
  // Only the first disk counts. A file with none leaves the media type at
  // -1, which the check below turns away.
  image.SelectDisk(0);
  image.SetSectorRange(kPlanFirstSector, kPlanLastSector);
  const int mediaType = image.MediaType();
  if (!IsSupportedMedia(mediaType)) {
    ReportUnsupportedDisk();
    return kExitUnsupportedDisk;
  }
  return RunExtractionPlan(image, mediaType) ? kExitDone : kExitOutputFailed;
}
