// Stand-ins for the solution modules until they are built.
#include "command/command_line.h"
#include "solve/solve.h"

namespace {
struct SolveState {
  double coincide_distance = -1.0;
  double coincide_factor = 1.0e-8;
  bool coincidence_on = true;
  int coincidence_mode = 0;
  bool sblock_on = false;
} g_solve;
}  // namespace

void solve_run(CoreWork&, bool) {}
void solve_iterate(CoreWork&, bool) {}
void solve_reset() {
  g_solve.coincide_distance = -1.0;
  g_solve.coincide_factor = 1.0e-8;
}
void solve_mark_changed() {}
double& solve_coincide_distance() { return g_solve.coincide_distance; }
double solve_coincide_factor() { return g_solve.coincide_factor; }
void solve_coincidence_check(CoreWork&) {}
bool solve_coincidence_check_on() { return g_solve.coincidence_on; }
void solve_coincidence_set_on() { g_solve.coincidence_on = true; }
void solve_coincidence_set_off() { g_solve.coincidence_on = false; }
void solve_set_coincidence_mode(int mode) { g_solve.coincidence_mode = mode; }
int solve_coincidence_mode() { return g_solve.coincidence_mode; }
void sblock_input() { cmd_flags().illegal = true; }
bool sblock_get_on() { return g_solve.sblock_on; }
void sblock_switch_off() { g_solve.sblock_on = false; }
void sblock_set_on(bool on) { g_solve.sblock_on = on; }
void sblock_init() {}
void solve_invalidate() {}

void solve_draw_coinciding(int) {}
int sblock_box_of_point(PointSp) { return 1; }
PointSp sblock_omega_far(int, int, PointSp) { return {}; }
PointSp sblock_discharge_far(int, int, PointSp) { return {}; }
void sblock_draw() {}
void sblock_defaults() {}
