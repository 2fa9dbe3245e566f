#include "tests/support/layout_disk.h"

#include <algorithm>

namespace fixture {
namespace {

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

Bytes LayoutSectors(const LayoutTrack& track, int first, int last) {
  Bytes out;
  for (int r = first; r <= last; ++r) {
    const Bytes data = Pattern(SeedOf(track, r), kLayoutSectorSize);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

}  // namespace fixture
