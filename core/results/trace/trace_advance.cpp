// The step advance: what becomes of a proposed step end point.  It keeps
// the point in the saturated aquifer, moves it across layer boundaries and
// elements, cuts it at wells and element bands, and applies the window,
// section and stop rules.  Layers are re-evaluated whenever z2 moves.
//
// Offsets of 1e-5 of a layer's thickness put a point just inside the
// layer or the separating boundary it passes into, so that the next step
// starts on the right side of the face.
#include <algorithm>
#include <cmath>
#include <complex>

#include "aquifer/aquifer.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "draw/plot_window.h"
#include "framework/field.h"
#include "trace/trace.h"

namespace {

constexpr float kFaceOffset = 1.0e-5f;

// Leakage through the top (boundary = layer) or bottom (layer + 1) of a
// layer at the point and elevation.
float leakage(int layer, int boundary, float x, float y, float z) {
  if (boundary > aquifer_max_layers()) return 0.0f;
  return field_leakage_sp(layer, boundary, PointSp(x, y), z);
}

// Upward in the sense of the tracing direction.
bool upward(float q) { return trace_forward_get() ? q > 0.0f : q < 0.0f; }
bool downward(float q) { return trace_forward_get() ? q < 0.0f : q > 0.0f; }

float thickness(int layer, float x, float y) { return zone_thickness_any_sp(layer, PointSp(x, y)); }
float base_of(int layer, float x, float y) { return zone_base_sp(layer, PointSp(x, y)); }
float top_of(int layer, float x, float y) { return zone_top_sp(layer, PointSp(x, y)); }

// The elevation of a step that starts in the separating boundary below
// layer b: just inside the layer below when it goes down, the layer above
// when it goes up.
float out_of_boundary(int b, float z1, float x2, float y2, float z2) {
  if (z2 <= z1) return top_of(b + 1, x2, y2) - kFaceOffset * thickness(b + 1, x2, y2);
  return base_of(b, x2, y2) + kFaceOffset * thickness(b, x2, y2);
}

// The head in a separating boundary between layers b and b + 1: linear in
// z between the head of layer b + 1 at its bottom and that of layer b at
// its top.
float boundary_head(int b, float x, float y, float z) {
  const PointSp p(x, y);
  const float bottom = top_of(b + 1, x, y), top = base_of(b, x, y);
  const float h_below = field_head_sp(b + 1, p), h_above = field_head_sp(b, p);
  if (top == bottom) return h_above;
  return h_below + (z - bottom) / (top - bottom) * (h_above - h_below);
}

struct Advance {
  bool point_mode;
  float x1, y1, z1;
  float &x2, &y2, &z2;
  int l1 = 0, l2 = 0;
  TraceAdvance r;

  void relayer() { l2 = aquifer_layer_of_elevation(x2, y2, z2); }
  void stop(int code) {
    r.stop = true;
    r.code = code;
  }

  // Step 1: the saturated aquifer.  True when the path stops.
  bool saturated() {
    const PointSp p2(x2, y2);
    if (point_mode) {
      if (l1 == 0) return stop(1), true;
      if (l1 < 0) {
        const int b = -l1;
        const float q = 0.5f * (leakage(b, b + 1, x1, y1, z1) + leakage(b + 1, b + 1, x1, y1, z1));
        if (q == 0.0f) return stop(1), true;
        return false;
      }
      if (field_head_sp(l1, PointSp(x1, y1)) < z1) return stop(1), true;
      return false;
    }
    if (l2 == l1 && l1 >= 1) {
      const float head = field_head_sp(l2, p2);
      if (head < z2) {
        const float q = leakage(l2, l2, x2, y2, z2);
        z2 = std::max(head, base_of(l2, x2, y2));
        relayer();
        if (upward(q)) return stop(1), true;
      }
      return false;
    }
    if (l2 == l1) return false;
    if (l1 < 0) {
      z2 = out_of_boundary(-l1, z1, x2, y2, z2);
      relayer();
      return false;
    }
    if (l1 >= 1) {
      const float table = zone_water_table_sp(l1, p2);
      const float base = base_of(l1, x2, y2);
      if (z2 > table) {
        if (upward(leakage(l1, l1, x2, y2, z2))) {
          if (l1 == 1) {
            z2 = table;
            relayer();
            return stop(1), true;
          }
          z2 = top_of(l1, x2, y2) + kFaceOffset * thickness(l1, x2, y2);
        } else {
          z2 = table;
        }
        relayer();
      } else if (z2 < base) {
        if (downward(leakage(l1, l1 + 1, x2, y2, z2))) {
          if (l1 >= aquifer_layer_count()) {
            z2 = base + kFaceOffset * thickness(l1, x2, y2);
            relayer();
            return stop(1), true;
          }
          z2 = base - kFaceOffset * thickness(l1, x2, y2);
        } else {
          z2 = base + kFaceOffset * thickness(l1, x2, y2);
        }
        relayer();
      }
    }
    return false;
  }

