// d88info over collections of images, as an archivist runs it: --summary's
// line for each image, the same dumps told apart from the others, several
// images' reports one after the other, and the fingerprints held against
// sha256sum of the files the d88cut under test writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/d88_writer.h"
#include "tests/support/damage_cases.h"
#include "tests/support/layout_disk.h"
#include "tests/support/tool_runner.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using fixture::Edition;
using nlohmann::json;

// A function rather than a constant, like the two after it, so that a Member can hold it and Put
// can build the bytes as it writes the file. This 2DD disk gives all six files, and the others are
// held against its fingerprint.
Bytes Complete() { return fixture::BuildDisk(fixture::LayoutDisk(Edition::k2DD)); }

// PROG's track loses R 5, so d88cut leaves PROG out and cuts the other five: "5 of 6 cut, no
// PROG", with a fingerprint over five files.
Bytes Damaged() {
  Disk disk = fixture::LayoutDisk(Edition::k2DD);
  fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 5);
  return fixture::BuildDisk(disk);
}

// The marks go into two sector headers, one that PROG reads and one that DATA reads, and the data
// stays as it was. So the image differs from Complete's while the six files come out the same: "2
// with marks same files as 1".
Bytes Marked() {
  Disk disk = fixture::LayoutDisk(Edition::k2DD);
  fixture::FindSector(disk, fixture::kProgTrack, Edition::k2DD, 3)->status = 0xB0;
  fixture::FindSector(disk, fixture::kDataTrack, Edition::k2DD, 1)->deleted = 0x10;
  return fixture::BuildDisk(disk);
}

// The complete disk dumped again: another name, another 2D layout, and
// tracks the plan never reads; the same files.
Bytes AnotherDump() {
  // The edition, the name and the record on track 0 make the image differ from Complete's, so a
  // comparison byte for byte finds no match. What is left to know it by is the files cut from it:
  // "same files as 1", not "same file as 1".
  Disk disk = fixture::LayoutDisk(Edition::k2D);
  disk.name = "SECOND DUMP";
  disk.tracks[0] = {fixture::MakeSector(0, 0, 1, 1, 256, 77)};
  return fixture::BuildDisk(disk);
}

// An image of a collection: its file name, and its bytes; none for a file
// that is not there.
struct Member {
  std::string name;
  // An empty function, given as nullptr in the tables, makes Put write nothing but still return
  // the path.
  std::function<Bytes()> bytes;
};

struct CollectionCase {
  const char* what;
  // images and lines run in parallel: lines[i] answers for images[i], and the numbers within a
  // line count images from 1.
  std::vector<Member> images;
  // Each image's line after its path, fingerprint and all: "6 of 6 cut  <fp>".
  std::vector<std::string> lines;
};

class D88infoCollectionTest : public ::testing::Test {
 protected:
  fixture::ToolRun Info(const std::vector<std::string>& args) {
    std::vector<std::string> command = {fixture::InfoPath(D88INFO_BUILT)};
    command.insert(command.end(), args.begin(), args.end());
    return fixture::RunTool(command, area.work());
  }

  // Writes the collection into in/ and returns the paths as given to d88info.
  std::vector<std::string> Put(const std::vector<Member>& images) {
    std::vector<std::string> paths;
    for (const Member& image : images) {
      // A name given twice in a case is written twice with the same bytes and returned twice,
      // which is how one file named twice on the command line is tested.
      paths.push_back(image.bytes ? area.PutImage(image.bytes(), image.name)
                                  : "../in/" + image.name);
    }
    return paths;
  }

