// Solution of the system: the services the rest of the core calls.
//
//   solution_file.h   the solution and layout files
//   superblock.h      the superblocks: box grid, far fields, SUPERBLOCK
//
// The protocol by which an element family adds its equations to the global
// system is the framework's (framework/equation_group.h), and so are the
// change marks that the folders beneath the solve set
// (framework/model_changes.h).
#pragma once

#include "command/types.h"
#include "command/work_storage.h"
#include "framework/model_changes.h"
#include "records/record_layer.h"
#include "solve/superblock.h"

// ---------------------------------------------------------------------------
// Solve commands (SOLV, ITER, REIT, ZSOL, TSOL)
// ---------------------------------------------------------------------------

// Fixes the layer constants from the reference points once after a full
// reset (SOLUT), before the first pass of a solve command.  The dense
// solver works in `work.dwork`.  `first_solve` is not used.
void solve_run(CoreWork& work, bool first_solve);
// The iteration driver: assembly-and-solve passes with the accuracy reports
// of the families until every report is satisfied or the iteration limit is
// reached.  SOLV (`first_solve`) runs at most three passes and reads no
// parameters; the other commands take the accuracy from token 2 and the
// limit from token 3 of the command line, or ask for them.  After a
// converged pass of a transient run the solution is saved to the file
// "<TSAV name>.<step>".
void solve_iterate(CoreWork& work, bool first_solve);
// Whether the line of ITER, REIT, ZSOL or TSOL holds an accuracy (token 2)
// or a limit (token 3) that cannot be read: then it has written
// "+++MISSING OR ILLEGAL PARAMETERS IN ITERATE+++" and cleared the flags,
// and the command does nothing else (no pass, no constants fixed, the grid
// kept).  A line without an accuracy asks for one later, in solve_iterate.
bool solve_iteration_line_refused();

// ---------------------------------------------------------------------------
// The accuracy reports of a pass (EqGroup::report)
// ---------------------------------------------------------------------------

// Reports: an error that is not a number (a head or a flow that the
// arithmetic of the model could not form) leaves the pass without a usable
// solution.  A report that meets one writes it as such and calls
// eq_report_not_a_number, which writes "+++THE ERROR AT " `where` " IS NOT
// A NUMBER+++" and marks the pass; the iteration driver then ends the
// command as it ends a pass whose solution is not a number.  The mark
// lasts until the next pass starts its list (eq_start_list).
void eq_report_not_a_number(const char* where);
bool eq_reports_not_a_number();

// ---------------------------------------------------------------------------
// Solution state
// ---------------------------------------------------------------------------

// Every command that changes what a result depends on goes through the
// marks of this section or of framework/model_changes.h, and they all go
// through one routine (solve_state.cpp): the count of model changes
// moves, and with it every result kept beside the model (a grid, the
// tracing buffers) is of an older model; the superblock expansions are given up where the change
// reaches them; and where the change dropped solved values, results warn
// until the next solve.  Every result asks the same path: a result kept
// beside the model compares solve_model_revision, a result computed from
// the model asks solve_results_refused first.
//
// Element data changed: the next pass checks coinciding control points.
// Every element input or edit calls it.  The superblock expansions no
// longer hold the model (here and in the two resets below), and the model
// counts as changed (solve_model_changed).
void solve_mark_changed();
// As solve_model_changed (framework/model_changes.h), and the superblock
// expansions are given up as well.
void solve_model_changed_outdated();
// What the field functions give for the model changed, not the model: the
// superblock expansions were built anew, given up, or switched on or off.
// The count of model changes moves (a grid made before is of other
// values); the solution stays that of the model, and no warning follows.
void solve_results_changed();
// A change of the model that reaches what `reach` says (ModelChangeReach
// bits, framework/model_changes.h): the one path of the marks of this
// section and of framework/model_changes.h (Family::model_changed).
void solve_model_change(unsigned reach);
// How many times the model changed since the program began.  A result
// kept beside the model (a grid) notes the count it was made at, and is of
// the model as it stands while the count is the same.
unsigned long solve_model_revision();
// Full reset: the next solve command fixes the layer constants first,
// numbers its passes from 1 and checks coinciding control points; the check
// distance is computed again from the window.  The zone constants stay
// until that solve computes them anew (the strengths were solved with
// them).
void solve_reset();
// The potential of every head changed (a density fitted): as solve_reset,
// but the superblock expansions, which sum the elements' potentials, still
// hold the model, and a check distance set by COIN is kept.
void solve_restart();
// The zones or the layers' values changed (a zone made, retyped or
// deleted, the zone sides cut anew): the zone constants and the layer
// constants no longer belong to the model, and the next solve fixes them
// again from the reference heads, as a new model's first solve does, so
// that the same final model gives the same heads whatever the order of
// entry.  Nothing else of the solution state changes.
void solve_layer_constants_outdated();
// The reset of a new model (the model reset, a failed READ): solve_reset,
// and no refusal or warning of an earlier model's solve is left.
void solve_model_reset();
// Every solution setting back to its start value: COIN's check switch,
// distance and factor, the iteration settings (the core-wide reset).
void solve_settings_reset();
// Passes since the last reset: 0 none, n > 0 passes done, -1 a
// re-iteration was asked for (REIT) or the coinciding-control-point check
// is running.  The control-value routines of the families read it.
int solve_pass_count();
// REIT sets -1, ZSOL 0.
void solve_pass_counter_set(int value);
// Passes of the model as it stands: 0 from a change of the model until the
// first pass after it completes, n after n such passes; -1 while the pass
// counter is -1.  A family whose conditions take the heads of the solution
// once it has been solved asks this, not solve_pass_count: the passes
// before a change solved another model, and the first pass after one
// starts from the given heads as a fresh model's first pass does.  A model
// read back from a solution file goes on from the switches the file holds.
int solve_passes_since_change();
// The start of a solve command's passes: true when the model changed
// since its last pass (or no pass has solved it yet), and then the passes
// since the change count from 0.  The solve command then turns every
// family's switches of head-dependent conditions back to the given heads
// (family_linearisation_restart); ITER of an unchanged model goes on with
// them as they stand, and REIT, which asks for the heads of the solution
// as it stands, does not ask.
bool solve_passes_begin_after_change();
// True from a solve that was aborted (a singular system, a solution that is
// not a number, conflicting boundary conditions, a system beyond the
// capacities, a layer stack that cannot be solved) until a pass completes,
// a solution file whose solution is valid is read or a new model begins:
// the strengths are no solution of the model.  Element changes and module
// resets keep it.
bool solve_solution_aborted();
// A solve refused before its pass could run (a layer stack that cannot be
// solved, a system beyond a capacity or not fully specified): the model
// has no valid solution, as after an aborted pass; the pass counter and
// the iteration numbering stay as they were.
void solve_mark_aborted();
// Solved values that an entry dropped since the last solve, because they
// were solved for the model before it (new zone doublets, a double-root
// element, a reference point): the results until the next solve are those
// of a model that was not solved, and say so.  Each cause is a bit.
enum SolveUnsolved : unsigned {
  kUnsolvedZones = 1,      // the zone doublets were made anew, with zero strengths
  kUnsolvedDroots = 2,     // the double-root coefficients were set to zero
  kUnsolvedReference = 4,  // a reference point was entered: its layer constant is 0
  kUnsolvedModel = 8,      // the model changed: its strengths solve the model before
  kUnsolvedNever = 16,     // a new model that no pass has solved yet
};
constexpr unsigned kUnsolvedAll =
    kUnsolvedZones | kUnsolvedDroots | kUnsolvedReference | kUnsolvedModel | kUnsolvedNever;
