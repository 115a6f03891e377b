// Well-area element influence functions: the complex potential, the
// complex discharge and the leakage of the warels and side elements of a
// layer.  Read-only over the tables; every intermediate is local, so the
// functions run on any number of threads at once.
#include <cmath>

#include "aquifer/polygons.h"
#include "framework/field.h"
#include "framework/flow_places.h"
#include "numeric/numeric.h"
#include "warel/far_math.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
const PointDp kI(0.0, 1.0);

// A side element of the layer at local coordinate Z: far field beyond
// |Z| = R, else S = B(Z) + A(Z) log((Z - 1)/(Z + 1)), the logarithm (and
// the end terms) taken at Z + 4 tol i in the small squares round the ends.
struct SideValue {
  PointDp omega;
  PointDp dZ;  // dOmega/dZ
};

SideValue side_value(const WarelTables& t, const WarelSideView& r, PointDp Z, bool derivative) {
  SideValue v;
  const double tol = t.tolerance;
  const int N = t.terms, M = t.far_terms;
  PointDp S, dS;
  PointDp Zs = Z;
  if (std::norm(Z) > t.far_radius * t.far_radius) {
    const PointDp w = 1.0 / Z;
    S = w * num_horner_z(M, r.f, w);
    if (derivative) dS = num_horner_z_recip_dz(M, r.f, Z);
  } else {
    const PointDp A = num_horner_z(N + 1, r.a, Z);
    const PointDp B = num_horner_z(N, r.b, Z);
    if (std::fabs(Z.imag()) <= tol && (std::fabs(Z.real() - 1.0) < tol || std::fabs(Z.real() + 1.0) < tol))
      Zs = Z + 4.0 * tol * kI;
    const PointDp L = std::log((Zs - 1.0) / (Zs + 1.0));
    S = B + A * L;
    if (derivative)
      dS = num_horner_z_dz(N, r.b, Z) + num_horner_z_dz(N + 1, r.a, Z) * L +
           A * (1.0 / (Zs - 1.0) - 1.0 / (Zs + 1.0));
  }
  v.omega = S / (kTwoPi * kI);
  if (derivative) v.dZ = dS / (kTwoPi * kI);
  if (r.flag_hi && std::abs(Zs - 1.0) > tol) {
    v.omega -= r.end_hi / kTwoPi * std::log(Zs - 1.0);
    if (derivative) v.dZ -= r.end_hi / kTwoPi / (Zs - 1.0);
  }
  if (r.flag_lo && std::abs(Zs + 1.0) > tol) {
    v.omega += r.end_lo / kTwoPi * std::log(Zs + 1.0);
    if (derivative) v.dZ += r.end_lo / kTwoPi / (Zs + 1.0);
  }
  return v;
}

// Sum over the side elements of the layer: potential or dOmega/dz.
PointDp sides_sum(const WarelTables& t, int layer, PointDp z, bool derivative) {
  PointDp sum;
  if (layer < 1 || layer > kWarelLayers || !warel_store_allocated()) return sum;
  for (int i = 1; i <= t.side_count[layer]; ++i) {
    const int g = t.side_list[layer][i];
    const PointDp z1 = t.side_start[g], z2 = t.side_end[g];
    const PointDp Z = num_line_local(z, z1, z2);
    const SideValue v = side_value(t, warel_store_side(g), Z, derivative);
    sum += derivative ? v.dZ * 2.0 / (z2 - z1) : v.omega;
  }
  return sum;
}

// The point lies inside warel j's polygon.
bool inside(const WarelTables& t, int j, PointDp z) {
  return t.polygon[j] > 0 && bn_point_inside(z, t.polygon[j], t.tolerance);
}

// The distance squared d2 at leakage factor 1/w lies at or beyond the
// cut-off (compared squared: no root is taken there).
bool beyond_cutoff(const WarelTables& t, double w, double d2) {
  return w * w * d2 >= t.shape.cutoff * t.shape.cutoff;
}

// +1 for a warel on the layer's top, -1 on its bottom, 0 otherwise.
double layer_sign(const WarelTables& t, int j, int layer) {
  if (t.boundary[j] == layer) return 1.0;
  if (t.boundary[j] == layer + 1) return -1.0;
  return 0.0;
}

}  // namespace

