#include "tests/support/damage_cases.h"

#include <algorithm>

namespace fixture {
namespace {

void Shorten(Disk& disk, const LayoutTrack& track, Edition edition, int r, std::size_t size) {
  FindSector(disk, track, edition, r)->data.resize(size);
}

Bytes ZeroFrom(Bytes bytes, std::size_t from) {
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), 0);
  return bytes;
}

}  // namespace

Disk DamagedDisk(const DamageCase& c) {
  Disk disk = LayoutDisk(c.edition);
  c.damage(disk, c.edition);
  return disk;
}

std::vector<DamageCase> DamageCases() {
  const std::map<std::string, Bytes> complete = LayoutFiles();
  const std::vector<std::string>& kAllFiles = kLayoutFileNames;
  return {
      {"PROG lacks R 4: no PROG",
       Edition::k2DD,
       [](Disk& d, Edition e) { RemoveSector(d, kProgTrack, e, 4); },
       {"DATA", "MUS00", "MUS01", "MUS02", "MUS03"},
       {},
       "d88cut: PROG not cut: track 17, sector C 4, H 1, R 4 is missing or short\n"},
      {"PROG's R 5 is short: no PROG",
       Edition::k2D,
       [](Disk& d, Edition e) { Shorten(d, kProgTrack, e, 5, 1000); },
       {"DATA", "MUS00", "MUS01", "MUS02", "MUS03"},
       {},
       "d88cut: PROG not cut: track 9, sector C 4, H 1, R 5 is missing or short\n"},
      {"DATA lacks R 5, which no slice uses: no DATA",
       Edition::k2DD,
       [](Disk& d, Edition e) { RemoveSector(d, kDataTrack, e, 5); },
       {"PROG", "MUS00", "MUS01", "MUS02", "MUS03"},
       {},
       "d88cut: DATA not cut: track 20, sector C 5, H 0, R 5 is missing or short\n"},
      {"PROG's sectors carry size code 2: not the sectors sought",
       Edition::k2DD,
       [](Disk& d, Edition e) {
         for (int r = 1; r <= 5; ++r) FindSector(d, kProgTrack, e, r)->n = 2;
       },
       {"DATA", "MUS00", "MUS01", "MUS02", "MUS03"},
       {},
       "d88cut: PROG not cut: track 17, sector C 4, H 1, R 2 is missing or short\n"},
      {"MUS00's only sector is missing: no MUS00",
       Edition::k2DD,
       [](Disk& d, Edition e) { RemoveSector(d, kMusTrack, e, 1); },
       {"PROG", "DATA", "MUS01", "MUS02", "MUS03"},
       {},
       "d88cut: MUS00 not cut: track 115, sector C 28, H 1, R 1 is missing or short\n"},
      {"MUS01's sector has size code 4: no MUS01",
       Edition::k2D,
       [](Disk& d, Edition e) { FindSector(d, kMusTrack, e, 2)->n = 4; },
       {"PROG", "DATA", "MUS00", "MUS02", "MUS03"},
       {},
       "d88cut: MUS01 not cut: track 57, sector C 28, H 1, R 2 is missing or short\n"},
      {"MUS03's second sector is missing (2DD): zeros, not MUS02's bytes",
       Edition::k2DD,
       [](Disk& d, Edition e) { RemoveSector(d, kMusNextTrack, e, 1); },
       kAllFiles,
       {{"MUS03", ZeroFrom(complete.at("MUS03"), 1024)}},
       "d88cut: MUS03 incomplete: track 116, sector C 29, H 0, R 1 is missing or short; zero bytes "
       "stand for what could not be read\n"},
      {"MUS03's second sector is missing (2D)",
       Edition::k2D,
       [](Disk& d, Edition e) { RemoveSector(d, kMusNextTrack, e, 1); },
       kAllFiles,
       {{"MUS03", ZeroFrom(complete.at("MUS03"), 1024)}},
       "d88cut: MUS03 incomplete: track 58, sector C 29, H 0, R 1 is missing or short; zero bytes "
       "stand for what could not be read\n"},
      {"MUS02's second sector is short: the bytes it has stay",
       Edition::k2DD,
       [](Disk& d, Edition e) { Shorten(d, kMusTrack, e, 4, 300); },
       kAllFiles,
       {{"MUS02", ZeroFrom(complete.at("MUS02"), 1024 + 300)}},
       "d88cut: MUS02 incomplete: track 115, sector C 28, H 1, R 4 is missing or short; zero bytes "
       "stand for what could not be read\n"},
      {"MUS02's first sector is short: no MUS02",
       Edition::k2DD,
       [](Disk& d, Edition e) { Shorten(d, kMusTrack, e, 3, 1023); },
       {"PROG", "DATA", "MUS00", "MUS01", "MUS03"},
       {},
       "d88cut: MUS02 not cut: track 115, sector C 28, H 1, R 3 is missing or short\n"},
      {"the MUS track lies at the 2D index on a 2DD disk: no MUS file",
       Edition::k2DD,
       [](Disk& d, Edition) {
         d.tracks[57] = d.tracks[115];
         d.tracks.erase(115);
       },
       {"PROG", "DATA"},
       {},
       "d88cut: MUS00 not cut: track 115, sector C 28, H 1, R 1 is missing or short\n"
       "d88cut: MUS01 not cut: track 115, sector C 28, H 1, R 2 is missing or short\n"
       "d88cut: MUS02 not cut: track 115, sector C 28, H 1, R 3 is missing or short\n"
       "d88cut: MUS03 not cut: track 115, sector C 28, H 1, R 5 is missing or short\n"},
  };
}

}  // namespace fixture
