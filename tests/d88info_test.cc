// d88info as a user meets it: the built program run on disks from the
// fixture writer, its JSON read back, its listing read for what it points
// out, and its plan held against what d88cut does on the same disks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/archive_writer.h"
#include "tests/support/argument_cases.h"
#include "tests/support/d88_writer.h"
#include "tests/support/damage_cases.h"
#include "tests/support/hostile_images.h"
#include "tests/support/layout_disk.h"
#include "tests/support/tool_runner.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using fixture::Edition;
using nlohmann::json;

// D88INFO_BUILT is the program the build made; fixture::InfoPath turns it into the one under test,
// which under Wine is the Windows build.
std::string InfoPath() { return fixture::InfoPath(D88INFO_BUILT); }

// Googletest makes a new fixture object for each test, so tests do not share a WorkArea. The cases
// within one test do, and overwrite one another's disk.d88 in it.
class D88infoTest : public ::testing::Test {
 protected:
  fixture::ToolRun Info(const std::vector<std::string>& args,
                        const fixture::RunOptions& options = {}) {
    std::vector<std::string> command = {InfoPath()};
    command.insert(command.end(), args.begin(), args.end());
    return fixture::RunTool(command, area.work(), options);
  }

  // Writes the image as `name` and runs d88info on it, with --json when asked.
  fixture::ToolRun InfoOn(const Bytes& image, bool asJson, const std::string& name = "disk.d88") {
    // The default name matters to the tables below, whose expected text spells out ../in/disk.d88.
    const std::string path = area.PutImage(image, name);
    if (asJson) return Info({"--json", path});
    return Info({path});
  }

  // Checks with EXPECT because googletest's ASSERT macros need a function that returns void. A
  // failed run therefore still returns, perhaps with a discarded value, so a caller should test
  // is_discarded() before it looks inside.
  json JsonOf(const Bytes& image, const std::string& name = "disk.d88") {
    const fixture::ToolRun run = InfoOn(image, true, name);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Written a value at a time, the document still reads as the library
    // prints it whole: keys in order, the same indent, empty arrays as [].
    const auto inOrder = nlohmann::ordered_json::parse(run.out, nullptr, false);
    // ordered_json keeps the keys as they came. Plain json sorts them, so its dump would differ
    // from a correct document. Output that did not parse is passed over here and shows as a
    // discarded value.
    if (!inOrder.is_discarded()) {
      EXPECT_EQ(inOrder.dump(2) + "\n", run.out);
    }
    return json::parse(run.out, nullptr, false);
  }

  fixture::WorkArea area;
};

using fixture::EmptyDisk;

// --- The JSON document -----------------------------------------------------------

TEST_F(D88infoTest, TheJsonHoldsTheDisksTracksRecordsAndPlanAsTheReaderSeesThem) {
  const Bytes complete = fixture::BuildDisk(fixture::LayoutDisk(Edition::k2DD));
  const json document = JsonOf(complete);
  ASSERT_FALSE(document.is_discarded());
  EXPECT_EQ(document["image"], "../in/disk.d88");
  ASSERT_EQ(document["disks"].size(), 1u);
  const json& disk = document["disks"][0];
  // Compared key by key, so the disk's object may hold more than these. name is the decoded text,
  // name_hex the bytes as they stand in the header.
  const json header = {{"index", 0},
                       {"offset", 0},
                       {"name", "LAYOUT 2DD"},
                       {"name_hex", "4c41594f555420324444"},
                       {"media", 16},
                       {"media_name", "2DD"},
                       {"size", complete.size()}};
  for (const auto& [key, value] : header.items()) EXPECT_EQ(disk[key], value) << key;

  // Only tracks that are present are listed, so a position in the list is not a track's index:
  // position 2 is track 115.
  std::vector<int> indices;
  for (const json& track : disk["tracks"]) indices.push_back(track["index"]);
  EXPECT_EQ(indices, (std::vector<int>{17, 20, 115, 116}));
  const json& track115 = disk["tracks"][2];
  // Tracks 17 and 20 come before it, each with five records of a 16-byte header and 1024 bytes,
  // after a disk header of 688: 688 + 2 * 5 * 1040 = 11088.
  EXPECT_EQ(track115["offset"], 688 + 2 * 5 * (16 + 1024));
  ASSERT_EQ(track115["records"].size(), 5u);
  // Compared as a whole object, so a key added to a record or dropped from it fails here.
  EXPECT_EQ(track115["records"][4], json({{"c", 28},
                                          {"h", 1},
                                          {"r", 5},
                                          {"n", 3},
                                          {"count", 5},
                                          {"density", 0},
                                          {"deleted", 0},
                                          {"status", 0},
                                          {"marks", ""},
                                          {"size", 1024},
                                          {"in_file", 1024}}));
  EXPECT_EQ(track115["unlisted_records"], 0) << "a real track is listed whole";
  EXPECT_EQ(track115["all_counted"], true);

  EXPECT_EQ(document["plan"]["media_name"], "2DD");
  ASSERT_EQ(document["plan"]["files"].size(), 6u);
  // On an undamaged disk the parts that tell of damage keep a set form: missing is null, while
  // marked is an empty array and not null.
  for (const json& file : document["plan"]["files"]) {
    EXPECT_EQ(file["outcome"], "cut") << file;
    EXPECT_TRUE(file["missing"].is_null()) << file;
    EXPECT_EQ(file["marked"], json::array()) << file;
  }
}

// The disk whose planned sectors carry every mark there is.
fixture::Disk EveryMarkDisk() {
  // Finds the case by the start of its description, so a new wording in the shared table breaks
  // this lookup. A miss is recorded as a failure and gives an empty disk.
  for (const fixture::DamageCase& c : fixture::MarkedCases()) {
    if (std::string(c.what).rfind("every mark", 0) == 0) return fixture::DamagedDisk(c);
  }
  ADD_FAILURE() << "no such case";
  return fixture::Disk();
}

TEST_F(D88infoTest, TheJsonGivesEachRecordsMarksAsBytesAndWordsAndThePlansMarkedSectors) {
  const json document = JsonOf(fixture::BuildDisk(EveryMarkDisk()));
  ASSERT_FALSE(document.is_discarded());
  const json& tracks = document["disks"][0]["tracks"];
  ASSERT_EQ(tracks.size(), 4u);
  // track and record are positions from 0, so track 1, record 1 is R 2 of track 20. The three
  // bytes come out as numbers whatever they hold, while marks puts into words what counts as a
  // mark: deleted data set in both the deleted byte and the status is said once, and FM gives no
  // words.
  const struct {
    const char* what;
    std::size_t track;  // in the JSON's list
    std::size_t record;
    int density, deleted, status;
    const char* marks;
  } records[] = {
      {"deleted data, said once", 0, 1, 0x00, 0x10, 0x10, "deleted data"},
      {"two marks on one sector", 1, 1, 0x00, 0x10, 0xB0, "deleted data, data CRC error"},
      {"FM: a number, and no words", 2, 3, 0x40, 0x00, 0x00, ""},
      {"values of no known meaning", 2, 4, 0x00, 0x07, 0x44, "deleted mark 0x07, status 0x44"},
      {"an unmarked record", 1, 2, 0x00, 0x00, 0x00, ""},
  };
  for (const auto& c : records) {
    SCOPED_TRACE(c.what);
    const json& record = tracks[c.track]["records"][c.record];
    EXPECT_EQ(record["density"], c.density);
    EXPECT_EQ(record["deleted"], c.deleted);
    EXPECT_EQ(record["status"], c.status);
    EXPECT_EQ(record["marks"], c.marks);
  }
  const json& files = document["plan"]["files"];
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files[1]["name"], "DATA");
  EXPECT_EQ(files[1]["marked"],
            json::parse(R"([{"track": 20, "c": 5, "h": 0, "r": 1, "marks": "no data address mark"},
                            {"track": 20, "c": 5, "h": 0, "r": 2,
                             "marks": "deleted data, data CRC error"}])"))
      << "R 4 is read for DATA, but DATA holds none of its bytes";
  EXPECT_EQ(files[4]["marked"].size(), 1u) << "MUS02: R 3 marked, R 4 only FM";
}

// check holds its own assertions. An ASSERT inside it leaves that function and not the test, so
// the loop goes on to the next case. name stands last with a default, so the cases that use
// disk.d88 can leave it out.
struct JsonCase {
  const char* what;
  std::function<Bytes()> image;
  std::function<void(const json&)> check;
  std::string name = "disk.d88";  // the image's file name
};

