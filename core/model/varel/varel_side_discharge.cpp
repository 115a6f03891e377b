// Side discharge of a varel contour: dOmega/dz of one polygon side, for
// unit strength, of the contour's constant part and of a varel's cone part;
// the derivative twins of the side potentials.  With Delta = z(I+1) - z(I)
// the side vector, dZ/dz = 2/Delta.
#include <cmath>

#include "aquifer/aquifer.h"
#include "numeric/numeric.h"
#include "varel/varel_kernels.h"

namespace {

const PointDp kI(0.0, 1.0);

// The Taylor reconstruction of the exact side discharge about the two
// zeros of its root and about the foot of the node's perpendicular on the
// side (see varel_side_discharge): within kRootRadius |y0| of one, from
// kRootSamples values on a circle of about twice that radius.
constexpr double kRootRadius = 0.05;
constexpr int kRootSamples = 16;
constexpr double kTwoPi = 6.283185307179586;

// The closed form of the exact side discharge near its node (dOmega/dz of
// side I of node k, global side m, contour c, at local Z).
PointDp exact_near(PointDp Z, int k, int m, int I, int c);

// The side discharge at Z from its Taylor series about `centre`, whose
// coefficients come from the closed form at kRootSamples points of the
// circle of `radius` around it: the mean over the circle of f(s) times
// sum_k (w/(s - centre))^k, w = Z - centre, k = 0 .. kRootSamples - 1.
PointDp taylor_about(PointDp Z, PointDp centre, double radius, int k, int m, int I, int c) {
  const PointDp w = Z - centre;
  PointDp sum;
  for (int j = 0; j < kRootSamples; ++j) {
    const PointDp unit = std::polar(1.0, kTwoPi * (j + 0.5) / kRootSamples);
    const PointDp u = w / (radius * unit);
    PointDp powers;
    for (int i = 0; i < kRootSamples; ++i) powers = powers * u + 1.0;
    sum += exact_near(centre + radius * unit, k, m, I, c) * powers;
  }
  return sum / static_cast<double>(kRootSamples);
}

// d/dZ of F = B(Z) + A(Z) log((Zs - 1)/(Zs + 1)) from m + 1 coefficients of
// A and m of B; the logarithm moves 4 tol above an end when Z lies on the
// side's line within tol of it.
PointDp fitted_derivative(PointDp Z, const PointDp* a1, const PointDp* a, int M, double tol) {
  const PointDp f = num_horner_z(M + 1, a1, Z);
  const PointDp fp = num_horner_z_dz(M + 1, a1, Z);
  const PointDp hp = num_horner_z_dz(M, a, Z);
  PointDp Zs = Z;
  if (std::fabs(Z.imag()) <= tol && (std::fabs(Z.real() - 1.0) < tol || std::fabs(Z.real() + 1.0) < tol))
    Zs = Z + PointDp(0.0, 4.0 * tol);
  return hp + fp * std::log((Zs - 1.0) / (Zs + 1.0)) + f * (1.0 / (Zs - 1.0) - 1.0 / (Zs + 1.0));
}

}  // namespace

PointDp varel_contour_side_discharge(PointDp Z, int I, int c) {
  const VarelSettings& set = vset();
  const int polygon = vt().jmlbnptrcont[c];
  const int m = varel_side_index(I, c);
  const PointDp delta = bn_vertex(I + 1, polygon) - bn_vertex(I, polygon);
  const double modulus = std::abs(Z);
  if (modulus > set.contour_far_radius) {
    const PointDp Fp = varel_side_far_coef_deriv(varel_contour_far_count(modulus), 1, m, Z);
    return 2.0 * Fp / delta;
  }
  const double tol = set.tolerance;
  const double L = bn_side_length(I, polygon);
  PointDp lambda, rho;
  if (std::abs(Z - 1.0) < tol) {
    lambda = PointDp(-std::log(L), kVarelPiF);
    rho = -1.0 / (Z + 1.0);
  } else if (std::abs(Z + 1.0) < tol) {
    // The angle the previous side turns into this one: the angle that the
    // line from the mirrored previous vertex to the next vertex subtends at
    // the vertex.
    const PointDp v = bn_vertex(I, polygon);
    const PointDp mirrored = 2.0 * v - bn_vertex(I - 1, polygon);
    const PointDp Zv = num_line_local(v, mirrored, bn_vertex(I + 1, polygon));
    lambda = PointDp(std::log(L), std::log((Zv - 1.0) / (Zv + 1.0)).imag());
    rho = 1.0 / (Z - 1.0);
  } else {
    lambda = std::log((Z - 1.0) / (Z + 1.0));
    rho = 1.0 / (Z - 1.0) - 1.0 / (Z + 1.0);
  }
  const PointDp c1 = varel_side_poly_coef_get(1, m), c2 = varel_side_poly_coef_get(2, m);
  const PointDp c3 = varel_side_poly_coef_get(3, m);
  const PointDp p = c1 + (c2 + c3 * Z) * Z;
  const PointDp dp = 2.0 * c3 * Z + c2;
  const PointDp S = lambda * dp + rho * p + 2.0 * varel_side_square_factor_get(m);
  return -kI * S * kVarelOneOverPi / delta;
}

