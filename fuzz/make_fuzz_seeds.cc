// make_fuzz_seeds: writes the fuzzers' starting corpus, one D88 image a
// file, into the directory given. The images hold the layout the tool knows,
// whole and damaged in the ways that matter, so that the fuzzers start from
// inputs that reach the plan and the deep corners of the reader.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/archive_writer.h"
#include "tests/support/d88_writer.h"
#include "tests/support/damage_cases.h"
#include "tests/support/hostile_images.h"
#include "tests/support/layout_disk.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using fixture::Edition;

// The damage edits the disk's description, and BuildDisk turns it into bytes afterwards, so a seed
// can spoil one field without working out where it lies. The empty default yields the whole
// layout.
Bytes Layout(
    Edition edition, const std::function<void(Disk&)>& damage = [](Disk&) {}) {
  Disk disk = fixture::LayoutDisk(edition);
  damage(disk);
  return fixture::BuildDisk(disk);
}

// Taking the smaller length keeps this a cut: resize alone would pad an image shorter than length
// with zeros. A length of 400 ends inside the 688-byte disk header.
Bytes Truncated(Bytes bytes, std::size_t length) {
  bytes.resize(std::min(bytes.size(), length));
  return bytes;
}

// The layout stays the 2DD one whatever media is passed, so an image made with 0x20 differs from
// the whole 2DD disk in its media byte only.
Disk WithMedia(std::uint8_t media) {
  Disk disk = fixture::LayoutDisk(Edition::k2DD);
  disk.mediaType = media;
  return disk;
}

// name is borrowed, so its characters must outlive the Seed: string literals do, and MarkedSeeds
// keeps the names it makes in a static. build runs only when called, so listing the seeds builds
// no image.
struct Seed {
  const char* name;
  std::function<Bytes()> build;
};

