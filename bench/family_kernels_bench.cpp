// The cost of each family's field kernel in a grid of heads: a model of
// many elements of one family, away from the grid's window and inside it,
// and a grid of heads over the window, on one thread and on every core.
// The figure is the grid's time less that of the same grid with no element
// of the family, per element and node; the two grids are timed in turn, and
// a difference within the spread of the runs is said to be below the noise.
// With --variants, each vector variant of the field kernels that the machine
// runs (kernel_variants.h), on one thread, with the ratio of the baseline's
// figure to the widest one's.  With --profile, the family's model is
// entered once and its grid computed `runs` times on one thread, nothing
// else, for a profiler.
//
//   family_kernels_bench [--nodes N] [--runs N] [--family name] [--variants] [--profile]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "arel/arel.h"
#include "bench_console.h"
#include "bench_options.h"
#include "command/main_menu.h"
#include "command/parallel.h"
#include "doublets/doublets.h"
#include "draw/plot_blocks.h"
#include "field/field.h"
#include "framework/field.h"
#include "framework/kernel_variants.h"
#include "plot/grid.h"
#include "plot/plot.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSide = 10000.0;

std::ostringstream g_output;

// Runs the commands; the first refusal they met, if any, is said.
void run(const std::string& commands) { bench_run_said(commands, g_output); }

std::string base_model() {
  return "AQUI\nPERM 10\nTHIC 10\nBASE -10\nRETU\nGIVE\nUNIF 0.1 30\nRETU\nREFE\n-20000 5000 40\nRETU\n";
}

std::string num(double v) { return bench_number(v); }

// The centre of element k of n: scattered over the square and around it.
void place(int k, double& x, double& y) {
  const double a = 0.7548776662466927 * (k + 1), b = 0.5698402909980532 * (k + 1);
  x = -2000.0 + (kSide + 4000.0) * (a - std::floor(a));
  y = -2000.0 + (kSide + 4000.0) * (b - std::floor(b));
}

struct FamilyModel {
  const char* name;
  int count;
  std::function<std::string(int)> model;
  // The elements the model holds, where the count is of something else
  // (the zones whose sides the doublets stand on).
  int (*elements)() = nullptr;
};

std::string wells(int n) {
  std::string s = "WELL\nGIVE\n";
  for (int k = 0; k < n; ++k) {
    double x, y;
    place(k, x, y);
    s += num(x) + " " + num(y) + " " + num(10.0 + k % 7) + " 0.2\n";
  }
  return s + "RETU\n";
}

std::string linesinks(int n) {
  std::string s = "LINE\nGIVE\n";
  for (int k = 0; k < n; ++k) {
    double x, y;
    place(k, x, y);
    const double a = 0.37 * k;
    s += num(x) + " " + num(y) + " " + num(x + 60.0 * std::cos(a)) + " " + num(y + 60.0 * std::sin(a)) + " " +
         num(0.1 + 0.01 * (k % 5)) + "\n";
  }
  return s + "RETU\n";
}

std::string droots(int n) {
  std::string s = "DROO\nIMPE\n";
  for (int k = 0; k < n; ++k) {
    double x, y;
    place(k, x, y);
    const double a = 0.37 * k;
    s += num(x) + " " + num(y) + " " + num(x + 40.0 * std::cos(a)) + " " + num(y + 40.0 * std::sin(a)) + "\n";
  }
  return s + "RETU\nSOLV\n";
}

// Area elements through the module's entry (the command takes a few per
// line of its own form).
std::string arels(int n) {
  int32_t label[16];
  std::fill(label, label + 16, static_cast<int32_t>(' '));
  for (int k = 0; k < n; ++k) {
    double x, y;
    place(k, x, y);
    arel_add_element(1, 1, 1, 1, {}, PointDp(x, y), PointDp(x + 50.0, y + 0.3), PointDp(x + 49.0, y + 40.0),
                     PointDp(x - 0.3, y + 45.0), 0, 0, 0, 0, 0, 0, 0, 0.001 * (1 + k % 3), label);
  }
  arel_prepare(1);
  return {};
}

