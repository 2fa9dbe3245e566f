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

// 64 disk headers 688 bytes apart, each naming a disk of 688 bytes whose
// every track starts at the next header; each header's first bytes read as
// a record whose data is the rest of that header, so that every track runs
// on through the headers after it into one shared run of 63 records of
// 65,535 bytes and 65 of none, about 4 MiB in all. Passing a long record
// costs a scan a trip to the host.
Bytes SharedLongRecordsImage();

// One disk of about `bytes` bytes whose 164 tracks start 512 records apart
// in one run of records in which every value differs from the next (C, H,
// R, N, count, data size) and every record is marked: the widest listing a
// track can have, on every track.
Bytes WidestListingDisk(std::size_t bytes);

// 64 disks whose even tracks hold 9 records of one byte each and whose odd
// tracks are absent, every record marked every way a header can be and its
// values all different from the next: the most a map draws of each record
// and of each row, about 850 KB in all.
Bytes WidestMapImage();

}  // namespace fixture

#endif  // D88CUT_TESTS_SUPPORT_HOSTILE_IMAGES_H_
