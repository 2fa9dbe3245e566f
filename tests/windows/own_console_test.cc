// A Windows build started on a console of its own, as a double-click in
// Explorer starts it, waits for Enter before its window closes, saying so
// on the console; started from a prompt, or by a program that takes its
// streams, it ends at once. Run under Wine on a virtual display, where a
// new console gets a window as on Windows (tests/CMakeLists.txt), through
// console_session (tests/windows/console_session.cc), which starts the
// program on a new console, reads the console's text and presses Enter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/d88_writer.h"
#include "tests/support/layout_disk.h"
#include "tests/support/tool_runner.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

constexpr char kPauseLine[] = "Press Enter to close this window.\n";

TEST(OwnConsoleTest, WaitsForEnterOnlyOnAConsoleMadeForItAlone) {
  const fixture::WorkArea area;
  area.PutImage(fixture::BuildDisk(fixture::LayoutDisk(fixture::Edition::k2DD)));
  const std::string cut = fixture::ToolNameAsInvoked();
  const std::string info = fixture::AsTheToolSeesIt(Environment("D88INFO_TOOL"));
  const std::string cutting = "cutting ... PROG\ncutting ... DATA\ncutting ... MUS00\n"
                              "cutting ... MUS01\ncutting ... MUS02\ncutting ... MUS03\n";
  const struct {
    const char* what;
    std::vector<std::string> session;  // console_session's arguments
    std::string said;                  // what it tells
    bool cuts;                         // the six files are in the work directory after
  } cases[] = {
      {"double-clicked d88cut: its usage, the line, and Enter ends it",
       {cut},
       "Usage: " + cut + " [d88file]\n" + kPauseLine + "waiting\nended after Enter, exit 1\n",
       false},
      {"an image dropped on d88cut: it cuts, then waits",
       {cut + " ..\\in\\disk.d88"},
       cutting + kPauseLine + "waiting\nended after Enter, exit 0\n",
       true},
      {"double-clicked d88info --version (a shortcut, say)",
       {info + " --version"},
       "d88info " D88CUT_VERSION "\n" + std::string(kPauseLine) +
           "waiting\nended after Enter, exit 0\n",
       false},
      {"from a prompt: the console is the shell's too", {"cmd /c " + cut},
       "ended by itself, exit 1\n", false},
      {"run by a program that takes its streams", {"--streams-to-nul", cut},
       "ended by itself, exit 1\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    area.ClearWork();
    std::vector<std::string> command = {Environment("D88CUT_CONSOLE_SESSION")};
    command.insert(command.end(), c.session.begin(), c.session.end());
    const fixture::ToolRun run = fixture::RunTool(command, area.work());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.said);
    EXPECT_EQ(fixture::FilesIn(area.work()).size(), c.cuts ? 6u : 0u);
  }
}

}  // namespace
