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

namespace {

struct BoundCase {
  const char* what;
  std::string file;
  std::function<void(const std::filesystem::path& dir)> make;
  std::vector<std::string> kinds;  // each member's, in order
  const char* end;                 // the contents' end
  std::string listed;              // what the listing says of it, among other things
};

TEST_F(D88infoArchiveTest, ACorruptCutShortOrBombArchiveIsSaidWithWhatCouldBeRead) {
  if (fixture::ToolIsWindowsBuild()) GTEST_SKIP() << "the Windows build reads no archives";
  const auto host = [this](const std::vector<std::string>& args, const std::filesystem::path& dir) {
    return Host(args, dir);
  };
  const auto python = [host](const std::string& program) {
    return [host, program](const std::filesystem::path& dir) { host({"python3", "-c", program}, dir); };
  };
  const Bytes zip = fixture::ZipArchive({{"disk.d88", Complete()}, {"worn.d88", Worn()}});
  // A disk larger than what the library inflates at a time, so that what
  // was inflated before the end can be read.
  const Bytes gzip = fixture::GzipFile(fixture::BuildDisk(fixture::Full2ddDisk()), "disk.d88");
  // Four full disks in one file: more than is first set aside for a member
  // whose header states no size, as a gzip member's does not.
  Bytes fourDisks;
  for (int disk = 0; disk < 4; ++disk) {
    const Bytes one = fixture::BuildDisk(fixture::Full2ddDisk());
    fourDisks.insert(fourDisks.end(), one.begin(), one.end());
  }
  const Bytes largeGzip = fixture::GzipFile(fourDisks, "disks.d88");
  const BoundCase cases[] = {
      {"a gzip member past the room first set aside is read whole", "disks.d88.gz",
       [&](const std::filesystem::path& dir) { Write(dir / "disks.d88.gz", largeGzip); },
       {"image"}, "whole", "Disk 3 at offset "},
      {"a ZIP archive cut short inside its second member", "cut.zip",
       [&](const std::filesystem::path& dir) {
         Write(dir / "cut.zip", Bytes(zip.begin(), zip.begin() + static_cast<long>(Complete().size()) + 4000));
       },
       {"image", "unreadable"}, "broken", "../in/cut.zip!worn.d88: cannot be read: "},
      {"a gzip file cut short: what it holds up to there is a D88 image cut short", "cut.d88.gz",
       [&](const std::filesystem::path& dir) {
         Write(dir / "cut.d88.gz", Bytes(gzip.begin(), gzip.begin() + 400000));
       },
       {"image"}, "whole", "../in/cut.d88.gz!disk.d88: read only in part, "},
      {"a gzip file that inflates past 64 MiB", "bomb.gz",
       python("import gzip; open('bomb.gz', 'wb').write(gzip.compress(b'A' * (65 << 20), 1))"),
       {"too large"}, "member too large", "../in/bomb.gz!bomb: larger than 64 MiB, not read"},
      {"a ZIP archive whose members inflate past 64 MiB: each passed, the next read", "bombs.zip",
       python("import zipfile\n"
              "z = zipfile.ZipFile('bombs.zip', 'w', zipfile.ZIP_DEFLATED)\n"
              "z.writestr('big1', b'A' * (65 << 20)); z.writestr('big2', b'B' * (65 << 20))\n"
              "z.write('disk.d88'); z.close()"),
       {"too large", "too large", "image"}, "whole", "../in/bombs.zip!big2: larger than 64 MiB, not read\n"},
      {"a ZIP archive that inflates past 256 MiB in all", "budget.zip",
       python("import zipfile\n"
              "z = zipfile.ZipFile('budget.zip', 'w', zipfile.ZIP_DEFLATED)\n"
              "for i in range(5): z.writestr('part%d' % i, bytes([65 + i]) * (60 << 20))\n"
              "z.write('disk.d88'); z.close()"),
       {"not d88", "not d88", "not d88", "not d88", "not read"}, "archive too large",
       "../in/budget.zip: 5 members, 0 of them D88 images; not read past 256 MiB in all.\n"},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Make({c.what, c.file, c.make, {}});
    const fixture::ToolRun run = Info({"--json", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json contents = json::parse(run.out)["contents"];
    std::vector<std::string> kinds;
    for (const json& member : contents["members"]) kinds.push_back(member["kind"]);
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(contents["end"], c.end) << contents["words"];
    const fixture::ToolRun listing = Info({path});
    EXPECT_NE(listing.out.find(c.listed), std::string::npos) << listing.out;
    const fixture::ToolRun summary = Info({"--summary", path});
    EXPECT_EQ(summary.exitCode, 0);
    EXPECT_EQ(std::count(summary.out.begin(), summary.out.end(), '\n'),
              static_cast<long>(c.kinds.size() + (contents["end"] == "broken" || contents["end"] == "archive too large" ? 2 : 1)))
        << summary.out;
  }
}

}  // namespace

namespace {

// The complete disk, its name and table changed, cut short to `length`
// bytes (0: whole), as the shapes and the sweep below make them.
struct Shape {
  std::string name;                        // the disk name's bytes
  std::map<int, std::uint32_t> entries;    // table entries written as given
  bool tracksAtEnd = false;                // tracks 160 to 163 point at the disk's end
  bool shareNext = false;                  // track 17 shares track 20's offset... of the next track
  std::size_t cut = 0;                     // bytes cut off its end
};

Bytes Shaped(const Shape& shape, Edition edition = Edition::k2DD) {
  Disk disk = fixture::LayoutDisk(edition);
  disk.name = shape.name;
  const Bytes whole = fixture::BuildDisk(disk);
  if (shape.tracksAtEnd) {
    for (int t = 160; t < 164; ++t) disk.trackOffsetFields[t] = static_cast<std::uint32_t>(whole.size());
  }
  if (shape.shareNext) disk.trackOffsetFields[16] = fixture::TrackOffset(disk, 17);
  for (const auto& [track, entry] : shape.entries) disk.trackOffsetFields[track] = entry;
  Bytes bytes = fixture::BuildDisk(disk);
  bytes.resize(bytes.size() - std::min(shape.cut, bytes.size()));
  return bytes;
}

// How many files the d88cut under test writes from image (in in/).
int FilesCut(fixture::WorkArea& area, const std::string& image) {
  area.ClearWork();
  const fixture::ToolRun run = fixture::RunTool({fixture::ToolPath(), image}, area.work());
  EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 2) << run.err;
  return static_cast<int>(fixture::FilesIn(area.work()).size());
}

TEST_F(D88infoArchiveTest, AnImageD88cutCutsFromIsNeverCalledNotAD88Image) {
  const Shape shapes[] = {
      {"BZh91AY&SY\x31\x41", {}, false, false, 0},                         // a bzip2 block's start
      {std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10), {}, false, false, 0},  // a ZIP header
      {std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10), {}, false, false, 0},  // gzip
      {std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8), {}, false, false, 0},
      {std::string("Rar!\x1A\x07\x00", 7), {}, false, false, 0},
      {std::string("\x28\xB5\x2F\xFD\x00", 5), {}, false, false, 0},
      {"xx-lh5-", {}, false, false, 0},                                       // LZH's method at 2
      {"CUT BY ONE BYTE", {}, true, false, 1},  // unformatted tracks 160 to 163 at the disk's end
      {"SHARED OFFSET", {}, false, true, 1},    // a track sharing the next one's offset
      {"STRAY ENTRY", {{3, 0x100}}, false, false, 0},  // one entry below 0x2A0
      {"CUT IN MUS03", {}, true, true, 3000},
  };
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < std::size(shapes); ++i) {
    paths.push_back(area.PutImage(Shaped(shapes[i]), "shape-" + std::to_string(i) + ".d88"));
  }
  // A sweep of generated images: names that begin as archives do, tables
  // with stray entries, and every length from a header and a bit to whole.
  if (!fixture::ToolIsWindowsBuild()) {
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    const std::string starts[] = {"BZh9", std::string("PK\x03\x04", 4), std::string("\x1F\x8B\x08", 3),
                                  "Rar!", std::string("\x28\xB5\x2F\xFD", 4), "ab-lh0-", "DISK"};
    for (int i = 0; i < 240; ++i) {
      Shape shape;
      shape.name = starts[next() % std::size(starts)] + std::string(1, static_cast<char>('A' + next() % 26));
      shape.tracksAtEnd = next() % 2 == 0;
      shape.shareNext = next() % 3 == 0;
      if (next() % 3 == 0) shape.entries[static_cast<int>(next() % 164)] = next() % 0x2A0;
      shape.cut = next() % 4 == 0 ? 1 : next() % 22000;
      paths.push_back(area.PutImage(Shaped(shape, next() % 2 == 0 ? Edition::k2D : Edition::k2DD),
                                    "sweep-" + std::to_string(i) + ".d88"));
    }
  }
  std::vector<std::string> command = {"--summary", "--json"};
  command.insert(command.end(), paths.begin(), paths.end());
  const fixture::ToolRun summary = Info(command);
  ASSERT_EQ(summary.exitCode, 0) << summary.err;
  std::istringstream lines(summary.out);
  int cutFrom = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // The image's own row; an image taken for an archive has its members' after it.
    json row;
    for (std::string line; row.is_null() || !row["archive"].is_null();) {
      ASSERT_TRUE(std::getline(lines, line));
      row = json::parse(line);
    }
    const int cut = FilesCut(area, path);
    EXPECT_EQ(row["files_cut"], cut) << "d88info foresees what d88cut cuts";
    if (cut == 0) continue;
    ++cutFrom;
    EXPECT_EQ(row["answer"].get<std::string>().find("not"), std::string::npos) << row["answer"];
    if (path.find("shape-") != std::string::npos) {
      const json document = json::parse(Info({"--json", path}).out);
      EXPECT_TRUE(document["not_d88"].is_null()) << document["not_d88"];
      EXPECT_TRUE(document["contents"].is_null());
      EXPECT_EQ(Info({path}).out.find("Not a D88 image"), std::string::npos);
    }
  }
  EXPECT_GE(cutFrom, static_cast<int>(std::size(shapes)));
}

}  // namespace

