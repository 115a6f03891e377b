// The numerical library: the services the rest of the core calls.
//
// Conventions of every routine here:
// - Coefficient arrays are ascending and 1-based in the documentation:
//   c(1) is the constant term and sits in c[0] of the C++ array, c(k)
//   multiplies the power k - 1.
// - Complex values are PointDp (double) or PointSp (single precision).
// - Counts are 32-bit integers.
#pragma once

#include <cmath>
#include <cstdint>

#include "command/types.h"

// ---------------------------------------------------------------------------
// Machine constants
// ---------------------------------------------------------------------------

// Stand-ins for infinity (a distance or a time) and for zero (the modulus
// below which a divisor or a logarithm's argument counts as 0).
float num_huge_r4();    // 1.0e25 in single precision
float num_tiny_r4();    // 1.0e-25 in single precision
double num_huge_r8();   // 1.0e50
double num_tiny_r8();   // 1.0e-50
PointSp num_huge_c8();  // (1.0e20, 1.0e20)

// ---------------------------------------------------------------------------
// Polynomial evaluation
// ---------------------------------------------------------------------------
//
// Each evaluator takes n >= 1 coefficients c(1..n) and an argument;
// P(z) = c(1) + c(2) z + ... + c(n) z^(n-1).  With n < 1 the result is 0
// and nothing is read.  The single-precision (c8, r4) routines compute in
// single precision throughout.

double num_horner_r8(int n, const double* c, double x);
// Real coefficients at a complex point, by division through the real
// quadratic whose roots are z and its conjugate (no complex products).
PointDp num_horner_r8_z(int n, const double* c, PointDp z);
// The same value by plain complex Horner.
PointDp num_horner_r8_z_plain(int n, const double* c, PointDp z);
// P'(z); 0 for n = 1.
PointDp num_horner_r8_dz(int n, const double* c, PointDp z);
PointDp num_horner_z(int n, const PointDp* c, PointDp z);
PointDp num_horner_z_dz(int n, const PointDp* c, PointDp z);
// d/dz of c(1)/z + c(2)/z^2 + ... + c(n)/z^n.
PointDp num_horner_r8_recip_dz(int n, const double* c, PointDp z);
PointDp num_horner_z_recip_dz(int n, const PointDp* c, PointDp z);

PointSp num_horner_c8(int n, const PointSp* c, PointSp z);
PointSp num_horner_c8_dz(int n, const PointSp* c, PointSp z);
// -w^2 (c(1) + 2 c(2) w + ... + n c(n) w^(n-1)): with w = 1/z, the
// derivative d/dz of c(1)/z + ... + c(n)/z^n.  The caller forms w.
PointSp num_horner_c8_recip_dz(int n, const PointSp* c, PointSp w);
PointSp num_horner_r4_c8(int n, const float* c, PointSp z);
PointSp num_horner_r4_c8_dz(int n, const float* c, PointSp z);
PointSp num_horner_r4_recip_dz(int n, const float* c, PointSp w);

// x^n for n >= 0 (1 for n = 0, also at x = 0); 1/x^(-n) for n < 0.
double num_ipow(double x, int n);

// A series length formed in doubles (from settings that may lie far outside
// the int range), held to 0..n before it becomes an integer: n or more, or a
// value that is not a number, gives n; a negative value gives 0.
inline int num_term_count(double terms, int n) {
  if (!(terms < n)) return n;
  return terms > 0.0 ? static_cast<int>(terms) : 0;
}

// |d| <= reach and |d| > reach, the same answers as std::abs(d) gives, the
// root taken only where a component does not decide: |d| is at least the
// size of either component, so one beyond the reach (the other a number)
// puts d beyond it.
inline bool num_side_beyond(PointDp d, double reach) {
  const double x = std::fabs(d.real()), y = std::fabs(d.imag());
  return (x > reach && !std::isnan(y)) || (y > reach && !std::isnan(x));
}
inline bool num_within(PointDp d, double reach) { return !num_side_beyond(d, reach) && std::abs(d) <= reach; }
inline bool num_beyond(PointDp d, double reach) { return num_side_beyond(d, reach) || std::abs(d) > reach; }

