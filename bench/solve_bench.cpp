// The solve of the river-network model (bench/river_network.json: 1,000
// head line-sinks, 50 wells of given discharge) alone, and with zones of
// another conductivity on a lattice over it (their sides' doublets add
// their equations): the time of the solve command on each thread count
// asked for, the fastest (or, with --load, the median) of a few runs, each
// from the model as entered.  The strengths of every thread count must be
// bit-identical to those of the first: the program says so, or fails.
//
//   solve_bench [--threads 1,2,4,8] [--runs N] [--zones N] [--order N]
//               [--command TEXT] [--load N] [--json path] [--dump path]
//
// --zones N: N square zones (k 20 in k 10, 200 on a side, on a lattice of
// 1 km; 100 by default, 0 for model d alone, -1 for both models);
// --order N: the order of their doublets (3 by default: 100 zones give
// 2,393 equations); --command: the solve command timed ("SOLV" by
// default; "ITER 0.05 1" times one pass); --load N: N threads of busy work
// beside the measurements; --dump path: the strengths of the first thread
// count as raw floats, to compare two builds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_console.h"
#include "bench_options.h"
#include "command/main_menu.h"
#include "command/parallel.h"
#include "doublets/doublets.h"
#include "linesinks/linesinks.h"
#include "river_network_model.h"

namespace {

using Clock = std::chrono::steady_clock;

std::ostringstream g_output;

std::string run(const std::string& commands) { return bench_run_taken(commands, g_output); }

struct Result {
  double seconds = 0.0;
  int equations = 0;
  int passes = 0;
  std::vector<float> strengths;
};

// The equations of the last "SOLVING" line of a pass, and the passes.
void count_passes(const std::string& out, Result& r) {
  r.passes = 0;
  for (std::size_t at = out.find("\nITERATION "); at != std::string::npos; at = out.find("\nITERATION ", at + 1))
    ++r.passes;
  const std::size_t at = out.rfind("SOLVING");
  if (at != std::string::npos) r.equations = std::atoi(out.c_str() + at + 7);
}

Result measure(int threads, int runs, bool median, const std::string& model, const std::string& command) {
  par_thread_count_set(threads);
  Result r;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    core_reset();
    run(model);
    const auto start = Clock::now();
    const std::string out = run(command + "\n");
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    if (i == 0) count_passes(out, r);
  }
  std::sort(times.begin(), times.end());
  r.seconds = median ? times[times.size() / 2] : times.front();
  for (int n = 1; n <= linesink_count_get(); ++n) r.strengths.push_back(linesink_strength(n));
  for (int n = 1; n <= doublet_count(); ++n)
    for (int h = 1; h <= doublet_order(n); ++h) r.strengths.push_back(static_cast<float>(doublet_coef(n, h)));
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> threads = {1, 2, 4, 8};
  int runs = 3, zones = 100, order = 3, load_threads = 0;
  std::string command = "SOLV", dump;
  std::string path = TAVRO_BENCH_DIR "/river_network.json";
  if (const int status = bench_read_options(argc, argv,
                                            "usage: solve_bench [--threads 1,2,4,8] [--runs N] [--zones N] "
                                            "[--order N] [--command TEXT] [--load N] [--json path] [--dump path]",
                                            {{"--threads", bench_threads(threads)},
                                             {"--runs", bench_at_least(runs, 1)},
                                             {"--zones", [&zones](const char* value) { zones = std::atoi(value); }},
                                             {"--order", bench_at_least(order, 1)},
                                             {"--command", bench_text(command)},
                                             {"--load", bench_at_least(load_threads, 0)},
                                             {"--json", bench_text(path)},
                                             {"--dump", bench_text(dump)}});
      status >= 0)
    return status;
  nlohmann::json json;
  if (!river_network_read(path, json)) return 1;
  bench_console_start(g_output);
  const std::string model_d = river_network_commands(json) + "WIND 0 0 10000 10000\n";

  const bool median = load_threads > 0;
  std::printf("solve of the river network (%d line-sinks, %d wells)%s; command \"%s\"; %d runs each (%s shown)\n",
              int(json["n_linesinks"]), int(json["n_wells"]),
              zones == 0 ? "" : (" with zones of doublets of order " + std::to_string(order)).c_str(),
              command.c_str(), runs, median ? "median" : "fastest");
  if (load_threads > 0) std::printf("with %d threads of busy work beside\n", load_threads);
  BenchBusyLoad busy(load_threads);
  std::ifstream load("/proc/loadavg");
  std::string load_1min;
  if (load >> load_1min) std::printf("load average (1 min) at the start: %s\n", load_1min.c_str());
  std::printf("%6s %10s %7s %8s %10s %10s\n", "zones", "equations", "passes", "threads", "solve s", "s/pass");
  bool identical = true;
  std::vector<int> zone_counts = zones < 0 ? std::vector<int>{0, 100} : std::vector<int>{zones};
  std::ofstream out;
  if (!dump.empty()) out.open(dump, std::ios::binary);
  for (const int z : zone_counts) {
    const std::string model = model_d + river_network_zone_commands(z, order);
    Result first;
    for (std::size_t t = 0; t < threads.size(); ++t) {
      Result r = measure(threads[t], runs, median, model, command);
      std::printf("%6d %10d %7d %8d %10.3f %10.3f\n", z, r.equations, r.passes, threads[t], r.seconds,
                  r.seconds / std::max(1, r.passes));
      std::fflush(stdout);
      if (t == 0) {
        first = r;
        if (out) out.write(reinterpret_cast<const char*>(r.strengths.data()), r.strengths.size() * sizeof(float));
        continue;
      }
      if (r.strengths.size() != first.strengths.size() ||
          std::memcmp(r.strengths.data(), first.strengths.data(), r.strengths.size() * sizeof(float)) != 0)
        identical = false;
    }
  }
  std::printf("strengths of all thread counts %s\n", identical ? "bit-identical" : "DIFFER");
  return identical ? 0 : 1;
}
