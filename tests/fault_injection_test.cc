// Host faults, injected one system call at a time with strace: a failing
// read, seek, write, flush, close, rename or create, and stop signals at the
// writes, flushes, creates and renames. Whatever fails, no file is left
// half-written, no temporary file outlives the run, and a run that did not
// cut every file never says it did. And the test tree's own image writers
// say each image they could not write.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/d88_writer.h"
#include "tests/support/layout_disk.h"
#include "tests/support/messages.h"
#include "tests/support/tool_runner.h"

namespace {

using fixture::Bytes;
using Files = std::map<std::string, Bytes>;

// What each system call gets: a fitting errno, and for the writes, flushes,
// creates and renames a stop signal too.
struct Fault {
  const char* syscall;
  const char* injection;  // strace's inject= action
};

const Fault kFaults[] = {
    {"read", "error=EIO"},         // the disk fails under the tool
    {"lseek", "error=ESPIPE"},     // the stream refuses to move
    {"newfstatat", "error=EIO"},   // the host cannot tell the image's size
    {"fstat", "error=EIO"},        //   (older C libraries)
    {"openat", "error=EACCES"},    // the directory takes no new file
    {"openat", "signal=SIGINT"},   // Ctrl-C as a temporary file is created
    {"write", "error=ENOSPC"},     // a full disk, or standard output
    {"write", "signal=SIGTERM"},   // killed while writing
    {"fsync", "error=EIO"},        // the disk fails the flush
    {"fsync", "signal=SIGHUP"},    // the terminal goes while flushing
    {"close", "error=EIO"},        // a close that reports a late failure
    {"rename", "error=EACCES"},    // the name cannot be replaced
    {"rename", "signal=SIGTERM"},  // killed as the file is put in place
    {"fcntl", "error=EBADF"},      // (a stream wrapped round a descriptor)
    {"pwrite64", "error=ENOSPC"},  // d88merge's disk header, written last
    {"pwrite64", "signal=SIGINT"},
    {"newfstatat", "signal=SIGTERM"},  // d88merge asks which files the paths name
};

// Calls a clean run makes after the image is opened that get no fault: the
// signal mask cannot fail for the arguments the tool gives it, and
// exit_group does not return; d88merge sets its stop handlers, and asks
// for memory, which a fault there would only make a run that ends in
// want of it.
const std::set<std::string> kNotInjected = {"rt_sigprocmask", "exit_group", "rt_sigaction", "brk",
                                            "mmap",           "munmap"};

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path == nullptr ? "" : path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / program;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

// One system call of a clean run: its name and its number among the calls
// of that name, counted from the start, as strace's when= counts them.
struct Call {
  std::string name;
  int ordinal;
};

// The calls a clean run makes after its first call of that name on path
// (an open of the image, by default), from strace's log.
std::vector<Call> CallsAfterOpen(const std::string& log, const std::string& image,
                                 const std::string& first = "openat") {
  std::ifstream in(log);
  std::map<std::string, int> seen;
  std::vector<Call> calls;
  bool opened = false;
  for (std::string line; std::getline(in, line);) {
    const std::size_t paren = line.find('(');
    if (paren == std::string::npos || line.rfind("---", 0) == 0 || line.rfind("+++", 0) == 0) {
      continue;
    }
    const std::string name = line.substr(0, paren);
    const int ordinal = ++seen[name];
    if (opened) calls.push_back({name, ordinal});
    if (name == first && line.find("\"" + image + "\"") != std::string::npos) opened = true;
  }
  return calls;
}

// The number, among the calls of its name, of the last call in strace's log
// that starts as `call` does ("close(1" for the close of standard output),
// or 0 when there is none.
int LastOrdinalOf(const std::string& log, const std::string& call) {
  std::ifstream in(log);
  const std::string name = call.substr(0, call.find('('));
  int seen = 0;
  int found = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + "(", 0) != 0) continue;
    ++seen;
    if (line.rfind(call, 0) == 0) found = seen;
  }
  return found;
}

