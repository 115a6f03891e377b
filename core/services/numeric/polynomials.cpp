// Machine constants, polynomial evaluation and line-element coordinates.
//
// Complex products are written out in real arithmetic: the evaluators run
// thousands of times per field evaluation, and the library's special-value
// handling of complex multiplication buys nothing here.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "numeric/numeric.h"

float num_huge_r4() { return 1.0e25f; }
float num_tiny_r4() { return 1.0e-25f; }
double num_huge_r8() { return 1.0e50; }
double num_tiny_r8() { return 1.0e-50; }
PointSp num_huge_c8() { return {1.0e20f, 1.0e20f}; }

namespace {

// a z + b for complex a, z and b, in the precision of T.
template <typename T>
std::complex<T> mul_add(std::complex<T> a, std::complex<T> z, std::complex<T> b) {
  return {a.real() * z.real() - a.imag() * z.imag() + b.real(),
          a.real() * z.imag() + a.imag() * z.real() + b.imag()};
}

template <typename T>
std::complex<T> mul(std::complex<T> a, std::complex<T> z) {
  return mul_add(a, z, std::complex<T>{});
}

// 1/z by the conjugate formula.
PointDp reciprocal(PointDp z) {
  const double d = z.real() * z.real() + z.imag() * z.imag();
  return {z.real() / d, -z.imag() / d};
}

// Horner over complex-valued coefficients given by coef(k), k = 1..n.
template <typename T, typename Coef>
std::complex<T> horner(int n, Coef coef, std::complex<T> z) {
  if (n < 1) return {};
  std::complex<T> a = coef(n);
  for (int k = n - 1; k >= 1; --k) a = mul_add(a, z, coef(k));
  return a;
}

// P'(z): a = (n-1) c(n); a = a z + (k-1) c(k) for k = n-1..2.
template <typename T, typename Coef>
std::complex<T> horner_dz(int n, Coef coef, std::complex<T> z) {
  if (n < 2) return {};
  std::complex<T> a = static_cast<T>(n - 1) * coef(n);
  for (int k = n - 1; k >= 2; --k) a = mul_add(a, z, static_cast<T>(k - 1) * coef(k));
  return a;
}

// a = n c(n); a = a w + k c(k) for k = n-1..1; returns a (the caller
// multiplies by -w^2).
template <typename T, typename Coef>
std::complex<T> horner_recip_sum(int n, Coef coef, std::complex<T> w) {
  std::complex<T> a = static_cast<T>(n) * coef(n);
  for (int k = n - 1; k >= 1; --k) a = mul_add(a, w, static_cast<T>(k) * coef(k));
  return a;
}

}  // namespace

double num_horner_r8(int n, const double* c, double x) {
  if (n < 1) return 0.0;
  double a = c[n - 1];
  for (int k = n - 2; k >= 0; --k) a = a * x + c[k];
  return a;
}

// P(t) divided by t^2 - p t + q, whose roots are z and its conjugate,
// leaves the remainder A t + B, and P(z) = A z + B.  Two real products per
// coefficient instead of a complex one.
PointDp num_horner_r8_z(int n, const double* c, PointDp z) {
  if (n < 1) return {};
  if (n == 1) return {c[0], 0.0};
  const double x = z.real(), y = z.imag();
  const double p = 2.0 * x;
  const double q = x * x + y * y;
  double A = c[n - 1];
  double B = c[n - 2];
  for (int k = n - 3; k >= 0; --k) {
    const double a_new = p * A + B;
    B = c[k] - q * A;
    A = a_new;
  }
  return {A * x + B, A * y};
}

PointDp num_horner_r8_z_plain(int n, const double* c, PointDp z) {
  return horner(n, [c](int k) { return PointDp{c[k - 1], 0.0}; }, z);
}

PointDp num_horner_r8_dz(int n, const double* c, PointDp z) {
  return horner_dz(n, [c](int k) { return PointDp{c[k - 1], 0.0}; }, z);
}

PointDp num_horner_z(int n, const PointDp* c, PointDp z) {
  return horner(n, [c](int k) { return c[k - 1]; }, z);
}

PointDp num_horner_z_dz(int n, const PointDp* c, PointDp z) {
  return horner_dz(n, [c](int k) { return c[k - 1]; }, z);
}

// d/dz sum c(k) z^(-k) = -w^2 sum k c(k) w^(k-1), w = 1/z.
PointDp num_horner_r8_recip_dz(int n, const double* c, PointDp z) {
  if (n < 1) return {};
  const PointDp w = reciprocal(z);
  const PointDp a = horner_recip_sum(n, [c](int k) { return PointDp{c[k - 1], 0.0}; }, w);
  return -mul(mul(w, w), a);
}

PointDp num_horner_z_recip_dz(int n, const PointDp* c, PointDp z) {
  if (n < 1) return {};
  const PointDp w = reciprocal(z);
  const PointDp a = horner_recip_sum(n, [c](int k) { return c[k - 1]; }, w);
  return -mul(mul(w, w), a);
}

PointSp num_horner_c8(int n, const PointSp* c, PointSp z) {
  return horner(n, [c](int k) { return c[k - 1]; }, z);
}

PointSp num_horner_c8_dz(int n, const PointSp* c, PointSp z) {
  return horner_dz(n, [c](int k) { return c[k - 1]; }, z);
}

