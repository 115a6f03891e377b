// Varel potential and discharge sums: what the varels acting on one layer
// add to the complex potential Omega and to the discharge W = Qx - iQy at a
// point.
//
// A contour's field is the sum of its side functions, one logarithmic term
// at the polygon's first vertex (the net strength Kc/(2 pi) log(z - z1))
// and, for points inside the polygon, the particular solutions:
// |z - zc|^2/4 for the constant part, |z - zv|^3/(9P) for the cone of a
// varel.  Contours on the top of the layer are added, those on the bottom
// subtracted; a leaky contour on separating boundary s acts on layer s + 1
// as a top contour and on layer s as a bottom one.  In exact mode every
// varel is evaluated at unit strength and multiplied by its strength; in
// approximate mode a contour is evaluated from the series into which the
// strengths of all its varels were summed.
//
// The varels take part only while their derived tables describe them
// (vstate().derived_valid); storage varels once their strengths have been
// solved at a time step above 0.
#include <algorithm>
#include <cmath>
#include <vector>

#include "aquifer/aquifer.h"
#include "framework/flow_places.h"
#include "framework/kernel_variants.h"
#include "numeric/numeric.h"
#include "varel/varel.h"
#include "varel/varel_far_kernels.h"
#include "varel/varel_kernels.h"

