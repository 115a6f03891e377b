// Wells, line-sinks, doublets and superposition: the services the rest of
// the core calls.
#pragma once

#include <string_view>

#include "command/types.h"

// Command modules.
void given_input();
void well_input();
void linesink_input();
void droot_input();
void doublet_input();
// REFE: `hand_back` is set when the line it stopped on is a top-level
// command that the caller must look up again.
void reference_input(bool& hand_back);

// The core-wide current layer (1 after initialisation).
int layer_get_current();
// Makes `layer` current after checking it against the layers in use.
void layer_set_current(int layer);
// true: the upper boundary of the layer is used for leakage; false: lower.
void layer_set_leakage_boundary(bool upper);

// Model time and time steps.
void time_set_current(double time);
double time_get_current();
void time_advance(int step);
void time_set_step(int step);
void time_set_step_length(double length);
double time_get_step_length();
void time_set_step_count(int count);
int time_get_step_count();
void time_set_save_file(int length, std::string_view name);

// Resets every element module and the solution state.
void field_reset_all();
void field_draw_layout(int layer);
// Lets the front end send its changed elements before a solve.
void cmd_sync_with_front_end();
void doublet_zero_strengths();

// The five time values at the head of a solution file: model time,
// solution-file time value, number of steps, current step, step length.
void time_header_transfer(int mode, int unit, int& error);
// Marks every table that the front end mirrors as changed by the core.
void field_set_changed_all(bool changed);
