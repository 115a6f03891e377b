// Side influence of a varel contour: the complex potential of one polygon
// side, for unit strength, of the contour's constant part and of a varel's
// cone part.
//
// Both are Cauchy integrals over the side of a boundary function F (minus
// the particular solution plus i times the running flux along the
// boundary), in the side's local coordinate Z (the side from -1 to +1,
// the polygon's interior at Im Z > 0):
//   Omega(Z) = (1/(2 pi i)) int_{-1}^{1} F(x)/(x - Z) dx.
// For a quadratic F = c1 + c2 Z + c3 Z^2 (the constant part) this is
// -i/(2 pi) [F(Z) log((Z - 1)/(Z + 1)) + 2 c2 + 2 c3 Z]; for the cone part
// of a varel the integral is evaluated from fitted series (approximate
// mode) or from the node series and the closed form (exact mode).
//
// At a vertex the side logarithm is replaced by finite parts (the two
// sides meeting there carry the same vertex angle, so their logarithms of
// the vanishing distance cancel in the sum), and a point on a side is
// placed just inside it.
#include <algorithm>
#include <cmath>

#include "aquifer/aquifer.h"
#include "numeric/numeric.h"
#include "varel/varel_kernels.h"

namespace {

const PointDp kI(0.0, 1.0);

// The lift of a point on a side into the polygon, in local units: small
// against every accuracy of the kernels, large against round-off.  The
// potential of a point in the node tolerance's band along a side is taken
// at its foot lifted by this much (VarelEval::at), so the band differs
// from its neighbourhood only by the potential's slope over the band's
// width.
constexpr double kSideLift = 1.0e-9;
// Within this distance (local units) of the foot of a split node's point
// the closed form is extrapolated from points farther into the polygon.
constexpr double kFootRadius = 1.0e-3;

}  // namespace

namespace {

// Within the node tolerance of vertex n: |z - v| <= t Lmin/2, Lmin the
// shorter of the two sides that meet there, so that both sides (and the
// vertex term of vertex 1) take the point as at the vertex together.
bool at_vertex(PointDp z, int n, int polygon, double t) {
  const double L = std::min(bn_side_length(n - 1, polygon), bn_side_length(n, polygon));
  return std::abs(z - bn_vertex(n, polygon)) <= t * 0.5 * L;
}

}  // namespace

VarelEval::VarelEval(PointDp point) : z(point) {
  std::fill_n(boundary_, vt().contour_total + 1, static_cast<int8_t>(-1));
  std::fill_n(interior_, vt().contour_total + 1, static_cast<int8_t>(-1));
}

bool VarelEval::interior(int c) {
  if (interior_[c] < 0) interior_[c] = bn_point_inside(z, vt().jmlbnptrcont[c], 0.0) ? 1 : 0;
  return interior_[c] == 1;
}

double varel_side_lift() { return kSideLift; }

PointDp VarelEval::at(int c) {
  if (boundary_[c] >= 0) return boundary_[c] == 1 ? PointDp(boundary_x_[c], boundary_y_[c]) : z;
  const int polygon = vt().jmlbnptrcont[c];
  const double t = vset().node_tolerance;
  const int n = bn_vertex_count(polygon);
  bool moved = false;
  PointDp point = z;
  // A vertex first (the solver's marks, with the polygon's own
  // tolerances, count too): the point is the vertex itself.
  for (int I = 1; I <= n && !moved; ++I) {
    if (!bn_vertex_cache_match(z, I, polygon) && !at_vertex(z, I, polygon, t)) continue;
    moved = true;
    point = bn_vertex(I, polygon);
  }
  // Then a side: the foot of the point on the side, lifted into the
  // polygon by the kernels' lift.
  for (int I = 1; I <= n && !moved; ++I) {
    const PointDp a = bn_vertex(I, polygon), b = bn_vertex(I + 1, polygon);
    const PointDp Z = num_line_local(z, a, b);
    if (!(std::fabs(Z.imag()) < t && std::fabs(Z.real()) <= 1.0) && !bn_side_cache_match(z, I, polygon)) continue;
    moved = true;
    point = num_line_global(PointDp(Z.real(), varel_side_lift()), a, b);
  }
  boundary_[c] = moved ? 1 : 0;
  boundary_x_[c] = point.real();
  boundary_y_[c] = point.imag();
  return point;
}

bool VarelEval::on_boundary(int c) {
  at(c);
  return boundary_[c] == 1;
}

