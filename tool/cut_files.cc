/*
 * Walks the plan one file at a time. Each read fills a buffer that all planned files share, so a
 * file's slices are gathered and written before the next read overwrites them. Failures are noted
 * in a CutRun and the walk goes on; the exit code is chosen from those notes at the end.
 */
#include "tool/cut_files.h"

#include <cerrno>

#include "tool/messages.h"
#include "tool/whole_file.h"

namespace {

// Writes the file's slices of the buffer, gathered, to its name.
Status WriteSlices(const PlannedFile& file) {
  unsigned char bytes[kLargestPlannedFile];
  const int size = GatherPlannedFile(file, bytes, kLargestPlannedFile);
  // Only a plan whose slices lie outside its own tables gets here.
  if (size < 0) return ErrnoFailure(Failed::kWrite, EFBIG);
  WholeFile out;
  Status status = out.Create(file.name, "d88cut");
  if (status.ok()) status = out.Write(bytes, static_cast<std::size_t>(size));
  // Reached only when Create and Write both succeeded; the first failure is the status returned.
  if (status.ok()) status = out.Commit();
  return status;
}

}  // namespace

void CutFile(D88Image& image, const PlannedFile& file, CutRun* run) {
  const FileRead read = ReadPlannedFile(image, file);
  switch (read.outcome) {
    case ReadOutcome::kReadFailed:
      ReportReadFailure(file.name, run->imagePath, read.status);
      run->readFailed = true;
      return;
    case ReadOutcome::kNotCut:
      // Sets no flag, so a file the disk lacks does not change the exit code.
      ReportVerdict(file.name, read);
      return;
    case ReadOutcome::kComplete:
    case ReadOutcome::kIncomplete:
      break;
  }
  // After one failed progress line no more are tried, but files are still written.
  if (!run->progressLost) {
    const Status said = ReportCutting(file.name);
    if (!said.ok()) {
      run->progressLost = true;
      ReportStandardOutputFailure(said);
    }
  }
  if (read.outcome == ReadOutcome::kIncomplete) ReportVerdict(file.name, read);
  for (int i = 0; i < read.markedCount; ++i) ReportMarkedSector(file.name, read.marked[i]);
  const Status written = WriteSlices(file);
  if (!written.ok()) {
    ReportOutputFailure(file.name, written);
    run->writeFailed = true;
  }
}

int RunExtractionPlan(D88Image& image, const char* imagePath) {
  CutRun run;
  run.imagePath = imagePath;
  const int mediaType = image.MediaType();
  for (int index = 0; index < kPlannedFileCount; ++index) {
    CutFile(image, PlannedFileAt(index, mediaType), &run);
  }
  // Read failures outrank output failures: a run with both returns 4, not 3.
  if (run.readFailed) return kExitReadFailed;
  if (run.writeFailed || run.progressLost) return kExitOutputFailed;
  return kExitDone;
}
