// The dense row-wise linear solver.
//
// Equation L arrives as s(1) y(1) + ... + s(n) y(n) + s(n+1) = 0 in the
// positions y of the unknowns (s(n+1) is the negated right-hand side).  It
// is reduced against the earlier equations, pivoted on its largest
// remaining coefficient by a column interchange, and solved for y(L):
//   y(L) = p(0) y(L+1) + ... + p(n-L-1) y(n) + p(n-L).
// Every earlier reduced equation then has y(L) substituted out, so after
// equation L the equation of each position i <= L reads
//   y(i) = e(0) y(L+1) + ... + e(n-L-1) y(n) + e(n-L),
// n + 1 - L values; after equation n they are the solution itself.
//
// Layout of `work` (1-based entries, m = floor(0.25 n^2 + n + 3)):
// - after equation 1, the equation of position 1 in entries 1..n;
// - after equation L >= 2, with l = n + 1 - L, the equations of positions
//   1..L-1 packed from the start (position i in (i-1) l + 1 .. i l), and the
//   newest (position L) in a slot at the end of the area chosen by the
//   parity of L: L even, m + L - n .. m; L odd, m + 2L - 2n - 2 .. m + L - n - 2.
// The slots of two successive equations never overlap, so the newest
// equation of the previous step can be read while this step's is written.
// The packed area peaks at about n^2/4 near L = n/2 + 1; the "+ 3" in m
// keeps the odd slot clear of it for every n.  When the earlier equations
// are rewritten from stride n + 2 - L to stride n + 1 - L, each write
// position lies at or before its read position, so no second array is
// needed.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "numeric/numeric.h"
#include "numeric/solver_pivot.h"

namespace {

using Index = std::ptrdiff_t;

struct SolverState {
  int n = 0;
  int64_t m = 0;
  int last_row = 0;     // last equation handled; 0 when no system is open
  bool failed = false;  // a zero pivot ended the system
  bool ill_conditioned = false;
};

SolverState g_solver;

// 1-based start of the slot that holds the newest equation after step L.
int64_t slot_start(int64_t m, int n, int L) {
  return (L % 2 == 0) ? m + L - n : m + 2 * int64_t{L} - 2 * n - 2;
}

// s[j] += f * e[j]: one earlier equation substituted into the new one.
void add_scaled(double* __restrict s, double f, const double* __restrict e, Index len) {
  for (Index j = 0; j < len; ++j) s[j] += f * e[j];
}

// Four consecutive packed equations (stride len) at once, added in the same
// order as four calls of add_scaled: one sweep over s instead of four.
void add_scaled4(double* __restrict s, const double* f, const double* __restrict e, Index len) {
  const double f0 = f[0], f1 = f[1], f2 = f[2], f3 = f[3];
  const double* __restrict e1 = e + len;
  const double* __restrict e2 = e + 2 * len;
  const double* __restrict e3 = e + 3 * len;
  for (Index j = 0; j < len; ++j) s[j] = (((s[j] + f0 * e[j]) + f1 * e1[j]) + f2 * e2[j]) + f3 * e3[j];
}

// dest[j] = src[j] + u * p[j] for j = 0..len-1, where dest may lie before
// src in the same array (dest + d == src with d >= 1): every value is read
// before the iteration that could overwrite it, so a forward sweep is safe,
// also in vector chunks.
void substitute_shifted(double* dest, const double* src, double u, const double* __restrict p,
                        Index len) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC ivdep
#endif
  for (Index j = 0; j < len; ++j) dest[j] = src[j] + u * p[j];
}

}  // namespace

int64_t num_solve_work_size(int n) {
  // floor(0.25 n^2 + n + 3), exact in 64-bit integers.
  const int64_t nn = n;
  return (nn * nn) / 4 + nn + 3;
}

