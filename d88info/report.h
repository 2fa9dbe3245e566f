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
// words, and what d88cut would cut. Tracks are read through tracks as the
// listing comes to them. Returns false, with *listing untouched, when the
// host failed to read one.
bool FormatListing(const ImageReport& report, TrackReader& tracks, std::string* listing);

// The JSON document:
//   {"image", "disks": [{"index", "offset", "name", "name_hex", "media",
//   "media_name", "size", "tracks": [{"index", "offset", "records": [{"c",
//   "h", "r", "n", "count", "size"}]}]}], "plan": null or {"media_name",
//   "files": [{"name", "outcome", "missing": null or {"track", "c", "h",
//   "r"}}]}}
//
// It is handed to sink a piece at a time, and each track is read through
// tracks as the document comes to it, so that no track of thousands of
// records stands whole in memory as text. Returns false, handing nothing
// more to sink, once sink has turned a piece down or the host has failed
// to read a track (tracks then says why).
bool WriteJson(const ImageReport& report, TrackReader& tracks, const TextSink& sink);

#endif  // D88CUT_D88INFO_REPORT_H_