// ---------------------------------------------------------------------------
// Line-element coordinates and small complex routines
// ---------------------------------------------------------------------------
//
// The local coordinate of z for the element from z1 to z2:
//   Z = (2z - z1 - z2)/(z2 - z1),
// z1 -> -1, z2 -> +1, points left of the direction z1 -> z2 get Im Z > 0.
// z1 = z2 is the caller's to avoid.
PointDp num_line_local(PointDp z, PointDp z1, PointDp z2);
// Formed in single precision, divided in double, rounded to single.
PointSp num_line_local_c8(PointSp z, PointSp z1, PointSp z2);
// dZ/dz = 2/(z2 - z1).
PointDp num_line_local_dz(PointDp z1, PointDp z2);
// The inverse: z = ((z2 - z1) Z + z1 + z2)/2.
PointDp num_line_global(PointDp Z, PointDp z1, PointDp z2);
// The distance from z to the nearest point of the segment z1-z2 (z1 = z2:
// the distance to that point).
double num_segment_distance(PointDp z, PointDp z1, PointDp z2);

// The bank of the real axis on which the principal logarithm puts a point:
// the upper bank for Im > 0 and for a positive zero, the lower one for
// Im < 0 and for a negative zero.
bool num_upper_bank(double y);
// Whether the straight segment a -> b goes from one bank of the real axis
// to the other: +1 from the lower bank to the upper one, -1 the other way,
// 0 when both ends are on the same bank.  `x` is where the segment meets
// the axis (for a segment along the axis, the real part of b).
int num_bank_change(PointDp a, PointDp b, double& x);

PointDp num_cexp_z(PointDp z);
// Principal natural logarithm.
PointDp num_clog_z(PointDp z);
// x^2 + y^2 in single precision.
float num_abs2_c8(PointSp z);
// For r >= 0: the largest s >= 0 whose double-precision square root is at
// most r (_at_most) or below r (_below).  x^2 + y^2 compared with it tells
// what the root of it compared with r would, without the root.
double num_sqrt_at_most(double r);
double num_sqrt_below(double r);
double num_cabs_z(PointDp z);
// Im(i z) = Re z.
double num_imag_iz(PointDp z);

// ---------------------------------------------------------------------------
// Dense row-wise linear solver
// ---------------------------------------------------------------------------
//
// num_solve_rowwise solves n linear equations in n unknowns,
//   a(i,1) x(1) + ... + a(i,n) x(n) = b(i),  i = 1..n,
// fed one equation at a time: the caller never holds the matrix.  Each
// equation is reduced against the earlier ones as it arrives (Gauss-Jordan
// by rows, pivoting by column interchange on the largest remaining
// coefficient, the lowest position on ties) and kept packed in `work`,
// about n^2/4 values instead of n^2.
//
// How to feed it:
//   for i = 1..n:
//     row[0..n-1] = a(i,1..n); row[n] = b(i);
//     status = num_solve_rowwise(work, work_size, n, row, i,
//                                column_map, scratch, position_map);
//     if (status < 0) abandon the system (the caller reports it);
//   after i == n (status kNumSolveDone or kNumSolveIllConditioned):
//     x(1..n) = row[0..n-1].
// Row number 1 starts a new system (and abandons any unfinished one).
// Between the calls of one system keep n, `work` and the two maps
// untouched; `scratch` is rewritten by every call.
//
// Arrays: `work` has work_size entries, at least num_solve_work_size(n) (the
// core's double work array CoreWork::dwork holds 2500 equations); `row` and
// `scratch` have n + 1 doubles; `column_map` and `position_map` have n + 1
// 32-bit integers (each fits a half of CoreWork::iwork).  No entry outside
// these is read or written.  The maps hold the column interchanges (entry
// k of column_map: the unknown at position k; position_map its inverse)
// and, in entry n + 1, the last small-pivot and the zero-pivot equation.
//
// The solver writes nothing: each status below says what it met, and the
// caller writes the user's message of it (framework/numeric_messages.h).

enum NumSolveStatus : int {
  // Row < n: equation taken.  Row == n: the solution is in row[0..n-1].
  kNumSolveDone = 0,
  // Row == n: the solution is in row[0..n-1], but a pivot was below 1.0e-10.
  kNumSolveIllConditioned = 1,
  // A pivot was exactly zero at this or an earlier equation of the system:
  // no solution; the remaining equations are refused without a message.
  kNumSolveSingular = -1,
  // Row == n: the solution holds values that are not finite numbers (the
  // equations carried them in); row[0..n-1] holds them, do not use them.
  kNumSolveNotFinite = -2,
  // n < 1 or a row number out of order: nothing is done.
  kNumSolveBadCall = -3,
  // Row 1 with `work` shorter than num_solve_work_size(n): nothing is done.
  kNumSolveNoWorkSpace = -4,
};

