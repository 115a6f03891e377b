// The pathline driver: the predictor-corrector step with its size control,
// and the paths built from it (one from a point, or a ring around a well).
//
// A step of length h from P0 follows the velocity V0 at P0 to P1, probes
// on with the velocity V1 at P1 to P2, and then takes the corrected step
// P0 + h Vm/|Vm| with Vm = (V0 + V1)/2.  Each proposal goes through the
// step advance; a proposal it changes makes the step start again at the
// minimum step (or, after the probe, at a decreased step).  Steps grow by
// the increase factor from one accepted step to the next.
#include <algorithm>
#include <cmath>
#include <complex>

#include "aquifer/aquifer.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "draw/plot_device.h"
#include "draw/plot_window.h"
#include "framework/core_state.h"
#include "positions/model_origin.h"
#include "trace/trace.h"
#include "trace/trace_store.h"

namespace {

// Restarts of one step before it falls back on the minimum step (with a
// decrease factor of 1 or more, or a minimum step of 0, the size control
// alone would not end).
constexpr int kMaxRestarts = 50;
// Steps of one path; a path that has not ended by then is stopped.
constexpr int kMaxPathSteps = 200000;
// Markers put on one path; more are not drawn or recorded.  A marker
// interval far below the time of a step would otherwise put millions on
// every step, each into the recording file and onto the canvas, without
// end; with the steps of a path bounded (kMaxPathSteps), so is all a path
// writes.
constexpr int kMaxMarkersPerPath = 10000;

struct StepState {
  float distance0 = 0.0f, time0 = 0.0f, concentration0 = 0.0f;
  float last_length = 0.0f;
  int last_code = 0;
};

StepState& step_state() {
  static StepState s;
  return s;
}

struct Vec {
  float x = 0, y = 0, z = 0;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  float horizontal() const { return std::hypot(x, y); }
};

Vec velocity(float x, float y, float z) {
  Vec v;
  trace_velocity(x, y, z, v.x, v.y, v.z);
  return v;
}

// The faster of the two side velocities replaces V1 unless the flow turns
// back across the step (then the path stops).
bool reversal_stops(const TracePathState& p0, float x1, float y1, float z1, const Vec& v0, Vec& v1) {
  const float angle = std::atan2(y1 - p0.y, x1 - p0.x);
  const float half = 0.5f * std::hypot(x1 - p0.x, y1 - p0.y);
  const float f = v0.horizontal() / (v0.horizontal() + v1.horizontal());
  const float xm = p0.x + f * (x1 - p0.x), ym = p0.y + f * (y1 - p0.y), zm = 0.5f * (p0.z + z1);
  const float pi2 = 1.5707964f;
  const float xa = xm + half * std::cos(angle + pi2), ya = ym + half * std::sin(angle + pi2);
  const float xb = xm + half * std::cos(angle - pi2), yb = ym + half * std::sin(angle - pi2);
  const Vec va = velocity(xa, ya, zm), vb = velocity(xb, yb, zm);
  const float across = (xb - xa) * va.x + (yb - ya) * va.y;
  if (trace_forward_get() ? across > 0.0f : across < 0.0f) return true;
  v1 = va.length() > vb.length() ? va : vb;
  return false;
}

}  // namespace

