// The command line, the media check and the exit codes, as a user meets them:
// the built tool run in a fresh directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/argument_cases.h"
#include "tests/support/d88_writer.h"
#include "tests/support/layout_disk.h"
#include "tests/support/messages.h"
#include "tests/support/tool_runner.h"

namespace {

using fixture::Bytes;
using fixture::Disk;

using fixture::EmptyDisk;
using fixture::kOpenFailure;
using fixture::kUnsupportedDisk;

// What a run on a 2D or 2DD disk that holds none of the planned sectors
// says on standard error, one line per file.
std::string NothingToCut(bool is2d) {
  // On 2D the track index is 2 * C + H: C 4, H 1 gives 9, C 5, H 0 gives 10 and C 28, H 1 gives
  // 57. The 2DD indexes are written out because 4 * C + H fits 17 and 20 but would give 113, not
  // 115, for the MUS track.
  const std::string prog = is2d ? "9" : "17";
  const std::string data = is2d ? "10" : "20";
  const std::string mus = is2d ? "57" : "115";
  // C, H and R are the same for both media; just the track index changes. The caller compares the
  // whole text, so the order of the lines and the final newline count too.
  return "d88cut: PROG not cut: track " + prog + ", sector C 4, H 1, R 2 is missing or short\n" +
         "d88cut: DATA not cut: track " + data + ", sector C 5, H 0, R 1 is missing or short\n" +
         "d88cut: MUS00 not cut: track " + mus + ", sector C 28, H 1, R 1 is missing or short\n" +
         "d88cut: MUS01 not cut: track " + mus + ", sector C 28, H 1, R 2 is missing or short\n" +
         "d88cut: MUS02 not cut: track " + mus + ", sector C 28, H 1, R 3 is missing or short\n" +
         "d88cut: MUS03 not cut: track " + mus + ", sector C 28, H 1, R 5 is missing or short\n";
}

// One run of the tool: prepare sets up the input and supplies the arguments, and the other fields
// are what the run must give back.
struct CommandCase {
  const char* what;
  // Puts what the case needs into the input directory; returns the arguments.
  std::function<std::vector<std::string>(const std::filesystem::path& in)> prepare;
  // In the table, 1 goes with bad usage or a file that cannot be opened, 2 with an unsupported
  // disk, and 0 with a supported disk even when nothing could be cut.
  int exitCode;
  std::string out;
  std::string err;
};

// The returned path is relative to the work directory the tool runs in, hence the step up and into
// the input directory beside it.
std::vector<std::string> WithImage(const std::filesystem::path& in, const Bytes& bytes) {
  fixture::WriteFile((in / "disk.d88").string(), bytes);
  return {"../in/disk.d88"};
}

TEST(CommandLineTest, ChecksItsArgumentsTheFileAndTheMedia) {
  const CommandCase cases[] = {
      {"no argument: usage", [](auto&) { return std::vector<std::string>{}; }, 1, "",
       "Usage: " + fixture::ToolNameAsInvoked() + " [d88file]\n"},
      {"two arguments: usage",
       [](auto& in) {
         // A disk with a full layout, so that the number of arguments is what the tool rejects.
         // The returned argument list is dropped because this case needs the path twice.
         WithImage(in, fixture::BuildDisk(fixture::LayoutDisk(fixture::Edition::k2DD)));
         return std::vector<std::string>{"../in/disk.d88", "../in/disk.d88"};
       },
       1, "", "Usage: " + fixture::ToolNameAsInvoked() + " [d88file]\n"},
      {"a file that does not exist",
       [](auto&) { return std::vector<std::string>{"../in/absent.d88"}; }, 1, "", kOpenFailure},
      {"a directory", [](auto&) { return std::vector<std::string>{"../in"}; }, 1, "", kOpenFailure},
      {"an empty file holds no disk", [](auto& in) { return WithImage(in, {}); }, 2, "",
       kUnsupportedDisk},
      {"687 bytes hold no whole header", [](auto& in) { return WithImage(in, Bytes(687, 0)); }, 2,
       "", kUnsupportedDisk},
      {"a 2HD disk", [](auto& in) { return WithImage(in, fixture::BuildDisk(EmptyDisk(0x20))); }, 2,
       "", kUnsupportedDisk},
      {"a 1DD disk (0x30)",
       [](auto& in) { return WithImage(in, fixture::BuildDisk(EmptyDisk(0x30))); }, 2, "",
       kUnsupportedDisk},
      {"a 2HD first disk before a 2DD one",
       [](auto& in) {
         // The supported disk comes second, so a tool that searched the image for a usable disk
         // would fail this case.
         return WithImage(in, fixture::BuildImage({EmptyDisk(0x20), EmptyDisk(0x10)}));
       },
       2, "", kUnsupportedDisk},
      {"an empty 2DD disk: nothing to cut, and it says why",
       [](auto& in) { return WithImage(in, fixture::BuildDisk(EmptyDisk(0x10))); }, 0, "",
       NothingToCut(false)},
      {"an empty 2D disk",
       [](auto& in) { return WithImage(in, fixture::BuildDisk(EmptyDisk(0x00))); }, 0, "",
       NothingToCut(true)},
      {"only the first disk counts: a 2DD disk before a 2HD one",
       [](auto& in) {
         // The same two disks in the other order: the media check must pass, and the messages are
         // those of an empty 2DD disk alone.
         return WithImage(in, fixture::BuildImage({EmptyDisk(0x10), EmptyDisk(0x20)}));
       },
       0, "", NothingToCut(false)},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so no image or output of an earlier case can affect the check for
    // written files below.
    const fixture::WorkArea area;
    std::vector<std::string> args = {fixture::ToolPath()};
    // prepare writes the image as well as naming it, so it has to run before the tool does.
    for (const std::string& arg : c.prepare(area.in())) args.push_back(arg);

    const fixture::ToolRun run = fixture::RunTool(args, area.work());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    // The image lies in the input directory, so it does not count here. This holds for the exit
    // code 0 cases too: a file that cannot be cut must not be left behind empty.
    EXPECT_TRUE(fixture::FilesIn(area.work()).empty()) << "nothing is written";
  }
}

TEST(CommandLineTest, HelpAndVersionAreTheOnlyWordsItKnows) {
  const fixture::WorkArea area;
  // The image is itself named --help, so the cases can tell the bare word from a path that ends in
  // it.
  area.PutImage(fixture::BuildDisk(fixture::LayoutDisk(fixture::Edition::k2DD)), "--help");
  const std::string usage = "Usage: " + fixture::ToolNameAsInvoked() + " [d88file]\n";
  const fixture::ArgumentsCase cases[] = {
      {"--help", {"--help"}, 0, "Usage: d88cut d88file\n\nCuts PROG, DATA and MUS00 to MUS03", ""},
      {"--version", {"--version"}, 0, "d88cut " D88CUT_VERSION "\n", ""},
      {"--help with another argument is the usage as ever", {"--help", "x"}, 1, "", usage},
      {"any other word is a path", {"-h"}, 1, "", kOpenFailure},
      {"a file named --help is reached by its path", {"../in/--help"}, 0, "cutting ... PROG\n", ""},
  };
  // These cases share one work area, and the one that cuts a disk comes last.
  for (const fixture::ArgumentsCase& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::ExpectArgumentsCase(fixture::ToolPath(), c, area.work());
  }
}

}  // namespace