// Entries of `work` for n equations: floor(0.25 n^2 + n + 3).
int64_t num_solve_work_size(int n);

int num_solve_rowwise(double* work, int64_t work_size, int n, double* row, int row_number,
                      int32_t* column_map, double* scratch, int32_t* position_map);

// A small dense system: a x = r for n <= kNumSmallSystem unknowns by
// elimination with partial pivoting (a and r are overwritten).  False, x
// left as it was, for a singular system (a pivot of zero or not finite) or
// n outside 1..kNumSmallSystem.
inline constexpr int kNumSmallSystem = 4;
bool num_solve_small(int n, double a[kNumSmallSystem][kNumSmallSystem], double r[kNumSmallSystem],
                     double x[kNumSmallSystem]);

// ---------------------------------------------------------------------------
// Power-series shifting, moments and far-field expansions of line elements
// ---------------------------------------------------------------------------
//
// L(Z) = log((Z - 1)/(Z + 1)) = log((z - z2)/(z - z1)) is the element's
// logarithm (principal branch); for |Z| > 1 it is sum_k w(k) Z^(-k) with
// w(k) = -2/k for odd k and 0 for even k.

// Re-expansion of P(t) = sum a(p) t^(p-1): b(1) = P(z0) and, with
// w = z0 - z1, b(k+1) = P^(k)(w)/k! for k = 1..n-1.  The complex form also
// sets b(n+1) = 0.  b has n + 1 (complex form) or n entries.
void num_series_shift_z(int n, PointDp z0, PointDp z1, PointDp* b, const PointDp* a);
void num_series_shift_r8(int n, PointDp z0, PointDp z1, PointDp* b, const double* a);

// out(t) = -integral over [-1, 1] of X^(t-1) P(X) dX, t = 1..n, for
// P = a(1..m): -2 sum a(k)/(t + k - 1) over t + k even.
void num_poly_moments(int m, int n, const PointDp* a, PointDp* out);
void num_poly_moments_r8(int m, int n, const double* a, double* out);

// The polynomial part of -P(Z) L(Z): out(t) = 2 sum_{j>=0} a(t+2j+1)/(2j+1)
// for t = 1..n-1 (n = 1: out(1) = 0, so out has max(n - 1, 1) entries).
void num_log_poly_part_r8(int n, const double* a, double* out);
// The same values through the log-series coefficients w(1..n), with
// out(n) = 0 as one more entry.
void num_log_poly_part_series(int n, const double* a, double* out, double* w);
// a(1..n+1): a polynomial in (z - z0).  w(i) = ((z1-z0)^i - (z2-z0)^i)/i,
// i = 1..n; out(t), t = 2..n, is the coefficient of (z - z0)^(t-1) in
// P(z) log((z - z1)/(z - z2)); out(n+1) = 0; out(1) is not written.
void num_log_poly_part_z(int n, const PointDp* a, PointDp z0, PointDp z1, PointDp z2,
                         PointDp* out, PointDp* w);
// The coefficients of Z^(-i), i = 1..n, of P(Z) L(Z) for |Z| > 1, with
// P = a(1..m); w receives the log series, n + m - 1 entries.
void num_log_far_r8(int m, int n, const double* a, double* out, double* w);
void num_log_far_z(int m, int n, const PointDp* a, PointDp* out, double* w);

// Far-field expansion about zc in zeta = R/(z - zc):
//   sum_k out(k) zeta^(k-1) = c sum_p a(p) zeta^(2-p) sum_{i>=p} w(i) zeta^i,
// with log((z - z1)/(z - z2)) = -sum_i w(i) zeta^i outside the circle
// through the farther end point; out(1) = out(2) = 0.  w has
// max(n, n + m - 3) entries.
void num_line_far_expansion(int n, int m, const PointDp* a, PointDp c, PointDp zc, PointDp z1,
                            PointDp z2, PointDp* out, double R, PointDp* w);