TEST_F(D88infoTest, TheJsonTellsEveryDiskAndWhenD88cutWouldCutNothing) {
  const JsonCase cases[] = {
      {"two disks: both listed, the plan from the first",
       [] {
         // The second disk starts where the first one's size ends, which the check on its offset
         // pins. The plan comes from the first disk alone, since d88cut reads no other.
         return fixture::BuildImage({fixture::LayoutDisk(Edition::k2D), EmptyDisk(0x20, "B")});
       },
       [](const json& d) {
         ASSERT_EQ(d["disks"].size(), 2u);
         EXPECT_EQ(d["disks"][1]["offset"], d["disks"][0]["size"]);
         EXPECT_EQ(d["disks"][1]["media_name"], "2HD");
         EXPECT_EQ(d["disks"][1]["tracks"], json::array());
         EXPECT_EQ(d["plan"]["media_name"], "2D");
       }},
      {"a 2HD first disk: no plan", [] { return fixture::BuildDisk(EmptyDisk(0x20)); },
       [](const json& d) { EXPECT_TRUE(d["plan"].is_null()); }},
      {"no whole disk: no disk, no plan", [] { return Bytes(600, 0); },
       [](const json& d) {
         EXPECT_EQ(d["disks"], json::array());
         EXPECT_TRUE(d["plan"].is_null());
       }},
      {"a media byte without a name is shown in hex",
       [] { return fixture::BuildDisk(EmptyDisk(0x30)); },
       [](const json& d) {
         EXPECT_EQ(d["disks"][0]["media"], 0x30);
         EXPECT_TRUE(d["disks"][0]["media_name"].is_null()) << "only known media are named";
       }},
      {"a Shift_JIS name is decoded, with U+FFFD for the bytes that decode to nothing",
       // "ディスク" then 0x80, which starts no character, then "A".
       [] {
         // The literal is split before A because \x80A would be read as one hex escape. The first
         // eight bytes decode to four characters, 0x80 to U+FFFD and A to itself; name_hex keeps
         // the exact bytes that U+FFFD hides.
         return fixture::BuildDisk(EmptyDisk(0x10,
                                             "\x83\x66\x83\x42\x83\x58\x83\x4E\x80"
                                             "A"));
       },
       [](const json& d) {
         EXPECT_EQ(d["disks"][0]["name"],
                   "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF\xEF\xBF\xBD"
                   "A");
         EXPECT_EQ(d["disks"][0]["name_hex"], "836683428358834e8041");
       }},
      {"a track past the disk's size is absent, so not listed",
       [] {
         Disk disk = fixture::LayoutDisk(Edition::k2DD);
         // Takes the place of the offset the writer would give track 20. 0x7FFFFFF0 lies far past
         // the disk's size, so three of the four tracks remain.
         disk.trackOffsetFields[20] = 0x7FFFFFF0;
         return fixture::BuildDisk(disk);
       },
       [](const json& d) { EXPECT_EQ(d["disks"][0]["tracks"].size(), 3u); }},
      {"a track of thousands of records: the first 256 listed, up to 4096 counted",
       [] { return fixture::BuildDisk(fixture::WideTrackDisk(5000)); },
       [](const json& d) {
         // Three numbers meet here: 256 records are listed, counting stops at 4096, and the
         // record's own count field says 5000. So unlisted_records is 4096 - 256 = 3840, and
         // all_counted is false because the counting stopped before the track did.
         const json& track = d["disks"][0]["tracks"][0];
         EXPECT_EQ(track["records"].size(), 256u);
         EXPECT_EQ(track["records"][255]["count"], 5000);
         EXPECT_EQ(track["unlisted_records"], 4096 - 256);
         EXPECT_EQ(track["all_counted"], false);
       }},
      {"a path that is no UTF-8 comes out with U+FFFD",
       [] { return fixture::BuildDisk(EmptyDisk(0x10)); },
       [](const json& d) { EXPECT_EQ(d["image"], "../in/disk\xEF\xBF\xBD.d88"); }, "disk\xFF.d88"},
  };
  for (const JsonCase& c : cases) {
    SCOPED_TRACE(c.what);
    const json document = JsonOf(c.image(), c.name);
    ASSERT_FALSE(document.is_discarded());
    c.check(document);
  }
}

// --- The listing ------------------------------------------------------------------

struct ListingCase {
  const char* what;
  std::function<Bytes()> image;
  // Searched for anywhere in the output, in no order. A part that begins with the line's indent
  // and ends in \n pins a whole line; one without them pins a fragment, and other words around it
  // go unnoticed.
  std::vector<std::string> says;  // lines or parts of lines the listing must hold
  std::string name = "disk.d88";  // the image's file name
  // Windows allows neither control characters nor a backslash in a file name, so such cases are
  // skipped for that build.
  bool windowsNames = true;       // false: Windows has no file of that name
};

// The complete disk with tracks 117 to 125 after it, which the file, cut
// off where track 117 starts, does not reach.
Bytes TracksPastTheEnd() {
  Disk disk = fixture::LayoutDisk(Edition::k2DD);
  // These nine tracks lie within the size the disk's header states, and their table entries stay;
  // it is the file that ends, at byte 688 + 4 * 5200 = 21,488, where track 117 would start. That
  // sets them apart from tracks past the disk's size, which count as absent.
  for (int t = 117; t <= 125; ++t) disk.tracks[t] = {fixture::MakeSector(0, 0, 1, 1, 256, 1)};
  Bytes bytes = fixture::BuildDisk(disk);
  bytes.resize(fixture::TrackOffset(disk, 117));
  return bytes;
}

// Replaces the track of that index if the layout has one. Track 0 is empty in the layout; once
// filled it comes first on the disk, at 688, as the expected lines say.
Disk WithTrack(int index, std::vector<fixture::Sector> sectors) {
  Disk disk = fixture::LayoutDisk(Edition::k2DD);
  disk.tracks[index] = std::move(sectors);
  return disk;
}

// A track of `count` records R 1, 2, ... whose headers all carry the
// density and status given.
std::vector<fixture::Sector> MarkedTrack(int count, std::uint8_t density, std::uint8_t status) {
  std::vector<fixture::Sector> sectors;
  for (int r = 1; r <= count; ++r) {
    sectors.push_back(fixture::MakeSector(0, 0, r, 1, 256, static_cast<std::uint32_t>(r)));
    sectors.back().density = density;
    sectors.back().status = status;
  }
  return sectors;
}

