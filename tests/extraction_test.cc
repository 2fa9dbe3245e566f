// The files the tool cuts, end to end: the built tool run in a fresh
// directory on disks that hold the layout, whole or damaged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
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

using Files = std::map<std::string, Bytes>;

// LayoutFiles takes no edition, so the 2DD and the 2D disk are held to the same six files, byte
// for byte.
Files CompleteFiles() { return fixture::LayoutFiles(); }

// Tests compare this with the whole of standard output, so the order of names counts and an
// unexpected extra line fails. No names give an empty string, which is what a run that cuts
// nothing must print.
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

// Each test gets a new WorkArea, but the runs within one test share work/. A test that runs the
// tool several times calls area.ClearWork() where files left by an earlier run could be taken for
// the next one's.
class ExtractionTest : public ::testing::Test {
 protected:
  std::filesystem::path in() const { return area.in(); }
  std::filesystem::path work() const { return area.work(); }

  // Runs the tool in work/ and then reads back whatever is there, whatever the exit code. Files
  // put there before the run are collected too, and so is a temporary file left behind, so
  // comparing outcome.files with an exact map also shows that nothing extra remains.
  Outcome Cut(const Disk& disk, const fixture::RunOptions& options = {}) {
    const std::string image = area.PutImage(fixture::BuildDisk(disk));
    Outcome outcome;
    outcome.run = fixture::RunTool({fixture::ToolPath(), image}, work(), options);
    for (const std::string& name : fixture::FilesIn(work())) {
      // A directory in the way is listed, with no contents.
      if (std::filesystem::is_directory(work() / name)) {
        outcome.files[name] = Bytes();
      } else {
        // A file that cannot be read counts as empty, so it shows up as a difference in the
        // comparison and does not stop the test with an exception.
        outcome.files[name] = fixture::ReadFile((work() / name).string()).value_or(Bytes());
      }
    }
    return outcome;
  }

  fixture::WorkArea area;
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
  // Written directly, not through Cut, because the test needs the name in both the directory and
  // the file part of the path.
  fixture::WriteFile((in() / name / (name + ".d88")).string(),
                     fixture::BuildDisk(fixture::LayoutDisk(Edition::k2D)));
  const std::string path = "../in/" + name + "/" + name + ".d88";
  const fixture::ToolRun run = fixture::RunTool({fixture::ToolPath(), path}, work());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, Cutting(kAllFiles));
  EXPECT_EQ(run.err, "");
  // ReadFile gives an optional, and an empty one equals no Bytes, so a missing MUS03 fails here
  // without being dereferenced.
  EXPECT_EQ(fixture::ReadFile((work() / "MUS03").string()), CompleteFiles().at("MUS03"));
}

TEST_F(ExtractionTest, FilesHaveTheirFixedSizesAndProgEndsInZeros) {
  const Files files = Cut(fixture::LayoutDisk(Edition::k2DD)).files;
  const std::map<std::string, std::size_t> sizes = {{"PROG", 4080},  {"DATA", 1471},
                                                    {"MUS00", 1024}, {"MUS01", 1024},
                                                    {"MUS02", 2048}, {"MUS03", 2048}};
  for (const auto& [name, size] : sizes) EXPECT_EQ(files.at(name).size(), size) << name;
  const Bytes& prog = files.at("PROG");
  // PROG is 4080 bytes, so the zeros fill offsets 4029 to 4079. The check after this one wants
  // offset 4028 to be non-zero, which fixes the length of the zero tail at exactly 51 and keeps an
  // all-zero PROG from passing.
  EXPECT_EQ(Bytes(prog.end() - 51, prog.end()), Bytes(51, 0))
      << "the last record runs past the read";
  EXPECT_NE(prog[prog.size() - 52], 0) << "the byte before them comes from R 5";
}

// --- Damaged disks -------------------------------------------------------------