namespace {

const PointDp kI(0.0, 1.0);

double perimeter_of(int c) { return bn_perimeter(vt().jmlbnptrcont[c]); }

// A contour-grouped list with one sign: the contour part once per run of
// varels of one contour (once per varel for single-point contours), then
// each varel's cone part.  The unit (PotentialUnit and the like below)
// gives the parts.
template <class Unit>
PointDp walk_list(VarelEval& e, const Unit& u, const int* list, int n, double sign, bool skip_off) {
  const VarelTables& t = vt();
  PointDp sum;
  int previous = 0;
  for (int i = 1; i <= n; ++i) {
    const int v = list[i];
    if (skip_off && t.off_flag[v]) continue;
    const int c = t.jmlcont[v];
    if (t.constant_flag[v]) {
      sum += sign * varel_contour_strength_get(c) * u.contour(e, c);
      continue;
    }
    if (c != previous) {
      sum += sign * varel_contour_strength_get(c) * u.contour(e, c);
      previous = c;
    }
    sum += sign * varel_strength_get(v) * u.single(e, v);
  }
  return sum;
}

// The role of contour c in the layer for the summed series: 1 top (+), 2
// bottom (-), anything else none.
int role_in_layer(int c, int layer) {
  const VarelTables& t = vt();
  const int kind = t.contour_kind[c];
  if (kind == kVarelLeaky) return t.contour_boundary[c] - layer + 2;
  if (t.jmlcontlay[c] != layer) return 0;
  return t.contour_boundary[c];
}

// A contour evaluated through the summed series in approximate mode: one
// holding varels (not a constant entry's contour) and, for storage, only
// once the storage strengths exist.
bool summed(int c) {
  const VarelTables& t = vt();
  if (t.jmladconstcont[c] != 0) return false;
  return t.contour_kind[c] != kVarelStorage || vstate().storage_started;
}

// The particular terms of a whole contour (inside its polygon), strengths
// included: potential or W-part (p_x - i p_y).
PointDp contour_particular(PointDp z, int c, bool potential) {
  const VarelTables& t = vt();
  const double P = perimeter_of(c);
  PointDp sum;
  for (int j = 1; j <= t.contour_points[c]; ++j) {
    const int v = t.jmladdelcont[varel_point_index(j, c)];
    const PointDp d = z - varel_point_get(v);
    const double r = std::abs(d);
    sum += varel_strength_get(v) * (potential ? PointDp(r * r * r / (9.0 * P), 0.0) : r * std::conj(d) / (3.0 * P));
  }
  const PointDp dc = z - varel_contour_centre_get(c);
  const double sc = varel_contour_strength_get(c);
  sum += sc * (potential ? PointDp(std::norm(dc) / 4.0, 0.0) : 0.5 * std::conj(dc));
  return sum;
}

// Approximate-mode sum over the contours selected by `select(c)` (the role
// 1 or 2, 0 to skip): the unit's summed part of each.
template <class Unit, class Select>
PointDp approx_sum(VarelEval& e, const Unit& u, Select select) {
  const VarelTables& t = vt();
  PointDp sum;
  for (int r = 1; r <= 2; ++r) {
    const double sign = r == 1 ? 1.0 : -1.0;
    for (int c = 1; c <= t.contour_total; ++c)
      if (select(c) == r && summed(c)) u.add_summed(e, c, sign, sum);
  }
  return sum;
}

// How a unit takes the far contours of the constant entries: through the
// far block kernels (varel_far_kernels.h) for the potential and the
// discharge, by the unit itself otherwise.
enum class FarBlocks { none, omega, discharge };

// The units of the sums: the potential, the discharge W, and the jump of
// the stream function across the cut of the vertex logarithm.

struct PotentialUnit {
  static constexpr FarBlocks kFar = FarBlocks::omega;
  PointDp contour(VarelEval& e, int c) const { return varel_potential_contour(e, c); }
  PointDp single(VarelEval& e, int v) const { return varel_potential_single(e, v); }
  // The summed series, then the particular terms inside.
  void add_summed(VarelEval& e, int c, double sign, PointDp& sum) const {
    sum += sign * varel_contour_potential_approx(e, c);
    if (e.in(c)) sum += sign * contour_particular(e.at(c), c, true);
  }
};

struct DischargeUnit {
  static constexpr FarBlocks kFar = FarBlocks::discharge;
  PointDp contour(VarelEval& e, int c) const { return varel_discharge_contour(e, c); }
  PointDp single(VarelEval& e, int v) const { return varel_discharge_single(e, v); }
  // W = -(dOmega/dz plus the particular W-part); the discharge of a point
  // on the boundary is taken just inside it.
  void add_summed(VarelEval& e, int c, double sign, PointDp& sum) const {
    const PointDp z = varel_discharge_point(e.z, c);
    if (z == e.z) {
      sum += sign * -varel_contour_discharge_approx(e, c);
      if (e.interior(c)) sum += sign * -contour_particular(z, c, false);
    } else {
      VarelEval moved(z);
      sum += sign * -(varel_contour_discharge_approx(moved, c) + contour_particular(z, c, false));
    }
  }
};

// The stream function's jump from e's point to the end's: the vertex
// logarithm's coefficient (K/(2 pi)) times minus its whole turns, 2 pi
// each; both points placed as the potential places them.
struct CutUnit {
  static constexpr FarBlocks kFar = FarBlocks::none;
  VarelEval* end;
  double turns(VarelEval& e, int c) const { return varel_vertex_turns(e.at(c), end->at(c), c); }
  PointDp contour(VarelEval& e, int c) const { return -varel_contour_area_get(c) * turns(e, c); }
  PointDp single(VarelEval& e, int v) const {
    const VarelTables& t = vt();
    const int c = t.jmlcont[v];
    return -varel_point_r_integral_get(varel_point_index(t.jmlzmptrptr[v], c)) * turns(e, c);
  }
  void add_summed(VarelEval& e, int c, double sign, PointDp& sum) const {
    sum += sign * -vt().contour_strength_integral[c] * turns(e, c);
  }
};

// The constant entries of a layer: the contours clear of the point (every
// side beyond the switch circle, the point outside the extents and
// unmarked) through the far block kernels, the others by the unit.
template <FarBlocks kFar, class Unit>
PointDp constant_entries_far(VarelEval& e, const Unit& u, int layer) {
  constexpr bool kOmega = kFar == FarBlocks::omega;
  const VarelTables& t = vt();
  const VarelFarTable& far = varel_far_table();
  const double radius2 = far.radius * far.radius;
  const PointDp z = e.z;
  VarelFarSides sides;
  VarelFarVertices vertices;
  alignas(64) double re[kVarelFarBlock], im[kVarelFarBlock];
  // The sides' local coordinates and their squared moduli, uninitialised
  // (a PointDp array would be zeroed at every call).
  double local_x[kVarelPolygonSides + 1], local_y[kVarelPolygonSides + 1], local_r2[kVarelPolygonSides + 1];
  KernelSums sums;
  auto flush_sides = [&]() {
    if (sides.m == 0) return;
    sides.gather(kOmega);
    if (kOmega)
      varel_far_omega_terms(sides, re, im);
    else
      varel_far_discharge_terms(sides, re, im);
    sums.add(re, im, sides.m);
    sides.m = sides.n = 0;
  };
  auto flush_vertices = [&]() {
    if (vertices.m == 0) return;
    if (kOmega)
      varel_vertex_omega_terms(vertices, re, im);
    else
      varel_vertex_discharge_terms(vertices, re, im);
    sums.add(re, im, vertices.m);
    vertices.m = 0;
  };
  PointDp sum;
  for (int b = 1; b <= 2; ++b) {
    const double sign = b == 1 ? 1.0 : -1.0;
    for (int i = 1; i <= t.const_count[layer][b]; ++i) {
      const int entry = t.jmlptrsc[layer][b][i];
      const int c = t.jmlcontc[entry];
      const double f = sign * varel_const_strength_get(entry);
      const int polygon = t.jmlbnptrcont[c];
      const VarelFarContour& contour = far.contours[c];
      const int n = t.contour_sides[c], first = varel_side_index(1, c);
      bool clear = (z.real() < contour.box[0] || z.imag() < contour.box[1] || z.real() > contour.box[2] ||
                    z.imag() > contour.box[3]) &&
                   !bn_vertex_cache_flag(z, polygon) && !bn_side_cache_flag(z, polygon);
      for (int I = 1; I <= n && clear; ++I) {
        const PointDp Z = varel_far_local(z, far.sides[first + I - 1]);
        local_x[I] = Z.real();
        local_y[I] = Z.imag();
        local_r2[I] = std::norm(Z);
        clear = local_r2[I] > radius2;
      }
      if (!clear) {
        sum += f * u.contour(e, c);
        continue;
      }
      for (int I = 1; I <= n; ++I) {
        if (sides.m == kVarelFarBlock) flush_sides();
        const int terms = varel_far_terms_at(far, local_r2[I]);
        sides.append(PointDp(local_x[I], local_y[I]), far.sides[first + I - 1], terms, f, kOmega);
      }
      if (vertices.m == kVarelFarBlock) flush_vertices();
      const PointDp d = z - contour.z1;
      vertices.dx[vertices.m] = d.real();
      vertices.dy[vertices.m] = d.imag();
      vertices.s[vertices.m] = f * varel_contour_area_get(c) * kVarelOneOverTwoPi;
      ++vertices.m;
    }
  }
  flush_sides();
  flush_vertices();
  return sum + PointDp(sums.total_re(), sums.total_im());
}

template <class Unit>
PointDp constant_entries(VarelEval& e, const Unit& u, int layer) {
  const VarelTables& t = vt();
  PointDp sum;
  if (t.const_total == 0) return sum;
  if constexpr (Unit::kFar != FarBlocks::none)
    if (varel_far_table_current()) return constant_entries_far<Unit::kFar>(e, u, layer);
  for (int b = 1; b <= 2; ++b) {
    const double sign = b == 1 ? 1.0 : -1.0;
    for (int i = 1; i <= t.const_count[layer][b]; ++i) {
      const int entry = t.jmlptrsc[layer][b][i];
      sum += sign * varel_const_strength_get(entry) * u.contour(e, t.jmlcontc[entry]);
    }
  }
  return sum;
}

bool usable(int layer) { return vstate().derived_valid && layer >= 1 && layer <= kVarelLayers; }

template <class Unit>
PointDp given_sum(int layer, VarelEval& e, const Unit& u) {
  const VarelTables& t = vt();
  if (!usable(layer)) return {};
  PointDp sum = constant_entries(e, u, layer);
  if (t.given_total == 0) return sum;
  if (vset().approx_mode) {
    return sum + approx_sum(e, u, [&](int c) {
             return t.jmlcontlay[c] == layer && t.contour_kind[c] == kVarelGiven &&
                            t.given_count[layer][t.contour_boundary[c]] > 0
                        ? t.contour_boundary[c]
                        : 0;
           });
  }
  for (int b = 1; b <= 2; ++b)
    sum += walk_list(e, u, t.jmlptrs[layer][b], t.given_count[layer][b], b == 1 ? 1.0 : -1.0, false);
  return sum;
}

template <class Unit>
PointDp resist_sum(int layer, VarelEval& e, const Unit& u) {
  const VarelTables& t = vt();
  if (!usable(layer) || t.resist_total == 0) return {};
  if (vset().approx_mode)
    return approx_sum(e, u, [&](int c) { return t.contour_kind[c] == kVarelGiven ? 0 : role_in_layer(c, layer); });
  PointDp sum;
  for (int b = 1; b <= 2; ++b)
    sum += walk_list(e, u, t.jmlptrr[layer][b], t.resist_count[layer][b], b == 1 ? 1.0 : -1.0, true);
  for (int b = 1; b <= 2; ++b)
    sum += walk_list(e, u, t.jmlptrmr[layer][b], t.mresist_count[layer][b], b == 1 ? 1.0 : -1.0, true);
  if (layer - 1 >= 1) sum += walk_list(e, u, t.jmlptrl[layer - 1], t.leaky_count[layer - 1], 1.0, true);
  if (layer <= aquifer_boundary_count() && layer <= kVarelSeparations)
    sum += walk_list(e, u, t.jmlptrl[layer], t.leaky_count[layer], -1.0, true);
  if (vstate().storage_started)
    sum += walk_list(e, u, t.storage_list[layer], t.storage_count[layer], 1.0, true);
  return sum;
}

template <class Unit>
PointDp given_sum(int layer, PointDp z, const Unit& u) {
  VarelEval e(z);
  return given_sum(layer, e, u);
}

template <class Unit>
PointDp resist_sum(int layer, PointDp z, const Unit& u) {
  VarelEval e(z);
  return resist_sum(layer, e, u);
}

PointSp narrow(PointDp v) { return PointSp(static_cast<float>(v.real()), static_cast<float>(v.imag())); }
PointDp widen(PointSp z) { return PointDp(z.real(), z.imag()); }

// The side sum of the summed series of contour c: the potential F (at the
// placed point, with the vertex finite parts) or its derivative F' per
// side, in each side's local coordinate.
PointDp summed_side(int c, int I, const VarelPlacement& place, bool potential) {
  const PointDp Z = place.Z;
  const VarelTables& t = vt();
  const VarelSettings& set = t.settings;
  const int M = set.approx_degree, N = set.far_terms;
  const PointDp* a1 = &t.side_approx1_sum[varel_side_approx1_index(I, c)];
  const PointDp* a = &t.side_approx_sum[varel_side_approx_index(I, c)];
  const PointDp* f = &t.side_far_sum[varel_side_far_index(I, c)];
  const double modulus = std::abs(Z);
  const double tol = set.tolerance;
  if (modulus > set.far_radius) {
    const int n = varel_far_count(set.far_radius * N, modulus, N);
    if (potential) {
      const PointDp w = 1.0 / Z;
      return w * num_horner_z(n, f, w);
    }
    return num_horner_z_recip_dz(n, f, Z);
  }
  if (potential) return num_horner_z(M, a, Z) + num_horner_z(M + 1, a1, Z) * varel_side_log(place, I, c);
  PointDp Zs = Z;
  if (std::fabs(Z.imag()) <= tol && (std::fabs(Z.real() - 1.0) < tol || std::fabs(Z.real() + 1.0) < tol))
    Zs = Z + PointDp(0.0, 4.0 * tol);
  return num_horner_z_dz(M, a, Z) + num_horner_z_dz(M + 1, a1, Z) * std::log((Zs - 1.0) / (Zs + 1.0)) +
         num_horner_z(M + 1, a1, Z) * (1.0 / (Zs - 1.0) - 1.0 / (Zs + 1.0));
}

}  // namespace

