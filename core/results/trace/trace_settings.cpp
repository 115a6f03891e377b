// The pathline settings, the window slots of TRACE and the section state.
#include <algorithm>

#include "aquifer/aquifer.h"
#include "draw/plot_blocks.h"
#include "draw/plot_window.h"
#include "trace/trace.h"
#include "trace/trace_module.h"
#include "trace/trace_store.h"

namespace {

// Holds the settings and view state that the tracing code shares through accessors: step lengths,
// the two saved windows, the streamline's passage through the layers, and the section's points,
// curves and VFAC. The state sits in function-local statics, and accessors that return references
// let callers write straight into it. Layer and point numbers count from 1 and are clamped before
// they index an array. Two resets divide the work: trace_settings_reset spares the lengths and the
// cursor switch, while trace_module_reset restores just those settings and empties the remaining
// module state.
struct TraceSettingsState {
  TraceSettings settings;
  float plan_window[4] = {};
  float section_window[4] = {};
  bool streamline_section_on = false;
  float streamline_entry[kTraceLayers + 1] = {};
  float streamline_exit[kTraceLayers + 1] = {};
};

TraceSettingsState& state() {
  static TraceSettingsState s;
  return s;
}

// The per-layer curves of the section: 5000 points per layer, so that every
// section the point arrays can hold has its curves.
struct SectionCurves {
  float top[kSectionLayers][kSectionMaxPoints] = {};
  float base[kSectionLayers][kSectionMaxPoints] = {};
};

SectionCurves& curves() {
  static SectionCurves c;
  return c;
}

void save_window(float* slot) { plot_window_get(slot[0], slot[1], slot[2], slot[3]); }
void restore_window(const float* slot) { plot_window_store(slot[0], slot[1], slot[2], slot[3]); }

}  // namespace

TraceSettings& trace_settings() { return state().settings; }
TraceStopSettings& trace_stop_settings() { return state().settings.stops; }

// The assignment of start overwrites the whole structure, so a setting that must survive has to be
// copied out before it and put back after it. Everything else, the stop settings included, returns
// to its default.
void trace_settings_reset() {
  TraceSettings& t = trace_settings();
  const TraceSettings start;
  // The lengths and the cursor switch stay; the factors take their reset
  // values, which differ from those at program start.
  const float max_step = t.max_step, min_step = t.min_step, neighbourhood = t.neighbourhood;
  const float loop_distance = t.loop_distance;
  const bool cursor_on = t.cursor_on;
  t = start;
  t.max_step = max_step;
  t.min_step = min_step;
  t.neighbourhood = neighbourhood;
  t.loop_distance = loop_distance;
  t.cursor_on = cursor_on;
  t.max_step_factor = 0.01f;
  t.min_step_factor = 0.002f;
  t.neighbourhood_factor = 0.01f;
  t.loop_distance_factor = 0.006f;
}

void trace_reset() { trace_settings_reset(); }

// Complements trace_settings_reset: of the settings only the lengths and the cursor switch are
// restored, and the factors keep their present values. A full restart of the settings needs both
// functions.
void trace_module_reset() {
  TraceSettings& t = trace_settings();
  const TraceSettings start;
  t.max_step = start.max_step;
  t.min_step = start.min_step;
  t.neighbourhood = start.neighbourhood;
  t.loop_distance = start.loop_distance;
  t.cursor_on = start.cursor_on;
  TraceSettingsState& s = state();
  // The settings are part of the state replaced on the next line, so they are carried across it;
  // without this copy the direction, factors and stops would be lost too.
  const TraceSettings kept = s.settings;
  s = TraceSettingsState{};
  s.settings = kept;
  trace_buffers_empty();
  trace_module_values_reset();
  section_module_reset();
  trace_section_input_reset();
  trace_transport_reset();
  trace_recording_reset();
}

// Lengths marked as fixed are left alone; the others follow the window. It has to run again after
// a window change for them to match the new view.
void trace_steps_from_window() {
  TraceSettings& t = trace_settings();
  if (!t.max_step_fixed) t.max_step = plot_window_scaled(t.max_step_factor);
  if (!t.min_step_fixed) t.min_step = plot_window_scaled(t.min_step_factor);
  if (!t.neighbourhood_fixed) t.neighbourhood = plot_window_scaled(t.neighbourhood_factor);
  if (!t.loop_distance_fixed) t.loop_distance = plot_window_scaled(t.loop_distance_factor);
}

