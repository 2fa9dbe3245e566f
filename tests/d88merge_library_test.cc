// d88merge's library as d88info's summary and the page call it: whether
// images are dumps of one disk, and a merge of paths into a path with its
// report as values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "d88merge/merge.h"
#include "tests/support/d88_writer.h"
#include "tests/support/layout_disk.h"
#include "tests/support/tool_runner.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using fixture::Edition;

struct OneDiskCase {
  const char* what;
  // Builders rather than finished disks, so each image is built afresh when its case runs and a
  // change to one disk cannot leak into another.
  std::vector<std::function<Disk()>> images;
  bool oneDisk;
};

Disk Layout() { return fixture::LayoutDisk(Edition::k2DD); }

// Damages a fresh layout in three ways, each on its own track: a sector gone, a sector with a
// nonzero status, and a whole track gone. The merge test's expected verdicts depend on these exact
// places.
Disk Worn() {
  Disk disk = Layout();
  fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 4);
  fixture::FindSector(disk, fixture::kMusTrack, Edition::k2DD, 2)->status = 0xB0;
  disk.tracks.erase(fixture::kDataTrack.track2dd);
  return disk;
}

TEST(MergeLibraryTest, TellsDumpsOfOneDiskFromOthers) {
  const OneDiskCase cases[] = {
      {"two dumps, one of them worn", {Layout, Worn}, true},
      {"three dumps", {Worn, Layout, Worn}, true},
      {"another name",
       {Layout,
        [] {
          Disk disk = Layout();
          disk.name = "ANOTHER";
          return disk;
        }},
       false},
      {"another media type", {Layout, [] { return fixture::LayoutDisk(Edition::k2D); }}, false},
      {"sector IDs that do not agree",
       {Layout,
        [] {
          Disk disk = fixture::Full2ddDisk();
          // Takes the layout's name so that the name cannot be what sets the two images apart.
          disk.name = "LAYOUT 2DD";
          return disk;
        }},
       false},
      {"no track in common tells nothing",
       {Layout,
        [] {
          Disk disk = fixture::EmptyDisk(0x10, "LAYOUT 2DD");
          disk.tracks[0] = {fixture::MakeSector(0, 0, 1, 1, 256, 1)};
          return disk;
        }},
       false},
      {"one image alone", {Layout}, false},
  };
  fixture::ScratchDir scratch;
  for (const OneDiskCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < c.images.size(); ++i) {
      // Numbering restarts at image0 for each case, so a case writes over the files of the one
      // before. The check after the loop relies on image0.d88 still being there.
      paths.push_back(scratch / ("image" + std::to_string(i) + ".d88"));
      ASSERT_TRUE(fixture::WriteFile(paths.back(), fixture::BuildDisk(c.images[i]())));
    }
    Status failure;
    EXPECT_EQ(DumpsOfOneDisk(paths, &failure), c.oneDisk);
    // An answer of false is still a success: the status stays ok unless an image could not be
    // read.
    EXPECT_TRUE(failure.ok());
  }
  Status failure;
  // No case writes none.d88, so the open failure comes from the second path.
  EXPECT_FALSE(DumpsOfOneDisk({scratch / "image0.d88", scratch / "none.d88"}, &failure));
  EXPECT_EQ(failure.failed, Failed::kOpen);
}

// The page merges paths into a path, and shows the report's values.
TEST(MergeLibraryTest, MergesPathsIntoAPathWithTheReportAsValues) {
  fixture::ScratchDir scratch;
  const std::string a = scratch / "a.d88";
  const std::string b = scratch / "b.d88";
  ASSERT_TRUE(fixture::WriteFile(a, fixture::BuildDisk(Worn())));
  ASSERT_TRUE(fixture::WriteFile(b, fixture::BuildDisk(Layout())));
  MergeReport report;
  // The order of the paths sets the dump indexes used below: the worn image is dump 0, the intact
  // one dump 1.
  const Status status = MergeDumps({a, b}, scratch / "out.d88", MergeOptions{}, &report);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(report.refusal, Refusal::kNone);
  EXPECT_TRUE(fixture::ReadFile(scratch / "out.d88") == fixture::BuildDisk(Layout()));
  // Asserted, not just expected, because the fixed indexes below would run past a shorter list.
  ASSERT_EQ(report.files.size(), 6u);
  for (const FileVerdicts& file : report.files) {
    EXPECT_EQ(file.merged, FileState::kWhole) << file.name;
    ASSERT_EQ(file.dumps.size(), 2u);
    EXPECT_EQ(file.dumps[1], FileState::kWhole) << file.name;
  }
  EXPECT_EQ(report.files[0].dumps[0], FileState::kNotCut);
  // Both files are on the track where only sector 2 was given a status, so one stays whole while
  // its neighbour is marked.
  EXPECT_EQ(report.files[2].dumps[0], FileState::kWhole) << "MUS00 lies in R 1";
  EXPECT_EQ(report.files[3].dumps[0], FileState::kMarked) << "MUS01 lies in R 2";
  ASSERT_EQ(report.disks.size(), 1u);
  const DiskOutcome& disk = report.disks[0];
  ASSERT_EQ(disk.tracks.size(), 4u);
  EXPECT_EQ(disk.tracks[1].track, fixture::kDataTrack.track2dd);
  // Only bit 1 is set, as dump 0 has no such track.
  EXPECT_EQ(disk.tracks[1].held, DumpBit(1)) << "the track the worn dump lost";
}

}  // namespace
