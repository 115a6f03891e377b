// Influence of one area element and the sums over the elements of a layer.
//
// In the local coordinate Z = (z - z1)/(z2 - z1) (corners Z1 = 0, Z2 = 1,
// Z3 = a + ib, Z4; X = Re Z; s = |z2 - z1|^2/(4 pi); ta + tb = T, twice the
// local area) the unit potential is
//
//   omega = s [T (log Z - 3/2) - (ta + i(M1 - X^2)) l1 - i(M2 - X^2) l2
//              - i(M3 - X^2) l3 - (tb - i(M4 - X^2)) l4],
//
//   l1 = log(Z/(Z - 1)), l2 = log((Z - 1)/(Z - Z3)),
//   l3 = log((Z - Z3)/(Z - Z4)), l4 = log(Z/(Z - Z4)),
//   M1 = Z^2, M2 = f2 (Z - Z3)^2 + 2aZ - a^2, M3 = f3 (Z - Z3)^2 + 2aZ - a^2,
//   M4 = f4 Z^2, f = Re(e)/e of the sides (Re Mj = X^2 on side j).
//
// Each side logarithm has its branch cut on its own side; l1 + l2 + l3 - l4
// is -2 pi i inside the element and 0 outside, so the X^2 terms add
// 2 pi s X^2 to Re omega inside: the parabola of the uniform extraction.
// Across side j the jump of lj cancels in Re omega because Re Mj = X^2
// there.  Far away (|Z - Zc| >= the far factor) a ten-term Laurent series
// about the local corner average Zc replaces the closed form.  Within the
// tolerance of a corner a form without the logarithms that are singular
// there gives the limit of Re omega.
//
// Single precision throughout; quotients and reciprocals are formed in
// double and rounded back, distances compared in double.  The far series
// and the sums over a list are the block kernels' (arel_kernels.h).
#include <algorithm>
#include <cmath>

#include "aquifer/zones.h"
#include "arel/arel_kernels.h"
#include "arel/arel_tables.h"
#include "framework/flow_places.h"
#include "numeric/numeric.h"