// ---------------------------------------------------------------------------
// Unit functions
// ---------------------------------------------------------------------------

PointDp varel_potential_contour(VarelEval& e, int c) {
  const int polygon = vt().jmlbnptrcont[c];
  const PointDp z = e.at(c);
  PointDp sum;
  for (int I = 1; I <= bn_vertex_count(polygon); ++I) sum += varel_contour_side_potential(z, I, c);
  sum += varel_contour_area_get(c) * varel_vertex_log(z, c) * kVarelOneOverTwoPi;
  if (e.in(c)) sum += std::norm(z - varel_contour_centre_get(c)) / 4.0;
  return sum;
}

PointDp varel_potential_single(VarelEval& e, int v) {
  const VarelTables& t = vt();
  const int c = t.jmlcont[v], p = t.jmlzmptrptr[v];
  const VarelGather g = vset().approx_mode ? varel_work_gather(p, c) : VarelGather{};
  const int polygon = t.jmlbnptrcont[c];
  const PointDp z = e.at(c);
  PointDp sum;
  for (int I = 1; I <= bn_vertex_count(polygon); ++I) sum += varel_side_potential(z, v, I, c, g);
  sum += varel_point_r_integral_get(varel_point_index(p, c)) * varel_vertex_log(z, c) * kVarelOneOverTwoPi;
  if (e.in(c)) {
    const double r = std::abs(z - varel_point_get(v));
    sum += r * r * r / (9.0 * perimeter_of(c));
  }
  return sum;
}

