#include "warel/bessel_functions.h"

#include <algorithm>
#include <cmath>

#include "numeric/numeric.h"

namespace {

constexpr double kEuler = 0.57721566490153286061;
constexpr double kPi = 3.14159265358979323846;

// Below this the power series of K0 and K1 are used, above it the
// continued fraction: at x = 2 the series terms do not cancel (t = 1) and
// the fraction converges in about 25 steps.
constexpr double kKSeriesLimit = 2.0;
// Above this I0 and I1 use the asymptotic series, whose smallest term is
// then below 1e-25 of the sum.
constexpr double kIAsymptoticLimit = 30.0;

// Power series of I_nu, nu = 0 or 1: (x/2)^nu sum t^k / (k! (k+nu)!),
// t = (x/2)^2.  All terms are positive, so the sum is accurate to rounding.
double i_series(double x, int nu) {
  const double t = 0.25 * x * x;
  double term = nu == 0 ? 1.0 : 0.5 * x;
  double sum = term;
  for (int k = 1; k < 500; ++k) {
    term *= t / (static_cast<double>(k) * (k + nu));
    sum += term;
    if (term < 1e-17 * sum) break;
  }
  return sum;
}

// e^x / sqrt(2 pi x) (1 - (mu-1)/(8x) + (mu-1)(mu-9)/(2! (8x)^2) - ...),
// mu = 4 nu^2.
double i_asymptotic(double x, int nu) {
  const double mu = 4.0 * nu * nu;
  double term = 1.0;
  double sum = 1.0;
  for (int k = 1; k < 60; ++k) {
    const double odd = 2.0 * k - 1.0;
    term *= -(mu - odd * odd) / (k * 8.0 * x);
    sum += term;
    if (std::fabs(term) < 1e-17 * std::fabs(sum)) break;
  }
  return std::exp(x) / std::sqrt(2.0 * kPi * x) * sum;
}

// K0 and K1 by their power series, x <= 2:
//   K0 = sum t^k/(k!)^2 (H_k - L),
//   K1 = 1/x + (x/2) sum t^k/(k!(k+1)!) (L - (H_k + H_(k+1))/2),
// with t = (x/2)^2, L = ln(x/2) + Euler's constant, H_k the harmonic
// numbers (H_0 = 0).
void k_series(double x, double& k0, double& k1) {
  const double t = 0.25 * x * x;
  const double L = std::log(0.5 * x) + kEuler;
  double f0 = 1.0;  // t^k / (k!)^2
  double f1 = 1.0;  // t^k / (k! (k+1)!)
  double h = 0.0;   // H_k
  double s0 = -L;
  double s1 = L - 0.5;
  for (int k = 1; k < 100; ++k) {
    f0 *= t / (static_cast<double>(k) * k);
    f1 *= t / (static_cast<double>(k) * (k + 1));
    const double h_next = h + 1.0 / k;
    const double d0 = f0 * (h_next - L);
    const double d1 = f1 * (L - 0.5 * (h_next + h_next + 1.0 / (k + 1)));
    h = h_next;
    s0 += d0;
    s1 += d1;
    if (std::fabs(d0) < 1e-17 * std::fabs(s0) && std::fabs(d1) < 1e-17 * std::fabs(s1)) break;
  }
  k0 = s0;
  k1 = 1.0 / x + 0.5 * x * s1;
}

// K0 and K1 for x >= 2 by Steed's method on Temme's continued fraction
// for K_(nu+1)/K_nu with nu = 0: the fraction and the sum S of its
// auxiliary series give K0 = sqrt(pi/(2x)) e^(-x) / S and
// K1 = K0 (x + 1/2 - a1 h)/x, a1 = 1/4.
void k_fraction(double x, double& k0, double& k1) {
  const double a1 = 0.25;
  double b = 2.0 * (1.0 + x);
  double d = 1.0 / b;
  double h = d;
  double delh = d;
  double q1 = 0.0;
  double q2 = 1.0;
  double q = a1;
  double c = a1;
  double a = -a1;
  double s = 1.0 + q * delh;
  for (int i = 1; i < 10000; ++i) {
    a -= 2.0 * i;
    c = -a * c / (i + 1.0);
    const double qnew = (q1 - b * q2) / a;
    q1 = q2;
    q2 = qnew;
    q += c * qnew;
    b += 2.0;
    d = 1.0 / (b + a * d);
    delh = (b * d - 1.0) * delh;
    h += delh;
    const double dels = q * delh;
    s += dels;
    if (std::fabs(dels) < 1e-17 * std::fabs(s)) break;
  }
  h *= a1;
  k0 = std::sqrt(kPi / (2.0 * x)) * std::exp(-x) / s;
  k1 = k0 * (x + 0.5 - h) / x;
}

void k_pair(double x, double& k0, double& k1) {
  if (x <= kKSeriesLimit)
    k_series(x, k0, k1);
  else
    k_fraction(x, k0, k1);
}

// (x/2)^p by integer powers.
double half_power(double x, int p) { return num_ipow(0.5 * x, p); }

}  // namespace

