#include "d88info/report.h"

Status WriteImageReport(ReportKind kind, const char* path, const TextSink& sink) {
  // The reader lives only as long as the report, which closes the image.
  D88Image image;
  ImageReport report{};
  const Status inspected = InspectImage(image, path, &report);
  if (!inspected.ok()) return inspected;
  TrackReader tracks(image);
  switch (kind) {
    case ReportKind::kListing:
      return WriteListing(report, tracks, sink);
    case ReportKind::kJson:
    case ReportKind::kJsonLine:
      return WriteJson(report, tracks, sink, kind == ReportKind::kJsonLine);
    case ReportKind::kSvg:
      break;
  }
  return WriteSvg(report, tracks, sink);
}