  // The files' fingerprint as sha256sum gives it: the SHA-256 of its lines
  // for the files the d88cut under test writes from image, in the plan's
  // order. Empty when it writes none.
  std::string FingerprintOfCut(const std::string& image) {
    // Starts from an empty work directory so that the files of an earlier cut are not hashed with
    // these. The image path must resolve from that directory, where d88cut runs.
    area.ClearWork();
    const fixture::ToolRun cut = fixture::RunTool({fixture::ToolPath(), image}, area.work());
    EXPECT_EQ(cut.exitCode, 0) << cut.err;
    std::vector<std::string> names;
    // FilesIn gives sorted names, DATA before PROG, while the fingerprint hashes the lines in the
    // plan's order, PROG first. Walking kLayoutFileNames restores that order, and the find leaves
    // out what d88cut did not cut.
    for (const std::string& name : fixture::kLayoutFileNames) {
      const std::vector<std::string> written = fixture::FilesIn(area.work());
      if (std::find(written.begin(), written.end(), name) != written.end()) names.push_back(name);
    }
    if (names.empty()) return "";
    std::vector<std::string> command = {"sha256sum"};
    command.insert(command.end(), names.begin(), names.end());
    // sha256sum prints names as they were given, and the names are part of what is hashed next.
    // Run in the work directory it prints bare file names, as the fingerprint needs.
    const fixture::ToolRun sums = OnHost(command);
    EXPECT_EQ(sums.exitCode, 0) << sums.err;
    EXPECT_TRUE(fixture::WriteFile((area.root() / "sums").string(),
                                   Bytes(sums.out.begin(), sums.out.end())));
    const fixture::ToolRun fingerprint = OnHost({"sha256sum", (area.root() / "sums").string()});
    area.ClearWork();
    return fingerprint.out.substr(0, 64);
  }

  // hostProgram marks a program of the host, such as sha256sum or sh, as opposed to the tool under
  // test, which may be a Windows build.
  fixture::ToolRun OnHost(const std::vector<std::string>& args) {
    fixture::RunOptions options;
    options.hostProgram = true;
    return fixture::RunTool(args, area.work(), options);
  }

  fixture::WorkArea area;
};

// What follows the number and the path on each line of the summary, its
// padding squeezed; the numbers count the lines from 1.
std::vector<std::string> AfterPaths(const std::string& text,
                                    const std::vector<std::string>& paths) {
  // Checks the number and path of each row and returns what is left, so callers compare words and
  // not padding. A row beyond the paths is held against an empty path and still returned, so that
  // the caller's comparison of the lists fails.
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::size_t row = 0;
  for (std::string line; std::getline(in, line); ++row) {
    const std::string& path = row < paths.size() ? paths[row] : "";
    const std::string number = std::to_string(row + 1);
    EXPECT_EQ(line.substr(0, 4), std::string(3 - number.size(), ' ') + number + " ") << line;
    EXPECT_EQ(line.compare(4, path.size(), path), 0) << line;
    std::string rest;
    bool gap = false;
    // A run of spaces is only remembered, and written as one space when another character follows,
    // so padding at either end vanishes: "  6 of 6 cut    ab " becomes "6 of 6 cut ab". The min
    // keeps substr from throwing on a line shorter than its path.
    for (char c : line.substr(std::min(line.size(), 4 + path.size()))) {
      if (c == ' ') {
        gap = true;
        continue;
      }
      if (gap && !rest.empty()) rest += ' ';
      gap = false;
      rest += c;
    }
    lines.push_back(rest);
  }
  return lines;
}

