// The dense fit shared by the measured heads and the aquitard data points:
// a surface through q values v_i at points z_i,
//   S(z) = C + sum_j c_j phi_j(z),  phi_j(z) = sqrt(|z - z_j|^2 + s),
// with S(z_i) = v_i and sum_j c_j = 0: q + 1 equations handed one by one
// to the row-wise solver, one progress dot each.
#pragma once

#include <cstdint>

#include "command/types.h"

enum RadialFitStatus : int {
  kRadialFitDone = 0,
  // Two points coincide: the system would be singular; nothing solved.
  kRadialFitCoincident = 1,
  // The solver found no solution (its message is written).
  kRadialFitFailed = 2,
};

// The largest q the fit serves (the measured-head capacity).
inline constexpr int kRadialFitMaxPoints = 4000;

// Fills coefficients[0..q-1] and constant; unchanged unless the result is
// kRadialFitDone.  `work` is the solver's work array of `work_size`
// entries.  Without `progress` the equations go without their dots.
int radial_fit(int q, const PointDp* points, const double* values, double smoothing, double* work, int64_t work_size,
               double* coefficients, double& constant, bool progress = true);

// The same system with any symmetric kernel: phi_j(z_i) = kernel(context,
// i, j), i and j 0-based.  The caller has ruled out coincident points; a
// singular system gives kRadialFitFailed.
using RadialKernel = double (*)(const void* context, int i, int j);
int radial_fit_system(int q, RadialKernel kernel, const void* context, const double* values, double* work,
                      int64_t work_size, double* coefficients, double& constant, bool progress = true);
