// make_worn_dumps: writes dumps of one disk as a worn floppy gives them, for
// the benchmark of d88merge: each a copy of the image given, with other
// sectors read as data CRC errors, their bytes garbled.
//
//   make_worn_dumps IMAGE COUNT DIR
//
// Dump i (worn-01.d88, worn-02.d88, ...) garbles the record i of the first
// disk's records, counted track by track in record order, and every third
// dump a second one further on, so that no two dumps are alike and every
// sector is clean in most of them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/d88_image.h"
#include "tests/support/d88_writer.h"

namespace {

// The file offsets of the first disk's records, track by track.
std::vector<SectorRecord> RecordsOf(const char* path) {
  D88Image image;
  std::vector<SectorRecord> all;
  if (!image.Open(path) || !image.SelectDisk(0)) return all;
  std::vector<SectorRecord> track(4096);
  for (int t = 0; t < d88::kTrackCount; ++t) {
    ScanEnd end = ScanEnd::kAbsent;
    const int count = image.ReadTrackRecords(t, track.data(), static_cast<int>(track.size()), &end);
    all.insert(all.end(), track.begin(), track.begin() + count);
  }
  return all;
}

void Garble(fixture::Bytes& bytes, const SectorRecord& record, unsigned seed) {
  const std::size_t header = static_cast<std::size_t>(record.offset);
  bytes[header + d88::kSectorStatusOffset] = d88::kStatusDataCrcError;
  for (std::size_t i = 0; i < record.size; i += 97) {
    bytes[header + d88::kSectorHeaderSize + i] ^= static_cast<std::uint8_t>(seed * 31 + i);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  const long count = argc == 4 ? std::strtol(argv[2], nullptr, 10) : 0;
  const auto image = argc == 4 ? fixture::ReadFile(argv[1]) : std::nullopt;
  const std::vector<SectorRecord> records =
      argc == 4 ? RecordsOf(argv[1]) : std::vector<SectorRecord>();
  if (count < 1 || count > 99 || !image || records.empty()) {
    std::fprintf(stderr, "Usage: %s IMAGE COUNT DIR   (COUNT from 1 to 99, IMAGE a D88 image)\n",
                 argv[0]);
    return 1;
  }
  std::vector<fixture::NamedImage> dumps;
  for (long i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "worn-%02ld.d88", i + 1);
    dumps.push_back({name, [&image, &records, i] {
                       fixture::Bytes dump = *image;
                       const std::size_t n = records.size();
                       Garble(dump, records[static_cast<std::size_t>(i) % n],
                              static_cast<unsigned>(i));
                       if (i % 3 == 2) {
                         Garble(dump, records[(static_cast<std::size_t>(i) * 7 + n / 2) % n],
                                static_cast<unsigned>(i) + 1);
                       }
                       return dump;
                     }});
  }
  return fixture::WriteNamedImages(argv[0], argv[3], dumps);
}