// What the tool must do on the disk of case c: exit 0, announce and write
// the case's files, and say what the case says.
void ExpectCutAsTheCaseSays(const Outcome& outcome, const fixture::DamageCase& c) {
  // The caller must empty work/ before the run: the whole map is compared, so a file left by an
  // earlier case would count as one this case wrongly cut.
  const Files complete = CompleteFiles();
  Files expected;
  for (const std::string& name : c.cut) {
    // c.changed holds the full expected bytes of the files the damage alters; any other file in
    // c.cut must match the undamaged disk's.
    expected[name] = c.changed.count(name) != 0 ? c.changed.at(name) : complete.at(name);
  }
  // Damage alone is no failure of the run: what is lacking is told on standard error and the exit
  // code stays 0. The tests below expect 3 when output cannot be written.
  EXPECT_EQ(outcome.run.exitCode, 0);
  EXPECT_EQ(outcome.run.out, Cutting(c.cut));
  EXPECT_EQ(outcome.run.err, c.err);
  EXPECT_EQ(outcome.files, expected);
}

TEST_F(ExtractionTest, WhatADamagedDiskLacksIsSkippedOrZeroFilledAndSaid) {
  for (const fixture::DamageCase& c : fixture::DamageCases()) {
    SCOPED_TRACE(c.what);
    area.ClearWork();
    ExpectCutAsTheCaseSays(Cut(fixture::DamagedDisk(c)), c);
  }
}

// --- The disk's own marks ------------------------------------------------------

TEST_F(ExtractionTest, MarkedSectorsAreSaidAndChangeNothingElse) {
  for (const fixture::DamageCase& c : fixture::MarkedCases()) {
    SCOPED_TRACE(c.what);
    area.ClearWork();
    const Disk marked = fixture::DamagedDisk(c);
    const Outcome outcome = Cut(marked);
    ExpectCutAsTheCaseSays(outcome, c);

    // Without this, files from the marked run would still be there, and the comparison below could
    // pass on them even if the second run wrote nothing.
    area.ClearWork();
    // The copy differs from the marked disk only in what ClearMarks resets. Standard error is left
    // out of the comparison, since that is where the marks are told.
    Disk cleared = marked;
    fixture::ClearMarks(cleared);
    const Outcome clean = Cut(cleared);
    EXPECT_EQ(clean.run.exitCode, outcome.run.exitCode);
    EXPECT_EQ(clean.run.out, outcome.run.out);
    EXPECT_EQ(clean.files, outcome.files) << "the marks change no byte of any file";
  }
}

TEST_F(ExtractionTest, AFileThatCannotBeWrittenStillSaysItsMarkedSectorsFirst) {
  // A directory under the output's name makes writing PROG fail, while its sectors can still be
  // read and their marks reported.
  std::filesystem::create_directory(work() / "PROG");
  Disk disk = fixture::LayoutDisk(Edition::k2DD);
  fixture::FindSector(disk, fixture::kProgTrack, Edition::k2DD, 3)->status = 0xB0;
  const Outcome outcome = Cut(disk);

  EXPECT_EQ(outcome.run.exitCode, 3);
  EXPECT_EQ(outcome.run.out, Cutting(kAllFiles));
  const std::string marked =
      "d88cut: PROG: track 17, sector C 4, H 1, R 3 is marked on the disk: data CRC error\n"
      "d88cut: cannot write PROG: ";
  // Only the start is compared because the reason after the colon is the host's wording. The count
  // of two newlines then rules out any further message, such as one about another file.
  EXPECT_EQ(outcome.run.err.rfind(marked, 0), 0u) << outcome.run.err;
  EXPECT_EQ(std::count(outcome.run.err.begin(), outcome.run.err.end(), '\n'), 2);
}

// --- Output files --------------------------------------------------------------

