// The two forms of d88info's report: a listing for a person, and one JSON
// document for programs.
#ifndef D88CUT_D88INFO_REPORT_H_
#define D88CUT_D88INFO_REPORT_H_

#include <functional>
#include <string>

#include "d88info/inspection.h"

// Takes a piece of a report's text in order; false when it could not.
using TextSink = std::function<bool(const std::string& text)>;

// The listing: a line per disk and per track, what stands out said in
// words, and what d88cut would cut.
std::string FormatListing(const ImageReport& report);

// The JSON document:
//   {"image", "disks": [{"index", "offset", "name", "name_hex", "media",
//   "media_name", "size", "tracks": [{"index", "offset", "records": [{"c",
//   "h", "r", "n", "count", "size"}]}]}], "plan": null or {"media_name",
//   "files": [{"name", "outcome", "missing": null or {"track", "c", "h",
//   "r"}}]}}
//
// It is handed to sink a piece at a time, so that no track of thousands of
// records stands whole in memory as text. Returns false once the sink has
// turned a piece down; nothing is handed to it after that.
bool WriteJson(const ImageReport& report, const TextSink& sink);

#endif  // D88CUT_D88INFO_REPORT_H_
