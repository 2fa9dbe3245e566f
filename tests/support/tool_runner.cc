// POSIX-specific: the tests start the tool with fork and exec so that they
// control its working directory, its streams and its resource limits.
#include "tests/support/tool_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/d88_writer.h"

namespace fixture {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// A file that was never created reads as an empty string.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A Windows program's text-mode console writes LF as CR LF; the tests
// compare lines as the tool means them.
std::string FromConsole(std::string text) {
  if (!ToolIsWindowsBuild()) return text;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops a CR only when an LF follows, so a lone CR, even at the very end, is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "d88cut-test-XXXXXX").string();
  // Overwrites the X's in place, so root can be taken from pattern only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("d88cut tests: no scratch directory can be made");
    std::abort();
  }
  root = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Tests may leave read-only directories behind; give the owner back write
  // access so everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Has to come before the increment, which is what opens a subdirectory to descend into it. The
    // error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(root, ignored);
}

WorkArea::WorkArea() {
  std::filesystem::create_directory(in());
  std::filesystem::create_directory(work());
}

std::string WorkArea::PutImage(const std::vector<std::uint8_t>& image,
                               const std::string& name) const {
  if (!WriteFile((in() / name).string(), image)) {
    std::perror("d88cut tests: an image cannot be written");
    std::abort();
  }
  // Relative, so it holds only for a tool started in work/ or another directory directly under
  // root().
  return "../in/" + name;
}

void WorkArea::ClearWork() const {
  // The directory itself goes too, so a mode that a test set on work/ does not outlast the call.
  std::filesystem::remove_all(work());
  std::filesystem::create_directory(work());
}

std::string ToolPath() { return Environment("D88CUT_TOOL"); }

std::string ToolNameAsInvoked() { return AsTheToolSeesIt(ToolPath()); }

std::string AsTheToolSeesIt(const std::string& path) {
  if (!ToolIsWindowsBuild()) return path;
  std::string dos = path;
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  // Expects an absolute path: /tmp/a.d88 becomes Z:\tmp\a.d88.
  return "Z:" + dos;
}

std::string InfoPath(const std::string& built) {
  const std::string tested = Environment("D88INFO_TOOL");
  return tested.empty() ? built : tested;
}

bool ToolIsWindowsBuild() { return Environment("D88CUT_CONSOLE_CRLF") == "1"; }

ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                const RunOptions& options) {
  // The captures get a directory apart from cwd, so they never show up among the files the tool
  // leaves there. It is removed on return, after both have been read.
  ScratchDir streams;
  const std::string outPath = streams / "stdout";
  const std::string errPath = streams / "stderr";

  // Builds the command from the outside in: wrapper, then launcher, then the tool and its
  // arguments.
  std::vector<std::string> command = options.wrapper;
  const std::string launcher = Environment("D88CUT_LAUNCHER");
  if (!launcher.empty() && !options.hostProgram) command.push_back(launcher);
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers go into command's strings, so command must not change from here until the exec.
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string program = command.front();
  // When standard output goes elsewhere, outPath is never created and run.out comes back empty.
  const std::string outTarget = options.standardOutput.empty() ? outPath : options.standardOutput;

  ToolRun run;
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    // Opened before chdir, so a relative standardOutput is resolved against the test's own
    // directory, not cwd.
    const int out = open(outTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    // Duplicating one descriptor for both streams makes them share a file offset, so neither
    // overwrites the other; run.err is then empty.
    if (out < 0 || err < 0 || in < 0 || dup2(out, 1) < 0 ||
        dup2(options.errorToOutput ? out : err, 2) < 0 || dup2(in, 0) < 0 ||
        chdir(cwd.c_str()) != 0) {
      // _exit leaves the stdio buffers and exit handlers copied from the test process alone. A
      // failed setup shows as exit code 126.
      _exit(126);
    }
    if (options.fileSizeLimit) {
      // Past the limit a write fails with EFBIG instead of killing the tool.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(*options.fileSizeLimit);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Set after the captures are opened, so the mask cannot make them unreadable to the test.
    if (options.umask) ::umask(static_cast<mode_t>(*options.umask));
    for (int ignored : options.ignoredSignals) signal(ignored, SIG_IGN);
    execvp(program.c_str(), argv.data());
    // Reached only when execvp fails, for instance because the program does not exist.
    _exit(127);
  }
  int status = 0;
  // A tool ended by a signal keeps exitCode at -1, and one that exits keeps signal at 0. If fork
  // or waitpid fails, both keep those defaults.
  if (waitpid(child, &status, 0) == child) {
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  run.out = FromConsole(Slurp(outPath));
  run.err = FromConsole(Slurp(errPath));
  return run;
}

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order, so sorting is what lets tests compare the list directly.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fixture