PointDp varel_side_discharge(PointDp Z, int v, int I, int c, const VarelGather& blocks) {
  const VarelSettings& set = vset();
  const VarelTables& t = vt();
  const int polygon = t.jmlbnptrcont[c];
  const PointDp delta = bn_vertex(I + 1, polygon) - bn_vertex(I, polygon);
  const int N = set.far_terms;
  const double modulus = std::abs(Z);
  if (set.approx_mode) {
    PointDp Fp;
    if (modulus <= set.far_radius) {
      const int M = set.approx_degree;
      Fp = fitted_derivative(Z, blocks.approx1 + (I - 1) * (M + 1), blocks.approx + (I - 1) * M, M, set.tolerance);
    } else {
      Fp = num_horner_z_recip_dz(varel_far_count(N * set.far_radius, modulus, N), blocks.far + (I - 1) * N, Z);
    }
    return -kI * Fp * kVarelOneOverPi / delta;
  }

  const int k = varel_node_index(t.jmlzmptrptr[v], I, c);
  const int m = varel_side_index(I, c);
  const double gm = varel_side_cube_factor_get(m);
  if (modulus > set.far_radius) {
    const PointDp Fp = varel_node_coef_deriv(N - 2, 1, k, Z);
    return kI * (gm * kVarelOneOverPi) * Fp / delta;
  }
  // The closed form is a function of the root omega = sqrt(Zd^2 + y0^2),
  // even in omega, so it has no branch point at the varel's point (Zd =
  // i y0) or at its mirror image in the side (Zd = -i y0): the side
  // function is analytic there (a Cauchy integral over the side).  But
  // omega vanishes there and the closed form becomes 0/0.  Within a
  // twentieth of |y0| of either point the derivative is summed from its
  // Taylor series, whose coefficients come from the closed form on a
  // circle of a tenth of |y0| around the point (the nearest singularity,
  // the side, lies |y0| away: the coefficients carry (1/10)^16 of aliasing).
  const PointDp node = varel_node_local_get(k);
  const double x0 = node.real(), y0 = node.imag();
  const double a = std::fabs(y0);
  const double reach = kRootRadius * a;
  for (const PointDp centre : {PointDp(x0, y0), PointDp(x0, -y0)})
    if (std::abs(Z - centre) < reach) return taylor_about(Z, centre, 2.0 * reach, k, m, I, c);
  // The node of a split side is the foot of the varel's perpendicular on
  // the side, Zd = 0: there the closed form is 0/0 too (its logarithms of
  // z1 - a and z2 + a and its 1/Zd cancel), and within some 1e-8 of it the
  // cancellation leaves nothing.  The side function jumps across the side,
  // but on each bank it continues analytically to the other: within reach
  // of the foot it is summed from its Taylor series about a centre twice
  // the reach off the side on the point's bank, whose circle of samples
  // stays on that bank (the foot lies 1.05 radii from the centre, any point
  // within reach of it at most 1.18).
  if (t.jmlsplit[k] == 1 && std::abs(Z - x0) < reach && std::fabs(std::fabs(x0) - 1.0) > 4.0 * reach) {
    const double bank = std::signbit(Z.imag()) ? -1.0 : 1.0;
    return taylor_about(Z, PointDp(x0, 2.0 * bank * reach), 1.9 * reach, k, m, I, c);
  }
  return exact_near(Z, k, m, I, c);
}

