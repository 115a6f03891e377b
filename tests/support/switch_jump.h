// The jump of the field across a place where a kernel changes form
// (numeric/switch_places.h), as a share of the field there, against the
// floor of single precision there.
//
// The head and the discharge are taken a hair either side of the place
// (1e-10 of its size along its normal): two points a centimetre apart
// differ by the field's own change over a centimetre, a thousandth of it a
// few metres from an element, far above any step worth the name, while a
// hair apart they differ by the step alone.  The floor is what single
// precision leaves there: a position is held to half a step of single
// precision in the model's coordinates (elements/model_origin.h), over
// which the field changes by its gradient times that half step, and a
// head or a discharge is held to half a step of its own (2^-24 of it).  A
// step below that floor cannot be told from the rounding of the point.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

#include "elements/field.h"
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

// Probes `samples` points spread along the place in layer `layer`, but
// those for which `skip` is true (another element's line, a singular
// point).
inline SwitchJump switch_jump(int layer, const SwitchPlace& place, int samples,
                              const std::function<bool(PointDp)>& skip = {}) {
  SwitchJump j;
  const double size = place.segment ? std::abs(place.b - place.a) : place.radius;
  const double hair = 1.0e-10 * size, probe = 1.0e-4 * size;
  const double single = std::ldexp(1.0, -24);
  for (int k = 0; k < samples; ++k) {
    const double t = (k + 0.37) / samples;
    const PointDp z = switch_place_point(place, t), n = switch_place_normal(place, t);
    if (skip && skip(z)) continue;
    ++j.probed;
    const PointDp in = z - hair * n, out = z + hair * n;
    const double h = field_head_dp(layer, z);
    const PointDp w = field_discharge_dp(layer, z);
    // The gradients by central differences across a few ten-thousandths
    // of the place's size (the step itself is far below what they see).
    const PointDp dx(probe, 0.0), dy(0.0, probe);
    const double gh = std::hypot(field_head_dp(layer, z + dx) - field_head_dp(layer, z - dx),
                                 field_head_dp(layer, z + dy) - field_head_dp(layer, z - dy)) /
                      (2.0 * probe);
    const double gw = std::max(std::abs(field_discharge_dp(layer, z + dx) - field_discharge_dp(layer, z - dx)),
                               std::abs(field_discharge_dp(layer, z + dy) - field_discharge_dp(layer, z - dy))) /
                      (2.0 * probe);
    // The floors and the jumps in the field's own units: a share of a
    // field that vanishes there is no measure.
    const double delta = single_half_step(z);
    const double head_floor = std::max(single * std::fabs(h), gh * delta);
    const double head_jump = std::fabs(field_head_dp(layer, out) - field_head_dp(layer, in));
    const double w_floor = std::max(single * std::abs(w), gw * delta);
    const double w_jump = std::abs(field_discharge_dp(layer, out) - field_discharge_dp(layer, in));
    if (head_floor > 0.0 && head_jump / head_floor > j.head_over) {
      j.head_over = head_jump / head_floor;
      j.head_share = head_jump / std::fabs(h);
      j.head_floor = head_floor / std::fabs(h);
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
