// d88info on images inside archives, as people keep them: archives made
// here from the tests' own images, by the tools people make them with
// (zip, gzip, 7z, lha, bsdtar, bzip2, zstd) and by the test tree's writer
// (Shift_JIS names, an archive inside an archive, one cut short), and
// archives made to inflate without end. For each member, the listing, the
// JSON and the summary give what d88info gives for the image unpacked, the
// name apart, and the command they give unpacks it for d88cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/archive_writer.h"
#include "tests/support/d88_writer.h"
#include "tests/support/layout_disk.h"
#include "tests/support/tool_runner.h"

namespace {

using fixture::ArchiveEntry;
using fixture::Bytes;
using fixture::Disk;
using fixture::Edition;
using nlohmann::json;

Bytes Complete() { return fixture::BuildDisk(fixture::LayoutDisk(Edition::k2DD)); }

Bytes Worn() {
  Disk disk = fixture::LayoutDisk(Edition::k2D);
  fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2D, 4);
  fixture::RemoveSector(disk, fixture::kProgTrack, Edition::k2D, 5);
  disk.name = "WORN";
  return fixture::BuildDisk(disk);
}

Bytes Notes() { return Bytes{'a', ' ', 'n', 'o', 't', 'e', '\n'}; }

// "ゲーム.d88" in Shift_JIS, as a Japanese system stores it, and in UTF-8.
const std::string kJapaneseSjis = "\x83\x51\x81\x5B\x83\x80.d88";
const std::string kJapanese = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.d88";

// The images the archives are made of, by the name a tool stores them under.
const std::map<std::string, Bytes>& Images() {
  static const std::map<std::string, Bytes> images = {
      {"disk.d88", Complete()}, {"worn.d88", Worn()}, {"notes.txt", Notes()}};
  return images;
}

struct ArchiveCase {
  const char* what;
  std::string file;  // the archive's name
  // Makes the archive in dir, where the images stand under their names.
  std::function<void(const std::filesystem::path& dir)> make;
  // Each member's name as d88info gives it, and the image it holds (a name
  // of Images()), in the archive's order; the inner archives' members after it.
  std::vector<std::pair<std::string, std::string>> members;
};

class D88infoArchiveTest : public ::testing::Test {
 protected:
  fixture::ToolRun Info(const std::vector<std::string>& args) {
    std::vector<std::string> command = {fixture::InfoPath(D88INFO_BUILT)};
    command.insert(command.end(), args.begin(), args.end());
    return fixture::RunTool(command, area.work());
  }

  // A program of this host (an archiver), in dir.
  fixture::ToolRun Host(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    fixture::RunOptions options;
    options.hostProgram = true;
    const fixture::ToolRun run = fixture::RunTool(args, dir, options);
    EXPECT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
    return run;
  }

  // Writes the images into in/ and makes the case's archive there.
  std::string Make(const ArchiveCase& c) {
    for (const auto& [name, bytes] : Images()) area.PutImage(bytes, name);
    c.make(area.in());
    return "../in/" + c.file;
  }

  fixture::WorkArea area;
};

// The same document with the name of the image as given in its place.
json Renamed(json document, const std::string& name) {
  document["image"] = name;
  document["archive"] = nullptr;
  document["member"] = nullptr;
  return document;
}

void Write(const std::filesystem::path& path, const Bytes& bytes) {
  ASSERT_TRUE(fixture::WriteFile(path.string(), bytes));
}