TEST_F(ExtractionTest, ExistingFilesAreReplaced) {
  for (const char* name : {"PROG", "MUS00"}) {
    // 9000 bytes is more than either file needs (4080 and 1024), so writing over the old file
    // without cutting it to length would leave a tail of x and fail the comparison.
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
  // Gives the directory contents, so the last check can tell that the failed replacement neither
  // removed nor emptied it.
  fixture::WriteFile((work() / "DATA" / "keep").string(), Bytes(1, 'k'));
  const Outcome outcome = Cut(fixture::LayoutDisk(Edition::k2DD));

  EXPECT_EQ(outcome.run.exitCode, 3);
  EXPECT_EQ(outcome.run.out, Cutting(kAllFiles)) << "DATA is announced before it fails";
  EXPECT_EQ(outcome.run.err.rfind("d88cut: cannot write DATA: ", 0), 0u) << outcome.run.err;
  // The message must be longer than the bare prefix and newline, so some reason from the host has
  // to follow the colon.
  EXPECT_GT(outcome.run.err.size(), std::string("d88cut: cannot write DATA: \n").size());
  EXPECT_EQ(outcome.run.err.back(), '\n');
  EXPECT_EQ(outcome.run.err.find('\n'), outcome.run.err.size() - 1) << "one line";

  Files expected = CompleteFiles();
  expected.erase("DATA");
  Files written = outcome.files;
  // Cut lists the directory as DATA with empty contents, so the entry is dropped from both maps
  // before they are compared.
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
  // On POSIX, passing the limit raises SIGXFSZ, which ends a process by default. Getting these
  // messages and exit code 3 depends on the signal not killing the tool, so that the write fails
  // with EFBIG instead.
  EXPECT_EQ(outcome.run.err,
            "d88cut: cannot write PROG: File too large\n"
            "d88cut: cannot write DATA: File too large\n"
            "d88cut: cannot write MUS02: File too large\n"
            "d88cut: cannot write MUS03: File too large\n");
  const Files complete = CompleteFiles();
  // PROG keeps its three old bytes, and DATA, MUS02 and MUS03 are absent altogether: a failed
  // write may leave neither a shortened file nor a temporary one.
  const Files expected = {{"PROG", Bytes{'o', 'l', 'd'}},
                          {"MUS00", complete.at("MUS00")},
                          {"MUS01", complete.at("MUS01")}};
  EXPECT_EQ(outcome.files, expected);
}

TEST_F(ExtractionTest, ALostProgressLineIsSaidOnceAndEndsInExit3) {
  fixture::RunOptions options;
  // On Linux each write to /dev/full fails with ENOSPC. Six progress lines are lost, yet one
  // message is expected.
  options.standardOutput = "/dev/full";
  const Outcome outcome = Cut(fixture::LayoutDisk(Edition::k2DD), options);
  EXPECT_EQ(outcome.run.exitCode, 3);
  EXPECT_EQ(outcome.run.err, "d88cut: cannot write standard output: No space left on device\n");
  EXPECT_EQ(outcome.files, CompleteFiles()) << "the files are cut all the same";
}

TEST_F(ExtractionTest, FinishedFilesGetTheModeOfAnOrdinaryCreate) {
  if (fixture::ToolIsWindowsBuild()) GTEST_SKIP() << "POSIX permission bits";
  for (mode_t mask : {022u, 077u, 002u}) {
    SCOPED_TRACE(mask);
    fixture::RunOptions options;
    options.umask = mask;
    // work/ is not cleared between masks, so later rounds replace a PROG that has the previous
    // mask's mode. The mode must therefore come from the current umask and not from the old file.
    Cut(fixture::LayoutDisk(Edition::k2DD), options);
    struct stat info {};
    ASSERT_EQ(stat((work() / "PROG").c_str(), &info), 0);
    // The masks give 0644, 0600 and 0664 in turn. A rename keeps the temporary file's mode, so a
    // temporary created as 0600 would fail for the first and third unless its mode is set.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  }
}

}  // namespace