// Local (Taylor) expansion about zc, in powers of t/R with t = z - zc, of
//   c [P_A(t) log((z - z2)/(z - z1)) + P_B(t)],
// P_A = A(1..m), P_B = B(1..m), valid inside the circle through the nearer
// end point.  The constant log((zc - z2)/(zc - z1)) enters rounded to
// single precision.  W receives ((z1-zc)^(-i) - (z2-zc)^(-i))/i, n entries.
void num_line_local_expansion(int n, int m, const PointDp* A, const PointDp* B, PointDp c,
                              PointDp zc, PointDp z1, PointDp z2, PointDp* out, double R,
                              PointDp* W);

// ---------------------------------------------------------------------------
// Chebyshev tables and line functions
// ---------------------------------------------------------------------------
//
// Order n stands for the Chebyshev polynomial T(n-1) of degree n - 1.  The
// line function of order n in the element's local coordinate Z is
//   Omega_n(Z) = T(n-1)(Z) log((Z - 1)/(Z + 1)) + P_n(Z) = sum_j F_n(j) Z^(-j),
// P_n removing every non-negative power of Z.  Rows of orders 1..100 are
// built once by num_cheb_tables and kept for the whole run; the far-field
// rows hold 1050 terms.  An order above 100 is served by the row of order
// 100, a term count above 1050 by 1050 terms, so no table is read past its
// end; a row never built reads as zeros.

inline constexpr int kChebMaxOrder = 100;
inline constexpr int kChebFarTerms = 1050;

// c(1..n) = the coefficients of T(n-1).  Returns the order delivered:
// n, or 100 for n > 100 (then c(101..n) are 0: the caller reports the
// order it did not get).  Orders below 1 return 0.
int tpolycoef(double* c, int n);
// What num_cheb_tables had to lower, as bits of its result.
enum NumChebReduced : int {
  kNumChebTermsReduced = 1,  // nf was above 1050
  kNumChebOrderReduced = 2,  // n was above 100
};
// Builds the rows of order n (once).  nf above 1050 is lowered to 1050 in
// the caller's variable; for n above 100 the row of order 100 is built.
// Returns the bits of what was lowered (0: nothing), which the caller
// reports.
int num_cheb_tables(int n, int& nf);
// T(n-1)(Z).
PointDp num_cheb_eval(int n, PointDp Z);
// Omega_n(Z): the far-field series of nf terms when |Z| > R, otherwise the
// closed form, whose logarithm is taken at Z + 4d i when Z lies within d
// of an end point (|Im Z| <= d and |Re Z -+ 1| < d).
PointDp num_cheb_line_function(int n, PointDp Z, double d, double R, int nf);
// dOmega_n/dZ, with the same choices.
PointDp num_cheb_line_derivative(int n, PointDp Z, double d, double R, int nf);
// Omega_1(Z) .. Omega_m(Z) into F[0..m-1] (m <= 100), with the same
// choices as num_cheb_line_function, which gives each to rounding: one
// logarithm (or one reciprocal) for all of them, the quotient and the
// reciprocal by the conjugate (the divisors lie at least 4d from zero, or
// beyond R), the m Horner sums side by side.  The rows of the solve take
// a doublet's columns from it.
void num_cheb_line_functions(int m, PointDp Z, double d, double R, int nf, PointDp* F);
// dOmega_1/dZ .. dOmega_m/dZ into F[0..m-1] (m <= 100), each the bits of
// num_cheb_line_derivative: the reciprocal (or the logarithm and the
// quotients) once for all of them, the m sums side by side.
void num_cheb_line_derivatives(int m, PointDp Z, double d, double R, int nf, PointDp* F);
// Entry k of row n of the power, polynomial-part and far-field tables; 0
// outside the tables (k past 100, 100, 1050; n outside 1..100).
double num_cheb_power_coef(int n, int k);
double num_cheb_poly_part_coef(int n, int k);
double num_cheb_far_coef(int n, int k);

// ---------------------------------------------------------------------------
// Dilogarithm and side kernels
// ---------------------------------------------------------------------------
//
// Li2 is summed from the table dilog_coef (c(1) = 0, c(k+1) = 1/k^2,
// 10000 entries) with N(w) = int(|w|^8 p) + 10 terms for an argument w and
// the caller's term factor p (at most 10000 terms are read).  The table is
// zero until num_dilog_init has run.  Logarithms are principal.
//
// Side kernels: the side lies on the real axis from x1 to x2, a is a
// complex point, z the point of evaluation.  `on_line` (in and out): when
// true on entry, |Im z| < tol counts as on the side's line; it is set true
// whenever the imaginary part used is exactly 0, never cleared.

