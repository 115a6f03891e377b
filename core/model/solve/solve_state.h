// The solution state shared by the solve modules: whether the layer
// constants are still to be fixed, whether the elements changed since the
// last check of coinciding control points, and the settings of that check.
// The rest of the core reaches the state through solve.h.
#pragma once

// True once after each full reset: SOLUT fixes the layer constants then.
// The call clears the mark.
bool solve_layer_constants_take();
// True when the next pass must look for coinciding control points: the
// elements changed since the last check, or that check found a conflict.
bool solve_check_due();
// Records the end of a check: the elements count as checked, and
// `conflict` is kept so that a refused model is checked again.
void solve_check_done(bool conflict);

// The stop request of the user during a pass (iteration.cpp): the driver
// ends the command after the current pass.
void solve_stop_after_pass();

// The passes one iterating command may run: its limit when that is a
// positive number, else kPassesWithoutLimit (a model that never converges
// must not keep a run busy for ever; ITER again goes on from its strengths).
constexpr int kPassesWithoutLimit = 200;
int solve_pass_limit(int limit);

// The pass counter as the solve modules move it: a completed pass (-1, a
// re-iteration, becomes 1), a refused one (back to 0), and an exchange
// that returns the old value (the coincidence check runs at -1).
void solve_pass_completed();
void solve_pass_refused();
// The end of a pass's follow-up (the fits of data that follow the heads,
// the accuracy reports): what it changed belongs to the solve, and the
// model counts as solved.
void solve_pass_followed_up();
int solve_pass_counter_exchange(int value);
