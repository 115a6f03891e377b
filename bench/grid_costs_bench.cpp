// What a node of a grid costs where models spend the grid's time, on one
// thread (the fastest of a few runs of each):
//   empty    a model with no element at all: what the families a model does
//            not have cost each node;
//   model d  the river network of river_network.json (1000 head line-sinks,
//            50 wells): its 200 x 200 grid of heads, and beside it the grid
//            of the stream function (the whole complex potential), per
//            element and node;
//   lattice  the ditches of a polder: a lattice of square cells whose every
//            side is a head line-sink as long as the node spacing, with the
//            grid of heads over it, where most nodes lie within two element
//            lengths of many line-sinks (the closed form near the element);
//            per element and node, and the share of the pairs of element
//            and node within that distance.
//
//   grid_costs_bench [--runs N] [--case empty|model-d|lattice] [--cells N] [--json path] [--dump path]
//
// (--dump: the grids of heads and of the stream function of each case, as
// raw floats, for comparing two builds.)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_console.h"
#include "bench_options.h"
#include "command/main_menu.h"
#include "command/parallel.h"
#include "draw/plot_blocks.h"
#include "field/field.h"
#include "framework/field.h"
#include "linesinks/linesinks.h"
#include "plot/grid.h"
#include "plot/plot.h"
#include "river_network_model.h"

namespace {

using Clock = std::chrono::steady_clock;

std::ostringstream g_output;
std::ofstream g_dump;

// Runs the commands; the first refusal they met, if any, is said.
void run(const std::string& commands) { bench_run_said(commands, g_output); }

std::string num(double v) { return bench_number(v); }

// The fastest of `runs` grids of nx x ny nodes over the window (x1, y1) -
// (x1 + width, y1 + height) of `f`, each computed `repeat` times; seconds
// per grid.
double grid_seconds(float x1, float y1, float width, float height, int nodes, int runs, int repeat,
                    GridPointFunction f) {
  run("WIND " + num(x1) + " " + num(y1) + " " + num(x1 + width) + " " + num(y1 + height) + "\n");
  std::vector<float> values(kGridMaxNodes);
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    for (int r = 0; r < repeat; ++r) {
      int leading = 0;
      const GridSizing s = grid_sizing(nodes - 1, width, height, kGridMaxNodes);
      grid_prepare(values.data(), leading, s);
      grid_evaluate_pass(values.data(), leading, f);
    }
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / repeat);
    g_output.str("");
  }
  if (g_dump.is_open())
    g_dump.write(reinterpret_cast<const char*>(values.data()),
                 static_cast<std::streamsize>(sizeof(float)) * grid_nx() * grid_ny());
  return best;
}

float nothing(PointSp) { return 0.0f; }

void empty_case(int runs) {
  constexpr int kNodes = 200;
  constexpr double kPerNode = 1e9 / (kNodes * kNodes);
  core_reset();
  g_output.str("");
  const double s = grid_seconds(0.0f, 0.0f, 10000.0f, 10000.0f, kNodes, runs, 1, field_grid_head);
  const double psi = grid_seconds(0.0f, 0.0f, 10000.0f, 10000.0f, kNodes, runs, 1, field_grid_psi);
  // The grid's own loop, and the potential's sum of the layer alone.
  const double loop = grid_seconds(0.0f, 0.0f, 10000.0f, 10000.0f, kNodes, runs, 1, nothing);
  const double phi = grid_seconds(0.0f, 0.0f, 10000.0f, 10000.0f, kNodes, runs, 1, field_grid_phi);
  std::printf("%-34s %10.1f ns per node (stream function %.1f; potential %.1f; the grid's loop alone %.1f)\n",
              "empty model, grid of heads", s * kPerNode, psi * kPerNode, phi * kPerNode, loop * kPerNode);
}

void model_d_case(int runs, const std::string& path) {
  nlohmann::json model;
  if (!river_network_read(path, model)) return;
  core_reset();
  run(river_network_commands(model) + "SOLV\n");
  const int nodes = int(model["headgrid"]["nx"]);
  const double elements = double(model["n_linesinks"]) + double(model["n_wells"]);
  const double pairs = elements * nodes * nodes;
  const double head = grid_seconds(0.0f, 0.0f, 10000.0f, 10000.0f, nodes, runs, 1, field_grid_head);
  const double psi = grid_seconds(0.0f, 0.0f, 10000.0f, 10000.0f, nodes, runs, 1, field_grid_psi);
  std::printf("%-34s %10.2f ns per element and node (stream function %.2f)\n", "model d, grid of heads",
              head * 1e9 / pairs, psi * 1e9 / pairs);
}

