// d88merge run as a user runs it, on sets of dumps of one disk built by the
// tests' own image writer: what d88cut cuts from the merge, the bytes of the
// merge where nothing needed a choice, each way a sector's copy is chosen
// as its report says it, where the order of the dumps matters and where not,
// and the command line's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/d88_writer.h"
#include "tests/support/layout_disk.h"
#include "tests/support/tool_runner.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using fixture::Edition;
using fixture::LayoutTrack;
using fixture::MakeSector;
using fixture::Sector;
using nlohmann::json;
using Files = std::map<std::string, Bytes>;

// The d88merge under test: D88MERGE_TOOL when set (a Windows build), else
// the one this build made.
std::string MergePath() {
  const char* tested = std::getenv("D88MERGE_TOOL");
  return tested != nullptr && *tested != '\0' ? tested : D88MERGE_BUILT;
}

constexpr std::uint8_t kDataCrcError = 0xB0;

// --- Ways a dump of the layout disk is damaged ----------------------------------

using Damage = std::function<void(Disk&, Edition)>;

Damage Lose(const LayoutTrack& track, int r) {
  return
      [&track, r](Disk& disk, Edition edition) { fixture::RemoveSector(disk, track, edition, r); };
}

// A data CRC error whose bytes are garbled, as a worn sector reads.
Damage Garble(const LayoutTrack& track, int r) {
  return [&track, r](Disk& disk, Edition edition) {
    Sector* sector = fixture::FindSector(disk, track, edition, r);
    sector->status = kDataCrcError;
    sector->data[100] ^= 0x5A;
    sector->data[900] ^= 0xA5;
  };
}

Damage Shorten(const LayoutTrack& track, int r, std::size_t bytes) {
  return [&track, r, bytes](Disk& disk, Edition edition) {
    fixture::FindSector(disk, track, edition, r)->data.resize(bytes);
  };
}

Damage LoseTrack(const LayoutTrack& track) {
  return [&track](Disk& disk, Edition edition) { disk.tracks.erase(track.Index(edition)); };
}

Damage Reverse(const LayoutTrack& track) {
  return [&track](Disk& disk, Edition edition) {
    std::vector<Sector>& sectors = disk.tracks[track.Index(edition)];
    std::reverse(sectors.begin(), sectors.end());
  };
}

Disk Damaged(Edition edition, const std::vector<Damage>& damage) {
  Disk disk = fixture::LayoutDisk(edition);
  for (const Damage& d : damage) d(disk, edition);
  return disk;
}