// Runs inject for every fault that fits each call, in turn, with strace's
// inject= action for it; a call that gets none must be one of kNotInjected.
// Returns the runs.
int InjectEachFault(const std::vector<Call>& calls,
                    const std::function<void(const Fault&, const std::string&)>& inject) {
  int runs = 0;
  for (const Call& call : calls) {
    bool covered = kNotInjected.count(call.name) != 0;
    for (const Fault& fault : kFaults) {
      if (call.name != fault.syscall) continue;
      covered = true;
      const std::string action =
          call.name + ":" + fault.injection + ":when=" + std::to_string(call.ordinal);
      SCOPED_TRACE(action);
      inject(fault, action);
      ++runs;
    }
    EXPECT_TRUE(covered) << call.name << " is made but gets no fault";
  }
  return runs;
}

const char* const kOldFiles[] = {"PROG", "DATA", "MUS01"};

Bytes OldBytes(const std::string& name) {
  const std::string text = "an older " + name + " that a failed run must leave as it is";
  return Bytes(text.begin(), text.end());
}

class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strace = FindOnPath("strace");
    ASSERT_FALSE(strace.empty()) << "strace is needed: scripts/install-deps installs it";
    if (fixture::ToolIsWindowsBuild()) GTEST_SKIP() << "system calls of a Linux build";
    WriteImage(fixture::LayoutDisk(fixture::Edition::k2DD));
  }

  void WriteImage(const fixture::Disk& disk) { area.PutImage(fixture::BuildDisk(disk)); }

  std::string Log(const char* name) const { return (area.root() / name).string(); }

  // The calls of a clean run after the image opens.
  std::vector<Call> CleanRunCalls() {
    const std::string log = Log("clean.log");
    const fixture::ToolRun clean = Run({"-o", log}, FreshWork());
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    return CallsAfterOpen(log, "../in/disk.d88");
  }

  // A fresh work directory holding the older PROG, DATA and MUS01.
  std::filesystem::path FreshWork() {
    area.ClearWork();
    for (const char* name : kOldFiles) {
      fixture::WriteFile((area.work() / name).string(), OldBytes(name));
    }
    return area.work();
  }

  fixture::ToolRun Run(const std::vector<std::string>& straceArguments,
                       const std::filesystem::path& work, fixture::RunOptions options = {}) {
    return RunUnderStrace(straceArguments, {fixture::ToolPath(), "../in/disk.d88"}, work,
                          std::move(options));
  }

  fixture::ToolRun RunUnderStrace(const std::vector<std::string>& straceArguments,
                                  const std::vector<std::string>& command,
                                  const std::filesystem::path& work,
                                  fixture::RunOptions options = {}) {
    options.wrapper = {strace, "-qq"};
    options.wrapper.insert(options.wrapper.end(), straceArguments.begin(), straceArguments.end());
    return fixture::RunTool(command, work, options);
  }

  // Runs command clean under strace into *clean and returns the ordinal of
  // its last read after the image opened, or 0 when the run failed.
  int LastReadOfImage(const std::vector<std::string>& command, fixture::ToolRun* clean) {
    const std::string log = Log("clean-reads.log");
    *clean = RunUnderStrace({"-o", log}, command, area.work());
    EXPECT_EQ(clean->exitCode, 0) << clean->err;
    if (clean->exitCode != 0) return 0;
    int lastRead = 0;
    for (const Call& call : CallsAfterOpen(log, "../in/disk.d88")) {
      if (call.name == "read") lastRead = call.ordinal;
    }
    return lastRead;
  }

  std::string strace;
  fixture::WorkArea area;
};

std::string Cutting() {
  std::string out;
  for (const std::string& name : fixture::kLayoutFileNames) out += "cutting ... " + name + "\n";
  return out;
}