namespace {

// What a file is comes first, in a whole sentence; a build that reads no
// archives (Windows's) says so, and how to unpack one.
TEST_F(D88infoArchiveTest, AnArchiveIsSaidFirstAndABuildThatReadsNoneSaysHowToUnpackIt) {
  const std::string path = area.PutImage(fixture::ZipArchive({{"disk.d88", Complete()}}), "games.zip");
  const bool reads = !fixture::ToolIsWindowsBuild();
  const fixture::ToolRun listing = Info({path});
  EXPECT_EQ(listing.exitCode, 0) << listing.err;
  const std::string lead =
      "Image " + path + ": " + std::to_string(fixture::ZipArchive({{"disk.d88", Complete()}}).size()) +
      " bytes\nNot a D88 image: a ZIP archive" +
      (reads ? ", whose members follow.\n"
             : ". d88info on this system reads no archives: unpack it first, e.g. bsdtar -xf " + path +
                   "\n");
  EXPECT_EQ(listing.out.rfind(lead, 0), 0u) << listing.out;
  EXPECT_EQ(listing.out.find("\nDisk "), reads ? listing.out.find("\nDisk ", listing.out.find("!disk.d88"))
                                              : std::string::npos)
      << "no disk of the archive's own bytes is listed";
  const json contents = json::parse(Info({"--json", path}).out)["contents"];
  EXPECT_EQ(contents["format"], "zip");
  EXPECT_EQ(contents["end"], reads ? "whole" : "not read here");
  EXPECT_EQ(contents["members"].size(), reads ? 1u : 0u);
  const fixture::ToolRun summary = Info({"--summary", path});
  EXPECT_EQ(summary.out.substr(0, 4), "  1 ");
  EXPECT_NE(summary.out.find("not D88: ZIP archive"), std::string::npos) << summary.out;
  EXPECT_EQ(summary.out.find("not opened: d88info on this system reads no archives") != std::string::npos,
            !reads)
      << summary.out;
  if (!reads) return;
  // The same file, and the same files, across a plain file and an archive.
  const std::string plain = area.PutImage(Complete(), "plain.d88");
  const std::string other = area.PutImage(fixture::BuildDisk(fixture::LayoutDisk(Edition::k2D)), "2d.d88");
  const fixture::ToolRun across = Info({"--summary", "--json", plain, path, other});
  std::vector<json> rows;
  std::istringstream lines(across.out);
  for (std::string line; std::getline(lines, line);) rows.push_back(json::parse(line));
  ASSERT_EQ(rows.size(), 4u) << across.out;
  EXPECT_EQ(rows[2]["image"], path + "!disk.d88");
  EXPECT_EQ(rows[2]["same_file_as"], 1);
  EXPECT_EQ(rows[3]["same_files_as"], 1);
  EXPECT_TRUE(rows[3]["same_file_as"].is_null());
}

}  // namespace
