// The solution state and its resets.
#include "solve/solve_state.h"

#include <cmath>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "command/messages.h"
#include "solve/solve.h"
#include "solve/superblock.h"

namespace {

// A check distance of this value is computed from the window when needed.
constexpr double kDistanceFromWindow = -1.0;
constexpr double kDefaultCheckFactor = 1.0e-8;
// The marks of the solution file's state word: minus the sum of 1 for an
// aborted solve and twice each cause of an unsolved one.  The spare value
// that it otherwise holds is the doublets' setting, 1.0e-5 since every
// reset.
constexpr int kFileAborted = 1;
constexpr int kFileWordLargest = 1 + 2 * static_cast<int>(kUnsolvedAll);

struct SolveState {
  bool layer_constants_pending = true;
  bool changed = true;
  bool conflict = false;
  bool check_on = true;
  double check_distance = kDistanceFromWindow;
  double check_factor = kDefaultCheckFactor;
  int pass_counter = 0;
  // Passes completed since the last change of the model (the count that
  // solve_passes_since_change gives while the pass counter is not -1).
  int passes_since_change = 0;
  // The strengths are no solution of the model: the last solve was aborted.
  // Only a completed pass, a solution read from a file or a new model
  // lift it; element changes and module resets do not solve anything.
  bool aborted = false;
  // Solved values dropped or model changes since the last solve
  // (SolveUnsolved bits): the results until the next solve are those of a
  // model that was not solved.  The program begins with a new model.
  unsigned unsolved = kUnsolvedNever;
  // The marks that the state word of the solution file being read carried
  // (a valid solution: none).
  unsigned file_unsolved = 0;
} g_state;

// The count of model changes (solve_model_revision) lives outside the
// state that the core-wide reset starts afresh: it never goes back, so that
// a grid made before a reset cannot match the count of a model after it.
unsigned long g_model_revision = 0;

// The one path of every change of the model.  A change of the model
// (`unsolved`) leaves strengths that solved the model before it; new
// strengths (a pass, a solution file) are no such change.
void model_change(unsigned reach, bool unsolved = true) {
  ++g_model_revision;
  if (unsolved) g_state.unsolved |= kUnsolvedModel;
  SolveState& s = g_state;
  if (reach & kReachExpansions) sblock_expansions_outdated();
  if (reach & kReachControl) s.changed = true;
  if (reach & kReachConstants) {
    s.check_distance = kDistanceFromWindow;
    s.layer_constants_pending = true;
  }
  if (reach & kReachRestart) {
    s.check_factor = kDefaultCheckFactor;
    s.conflict = false;
    s.changed = true;
    s.pass_counter = 0;
    s.passes_since_change = 0;
    solve_iteration_reset();
    // The zone constants stay: the strengths were solved with them, and the
    // solve that fixes the layer constants after a full reset computes them
    // anew.  Cleared here, every head inside a zone would be off by the
    // zone's constant until the next solve, and after a partial reset for
    // good.  They go with the zones (zone_reset, a change of the zones).
    // Saturated thicknesses and point look-ups depend on the heads.
    zone_caches_clear();
  }
}

// The names of the causes, in the order the warning lists them.
struct UnsolvedName {
  unsigned cause;
  const char* name;
};
constexpr UnsolvedName kUnsolvedNames[] = {
    {kUnsolvedZones, "THE AQUIFER ZONES"},
    {kUnsolvedDroots, "THE DOUBLE-ROOT ELEMENTS"},
    {kUnsolvedReference, "THE REFERENCE POINTS"},
};

// The warning of an unsolved model, its words filled into lines of at
// most the written width of a message line, the later ones indented by
// three blanks.  A new model says that it was not solved; otherwise the
// warning names the solved values dropped, or else the model as changed.
void write_unsolved_warning(unsigned causes) {
  std::vector<std::string> names;
  for (const UnsolvedName& n : kUnsolvedNames)
    if (causes & n.cause) names.push_back(n.name);
  if (names.empty()) names.push_back("THE MODEL");
  std::string what;
  for (std::size_t i = 0; i < names.size(); ++i)
    what += (i == 0 ? "" : i + 1 == names.size() ? " AND " : ", ") + names[i];
  const std::string text =
      (causes & kUnsolvedNever)
          ? std::string("+++WARNING: THE MODEL HAS NOT BEEN SOLVED; THE RESULTS ARE THOSE OF A MODEL THAT WAS NOT "
                        "SOLVED: SOLVE FIRST+++")
          : "+++WARNING: " + what +
                " CHANGED SINCE THE LAST SOLVE; THE RESULTS ARE THOSE OF A MODEL THAT WAS NOT SOLVED: SOLVE AGAIN+++";
  constexpr std::size_t kWidth = kMsgWritten;
  std::vector<std::string> lines(1);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    std::string& line = lines.back();
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
      lines.push_back("   " + word);
    } else {
      line += (line.empty() ? "" : " ") + word;
    }
    at = end + 1;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) msg_put(static_cast<int>(i) + 1, lines[i]);
  msg_write(kMsgError, static_cast<int>(lines.size()));
}

}  // namespace

