// The solution state and its resets.
#include "solve/solve_state.h"

#include "aquifer/aquifer.h"
#include "solve/solve.h"

namespace {

// A check distance of this value is computed from the window when needed.
constexpr double kDistanceFromWindow = -1.0;
constexpr double kDefaultCheckFactor = 1.0e-8;

struct SolveState {
  bool layer_constants_pending = true;
  bool changed = true;
  bool conflict = false;
  bool check_on = true;
  double check_distance = kDistanceFromWindow;
  double check_factor = kDefaultCheckFactor;
  int pass_counter = 0;
  bool aborted = false;  // the last solve was aborted: no valid solution
} g_state;

// What solve_reset and solve_invalidate share.
void restart_solution() {
  SolveState& s = g_state;
  s.check_factor = kDefaultCheckFactor;
  s.conflict = false;
  s.changed = true;
  s.pass_counter = 0;
  s.aborted = false;
  solve_iteration_reset();
  zone_constants_clear();
  // Saturated thicknesses and point look-ups depend on the heads.
  zone_caches_clear();
}

}  // namespace

void solve_mark_changed() { g_state.changed = true; }

void solve_reset() {
  g_state.check_distance = kDistanceFromWindow;
  g_state.layer_constants_pending = true;
  restart_solution();
}

void solve_invalidate() { restart_solution(); }

int solve_pass_count() { return g_state.pass_counter; }
void solve_pass_counter_set(int value) { g_state.pass_counter = value; }
void solve_pass_completed() {
  g_state.pass_counter = g_state.pass_counter == -1 ? 1 : g_state.pass_counter + 1;
  g_state.aborted = false;
}
void solve_pass_refused() {
  g_state.pass_counter = 0;
  g_state.aborted = true;
}
int solve_pass_limit(int limit) { return limit > 0 ? limit : kPassesWithoutLimit; }
bool solve_solution_aborted() { return g_state.aborted; }
int solve_pass_counter_exchange(int value) {
  const int old = g_state.pass_counter;
  g_state.pass_counter = value;
  return old;
}

bool solve_coincidence_check_get() { return g_state.check_on; }
void solve_coincidence_check_on() { g_state.check_on = true; }
void solve_coincidence_check_off() { g_state.check_on = false; }
double solve_check_distance_get() { return g_state.check_distance; }
void solve_check_distance_set(double distance) { g_state.check_distance = distance; }
double solve_check_factor_get() { return g_state.check_factor; }

bool solve_layer_constants_take() {
  const bool pending = g_state.layer_constants_pending;
  g_state.layer_constants_pending = false;
  return pending;
}

bool solve_check_due() { return g_state.changed || g_state.conflict; }

void solve_check_done(bool conflict) {
  g_state.changed = false;
  g_state.conflict = conflict;
}

void solve_settings_reset() {
  g_state = SolveState{};
  solve_iteration_reset();
}
