// Runs the built programs (d88cut, d88info) as a user would: each as its
// own process, in a directory of the test's, with standard output and
// standard error captured apart.
//
// The programs under test come from the environment: D88CUT_TOOL is
// d88cut's path and D88INFO_TOOL, when set, d88info's (see InfoPath),
// D88CUT_LAUNCHER an optional program that starts them (an emulator for a
// cross build), and D88CUT_CONSOLE_CRLF=1 says that their console lines end
// in CR LF, as a Windows program's text-mode streams write them.
#ifndef D88CUT_TESTS_SUPPORT_TOOL_RUNNER_H_
#define D88CUT_TESTS_SUPPORT_TOOL_RUNNER_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fixture {

// A directory of its own under the system's temporary directory, named by
// the system (mkdtemp), removed with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return root; }
  std::string operator/(const std::string& name) const { return (root / name).string(); }

 private:
  std::filesystem::path root;
};

// A scratch directory with in/ for the images and work/ where the tools
// run, so that what a run leaves in work/ is all it wrote.
class WorkArea {
 public:
  WorkArea();
  const std::filesystem::path& root() const { return scratch.path(); }
  std::filesystem::path in() const { return root() / "in"; }
  std::filesystem::path work() const { return root() / "work"; }

  // Writes image as in/name and returns its path as seen from work/.
  std::string PutImage(const std::vector<std::uint8_t>& image,
                       const std::string& name = "disk.d88") const;

  // Empties work/.
  void ClearWork() const;

 private:
  ScratchDir scratch;
};

struct ToolRun {
  int exitCode = -1;  // -1 when the tool did not exit by itself
  int signal = 0;     // the signal that ended it, or 0
  std::string out;    // standard output, with CR LF already turned into LF
  std::string err;    // standard error, likewise
};

struct RunOptions {
  std::optional<long> fileSizeLimit;  // bytes a file written by the tool may reach
  std::optional<unsigned> umask;      // the tool's file mode creation mask
  std::string standardOutput;         // a file to write standard output to instead
  bool errorToOutput = false;         // standard error on standard output's descriptor, as
                                      // 2>&1 puts it: out holds both, in the order written
  std::vector<std::string> wrapper;   // a command that runs the tool (strace, say)
  std::vector<int> ignoredSignals;    // signals the tool starts with ignored, as under nohup
  bool hostProgram = false;           // a program of this host (xmllint, say): never launched
                                      // under D88CUT_LAUNCHER, as a Windows build is
};

// Runs the tool with args (argv[0] is the tool's path) in directory cwd,
// under options.wrapper when there is one.
ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                const RunOptions& options = {});

// The tool's path, as the tests pass it to the tool in argv[0].
std::string ToolPath();

// The program name the tool sees in argv[0]: its path, or on a Windows
// build under Wine the DOS form Wine gives that path.
std::string ToolNameAsInvoked();

// A path of this host as the tool sees it: itself, or on a Windows build
// under Wine its DOS form on drive Z:, the host's root.
std::string AsTheToolSeesIt(const std::string& path);

// The d88info under test: D88INFO_TOOL when set (a Windows build, say),
// else built, the one this build made.
std::string InfoPath(const std::string& built);

// True when the tool is a Windows build run through a launcher.
bool ToolIsWindowsBuild();

// The regular files in dir, by name, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& dir);

}  // namespace fixture

#endif  // D88CUT_TESTS_SUPPORT_TOOL_RUNNER_H_