namespace {

constexpr float kPi = 3.14159274f;
const PointSp kI(0.0f, 1.0f);
const PointSp kIPi(0.0f, kPi);
const PointSp kTwoPiI(0.0f, 2.0f * kPi);

PointSp quotient(PointSp a, PointSp b) {
  const PointDp q = PointDp(a.real(), a.imag()) / PointDp(b.real(), b.imag());
  return PointSp(static_cast<float>(q.real()), static_cast<float>(q.imag()));
}

PointSp reciprocal(PointSp a) { return quotient(PointSp(1.0f, 0.0f), a); }

double distance(PointSp a, PointSp b) {
  const PointSp d = a - b;
  return std::sqrt(static_cast<double>(d.real()) * d.real() + static_cast<double>(d.imag()) * d.imag());
}

// The element's prepared values and the side polynomials at Z.
struct Local {
  PointSp Z, Z3, Z4;
  float X = 0.0f, a = 0.0f, ta = 0.0f, tb = 0.0f, T = 0.0f;
  PointSp q[4];  // i (Mj - X^2)
  PointSp m[4];  // mj - X, the half-derivatives' excess
};

Local local_at(const ArelTables& t, PointSp z, int n) {
  const ArelGeometry& g = t.geo[n];
  Local l;
  l.Z = quotient(z - t.corner[0][n], t.corner[1][n] - t.corner[0][n]);
  l.Z3 = g.loc_z3;
  l.Z4 = g.loc_z4;
  l.X = l.Z.real();
  l.a = l.Z3.real();
  l.ta = g.trap_a;
  l.tb = g.trap_b;
  l.T = g.trap_a + g.trap_b;
  const PointSp Z = l.Z, d3 = Z - l.Z3;
  const float a = l.a, x2 = l.X * l.X;
  const PointSp M[4] = {Z * Z, g.side_fac[0] * (d3 * d3) + 2.0f * a * Z - a * a,
                        g.side_fac[1] * (d3 * d3) + 2.0f * a * Z - a * a, g.side_fac[2] * (Z * Z)};
  const PointSp mm[4] = {Z, g.side_fac[0] * d3 + a, g.side_fac[1] * d3 + a, g.side_fac[2] * Z};
  for (int j = 0; j < 4; ++j) {
    l.q[j] = kI * (M[j] - x2);
    l.m[j] = mm[j] - l.X;
  }
  return l;
}

PointSp log_ratio(PointSp a, PointSp b) { return std::log(quotient(a, b)); }

// The corner whose tolerance holds z (0..3), or -1.
int corner_of(const ArelTables& t, PointSp z, int n) {
  const double tol = t.tolerance;
  for (int k = 0; k < 4; ++k)
    if (distance(z, t.corner[k][n]) <= tol) return k;
  return -1;
}

// The bracket of the discharge, W = -(s/(z2 - z1)) times it; no point may
// sit on a corner.
PointSp discharge_bracket(const Local& l) {
  const PointSp Zc[5] = {PointSp(0.0f, 0.0f), PointSp(1.0f, 0.0f), l.Z3, l.Z4, PointSp(0.0f, 0.0f)};
  PointSp r[4];
  for (int j = 0; j < 4; ++j) r[j] = reciprocal(l.Z - Zc[j]);
  PointSp sum = l.ta * r[1] + l.tb * r[3];
  for (int j = 0; j < 4; ++j) {
    const PointSp lambda = log_ratio(l.Z - Zc[j], l.Z - Zc[j + 1]);
    sum += -l.q[j] * (r[j] - r[(j + 1) % 4]) - 2.0f * kI * l.m[j] * lambda;
  }
  return sum;
}

// The unit W of element n at z.
// Within the tolerance of a corner the point moves out onto the
// tolerance's circle about it (arel_corner_rim), as the superblock form
// does: the closed form divides by Z - Zj and takes log 0 at a corner,
// while its limit there is finite.  (Moved along +x by the tolerance, the
// point stepped the discharge across the circle by up to 2e-3 of it.)
// Beyond this distance from the local corner average (in lengths of side
// 1, the longest, so that every corner lies within 1.5 of it) the
// discharge is the derivative of the potential's far series: its ten terms
// leave at most 4^-11 = 2.4e-7 of the element's field there, while the
// closed form loses about 6e-8 |Z|^2 of it to cancellation (3e-4 at 70
// side lengths, where the boxes' exact series disagree with it).
constexpr float kDischargeSeriesReach = 6.0f;

PointSp discharge_unit(const ArelTables& t, PointSp z, int n) {
  const ArelGeometry& g = t.geo[n];
  const float reach = arel_discharge_reach(t.far_factor);
  float dx, dy;
  arel_far_offset(z.real(), z.imag(), g, dx, dy);
  if (arel_discharge_far_at(dx, dy, reach, t.tolerance, g)) return arel_far_discharge(dx, dy, g);
  const float radius = t.tolerance > 0.0f ? t.tolerance : 1.0e-6f * t.side_length[n][0];
  for (int pass = 0; pass < 4; ++pass) {
    int k = corner_of(t, z, n);
    if (k < 0 && t.tolerance <= 0.0f)
      for (int j = 0; j < 4 && k < 0; ++j)
        if (distance(z, t.corner[j][n]) <= radius) k = j;
    if (k < 0) break;
    z = arel_corner_rim(z, t.corner[k][n], radius);
  }
  arel_far_offset(z.real(), z.imag(), g, dx, dy);
  // The derivative of the potential's far series: the closed form's side
  // terms cancel there to the net sink's T/(Z - Zc), and in single
  // precision they leave about 6e-8 |Z|^2 of it.
  if (arel_far_at(dx, dy, reach)) return arel_far_discharge(dx, dy, g);
  const PointSp factor = quotient(PointSp(g.area_scale, 0.0f), t.corner[1][n] - t.corner[0][n]);
  const Local l = local_at(t, z, n);
  return -factor * discharge_bracket(l);
}

}  // namespace

float arel_discharge_reach(float far_factor) { return std::max(far_factor, kDischargeSeriesReach); }

PointSp arel_corner_rim(PointSp z, PointSp corner, float radius) {
  const PointDp d(static_cast<double>(z.real()) - corner.real(), static_cast<double>(z.imag()) - corner.imag());
  const double r = std::abs(d);
  if (!(r <= radius)) return z;
  const PointDp along = r > 0.0 ? d / r : PointDp(1.0, 0.0);
  const PointDp rim = PointDp(corner.real(), corner.imag()) + (1.0 + 1.0e-6) * static_cast<double>(radius) * along;
  return PointSp(static_cast<float>(rim.real()), static_cast<float>(rim.imag()));
}

