#include "curvi/chord_geometry.h"

#include <cmath>
#include <complex>

#include "curvi/curvi.h"
#include "numeric/numeric.h"

namespace {

// Of the two roots of Z + b(Z^2 - 1) = a, with h = 1/b:
//   r1 = (w - h)/2, r2 = (-h - w)/2, w = sqrt(h (4a + h) + 4),
// r2 is taken when r1 lies beyond the bulge bound o (by more than 1.0e-4)
// on o's side of the chord; r1 otherwise (always for o = 0).
PointDp arc_root(PointDp a, PointDp b, double o) {
  if (b == PointDp(0.0, 0.0)) return a;
  const PointDp h = 1.0 / b;
  const PointDp w = std::sqrt(h * (4.0 * a + h) + 4.0);
  const PointDp r1 = (w - h) / 2.0;
  const PointDp r2 = (-h - w) / 2.0;
  if ((o > 0.0 && r1.imag() > o + 0.0001) || (o < 0.0 && r1.imag() < o - 0.0001)) return r2;
  return r1;
}

}  // namespace

bool curvi_project_beyond_end(PointDp z, PointDp z1, PointDp z2, PointDp& p) {
  const PointDp local = num_line_local(z, z1, z2);
  if (!(local.real() > static_cast<double>(1.0001f))) return false;
  p = num_line_global(PointDp(local.real(), 0.0), z1, z2);
  return true;
}

void curvi_end_angles(PointDp z1, PointDp z, PointDp z2, PointDp& h, double& s, double& t1, double& t2) {
  const PointDp local = num_line_local(z, z1, z2);
  // Keep the angles finite at the ends and on the chord.
  double x = local.real();
  double y = local.imag();
  if (std::abs(x) == 1.0) x = std::copysign(1.00001, x);
  if (y == 0.0) y = 0.00001;
  t1 = std::atan(y / (1.0 + x));
  t2 = std::atan(y / (1.0 - x));
  h = curvi_angles_to_arc(t1, t2);
  const double rho = std::abs(h);
  s = 1.0;
  if (rho > 0.0) {
    const double q = 1.0 / (2.0 * rho);
    if (q >= 1.0) s = (h.imag() / rho) * (q - std::sqrt(q * q - 1.0));
  }
}

PointDp curvi_arc_point(PointDp a, PointDp b, double o, PointDp z1, PointDp z2) {
  return num_line_global(arc_root(a, b, o), z1, z2);
}

bool curvi_end_angle_test(PointDp z, PointDp z1, PointDp z2, double angle) {
  const PointDp local = num_line_local(z, z1, z2);
  return std::acos(-1.0) - std::abs(std::arg(local - 1.0)) >= angle;
}

int curvi_direction_sector(PointDp z1, PointDp z2, PointDp za, PointDp zb) {
  const PointDp d = num_line_local(zb, z1, z2) - num_line_local(za, z1, z2);
  if (std::abs(d) == 0.0) return 1;
  const double pi = std::acos(-1.0);
  const double theta = std::arg(d);
  if (theta >= 0.0) {
    if (theta < 0.8) return 5;
    if (theta < pi / 2) return 4;
    if (theta < 2.4) return 3;
    if (theta < pi) return 2;
    return 3;
  }
  if (theta >= -0.8) return 6;
  if (theta >= -pi / 2) return 7;
  if (theta >= -2.4) return 8;
  return 1;
}

bool curvi_nearest_arc_point(PointDp z, PointDp z1, PointDp z2, PointDp b, double o, PointDp& p, double& d,
                             double tolerance) {
  const PointDp local = num_line_local(z, z1, z2);
  const double c = (local + b * (local * local - 1.0)).real();
  if (c <= -1.0)
    p = z1;
  else if (c >= 1.0)
    p = z2;
  else
    p = num_line_global(arc_root(PointDp(c, 0.0), b, o), z1, z2);
  d = std::abs(z - p);
  return d < tolerance;
}

void curvi_arc_point_into(PointDp& result, PointDp a, PointDp b, double o, PointDp z1, PointDp z2) {
  result = curvi_arc_point(a, b, o, z1, z2);
}
