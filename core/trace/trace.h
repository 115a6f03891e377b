// Pathline tracing and sections: the services the rest of the core calls.
#pragma once

#include <cstdint>

// TRAC, CURS, RESU: the TRACE module entered fresh or resumed.
void trace_input(float* swork, int grid_capacity, int32_t* iwork, int32_t* iwork_half2, int length);
void trace_resume(float* swork, int grid_capacity, int32_t* iwork, int32_t* iwork_half2, int length);
// SEC: the section module.
void section_input();
// The TRACE module in section mode.
void trace_section_entry(float* swork, int grid_capacity, int32_t* iwork, int32_t* iwork_half2, int length);

// The current vertical section: its number of points, the horizontal plot
// coordinate of section point i (1..n) and the vertical exaggeration.
int section_point_count();
float section_abscissa(int i);
float section_vfac();
// The section module's settings and points as pathline files carry them:
// three point counts (kept equal), eight reals and one word of settings,
// and three point arrays.
inline constexpr int kSectionMaxPoints = 5000;
struct SectionState {
  int32_t counts[3];
  float settings[8];
  int32_t extra;
  float points[3][kSectionMaxPoints];
};
SectionState& section_state();
// Back to the start settings: counts 20, 20, 20 and the reals 1, -1, 0, 1,
// 0, 2, 1, 0, 0 (model reset).
void section_state_reset();

// Back to the TRACE settings at start (the model reset).
void trace_reset();
// The tracer's element counts: double-root elements, the first entry of the
// zone module's per-layer zone counts, and the curvilinear elements of all
// geometry strings.
int trace_droot_count();
int trace_zone_count();
int trace_curvi_count();

// ---------------------------------------------------------------------------
// The pathline engine's stepping services (used by the density convection)
// ---------------------------------------------------------------------------

// The stop settings: a pathline ends with code 201 when the velocity falls
// below its value (with the switch off: when it is zero), 202 when the
// distance travelled, 203 when the time travelled and 204 when the head
// reaches its value, each only while its switch is on.
struct TraceStopSettings {
  bool velocity = false, distance = false, time = false, head = false;
  float velocity_value = 0.0f, distance_value = 0.0f, time_value = 0.0f, head_value = 0.0f;
};
TraceStopSettings& trace_stop_settings();
// Step lengths and neighbourhood distance from the plot-window diagonal,
// unless they were set explicitly.
void trace_steps_from_window();
// The pore velocity at a point of the current layer, density terms included
// where density is on.
void trace_velocity(float x, float y, float z, float& vx, float& vy, float& vz);
// One pathline being stepped: the point, the distance and time travelled,
// and the model time.
struct TracePath {
  float x = 0, y = 0, z = 0;
  float distance = 0, travel = 0;
  float time = 0;
};
// Checks a start point; done with a code when the pathline cannot start
// there (1 outside the saturated aquifer, 201 zero velocity, others).
void trace_advance_first(const TracePath& path, bool& done, int& code);
// Advances the pathline by one step; done with a code when it ends (1 out
// of the saturated aquifer; 101, 102, 104 in a sink or at an element or
// layer crossing; 201..204 a stop setting reached, 203 the travel time).
void trace_next_step(bool first_step, TracePath& path, float factor, bool& done, int& code);
