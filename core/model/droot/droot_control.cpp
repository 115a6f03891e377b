// Control points of the double-root elements (droot.h).
//
// The conditions hold at the control points only; between them the jump of
// an element follows what its terms can take.  Those terms are a series in
// the circle plane, whose jump along the element is sqrt(1 - w^2) times a
// polynomial in w (w = -1 at z1, 1 at z2).  Fitted at evenly spaced points,
// such a series swings between them the more, the nearer the ends and the
// more terms it has, wherever what the element has to cancel is not itself
// of that form (a well beside a wall, a line crossing it, a zone side): an
// impermeable wall of nine points and 200 m across a uniform flow, a well
// of 100 30 m off its middle, let 0.44 of the flow against it pass 14 m
// from its end (0.12 on average along it).  At points spaced as the
// Chebyshev points, evenly in the angle of the circle plane, the fit stays
// within what its terms can follow all along (0.055; 0.035 on average):
// over wells, crossing lines and zone sides at places along walls of five
// and nine points the largest share that passes fell by 40 % in sum, the
// mean by as much, for impermeable and leaky walls alike.  In the middle the
// points lie farther apart (by pi/2), so that right beside a line crossing
// there more can pass than before (within 10 m of it; the wall then holds
// only to what a line-sink crossing it allows).  So walls and cracks take
// their points so: a leaky wall's and a crack's condition holds at a point,
// at the angles (i - 1/2) pi / NCP (none at an end, where the discharge is
// unbounded), mapped onto the fraction TOL to 1 - TOL of the element; an
// impermeable wall's is the flow across it from z1, at the angles
// i pi / NCP, the last at z2.  The points crowd towards an end because
// the jump vanishes there as the square root of the distance, as the
// field round a free end does.  At an end that lies on another wall (walls
// entered end to end, or a T) the heads of the banks differ up to the end,
// which the terms cannot follow; points crowded there pulled the whole fit
// after it (two walls of nine points end to end passed 0.6 of the flow
// against them along their whole length, 6e-2 to 8e-2 at evenly spaced
// points), so towards such an end the points keep the spacing they have in
// the middle (1e-1).  Canals and drains, whose conditions are on the
// potential and which kept no better at such points, keep theirs evenly
// spaced.
#include <algorithm>
#include <cmath>

#include "droot/droot.h"
#include "framework/family.h"
#include "framework/wall_joints.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

PointDp widen(PointSp v) { return PointDp(v.real(), v.imag()); }

// The fraction of its length from z1 at which control point i (1..ncp) of a
// wall or a crack lies (droot.h), its ends on other walls or not.
double chebyshev_fraction(int kind, int ncp, int i, float tol, bool z1_joint, bool z2_joint) {
  const bool leaky = kind == kDrootCrack || kind == kDrootLeakyWall;
  const double u = leaky ? (i - 0.5) / ncp : static_cast<double>(i) / ncp;
  double t = 0.5 * (1.0 - std::cos(kPi * u));
  if (z1_joint && z2_joint)
    t = u;
  else if (z1_joint)
    t = std::sin(0.5 * kPi * u);
  else if (z2_joint)
    t = 1.0 - std::cos(0.5 * kPi * u);
  return leaky ? tol + (1.0 - 2.0 * static_cast<double>(tol)) * t : t;
}

}  // namespace

int droot_control_points(int n, PointDp* z) {
  const DrootElement& el = droot_element(n);
  const int count = std::clamp(el.ncp, 0, kDrootMaxUnknowns);
  const PointSp length = el.z2 - el.z1;
  if (el.kind == kDrootCrack || el.kind == kDrootLeakyWall || el.kind == kDrootImpermeable) {
    // An end of a wall on another wall (a joint, wall_joints.h), within a
    // thousandth of its length, as the solve names it.
    bool z1_joint = false, z2_joint = false;
    if (el.kind != kDrootCrack) {
      const double reach = 1.0e-3 * std::abs(widen(length));
      z1_joint = wall_end_meets_wall(el.layer, widen(el.z1), reach, n, 0);
      z2_joint = wall_end_meets_wall(el.layer, widen(el.z2), reach, n, 0);
    }
    double t[kDrootMaxUnknowns + 2];
    for (int i = 1; i <= count; ++i)
      t[i] = chebyshev_fraction(el.kind, el.ncp, i, droot_tol(), z1_joint, z2_joint);
    for (int i = 1; i <= count; ++i) {
      // The distance to the nearer of its neighbours; a lone point's is
      // half the element.
      double gap = 0.5;
      if (count >= 2)
        gap = i == 1       ? t[2] - t[1]
              : i == count ? t[i] - t[i - 1]
                           : std::min(t[i] - t[i - 1], t[i + 1] - t[i]);
      z[i] = droot_control_point(n, widen(el.z1) + t[i] * widen(length), gap * widen(length));
    }
    return count;
  }
  // Canals from z1 to z2 inclusive (a single point at the middle), drains
  // at z1 + i (z2 - z1) / NCP, in single precision as they are entered.
  const bool spread = el.kind == kDrootCanal;
  int intervals = spread ? el.ncp - 1 : el.ncp;
  if (intervals == 0) intervals = 2;
  const PointDp spacing = widen(length) / static_cast<double>(intervals);
  for (int i = 1; i <= count; ++i) {
    const int t = (spread && el.ncp >= 2) ? i - 1 : i;
    z[i] = droot_control_point(n, widen(el.z1 + static_cast<float>(t) * length / static_cast<float>(intervals)), spacing);
  }
  return count;
}

PointDp droot_control_point(int n, PointDp z, PointDp spacing) {
  const double near = 1.0e-3 * std::abs(spacing);
  // A step's place or an end, in double or single precision.
  auto off = [&](auto place) {
    if (std::abs(PointDp(place.real(), place.imag()) - z) <= near) z -= 0.02 * spacing;
  };
  for (int k = 1; k <= droot_step_count(n); ++k) off(droot_step(n, k).at);
  const DrootElement& el = droot_element(n);
  if (el.kind != kDrootCrack && el.kind != kDrootLeakyWall) return z;
  for (int m = 1; m <= droot_count(); ++m) {
    const DrootElement& other = droot_element(m);
    if (m == n || other.layer != el.layer) continue;
    off(other.z1);
    off(other.z2);
  }
  family_line_ends(
      el.layer,
      [](PointDp a, PointDp b, void* context) {
        auto& move_off = *static_cast<decltype(off)*>(context);
        move_off(a);
        move_off(b);
      },
      &off);
  return z;
}