std::vector<Seed> Seeds() {
  using fixture::kDataTrack;
  using fixture::kMusNextTrack;
  using fixture::kMusTrack;
  using fixture::kProgTrack;
  // As constexpr values these can be used inside the lambdas below without a capture, so the
  // builders hold no reference to this function's locals once it has returned.
  constexpr Edition k2DD = Edition::k2DD;
  constexpr Edition k2D = Edition::k2D;
  return {
      {"complete-2dd", [] { return Layout(k2DD); }},
      {"complete-2d", [] { return Layout(k2D); }},
      {"prog-missing-r4",
       [] { return Layout(k2DD, [](Disk& d) { fixture::RemoveSector(d, kProgTrack, k2DD, 4); }); }},
      {"data-missing-r5",
       [] { return Layout(k2D, [](Disk& d) { fixture::RemoveSector(d, kDataTrack, k2D, 5); }); }},
      {"mus-next-missing",
       [] {
         return Layout(k2DD, [](Disk& d) { fixture::RemoveSector(d, kMusNextTrack, k2DD, 1); });
       }},
      {"mus-r1-missing",
       [] { return Layout(k2D, [](Disk& d) { fixture::RemoveSector(d, kMusTrack, k2D, 1); }); }},
      {"mus-r4-short",
       [] {
         return Layout(
             k2DD, [](Disk& d) { fixture::FindSector(d, kMusTrack, k2DD, 4)->data.resize(300); });
       }},
      {"prog-size-field-large",
       [] {
         return Layout(k2DD, [](Disk& d) {
           fixture::FindSector(d, kProgTrack, k2DD, 3)->sizeField = 0xFFFF;
         });
       }},
      {"data-size-field-small",
       [] {
         return Layout(
             k2DD, [](Disk& d) { fixture::FindSector(d, kDataTrack, k2DD, 2)->sizeField = 16; });
       }},
      {"prog-size-code-2",
       [] {
         return Layout(k2DD, [](Disk& d) { fixture::FindSector(d, kProgTrack, k2DD, 2)->n = 2; });
       }},
      {"mus-count-0",
       [] {
         return Layout(k2DD,
                       [](Disk& d) { fixture::FindSector(d, kMusTrack, k2DD, 1)->countField = 0; });
       }},
      {"mus-count-2",
       [] {
         return Layout(k2D,
                       [](Disk& d) { fixture::FindSector(d, kMusTrack, k2D, 1)->countField = 2; });
       }},
      {"data-count-large",
       [] {
         // All five sectors get the same wrong count, so none of them gives the track's true end,
         // and a scan by count goes on towards 65535 records unless something else stops it.
         return Layout(k2DD, [](Disk& d) {
           for (int r = 1; r <= 5; ++r)
             fixture::FindSector(d, kDataTrack, k2DD, r)->countField = 0xFFFF;
         });
       }},
      {"prog-offset-zero",
       [] { return Layout(k2DD, [](Disk& d) { d.trackOffsetFields[17] = 0; }); }},
      {"prog-offset-into-header",
       [] { return Layout(k2DD, [](Disk& d) { d.trackOffsetFields[17] = 0x20; }); }},
      {"prog-offset-mid-record",
       [] {
         // A sector header is 16 bytes, so 8 past the track's start is its middle: a header read
         // there is the last 8 bytes of the real one followed by the first 8 of the sector's data.
         return Layout(k2DD,
                       [](Disk& d) { d.trackOffsetFields[17] = fixture::TrackOffset(d, 17) + 8; });
       }},
      {"mus-offset-past-size",
       [] { return Layout(k2D, [](Disk& d) { d.trackOffsetFields[57] = 0x7FFFFFFF; }); }},
      {"mus-offset-negative",
       [] { return Layout(k2D, [](Disk& d) { d.trackOffsetFields[57] = 0x80000010u; }); }},
      {"track-164-neighbour",
       [] {
         // Index 163 is the last of the 164 track entries. It gets the start of track 116, so two
         // entries lead to the same place.
         return Layout(k2DD,
                       [](Disk& d) { d.trackOffsetFields[163] = fixture::TrackOffset(d, 116); });
       }},
      {"disk-size-zero", [] { return Layout(k2DD, [](Disk& d) { d.diskSizeField = 0; }); }},
      {"disk-size-small", [] { return Layout(k2DD, [](Disk& d) { d.diskSizeField = 700; }); }},
      {"disk-size-negative",
       [] { return Layout(k2D, [](Disk& d) { d.diskSizeField = 0x80000000u; }); }},
      {"truncated-in-mus", [] { return Truncated(Layout(k2DD), 20000); }},
      {"truncated-in-header", [] { return Truncated(Layout(k2DD), 400); }},
      {"truncated-in-sector-header", [] { return Truncated(Layout(k2DD), 688 + 1040 * 3 + 8); }},
      {"media-2hd", [] { return fixture::BuildDisk(WithMedia(0x20)); }},
      {"two-disks-2dd-2hd",
       [] {
         // Both disks carry the 2DD layout, so the media byte tells them apart: 0x10 for 2DD and
         // 0x20 for 2HD. The next seed puts the 2HD disk first.
         return fixture::BuildImage({WithMedia(0x10), WithMedia(0x20)});
       }},
      {"two-disks-2hd-2d",
       [] {
         return fixture::BuildImage({WithMedia(0x20), fixture::LayoutDisk(k2D)});
       }},
      // The same within fuzz_info's cap: a bare 2HD header before the disk.
      {"bare-2hd-then-2d",
       [] {
         return fixture::BuildImage({fixture::EmptyDisk(0x20), fixture::LayoutDisk(k2D)});
       }},
      {"three-disks",
       [] {
         return fixture::BuildImage(
             {fixture::LayoutDisk(k2D), fixture::LayoutDisk(k2DD), WithMedia(0x20)});
       }},
      {"long-name",
       [] { return Layout(k2DD, [](Disk& d) { d.name = "A-NAME-THAT-RUNS-ON-PAST-16"; }); }},
      {"empty", [] { return Bytes(); }},
      // The worst a report meets: every track of every disk starts in one
      // long run of records, so that each track scans thousands.
      {"one-run-disk-1mib", [] { return fixture::OneRunDisk(1u << 20); }},
      {"one-run-64-disks-4mib", [] { return fixture::OneRunImage(64, 1u << 16); }},
      {"long-records-4mib", [] { return fixture::SharedLongRecordsImage(); }},
      {"widest-listing-4mib", [] { return fixture::WidestListingDisk(4u << 20); }},
      {"widest-map", [] { return fixture::WidestMapImage(); }},
  };
}

