// make_sample_disk: writes a made-up D88 image in the layout d88cut knows,
// so the tool can be tried without a disk of one's own.
//
//   make_sample_disk [--2d] [file]
//
// The image holds only the tracks the plan reads, R 1 to 5 of 1,024 bytes
// each. Every byte that goes into an output file is readable text that names
// the file it belongs to; the bytes the tool drops are the format's filler
// 0xE5. With --2d the same content is laid out as a 2D disk.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "image/d88_image.h"
#include "tests/support/d88_writer.h"
#include "tool/extraction_plan.h"

namespace {

using fixture::Bytes;

constexpr std::uint8_t kFiller = 0xE5;  // what a freshly formatted sector holds
constexpr int kSectorSize = 1024;

// The sectors of the disk, by track index and then R.
using SectorMap = std::map<int, std::map<int, fixture::Sector>>;

// Text for `length` bytes of file `name`, slice `index`.
Bytes SliceText(const char* name, int index, int length) {
  char line[96];
  std::snprintf(line, sizeof line, "%s part %02d: made-up bytes of the d88cut sample disk. ", name,
                index + 1);
  Bytes out;
  while (static_cast<int>(out.size()) < length) {
    for (const char* p = line; *p != '\0' && static_cast<int>(out.size()) < length; ++p) {
      out.push_back(static_cast<std::uint8_t>(*p));
    }
  }
  out.back() = '\n';
  return out;
}

// Lays the bytes of a run that starts at `at` into sectors of the map.
void PlaceRun(SectorMap& sectors, SectorAddress at, const Bytes& run) {
  D88Image walker;
  walker.SetSectorRange(kPlanFirstSector, kPlanLastSector);
  for (std::size_t done = 0; done < run.size(); done += kSectorSize) {
    fixture::Sector& sector = sectors[at.track][at.r];
    sector.c = static_cast<std::uint8_t>(at.c);
    sector.h = static_cast<std::uint8_t>(at.h);
    sector.r = static_cast<std::uint8_t>(at.r);
    sector.n = kPlanSizeCode;
    sector.data.assign(kSectorSize, kFiller);
    for (std::size_t i = 0; i < kSectorSize && done + i < run.size(); ++i) {
      sector.data[i] = run[done + i];
    }
    at = walker.NextSector(at);
  }
}

// A run of `length` bytes of filler with each slice's text at its offset;
// what lies past the run is not on the disk.
Bytes RunWithSlices(const char* name, int length, const Slice* slices, int count) {
  Bytes run(static_cast<std::size_t>(length), kFiller);
  for (int i = 0; i < count; ++i) {
    const Bytes text = SliceText(name, i, slices[i].length);
    for (int j = 0; j < slices[i].length && slices[i].offset + j < length; ++j) {
      run[static_cast<std::size_t>(slices[i].offset + j)] = text[static_cast<std::size_t>(j)];
    }
  }
  return run;
}

void PlaceSpan(SectorMap& sectors, const Span& span, int mediaType, const Slice* slices,
               int count) {
  PlaceRun(sectors, {SpanTrack(span, mediaType), span.c, span.h, span.r},
           RunWithSlices(span.name, span.length, slices, count));
}

fixture::Disk SampleDisk(bool is2d) {
  SectorMap sectors;
  const int mediaType = is2d ? d88::kMedia2D : d88::kMedia2DD;
  PlaceSpan(sectors, kProgSpan, mediaType, kProgSlices, static_cast<int>(std::size(kProgSlices)));
  PlaceSpan(sectors, kDataSpan, mediaType, kDataSlices, static_cast<int>(std::size(kDataSlices)));
  for (int row = 0; kMusTable[row].track != 0; ++row) {
    const CutEntry& entry = kMusTable[row];
    const Slice slice = {entry.offset, entry.length};
    PlaceRun(sectors, {MusTrack(entry, mediaType), entry.c, entry.h, entry.r},
             RunWithSlices(MusName(row).text, entry.offset + entry.length, &slice, 1));
  }

  fixture::Disk disk;
  disk.name = is2d ? "D88CUT SAMPLE 2D" : "D88CUT SAMPLE2DD";
  disk.mediaType = static_cast<std::uint8_t>(mediaType);
  for (auto& [track, byR] : sectors) {
    // A formatted track holds every sector of the range, used or not.
    const fixture::Sector& any = byR.begin()->second;
    for (int r = kPlanFirstSector; r <= kPlanLastSector; ++r) {
      if (byR.count(r) != 0) continue;
      fixture::Sector blank = any;
      blank.r = static_cast<std::uint8_t>(r);
      blank.data.assign(kSectorSize, kFiller);
      byR[r] = blank;
    }
    for (auto& [r, sector] : byR) disk.tracks[track].push_back(sector);
  }
  return disk;
}

}  // namespace

int main(int argc, char* argv[]) {
  bool is2d = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--2d") == 0) {
      is2d = true;
    } else if (path == nullptr && argv[i][0] != '-') {
      path = argv[i];
    } else {
      std::fprintf(stderr, "Usage: %s [--2d] [file]\n", argv[0]);
      return 1;
    }
  }
  if (path == nullptr) path = is2d ? "sample-2d.d88" : "sample-2dd.d88";
  if (!fixture::WriteFile(path, fixture::BuildDisk(SampleDisk(is2d)))) {
    std::fprintf(stderr, "make_sample_disk: cannot write %s\n", path);
    return 1;
  }
  std::printf("wrote %s (%s)\n", path, is2d ? "2D" : "2DD");
  return 0;
}
