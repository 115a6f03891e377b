// Chebyshev fit of a function on [-1, 1] with exact end values.
//
// The fit minimises sum_i (f(x_i) - sum_k a(k) T(k, x_i))^2 over the
// Chebyshev nodes x_i subject to sum_k a(k) T(k, -1) = f(-1) and
// sum_k a(k) T(k, 1) = f(1).  With Lagrange multipliers for the two
// constraints the normal equations form a bordered matrix of order N + 3.
// It depends only on the order, the node count and the end flags, so its
// inverse is kept and a further fit of another function costs the function
// values and two matrix-vector products.
#include <algorithm>
#include <cmath>

#include "numeric/numeric.h"

namespace {

constexpr double kPi = 3.141592653589793;
// A column whose norm after orthogonalisation falls below this is taken as
// linearly dependent on the earlier ones.
constexpr double kDegenerateNorm = 1.0e-50;
constexpr int kLd = kChebFitLd;
constexpr int kTableLd = kChebFitMaxOrder + 1;

struct FitState {
  // Key of the kept inverse: end flags, order, node count.
  int key_lo = -1, key_hi = -1, key_order = -1, key_nodes = -1;
  double matrix[kLd * kLd];   // the bordered matrix, Q after inversion
  double inverse[kLd * kLd];
  double rhs[kLd];
  // Coefficient of x^j in T(k) at tcoef[k * kTableLd + j], k, j = 0..order.
  int table_order = -1;
  double tcoef[kTableLd * kTableLd];
};

FitState g_fit{};

// Column-major element (r, c), 0-based.
double& at(double* m, int r, int c) { return m[c * kLd + r]; }

double cheb_t(int k, double x) { return std::cos(k * std::acos(x)); }

double part_of(PointDp v, int part) { return part == 1 ? v.real() : v.imag(); }

void build_power_table(int order) {
  std::fill(g_fit.tcoef, g_fit.tcoef + kTableLd * kTableLd, 0.0);
  double* t = g_fit.tcoef;
  t[0] = 1.0;
  if (order >= 1) t[kTableLd + 1] = 1.0;
  for (int k = 1; k < order; ++k) {
    // T(k+1) = 2x T(k) - T(k-1)
    for (int j = 0; j <= k + 1; ++j) {
      const double from_k = (j >= 1) ? 2.0 * t[k * kTableLd + j - 1] : 0.0;
      t[(k + 1) * kTableLd + j] = from_k - t[(k - 1) * kTableLd + j];
    }
  }
  g_fit.table_order = order;
}

}  // namespace

int num_mgs_invert(double* a, double* x, int n) {
  if (n < 1 || n > kLd) return 0;
  double r[kLd * kLd] = {};
  for (int j = 0; j < n; ++j) {
    double norm2 = 0.0;
    for (int i = 0; i < n; ++i) norm2 += at(a, i, j) * at(a, i, j);
    const double rjj = std::sqrt(norm2);
    if (std::abs(rjj) < kDegenerateNorm || !std::isfinite(rjj)) return 0;
    at(r, j, j) = rjj;
    for (int i = 0; i < n; ++i) at(a, i, j) /= rjj;
    for (int k = j + 1; k < n; ++k) {
      double dot = 0.0;
      for (int i = 0; i < n; ++i) dot += at(a, i, j) * at(a, i, k);
      at(r, j, k) = dot;
      for (int i = 0; i < n; ++i) at(a, i, k) -= dot * at(a, i, j);
    }
  }
  // R^-1 by back substitution on the identity, column by column.
  double rinv[kLd * kLd] = {};
  for (int c = 0; c < n; ++c) {
    for (int i = c; i >= 0; --i) {
      double s = (i == c) ? 1.0 : 0.0;
      for (int k = i + 1; k <= c; ++k) s -= at(r, i, k) * at(rinv, k, c);
      at(rinv, i, c) = s / at(r, i, i);
    }
  }
  // A = Q R, so A^-1 = R^-1 Q^T: column c of X is sum_r R^-1(:, r) Q(c, r).
  for (int c = 0; c < n; ++c) {
    for (int i = 0; i < n; ++i) at(x, i, c) = 0.0;
    for (int rr = 0; rr < n; ++rr) {
      const double q = at(a, c, rr);
      for (int i = 0; i <= rr; ++i) at(x, i, c) += at(rinv, i, rr) * q;
    }
  }
  return 1;
}

