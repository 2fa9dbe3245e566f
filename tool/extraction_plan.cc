#include "tool/extraction_plan.h"

#include <algorithm>
#include <cstring>

namespace {

// Every read of the plan lands here, from offset 0.
unsigned char extractBuffer[kExtractBufferSize];

constexpr int kPlanSectorSize = d88::kSectorLengthBase << kPlanSizeCode;

constexpr bool SliceFits(const Slice& slice) {
  return slice.offset >= 0 && slice.length > 0 && slice.length <= kExtractBufferSize - slice.offset;
}

constexpr bool ReadFits(std::int32_t length) { return length > 0 && length <= kExtractBufferSize; }

template <std::size_t kCount>
constexpr bool SlicesFit(const Slice (&slices)[kCount], std::int32_t spanLength) {
  if (!ReadFits(spanLength)) return false;
  for (const Slice& slice : slices) {
    if (!SliceFits(slice)) return false;
  }
  return true;
}

constexpr bool MusRowsFit() {
  for (int row = 0; row < MusRowCount(); ++row) {
    const CutEntry& entry = kMusTable[row];
    if (!SliceFits({entry.offset, entry.length})) return false;
  }
  return true;
}

static_assert(SlicesFit(kProgSlices, kProgSpan.length), "PROG lies within the buffer");
static_assert(SlicesFit(kDataSlices, kDataSpan.length), "DATA lies within the buffer");
static_assert(MusRowsFit(), "every MUS file lies within the buffer");

constexpr int SectorsOf(std::int32_t length) {
  return (length + kPlanSectorSize - 1) / kPlanSectorSize;
}

constexpr bool FewEnoughSectors() {
  for (int row = 0; row < MusRowCount(); ++row) {
    const CutEntry& entry = kMusTable[row];
    if (SectorsOf(entry.offset + entry.length) > kMostSectorsOfAFile) return false;
  }
  return SectorsOf(kProgSpan.length) <= kMostSectorsOfAFile &&
         SectorsOf(kDataSpan.length) <= kMostSectorsOfAFile;
}
static_assert(FewEnoughSectors(), "no planned file is read from more than kMostSectorsOfAFile");

bool IsSupportedMedia(int mediaType) {
  return mediaType == d88::kMedia2DD || mediaType == d88::kMedia2D;
}

void CopyName(const char* name, char (&to)[8]) {
  std::size_t i = 0;
  for (; i + 1 < sizeof to && name[i] != '\0'; ++i) to[i] = name[i];
  to[i] = '\0';
}

template <std::size_t kCount>
PlannedFile FromSpan(const Span& span, int mediaType, const Slice (&slices)[kCount]) {
  PlannedFile file{};
  CopyName(span.name, file.name);
  file.first = {SpanTrack(span, mediaType), span.c, span.h, span.r};
  file.length = span.length;
  file.wholeRead = true;
  file.slices = slices;
  file.sliceCount = static_cast<std::int32_t>(kCount);
  return file;
}

PlannedFile FromMusRow(int row, int mediaType) {
  const CutEntry& entry = kMusTable[row];
  PlannedFile file{};
  CopyName(MusName(row).text, file.name);
  file.first = {MusTrack(entry, mediaType), entry.c, entry.h, entry.r};
  file.length = entry.offset + entry.length;
  file.wholeRead = false;
  file.single = {entry.offset, entry.length};
  file.sliceCount = 1;
  return file;
}

// How far into the buffer the file's read and slices reach, or -1 when
// they do not lie within it.
int Reach(const PlannedFile& file) {
  if (!ReadFits(file.length) || file.sliceCount < 0) return -1;
  int reach = file.length;
  for (int i = 0; i < file.sliceCount; ++i) {
    const Slice& slice = file.Slices()[i];
    if (!SliceFits(slice)) return -1;
    reach = std::max(reach, slice.offset + slice.length);
  }
  return reach;
}

// Whether any of file's slices takes a byte of [from, from + count) of the read.
bool SlicesTake(const PlannedFile& file, int from, int count) {
  for (int i = 0; i < file.sliceCount; ++i) {
    const Slice& slice = file.Slices()[i];
    if (slice.offset < from + count && from < slice.offset + slice.length) return true;
  }
  return false;
}

// The sectors of the last read whose bytes the file holds and whose
// headers mark them, in the order of the read. A sector's bytes are those
// it copied, a short sector's few included; a sector read only to be there
// (DATA's R 3 to R 5) gives the file none.
void NoteMarkedSectors(const D88Image& image, const PlannedFile& file, int copied, FileRead* read) {
  read->markedCount = 0;
  const int count = std::min(image.RunSectorCount(), kMostSectorsOfAFile);
  for (int i = 0; i < count; ++i) {
    const RunSector sector = image.RunSectorAt(i);
    const int from = i * kPlanSectorSize;
    const int bytes = std::min(kPlanSectorSize, copied - from);
    if (bytes <= 0 || !d88::IsMarked(sector.deleted, sector.status) ||
        !SlicesTake(file, from, bytes)) {
      continue;
    }
    read->marked[read->markedCount++] = {sector.at, sector.deleted, sector.status};
  }
}

// The sector where a run from `start` stopped after `whole` whole sectors.
SectorAddress SectorOfRun(const D88Image& image, SectorAddress start, int whole) {
  for (int i = 0; i < whole; ++i) start = image.NextSector(start);
  return start;
}

}  // namespace