TEST_F(D88infoTest, TheListingPointsOutWhatStandsOut) {
  const ListingCase cases[] = {
      {"marked records in words on the track's line, and in the plan as d88cut says them",
       [] { return fixture::BuildDisk(EveryMarkDisk()); },
       {"  track  17 at 688: C 4 H 1, R 1 2 3 4 5, N 3, 1024 bytes each; R 2: deleted data; "
        "R 3: ID CRC error; R 4: data CRC error; R 5: no ID address mark\n",
        "; R 1: deleted mark 0x01; R 2: status 0x05; R 3: deleted data; R 4: FM; "
        "R 5: deleted mark 0x07, status 0x44\n",
        "  DATA   cut; track 20, sector C 5, H 0, R 1 is marked on the disk: no data address "
        "mark; track 20, sector C 5, H 0, R 2 is marked on the disk: deleted data, data CRC "
        "error\n",
        "  MUS01  cut; track 115, sector C 28, H 1, R 2 is marked on the disk: status 0x05\n"}},
      {"a track all FM is called FM once; its marks still said",
       [] {
         // FM on the whole track is said once, ahead of the marks of single records. In the case
         // before, one FM record among others is named by its R instead.
         std::vector<fixture::Sector> track = MarkedTrack(3, 0x40, 0x00);
         track[1].status = 0xB0;
         return fixture::BuildDisk(WithTrack(0, track));
       },
       {"  track   0 at 688: C 0 H 0, R 1 2 3, N 1, 256 bytes each; FM; R 2: data CRC error\n"}},
      {"an odd density is named",
       [] { return fixture::BuildDisk(WithTrack(0, MarkedTrack(1, 0x01, 0x00))); },
       {"  track   0 at 688: C 0 H 0, R 1, N 1, 256 bytes each; R 1: density 0x01\n"}},
      {"of many marked records, eight are named",
       [] { return fixture::BuildDisk(WithTrack(0, MarkedTrack(11, 0x00, 0xA0))); },
       {"; R 8: ID CRC error; and 3 more marked records\n"}},
      {"tracks absent for one reason, one after another: one line",
       [] {
         Disk disk = fixture::LayoutDisk(Edition::k2DD);
         // 11000 falls between the start of track 20 at 5888 and that of track 115 at 11088. A
         // track counts by where it starts, so track 20 stays listed although its records run on
         // to 11088. The other two share a line because they are absent for the same reason.
         disk.diskSizeField = 11000;  // tracks 115 and 116 lie past it
         return fixture::BuildDisk(disk);
       },
       {"  track  20 at 5888: ",
        "  tracks 115 and 116 at disk offsets 11088 and 16288: past the disk size 11000, so they "
        "count as absent\n"}},
      {"every table entry pointing at one track: one line for them all",
       [] {
         Disk disk = fixture::LayoutDisk(Edition::k2DD);
         // 164 entries with one offset would give 164 equal lines, which are folded into one
         // range. They still count as 164 tracks present.
         for (int t = 0; t < 164; ++t) disk.trackOffsetFields[t] = 688;
         return fixture::BuildDisk(disk);
       },
       {"  tracks   0 to 163 at 688: C 4 H 1, R 1 2 3 4 5, N 3, 1024 bytes each\n",
        "  164 of 164 tracks present\n"}},
      {"the complete disk: a line per track, and all six cut",
       [] { return fixture::BuildDisk(fixture::LayoutDisk(Edition::k2DD)); },
       {"Disk 0 at offset 0: \"LAYOUT 2DD\", media 0x10 (2DD), size ",
        "  track  17 at 688: C 4 H 1, R 1 2 3 4 5, N 3, 1024 bytes each\n",
        "  4 of 164 tracks present\n", "d88cut cuts all six files from the first disk (2DD):\n",
        "  MUS03  cut\n"}},
      {"a record whose size is not 128 << N",
       [] {
         // N 3 stands for 128 << 3 = 1024 bytes, so the record of 1000 is the odd one. The sizes
         // are told in rising order, not in that of the records.
         return fixture::BuildDisk(WithTrack(0, {fixture::MakeSector(0, 0, 1, 3, 1024, 1),
                                                 fixture::MakeSector(0, 0, 3, 3, 1000, 2)}));
       },
       {"  track   0 at 688: C 0 H 0, R 1 3, N 3, sizes 1000, 1024; R 3 holds 1000 bytes, not "
        "the 1024 of N 3\n"}},
      {"several records whose sizes are not 128 << N, one of an N with no length",
       [] {
         // With two odd records their number is told and just the first described. R 1 has an N
         // for which no length is given, and R 2 holds 300 bytes where N 1 stands for 128 << 1 =
         // 256.
         return fixture::BuildDisk(WithTrack(0, {fixture::MakeSector(0, 0, 1, 30, 16, 1),
                                                 fixture::MakeSector(0, 0, 2, 1, 300, 2)}));
       },
       {"N 1, 30, sizes 16, 300; 2 records' data sizes differ from 128 << N, first R 1 holds 16 "
        "bytes, and N 30 has no length\n"}},
      {"a first header that counts 0 sectors",
       [] {
         Disk disk = WithTrack(0, {fixture::MakeSector(0, 0, 1, 1, 256, 1)});
         // A count of 0 ends the track at that header. In the first header it leaves no records,
         // which the listing tells apart from an absent track; in a later one, as in the next
         // case, the records before it stand.
         disk.tracks[0][0].countField = 0;
         return fixture::BuildDisk(disk);
       },
       {"  track   0 at 688: no records; its first header counts 0 sectors\n"}},
      {"a header counting 0 sectors that ends the track",
       [] {
         Disk disk = WithTrack(
             0, {fixture::MakeSector(0, 0, 1, 1, 256, 1), fixture::MakeSector(0, 0, 2, 1, 256, 2)});
         disk.tracks[0][1].countField = 0;
         return fixture::BuildDisk(disk);
       },
       {"  track   0 at 688: C 0 H 0, R 1, N 1, 256 bytes each; a header counting 0 sectors "
        "ends it\n"}},
      {"sector counts that differ within a track",
       [] {
         Disk disk = WithTrack(
             0, {fixture::MakeSector(0, 0, 1, 1, 256, 1), fixture::MakeSector(0, 0, 2, 1, 256, 2)});
         // R 2's header keeps the count of 2 that the writer gives it. The values that differ are
         // told in rising order, so 2 comes before the 5 that is met first.
         disk.tracks[0][0].countField = 5;
         return fixture::BuildDisk(disk);
       },
       {"R 1 2, N 1, 256 bytes each; the sector counts differ (2, 5)\n"}},
      {"a track that the file ends inside",
       [] {
         Bytes bytes = fixture::BuildDisk(fixture::LayoutDisk(Edition::k2DD));
         // The last 100 bytes of the image belong to R 5 of track 116, which leaves 1024 - 100 =
         // 924 of its data.
         bytes.resize(bytes.size() - 100);
         return bytes;
       },
       {"  track 116 at 16288: C 29 H 0, R 1 2 3 4 5, N 3, 1024 bytes each; the file ends inside "
        "R 5: 1024 bytes, 924 of them in the file\n"}},
      {"a track past the disk's size",
       [] {
         Disk disk = fixture::LayoutDisk(Edition::k2DD);
         disk.trackOffsetFields[20] = 0x7FFFFFF0;
         return fixture::BuildDisk(disk);
       },
       {"  track  20 at disk offset 2147483632: past the disk size ", ", so it counts as absent\n",
        "  3 of 164 tracks present\n",
        "  DATA   not cut: track 20, sectors C 5, H 0, R 1 to R 5 are absent: the disk has no track 20\n"}},
      {"a disk size of 2^31 or more: every track absent, and why",
       [] {
         Disk disk = fixture::LayoutDisk(Edition::k2DD);
         // With a size field of 2^31 or more no track is taken as present, although the file holds
         // all four. The number is still shown unsigned, as 4294967295, and the reason is given on
         // the tracks' line.
         disk.diskSizeField = 0xFFFFFFFFu;
         return fixture::BuildDisk(disk);
       },
       {"size 4294967295, writable\n",
        "  track  17 at disk offset 688: the disk's size field is 2^31 or more, so every track "
        "counts as absent\n",
        "  0 of 164 tracks present\n"}},
      {"a track of thousands of records, summed up on its line and counted up to 4096",
       [] { return fixture::BuildDisk(fixture::WideTrackDisk(5000)); },
       {": C 255 H 255, R 255 255 255 255 255 255 255 255 ... (more than 4096 records; R 255), N "
        "3, 0 bytes each; "}},
      {"sector counts beyond eight are summed up",
       [] {
         std::vector<fixture::Sector> sectors;
         for (int r = 1; r <= 12; ++r) {
           sectors.push_back(fixture::MakeSector(0, 0, r, 1, 256, static_cast<std::uint32_t>(r)));
           // The counts 101 to 112 are twelve different values: eight are written out and the
           // other four are summed up.
           sectors.back().countField = static_cast<std::uint16_t>(100 + r);
         }
         Disk disk = EmptyDisk(0x10);
         disk.tracks[0] = sectors;
         return fixture::BuildDisk(disk);
       },
       {"; the sector counts differ (101, 102, 103, 104, 105, 106, 107, 108 and 4 more)"}},
      {"the damage d88cut meets, file by file",
       [] {
         Disk disk = fixture::LayoutDisk(Edition::k2D);
         // Losing the sector on its second track makes MUS03 incomplete, not lost: d88cut writes
         // it with zero bytes in the gap, and the headline still has it among the six.
         fixture::RemoveSector(disk, fixture::kMusNextTrack, Edition::k2D, 1);
         return fixture::BuildDisk(disk);
       },
       {"d88cut cuts all six files from the first disk (2D), 1 of them incomplete:\n",
        "  MUS03  incomplete: track 58, sector C 29, H 0, R 1 is absent; zero bytes "
        "stand for what could not be read\n"}},
      {"a first disk d88cut turns away, and why",
       [] {
         // The second disk is 2DD but has no tracks, so the listing has no files to point to and
         // gives just the reason the first disk is turned away.
         return fixture::BuildImage({EmptyDisk(0x20), EmptyDisk(0x10)});
       },
       {"2 disks\n", "d88cut cuts nothing from this file: the first disk is 2HD (media 0x20).\n"}},
      {"no whole disk, and why",
       [] { return Bytes(100, 0); },
       {"Image ../in/disk.d88: 100 bytes, 0 disks\n",
        "d88cut cuts nothing from this file: it holds no whole disk.\n"}},
      {"an empty file, with its size",
       [] { return Bytes(); },
       {"Image ../in/disk.d88: 0 bytes, 0 disks\n"}},
      {"a path's control characters are escaped as a disk name's are",
       [] { return fixture::BuildDisk(EmptyDisk(0x10, "\x1B[2J")); },
       {"Image ../in/\\x1B]0;x\\x07.d88: ", "Disk 0 at offset 0: \"\\x1B[2J\""},
       "\x1B]0;x\x07.d88",
       false},
  };
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.windowsNames && fixture::ToolIsWindowsBuild()) continue;
    const fixture::ToolRun run = InfoOn(c.image(), false, c.name);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const std::string& part : c.says) {
      EXPECT_NE(run.out.find(part), std::string::npos) << "wants: " << part << "\n" << run.out;
    }
  }
}

// --- Why a file falls short, and what the file is --------------------------------------

// The complete 2DD disk, changed.
Bytes LayoutWith(const std::function<void(Disk&)>& change) {
  Disk disk = fixture::LayoutDisk(Edition::k2DD);
  change(disk);
  return fixture::BuildDisk(disk);
}

// The complete 2DD disk cut off `keep` bytes into track 116's R 1.
Bytes EndingInsideMus03(std::size_t keep) {
  const Disk disk = fixture::LayoutDisk(Edition::k2DD);
  Bytes bytes = fixture::BuildDisk(disk);
  // 16 is the length of the record's header, so the file ends keep bytes into its data. With 7 the
  // image is 16288 + 16 + 7 = 16311 bytes long; with 0 the header is whole and no data follows.
  bytes.resize(fixture::TrackOffset(disk, 116) + 16 + keep);
  return bytes;
}

struct ReasonCase {
  const char* what;
  std::function<Bytes()> image;
  std::string file;     // the file that falls short
  // One string checks both reports, so the listing's line and the JSON's verdict must agree to the
  // letter.
  std::string verdict;  // what the listing says after its name, and the JSON's "verdict"
  std::string reason;   // the JSON's missing.reason
  // 0 for an absent sector. For a short one, the bytes of it that can be read, whether its record
  // is small or the file ends inside it.
  int bytes;            // and missing.bytes
  // The R of each sector the file cannot use, in the JSON's "unusable":
  // the first is "missing", where d88cut stops.
  std::vector<int> unusable;
};

