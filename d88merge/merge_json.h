// d88merge's report as one JSON document, made from the run's values
// (merge.h), keyed by disk, track and sector ID:
//   {"format_version", "output", "options": {"force", "majority"},
//    "dumps": [{"dump", "path", "disks", "shared_ids", "compared_ids",
//    "records_left", "data_left"}],
//    "disks": [{"index", "name", "media", "media_name", "write_protect",
//    "header_from", "held_by", "size", "tracks": [{"track", "held_by",
//    "records", "order_from", "alike", "decided", "sectors": [{"c", "h",
//    "r", "n", "choice", "from", "held", "whole", "clean", "taken",
//    "other_sides", "marks": [{"dumps", "deleted", "status", "words"}],
//    "bytes", "deleted", "status", "unusable"}], "unlisted",
//    "not_read_whole": {"track_bound", "share_spent"}, "duplicate_ids",
//    "left_out"}]}],
//    "files": [{"name", "dumps", "merge"}] or null, "output_bytes"}
// Dumps are numbered from 1, as the words say them; a set of dumps is an
// array of their numbers. The document is indented as d88info's is, but
// each track stands on one line, its sectors with it.
#ifndef D88CUT_D88MERGE_MERGE_JSON_H_
#define D88CUT_D88MERGE_MERGE_JSON_H_

#include <functional>
#include <string>

#include "d88merge/merge.h"
#include "host/status.h"

// Hands the document to sink a piece at a time, a track at most in each.
// Returns the sink's first failure, after which nothing more is handed.
Status WriteReportJson(const MergeReport& report,
                       const std::function<Status(const std::string&)>& sink);

#endif  // D88CUT_D88MERGE_MERGE_JSON_H_