PointDp varel_discharge_contour(VarelEval& e, int c) {
  const int polygon = vt().jmlbnptrcont[c];
  const PointDp z = varel_discharge_point(e.z, c);
  PointDp S;
  for (int I = 1; I <= bn_vertex_count(polygon); ++I) {
    const PointDp Z = num_line_local(z, bn_vertex(I, polygon), bn_vertex(I + 1, polygon));
    S += varel_contour_side_discharge(Z, I, c);
  }
  S += varel_contour_area_get(c) * kVarelOneOverTwoPi * varel_vertex_reciprocal(z, c);
  PointDp W = -S;
  if (z == e.z ? e.interior(c) : true) W -= 0.5 * std::conj(z - varel_contour_centre_get(c));
  return W;
}

PointDp varel_discharge_single(VarelEval& e, int v) {
  const VarelTables& t = vt();
  const int c = t.jmlcont[v], p = t.jmlzmptrptr[v];
  const VarelGather g = vset().approx_mode ? varel_work_gather(p, c) : VarelGather{};
  const int polygon = t.jmlbnptrcont[c];
  const PointDp z = varel_discharge_point(e.z, c);
  PointDp S;
  for (int I = 1; I <= bn_vertex_count(polygon); ++I) {
    const PointDp Z = num_line_local(z, bn_vertex(I, polygon), bn_vertex(I + 1, polygon));
    S += varel_side_discharge(Z, v, I, c, g);
  }
  S += varel_point_r_integral_get(varel_point_index(p, c)) * kVarelOneOverTwoPi * varel_vertex_reciprocal(z, c);
  PointDp W = -S;
  // A moved point lies inside the polygon.
  if (z == e.z ? e.interior(c) : true) {
    const PointDp d = z - varel_point_get(v);
    W -= std::abs(d) * std::conj(d) / (3.0 * perimeter_of(c));
  }
  return W;
}