void solve_mark_changed() { model_change(kReachExpansions | kReachControl); }
void solve_model_changed_outdated() { model_change(kReachExpansions); }
void solve_results_changed() { model_change(kReachCount, false); }
void solve_model_change(unsigned reach) { model_change(reach); }
unsigned long solve_model_revision() { return g_model_revision; }

void solve_reset() { model_change(kReachExpansions | kReachRestart | kReachConstants); }
void solve_restart() {
  model_change(kReachRestart);
  g_state.layer_constants_pending = true;
}
void solve_layer_constants_outdated() { g_state.layer_constants_pending = true; }

void solve_model_reset() {
  solve_reset();
  g_state.aborted = false;
  g_state.unsolved = kUnsolvedNever;
  g_state.file_unsolved = 0;
}

void solve_mark_unsolved(unsigned cause) {
  g_state.unsolved |= cause & kUnsolvedAll;
  model_change(kReachExpansions);
}
unsigned solve_unsolved_causes() { return g_state.unsolved; }

int solve_pass_count() { return g_state.pass_counter; }
void solve_pass_counter_set(int value) { g_state.pass_counter = value; }
int solve_passes_since_change() { return g_state.pass_counter == -1 ? -1 : g_state.passes_since_change; }
// The model changed since its last pass while a change mark is up: a pass
// clears them, and what a pass's follow-up changes belongs to the solve.
bool solve_passes_begin_after_change() {
  if ((g_state.unsolved & (kUnsolvedModel | kUnsolvedNever)) == 0) return false;
  g_state.passes_since_change = 0;
  return true;
}
// A pass, completed or refused, leaves other strengths than the results
// made before it were made of.
void solve_pass_completed() {
  model_change(kReachCount, false);
  g_state.pass_counter = g_state.pass_counter == -1 ? 1 : g_state.pass_counter + 1;
  ++g_state.passes_since_change;
  g_state.aborted = false;
  g_state.unsolved = 0;
}
void solve_pass_followed_up() { g_state.unsolved &= ~kUnsolvedModel; }
void solve_pass_refused() {
  model_change(kReachCount, false);
  g_state.pass_counter = 0;
  g_state.aborted = true;
}
void solve_mark_aborted() {
  model_change(kReachCount, false);
  g_state.aborted = true;
}
int solve_pass_limit(int limit) { return limit > 0 ? limit : kPassesWithoutLimit; }
bool solve_solution_aborted() { return g_state.aborted; }

void solve_solution_state_set(bool aborted, unsigned unsolved) {
  g_state.aborted = aborted;
  g_state.unsolved = unsolved & kUnsolvedAll;
}

double solve_state_file_word(double spare) {
  const int word = (g_state.aborted ? kFileAborted : 0) + 2 * static_cast<int>(g_state.unsolved);
  return word == 0 ? spare : -static_cast<double>(word);
}

bool solve_state_from_file_word(double word) {
  const bool mark = word <= -1.0 && word >= -kFileWordLargest && word == std::floor(word);
  const int bits = mark ? static_cast<int>(-word) : 0;
  solve_solution_state_set((bits & kFileAborted) != 0, static_cast<unsigned>(bits) >> 1);
  g_state.file_unsolved = g_state.unsolved;
  return mark;
}

void solve_solution_read() {
  model_change(kReachCount, false);
  g_state.unsolved = g_state.file_unsolved;
  g_state.file_unsolved = 0;
}

bool solve_results_refused() {
  if (g_state.aborted) {
    msg_text(kMsgError, "+++THE MODEL HAS NO VALID SOLUTION: ITS LAST SOLVE WAS ABORTED+++");
    return true;
  }
  if (g_state.unsolved != 0) write_unsolved_warning(g_state.unsolved);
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
