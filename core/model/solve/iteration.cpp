// The solve commands' two calls and the iteration driver.
//
// One pass assembles and solves the whole system.  Families with nonlinear
// conditions write their rows linearised about the current solution, so
// the driver repeats passes until every family's accuracy report is
// satisfied or the iteration limit of the command is reached.  Without a
// limit (or with one below 1) the passes end after kPassesWithoutLimit.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "draw/grid_default.h"
#include "draw/grid_records.h"
#include "framework/core_state.h"
#include "framework/family.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"
#include "solve/assembly.h"
#include "solve/iteration.h"
#include "solve/solution_file.h"
#include "solve/solve.h"
#include "solve/solve_state.h"

namespace {

constexpr double kDefaultAccuracy = 0.05;
constexpr int kNoLimit = -1;
constexpr int kFirstSolveLimit = 3;
// Passes in a row that change no strength, after which the passes of a
// command end (pass_unknowns).
constexpr int kRestingPasses = 2;

struct IterationState {
  int number = 0;  // running iteration number since the last fresh solution
  int base = 0;    // the number when the current command started
  int limit = kNoLimit;
  double tolerance = kDefaultAccuracy;
} g_iter;

void report_aborted() {
  msg_put(1, "+++ERROR OCCURRED IN ATTEMPTING TO OBTAIN A SOLUTION");
  msg_put(2, "PROCESS ABORTED.+++");
  msg_write(kMsgError, 2);
}

void report_illegal_parameters() {
  msg_text(kMsgError, "+++MISSING OR ILLEGAL PARAMETERS IN ITERATE+++");
  cmd_clear_flags();
}

// The accuracy at token `position` and, where the token after it stands,
// the limit (`limit` keeps its value without one); false, with the flags
// set, when either cannot be read.
bool read_accuracy_and_limit(int position, double& accuracy, int& limit) {
  const CmdFlags& f = cmd_flags();
  cmd_get_double(accuracy, position);
  if (f.missing || f.illegal) return false;
  if (cmd_token_exists(position + 1)) {
    cmd_get_int(limit, position + 1);
    if (f.missing || f.illegal) return false;
  }
  return true;
}

// The accuracy (and optionally the limit) from the command line, or from
// an answer line after the prompt.  False when the command must end.
bool read_iteration_parameters() {
  CmdFlags& f = cmd_flags();
  int position = 2;
  if (!cmd_token_exists(position)) {
    position = 1;
    while (true) {
      msg_put(1, "ITERATION ACCURACY: TYPE 0 FOR DEFAULT OF .05");
      msg_put(2, "[OPTIONAL: MAXIMUM NUMBER OF ITERATIONS]");
      msg_write(kMsgMessage, 2);
      msg_write(kMsgRead, 1);
      cmd_clear_flags();
      cmd_tokenize();
      f.no_command = false;
      if (cmd_token_exists(position)) break;
      if (gui_quit_requested()) return false;
      // A command file answers with this line only: a blank or comment
      // line is none.
      if (cmd_question_given_up(true)) return false;
    }
  }
  // An answer line of a command file that holds a command: the file did
  // not foresee the question, and the command runs as it was written.
  const bool command = position == 1 && cmd_line_is_command();
  double accuracy = 0.0;
  int limit = g_iter.limit;
  if (!read_accuracy_and_limit(position, accuracy, limit)) {
    if (command && cmd_question_given_up(true)) return false;
    report_illegal_parameters();
    // An answer refused in a command file is not asked for again (TSOL
    // asks at every step).
    if (position == 1) cmd_question_given_up(false);
    return false;
  }
  g_iter.limit = limit;
  g_iter.tolerance = accuracy > 0.0 ? accuracy : kDefaultAccuracy;
  return true;
}

}  // namespace

bool solve_iteration_line_refused() {
  double accuracy = 0.0;
  int limit = 0;
  const bool refused =
      cmd_flags().illegal || (cmd_token_exists(2) && !read_accuracy_and_limit(2, accuracy, limit));
  if (refused) report_illegal_parameters();
  return refused;
}

