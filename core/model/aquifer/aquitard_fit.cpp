// The aquitard data-point fits: per zone and list, the surface through the
// values of the zone's data points in the list (see radial_fit.h).
#include <limits>
#include <string>

#include "aquifer/aquitards.h"
#include "aquifer/radial_fit.h"
#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/work_storage.h"
#include "framework/field.h"
#include "framework/model_changes.h"

namespace {

// The right-hand side of data point i in its fit.
using FitValue = double (*)(int i, int layer);

// Resistance and leakage lists share this function, since the store keeps the entered number of
// both kinds in the same field. The layer is ignored; the argument is there to match FitValue.
double resistance_value(int i, int) { return aquitard_point_value(i); }
double head_value(int i, int) { return aquitard_point_head(i); }
// A head-dependent point has no fixed right-hand side: the head at its position is taken from the
// field at the moment of the fit and put through the point's pair curve. A fit repeated under
// other heads can therefore give another surface.
double mres_value(int i, int layer) {
  return aquitard_mres_curve(i, field_head_dp(layer, aquitard_point_position(i)));
}
double mfhe_value(int i, int layer) {
  return aquitard_mhead_curve(i, field_head_dp(layer, aquitard_point_position(i)));
}
// The first pair of a point's curve: its value at heads below every
// separating head it was given.
constexpr double kBelowEveryHead = -std::numeric_limits<double>::infinity();
// Minus infinity lies below any finite separating head, so the curve returns its first value and
// no field head has to be known.
double mres_first_value(int i, int) { return aquitard_mres_curve(i, kBelowEveryHead); }
double mfhe_first_value(int i, int) { return aquitard_mhead_curve(i, kBelowEveryHead); }

// One list: kind with (layer, side), or LRES with the boundary in `layer`.
// Without a text the fit writes no line of its own.
void fit_list(int kind, int layer, int side, FitValue value_of, const char* text, int nmax, double* work,
              int64_t work_size, int& error, int start) {
  // The flag is cleared on each call, also when nothing is fitted, so a caller that runs several
  // lists must gather the failures itself.
  error = 0;
  const int count = aquitard_list_count(kind, layer, side);
  if (count == 0 || aquitard_no_zones()) return;
  // A list without a point numbered from `start` on keeps its surfaces.
  bool any_new = false;
  // One new point is enough to refit the whole list, including the zones in it that hold old
  // points alone. With start = 1 any list that has points is refitted.
  for (int n = 1; n <= count && !any_new; ++n) any_new = aquitard_list_point(kind, layer, side, n) >= start;
  if (!any_new) return;
  // Static storage keeps these arrays off the stack. They hold one zone at a time and are shared
  // by all calls, so two fits must not run at once.
  static int numbers[kAtarMaxPoints];
  static PointDp points[kAtarMaxPoints];
  static double values[kAtarMaxPoints];
  static double coefficients[kAtarMaxPoints];
  for (int g = 1; g <= aquitard_zone_count(); ++g) {
    // This count comes from aquitard_build_zone_lists, which must have run since the points were
    // entered. It covers the zone's points of all kinds, so q can still be 0 below.
    if (aquitard_zone_points(g) == 0) continue;
    int q = 0;
    for (int n = 1; n <= count; ++n) {
      const int i = aquitard_list_point(kind, layer, side, n);
      if (aquitard_point_zone(i) != g) continue;
      numbers[q] = i;
      points[q] = aquitard_point_position(i);
      values[q] = value_of(i, layer);
      ++q;
    }
    if (q == 0) continue;
    // One coefficient per point and the common constant: 3 points give 4 equations, which are
    // refused when nmax is 3.
    const int unknowns = q + 1;
    if (unknowns > nmax) {
      msg_text(kMsgError, "+++maximum number of aquitard eqs, " + fmt_i(nmax, 6) + " exceeded+++");
      error = 1;
      // The zones fitted before this one keep their new surfaces; the later ones are not reached.
      return;
    }
    if (text) msg_text(kMsgOutput, std::string(text) + fmt_i(unknowns, 6) + " equations");
    double constant = 0.0;
    const int status = radial_fit(q, points, values, 0.0, work, work_size, coefficients, constant, text != nullptr);
    bool restart = false;
    if (text) msg_progress_begin(restart);
    if (status == kRadialFitCoincident) {
      msg_text(kMsgError, "+++TWO DATA POINTS OF AQUITARD ZONE " + fmt_i(g, 4) + " COINCIDE; THE ZONE IS NOT FITTED+++");
      error = 1;
      // The zone keeps the coefficients and constant it had, and the fit goes on with the next
      // zone.
      continue;
    }
    if (status != kRadialFitDone) {
      error = 1;
      continue;
    }
    // The constant is repeated in each point of the fit because a zone has a constant for each of
    // its lists, and the look-up reads it from a point of the list.
    for (int j = 0; j < q; ++j) aquitard_set_fit(numbers[j], coefficients[j], constant);
    // The aquitard's values between the points are new.
    solve_model_changed();
  }
}

}  // namespace

