// What the two programs say on standard output and standard error, seen
// together as a person sees them: on one descriptor (2>&1), and on a
// terminal, which a Windows build under Wine meets as a console. d88cut
// writes each line as it is made; d88info holds its report in a buffer,
// written out before any message and at the end: neither may lose, add or
// reorder a byte of either stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/d88_writer.h"
#include "tests/support/layout_disk.h"
#include "tests/support/messages.h"
#include "tests/support/tool_runner.h"

namespace {

using fixture::Bytes;
using fixture::Edition;

std::string InfoPath() { return fixture::InfoPath(D88INFO_BUILT); }

// A 2DD disk on which d88cut says something of nearly every file, on one
// stream or the other: PROG is cut and holds a sector with a data CRC
// error, DATA lacks its first sector, MUS00 to MUS02 are cut, and MUS03
// lacks its sector on the next track.
Bytes MixedDisk() {
  fixture::Disk disk = fixture::LayoutDisk(Edition::k2DD);
  fixture::FindSector(disk, fixture::kProgTrack, Edition::k2DD, 5)->status = 0xB0;
  fixture::RemoveSector(disk, fixture::kDataTrack, Edition::k2DD, 1);
  fixture::RemoveSector(disk, fixture::kMusNextTrack, Edition::k2DD, 1);
  return fixture::BuildDisk(disk);
}

// What d88cut says of the mixed disk, both streams in the order it says it.
constexpr char kMixedDiskSays[] =
    "cutting ... PROG\n"
    "d88cut: PROG: track 17, sector C 4, H 1, R 5 is marked on the disk: data CRC error\n"
    "d88cut: DATA not cut: track 20, sector C 5, H 0, R 1 is missing or short\n"
    "cutting ... MUS00\n"
    "cutting ... MUS01\n"
    "cutting ... MUS02\n"
    "cutting ... MUS03\n"
    "d88cut: MUS03 incomplete: track 116, sector C 29, H 0, R 1 is missing or short; zero bytes "
    "stand for what could not be read\n";

// A full 2DD disk, whose reports run to many times the size of d88info's
// buffer.
Bytes FullDisk() { return fixture::BuildDisk(fixture::Full2ddDisk()); }

// A POSIX shell's quoting of word.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Checks that what a terminal was sent, raw, shows the text shown, a line
// at a time in order. From a program of this host the terminal gets the
// text itself, each line end turned into CR LF. A Windows console under
// Wine draws its screen on the terminal instead: it hides and shows the
// cursor, clears lines, breaks long lines at its width and redraws some
// of them, so from a Windows build each line's visible characters must
// come after the line before's, blanks and control sequences aside.
void ExpectShownInOrder(const std::string& raw, const std::string& shown) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\x1B' && i + 1 < raw.size() && raw[i + 1] == '[') {
      i += 2;
      while (i < raw.size() && !(raw[i] >= '@' && raw[i] <= '~')) ++i;
      continue;
    }
    const bool blank = raw[i] == ' ' || raw[i] == '\n';
    if (raw[i] == '\r' || (fixture::ToolIsWindowsBuild() && blank)) continue;
    text += raw[i];
  }
  if (!fixture::ToolIsWindowsBuild()) {
    EXPECT_EQ(text, shown);
    return;
  }
  std::size_t from = 0;
  std::string line;
  for (const char c : shown) {
    if (c != '\n') {
      if (c != ' ') line += c;
      continue;
    }
    const std::size_t at = text.find(line, from);
    ASSERT_NE(at, std::string::npos) << "not shown in order: " << line;
    from = at + line.size();
    line.clear();
  }
}

class ConsoleTest : public ::testing::Test {
 protected:
  // Runs command (the tool's path first) in the work directory, both
  // streams on one descriptor.
  fixture::ToolRun RunTogether(const std::vector<std::string>& command) {
    fixture::RunOptions together;
    together.errorToOutput = true;
    return fixture::RunTool(command, area.work(), together);
  }

  // Runs command on a terminal of its own, a pseudo-terminal that script(1)
  // makes, and gives back what the terminal was sent. A program that waited
  // there for a key would be ended after two minutes, and fail.
  fixture::ToolRun RunOnTerminal(const std::vector<std::string>& command,
                                 const std::string& locale = "") {
    std::string line = locale.empty() ? "" : "env LC_ALL=" + Quoted(locale) + " ";
    const char* launcher = std::getenv("D88CUT_LAUNCHER");
    if (launcher != nullptr && *launcher != '\0') line = Quoted(launcher) + " ";
    for (const std::string& word : command) line += Quoted(word) + " ";
    fixture::RunOptions onHost;
    onHost.hostProgram = true;
    return fixture::RunTool({"timeout", "120", "script", "-qec", line, "/dev/null"}, area.work(),
                            onHost);
  }

  fixture::WorkArea area;
};

TEST_F(ConsoleTest, D88cutsLinesAndMessagesKeepTheirOrderOnOneDescriptor) {
  const std::string image = area.PutImage(MixedDisk());
  const fixture::ToolRun run = RunTogether({fixture::ToolPath(), image});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, kMixedDiskSays);
}