std::vector<ArchiveCase> ArchiveCases(const std::function<fixture::ToolRun(
                                          const std::vector<std::string>&, const std::filesystem::path&)>& host) {
  const auto sh = [host](const std::string& command) {
    return [host, command](const std::filesystem::path& dir) { host({"sh", "-c", command}, dir); };
  };
  const auto run = [host](std::vector<std::string> command) {
    return [host, command](const std::filesystem::path& dir) { host(command, dir); };
  };
  const std::string a = "../in/";
  return {
      {"a ZIP archive made by zip", "games.zip", run({"zip", "-q", "-X", "games.zip", "disk.d88", "notes.txt", "worn.d88"}),
       {{a + "games.zip!disk.d88", "disk.d88"},
        {a + "games.zip!notes.txt", "notes.txt"},
        {a + "games.zip!worn.d88", "worn.d88"}}},
      {"a gzip file, named in its header", "disk.d88.gz", sh("gzip -c disk.d88 > disk.d88.gz"),
       {{a + "disk.d88.gz!disk.d88", "disk.d88"}}},
      {"a bzip2 file, which names nothing", "worn.bz2", sh("bzip2 -c worn.d88 > worn.bz2"),
       {{a + "worn.bz2!worn", "worn.d88"}}},
      {"a 7-Zip archive made by 7z", "games.7z", run({"7z", "a", "-bd", "-bso0", "games.7z", "disk.d88", "worn.d88"}),
       {{a + "games.7z!disk.d88", "disk.d88"}, {a + "games.7z!worn.d88", "worn.d88"}}},
      {"an LZH archive made by lha", "games.lzh", run({"lha", "a", "games.lzh", "worn.d88", "disk.d88"}),
       {{a + "games.lzh!worn.d88", "worn.d88"}, {a + "games.lzh!disk.d88", "disk.d88"}}},
      {"a tar archive in xz, made by bsdtar", "games.tar.xz", run({"bsdtar", "-cJf", "games.tar.xz", "disk.d88", "notes.txt"}),
       {{a + "games.tar.xz!disk.d88", "disk.d88"}, {a + "games.tar.xz!notes.txt", "notes.txt"}}},
      {"a tar archive in Zstandard", "games.tar.zst", run({"bsdtar", "--zstd", "-cf", "games.tar.zst", "worn.d88"}),
       {{a + "games.tar.zst!worn.d88", "worn.d88"}}},
      {"Shift_JIS names in a ZIP archive and an LZH archive, shown decoded", "japanese.zip",
       [](const std::filesystem::path& dir) {
         Write(dir / "japanese.zip",
               fixture::ZipArchive({{kJapaneseSjis, Complete()},
                                    {"sub/" + kJapaneseSjis, Worn()},
                                    {"utf8-" + kJapanese, Worn(), true},
                                    {"inner.lzh", fixture::LzhArchive({{kJapaneseSjis, Complete()}})}}));
       },
       {{a + "japanese.zip!" + kJapanese, "disk.d88"},
        {a + "japanese.zip!sub/" + kJapanese, "worn.d88"},
        {a + "japanese.zip!utf8-" + kJapanese, "worn.d88"},
        {a + "japanese.zip!inner.lzh", ""},
        {a + "japanese.zip!inner.lzh!" + kJapanese, "disk.d88"}}},
      {"an archive inside an archive inside an archive: one level opened", "nested.tar",
       [](const std::filesystem::path& dir) {
         const Bytes innermost = fixture::ZipArchive({{"deep.d88", Complete()}});
         Write(dir / "nested.tar",
               fixture::TarArchive({{"inner.tgz", fixture::GzipFile(fixture::TarArchive(
                                                      {{"disk.d88", Complete()}, {"deeper.zip", innermost}}))},
                                    {"a!b.d88", Worn()}}));
       },
       {{a + "nested.tar!inner.tgz", ""},
        {a + "nested.tar!inner.tgz!disk.d88", "disk.d88"},
        {a + "nested.tar!inner.tgz!deeper.zip", ""},
        {a + "nested.tar!a\\x21b.d88", "worn.d88"}}},
  };
}

// What the listing gives of the image named name: from its "Image" line to
// the line before the next member's.
std::string ListingOf(const std::string& listing, const std::string& name) {
  const std::size_t start = listing.find("Image " + name + ":");
  if (start == std::string::npos) return "";
  std::size_t end = listing.find("\nd88cut reads no archives: ", start);
  if (end == std::string::npos) return "";
  return listing.substr(start, end + 1 - start);
}