// Checks what one run under a fault left behind.
void CheckRun(const fixture::ToolRun& run, const std::filesystem::path& work,
              const std::string& injection) {
  const Files complete = fixture::LayoutFiles();
  const std::set<std::string> old(std::begin(kOldFiles), std::end(kOldFiles));
  bool allNew = true;
  for (const std::string& name : fixture::FilesIn(work)) {
    EXPECT_TRUE(complete.count(name) != 0) << "left behind: " << name;
  }
  for (const auto& [name, bytes] : complete) {
    const auto found = fixture::ReadFile((work / name).string());
    if (!found) {
      EXPECT_EQ(old.count(name), 0u) << name << " was there before and is gone";
      allNew = false;
      continue;
    }
    if (*found == bytes) continue;
    allNew = false;
    EXPECT_TRUE(old.count(name) != 0 && *found == OldBytes(name))
        << name << " holds neither its old bytes nor its whole new ones";
    if (run.signal == 0 && run.exitCode != 1) {
      EXPECT_NE(run.err.find(name), std::string::npos) << name << " is not named:\n" << run.err;
    }
  }
  if (injection.rfind("signal=", 0) == 0) {
    const std::map<std::string, int> signals = {
        {"signal=SIGINT", SIGINT}, {"signal=SIGTERM", SIGTERM}, {"signal=SIGHUP", SIGHUP}};
    EXPECT_EQ(run.signal, signals.at(injection)) << "the caller sees the signal";
    return;
  }
  EXPECT_EQ(run.signal, 0);
  EXPECT_NE(run.exitCode, 2) << "a failing host is no unsupported disk";
  if (!allNew) {
    EXPECT_NE(run.exitCode, 0) << "files were not cut:\n" << run.err;
  }
  if (run.out != Cutting()) {
    EXPECT_NE(run.exitCode, 0) << "progress lines were lost";
  }
}

TEST_F(FaultInjectionTest, EveryCallAfterTheImageOpensFailsInTurnAndNothingPassesForSuccess) {
  const std::vector<Call> calls = CleanRunCalls();
  ASSERT_FALSE(calls.empty()) << "strace's log names no open of the image";

  const int runs = InjectEachFault(calls, [&](const Fault& fault, const std::string& inject) {
    const std::filesystem::path work = FreshWork();
    const fixture::ToolRun run = Run({"-o", "/dev/null", "-e", "inject=" + inject}, work);
    CheckRun(run, work, fault.injection);
  });
  EXPECT_GT(runs, 50) << "every read, seek, write, flush, close, rename and create";
}

// The complete disk with the tracks between DATA's and the music's filled
// in, so that the music lies far enough into the file to need a read of
// its own.
fixture::Disk FullDisk() {
  fixture::Disk disk = fixture::LayoutDisk(fixture::Edition::k2DD);
  for (int track = 21; track < 115; ++track) {
    for (int r = 1; r <= 5; ++r) {
      disk.tracks[track].push_back(
          fixture::MakeSector(track / 4, track % 2, r, 3, 1024, static_cast<std::uint32_t>(track)));
    }
  }
  return disk;
}

// What each file of a work directory holds: "old", "new", or its size.
std::map<std::string, std::string> Describe(const std::filesystem::path& work) {
  const Files complete = fixture::LayoutFiles();
  std::map<std::string, std::string> held;
  for (const std::string& name : fixture::FilesIn(work)) {
    const Bytes bytes = fixture::ReadFile((work / name).string()).value_or(Bytes());
    if (complete.count(name) != 0 && bytes == complete.at(name)) {
      held[name] = "new";
    } else if (bytes == OldBytes(name)) {
      held[name] = "old";
    } else {
      held[name] = std::to_string(bytes.size()) + " other bytes";
    }
  }
  return held;
}

TEST_F(FaultInjectionTest, ASignalTheToolWasStartedWithIgnoredStaysIgnored) {
  int writes = 0;
  for (const Call& call : CleanRunCalls()) {
    if (call.name == "write") writes = call.ordinal;  // the last file's
  }
  ASSERT_GT(writes, 0);
  fixture::RunOptions options;
  options.ignoredSignals = {SIGHUP};  // as nohup starts it
  const std::filesystem::path work = FreshWork();
  const fixture::ToolRun run =
      Run({"-o", "/dev/null", "-e", "inject=write:signal=SIGHUP:when=" + std::to_string(writes)},
          work, options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Cutting());
  std::map<std::string, std::string> expected;
  for (const std::string& name : fixture::kLayoutFileNames) expected[name] = "new";
  EXPECT_EQ(Describe(work), expected);
}

struct LastingFaultCase {
  const char* what;
  const char* syscall;
  const char* error;
  bool fromFirst;  // from the first such call after the image opens on; else from the last
  int exitCode;
  std::vector<std::string> cut;
  std::string err;
};

