#include "d88info/report.h"

#include <memory>

#include "d88info/archive_walk.h"

namespace {

// The map of an archive is of its first member that is a D88 image, the
// others counted in *drawn; of the archive's own bytes when it holds none.
Status WriteArchiveSvg(const ImageReport& report, TrackReader& tracks, const TextSink& sink,
                       const Language& language, MapOfArchive* drawn) {
  ArchiveOutcome outcome;
  Status status;
  const Status walked = WalkArchive(
      report.path, report.notD88.archive,
      [&](const ArchiveMember& member) {
        if (member.kind != MemberKind::kImage) return Status();
        if (!drawn->member.empty()) {
          ++drawn->notDrawn;
          return Status();
        }
        drawn->member = member.place.name;
        TrackReader memberTracks(*member.image);
        status = WriteSvg(*member.report, memberTracks, sink, language);
        return status;
      },
      &outcome);
  if (!walked.ok() || !drawn->member.empty()) return walked.ok() ? status : walked;
  return WriteSvg(report, tracks, sink, language);
}

}  // namespace

Status WriteImageReport(ReportKind kind, const char* path, const TextSink& sink,
                        const Language& language, MapOfArchive* drawn) {
  // The reader lives only as long as the report, which closes the image;
  // on the heap, for its stream's buffer.
  const auto image = std::make_unique<D88Image>();
  ImageReport report{};
  const Status inspected = InspectImage(*image, path, &report);
  if (!inspected.ok()) return inspected;
  TrackReader tracks(*image);
  return WriteReport(kind, report, tracks, sink, language, drawn);
}

Status WriteReport(ReportKind kind, const ImageReport& report, TrackReader& tracks,
                   const TextSink& sink, const Language& language, MapOfArchive* drawn) {
  const bool archive = report.notD88.cause == NotD88Cause::kArchive;
  switch (kind) {
    case ReportKind::kListing:
      return archive ? WriteArchiveListing(report, sink, language)
                     : WriteListing(report, tracks, sink, language);
    case ReportKind::kJson:
    case ReportKind::kJsonLine:
      return WriteJson(report, tracks, sink, kind == ReportKind::kJsonLine);
    case ReportKind::kSvg:
      break;
  }
  MapOfArchive ignored;
  return archive ? WriteArchiveSvg(report, tracks, sink, language, drawn != nullptr ? drawn : &ignored)
                 : WriteSvg(report, tracks, sink, language);
}