std::string varels(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) {
    double x, y;
    place(k, x, y);
    s += "POLY\nINPU P" + std::to_string(k) + "\n" + num(x) + " " + num(y) + "\n" + num(x + 50.0) + " " + num(y) + "\n" +
         num(x + 50.0) + " " + num(y + 50.0) + "\n" + num(x) + " " + num(y + 50.0) + "\nRETU\n";
  }
  s += "VARE\n";
  for (int k = 0; k < n; ++k) {
    double x, y;
    place(k, x, y);
    s += "POLY P" + std::to_string(k) + "\nGIVE CONS\n" + num(x + 25.0) + " " + num(y + 25.0) + " -0.001\n";
  }
  return s + "RETU\nSOLV\n";
}

std::string curvis(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) {
    double x, y;
    place(k, x, y);
    auto at = [&](double u) { return num(x + u) + " " + num(y) + "\n"; };
    s += "STRING\nINPUT s" + std::to_string(k) + "\nTIP\n" + at(0.0) + at(20.0) + "CU\n" + at(45.0) + at(70.0) +
         "TIP\n" + at(90.0) + "RETURN\nRETURN\nCURE\nSTRI s" + std::to_string(k) + "\nDOF 2\nIMPE\nBOUNDARY\n" +
         num(x) + " " + num(y) + " 1\nRETURN\nRETURN\n";
  }
  return s + "SOLV\n";
}

std::string warels(int n) {
  std::string s = "WARE\nMANU\nLAMB 100\n";
  for (int k = 0; k < n; ++k) {
    double x, y;
    place(k, x, y);
    s += "BOUN\n" + num(x) + " " + num(y) + "\n" + num(x + 100.0) + " " + num(y) + "\n" + num(x + 100.0) + " " +
         num(y + 100.0) + "\n" + num(x) + " " + num(y + 100.0) + "\nGIVE\n" + num(x + 50.0) + " " + num(y + 50.0) +
         " 30 0.5\n";
  }
  return s + "RETU\nRETU\n";
}

// Zones of another conductivity on squares: the doublets on their sides.
std::string doublets(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) {
    double x, y;
    place(k, x, y);
    s += "AQUI\nPOLY\nINPU Z" + std::to_string(k) + "\n" + num(x) + " " + num(y) + "\n" + num(x + 80.0) + " " + num(y) +
         "\n" + num(x + 80.0) + " " + num(y + 80.0) + "\n" + num(x) + " " + num(y + 80.0) + "\nRETURN\nPERM " +
         num(x + 40.0) + " " + num(y + 40.0) + " 20\nRETU\n";
  }
  return s + "SOLV\n";
}

// One grid of heads over the window, in seconds.
double grid_once(int nodes, std::vector<float>& values) {
  int leading = 0;
  const GridSizing s = grid_sizing(nodes - 1, static_cast<float>(kSide), static_cast<float>(kSide), kGridMaxNodes);
  const auto start = Clock::now();
  grid_prepare(values.data(), leading, s);
  grid_evaluate_pass(values.data(), leading, field_grid_head);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  g_output.str("");
  return seconds;
}

// The fastest of the runs and the spread of the fastest two.
struct Timing {
  double best = 1e30, second = 1e30;
  void add(double t) {
    if (t < best) {
      second = best;
      best = t;
    } else if (t < second) {
      second = t;
    }
  }
  double spread() const { return second < 1e29 ? second - best : 0.0; }
};

// The cost of the family's elements per element and node, the model
// without them and the model with them timed in turn (the core reset and
// the model entered for each run); a negative value: below the noise.
double family_cost(const FamilyModel& f, int nodes, int runs, std::vector<float>& values, int& count) {
  Timing empty, full;
  count = f.count;
  // A model that is solved is compared with the model without it solved
  // too (the layer constant a solve gives is a term of every node).  (A
  // family's model may enter its elements itself: it is made afresh after
  // each reset.)
  core_reset();
  const std::string solve = f.model(f.count).find("SOLV\n") != std::string::npos ? "SOLV\n" : "";
  for (int i = 0; i < runs; ++i) {
    core_reset();
    run(base_model() + solve + "WIND 0 0 10000 10000\n");
    empty.add(grid_once(nodes, values));
    core_reset();
    run(base_model() + f.model(f.count) + "WIND 0 0 10000 10000\n");
    if (f.elements) count = f.elements();
    full.add(grid_once(nodes, values));
  }
  const double difference = full.best - empty.best;
  if (difference <= std::max(empty.spread(), full.spread())) return -1.0;
  return difference * 1e9 / (double(count) * nodes * nodes);
}

