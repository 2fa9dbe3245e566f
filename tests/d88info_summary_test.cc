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

Bytes Complete() { return fixture::BuildDisk(fixture::LayoutDisk(Edition::k2DD)); }

Bytes Damaged() {
  Disk disk = fixture::LayoutDisk(Edition::k2DD);
  fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2DD, 5);
  return fixture::BuildDisk(disk);
}

Bytes Marked() {
  Disk disk = fixture::LayoutDisk(Edition::k2DD);
  fixture::FindSector(disk, fixture::kProgTrack, Edition::k2DD, 3)->status = 0xB0;
  fixture::FindSector(disk, fixture::kDataTrack, Edition::k2DD, 1)->deleted = 0x10;
  return fixture::BuildDisk(disk);
}

// The complete disk dumped again: another name, another 2D layout, and
// tracks the plan never reads; the same files.
Bytes AnotherDump() {
  Disk disk = fixture::LayoutDisk(Edition::k2D);
  disk.name = "SECOND DUMP";
  disk.tracks[0] = {fixture::MakeSector(0, 0, 1, 1, 256, 77)};
  return fixture::BuildDisk(disk);
}

// An image of a collection: its file name, and its bytes; none for a file
// that is not there.
struct Member {
  std::string name;
  std::function<Bytes()> bytes;
};

struct CollectionCase {
  const char* what;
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
      paths.push_back(image.bytes ? area.PutImage(image.bytes(), image.name)
                                  : "../in/" + image.name);
    }
    return paths;
  }

  // The files' fingerprint as sha256sum gives it: the SHA-256 of its lines
  // for the files the d88cut under test writes from image, in the plan's
  // order. Empty when it writes none.
  std::string FingerprintOfCut(const std::string& image) {
    area.ClearWork();
    const fixture::ToolRun cut = fixture::RunTool({fixture::ToolPath(), image}, area.work());
    EXPECT_EQ(cut.exitCode, 0) << cut.err;
    std::vector<std::string> names;
    for (const std::string& name : fixture::kLayoutFileNames) {
      const std::vector<std::string> written = fixture::FilesIn(area.work());
      if (std::find(written.begin(), written.end(), name) != written.end()) names.push_back(name);
    }
    if (names.empty()) return "";
    std::vector<std::string> command = {"sha256sum"};
    command.insert(command.end(), names.begin(), names.end());
    const fixture::ToolRun sums = OnHost(command);
    EXPECT_EQ(sums.exitCode, 0) << sums.err;
    EXPECT_TRUE(fixture::WriteFile((area.root() / "sums").string(),
                                   Bytes(sums.out.begin(), sums.out.end())));
    const fixture::ToolRun fingerprint = OnHost({"sha256sum", (area.root() / "sums").string()});
    area.ClearWork();
    return fingerprint.out.substr(0, 64);
  }

  fixture::ToolRun OnHost(const std::vector<std::string>& args) {
    fixture::RunOptions options;
    options.hostProgram = true;
    return fixture::RunTool(args, area.work(), options);
  }

  fixture::WorkArea area;
};

// What follows the path on each line of the summary, its padding squeezed.
std::vector<std::string> AfterPaths(const std::string& text,
                                    const std::vector<std::string>& paths) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::size_t row = 0;
  for (std::string line; std::getline(in, line); ++row) {
    const std::string& path = row < paths.size() ? paths[row] : "";
    EXPECT_EQ(line.rfind(path, 0), 0u) << line;
    std::string rest;
    bool gap = false;
    for (char c : line.substr(std::min(line.size(), path.size()))) {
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
  const std::string fp = FingerprintOfCut(area.PutImage(Complete(), "probe.d88"));
  ASSERT_EQ(fp.size(), 64u);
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
       {"6 of 6 cut " + fp,
        "5 of 6 cut; PROG not cut: R 5 absent " + FingerprintOfCut(area.PutImage(Damaged())),
        "6 of 6 cut; 2 marked sectors " + fp + " same files as ../in/complete.d88",
        "nothing to cut: the first disk is 2HD -", "not a D88 image -",
        "cannot open: No such file or directory -",
        "6 of 6 cut " + fp + " same files as ../in/complete.d88",
        "6 of 6 cut " + fp + " same file as ../in/complete.d88"}},
      {"the same file named twice",
       {{"disk.d88", Complete}, {"disk.d88", Complete}},
       {"6 of 6 cut " + fp, "6 of 6 cut " + fp + " same file as ../in/disk.d88"}},
      {"a first disk that holds nothing, and the disk that does",
       {{"two.d88",
         [] {
           return fixture::BuildImage(
               {fixture::EmptyDisk(0x20), fixture::LayoutDisk(Edition::k2DD)});
         }}},
       {"nothing to cut: the first disk is 2HD; disk 1 holds all six -"}},
  };
  for (const CollectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--summary"};
    const std::vector<std::string> paths = Put(c.images);
    args.insert(args.end(), paths.begin(), paths.end());
    const bool unreadable = std::any_of(c.images.begin(), c.images.end(),
                                        [](const Member& image) { return !image.bytes; });
    const fixture::ToolRun run = Info(args);
    EXPECT_EQ(run.exitCode, unreadable ? 1 : 0) << run.err;
    EXPECT_EQ(run.err, unreadable ? "d88info: cannot open ../in/absent.d88: No such file or "
                                    "directory\n"
                                  : "");
    EXPECT_EQ(AfterPaths(run.out, paths), c.lines);
    // The columns line up: every line's answer starts at one column, and
    // every fingerprint at another.
    std::istringstream in(run.out);
    std::vector<std::size_t> answers, fingerprints;
    for (std::string line; std::getline(in, line);) {
      answers.push_back(line.find_first_not_of(' ', line.find("  ")));
      const std::size_t at = line.find(fp) != std::string::npos ? line.find(fp) : line.find(" -");
      if (at != std::string::npos) fingerprints.push_back(at + (line[at] == ' ' ? 1 : 0));
    }
    EXPECT_EQ(std::count(answers.begin(), answers.end(), answers.front()),
              static_cast<long>(answers.size()));
    if (!fingerprints.empty()) {
      EXPECT_EQ(std::count(fingerprints.begin(), fingerprints.end(), fingerprints.front()),
                static_cast<long>(fingerprints.size()));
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
      std::string said = document["answer"].get<std::string>() + " " + fingerprint;
      if (!document["same_file_as"].is_null()) {
        said += " same file as " + document["same_file_as"].get<std::string>();
      } else if (!document["same_files_as"].is_null()) {
        said += " same files as " + document["same_files_as"].get<std::string>();
      }
      EXPECT_EQ(said, c.lines[row]);
    }
    EXPECT_EQ(row, paths.size());
  }
}

TEST_F(D88infoCollectionTest, EachFilesSha256IsTheOneOfTheFileD88cutWrites) {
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
    ASSERT_EQ(fixture::RunTool({fixture::ToolPath(), path}, area.work()).exitCode, 0);
    const fixture::ToolRun listing = Info({path});
    std::string sums;
    std::istringstream in(listing.out);
    for (std::string line; std::getline(in, line);) {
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