// A single failed read costs nothing here: the C library reads again when
// the stream is next asked, and the bytes arrive. A host that keeps
// failing is what the tool must tell.
TEST_F(FaultInjectionTest, AHostThatKeepsFailingIsToldWithItsReasonAndNoFileIsMadeOfIt) {
  WriteImage(FullDisk());
  const std::vector<Call> calls = CleanRunCalls();
  const auto ordinals = [&calls](const std::string& name) {
    std::vector<int> found;
    for (const Call& call : calls) {
      if (call.name == name) found.push_back(call.ordinal);
    }
    return found;
  };
  ASSERT_GE(ordinals("read").size(), 2u) << "the music is read apart from PROG and DATA";

  const std::string eio = "Input/output error\n";
  const LastingFaultCase cases[] = {
      {"the disk fails from the first read on: there is nothing to go by",
       "read",
       "EIO",
       true,
       1,
       {},
       fixture::kOpenFailure + "d88cut: cannot read ../in/disk.d88: " + eio},
      {"the image cannot be sought in at all",
       "lseek",
       "ESPIPE",
       true,
       1,
       {},
       fixture::kOpenFailure + "d88cut: cannot read ../in/disk.d88: Illegal seek\n"},
      {"the music track fails for good: no MUS file is cut, nor called missing",
       "read",
       "EIO",
       false,
       4,
       {"PROG", "DATA"},
       "d88cut: cannot read MUS00 from ../in/disk.d88: " + eio +
           "d88cut: cannot read MUS01 from ../in/disk.d88: " + eio +
           "d88cut: cannot read MUS02 from ../in/disk.d88: " + eio +
           "d88cut: cannot read MUS03 from ../in/disk.d88: " + eio},
  };
  for (const LastingFaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> found = ordinals(c.syscall);
    ASSERT_FALSE(found.empty());
    const int from = c.fromFirst ? found.front() : found.back();
    const std::string inject =
        std::string(c.syscall) + ":error=" + c.error + ":when=" + std::to_string(from) + "+";
    const std::filesystem::path work = FreshWork();
    const fixture::ToolRun run = Run({"-o", "/dev/null", "-e", "inject=" + inject}, work);

    std::string out;
    std::map<std::string, std::string> expected;
    for (const char* name : kOldFiles) expected[name] = "old";
    for (const std::string& name : c.cut) {
      out += "cutting ... " + name + "\n";
      expected[name] = "new";
    }
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Describe(work), expected) << "a file that could not be read keeps what it held";
  }
}

// d88info reads each track only as its report comes to it, after the disks
// and the plan: a host that fails there is told all the same. The listing
// and the JSON stop where the host failed; the map, which reads every
// track before it draws, writes nothing.
TEST_F(FaultInjectionTest, D88infoTellsAHostThatFailsWhileItsReportIsWritten) {
  WriteImage(FullDisk());
  const std::filesystem::path work = area.work();
  const struct {
    const char* option;  // the report's, or none for the listing
    const char* start;   // how the report begins, or null when nothing is written
  } reports[] = {
      {"", "Image ../in/disk.d88: "},
      {"--json", "{\n  \"format_version\": 3,\n  \"image\""},
      {"--svg", nullptr},
  };
  for (const auto& report : reports) {
    SCOPED_TRACE(report.option);
    std::vector<std::string> command = {D88INFO_BUILT};
    if (*report.option != '\0') command.push_back(report.option);
    command.push_back("../in/disk.d88");
    fixture::ToolRun clean;
    const int lastRead = LastReadOfImage(command, &clean);
    ASSERT_GT(lastRead, 0);

    const fixture::ToolRun run = RunUnderStrace(
        {"-o", "/dev/null", "-e", "inject=read:error=EIO:when=" + std::to_string(lastRead) + "+"},
        command, work);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "d88info: cannot read ../in/disk.d88: Input/output error\n");
    if (report.start == nullptr) {
      EXPECT_EQ(run.out, "") << "no map is begun that cannot be finished";
    } else {
      EXPECT_EQ(run.out.rfind(report.start, 0), 0u)
          << "the read failed while the tracks were written";
      EXPECT_LT(run.out.size(), clean.out.size());
    }

    // What the report had written comes out before the message, so that on
    // one terminal the message comes last, where the report stopped.
    fixture::RunOptions together;
    together.errorToOutput = true;
    const fixture::ToolRun both = RunUnderStrace(
        {"-o", "/dev/null", "-e", "inject=read:error=EIO:when=" + std::to_string(lastRead) + "+"},
        command, work, together);
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_TRUE(both.out == run.out + run.err) << "the message is not where the report stopped";
  }
}