PointDp varel_contour_potential_approx(VarelEval& e, int c) {
  const VarelTables& t = vt();
  const int polygon = t.jmlbnptrcont[c];
  const PointDp z = e.at(c);
  PointDp sum;
  for (int I = 1; I <= bn_vertex_count(polygon); ++I) {
    const VarelPlacement p = varel_place(z, I, c, varel_side_lift());
    sum += -kI * summed_side(c, I, p, true) * kVarelOneOverTwoPi;
  }
  return sum + t.contour_strength_integral[c] * varel_vertex_log(z, c) * kVarelOneOverTwoPi;
}

PointDp varel_contour_discharge_approx(VarelEval& e, int c) {
  const VarelTables& t = vt();
  const int polygon = t.jmlbnptrcont[c];
  PointDp sum;
  for (int I = 1; I <= bn_vertex_count(polygon); ++I) {
    const PointDp z1 = bn_vertex(I, polygon), z2 = bn_vertex(I + 1, polygon);
    VarelPlacement plain;
    plain.Z = num_line_local(e.z, z1, z2);
    sum += -kI * summed_side(c, I, plain, false) * kVarelOneOverPi / (z2 - z1);
  }
  return sum + t.contour_strength_integral[c] * kVarelOneOverTwoPi * varel_vertex_reciprocal(e.z, c);
}

