/*
 * Tables of damaged disks, each with the result the tool must give. A row holds a description, the
 * edition, a function that does the damage, the files still expected, the contents that differ
 * from the complete ones, and the exact messages. DamagedDisk turns a row into a disk by applying
 * its function to a fresh layout. The expected texts spell out track numbers, which depend on the
 * edition: PROG is on track 17 of a 2DD disk but track 9 of a 2D one.
 */
#include "tests/support/damage_cases.h"

#include <algorithm>

namespace fixture {
namespace {

// The sector must exist, as the pointer is used unchecked. Only the data changes length: unless
// sizeField is set, BuildTrack then writes the shorter size in the header, so the record stays
// consistent and the tracks after it move up.
void Shorten(Disk& disk, const LayoutTrack& track, Edition edition, int r, std::size_t size) {
  FindSector(disk, track, edition, r)->data.resize(size);
}

// Takes its own copy, so the complete file it is given stays whole for other rows. The length does
// not change, as an incomplete file is expected at full size; from must not exceed it.
Bytes ZeroFrom(Bytes bytes, std::size_t from) {
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), 0);
  return bytes;
}

// Sets both bytes, so a 0x00 argument clears that one. The sector's data is left as it was, which
// is why a marked sector still yields its file's full contents. The sector must exist.
void Mark(Disk& disk, const LayoutTrack& track, Edition edition, int r, std::uint8_t deleted,
          std::uint8_t status) {
  Sector* sector = FindSector(disk, track, edition, r);
  sector->deleted = deleted;
  sector->status = status;
}

// The line the tool says of a marked sector of file.
std::string MarkedLine(const std::string& file, const std::string& sector,
                       const std::string& words) {
  return "d88cut: " + file + ": " + sector + " is marked on the disk: " + words + "\n";
}

}  // namespace

// Density is cleared with the two marks, so every sector ends up as plain MFM with nothing to
// report. Data, IDs and explicit size or count fields stay.
void ClearMarks(Disk& disk) {
  for (auto& track : disk.tracks) {
    for (Sector& sector : track.second) {
      sector.density = 0;
      sector.deleted = 0;
      sector.status = 0;
    }
  }
}

