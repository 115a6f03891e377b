// The peak memory of the console program on the river-network model
// (bench/river_network.json), with and without SAVE, and of its solve:
// each case a run of tavro-core on a command file of its own in a fresh
// folder, its peak resident size (the largest of a few runs) from the
// system's account of the finished child.
//
//   save_memory_bench [--threads 1,8] [--runs N] [--zones N] [--json path] [--core path]
//
// Cases: the model entered (no solve), solved, solved and saved (a
// solution file), solved and saved with its grid (BOTH, after a grid of
// 200 x 200); --zones N (100 by default, 0 for none) adds the model with
// N zones entered and solved, whose 2,400 equations show the memory of the
// solve's matrix.  The curvilinear walls that zone sides cross
// (bench/wall_steps_model.h) are solved, and solved and saved, besides.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_options.h"
#include "river_network_model.h"
#include "wall_steps_model.h"

namespace {

namespace fs = std::filesystem;

// The peak resident size in MB of tavro-core run on `commands` in a fresh
// folder on `threads` threads; negative when it could not run or failed.
double peak_mb(const std::string& core, const std::string& commands, int threads) {
  char folder_template[] = "/tmp/tavro-save-memory-XXXXXX";
  const char* folder = mkdtemp(folder_template);
  if (!folder) return -1.0;
  const fs::path dir(folder);
  {
    std::ofstream file(dir / "model.cmd");
    file << commands << "STOP\n";
  }
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder) != 0) _exit(126);
    const std::string count = std::to_string(threads);
    setenv("TAVRO_THREADS", count.c_str(), 1);
    const int null = open("/dev/null", 1);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execl(core.c_str(), core.c_str(), "model.cmd", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  const bool ok = child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return ok ? usage.ru_maxrss / 1024.0 : -1.0;
}

double largest_peak(const std::string& core, const std::string& commands, int threads, int runs) {
  double peak = -1.0;
  for (int i = 0; i < runs; ++i) {
    const double p = peak_mb(core, commands, threads);
    if (p < 0) return p;
    peak = std::max(peak, p);
  }
  return peak;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> threads = {1, 8};
  int runs = 3, zones = 100;
  std::string path = TAVRO_BENCH_DIR "/river_network.json";
  std::string core = TAVRO_CORE_PROGRAM;
  if (const int status = bench_read_options(
          argc, argv, "usage: save_memory_bench [--threads 1,8] [--runs N] [--zones N] [--json path] [--core path]",
          {{"--threads", bench_threads(threads)},
           {"--runs", bench_at_least(runs, 1)},
           {"--zones", bench_at_least(zones, 0)},
           {"--json", bench_text(path)},
           {"--core", bench_text(core)}});
      status >= 0)
    return status;
  nlohmann::json json;
  if (!river_network_read(path, json)) return 1;
  const std::string model = river_network_commands(json) + "WIND 0 0 10000 10000\n";
  struct Case {
    std::string name;
    std::string commands;
  };
  std::vector<Case> cases = {
      {"entered", model},
      {"solved", model + "SOLV\n"},
      {"solved, SAVE S", model + "SOLV\nSAVE\nS\nsolution.sol\n"},
      {"solved, grid, SAVE B", model + "SOLV\nGRID 199\nSAVE\nB\nboth.sol\n"},
  };
  if (zones > 0) {
    const std::string zoned = model + river_network_zone_commands(zones, 3);
    cases.push_back({std::to_string(zones) + " zones entered", zoned});
    cases.push_back({std::to_string(zones) + " zones solved", zoned + "SOLV\n"});
  }
  const std::string walls = wall_steps_commands(true, true) + "SOLV\n";
  cases.push_back({"crossed walls solved", walls});
  cases.push_back({"crossed walls, SAVE S", walls + "SAVE\nS\nsolution.sol\n"});
  std::printf("peak resident size of %s, the largest of %d runs, MB\n", core.c_str(), runs);
  std::printf("%-24s", "case");
  for (int t : threads) std::printf(" %9d thr", t);
  std::printf("\n");
  bool failed = false;
  for (const Case& c : cases) {
    std::printf("%-24s", c.name.c_str());
    for (int t : threads) {
      const double mb = largest_peak(core, c.commands, t, runs);
      failed = failed || mb < 0;
      std::printf(" %13.1f", mb);
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  if (failed) std::printf("a run failed (a figure below zero)\n");
  return failed ? 1 : 0;
}
