// Everything d88merge says in words, made from the run's values (merge.h)
// in this one place: the report on standard output, and the lines on
// standard error. The phrases stand in one table (merge_words.cc), with
// numbered places for what they name, so that a second language is a
// second table.
#ifndef D88CUT_D88MERGE_MERGE_WORDS_H_
#define D88CUT_D88MERGE_MERGE_WORDS_H_

#include <string>

#include "d88merge/merge.h"
#include "host/status.h"

// The report for a person: the dumps, each disk's tracks with the sectors
// that needed a choice and why, the sectors still unusable, and what
// d88cut cuts from each dump alone and from the merge, a line each.
std::string ReportText(const MergeReport& report);

// Why a run merged nothing, as the line after "d88merge: ":
//   "b.d88 is refused: its disk 0 is 2D (media 0x00), dump 1's is 2DD (media 0x10)".
std::string RefusalWords(const MergeReport& report);

// A failure of the run, as the line after "d88merge: ": "cannot open
// a.d88: No such file or directory", "cannot read a.d88: Input/output
// error", "cannot write out.d88: No space left on device", "cannot read
// out.d88 back: ...". Paths are escaped as d88info shows them.
std::string RunFailureWords(const Status& status, const MergeReport& report);

// A set of dumps in words: "dump 2", "dumps 1 and 3", "dumps 1 to 4 and
// 6", "both dumps", "all 3 dumps" (count: the dumps of the run).
std::string DumpListWords(DumpSet dumps, int count);

#endif  // D88CUT_D88MERGE_MERGE_WORDS_H_