inline constexpr int kDilogTerms = 10000;

// Li2(w) for |w| <= 1 (the principal value, its cut [1, inf) outside)
// to the rounding of double precision: the power series where |w| < 1/4,
// else the series in x = -log(1 - w) with Bernoulli numbers (|x| stays
// at most pi/3 where Re w <= 1/2), reflected through 1 - w where Re w > 1/2.
// The truncated series sum w^k/k^2 converges as 1/N at |w| = 1: N terms
// there miss about 1/N of it.  A w that is not a number gives no number.
PointDp num_li2_disc(PointDp w);

void num_dilog_init();
// c(k), k = 1..10000; 0 outside.
double num_dilog_coef(int k);
// S_N(z) = sum_{j=1..N-1} z^j/j^2, N = N(z); meant for |z| <= 1.
PointDp num_dilog_series(PointDp z, int p);
// Li2(z); on the real axis beyond 1 the value from above the cut.
PointDp num_dilog(PointDp z, int p);
// Li2(z); on the real axis beyond 1 the value from below the cut.
PointDp num_dilog_below(PointDp z, int p);
// Li2((z - a)/(x - a)), continued across its cut by -+ 2 pi i log of the
// ratio as the half-planes of a and z require.
PointDp num_dilog_ratio(PointDp z, double x, PointDp a, int p, bool& on_line, double tol);
// [sum_{k=1..20} zeta^(k-1)/k]/(x - a), zeta = (z - a)/(x - a).
PointDp num_log_ratio_series(PointDp z, double x, PointDp a);
// Q + c2 log(z - x2) - c1 log(z - x1), Q = (c3^2 - c4^2)/2 + D(x1) - D(x2),
// D the dilogarithm ratio above; the logarithm of an end point within F of
// z is left out.
PointDp num_dilog_side_a(PointDp z, PointDp a, double x1, double x2, PointDp c1, PointDp c2,
                         PointDp c3, PointDp c4, double F, int p, bool& on_line, double tol);
// z on the side's line at x1: log(z - x1) is taken as log rho + i theta/2
// and log(z - x2) as log|z - x2| + i pi.
PointDp num_dilog_side_b(PointDp z, PointDp a, double x1, double x2, PointDp c1, PointDp c2,
                         PointDp c3, PointDp c4, int p, bool& on_line, double tol, double rho,
                         double theta);
// z on the side's line at x2: log(z - x1) is taken as log|z - x1| and
// log(z - x2) as log rho + i (pi - theta/2).
PointDp num_dilog_side_c(PointDp z, PointDp a, double x1, double x2, PointDp c1, PointDp c2,
                         PointDp c3, PointDp c4, int p, bool& on_line, double tol, double rho,
                         double theta);
// -[c1/(z - x1) - c2/(z - x2) + (log((z - x1)/(z - x2)) - c1 + c2)/(z - a)],
// by a 20-term series in place of the division by z - a when |z - a| < 0.01
// (exact when c1 - c2 = log((x1 - a)/(x2 - a))).
PointDp num_log_series_side(PointDp z, PointDp a, double x1, double x2, PointDp c1, PointDp c2);

// ---------------------------------------------------------------------------
// Chebyshev fit of a function
// ---------------------------------------------------------------------------
//
// The function fitted is called with real points (x, 0) of [-1, 1]; the
// real part (part 1) or the imaginary part (any other part) of its value is
// fitted.  The fit is a least-squares Chebyshev series through g Chebyshev
// nodes that matches the function exactly at both ends.

using NumFitFunction = PointDp (*)(PointDp x);

inline constexpr int kChebFitMaxOrder = 40;
// Leading dimension of the matrices of num_mgs_invert (order + 3).
inline constexpr int kChebFitLd = 43;

// Where num_cheb_fit left its three blocks in the work array (1-based
// entries): P's coefficients c(0..n) from coef_start (coef_count = n + 1),
// the Cauchy-integral coefficients q(0..n-1) from q_start (q_count = n),
// the moments r(0..K-1) from r_start; n the order actually fitted.
struct NumChebFitBlocks {
  int coef_start = 0;
  int coef_count = 0;
  int q_start = 0;
  int q_count = 0;
  int r_start = 0;
};