PointDp warel_potential(int layer, PointDp z) {
  const WarelTables& t = warel_tables_view();
  PointDp sum = sides_sum(t, layer, z, false);
  for (int j = 1; j <= t.len; ++j) {
    const double sigma = layer_sign(t, j, layer);
    if (sigma == 0.0) continue;
    const PointDp v = z - t.center[j];
    const double d2 = std::norm(v), w = t.omega[j];
    const bool within = d2 < t.radius[j] * t.radius[j];
    double bessel = 0.0;
    if (within)
      bessel = bessel_shaped_g0(t.shape, w * t.radius[j]);
    else if (!beyond_cutoff(t, w, d2) && inside(t, j, z))
      bessel = bessel_shaped_g0(t.shape, w * std::sqrt(d2));
    PointDp well;
    if (t.well_inside[j]) well = within ? PointDp(std::log(w * t.radius[j]), 0.0) : far_log(w * v);
    sum += sigma * t.strength[j] * (well + bessel);
  }
  return sum;
}

double warel_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group) {
  const WarelTables& t = warel_tables_view();
  if (group != StrengthGroup::given || layer < 1 || layer > kWarelLayers || !warel_store_allocated()) return 0.0;
  PsiCutPlaces places{za, zb, {}, {}};
  const double scale = 1.0e-9 * (std::abs(za) + std::abs(zb));
  for (int i = 1; i <= t.side_count[layer]; ++i) {
    const int g = t.side_list[layer][i];
    const PointDp z1 = t.side_start[g], z2 = t.side_end[g];
    const double half = 0.5 * std::abs(z2 - z1);
    // The ends' logarithms take a point within the tolerance (local units)
    // of an end 4 tolerances above the line.
    const double band = 8.0 * t.tolerance * half + scale;
    places.add_ray(z1, z2 - z1, band, true);
    places.add_circle(0.5 * (z1 + z2), t.far_radius * half, scale);
  }
  for (int j = 1; j <= t.len; ++j)
    if (layer_sign(t, j, layer) != 0.0 && t.well_inside[j]) places.add_ray(t.center[j], PointDp(-1.0, 0.0), scale);
  return field_psi_jumps_at(layer, places, warel_potential, warel_discharge);
}

PointDp warel_group_omega(int layer, PointDp z, StrengthGroup group) {
  return group == StrengthGroup::given ? warel_potential(layer, z) : PointDp();
}

PointDp warel_group_discharge(int layer, PointDp z, StrengthGroup group) {
  return group == StrengthGroup::given ? warel_discharge(layer, z) : PointDp();
}

void warel_flow_places(int layer, StrengthGroup group, FlowPlaces& places) {
  const WarelTables& t = warel_tables_view();
  if (group != StrengthGroup::given || layer < 1 || layer > kWarelLayers || !warel_store_allocated()) return;
  bool any = t.side_count[layer] > 0;
  for (int i = 1; i <= t.side_count[layer]; ++i) {
    const int g = t.side_list[layer][i];
    const PointDp z1 = t.side_start[g], z2 = t.side_end[g];
    places.add_line(z1, z2, 8.0 * t.tolerance * 0.5 * std::abs(z2 - z1) + flow_band_dp(places.za, places.zb));
  }
  for (int j = 1; j <= t.len; ++j) any = any || layer_sign(t, j, layer) != 0.0;
  if (any) places.add_whole();
}

PointDp warel_discharge(int layer, PointDp z) {
  const WarelTables& t = warel_tables_view();
  PointDp sum = sides_sum(t, layer, z, true);
  for (int j = 1; j <= t.len; ++j) {
    const double sigma = layer_sign(t, j, layer);
    if (sigma == 0.0) continue;
    const PointDp v = z - t.center[j];
    const double d2 = std::norm(v), w = t.omega[j];
    if (d2 < t.radius[j] * t.radius[j]) continue;
    PointDp term;
    if (t.well_inside[j]) term = std::conj(v) / d2;
    if (!beyond_cutoff(t, w, d2) && inside(t, j, z)) {
      const double d = std::sqrt(d2);
      term += -w * bessel_shaped_g1(t.shape, w * d) * std::conj(v) / d;
    }
    sum += sigma * t.strength[j] * term;
  }
  return -sum;
}

double warel_leakage(int layer, int boundary, PointDp z, double) {
  const WarelTables& t = warel_tables_view();
  if (boundary != layer && boundary != layer + 1) return 0.0;
  double sum = 0.0;
  for (int j = 1; j <= t.len; ++j) {
    if (t.boundary[j] != boundary) continue;
    const double d2 = std::norm(z - t.center[j]), w = t.omega[j];
    if (d2 < t.radius[j] * t.radius[j] || beyond_cutoff(t, w, d2) || !inside(t, j, z)) continue;
    sum += t.strength[j] * w * w * bessel_shaped_laplacian(t.shape, w * std::sqrt(d2));
  }
  return sum;
}
