// make_collection: writes a collection of small D88 images, as an archive
// of dumps holds them, for the benchmark of d88info over many images.
//
//   make_collection COUNT DIR
//
// Image i is the layout d88cut knows, each under a name of its own; one in
// ten lacks a sector, one in seven has a sector marked, one in five is a
// 2HD disk of a few hundred bytes, and one in three is a second dump of an
// earlier one: the same files in other bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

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
  const long count = argc == 3 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (count < 1 || count > 100000) {
    std::fprintf(stderr, "Usage: %s COUNT DIR   (COUNT from 1 to 100000)\n", argv[0]);
    return 1;
  }
  for (long i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/dump-%05ld.d88", i);
    if (!fixture::WriteFile(argv[2] + std::string(name), Image(i))) {
      std::fprintf(stderr, "make_collection: cannot write %s%s\n", argv[2], name);
      return 1;
    }
  }
  return 0;
}
