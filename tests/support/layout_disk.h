// Test disks that hold the layout the tool knows: the tracks where PROG,
// DATA and the MUS files lie, each with sectors R 1 to 5 of 1,024 bytes
// (N 3) whose contents are distinct patterns.
#ifndef D88CUT_TESTS_SUPPORT_LAYOUT_DISK_H_
#define D88CUT_TESTS_SUPPORT_LAYOUT_DISK_H_

#include <map>
#include <string>
#include <vector>

#include "tests/support/d88_writer.h"

namespace fixture {

enum class Edition { k2DD, k2D };

// A track of the layout: its index on each edition and the C, H of its IDs.
struct LayoutTrack {
  int track2dd;
  int track2d;
  int c;
  int h;
  int Index(Edition edition) const { return edition == Edition::k2DD ? track2dd : track2d; }
};

inline constexpr LayoutTrack kProgTrack = {17, 9, 4, 1};
inline constexpr LayoutTrack kDataTrack = {20, 10, 5, 0};
inline constexpr LayoutTrack kMusTrack = {115, 57, 28, 1};
inline constexpr LayoutTrack kMusNextTrack = {116, 58, 29, 0};  // where MUS03 runs on to
inline constexpr LayoutTrack kLayoutTracks[] = {kProgTrack, kDataTrack, kMusTrack, kMusNextTrack};

constexpr int kLayoutSectorSize = 1024;

// The complete disk of an edition. Sector contents depend only on the
// layout track and R, so both editions hold the same files.
Disk LayoutDisk(Edition edition);

// A disk of media type media (0x00 2D, 0x10 2DD, ...) with no track at all.
Disk EmptyDisk(std::uint8_t media, const std::string& name = "");

// A full 2DD disk of another format: 160 tracks of 16 sectors of 256 bytes,
// none of them where the plan looks.
Disk Full2ddDisk();

// The sector R of a layout track in disk, or null.
Sector* FindSector(Disk& disk, const LayoutTrack& track, Edition edition, int r);

// Takes sector R of a layout track out of disk.
void RemoveSector(Disk& disk, const LayoutTrack& track, Edition edition, int r);

// The data of sectors R first to last of a layout track in the complete
// disk, back to back.
Bytes LayoutSectors(const LayoutTrack& track, int first, int last);

// A hostile disk of the 2DD edition: each track the plan reads (17, 20, 115
// and 116) holds `records` records of no data, up to 65,535, whose IDs
// match nothing the plan looks for, so that every read scans them all.
Disk WideTrackDisk(int records);

// What the tool cuts from the complete disk of either edition, by file
// name, worked out from the sectors.
std::map<std::string, Bytes> LayoutFiles();

// The six file names in the order the tool cuts them.
extern const std::vector<std::string> kLayoutFileNames;

}  // namespace fixture

#endif  // D88CUT_TESTS_SUPPORT_LAYOUT_DISK_H_
