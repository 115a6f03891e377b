// Chebyshev tables and the line functions of Chebyshev strengths.
//
// For a strength T(n-1) along the element, the line function
//   Omega_n(Z) = T(n-1)(Z) log((Z - 1)/(Z + 1)) + P_n(Z)
// is T(n-1) times the element's logarithm with its polynomial part P_n
// removed, so that far away only negative powers remain:
//   Omega_n(Z) = sum_j F_n(j) Z^(-j),  F_n(j) = -integral_{-1}^{1} X^(j-1) T(n-1)(X) dX.
// P_n is the polynomial part of -T L (num_log_poly_part_r8) and F_n the
// moments (num_poly_moments_r8).
#include <algorithm>
#include <complex>

#include "numeric/numeric.h"

namespace {

// Rows of order n = 1..100, each a fixed width, held flat.
struct ChebTables {
  double power[kChebMaxOrder * kChebMaxOrder];      // row n: T(n-1), n entries
  double poly_part[kChebMaxOrder * kChebMaxOrder];  // row n: P_n, n - 1 entries
  double far[kChebMaxOrder * kChebFarTerms];        // row n: F_n(1..1050)
  bool row_ready[kChebMaxOrder];
};

ChebTables g_cheb{};

double* power_row(int order) { return g_cheb.power + (order - 1) * kChebMaxOrder; }
double* poly_part_row(int order) { return g_cheb.poly_part + (order - 1) * kChebMaxOrder; }
double* far_row(int order) { return g_cheb.far + (order - 1) * kChebFarTerms; }

// c(1..order) = coefficients of T(order-1), 1 <= order <= 100, by
// T(i) = 2X T(i-1) - T(i-2).
void chebyshev_coefficients(int order, double* c) {
  if (order == 1) {
    c[0] = 1.0;
    return;
  }
  double prev[kChebMaxOrder + 1] = {1.0};  // T(0)
  double cur[kChebMaxOrder + 1] = {0.0, 1.0};  // T(1)
  std::fill(c, c + order, 0.0);
  c[1] = 1.0;
  for (int i = 2; i <= order - 1; ++i) {
    c[0] = -prev[0];
    for (int m = 1; m <= i; ++m) c[m] = 2.0 * cur[m - 1] - prev[m];
    std::copy(cur, cur + i, prev);
    prev[i] = 0.0;
    std::copy(c, c + i + 1, cur);
  }
}

// The order whose rows serve a request of order n (0 for n < 1).
int served_order(int n) { return std::clamp(n, 0, kChebMaxOrder); }

int served_terms(int nf) { return std::clamp(nf, 0, kChebFarTerms); }

// The logarithm's argument: near an end point of the element the point is
// moved 4d off the axis, so that the logarithm stays finite there.
PointDp log_point(PointDp Z, double d) {
  const bool near_end = std::abs(Z.imag()) <= d &&
                        (std::abs(Z.real() - 1.0) < d || std::abs(Z.real() + 1.0) < d);
  return near_end ? Z + PointDp{0.0, 4.0 * d} : Z;
}

bool outside_circle(PointDp Z, double R) {
  return Z.real() * Z.real() + Z.imag() * Z.imag() > R * R;
}

double table_entry(const double* row, int width, int n, int k) {
  if (n < 1 || n > kChebMaxOrder || k < 1 || k > width) return 0.0;
  return row[static_cast<std::ptrdiff_t>(n - 1) * width + k - 1];
}

}  // namespace

int tpolycoef(double* c, int n) {
  if (n < 1) return 0;
  const int order = served_order(n);
  if (n > kChebMaxOrder) std::fill(c + order, c + n, 0.0);
  chebyshev_coefficients(order, c);
  return order;
}

int num_cheb_tables(int n, int& nf) {
  int reduced = 0;
  if (nf > kChebFarTerms) {
    reduced |= kNumChebTermsReduced;
    nf = kChebFarTerms;
  }
  if (n > kChebMaxOrder) reduced |= kNumChebOrderReduced;
  const int order = served_order(n);
  if (order < 1 || g_cheb.row_ready[order - 1]) return reduced;

  double* power = power_row(order);
  chebyshev_coefficients(order, power);
  num_log_poly_part_r8(order, power, poly_part_row(order));
  num_poly_moments_r8(order, kChebFarTerms, power, far_row(order));
  g_cheb.row_ready[order - 1] = true;
  return reduced;
}

PointDp num_cheb_eval(int n, PointDp Z) {
  const int order = served_order(n);
  if (order < 1) return {};
  return num_horner_r8_z(order, power_row(order), Z);
}

PointDp num_cheb_line_function(int n, PointDp Z, double d, double R, int nf) {
  const int order = served_order(n);
  if (order < 1) return {};
  if (outside_circle(Z, R)) {
    const PointDp W = 1.0 / Z;
    return W * num_horner_r8_z(served_terms(nf), far_row(order), W);
  }
  const PointDp t = num_horner_r8_z(order, power_row(order), Z);
  const PointDp p = num_horner_r8_z(order - 1, poly_part_row(order), Z);
  const PointDp Zl = log_point(Z, d);
  return p + t * std::log((Zl - 1.0) / (Zl + 1.0));
}