// Cells x cells squares of side h, every side a head line-sink, heads
// falling gently to the east; the grid's nodes h apart, off the lattice's
// lines.
void lattice_case(int runs, int cells) {
  constexpr double kH = 50.0, kX0 = 2000.0, kY0 = 3000.0;
  std::string s = "AQUI\nPERM 10\nTHIC 10\nBASE -10\nRETU\nGIVE\nUNIF 0.1 30\nRETU\nREFE\n-20000 5000 10\nRETU\n";
  s += "LINE\nHEAD\n";
  int count = 0;
  const auto head = [&](double x) { return num(5.0 - 0.002 * (x - kX0)); };
  for (int row = 0; row <= cells; ++row)
    for (int col = 0; col < cells; ++col, ++count) {
      const double x = kX0 + col * kH, y = kY0 + row * kH;
      s += num(x) + " " + num(y) + " " + num(x + kH) + " " + num(y) + " " + head(x + 0.5 * kH) + "\n";
    }
  for (int col = 0; col <= cells; ++col)
    for (int row = 0; row < cells; ++row, ++count) {
      const double x = kX0 + col * kH, y = kY0 + row * kH;
      s += num(x) + " " + num(y) + " " + num(x) + " " + num(y + kH) + " " + head(x) + "\n";
    }
  core_reset();
  run(s + "RETU\nSOLV\n");
  // Nodes h apart over the lattice, a fraction of h off its lines.
  const int nodes = cells + 1;
  const float side = static_cast<float>(cells * kH);
  const float x1 = static_cast<float>(kX0 + 0.31 * kH), y1 = static_cast<float>(kY0 + 0.43 * kH);
  // The pairs within two element lengths of the element's midpoint.
  long near = 0;
  for (int i = 0; i < nodes; ++i)
    for (int k = 0; k < nodes; ++k)
      for (int n = 1; n <= linesink_count_get(); ++n) {
        const PointSp zm = linesink_zmid(n);
        if (std::hypot(x1 + i * kH - zm.real(), y1 + k * kH - zm.imag()) < 2.0 * kH) ++near;
      }
  const double pairs = double(count) * nodes * nodes;
  const int repeat = std::max(1, int(2e6 / pairs));
  const double seconds = grid_seconds(x1, y1, side, side, nodes, runs, repeat, field_grid_head);
  const double psi = grid_seconds(x1, y1, side, side, nodes, runs, repeat, field_grid_psi);
  char label[64];
  std::snprintf(label, sizeof label, "lattice, %d line-sinks, %d x %d nodes", count, nodes, nodes);
  std::printf("%-34s %10.2f ns per element and node (stream function %.2f); %.1f %% of the pairs near\n", label,
              seconds * 1e9 / pairs, psi * 1e9 / pairs, 100.0 * near / pairs);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5, cells = 12;
  std::string only;
  std::string path = TAVRO_BENCH_DIR "/river_network.json";
  if (const int status = bench_read_options(
          argc, argv,
          "usage: grid_costs_bench [--runs N] [--case empty|model-d|lattice] [--cells N] [--json path] [--dump path]",
          {{"--runs", bench_at_least(runs, 1)},
           {"--case", bench_text(only)},
           {"--cells", [&cells](const char* value) { cells = std::clamp(std::atoi(value), 1, 26); }},
           {"--json", bench_text(path)},
           {"--dump", [](const char* value) { g_dump.open(value, std::ios::binary); }}});
      status >= 0)
    return status;
  bench_console_start(g_output);
  par_thread_count_set(1);
  std::ifstream load("/proc/loadavg");
  std::string load_1min;
  if (load >> load_1min) std::printf("load average (1 min) at the start: %s\n", load_1min.c_str());
  std::printf("one thread, fastest of %d runs\n", runs);
  if (only.empty() || only == "empty") empty_case(runs);
  if (only.empty() || only == "model-d") model_d_case(runs, path);
  if (only.empty() || only == "lattice") lattice_case(runs, cells);
  return 0;
}