TEST_F(D88infoTest, TheListingAndTheJsonSayWhichSectorIsAbsentOrShortAndWhy) {
  // These hold wording that the cases share. PROG is not cut when it lacks a sector, while MUS03
  // is cut without its part on track 116, so kZeros is found on MUS03's verdicts alone.
  const std::string kZeros = "; zero bytes stand for what could not be read";
  const std::string kProg4 = "not cut: track 17, sector C 4, H 1, R 4 is ";
  const std::string kMus03 = "incomplete: track 116, sector C 29, H 0, R 1 is ";
  const ReasonCase cases[] = {
      {"no record of that C, H, R and N",
       [] {
         return LayoutWith(
             [](Disk& d) { fixture::RemoveSector(d, fixture::kProgTrack, Edition::k2DD, 4); });
       },
       "PROG", kProg4 + "absent", "absent", 0, {4}},
      {"two records absent, named together",
       [] {
         return LayoutWith([](Disk& d) {
           // Neighbouring sectors that fail in the same way are joined into one phrase. In the
           // next case the two fail differently, so each has its own.
           fixture::RemoveSector(d, fixture::kProgTrack, Edition::k2DD, 4);
           fixture::RemoveSector(d, fixture::kProgTrack, Edition::k2DD, 5);
         });
       },
       "PROG", "not cut: track 17, sectors C 4, H 1, R 4 and R 5 are absent", "absent", 0, {4, 5}},
      {"one absent, one short after it: each with its reason",
       [] {
         return LayoutWith([](Disk& d) {
           fixture::RemoveSector(d, fixture::kProgTrack, Edition::k2DD, 4);
           fixture::FindSector(d, fixture::kProgTrack, Edition::k2DD, 5)->data.resize(7);
         });
       },
       "PROG", kProg4 + "absent; R 5 is short: its record holds 7 of 1024 bytes", "absent", 0,
       {4, 5}},
      {"the track's records all carry another C",
       [] {
         return LayoutWith([](Disk& d) {
           // PROG reads R 2 to R 5 of this track, so four sectors are unusable, not the five whose
           // C changes. The verdict adds the C the records do carry, which tells renumbered
           // records from lost ones.
           for (fixture::Sector& sector : d.tracks[fixture::kProgTrack.track2dd]) sector.c = 8;
         });
       },
       "PROG",
       "not cut: track 17, sectors C 4, H 1, R 2 to R 5 are absent; R 2 to R 5 of track 17 carry "
       "C 8, H 1, not C 4",
       "absent", 0, {2, 3, 4, 5}},
      {"one record carries another H",
       [] {
         return LayoutWith([](Disk& d) {
           fixture::FindSector(d, fixture::kProgTrack, Edition::k2DD, 3)->h = 0;
         });
       },
       "PROG",
       "not cut: track 17, sector C 4, H 1, R 3 is absent; R 3 of track 17 carries C 4, H 0, not "
       "H 1",
       "absent", 0, {3}},
      {"both tracks of a MUS file gone: each track named",
       [] {
         return LayoutWith([](Disk& d) {
           // MUS03 begins with R 5 of track 115 and goes on at R 1 of track 116. Without its first
           // part it is not cut at all, whereas losing the second alone makes it incomplete.
           // unusable follows the order of reading, so 5 comes before 1.
           fixture::RemoveSector(d, fixture::kMusTrack, Edition::k2DD, 5);
           d.tracks.erase(116);
         });
       },
       "MUS03",
       "not cut: track 115, sector C 28, H 1, R 5 is absent; track 116, sector C 29, H 0, R 1 is "
       "absent: the disk has no track 116",
       "absent", 0, {5, 1}},
      {"a record of another N in its place",
       [] {
         return LayoutWith([](Disk& d) {
           // A record must agree in N as well as in C, H and R. This one therefore counts as
           // absent though its data is there, and missing.bytes is 0.
           fixture::FindSector(d, fixture::kProgTrack, Edition::k2DD, 4)->n = 131;
         });
       },
       "PROG", kProg4 + "absent; a record of that C, H and R has N 131", "absent", 0, {4}},
      {"a record that holds 7 bytes",
       [] {
         return LayoutWith([](Disk& d) {
           fixture::FindSector(d, fixture::kProgTrack, Edition::k2DD, 4)->data.resize(7);
         });
       },
       "PROG", kProg4 + "short: its record holds 7 of 1024 bytes", "short", 7, {4}},
      {"a short copy ahead of a whole one, which d88cut never reaches",
       [] {
         return LayoutWith([](Disk& d) {
           // track[3] is R 4, and the short copy goes in front of it: R 3, short R 4, whole R 4, R
           // 5. d88cut takes the first record that matches and so gets 7 bytes, which makes the
           // sector short although a whole one follows.
           std::vector<fixture::Sector>& track = d.tracks[fixture::kProgTrack.track2dd];
           fixture::Sector copy = track[3];
           copy.data.resize(7);
           track.insert(track.begin() + 3, copy);
         });
       },
       "PROG",
       kProg4 + "short: its record holds 7 of 1024 bytes; a whole copy follows on the track, "
                "but d88cut reads the first",
       "short", 7, {4}},
      {"the file ends 7 bytes into the record", [] { return EndingInsideMus03(7); }, "MUS03",
       kMus03 + "short: the file ends after 7 of its 1024 bytes" + kZeros, "short", 7, {1}},
      {"the file ends in the record's header", [] { return EndingInsideMus03(0); }, "MUS03",
       kMus03 + "short: the file ends after 0 of its 1024 bytes" + kZeros, "short", 0, {1}},
      {"the track is not on the disk",
       [] { return LayoutWith([](Disk& d) { d.tracks.erase(116); }); }, "MUS03",
       kMus03 + "absent: the disk has no track 116" + kZeros, "absent", 0, {1}},
      {"the track lies past the end of the file",
       [] {
         const Disk disk = fixture::LayoutDisk(Edition::k2DD);
         Bytes bytes = fixture::BuildDisk(disk);
         // The track table still names track 116, at the very byte where the file now ends. The
         // sector is as absent as in the case before, but the reason told is the end of the file
         // and not a track the disk lacks.
         bytes.resize(fixture::TrackOffset(disk, 116));
         return bytes;
       },
       "MUS03", kMus03 + "absent: track 116 lies past the end of the file" + kZeros, "absent", 0,
       {1}},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes image = c.image();
    const fixture::ToolRun listing = InfoOn(image, false);
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    // The listing pads names to seven columns after an indent of two, so PROG is followed by three
    // spaces and MUS03 by two.
    const std::string line = "  " + c.file + std::string(7 - c.file.size(), ' ') + c.verdict + "\n";
    EXPECT_NE(listing.out.find(line), std::string::npos) << "wants: " << line << listing.out;
    const json document = JsonOf(image);
    ASSERT_FALSE(document.is_discarded());
    // Counts the plan's entries of that name. Without it a misspelt name in a case would skip the
    // checks in the loop and pass.
    int told = 0;
    for (const json& file : document["plan"]["files"]) {
      if (file["name"] != c.file) continue;
      ++told;
      EXPECT_EQ(file["verdict"], c.verdict);
      EXPECT_EQ(file["missing"]["reason"], c.reason);
      EXPECT_EQ(file["missing"]["bytes"], c.bytes);
      std::vector<int> unusable;
      for (const json& sector : file["unusable"]) unusable.push_back(sector["r"].get<int>());
      EXPECT_EQ(unusable, c.unusable);
      ASSERT_FALSE(file["unusable"].empty());
      EXPECT_EQ(file["unusable"][0]["r"], file["missing"]["r"]) << "the first is d88cut's";
    }
    EXPECT_EQ(told, 1);
  }
}

// A disk header at file offset 0 whose size field, first track offset and
// first bytes are given.
Bytes HeaderLike(std::size_t bytes, const std::string& start, std::uint32_t sizeField,
                 std::uint32_t firstTrack) {
  // What is not set below keeps the filler pattern. Both numbers go in little-endian: 300 is 0x12C
  // and becomes 2C 01 00 00 at 0x1C. An output too small for a header goes without them. start is
  // written first, so anything beyond its 28th byte would be overwritten by the fields.
  Bytes out = fixture::Pattern(7, bytes);
  for (std::size_t i = 0; i < start.size() && i < out.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(start[i]);
  }
  for (std::size_t k = 0; k < 4 && bytes >= 688; ++k) {
    out[0x1C + k] = static_cast<std::uint8_t>(sizeField >> (8 * k));
    out[0x20 + k] = static_cast<std::uint8_t>(firstTrack >> (8 * k));
  }
  return out;
}

struct WhatCase {
  const char* what;
  std::function<Bytes()> image;
  // Held against the start of the reason, so a case may leave off what follows, such as a size it
  // does not know.
  std::string notD88;  // why the file cannot be a D88 image; empty when it can
};

TEST_F(D88infoTest, AFileThatCannotBeAD88ImageIsSaidFirstAndWhy) {
  // The cases cover sizes too small for a header, the signatures of other formats, and header
  // fields that contradict themselves. The last two expect no such sentence: a dump that lacks its
  // final 3000 bytes has a header that still makes sense.
  const WhatCase cases[] = {
      {"688 zero bytes: a size field of 0", [] { return Bytes(688, 0); },
       "the first disk's size field is 0"},
      {"an empty file", [] { return Bytes(); }, "the file is empty"},
      {"less than a header", [] { return Bytes(100, 0x41); },
       "the file is shorter than a disk header (688 bytes)"},
      {"a gzip file", [] { return fixture::GzipFile(fixture::Pattern(7, 4000), "disk.d88"); },
       "a gzip file"},
      {"a ZIP archive", [] { return fixture::ZipArchive({{"disk.d88", fixture::Pattern(7, 4000)}}); },
       "a ZIP archive"},
      {"an LZH archive, its method at offset 2, its name making 0x1C a size past the file",
       [] { return fixture::LzhArchive({{"abcdef~~~~.d88", fixture::Pattern(7, 4000)}}); },
       "an LZH archive"},
      {"a size smaller than the header itself", [] { return HeaderLike(4000, "X", 300, 0); },
       "the first disk's size field is 300, less than its own 688-byte header"},
      {"a track that starts inside the header", [] { return HeaderLike(4000, "X", 4000, 100); },
       "track 0's offset 100 points into the disk header"},
      {"bytes of no format: a disk larger than the file, its tracks in no order",
       [] { return fixture::Pattern(11, 200000); }, "the first disk's size field is "},
      {"the complete disk", [] { return fixture::BuildDisk(fixture::LayoutDisk(Edition::k2DD)); },
       ""},
      {"a dump cut short is still a D88 image",
       [] {
         Bytes bytes = fixture::BuildDisk(fixture::LayoutDisk(Edition::k2DD));
         bytes.resize(bytes.size() - 3000);
         return bytes;
       },
       ""},
  };
  for (const WhatCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes image = c.image();
    const fixture::ToolRun listing = InfoOn(image, false);
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    const std::size_t said = listing.out.find("\nNot a D88 image: ");
    const json document = JsonOf(image);
    if (c.notD88.empty()) {
      EXPECT_EQ(said, std::string::npos) << listing.out;
      EXPECT_TRUE(document["not_d88"].is_null());
      continue;
    }
    // Both searches must land on one spot, so the sentence goes on with the expected reason. If
    // neither finds anything, both give npos and agree, but then the next check fails, because
    // npos is the largest value there is. For the same reason that check passes when the listing
    // has no Disk line.
    EXPECT_EQ(listing.out.find("\nNot a D88 image: " + c.notD88), said) << listing.out;
    EXPECT_LT(said, listing.out.find("\nDisk ")) << "said first, then what the reader finds";
    EXPECT_EQ(document["not_d88"].get<std::string>().rfind(c.notD88, 0), 0u);
  }
  // Random bytes: what makes them no D88 image, in full.
  const fixture::ToolRun random = InfoOn(fixture::Pattern(11, 200000), false);
  EXPECT_NE(random.out.find(", more than the file's 200,000 bytes, and its tracks are not in the "
                            "order of the table; what the reader finds follows.\n"),
            std::string::npos)
      << random.out;
}

