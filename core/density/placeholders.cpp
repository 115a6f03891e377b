// Stand-ins for the variable-density modules until they are built.
#include "aquifer/aquifer.h"
#include "command/command_line.h"
#include "density/density.h"
#include "elements/elements.h"

void vden_input(double*, int, int32_t*, int, int32_t*) { cmd_flags().illegal = true; }
bool vden_layer_on(int) { return false; }
double vden_potential_of_head(int, double, double, double, double head, double k, double thickness,
                              double base) {
  return aquifer_potential_of_head(head, k, thickness, base);
}
double vden_head_of_potential(int, double, double, double, double potential, double k, double thickness,
                              double base) {
  return aquifer_head_of_potential(potential, k, thickness, base);
}
void vden_solve(bool&, double*, int, int32_t*, int, int32_t*) {}

void vden_reset() {}
void vden_changed_set(bool) {}

// Without density points the density is the reference density everywhere.
double vden_density_at(int, double, double, double) { return 1000.0; }

// The discharge without density terms: the horizontal discharge spread
// over the thickness, the vertical one interpolated between the leakage
// through the top and through the bottom of the layer.
void vden_discharge_3d(int layer, double x, double y, double z, double& qx, double& qy, double& qz) {
  qx = qy = qz = 0.0;
  if (layer < 1) return;
  const PointDp p(x, y);
  double k = 0.0, thickness = 0.0, base = 0.0, porosity = 0.0;
  zone_properties(layer, p, k, thickness, base, porosity);
  PointDp w;
  field_discharge_dp(w, layer, p);
  qx = w.real() / thickness;
  qy = -w.imag() / thickness;
  const PointSp ps(static_cast<float>(x), static_cast<float>(y));
  const double top = field_leakage_sp(layer, layer, ps, 0.0f);
  const double bottom = field_leakage_sp(layer, layer + 1, ps, 0.0f);
  const double e = (z - base) / thickness;
  qz = top * e + bottom * (1.0 - e);
}