// The disks whose planned sectors carry the disk's own marks (CRC errors,
// deleted data), one seed each.
std::vector<Seed> MarkedSeeds() {
  // Static, because the seeds returned point into both vectors: name at a string's characters,
  // build at a case. names is filled completely before any c_str is taken, since growth can move
  // short strings and leave such pointers dangling.
  static const std::vector<fixture::DamageCase> cases = fixture::MarkedCases();
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (std::size_t i = 0; i < cases.size(); ++i) n.push_back("marked-" + std::to_string(i));
    return n;
  }();
  std::vector<Seed> seeds;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const fixture::DamageCase* c = &cases[i];
    seeds.push_back(
        {names[i].c_str(), [c] { return fixture::BuildDisk(fixture::DamagedDisk(*c)); }});
  }
  return seeds;
}

// Archives of the layout's disks, as people pack them: the archive target's
// starting points, and images inside archives for the others.
std::vector<Seed> ArchiveSeeds() {
  using fixture::ArchiveEntry;
  // Copied into the builders by [=], since those run after this function has returned, when a
  // reference to it would dangle.
  const auto disk = [](Edition edition) {
    return fixture::BuildDisk(fixture::LayoutDisk(edition));
  };
  return {
      {"archive-zip",
       [=] {
         return fixture::ZipArchive({{"disk.d88", disk(Edition::k2DD)},
                                     {"readme.txt", Bytes(40, 'x')},
                                     {"\x83\x51\x81\x5B\x83\x80.d88", disk(Edition::k2D)}});
       }},
      {"archive-zip-utf8",
       [=] {
         return fixture::ZipArchive({{"\xE3\x82\xB2.d88", disk(Edition::k2D), true}});
       }},
      {"archive-gzip", [=] { return fixture::GzipFile(disk(Edition::k2D), "disk.d88"); }},
      {"archive-tar",
       [=] {
         // b.d88 has an image's name but is 700 zero bytes, 12 more than the 688-byte disk header,
         // so its size field reads 0.
         return fixture::TarArchive({{"a.d88", disk(Edition::k2DD)}, {"b.d88", Bytes(700, 0)}});
       }},
      {"archive-lzh",
       [=] {
         return fixture::LzhArchive({{"\x83\x51\x81\x5B\x83\x80.d88", disk(Edition::k2DD)}});
       }},
      {"archive-nested",
       [=] {
         // One image sits in an LZH inside the ZIP, the other in a tar inside a gzip inside the
         // ZIP, which puts t.d88 three containers deep.
         return fixture::ZipArchive(
             {{"inner.lzh", fixture::LzhArchive({{"disk.d88", disk(Edition::k2D)}})},
              {"inner.tar.gz",
               fixture::GzipFile(fixture::TarArchive({{"t.d88", disk(Edition::k2DD)}}))}});
       }},
      {"archive-zip-truncated",
       [=] {
         // A ZIP keeps its central directory at the end, so cutting an archive longer than 9000
         // bytes loses it and leaves only what came first.
         return Truncated(fixture::ZipArchive({{"disk.d88", disk(Edition::k2DD)}}), 9000);
       }},
  };
}

// The seeds as the images written, each as NAME.d88.
std::vector<fixture::NamedImage> AsImages(const std::vector<Seed>& seeds) {
  std::vector<fixture::NamedImage> images;
  for (const Seed& seed : seeds) images.push_back({std::string(seed.name) + ".d88", seed.build});
  return images;
}

}  // namespace

// make_fuzz_seeds DIR [ARCHIVE_DIR]: the disk images into DIR, and the
// archives into ARCHIVE_DIR, where the archive target and d88info's start.
int main(int argc, char* argv[]) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "Usage: %s directory [archive-directory]\n", argv[0]);
    return 1;
  }
  std::vector<Seed> seeds = Seeds();
  for (Seed& seed : MarkedSeeds()) seeds.push_back(std::move(seed));
  // The status is kept while the archives are still written, so a failure in DIR does not stop
  // ARCHIVE_DIR. A failure there returns 1; otherwise this status is the exit code.
  const int status = fixture::WriteNamedImages(argv[0], argv[1], AsImages(seeds));
  if (argc == 3 && fixture::WriteNamedImages(argv[0], argv[2], AsImages(ArchiveSeeds())) != 0) {
    return 1;
  }
  return status;
}