double bessel_i0(double x) {
  x = std::fabs(x);
  return x > kIAsymptoticLimit ? i_asymptotic(x, 0) : i_series(x, 0);
}

double bessel_i1(double x) {
  const double ax = std::fabs(x);
  const double v = ax > kIAsymptoticLimit ? i_asymptotic(ax, 1) : i_series(ax, 1);
  return x < 0.0 ? -v : v;
}

double bessel_k0(double x) {
  double k0 = 0.0, k1 = 0.0;
  k_pair(x, k0, k1);
  return k0;
}

double bessel_k1(double x) {
  double k0 = 0.0, k1 = 0.0;
  k_pair(x, k0, k1);
  return k1;
}

BesselTables bessel_published_tables() {
  // The seventh entries are the single-precision values of the published
  // decimals, widened: the tables the solution file has always carried.
  BesselTables t{
      {1.0, 3.5156229, 3.0899424, 1.2067492, 0.2659732, 0.0360768, static_cast<double>(0.0045813f)},
      {0.5, 0.8789059, 0.51498869, 0.15084934, 0.02658733, 0.00301532, static_cast<double>(0.00032411f)},
      {-0.57721566, 0.4227842, 0.23069756, 0.0348859, 0.00262698, 0.0001075, static_cast<double>(7.4e-6f)},
      {1.0, 0.15443144, -0.67278579, -0.18156897, -0.01919402, -0.00110404, static_cast<double>(-4.686e-5f)},
      {},
      {},
  };
  for (int k = 0; k < kBesselPolyLen; ++k) {
    t.k0_work[k] = t.k0_base[k];
    t.k1_work[k] = t.k1_base[k];
  }
  return t;
}

bool bessel_shape_valid(double cutoff, int m, int n) {
  return std::isfinite(cutoff) && cutoff > 0.0 && m >= 1 && m <= 6 && n >= 1 && n <= 6 && m != n;
}

void bessel_shape(BesselShape& s, BesselTables& tables) {
  const double X = s.cutoff;
  const double h = 0.5 * X;
  const double k0x = bessel_k0(X);
  const double k1x = bessel_k1(X);
  const int m = s.m, n = s.n;
  // G0(X) = 0 and G0'(X) = 0: two linear conditions on a and b, with the
  // shift taking up the value.
  s.a = (n * k1x + h * k0x) / (m * (n - m) * num_ipow(h * h, m - 1) * h);
  s.b = -(h * k0x + m * k1x) / (n * (n - m) * num_ipow(h * h, n - 1) * h);
  s.shift = -(s.a * num_ipow(h, 2 * m) + s.b * num_ipow(h, 2 * n)) - k0x;
  tables.k0_work[m] = tables.k0_base[m] + s.a;
  tables.k0_work[n] = tables.k0_base[n] + s.b;
  tables.k0_work[0] = tables.k0_base[0] + s.shift;
  tables.k1_work[m] = tables.k1_base[m] - 2 * m * s.a;
  tables.k1_work[n] = tables.k1_base[n] - 2 * n * s.b;
}

double bessel_shaped_g0(const BesselShape& s, double x) {
  return bessel_k0(x) + s.a * half_power(x, 2 * s.m) + s.b * half_power(x, 2 * s.n) + s.shift;
}

double bessel_shaped_g1(const BesselShape& s, double x) {
  return bessel_k1(x) - s.m * s.a * half_power(x, 2 * s.m - 1) - s.n * s.b * half_power(x, 2 * s.n - 1);
}

