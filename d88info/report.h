// d88info's reports of one image: a listing for a person, one JSON
// document for programs, and a map (SVG) to look at. Each is handed to a
// sink a piece at a time, each track read through a TrackReader as the
// report comes to it, so that no report of a hostile image stands whole in
// memory before it is written.
#ifndef D88CUT_D88INFO_REPORT_H_
#define D88CUT_D88INFO_REPORT_H_

#include <functional>
#include <string>

#include "d88info/inspection.h"
#include "tool/plan_words.h"

// Takes a piece of a report's text in order. Returns the failure of
// kStandardOutput when it could not, if any.
using TextSink = std::function<Status(const std::string& text)>;

// The listing: a line per disk and per track, what stands out said in
// words, and what d88cut would cut, in language. Returns the first
// failure, of the sink or of the host, after which nothing more is handed
// to sink.
Status WriteListing(const ImageReport& report, TrackReader& tracks, const TextSink& sink,
                    const Language& language);

// The listing of a file that is an archive (report.notD88 says so): what
// it is and what d88cut makes of it, then each member in turn, a member
// that is a D88 image listed as WriteListing lists a file, with how to
// unpack it, each other member on a line, and how the archive ended.
// Returns the first failure of the sink or of the host.
Status WriteArchiveListing(const ImageReport& report, const TextSink& sink,
                           const Language& language);

// The JSON document, whose keys doc/d88info.md lists and whose words are
// English always: programs read it. With oneLine, the same document is
// written on one line, as JSON Lines holds one. Returns the first failure,
// of the sink or of the host, after which nothing more is handed to sink.
Status WriteJson(const ImageReport& report, TrackReader& tracks, const TextSink& sink,
                 bool oneLine = false);

// The map, in language: each disk's panel, its answer first, then a row
// per cylinder and a block per record, filled by the record's states, the
// plan's sectors outlined on the first disk and the missing ones drawn
// where they would be. Each track is read through tracks once, and what it
// draws kept until the picture, whose size comes first, is written.
// Returns the first failure, of the sink or of the host.
Status WriteSvg(const ImageReport& report, TrackReader& tracks, const TextSink& sink,
                const Language& language);

// An image that could not be opened or read, as the line of JSON Lines that
// stands in its document's place: {"format_version", "image", "error"}.
std::string ImageFailureJsonLine(const std::string& path, const std::string& error);

// The forms of the report: the listing, the JSON document indented or on
// one line (for JSON Lines, a line an image), the map.
enum class ReportKind { kListing, kJson, kJsonLine, kSvg };

// Which member of an archive a map is of, when it is of one: the first
// that is a D88 image; the map is of one image, so the others are counted.
struct MapOfArchive {
  std::string member;  // its name, as the reports give it; empty when none
  int notDrawn = 0;    // the archive's other members that are D88 images
};

// Hands sink the report of kind of an image already inspected, its tracks
// read through tracks, in language (the JSON's words aside), as
// WriteImageReport does after its inspection. Returns the first failure,
// of the sink or of the host.
Status WriteReport(ReportKind kind, const ImageReport& report, TrackReader& tracks,
                   const TextSink& sink, const Language& language,
                   MapOfArchive* drawn = nullptr);

// Inspects the image at path and hands its report of kind to sink, as one
// run of d88info writes it, in language (the JSON's words aside): for a
// file that is an archive, its members' reports (see WriteArchiveListing,
// and the JSON's "contents"), and a map of its first D88 image, which
// *drawn names when given. Returns the first failure: kOpen when the image
// cannot be opened, kRead when the host fails to read it, or the sink's.
Status WriteImageReport(ReportKind kind, const char* path, const TextSink& sink,
                        const Language& language, MapOfArchive* drawn = nullptr);

#endif  // D88CUT_D88INFO_REPORT_H_