bool trace_get_cursor_on() { return trace_settings().cursor_on; }
bool trace_forward_get() { return trace_settings().forward; }

// Hands back the old direction, so a caller can switch it for one trace and then restore it.
void trace_set_direction(bool forward, bool& previous) {
  previous = trace_settings().forward;
  trace_settings().forward = forward;
}

float trace_min_step_hundredth() { return 0.01f * trace_settings().min_step; }

void trace_window_save_a() { save_window(state().section_window); }
// Besides the limits this marks the window as a section window; trace_window_restore_b stores the
// plan limits without touching that mark.
void trace_window_restore_a() {
  restore_window(state().section_window);
  plot_window_section_set(true);
}
void trace_window_save_b() { save_window(state().plan_window); }
void trace_window_restore_b() { restore_window(state().plan_window); }

bool trace_section_mode_get() { return section_mode_get(); }

// The right edge of the window in force at the call, about which reversed sections are mirrored.
float trace_window_x2_get() {
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  return x2;
}

float trace_section_vfac_get() { return section_vfac(); }
bool trace_streamline_section_on() { return state().streamline_section_on; }
void trace_streamline_section_set(bool on) { state().streamline_section_on = on; }

// The arrays have one slot more than there are layers, so the layer number is the index. Clamping
// maps layer 0 or a negative one to the slot of layer 1, so a writer must filter such layers first
// or it overwrites layer 1.
float& trace_streamline_layer_entry(int layer) {
  return state().streamline_entry[std::clamp(layer, 1, kTraceLayers)];
}

float& trace_streamline_layer_exit(int layer) { return state().streamline_exit[std::clamp(layer, 1, kTraceLayers)]; }

// ---------------------------------------------------------------------------
// Section state
// ---------------------------------------------------------------------------

SectionState& section_state() {
  // Filled once, on first use. The counts start at 20 although the points are still zero, so a
  // count above zero does not prove that a streamline was picked.
  static SectionState s = [] {
    SectionState start{};
    start.counts[0] = start.counts[1] = start.counts[2] = 20;
    const float settings[8] = {1.0f, -1.0f, 0.0f, 1.0f, 0.0f, 2.0f, 1.0f, 0.0f};
    std::copy(settings, settings + 8, start.settings);
    return start;
  }();
  return s;
}

// Restores counts, settings and the mode word, but leaves the point arrays and the curves as they
// are.
void section_state_reset() {
  SectionState& s = section_state();
  for (int32_t& c : s.counts) c = 20;
  const float settings[8] = {1.0f, -1.0f, 0.0f, 1.0f, 0.0f, 2.0f, 1.0f, 0.0f};
  std::copy(settings, settings + 8, s.settings);
  s.extra = 0;
}

// Bounds the stored count so that loops over it stay inside the point arrays: a count of -3 gives
// 0, and one that is too large gives kSectionMaxPoints.
int section_point_count() { return std::clamp<int>(section_state().counts[0], 0, kSectionMaxPoints); }

// A distance along the streamline once the section is built; between picking and building,
// points[0] still holds plan x.
float section_abscissa(int i) { return section_state().points[0][std::clamp(i, 1, kSectionMaxPoints) - 1]; }

float section_vfac() { return section_state().settings[kSectionVfac]; }

SectionAxis section_axis() { return SectionAxis{section_point_count(), section_state().points[0], section_vfac()}; }

// The mode word is true when its lowest bit is set (a flag of the files).
bool section_mode_get() { return (section_state().extra & 1) != 0; }
// -1 has its lowest bit set, so section_mode_get reads it as on.
void section_mode_set(bool on) { section_state().extra = on ? -1 : 0; }

// Numbers outside the arrays land on the nearest edge entry, for writing as well as reading: i = 0
// addresses point 1.
float& section_curve(int i, int layer) {
  return curves().top[std::clamp(layer, 1, kSectionLayers) - 1][std::clamp(i, 1, kSectionMaxPoints) - 1];
}

float& section_curve_base(int i, int layer) {
  return curves().base[std::clamp(layer, 1, kSectionLayers) - 1][std::clamp(i, 1, kSectionMaxPoints) - 1];
}
