/*
 * Builds in-memory test disks and, separately, works out the bytes that should be cut from the
 * complete layout disk. Both sides meet in SeedOf: LayoutDisk fills its sectors from those seeds
 * and LayoutSectors regenerates the patterns from the same ones. The expected files therefore
 * never read a Disk, and stay the same after a test has damaged one through FindSector or
 * RemoveSector.
 */
#include "tests/support/layout_disk.h"

#include <algorithm>

namespace fixture {
namespace {

// Uses the 2DD index for both editions, which is why their contents agree. R stays below 16, so no
// two layout sectors share a seed: R 2 of PROG's track gets 17 * 16 + 2 = 274.
std::uint32_t SeedOf(const LayoutTrack& track, int r) {
  return static_cast<std::uint32_t>(track.track2dd * 16 + r);
}

}  // namespace

Disk LayoutDisk(Edition edition) {
  Disk disk;
  disk.name = edition == Edition::k2DD ? "LAYOUT 2DD" : "LAYOUT 2D";
  disk.mediaType = edition == Edition::k2DD ? 0x10 : 0x00;
  for (const LayoutTrack& track : kLayoutTracks) {
    std::vector<Sector>& sectors = disk.tracks[track.Index(edition)];
    for (int r = 1; r <= 5; ++r) {
      sectors.push_back(MakeSector(track.c, track.h, r, 3, kLayoutSectorSize, SeedOf(track, r)));
    }
  }
  return disk;
}

Disk EmptyDisk(std::uint8_t media, const std::string& name) {
  Disk disk;
  disk.mediaType = media;
  disk.name = name;
  return disk;
}

Disk Full2ddDisk() {
  Disk disk = EmptyDisk(0x10, "FULL 2DD");
  for (int t = 0; t < 160; ++t) {
    for (int r = 1; r <= 16; ++r) {
      // Even with R up to 16 the seeds do not collide: track 0 ends at 16 and track 1 starts at
      // 17.
      disk.tracks[t].push_back(
          MakeSector(t / 2, t % 2, r, 1, 256, static_cast<std::uint32_t>(t * 16 + r)));
    }
  }
  return disk;
}

Disk WideTrackDisk(int records) {
  Disk disk;
  disk.name = "WIDE TRACKS";
  disk.mediaType = 0x10;
  for (const LayoutTrack& track : kLayoutTracks) {
    // C, H and R of 255 lie on no track of the layout; N is the plan's own.
    disk.tracks[track.track2dd].assign(static_cast<std::size_t>(records),
                                       MakeSector(255, 255, 255, 3, 0, 0));
  }
  return disk;
}

// The pointer goes into the track's own vector, so adding or removing sectors there can leave it
// dangling. If several sectors carry R, the first is returned.
Sector* FindSector(Disk& disk, const LayoutTrack& track, Edition edition, int r) {
  std::vector<Sector>& sectors = disk.tracks[track.Index(edition)];
  const auto found =
      std::find_if(sectors.begin(), sectors.end(), [r](const Sector& s) { return s.r == r; });
  return found == sectors.end() ? nullptr : &*found;
}

void RemoveSector(Disk& disk, const LayoutTrack& track, Edition edition, int r) {
  std::vector<Sector>& sectors = disk.tracks[track.Index(edition)];
  sectors.erase(
      std::remove_if(sectors.begin(), sectors.end(), [r](const Sector& s) { return s.r == r; }),
      sectors.end());
}

// Iterating the map from LayoutFiles gives another order, with DATA before PROG.
const std::vector<std::string> kLayoutFileNames = {"PROG",  "DATA",  "MUS00",
                                                   "MUS01", "MUS02", "MUS03"};

namespace {

Bytes Slices(Bytes span, const std::vector<std::pair<int, int>>& slices) {
  Bytes out;
  for (const auto& [offset, length] : slices) {
    const std::size_t end = static_cast<std::size_t>(offset + length);
    // PROG needs this padding: its last record starts at 7 + 259 * 15 = 3892 and ends at 4147, 51
    // bytes past the 4096 of its four sectors, and those 51 come out as zeros.
    if (span.size() < end) span.resize(end, 0);
    out.insert(out.end(), span.begin() + offset, span.begin() + offset + length);
  }
  return out;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

std::map<std::string, Bytes> LayoutFiles() {
  // PROG: sixteen records of 255 bytes, 259 apart after a 7-byte lead, from R 2-5.
  std::vector<std::pair<int, int>> records;
  for (int k = 0; k < 16; ++k) records.push_back({7 + 259 * k, 255});
  return {
      {"PROG", Slices(LayoutSectors(kProgTrack, 2, 5), records)},
      {"DATA", Slices(LayoutSectors(kDataTrack, 1, 5),
                      {{303, 238}, {545, 255}, {804, 255}, {1063, 255}, {1322, 255}, {1581, 213}})},
      {"MUS00", LayoutSectors(kMusTrack, 1, 1)},
      {"MUS01", LayoutSectors(kMusTrack, 2, 2)},
      {"MUS02", LayoutSectors(kMusTrack, 3, 4)},
      {"MUS03", Join(LayoutSectors(kMusTrack, 5, 5), LayoutSectors(kMusNextTrack, 1, 1))},
  };
}

Bytes LayoutSectors(const LayoutTrack& track, int first, int last) {
  Bytes out;
  for (int r = first; r <= last; ++r) {
    const Bytes data = Pattern(SeedOf(track, r), kLayoutSectorSize);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

}  // namespace fixture