double bessel_shaped_laplacian(const BesselShape& s, double x) {
  return bessel_k0(x) + s.m * s.m * s.a * half_power(x, 2 * s.m - 2) +
         s.n * s.n * s.b * half_power(x, 2 * s.n - 2);
}

namespace {

double poly7(const double* c, double v) { return num_horner_r8(kBesselPolyLen, c, v); }

// Least squares: coefficients c[first..6] of sum c_k v^k matching y at the
// nodes (the others given), by modified Gram-Schmidt on the columns.
void fit_columns(const double* v, const double* y, int nodes, int first, double* c) {
  constexpr int kMaxNodes = 64;
  const int m = kBesselPolyLen - first;
  double q[kBesselPolyLen][kMaxNodes], r[kBesselPolyLen][kBesselPolyLen] = {}, rhs[kMaxNodes];
  for (int i = 0; i < nodes; ++i) {
    double known = 0.0;
    for (int k = 0; k < first; ++k) known += c[k] * num_ipow(v[i], k);
    rhs[i] = y[i] - known;
    for (int j = 0; j < m; ++j) q[j][i] = num_ipow(v[i], first + j);
  }
  for (int j = 0; j < m; ++j) {
    for (int l = 0; l < j; ++l) {
      double d = 0.0;
      for (int i = 0; i < nodes; ++i) d += q[l][i] * q[j][i];
      r[l][j] = d;
      for (int i = 0; i < nodes; ++i) q[j][i] -= d * q[l][i];
    }
    double norm = 0.0;
    for (int i = 0; i < nodes; ++i) norm += q[j][i] * q[j][i];
    norm = std::sqrt(norm);
    r[j][j] = norm;
    for (int i = 0; i < nodes; ++i) q[j][i] /= norm;
  }
  double b[kBesselPolyLen];
  for (int j = 0; j < m; ++j) {
    double d = 0.0;
    for (int i = 0; i < nodes; ++i) d += q[j][i] * rhs[i];
    b[j] = d;
  }
  for (int j = m - 1; j >= 0; --j) {
    double s = b[j];
    for (int l = j + 1; l < m; ++l) s -= r[j][l] * c[first + l];
    c[first + j] = s / r[j][j];
  }
}

}  // namespace

void bessel_fit_tables(const BesselShape& shape, BesselTables& t) {
  constexpr int kNodes = 48;
  const double X = shape.cutoff;
  double x[kNodes], tv[kNodes], sv[kNodes], y[kNodes];
  for (int i = 0; i < kNodes; ++i) {
    // Chebyshev nodes of (0, X].
    x[i] = 0.5 * X * (1.0 - std::cos(kPi * (i + 0.5) / kNodes));
    tv[i] = (x[i] / 3.75) * (x[i] / 3.75);
    sv[i] = 0.25 * x[i] * x[i];
  }
  t.i0[0] = 1.0;
  for (int i = 0; i < kNodes; ++i) y[i] = bessel_i0(x[i]);
  fit_columns(tv, y, kNodes, 1, t.i0);
  t.i1[0] = 0.5;
  for (int i = 0; i < kNodes; ++i) y[i] = bessel_i1(x[i]) / x[i];
  fit_columns(tv, y, kNodes, 1, t.i1);
  for (int i = 0; i < kNodes; ++i) y[i] = bessel_shaped_g0(shape, x[i]) + std::log(0.5 * x[i]) * poly7(t.i0, tv[i]);
  fit_columns(sv, y, kNodes, 0, t.k0_work);
  t.k1_work[0] = 1.0;
  for (int i = 0; i < kNodes; ++i)
    y[i] = x[i] * bessel_shaped_g1(shape, x[i]) - x[i] * x[i] * std::log(0.5 * x[i]) * poly7(t.i1, tv[i]);
  fit_columns(sv, y, kNodes, 1, t.k1_work);
}

double bessel_table_g0(const BesselTables& t, double x) {
  const double h = std::max(0.5 * x, num_tiny_r8());
  return poly7(t.k0_work, 0.25 * x * x) - std::log(h) * poly7(t.i0, (x / 3.75) * (x / 3.75));
}

double bessel_table_g1(const BesselTables& t, double x) {
  const double h = std::max(0.5 * x, num_tiny_r8());
  return poly7(t.k1_work, 0.25 * x * x) / x + std::log(h) * x * poly7(t.i1, (x / 3.75) * (x / 3.75));
}
