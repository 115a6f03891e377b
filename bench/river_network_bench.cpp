// The river-network model: ten sinuous rivers of 100 head-specified
// line-sinks each, 50 wells of given discharge, uniform flow and a
// reference point in one confined layer (k = 10, H = 10, base -10 so that
// the layer stays confined, as the peer's model is).  The program reads the
// model from its JSON file, enters it through the command language, and
// times the solve (SOLV) and the 200 x 200 grid of heads over the 10 km
// square for each thread count asked for (the fastest of a few runs).  The
// grids and solutions of every thread count must be bit-identical to those
// of the first: the program says so, or fails.
//
//   river_network_bench [--threads 1,2,4,8] [--runs N] [--nodes N] [--json path] [--dump path] [--load N]
//
// (--nodes: a grid of N x N nodes instead of the file's, for profiling;
// --dump path: the strengths and heads of the first count as raw floats;
// --load N: N threads of busy work beside the measurements, as a machine
// shared with other work, where the core's threads are descheduled; the
// median of the runs is shown then, as one run in a quiet moment says
// little.)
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
#include "command/parallel.h"
#include "draw/plot_blocks.h"
#include "field/field.h"
#include "framework/field.h"
#include "linesinks/linesinks.h"
#include "plot/grid.h"
#include "plot/plot.h"
#include "registry/dispatch.h"
#include "river_network_model.h"

namespace {

using Clock = std::chrono::steady_clock;

std::ostringstream g_output;

std::string run(const std::string& commands) { return bench_run_taken(commands, g_output); }

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The figure of a series of runs: the fastest, or the median.
bool g_median = false;
double figure(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return g_median ? times[times.size() / 2] : times.front();
}

struct Result {
  double solve = 1e30, grid = 1e30;
  std::vector<float> strengths;
  std::vector<float> heads;
};

Result measure(int threads, int runs, int nodes, const std::string& model) {
  par_thread_count_set(threads);
  Result r;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    field_reset_all();
    run(model);
    const auto start = Clock::now();
    run("SOLV\n");
    times.push_back(seconds_since(start));
  }
  r.solve = figure(times);
  for (int n = 1; n <= linesink_count_get(); ++n) r.strengths.push_back(linesink_strength(n));
  std::vector<float> values(kGridMaxNodes);
  times.clear();
  for (int i = 0; i < runs; ++i) {
    int leading = 0;
    const GridSizing s = grid_sizing(nodes - 1, 10000.0f, 10000.0f, kGridMaxNodes);
    const auto start = Clock::now();
    grid_prepare(values.data(), leading, s);
    grid_evaluate_pass(values.data(), leading, field_grid_head);
    times.push_back(seconds_since(start));
    g_output.str("");
  }
  r.grid = figure(times);
  r.heads.assign(values.begin(), values.begin() + static_cast<long>(nodes) * nodes);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> threads = {1, 2, 4, 8};
  int runs = 3;
  int nodes_asked = 0;
  int load_threads = 0;
  std::string dump;
  std::string path = TAVRO_BENCH_DIR "/river_network.json";
  if (const int status = bench_read_options(argc, argv,
                                            "usage: river_network_bench [--threads 1,2,4,8] [--runs N] [--nodes N] "
                                            "[--json path] [--dump path] [--load N]",
                                            {{"--threads", bench_threads(threads)},
                                             {"--runs", bench_at_least(runs, 1)},
                                             {"--json", bench_text(path)},
                                             {"--nodes", bench_at_least(nodes_asked, 2)},
                                             {"--dump", bench_text(dump)},
                                             {"--load", bench_at_least(load_threads, 0)}});
      status >= 0)
    return status;
  nlohmann::json model;
  if (!river_network_read(path, model)) return 1;
  const int nodes = nodes_asked ? nodes_asked : int(model["headgrid"]["nx"]);

  bench_console_start(g_output);
  // The grid window is the model's square.
  const std::string commands = river_network_commands(model) + "WIND 0 0 10000 10000\n";

  g_median = load_threads > 0;
  std::printf("river network: %d line-sinks, %d wells; grid %d x %d; %d runs each (%s shown)\n",
              int(model["n_linesinks"]), int(model["n_wells"]), nodes, nodes, runs, g_median ? "median" : "fastest");
  if (load_threads > 0) std::printf("with %d threads of busy work beside\n", load_threads);
  BenchBusyLoad busy(load_threads);
  // The machine may be shared: its load goes with the figures.
  std::ifstream load("/proc/loadavg");
  std::string load_1min;
  if (load >> load_1min) std::printf("load average (1 min) at the start: %s\n", load_1min.c_str());
  std::printf("%8s %10s %10s %14s\n", "threads", "solve s", "grid s", "ns/element/node");
  const double elements = double(model["n_linesinks"]) + double(model["n_wells"]);
  Result first;
  bool identical = true;
  for (std::size_t t = 0; t < threads.size(); ++t) {
    Result r = measure(threads[t], runs, nodes, commands);
    std::printf("%8d %10.3f %10.3f %14.1f\n", threads[t], r.solve, r.grid,
                r.grid * 1e9 / (elements * nodes * nodes));
    if (t == 0) {
      first = r;
      continue;
    }
    if (std::memcmp(r.heads.data(), first.heads.data(), r.heads.size() * sizeof(float)) != 0 ||
        r.strengths != first.strengths)
      identical = false;
  }
  if (!dump.empty()) {
    std::ofstream out(dump, std::ios::binary);
    out.write(reinterpret_cast<const char*>(first.strengths.data()), first.strengths.size() * sizeof(float));
    out.write(reinterpret_cast<const char*>(first.heads.data()), first.heads.size() * sizeof(float));
  }
  float low = first.heads[0], high = first.heads[0];
  for (float v : first.heads) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  std::printf("heads %.4f to %.4f (above a base at -10); results of all thread counts %s\n", low, high,
              identical ? "bit-identical" : "DIFFER");
  return identical ? 0 : 1;
}