TEST_F(D88infoCollectionTest, TheSummaryGivesALineAnImageAndTellsTheSameDumps) {
  // The expected fingerprint comes from d88cut and sha256sum, not from d88info. Without its 64
  // digits the expected lines below would mean nothing, so the test stops there.
  const std::string fp = FingerprintOfCut(area.PutImage(Complete(), "probe.d88"));
  ASSERT_EQ(fp.size(), 64u);
  // Later images refer back to the first, so the order matters. Equal bytes are told in preference
  // to equal cut files: copy.d88 matches both ways and must read "same file as 1", while
  // marked.d88 and second-dump.d88 match by their files alone. An image with nothing to cut shows
  // - for its fingerprint.
  const CollectionCase cases[] = {
      {"a collection of every kind",
       {{"complete.d88", Complete},
        {"damaged.d88", Damaged},
        {"marked.d88", Marked},
        {"2hd.d88", [] { return fixture::BuildDisk(fixture::EmptyDisk(0x20)); }},
        {"zeros.d88", [] { return Bytes(688, 0); }},
        {"absent.d88", nullptr},
        {"second-dump.d88", AnotherDump},
        {"copy.d88", Complete}},
       {"6 of 6 cut " + fp, "5 of 6 cut, no PROG " + FingerprintOfCut(area.PutImage(Damaged())),
        "6 of 6 cut, 2 with marks same files as 1", "nothing to cut: 2HD -", "not a D88 image -",
        "cannot open - No such file or directory", "6 of 6 cut same files as 1",
        "6 of 6 cut same file as 1"}},
      {"the same file named twice",
       {{"disk.d88", Complete}, {"disk.d88", Complete}},
       {"6 of 6 cut " + fp, "6 of 6 cut same file as 1"}},
      {"a first disk that holds nothing, and the disk that does",
       {{"two.d88",
         [] {
           // d88cut reads only the first disk, here an empty 2HD one. The summary points to disk 1
           // and its six files but gives no fingerprint, since nothing would be cut.
           return fixture::BuildImage(
               {fixture::EmptyDisk(0x20), fixture::LayoutDisk(Edition::k2DD)});
         }}},
       {"2HD, but disk 1 holds 6 -"}},
  };
  for (const CollectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--summary"};
    const std::vector<std::string> paths = Put(c.images);
    args.insert(args.end(), paths.begin(), paths.end());
    // One image that cannot be opened turns the exit status to 1, yet its row and those after it
    // are still expected. The message below names absent.d88, so a case can lack no other file.
    const bool unreadable = std::any_of(c.images.begin(), c.images.end(),
                                        [](const Member& image) { return !image.bytes; });
    const fixture::ToolRun run = Info(args);
    EXPECT_EQ(run.exitCode, unreadable ? 1 : 0) << run.err;
    EXPECT_EQ(run.err, unreadable ? "d88info: cannot open ../in/absent.d88: No such file or "
                                    "directory\n"
                                  : "");
    EXPECT_EQ(AfterPaths(run.out, paths), c.lines);
    // The columns line up: every line's name starts at one column, its
    // answer at another, and its fingerprint (or what stands in its place)
    // at a third, for names of up to 24 columns; and the lines fit 120.
    std::istringstream in(run.out);
    // Number and space take 4 columns, the path 24, the answer 24, with two spaces after each of
    // the latter. So the answer starts at index 30 and the last field at 56, where 64 digits end
    // exactly at 120. Paths and answers in these cases must keep within 24 columns.
    for (std::string line; std::getline(in, line);) {
      EXPECT_LE(line.size(), 120u) << line;
      EXPECT_NE(line[2], ' ');
      EXPECT_EQ(line[4 + 24 + 1], ' ') << line;
      EXPECT_NE(line[4 + 24 + 2], ' ') << line;
      EXPECT_EQ(line[4 + 24 + 2 + 24 + 1], ' ') << line;
      EXPECT_NE(line[4 + 24 + 2 + 24 + 2], ' ') << line;
    }

    // As JSON Lines: the same, a document a line.
    args.insert(args.begin(), "--json");
    const fixture::ToolRun lines = Info(args);
    EXPECT_EQ(lines.exitCode, run.exitCode);
    std::istringstream documents(lines.out);
    std::size_t row = 0;
    for (std::string line; std::getline(documents, line); ++row) {
      const json document = json::parse(line, nullptr, false);
      ASSERT_FALSE(document.is_discarded()) << line;
      ASSERT_LT(row, paths.size());
      EXPECT_EQ(document["image"], paths[row]);
      const std::string fingerprint =
          document["fingerprint"].is_null() ? "-" : document["fingerprint"].get<std::string>();
      EXPECT_EQ(document["number"], row + 1);
      // Rebuilds the text line from the JSON fields, so that one expected line serves both
      // formats. A match with an earlier image takes the fingerprint's place, same_file_as ahead
      // of same_files_as, and the notes, such as why an image cannot be opened, come last.
      std::string said = document["answer"].get<std::string>() + " " + fingerprint;
      if (!document["same_file_as"].is_null()) {
        said = document["answer"].get<std::string>() + " same file as " +
               std::to_string(document["same_file_as"].get<int>());
      } else if (!document["same_files_as"].is_null()) {
        said = document["answer"].get<std::string>() + " same files as " +
               std::to_string(document["same_files_as"].get<int>());
      }
      if (!document["notes"].is_null()) said += " " + document["notes"].get<std::string>();
      EXPECT_EQ(said, c.lines[row]);
    }
    // The loop checks just the lines it gets, so output that stopped early would pass without
    // this.
    EXPECT_EQ(row, paths.size());
  }
}