namespace {

// REIT: the doublets take the heads at their control points again and
// report before the first pass.
void reiterate_doublets(const EqGroupTable& groups) {
  const EqGroup& doublets = *groups.group[kEqDoublet];
  if (!doublets.setup) return;
  EqSystem& s = solve_system();
  s.layers = aquifer_layer_count();
  eq_start_list(s);
  int count = 0;
  doublets.setup(s, 1, s.layers, count);
  bool ok = true;
  if (doublets.report) doublets.report(ok, g_iter.tolerance);
}

// The multi-resistance values of the aquitard data points depend on the
// heads: their fits follow every pass (every point counts as new).
void refit_aquitards(double* matrix) {
  constexpr int kEveryPoint = 1;
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    for (int side = 1; side <= 2; ++side) {
      int error = 0;
      aquitard_fit_mresistance(layer, side, kEqMaxUnknowns, matrix, kDoubleWorkLength, error, kEveryPoint);
      aquitard_fit_mhead(layer, side, kEqMaxUnknowns, matrix, kDoubleWorkLength, error, kEveryPoint);
    }
  }
}

// Every report in its order, each told the tolerance; true when all are
// satisfied.
bool reports_satisfied(const EqGroupTable& groups) {
  bool all = true;
  for (EqFamily f : family_accuracy_report_order()) {
    const EqGroup& g = *groups.group[f];
    if (!g.report) continue;
    bool ok = true;
    g.report(ok, g_iter.tolerance);
    if (!ok) all = false;
  }
  return all;
}

// The step number as the file suffix: three characters with blanks as "_"
// ("__7", "_12", "123").  A number that does not fit three characters is
// written in full, so that it can never name another step's file.
std::string step_suffix(int step) {
  std::string text = fmt_i(step, 3);
  if (text.find('*') != std::string::npos) return std::to_string(step);
  for (char& c : text)
    if (c == ' ') c = '_';
  return text;
}

constexpr const char* kSaveFailure = "+++ERROR ENCOUNTERED IN SAVING TRANSIENT SOLUTIONS+++";

void report_save_failure() { msg_text(kMsgError, kSaveFailure); }

// The solution of a converged time step to "<name>.<step>".  A file that
// cannot be had ends this save with the message; the solution stays.
void save_transient_solution() {
  int length = 0;
  std::string name;
  time_get_save_name(length, name);
  if (length < 0) length = 0;
  cmd_put_file_name(name.substr(0, static_cast<std::size_t>(length)) + "." + step_suffix(time_get_step()));
  int status = 0;
  const int unit = file_temp_unit_get(status);
  if (status != 0) {
    report_save_failure();
    return;
  }
  file_create_named(unit, kFileUnformatted, status, kPrefixRead);
  if (status != 0) {
    report_save_failure();
    file_temp_unit_release(unit, kTempUnitClose, status);
    return;
  }
  cmd_sync_with_front_end();
  int error = 0;
  io_rec_begin(kIoWrite, unit, error);
  if (error == 0) {
    io_solution_transfer(kIoWrite, unit, error);
    if (error == 0) grid_header_transfer(kIoWrite, unit, error);
    PointDp origin = model_origin();
    io_solution_trailer_transfer(kIoWrite, unit, error, origin);
  }
  io_rec_end(kIoWrite, unit, error);
  file_temp_unit_release_written(unit, error != 0, kSaveFailure);
}

// The unknowns of the pass just solved (phase D's solution), and whether
// they are those of the pass before to the rounding the passes carry:
// every unknown within kUnchanged of the largest of them.  A pass that
// starts from the strengths of the pass before and gives them again writes
// the same rows once more, and so would every pass after it.  Passes that
// take the strengths of the pass before as the tables hold them can wander
// below that without coming nearer the accuracy: a zone side's strength of
// 2.6e-2 beside an unknown of 1.3e4 moved by up to 1e-4 of itself, 3e-10
// of the largest, from pass to pass, and at 1e-12 of the largest the
// passes ran to their limit.
constexpr double kUnchanged = 1.0e-9;

std::vector<double> pass_unknowns() {
  const EqSystem& s = solve_system();
  const int n = std::clamp(s.bunk[s.nblock] - 1, 0, kEqMaxUnknowns);
  return std::vector<double>(s.solution + 1, s.solution + 1 + n);
}

bool unknowns_unchanged(const std::vector<double>& before, const std::vector<double>& now) {
  if (before.size() != now.size()) return false;
  double largest = 0.0;
  for (double v : now) largest = std::max(largest, std::fabs(v));
  for (std::size_t j = 0; j < now.size(); ++j)
    if (!(std::fabs(now[j] - before[j]) <= kUnchanged * largest)) return false;
  return true;
}