void aquitard_fit_resistance(int layer, int side, int nmax, double* work, int64_t work_size, int& error, int start) {
  fit_list(kRres, layer, side, resistance_value, "solving for rresistivity data points; ", nmax, work, work_size, error,
           start);
}

void aquitard_fit_leakage(int boundary, int nmax, double* work, int64_t work_size, int& error, int start) {
  fit_list(kLres, boundary, 0, resistance_value, "solving for lresistivity data points; ", nmax, work, work_size, error,
           start);
}

void aquitard_fit_head(int layer, int side, int nmax, double* work, int64_t work_size, int& error, int start) {
  fit_list(kFhea, layer, side, head_value, "solving for fixed head data points; ", nmax, work, work_size, error, start);
}

void aquitard_fit_mresistance(int layer, int side, int nmax, double* work, int64_t work_size, int& error, int start) {
  fit_list(kMres, layer, side, mres_value, "solving for mresistivity data points; ", nmax, work, work_size, error,
           start);
}

void aquitard_fit_mhead(int layer, int side, int nmax, double* work, int64_t work_size, int& error, int start) {
  fit_list(kMfhe, layer, side, mfhe_value, "solving for mresis-head data points; ", nmax, work, work_size, error,
           start);
}

// Refits the head-dependent lists from the first value of each point's curve, without asking the
// field for heads. Starting at point 1 takes in old points too, and the null text keeps the fit's
// own progress lines away.
void aquitard_head_dependent_restart() {
  if (par_write_refused(__func__)) return;
  CoreWork& work = core_work();
  const int layers = aquifer_layer_count();
  for (int layer = 1; layer <= layers; ++layer)
    for (int side = 1; side <= 2; ++side) {
      // Failures end here: the function has no way to report them.
      int error = 0;
      fit_list(kMres, layer, side, mres_first_value, nullptr, kMaxEquations, work.dwork, kDoubleWorkLength, error, 1);
      fit_list(kMfhe, layer, side, mfhe_first_value, nullptr, kMaxEquations, work.dwork, kDoubleWorkLength, error, 1);
    }
}

// The zone lists are built before any fit because fit_list skips zones whose point count is 0.
void aquitard_fit(double* work, int64_t work_size, int nmax, int& error, int start) {
  gui_busy_begin();
  aquitard_build_zone_lists();
  const int layers = aquifer_layer_count();
  int failed = 0;
  error = 0;
  // Each fit overwrites `failed`, so it is folded in at once: a failure in layer 1 followed by
  // success in layer 2 still leaves error at 1.
  auto note = [&] { error = error || failed; };
  for (int layer = 1; layer <= layers; ++layer)
    for (int side = 1; side <= 2; ++side) {
      aquitard_fit_resistance(layer, side, nmax, work, work_size, failed, start);
      note();
    }
  for (int layer = 1; layer <= layers; ++layer)
    for (int side = 1; side <= 2; ++side) {
      aquitard_fit_head(layer, side, nmax, work, work_size, failed, start);
      note();
    }
  // Boundaries lie between layers, so 3 layers have boundaries 1 and 2, and a single layer has
  // none.
  for (int boundary = 1; boundary <= layers - 1; ++boundary) {
    aquitard_fit_leakage(boundary, nmax, work, work_size, failed, start);
    note();
  }
  for (int layer = 1; layer <= layers; ++layer)
    for (int side = 1; side <= 2; ++side) {
      aquitard_fit_mresistance(layer, side, nmax, work, work_size, failed, start);
      note();
      aquitard_fit_mhead(layer, side, nmax, work, work_size, failed, start);
      note();
    }
  gui_busy_end();
}

// The work array must hold kDoubleWorkLength places, as its size is not passed. The two unnamed
// arguments are ignored and the error flag stays here.
void aquitard_fit_driver(double* dwork, int nmax, int32_t*, int, int start) {
  int error = 0;
  aquitard_fit(dwork, kDoubleWorkLength, nmax, error, start);
}