namespace {

PointSp omega_of(const ArelTables& t, PointSp z, int n) {
  const ArelGeometry& g = t.geo[n];
  const float s = g.area_scale;
  const float T = g.trap_a + g.trap_b;
  float dx, dy;
  arel_far_offset(z.real(), z.imag(), g, dx, dy);
  if (arel_far_at(dx, dy, t.far_factor)) return arel_far_omega(dx, dy, g);
  const PointSp Z = quotient(z - t.corner[0][n], t.corner[1][n] - t.corner[0][n]);
  const Local l = local_at(t, z, n);
  const PointSp one(1.0f, 0.0f);
  auto l1 = [&] { return log_ratio(Z, Z - one); };
  auto l2 = [&] { return log_ratio(Z - one, Z - l.Z3); };
  auto l3 = [&] { return log_ratio(Z - l.Z3, Z - l.Z4); };
  auto l4 = [&] { return log_ratio(Z, Z - l.Z4); };
  const PointSp c1 = l.ta + l.q[0], c4 = l.tb - l.q[3];
  switch (corner_of(t, z, n)) {
    case 0:
      return s * (T * (kIPi - 1.5f) + l.tb * (log_ratio(Z - l.Z4, Z - one) + kTwoPiI) - l.q[1] * l2() -
                  l.q[2] * l3());
    case 1:
      return s * (-1.5f * T + l.ta * (log_ratio(Z - l.Z3, Z) + kTwoPiI) - l.q[2] * l3() - c4 * l4());
    case 2: {
      const float ab2 = 2.0f * l.Z3.real() * l.Z3.imag();
      return s * (ab2 * (log_ratio(Z - one, Z - l.Z4) + kTwoPiI) + T * (std::log(l.Z3) - 1.5f) - c1 * l1() -
                  c4 * l4());
    }
    case 3: {
      const float w4 = l.Z4.real() * l.Z4.imag() + l.tb;
      return s * (-c1 * l1() - w4 * (log_ratio(Z, Z - l.Z3) + kTwoPiI) + T * (std::log(l.Z4) - 1.5f) -
                  l.q[1] * l2());
    }
    default:
      return s * (T * (std::log(Z) - 1.5f) - c1 * l1() - l.q[1] * l2() - l.q[2] * l3() - c4 * l4());
  }
}

PointSp omega_near(PointSp z, int n) { return omega_of(arel_tables(), z, n); }
PointSp discharge_near(PointSp z, int n) { return discharge_unit(arel_tables(), z, n); }

// Sums of the elements of one list (arel_kernels.h): added for the top of
// the layer (sign +1), subtracted for the bottom (-1).
PointDp omega_list(const ArelTables& t, const int32_t* list, int len, PointSp z, float sign) {
  const PointDp sum = arel_omega_block_sum(list, len, z, t.far_factor, omega_near);
  return sign > 0.0f ? sum : -sum;
}

PointDp discharge_list(const ArelTables& t, const int32_t* list, int len, PointSp z, float sign) {
  const PointDp sum =
      arel_discharge_block_sum(list, len, z, arel_discharge_reach(t.far_factor), t.tolerance, discharge_near);
  return sign > 0.0f ? sum : -sum;
}

// The lists of the layer in the order of the sums: the kinds asked for,
// top before bottom; for the solved group the leaky elements above the
// layer (+) and below it (-).
template <typename ListSum>
auto layer_sum(int layer, PointSp z, bool solved, ListSum list_sum) {
  const ArelTables& t = arel_tables();
  decltype(list_sum(t, t.list[kArelGiven][1][1], 0, z, 1.0f)) sum{};
  if (layer < 1 || layer > kArelLayers) return sum;
  const int first = solved ? kArelResistance : kArelGiven;
  const int last = solved ? kArelMultiResistance : kArelGiven;
  for (int kind = first; kind <= last; ++kind) {
    sum += list_sum(t, t.list[kind][layer][1], t.len[kind][layer][1], z, 1.0f);
    sum += list_sum(t, t.list[kind][layer][2], t.len[kind][layer][2], z, -1.0f);
  }
  if (solved) {
    const int boundaries = aquifer_boundary_count();
    if (layer >= 2) sum += list_sum(t, t.leaky_list[layer - 1], t.leaky_len[layer - 1], z, 1.0f);
    if (layer <= boundaries && layer <= kArelBoundaries)
      sum += list_sum(t, t.leaky_list[layer], t.leaky_len[layer], z, -1.0f);
  }
  return sum;
}

// The phase of element n's logarithm of the net extraction at z, as
// omega_of takes it, in the circle of its principal log Z: near the
// element s T log Z (its cut the ray from corner 1 away from corner 2),
// far from it s T log(Z - C) (its cut the ray from C the same way), which
// differs from the near form by T (log(Z - C) - log Z + log(Z/(Z - C))),
// the principal logarithm of Z/(Z - C) being what the far series sums.
// Z receives the local coordinate; false within the tolerance of corner 1,
// where log Z is not taken.
bool net_phase(const ArelTables& t, PointSp z, int n, PointSp& Z, double& phase) {
  const ArelGeometry& g = t.geo[n];
  Z = quotient(z - t.corner[0][n], t.corner[1][n] - t.corner[0][n]);
  const PointDp Zd(Z.real(), Z.imag());
  float dx, dy;
  arel_far_offset(z.real(), z.imag(), g, dx, dy);
  const PointDp dzcd(dx, dy);
  if (arel_far_at(dx, dy, t.far_factor)) {
    phase = std::arg(dzcd) + std::arg(Zd / dzcd);
    return true;
  }
  phase = std::arg(Zd);
  return corner_of(t, z, n) != 0;
}

// The jump of element n's unit stream function along za-zb: its phase's
// change less the continuous one (the angle the segment subtends at
// corner 1), a whole number of turns, times s T.
double psi_cut_unit(const ArelTables& t, PointSp za, PointSp zb, int n) {
  constexpr double kTwoPi = 6.283185307179586;
  PointSp Za, Zb;
  double phase_a = 0.0, phase_b = 0.0;
  if (!net_phase(t, za, n, Za, phase_a) || !net_phase(t, zb, n, Zb, phase_b)) return 0.0;
  const double turn = phase_b - phase_a - std::arg(PointDp(Zb.real(), Zb.imag()) / PointDp(Za.real(), Za.imag()));
  const double turns = std::round(turn / kTwoPi);
  if (turns == 0.0) return 0.0;
  const ArelGeometry& g = t.geo[n];
  return -turns * kTwoPi * static_cast<double>(g.area_scale) * static_cast<double>(g.trap_a + g.trap_b);
}

}  // namespace