// After the passes of a solve command: each family's report of what its
// conditions left unmet.
void reports_after(const EqGroupTable& groups) {
  for (const EqGroup* g : groups.group)
    if (g->report_after) g->report_after();
}

}  // namespace

void solve_iteration_reset() {
  g_iter.tolerance = kDefaultAccuracy;
  g_iter.number = 0;
  g_iter.limit = kNoLimit;
}

int solve_iteration_count() { return g_iter.number; }

void solve_stop_after_pass() { g_iter.limit = g_iter.number - g_iter.base; }

void solve_run(CoreWork& work, bool) { solve_run_with(eq_groups(), work); }
void solve_iterate(CoreWork& work, bool first_solve) { solve_iterate_with(eq_groups(), work, first_solve); }

void solve_run_with(const EqGroupTable& groups, CoreWork& work) { SOLUT(groups, work.dwork, kDoubleWorkLength); }

void solve_iterate_with(const EqGroupTable& groups, CoreWork& work, bool first_solve) {
  if (cmd_flags().illegal) {
    report_illegal_parameters();
    return;
  }
  g_iter.base = g_iter.number;
  if (first_solve)
    g_iter.limit = kFirstSolveLimit;
  else if (!read_iteration_parameters())
    return;
  for (const Family* f : family_passes_begin_order()) f->passes_begin_report(aquifer_layer_count());
  // A changed model is solved from the given heads of its head-dependent
  // conditions, as it would be entered anew: where a condition's law jumps
  // at a separating head two solutions hold, and the solves before the
  // change must not choose between them.  REIT asks for the heads of the
  // solution as it stands, and goes on from them.
  if (solve_pass_count() != -1 && solve_passes_begin_after_change()) family_linearisation_restart();
  for (const EqGroup* g : groups.group)
    if (g->report_before) g->report_before();

  // The unknowns of this command's last passes, and how many passes in a
  // row gave those of the pass before.
  std::vector<double> previous;
  int unchanged = 0;
  while (true) {
    if (solve_pass_count() == 0) {
      g_iter.base = 0;
      g_iter.number = 0;
    }
    ++g_iter.number;
    solve_write_progress_line("ITERATION " + fmt_i(g_iter.number, 4));
    if (solve_pass_count() == -1) reiterate_doublets(groups);

    const SolveStatus status = solve_assemble(groups, work.dwork, kDoubleWorkLength);
    // A system that could not be formed (beyond a capacity, not fully
    // specified, a row that cannot be written) leaves no solution of the
    // model: the strengths are those of another model.
    if (status == kSolveFailed) {
      solve_mark_aborted();
      return;
    }
    if (status == kSolveRefused) {
      report_aborted();
      solve_pass_refused();
      return;
    }
    solve_pass_completed();
    refit_aquitards(work.dwork);
    const bool satisfied = reports_satisfied(groups);
    solve_pass_followed_up();
    // An error that is not a number leaves no usable solution: the command
    // ends as after a solution that is not a number, and further passes
    // would only repeat it.
    if (eq_reports_not_a_number()) {
      report_aborted();
      solve_pass_refused();
      return;
    }
    std::vector<double> unknowns = pass_unknowns();
    unchanged = !previous.empty() && unknowns_unchanged(previous, unknowns) ? unchanged + 1 : 0;
    previous = std::move(unknowns);
    // Two passes in a row that change no strength: the passes have come to
    // rest short of the accuracy asked, and the rest of them would repeat
    // the last one.  The command ends as at its limit, saying so; the
    // reports above give the accuracy reached.
    if (!satisfied && unchanged >= kRestingPasses) {
      msg_text(kMsgMessage, "+++THE PASSES CHANGE NO STRENGTH: MORE REACH NO BETTER ACCURACY+++");
      msg_text(kMsgMessage, "+++MAXIMUM ITERATIONS REACHED BEFORE CONVERGING TO DESIRED ACCURACY+++");
      reports_after(groups);
      return;
    }
    if (g_iter.number - g_iter.base >= solve_pass_limit(g_iter.limit)) {
      if (!satisfied) {
        msg_text(kMsgMessage, "+++MAXIMUM ITERATIONS REACHED BEFORE CONVERGING TO DESIRED ACCURACY+++");
        reports_after(groups);
        return;
      }
      break;
    }
    if (satisfied) break;
  }
  reports_after(groups);
  if (time_step_taken()) save_transient_solution();
}
