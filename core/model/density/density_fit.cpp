// The density fit: for each marked layer the coefficients c_i of its active
// points and its constant nu0 such that the relative density function
// takes the relative density of every active point, with sum c_i = 0:
//   sum_j K(p_i, p_j) c_j + nu0 = nu_i,  i = 1..m;   sum_j c_j = 0,
// m + 1 equations fed row by row to the dense solver (radial_fit.h).
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "aquifer/radial_fit.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "density/density.h"
#include "density/density_table.h"
#include "numeric/numeric.h"
#include "solve/solve.h"

namespace {

constexpr int kFitTooLarge = 1;
constexpr int kFitRefused = 2;

struct FitPoints {
  int layer;
  int index[kVdenMaxPoints];  // the active points, 0-based, in list order
};

double fit_kernel(const void* context, int i, int j) {
  const auto* f = static_cast<const FitPoints*>(context);
  const VdenTable& t = vden_table();
  const int a = f->index[i], b = f->index[j];
  return vden_kernel(f->layer, t.x[a], t.y[a], t.z[a], t.x[b], t.y[b], t.z[b]);
}

bool coincide(const VdenTable& t, int a, int b) { return t.x[a] == t.x[b] && t.y[a] == t.y[b] && t.z[a] == t.z[b]; }

// Fits layer L.  A refused system (coincident points, or one the solver
// cannot solve) leaves the layer's previous coefficients and constant.
void fit_system(int layer, int max_equations, int& status) {
  VdenTable& t = vden_table();
  const int l = layer - 1;
  const int n = t.layer_count[l];
  if (n + 1 >= max_equations) {
    status = kFitTooLarge;
    return;
  }
  status = 0;
  msg_text(kMsgOutput, "solving for density distribution; " + fmt_i(n + 1, 4) + " equations");
  static FitPoints points;
  points.layer = layer;
  int m = 0;
  vden_for_active(layer, [&](int i) { points.index[m++] = i; });
  // Without active points the function has nothing to follow: the layer
  // takes the reference density.
  if (m == 0) {
    t.constant[l] = 0.0;
    return;
  }
  for (int i = 0; i < m; ++i)
    for (int j = i + 1; j < m; ++j)
      if (coincide(t, points.index[i], points.index[j])) {
        msg_text(kMsgError, "+++TWO DENSITY POINTS OF LAYER " + fmt_i(layer, 4) +
                                " COINCIDE; THE LAYER IS NOT FITTED+++");
        status = kFitRefused;
        return;
      }
  static double values[kVdenMaxPoints];
  static double coefficients[kVdenMaxPoints];
  for (int i = 0; i < m; ++i) values[i] = t.relative[points.index[i]];
  std::vector<double> work(static_cast<size_t>(num_solve_work_size(m + 1)));
  double constant = 0.0;
  const int fitted = radial_fit_system(m, fit_kernel, &points, values, work.data(),
                                       static_cast<int64_t>(work.size()), coefficients, constant);
  bool restart = false;
  msg_progress_begin(restart);
  if (fitted != kRadialFitDone) {
    status = kFitRefused;
    return;
  }
  for (int i = 0; i < m; ++i) t.coef[points.index[i]] = coefficients[i];
  t.constant[l] = constant;
}

}  // namespace

void vden_solve(int& status, int max_equations) {
  VdenTable& t = vden_table();
  bool defaulted = false;
  gui_busy_begin();
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    const int l = layer - 1;
    if (t.hscale[l] == -1.0) {
      msg_text(kMsgMessage, "LAYER " + fmt_i(layer, 3) + ": HORIZONTAL SCALE SET TO DEFAULT (=1)");
      t.hscale[l] = 1.0;
      defaulted = true;
    }
    if (t.delta[l] == -1.0) {
      msg_text(kMsgMessage, "LAYER " + fmt_i(layer, 3) + ": ADDITIVE CONSTANT DELTA SET TO DEFAULT (=1)");
      t.delta[l] = 1.0;
      t.delta_sq[l] = 1.0;
      defaulted = true;
    }
    if (t.needs_fit[l] && !t.suspend) {
      fit_system(layer, max_equations, status);
      // The layer's density between the points is new, and with it the
      // potential of every head: the next solve fixes the layer constants
      // again from the reference heads and starts its passes again, or its
      // conditions would be linearised about the constants of another
      // density (a doublet row with both sides dry there made the system
      // singular).
      solve_restart();
    }
  }
  gui_busy_end();
  if (!defaulted) return;
  msg_put(1, "BY RELYING ON THE DEFAULT VALUES FOR THE PARAMETERS FOR");
  msg_put(2, "SCALE AND DELTA (FUDGE FACTOR) THE DENSITY REPRESENTATION");
  msg_put(3, "MAY BE POOR; PLEASE CHECK YOUR DENSITY FUNCTION BY CONTOURING");
  msg_write(kMsgMessage, 3);
}
