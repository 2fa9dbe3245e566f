// make_collection: writes a collection of small D88 images, as an archive
// of dumps holds them, for the benchmark of d88info over many images.
//
//   make_collection COUNT DIR
//   make_collection --headers COUNT DIR
//
// Image i is the layout d88cut knows, each under a name of its own; one in
// ten lacks a sector, one in seven has a sector marked, one in five is a
// 2HD disk of a few hundred bytes, and one in three is a second dump of an
// earlier one: the same files in other bytes. With --headers, each image
// is a disk header alone (a 2HD disk of no track, 688 bytes), named h00000
// and on, so that a summary of 100,000 of them fits a command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/d88_writer.h"
#include "tests/support/layout_disk.h"

namespace {

using fixture::Disk;
using fixture::Edition;

fixture::Bytes Image(long i) {
  if (i % 5 == 4) return fixture::BuildDisk(fixture::EmptyDisk(0x20, "2HD " + std::to_string(i)));
  // A second dump of the image before: the same files laid out as 2D.
  const bool second = i % 3 == 2;
  const Edition edition = second ? Edition::k2D : Edition::k2DD;
  Disk disk = fixture::LayoutDisk(edition);
  disk.name = "DUMP " + std::to_string(second ? i - 1 : i);
  if (i % 10 == 0) fixture::RemoveSector(disk, fixture::kProgTrack, edition, 5);
  if (i % 7 == 0) fixture::FindSector(disk, fixture::kMusTrack, edition, 1)->status = 0xB0;
  return fixture::BuildDisk(disk);
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool headers = argc == 4 && std::string(argv[1]) == "--headers";
  char** const args = headers ? argv + 1 : argv;
  const long count = argc == (headers ? 4 : 3) ? std::strtol(args[1], nullptr, 10) : 0;
  if (count < 1 || count > 100000) {
    std::fprintf(stderr, "Usage: %s [--headers] COUNT DIR   (COUNT from 1 to 100000)\n", argv[0]);
    return 1;
  }
  std::vector<fixture::NamedImage> images;
  for (long i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, headers ? "h%05ld" : "dump-%05ld.d88", i);
    images.push_back({name, [i, headers] {
                        return headers ? fixture::BuildDisk(
                                             fixture::EmptyDisk(0x20, "H" + std::to_string(i)))
                                       : Image(i);
                      }});
  }
  return fixture::WriteNamedImages(argv[0], args[2], images);
}
