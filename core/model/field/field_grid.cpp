// Grid evaluation callbacks: one quantity at a grid node in the current
// layer, at the boundary the leakage switch selects and, for the
// three-dimensional quantities, at the grid elevation.
#include <algorithm>

#include "aquifer/aquifer.h"
#include "command/parallel.h"
#include "density/density.h"
#include "draw/plot_blocks.h"
#include "field/field.h"
#include "framework/core_state.h"
#include "framework/field.h"

namespace {

PointDp widen(PointSp z) { return PointDp(z.real(), z.imag()); }

int layer() { return layer_get_current(); }
// The leakage boundary of the current layer: its top (boundary L) or its
// bottom (L + 1).
int boundary() { return layer_get_leakage_boundary() ? layer() : layer() + 1; }

// The elevation of SXDI, SYDI, SZDI and of HEAD with density: the zone top
// unless an elevation or the base was chosen; a chosen elevation is kept
// within the layer.
float elevation_in_layer(int l, PointSp z) {
  const GridElevation& g = field_grid_elevation();
  const float top = zone_top_sp(l, z);
  if (!g.set || g.top) return top;
  const float base = zone_base_sp(l, z);
  if (g.base) return base;
  return g.value > top ? top : std::max(g.value, base);
}

// The elevation of FWHE and DENS: as above, but an elevation moved into
// the layer raises the GRID module's above-top or below-base flag, and
// without a chosen elevation `unset` is used.  The plot words are written
// in node order (after a parallel pass, in the order of its nodes).
float elevation_flagged(int l, PointSp z, float unset) {
  const GridElevation& g = field_grid_elevation();
  if (!g.set) return unset;
  if (g.top) return zone_top_sp(l, z);
  if (g.base) return zone_base_sp(l, z);
  const float top = zone_top_sp(l, z);
  const float base = zone_base_sp(l, z);
  if (g.value > top) {
    par_serial([] { plot_word_set_flag(kPwAboveTop, true); });
    return top;
  }
  if (base > g.value) {
    par_serial([] { plot_word_set_flag(kPwBelowBase, true); });
    return base;
  }
  return g.value;
}

// The head of the total potential with the variable-density conversion at
// elevation e (the zone's k, H and base at the node).
float density_head(int l, PointSp z, float e) {
  const PointDp zd = widen(z);
  const double potential = field_omega_dp_fn(l, zd);
  double k = 0.0, thickness = 0.0, base = 0.0, porosity = 0.0;
  zone_properties(l, zd, k, thickness, base, porosity);
  return static_cast<float>(vden_head_of_potential(l, zd.real(), zd.imag(), e, potential, k, thickness, base));
}

void discharge_3d(PointSp z, double& qx, double& qy, double& qz) {
  const int l = layer();
  vden_discharge_3d(l, z.real(), z.imag(), elevation_in_layer(l, z), qx, qy, qz);
}

}  // namespace

float field_grid_head(PointSp z) {
  const int l = layer();
  // A node on a zone side takes the head a little off it (field_off_side_point).
  const PointDp zd = widen(z);
  const PointDp off = field_off_side_point(l, zd);
  if (!vden_layer_on(l)) {
    if (off == zd) return zone_head_of_potential_sp(l, field_omega_sp_fn(l, z), z);
    return static_cast<float>(zone_head_of_potential(l, field_omega_dp_fn(l, off), off));
  }
  if (off == zd) return density_head(l, z, elevation_in_layer(l, z));
  return static_cast<float>(field_head_at_elevation_dp(l, zd, elevation_in_layer(l, z)));
}

float field_grid_phi(PointSp z) { return field_omega_sp_fn(layer(), z); }
float field_grid_psi(PointSp z) { return field_omega_sp_a(layer(), z); }
float field_grid_sat_top(PointSp z) { return field_sat_top_sp(layer(), z); }
float field_grid_base(PointSp z) { return zone_base_sp2(layer(), z); }
float field_grid_leakage(PointSp z) { return field_leakage_sp(layer(), boundary(), z, 0.0f); }
float field_grid_rres(PointSp z) { return aquitard_resistance_sp(layer(), boundary(), z); }
float field_grid_lres(PointSp z) { return aquitard_leakage_sp(layer(), boundary(), z); }
float field_grid_fhea(PointSp z) { return aquitard_head_sp(layer(), boundary(), z); }

float field_grid_leakage_error(PointSp z) {
  return static_cast<float>(field_leakage_error_dp(layer(), boundary(), widen(z), 0.0));
}
float field_grid_measured_head(PointSp z) { return static_cast<float>(field_measured_head(layer(), widen(z))); }
float field_grid_head_error(PointSp z) { return static_cast<float>(field_head_error_dp(layer(), widen(z))); }

float field_grid_density(PointSp z) {
  const int l = layer();
  if (!vden_layer_on(l)) return static_cast<float>(vden_reference_density(l));
  const float e = elevation_flagged(l, z, zone_top_sp(l, z));
  par_serial([e] { plot_word_set_real(kPwDensityElevation, e); });
  return static_cast<float>(vden_density_at(l, z.real(), z.imag(), e));
}

float field_grid_freshwater_head(PointSp z) {
  const int l = layer();
  const float default_top = aquifer_layer_base(l) + aquifer_layer_thickness(l);
  return density_head(l, z, elevation_flagged(l, z, default_top));
}

float field_grid_qx(PointSp z) {
  double qx = 0.0, qy = 0.0, qz = 0.0;
  discharge_3d(z, qx, qy, qz);
  return static_cast<float>(qx);
}

float field_grid_qy(PointSp z) {
  double qx = 0.0, qy = 0.0, qz = 0.0;
  discharge_3d(z, qx, qy, qz);
  return static_cast<float>(qy);
}

float field_grid_qz(PointSp z) {
  double qx = 0.0, qy = 0.0, qz = 0.0;
  discharge_3d(z, qx, qy, qz);
  return static_cast<float>(qz);
}

float field_grid_mres(PointSp z) { return static_cast<float>(aquitard_mresistance(layer(), boundary(), widen(z))); }
float field_grid_mfhe(PointSp z) { return static_cast<float>(aquitard_mhead(layer(), boundary(), widen(z))); }

const FieldGridFunction* field_grid_functions() {
  static constexpr FieldGridFunction kFunctions[9] = {
      field_grid_head, field_grid_phi,  field_grid_psi,  field_grid_sat_top, field_grid_base,
      field_grid_leakage, field_grid_rres, field_grid_lres, field_grid_fhea};
  return kFunctions;
}
