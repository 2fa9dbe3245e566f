#include "tool/extraction_plan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "tool/messages.h"
#include "tool/output_file.h"

namespace {

// Every read of the plan lands here, from offset 0.
unsigned char extractBuffer[kExtractBufferSize];

constexpr bool SliceFits(const Slice& slice) {
  return slice.offset >= 0 && slice.length > 0 && slice.length <= kExtractBufferSize - slice.offset;
}

template <std::size_t kCount>
constexpr bool SlicesFit(const Slice (&slices)[kCount], std::int32_t spanLength) {
  if (spanLength <= 0 || spanLength > kExtractBufferSize) return false;
  for (const Slice& slice : slices) {
    if (!SliceFits(slice)) return false;
  }
  return true;
}

static_assert(SlicesFit(kProgSlices, kProgSpan.length), "PROG lies within the buffer");
static_assert(SlicesFit(kDataSlices, kDataSpan.length), "DATA lies within the buffer");

enum class Wanted {
  kWholeSpan,    // PROG and DATA: all sectors of the span, or no file
  kFirstSector,  // MUS files: a file as soon as the first sector is there
};

// The sector where a run from `start` stopped after `whole` whole sectors.
SectorAddress SectorOfRun(const D88Image& image, SectorAddress start, int whole) {
  for (int i = 0; i < whole; ++i) start = image.NextSector(start);
  return start;
}

// Reads `length` bytes of sectors from `start` and writes the slices of them
// to `name`. Returns the outcome; every outcome but a complete cut is also
// reported on standard error.
CutOutcome CutSlices(D88Image& image, const char* name, const SectorAddress& start, int n,
                     int length, const Slice* slices, int sliceCount, Wanted wanted) {
  // The buffer is cleared as far as this file reaches, so whatever a short
  // read leaves out comes out as zeros and never as bytes of another file.
  int reach = length;
  for (int i = 0; i < sliceCount; ++i) reach = std::max(reach, slices[i].offset + slices[i].length);
  std::memset(extractBuffer, 0, static_cast<std::size_t>(reach));

  const int got =
      image.ReadSectors(start.track, start.c, start.h, start.r, n, extractBuffer, length);
  // Only a valid size code delivers anything, so the shift is safe once got > 0.
  const int wholeSectors = got == 0 ? 0 : got / (d88::kSectorLengthBase << n);
  const bool complete = got == length;
  if (!complete && (wanted == Wanted::kWholeSpan || got == 0)) {
    ReportNotCut(name, SectorOfRun(image, start, wholeSectors));
    return CutOutcome::kNotCut;
  }
  ReportCutting(name);
  if (!complete) ReportIncomplete(name, SectorOfRun(image, start, wholeSectors));

  OutputFile out;
  bool written = out.Create(name);
  for (int i = 0; written && i < sliceCount; ++i) {
    written =
        out.Write(extractBuffer + slices[i].offset, static_cast<std::size_t>(slices[i].length));
  }
  written = written && out.Commit();
  if (!written) {
    ReportOutputFailure(name, out.Failure());
    return CutOutcome::kWriteFailed;
  }
  return CutOutcome::kCut;
}

CutOutcome CutSpan(D88Image& image, const Span& span, int mediaType, const Slice* slices,
                   int sliceCount) {
  return CutSlices(image, span.name, {SpanTrack(span, mediaType), span.c, span.h, span.r},
                   kPlanSizeCode, span.length, slices, sliceCount, Wanted::kWholeSpan);
}

}  // namespace

int SpanTrack(const Span& span, int mediaType) {
  return mediaType == d88::kMedia2D ? span.track2d : span.track2dd;
}

int MusTrack(const CutEntry& entry, int mediaType) {
  return mediaType == d88::kMedia2D ? entry.h + 2 * entry.c : entry.track;
}

MusName::MusName(int row) : text() { std::snprintf(text, sizeof text, "MUS%02d", row); }

CutOutcome CutFile(D88Image& image, const char* name, int track, int c, int h, int r, int n,
                   int offset, int length) {
  if (!SliceFits({offset, length})) return CutOutcome::kNotCut;
  const Slice slice = {offset, length};
  return CutSlices(image, name, {track, c, h, r}, n, offset + length, &slice, 1,
                   Wanted::kFirstSector);
}

bool RunExtractionPlan(D88Image& image, int mediaType) {
  bool allWritten = true;
  const auto note = [&allWritten](CutOutcome outcome) {
    if (outcome == CutOutcome::kWriteFailed) allWritten = false;
  };
  note(CutSpan(image, kProgSpan, mediaType, kProgSlices, static_cast<int>(std::size(kProgSlices))));
  note(CutSpan(image, kDataSpan, mediaType, kDataSlices, static_cast<int>(std::size(kDataSlices))));
  for (int row = 0; kMusTable[row].track != 0; ++row) {
    const CutEntry& entry = kMusTable[row];
    note(CutFile(image, MusName(row).text, MusTrack(entry, mediaType), entry.c, entry.h, entry.r,
                 kPlanSizeCode, entry.offset, entry.length));
  }
  return allWritten;
}
