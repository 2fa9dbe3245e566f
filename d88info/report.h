// The two forms of d88info's report: a listing for a person, and one JSON
// document for programs.
#ifndef D88CUT_D88INFO_REPORT_H_
#define D88CUT_D88INFO_REPORT_H_

#include <functional>
#include <string>

#include "d88info/inspection.h"

// Takes a piece of a report's text in order. Returns the failure of
// kStandardOutput when it could not, if any.
using TextSink = std::function<Status(const std::string& text)>;

// The listing: a line per disk and per track, what stands out said in
// words, and what d88cut would cut. It is handed to sink a line at a time,
// and each track is read through tracks as the listing comes to it.
// Returns the first failure, of the sink or of the host, after which
// nothing more is handed to sink.
Status WriteListing(const ImageReport& report, TrackReader& tracks, const TextSink& sink);

// The JSON document:
//   {"image", "disks": [{"index", "offset", "name", "name_hex", "media",
//   "media_name", "size", "tracks": [{"index", "offset", "records": [{"c",
//   "h", "r", "n", "count", "density", "deleted", "status", "marks",
//   "size"}], "unlisted_records", "all_counted"}]}], "plan": null or
//   {"media_name", "files": [{"name", "outcome", "missing": null or
//   {"track", "c", "h", "r"}, "marked": [{"track", "c", "h", "r",
//   "marks"}]}]}}
//
// It is handed to sink a piece at a time, and each track is read through
// tracks as the document comes to it, so that no track of thousands of
// records stands whole in memory as text. Returns the first failure, of
// the sink or of the host, after which nothing more is handed to sink.
//
// With oneLine, the same document is written on one line, as JSON Lines
// holds one.
Status WriteJson(const ImageReport& report, TrackReader& tracks, const TextSink& sink,
                 bool oneLine = false);

// The SVG document: a map of each disk, its answer first, then a row per
// cylinder and a block per record, filled by the record's states, the
// plan's sectors outlined on the first disk and the missing ones drawn
// where they would be. Each track is read through tracks once, and what it
// draws kept until the picture, whose size comes first, is written.
// Returns the first failure, of the sink or of the host.
Status WriteSvg(const ImageReport& report, TrackReader& tracks, const TextSink& sink);

// An image that could not be opened or read, as the line of JSON Lines that
// stands in its document's place: {"format_version", "image", "error"}.
std::string ImageFailureJsonLine(const std::string& path, const std::string& error);

// The forms of the report: the listing, the JSON document indented or on
// one line (for JSON Lines, a line an image), the map.
enum class ReportKind { kListing, kJson, kJsonLine, kSvg };

// Inspects the image at path and hands its report of kind to sink, as one
// run of d88info writes it. Returns the first failure: kOpen when the image
// cannot be opened, kRead when the host fails to read it, or the sink's.
Status WriteImageReport(ReportKind kind, const char* path, const TextSink& sink);

#endif  // D88CUT_D88INFO_REPORT_H_
