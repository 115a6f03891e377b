// The node series of the exact mode.
//
// The node function of node k (point (X, Y) in the local coordinate of its
// side, cumulative radial integral beta, cube factor g) along the side is
//   F(x) = i beta + g [R^3 + 1.5 i Y (x - X) R + 1.5 i Y^3 ln(x - X + R)],
//   R(x) = sqrt((x - X)^2 + Y^2),
// whose real part is minus the cone's particular solution on the side and
// whose imaginary part is the running flux along the boundary.  The side's
// potential is the Cauchy integral (g/(2 pi i)) int_{-1}^{1} G(x)/(x - Z) dx
// of G = F/g.  This file computes:
// - the cubic coefficients A3..A0 that the closed form near the node uses;
// - the moments int x^(n-1) G(x) dx, the coefficients of the far field;
// - for a node whose point lies far from the side's midpoint (rho >= ZMFA),
//   the Taylor coefficients p of G about x = 0 (which converge on the whole
//   side since rho > 1) and the quotient coefficients q, with which the
//   Cauchy integral is B(Z) + A(Z) log((Z - 1)/(Z + 1)).
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "varel/varel_internal.h"
#include "varel/varel_store_series.h"

namespace {

// m(e) = integral of x^e over [-1, 1].
double moment(int e) { return (e >= 0 && e % 2 == 0) ? 2.0 / (e + 1) : 0.0; }

void far_branch(int k, int s, int q, double X, double Y, double rho) {
  const VarelSettings& set = vset();
  const int N = set.far_terms;
  const int M = set.far_zm_terms;
  // Moments are written up to max(M, N) so that every far field reads
  // written entries whatever FZMT says; the series run four terms longer.
  const int terms = std::max(M, N) + 4;
  const double mu = X / rho, nu = Y / rho;
  const double g = varel_side_cube_factor_get(varel_side_index(s, q));
  const double beta = varel_node_cumulative_get(k);

  // R(x) = rho sum a(j) (x/rho)^(j-1): (1 - 2 mu tau + tau^2)^(1/2).
  const double quadratic[3] = {1.0, -2.0 * mu, 1.0};
  varel_store_transform_38(0.5, terms, 3, quadratic);
  std::vector<double> a(static_cast<std::size_t>(terms) + 1, 0.0);
  for (int j = 1; j <= terms; ++j) a[j] = varel_store_get_38(j);
  // ln(x - X + R) = ln((1 - mu) rho) + log(1 + e2 tau + e3 tau^2 + ...).
  varel_store_set_39(1, 1.0);
  varel_store_set_39(2, (1.0 + a[2]) / (1.0 - mu));
  for (int j = 3; j <= terms; ++j) varel_store_set_39(j, a[j] / (1.0 - mu));
  varel_store_transform_39_40(terms);
  std::vector<double> d(static_cast<std::size_t>(terms) + 1, 0.0);
  for (int j = 1; j <= terms; ++j) d[j] = varel_store_get_40(j);
  d[1] = std::log((1.0 - mu) * rho);

  // Taylor coefficients of G in x.
  std::vector<PointDp> p(static_cast<std::size_t>(terms) + 1);
  const PointDp i(0.0, 1.0);
  for (int j = 1; j <= terms; ++j) {
    const double am2 = j >= 3 ? a[j - 2] : 0.0;
    const double am1 = j >= 2 ? a[j - 1] : 0.0;
    const PointDp c = std::pow(rho, 4 - j) *
                      ((am2 - 2.0 * mu * am1 + a[j]) + 1.5 * i * nu * (am1 - mu * a[j] + nu * nu * d[j]));
    varel_store_set_37(j, c);
    p[j] = c;
  }
  p[1] += i * (beta / g);
  for (int n = 1; n <= std::max(M, N); ++n) {
    PointDp sum;
    for (int l = 1; l <= M; ++l) sum += p[l] * moment(n + l - 2);
    varel_node_coef_set(n, k, sum);
  }
  for (int n = 1; n <= M; ++n) varel_node_coef_p_set(n, k, p[n]);
  for (int n = 1; n <= M - 1; ++n) {
    PointDp sum;
    for (int l = n + 1; l <= M; ++l) sum += p[l] * moment(l - n - 1);
    varel_node_coef_q_set(n, k, sum);
  }
}

void near_branch(int k, int s, int q, double X, double Y) {
  const int N = vset().far_terms;
  const double g = varel_side_cube_factor_get(varel_side_index(s, q));
  const double beta = varel_node_cumulative_get(k);
  const double Y2 = Y * Y, rho2 = X * X + Y2;
  const double R1 = std::sqrt((1.0 + X) * (1.0 + X) + Y2);
  const double R2 = std::sqrt((1.0 - X) * (1.0 - X) + Y2);
  const double l1 = varel_log_root_sum(-1.0 - X, Y);  // ln(R1 - 1 - X)
  const double l2 = varel_log_root_sum(1.0 - X, Y);   // ln(R2 + 1 - X)
  const double R13 = R1 * R1 * R1, R23 = R2 * R2 * R2;

  // r(n) = int x^(n-1) R, t(n) = int x^(n-1)/R, s(n) = int x^(n-1) ln(x - X + R).
  std::vector<double> r(static_cast<std::size_t>(N) + 3, 0.0), t(static_cast<std::size_t>(N) + 2, 0.0),
      sl(static_cast<std::size_t>(N) + 1, 0.0);
  r[1] = (Y2 * (l2 - l1) + (1.0 - X) * R2 + (1.0 + X) * R1) / 2.0;
  r[2] = (R23 - R13) / 3.0 + X * r[1];
  for (int n = 2; n <= N + 1; ++n) {
    const double sign = (n - 1) % 2 == 0 ? 1.0 : -1.0;
    r[n + 1] = (R23 - sign * R13) / (n + 2) + X * (2.0 * n + 1.0) / (n + 2) * r[n] -
               (n - 1.0) / (n + 2) * rho2 * r[n - 1];
  }
  t[1] = l2 - l1;
  t[2] = R2 - R1 + X * t[1];
  for (int n = 2; n <= N; ++n) {
    const double sign = (n - 1) % 2 == 0 ? 1.0 : -1.0;
    t[n + 1] = (R2 - sign * R1) / n + X * (2.0 * n - 1.0) / n * t[n] - (n - 1.0) / n * rho2 * t[n - 1];
  }
  for (int n = 1; n <= N; ++n) sl[n] = ((n % 2 == 1 ? l2 + l1 : l2 - l1) - t[n + 1]) / n;
  for (int n = 1; n <= N + 2; ++n) varel_store_set_34(n, r[n]);
  for (int n = 1; n <= N; ++n) varel_store_set_35(n, sl[n]);
  for (int n = 1; n <= N + 1; ++n) varel_store_set_36(n, t[n]);

  for (int n = 1; n <= N; ++n) {
    const double re = r[n + 2] - 2.0 * X * r[n + 1] + rho2 * r[n];
    const double im = moment(n - 1) * beta / g + 1.5 * Y * r[n + 1] - 1.5 * X * Y * r[n] + 1.5 * Y2 * Y * sl[n];
    varel_node_coef_set(n, k, PointDp(re, im));
  }
}

}  // namespace

