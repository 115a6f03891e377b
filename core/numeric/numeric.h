// The numerical library: the services the rest of the core calls.
//
// Conventions of every routine here:
// - Coefficient arrays are ascending and 1-based in the documentation:
//   c(1) is the constant term and sits in c[0] of the C++ array, c(k)
//   multiplies the power k - 1.
// - Complex values are PointDp (double) or PointSp (single precision).
// - Counts are 32-bit integers.
#pragma once

#include <cstdint>

#include "command/types.h"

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
//     if (status < 0) abandon the system (the message is written);
//   after i == n (status kNumSolveDone or kNumSolveIllConditioned):
//     x(1..n) = row[0..n-1].
// Row number 1 starts a new system (and abandons any unfinished one).
// Between the calls of one system keep n, `work` and the two maps
// untouched; `scratch` is rewritten by every call.
//
// Arrays: `work` has work_size entries, at least num_solve_work_size(n) (the
// core's double work array CoreWork::dwork holds 2500 equations); `row` and
// `scratch` have n + 1 doubles; `column_map` and `position_map` have n + 1
// 32-bit integers.  No entry outside these is read or written.
//
// Messages (kind error, through the message writer): "SINGULAR SYSTEM OF
// EQUATIONS!" at the equation whose pivot is exactly zero; "ILL-CONDITIONED
// MATRIX!" after the last equation when some pivot was below 1.0e-10 in
// magnitude (a warning: the solution is delivered).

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
  // n < 1, a row number out of order, or `work` shorter than
  // num_solve_work_size(n): nothing is done.
  kNumSolveBadCall = -3,
};

// Entries of `work` for n equations: floor(0.25 n^2 + n + 3).
int64_t num_solve_work_size(int n);

int num_solve_rowwise(double* work, int64_t work_size, int n, double* row, int row_number,
                      int32_t* column_map, double* scratch, int32_t* position_map);