TEST_F(D88infoCollectionTest, EachFilesSha256IsTheOneOfTheFileD88cutWrites) {
  // The last image lacks the sector that MUS03 reads from its second track. d88cut still writes
  // that file, with zero bytes in the gap, so its hash must cover the filled-in file.
  const std::function<Bytes()> images[] = {Complete, Damaged, Marked, AnotherDump, [] {
                                             Disk disk = fixture::LayoutDisk(Edition::k2D);
                                             fixture::RemoveSector(disk, fixture::kMusNextTrack,
                                                                   Edition::k2D, 1);
                                             return fixture::BuildDisk(disk);
                                           }};
  for (const auto& image : images) {
    const std::string path = area.PutImage(image());
    const fixture::ToolRun info = Info({"--json", path});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const json document = json::parse(info.out);
    const std::string fingerprint = FingerprintOfCut(path);
    EXPECT_EQ(document["plan"]["fingerprint"], fingerprint);

    // The listing's lines check the files d88cut writes with sha256sum -c.
    area.ClearWork();
    // FingerprintOfCut left the work directory empty, so the image is cut again: sha256sum -c
    // opens the listed names relative to this directory.
    ASSERT_EQ(fixture::RunTool({fixture::ToolPath(), path}, area.work()).exitCode, 0);
    const fixture::ToolRun listing = Info({path});
    std::string sums;
    std::istringstream in(listing.out);
    for (std::string line; std::getline(in, line);) {
      // Picks sha256sum's format out of the listing: 64 characters of hash, two spaces and at
      // least one character of name.
      if (line.size() > 66 && line.compare(64, 2, "  ") == 0) sums += line + "\n";
    }
    EXPECT_NE(sums, "");
    EXPECT_TRUE(fixture::WriteFile((area.root() / "listed-sums").string(),
                                   Bytes(sums.begin(), sums.end())));
    const fixture::ToolRun check =
        OnHost({"sha256sum", "-c", (area.root() / "listed-sums").string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    for (const json& file : document["plan"]["files"]) {
      if (file["outcome"] == "not cut") {
        EXPECT_TRUE(file["sha256"].is_null());
        continue;
      }
      const fixture::ToolRun sum = OnHost({"sha256sum", file["name"].get<std::string>()});
      EXPECT_EQ(file["sha256"], sum.out.substr(0, 64)) << file["name"];
    }
    EXPECT_NE(listing.out.find(
                  "Fingerprint of the files, the SHA-256 of those lines: " + fingerprint + "\n"),
              std::string::npos);
    area.ClearWork();
  }
}

TEST_F(D88infoCollectionTest, SeveralImagesAreReportedOneAfterTheOther) {
  const std::vector<std::string> paths = Put({{"a.d88", Complete}, {"b.d88", Damaged}});
  const fixture::ToolRun one = Info({paths[0]});
  const fixture::ToolRun other = Info({paths[1]});
  // The missing image stands in the middle, to show that the run goes on after it and that it
  // leaves nothing, not even a second blank line, between the two listings.
  const fixture::ToolRun both = Info({paths[0], "../in/absent.d88", paths[1]});
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_EQ(both.out, one.out + "\n" + other.out)
      << "each listing after the last; the unreadable one said on standard error";
  EXPECT_EQ(both.err, "d88info: cannot open ../in/absent.d88: No such file or directory\n");

  const fixture::ToolRun lines = Info({"--json", paths[0], "../in/absent.d88", paths[1]});
  EXPECT_EQ(lines.exitCode, 1);
  std::istringstream in(lines.out);
  std::vector<json> documents;
  for (std::string line; std::getline(in, line);) documents.push_back(json::parse(line));
  // In JSON the image that cannot be opened has a document of its own, so three come back where
  // the text had two listings. Parsed values are compared because the layout differs: one image
  // alone is printed indented, several one to a line.
  ASSERT_EQ(documents.size(), 3u);
  EXPECT_EQ(documents[0], json::parse(Info({"--json", paths[0]}).out)) << "the same document";
  EXPECT_EQ(documents[1]["error"], "cannot open ../in/absent.d88: No such file or directory");
  EXPECT_EQ(documents[2], json::parse(Info({"--json", paths[1]}).out));
}

// Every image is read to its end for its SHA-256, through the open that
// inspected it, but only a regular file of at most 64 MiB: a device may
// never end, and no disk image comes near that size. An image not read so
// is compared with none byte for byte, and its line says why.
TEST_F(D88infoCollectionTest, AnImageNotReadToItsEndIsComparedWithNoneAndSaysWhy) {
  // The files are made empty and grown with resize_file, which reads back as zeros, so no 64 MiB
  // are built in memory. The limit is 64 << 20 = 67,108,864 bytes; a file of that size is still
  // read, one of a byte more is not.
  const std::string limit = area.PutImage(Bytes(), "limit.bin");
  std::filesystem::resize_file(area.in() / "limit.bin", std::uintmax_t{64} << 20);
  const std::string large = area.PutImage(Bytes(), "large.bin");
  std::filesystem::resize_file(area.in() / "large.bin", (std::uintmax_t{64} << 20) + 1);
  const std::string copy = area.PutImage(Bytes(), "large-copy.bin");
  std::filesystem::resize_file(area.in() / "large-copy.bin", (std::uintmax_t{64} << 20) + 1);
  const struct {
    const char* what;
    std::string path;
    const char* notCompared;  // null when it is compared
  } cases[] = {
      {"a file of the limit is read whole", limit, nullptr},
      {"a byte more is not", large, "not compared byte for byte: larger than 64 MiB"},
      {"nor is its copy the same file as it", copy, "not compared byte for byte: larger than 64 MiB"},
      {"a device is not read to its end", "/dev/zero",
       "not compared byte for byte: not a regular file"},
  };
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    // Rows are matched to cases by index, so a case that may be skipped must stand last; one left
    // out of the middle would shift those after it.
    if (c.path == "/dev/zero" && fixture::ToolIsWindowsBuild()) continue;
    paths.push_back(c.path);
  }
  std::vector<std::string> command = {"--summary", "--json"};
  command.insert(command.end(), paths.begin(), paths.end());
  const fixture::ToolRun run = Info(command);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::istringstream in(run.out);
  std::size_t row = 0;
  for (std::string line; std::getline(in, line); ++row) {
    ASSERT_LT(row, paths.size());
    const auto& c = cases[row];
    SCOPED_TRACE(c.what);
    const json document = json::parse(line);
    EXPECT_EQ(document["file_sha256"].is_null(), c.notCompared != nullptr);
    // Null even for large-copy.bin, which holds the same bytes as large.bin: neither was read
    // whole, so no equality may be claimed.
    EXPECT_TRUE(document["same_file_as"].is_null());
    EXPECT_TRUE(document["error"].is_null());
    if (c.notCompared != nullptr) {
      EXPECT_EQ(document["not_compared"], c.notCompared);
    } else {
      EXPECT_TRUE(document["not_compared"].is_null());
    }
  }
  EXPECT_EQ(row, paths.size());
  command.erase(command.begin() + 1);
  const fixture::ToolRun text = Info(command);
  EXPECT_NE(text.out.find("not compared byte for byte: larger than 64 MiB"), std::string::npos)
      << text.out;
}

}  // namespace

