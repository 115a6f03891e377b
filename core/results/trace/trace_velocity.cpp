// The velocity at a point: the specific discharge of the solved field
// divided by porosity and retardation.
//
// In layer L the horizontal specific discharge is the discharge vector
// over the saturated thickness H; the vertical one runs linearly from the
// leakage Lb through the base to Lt - X at the saturated top, X being the
// water taken up by the fall of the water table where the layer is
// unconfined: X = (Qx^2 + Qy^2) / (k H^2).
#include <algorithm>
#include <cmath>

#include "aquifer/aquifer.h"
#include "density/density.h"
#include "framework/field.h"
#include "numeric/numeric.h"
#include "trace/trace.h"

void trace_discharge_3d(float x, float y, float z, float& qx, float& qy, float& qz) {
  qx = qy = qz = 0.0f;
  const int layer = aquifer_layer_of_elevation(x, y, z);
  if (layer == 0) return;
  const PointSp p(x, y);
  if (layer < 0) {
    // In the separating boundary below layer B only vertical flow: the mean
    // of the leakage through it seen from either side.
    const int b = -layer;
    qz = 0.5f * (field_leakage_sp(b, b + 1, p, z) + field_leakage_sp(b + 1, b + 1, p, z));
    return;
  }
  if (vden_layer_on(layer)) {
    double dx = 0, dy = 0, dz = 0;
    vden_discharge_3d(layer, x, y, z, dx, dy, dz);
    qx = static_cast<float>(dx);
    qy = static_cast<float>(dy);
    qz = static_cast<float>(dz);
    return;
  }
  const PointSp w = field_discharge_sp(layer, p);
  const float big_qx = w.real(), big_qy = -w.imag();
  const float lt = field_leakage_sp(layer, layer, p, z);
  const float lb = layer == aquifer_max_layers() ? 0.0f : field_leakage_sp(layer, layer + 1, p, z);
  const float h = zone_saturated_thickness_sp(layer, p);
  if (h < 1.0e-10f) {
    qx = big_qx / 1.0e-10f;
    qy = big_qy / 1.0e-10f;
    qz = lb;
    return;
  }
  const float base = zone_base_sp(layer, p);
  const float head = field_head_sp(layer, p);
  const float top = zone_top_sp(layer, p);
  const float uptake = head <= top ? (big_qx * big_qx + big_qy * big_qy) / (zone_conductivity_sp(layer, p) * h * h) : 0.0f;
  qx = big_qx / h;
  qy = big_qy / h;
  qz = lb + ((z - base) / h) * (lt - lb - uptake);
}

void trace_velocity_from_discharge(float x, float y, float z, float qx, float qy, float qz, float& vx, float& vy,
                                   float& vz) {
  vx = vy = vz = 0.0f;
  const int layer = aquifer_layer_of_elevation(x, y, z);
  if (layer == 0) return;
  // The porosity of an element band that holds the point (a curvilinear
  // band before a line band), else that of the zone.
  float n = 0.0f;
  int element = 0;
  bool stop = false;
  if (trace_find_crossed_line(true, x, y, z, x, y, z, element, stop)) n = trace_line_porosity(element);
  if (trace_find_crossed_curvi(true, x, y, z, x, y, z, element, stop)) n = trace_curvi_porosity_at(element, x, y);
  if (n <= num_tiny_r4()) n = zone_porosity_sp(layer, PointSp(x, y));
  // A zone without pore space carries no water: no velocity there (the
  // path stops as at a stagnation point) rather than an infinite one.
  if (!(n > 0.0f)) return;
  float r = 1.0f;
  const TraceSettings& t = trace_settings();
  if (t.retardation_on) {
    r = layer >= 1 ? t.retardation_layer[std::min(layer, kTraceLayers)]
                   : t.retardation_boundary[std::min(-layer, kTraceBoundaries)];
    if (!(r > 0.0f)) return;
  }
  vx = qx / n / r;
  vy = qy / n / r;
  vz = qz / n / r;
  if (!std::isfinite(vx) || !std::isfinite(vy) || !std::isfinite(vz)) vx = vy = vz = 0.0f;
}

void trace_velocity(float x, float y, float z, float& vx, float& vy, float& vz) {
  float qx = 0, qy = 0, qz = 0;
  trace_discharge_3d(x, y, z, qx, qy, qz);
  trace_velocity_from_discharge(x, y, z, qx, qy, qz, vx, vy, vz);
}