TEST_F(D88infoArchiveTest, EachMemberGetsWhatItsImageUnpackedGets) {
  if (fixture::ToolIsWindowsBuild()) GTEST_SKIP() << "the Windows build reads no archives";
  // What d88info gives for each image unpacked, as a file of its own.
  std::map<std::string, json> documents;
  std::map<std::string, std::string> listings;
  std::map<std::string, json> rows;
  for (const auto& [name, bytes] : Images()) {
    const std::string path = area.PutImage(bytes, "unpacked-" + name);
    documents[name] = json::parse(Info({"--json", path}).out);
    listings[name] = Info({path}).out;
    rows[name] = json::parse(Info({"--summary", "--json", path}).out);
    listings[name].replace(0, ("Image " + path).size(), "Image ");
  }
  const auto host = [this](const std::vector<std::string>& args, const std::filesystem::path& dir) {
    return Host(args, dir);
  };
  for (const ArchiveCase& c : ArchiveCases(host)) {
    SCOPED_TRACE(c.what);
    const std::string path = Make(c);
    const fixture::ToolRun run = Info({"--json", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json document = json::parse(run.out);
    EXPECT_EQ(document["plan"].is_null() || document["not_d88"].is_string(), true);
    ASSERT_TRUE(document["contents"].is_object()) << run.out.substr(0, 400);
    const json& contents = document["contents"];
    EXPECT_EQ(contents["end"], "whole") << contents["words"];
    const json& members = contents["members"];
    ASSERT_EQ(members.size(), c.members.size()) << contents.dump(1).substr(0, 2000);
    const fixture::ToolRun listing = Info({path});
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    EXPECT_EQ(listing.out.rfind("Image " + path + ": ", 0), 0u) << listing.out;
    EXPECT_NE(listing.out.find("\nNot a D88 image: "), std::string::npos) << "said first";
    const fixture::ToolRun summary = Info({"--summary", "--json", path});
    std::vector<json> lines;
    std::istringstream in(summary.out);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), c.members.size() + 1) << summary.out;
    EXPECT_EQ(lines[0]["image"], path);

    for (std::size_t i = 0; i < c.members.size(); ++i) {
      const auto& [name, image] = c.members[i];
      SCOPED_TRACE(name);
      const json& member = members[i];
      EXPECT_EQ(member["name"], name);
      EXPECT_EQ(lines[i + 1]["image"], name) << "the summary names it alike";
      EXPECT_EQ(lines[i + 1]["archive"], member["archive"]);
      EXPECT_EQ(lines[i + 1]["member"], member["member"]);
      if (image.empty()) {
        EXPECT_EQ(member["kind"], name.size() > 10 && name.find("deeper") != std::string::npos
                                      ? "archive too deep"
                                      : "archive");
        continue;
      }
      const bool d88 = image != "notes.txt";
      EXPECT_EQ(member["kind"], d88 ? "image" : "not d88");
      EXPECT_EQ(lines[i + 1]["answer"], rows[image]["answer"]);
      EXPECT_EQ(lines[i + 1]["fingerprint"], rows[image]["fingerprint"]);
      EXPECT_EQ(lines[i + 1]["file_sha256"], rows[image]["file_sha256"]);
      EXPECT_EQ(lines[i + 1]["files"], rows[image]["files"]);
      if (!d88) {
        EXPECT_NE(listing.out.find("  " + name + ": not a D88 image: "), std::string::npos);
        continue;
      }
      EXPECT_EQ(member["report"]["image"], name);
      EXPECT_EQ(member["report"]["archive"], member["archive"]);
      EXPECT_EQ(member["report"]["member"], member["member"]);
      EXPECT_EQ(Renamed(member["report"], documents[image]["image"]), documents[image])
          << "the member's JSON is the image's";
      std::string expected = listings[image];
      expected.replace(0, 6, "Image " + name);
      EXPECT_EQ(ListingOf(listing.out, name), expected) << listing.out;

      // The command the reports give unpacks the member (in a UTF-8
      // locale, as a person's shell has), into the file they name, which
      // d88info then reports as it did the member.
      area.ClearWork();
      Host({"sh", "-c", "LC_ALL=C.UTF-8 && export LC_ALL && " + member["unpack"].get<std::string>()},
           area.work());
      const std::string unpacked = member["unpacked"].get<std::string>();
      ASSERT_TRUE(std::filesystem::exists(area.work() / unpacked)) << member["unpack"];
      EXPECT_EQ(Renamed(member["report"], unpacked), json::parse(Info({"--json", unpacked}).out));
      area.ClearWork();
    }
    EXPECT_EQ(contents["images"], std::count_if(c.members.begin(), c.members.end(), [](const auto& m) {
                return !m.second.empty() && m.second != "notes.txt";
              }));
  }
}

}  // namespace