  // The plotted point of P2 (P1 in point mode) must lie in the window.
  bool in_window(float s) {
    const float x = point_mode ? x1 : x2, y = point_mode ? y1 : y2, z = point_mode ? z1 : z2;
    const PointSp plotted = trace_section_mode_get() ? PointSp(s, trace_section_vfac_get() * z) : PointSp(x, y);
    return plot_point_in_window(plotted);
  }

  void layer_change() {
    if (l1 < 0) {
      z2 = out_of_boundary(-l1, z1, x2, y2, z2);
    } else if (l1 >= 1) {
      if (z1 > base_of(l1, x1, y1) && z2 < base_of(l1, x2, y2))
        z2 = base_of(l1, x2, y2) - kFaceOffset * thickness(l1, x2, y2);
      else if (z1 < top_of(l1, x1, y1) && z2 > top_of(l1, x2, y2))
        z2 = top_of(l1, x2, y2) + kFaceOffset * thickness(l1, x2, y2);
    }
    relayer();
    r.code = 101;
  }

  // True when the path stops at the well.
  bool wells() {
    int element = 0;
    bool stops = false;
    const bool found = point_mode ? trace_find_capturing_well(x1, y1, z1, element, stops)
                                  : trace_find_capturing_well(x2, y2, z2, element, stops);
    if (!found) return false;
    if (!point_mode) {
      trace_cut_step_at_well(element, x1, y1, z1, x2, y2, z2);
      relayer();
    }
    if (stops) return stop(102), true;
    r.code = 102;
    return false;
  }

  // Steps 5 and 6 for one element family: the search, the elevation
  // beyond the element and the band cut.  Returns true when the advance
  // ends here (a stop, or a point moved across the element).
  //
  // The search sees an element that the step crosses or whose band holds
  // the end point.  A step that leaves a band without crossing its element
  // ends outside every band, so the band holding the start point is looked
  // up for it: the step is cut just past that band's edge, as a step that
  // enters a band is cut just inside it, so that no step carries the band's
  // porosity beyond the band.
  template <class Find, class Elevation, class Cut>
  bool elements(int code, Find find, Elevation elevation, Cut cut) {
    int element = 0;
    bool stops = false;
    if (point_mode) {
      if (find(true, x1, y1, z1, x1, y1, z1, element, stops)) {
        if (stops) return stop(code), true;
        r.code = code;
      }
      return false;
    }
    bool found = false;
    if (l1 == l2) {
      found = find(false, x1, y1, z1, x2, y2, z2, element, stops);
    } else if (l1 < 1) {
      if (find(true, x2, y2, z2, x2, y2, z2, element, stops)) {
        if (stops) return stop(code), true;
        r.code = code;
      }
      return false;
    } else {
      const float top = top_of(l1, x2, y2), base = base_of(l1, x2, y2);
      const float zc = z2 > top ? top : (z2 < base ? base : z2);
      found = find(false, x1, y1, z1, x2, y2, zc, element, stops);
      if (found) z2 = zc;
    }
    if (!found) {
      if (l1 >= 1 && find(true, x1, y1, z1, x1, y1, z1, element, stops)) {
        cut(element, x1, y1, z1, x2, y2, z2);
        relayer();
      }
      return false;
    }
    // The point counts as moved across the element (its step then adds no
    // time) only when the crossing rule changed its elevation: a rule that
    // leaves z2 as it was (equal zones on both sides) moves nothing, and
    // the step's travel time counts.
    const float z_proposed = z2;
    const bool moved = elevation(element, x1, y1, z1, x2, y2, z2) && z2 != z_proposed;
    int again = 0;
    bool stops_again = false;
    if (find(false, x1, y1, z1, x2, y2, z2, again, stops_again)) {
      element = again;
      stops = stops_again;
    }
    if (!moved) cut(element, x1, y1, z1, x2, y2, z2);
    relayer();
    if (stops) return stop(code), true;
    r.code = code;
    if (moved) {
      r.moved = true;
      return true;
    }
    return false;
  }

  // Moves P2 back along the step by `back` (a three-dimensional length).
  void shorten(float back) {
    const float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0.0f)) return;
    const float f = std::clamp((length - back) / length, 0.0f, 1.0f);
    x2 = x1 + dx * f;
    y2 = y1 + dy * f;
    z2 = z1 + dz * f;
  }
};

}  // namespace

