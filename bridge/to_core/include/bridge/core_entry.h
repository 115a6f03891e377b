// Calls of a front end into the core: the entries that run the core.
//
// The front end runs the core only through these entries and the calls of
// core_calls.h, never during another core call, on its own thread.  Each
// entry calls exactly one routine of the core; what that routine does is
// said with the routine.  The calls that read and send elements are in
// core_calls.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/main_entry_mode.h"

// ---------------------------------------------------------------------------
// The interpreter
// ---------------------------------------------------------------------------

// The core's main program in kMainInitialise when `initialise` is set
// (units, the file name "UNNAMED", the grid title, the start-up message,
// current layer 1; then it returns), else in kMainStartUp when `startup`
// is set (the window fitted to the canvas, then the command file
// "Initaem.dat" and the command loop), else in kMainRun (the command loop
// on the console's pending input; it returns after each command while the
// front end is one-shot).  Both flags set: kMainInitialise.
void core_run_main(bool initialise, bool startup);
// Mode of core_run_main for the two flags.
MainEntryMode core_run_mode(bool initialise, bool startup);

// The start-up grid, run once after kMainInitialise: with no grid, the default grid
// over the core's window; with one, the plot device restarted.  The grid
// goes to the default grid file "tvdflt.ra" (a scratch file of the run) and the
// contour plot is marked cleared.
void core_startup_grid();

// The SECTION input of the TRACE module (console flag b3); the TRACE
// module's input resumed after a return to the front end (console flag b1);
// nothing (console flag b0); the TRACE module's first input (the front
// end's trace commands).  Each returns when the module returns to the
// front end.
void core_section_entry();
void core_trace_entry();
void core_trace_start();

// The line by which the front end runs the command file `path`, which it
// then hands over whole when the core asks (gui_send_run_file_name):
// "switch " and the path, or a placeholder where the line cannot carry the
// path (switch_run_file_line, command/switch_command.h).
std::string core_run_file_line(std::string_view path);

// Ends the run as the STOP command does: ends a plot recording and closes
// and deletes the console's scratch files; then closes every file of the
// run (the channels' files take their names, a file still being written
// does not) and removes the run's scratch files and their folder.
void core_end_run();
// Every signal that ends the program cleans the run's files up as SIGTERM
// does, then ends it as that signal would (command/ending_signals.h);
// a signal the caller ignores, or that a library of the front end handles
// already, stays so.
void core_catch_ending_signals();

// Every module of the core back to its state after initialisation: the
// front end's "new model".  It is the core's own routine (the core-wide
// reset of command/main_menu.h), which the front end calls by this name.
void core_reset();

// ---------------------------------------------------------------------------
// Entries that run one piece of the core on its work storage
// ---------------------------------------------------------------------------

// The aquitard fits of every zone and kind; data points numbered from
// `start` on count as new (the front end passes 1: every list is fitted).
// The fits overwrite the work storage: read the grid back after them.
void core_aquitard_fit(int start);
// Reads the grid back from the default grid file "tvdflt.ra" (nothing when
// the file does not hold the present grid's values as this run wrote them).
void core_load_defaults();
// The contours of the current grid into the contour batch.  `automatic`:
// `levels` levels over the grid's range, the increment rounded to a power
// of ten; otherwise by `mode` from the given values (1 one level at
// `first`; 2 first and increment, the last level from the grid's range; 3
// first, increment and last; any other mode keeps the previous levels).
// The levels used come back in the four values.  With no grid: all four 0
// and `error` true.  The three levels cross in double precision and are
// used in single precision.
void core_plot_contours(bool automatic, int& levels, double& first, double& increment, double& last, bool& error,
                        int mode);
// Sets up the varel equations (messages when the varel limits are
// exceeded); overwrites the work storage.
void core_varel_prepare();
// The density fit of every layer marked for a fit; call it after every
// density point was sent.
void core_vden_solve();
// Sets up the well-area elements from the wells sent; overwrites the work
// storage.
void core_warel_setup();