std::string figure(double ns) {
  char text[32];
  if (ns < 0.0) return "below noise";
  std::snprintf(text, sizeof text, "%.2f", ns);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int nodes = 100, runs = 3;
  bool variants = false, profile = false;
  std::string only;
  if (const int status = bench_read_options(
          argc, argv, "usage: family_kernels_bench [--nodes N] [--runs N] [--family name] [--variants] [--profile]",
          {{"--nodes", bench_at_least(nodes, 2)},
           {"--runs", bench_at_least(runs, 1)},
           {"--family", bench_text(only)},
           bench_flag("--variants", variants),
           bench_flag("--profile", profile)});
      status >= 0)
    return status;
  bench_console_start(g_output);
  const std::vector<FamilyModel> families = {
      {"wells", 400, wells},       {"line-sinks", 400, linesinks}, {"double-root", 10, droots},
      {"area elements", 200, arels}, {"varels", 40, varels},       {"curvilinear", 60, curvis},
      {"well-area", 20, warels},   {"doublets", 10, doublets, doublet_count},
  };
  const int all = par_available_cpus();
  std::ifstream load("/proc/loadavg");
  std::string load_1min;
  if (load >> load_1min) std::printf("load average (1 min) at the start: %s\n", load_1min.c_str());
  std::printf("grid %d x %d, superblocks off, fastest of %d runs; ns per element and node\n", nodes, nodes, runs);
  std::vector<float> values(kGridMaxNodes);
  if (profile) {
    par_thread_count_set(1);
    for (const FamilyModel& f : families) {
      if (!only.empty() && only != f.name) continue;
      core_reset();
      run(base_model() + f.model(f.count) + "WIND 0 0 10000 10000\n");
      double seconds = 0.0;
      for (int i = 0; i < runs; ++i) seconds += grid_once(nodes, values);
      std::printf("%-16s %d grids, %.3f s\n", f.name, runs, seconds);
    }
    return 0;
  }
  if (variants) {
    // The variants the machine runs, the baseline first and the widest last.
    std::vector<KernelVariant> kinds;
    for (KernelVariant v : {KernelVariant::baseline, KernelVariant::avx2, KernelVariant::avx512})
      if (kernel_variant_runs(v)) kinds.push_back(v);
    const KernelVariant before = kernel_variant();
    std::printf("%-16s %8s", "family", "elements");
    for (KernelVariant v : kinds) std::printf(" %12s", kernel_variant_name(v));
    std::printf(" %8s\n", "ratio");
    par_thread_count_set(1);
    for (const FamilyModel& f : families) {
      if (!only.empty() && only != f.name) continue;
      std::vector<double> ns;
      int count = f.count;
      for (KernelVariant v : kinds) {
        kernel_variant_set(v);
        ns.push_back(family_cost(f, nodes, runs, values, count));
      }
      std::printf("%-16s %8d", f.name, count);
      for (double v : ns) std::printf(" %12s", figure(v).c_str());
      if (ns.front() > 0.0 && ns.back() > 0.0) std::printf(" %8.2f", ns.front() / ns.back());
      std::printf("\n");
    }
    kernel_variant_set(before);
    return 0;
  }
  std::printf("%-16s %8s %12s %12s\n", "family", "elements", "1 thread",
              std::to_string(all).append(" threads").c_str());
  for (const FamilyModel& f : families) {
    if (!only.empty() && only != f.name) continue;
    double ns[2] = {0.0, 0.0};
    int count = f.count;
    for (int t = 0; t < 2; ++t) {
      par_thread_count_set(t == 0 ? 1 : all);
      ns[t] = family_cost(f, nodes, runs, values, count);
    }
    std::printf("%-16s %8d %12s %12s\n", f.name, count, figure(ns[0]).c_str(), figure(ns[1]).c_str());
  }
  return 0;
}
