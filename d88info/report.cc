#include "d88info/report.h"

#include <memory>

Status WriteImageReport(ReportKind kind, const char* path, const TextSink& sink,
                        const Language& language) {
  // The reader lives only as long as the report, which closes the image;
  // on the heap, for its stream's buffer.
  const auto image = std::make_unique<D88Image>();
  ImageReport report{};
  const Status inspected = InspectImage(*image, path, &report);
  if (!inspected.ok()) return inspected;
  TrackReader tracks(*image);
  return WriteReport(kind, report, tracks, sink, language);
}

Status WriteReport(ReportKind kind, const ImageReport& report, TrackReader& tracks,
                   const TextSink& sink, const Language& language) {
  switch (kind) {
    case ReportKind::kListing:
      return WriteListing(report, tracks, sink, language);
    case ReportKind::kJson:
    case ReportKind::kJsonLine:
      return WriteJson(report, tracks, sink, kind == ReportKind::kJsonLine);
    case ReportKind::kSvg:
      break;
  }
  return WriteSvg(report, tracks, sink, language);
}
