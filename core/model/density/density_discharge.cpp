// The three-dimensional specific discharge with and without variable
// density.
//
// With density the head is phi(z) = C - M(z) (density_heads.cpp), so with
// k, H and b taken as locally constant the horizontal discharge is
//   q_h = -k grad phi = Q/H - k (grad N(t) - grad N(b))/H + k grad M(z).
// Its divergence, with div Q the Dupuit part that the leakage interpolation
// already balances, is -k (lap N(t) - lap N(b))/H + k lap M(z); continuity
// then fixes the density part of qz up to a constant, and dN/dz = M gives
//   qz_density = -k ((lap N(z) - lap N(b)) - (e/H)(lap N(t) - lap N(b))),
// e = z - b, which vanishes at the base and at the top, so the flow through
// the layer's boundaries is the leakage alone.
#include "aquifer/aquifer.h"
#include "density/density.h"
#include "density/density_integrals.h"
#include "density/density_table.h"
#include "framework/field.h"

void vden_discharge_3d(int layer, double x, double y, double z, double& qx, double& qy, double& qz) {
  qx = qy = qz = 0.0;
  if (layer < 1 || layer > kVdenLayers) return;
  const PointDp point(x, y);
  double k = 0.0, thickness = 0.0, base = 0.0, porosity = 0.0;
  zone_properties(layer, point, k, thickness, base, porosity);
  if (thickness <= 0.0) return;
  const double top = base + thickness;
  const double e = z - base;
  // The field discharge arrives as Qx - i Qy.
  const PointDp w = field_discharge_dp(layer, point);
  qx = w.real() / thickness;
  qy = -w.imag() / thickness;
  const double leak_top = field_leakage_dp(layer, layer, point, 0.0);
  const double leak_bottom = field_leakage_dp(layer, layer + 1, point, 0.0);
  qz = leak_top * (e / thickness) + leak_bottom * (1.0 - e / thickness);
  if (!vden_layer_on(layer)) return;

  double gzx = 0.0, gzy = 0.0, gtx = 0.0, gty = 0.0, gbx = 0.0, gby = 0.0;
  vden_int1_grad_sum(layer, x, y, z, gzx, gzy);
  vden_int2_grad_sum(layer, x, y, top, gtx, gty);
  vden_int2_grad_sum(layer, x, y, base, gbx, gby);
  qx += k * (gzx - (gtx - gbx) / thickness);
  qy += k * (gzy - (gty - gby) / thickness);
  const double lap_base = vden_int2_lap_sum(layer, x, y, base);
  const double lap_top = vden_int2_lap_sum(layer, x, y, top);
  const double lap_z = vden_int2_lap_sum(layer, x, y, z);
  qz -= k * ((lap_z - lap_base) - (e / thickness) * (lap_top - lap_base));
}