class MergeTest : public ::testing::Test {
 protected:
  // Writes the images as in/dump1.d88, in/dump2.d88, ... and returns their
  // paths as seen from work/.
  std::vector<std::string> PutDumps(const std::vector<Bytes>& images) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < images.size(); ++i) {
      paths.push_back(area.PutImage(images[i], "dump" + std::to_string(i + 1) + ".d88"));
    }
    return paths;
  }

  std::vector<std::string> PutDisks(const std::vector<Disk>& disks) {
    std::vector<Bytes> images;
    for (const Disk& disk : disks) images.push_back(fixture::BuildDisk(disk));
    return PutDumps(images);
  }

  fixture::ToolRun Merge(const std::vector<std::string>& args) {
    std::vector<std::string> command = {MergePath()};
    command.insert(command.end(), args.begin(), args.end());
    return fixture::RunTool(command, area.work());
  }

  // Merges dumps into work/out.d88 with options, and returns the report.
  json MergeJson(const std::vector<std::string>& dumps, std::vector<std::string> options = {}) {
    options.insert(options.end(), {"--json", "-o", "out.d88"});
    options.insert(options.end(), dumps.begin(), dumps.end());
    const fixture::ToolRun run = Merge(options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return json::parse(run.out, nullptr, false);
  }

  Bytes Output() const {
    return fixture::ReadFile((area.work() / "out.d88").string()).value_or(Bytes());
  }

  // What the d88cut under test cuts from work/out.d88, by file name.
  Files CutFromOutput() {
    const std::filesystem::path cut = area.root() / "cut";
    std::filesystem::remove_all(cut);
    std::filesystem::create_directory(cut);
    const std::string out = (std::filesystem::path("..") / area.work().filename() / "out.d88").string();
    const fixture::ToolRun run = fixture::RunTool({fixture::ToolPath(), out}, cut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Files files;
    for (const std::string& name : fixture::FilesIn(cut)) {
      files[name] = fixture::ReadFile((cut / name).string()).value_or(Bytes());
    }
    return files;
  }

  fixture::WorkArea area;
};

// --- The files come back whole --------------------------------------------------

struct WholeAgainCase {
  const char* what;
  Edition edition;
  std::vector<std::vector<Damage>> dumps;  // each dump's damage
};

// Every sector of the six files is whole and clean in at least one dump:
// d88cut cuts all six from the merge as it cuts them from the undamaged
// disk, though from no dump alone.
TEST_F(MergeTest, WhenEverySectorIsCleanSomewhereD88cutCutsAllSixFromTheMerge) {
  using fixture::kDataTrack;
  using fixture::kMusNextTrack;
  using fixture::kMusTrack;
  using fixture::kProgTrack;
  const WholeAgainCase cases[] = {
      {"each dump lacks other sectors",
       Edition::k2DD,
       {{Lose(kProgTrack, 4), Lose(kMusTrack, 1)},
        {Lose(kDataTrack, 1), Lose(kMusNextTrack, 1)},
        {Lose(kProgTrack, 2), Lose(kMusTrack, 3)}}},
      {"CRC errors with garbled bytes, in other sectors of each dump",
       Edition::k2DD,
       {{Garble(kProgTrack, 3), Garble(kMusTrack, 5)},
        {Garble(kProgTrack, 5), Garble(kDataTrack, 2)}}},
      {"short records where another dump holds them whole",
       Edition::k2D,
       {{Shorten(kProgTrack, 2, 300), Shorten(kMusTrack, 4, 0)},
        {Shorten(kDataTrack, 1, 1000), Shorten(kMusNextTrack, 1, 10)}}},
      {"a whole track lost in one dump, its records in another order in the next",
       Edition::k2DD,
       {{LoseTrack(kProgTrack)},
        {Reverse(kProgTrack), Garble(kMusTrack, 2)},
        {Lose(kProgTrack, 5)}}},
      {"every kind at once, on the 2D edition",
       Edition::k2D,
       {{Garble(kProgTrack, 2), Lose(kDataTrack, 3), Shorten(kMusTrack, 1, 512)},
        {LoseTrack(kDataTrack), Garble(kMusTrack, 3)},
        {Lose(kProgTrack, 4), Garble(kMusTrack, 1), Lose(kMusNextTrack, 1)},
        {Garble(kProgTrack, 3), Garble(kProgTrack, 5), Shorten(kMusTrack, 5, 1)}}},
  };
  for (const WholeAgainCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Disk> disks;
    for (const std::vector<Damage>& damage : c.dumps) disks.push_back(Damaged(c.edition, damage));
    const json report = MergeJson(PutDisks(disks));
    EXPECT_EQ(CutFromOutput(), fixture::LayoutFiles());
    ASSERT_TRUE(report["files"].is_array());
    bool someDumpFallsShort = false;
    for (const json& file : report["files"]) {
      EXPECT_EQ(file["merge"], "whole") << file["name"];
      for (const json& state : file["dumps"]) someDumpFallsShort |= state != "whole";
    }
    EXPECT_TRUE(someDumpFallsShort) << "the case shows nothing the merge mends";
    area.ClearWork();
  }
}

// --- A plain dump merged with copies of itself ----------------------------------

Disk MarkedPlainDisk() {
  Disk disk = fixture::EmptyDisk(0x10, "MARKS AND ODDITIES");
  disk.writeProtect = 0x10;
  disk.tracks[0] = {MakeSector(0, 0, 1, 1, 256, 1), MakeSector(0, 0, 2, 1, 256, 2)};
  disk.tracks[0][0].density = 0x40;
  disk.tracks[0][1].deleted = 0x10;
  disk.tracks[0][1].status = 0x10;
  disk.tracks[0][0].reserved = {9, 8, 7, 6, 5};
  // Data longer and shorter than the size code says, a CRC error, and
  // IDs whose C and H have nothing to do with the track.
  disk.tracks[3] = {MakeSector(7, 7, 9, 1, 300, 31), MakeSector(7, 7, 1, 3, 100, 32),
                    MakeSector(9, 9, 2, 2, 512, 33)};
  disk.tracks[3][2].status = kDataCrcError;
  disk.tracks[163] = {MakeSector(81, 1, 1, 3, 1024, 1631)};
  return disk;
}

struct PlainCase {
  const char* what;
  std::function<Bytes()> image;
  int copies;
};

// Where the dump is already plain (one record per ID, true counts and
// size) and nothing needs a choice, the merge gives its bytes back.
TEST_F(MergeTest, APlainDumpMergedWithCopiesOfItselfComesBackByteForByte) {
  const PlainCase cases[] = {
      {"the 2DD layout disk, twice",
       [] { return fixture::BuildDisk(fixture::LayoutDisk(Edition::k2DD)); }, 2},
      {"the 2D layout disk, three times",
       [] { return fixture::BuildDisk(fixture::LayoutDisk(Edition::k2D)); }, 3},
      {"a full 2DD disk of 160 tracks", [] { return fixture::BuildDisk(fixture::Full2ddDisk()); },
       2},
      {"marks, reserved bytes, odd sizes and write protection kept as they are",
       [] { return fixture::BuildDisk(MarkedPlainDisk()); }, 2},
      {"a file of three disks, disk by disk",
       [] {
         return fixture::BuildImage({fixture::LayoutDisk(Edition::k2DD), MarkedPlainDisk(),
                                     fixture::LayoutDisk(Edition::k2D)});
       },
       2},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes image = c.image();
    const json report =
        MergeJson(PutDumps(std::vector<Bytes>(static_cast<std::size_t>(c.copies), image)));
    EXPECT_TRUE(Output() == image) << "the merge is not the dump";
    // Only sectors that no copy holds clean are decided: the same in every dump.
    for (const json& disk : report["disks"]) {
      for (const json& track : disk["tracks"]) {
        for (const json& sector : track["sectors"]) {
          EXPECT_EQ(sector["choice"], "longest_damaged") << sector.dump();
          EXPECT_EQ(sector["taken"], sector["held"]) << sector.dump();
        }
      }
    }
    area.ClearWork();
  }
}

// --- How each sector's copy is chosen -------------------------------------------

// A one-track disk whose sector R 3 the case varies; R 1 and R 2 are the
// same in every dump.
Disk OneTrack(const std::function<void(std::vector<Sector>&)>& vary) {
  Disk disk = fixture::EmptyDisk(0x10, "CHOICES");
  disk.tracks[4] = {MakeSector(2, 0, 1, 3, 1024, 1), MakeSector(2, 0, 2, 3, 1024, 2),
                    MakeSector(2, 0, 3, 3, 1024, 3)};
  vary(disk.tracks[4]);
  return disk;
}

using Vary = std::function<void(std::vector<Sector>&)>;

const Vary kAsIs = [](std::vector<Sector>&) {};

Vary InError(std::uint8_t status = kDataCrcError, int garbleAt = -1) {
  return [status, garbleAt](std::vector<Sector>& s) {
    s[2].status = status;
    if (garbleAt >= 0) s[2].data[static_cast<std::size_t>(garbleAt)] ^= 0xFF;
  };
}

Vary Other(std::uint32_t seed) {
  return [seed](std::vector<Sector>& s) { s[2].data = fixture::Pattern(seed, 1024); };
}

Vary Short(std::size_t bytes, std::uint8_t status = 0) {
  return [bytes, status](std::vector<Sector>& s) {
    s[2].data.resize(bytes);
    s[2].status = status;
  };
}

const Vary kLacking = [](std::vector<Sector>& s) { s.erase(s.begin() + 2); };

const Vary kDeleted = [](std::vector<Sector>& s) {
  s[2].deleted = 0x10;
  s[2].status = 0x10;
};

struct ChoiceCase {
  const char* what;
  std::vector<Vary> dumps;
  bool majority;
  std::string choice;  // of R 3; "alike" when it is listed nowhere
  int from;            // the dump whose copy it is written from
  std::vector<int> taken;
  std::vector<std::vector<int>> otherSides;
  Vary written;  // what R 3 of the merge is, done to R 3 of a fresh disk
};

json SectorOf(const json& report, int r) {
  for (const json& track : report["disks"][0]["tracks"]) {
    for (const json& sector : track["sectors"]) {
      if (sector["r"] == r) return sector;
    }
  }
  return json();
}

TEST_F(MergeTest, EachSectorIsTakenAsItsRuleSaysAndTheReportSaysWhy) {
  const Vary garbledAt10 = InError(kDataCrcError, 10);
  const ChoiceCase cases[] = {
      {"a clean copy beats a CRC error",
       {InError(kDataCrcError, 10), kAsIs},
       false,
       "clean_where_held",
       2,
       {2},
       {},
       kAsIs},
      {"a whole copy beats a short one",
       {Short(1000), kAsIs, Short(3)},
       false,
       "clean_where_held",
       2,
       {2},
       {},
       kAsIs},
      {"a sector only some dumps hold is taken from those",
       {kLacking, kLacking, kAsIs},
       false,
       "clean_where_held",
       3,
       {3},
       {},
       kAsIs},
      {"clean copies that differ: the one most dumps hold",
       {Other(50), kAsIs, kAsIs},
       false,
       "held_by_most",
       2,
       {2, 3},
       {{1}},
       kAsIs},
      {"clean copies that tie: the earliest dump's",
       {Other(50), kAsIs, Other(60), kAsIs, Other(50)},
       false,
       "tie_earliest",
       1,
       {1, 5},
       {{2, 4}, {3}},
       Other(50)},
      {"no clean copy: the earliest of the longest, marked as it was",
       {Short(700, kDataCrcError), InError(kDataCrcError, 20), InError(0xA0, 30)},
       false,
       "longest_damaged",
       2,
       {2},
       {},
       InError(kDataCrcError, 20)},
      {"a byte-wise majority, asked for, of three copies in error",
       {InError(kDataCrcError, 10), InError(kDataCrcError, 20), InError(kDataCrcError, 30)},
       true,
       "byte_majority",
       1,
       {1, 2, 3},
       {},
       InError(kDataCrcError)},
      {"no majority unasked: the earliest longest",
       {garbledAt10, InError(kDataCrcError, 20), InError(kDataCrcError, 30)},
       false,
       "longest_damaged",
       1,
       {1},
       {},
       garbledAt10},
      {"deleted data is the disk's mark, not damage",
       {kDeleted, kDeleted},
       false,
       "alike",
       1,
       {},
       {},
       kDeleted},
      {"a deleted mark against none: clean copies that differ",
       {kAsIs, kDeleted},
       false,
       "tie_earliest",
       1,
       {1},
       {{2}},
       kAsIs},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Disk> disks;
    for (const Vary& vary : c.dumps) disks.push_back(OneTrack(vary));
    const json report =
        MergeJson(PutDisks(disks),
                  c.majority ? std::vector<std::string>{"--majority"} : std::vector<std::string>{});
    const json sector = SectorOf(report, 3);
    if (c.choice == "alike") {
      EXPECT_TRUE(sector.is_null()) << sector.dump();
    } else {
      ASSERT_TRUE(sector.is_object());
      EXPECT_EQ(sector["choice"], c.choice);
      EXPECT_EQ(sector["from"], c.from);
      EXPECT_EQ(sector["taken"], json(c.taken));
      EXPECT_EQ(sector["other_sides"], json(c.otherSides));
      EXPECT_EQ(sector["unusable"], c.choice == "longest_damaged" || c.choice == "byte_majority");
    }
    Disk expected = OneTrack(c.written);
    expected.tracks[4][2].countField.reset();
    EXPECT_TRUE(Output() == fixture::BuildDisk(expected)) << "R 3 of the merge is another copy";
    area.ClearWork();
  }
}

// The words say the same as the values: which dump, and why, per sector;
// what stays unusable; and each file from each dump and from the merge.
TEST_F(MergeTest, TheReportSaysWhatCameFromWhereAndWhatD88cutCuts) {
  Disk clean = fixture::LayoutDisk(Edition::k2DD);
  Disk first = clean;
  Garble(fixture::kProgTrack, 3)(first, Edition::k2DD);
  Garble(fixture::kMusTrack, 1)(first, Edition::k2DD);
  Disk second = clean;
  fixture::RemoveSector(second, fixture::kProgTrack, Edition::k2DD, 2);
  Garble(fixture::kMusTrack, 1)(second, Edition::k2DD);
  Disk third = clean;
  Garble(fixture::kMusTrack, 1)(third, Edition::k2DD);
  Garble(fixture::kProgTrack, 3)(third, Edition::k2DD);
  const std::vector<std::string> dumps = PutDisks({first, second, third});
  std::vector<std::string> args = {"-o", "out.d88"};
  args.insert(args.end(), dumps.begin(), dumps.end());
  const fixture::ToolRun run = Merge(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string expected =
      "Merged 3 dumps into out.d88.\n"
      "  dump 1: ../in/dump1.d88\n"
      "  dump 2: ../in/dump2.d88\n"
      "  dump 3: ../in/dump3.d88\n"
      "Disk 0 \"LAYOUT 2DD\" (2DD), its header from dump 1: 4 tracks, 20 sectors\n"
      "  tracks 20 and 116: every sector alike in every dump\n"
      "  track 17: 5 sectors, 3 alike\n"
      "    C 4, H 1, R 2, N 3 from dump 1: the clean copy; absent in dump 2\n"
      "    C 4, H 1, R 3, N 3 from dump 2: the clean copy; data CRC error in dumps 1 and 3\n"
      "  track 115: 5 sectors, 4 alike\n"
      "    C 28, H 1, R 1, N 3 from dump 1: no clean copy; the longest, 1,024 bytes; marked data "
      "CRC error; still unusable\n"
      "Still unusable: 1 sector\n"
      "  track 115, C 28, H 1, R 1, N 3: data CRC error in all 3 dumps\n"
      "What d88cut cuts:\n"
      "  PROG: cut with marked sectors in dumps 1 and 3, not cut in dump 2; whole in the merge\n"
      "  DATA: whole in all 3 dumps, whole in the merge\n"
      "  MUS00: cut with marked sectors in all 3 dumps, cut with marked sectors in the merge\n"
      "  MUS01: whole in all 3 dumps, whole in the merge\n"
      "  MUS02: whole in all 3 dumps, whole in the merge\n"
      "  MUS03: whole in all 3 dumps, whole in the merge\n";
  EXPECT_EQ(run.out, expected);
}

// --- The order of the dumps -----------------------------------------------------

// Without ties or differing clean copies, the dumps in any order give the
// same image; in a tie, the first dump's copy is taken.
TEST_F(MergeTest, TheOrderOfTheDumpsMattersOnlyInATie) {
  const Bytes a = fixture::BuildDisk(
      Damaged(Edition::k2DD, {Garble(fixture::kProgTrack, 2), Lose(fixture::kMusTrack, 4)}));
  const Bytes b = fixture::BuildDisk(
      Damaged(Edition::k2DD, {Shorten(fixture::kProgTrack, 5, 9), Garble(fixture::kDataTrack, 1)}));
  const Bytes c = fixture::BuildDisk(Damaged(Edition::k2DD, {Garble(fixture::kMusTrack, 4)}));
  const std::vector<std::string> dumps = PutDumps({a, b, c});
  std::vector<int> order = {0, 1, 2};
  Bytes first;
  do {
    SCOPED_TRACE(testing::PrintToString(order));
    (void)MergeJson({dumps[static_cast<std::size_t>(order[0])],
                     dumps[static_cast<std::size_t>(order[1])],
                     dumps[static_cast<std::size_t>(order[2])]});
    if (first.empty()) first = Output();
    EXPECT_TRUE(Output() == first) << "the order changed the image";
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_TRUE(first == fixture::BuildDisk(fixture::LayoutDisk(Edition::k2DD)));

  const std::vector<std::string> tied = PutDisks({OneTrack(Other(50)), OneTrack(kAsIs)});
  for (const auto& [inOrder, expected] : std::vector<std::pair<std::vector<std::string>, Vary>>{
           {{tied[0], tied[1]}, Other(50)}, {{tied[1], tied[0]}, kAsIs}}) {
    (void)MergeJson(inOrder);
    EXPECT_TRUE(Output() == fixture::BuildDisk(OneTrack(expected))) << "the tie went elsewhere";
  }
}

// A track's records follow the dump that holds the most of them; the IDs
// it lacks come after, as the other dumps first hold them.
TEST_F(MergeTest, ATracksRecordsFollowTheDumpThatHoldsTheMost) {
  Disk few = OneTrack(kAsIs);
  few.tracks[4] = {MakeSector(2, 0, 9, 3, 1024, 9), MakeSector(2, 0, 2, 3, 1024, 2)};
  Disk most = OneTrack(kAsIs);
  std::reverse(most.tracks[4].begin(), most.tracks[4].end());
  // A track alike in both, so that the two share most of their IDs.
  for (Disk* disk : {&few, &most}) {
    for (int r = 1; r <= 5; ++r)
      disk->tracks[5].push_back(MakeSector(2, 1, r, 3, 1024, static_cast<std::uint32_t>(50 + r)));
  }
  (void)MergeJson(PutDisks({few, most}));
  Disk expected = most;
  expected.tracks[4].push_back(MakeSector(2, 0, 9, 3, 1024, 9));
  EXPECT_TRUE(Output() == fixture::BuildDisk(expected));
}

// Disk k is merged with disk k of every dump that holds it; a dump with
// fewer disks is said.
TEST_F(MergeTest, DisksAreMergedOneWithTheOtherAndADumpWithFewerIsSaid) {
  const Disk one = fixture::LayoutDisk(Edition::k2DD);
  Disk second = MarkedPlainDisk();
  const std::vector<std::string> dumps =
      PutDumps({fixture::BuildDisk(one), fixture::BuildImage({one, second})});
  const json report = MergeJson(dumps);
  EXPECT_TRUE(Output() == fixture::BuildImage({one, second}));
  ASSERT_EQ(report["disks"].size(), 2u);
  EXPECT_EQ(report["disks"][1]["held_by"], json({2}));
  EXPECT_EQ(report["disks"][1]["header_from"], 2);
  std::vector<std::string> args = {"-o", "text.d88"};
  args.insert(args.end(), dumps.begin(), dumps.end());
  const fixture::ToolRun run = Merge(args);
  EXPECT_NE(run.out.find("Disk 1 \"MARKS AND ODDITI\" (2DD), its header from dump 2: 3 tracks, "
                         "6 sectors; not in dump 1 (fewer disks)\n"),
            std::string::npos)
      << run.out;
}

// --- Refusals and failures ------------------------------------------------------

struct RefusalCase {
  const char* what;
  std::vector<std::string> args;  // after the program; $1, $2 ... stand for the dumps
  int exitCode;
  std::string err;         // standard error, whole, the usage line aside
  bool usage;              // the usage follows
  bool hostWords = false;  // err is only how it starts: the host's own words follow
};

const char kUsage[] = "Usage: d88merge [--json] [--force] [--majority] -o OUT [--] DUMP DUMP...\n";

TEST_F(MergeTest, WhatCannotBeMergedIsRefusedInOneLineAndWritesNothing) {
  const Disk complete = fixture::LayoutDisk(Edition::k2DD);
  Disk other2d = fixture::LayoutDisk(Edition::k2D);
  const std::vector<std::string> dumps =
      PutDumps({fixture::BuildDisk(complete), fixture::BuildDisk(complete),
                fixture::BuildDisk(other2d), fixture::BuildDisk(fixture::Full2ddDisk()), Bytes()});
  const RefusalCase cases[] = {
      {"no output named", {"$1", "$2"}, 1, "d88merge: -o OUT names the image to write\n", true},
      {"one dump", {"-o", "out.d88", "$1"}, 1, "d88merge: at least two dumps are merged\n", true},
      {"two outputs",
       {"-o", "a.d88", "-o", "b.d88", "$1", "$2"},
       1,
       "d88merge: -o is given twice: there is one output\n",
       true},
      {"a majority of two",
       {"--majority", "-o", "out.d88", "$1", "$2"},
       1,
       "d88merge: --majority needs three dumps or more: two copies make no majority\n",
       true},
      {"an unknown option",
       {"-x", "-o", "out.d88", "$1", "$2"},
       1,
       "d88merge: unknown option -x\n",
       true},
      {"--help among others",
       {"--help", "-o", "out.d88", "$1", "$2"},
       1,
       "d88merge: --help stands alone\n",
       true},
      {"a dump that is not there",
       {"-o", "out.d88", "$1", "../in/none.d88"},
       1,
       "d88merge: cannot open ../in/none.d88: No such file or directory\n",
       false},
      {"a dump of no whole disk",
       {"-o", "out.d88", "$1", "$5"},
       1,
       "d88merge: ../in/dump5.d88 holds no whole disk\n",
       false},
      {"another media type",
       {"-o", "out.d88", "$1", "$3"},
       1,
       "d88merge: ../in/dump3.d88 is refused: its disk 0 is 2D (media 0x00), that of "
       "../in/dump1.d88 is 2DD (media 0x10)\n",
       false},
      {"probably another disk",
       {"-o", "out.d88", "$1", "$4"},
       1,
       "d88merge: ../in/dump4.d88 is probably another disk: it shares 0 of 84 sector IDs with "
       "../in/dump1.d88 on the tracks both hold; --force merges it all the same\n",
       false},
      {"the output is a dump",
       {"-o", "../in/dump2.d88", "$1", "$2"},
       1,
       "d88merge: the output ../in/dump2.d88 is the dump ../in/dump2.d88: it would be replaced\n",
       false},
      {"the output is a dump by another path",
       {"-o", "../in/../in/dump1.d88", "$1", "$2"},
       1,
       "d88merge: the output ../in/../in/dump1.d88 is the dump ../in/dump1.d88: it would be "
       "replaced\n",
       false},
      {"the output's directory is not there",
       {"-o", "no/such/out.d88", "$1", "$2"},
       3,
       "d88merge: cannot write no/such/out.d88: ",
       false,
       true},
  };
  const Bytes before = fixture::ReadFile((area.in() / "dump2.d88").string()).value();
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
      args.push_back(
          arg.size() == 2 && arg[0] == '$' ? dumps[static_cast<std::size_t>(arg[1] - '1')] : arg);
    }
    const fixture::ToolRun run = Merge(args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    if (c.hostWords) {
      EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
      EXPECT_GT(run.err.size(), c.err.size() + 1) << "the host's reason is said";
    } else {
      EXPECT_EQ(run.err, c.err + (c.usage ? kUsage : ""));
    }
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(fixture::FilesIn(area.work()).empty()) << "something was written";
    EXPECT_TRUE(fixture::ReadFile((area.in() / "dump2.d88").string()).value() == before);
  }
  const fixture::ToolRun forced = Merge({"--force", "-o", "out.d88", dumps[0], dumps[3]});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_NE(forced.out.find("Dump 2 shares 0 of 84 sector IDs with dump 1: probably another disk, "
                            "merged as --force asks.\n"),
            std::string::npos)
      << forced.out;
}

// Compared by the file the host names, not by the name: a link to a dump
// is that dump.
TEST_F(MergeTest, AnOutputThatLinksToADumpIsThatDump) {
  if (fixture::ToolIsWindowsBuild()) GTEST_SKIP() << "links of the Linux host";
  const std::vector<std::string> dumps =
      PutDisks({fixture::LayoutDisk(Edition::k2DD), fixture::LayoutDisk(Edition::k2DD)});
  std::filesystem::create_hard_link(area.in() / "dump1.d88", area.work() / "hard.d88");
  std::filesystem::create_symlink("../in/dump2.d88", area.work() / "soft.d88");
  for (const char* out : {"hard.d88", "soft.d88"}) {
    SCOPED_TRACE(out);
    const fixture::ToolRun run = Merge({"-o", out, dumps[0], dumps[1]});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("it would be replaced"), std::string::npos) << run.err;
  }
}

TEST_F(MergeTest, HelpAndVersionStandAlone) {
  const fixture::ToolRun help = Merge({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind(kUsage, 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const fixture::ToolRun version = Merge({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "d88merge " D88CUT_VERSION "\n");
}

// A dump named like an option is reached after --, and an output of a
// long name is written beside itself all the same.
TEST_F(MergeTest, DumpsAfterTheEndOfOptionsAndAnOutputOfALongName) {
  const Bytes image = fixture::BuildDisk(fixture::LayoutDisk(Edition::k2DD));
  fixture::WriteFile((area.work() / "-dash.d88").string(), image);
  const std::string out(120, 'o');
  const fixture::ToolRun run = Merge({"-o", out, "--", "-dash.d88", area.PutImage(image)});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fixture::ReadFile((area.work() / out).string()).value_or(Bytes()) == image);
  EXPECT_EQ(fixture::FilesIn(area.work()), (std::vector<std::string>{"-dash.d88", out}));
}

// --- Bounds ---------------------------------------------------------------------

// Tracks of more records than are merged: what is left out is said, and
// the merge is a plain image all the same.
TEST_F(MergeTest, WhatTheBoundsLeaveOutIsSaid) {
  const std::vector<std::string> dumps =
      PutDisks({fixture::WideTrackDisk(1000), fixture::WideTrackDisk(1000)});
  const json report = MergeJson(dumps);
  ASSERT_FALSE(report["disks"][0]["tracks"].empty());
  for (const json& track : report["disks"][0]["tracks"]) {
    EXPECT_EQ(track["not_read_whole"]["track_bound"], json({1, 2}));
    EXPECT_EQ(track["duplicate_ids"], json({1, 2})) << "one ID, 512 times";
    EXPECT_EQ(track["records"], 1);
  }
  std::vector<std::string> args = {"-o", "text.d88"};
  args.insert(args.end(), dumps.begin(), dumps.end());
  const fixture::ToolRun run = Merge(args);
  EXPECT_NE(run.out.find("; not read past 512 records or 131,072 bytes of data in both dumps; an "
                         "ID held twice in both dumps: the later record left out\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