double arel_psi_cut_unit(PointSp za, PointSp zb, int n) { return psi_cut_unit(arel_tables(), za, zb, n); }

double arel_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group) {
  if (arel_tables().count == 0) return 0.0;
  const PointSp b = point_sp(zb);
  auto list_cut = [b](const ArelTables& t, const int32_t* list, int len, PointSp a, float sign) {
    double sum = 0.0;
    for (int i = 1; i <= len; ++i)
      sum += static_cast<double>(sign * t.strength[list[i]]) * psi_cut_unit(t, a, b, list[i]);
    return sum;
  };
  return layer_sum(layer, point_sp(za), group == StrengthGroup::solved, list_cut);
}

PointSp arel_omega_unit(PointSp z, int n) { return omega_of(arel_tables(), z, n); }

PointSp arel_discharge_unit(PointSp z, int n) { return discharge_unit(arel_tables(), z, n); }

PointDp arel_omega_given(int layer, PointSp z) {
  if (arel_tables().count == 0) return {};
  return layer_sum(layer, z, false, omega_list);
}

PointDp arel_omega_solved(int layer, PointSp z) {
  if (arel_tables().count == 0) return {};
  return layer_sum(layer, z, true, omega_list);
}

PointDp arel_group_omega(int layer, PointDp z, StrengthGroup group) {
  return group == StrengthGroup::given ? arel_omega_given(layer, point_sp(z)) : arel_omega_solved(layer, point_sp(z));
}

PointDp arel_group_discharge(int layer, PointDp z, StrengthGroup group) {
  return group == StrengthGroup::given ? arel_discharge_given(layer, point_sp(z)) : arel_discharge_solved(layer, point_sp(z));
}

void arel_flow_places(int layer, StrengthGroup group, FlowPlaces& places) {
  if (arel_tables().count == 0) return;
  const double band = flow_band_sp(places.za, places.zb);
  places.single_precision();
  auto list_places = [&](const ArelTables& t, const int32_t* list, int len, PointSp, float) {
    for (int i = 1; i <= len; ++i) {
      PointDp corners[4];
      for (int k = 0; k < 4; ++k) corners[k] = PointDp(t.corner[k][list[i]].real(), t.corner[k][list[i]].imag());
      places.add_polygon(corners, 4, band);
    }
    return 0.0;
  };
  layer_sum(layer, PointSp(), group == StrengthGroup::solved, list_places);
}

PointDp arel_discharge_given(int layer, PointSp z) { return layer_sum(layer, z, false, discharge_list); }
PointDp arel_discharge_solved(int layer, PointSp z) { return layer_sum(layer, z, true, discharge_list); }
