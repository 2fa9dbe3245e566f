// The files the tool cuts, end to end: the built tool run in a fresh
// directory on disks that hold the layout, whole or damaged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/d88_writer.h"
#include "tests/support/layout_disk.h"
#include "tests/support/tool_runner.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
using fixture::Edition;
using fixture::LayoutSectors;
using fixture::LayoutTrack;

using Files = std::map<std::string, Bytes>;

Files CompleteFiles() { return fixture::LayoutFiles(); }

std::string Cutting(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += "cutting ... " + name + "\n";
  return out;
}

const std::vector<std::string>& kAllFiles = fixture::kLayoutFileNames;

// --- Running the tool on a disk -----------------------------------------------

struct Outcome {
  fixture::ToolRun run;
  Files files;  // every file left in the working directory
};

class ExtractionTest : public ::testing::Test {
 protected:
  ExtractionTest() {
    std::filesystem::create_directory(in());
    std::filesystem::create_directory(work());
  }
  std::filesystem::path in() const { return scratch.path() / "in"; }
  std::filesystem::path work() const { return scratch.path() / "work"; }

  Outcome Cut(const Disk& disk, const fixture::RunOptions& options = {}) {
    fixture::WriteFile((in() / "disk.d88").string(), fixture::BuildDisk(disk));
    Outcome outcome;
    outcome.run = fixture::RunTool({fixture::ToolPath(), "../in/disk.d88"}, work(), options);
    for (const std::string& name : fixture::FilesIn(work())) {
      // A directory in the way is listed, with no contents.
      if (std::filesystem::is_directory(work() / name)) {
        outcome.files[name] = Bytes();
      } else {
        outcome.files[name] = fixture::ReadFile((work() / name).string()).value_or(Bytes());
      }
    }
    return outcome;
  }

  fixture::ScratchDir scratch;
};

TEST_F(ExtractionTest, ACompleteDiskGivesSixFilesOnEitherEdition) {
  for (Edition edition : {Edition::k2DD, Edition::k2D}) {
    SCOPED_TRACE(edition == Edition::k2DD ? "2DD" : "2D");
    const Outcome outcome = Cut(fixture::LayoutDisk(edition));
    EXPECT_EQ(outcome.run.exitCode, 0);
    EXPECT_EQ(outcome.run.out, Cutting(kAllFiles));
    EXPECT_EQ(outcome.run.err, "");
    EXPECT_EQ(outcome.files, CompleteFiles());
  }
}

TEST_F(ExtractionTest, AnImageWhosePathIsJapaneseOpens) {
  // "ディスク画像" (disk image) in UTF-8, in a directory of the same name.
  const std::string name =
      "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF\xE7\x94\xBB\xE5\x83\x8F";
  std::filesystem::create_directory(in() / name);
  fixture::WriteFile((in() / name / (name + ".d88")).string(),
                     fixture::BuildDisk(fixture::LayoutDisk(Edition::k2D)));
  const std::string path = "../in/" + name + "/" + name + ".d88";
  const fixture::ToolRun run = fixture::RunTool({fixture::ToolPath(), path}, work());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, Cutting(kAllFiles));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(fixture::ReadFile((work() / "MUS03").string()), CompleteFiles().at("MUS03"));
}

TEST_F(ExtractionTest, FilesHaveTheirFixedSizesAndProgEndsInZeros) {
  const Files files = Cut(fixture::LayoutDisk(Edition::k2DD)).files;
  const std::map<std::string, std::size_t> sizes = {{"PROG", 4080},  {"DATA", 1471},
                                                    {"MUS00", 1024}, {"MUS01", 1024},
                                                    {"MUS02", 2048}, {"MUS03", 2048}};
  for (const auto& [name, size] : sizes) EXPECT_EQ(files.at(name).size(), size) << name;
  const Bytes& prog = files.at("PROG");
  EXPECT_EQ(Bytes(prog.end() - 51, prog.end()), Bytes(51, 0))
      << "the last record runs past the read";
  EXPECT_NE(prog[prog.size() - 52], 0) << "the byte before them comes from R 5";
}

// --- Damaged disks -------------------------------------------------------------

struct DamageCase {
  const char* what;
  Edition edition;
  std::function<void(Disk&, Edition)> damage;
  std::vector<std::string> cut;  // files announced and written, in order
  Files changed;                 // files whose contents differ from the complete disk's
  std::string err;
};

void Shorten(Disk& disk, const LayoutTrack& track, Edition edition, int r, std::size_t size) {
  fixture::FindSector(disk, track, edition, r)->data.resize(size);
}

Bytes ZeroFrom(Bytes bytes, std::size_t from) {
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), 0);
  return bytes;
}

