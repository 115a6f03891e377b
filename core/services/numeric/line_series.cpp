// Power-series shifting, moments and far-field expansions of line elements.
//
// The element's logarithm L(Z) = log((Z - 1)/(Z + 1)) expands for |Z| > 1
// as sum_k w(k) Z^(-k), w(k) = -2/k for odd k and 0 for even k, since
// log((1 - 1/Z)/(1 + 1/Z)) = -2 (1/Z + 1/(3 Z^3) + ...).  Products of a
// polynomial with L split into a polynomial part and a far-field part by
// convolving with these coefficients.
#include <algorithm>
#include <complex>

#include "numeric/numeric.h"

namespace {

// w(k), k = 1..count, into w[0..count-1].
void log_series(int count, double* w) {
  for (int k = 1; k <= count; ++k) w[k - 1] = (k % 2 == 1) ? -2.0 / k : 0.0;
}

// d(0..n-1) becomes the coefficients of P(t + w) from those of P(t), by
// repeated synthetic division (Taylor shift); exact for w = 0 as well.
void taylor_shift(int n, PointDp w, PointDp* d) {
  for (int k = 0; k < n - 1; ++k)
    for (int j = n - 2; j >= k; --j) d[j] += w * d[j + 1];
}

// Moments shared by the real and the complex form: out(t), t = 1..n.
template <typename T>
void poly_moments(int m, int n, const T* a, T* out) {
  if (n < 1) return;
  std::fill(out, out + n, T{});
  for (int t = 1; t <= n; ++t)
    for (int k = 1; k <= m; ++k)
      if ((t + k) % 2 == 0) out[t - 1] += a[k - 1] / static_cast<double>(t + k - 1);
  for (int t = 0; t < n; ++t) out[t] *= -2.0;
}

template <typename T>
void log_far(int m, int n, const T* a, T* out, double* w) {
  if (n < 1) return;
  log_series(n + m - 1, w);
  std::fill(out, out + n, T{});
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= m; ++k) out[i - 1] += a[k - 1] * w[i + k - 2];
}

// w(i) = (u1^i - u2^i)/i, i = 1..count, by running powers.
void power_differences(int count, PointDp u1, PointDp u2, PointDp* w) {
  PointDp p1 = u1, p2 = u2;
  for (int i = 1; i <= count; ++i) {
    w[i - 1] = (p1 - p2) / static_cast<double>(i);
    p1 *= u1;
    p2 *= u2;
  }
}

}  // namespace

// b(1) is P at z0 itself; the rest are the Taylor coefficients at
// w = z0 - z1.  The two agree when z1 = 0, the only case in use.
void num_series_shift_z(int n, PointDp z0, PointDp z1, PointDp* b, const PointDp* a) {
  if (n < 1) return;
  std::copy(a, a + n, b);
  taylor_shift(n, z0 - z1, b);
  b[0] = num_horner_z(n, a, z0);
  b[n] = PointDp{};
}

void num_series_shift_r8(int n, PointDp z0, PointDp z1, PointDp* b, const double* a) {
  if (n < 1) return;
  for (int k = 0; k < n; ++k) b[k] = PointDp{a[k], 0.0};
  taylor_shift(n, z0 - z1, b);
  b[0] = num_horner_r8_z(n, a, z0);
}

void num_poly_moments(int m, int n, const PointDp* a, PointDp* out) { poly_moments(m, n, a, out); }

void num_poly_moments_r8(int m, int n, const double* a, double* out) { poly_moments(m, n, a, out); }

// -P(Z) L(Z) = 2 sum_p a(p) Z^(p-1) sum_{j>=0} Z^(-2j-1)/(2j+1); the
// non-negative powers Z^(t-1) come from p = t + 2j + 1.
void num_log_poly_part_r8(int n, const double* a, double* out) {
  if (n < 1) return;
  if (n == 1) {
    out[0] = 0.0;
    return;
  }
  for (int t = 1; t <= n - 1; ++t) {
    double sum = 0.0;
    for (int j = 0; t + 2 * j + 1 <= n; ++j) sum += a[t + 2 * j] / (2 * j + 1);
    out[t - 1] = sum;
  }
  for (int t = 0; t < n - 1; ++t) out[t] *= 2.0;
}

