/*
 * Turns polynomials along a straight side into plain coefficients, and logarithmic weights on it
 * into moments. One chain expands a radial polynomial into powers of t, and its output b feeds the
 * two integrals and the divided difference. The other forms moments T of s^j log(s - z), which the
 * quotient and product kernels combine with coefficients A. The kernels share just a read-only
 * table of rounded constants, so order matters only in that b or T must be filled before use.
 */
#include "warel/series_kernels.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The seven-significant-digit decimal of v.
double seven_digits(double v) {
  char text[32];
  // One digit before the point and six after it: 1/3 becomes 3.333333e-01.
  std::snprintf(text, sizeof text, "%.6e", v);
  return std::strtod(text, nullptr);
}

// Coefficients kept as single-precision values of seven-digit decimals
// (g_n = 1/n, g'_n = 2/n, n = 1..13) and the seven-digit 1/(p q)
// (p = 1..27, q = 1..p) of the moment kernel.  Built once, read-only.
struct Constants {
  double g[14] = {}, g2[14] = {};
  double k[28][28] = {};
  Constants() {
    for (int n = 1; n <= 13; ++n) {
      g[n] = static_cast<float>(seven_digits(1.0 / n));
      g2[n] = static_cast<float>(seven_digits(2.0 / n));
    }
    for (int p = 1; p <= 27; ++p)
      for (int q = 1; q <= p; ++q) k[p][q] = seven_digits(1.0 / (static_cast<double>(p) * q));
  }
};

const Constants& constants() {
  static const Constants c;
  return c;
}

}  // namespace

void warel_radial_to_line(PointDp z, const double* a, double* b) {
  // q(t) = t^2 - 2 Re(z) t + |z|^2 and its powers by convolution.
  const double q[3] = {std::norm(z), -2.0 * z.real(), 1.0};
  double power[13] = {1.0};
  int degree = 0;
  for (int j = 0; j < 13; ++j) b[j] = 0.0;
  for (int k = 0; k <= 6; ++k) {
    for (int j = 0; j <= degree; ++j) b[j] += a[k] * power[j];
    // The sixth power already has degree 12; another product would reach degree 14 and overrun
    // next.
    if (k == 6) break;
    double next[13] = {};
    for (int j = 0; j <= degree; ++j)
      for (int i = 0; i < 3; ++i) next[j + i] += power[j] * q[i];
    degree += 2;
    for (int j = 0; j <= degree; ++j) power[j] = next[j];
  }
}

PointDp warel_poly_integral(PointDp z, const double* b) {
  const Constants& c = constants();
  PointDp sum, zp = z;
  for (int k = 0; k <= 12; ++k, zp *= z) sum += b[k] * c.g[k + 1] * zp;
  return sum;
}

PointDp warel_poly_integral_conj(PointDp z, const double* b) {
  const double h = static_cast<float>(2.775003e-6);
  const PointDp w = std::conj(z);
  PointDp sum, wp = w;
  // 360360 is divisible by 1 to 13, so these factors are exact integers (27720 at k = 12).
  for (int k = 0; k <= 12; ++k, wp *= w) sum += b[k] * (360360.0 / (k + 1)) * wp;
  return h * sum;
}

// Uses (t^(k+1) - z^(k+1))/(t - z) = sum of t^j z^(k-j), j = 0..k; adding the conjugate leaves 2
// Re z^(k-j). With b_1 = 1 alone, d_0 = Re z and d_1 = 1.
void warel_poly_divided_difference(PointDp z, const double* b, double* d) {
  const Constants& c = constants();
  double re[13];  // Re z^m
  PointDp zp(1.0, 0.0);
  for (int m = 0; m < 13; ++m, zp *= z) re[m] = zp.real();
  for (int j = 0; j <= 12; ++j) {
    double v = b[j] * c.g2[j + 1];
    for (int k = j + 1; k <= 12; ++k) v += b[k] * 2.0 * c.g[k + 1] * re[k - j];
    d[j] = v;
  }
}

void bessel_log_moments(PointDp* T, PointDp z, double lo, double hi) {
  const Constants& c = constants();
  PointDp zp[28], ap[28], bp[28];
  zp[0] = ap[0] = bp[0] = PointDp(1.0, 0.0);
  for (int n = 1; n <= 27; ++n) {
    zp[n] = zp[n - 1] * z;
    ap[n] = ap[n - 1] * lo;
    bp[n] = bp[n - 1] * hi;
  }
  // The differences with +0 as imaginary part when z is real, so that a
  // negative real difference has the argument +pi.
  const PointDp mz(-z.real(), -z.imag() + 0.0);
  const PointDp la = std::log(PointDp(mz.real() + lo, mz.imag() + 0.0));
  const PointDp lb = std::log(PointDp(mz.real() + hi, mz.imag() + 0.0));
  for (int j = 0; j <= 26; ++j) {
    // Integration by parts with the antiderivative (s^(j+1) - z^(j+1))/(j+1), whose zero at s = z
    // offsets the logarithm's singularity there.
    PointDp v = c.k[j + 1][1] * ((bp[j + 1] - zp[j + 1]) * lb - (ap[j + 1] - zp[j + 1]) * la);
    for (int m = 0; m <= j; ++m) v -= c.k[j + 1][m + 1] * zp[j - m] * (bp[m + 1] - ap[m + 1]);
    T[j] = j <= 25 ? -v : v;
  }
}

void bessel_log_moment_table(PointDp* T, PointDp z, double lo, double hi) {
  bessel_log_moments(T, z, lo, hi);
  // Stops at 25 because T[26] already carries its true sign.
  for (int j = 0; j <= 25; ++j) T[j] = -T[j];
}

// The r_k are the coefficients in x of the integral of (A(s) - A(x))/(s - x) times the logarithm;
// A[0] cancels and is not read.
void bessel_moments_of_quotient(PointDp* r, const PointDp* A, const PointDp* T) {
  for (int k = 0; k <= 12; ++k) {
    PointDp v;
    for (int j = 0; j <= 12 - k; ++j) v += A[k + j + 1] * T[j];
    r[k] = v;
  }
}

void bessel_moments_of_product(PointDp* r, const PointDp* A, const PointDp* T) {
  for (int k = 0; k <= 13; ++k) {
    PointDp v;
    // Reads T up to index 13 + 13 = 26, the last moment.
    for (int i = 0; i <= 13; ++i) v += A[i] * T[k + i];
    r[k] = v;
  }
}

void bessel_poly_shift(PointDp* r, double x, const PointDp* A) {
  for (int k = 0; k <= 13; ++k) {
    PointDp v;
    double binom = 1.0, xp = 1.0;  // C(i, k) and x^(i-k) for i = k
    for (int i = k; i <= 13; ++i) {
      v += binom * xp * A[i];
      // C(i+1, k) from C(i, k): for k = 1 the values run 1, 2, 3. The division comes last, so they
      // stay whole.
      binom = binom * (i + 1) / (i + 1 - k);
      xp *= x;
    }
    // Later passes read A only above index k, so r may be A itself.
    r[k] = v;
  }
}
