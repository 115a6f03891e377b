// The field of curvilinear walls that zone sides cross, against the same
// walls with no zone: five impermeable strings of 12 elements (DOF 3)
// across a field of zones (strips 30 wide, 50 apart, of k 2 in k 10), so
// that most elements step once or twice between their nodes, the tips
// included.  Each run evaluates the discharge at the 100 by 100 nodes of
// a grid over the walls; the first time of each pair is the stepped model,
// the second the plain one.
//
// The check after each solve of where the walls pass water between their
// control points, against the solve itself: the same stepped model, the
// solve, and the curvilinear family's check alone on 1 thread and on
// every core.
#include <benchmark/benchmark.h>

#include <complex>
#include <sstream>
#include <string>

#include "command/main_menu.h"
#include "command/parallel.h"
#include "console/headless_console.h"
#include "curvi/curvi_steps.h"
#include "framework/equation_group.h"
#include "framework/field.h"
#include "wall_steps_model.h"

namespace {

std::string model(bool zones) { return wall_steps_commands(zones, true) + "SOLV\n"; }

void solve(bool zones) {
  std::ostringstream sink;
  HeadlessConsole& console = headless_console();
  console.set_output(&sink);
  static bool started = false;
  if (!started) console.init_core();
  started = true;
  core_reset();
  std::istringstream in(model(zones));
  console.reset_session();
  console.set_input(&in);
  console.run_input();
  console.set_input(nullptr);
  console.reset_session();
}

void BM_DischargeBesideWalls(benchmark::State& state) {
  const bool zones = state.range(0) != 0;
  solve(zones);
  if (zones) state.counters["steps"] = curvi_step_count();
  for (auto _ : state) {
    PointDp sum{};
    for (int i = 0; i < 100; ++i)
      for (int j = 0; j < 100; ++j) sum += field_discharge_dp(1, PointDp(-240.0 + 4.5 * i, -240.0 + 4.5 * j));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 100 * 100);
}
BENCHMARK(BM_DischargeBesideWalls)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SolveOfWalls(benchmark::State& state) {
  for (auto _ : state) solve(true);
}
BENCHMARK(BM_SolveOfWalls)->Unit(benchmark::kMillisecond);

void BM_WallCheckAfterSolve(benchmark::State& state) {
  solve(true);
  par_thread_count_set(static_cast<int>(state.range(0)));
  std::ostringstream sink;
  headless_console().set_output(&sink);
  state.counters["threads"] = static_cast<double>(par_thread_count());
  for (auto _ : state) curvi_eq_group().report_after();
  par_thread_count_set(0);
}
BENCHMARK(BM_WallCheckAfterSolve)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