TEST_F(D88infoTest, TheHeaderTheDisksAndWhatTheyLeaveAreAllTold) {
  // In the case of 100 disks, an empty disk is a bare header of 688 bytes. The file has 68,800
  // bytes, the 64 disks that are indexed take 44,032 of them, and 24,768 are left over.
  const ListingCase listings[] = {
      {"another disk holds the files d88cut does not read",
       [] {
         return fixture::BuildImage({EmptyDisk(0x20), fixture::LayoutDisk(Edition::k2DD)});
       },
       {"d88cut cuts nothing from this file: the first disk is 2HD (media 0x20).\n"
        "disk 1 holds all six files; d88cut reads only the first disk.\n"}},
      {"another disk holds some of them",
       [] {
         Disk second = fixture::LayoutDisk(Edition::k2D);
         // R 2 is one of PROG's sectors, so this disk offers the other five files, which are then
         // named. With six, as in the case before, no names are needed.
         fixture::RemoveSector(second, fixture::kProgTrack, Edition::k2D, 2);
         return fixture::BuildImage({EmptyDisk(0x10), second});
       },
       {"d88cut cuts none of the six files from the first disk (2DD):\n",
        "disk 1 holds 5 of the six files (DATA, MUS00, MUS01, MUS02 and MUS03); d88cut reads only "
        "the first disk.\n"}},
      {"the write-protect byte",
       [] {
         // 0x10 is the value told as write-protected. A byte that is neither that nor 0 is shown
         // as a number instead of being counted as one of the two.
         Disk disk = EmptyDisk(0x10);
         disk.writeProtect = 0x10;
         Disk odd = EmptyDisk(0x10);
         odd.writeProtect = 0x05;
         return fixture::BuildImage({disk, odd});
       },
       {"size 688, write-protected\n", "size 688, write-protect byte 0x05\n"}},
      {"tracks past the end of the file: one line, and not counted as present",
       TracksPastTheEnd,
       {"  tracks 117 to 125 lie past the end of the file (byte 21,488)\n",
        "  4 of 164 tracks present, and 9 past the end of the file\n"}},
      {"a file of 100 disks: the bytes after the 64th are said",
       [] { return fixture::BuildImage(std::vector<Disk>(100, EmptyDisk(0x10))); },
       {"Image ../in/disk.d88: 68800 bytes, 64 disks\n"
        "  24,768 bytes of the file follow its disks; the reader indexes at most 64 disks\n"}},
      {"bytes after the one disk",
       [] {
         Bytes bytes = fixture::BuildDisk(EmptyDisk(0x10));
         // 100 bytes are too few for another 688-byte header, so they are told as bytes after the
         // disk and not as a second one.
         bytes.resize(bytes.size() + 100, 0xE5);
         return bytes;
       },
       {"  100 bytes of the file follow its disk\n"}},
      {"a path shown as the system names it: a backslash of a POSIX name as it is",
       [] { return fixture::BuildDisk(EmptyDisk(0x10)); },
       {"Image ../in/back\\slash.d88: "},
       "back\\slash.d88",
       false},
      {"a path's character that turns text about, escaped",
       [] { return fixture::BuildDisk(EmptyDisk(0x10)); },
       {"Image ../in/a\\xE2\\x80\\xAEb.d88: "},
       "a\xE2\x80\xAE"
       "b.d88"},
  };
  for (const ListingCase& c : listings) {
    SCOPED_TRACE(c.what);
    if (!c.windowsNames && fixture::ToolIsWindowsBuild()) continue;
    const fixture::ToolRun run = InfoOn(c.image(), false, c.name);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& part : c.says) {
      EXPECT_NE(run.out.find(part), std::string::npos) << "wants: " << part << "\n" << run.out;
    }
  }

  // On Windows a backslash separates a path's directories, and shows as one.
  if (fixture::ToolIsWindowsBuild()) {
    const fixture::ToolRun windowsPath = Info({"..\\in\\disk.d88"});
    EXPECT_EQ(windowsPath.out.rfind("Image ..\\in\\disk.d88: ", 0), 0u) << windowsPath.out;
  }

  // The JSON for an image with no plan: no_plan_reason holds the bare reason, answer the whole
  // sentence of the listing without its full stop, and other_disk names the later disk that would
  // give the files.
  const json two =
      JsonOf(fixture::BuildImage({EmptyDisk(0x20), fixture::LayoutDisk(Edition::k2DD)}));
  ASSERT_FALSE(two.is_discarded());
  EXPECT_EQ(two["format_version"], 3);
  EXPECT_TRUE(two["plan"].is_null());
  EXPECT_EQ(two["no_plan_reason"], "the first disk is 2HD (media 0x20)");
  EXPECT_EQ(two["answer"],
            "d88cut cuts nothing from this file: the first disk is 2HD (media 0x20)");
  EXPECT_EQ(two["other_disk"]["index"], 1);
  EXPECT_EQ(two["other_disk"]["files"], json({"PROG", "DATA", "MUS00", "MUS01", "MUS02", "MUS03"}));
  EXPECT_EQ(two["other_disk"]["words"],
            "disk 1 holds all six files; d88cut reads only the first disk");
  EXPECT_EQ(two["disks"][0]["write_protect"], 0);

  // The opposite state: with a plan, no_plan_reason and other_disk are null. The file ends 7 bytes
  // into the first record of its last track, so in_file is 7 while size stays the 1024 that the
  // record's header states.
  const json cut = JsonOf(EndingInsideMus03(7));
  ASSERT_FALSE(cut.is_discarded());
  EXPECT_TRUE(cut["no_plan_reason"].is_null());
  EXPECT_TRUE(cut["other_disk"].is_null());
  const json& last = cut["disks"][0]["tracks"].back();
  EXPECT_EQ(last["index"], 116);
  EXPECT_EQ(last["records"][0]["in_file"], 7) << "1024 bytes, 7 of them in the file";
  EXPECT_EQ(last["records"][0]["size"], 1024);
  EXPECT_EQ(last["file_ends_inside"], true);
}

// --- The plan against d88cut ------------------------------------------------------------

// What d88cut says and cuts, foretold from d88info's plan.
struct Foretold {
  // out and err are compared as whole strings, so wording, order and line ends must be exactly
  // d88cut's. cut keeps the plan's order.
  std::string out;
  std::string err;
  std::vector<std::string> cut;
};

// Goes through the plan in its order and writes what d88cut should say of each file: first that it
// is incomplete, then its marked sectors. The sentences are built from the JSON's numbers and not
// from verdict, whose wording for the listing is fuller than d88cut's.
Foretold FromPlan(const json& plan) {
  Foretold told;
  for (const json& file : plan["files"]) {
    const std::string name = file["name"];
    const std::string outcome = file["outcome"];
    std::string sector;
    if (!file["missing"].is_null()) {
      const json& m = file["missing"];
      // d88cut has one phrase for absent and short sectors, so missing.reason plays no part here.
      sector = "track " + std::to_string(m["track"].get<int>()) + ", sector C " +
               std::to_string(m["c"].get<int>()) + ", H " + std::to_string(m["h"].get<int>()) +
               ", R " + std::to_string(m["r"].get<int>()) + " is missing or short";
    }
    // This one line is all that is said of a file that is not cut: the continue passes over the
    // cutting line, the file's place in cut and its marks.
    if (outcome == "not cut") {
      told.err += "d88cut: " + name + " not cut: " + sector + "\n";
      continue;
    }
    told.out += "cutting ... " + name + "\n";
    told.cut.push_back(name);
    if (outcome == "incomplete") {
      told.err += "d88cut: " + name + " incomplete: " + sector +
                  "; zero bytes stand for what could not be read\n";
    }
    for (const json& m : file["marked"]) {
      told.err += "d88cut: " + name + ": track " + std::to_string(m["track"].get<int>()) +
                  ", sector C " + std::to_string(m["c"].get<int>()) + ", H " +
                  std::to_string(m["h"].get<int>()) + ", R " + std::to_string(m["r"].get<int>()) +
                  " is marked on the disk: " + m["marks"].get<std::string>() + "\n";
    }
  }
  return told;
}

TEST_F(D88infoTest, ThePlanIsWhatD88cutDoesOnEveryDamagedOrMarkedDisk) {
  // Damaged and marked disks are joined so that both kinds of message are foretold. For each of
  // them JsonOf leaves the image at ../in/disk.d88, and d88cut then reads that same file.
  std::vector<fixture::DamageCase> cases = fixture::DamageCases();
  for (fixture::DamageCase& c : fixture::MarkedCases()) cases.push_back(std::move(c));
  for (const fixture::DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    const json document = JsonOf(fixture::BuildDisk(fixture::DamagedDisk(c)));
    ASSERT_FALSE(document["plan"].is_null());
    const Foretold told = FromPlan(document["plan"]);

    // Files left by the case before would otherwise be found below and taken for this one's.
    area.ClearWork();
    const fixture::ToolRun cut =
        fixture::RunTool({fixture::ToolPath(), "../in/disk.d88"}, area.work());
    EXPECT_EQ(cut.exitCode, 0);
    EXPECT_EQ(cut.out, told.out);
    EXPECT_EQ(cut.err, told.err);
    // FilesIn gives sorted names while told.cut is in the plan's order, PROG first, so a sorted
    // copy is compared.
    EXPECT_EQ(fixture::FilesIn(area.work()), [&told] {
      std::vector<std::string> names = told.cut;
      std::sort(names.begin(), names.end());
      return names;
    }());
  }
}

// --- Bounds -----------------------------------------------------------------------------

struct HostileCase {
  const char* what;
  std::function<Bytes()> image;
  std::string listingSays;  // how the listing tells what it leaves out
};

