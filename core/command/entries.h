// Entry routines of the core for its front end: each runs one piece of the
// core without a command line, handing the core's work storage to one
// routine of another module.  The front end calls them between calls of
// the main program, never during one.
#pragma once

#include "solve/record_layer.h"

void entry_trace_resume();
void entry_trace_start();
void entry_trace_section();
// Contours for the front end's contour dialog (see plot_contour_auto).
void entry_contour_auto(bool automatic, int& count, float& first, float& increment, float& last, int& error,
                        int mode);
void entry_varel_restart(IoMode mode, int unit, int& error);
// The default grid file "tvdflt.ra", a scratch file of the run (in its own
// folder, see unit_open_scratch): the grid values alone.  The read
// takes them back only while the file holds the present grid's values as
// this run wrote them (grid_values_saved); a read that fails leaves no
// grid.  The write marks the file as holding them when it succeeds.
void grid_default_read();
// The values alone to the default file, and whether it holds them now.
void grid_default_save();
// grid_default_save after the plot device's restart and the pen defaults;
// the contour plot is marked as cleared.
void grid_default_write();
void grid_default_write_computed();
void entry_idle();
void entry_contours_draw();
void entry_warel_prepare();
void entry_density_solve();
void entry_varel_prepare();
// Runs the aquitard fits; `argument` is the front end's and is passed on.
void entry_aquitard_fit(int argument);
