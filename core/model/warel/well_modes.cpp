/*
 * Computes how a well's discharge spreads over a stack of up to N4 layers separated by leaky
 * boundaries. The layer properties become a matrix, symmetrised so that jacobi can solve it; each
 * eigenvalue kept gives one mode. A small linear system then fits the mode strengths to the well,
 * and running sums over the layers turn them into strengths per layer top and bottom. Nothing is
 * kept between calls.
 */
#include "warel/well_modes.h"

#include <algorithm>
#include <cmath>

#include "numeric/numeric.h"
#include "warel/bessel_functions.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int N4 = kModesMaxAquifers;

// Eigenvalues d and eigenvectors (columns of v) of the symmetric n x n
// matrix s by cyclic Jacobi rotations.
void jacobi(int n, double s[N4][N4], double d[N4], double v[N4][N4]) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) v[i][j] = i == j ? 1.0 : 0.0;
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0, diag = 0.0;
    for (int i = 0; i < n; ++i) {
      diag += s[i][i] * s[i][i];
      for (int j = i + 1; j < n; ++j) off += s[i][j] * s[i][j];
    }
    // Relative to the diagonal, so the scale of s does not matter; a 1 x 1 or zero matrix stops
    // here at once.
    if (off <= 1e-34 * diag) break;
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        if (s[p][q] == 0.0) continue;
        const double theta = (s[q][q] - s[p][p]) / (2.0 * s[p][q]);
        // The smaller root, |t| <= 1, makes s[p][q] zero. Equal diagonals need the +1 sign: for 2,
        // 1, 2 theta is 0, t is 1 and the diagonal becomes 1 and 3.
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
        for (int k = 0; k < n; ++k) {  // columns p, q
          const double a = s[k][p], b = s[k][q];
          s[k][p] = c * a - sn * b;
          s[k][q] = sn * a + c * b;
        }
        for (int k = 0; k < n; ++k) {  // rows p, q
          const double a = s[p][k], b = s[q][k];
          s[p][k] = c * a - sn * b;
          s[q][k] = sn * a + c * b;
        }
        for (int k = 0; k < n; ++k) {
          const double a = v[k][p], b = v[k][q];
          v[k][p] = c * a - sn * b;
          v[k][q] = sn * a + c * b;
        }
      }
    }
  }
  for (int i = 0; i < n; ++i) d[i] = s[i][i];
}

}  // namespace

bool bessel_well_modes(int n, int q, bool closed_top, double Q, double R, const double* k, const double* H,
                       const double* c, WellModes& modes) {
  modes = WellModes{};
  // Negated comparisons also reject NaN; Q may be zero or negative.
  if (n < 1 || n > N4 || q < 1 || q > n || !(R > 0.0) || !std::isfinite(Q)) return false;
  double T[N4] = {};
  for (int i = 0; i < n; ++i) {
    T[i] = k[i] * H[i];
    if (!(T[i] > 0.0) || !std::isfinite(T[i])) return false;
    // Under a closed top c[0] is never read, so it may hold anything.
    const bool used = !(closed_top && i == 0);
    if (used && (!(c[i] > 0.0) || !std::isfinite(c[i]))) return false;
  }
  // One layer under a closed top has no leaky boundary: success, with no modes.
  if (closed_top && n == 1) return true;

  // The full matrix of the stack and its symmetric form.
  double a[N4][N4] = {};
  for (int i = 0; i < n; ++i) {
    // Without this term every column of a sums to zero, which gives a closed top its zero
    // eigenvalue.
    if (!(closed_top && i == 0)) a[i][i] += 1.0 / (T[i] * c[i]);
    if (i + 1 < n) {
      a[i][i] += 1.0 / (T[i] * c[i + 1]);
      a[i][i + 1] = -1.0 / (T[i + 1] * c[i + 1]);
      a[i + 1][i] = -1.0 / (T[i] * c[i + 1]);
    }
  }
  double s[N4][N4] = {};
  // Both entries of a neighbouring pair become -1 / (c sqrt(T_i T_j)), the symmetry jacobi relies
  // on.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) s[i][j] = a[i][j] * std::sqrt(T[j] / T[i]);
  double lam[N4] = {}, u[N4][N4] = {};
  jacobi(n, s, lam, u);

  // Order: descending; a closed top drops the smallest (the zero of the
  // shared flow); three modes go largest, smallest, middle.
  int order[N4] = {0, 1, 2, 3};
  std::sort(order, order + n, [&](int x, int y) { return lam[x] > lam[y]; });
  const int m = closed_top ? n - 1 : n;
  // Eigenvalues 5, 3, 1 are thus taken as 5, 1, 3.
  if (m == 3) {
    const int mid = order[1];
    order[1] = order[2];
    order[2] = mid;
  }
  modes.count = m;
  for (int j = 0; j < m; ++j) {
    const int e = order[j];
    const double l = std::max(lam[e], 0.0);
    modes.lambda[j] = l;
    modes.omega[j] = std::sqrt(l);
    // M v = lambda v with v_i = sqrt(T_i) u_i, scaled to v_1 = 1.
    const double v1 = std::sqrt(T[0]) * u[0][e];
    if (v1 == 0.0 || !(l > 0.0)) return modes.count = 0, false;
    for (int i = 0; i < n; ++i) modes.vector[i][j] = std::sqrt(T[i]) * u[i][e] / v1;
  }

  // The coefficient system.
  double ftot = 0.0;
  for (int i = 0; i < n; ++i) ftot += T[i];
  const double o = Q / (kTwoPi * R);
  double b[N4][N4] = {}, r[N4] = {}, x[N4] = {};
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) {
      b[i][j] = modes.vector[i][j];
      // K0(omega r) has the slope -omega K1(omega r), so the well's row is a condition on the
      // gradient at radius R.
      if (i == q - 1) b[i][j] *= bessel_k1(R * modes.omega[j]) * modes.omega[j];
    }
    if (i == q - 1)
      r[i] = closed_top ? o * (T[i] / ftot - 1.0) : -o;
    else
      r[i] = closed_top ? (T[i] / ftot) * Q / kTwoPi : 0.0;
  }
  if (!num_solve_small(m, b, r, x)) return modes.count = 0, false;

  double C[N4][N4] = {};
  for (int j = 0; j < m; ++j) {
    double sum = 0.0;
    for (int i = 0; i < m; ++i) {
      C[i][j] = -kTwoPi * modes.vector[i][j] * x[j];
      sum += C[i][j];
    }
    // The last layer has no equation under a closed top; it balances the others, and must be set
    // before the sums below.
    if (closed_top) C[n - 1][j] = -sum;
    modes.top[n - 1][j] = C[n - 1][j];
    // C = -0.5, 0.3, 0.2 gives tops 0, 0.5, 0.2 and bottoms -0.5, -0.2; the lowest bottom is not
    // set.
    for (int i = n - 2; i >= 0; --i) modes.top[i][j] = C[i][j] + modes.top[i + 1][j];
    for (int i = 0; i + 1 < n; ++i) modes.bottom[i][j] = -modes.top[i + 1][j];
  }
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(modes.top[i][j]) || !std::isfinite(modes.bottom[i][j])) return modes.count = 0, false;
  return true;
}