// However the tracks of an image point into one run of records, the
// reports stay small, and say what they leave out.
TEST_F(D88infoTest, TheReportsStayBoundedOnImagesWhoseTracksShareOneRunOfRecords) {
  // 16 MiB, for the listing, the JSON and the map alike. Limits per track would not be enough: 64
  // disks of 164 tracks are 10,496 tracks, and 4096 records of each would come to 42,991,616,
  // against the 1,048,576 that d88info reads of an image.
  constexpr std::size_t kOutputBound = 16u << 20;
  const HostileCase cases[] = {
      {"1 MiB: one disk whose 164 tracks all start at one run of 65,535 records",
       [] { return fixture::OneRunDisk(1u << 20); },
       "(more than 4096 records; R 0, 1, 2, 3, 4, 5, 6, 7 and 8 more)"},
      {"4 MiB: 64 headers whose tracks run on into one run of 65,535-byte records",
       [] { return fixture::SharedLongRecordsImage(); },
       "(more than 1 record; R 0), N 9, 65535 bytes each; R 0 holds 65535 bytes, not the 65536 of "
       "N 9; read no further: d88info reads at most 1048576 records of an image, 16384 of them "
       "longer than 4096 bytes\n"},
      {"4 MiB: every track lists records whose values all differ, all marked",
       [] { return fixture::WidestListingDisk(4u << 20); },
       " ... (more than 4096 records; R 0, 1, 2, 3, 4, 5, 6, 7 and 248 more), N 0, 1, 2, 3, 4, 5, "
       "6, 7 and 1 more, sizes "},
      {"4 MiB: 64 disks whose tracks start a record apart in runs that run on",
       [] { return fixture::OneRunImage(64, 1u << 16); },
       ": not read: d88info reads at most 1048576 records of an image, 16384 of them longer than "
       "4096 bytes\n"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes image = c.image();
    const fixture::ToolRun listing = InfoOn(image, false);
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    EXPECT_LT(listing.out.size(), kOutputBound);
    EXPECT_NE(listing.out.find(c.listingSays), std::string::npos) << c.listingSays;

    const fixture::ToolRun run = InfoOn(image, true);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_LT(run.out.size(), kOutputBound);
    const json document = json::parse(run.out, nullptr, false);
    ASSERT_FALSE(document.is_discarded());
    std::size_t listed = 0;
    bool toldOfMore = false;
    for (const json& disk : document["disks"]) {
      for (const json& track : disk["tracks"]) {
        listed += track["records"].size();
        EXPECT_LE(track["records"].size(), 256u);
        // Either sign will do: records that were counted but not listed, or a count that stopped
        // before the track ended.
        toldOfMore = toldOfMore || track["unlisted_records"] > 0 || track["all_counted"] == false;
      }
    }
    // A second bound, over the whole image. 256 records a track do not imply it: one disk of 164
    // such tracks would already list 41,984.
    EXPECT_LE(listed, 32768u);
    EXPECT_TRUE(toldOfMore) << "what is left out is said";

    const std::string path = area.PutImage(image);
    const fixture::ToolRun map = Info({"--svg", path});
    EXPECT_EQ(map.exitCode, 0) << map.err;
    EXPECT_LT(map.out.size(), kOutputBound);
  }
}

// --- The command line -----------------------------------------------------------------------

TEST_F(D88infoTest, AReportThatCannotBeWrittenIsSaidAndEndsInExit1) {
  // Wide enough that the JSON reaches the output in many pieces.
  const std::string image = area.PutImage(fixture::BuildDisk(fixture::WideTrackDisk(4096)));
  fixture::RunOptions options;
  // The Linux device /dev/full refuses what is written to it with "No space left on device", so
  // each kind of report meets a failing output without a disk being filled.
  options.standardOutput = "/dev/full";
  for (const char* report : {"", "--json", "--svg"}) {
    SCOPED_TRACE(report);
    std::vector<std::string> args;
    // The empty string stands for the plain listing. It must not be passed on, because d88info
    // takes an empty argument for an empty image path and turns it away.
    if (*report != '\0') args.push_back(report);
    args.push_back(image);
    const fixture::ToolRun run = Info(args, options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "d88info: cannot write standard output: No space left on device\n");
  }
}

TEST_F(D88infoTest, TakesAnImageOrAReportAndAnImageHelpOrVersion) {
  area.PutImage(fixture::BuildDisk(EmptyDisk(0x10)));
  const std::string usage =
      "Usage: d88info [--json] [--summary] [--] IMAGE...\n"
      "       d88info --svg [--] IMAGE\n";
  // This comes ahead of the complaint about a missing image: --svg and --json with no path get
  // this message, not "no image is named".
  const std::string kSvgAlone =
      "d88info: --svg goes with neither --json nor --summary: the map is a report of its own, of "
      "one image\n";
  // A wrong command line gives its message and then the usage, an image that cannot be opened its
  // message alone. For the reports just the beginning is written down. That of two images starts
  // without spaces or line breaks, since each document takes one line, while a single image's JSON
  // is indented.
  const fixture::ArgumentsCase cases[] = {
      {"no argument", {}, 1, "", usage},
      {"--json alone: which image", {"--json"}, 1, "", "d88info: no image is named\n" + usage},
      {"--json twice", {"--json", "--json", "../in/disk.d88"}, 1, "",
       "d88info: --json is given twice\n" + usage},
      {"--summary twice", {"--summary", "--summary", "../in/disk.d88"}, 1, "",
       "d88info: --summary is given twice\n" + usage},
      {"--json and --svg: one report at a time, and why",
       {"--json", "--svg", "../in/disk.d88"},
       1,
       "",
       kSvgAlone + usage},
      {"--svg and --summary", {"--svg", "--summary", "../in/disk.d88"}, 1, "", kSvgAlone + usage},
      {"--svg and --json with no image: the combination first",
       {"--svg", "--json"},
       1,
       "",
       kSvgAlone + usage},
      {"--svg twice", {"--svg", "--svg", "../in/disk.d88"}, 1, "",
       "d88info: --svg is given twice\n" + usage},
      {"--svg of two images",
       {"--svg", "../in/disk.d88", "../in/disk.d88"},
       1,
       "",
       "d88info: --svg draws one image at a time\n" + usage},
      {"two images, the second not there: the first reported, the second said in its place",
       {"--json", "../in/disk.d88", "x"},
       1,
       "{\"format_version\":3,\"image\":\"../in/disk.d88\",",
       "d88info: cannot open x: No such file or directory\n"},
      {"an option it does not know", {"--yaml"}, 1, "", "d88info: unknown option --yaml\n" + usage},
      {"--help with an image", {"--help", "../in/disk.d88"}, 1, "",
       "d88info: --help stands alone, with no image and no other option\n" + usage},
      {"--version after an option", {"--json", "--version"}, 1, "",
       "d88info: --version stands alone, with no image and no other option\n" + usage},
      {"an empty path", {""}, 1, "", "d88info: an image path is empty\n" + usage},
      {"an empty path among others",
       {"../in/disk.d88", ""},
       1,
       "",
       "d88info: an image path is empty\n" + usage},
      {"help", {"--help"}, 0, usage + "\nShows what", ""},
      {"version", {"--version"}, 0, "d88info " D88CUT_VERSION "\n", ""},
      {"an image that does not exist",
       {"../in/absent.d88"},
       1,
       "",
       "d88info: cannot open ../in/absent.d88: No such file or directory\n"},
      {"a directory",
       {"../in"},
       1,
       "",
       // Windows will not open a directory as a file at all.
       std::string("d88info: cannot open ../in: ") +
           (fixture::ToolIsWindowsBuild() ? "Permission denied\n" : "Is a directory\n")},
      {"an image", {"../in/disk.d88"}, 0, "Image ../in/disk.d88: ", ""},
      {"an image after --", {"--", "../in/disk.d88"}, 0, "Image ../in/disk.d88: ", ""},
      {"an image as JSON",
       {"--json", "../in/disk.d88"},
       0,
       "{\n  \"format_version\": 3,\n  \"image\": \"../in/disk.d88\"",
       ""},
      {"an image as SVG",
       {"--svg", "../in/disk.d88"},
       0,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ",
       ""},
      {"after --, --json is a path",
       {"--", "--json"},
       1,
       "",
       "d88info: cannot open --json: No such file or directory\n"},
  };
  for (const fixture::ArgumentsCase& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::ExpectArgumentsCase(InfoPath(), c, area.work());
    EXPECT_TRUE(fixture::FilesIn(area.work()).empty()) << "nothing is written";
  }
  // A terminal gets no byte of a name raw, in an error line either. Windows
  // names hold no control character.
  if (fixture::ToolIsWindowsBuild()) return;
  // Reached on builds other than Windows alone, because of the return above; a check meant for
  // both belongs before it. The newline in the first name must come out as \x0A, which keeps the
  // error on one line.
  const fixture::ArgumentsCase escaped[] = {
      {"an image that does not exist, its name's control bytes escaped",
       {"../in/\x1B[31mred\n.d88"},
       1,
       "",
       "d88info: cannot open ../in/\\x1B[31mred\\x0A.d88: No such file or directory\n"},
      {"an option it does not know, likewise",
       {"--\x1B[2J"},
       1,
       "",
       "d88info: unknown option --\\x1B[2J\n" + usage},
  };
  for (const fixture::ArgumentsCase& c : escaped) {
    SCOPED_TRACE(c.what);
    fixture::ExpectArgumentsCase(InfoPath(), c, area.work());
  }
}

TEST_F(D88infoTest, AnImageWhoseNameStartsWithADashIsNamedAfterDoubleDash) {
  // The file is named without a directory and the runs below take place in in/ itself, so that the
  // argument starts with a dash. As ../in/-disk.d88 it would be a plain path and need no --.
  area.PutImage(fixture::BuildDisk(EmptyDisk(0x10)), "-disk.d88");
  const fixture::ArgumentsCase cases[] = {
      {"without --, an option",
       {"-disk.d88"},
       1,
       "",
       "d88info: unknown option -disk.d88\nUsage: d88info [--json] [--summary] [--] IMAGE...\n"
       "       d88info --svg [--] IMAGE\n"},
      {"the listing", {"--", "-disk.d88"}, 0, "Image -disk.d88: ", ""},
      {"the JSON",
       {"--json", "--", "-disk.d88"},
       0,
       "{\n  \"format_version\": 3,\n  \"image\": \"-disk.d88\"",
       ""},
  };
  for (const fixture::ArgumentsCase& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::ExpectArgumentsCase(InfoPath(), c, area.in());
  }
}

// --- The SVG map ------------------------------------------------------------------------

// A disk whose name is as hostile as a name can be: control bytes, a quote,
// markup and bytes that decode to nothing.
Disk HostileNameDisk() {
  Disk disk = fixture::LayoutDisk(Edition::k2DD);
  // The 11 is the number of bytes and must change along with them. 0x01 and 0x1B are not allowed
  // in XML 1.0 even as character references, and the angle bracket, the ampersand and the quote
  // would break markup if they were copied as they are.
  disk.name = std::string("\x01<a>&\"\x1B\x7F\x80\xFF\xFD", 11);
  return disk;
}

// Results are compared as text, so a count is written as a string: "15".
struct SvgCase {
  const char* what;
  std::function<Bytes()> image;
  // XPath expressions over the document, each with the text it must give.
  std::vector<std::pair<std::string, std::string>> says;
  std::string name = "disk.d88";  // the image's file name
};

// Adds the host's XML tools to the base fixture. MapOf saves a map and returns its path, and XPath
// then asks questions of that file. The next call to MapOf overwrites it, so a test should finish
// with one map before it makes another.
class D88infoSvgTest : public D88infoTest {
 protected:
  // The map of image, written to map.svg in the work directory.
  std::filesystem::path MapOf(const Bytes& image, const std::string& name = "disk.d88") {
    const std::string path = area.PutImage(image, name);
    const fixture::ToolRun run = Info({"--svg", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // d88info writes the map to standard output. It is saved to a file here because xmllint and
    // rsvg-convert are handed a path.
    const std::filesystem::path svg = area.work() / "map.svg";
    EXPECT_TRUE(fixture::WriteFile(svg.string(), Bytes(run.out.begin(), run.out.end())));
    return svg;
  }

  // Runs a program of this host, such as xmllint, in the work directory.
  fixture::ToolRun OnHost(const std::vector<std::string>& args) {
    fixture::RunOptions options;
    options.hostProgram = true;
    return fixture::RunTool(args, area.work(), options);
  }

  // What xmllint's XPath gives on the document, as text.
  std::string XPath(const std::filesystem::path& svg, const std::string& expression) {
    // The expressions are wrapped in string() or count(), so a path that matches nothing gives ""
    // or 0; a bare path without a match makes xmllint end with an error. The newline printed after
    // the value is taken off before it is compared.
    const fixture::ToolRun run = OnHost({"xmllint", "--xpath", expression, svg.string()});
    EXPECT_EQ(run.exitCode, 0) << expression << "\n" << run.err;
    std::string out = run.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
};

// XPath over the SVG, whose elements are in its namespace: the elements of
// a class (one of their classes), within a scope.
std::string Classed(const std::string& cls, const std::string& scope = "/") {
  return scope + "/*[contains(concat(' ', @class, ' '), ' " + cls + " ')]";
}
// Goes by the disk's own track number, unlike the JSON's lists, which go by position.
std::string Track(int index) { return "//*[@data-track='" + std::to_string(index) + "']"; }
std::string Count(const std::string& path) { return "count(" + path + ")"; }
std::string TextOf(const std::string& path) {
  // local-name() is needed because a bare name in XPath 1.0 means an element of no namespace, and
  // the map's elements are in SVG's. Where several match, string() takes the first in document
  // order.
  return "string(" + path + "/*[local-name()='text'])";
}

Bytes Damaged(const char* what) {
  // Takes the first case whose description starts with what, so the text given must be long enough
  // to single it out. If there is none, the test is marked as failed and an empty image comes
  // back.
  for (const fixture::DamageCase& c : fixture::DamageCases()) {
    if (std::string(c.what).rfind(what, 0) == 0) return fixture::BuildDisk(fixture::DamagedDisk(c));
  }
  ADD_FAILURE() << "no such case: " << what;
  return Bytes();
}

// The complete disk whose track 17 opens with `records` records of no data.
Bytes ProgBehind(int records) {
  Disk disk = fixture::LayoutDisk(Edition::k2DD);
  std::vector<fixture::Sector>& track = disk.tracks[17];
  // The new records go ahead of the track's five and push PROG's sectors back. With 100 there are
  // 105 records, of which 64 are drawn and 41 summed up. With 4100 there are 4105, beyond the 4096
  // that are counted, so the map can only say "more than" 4096 - 64 = 4032.
  track.insert(track.begin(), static_cast<std::size_t>(records),
               fixture::MakeSector(0, 0, 0xEE, 0, 0, 0));
  return fixture::BuildDisk(disk);
}

TEST_F(D88infoSvgTest, TheMapIsValidRendersAndDrawsWhatTheDiskHolds) {
  // The class planned is found on two kinds of element: on a record d88cut reads, after its other
  // classes, and on a marker that stands for a sector d88cut cannot use. This picks the records.
  const std::string planned = Classed("record", "/") + "[contains(@class, ' planned')]";
  // In the first case the run reads 22 to 113 although tracks 21 and 114 are absent too: a row
  // holds two tracks, and these two share theirs with tracks 20 and 115, which are present.
  const SvgCase cases[] = {
      {"the complete disk: each sector d88cut reads outlined and its file named above; runs of "
       "absent tracks one row each",
       [] { return fixture::BuildDisk(fixture::LayoutDisk(Edition::k2DD)); },
       {{Count(planned), "15"},
        {Count(Classed("planned", "/") + "[not(contains(@class, 'record'))]"), "0"},
        {Count(Classed("lane", "/")), "7"},
        {"string(" + Track(17) + "//*[@class='lane'])", "PROG"},
        {Count(Classed("verdict", "/") + "[contains(@class, 'cut')]"), "6"},
        {Count(Classed("track-run", "/")), "3"},
        {TextOf("(//*[@class='track-run'])[3]"), "tracks 22 to 113: absent"},
        {"string((//*[@class='disk']/*[@class='answer'])[1])",
         "d88cut cuts all six files from the first disk (2DD)"}}},
      {"PROG lacks R 4: a marker where R 4 falls, that says which R, its file named above it",
       [] { return Damaged("PROG lacks R 4"); },
       {{Count(Track(17) + "//*[@class='planned missing' and @data-file='PROG' and @data-r='4']" +
               "[preceding-sibling::*[1][@data-r='3'] and following-sibling::*[1][@data-r='5']]"),
         "1"},
        {TextOf("//*[@class='planned missing']"), "R 4 missing"},
        {"string(" + Track(17) + "//*[@class='lane'][last()])", "PROG"},
        {"string(//*[@class='planned missing']/*[local-name()='title'])",
         "PROG: track 17, sector C 4, H 1, R 4 is absent"}}},
      {"a file cut from a sector the disk marks: its tick is not a clean file's",
       [] {
         Disk disk = fixture::LayoutDisk(Edition::k2DD);
         // A marked sector does not keep PROG from being cut, so its verdict still says so, but
         // with a tick of its own. The five other files keep the plain one.
         fixture::FindSector(disk, fixture::kProgTrack, Edition::k2DD, 5)->status = 0xB0;
         return fixture::BuildDisk(disk);
       },
       {{Count(Classed("verdict", "/") + "[contains(@class, ' marked')]"), "1"},
        {"string(" + Classed("marked", "/") + "/@data-file)", "PROG"},
        {Count(Classed("marked", "/") + "/*[@class='mark-cut-marked']"), "1"},
        {Count(Classed("marked", "/") + "/*[@class='mark-cut']"), "0"},
        {Count("//*[@class='mark-cut']"), "5"}}},
      {"MUS03's second sector is missing (2D): its marker on its track, the next one",
       [] { return Damaged("MUS03's second sector is missing (2D)"); },
       {{Count(Track(58) + "//*[@class='planned missing' and @data-file='MUS03']"), "1"}}},
      {"a track that is not there: the marker on that track's side of the row",
       [] {
         Disk disk = fixture::LayoutDisk(Edition::k2DD);
         // No record is left on this track to set a marker beside, so the marker has to stand in
         // the absent track's own place. MUS03 is the file that reads on there from track 115.
         disk.tracks.erase(116);
         return fixture::BuildDisk(disk);
       },
       {{Count(Track(116) + "[contains(@class, 'absent')]//*[@class='planned missing' and "
                            "@data-file='MUS03']"),
         "1"}}},
      {"a sector a read stopped at because it is short: outlined, and a marker says so",
       [] { return Damaged("MUS02's second sector is short"); },
       {{Count(Track(115) + "//*[@class='planned short' and @data-r='4']"), "1"},
        {Count(Track(115) + planned + "[@data-r='4']"), "1"}}},
      {"every mark: each state by its class, and a band for each state of a record",
       [] { return fixture::BuildDisk(EveryMarkDisk()); },
       {{Count(Classed("record") + "[contains(@class, ' data-crc')]"), "2"},
        {Count(Classed("record") + "[contains(@class, ' id-crc')]"), "2"},
        {Count(Classed("record") + "[contains(@class, ' no-id-mark')]"), "1"},
        {Count(Classed("record") + "[contains(@class, ' no-data-mark')]"), "1"},
        {Count(Classed("record") + "[contains(@class, ' deleted')]"), "7"},
        {Count(Classed("record") + "[contains(@class, ' other-status')]"), "2"},
        {Count(Classed("record") + "[contains(@class, ' fm')]"), "1"},
        {Count(Track(20) + "//*[@data-r='2']/*[starts-with(@class, 'band ')]"), "2"},
        {Count(Track(20) + "//*[@data-r='2']/*[@class='band deleted']"), "1"},
        {Count(Track(20) + "//*[@data-r='2']/*[@class='band data-crc']"), "1"}}},
      {"a record the file ends inside: drawn short, torn where it ends, and so titled",
       [] {
         Bytes bytes = fixture::BuildDisk(WithTrack(0, {fixture::MakeSector(0, 0, 1, 3, 1000, 1),
                                                        fixture::MakeSector(0, 0, 2, 3, 1024, 2)}));
         // The sum runs over the disk header, R 1 with its header and 1000 bytes, and R 2's header
         // with 100 bytes of data, 1820 in all. R 1 is odd because N 3 stands for 1024; R 2 has
         // the right size, but the file stops inside it.
         bytes.resize(688 + 16 + 1000 + 16 + 100);
         return bytes;
       },
       {{Count(Track(0) + "//*[contains(@class, ' odd-size') and @data-r='1']"), "1"},
        {Count(Track(0) + "//*[contains(@class, ' cut-short') and @data-r='2']/*[@class='torn']"),
         "1"},
        {"string(" + Track(0) + "//*[@data-r='2']/*[local-name()='title'])",
         "track 0, C 0, H 0, R 2, N 3, 1024 bytes, 100 of them in the file"}}},
      {"tracks past the end of the file: one row that says so",
       TracksPastTheEnd,
       {{TextOf("(//*[@class='track-run'])[last()]"),
         "tracks 118 to 125 lie past the end of the file (byte 21,488)"},
        {Count(Track(117) + "[contains(@class, 'past-end')]"), "1"}}},
      {"a 2HD disk: its panel says why d88cut cuts nothing",
       [] { return fixture::BuildDisk(EmptyDisk(0x20)); },
       {{"string(//*[@class='disk']/*[@class='answer'])",
         "d88cut cuts nothing from this file: the first disk is 2HD (media 0x20)"}}},
      {"an empty file: no panel, and the head says what it is and why nothing is cut",
       [] { return Bytes(); },
       {{Count("//*[@class='disk']"), "0"},
        {"string(//*[@class='not-d88'])", "Not a D88 image: the file is empty"},
        {"string(//*[@class='head']/*[@class='answer'])",
         "d88cut cuts nothing from this file: it holds no whole disk"}}},
      {"two disks: the head answers for the file, the second panel for its disk",
       [] {
         // The panel of disk 1 must say that d88cut cuts nothing from it although it holds all six
         // files, since they are not on the first disk.
         return fixture::BuildImage({EmptyDisk(0x20, "A"), fixture::LayoutDisk(Edition::k2DD)});
       },
       {{"string((//*[@class='head']/*[@class='answer'])[2])",
         "disk 1 holds all six files; d88cut reads only the first disk"},
        {"string(//*[@data-disk='1']/*[@class='answer'])",
         "d88cut reads only the first disk, so it cuts nothing from this one; this disk holds "
         "all six files"}}},
      {"PROG behind 100 records of no data: read from where the plan found it, and said",
       [] { return ProgBehind(100); },
       {{Count(planned + "[@data-file='PROG']"), "0"},
        {Count(Classed("planned", "/") + "[@data-file='PROG']"), "0"},
        {TextOf(Track(17) + "//*[@class='more']"), "41 more records; PROG's R 2 to 5 among them"}}},
      {"PROG behind more records than d88info reads: the same, and nothing called missing",
       [] { return ProgBehind(4100); },
       {{Count(Classed("planned", "/") + "[@data-file='PROG']"), "0"},
        {TextOf(Track(17) + "//*[@class='more']"),
         "more than 4032 more records; PROG's R 2 to 5 among them"}}},
      {"a row's label tells the C and H of a track's records as they are",
       [] {
         std::vector<fixture::Sector> sectors;
         // More than one C makes the label say mixed, while the H that the records share is still
         // given. The title has the values one by one.
         for (int c : {12, 33, 46, 72, 75})
           sectors.push_back(fixture::MakeSector(c, 0, 1, 1, 256, 1));
         return fixture::BuildDisk(WithTrack(0, sectors));
       },
       {{"string(" + Track(0) + "//*[@class='label'])", "0: C mixed H 0"},
        {"string(" + Track(0) + "/*[@class='track-label']/*[local-name()='title'])",
         "track 0: records of C 12, 33, 46, 72, 75, H 0"}}},
      {"a disk's name in a Japanese font, its bytes in the title",
       [] { return fixture::BuildDisk(EmptyDisk(0x10, "\x83\x66\x83\x42\x83\x58\x83\x4E")); },
       {{"string(//*[local-name()='tspan' and @class='disk-name'])",
         "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF"},
        {"string(//*[@class='panel-head']/*[local-name()='title'])",
         "disk 0's name in bytes: 83 66 83 42 83 58 83 4E"}}},
      {"a hostile name: valid XML all the same",
       [] { return fixture::BuildDisk(HostileNameDisk()); },
       {{Count("//*[@class='disk']"), "1"}}},
      {"a file name that is no XML character (U+FFFE), or turns text about (U+202E): escaped",
       [] { return fixture::BuildDisk(EmptyDisk(0x10)); },
       {{"string(/*/*[local-name()='title'])", "d88info: a\\xEF\\xBF\\xBEb\\xE2\\x80\\xAEc.d88"}},
       "a\xEF\xBF\xBE"
       "b\xE2\x80\xAE"
       "c.d88"},
      {"a backslash is part of a POSIX file name, not a separator",
       [] { return fixture::BuildDisk(EmptyDisk(0x10)); },
       {{"string(/*/*[local-name()='title'])", "d88info: back\\slash.d88"}},
       "back\\slash.d88"},
      {"the hostile run: each track drawn up to 64 records, then a block of the rest",
       [] { return fixture::OneRunDisk(1u << 20); },
       {{Count(Track(5) + "//*[starts-with(@class, 'record ')]"), "64"},
        {Count(Track(5) + "//*[@class='more']"), "1"}}},
      {"64 disks: a panel each",
       [] { return fixture::OneRunImage(64, 1u << 16); },
       {{Count("//*[@class='disk']"), "64"}}},
      {"the widest map: its bound of records drawn, within 16 MiB, and what is held back said",
       fixture::WidestMapImage,
       {{Count(Classed("record")), "8192"},
        {"string((//*[@class='more'])[last()]/*[local-name()='text'])",
         "9 more records: the map draws at most 8192 records of an image"}}},
      {"R 4 and R 5 absent: a mark each",
       [] {
         Disk disk = fixture::LayoutDisk(Edition::k2DD);
         // The listing joins these two sectors into one phrase; the map gives each its own marker
         // and title.
         fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 4);
         fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 5);
         return fixture::BuildDisk(disk);
       },
       {{Count(Track(17) + "//*[@class='planned missing']"), "2"},
        {"string((" + Track(17) + "//*[@class='planned missing'])[2]/*[local-name()='title'])",
         "PROG: track 17, sector C 4, H 1, R 5 is absent"}}},
      {"the track's records under C 8: each mark says so, and so do the titles",
       [] {
         Disk disk = fixture::LayoutDisk(Edition::k2DD);
         // R 1 to R 5 all change, but PROG reads from R 2 on, so the first marker is R 2's. Its
         // class is under and not missing, because a record of that R is there under another C.
         for (fixture::Sector& sector : disk.tracks[17]) sector.c = 8;
         return fixture::BuildDisk(disk);
       },
       {{TextOf("(" + Track(17) + "//*[@class='planned under'])[1]"), "R 2 under C 8"},
        {"string((" + Track(17) + "//*[@class='planned under'])[1]/*[local-name()='title'])",
         "PROG: track 17, sector C 4, H 1, R 2 is absent; R 2 of track 17 carries C 8, H 1, not C 4"},
        {"string(" + Track(17) + "//*[@data-r='2' and starts-with(@class, 'record')]/*[local-name()='title'])",
         "track 17, C 8, H 1, R 2, N 3, 1024 bytes; not what PROG reads: it needs C 4, H 1, R 2, N 3"}}},
  };
  for (const SvgCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Windows takes a backslash for a separator, so no file of such a name can be made for that
    // build.
    if (c.name.find('\\') != std::string::npos && fixture::ToolIsWindowsBuild()) continue;
    const std::filesystem::path svg = MapOf(c.image(), c.name);
    EXPECT_LT(std::filesystem::file_size(svg), 16u << 20);
    // Tells whether the map is well-formed XML before anything is asked of it. The rendering below
    // then shows that librsvg accepts it as a picture; the PNG itself is not looked at.
    const fixture::ToolRun lint = OnHost({"xmllint", "--noout", svg.string()});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    // Rendered at a zoom that keeps the picture inside what librsvg draws.
    const std::string height = XPath(svg, "string(/*/@height)");
    // A height up to 30000 keeps the zoom at 1, and 60000 gives 0.5. atof gives 0 for a height
    // that is no number, and the inner max keeps that from becoming a division by zero.
    const double zoom = std::min(1.0, 30000.0 / std::max(1.0, std::atof(height.c_str())));
    const fixture::ToolRun render = OnHost({"rsvg-convert", "--zoom=" + std::to_string(zoom), "-o",
                                            (area.work() / "map.png").string(), svg.string()});
    EXPECT_EQ(render.exitCode, 0) << render.err;
    for (const auto& [expression, says] : c.says) {
      EXPECT_EQ(XPath(svg, expression), says) << expression;
    }
  }
}

TEST_F(D88infoSvgTest, AFull2ddDiskMapsInUnderOneMebibyteAndEveryRecordHasAHoverTitle) {
  const std::filesystem::path svg = MapOf(fixture::BuildDisk(fixture::Full2ddDisk()));
  EXPECT_LT(std::filesystem::file_size(svg), 1u << 20);
  EXPECT_EQ(XPath(svg, Count(Classed("record"))), "2560");
  EXPECT_EQ(XPath(svg, Count(Classed("record") + "/*[local-name()='title']")), "2560");
  // Track 17 holds C 8, H 1: 17 = 2 * 8 + 1. XPath counts from 1, so [3] is R 3. string() takes
  // the first of the record's children, so this also asks that the title come before whatever else
  // the record draws.
  EXPECT_EQ(XPath(svg, "string((" + Track(17) + "//*[starts-with(@class, 'record ')])[3]/*)"),
            "track 17, C 8, H 1, R 3, N 1, 256 bytes");
}

TEST_F(D88infoSvgTest, EitherBuildWritesTheSameDocument) {
  // Under Wine, InfoPath() is the Windows build; its map is the Linux one's.
  const std::string image = area.PutImage(fixture::BuildDisk(EveryMarkDisk()));
  // Runs the built program itself on the host, past the choice that InfoPath() makes. Where no
  // Windows build is under test both runs are of one program, and the test then shows that two
  // runs give the same bytes. Both get the same path, since the map's title carries the file's
  // name.
  const fixture::ToolRun here = OnHost({D88INFO_BUILT, "--svg", image});
  const fixture::ToolRun tested = Info({"--svg", image});
  EXPECT_EQ(tested.exitCode, 0);
  EXPECT_EQ(tested.out, here.out);
}

}  // namespace