TraceAdvance trace_advance(bool point_mode, float x1, float y1, float z1, float& x2, float& y2, float& z2, float s,
                           float distance, float distance0, float time, float time0, float speed) {
  Advance a{point_mode, x1, y1, z1, x2, y2, z2, 0, 0, TraceAdvance{}};
  a.l1 = aquifer_layer_of_elevation(x1, y1, z1);
  a.l2 = point_mode ? a.l1 : aquifer_layer_of_elevation(x2, y2, z2);
  if (a.saturated()) return a.r;
  if (!a.in_window(s)) {
    a.stop(2);
    return a.r;
  }
  if (!point_mode && a.l1 != a.l2) a.layer_change();
  if (a.wells()) return a.r;
  if (a.elements(103, trace_find_crossed_line, trace_line_crossing_elevation, TRLINEMOVE)) return a.r;
  if (a.elements(104, trace_find_crossed_curvi, trace_curvi_crossing_elevation, TRCUMOVE)) return a.r;
  if (trace_section_mode_get() && trace_streamline_section_on()) {
    if (a.l1 < 1) {
      if (!point_mode) x2 = x1, y2 = y1, z2 = z1;
      a.stop(3);
      return a.r;
    }
    const float lo = trace_streamline_layer_entry(a.l1), hi = trace_streamline_layer_exit(a.l1);
    if (s < lo || s > hi) {
      if (!point_mode) {
        const float e = s - (s < lo ? lo : hi);
        const float h = std::hypot(x2 - x1, y2 - y1);
        if (h > 0.0f) {
          x2 -= (x2 - x1) * e / h;
          y2 -= (y2 - y1) * e / h;
          z2 -= (z2 - z1) * e / h;
        }
        a.relayer();
      }
      a.stop(3);
      return a.r;
    }
  }
  const TraceStopSettings& rules = trace_stop_settings();
  if (rules.velocity_on ? speed < rules.velocity : speed <= 0.0f) {
    a.stop(201);
    return a.r;
  }
  if (rules.distance_on && distance - distance0 > rules.distance) {
    if (!point_mode) a.shorten(distance - distance0 - rules.distance);
    a.stop(202);
    return a.r;
  }
  if (rules.time_on && std::fabs(time - time0) > rules.time) {
    if (!point_mode) a.shorten((std::fabs(time - time0) - rules.time) * speed);
    a.stop(203);
    return a.r;
  }
  if (rules.head_on) {
    const float x = point_mode ? x1 : x2, y = point_mode ? y1 : y2, z = point_mode ? z1 : z2;
    const int layer = aquifer_layer_of_elevation(x, y, z);
    float head = 0.0f;
    if (layer >= 1)
      head = field_head_sp(layer, PointSp(x, y));
    else if (layer < 0)
      head = boundary_head(-layer, x, y, z);
    if (layer != 0 && head < rules.head) {
      a.stop(204);
      return a.r;
    }
  }
  return a.r;
}

bool trace_check_start_point(float x, float y, float z, float s, float distance, float time, int& code) {
  float vx = 0, vy = 0, vz = 0;
  trace_velocity(x, y, z, vx, vy, vz);
  const float speed = std::sqrt(vx * vx + vy * vy + vz * vz);
  float x2 = x, y2 = y, z2 = z;
  const TraceAdvance r = trace_advance(true, x, y, z, x2, y2, z2, s, distance, distance, time, time, speed);
  code = r.code;
  if (!r.stop) return false;
  msg_text(kMsgOutput, "PATHLINE NOT CREATED DUE TO INCORRECT CONDITIONS AT INITIAL POINT");
  msg_text(kMsgOutput, "CODE = " + fmt_i(code, 6));
  return true;
}

void trace_cut_step_at_well(int element, float x1, float y1, float z1, float& x2, float& y2, float& z2) {
  const TracePointElement w = trace_point_element(element);
  const float r = w.radius;
  const auto distance = [&w](float x, float y, float z) {
    return aquifer_layer_of_elevation(x, y, z) == w.layer ? std::hypot(x - w.x, y - w.y) : 0.0f;
  };
  const float d1 = distance(x1, y1, z1), d2 = distance(x2, y2, z2);
  const float h = std::hypot(x2 - x1, y2 - y1);
  if (!((r < d1 || r < d2) && (d1 < r || d2 < r)) || h == 0.0f) return;
  const float m = trace_min_step_hundredth();
  float t = 0.0f;
  if (d1 == 0.0f) {
    t = (1.0f + m) * r;
  } else if (d1 > r) {
    // From P1 outside to the circle along the step.
    const float a = ((w.x - x1) * (x2 - x1) + (w.y - y1) * (y2 - y1)) / h;
    t = a - std::sqrt(std::max(0.0f, a * a - d1 * d1 + r * r)) + m * r;
  } else {
    const float a = ((w.x - x2) * (x1 - x2) + (w.y - y2) * (y1 - y2)) / h;
    t = h + std::sqrt(std::max(0.0f, a * a - d2 * d2 + r * r)) - a + m * r;
  }
  const float f = t / h;
  x2 = x1 + (x2 - x1) * f;
  y2 = y1 + (y2 - y1) * f;
  z2 = z1 + (z2 - z1) * f;
}

float trace_decay(float c0, float t, float t0) {
  float e = (t0 - t) * trace_settings().decay_coefficient;
  if (e > 40.0f) {
    msg_text(kMsgError, "THE DECAY RATE IS TOO HIGH; YOUR FACTOR IS " + fmt_e(trace_settings().decay_coefficient, 13, 5, 1));
    msg_text(kMsgError, "THE EXPONENT IN THE DECAY EQ. IS SET TO A MAX OF " + fmt_e(40.0, 13, 5, 1));
    e = 40.0f;
  }
  return c0 * std::exp(e);
}
