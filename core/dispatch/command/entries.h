// Entry routines of the core for its front end: each runs one piece of the
// core without a command line, handing the core's work storage to one
// routine of another module.  The front end calls them between calls of
// the main program, never during one.
#pragma once

void entry_trace_resume();
void entry_trace_start();
void entry_trace_section();
// Contours for the front end's contour dialog (see plot_contour_auto).
void entry_contour_auto(bool automatic, int& count, float& first, float& increment, float& last, int& error,
                        int mode);
void entry_density_solve();
// Runs the aquitard fits; `argument` is the front end's and is passed on.
void entry_aquitard_fit(int argument);
