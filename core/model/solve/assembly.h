// Assembly and solution of the global system (the modules of the solve
// folder call these; the rest of the core goes through solve.h).
#pragma once

#include <cstdint>
#include <string>

#include "framework/equation_group.h"

// The outcome of one pass.
enum SolveStatus : int {
  // The groups hold the new strengths.
  kSolveDone = 0,
  // A capacity or block check failed, a group could not form its rows, or
  // the groups disagreed on their counts: the pass was abandoned with its
  // message; strengths unchanged.
  kSolveFailed = 1,
  // The system is inconsistent (an overspecified block too large,
  // conflicting coinciding control points, a singular system or a solution
  // that is not finite): refused with its message; strengths unchanged.
  kSolveRefused = 2,
};

// One assembly-and-solve pass of every group of `groups`: counts the
// equations, asks for the control points, checks coinciding control points
// when the model changed, forms and eliminates one row per control point
// (overspecified blocks through their least squares) and hands the
// solution to the groups.  `matrix` holds `matrix_size` values for the
// dense solver's packed storage.
SolveStatus solve_assemble(const EqGroupTable& groups, double* matrix, int64_t matrix_size);

// Once after each full reset: solves the reference group alone for the
// layer constants (while the AQUIFER module's SOLV switch is on), then
// computes the zone constants and lets the groups prepare for a solution.
void SOLUT(const EqGroupTable& groups, double* matrix, int64_t matrix_size);

// The coinciding-control-point check over the groups of `groups`, on the
// system arrays (which it overwrites); with `listing` the groups list
// their points only (EqSystem::listing), as before a solve's rows, which
// are set up in full after it.
bool solve_check_coincidence_of(const EqGroupTable& groups, bool listing = false);

// The system arrays of the passes.
EqSystem& solve_system();

// A progress line of the solve ("SOLVING ...", "ITERATION ..."): written as
// a message when the output does not go to the console, so that the user
// sees it there, and always to the output.
void solve_write_progress_line(const std::string& text);
