// Hostile images for the reports' bounds: tracks whose entries all point
// into one long run of records of no data, so that every track of every
// disk scans thousands of records that never end, with IDs, counts and
// sizes that all differ.
#ifndef D88CUT_TESTS_SUPPORT_HOSTILE_IMAGES_H_
#define D88CUT_TESTS_SUPPORT_HOSTILE_IMAGES_H_

#include "tests/support/d88_writer.h"

namespace fixture {

// One disk of `bytes` bytes (at least a header and a record): its 164
// track entries all point at the first record of one run that fills the
// rest of the disk.
Bytes OneRunDisk(std::size_t bytes);

// `disks` disks of `bytes` bytes each, back to back; every track entry of
// each points into the run that fills the rest of its own disk, each entry
// a record after the one before, and the scans run on into the disks that
// follow.
Bytes OneRunImage(int disks, std::size_t bytes);

}  // namespace fixture

#endif  // D88CUT_TESTS_SUPPORT_HOSTILE_IMAGES_H_