// ---------------------------------------------------------------------------
// The sums of the field functions
// ---------------------------------------------------------------------------

bool varel_field_terms(int layer) {
  const VarelTables& t = vt();
  return usable(layer) && (t.const_total > 0 || t.given_total > 0 || t.resist_total > 0);
}

PointDp varel_potential_given(int layer, PointDp z) { return given_sum(layer, z, PotentialUnit{}); }
PointDp varel_potential_resist(int layer, PointDp z) { return resist_sum(layer, z, PotentialUnit{}); }
PointDp varel_discharge_given(int layer, PointDp z) { return given_sum(layer, z, DischargeUnit{}); }
PointDp varel_discharge_resist(int layer, PointDp z) { return resist_sum(layer, z, DischargeUnit{}); }

double varel_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group) {
  VarelEval a(za), b(zb);
  const CutUnit u{&b};
  return (group == StrengthGroup::given ? given_sum(layer, a, u) : resist_sum(layer, a, u)).real();
}

PointDp varel_group_omega(int layer, PointDp z, StrengthGroup group) {
  return group == StrengthGroup::given ? varel_potential_given(layer, z) : varel_potential_resist(layer, z);
}

PointDp varel_group_discharge(int layer, PointDp z, StrengthGroup group) {
  return group == StrengthGroup::given ? varel_discharge_given(layer, z) : varel_discharge_resist(layer, z);
}

void varel_flow_places(int layer, StrengthGroup group, FlowPlaces& places) {
  const VarelTables& t = vt();
  if (!usable(layer)) return;
  // The side functions take a point within their tolerance (local units)
  // of a side's line as on it.
  const double band_dp = flow_band_dp(places.za, places.zb);
  std::vector<PointDp> vertices;
  for (int c = 1; c <= t.contour_total; ++c) {
    const int role = role_in_layer(c, layer);
    if (role != 1 && role != 2) continue;
    if ((t.contour_kind[c] == kVarelGiven) != (group == StrengthGroup::given)) continue;
    const int polygon = t.jmlbnptrcont[c];
    const int n = bn_vertex_count(polygon);
    vertices.clear();
    double longest = 0.0;
    for (int I = 1; I <= n; ++I) {
      vertices.push_back(bn_vertex(I, polygon));
      longest = std::fmax(longest, std::abs(bn_vertex(I + 1, polygon) - bn_vertex(I, polygon)));
    }
    const double band = 8.0 * vset().tolerance * longest + band_dp;
    places.add_polygon(vertices.data(), n, band);
  }
}

PointSp varel_potential_given_r4(int layer, PointSp z) { return narrow(varel_potential_given(layer, widen(z))); }
PointSp varel_potential_resist_r4(int layer, PointSp z) { return narrow(varel_potential_resist(layer, widen(z))); }
PointSp varel_discharge_given_r4(int layer, PointSp z) { return narrow(varel_discharge_given(layer, widen(z))); }
PointSp varel_discharge_resist_r4(int layer, PointSp z) { return narrow(varel_discharge_resist(layer, widen(z))); }

PointDp varel_unit_potential(PointDp z, int v) {
  VarelEval e(z);
  return varel_potential_single(e, v);
}

PointDp varel_unit_contour_potential(PointDp z, int c) {
  VarelEval e(z);
  return varel_potential_contour(e, c);
}

PointDp varel_unit_discharge(PointDp z, int v) {
  VarelEval e(z);
  return varel_discharge_single(e, v);
}

PointDp varel_unit_contour_discharge(PointDp z, int c) {
  VarelEval e(z);
  return varel_discharge_contour(e, c);
}

double varel_unit_psi_cut(PointDp za, PointDp zb, int v) {
  VarelEval a(za), b(zb);
  return CutUnit{&b}.single(a, v).real();
}

double varel_unit_contour_psi_cut(PointDp za, PointDp zb, int c) {
  VarelEval a(za), b(zb);
  return CutUnit{&b}.contour(a, c).real();
}