VarelPlacement varel_place(PointDp z, int I, int c, double lift) {
  const int polygon = vt().jmlbnptrcont[c];
  const double t = vset().node_tolerance;
  const PointDp Z0 = num_line_local(z, bn_vertex(I, polygon), bn_vertex(I + 1, polygon));
  VarelPlacement p;
  p.Z = Z0;
  // The solver may have marked the point on a side or at a vertex of the
  // polygon (with the polygon's own tolerances); those marks count too.
  if ((std::fabs(Z0.imag()) < t && std::fabs(Z0.real()) <= 1.0) || bn_side_cache_match(z, I, polygon))
    p.Z = PointDp(Z0.real(), lift);
  if (bn_vertex_cache_match(z, I, polygon) || at_vertex(z, I, polygon, t)) {
    p.Z = PointDp(-1.0, 0.0);
    p.at_start = true;
  } else if (bn_vertex_cache_match(z, I + 1, polygon) || at_vertex(z, I + 1, polygon, t)) {
    p.Z = PointDp(1.0, 0.0);
    p.at_end = true;
  }
  return p;
}

PointDp varel_discharge_point(PointDp z, int c) {
  const int polygon = vt().jmlbnptrcont[c];
  const double tol = vset().tolerance, t = vset().node_tolerance;
  const int n = bn_vertex_count(polygon);
  for (int I = 1; I <= n; ++I) {
    const PointDp a = bn_vertex(I, polygon), b = bn_vertex(I + 1, polygon);
    const PointDp before = num_line_local(z, bn_vertex(I - 1, polygon), a);
    if (std::abs(num_line_local(z, a, b) + 1.0) > 1.5 * tol && std::abs(before - 1.0) > 1.5 * tol) continue;
    // Twice the end tolerance of the longer side along the interior
    // bisector (the outgoing side turned by half the interior angle): out
    // of reach of the kernels' end rules for both sides.
    const double L = std::max(bn_side_length(I, polygon), bn_side_length(I - 1, polygon));
    const PointDp out = (b - a) / std::abs(b - a);
    return a + 2.0 * tol * 0.5 * L * out * std::polar(1.0, 0.5 * bn_vertex_angle(I, polygon));
  }
  for (int I = 1; I <= n; ++I) {
    const PointDp a = bn_vertex(I, polygon), b = bn_vertex(I + 1, polygon);
    const PointDp Z = num_line_local(z, a, b);
    if (std::fabs(Z.imag()) < t && std::fabs(Z.real()) <= 1.0)
      return num_line_global(PointDp(Z.real(), 10.0 * t), a, b);
  }
  return z;
}

PointDp varel_side_log(const VarelPlacement& p, int I, int c) {
  const int polygon = vt().jmlbnptrcont[c];
  if (p.at_start) {
    const double L = bn_side_length(I, polygon);
    return PointDp(std::log(std::abs(p.Z - 1.0)) + std::log(0.5 * L),
                   kVarelPiF - 0.5 * bn_vertex_angle(I, polygon));
  }
  if (p.at_end) {
    const double L = bn_side_length(I, polygon);
    return PointDp(-std::log(0.5 * L) - std::log(std::abs(p.Z + 1.0)),
                   kVarelPiF - 0.5 * bn_vertex_angle(I + 1, polygon));
  }
  return std::log((p.Z - 1.0) / (p.Z + 1.0));
}

namespace {

// The vertex logarithm is left out exactly where the sides take their
// vertex finite parts, so that the logarithms of the vanishing distance
// cancel.
bool vertex_log_dropped(PointDp z, int polygon) {
  return bn_vertex_cache_match(z, 1, polygon) || at_vertex(z, 1, polygon, vset().node_tolerance);
}

}  // namespace

PointDp varel_vertex_log(PointDp z, int c) {
  const int polygon = vt().jmlbnptrcont[c];
  return vertex_log_dropped(z, polygon) ? PointDp() : std::log(z - bn_vertex(1, polygon));
}

double varel_vertex_turns(PointDp za, PointDp zb, int c) {
  constexpr double kTwoPi = 6.283185307179586;
  const int polygon = vt().jmlbnptrcont[c];
  if (vertex_log_dropped(za, polygon) || vertex_log_dropped(zb, polygon)) return 0.0;
  const PointDp z1 = bn_vertex(1, polygon);
  const double turn = std::arg(zb - z1) - std::arg(za - z1) - std::arg((zb - z1) / (za - z1));
  return std::round(turn / kTwoPi);
}

