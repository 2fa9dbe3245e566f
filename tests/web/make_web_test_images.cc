// make_web_test_images: writes the images the page is tried on in the
// browser tests, one file each, into the directory given, under the names
// the page is given them by:
//
//   complete-2dd.d88   the layout disk, whole
//   damaged.d88        PROG's R 4 and MUS03's second sector missing
//   marked.d88         PROG's R 5 with a data CRC error, R 3 deleted data
//   truncated.d88      the file ends inside the music track
//   two-disks.d88      a 2HD disk first, the program on disk 1
//   2hd.d88            the layout disk with the media byte of 2HD
//   ゲームディスク.d88  the layout disk named in Shift_JIS
//   MARKUP.d88         a name of markup (see kMarkupName), and a disk name
//                      that would close the map's text element
//   hostile-4mib.d88   64 disks whose every track points into one run of records
//   sjis-names.zip     the layout disk under a name stored in Shift_JIS
//                      ("ゲーム.d88"), and the damaged disk in a folder
//   disks.lzh          an archive of a kind the page does not read
//   not-an-image.bin   bytes of no format, a little longer than a disk header
//
// and in reference/ the disks that d88cut itself would read when the page
// cuts from another disk: two-disks-disk1.d88, disk 1 of two-disks.d88 alone.
#include <string>
#include <vector>

#include "tests/support/archive_writer.h"
#include "tests/support/d88_writer.h"
#include "tests/support/hostile_images.h"
#include "tests/support/layout_disk.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using fixture::Edition;

// Markup that runs as script if a page ever puts a name into its document
// as markup: the file name an element with a handler, the disk name (16
// bytes, all the header holds) the end of the map's text and a script.
constexpr char kMarkupName[] = "<img src=x onerror=document.title='pwned'>.d88";
constexpr char kMarkupDiskName[] = "</text><script>";

// "ゲームディスク" in Shift_JIS: 14 bytes of two-byte characters.
constexpr char kShiftJisDiskName[] = "\x83\x51\x81\x5B\x83\x80\x83\x66\x83\x42\x83\x58\x83\x4E";

Disk Layout() { return fixture::LayoutDisk(Edition::k2DD); }

Disk Damaged() {
  Disk disk = Layout();
  fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 4);
  fixture::RemoveSector(disk, fixture::kMusNextTrack, Edition::k2DD, 1);
  return disk;
}

Disk Marked() {
  Disk disk = Layout();
  fixture::FindSector(disk, fixture::kProgTrack, Edition::k2DD, 5)->status = 0xB0;
  fixture::FindSector(disk, fixture::kProgTrack, Edition::k2DD, 3)->deleted = 0x10;
  return disk;
}

Disk Named(const std::string& name, std::uint8_t media = 0x10) {
  Disk disk = Layout();
  disk.name = name;
  disk.mediaType = media;
  return disk;
}

// "ゲーム.d88" in Shift_JIS, as an archiver on a Japanese system stores it.
constexpr char kShiftJisMemberName[] = "\x83\x51\x81\x5B\x83\x80.d88";

// Bytes that are no archive and no disk: a counter's, past a disk header.
Bytes NoFormat() {
  Bytes bytes(1000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  return bytes;
}

Bytes Truncated() {
  Bytes bytes = fixture::BuildDisk(Layout());
  bytes.resize(20000);
  return bytes;
}

Disk TwoDisksFirst() { return fixture::EmptyDisk(0x20, "SYSTEM 2HD"); }

const std::vector<fixture::NamedImage> kImages = {
    {"complete-2dd.d88", [] { return fixture::BuildDisk(Layout()); }},
    {"damaged.d88", [] { return fixture::BuildDisk(Damaged()); }},
    {"marked.d88", [] { return fixture::BuildDisk(Marked()); }},
    {"truncated.d88", Truncated},
    {"two-disks.d88",
     [] {
       return fixture::BuildImage({TwoDisksFirst(), Named("PROGRAM DISK")});
     }},
    {"2hd.d88", [] { return fixture::BuildDisk(Named("A 2HD DISK", 0x20)); }},
    {"\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF.d88",
     [] { return fixture::BuildDisk(Named(kShiftJisDiskName)); }},
    {kMarkupName, [] { return fixture::BuildDisk(Named(kMarkupDiskName)); }},
    {"hostile-4mib.d88", [] { return fixture::OneRunImage(64, std::size_t{1} << 16); }},
    {"sjis-names.zip",
     [] {
       return fixture::ZipArchive({{kShiftJisMemberName, fixture::BuildDisk(Layout())},
                                   {"worn/damaged.d88", fixture::BuildDisk(Damaged())}});
     }},
    {"disks.lzh", [] { return fixture::LzhArchive({{"complete-2dd.d88", fixture::BuildDisk(Layout())}}); }},
    {"not-an-image.bin", NoFormat},
    {"reference/two-disks-disk1.d88", [] { return fixture::BuildDisk(Named("PROGRAM DISK")); }},
};

}  // namespace

int main(int argc, char* argv[]) {
  return fixture::WriteNamedImagesIntoArgument(argc, argv, kImages);
}
