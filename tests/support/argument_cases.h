// Tables of command lines for a tool: one row per case, with what the run
// must give back.
#ifndef D88CUT_TESTS_SUPPORT_ARGUMENT_CASES_H_
#define D88CUT_TESTS_SUPPORT_ARGUMENT_CASES_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/tool_runner.h"

namespace fixture {

struct ArgumentsCase {
  const char* what;
  std::vector<std::string> args;  // after the program's own path
  int exitCode;
  std::string outStart;  // what standard output starts with; empty: nothing at all
  std::string err;
};

// Runs program with the row's arguments in cwd and checks what it gave back.
inline ToolRun ExpectArgumentsCase(const std::string& program, const ArgumentsCase& c,
                                   const std::filesystem::path& cwd) {
  std::vector<std::string> command = {program};
  command.insert(command.end(), c.args.begin(), c.args.end());
  const ToolRun run = RunTool(command, cwd);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
  if (c.outStart.empty()) {
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(run.err, c.err);
  return run;
}

}  // namespace fixture

#endif  // D88CUT_TESTS_SUPPORT_ARGUMENT_CASES_H_