namespace {

// How many columns a terminal gives the characters these names hold:
// none to a combining accent, two to an emoji or a CJK character.
std::size_t Columns(const std::string& utf8) {
  // Decodes UTF-8 by hand. The lead byte gives the length, 0x7F >> length masks its payload, and
  // each further byte adds six bits: CC 81 gives (0xCC & 0x1F) << 6 | 0x01 = 0x301, an accent of
  // no width. The input must be valid UTF-8, since followers are read without a look at the
  // string's end.
  std::size_t columns = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned long code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    // This rule covers the names below, not text in general; a new name may need another range.
    columns += (code >= 0x300 && code <= 0x36F) ? 0 : (code >= 0x3000 || code >= 0x1F300) ? 2 : 1;
    i += length;
  }
  return columns;
}

TEST_F(D88infoCollectionTest, TheSummarysColumnsLineUpAsATerminalDrawsThemAndHideNoName) {
  if (fixture::ToolIsWindowsBuild()) GTEST_SKIP() << "names of any bytes are POSIX's";
  // One column wide but 21 bytes long. With ../in/ and .d88 the path has 31 bytes and 11 columns,
  // so padding counted in bytes would add nothing to a field of 24.
  std::string accents = "e";
  for (int i = 0; i < 10; ++i) accents += "\xCC\x81";  // U+0301, ten times
  // The files hold the same bytes, so each row after the first must say "same file as 1" whatever
  // its name. The last two names differ by two trailing spaces, which unescaped would look like
  // padding. A literal is split after \xAD because the b behind it would be read as a hex digit.
  const struct {
    const char* what;
    std::string name;
    std::string shown;  // how the summary shows it
  } cases[] = {
      {"ten combining accents", accents + ".d88", accents + ".d88"},
      {"an emoji", "\xF0\x9F\x98\x80.d88", "\xF0\x9F\x98\x80.d88"},
      {"wide characters", "\xE6\x97\xA5\xE6\x9C\xAC.d88", "\xE6\x97\xA5\xE6\x9C\xAC.d88"},
      {"a soft hyphen, shown as nothing, is escaped", "a\xC2\xAD" "b.d88", "a\\xC2\\xAD" "b.d88"},
      {"a variation selector likewise", "c\xEF\xB8\x8F.d88", "c\\xEF\\xB8\\x8F.d88"},
      {"a Hangul filler likewise", "d\xE3\x85\xA4.d88", "d\\xE3\\x85\\xA4.d88"},
      {"trailing spaces are kept, and shown", "t  ", "t\\x20\\x20"},
      {"the same bytes under a name without them", "t", "t"},
  };
  std::vector<std::string> command = {"--summary"};
  for (const auto& c : cases) command.push_back(area.PutImage(Complete(), c.name));
  const fixture::ToolRun run = Info(command);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream in(run.out);
  std::size_t row = 0;
  for (std::string line; std::getline(in, line); ++row) {
    ASSERT_LT(row, std::size(cases));
    SCOPED_TRACE(cases[row].what);
    EXPECT_EQ(line.compare(4, 6 + cases[row].shown.size(), "../in/" + cases[row].shown), 0) << line;
    const std::size_t answer = line.find("6 of 6 cut");
    ASSERT_NE(answer, std::string::npos) << line;
    EXPECT_EQ(Columns(line.substr(0, answer)), 4u + 24 + 2) << line;
    const std::size_t after = line.find_first_not_of(' ', answer + 10);
    EXPECT_EQ(Columns(line.substr(0, after)), 4u + 24 + 2 + 24 + 2) << line;
    if (row > 0) {
      EXPECT_EQ(line.substr(after), "same file as 1") << "named by its number, not its path";
    }
  }
  EXPECT_EQ(row, std::size(cases));
}

