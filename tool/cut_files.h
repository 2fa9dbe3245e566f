// d88cut's walk of the plan: each planned file read and, unless that found
// nothing to cut, written to the current directory, with what was done said
// on the console.
#ifndef D88CUT_TOOL_CUT_FILES_H_
#define D88CUT_TOOL_CUT_FILES_H_

#include "image/d88_image.h"
#include "tool/exit_codes.h"
#include "tool/extraction_plan.h"

// What a run of the plan did, for its exit code.
struct CutRun {
  const char* imagePath;      // as given, for the messages
  bool progressLost = false;  // standard output failed (and that was said)
  bool writeFailed = false;   // a file was read but could not be written
  bool readFailed = false;    // the host failed to read a file's sectors
};

// Reads file and, unless that found nothing to cut, writes it to the
// current directory, saying on the console what it did; notes failures in run.
void CutFile(D88Image& image, const PlannedFile& file, CutRun* run);

// Cuts every planned file, in order, from the selected disk of image, which
// SelectPlanDisk accepted. Returns kExitDone, kExitOutputFailed or
// kExitReadFailed, whatever the disk held.
int RunExtractionPlan(D88Image& image, const char* imagePath);

#endif  // D88CUT_TOOL_CUT_FILES_H_
