// make_hostile_image: writes the hostile images that scripts/bench measures
// the tools on.
//
//   make_hostile_image wide RECORDS FILE         each track the plan reads holds
//                                                RECORDS (1 to 65,535) records of
//                                                no data whose IDs match nothing
//   make_hostile_image one-run DISKS BYTES FILE  DISKS disks of BYTES bytes whose
//                                                track entries all point into one
//                                                run of records of no data
//   make_hostile_image long-records FILE         64 disk headers whose tracks run
//                                                on into one run of 65,535-byte
//                                                records
//   make_hostile_image widest BYTES FILE         one disk whose every track lists
//                                                records of values all different
//                                                and all marked
//   make_hostile_image widest-map FILE           64 disks of tracks of few records,
//                                                all marked and all different: the
//                                                largest map
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/support/d88_writer.h"
#include "tests/support/hostile_images.h"
#include "tests/support/layout_disk.h"

namespace {

long Number(const char* text) { return std::strtol(text, nullptr, 10); }

int Usage(const char* program) {
  std::fprintf(stderr,
               "Usage: %s wide RECORDS FILE        (RECORDS from 1 to 65535)\n"
               "       %s one-run DISKS BYTES FILE (DISKS from 1 to 64, BYTES from 704)\n"
               "       %s long-records FILE\n"
               "       %s widest BYTES FILE         (BYTES from 1024)\n"
               "       %s widest-map FILE\n",
               program, program, program, program, program);
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::function<fixture::Bytes()> build;
  const char* path = nullptr;
  if (argc == 4 && std::strcmp(argv[1], "wide") == 0) {
    const long records = Number(argv[2]);
    if (records < 1 || records > 65535) return Usage(argv[0]);
    build = [records] {
      return fixture::BuildDisk(fixture::WideTrackDisk(static_cast<int>(records)));
    };
    path = argv[3];
  } else if (argc == 5 && std::strcmp(argv[1], "one-run") == 0) {
    const long disks = Number(argv[2]);
    const long bytes = Number(argv[3]);
    if (disks < 1 || disks > 64 || bytes < 704 || bytes > (1L << 26)) return Usage(argv[0]);
    build = [disks, bytes] {
      return disks == 1
                 ? fixture::OneRunDisk(static_cast<std::size_t>(bytes))
                 : fixture::OneRunImage(static_cast<int>(disks), static_cast<std::size_t>(bytes));
    };
    path = argv[4];
  } else if (argc == 3 && std::strcmp(argv[1], "long-records") == 0) {
    build = fixture::SharedLongRecordsImage;
    path = argv[2];
  } else if (argc == 4 && std::strcmp(argv[1], "widest") == 0) {
    const long bytes = Number(argv[2]);
    if (bytes < 1024 || bytes > (1L << 26)) return Usage(argv[0]);
    build = [bytes] { return fixture::WidestListingDisk(static_cast<std::size_t>(bytes)); };
    path = argv[3];
  } else if (argc == 3 && std::strcmp(argv[1], "widest-map") == 0) {
    build = fixture::WidestMapImage;
    path = argv[2];
  } else {
    return Usage(argv[0]);
  }
  // The one image, in the directory its path names.
  const std::filesystem::path file(path);
  return fixture::WriteNamedImages(argv[0], file.parent_path().string(),
                                   {{file.filename().string(), build}});
}