int num_solve_rowwise(double* work, int64_t work_size, int n, double* row, int row_number,
                      int32_t* column_map, double* scratch, int32_t* position_map) {
  SolverState& st = g_solver;
  const int L = row_number;

  if (L == 1) {
    st.last_row = 0;
    if (n < 1) return kNumSolveBadCall;
    if (work_size < num_solve_work_size(n)) return kNumSolveNoWorkSpace;
    st.n = n;
    st.m = num_solve_work_size(n);
    st.failed = false;
    st.ill_conditioned = false;
    num_pivot::reset_maps(n, column_map, position_map);
  } else if (st.last_row == 0 || n != st.n || L != st.last_row + 1 || L > n) {
    return kNumSolveBadCall;
  }
  st.last_row = L;
  if (st.failed) return kNumSolveSingular;

  const int64_t m = st.m;
  double* const s = scratch;  // s(k) is s[k - 1]

  // Scatter the equation into the positions of its unknowns.
  for (int j = 1; j <= n; ++j) s[position_map[j - 1] - 1] = row[j - 1];
  s[n] = -row[n];

  // The earlier equations as they stand after step L - 1: n + 2 - L values
  // each, positions 1..L-2 packed, position L-1 in its slot (entry 1 when
  // L = 2).
  const Index prev_len = n + 2 - L;
  const double* prev_newest = nullptr;
  if (L >= 2) {
    prev_newest = (L == 2) ? work : work + (slot_start(m, n, L - 1) - 1);
    double* const tail = s + (L - 1);
    int i = 1;
    for (; i + 3 <= L - 2; i += 4) {
      const double* e = work + Index{i - 1} * prev_len;
      add_scaled4(tail, s + (i - 1), e, prev_len);
    }
    for (; i <= L - 1; ++i) {
      const double* e = (i == L - 1) ? prev_newest : work + Index{i - 1} * prev_len;
      add_scaled(tail, s[i - 1], e, prev_len);
    }
  }

  // Pivot: the largest remaining coefficient, the lowest position on ties.
  int f = L;
  double best = std::fabs(s[L - 1]);
  for (int k = L + 1; k <= n; ++k) {
    const double v = std::fabs(s[k - 1]);
    if (v > best) {
      best = v;
      f = k;
    }
  }
  num_pivot::interchange(L, f, column_map, position_map);
  std::swap(s[L - 1], s[f - 1]);
  const double pivot = s[L - 1];
  if (!num_pivot::mark(pivot, n, L, column_map, position_map, st.ill_conditioned, st.failed))
    return kNumSolveSingular;

  // The reduced equation of position L.
  const Index len = n + 1 - L;
  double* const p = (L == 1) ? work : work + (slot_start(m, n, L) - 1);
  {
    const double* __restrict src = s + L;
    double* __restrict dst = p;
    for (Index j = 0; j < len; ++j) dst[j] = -src[j] / pivot;
  }

  // Substitute y(L) out of every earlier equation.  The interchange of
  // positions L and f moves the coefficient of the old position L (e(0)) to
  // position f.
  if (L >= 2) {
    const Index shift = f - L;
    for (int i = 1; i <= L - 1; ++i) {
      const double* e = (i == L - 1) ? prev_newest : work + Index{i - 1} * prev_len;
      double* dest = work + Index{i - 1} * len;
      const double u = e[shift];
      const double e0 = e[0];
      substitute_shifted(dest, e + 1, u, p, len);
      if (shift > 0) dest[shift - 1] = e0 + u * p[shift - 1];
    }
  }

  if (L < n) return kNumSolveDone;

  // Equation n: y(1..n-1) stand in entries 1..n-1, y(n) in its slot.
  if (n > 1) work[n - 1] = p[0];
  bool finite = true;
  for (int j = 1; j <= n; ++j) {
    const double x = work[position_map[j - 1] - 1];
    row[j - 1] = x;
    finite = finite && std::isfinite(x);
  }
  st.last_row = 0;
  if (!finite) return kNumSolveNotFinite;
  if (st.ill_conditioned) return kNumSolveIllConditioned;
  return kNumSolveDone;
}

bool num_solve_small(int n, double a[kNumSmallSystem][kNumSmallSystem], double r[kNumSmallSystem],
                     double x[kNumSmallSystem]) {
  if (n < 1 || n > kNumSmallSystem) return false;
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int i = col + 1; i < n; ++i)
      if (std::fabs(a[i][col]) > std::fabs(a[pivot][col])) pivot = i;
    if (!(std::fabs(a[pivot][col]) > 0.0) || !std::isfinite(a[pivot][col])) return false;
    if (pivot != col) {
      for (int j = 0; j < n; ++j) std::swap(a[col][j], a[pivot][j]);
      std::swap(r[col], r[pivot]);
    }
    for (int i = col + 1; i < n; ++i) {
      const double f = a[i][col] / a[col][col];
      for (int j = col; j < n; ++j) a[i][j] -= f * a[col][j];
      r[i] -= f * r[col];
    }
  }
  double y[kNumSmallSystem];
  for (int i = n - 1; i >= 0; --i) {
    double s = r[i];
    for (int j = i + 1; j < n; ++j) s -= a[i][j] * y[j];
    y[i] = s / a[i][i];
  }
  std::copy(y, y + n, x);
  return true;
}
