// Heads and potentials with variable density, and the slab integrals.
//
// With density on, the head at elevation z of the vertical through (x, y)
// is phi(z) = C - M(z), C = Phi/(k H) + (N(t) - N(b))/H, where the slab
// part (N(t) - N(b))/H = ((t^2 - b^2) nu0/2 + S_top - S_base)/H with
// S_top = sum c_i D_i(t - z_i), S_base likewise, and M(z) = nu0 z + S_z,
// S_z = sum c_i D1_i(z - z_i).
#include <cmath>

#include "aquifer/aquifer.h"
#include "density/density.h"
#include "density/density_integrals.h"
#include "density/density_table.h"

namespace {

// (N(t) - N(b))/H; its limit M(b) for a slab without thickness.
double slab_mean(int layer, double x, double y, double base, double thickness) {
  if (thickness <= 0.0) return vden_int1_sum(layer, x, y, base);
  const double top = base + thickness;
  return (vden_int2_sum(layer, x, y, top) - vden_int2_sum(layer, x, y, base)) / thickness;
}

double potential_term(double potential, double k, double thickness) {
  const double kh = k * thickness;
  return (potential != 0.0 && kh > 0.0) ? potential / kh : 0.0;
}

}  // namespace

bool vden_layer_on(int layer) { return layer >= 1 && layer <= kVdenLayers && vden_table().layer_active[layer - 1]; }

double vden_head_constant(int layer, double x, double y, double, double potential, double k, double thickness,
                          double base) {
  return potential_term(potential, k, thickness) + slab_mean(layer, x, y, base, thickness);
}

double vden_head_of_potential(int layer, double x, double y, double z, double potential, double k, double thickness,
                              double base) {
  if (!vden_layer_on(layer)) return aquifer_head_of_potential(potential, k, thickness, base);
  return vden_head_constant(layer, x, y, z, potential, k, thickness, base) - vden_int1_sum(layer, x, y, z);
}

double vden_potential_of_head(int layer, double x, double y, double z, double head, double k, double thickness,
                              double base) {
  if (!vden_layer_on(layer)) return aquifer_potential_of_head(head, k, thickness, base);
  return k * thickness * (head - slab_mean(layer, x, y, base, thickness) + vden_int1_sum(layer, x, y, z));
}

double vden_slab_integral(int layer, double x, double y, double base, double thickness) {
  return -(vden_int2_sum(layer, x, y, base + thickness) - vden_int2_sum(layer, x, y, base)) /
         vden_reference_density(layer);
}

double vden_slab_contrast(int layer, double x, double y, double f, double b1, double b2, double h1, double h2) {
  return f * h1 * (slab_mean(layer, x, y, b2, h2) - slab_mean(layer, x, y, b1, h1)) / vden_reference_density(layer);
}
