// The solution state and its resets.
#include "solve/solve_state.h"

#include "aquifer/aquifer.h"
#include "command/messages.h"
#include "solve/solve.h"
#include "solve/superblock.h"

namespace {

// A check distance of this value is computed from the window when needed.
constexpr double kDistanceFromWindow = -1.0;
constexpr double kDefaultCheckFactor = 1.0e-8;
// The marks of the solution file's state word; the spare value that it
// otherwise holds is the doublets' setting, 1.0e-5 since every reset.
constexpr double kFileAborted = -1.0;
constexpr double kFileZonesUnsolved = -2.0;

struct SolveState {
  bool layer_constants_pending = true;
  bool changed = true;
  bool conflict = false;
  bool check_on = true;
  double check_distance = kDistanceFromWindow;
  double check_factor = kDefaultCheckFactor;
  int pass_counter = 0;
  // The strengths are no solution of the model: the last solve was aborted.
  // Only a completed pass, a solution read from a file or a new model
  // lift it; element changes and module resets do not solve anything.
  bool aborted = false;
  // The zone doublets were made anew since the last solve: their strengths
  // start from zero, and results until the next solve are those of a model
  // that was not solved.
  bool zones_unsolved = false;
} g_state;

// The count of model changes (solve_model_revision) lives outside the
// state that the core-wide reset starts afresh: it never goes back, so that
// a grid made before a reset cannot match the count of a model after it.
unsigned long g_model_revision = 0;

// What solve_reset and solve_invalidate share.
void restart_solution() {
  SolveState& s = g_state;
  s.check_factor = kDefaultCheckFactor;
  s.conflict = false;
  s.changed = true;
  s.pass_counter = 0;
  solve_model_changed();
  sblock_expansions_outdated();
  solve_iteration_reset();
  // The zone constants stay: the strengths were solved with them, and the
  // solve that fixes the layer constants after a full reset computes them
  // anew.  Cleared here, every head inside a zone would be off by the
  // zone's constant until the next solve, and after a partial reset for
  // good.  They go with the zones (zone_reset, a change of the zones).
  // Saturated thicknesses and point look-ups depend on the heads.
  zone_caches_clear();
}

}  // namespace

void solve_mark_changed() {
  g_state.changed = true;
  solve_model_changed();
  sblock_expansions_outdated();
}

void solve_model_changed() { ++g_model_revision; }
unsigned long solve_model_revision() { return g_model_revision; }

void solve_reset() {
  g_state.check_distance = kDistanceFromWindow;
  g_state.layer_constants_pending = true;
  restart_solution();
}

void solve_invalidate() { restart_solution(); }

void solve_model_reset() {
  solve_reset();
  g_state.aborted = false;
  g_state.zones_unsolved = false;
}

int solve_pass_count() { return g_state.pass_counter; }
void solve_pass_counter_set(int value) { g_state.pass_counter = value; }
// A pass, completed or refused, leaves other strengths than the results
// made before it were made of.
void solve_pass_completed() {
  solve_model_changed();
  g_state.pass_counter = g_state.pass_counter == -1 ? 1 : g_state.pass_counter + 1;
  g_state.aborted = false;
  g_state.zones_unsolved = false;
}
void solve_pass_refused() {
  solve_model_changed();
  g_state.pass_counter = 0;
  g_state.aborted = true;
}
int solve_pass_limit(int limit) { return limit > 0 ? limit : kPassesWithoutLimit; }
bool solve_solution_aborted() { return g_state.aborted; }
bool solve_zones_unsolved() { return g_state.zones_unsolved; }
void solve_mark_zones_unsolved() { g_state.zones_unsolved = true; }

void solve_solution_state_set(bool aborted, bool zones_unsolved) {
  g_state.aborted = aborted;
  g_state.zones_unsolved = zones_unsolved;
}

double solve_state_file_word(double spare) {
  const double word = (g_state.aborted ? kFileAborted : 0.0) + (g_state.zones_unsolved ? kFileZonesUnsolved : 0.0);
  return word == 0.0 ? spare : word;
}

bool solve_state_from_file_word(double word) {
  const bool both = word == kFileAborted + kFileZonesUnsolved;
  const bool aborted = both || word == kFileAborted;
  const bool zones_unsolved = both || word == kFileZonesUnsolved;
  solve_solution_state_set(aborted, zones_unsolved);
  return aborted || zones_unsolved;
}

bool solve_results_refused() {
  if (g_state.aborted) {
    msg_text(kMsgError, "+++THE MODEL HAS NO VALID SOLUTION: ITS LAST SOLVE WAS ABORTED+++");
    return true;
  }
  if (g_state.zones_unsolved) {
    msg_put(1, "+++WARNING: THE AQUIFER ZONES CHANGED SINCE THE LAST SOLVE; THE RESULTS ARE");
    msg_put(2, "   THOSE OF A MODEL THAT WAS NOT SOLVED: SOLVE AGAIN+++");
    msg_write(kMsgError, 2);
  }
  return false;
}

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