// The summary reads each image to its end for the file's SHA-256 through
// the open that inspected it: a read that fails there is said, on standard
// error and in the image's line, and the run ends in 1; the image is then
// compared with no other byte for byte.
TEST_F(FaultInjectionTest, TheSummarysReadToTheEndFailsAndIsSaid) {
  const std::filesystem::path work = area.work();
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "--json" : "text");
    std::vector<std::string> command = {D88INFO_BUILT, "--summary"};
    if (json) command.push_back("--json");
    command.push_back("../in/disk.d88");
    fixture::ToolRun clean;
    const int lastRead = LastReadOfImage(command, &clean);
    ASSERT_GT(lastRead, 0);

    const fixture::ToolRun run = RunUnderStrace(
        {"-o", "/dev/null", "-e", "inject=read:error=EIO:when=" + std::to_string(lastRead)},
        command, work);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "d88info: cannot read ../in/disk.d88: Input/output error\n");
    if (json) {
      const nlohmann::json line = nlohmann::json::parse(run.out);
      EXPECT_TRUE(line["file_sha256"].is_null());
      EXPECT_EQ(line["error"], "cannot read ../in/disk.d88: Input/output error");
      EXPECT_EQ(line["not_compared"],
                "not compared byte for byte: the host failed to read it to its end");
      EXPECT_EQ(line["files_cut"], 6) << "what the inspection found stands";
    } else {
      EXPECT_NE(run.out.find("6 of 6 cut"), std::string::npos) << run.out;
      EXPECT_NE(run.out.find("not compared byte for byte: the host failed to read it to its end"),
                std::string::npos)
          << run.out;
    }
  }
}

// A close of standard output can be where a write is found lost (on a
// network file system, say): d88info closes it, and tells a failure.
TEST_F(FaultInjectionTest, D88infoTellsAStandardOutputThatFailsToClose) {
  const std::filesystem::path work = area.work();
  for (const char* report : {"", "--json", "--svg"}) {
    SCOPED_TRACE(report);
    std::vector<std::string> command = {D88INFO_BUILT};
    if (*report != '\0') command.push_back(report);
    command.push_back("../in/disk.d88");
    fixture::RunOptions toFile;
    toFile.standardOutput = Log("info.out");
    const std::string log = Log("info.log");
    const fixture::ToolRun clean = RunUnderStrace({"-o", log}, command, work, toFile);
    ASSERT_EQ(clean.exitCode, 0) << clean.err;
    const int close = LastOrdinalOf(log, "close(1");
    ASSERT_GT(close, 0) << "standard output is closed";

    const fixture::ToolRun run = RunUnderStrace(
        {"-o", "/dev/null", "-e", "inject=close:error=EIO:when=" + std::to_string(close)}, command,
        work, toFile);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "d88info: cannot write standard output: Input/output error\n");
  }
}

// --- d88merge's output ---------------------------------------------------------

// Two worn dumps of the layout disk that together hold it whole, and what
// their merge must be.
class MergeFaultTest : public FaultInjectionTest {
 protected:
  void SetUp() override {
    FaultInjectionTest::SetUp();
    if (IsSkipped()) return;
    fixture::Disk first = fixture::LayoutDisk(fixture::Edition::k2DD);
    fixture::FindSector(first, fixture::kProgTrack, fixture::Edition::k2DD, 3)->status = 0xB0;
    fixture::Disk second = FullDisk();
    fixture::RemoveSector(second, fixture::kMusTrack, fixture::Edition::k2DD, 2);
    area.PutImage(fixture::BuildDisk(first), "a.d88");
    area.PutImage(fixture::BuildDisk(second), "b.d88");
    fixture::Disk whole = FullDisk();
    merged = fixture::BuildDisk(whole);
  }

  // A fresh work directory holding an older out.d88.
  std::filesystem::path FreshOutput() {
    area.ClearWork();
    fixture::WriteFile((area.work() / "out.d88").string(), OldBytes("out.d88"));
    return area.work();
  }

  fixture::ToolRun RunMerge(const std::vector<std::string>& straceArguments) {
    return RunUnderStrace(straceArguments,
                          {D88MERGE_BUILT, "-o", "out.d88", "../in/a.d88", "../in/b.d88"},
                          area.work());
  }

  Bytes merged;
};