void trace_take_step(bool new_path, TracePathState& p, bool& stop, int& code) {
  const TraceSettings& t = trace_settings();
  StepState& st = step_state();
  if (new_path) {
    st.distance0 = p.distance;
    st.time0 = p.time;
    st.concentration0 = p.concentration;
    st.last_code = 0;
  }
  const float m = new_path ? t.min_step : st.last_length;
  float h = std::max(t.min_step, std::min(t.increase_factor * m, t.max_step));
  if (st.last_code != 0) h = t.min_step;
  const float sign = t.forward ? 1.0f : -1.0f;

  TracePathState p0 = p;
  float x = p0.x, y = p0.y, z = p0.z;
  float speed = 0.0f;
  TraceAdvance accepted;
  for (int restart = 0;; ++restart) {
    if (restart >= kMaxRestarts) h = t.min_step;
    const Vec v0 = velocity(p0.x, p0.y, p0.z);
    const float s0 = v0.length();
    if (!(s0 > 0.0f)) {
      // No velocity at the point: the path ends here; a step direction
      // cannot be formed.
      x = p0.x, y = p0.y, z = p0.z;
      speed = 0.0f;
      accepted = TraceAdvance{false, true, 201};
      break;
    }
    // Predictor.
    float x1 = p0.x + sign * h * v0.x / s0, y1 = p0.y + sign * h * v0.y / s0, z1 = p0.z + sign * h * v0.z / s0;
    TraceAdvance a = trace_advance(false, p0.x, p0.y, p0.z, x1, y1, z1, p0.s + h * v0.horizontal() / s0,
                                   p0.distance + h, st.distance0, p0.time + sign * h / s0, st.time0, s0);
    if (a.code != 0) {
      if (h == t.min_step) {
        x = x1, y = y1, z = z1;
        speed = s0;
        accepted = a;
        break;
      }
      h = t.min_step;
      continue;
    }
    time_set_current_sp(p0.time + sign * h / s0);
    Vec v1 = velocity(x1, y1, z1);
    if (v0.x * v1.x + v0.y * v1.y < 0.0f) {
      const bool reverses = reversal_stops(p0, x1, y1, z1, v0, v1);
      time_set_current_sp(p0.time);
      if (h != t.min_step) {
        h = t.min_step;
        continue;
      }
      if (reverses) {
        msg_text(kMsgOutput, "VELOCITY CHANGED DIRECTIONS AT X,Y,Z: " + fmt_e(map_x(p0.x), 13, 5, 1) + fmt_e(map_y(p0.y), 13, 5, 1) +
                                 fmt_e(p0.z, 13, 5, 1));
        msg_text(kMsgOutput, "PATHLINE TERMINATED");
        x = p0.x, y = p0.y, z = p0.z;
        speed = s0;
        accepted = TraceAdvance{false, true, 0};
        break;
      }
    } else {
      time_set_current_sp(p0.time);
    }
    const float s1 = v1.length();
    if (!(s1 > 0.0f)) {
      // The probe point has no velocity: take the predictor step alone.
      if (h != t.min_step) {
        h = t.min_step;
        continue;
      }
      x = x1, y = y1, z = z1;
      speed = s0;
      accepted = a;
      break;
    }
    // Second predictor: a probe of the next stretch.
    float x2 = x1 + sign * h * v1.x / s1, y2 = y1 + sign * h * v1.y / s1, z2 = z1 + sign * h * v1.z / s1;
    a = trace_advance(false, x1, y1, z1, x2, y2, z2,
                      p0.s + h * v0.horizontal() / s0 + h * v1.horizontal() / s1, p0.distance + 2.0f * h, st.distance0,
                      p0.time + sign * (h / s0 + h / s1), st.time0, s1);
    if (a.code != 0 && h != t.min_step) {
      h = std::max(t.min_step, t.decrease_factor * h);
      continue;
    }
    // Corrector.
    const Vec vm{0.5f * (v0.x + v1.x), 0.5f * (v0.y + v1.y), 0.5f * (v0.z + v1.z)};
    const float sm = vm.length();
    if (!(sm > 0.0f)) {
      if (h != t.min_step) {
        h = t.min_step;
        continue;
      }
      x = x1, y = y1, z = z1;
      speed = s0;
      accepted = TraceAdvance{};
      break;
    }
    float xc = p0.x + sign * h * vm.x / sm, yc = p0.y + sign * h * vm.y / sm, zc = p0.z + sign * h * vm.z / sm;
    a = trace_advance(false, p0.x, p0.y, p0.z, xc, yc, zc, p0.s + h * vm.horizontal() / sm, p0.distance + h,
                      st.distance0, p0.time + sign * h / sm, st.time0, sm);
    if (a.code != 0 && h != t.min_step) {
      h = t.min_step;
      continue;
    }
    x = xc, y = yc, z = zc;
    speed = sm;
    accepted = a;
    break;
  }

  // Accept.
  const float horizontal = std::hypot(x - p0.x, y - p0.y);
  const float length = std::sqrt(horizontal * horizontal + (z - p0.z) * (z - p0.z));
  p.x = x, p.y = y, p.z = z;
  p.s = p0.s + horizontal;
  st.last_length = length;
  p.distance = p0.distance + length;
  if (!accepted.moved && speed > 0.0f) p.time = p0.time + sign * length / speed;
  time_set_current_sp(p.time);
  p.concentration = trace_decay(st.concentration0, p.time, st.time0);
  st.last_code = accepted.code;
  stop = accepted.stop;
  code = accepted.code;
}

