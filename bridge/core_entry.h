// Calls of a front end into the core.
//
// The front end runs the core only through these entries, never during
// another core call.
#pragma once

#include <cstdint>

// Runs the core's main program: mode 1 (initialise the tables and limits)
// when `initialise` is set, else mode 2 (the start-up command file
// "Initaem.dat", then the command loop) when `startup` is set, else mode 0
// (the command loop on the console's pending input).
void core_run_main(bool initialise, bool startup);

// Hands one line of bridge text to the core's file-name routine; SWITCH
// takes the name of the command file from it while the console runs a file.
void core_set_input_line(const int32_t* text, int n);

// The start-up grid, run once after initialisation: with no grid, the
// default grid over the core's window; the grid goes to the default grid
// file "tvdflt.ra".
void core_startup_grid();

// Ends the run as the STOP command does: ends a plot recording and closes
// and deletes the console's scratch files.
void core_end_run();