int num_cheb_lsq(double* power, double* cheb, double* nodes, double* values, int& N, int M,
                 int end_lo, int end_hi, int part, NumFitFunction f) {
  if (N > kChebFitMaxOrder) N = kChebFitMaxOrder;
  if (N < 0 || M < 1) return 0;

  for (int i = 1; i <= M; ++i) {
    nodes[i - 1] = std::cos(((i - 0.5) / M) * kPi);
    values[i - 1] = part_of(f(PointDp{nodes[i - 1], 0.0}), part);
  }
  const double fa = (end_lo == 1) ? part_of(f(PointDp{-1.0, 0.0}), part) : 0.0;
  const double fb = (end_hi == 1) ? part_of(f(PointDp{1.0, 0.0}), part) : 0.0;

  const int size = N + 3;
  const bool kept = end_lo == g_fit.key_lo && end_hi == g_fit.key_hi && N == g_fit.key_order &&
                    M == g_fit.key_nodes;
  if (!kept) {
    double* g = g_fit.matrix;
    std::fill(g, g + kLd * kLd, 0.0);
    for (int i = 0; i < M; ++i) {
      double t[kLd];
      for (int k = 0; k <= N; ++k) t[k] = cheb_t(k, nodes[i]);
      for (int c = 0; c <= N; ++c)
        for (int r = 0; r <= N; ++r) at(g, r, c) += t[r] * t[c];
    }
    for (int k = 0; k <= N; ++k) {
      const double sign = (k % 2 == 0) ? 1.0 : -1.0;
      at(g, k, N + 1) = 0.5 * sign;
      at(g, k, N + 2) = 0.5;
      at(g, N + 1, k) = sign;
      at(g, N + 2, k) = 1.0;
    }
    // A free end keeps its multiplier at zero.
    if (end_lo != 1) {
      for (int c = 0; c < size; ++c) at(g, N + 1, c) = 0.0;
      at(g, N + 1, N + 1) = 1.0;
    }
    if (end_hi != 1) {
      for (int c = 0; c < size; ++c) at(g, N + 2, c) = 0.0;
      at(g, N + 2, N + 2) = 1.0;
    }
    if (!num_mgs_invert(g, g_fit.inverse, size)) return 0;
  }

  double* b = g_fit.rhs;
  for (int k = 0; k <= N; ++k) {
    double s = 0.0;
    for (int i = 0; i < M; ++i) s += values[i] * cheb_t(k, nodes[i]);
    b[k] = s;
  }
  b[N + 1] = fa;
  b[N + 2] = fb;
  for (int k = 0; k <= N; ++k) {
    double s = 0.0;
    for (int j = 0; j < size; ++j) s += at(g_fit.inverse, k, j) * b[j];
    cheb[k] = s;
  }

  if (N != g_fit.table_order) build_power_table(N);
  for (int j = 0; j <= N; ++j) {
    double s = 0.0;
    for (int k = j; k <= N; k += 2) s += g_fit.tcoef[k * kTableLd + j] * cheb[k];
    power[j] = s;
  }

  g_fit.key_lo = end_lo;
  g_fit.key_hi = end_hi;
  g_fit.key_order = N;
  g_fit.key_nodes = M;
  return 1;
}

int num_cheb_fit(double* work, int p, int& n, int K, double factor, int part, NumFitFunction f,
                 NumChebFitBlocks& blocks) {
  const double entries = static_cast<double>(p) * p;
  const double g_real = std::trunc(factor * n);
  // The nodes and values need 2n + 2 + 2g entries, the moments 2n + 1 + K
  // of the order actually fitted.
  const int fitted = std::min(n, kChebFitMaxOrder);
  if (n < 1 || !(g_real >= n) || entries < 2.0 * g_real + 2.0 * n + 2.0 ||
      entries < 2.0 * fitted + 1.0 + std::max(K, 0))
    return 0;
  const int g = static_cast<int>(g_real);

  int order = n;
  const int ok = num_cheb_lsq(work, work + (n + 1), work + (2 * n + 2), work + (2 * n + 2 + g),
                              order, g, 1, 1, part, f);
  n = order;
  blocks.coef_start = 1;
  blocks.coef_count = n + 1;
  blocks.q_start = n + 2;
  blocks.q_count = n;
  blocks.r_start = 2 * n + 2;
  if (!ok) return 0;

  // c(j) is work[j]; q(j) goes to work[n + 1 + j], r(m) to work[2n + 1 + m].
  double* q = work + (n + 1);
  for (int j = 0; j <= n - 1; ++j) {
    double s = 0.0;
    for (int pp = j + 1; pp <= n; pp += 2) s += work[pp] / (pp - j);
    q[j] = s;
  }
  for (int j = 0; j <= n - 1; ++j) q[j] *= 2.0;
  double* r = work + (2 * n + 1);
  for (int m = 0; m < K; ++m) {
    double s = 0.0;
    for (int pp = m % 2; pp <= n; pp += 2) s += work[pp] / (m + pp + 1);
    r[m] = -2.0 * s;
  }
  return 1;
}
