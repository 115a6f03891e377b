// The pathline engine: its settings, the velocity at a point, the stepping
// with its stop rules, the element buffers and crossings, and the listing
// of traced points.
//
// Positions are (x, y, z) in single precision, times and lengths too.  A
// point's layer is that of aquifer_layer_of_elevation: L >= 1 inside layer
// L, -L inside the separating boundary below layer L, 0 outside the
// aquifer.
//
// Event and stop codes of a step:
//     0  nothing happened            101  the step changed layer
//     1  outside the saturated       102  a well was met
//        aquifer (stop)              103  a line element was met
//     2  outside the window (stop)   104  a curvilinear element was met
//     3  outside the section limits  201  velocity too small (stop)
//        (stop)                      202  distance reached (stop)
//                                    203  time reached (stop)
//                                    204  head reached (stop)
//                                    205  looping (stop, set by the driver)
//   Codes 102 to 104 stop the path when the element says so.  One further
//   stop: 206, a path that has taken the most steps a path may take
//   (200000); it ends with a report of its own.
#pragma once

#include <cstdint>

#include "command/types.h"
#include "framework/capacities.h"

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

// The stop rules: four switches, then their four values (the variable-
// density convection saves and restores them as one block).
struct TraceStopSettings {
  bool velocity_on = false;
  bool distance_on = false;
  bool time_on = false;
  bool head_on = false;
  float velocity = 0.0f;
  float distance = 0.0f;
  float time = 0.0f;
  float head = 0.0f;
};

inline constexpr int kTraceLayers = kModelMaxLayers;
inline constexpr int kTraceBoundaries = kModelMaxBoundaries;

// The record of pathline settings.  Each of the four lengths max_step,
// min_step, neighbourhood and loop_distance is its factor times the window
// diagonal at the moment it was last derived, unless its fixed flag is set.
struct TraceSettings {
  float max_step = 0.0f;
  float min_step = 0.0f;
  float neighbourhood = 0.0f;
  float max_step_factor = 0.008f;
  float min_step_factor = 0.0015f;
  float neighbourhood_factor = 0.005f;
  float increase_factor = 1.2f;
  float decrease_factor = 0.8f;
  bool forward = true;
  bool max_step_fixed = false;
  bool min_step_fixed = false;
  bool neighbourhood_fixed = false;
  TraceStopSettings stops;
  int loop_steps = 20;
  float loop_distance = 0.0f;
  float loop_distance_factor = 0.0045f;
  bool loop_distance_fixed = false;
  bool marker_time_on = false;
  bool marker_conc_on = false;
  float marker_interval = 0.1f;
  float marker_size_factor = 0.03f;
  bool write_on = false;
  float write_interval = 1.0f;
  bool retardation_on = false;
  float retardation_layer[kTraceLayers + 1] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};      // 1..6
  float retardation_boundary[kTraceBoundaries + 1] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};     // 1..5
  float initial_concentration = 1.0f;
  bool decay_on = false;
  float decay_coefficient = 0.0f;
  bool cursor_on = true;
};

TraceSettings& trace_settings();
TraceStopSettings& trace_stop_settings();
// The settings after reset: the four factors 0.01, 0.002, 0.01, 0.006, the
// fixed flags cleared, every stop rule, marker, listing, retardation and
// decay setting back to its start value.  The four lengths stay (the next
// derivation replaces them) and so does cursor_on.
void trace_settings_reset();
// Derives each length whose fixed flag is clear from the window diagonal.
void trace_steps_from_window();
bool trace_get_cursor_on();
bool trace_forward_get();
// Stores the previous direction in `previous`, then sets it.
void trace_set_direction(bool forward, bool& previous);
// 0.01 times min_step: the margin of the well cut.
float trace_min_step_hundredth();
// The plan (b) and section (a) window slots: copies of the window.
void trace_window_save_a();
void trace_window_restore_a();
void trace_window_save_b();
void trace_window_restore_b();

// The section view as the engine sees it: whether TRACE works in a
// vertical section, the right edge of the window and VFAC; and the
// streamline's per-layer entry and exit abscissae (layers 1..6) that limit
// paths traced in the section.
bool trace_section_mode_get();
float trace_window_x2_get();
float trace_section_vfac_get();
bool trace_streamline_section_on();
void trace_streamline_section_set(bool on);
float& trace_streamline_layer_entry(int layer);
float& trace_streamline_layer_exit(int layer);

