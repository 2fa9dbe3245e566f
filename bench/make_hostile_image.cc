// make_hostile_image: writes the hostile images that scripts/bench measures
// the tools on.
//
//   make_hostile_image wide RECORDS FILE         each track the plan reads holds
//                                                RECORDS (1 to 65,535) records of
//                                                no data whose IDs match nothing
//   make_hostile_image one-run DISKS BYTES FILE  DISKS disks of BYTES bytes whose
//                                                track entries all point into one
//                                                run of records of no data
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/d88_writer.h"
#include "tests/support/hostile_images.h"
#include "tests/support/layout_disk.h"

namespace {

long Number(const char* text) { return std::strtol(text, nullptr, 10); }

int Usage(const char* program) {
  std::fprintf(stderr,
               "Usage: %s wide RECORDS FILE        (RECORDS from 1 to 65535)\n"
               "       %s one-run DISKS BYTES FILE (DISKS from 1 to 64, BYTES from 704)\n",
               program, program);
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  fixture::Bytes image;
  const char* path = nullptr;
  if (argc == 4 && std::strcmp(argv[1], "wide") == 0) {
    const long records = Number(argv[2]);
    if (records < 1 || records > 65535) return Usage(argv[0]);
    image = fixture::BuildDisk(fixture::WideTrackDisk(static_cast<int>(records)));
    path = argv[3];
  } else if (argc == 5 && std::strcmp(argv[1], "one-run") == 0) {
    const long disks = Number(argv[2]);
    const long bytes = Number(argv[3]);
    if (disks < 1 || disks > 64 || bytes < 704 || bytes > (1L << 26)) return Usage(argv[0]);
    image = disks == 1
                ? fixture::OneRunDisk(static_cast<std::size_t>(bytes))
                : fixture::OneRunImage(static_cast<int>(disks), static_cast<std::size_t>(bytes));
    path = argv[4];
  } else {
    return Usage(argv[0]);
  }
  if (!fixture::WriteFile(path, image)) {
    std::fprintf(stderr, "make_hostile_image: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