PointDp varel_vertex_reciprocal(PointDp z, int c) {
  // The discharge is evaluated off the vertices (varel_discharge_point).
  const PointDp z1 = bn_vertex(1, vt().jmlbnptrcont[c]);
  return z != z1 ? 1.0 / (z - z1) : PointDp();
}

int varel_contour_far_count(double modulus) {
  const VarelSettings& set = vset();
  const int n = set.contour_far_terms - 2;
  const double R = set.contour_far_radius;
  if (n < 1 || !(R > 1.0) || !(modulus > R)) return n;
  const double m = std::ceil((n + 1.0) * std::log(R) / std::log(modulus)) - 1.0;
  return std::clamp(static_cast<int>(m), 1, n);
}

PointDp varel_contour_side_potential(PointDp z, int I, int c) {
  const VarelSettings& set = vset();
  const int polygon = vt().jmlbnptrcont[c];
  const int m = varel_side_index(I, c);
  const PointDp Z0 = num_line_local(z, bn_vertex(I, polygon), bn_vertex(I + 1, polygon));
  const double modulus = std::abs(Z0);
  if (modulus > set.contour_far_radius) {
    const PointDp w = 1.0 / Z0;
    return w * varel_side_far_coef_eval(varel_contour_far_count(modulus), 1, m, w);
  }
  const VarelPlacement p = varel_place(z, I, c, varel_side_lift());
  const PointDp lambda = varel_side_log(p, I, c);
  const PointDp c1 = varel_side_poly_coef_get(1, m), c2 = varel_side_poly_coef_get(2, m);
  const PointDp c3 = varel_side_poly_coef_get(3, m);
  const double d = varel_side_square_factor_get(m);
  const PointDp Zc = varel_side_centre_local_get(m);
  const PointDp F = c1 + (c2 + c3 * p.Z) * p.Z;
  const PointDp H = lambda * F + 2.0 * d * (p.Z - 2.0 * std::conj(Zc));
  return -kI * H * kVarelOneOverTwoPi;
}

PointDp varel_side_potential(PointDp z, int v, int I, int c, const VarelGather& g) {
  const VarelSettings& set = vset();
  const VarelTables& t = vt();
  const int N = set.far_terms;
  if (set.approx_mode) {
    // The fit matches the function exactly at both ends of the side, so
    // the two sides that meet at a vertex carry the same factor A there and
    // their logarithms of the vanishing distance cancel as in exact mode:
    // the same finite parts serve at the vertex itself.
    const VarelPlacement p = varel_place(z, I, c, varel_side_lift());
    const PointDp Z = p.Z;
    const double modulus = std::abs(Z);
    PointDp F;
    if (modulus > set.far_radius) {
      const PointDp w = 1.0 / Z;
      F = w * num_horner_z(varel_far_count(set.far_radius * N, modulus, N), g.far + (I - 1) * N, w);
    } else {
      const int M = set.approx_degree;
      const PointDp A = num_horner_z(M + 1, g.approx1 + (I - 1) * (M + 1), Z);
      const PointDp B = num_horner_z(M, g.approx + (I - 1) * M, Z);
      F = B + A * varel_side_log(p, I, c);
    }
    return -kI * F * kVarelOneOverTwoPi;
  }

  const int p = t.jmlzmptrptr[v];
  const int k = varel_node_index(p, I, c);
  const int m = varel_side_index(I, c);
  const double gm = varel_side_cube_factor_get(m);
  const int polygon = t.jmlbnptrcont[c];
  const PointDp Z0 = num_line_local(z, bn_vertex(I, polygon), bn_vertex(I + 1, polygon));
  const double modulus = std::abs(Z0);
  if (modulus > set.far_radius) {
    const PointDp w = 1.0 / Z0;
    const PointDp S = w * varel_node_coef_eval(varel_far_count((N - 4) * set.far_radius, modulus, N), 1, k, w);
    return kI * gm * S * kVarelOneOverTwoPi;
  }
  // Exact mode: a point on the side is lifted a hair into the polygon (the
  // limit from inside, which the inside terms belong to; on the side's
  // line itself the logarithms would take the outside limit), one at a
  // vertex gets the vertex's finite parts.
  const VarelPlacement place = varel_place(z, I, c, varel_side_lift());
  const PointDp node = varel_node_local_get(k);
  const double rho = std::abs(node);
  if (rho >= set.zm_far_radius) {
    const int n = varel_far_count((set.far_zm_terms - 4) * set.zm_far_radius, rho, N);
    const PointDp A = varel_node_coef_p_eval(n, 1, k, place.Z);
    const PointDp B = varel_node_coef_q_eval(n - 1, 1, k, place.Z);
    return -kI * gm * (B + A * varel_side_log(place, I, c)) * kVarelOneOverTwoPi;
  }
  return varel_side_closed_form(place, k, m, I, c);
}

