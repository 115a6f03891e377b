// The jump of the field across a place where a kernel changes form
// (numeric/switch_places.h), as a share of the field there, against the
// floor of single precision there.
//
// The floor is what single precision leaves there: a position is held to
// half a step of single precision in the model's coordinates
// (positions/model_origin.h), so that two points may lie a whole step
// nearer or farther than meant, over which the field changes by its
// gradient times that step; and a head or a discharge (or the potential
// it comes from) is held to half a step of its own, two of them to a whole
// step (2^-23 of it).  A step below that floor cannot be told from the
// rounding of the points and of the values.
//
// Two points a centimetre apart differ by the field's own change over a
// centimetre, a thousandth of it a few metres from an element, far above
// that floor.  So the jump is taken across the place at points h either
// side of it, h four half steps of single precision there (so that the
// families that work in single precision see four distinct points), less
// the change the field makes over 2h on either side (from the points 3h
// out): for a smooth field what is left is 4 h^3 f''', a step stands out
// whole.  The same difference taken 8h to 14h off the place on either
// side, where it crosses nothing, is the noise of the family's own
// rounding: a step must stand clear of twice its largest there too.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

#include "framework/field.h"
#include "numeric/switch_places.h"

struct SwitchJump {
  // The largest jump over the floor along the place, of the head and of
  // the discharge, with the share of the field and the floor there.
  double head_over = 0.0, head_share = 0.0, head_floor = 0.0;
  double discharge_over = 0.0, discharge_share = 0.0, discharge_floor = 0.0;
  PointDp head_at, discharge_at;
  int probed = 0;  // points taken
};

// Half a step of single precision at the coordinates of z.
inline double single_half_step(PointDp z) {
  const double m = std::max(std::fabs(z.real()), std::fabs(z.imag()));
  return m > 0.0 ? std::ldexp(1.0, std::ilogb(m) - 24) : 0.0;
}

// The jump across the place at z (normal n, half-width h) of f, less the
// field's own change there.
template <typename F>
auto switch_difference(F f, PointDp z, PointDp n, double h) {
  const auto across = f(z + h * n) - f(z - h * n);
  const auto outside = f(z + 3.0 * h * n) - f(z + h * n), inside = f(z - h * n) - f(z - 3.0 * h * n);
  return across - 0.5 * (outside + inside);
}

// Probes `samples` points spread along the place in layer `layer`, but
// those for which `skip` is true (another element's line, a singular
// point).
inline SwitchJump switch_jump(int layer, const SwitchPlace& place, int samples,
                              const std::function<bool(PointDp)>& skip = {}) {
  SwitchJump j;
  const double size = place.segment ? std::abs(place.b - place.a) : place.radius;
  const double single = std::ldexp(1.0, -23);
  auto head = [layer](PointDp z) { return field_head_dp(layer, z); };
  auto discharge = [layer](PointDp z) { return field_discharge_dp(layer, z); };
  for (int k = 0; k < samples; ++k) {
    const double t = (k + 0.37) / samples;
    const PointDp z = switch_place_point(place, t), n = switch_place_normal(place, t);
    if (skip && skip(z)) continue;
    ++j.probed;
    const double delta = single_half_step(z);
    const double h = std::min(std::max(4.0 * delta, 1.0e-9 * size), size / 40.0);
    const double f = head(z);
    const PointDp w = discharge(z);
    // The gradients by central differences over 2h, 4h off the place
    // (where they straddle no step).
    const PointDp dx(h, 0.0), dy(0.0, h), off = z + 4.0 * h * n;
    const double gh = std::hypot(head(off + dx) - head(off - dx), head(off + dy) - head(off - dy)) / (2.0 * h);
    const double gw = std::abs(discharge(off + dx) - discharge(off - dx)) / (2.0 * h);
    double head_noise = 0.0, w_noise = 0.0;
    for (const double away : {-14.0, -11.0, -8.0, 8.0, 11.0, 14.0}) {
      head_noise = std::max(head_noise, std::fabs(switch_difference(head, z + away * h * n, n, h)));
      w_noise = std::max(w_noise, std::abs(switch_difference(discharge, z + away * h * n, n, h)));
    }
    // The floors and the jumps in the field's own units: a share of a
    // field that vanishes there is no measure.
    const double head_floor = std::max(single * std::fabs(f), 2.0 * gh * delta) + 2.0 * head_noise;
    const double head_jump = std::fabs(switch_difference(head, z, n, h));
    const double w_floor = std::max(single * std::abs(w), 2.0 * gw * delta) + 2.0 * w_noise;
    const double w_jump = std::abs(switch_difference(discharge, z, n, h));
    if (head_floor > 0.0 && head_jump / head_floor > j.head_over) {
      j.head_over = head_jump / head_floor;
      j.head_share = head_jump / std::fabs(f);
      j.head_floor = head_floor / std::fabs(f);
      j.head_at = z;
    }
    if (w_floor > 0.0 && w_jump / w_floor > j.discharge_over) {
      j.discharge_over = w_jump / w_floor;
      j.discharge_share = w_jump / std::abs(w);
      j.discharge_floor = w_floor / std::abs(w);
      j.discharge_at = z;
    }
  }
  return j;
}