TEST_F(ExtractionTest, WhatADamagedDiskLacksIsSkippedOrZeroFilledAndSaid) {
  const Files complete = CompleteFiles();
  const DamageCase cases[] = {
      {"PROG lacks R 4: no PROG",
       Edition::k2DD,
       [](Disk& d, Edition e) { fixture::RemoveSector(d, fixture::kProgTrack, e, 4); },
       {"DATA", "MUS00", "MUS01", "MUS02", "MUS03"},
       {},
       "d88cut: PROG not cut: track 17, sector C 4, H 1, R 4 is missing or short\n"},
      {"PROG's R 5 is short: no PROG",
       Edition::k2D,
       [](Disk& d, Edition e) { Shorten(d, fixture::kProgTrack, e, 5, 1000); },
       {"DATA", "MUS00", "MUS01", "MUS02", "MUS03"},
       {},
       "d88cut: PROG not cut: track 9, sector C 4, H 1, R 5 is missing or short\n"},
      {"DATA lacks R 5, which no slice uses: no DATA",
       Edition::k2DD,
       [](Disk& d, Edition e) { fixture::RemoveSector(d, fixture::kDataTrack, e, 5); },
       {"PROG", "MUS00", "MUS01", "MUS02", "MUS03"},
       {},
       "d88cut: DATA not cut: track 20, sector C 5, H 0, R 5 is missing or short\n"},
      {"PROG's sectors carry size code 2: not the sectors sought",
       Edition::k2DD,
       [](Disk& d, Edition e) {
         for (int r = 1; r <= 5; ++r) fixture::FindSector(d, fixture::kProgTrack, e, r)->n = 2;
       },
       {"DATA", "MUS00", "MUS01", "MUS02", "MUS03"},
       {},
       "d88cut: PROG not cut: track 17, sector C 4, H 1, R 2 is missing or short\n"},
      {"MUS00's only sector is missing: no MUS00",
       Edition::k2DD,
       [](Disk& d, Edition e) { fixture::RemoveSector(d, fixture::kMusTrack, e, 1); },
       {"PROG", "DATA", "MUS01", "MUS02", "MUS03"},
       {},
       "d88cut: MUS00 not cut: track 115, sector C 28, H 1, R 1 is missing or short\n"},
      {"MUS01's sector has size code 4: no MUS01",
       Edition::k2D,
       [](Disk& d, Edition e) { fixture::FindSector(d, fixture::kMusTrack, e, 2)->n = 4; },
       {"PROG", "DATA", "MUS00", "MUS02", "MUS03"},
       {},
       "d88cut: MUS01 not cut: track 57, sector C 28, H 1, R 2 is missing or short\n"},
      {"MUS03's second sector is missing (2DD): zeros, not MUS02's bytes",
       Edition::k2DD,
       [](Disk& d, Edition e) { fixture::RemoveSector(d, fixture::kMusNextTrack, e, 1); },
       kAllFiles,
       {{"MUS03", ZeroFrom(complete.at("MUS03"), 1024)}},
       "d88cut: MUS03 incomplete: track 116, sector C 29, H 0, R 1 is missing or short; zero bytes "
       "stand for what could not be read\n"},
      {"MUS03's second sector is missing (2D)",
       Edition::k2D,
       [](Disk& d, Edition e) { fixture::RemoveSector(d, fixture::kMusNextTrack, e, 1); },
       kAllFiles,
       {{"MUS03", ZeroFrom(complete.at("MUS03"), 1024)}},
       "d88cut: MUS03 incomplete: track 58, sector C 29, H 0, R 1 is missing or short; zero bytes "
       "stand for what could not be read\n"},
      {"MUS02's second sector is short: the bytes it has stay",
       Edition::k2DD,
       [](Disk& d, Edition e) { Shorten(d, fixture::kMusTrack, e, 4, 300); },
       kAllFiles,
       {{"MUS02", ZeroFrom(complete.at("MUS02"), 1024 + 300)}},
       "d88cut: MUS02 incomplete: track 115, sector C 28, H 1, R 4 is missing or short; zero bytes "
       "stand for what could not be read\n"},
      {"MUS02's first sector is short: no MUS02",
       Edition::k2DD,
       [](Disk& d, Edition e) { Shorten(d, fixture::kMusTrack, e, 3, 1023); },
       {"PROG", "DATA", "MUS00", "MUS01", "MUS03"},
       {},
       "d88cut: MUS02 not cut: track 115, sector C 28, H 1, R 3 is missing or short\n"},
      {"the MUS track lies at the 2D index on a 2DD disk: no MUS file",
       Edition::k2DD,
       [](Disk& d, Edition) {
         d.tracks[57] = d.tracks[115];
         d.tracks.erase(115);
       },
       {"PROG", "DATA"},
       {},
       "d88cut: MUS00 not cut: track 115, sector C 28, H 1, R 1 is missing or short\n"
       "d88cut: MUS01 not cut: track 115, sector C 28, H 1, R 2 is missing or short\n"
       "d88cut: MUS02 not cut: track 115, sector C 28, H 1, R 3 is missing or short\n"
       "d88cut: MUS03 not cut: track 115, sector C 28, H 1, R 5 is missing or short\n"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    Disk disk = fixture::LayoutDisk(c.edition);
    c.damage(disk, c.edition);
    const Outcome outcome = Cut(disk);

    Files expected;
    for (const std::string& name : c.cut) {
      expected[name] = c.changed.count(name) != 0 ? c.changed.at(name) : complete.at(name);
    }
    EXPECT_EQ(outcome.run.exitCode, 0);
    EXPECT_EQ(outcome.run.out, Cutting(c.cut));
    EXPECT_EQ(outcome.run.err, c.err);
    EXPECT_EQ(outcome.files, expected);
  }
}

// --- Output files --------------------------------------------------------------

TEST_F(ExtractionTest, ExistingFilesAreReplaced) {
  for (const char* name : {"PROG", "MUS00"}) {
    fixture::WriteFile((work() / name).string(), Bytes(9000, 'x'));
  }
  const Outcome outcome = Cut(fixture::LayoutDisk(Edition::k2DD));
  EXPECT_EQ(outcome.run.exitCode, 0);
  EXPECT_EQ(outcome.files, CompleteFiles());
}

TEST_F(ExtractionTest, AFileOfATemporaryFilesNameIsLeftAlone) {
  // Temporary files are made beside the output under names like this one;
  // a file that already has such a name belongs to the user.
  const std::string taken = "PROG.d88cut-0.tmp";
  fixture::WriteFile((work() / taken).string(), Bytes{'m', 'i', 'n', 'e'});
  const Outcome outcome = Cut(fixture::LayoutDisk(Edition::k2DD));
  EXPECT_EQ(outcome.run.exitCode, 0);
  Files expected = CompleteFiles();
  expected[taken] = Bytes{'m', 'i', 'n', 'e'};
  EXPECT_EQ(outcome.files, expected);
}

TEST_F(ExtractionTest, AFileThatCannotBePutInPlaceIsReportedAndTheRunGoesOn) {
  // A directory where DATA should go: the rename over it fails.
  std::filesystem::create_directory(work() / "DATA");
  fixture::WriteFile((work() / "DATA" / "keep").string(), Bytes(1, 'k'));
  const Outcome outcome = Cut(fixture::LayoutDisk(Edition::k2DD));

  EXPECT_EQ(outcome.run.exitCode, 3);
  EXPECT_EQ(outcome.run.out, Cutting(kAllFiles)) << "DATA is announced before it fails";
  EXPECT_EQ(outcome.run.err.rfind("d88cut: cannot write DATA: ", 0), 0u) << outcome.run.err;
  EXPECT_GT(outcome.run.err.size(), std::string("d88cut: cannot write DATA: \n").size());
  EXPECT_EQ(outcome.run.err.back(), '\n');
  EXPECT_EQ(outcome.run.err.find('\n'), outcome.run.err.size() - 1) << "one line";

  Files expected = CompleteFiles();
  expected.erase("DATA");
  Files written = outcome.files;
  written.erase("DATA");  // still the directory
  EXPECT_EQ(written, expected) << "and no temporary file is left";
  EXPECT_TRUE(std::filesystem::exists(work() / "DATA" / "keep"));
}

TEST_F(ExtractionTest, AFailedWriteLeavesTheOldFileAndNoPartialOne) {
  if (fixture::ToolIsWindowsBuild()) GTEST_SKIP() << "file size limits are a POSIX resource";
  fixture::WriteFile((work() / "PROG").string(), Bytes{'o', 'l', 'd'});
  fixture::RunOptions options;
  options.fileSizeLimit = 1200;  // MUS00 and MUS01 fit; PROG, DATA, MUS02 and MUS03 do not
  const Outcome outcome = Cut(fixture::LayoutDisk(Edition::k2DD), options);

  EXPECT_EQ(outcome.run.exitCode, 3);
  EXPECT_EQ(outcome.run.out, Cutting(kAllFiles));
  EXPECT_EQ(outcome.run.err,
            "d88cut: cannot write PROG: File too large\n"
            "d88cut: cannot write DATA: File too large\n"
            "d88cut: cannot write MUS02: File too large\n"
            "d88cut: cannot write MUS03: File too large\n");
  const Files complete = CompleteFiles();
  const Files expected = {{"PROG", Bytes{'o', 'l', 'd'}},
                          {"MUS00", complete.at("MUS00")},
                          {"MUS01", complete.at("MUS01")}};
  EXPECT_EQ(outcome.files, expected);
}

TEST_F(ExtractionTest, ALostProgressLineIsSaidOnceAndEndsInExit3) {
  fixture::RunOptions options;
  options.standardOutput = "/dev/full";
  const Outcome outcome = Cut(fixture::LayoutDisk(Edition::k2DD), options);
  EXPECT_EQ(outcome.run.exitCode, 3);
  EXPECT_EQ(outcome.run.err, "d88cut: cannot write standard output: No space left on device\n");
  EXPECT_EQ(outcome.files, CompleteFiles()) << "the files are cut all the same";
}

TEST_F(ExtractionTest, FinishedFilesGetTheModeOfAnOrdinaryCreate) {
  if (fixture::ToolIsWindowsBuild()) GTEST_SKIP() << "POSIX permission bits";
  for (mode_t mask : {022, 077, 002}) {
    SCOPED_TRACE(mask);
    fixture::RunOptions options;
    options.umask = mask;
    Cut(fixture::LayoutDisk(Edition::k2DD), options);
    struct stat info {};
    ASSERT_EQ(stat((work() / "PROG").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  }
}

}  // namespace