void num_log_poly_part_series(int n, const double* a, double* out, double* w) {
  if (n < 1) return;
  log_series(n, w);
  for (int t = 1; t <= n; ++t) {
    double sum = 0.0;
    for (int k = 1; k <= n - t; ++k) sum -= a[t + k - 1] * w[k - 1];
    out[t - 1] = sum;
  }
}

// log((z - z1)/(z - z2)) = -sum_i w(i) u^(-i) with u = z - z0, so the
// coefficient of u^(t-1) in P log(...) is -sum_k w(k) a(t+k).
void num_log_poly_part_z(int n, const PointDp* a, PointDp z0, PointDp z1, PointDp z2,
                         PointDp* out, PointDp* w) {
  if (n < 1) return;
  power_differences(n, z1 - z0, z2 - z0, w);
  std::fill(out + 1, out + n + 1, PointDp{});
  for (int t = 2; t <= n; ++t) {
    PointDp sum{};
    for (int k = 1; k <= n + 1 - t; ++k) sum -= w[k - 1] * a[t + k - 1];
    out[t - 1] = sum;
  }
}

void num_log_far_r8(int m, int n, const double* a, double* out, double* w) {
  log_far(m, n, a, out, w);
}

void num_log_far_z(int m, int n, const PointDp* a, PointDp* out, double* w) {
  log_far(m, n, a, out, w);
}

// With zeta = R/(z - zc) and u_j = (z_j - zc)/R,
// log((z - z1)/(z - z2)) = log(1 - u1 zeta) - log(1 - u2 zeta)
//                        = -sum_i (u1^i - u2^i)/i zeta^i.
void num_line_far_expansion(int n, int m, const PointDp* a, PointDp c, PointDp zc, PointDp z1,
                            PointDp z2, PointDp* out, double R, PointDp* w) {
  if (n < 1) return;
  const PointDp u1 = (z1 - zc) / R;
  const PointDp u2 = (z2 - zc) / R;
  power_differences(std::max(n, n + m - 3), u1, u2, w);
  out[0] = PointDp{};
  if (n >= 2) out[1] = PointDp{};
  for (int k = 3; k <= n; ++k) {
    PointDp sum{};
    for (int p = 1; p <= m; ++p) sum += a[p - 1] * w[k - 3 + p - 1];
    out[k - 1] = c * sum;
  }
}

// Inside the circle through the nearer end point, with t = z - zc,
// log((z - z2)/(z - z1)) = Lambda + log(1 - t/(z2 - zc)) - log(1 - t/(z1 - zc))
//                        = Lambda + sum_i W(i) t^i,
// W(i) = ((z1 - zc)^(-i) - (z2 - zc)^(-i))/i.
void num_line_local_expansion(int n, int m, const PointDp* A, const PointDp* B, PointDp c,
                              PointDp zc, PointDp z1, PointDp z2, PointDp* out, double R,
                              PointDp* W) {
  if (n < 1) return;
  const PointDp Zc = num_line_local(zc, z1, z2);
  const PointDp lambda_exact = std::log((Zc - 1.0) / (Zc + 1.0));
  // The constant term was always carried in single precision; the area
  // elements' stored expansions were built with it.
  const PointDp lambda{static_cast<float>(lambda_exact.real()),
                       static_cast<float>(lambda_exact.imag())};
  const PointDp d1 = z1 - zc, d2 = z2 - zc;
  PointDp p1 = 1.0 / d1, p2 = 1.0 / d2;
  for (int i = 1; i <= n; ++i) {
    W[i - 1] = (p1 - p2) / static_cast<double>(i);
    p1 /= d1;
    p2 /= d2;
  }

  out[0] = c * (B[0] + A[0] * lambda);
  double rk = 1.0;
  for (int k = 1; k <= n - 1; ++k) {
    rk *= R;
    PointDp sum{};
    for (int p = 1; p <= std::min(m, k); ++p) sum += A[p - 1] * W[k - p];
    if (k + 1 <= m) sum += A[k] * lambda + B[k];
    out[k] = c * rk * sum;
  }
}