// ---------------------------------------------------------------------------
// Element buffers
// ---------------------------------------------------------------------------

inline constexpr int kTracePointCapacity = 2000;
inline constexpr int kTraceLineCapacity = 2000;
inline constexpr int kTraceCurviCapacity = 900;

// Element kinds of the buffers.  Wells are always kind 2.
enum TraceKind : int { kTraceSink = 1, kTraceLeaky = 2, kTraceImpermeable = 3, kTraceCrack = 4, kTraceDrain = 5 };

// Fills the three buffers from the element tables: wells; line-sinks,
// double-root elements and the sides of the aquifer property polygons;
// curvilinear elements.  0 on success; 1 when a buffer would overflow (the
// buffers keep their previous contents).
int TRFILL();
// Entries in use (after the last fill) and read access, elements 1..count.
int trace_point_count();
int trace_line_count();
int trace_curvi_buffer_count();
struct TracePointElement {
  float x, y, top;
  int kind, layer;
  float radius;
};
struct TraceLineElement {
  float x1, y1, x2, y2, top;
  int kind, layer;
  float length, angle, width, porosity;
};
// A curvilinear element: its end nodes, kind and layer, its complex arc
// coefficient gamma and real arc parameter (zero for a straight element),
// its directions at the start and the end, shape 1 straight or 2 curved,
// chord length and angle, and the band width and porosity at its start,
// middle and end.
struct TraceCurviElement {
  float x1, y1, x2, y2;
  int kind, layer;
  PointSp gamma;
  float arc;
  float end_angle[2];
  int shape;
  float length, angle;
  float width[3], porosity[3];
};
TracePointElement trace_point_element(int i);
TraceLineElement trace_line_element(int i);
TraceCurviElement trace_curvi_element(int i);
// The curvilinear family's part of the fill (implemented in its folder):
// the number of elements it appends, and the elements themselves appended
// at out[n], out[n + 1], ... (n raised by one each), every string in
// order; false when `capacity` entries do not hold them.
int curvi_trace_element_count();
bool curvi_trace_elements(int& n, TraceCurviElement* out, int capacity);
// Whether the buffers were filled at least once since the start.
bool trace_buffers_filled();
// The buffers of the model as it stands: filled again (TRFILL) unless they
// were filled since the model last changed.  0, or 1 when a buffer cannot
// hold the model's elements (the buffers are then empty).
int trace_buffers_refresh();
// The buffers empty and never filled, as at the start, with the caches of
// the searches on them cleared.
void trace_buffers_empty();
// The buffers' invariants, which trace_tables_check states as rules: each
// count within its buffer; every well of a layer 1..6 and of positive
// radius, every line of a layer and a kind of the buffers.
class TableCheck;
void trace_tables_check(TableCheck& check);

// The first well of the buffer in the layer of the point's elevation whose
// horizontal distance from (x, y) is at most `limit`: its number, else 0.
int trace_find_point_element_near(float x, float y, float z, float limit);
// The porosity entry of line element i, and the porosity (width) of
// curvilinear element i at the abscissa of (x, y), interpolated from its
// stations.
float trace_line_porosity(int i);
float trace_curvi_porosity_at(int element, float x, float y);
float trace_curvi_width_at(int element, float x, float y);
// The element coordinate Z of (x, y) for curvilinear element i (through the
// one-entry cache).
PointSp trace_curvi_local_coordinate(int element, float x, float y);
// The chord coordinates of the element point at the abscissa X of `z`
// (clamped to [-1, 1]; `z` becomes (X, 0) when its imaginary part exceeds
// 1e-5) and of the points X + ir and X - ir across it: for a curved element
// the root nearer to the element point.
void trace_curvi_element_points(int element, PointSp& z, float r, PointSp& on, PointSp& plus, PointSp& minus);
// In the element's layer: true with the local distance of (x, y) from the
// element in units of half its chord; else false and 0.
bool trace_curvi_element_distance(int element, float x, float y, float z, float& distance);

// ---------------------------------------------------------------------------
// Element crossings
// ---------------------------------------------------------------------------

// The nearest well of the point's layer whose radius holds (x, y): true
// with its number and the stop flag (a well always stops the path).
bool trace_find_capturing_well(float x, float y, float z, int& element, bool& stop);
// The first line element that the step from P1 to P2 crosses, else the one
// whose band holds the test point (P2, or P1 when `start_only`) nearest;
// elements of another layer than the test point's are skipped.  True with
// the element and whether it stops the path.
bool trace_find_crossed_line(bool start_only, float x1, float y1, float z1, float x2, float y2, float z2, int& element,
                             bool& stop);