// Records a cause (a model change as well), until a pass completes or a
// new model begins.  Every change of the model records kUnsolvedModel
// itself (the marks and resets above); a new model records kUnsolvedNever.
void solve_mark_unsolved(unsigned cause);
// The causes recorded (0: none).
unsigned solve_unsolved_causes();
// Both marks as a solution file read back carries them.
void solve_solution_state_set(bool aborted, unsigned unsolved);
// The end of a solution file read: a model change whose strengths are
// those of the file, with the marks that its state word carried (the
// changes that the read of its sections made are no change since that
// solve).
void solve_solution_read();
// The state of the solution in a solution file: one double that a
// section of the file keeps spare (the doublets' spare setting).  A valid
// solution leaves the spare value as it is (files of earlier versions hold
// the setting there, 1.0e-5); otherwise the word is minus the sum of 1 for
// an aborted solve and twice each cause of an unsolved one (zone doublets
// not solved -2, both -3, as files of earlier versions hold them).
// Reading takes the state from the word: true when it was one of these
// marks (the section's own setting then stays as it is), false for a spare
// value (a valid solution: both marks cleared).
double solve_state_file_word(double spare);
bool solve_state_from_file_word(double word);
// What every result of the solution (CHECK's values, GRID, the grid files,
// TRACE) asks first.  While the solution is aborted: writes "+++THE MODEL
// HAS NO VALID SOLUTION: ITS LAST SOLVE WAS ABORTED+++" and answers true
// (the result is refused).  While the model is not solved (a new model
// before its first pass, a change since the last pass, solved values
// dropped): writes the warning that the results are those of a model that
// was not solved, naming what changed, and answers false.
bool solve_results_refused();
// The running iteration number since the last fresh solution.
int solve_iteration_count();
// Accuracy 0.05, iteration number 0, no iteration limit.
void solve_iteration_reset();

// ---------------------------------------------------------------------------
// Coinciding control points (COIN)
// ---------------------------------------------------------------------------

bool solve_coincidence_check_get();
void solve_coincidence_check_on();
void solve_coincidence_check_off();
// The check distance; -1.0 means that the next check computes it as the
// factor times the diagonal of the current plot window.
double solve_check_distance_get();
void solve_check_distance_set(double distance);
double solve_check_factor_get();
// Looks, layer by layer, for control points of the current model within the
// check distance of each other whose conditions conflict, writes every
// conflicting pair as error lines and keeps their positions for the layout
// plot.  True when a conflict was found.
bool solve_check_coincidence();
// Plots a "+" at the stored conflicting points of the layer while its last
// check found a conflict.
void solve_draw_coinciding(int layer);
// Forgets the coinciding control points of every layer (the model reset:
// they belong to the elements that are gone).
void solve_coincidence_clear();
// The solution state's invariants, which solve_tables_check states as
// rules: at most 20 coinciding points kept per layer, each finite; the
// check distance not negative and finite, or -1 (the window's, computed at
// the next check).
class TableCheck;
void solve_tables_check(TableCheck& check);

