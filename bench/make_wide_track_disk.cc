// make_wide_track_disk: writes the hostile disk that scripts/bench measures
// d88cut on: each track the plan reads holds RECORDS records of no data
// whose IDs match nothing.
//
//   make_wide_track_disk RECORDS FILE        (RECORDS from 1 to 65,535)
#include <cstdio>
#include <cstdlib>

#include "tests/support/d88_writer.h"
#include "tests/support/layout_disk.h"

int main(int argc, char* argv[]) {
  const long records = argc == 3 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (records < 1 || records > 65535) {
    std::fprintf(stderr, "Usage: %s RECORDS FILE   (RECORDS from 1 to 65535)\n", argv[0]);
    return 1;
  }
  if (!fixture::WriteFile(argv[2],
                          fixture::BuildDisk(fixture::WideTrackDisk(static_cast<int>(records))))) {
    std::fprintf(stderr, "make_wide_track_disk: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
