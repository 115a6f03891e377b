/*
 * Sets up the dense system of a radial-kernel surface through q values and feeds it to the
 * row-wise solver one equation at a time. The point form rejects coincident points, then passes
 * its kernel and context to the general form, which solves for both. Every call shares one set of
 * row buffers, so a kernel must not start another fit, nor may two threads fit at once.
 */
#include "aquifer/radial_fit.h"

#include <cmath>

#include "command/messages.h"
#include "framework/numeric_messages.h"
#include "numeric/numeric.h"

namespace {

// The equation row, the solver's scratch row and its two maps, for the
// largest system (q + 1 unknowns and the right-hand side).
struct RadialFitRows {
  double row[kRadialFitMaxPoints + 2];
  double scratch[kRadialFitMaxPoints + 2];
  int32_t column_map[kRadialFitMaxPoints + 2];
  int32_t position_map[kRadialFitMaxPoints + 2];
};

RadialFitRows& rows() {
  static RadialFitRows* r = new RadialFitRows();
  return *r;
}

struct PlaneKernel {
  const PointDp* points;
  double smoothing;
};

// std::norm is the squared distance: points 3 + 4i apart with smoothing 0 give 5. The diagonal is
// sqrt(smoothing).
double plane_kernel(const void* context, int i, int j) {
  const auto* k = static_cast<const PlaneKernel*>(context);
  return std::sqrt(std::norm(k->points[i] - k->points[j]) + k->smoothing);
}

}  // namespace

int radial_fit(int q, const PointDp* points, const double* values, double smoothing, double* work, int64_t work_size,
               double* coefficients, double& constant, bool progress) {
  if (q < 1 || q > kRadialFitMaxPoints) return kRadialFitFailed;
  // Exact comparison: points that merely lie close together pass.
  for (int i = 0; i < q; ++i)
    for (int j = i + 1; j < q; ++j)
      if (points[i] == points[j]) return kRadialFitCoincident;
  const PlaneKernel kernel{points, smoothing};
  return radial_fit_system(q, plane_kernel, &kernel, values, work, work_size, coefficients, constant, progress);
}

int radial_fit_system(int q, RadialKernel kernel, const void* context, const double* values, double* work,
                      int64_t work_size, double* coefficients, double& constant, bool progress) {
  if (q < 1 || q > kRadialFitMaxPoints) return kRadialFitFailed;
  RadialFitRows& r = rows();
  // For q = 3, row[0..2] hold the coefficients' factors, row[3] the constant's and row[4] the
  // right-hand side.
  const int n = q + 1;
  int status = kNumSolveDone;
  for (int i = 0; i < q && status >= 0; ++i) {
    for (int j = 0; j < q; ++j) r.row[j] = kernel(context, i, j);
    r.row[q] = 1.0;
    r.row[n] = values[i];
    status = num_solve_rowwise(work, work_size, n, r.row, i + 1, r.column_map, r.scratch, r.position_map);
    numeric_report_solve(status);
    if (progress) msg_progress_dot(10);
  }
  if (status < 0) return kRadialFitFailed;
  // The last equation: the coefficients sum to zero.
  for (int j = 0; j < q; ++j) r.row[j] = 1.0;
  r.row[q] = 0.0;
  r.row[n] = 0.0;
  status = num_solve_rowwise(work, work_size, n, r.row, n, r.column_map, r.scratch, r.position_map);
  if (!numeric_report_solve(status)) return kRadialFitFailed;
  // The last solver call leaves the solution in the row; the outputs are written only here, so a
  // failure leaves them untouched.
  for (int j = 0; j < q; ++j) coefficients[j] = r.row[j];
  constant = r.row[q];
  return kRadialFitDone;
}
