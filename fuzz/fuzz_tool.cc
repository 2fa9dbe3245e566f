// Fuzzes a whole run of the tool, media check and plan, on an arbitrary
// image inside a scratch directory, and checks what it leaves there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "fuzz/fuzz_support.h"
#include "image/d88_image.h"
#include "tool/run.h"

namespace {

using fuzz::Require;

// The only files a run may leave, with their sizes.
const std::map<std::string, std::uintmax_t> kOutputs = {
    {"PROG", 4080},  {"DATA", 1471},  {"MUS00", 1024},
    {"MUS01", 1024}, {"MUS02", 2048}, {"MUS03", 2048},
};

const std::string& WorkDir() {
  static const std::string dir = [] {
    const std::string work = fuzz::ScratchDir() + "/work";
    Require(mkdir(work.c_str(), 0700) == 0, "the work directory can be made");
    return work;
  }();
  return dir;
}

// The tool writes into the current directory; the fuzzer reads its corpus by
// relative paths. Each run goes into the work directory and comes back.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : back(open(".", O_RDONLY | O_DIRECTORY)) {
    Require(back >= 0 && chdir(dir.c_str()) == 0, "the work directory can be entered");
  }
  ~InDirectory() {
    Require(fchdir(back) == 0, "the fuzzer's directory can be entered again");
    close(back);
  }

 private:
  int back;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string image = fuzz::ScratchDir() + "/tool.d88";
  const std::string& work = WorkDir();
  fuzz::WriteInput(image, data, size);

  const char* argv[] = {"d88cut", image.c_str(), nullptr};
  int exitCode;
  {
    const InDirectory inWork(work);
    D88Image reader;
    exitCode = RunD88Cut(reader, 2, argv);
  }
  Require(exitCode == 0 || exitCode == 2 || exitCode == 3, "a run exits with 0, 2 or 3");

  for (const auto& entry : std::filesystem::directory_iterator(work)) {
    const std::string name = entry.path().filename().string();
    const auto expected = kOutputs.find(name);
    Require(expected != kOutputs.end(), "a run leaves no file but the six");
    Require(entry.is_regular_file() && entry.file_size() == expected->second,
            "each file has its fixed size");
    Require(exitCode == 0 || exitCode == 3, "an unsupported disk leaves no file");
    std::filesystem::remove(entry.path());
  }
  return 0;
}