void varel_node_cubic_add(int k, double za, double zb) {
  const double Y = varel_node_local_get(k).imag();
  const double Y2 = Y * Y;
  const double h = std::log(zb / za);
  const double t = (zb - za) + Y2 * (1.0 / zb - 1.0 / za);
  const double Ra = (za + Y2 / za) / 2.0, Rb = (zb + Y2 / zb) / 2.0;
  const double B = -((zb * zb - za * za) - Y2 * Y2 * (1.0 / (zb * zb) - 1.0 / (za * za))) / 8.0 - (Y2 / 2.0) * h;
  const PointDp la = std::log(PointDp(za, 0.0)), lb = std::log(PointDp(zb, 0.0));
  const PointDp CD = lb * lb - la * la;
  const double C = CD.real(), D = CD.imag();
  const PointDp i(0.0, 1.0);
  const PointDp d3 = -h;
  const PointDp d2 = -t / 2.0 - 1.5 * i * Y * h;
  const PointDp d1 = (B - Y2 * h) - 0.75 * i * Y * t;
  const PointDp d0 = -(Rb * Rb * Rb - Ra * Ra * Ra) / 3.0 - (Y2 / 2.0) * (t + 1.5 * Y * D) +
                     1.5 * i * Y * (B + (Y2 / 2.0) * C);
  const double sigma = za >= 0.0 ? 1.0 : -1.0;
  const PointDp delta[4] = {d3, d2, d1, d0};
  for (int which = 0; which < 4; ++which)
    varel_node_series_set(which, k, varel_node_series_get(which, k) + sigma * delta[which]);
}

void varel_node_series_setup(int k, int s, int q) {
  for (int which = 0; which < 4; ++which) varel_node_series_set(which, k, PointDp());
  const PointDp Z = varel_node_local_get(k);
  const double X = Z.real(), Y = Z.imag();
  const double xi1 = varel_node_root_start_get(k), xi2 = varel_node_root_end_get(k);
  if (xi1 / xi2 < 0.0) {
    varel_node_cubic_add(k, xi1, -std::fabs(Y));
    varel_node_cubic_add(k, std::fabs(Y), xi2);
  } else {
    varel_node_cubic_add(k, xi1, xi2);
  }
  const double rho = std::sqrt(X * X + Y * Y);
  if (rho >= vset().zm_far_radius)
    far_branch(k, s, q, X, Y, rho);
  else
    near_branch(k, s, q, X, Y);
}
