// make_test_images: writes the images that the browser tests open the map
// (and the page) on, one D88 image a file, into the directory given, each
// named for what it shows:
//
//   complete      the layout d88cut knows, 2DD, every file there
//   damaged       PROG lacks R 4, MUS02's R 4 holds 300 bytes, MUS03's next track is gone
//   marked        the planned sectors carry every mark a header can
//   truncated     the file ends inside track 116's R 4, tracks past it lie past the end
//   2hd           a 2HD disk, which d88cut turns away
//   two-disks     a 2HD disk, then the program's disk: d88cut reads only the first
//   full          a full 2DD disk of another format, 160 tracks of 16 sectors
//   shift-jis     the complete disk named in Shift_JIS
//   markup-script, markup-img
//                 the complete disk named with markup, as an attacker would
//   hostile-4mib  64 disks whose tracks all run into one run of records
//   hidden-prog   the complete disk whose track 17 opens with 100 empty records
//   mixed-ids     a track whose records differ in C and H
//   two-absent    PROG lacks R 4 and R 5: a mark for each
//   under-c8      track 17's records carry C 8 where the plan reads C 4
//   zip           a ZIP archive, noise after its signature, taken for an image
//   control-name  the complete disk named with control bytes, drawn escaped
//   name-...      the complete disk under file names that draw wide or tall:
//                 ampersands, signs, Cyrillic capitals, three-em dashes,
//                 stacked combining marks
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/d88_writer.h"
#include "tests/support/damage_cases.h"
#include "tests/support/hostile_images.h"
#include "tests/support/layout_disk.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using fixture::Edition;

Disk Complete() { return fixture::LayoutDisk(Edition::k2DD); }

Bytes Damaged() {
  Disk disk = Complete();
  fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 4);
  fixture::FindSector(disk, fixture::kMusTrack, Edition::k2DD, 4)->data.resize(300);
  disk.tracks.erase(fixture::kMusNextTrack.track2dd);
  return fixture::BuildDisk(disk);
}

Bytes Marked() {
  for (const fixture::DamageCase& c : fixture::MarkedCases()) {
    if (std::string(c.what).rfind("every mark", 0) == 0) {
      return fixture::BuildDisk(fixture::DamagedDisk(c));
    }
  }
  return Bytes();
}

Bytes Truncated() {
  Disk disk = Complete();
  // Tracks after 116 that the file no longer reaches.
  for (int t = 117; t <= 125; ++t) {
    disk.tracks[t] = {fixture::MakeSector(t / 2, t % 2, 1, 3, 1024, static_cast<std::uint32_t>(t))};
  }
  Bytes bytes = fixture::BuildDisk(disk);
  bytes.resize(fixture::TrackOffset(disk, 116) + 3 * (16 + 1024) + 16 + 200);
  return bytes;
}

Bytes Full() {
  Disk disk = fixture::EmptyDisk(0x10, "FULL 2DD");
  for (int t = 0; t < 160; ++t) {
    for (int r = 1; r <= 16; ++r) {
      disk.tracks[t].push_back(
          fixture::MakeSector(t / 2, t % 2, r, 1, 256, static_cast<std::uint32_t>(t * 16 + r)));
    }
  }
  return fixture::BuildDisk(disk);
}

Bytes Named(const std::string& name) {
  Disk disk = Complete();
  disk.name = name;
  return fixture::BuildDisk(disk);
}

Bytes HiddenProg() {
  Disk disk = Complete();
  std::vector<fixture::Sector>& track = disk.tracks[fixture::kProgTrack.track2dd];
  std::vector<fixture::Sector> empty(100, fixture::MakeSector(0, 0, 0xEE, 0, 0, 0));
  track.insert(track.begin(), empty.begin(), empty.end());
  return fixture::BuildDisk(disk);
}

Bytes MixedIds() {
  Disk disk = Complete();
  const int cs[] = {12, 33, 46, 72, 75};
  for (int i = 0; i < 5; ++i) {
    disk.tracks[0].push_back(
        fixture::MakeSector(cs[i], i % 2, i + 1, 1, 256, 900u + static_cast<unsigned>(i)));
  }
  return fixture::BuildDisk(disk);
}

Bytes TwoAbsent() {
  Disk disk = Complete();
  fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 4);
  fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 5);
  return fixture::BuildDisk(disk);
}

Bytes UnderC8() {
  Disk disk = Complete();
  for (fixture::Sector& sector : disk.tracks[fixture::kProgTrack.track2dd]) sector.c = 8;
  return fixture::BuildDisk(disk);
}

Bytes Zip() {
  Bytes bytes(300000);
  std::uint32_t seed = 7;
  for (std::uint8_t& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  const char signature[] = "PK\x03\x04";
  std::copy(signature, signature + 4, bytes.begin());
  return bytes;
}

// A file name of count times piece, then ".d88".
std::string Repeated(const std::string& piece, int count) {
  std::string name;
  for (int i = 0; i < count; ++i) name += piece;
  return name + ".d88";
}

struct Image {
  std::string name;
  std::function<Bytes()> build;
};

const Image kImages[] = {
    {"complete", [] { return fixture::BuildDisk(Complete()); }},
    {"damaged", Damaged},
    {"marked", Marked},
    {"truncated", Truncated},
    {"2hd", [] { return fixture::BuildDisk(fixture::EmptyDisk(0x20, "HIGH DENSITY")); }},
    {"two-disks",
     [] {
       return fixture::BuildImage({fixture::EmptyDisk(0x20, "FIRST 2HD"), Complete()});
     }},
    {"full", Full},
    // "ゲームディスク" in Shift_JIS.
    {"shift-jis", [] { return Named("\x83\x51\x81\x5B\x83\x80\x83\x66\x83\x42\x83\x58\x83\x4E"); }},
    // A disk name holds 16 bytes: markup of each kind that fits.
    {"markup-script", [] { return Named("</text><script>"); }},
    {"markup-img", [] { return Named("<img src=x on=1>"); }},
    {"hostile-4mib", [] { return fixture::OneRunImage(64, 1u << 16); }},
    {"hidden-prog", HiddenProg},
    {"mixed-ids", MixedIds},
    {"two-absent", TwoAbsent},
    {"under-c8", UnderC8},
    {"zip", Zip},
    {"control-name", [] { return Named(std::string(16, '\x01')); }},
    {"name-" + Repeated("&", 200).substr(0, 200), [] { return fixture::BuildDisk(Complete()); }},
    {"name-" + Repeated("#+=<>~^", 28).substr(0, 196),
     [] { return fixture::BuildDisk(Complete()); }},
    {"name-" + Repeated("\xD0\x96\xD0\xA9", 60).substr(0, 240),  // Ж Щ
     [] { return fixture::BuildDisk(Complete()); }},
    {"name-" + Repeated("\xE2\xB8\xBB", 80).substr(0, 240),  // U+2E3B
     [] { return fixture::BuildDisk(Complete()); }},
    {"name-Z" + Repeated("\xCC\x81\xCC\x96", 60).substr(0, 240),  // acute above, grave below
     [] { return fixture::BuildDisk(Complete()); }},
};

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<fixture::NamedImage> images;
  for (const Image& image : kImages) images.push_back({image.name + ".d88", image.build});
  return fixture::WriteNamedImagesIntoArgument(argc, argv, images);
}
