/*
 * Gives the fuzz targets one scratch directory per process, a writer that puts an input into a
 * file, and the check that ends the process; the first two report their own failures through that
 * check.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

const std::string& ScratchDir() {
  static const std::string dir = [] {
    struct stat info {};
    std::string base = stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/d88cut-fuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) Require(false, "a scratch directory can be made");
    return pattern;
  }();
  // Registered after dir is built, so the handler runs before dir is destroyed. An abort skips
  // exit handlers, so a broken promise leaves the directory behind.
  static const bool removedAtExit = [] {
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
    return true;
  }();
  (void)removedAtExit;
  return dir;
}

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Require(file != nullptr, "the input file can be created");
  Require(size == 0 || std::fwrite(data, 1, size, file) == size, "the input can be written");
  Require(std::fclose(file) == 0, "the input file can be closed");
}

void Require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

}  // namespace fuzz
