// Core-wide settings: current layer, leakage boundary, model time, time
// steps, transient-save name and grid elevation.
#include "framework/core_state.h"

#include <algorithm>
#include <cstring>

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "framework/model_changes.h"
#include "framework/section_io.h"
#include "records/record_layer.h"

namespace {

// Holds the run's shared settings in one object, g_core, which the functions below read and write
// directly. The time setters remember a single earlier time for time_restore, while time_set_model
// also reports a real change to the solver. The solution file header is read and written through
// the same fields. Nothing here locks the object or checks the layer's range.
constexpr int kSaveNameLength = 256;

struct CoreState {
  int layer = 1;
  bool leakage_upper = true;
  double time = 0.0;
  double previous_time = 0.0;
  double file_time = 1.0;
  int32_t step_count = 0;
  int32_t step = 0;
  double step_length = 0.0;
  bool step_taken = false;
  char save_name[kSaveNameLength];
  int save_length = 8;
  bool default_name = true;
  GridElevation elevation;
};

// The name buffer is blank-padded, not null-terminated, so its text is valid only together with
// save_length.
CoreState start_state() {
  CoreState s{};
  std::memset(s.save_name, ' ', sizeof s.save_name);
  return s;
}

CoreState g_core = start_state();

}  // namespace

int layer_get_current() { return g_core.layer; }

void layer_set_current_raw(int layer) {
  g_core.layer = layer;
  gui_noop_layer(layer);
}

bool layer_get_leakage_boundary() { return g_core.leakage_upper; }

void layer_set_leakage_boundary(bool upper) {
  if (!upper && cmd_flags().illegal) return;
  g_core.leakage_upper = upper;
  msg_text(kMsgOutput, upper ? "UPPER BOUNDARY SET OF THE AQUIFER FOR LEAKAGE COMPUTATION"
                             : "LOWER BOUNDARY SET OF THE AQUIFER FOR LEAKAGE COMPUTATION");
  gui_noop_layer(g_core.layer);
}

double time_get_current() { return g_core.time; }
float time_get_current_sp() { return static_cast<float>(g_core.time); }

// Only one earlier time is kept. From 5, setting 8 and then 9 leaves 8 as the time to restore, so
// nested temporary changes must save their own.
void time_set_current(double time) {
  g_core.previous_time = g_core.time;
  g_core.time = time;
}

void time_set_current_sp(float time) { time_set_current(time); }

void time_set_model(double time) {
  // The comparison must come before the setter, which overwrites the time it is compared with.
  const bool moved = time != time_get_current();
  time_set_current(time);
  if (moved) solve_model_changed();
}

void time_set_model_sp(float time) { time_set_model(time); }
void time_restore() { g_core.time = g_core.previous_time; }
float time_get_aux_sp() { return static_cast<float>(g_core.file_time); }
float time_identity_sp(float time) { return time; }

// The previous time is left alone: after setting 10 from 0, a step of 5 gives 15, and time_restore
// then returns to 0, not 10.
void time_advance_step(int step) {
  g_core.step = step;
  g_core.step_taken = true;
  g_core.time += g_core.step_length;
}

bool time_step_taken() { return g_core.step_taken; }
double time_get_step_length() { return g_core.step_length; }
void time_set_step_length(double length) { g_core.step_length = length; }
int time_get_step_count() { return g_core.step_count; }
void time_set_step_count(int count) { g_core.step_count = count; }
int time_get_step() { return g_core.step; }
void time_set_step(int step) { g_core.step = step; }

void time_set_save_name(int length, std::string_view name) {
  std::memset(g_core.save_name, ' ', kSaveNameLength);
  // Limits the copy to the buffer and to the characters the view really has; a negative length
  // copies nothing.
  const int n = std::clamp(length, 0, std::min(kSaveNameLength, static_cast<int>(name.size())));
  std::memcpy(g_core.save_name, name.data(), n);
  g_core.save_length = length;
  g_core.default_name = false;
}

// The default is written into the buffer on each call until a name is set. `length` returns the
// stored length as it was given, while the text is limited to the buffer: a stored 300 comes back
// with 256 characters.
void time_get_save_name(int& length, std::string& name) {
  if (g_core.default_name) {
    std::memset(g_core.save_name, ' ', kSaveNameLength);
    std::memcpy(g_core.save_name, "dflttmfn", 8);
    g_core.save_length = 8;
  }
  length = g_core.save_length;
  name.assign(g_core.save_name, std::clamp(length, 0, kSaveNameLength));
}

// One list serves both directions, so the order and widths here are the file's layout. Reading
// sets the time directly: the previous time stays and the model is not marked changed.
void time_header_transfer(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  s.r8("time", g_core.time);
  s.r8("file_time", g_core.file_time);
  s.i4("step_count", g_core.step_count);
  s.i4("step", g_core.step);
  s.r8("step_length", g_core.step_length);
}

// Replaces the whole record, so a choice of top or base from an earlier call does not survive.
void field_set_grid_elevation(float elevation, bool top, bool base) {
  g_core.elevation = GridElevation{true, elevation, top, base};
}

const GridElevation& field_grid_elevation() { return g_core.elevation; }

void core_state_reset() { g_core = start_state(); }
