// host/report_stream: the buffer between a report and standard output.
// Each case runs in a child process of its own, since the buffer and what
// it keeps of a failure last as long as the process, with standard output
// and standard error on one file, as 2>&1 puts them, or standard output on
// a device that takes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/report_stream.h"
#include "host/status.h"
#include "tests/support/d88_writer.h"
#include "tests/support/tool_runner.h"

namespace {

// What a case's steps wrote on both streams, and the words they gave back.
struct Outcome {
  std::string written;
  std::string told;
};

// Runs steps in a child whose standard output goes to outputPath (a new file
// in a scratch directory when empty) and whose standard error goes to the
// same file, or to one of its own when outputPath is given.
Outcome RunInChild(const std::function<std::string()>& steps, const std::string& outputPath = "") {
  const fixture::ScratchDir scratch;
  const std::string streams = scratch / "streams";
  const std::string told = scratch / "told";
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outputPath.empty() ? streams.c_str() : outputPath.c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = outputPath.empty() ? out : open(streams.c_str(), O_WRONLY | O_CREAT, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    const std::string words = steps();
    const int result = open(told.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool kept = result >= 0 && write(result, words.data(), words.size()) ==
                                         static_cast<ssize_t>(words.size());
    _exit(kept ? 0 : 125);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not finish";
  const auto read = [](const std::string& path) {
    const auto bytes = fixture::ReadFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  };
  return {read(streams), read(told)};
}

Status Write(const std::string& text) { return WriteReport(text.data(), text.size()); }

void Say(const std::string& text) { SayOnStandardError(text.data(), text.size()); }

// A status as words to compare: "ok", or what failed and the errno.
std::string Words(const Status& status) {
  if (status.ok()) return "ok";
  return std::string(status.failed == Failed::kStandardOutput ? "standard output" : "other") +
         " errno " + std::to_string(status.reason);
}

TEST(ReportStreamTest, MessagesComeAfterWhatTheReportHeldAndNothingIsLostAtTheBuffersEdge) {
  const auto piece = [](std::size_t size, char fill) { return std::string(size, fill); };
  const struct {
    const char* what;
    std::vector<std::pair<bool, std::string>> steps;  // (a message, not the report; its text)
  } cases[] = {
      {"a message between two pieces of the report",
       {{false, "head\n"}, {true, "message\n"}, {false, "tail\n"}}},
      {"a message before anything of the report", {{true, "usage\n"}, {false, "report\n"}}},
      {"pieces that fill the buffer to the byte, then one more",
       {{false, piece(65535, 'a')}, {false, "b"}, {false, "c"}, {true, "said\n"}}},
      {"a piece larger than the buffer after a small one, and one as large as it",
       {{false, "small"}, {false, piece(200000, 'd')}, {false, piece(65536, 'e')}, {false, "f"}}},
      {"many small pieces over many buffers",
       {{false, piece(7, 'g')}, {false, piece(70000, 'h')}, {false, piece(3, 'i')},
        {false, piece(131069, 'j')}, {true, "end\n"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string expected;
    for (const auto& [message, text] : c.steps) expected += text;
    const Outcome outcome = RunInChild([&c] {
      std::string told;
      for (const auto& [message, text] : c.steps) {
        if (message) {
          Say(text);
        } else {
          told += Words(Write(text)) + ";";
        }
      }
      return told + Words(FinishReport());
    });
    EXPECT_TRUE(outcome.written == expected) << "the streams hold " << outcome.written.size()
                                             << " bytes, not the " << expected.size() << " written";
    EXPECT_EQ(outcome.told.substr(outcome.told.rfind(';') + 1), "ok");
    EXPECT_EQ(outcome.told.find("errno"), std::string::npos) << outcome.told;
  }
}

TEST(ReportStreamTest, AFailureOfStandardOutputIsToldAndKeptUntilTheEnd) {
  const std::string full = "standard output errno " + std::to_string(ENOSPC);
  // Each step's words joined by ";", in the order the steps are taken.
  using Steps = std::vector<std::function<std::string()>>;
  const auto write = [](std::string text) { return [text] { return Words(Write(text)); }; };
  const auto finish = [] { return Words(FinishReport()); };
  const auto say = [] {
    Say("message\n");
    return std::string("said");
  };
  const struct {
    const char* what;
    Steps steps;
    std::string told;
    std::string err;  // what standard error got
  } cases[] = {
      {"a report held whole fails when it is finished", {write("small"), finish}, "ok;" + full,
       ""},
      {"a piece larger than the buffer fails at once, and every piece after it",
       {write(std::string(100000, 'x')), write("more"), finish}, full + ";" + full + ";" + full,
       ""},
      {"a message writes the report out; its failure is kept for the end",
       {write("held"), say, write("more"), finish}, "ok;said;" + full + ";" + full, "message\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = RunInChild(
        [&c] {
          std::string told;
          for (const auto& step : c.steps) told += (told.empty() ? "" : ";") + step();
          return told;
        },
        "/dev/full");
    EXPECT_EQ(outcome.told, c.told);
    EXPECT_EQ(outcome.written, c.err);
  }
}

}  // namespace