// ---------------------------------------------------------------------------
// The closed form near a node.  In the variable zeta = b + R of the root
// transform (b = Z - x0, R^2 = b^2 + y0^2) the cone side function is a cubic
// plus logarithms and dilogarithms of zeta.  A node whose end roots xi1, xi2
// have opposite signs (split) is integrated in two pieces, (xi1, -a) and
// (a, xi2), a = |y0|.
// ---------------------------------------------------------------------------

PointDp varel_side_closed_form(const VarelPlacement& place, int k, int m, int I, int c) {
  const VarelSettings& set = vset();
  const VarelTables& tab = vt();
  const int polygon = tab.jmlbnptrcont[c];
  const double t = set.node_tolerance;
  const int nt = set.max_terms;
  const PointDp eps(0.0, 1.0e-8);
  const PointDp Z = place.Z;
  const bool start = place.at_start, end = place.at_end;

  const PointDp node = varel_node_local_get(k);
  const double x0 = node.real(), y0 = node.imag();
  const bool split = tab.jmlsplit[k] == 1;
  // Near the foot of the point on the side (Z = x0) the two pieces of a
  // split node meet at zeta = -+a, where each has a logarithmic
  // singularity that the other cancels; the sum is smooth there but loses
  // its digits.  Extrapolate from three points on the same side of the
  // side's line: f(Z) = 3 f(Z + i d) - 3 f(Z + 2 i d) + f(Z + 3 i d) + O(d^3).
  if (split && !start && !end && std::abs(Z - x0) < kFootRadius) {
    const PointDp step(0.0, Z.imag() < 0.0 ? -kFootRadius : kFootRadius);
    PointDp f[3];
    for (int j = 0; j < 3; ++j) {
      VarelPlacement moved;
      moved.Z = Z + (j + 1.0) * step;
      f[j] = varel_side_closed_form(moved, k, m, I, c);
    }
    return 3.0 * f[0] - 3.0 * f[1] + f[2];
  }
  const double a = std::fabs(y0);
  const PointDp b = Z - x0;
  const double gm = varel_side_cube_factor_get(m);
  const double alpha = -gm;
  const PointDp R = tab.jmlrootplus[k] == 1 ? std::sqrt(b * b + y0 * y0)
                                             : kI * std::sqrt(-kI * b - y0) * std::sqrt(-kI * b + y0);
  const PointDp zp = b + R;
  const PointDp zm = -(y0 * y0) / zp;
  const PointDp A3 = varel_node_series_get(0, k), A2 = varel_node_series_get(1, k);
  const PointDp A1 = varel_node_series_get(2, k), A0 = varel_node_series_get(3, k);
  const PointDp Q3 = ((A3 * b + A2) * b + A1) * b + A0;

  const double xi1 = varel_node_root_start_get(k), xi2 = varel_node_root_end_get(k);
  const PointDp L1(varel_node_log_start_get(k), xi1 > 0.0 ? 0.0 : -kVarelPiF);
  const PointDp L2(varel_node_log_end_get(k), xi2 > 0.0 ? 0.0 : -kVarelPiF);
  const double ly = varel_node_log_y_get(k);
  const PointDp Ly(ly, 0.0), Lyp(ly, kVarelPiF), Lym(ly, -kVarelPiF);
  // The logarithms of the interval ends in the kernels' constant
  // (P'^2 - M'^2)/2: ln|end| + i pi for a positive end, ln|end| - i pi for
  // a negative one.  (With ln|end| alone at a negative end the stream
  // function would jump by a constant where the closed form meets the node
  // series and the far field.)
  const PointDp L1p(L1.real(), xi1 > 0.0 ? kVarelPiF : -kVarelPiF);
  const PointDp L2p(L2.real(), xi2 > 0.0 ? kVarelPiF : -kVarelPiF);

  // The scales that stand in for the vanishing distance |zeta - end| at a
  // vertex: |dzeta/dZ| |dZ/dz| there, with |dzeta/dZ| = |2 xi^2/(xi^2 +
  // y0^2)| at a side end and |dZ/dz| = 2/L.  They match the side
  // logarithm's finite parts, which take ln|z - vertex| as 0.
  const double L = bn_side_length(I, polygon);
  const double J1 = 2.0 * std::fabs(2.0 * xi1 * xi1 / (xi1 * xi1 + y0 * y0)) / L;
  const double J2 = 2.0 * std::fabs(2.0 * xi2 * xi2 / (xi2 * xi2 + y0 * y0)) / L;
  const double theta1 = bn_vertex_angle(I, polygon), theta2 = bn_vertex_angle(I + 1, polygon);

  // The kernels see one on-axis flag per evaluation.
  bool on_line = false;
  auto Da = [&](PointDp w, double p, double q, PointDp O, PointDp H, PointDp Pp, PointDp Mp) {
    return num_dilog_side_a(w, eps, p, q, O, H, Pp, Mp, t, nt, on_line, t);
  };
  auto Db = [&](PointDp w, double p, double q, PointDp O, PointDp H, PointDp Pp, PointDp Mp, double J,
                double th) { return num_dilog_side_b(w, eps, p, q, O, H, Pp, Mp, nt, on_line, t, J, th); };
  auto Dc = [&](PointDp w, double p, double q, PointDp O, PointDp H, PointDp Pp, PointDp Mp, double J,
                double th) { return num_dilog_side_c(w, eps, p, q, O, H, Pp, Mp, nt, on_line, t, J, th); };

  PointDp D, E, Em;
  if (!split) {
    PointDp Dp;
    if (start)
      Dp = -Db(zp, xi1, xi2, L1, L2, L1p, L2p, J1, theta1);
    else if (end)
      Dp = -Dc(zp, xi1, xi2, L1, L2, L1p, L2p, J2, theta2);
    else
      Dp = -Da(zp, xi1, xi2, L1, L2, L1p, L2p);
    PointDp Dm = -Da(zm, xi1, xi2, L1, L2, L1p, L2p);
    if (xi1 < 0.0) {
      Dp = -Dp;
      Dm = -Dm;
    }
    D = Dp + Dm;
    Em = -std::log((zm - xi2) / (zm - xi1));
    if (start)
      E = std::log(std::abs(zp - xi2)) - std::log(J1) + kI * (kVarelPiF - 0.5 * theta1) + Em;
    else if (end)
      E = std::log(J2) - std::log(std::abs(zp - xi1)) + kI * (kVarelPiF - 0.5 * theta2) + Em;
    else
      E = std::log((zp - xi2) / (zp - xi1)) + Em;
    if (xi1 < 0.0) E = -E;
  } else {
    PointDp first, second;
    if (start)
      first = Db(zp, xi1, -a, L1, Lym, L1p, Lym, J1, theta1);
    else
      first = Da(zp, xi1, -a, L1, Lym, L1p, Lym);
    if (end)
      second = -Dc(zp, a, xi2, Ly, L2, Lyp, L2p, J2, theta2);
    else
      second = -Da(zp, a, xi2, Ly, L2, Lyp, L2p);
    const PointDp Dm = Da(zm, xi1, -a, L1, Lym, L1p, Lym) - Da(zm, a, xi2, Ly, L2, Lyp, L2p);
    D = first + second + Dm;
    Em = std::log((zm + a) / (zm - xi1)) - std::log((zm - xi2) / (zm - a));
    if (start)
      E = std::log((zp - xi2) / (zp - a)) - std::log(std::abs(zp + a)) + std::log(J1) +
          kI * (0.5 * theta1 - kVarelPiF) + Em;
    else if (end)
      E = -std::log((zp + a) / (zp - xi1)) - std::log(std::abs(zp - a)) + std::log(J2) +
          kI * (kVarelPiF - 0.5 * theta2) + Em;
    else
      E = std::log((zp - xi2) / (zp - a)) - std::log((zp + a) / (zp - xi1)) + Em;
  }

  const double beta = varel_node_cumulative_get(k);
  const PointDp lambda = varel_side_log(place, I, c);
  PointDp U = kI * beta * lambda;
  if (xi1 < 0.0) {
    const PointDp Lambda = 1.5 * gm * (y0 * y0 * y0) * PointDp(kVarelPiF, std::log(y0 * y0));
    PointDp mu = lambda;
    if (split) {
      if (start)
        mu = PointDp(std::log(std::abs(Z - x0)) + std::log(0.5 * L), kVarelPiF - 0.5 * theta1);
      else
        mu = std::log((Z - x0) / (Z + 1.0));
    }
    U += Lambda * mu;
  }
  const PointDp y03 = y0 * y0 * y0;
  const PointDp bracket = Q3 + 1.5 * kI * y03 * D - R * (b * b + 1.5 * kI * y0 * b + y0 * y0) * E;
  return -kI * kVarelOneOverTwoPi * (alpha * bracket + U);
}