// Whatever fails, out.d88 holds its older bytes or the whole merge, no
// temporary file is left, and a run that did not write it never says it did.
TEST_F(MergeFaultTest, EveryCallFromTheFirstLookAtTheOutputFailsInTurnAndOutIsNeverHalfWritten) {
  const std::string log = Log("merge.log");
  FreshOutput();
  const fixture::ToolRun clean = RunMerge({"-o", log});
  ASSERT_EQ(clean.exitCode, 0) << clean.err;
  ASSERT_TRUE(fixture::ReadFile((area.work() / "out.d88").string()) == merged);
  // From the question which file out.d88 is on.
  const std::vector<Call> calls = CallsAfterOpen(log, "out.d88", "newfstatat");
  ASSERT_FALSE(calls.empty()) << "strace's log names no question of out.d88";

  const std::map<std::string, int> signals = {
      {"signal=SIGINT", SIGINT}, {"signal=SIGTERM", SIGTERM}, {"signal=SIGHUP", SIGHUP}};
  const int runs = InjectEachFault(calls, [&](const Fault& fault, const std::string& inject) {
    const std::filesystem::path work = FreshOutput();
    const fixture::ToolRun run = RunMerge({"-o", "/dev/null", "-e", "inject=" + inject});
    EXPECT_EQ(fixture::FilesIn(work), std::vector<std::string>{"out.d88"}) << "left behind";
    const Bytes out = fixture::ReadFile((work / "out.d88").string()).value_or(Bytes());
    const bool written = out == merged;
    EXPECT_TRUE(written || out == OldBytes("out.d88")) << "out.d88 is half-written";
    if (std::string(fault.injection).rfind("signal=", 0) == 0) {
      EXPECT_EQ(run.signal, signals.at(fault.injection)) << "the caller sees the signal";
      return;
    }
    EXPECT_EQ(run.signal, 0);
    if (!written) {
      EXPECT_NE(run.exitCode, 0) << "out.d88 was not written:\n" << run.err;
      EXPECT_EQ(run.err.rfind("d88merge: ", 0), 0u) << "the failure is said: " << run.err;
    }
    if (run.exitCode == 0) {
      EXPECT_EQ(run.out, clean.out);
    }
  });
  EXPECT_GT(runs, 30) << "every read, seek, write, flush, close, rename and create";
}

// The tests' images come from programs that write them into a directory:
// each image they cannot write is said with the system's reason, the others
// are written all the same, and the exit status tells it, so that no test
// runs on an image cut short.
TEST_F(FaultInjectionTest, TheImageWritersSayEachImageTheyCouldNotWrite) {
  struct Case {
    const char* injection;
    const char* reason;
  };
  const Case cases[] = {
      {"inject=write:error=ENOSPC", "No space left on device"},  // a full disk
      {"inject=close:error=EIO", "Input/output error"},          // a failure told only at the close
  };
  const std::string dir = std::filesystem::absolute(area.work()).string();
  const std::string image = dir + "/marked.d88";
  fixture::RunOptions hostProgram;
  hostProgram.hostProgram = true;
  const fixture::ToolRun clean =
      fixture::RunTool({MAKE_TEST_IMAGES_BUILT, dir}, area.work(), hostProgram);
  ASSERT_EQ(clean.exitCode, 0) << clean.err;
  const std::vector<std::string> all = fixture::FilesIn(area.work());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.injection);
    area.ClearWork();
    // -P: only the calls on that one image fail.
    const fixture::ToolRun run =
        RunUnderStrace({"-o", "/dev/null", "-P", image, "-e", c.injection},
                       {MAKE_TEST_IMAGES_BUILT, dir}, area.work(), hostProgram);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, std::string(MAKE_TEST_IMAGES_BUILT) + ": cannot write " + image + ": " +
                           c.reason + "\n");
    EXPECT_EQ(fixture::FilesIn(area.work()), all) << "the images after it are written too";
  }
  const fixture::ToolRun nowhere =
      fixture::RunTool({MAKE_TEST_IMAGES_BUILT, dir + "/absent"}, area.work(), hostProgram);
  EXPECT_EQ(nowhere.exitCode, 1);
  EXPECT_NE(nowhere.err.find(": cannot write " + dir +
                             "/absent/complete.d88: No such file or directory\n"),
            std::string::npos)
      << nowhere.err;
}

}  // namespace