namespace {

// The driver's state during one path.
struct PathDraw {
  TracePathState previous;
  PointSp previous_plotted;
  PointSp direction{1.0f, 0.0f};
  float next_time_marker = 0.0f, next_conc_marker = 0.0f;
  int markers = 0;  // put on the path so far
  int current_layer = 0;
  int loop_layer = 0;
  float loop_x = 0, loop_y = 0, loop_z = 0;
  int loop_counter = 0;
};

PointSp plotted(const TracePathState& p) {
  if (!trace_section_mode_get()) return PointSp(p.x, p.y);
  const float h = trace_forward_get() ? p.s : trace_window_x2_get() - p.s;
  return PointSp(h, trace_section_vfac_get() * p.z);
}

int layer_of(const TracePathState& p) { return aquifer_layer_of_elevation(p.x, p.y, p.z); }

void record(int code, const TracePathState& p, int layer) {
  trace_record_point(code, p.x, p.y, layer, p.z, p.s, p.time, p.concentration);
}

// The markers due between the previous point and the new one: each is
// interpolated on the step, recorded and drawn as a tick across the path.
void put_markers(PathDraw& d, const TracePathState& now) {
  const TraceSettings& t = trace_settings();
  if (!(t.marker_interval > 0.0f)) return;
  const bool forward = t.forward;
  while (d.markers <= kMaxMarkersPerPath) {
    const bool time_due = t.marker_time_on && (forward ? now.time >= d.next_time_marker : now.time <= d.next_time_marker);
    const bool conc_due = !time_due && t.marker_conc_on &&
                          (forward ? now.concentration <= d.next_conc_marker : now.concentration >= d.next_conc_marker);
    if (!time_due && !conc_due) return;
    if (d.markers == kMaxMarkersPerPath) {
      // Once per path: the count passes the limit and no marker is due
      // any more on this path.
      msg_text(kMsgError, "+++TOO MANY MARKERS ON ONE PATHLINE (" + fmt_i(kMaxMarkersPerPath, 6) +
                              "); THE REST ARE NOT DRAWN+++");
      ++d.markers;
      return;
    }
    ++d.markers;
    const float marker = time_due ? d.next_time_marker : d.next_conc_marker;
    const float from = time_due ? d.previous.time : d.previous.concentration;
    const float to = time_due ? now.time : now.concentration;
    const float f = to == from ? 1.0f : (marker - from) / (to - from);
    TracePathState m;
    const TracePathState& a = d.previous;
    m.x = a.x + f * (now.x - a.x);
    m.y = a.y + f * (now.y - a.y);
    m.z = a.z + f * (now.z - a.z);
    m.s = a.s + f * (now.s - a.s);
    m.distance = a.distance + f * (now.distance - a.distance);
    if (time_due) {
      m.time = marker;
      m.concentration = a.concentration + f * (now.concentration - a.concentration);
      d.next_time_marker += forward ? t.marker_interval : -t.marker_interval;
    } else {
      m.concentration = marker;
      m.time = a.time + f * (now.time - a.time);
      d.next_conc_marker += forward ? -t.marker_interval : t.marker_interval;
    }
    record(kTraceMarkerPoint, m, layer_of(m));
    const PointSp mp = plotted(m);
    const PointSp np = plotted(now);
    if (np != d.previous_plotted) d.direction = (np - d.previous_plotted) / std::abs(np - d.previous_plotted);
    const PointSp across = PointSp(0.0f, 1.0f) * d.direction * (0.5f * plot_window_scaled(t.marker_size_factor));
    plot_move_draw(mp, 1);
    plot_line_type_set(1);
    plot_move_draw(mp - across, 0);
    plot_move_draw(mp + across, 1);
    trace_set_line_type_for_layer(d.current_layer);
    plot_move_draw(mp, 0);
  }
}

}  // namespace

