// make_merge_seeds: writes fuzz_merge's starting corpus, one input a file
// (see merge_input.h), into the directory given: dumps of one disk, whole
// and worn in the ways a merge meets, two or three at a time. Most are of a
// small disk of short sectors, so that the fuzzer's inputs stay small and
// quick; two hold PROG's track of the layout disk, so that d88cut's
// verdicts are reached, whole and not.
#include <functional>
#include <string>
#include <vector>

#include "fuzz/merge_input.h"
#include "tests/support/d88_writer.h"
#include "tests/support/layout_disk.h"

namespace {

using fixture::Disk;
using fixture::Edition;
using fixture::MakeSector;

// Two tracks of five 128-byte sectors.
Disk Small(const std::function<void(Disk&)>& wear = [](Disk&) {}) {
  Disk disk = fixture::EmptyDisk(0x10, "SMALL");
  for (int track = 0; track < 2; ++track) {
    for (int r = 1; r <= 5; ++r) {
      disk.tracks[track].push_back(
          MakeSector(0, track, r, 0, 128, static_cast<std::uint32_t>(track * 8 + r)));
    }
  }
  wear(disk);
  return disk;
}

fixture::Sector& SectorOf(Disk& disk, int track, int r) {
  return disk.tracks[track][static_cast<std::size_t>(r - 1)];
}

void Crc(Disk& disk, int track, int r, std::size_t at) {
  fixture::Sector& sector = SectorOf(disk, track, r);
  sector.status = 0xB0;
  sector.data[at] ^= 0xFF;
}

void LayoutCrc(Disk& disk, const fixture::LayoutTrack& track, int r) {
  fixture::Sector* sector = fixture::FindSector(disk, track, Edition::k2DD, r);
  sector->status = 0xB0;
  sector->data[10] ^= 0xFF;
}

fuzz::Bytes Build(const Disk& disk) { return fixture::BuildDisk(disk); }

struct Seed {
  const char* name;
  std::uint8_t options;
  std::vector<fuzz::Bytes> dumps;
};

std::vector<Seed> Seeds() {
  Disk layout = fixture::LayoutDisk(Edition::k2DD);
  for (const fixture::LayoutTrack& track : fixture::kLayoutTracks) {
    if (track.track2dd != fixture::kProgTrack.track2dd) layout.tracks.erase(track.track2dd);
  }
  Disk layoutProg = layout;
  LayoutCrc(layoutProg, fixture::kProgTrack, 3);
  Disk layoutLost = layout;
  fixture::RemoveSector(layoutLost, fixture::kProgTrack, Edition::k2DD, 5);
  Disk other = fixture::EmptyDisk(0x10, "OTHER");
  for (int r = 1; r <= 8; ++r) other.tracks[0].push_back(MakeSector(9, 9, r, 1, 256, 77));
  Disk wide = fixture::EmptyDisk(0x10, "WIDE");
  wide.tracks[1].assign(600, MakeSector(0, 1, 1, 0, 0, 0));
  fuzz::Bytes truncated = Build(Small());
  truncated.resize(truncated.size() - 60);
  return {
      {"prog-same-twice", 8, {Build(layout), Build(layout)}},
      {"prog-crc-and-lost", 0, {Build(layoutProg), Build(layoutLost)}},
      {"crc-here-and-there",
       8,
       {Build(Small([](Disk& d) { Crc(d, 0, 2, 1); })),
        Build(Small([](Disk& d) { Crc(d, 1, 4, 2); }))}},
      {"three-for-a-majority",
       11,
       {Build(Small([](Disk& d) { Crc(d, 0, 1, 1); })),
        Build(Small([](Disk& d) { Crc(d, 0, 1, 2); })),
        Build(Small([](Disk& d) { Crc(d, 0, 1, 3); }))}},
      {"lost-and-short",
       1,
       {Build(Small([](Disk& d) { d.tracks[0].erase(d.tracks[0].begin() + 3); })),
        Build(Small([](Disk& d) { SectorOf(d, 1, 5).data.resize(50); })),
        Build(Small([](Disk& d) { d.tracks.erase(1); }))}},
      {"clean-copies-differ",
       9,
       {Build(Small([](Disk& d) { SectorOf(d, 0, 2).data[0] ^= 1; })), Build(Small()),
        Build(Small([](Disk& d) { SectorOf(d, 0, 2).deleted = 0x10; }))}},
      {"another-disk-forced", 4, {Build(Small()), Build(other)}},
      {"media-differs", 0, {Build(Small()), Build(Small([](Disk& d) { d.mediaType = 0x00; }))}},
      {"several-disks", 8, {fixture::BuildImage({Small(), Small()}), Build(Small())}},
      {"truncated", 0, {Build(Small()), truncated}},
      {"wide-track", 8, {Build(wide), Build(wide)}},
  };
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<fixture::NamedImage> inputs;
  for (const Seed& seed : Seeds()) {
    inputs.push_back({std::string(seed.name) + ".merge", [seed] {
                        return fuzz::JoinMergeInput({seed.options, seed.dumps});
                      }});
  }
  return fixture::WriteNamedImagesIntoArgument(argc, argv, inputs);
}