PointSp num_horner_c8_recip_dz(int n, const PointSp* c, PointSp w) {
  if (n < 1) return {};
  const PointSp a = horner_recip_sum(n, [c](int k) { return c[k - 1]; }, w);
  return -mul(mul(a, w), w);
}

PointSp num_horner_r4_c8(int n, const float* c, PointSp z) {
  return horner(n, [c](int k) { return PointSp{c[k - 1], 0.0f}; }, z);
}

PointSp num_horner_r4_c8_dz(int n, const float* c, PointSp z) {
  return horner_dz(n, [c](int k) { return PointSp{c[k - 1], 0.0f}; }, z);
}

PointSp num_horner_r4_recip_dz(int n, const float* c, PointSp w) {
  if (n < 1) return {};
  const PointSp a = horner_recip_sum(n, [c](int k) { return PointSp{c[k - 1], 0.0f}; }, w);
  return -mul(mul(a, w), w);
}

// Repeated multiplication by x^2 rather than repeated squaring: the
// exponents are small, and the rounding follows this sequence.
double num_ipow(double x, int n) {
  if (n < 0) return 1.0 / num_ipow(x, -n);
  if (n == 0) return 1.0;
  if (n == 1) return x;
  const double s = x * x;
  double r = (n % 2 == 0) ? s : x * s;
  for (int k = 1; k < n / 2; ++k) r *= s;
  return r;
}

// N/D by the conjugate formula, without scaling.
PointDp num_line_local(PointDp z, PointDp z1, PointDp z2) {
  const double nx = 2.0 * z.real() - z1.real() - z2.real();
  const double ny = 2.0 * z.imag() - z1.imag() - z2.imag();
  const double dx = z2.real() - z1.real();
  const double dy = z2.imag() - z1.imag();
  const double d = dx * dx + dy * dy;
  return {(nx * dx + ny * dy) / d, (ny * dx - nx * dy) / d};
}

PointSp num_line_local_c8(PointSp z, PointSp z1, PointSp z2) {
  const float nx = 2.0f * z.real() - z1.real() - z2.real();
  const float ny = 2.0f * z.imag() - z1.imag() - z2.imag();
  const double dx = static_cast<double>(z2.real() - z1.real());
  const double dy = static_cast<double>(z2.imag() - z1.imag());
  const double d = dx * dx + dy * dy;
  const double x = (static_cast<double>(nx) * dx + static_cast<double>(ny) * dy) / d;
  const double y = (static_cast<double>(ny) * dx - static_cast<double>(nx) * dy) / d;
  return {static_cast<float>(x), static_cast<float>(y)};
}

bool num_upper_bank(double y) { return y > 0.0 || (y == 0.0 && !std::signbit(y)); }

int num_bank_change(PointDp a, PointDp b, double& x) {
  const bool upper_a = num_upper_bank(a.imag()), upper_b = num_upper_bank(b.imag());
  x = b.real();
  if (upper_a == upper_b) return 0;
  const double ya = a.imag(), yb = b.imag();
  if (ya != yb) x = a.real() + (b.real() - a.real()) * (ya / (ya - yb));
  return upper_b ? 1 : -1;
}

PointDp num_line_local_dz(PointDp z1, PointDp z2) {
  const double dx = z2.real() - z1.real();
  const double dy = z2.imag() - z1.imag();
  const double d = dx * dx + dy * dy;
  return {2.0 * dx / d, -2.0 * dy / d};
}

PointDp num_line_global(PointDp Z, PointDp z1, PointDp z2) {
  const PointDp prod = mul(z2 - z1, Z);
  return 0.5 * (prod + z1 + z2);
}

double num_segment_distance(PointDp z, PointDp z1, PointDp z2) {
  const PointDp d = z2 - z1;
  const double length2 = std::norm(d);
  const double s = length2 > 0.0 ? std::clamp(((z - z1) * std::conj(d)).real() / length2, 0.0, 1.0) : 0.0;
  // No hypot: the builders call this for every element and box.
  return std::sqrt(std::norm(z1 + s * d - z));
}

PointDp num_cexp_z(PointDp z) { return std::exp(z); }
PointDp num_clog_z(PointDp z) { return std::log(z); }

float num_abs2_c8(PointSp z) { return z.real() * z.real() + z.imag() * z.imag(); }

// The root is monotone: the bound lies a few units of the last place from
// r^2, reached by steps of one.
double num_sqrt_at_most(double r) {
  double s = r * r;
  if (!std::isfinite(s)) return s;
  while (s > 0.0 && std::sqrt(s) > r) s = std::nextafter(s, 0.0);
  for (double next = std::nextafter(s, HUGE_VAL); std::sqrt(next) <= r; next = std::nextafter(s, HUGE_VAL)) s = next;
  return s;
}

double num_sqrt_below(double r) {
  double s = r * r;
  if (!std::isfinite(s)) return s;
  while (s > 0.0 && std::sqrt(s) >= r) s = std::nextafter(s, 0.0);
  for (double next = std::nextafter(s, HUGE_VAL); std::sqrt(next) < r; next = std::nextafter(s, HUGE_VAL)) s = next;
  return s;
}
double num_cabs_z(PointDp z) { return std::sqrt(z.real() * z.real() + z.imag() * z.imag()); }
double num_imag_iz(PointDp z) { return z.real(); }