// Marks alone never stop a file here: the rows without a missing or short sector expect all the
// files, with complete contents. A line is expected only for a marked sector that gave bytes to a
// file that was cut.
std::vector<DamageCase> MarkedCases() {
  // Needed only while the table is built: ZeroFrom copies what it takes, and the damage functions
  // capture nothing, so the rows outlive this map.
  const std::map<std::string, Bytes> complete = LayoutFiles();
  const std::vector<std::string>& kAllFiles = kLayoutFileNames;
  return {
      {"PROG's R 5 has a data CRC error",
       Edition::k2DD,
       [](Disk& d, Edition e) { Mark(d, kProgTrack, e, 5, 0x00, 0xB0); },
       kAllFiles,
       {},
       MarkedLine("PROG", "track 17, sector C 4, H 1, R 5", "data CRC error")},
      {"DATA's R 3 is marked, but holds none of DATA's bytes: no line",
       Edition::k2DD,
       [](Disk& d, Edition e) { Mark(d, kDataTrack, e, 3, 0x10, 0xB0); },
       kAllFiles,
       {},
       ""},
      {"MUS03's second sector, on the next track, is deleted data (2D)",
       Edition::k2D,
       [](Disk& d, Edition e) { Mark(d, kMusNextTrack, e, 1, 0x10, 0x10); },
       kAllFiles,
       {},
       MarkedLine("MUS03", "track 58, sector C 29, H 0, R 1", "deleted data")},
      {"MUS02's R 4 is short and marked: the bytes it gave are said to be doubted",
       Edition::k2DD,
       [](Disk& d, Edition e) {
         // R 4 is MUS02's second sector, after 1024 bytes from R 3. With 600 bytes left in it, the
         // file is right up to 1624 and zero from there on. Both messages are expected, the
         // incomplete line first, because those 600 bytes come from a marked sector.
         FindSector(d, kMusTrack, e, 4)->data.resize(600);
         Mark(d, kMusTrack, e, 4, 0x00, 0xB0);
       },
       kAllFiles,
       {{"MUS02", ZeroFrom(complete.at("MUS02"), 1024 + 600)}},
       "d88cut: MUS02 incomplete: track 115, sector C 28, H 1, R 4 is missing or short; zero "
       "bytes stand for what could not be read\n" +
           MarkedLine("MUS02", "track 115, sector C 28, H 1, R 4", "data CRC error")},
      {"MUS01's R 2 is missing and R 3 marked: a file not cut says nothing of marks",
       Edition::k2DD,
       [](Disk& d, Edition e) {
         // Losing R 2 costs MUS01 altogether, so its one line is about the missing sector. R 3
         // supplies MUS02, which is still cut, and the mark is told under that name.
         RemoveSector(d, kMusTrack, e, 2);
         Mark(d, kMusTrack, e, 3, 0x00, 0xA0);
       },
       {"PROG", "DATA", "MUS00", "MUS02", "MUS03"},
       {},
       "d88cut: MUS01 not cut: track 115, sector C 28, H 1, R 2 is missing or short\n" +
           MarkedLine("MUS02", "track 115, sector C 28, H 1, R 3", "ID CRC error")},
      {"every mark there is, on the planned sectors; FM alone is no mark",
       Edition::k2DD,
       [](Disk& d, Edition e) {
         // The expected lines go file by file and, within a file, sector by sector. Both bytes say
         // deleted data here, yet the words appear once.
         Mark(d, kProgTrack, e, 2, 0x10, 0x10);  // deleted data, said once
         Mark(d, kProgTrack, e, 3, 0x00, 0xA0);
         Mark(d, kProgTrack, e, 4, 0x00, 0xB0);
         Mark(d, kProgTrack, e, 5, 0x00, 0xE0);
         Mark(d, kDataTrack, e, 1, 0x00, 0xF0);
         // Where the two bytes say different things, both are told on one line, the deleted mark
         // before the status.
         Mark(d, kDataTrack, e, 2, 0x10, 0xB0);  // two marks on one sector
         Mark(d, kDataTrack, e, 4, 0x10, 0xA0);  // read, but none of DATA's bytes
         Mark(d, kMusTrack, e, 1, 0x01, 0x00);   // a deleted mark of no known value
         Mark(d, kMusTrack, e, 2, 0x00, 0x05);   // a status of no known value
         Mark(d, kMusTrack, e, 3, 0x10, 0x00);   // the deleted mark alone
         // Values without words of their own are shown in hex, in the same order: "deleted mark
         // 0x07, status 0x44".
         Mark(d, kMusTrack, e, 5, 0x07, 0x44);
         // R 4 has no line in the expected text, although MUS02 uses it: density is not a mark.
         FindSector(d, kMusTrack, e, 4)->density = 0x40;
         // MUS03 spans two tracks, so it has a second line, naming track 116.
         Mark(d, kMusNextTrack, e, 1, 0x00, 0x10);  // the status alone says deleted data
       },
       kAllFiles,
       {},
       MarkedLine("PROG", "track 17, sector C 4, H 1, R 2", "deleted data") +
           MarkedLine("PROG", "track 17, sector C 4, H 1, R 3", "ID CRC error") +
           MarkedLine("PROG", "track 17, sector C 4, H 1, R 4", "data CRC error") +
           MarkedLine("PROG", "track 17, sector C 4, H 1, R 5", "no ID address mark") +
           MarkedLine("DATA", "track 20, sector C 5, H 0, R 1", "no data address mark") +
           MarkedLine("DATA", "track 20, sector C 5, H 0, R 2", "deleted data, data CRC error") +
           MarkedLine("MUS00", "track 115, sector C 28, H 1, R 1", "deleted mark 0x01") +
           MarkedLine("MUS01", "track 115, sector C 28, H 1, R 2", "status 0x05") +
           MarkedLine("MUS02", "track 115, sector C 28, H 1, R 3", "deleted data") +
           MarkedLine("MUS03", "track 115, sector C 28, H 1, R 5",
                      "deleted mark 0x07, status 0x44") +
           MarkedLine("MUS03", "track 116, sector C 29, H 0, R 1", "deleted data")},
  };
}

// Builds a new disk on each call, so one case's damage cannot leak into another. The edition goes
// to the damage function too, which needs it to find the right track.
Disk DamagedDisk(const DamageCase& c) {
  Disk disk = LayoutDisk(c.edition);
  c.damage(disk, c.edition);
  return disk;
}

// Two outcomes recur. PROG or DATA lacking a sector it needs, or a MUS file lacking its first, is
// not cut and drops out of the file list. A MUS file lacking only its second sector is still
// listed, with zeros in place of the lost bytes and an "incomplete" line.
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
         // The data keeps its full length; only the size code in the ID differs, and that is
         // enough for a sector to count as missing. The loop changes R 1 to R 5, but the message
         // names R 2, the first one PROG needs, and no others.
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
         // Copied before the erase, which would otherwise leave nothing to move. The sectors keep
         // their IDs, C 28 and H 1, so only the track index is wrong. The expected messages show
         // that the tool does not look for them elsewhere: each of the four MUS files reports its
         // own first sector on track 115.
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