TEST_F(ConsoleTest, D88infosReportIsWholeOnStandardOutputWithNothingOnStandardError) {
  // The host's own d88info is the measure: a Windows build must write the
  // same bytes, and either one the same whether or not standard error
  // shares the descriptor.
  const std::string image = area.PutImage(FullDisk());
  for (const char* report : {"", "--json", "--svg"}) {
    SCOPED_TRACE(report);
    std::vector<std::string> args;
    if (*report != '\0') args.push_back(report);
    args.push_back(image);
    std::vector<std::string> here = {D88INFO_BUILT};
    here.insert(here.end(), args.begin(), args.end());
    fixture::RunOptions onHost;
    onHost.hostProgram = true;
    const fixture::ToolRun expected = fixture::RunTool(here, area.work(), onHost);
    ASSERT_EQ(expected.exitCode, 0);
    if (*report != '\0') {
      EXPECT_GT(expected.out.size(), std::size_t{4} << 16) << "the report spans many buffers";
    }

    std::vector<std::string> tested = {InfoPath()};
    tested.insert(tested.end(), args.begin(), args.end());
    const fixture::ToolRun apart = fixture::RunTool(tested, area.work());
    EXPECT_EQ(apart.exitCode, 0);
    EXPECT_EQ(apart.err, "");
    EXPECT_TRUE(apart.out == expected.out) << "the report differs from the host's";
    const fixture::ToolRun together = RunTogether(tested);
    EXPECT_EQ(together.exitCode, 0);
    EXPECT_TRUE(together.out == expected.out) << "the report differs on one descriptor";
  }
}

TEST_F(ConsoleTest, ATerminalShowsBothStreamsInOrderAndNeitherProgramWaits) {
  // Under Wine a terminal is a console whose window is never shown, which
  // the programs tell from one of their own: they end without waiting.
  const std::string mixed = area.PutImage(MixedDisk(), "mixed.d88");
  const std::string full = area.PutImage(FullDisk(), "full.d88");
  fixture::RunOptions onHost;
  onHost.hostProgram = true;
  const fixture::ToolRun listing = fixture::RunTool({D88INFO_BUILT, full}, area.work(), onHost);
  ASSERT_EQ(listing.exitCode, 0);
  const struct {
    const char* what;
    std::vector<std::string> command;
    int exitCode;
    std::string shown;
  } cases[] = {
      {"d88cut's lines among its messages",
       {fixture::ToolPath(), mixed},
       0,
       kMixedDiskSays},
      {"d88cut's usage", {fixture::ToolPath()}, 1,
       "Usage: " + fixture::ToolNameAsInvoked() + " [d88file]\n"},
      {"d88info's listing of a full disk", {InfoPath(), full}, 0, listing.out},
      {"d88info's message", {InfoPath(), "absent.d88"}, 1,
       "d88info: cannot open absent.d88: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    area.ClearWork();
    const fixture::ToolRun run = RunOnTerminal(c.command);
    EXPECT_EQ(run.exitCode, c.exitCode);
    ExpectShownInOrder(run.out, c.shown);
  }
}

// d88cut's two Japanese messages are Shift_JIS bytes, which a script reads
// from a pipe or a file; a terminal whose locale takes UTF-8 gets them in
// UTF-8, and a Windows console in its own Unicode, so that a person reads
// them. Each form is the other's text.
TEST_F(ConsoleTest, TheJapaneseMessagesAreUtf8OnAUtf8TerminalAndShiftJisElsewhere) {
  fixture::RunOptions onHost;
  onHost.hostProgram = true;
  for (const auto& [legacy, utf8] : {std::pair{fixture::kOpenFailure, fixture::kOpenFailureUtf8},
                                     std::pair{fixture::kUnsupportedDisk,
                                               fixture::kUnsupportedDiskUtf8}}) {
    EXPECT_TRUE(fixture::WriteFile((area.root() / "legacy").string(), Bytes(legacy.begin(), legacy.end())));
    const fixture::ToolRun converted =
        fixture::RunTool({"iconv", "-f", "CP932", "-t", "UTF-8", (area.root() / "legacy").string()},
                         area.work(), onHost);
    EXPECT_EQ(converted.out, utf8) << "the two forms say the same";
  }

  const std::string twoHd = area.PutImage(fixture::BuildDisk(fixture::EmptyDisk(0x20)), "2hd.d88");
  const struct {
    const char* what;
    std::vector<std::string> command;
    int exitCode;
    const std::string& legacy;
    const std::string& utf8;
  } cases[] = {
      {"an image that will not open", {fixture::ToolPath(), "absent.d88"}, 1, fixture::kOpenFailure,
       fixture::kOpenFailureUtf8},
      {"a disk of another kind", {fixture::ToolPath(), twoHd}, 2, fixture::kUnsupportedDisk,
       fixture::kUnsupportedDiskUtf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fixture::ToolRun piped = fixture::RunTool(c.command, area.work());
    EXPECT_EQ(piped.exitCode, c.exitCode);
    EXPECT_EQ(piped.err, c.legacy) << "a pipe gets the bytes it always got";

    const fixture::ToolRun utf8 = RunOnTerminal(c.command, "C.UTF-8");
    EXPECT_EQ(utf8.exitCode, c.exitCode);
    ExpectShownInOrder(utf8.out, c.utf8);
    if (fixture::ToolIsWindowsBuild()) continue;  // a console is Unicode whatever the locale
    const fixture::ToolRun other = RunOnTerminal(c.command, "C");
    EXPECT_EQ(other.exitCode, c.exitCode);
    ExpectShownInOrder(other.out, c.legacy);
  }
}

}  // namespace