namespace {

PointDp exact_near(PointDp Z, int k, int m, int I, int c) {
  const VarelTables& t = vt();
  const int polygon = t.jmlbnptrcont[c];
  const PointDp delta = bn_vertex(I + 1, polygon) - bn_vertex(I, polygon);
  const double gm = varel_side_cube_factor_get(m);
  const double g = -gm;
  const PointDp node = varel_node_local_get(k);
  const double x0 = node.real(), y0 = node.imag();
  const PointDp Zd = Z - x0;
  const double a = std::fabs(y0);
  const double r1 = varel_node_root_start_get(k), r2 = varel_node_root_end_get(k);
  const PointDp alpha = varel_node_series_get(0, k), beta = varel_node_series_get(1, k);
  const PointDp gamma = varel_node_series_get(2, k);
  const PointDp Pcp = (3.0 * alpha * Zd + 2.0 * beta) * Zd + gamma;
  const PointDp Q1 = Zd * Zd + 1.5 * kI * y0 * Zd + y0 * y0;
  const PointDp Q3 = ((Zd + kI * y0) * Zd + y0 * y0) * Zd + 0.5 * kI * (y0 * y0 * y0);
  const PointDp omega = t.jmlrootplus[k] == 1 ? std::sqrt(Zd * Zd + y0 * y0)
                                               : kI * std::sqrt(-kI * Zd - y0) * std::sqrt(-kI * Zd + y0);
  const PointDp z1 = Zd + omega;
  const PointDp z2 = -(y0 * y0) / z1;
  const bool split = t.jmlsplit[k] == 1;
  PointDp Lg, R1, R2;
  if (split) {
    Lg = std::log((z1 - r2) / (z1 - a)) - std::log((z1 + a) / (z1 - r1)) + std::log((z2 + a) / (z2 - r1)) -
         std::log((z2 - r2) / (z2 - a));
    R1 = 1.0 / (z1 - r1) - 1.0 / (z1 + a) + 1.0 / (z1 - r2) - 1.0 / (z1 - a);
    R2 = 1.0 / (z2 - r1) - 1.0 / (z2 + a) + 1.0 / (z2 - r2) - 1.0 / (z2 - a);
  } else {
    Lg = std::log((z1 - r2) / (z1 - r1)) - std::log((z2 - r2) / (z2 - r1));
    R1 = 1.0 / (z1 - r2) - 1.0 / (z1 - r1);
    R2 = 1.0 / (z2 - r2) - 1.0 / (z2 - r1);
  }
  PointDp T = -Q1 * (z1 * R1 + z2 * R2);
  if (!split && r1 < 0.0) {
    Lg = -Lg;
    T = -T;
  }
  const PointDp ls(varel_node_log_start_get(k), r1 <= 0.0 ? -kVarelPiF : 0.0);
  const PointDp le(varel_node_log_end_get(k), r2 <= 0.0 ? -kVarelPiF : 0.0);
  const double ly = varel_node_log_y_get(k);
  const PointDp lym(ly, -kVarelPiF);
  auto G = [&](PointDp zeta, double ra, double rb, PointDp la, PointDp lb) {
    return num_log_series_side(zeta, PointDp(), ra, rb, la, lb);
  };
  PointDp D1, D2;
  if (split) {
    D1 = G(z1, r1, -a, ls, lym) - G(z1, a, r2, PointDp(ly, 0.0), le);
    D2 = G(z2, r1, -a, ls, lym) - G(z2, a, r2, PointDp(ly, 0.0), le);
  } else {
    const double sign = r1 < 0.0 ? 1.0 : -1.0;
    D1 = sign * G(z1, r1, r2, ls, le);
    D2 = sign * G(z2, r1, r2, ls, le);
  }
  const PointDp E = 1.5 * kI * (y0 * y0 * y0) * (z1 * D1 - z2 * D2) / omega;
  const PointDp K = 1.0 / (Z - 1.0) - 1.0 / (Z + 1.0);
  const PointDp kappa = split ? 1.0 / Zd - 1.0 / (Z + 1.0) : K;
  const double cumulative = varel_node_cumulative_get(k);
  PointDp V = kI * cumulative * K;
  if (r1 < 0.0) V += 1.5 * kI * (y0 * y0 * y0) * g * PointDp(-std::log(y0 * y0), kVarelPiF) * kappa;
  const PointDp X = Pcp - 3.0 * Q3 * Lg / omega + T + E;
  return -kI * (g * X + V) * kVarelOneOverPi / delta;
}

}  // namespace
