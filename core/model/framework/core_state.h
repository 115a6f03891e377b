// Core-wide settings beside the field functions: the current layer, the
// boundary at which leakage is reported, the model time with the settings of
// transient runs, the base name of the transient solution files and the
// elevation of the grid plane.
//
// Layers are 1..6.  The upper boundary of layer L is boundary L, its lower
// boundary L + 1.  The values live for the whole run; the model reset puts
// back only the current layer and the leakage boundary.
#pragma once

#include <string>
#include <string_view>

#include "records/record_layer.h"

// Every value below back to its start value (the core-wide reset).
void core_state_reset();

// ---------------------------------------------------------------------------
// Current layer and leakage boundary
// ---------------------------------------------------------------------------

// The layer in which commands and evaluations work (1 at start).
int layer_get_current();
// Makes `layer` current as it is (the front end is told); the commands
// set it through aquifer_layer_set_current (aquifer/zones.h), which holds
// it to the layers in use.
void layer_set_current_raw(int layer);

// true: leakage at the upper boundary of the current layer (at start);
// false: at its lower boundary.
bool layer_get_leakage_boundary();
// Sets the switch and reports it with an output line.  false while the
// reader's illegal flag is set (an unreadable ON/OFF word) changes nothing
// and writes nothing.
void layer_set_leakage_boundary(bool upper);

// ---------------------------------------------------------------------------
// Model time and time steps
// ---------------------------------------------------------------------------

double time_get_current();
float time_get_current_sp();
// The current time becomes the previous one, then `time` becomes current.
void time_set_current(double time);
void time_set_current_sp(float time);
// The model time set by a command (TIME of the interpreter, of TRACE and of
// VDEN, the end of a convection): time_set_current, and when the time
// moved the model is marked changed (the transient wells and the storage
// give other results).  The setters above move it for a moment inside a
// computation and put it back, which changes nothing.
void time_set_model(double time);
void time_set_model_sp(float time);
// The current time becomes the time before the last setter call.
void time_restore();
// The second time value of the solution file (1.0 at start).
float time_get_aux_sp();
float time_identity_sp(float time);
// Step `step` of a transient run: the step number, the step-taken switch,
// and the current time advanced by the step length (the previous time is
// not kept).
void time_advance_step(int step);
// Set once a time step has been taken; never cleared.
bool time_step_taken();
double time_get_step_length();
void time_set_step_length(double length);
int time_get_step_count();
void time_set_step_count(int count);
int time_get_step();
void time_set_step(int step);

// The base name of the transient solution files: name(1:length) is kept
// (256 characters at most); a length of zero or less keeps the length with
// an empty name.  Until a name is given the getter answers "dflttmfn"
// (length 8).
void time_set_save_name(int length, std::string_view name);
void time_get_save_name(int& length, std::string& name);

// The five values at the head of a solution file, in this order: model
// time, solution-file time value, number of steps, current step, step
// length, in the record layer's `mode`.
void time_header_transfer(IoMode mode, int unit, int& error);

// ---------------------------------------------------------------------------
// Grid elevation
// ---------------------------------------------------------------------------

struct GridElevation {
  bool set = false;   // an elevation or a choice has been given
  float value = 0.0f;
  bool top = false;   // ELEV TOP: the top of the layer
  bool base = false;  // ELEV BASE: the base of the layer
};

// Stores the elevation and the two choices; the switch becomes set.
void field_set_grid_elevation(float elevation, bool top, bool base);
// The stored values and the switch (field_grid_elevation_get,
// aquifer/zones.h, gives the default of a grid without the switch).
const GridElevation& field_grid_elevation();
