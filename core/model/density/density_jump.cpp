// The streamline jump across a vertical zone boundary.
//
// A streamline at elevation ZIN on the in side carries below it the share
// W_in(ZIN) of the normal layer discharge Qn_in, with W = Qn f, f = (z -
// base)/H (0 below the base).  It continues on the out side at the ZOUT
// where W_out(ZOUT) = W_in(ZIN): a root of W0 - W_out(z) on the out side,
// found by the Newton-Raphson search of the numerical library with the
// VDEN accuracy as tolerance (relative to the bracket) and its iteration
// limit.  When the out side's normal discharge runs back at the root, the
// streamline turns back into the in side instead.
//
// The root finder takes functions of the trial elevation alone, so the
// search state is a record of this file; it is per thread, so that
// pathlines traced at once do not share it.
#include <algorithm>
#include <cmath>

#include "density/density.h"
#include "density/density_table.h"
#include "framework/field.h"
#include "numeric/numeric.h"

namespace {

struct JumpState {
  int layer = 0;
  bool up = false;
  double nx = 0, ny = 0;
  double x_in = 0, y_in = 0, z_in = 0, x_out = 0, y_out = 0;
  double base_in = 0, top_in = 0, base_out = 0, top_out = 0, h_in = 0, h_out = 0;
  double qn_in = 0, qn_out = 0;  // normal layer discharge at the in and out point
  double w0 = 0;                 // discharge below ZIN on the in side
  double w = 0;                  // W_in(ZIN) - W_out(ZIN)
};

thread_local JumpState g_jump;

// n . (Qx, Qy) of the layer discharge, delivered by the field as Qx - i Qy.
double normal_discharge(PointDp w) { return w.real() * g_jump.nx - w.imag() * g_jump.ny; }

double below_in(double z) {
  const double f = (z - g_jump.base_in) / g_jump.h_in;
  return f > 0.0 ? g_jump.qn_in * f : 0.0;
}

double below_out(double z) {
  const double f = (z - g_jump.base_out) / g_jump.h_out;
  return f > 0.0 ? g_jump.qn_out * f : 0.0;
}

// The normal specific discharge on each side (no density correction: the
// side functions carry none, so they do not vary with z).
double qn_in_at(double) {
  return normal_discharge(field_discharge_dp(g_jump.layer, PointDp(g_jump.x_in, g_jump.y_in))) / g_jump.h_in;
}
double qn_out_at(double) {
  return normal_discharge(field_discharge_dp(g_jump.layer, PointDp(g_jump.x_out, g_jump.y_out))) / g_jump.h_out;
}
double out_balance(double z) { return g_jump.w0 - below_out(z); }
double return_balance(double z) { return g_jump.w0 - below_in(z); }

// The layer discharge from the single-precision field at a point.
double normal_discharge_sp(double x, double y) {
  const PointSp q = field_discharge_sp(g_jump.layer, PointSp(static_cast<float>(x), static_cast<float>(y)));
  return normal_discharge(PointDp(q.real(), q.imag()));
}

}  // namespace

bool vden_same_sign(double p, double q) { return (p < 0.0) == (q < 0.0); }

void vden_streamline_jump(int layer, double x_in, double y_in, double z_in, double x_out, double y_out,
                          double& z_out, double& nx, double& ny, double, double, double base_in, double top_in,
                          double base_out, double top_out, bool& turn_back, bool& no_root) {
  JumpState& s = g_jump;
  s = JumpState{layer, false, nx, ny, x_in, y_in, z_in, x_out, y_out, base_in, top_in, base_out, top_out,
                top_in - base_in, top_out - base_out};
  turn_back = false;
  no_root = false;
  // Without a thickness on either side no discharge is shared out.
  if (!(s.h_in > 0.0) || !(s.h_out > 0.0)) {
    no_root = true;
    return;
  }
  const VdenTable& t = vden_table();
  const double tol = t.accuracy;
  const int maxit = t.max_iterations;

  // Orient the normal along the flow: from here on the flow runs along n.
  if (qn_in_at(z_in) < 0.0) {
    nx = s.nx = -s.nx;
    ny = s.ny = -s.ny;
  }
  constexpr double sigma = 1.0;
  s.qn_in = normal_discharge_sp(x_in, y_in);
  s.qn_out = normal_discharge_sp(x_out, y_out);
  s.w0 = below_in(z_in);
  s.w = s.w0 - below_out(z_in);
  const bool small = s.w < 1.0e-4 * s.qn_in;
  if (s.w == 0.0) {
    if (std::abs(z_in - top_in) < tol)
      s.w = below_in(z_in - tol) - below_out(z_in - tol);
    else if (std::abs(z_in - base_in) < tol)
      s.w = below_in(z_in + tol) - below_out(z_in + tol);
  }
  s.up = s.w >= 0.0;

  double lower = 0.0, upper = 0.0, start = 0.0;
  if (s.up) {
    lower = std::max(z_in, base_out);
    upper = top_out;
    start = lower + tol;
    if (!(start < top_out)) {
      if (!small) {
        no_root = true;
        return;
      }
      if (vden_same_sign(qn_out_at(top_out), sigma)) {
        z_out = top_out;
        return;
      }
    }
  } else {
    lower = base_out;
    upper = std::min(z_in, top_out);
    start = upper - tol;
    if (!(base_out <= start) && vden_same_sign(qn_out_at(base_out), sigma)) {
      z_out = base_out;
      return;
    }
  }

  // Stagnation on the out side: start the main search beyond it.
  const double r = (start - base_out) / s.h_out;
  const bool turning = base_out <= z_in && !vden_same_sign(qn_out_at(z_in), sigma);
  int status = 0;
  if (s.qn_out * r < 0.0 || turning) {
    const double stagnation = num_newton_root(qn_out_at, base_out, top_out, tol, start, 0, maxit, status);
    if (status == 0)
      start = s.up ? std::max(stagnation + 10.0 * tol, start) : std::min(stagnation - 10.0 * tol, start);
  }

  z_out = num_newton_root(out_balance, lower, upper, tol, start, 0, maxit, status);
  if (status == 0 && vden_same_sign(qn_out_at(z_out), sigma)) return;

  // Back into the in side, beyond the elevation where its normal discharge
  // changes sign.
  if (s.up) {
    lower = z_in;
    upper = top_in;
  } else {
    lower = base_in;
    upper = z_in;
  }
  const double turn = num_newton_root(qn_in_at, lower, upper, tol, start, 0, maxit, status);
  if (status != 0) {
    no_root = true;
    return;
  }
  start = 2.0 * turn - z_in;
  if (s.up)
    lower = turn;
  else
    upper = turn;
  z_out = num_newton_root(return_balance, lower, upper, tol, start, 0, maxit, status);
  if (status != 0)
    no_root = true;
  else
    turn_back = true;
}

void vden_streamline_jump_sp(int layer, float x_in, float y_in, float z_in, float x_out, float y_out, float& z_out,
                             float cos_theta, float sin_theta, float base_in, float base_out, float h_in, float h_out,
                             float kappa_in, float kappa_out, bool& turn_back, bool& no_root) {
  double out = z_out;
  double nx = cos_theta, ny = sin_theta;
  vden_streamline_jump(layer, x_in, y_in, z_in, x_out, y_out, out, nx, ny, kappa_in, kappa_out, base_in,
                       base_in + h_in, base_out, base_out + h_out,
                       turn_back, no_root);
  z_out = static_cast<float>(out);
}