namespace {

// P_h(z) = re[h] + i im[h] for rows[h] of `terms` coefficients each (rows
// shorter in truth are zero above their length, which adds exact zeros),
// h = 0..m-1: the remainder of division by t^2 - p t + q, as
// num_horner_r8_z, the m sums interleaved so that their chains overlap.
void horner_rows(int m, int terms, const double* const* rows, PointDp z, double* re, double* im) {
  if (terms < 1) {
    std::fill(re, re + m, 0.0);
    std::fill(im, im + m, 0.0);
    return;
  }
  if (terms == 1) {
    for (int h = 0; h < m; ++h) {
      re[h] = rows[h][0];
      im[h] = 0.0;
    }
    return;
  }
  const double x = z.real(), y = z.imag();
  const double p = 2.0 * x;
  const double q = x * x + y * y;
  double* A = im;  // A and B, then the result in place
  double* B = re;
  for (int h = 0; h < m; ++h) {
    A[h] = rows[h][terms - 1];
    B[h] = rows[h][terms - 2];
  }
  for (int k = terms - 3; k >= 0; --k)
    for (int h = 0; h < m; ++h) {
      const double a_new = p * A[h] + B[h];
      B[h] = rows[h][k] - q * A[h];
      A[h] = a_new;
    }
  for (int h = 0; h < m; ++h) {
    const double a = A[h];
    re[h] = a * x + B[h];
    im[h] = a * y;
  }
}

}  // namespace

void num_cheb_line_functions(int m, PointDp Z, double d, double R, int nf, PointDp* F) {
  m = std::clamp(m, 0, kChebMaxOrder);
  if (m < 1) return;
  // Uninitialised: a complex array would be zeroed at every call.
  const double* rows[kChebMaxOrder];
  double tr[kChebMaxOrder], ti[kChebMaxOrder];
  if (outside_circle(Z, R)) {
    const double r2 = Z.real() * Z.real() + Z.imag() * Z.imag();
    const double wr = Z.real() / r2, wi = -Z.imag() / r2;
    for (int h = 0; h < m; ++h) rows[h] = far_row(h + 1);
    horner_rows(m, served_terms(nf), rows, PointDp{wr, wi}, tr, ti);
    for (int h = 0; h < m; ++h) F[h] = {wr * tr[h] - wi * ti[h], wr * ti[h] + wi * tr[h]};
    return;
  }
  double pr[kChebMaxOrder], pi[kChebMaxOrder];
  for (int h = 0; h < m; ++h) rows[h] = power_row(h + 1);
  horner_rows(m, m, rows, Z, tr, ti);
  for (int h = 0; h < m; ++h) rows[h] = poly_part_row(h + 1);
  horner_rows(m, m - 1, rows, Z, pr, pi);
  const PointDp Zl = log_point(Z, d);
  // (Zl - 1)/(Zl + 1) = (Zl - 1) conj(Zl + 1) / |Zl + 1|^2.
  const double a = Zl.real() - 1.0, b = Zl.imag(), c = Zl.real() + 1.0;
  const double den = c * c + b * b;
  const PointDp L = std::log(PointDp{(a * c + b * b) / den, (b * c - a * b) / den});
  const double lr = L.real(), li = L.imag();
  for (int h = 0; h < m; ++h) F[h] = {pr[h] + (tr[h] * lr - ti[h] * li), pi[h] + (tr[h] * li + ti[h] * lr)};
}

// d/dZ [T log((Z-1)/(Z+1)) + P] = T' log(...) + T (1/(Z-1) - 1/(Z+1)) + P'.
PointDp num_cheb_line_derivative(int n, PointDp Z, double d, double R, int nf) {
  const int order = served_order(n);
  if (order < 1) return {};
  if (outside_circle(Z, R))
    return num_horner_r8_recip_dz(served_terms(nf), far_row(order), Z);
  const PointDp t = num_horner_r8_z(order, power_row(order), Z);
  const PointDp dt = num_horner_r8_dz(order, power_row(order), Z);
  const PointDp dp = num_horner_r8_dz(order - 1, poly_part_row(order), Z);
  const PointDp Zl = log_point(Z, d);
  return dt * std::log((Zl - 1.0) / (Zl + 1.0)) + t * (1.0 / (Zl - 1.0) - 1.0 / (Zl + 1.0)) + dp;
}

double num_cheb_power_coef(int n, int k) {
  return table_entry(g_cheb.power, kChebMaxOrder, n, k);
}

double num_cheb_poly_part_coef(int n, int k) {
  return table_entry(g_cheb.poly_part, kChebMaxOrder, n, k);
}

double num_cheb_far_coef(int n, int k) {
  return table_entry(g_cheb.far, kChebFarTerms, n, k);
}