void trace_set_line_type_for_layer(int layer) {
  static constexpr int kTypes[5] = {1, 4, 5, 6, 2};
  plot_line_type_set(layer >= 1 && layer <= 4 ? kTypes[layer] : 1);
}

void trace_pathline_from_point(TracePathState& p, int& code) {
  const TraceSettings& t = trace_settings();
  const bool section = trace_section_mode_get();
  if (section) trace_window_restore_a();
  trace_steps_from_window();
  trace_caches_clear();
  const float start_time = p.time;
  time_set_current_sp(start_time);
  code = 0;
  if (trace_check_start_point(p.x, p.y, p.z, p.s, p.distance, p.time, code)) {
    trace_termination_message(code);
    if (section) trace_window_restore_b();
    time_set_current_sp(start_time);
    return;
  }
  int layer = layer_of(p);
  trace_list_point(true, layer, p.x, p.y, p.z, p.s, p.distance, p.time, p.concentration);
  PathDraw d;
  trace_set_line_type_for_layer(layer);
  d.current_layer = layer;
  if (t.marker_time_on) d.next_time_marker = p.time + (t.forward ? t.marker_interval : -t.marker_interval);
  if (t.marker_conc_on) d.next_conc_marker = p.concentration + (t.forward ? -t.marker_interval : t.marker_interval);
  d.previous_plotted = plotted(p);
  plot_move_draw(d.previous_plotted, 0);
  record(kTraceFirstPoint, p, layer);
  d.previous = p;
  d.loop_layer = layer;
  d.loop_x = p.x, d.loop_y = p.y, d.loop_z = p.z;
  d.loop_counter = 0;
  code = 206;
  for (int step = 0; step < kMaxPathSteps; ++step) {
    bool stop = false;
    int step_code = 0;
    trace_take_step(step == 0, p, stop, step_code);
    layer = layer_of(p);
    trace_list_point(false, layer, p.x, p.y, p.z, p.s, p.distance, p.time, p.concentration);
    put_markers(d, p);
    const PointSp now = plotted(p);
    if (now != d.previous_plotted) d.direction = (now - d.previous_plotted) / std::abs(now - d.previous_plotted);
    plot_move_draw(now, 1);
    record(kTracePathPoint, p, layer);
    if (layer != d.current_layer) {
      trace_set_line_type_for_layer(layer);
      if (!section && layer != 0 && d.current_layer != 0) plot_dot(now, plot_window_scaled(0.005f));
      d.current_layer = layer;
    }
    d.previous = p;
    d.previous_plotted = now;
    if (stop) {
      code = step_code;
      break;
    }
    if (layer == d.loop_layer) {
      if (++d.loop_counter < t.loop_steps) continue;
      const float dx = p.x - d.loop_x, dy = p.y - d.loop_y, dz = p.z - d.loop_z;
      if (std::sqrt(dx * dx + dy * dy + dz * dz) <= t.loop_distance) {
        code = 205;
        break;
      }
    }
    d.loop_layer = layer;
    d.loop_x = p.x, d.loop_y = p.y, d.loop_z = p.z;
    d.loop_counter = 0;
  }
  trace_termination_message(code);
  if (section) trace_window_restore_b();
  time_set_current_sp(start_time);
}

void trace_pathlines_around_well(float x, float y, float z, float start_time, float radius, int n) {
  if (n < 1) return;
  bool forward = true;
  trace_set_direction(false, forward);
  const float r = radius + trace_settings().max_step;
  for (int k = 1; k <= n; ++k) {
    time_set_current_sp(start_time);
    const double angle = 2.0 * 3.14159265358979 * (k - 1) / n;
    TracePathState p;
    p.x = x + r * static_cast<float>(std::cos(angle));
    p.y = y + r * static_cast<float>(std::sin(angle));
    p.z = z;
    p.time = start_time;
    p.concentration = trace_settings().initial_concentration;
    int code = 0;
    trace_pathline_from_point(p, code);
    trace_record_code(kTraceEndOfPath);
  }
  bool previous = false;
  trace_set_direction(forward, previous);
}
