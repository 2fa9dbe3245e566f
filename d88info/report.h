// The two forms of d88info's report: a listing for a person, and one JSON
// document for programs.
#ifndef D88CUT_D88INFO_REPORT_H_
#define D88CUT_D88INFO_REPORT_H_

#include <string>

#include "d88info/inspection.h"

// The listing: a line per disk and per track, what stands out said in
// words, and what d88cut would cut.
std::string FormatListing(const ImageReport& report);

// The JSON document:
//   {"image", "disks": [{"index", "offset", "name", "name_hex", "media",
//   "media_name", "size", "tracks": [{"index", "offset", "records": [{"c",
//   "h", "r", "n", "count", "size"}]}]}], "plan": null or {"media_name",
//   "files": [{"name", "outcome", "missing": null or {"track", "c", "h",
//   "r"}}]}}
std::string FormatJson(const ImageReport& report);

#endif  // D88CUT_D88INFO_REPORT_H_