// Dumps of one disk of which none gives every file whole are what d88merge
// is for: the summary names them after their lines, with the command, and
// the command joins them into an image that d88cut cuts whole.
TEST_F(D88infoCollectionTest, DumpsOfOneDiskThatNoneGivesWholeAreNamedForD88merge) {
  // Overwrites the first 16 bytes of the image, where the disk's name lies. It reads 16 bytes from
  // name whatever its length, so the literal must supply them: ANOTHER DISK has 12, and four \0
  // make up the rest.
  const auto named = [](const char* name, std::function<Bytes()> bytes) {
    return [name, bytes] {
      Bytes image = bytes();
      for (std::size_t i = 0; i < 16; ++i) image[i] = static_cast<std::uint8_t>(name[i]);
      return image;
    };
  };
  // Carries the name that LayoutDisk gives its 2DD disk, so just the sectors can tell the two
  // apart.
  const auto otherLayout = [] {
    Disk disk = fixture::Full2ddDisk();
    disk.name = "LAYOUT 2DD";
    return fixture::BuildDisk(disk);
  };
  // The hint needs two dumps at least, of one name and one layout, with no whole one among them;
  // each later case takes one of these away. The output is named after the first image: worn.d88
  // gives worn-merged.d88.
  const struct {
    const char* what;
    std::vector<Member> images;
    std::string hint;  // the line after the images', or empty when there is none
  } cases[] = {
      {"worn in two places, each whole where the other is not",
       {{"worn.d88", Damaged}, {"marked.d88", Marked}},
       "Images 1 and 2 are dumps of one disk and none gives every file whole: d88merge -o "
       "../in/worn-merged.d88 ../in/worn.d88 ../in/marked.d88 joins them into one image.\n"},
      {"a whole dump among them mends nothing",
       {{"worn.d88", Damaged}, {"whole.d88", Complete}, {"marked.d88", Marked}},
       ""},
      {"two disks of other names",
       {{"worn.d88", Damaged}, {"other.d88", named("ANOTHER DISK\0\0\0\0", Marked)}},
       ""},
      {"one name, but other sectors", {{"worn.d88", Damaged}, {"other.d88", otherLayout}}, ""},
      {"one dump alone", {{"worn.d88", Damaged}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--summary"};
    const std::vector<std::string> paths = Put(c.images);
    args.insert(args.end(), paths.begin(), paths.end());
    const fixture::ToolRun run = Info(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t lines = static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n'));
    EXPECT_EQ(lines, paths.size() + (c.hint.empty() ? 0 : 1)) << run.out;
    if (!c.hint.empty()) {
      ASSERT_GE(run.out.size(), c.hint.size());
      EXPECT_EQ(run.out.substr(run.out.size() - c.hint.size()), c.hint);
    }
    args.insert(args.begin(), "--json");
    const fixture::ToolRun documents = Info(args);
    // The output ends in a newline, so the search for the one before the last line starts ahead of
    // it, at size - 2. With a single line none is found, and the whole output is parsed.
    const std::size_t last = documents.out.rfind('\n', documents.out.size() - 2);
    const json end = json::parse(documents.out.substr(last == std::string::npos ? 0 : last + 1));
    EXPECT_EQ(end.contains("merge"), !c.hint.empty()) << documents.out;
    if (c.hint.empty() || fixture::ToolIsWindowsBuild()) continue;

    // The command given, run as a shell would run it, with this build's d88merge.
    const std::string command = end["merge"]["command"].get<std::string>();
    ASSERT_EQ(command.rfind("d88merge ", 0), 0u);
    // With sh -c the argument after the script becomes $0, so the built d88merge takes the place
    // of the command's first word, which substr(9) cuts off. The shell splits and unquotes the
    // rest as it would for a user.
    const fixture::ToolRun merged =
        OnHost({"sh", "-c", "\"$0\" " + command.substr(9), D88MERGE_BUILT});
    EXPECT_EQ(merged.exitCode, 0) << merged.out << merged.err;
    area.ClearWork();
    const fixture::ToolRun cut = fixture::RunTool({fixture::ToolPath(), "../in/worn-merged.d88"}, area.work());
    EXPECT_EQ(cut.exitCode, 0);
    // Damaged alone would lose PROG, and Marked alone would have its marks told on standard error.
    // Six files and no message mean that the merge took PROG's R 5 from one dump and the marked
    // sectors from the other.
    EXPECT_EQ(cut.err, "") << "every file whole and clean from the merge";
    EXPECT_EQ(fixture::FilesIn(area.work()).size(), 6u);
    area.ClearWork();
  }
}

}  // namespace