// The elevation at which a path continues after its step crosses line
// element `element`; true when the crossing rule applied (z2 then moved).
bool trace_line_crossing_elevation(int element, float x1, float y1, float z1, float x2, float y2, float& z2);
// The cut of a step that enters or leaves the band of a line element (and
// of a curvilinear element): the end point moves back along the step so
// that the step ends just past the band's edge, never longer than min_step.
void TRLINEMOVE(int element, float x1, float y1, float z1, float& x2, float& y2, float& z2);
void TRCUMOVE(int element, float x1, float y1, float z1, float& x2, float& y2, float& z2);
// The curvilinear twins of the line search and crossing elevation.
bool trace_find_crossed_curvi(bool start_only, float x1, float y1, float z1, float x2, float y2, float z2,
                              int& element, bool& stop);
bool trace_curvi_crossing_elevation(int element, float x1, float y1, float z1, float x2, float y2, float& z2);
// Clears the one-entry caches of the searches (the buffers or the flow
// field changed).
void trace_caches_clear();

// ---------------------------------------------------------------------------
// Velocity, stepping and paths
// ---------------------------------------------------------------------------

// The average pore velocity at (x, y, z): the specific discharge divided by
// the porosity (of an element band holding the point, else of the zone) and
// by the retardation when retardation is on.  Zero outside the aquifer, and
// where the porosity is not positive or the flow field gives no finite
// value (such a point stops a path as a point without velocity).
void trace_velocity(float x, float y, float z, float& vx, float& vy, float& vz);
// The specific discharge alone, and the velocity of a given discharge.
void trace_discharge_3d(float x, float y, float z, float& qx, float& qy, float& qz);
void trace_velocity_from_discharge(float x, float y, float z, float qx, float qy, float qz, float& vx, float& vy,
                                   float& vz);

// Decides what becomes of a step from P1 to the proposed P2: keeps it in
// the saturated aquifer, moves it across layer boundaries and elements,
// cuts it at wells and bands, and applies the window, section and stop
// rules.  In point mode P1 alone is checked.  `moved` tells that P2 was
// moved vertically across an element (the remaining rules then wait for
// the next step).
struct TraceAdvance {
  bool moved = false;
  bool stop = false;
  int code = 0;
};
TraceAdvance trace_advance(bool point_mode, float x1, float y1, float z1, float& x2, float& y2, float& z2, float s,
                           float distance, float distance0, float time, float time0, float speed);
// The start-point test: true, with the failure written and the code, when
// no path can start at the point.
bool trace_check_start_point(float x, float y, float z, float s, float distance, float time, int& code);
// The cut of a step at the radius of well `element`.
void trace_cut_step_at_well(int element, float x1, float y1, float z1, float& x2, float& y2, float& z2);
// C0 exp((t0 - t) k), the exponent capped at 40 (with two error lines).
float trace_decay(float c0, float t, float t0);

// The state of a path: position, horizontal length along it (the abscissa
// in a section view), three-dimensional length, time and concentration.
struct TracePathState {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float s = 0.0f;
  float distance = 0.0f;
  float time = 0.0f;
  float concentration = 0.0f;
};
// One predictor-corrector step of the path.  `new_path` on the first step
// of a path.  The model time is left at the new point's time.
void trace_take_step(bool new_path, TracePathState& p, bool& stop, int& code);

// Traces one path from the state until a stop rule ends it; the state is
// that of the last point on return, `code` the code that ended the path.
void trace_pathline_from_point(TracePathState& p, int& code);
// N paths traced backward in time from the circle of radius (radius +
// max_step) around a well.
void trace_pathlines_around_well(float x, float y, float z, float start_time, float radius, int n);
// The line type of a layer's paths: 1 -> 4, 2 -> 5, 3 -> 6, 4 -> 2, else 1.
void trace_set_line_type_for_layer(int layer);

// ---------------------------------------------------------------------------
// Listing
// ---------------------------------------------------------------------------

// One listing step: with `heading` the heading and the start point, else
// the point when the length along the path has reached the next listing
// distance.  Nothing while listing is off.
void trace_list_point(bool heading, int layer, float x, float y, float z, float s, float distance, float time,
                      float concentration);
// The termination message of the code (1, 201 to 206), or nothing.
void trace_termination_message(int code);