// Fits a polynomial P of order n (lowered to 40 in the caller's variable,
// which the caller reports) through g = int(factor n)
// nodes, in a work array of side p (p^2 entries), and leaves
//   c(0..n):   P(x) = sum c(j) x^j;
//   q(0..n-1): Q(Z) = integral_{-1}^{1} (P(Z) - P(x))/(Z - x) dx = sum q(j) Z^j;
//   r(0..K-1): r(m) = -integral_{-1}^{1} x^m P(x) dx.
// Returns 1 when the fit is done, 0 when it is refused (the work array is
// too small for the nodes or the moments, g < n, or n < 1: nothing is
// written and f is not called) or the normal equations are degenerate.
int num_cheb_fit(double* work, int p, int& n, int K, double factor, int part, NumFitFunction f,
                 NumChebFitBlocks& blocks);
// The fit itself: power coefficients (N + 1), Chebyshev coefficients
// (N + 1), nodes (M), values (M); end_lo/end_hi = 1 to match f(-1)/f(+1).
// N above 40 is lowered as above.  The inverted normal equations are kept
// for the next call with the same ends, order and node count.  Returns 1,
// or 0 for degenerate normal equations.
int num_cheb_lsq(double* power, double* cheb, double* nodes, double* values, int& N, int M,
                 int end_lo, int end_hi, int part, NumFitFunction f);
// Inverse of the n x n matrix a (column-major, leading dimension 43,
// n <= 43) by modified Gram-Schmidt: a is overwritten by Q, x receives
// the inverse.  Returns 1, or 0 for a degenerate column (norm below
// 1.0e-50 after orthogonalisation) or n outside 1..43.
int num_mgs_invert(double* a, double* x, int n);

// ---------------------------------------------------------------------------
// Newton-Raphson root finder
// ---------------------------------------------------------------------------

using NumRealFunction = double (*)(double x);

// A root of f in [a, b] by Newton-Raphson with a difference derivative of
// step h = tol (b - a), which is also the convergence limit.  Start: x0
// (mode 0, 2), 0.5 (mode 1, 3), the restart point kept from the previous
// call (any other mode).  A step leaving [a, b] restarts halfway between
// the restart point and the violated bound.  status: 0 converged (or
// b - a < tol: a is returned without calling f), -1 failed (more than maxit
// iterations or restarts, or a step that is not a number); the last
// iterate is returned.  Modes 2 and 3 start as 0 and 1 do and mark a
// search whose caller lists the function after a failure
// (framework/numeric_messages.h).
double num_newton_root(NumRealFunction f, double a, double b, double tol, double x0, int mode,
                       int maxit, int& status);

// ---------------------------------------------------------------------------
// Binomial coefficients, powers and logarithms of power series
// ---------------------------------------------------------------------------
//
// out(k+1) is the coefficient of t^k.  An input series c is 1 + c(2) t +
// c(3) t^2 + ...: its constant entry c(1) is not read.

// out(k+1) = C(n, k) x^k (mode 1) or C(n, k) (-x)^k, k = 0..n; n + 1 entries.
void num_binomial_coef(int n, int mode, double* out, double x);
// out(k+1) = C(a, k) (mode 1) or (-1)^k C(a, k), k = 0..n, a real.
void num_binomial_series(double a, int mode, int n, double* out);
// The n coefficients of C(t)^x, C = c(1..m).
void num_series_power(double x, int n, int m, const double* c, double* out);
// The n coefficients of log C(t), C = c(1..n).
void num_series_log(int n, const double* c, double* out);

// ---------------------------------------------------------------------------
// Complex results into the caller's location
// ---------------------------------------------------------------------------
//
// The front end takes a complex value as two doubles at a place of its own:
// each routine evaluates its function and copies the value there.  The
// local coordinate on a line of no length (z1 = z2) leaves the result
// untouched.

void num_line_local_into(PointDp& result, PointDp z, PointDp z1, PointDp z2);
void num_line_global_into(PointDp& result, PointDp Z, PointDp z1, PointDp z2);
void num_horner_z_into(PointDp& result, int n, const PointDp* c, PointDp z);
void num_horner_z_recip_dz_into(PointDp& result, int n, const PointDp* c, PointDp z);
void num_dilog_into(PointDp& result, PointDp z, int p);
