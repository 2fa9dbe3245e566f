// bench_run: times two programs on the same image in paired runs, and
// measures their peak memory.
//
//   bench_run PAIRS IMAGE WORK PROGRAM_A PROGRAM_B
//
// Each program runs PAIRS times in a directory of its own under WORK, with
// standard output to /dev/null; the order within a pair alternates, so
// that neither always runs on a warmer machine. Every run must exit 0, and
// both must leave the same files. Prints, for each program, its median wall
// time in microseconds and its largest peak resident set in KiB, then the
// median of A's time over B's within each pair:
//
//   A <median µs> <peak KiB>
//   B <median µs> <peak KiB>
//   ratio <median of A/B>
//
//   bench_run once OUT PROGRAM ARGS...
//
// Runs PROGRAM ARGS once, its standard output to the file OUT, and prints
// its wall time in microseconds, its peak resident set in KiB and the bytes
// it wrote: "<µs> <peak KiB> <bytes>". It, too, must exit 0.
//
// POSIX-specific, like the rest of the benchmark.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Measure {
  double microseconds = 0;
  long peakKiB = 0;
};

Measure Run(const std::vector<std::string>& command, const char* output,
            const std::filesystem::path& dir) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (child == 0) {
    const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, 1) < 0 || chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const auto& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_run: %s did not exit 0 on %s\n", command[0].c_str(),
                 command.back().c_str());
    std::exit(1);
  }
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::micro>(end - start).count(), usage.ru_maxrss};
}

Measure RunOnce(const std::string& program, const std::string& image,
                const std::filesystem::path& dir) {
  return Run({program, image}, "/dev/null", dir);
}

int RunAndReport(int argc, char* argv[]) {
  const std::string output = std::filesystem::absolute(argv[2]).string();
  std::vector<std::string> command;
  for (int i = 3; i < argc; ++i) command.emplace_back(argv[i]);
  command[0] = std::filesystem::absolute(command[0]).string();
  const Measure measure = Run(command, output.c_str(), std::filesystem::current_path());
  std::printf("%.0f %ld %ju\n", measure.microseconds, measure.peakKiB,
              static_cast<std::uintmax_t>(std::filesystem::file_size(output)));
  return 0;
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc >= 4 && std::string(argv[1]) == "once") return RunAndReport(argc, argv);
  if (argc != 6 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr,
                 "Usage: %s PAIRS IMAGE WORK PROGRAM_A PROGRAM_B\n"
                 "       %s once OUT PROGRAM ARGS...\n",
                 argv[0], argv[0]);
    return 1;
  }
  const int pairs = std::atoi(argv[1]);
  const std::string image = std::filesystem::absolute(argv[2]).string();
  const std::filesystem::path work = argv[3];
  const std::string programs[2] = {std::filesystem::absolute(argv[4]).string(),
                                   std::filesystem::absolute(argv[5]).string()};
  std::filesystem::path dirs[2] = {work / "a", work / "b"};
  for (const auto& dir : dirs) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }

  std::vector<double> times[2];
  std::vector<double> ratios;
  long peak[2] = {0, 0};
  for (int i = 0; i < 2; ++i) RunOnce(programs[i], image, dirs[i]);  // warm both up
  for (int pair = 0; pair < pairs; ++pair) {
    for (int k = 0; k < 2; ++k) {
      const int which = (pair + k) % 2;
      const Measure measure = RunOnce(programs[which], image, dirs[which]);
      times[which].push_back(measure.microseconds);
      peak[which] = std::max(peak[which], measure.peakKiB);
    }
    ratios.push_back(times[0].back() / times[1].back());
  }

  std::vector<std::string> names[2];
  for (int i = 0; i < 2; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(dirs[i])) {
      names[i].push_back(entry.path().filename().string());
    }
    std::sort(names[i].begin(), names[i].end());
  }
  bool same = names[0] == names[1];
  for (std::size_t i = 0; same && i < names[0].size(); ++i) {
    same = Slurp(dirs[0] / names[0][i]) == Slurp(dirs[1] / names[0][i]);
  }
  if (!same) {
    std::fprintf(stderr, "bench_run: the two programs left different files\n");
    return 1;
  }
  for (int i = 0; i < 2; ++i) {
    std::printf("%c %.0f %ld\n", i == 0 ? 'A' : 'B', Median(times[i]), peak[i]);
  }
  std::printf("ratio %.3f\n", Median(ratios));
  return 0;
}
