// make_merge_seeds: writes fuzz_merge's starting corpus, one input a file
// (see merge_input.h), into the directory given: dumps of the layout disk,
// whole and worn in the ways a merge meets, two or three at a time.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/merge_input.h"
#include "tests/support/d88_writer.h"
#include "tests/support/hostile_images.h"
#include "tests/support/layout_disk.h"

namespace {

using fixture::Disk;
using fixture::Edition;

constexpr Edition k2DD = Edition::k2DD;

Disk Layout(const std::function<void(Disk&)>& damage = [](Disk&) {}) {
  Disk disk = fixture::LayoutDisk(k2DD);
  damage(disk);
  return disk;
}

void Crc(Disk& disk, const fixture::LayoutTrack& track, int r, int at) {
  fixture::Sector* sector = fixture::FindSector(disk, track, k2DD, r);
  sector->status = 0xB0;
  sector->data[static_cast<std::size_t>(at)] ^= 0xFF;
}

struct Seed {
  const char* name;
  std::uint8_t options;
  std::function<std::vector<fuzz::Bytes>()> dumps;
};

fuzz::Bytes Build(const Disk& disk) { return fixture::BuildDisk(disk); }

std::vector<Seed> Seeds() {
  using fixture::kDataTrack;
  using fixture::kMusTrack;
  using fixture::kProgTrack;
  return {
      {"same-twice", 0, [] { return std::vector<fuzz::Bytes>{Build(Layout()), Build(Layout())}; }},
      {"crc-here-and-there", 0,
       [] {
         return std::vector<fuzz::Bytes>{
             Build(Layout([](Disk& d) { Crc(d, kProgTrack, 3, 10); })),
             Build(Layout([](Disk& d) { Crc(d, kMusTrack, 1, 20); }))};
       }},
      {"three-for-a-majority", 3,
       [] {
         return std::vector<fuzz::Bytes>{Build(Layout([](Disk& d) { Crc(d, kDataTrack, 2, 1); })),
                                         Build(Layout([](Disk& d) { Crc(d, kDataTrack, 2, 2); })),
                                         Build(Layout([](Disk& d) { Crc(d, kDataTrack, 2, 3); }))};
       }},
      {"lost-and-short", 1,
       [] {
         return std::vector<fuzz::Bytes>{
             Build(Layout([](Disk& d) { fixture::RemoveSector(d, kProgTrack, k2DD, 4); })),
             Build(Layout([](Disk& d) {
               fixture::FindSector(d, kMusTrack, k2DD, 5)->data.resize(300);
             })),
             Build(Layout([](Disk& d) { d.tracks.erase(kDataTrack.track2dd); }))};
       }},
      {"clean-copies-differ", 1,
       [] {
         return std::vector<fuzz::Bytes>{
             Build(Layout([](Disk& d) { fixture::FindSector(d, kProgTrack, k2DD, 2)->data[0] = 1; })),
             Build(Layout()), Build(Layout())};
       }},
      {"another-disk-forced", 4,
       [] { return std::vector<fuzz::Bytes>{Build(Layout()), Build(fixture::Full2ddDisk())}; }},
      {"media-differs", 0,
       [] {
         return std::vector<fuzz::Bytes>{Build(Layout()), Build(fixture::LayoutDisk(Edition::k2D))};
       }},
      {"several-disks", 0,
       [] {
         return std::vector<fuzz::Bytes>{fixture::BuildImage({Layout(), Layout()}),
                                         Build(Layout())};
       }},
      {"truncated", 0,
       [] {
         fuzz::Bytes cut = Build(Layout());
         cut.resize(cut.size() - 700);
         return std::vector<fuzz::Bytes>{Build(Layout()), cut};
       }},
      {"wide-tracks", 0,
       [] {
         return std::vector<fuzz::Bytes>{Build(fixture::WideTrackDisk(600)),
                                         Build(fixture::WideTrackDisk(600))};
       }},
      {"one-run", 0,
       [] { return std::vector<fuzz::Bytes>{fixture::OneRunDisk(1u << 16), Build(Layout())}; }},
  };
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s directory\n", argv[0]);
    return 1;
  }
  for (const Seed& seed : Seeds()) {
    const fuzz::MergeInput input{seed.options, seed.dumps()};
    const std::string path = std::string(argv[1]) + "/" + seed.name + ".merge";
    if (!fixture::WriteFile(path, fuzz::JoinMergeInput(input))) {
      std::fprintf(stderr, "make_merge_seeds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