int SpanTrack(const Span& span, int mediaType) {
  return mediaType == d88::kMedia2D ? span.track2d : span.track2dd;
}

int MusTrack(const CutEntry& entry, int mediaType) {
  return mediaType == d88::kMedia2D ? entry.h + 2 * entry.c : entry.track;
}

MusName::MusName(int row) : text{'M', 'U', 'S'} {
  // "MUS%02d": the table has far fewer than 100 rows.
  text[3] = static_cast<char>('0' + row / 10 % 10);
  text[4] = static_cast<char>('0' + row % 10);
}

PlannedFile PlannedFileAt(int index, int mediaType) {
  if (index == 0) return FromSpan(kProgSpan, mediaType, kProgSlices);
  if (index == 1) return FromSpan(kDataSpan, mediaType, kDataSlices);
  if (index >= 2 && index < kPlannedFileCount) return FromMusRow(index - 2, mediaType);
  return PlannedFile{};
}

bool SelectPlanDisk(D88Image& image, int index) {
  // A disk that is not there leaves the media type at -1, which the check
  // below turns away.
  (void)image.SelectDisk(index);
  image.SetSectorRange(kPlanFirstSector, kPlanLastSector);
  return IsSupportedMedia(image.MediaType());
}

int PlannedSectors(const D88Image& image, const PlannedFile& file, SectorAddress* sectors,
                   int capacity) {
  if (!ReadFits(file.length)) return 0;
  const int count = SectorsOf(file.length);
  SectorAddress at = file.first;
  for (int i = 0; i < count; ++i) {
    if (i < capacity) sectors[i] = at;
    at = image.NextSector(at);
  }
  return count;
}

FileRead ReadPlannedFile(D88Image& image, const PlannedFile& file) {
  const int reach = Reach(file);
  if (reach < 0) return {ReadOutcome::kNotCut, file.first, Status(), 0, {}};

  const int errorsBefore = image.HostErrorCount();
  const SectorAddress& first = file.first;
  int copied = 0;
  const int got = image.ReadSectors(first.track, first.c, first.h, first.r, kPlanSizeCode,
                                    extractBuffer, file.length, &copied);
  // What the read did not reach is cleared, so that it comes out as zeros
  // and never as bytes of another file; a short sector's own bytes stay.
  std::memset(extractBuffer + copied, 0, static_cast<std::size_t>(reach - copied));
  // A sector the host failed to read may well be on the disk: the file is
  // neither cut nor called missing.
  if (image.HostErrorCount() != errorsBefore) {
    return {ReadOutcome::kReadFailed, first, ErrnoFailure(Failed::kRead, image.HostError()), 0, {}};
  }
  FileRead read{ReadOutcome::kComplete, first, Status(), 0, {}};
  if (got != file.length) {
    read.missing = SectorOfRun(image, first, got / kPlanSectorSize);
    read.outcome = file.wholeRead || got == 0 ? ReadOutcome::kNotCut : ReadOutcome::kIncomplete;
  }
  if (read.outcome != ReadOutcome::kNotCut) NoteMarkedSectors(image, file, copied, &read);
  return read;
}

int GatherPlannedFile(const PlannedFile& file, unsigned char* bytes, int capacity) {
  int size = 0;
  for (int i = 0; i < file.sliceCount; ++i) {
    const Slice& slice = file.Slices()[i];
    if (!SliceFits(slice) || slice.length > capacity - size) return -1;
    std::memcpy(bytes + size, extractBuffer + slice.offset, static_cast<std::size_t>(slice.length));
    size += slice.length;
  }
  return size;
}
