// Geometry of curvilinear elements: set-up of each element and the
// coordinates the kernels, sums and rows use.
//
// Element e runs from node z1 = node e to z2 = node e + 1.
//   chord coordinate   Z = (2z - z1 - z2)/(z2 - z1), -1 and +1 at the nodes;
//   element coordinate zeta = Z + gamma (Z^2 - 1): the element is the curve
//                      on which zeta is real in [-1, 1] (gamma = 0 for a
//                      straight element, zeta = Z);
//   tip coordinate     chi = (z - a)/(b - a), a the free end of a tip
//                      element (node e + 1 when an element ends at node e,
//                      else node e) and b its other node.
// The end tangents of a curved element meet at its arc point.
//
// The logarithm routines keep one-entry caches per thread; every change of
// the geometry (set-up of an element, reset, a model read) empties them all
// through curvi_caches_invalidate.
#pragma once

#include <cmath>

#include "command/types.h"

inline constexpr double kCurviNodeTolerance = 1.0e-4;
inline constexpr double kCurviTipTolerance = 1.0e-4;
inline constexpr double kCurviTwoPi = 6.283185307179586;
inline constexpr double kCurviPi = 3.141592653589793;

// The arc of a curvilinear element from its two end angles (radians).
PointDp curvi_gamma_from_angles(double alpha, double beta);

// Regular element set-up: tip flag false, chord length, slope, gamma, arc
// parameter, the Hermite tables rcoef_a/b and their series cseries_a..d
// for IMU 1 and 2.  False when the store refused a value.
bool curvi_element_geometry(int e);
// Tip element set-up: tip flag true, chord length and slope.
bool curvi_tip_geometry(int e);

// Unit tangent (cos phi, sin phi) of element e at the point's position.
PointDp curvi_unit_tangent(PointDp z, int e);
PointDp curvi_zeta(PointDp Z, int e);
// dzeta/ds times L/2 on the element at chord coordinate Z: |1 + 2 gamma Z|.
// Along the element zeta is real, so |dzeta| = |1 + 2 gamma Z| |dZ| and
// ds = (L/2) |dZ|; 1 on a straight element.
double curvi_arc_stretch(int e, PointDp Z);
PointDp curvi_chi(PointDp z, int e);
// chi = (z - a)/(b - a) of a tip of free end a and joint b, in extended
// precision by real arithmetic: (z - a) conj(b - a) / |b - a|^2, rounded
// once to double.
inline PointDp curvi_chi_of(PointDp z, PointDp a, PointDp b) {
  using L = long double;
  const L x = L(z.real()) - L(a.real()), y = L(z.imag()) - L(a.imag());
  const L dx = L(b.real()) - L(a.real()), dy = L(b.imag()) - L(a.imag());
  const L d = dx * dx + dy * dy;
  return {static_cast<double>((x * dx + y * dy) / d), static_cast<double>((y * dx - x * dy) / d)};
}
// The same chi in double precision, (z - a) conj(b - a) / |b - a|^2, as a
// tip's far series takes it: beyond the switch circle, where chi is no
// difference of near values, its rounding is that of its terms.
inline PointDp curvi_chi_far(PointDp z, PointDp a, PointDp b) {
  const double x = z.real() - a.real(), y = z.imag() - a.imag();
  const double dx = b.real() - a.real(), dy = b.imag() - a.imag();
  const double d = dx * dx + dy * dy;
  return {(x * dx + y * dy) / d, (y * dx - x * dy) / d};
}
// |chi| <= kCurviTipTolerance (the free end of a tip); the modulus is
// taken only where the squared one is below 1.
inline bool curvi_at_free_end(PointDp chi) {
  return chi.real() * chi.real() + chi.imag() * chi.imag() < 1.0 && std::abs(chi) <= kCurviTipTolerance;
}
// 1/Z by the conjugate, as the far series take it.
inline PointDp curvi_reciprocal(PointDp Z) {
  const double d = Z.real() * Z.real() + Z.imag() * Z.imag();
  return {Z.real() / d, -Z.imag() / d};
}
// The square root of chi: principal near the positive real axis, else the
// root with positive imaginary part.
PointDp curvi_chi_root(PointDp chi);
// ln((sqrt chi - 1)/(sqrt chi + 1)); at |chi - 1| <= 1e-4 the finite value
// -0.5 (ln 4L + i theta) of the tip element, with flag2 raised.
PointDp curvi_chi_log(PointDp chi, int e, bool& flag1, bool& flag2);
// Its derivative with respect to chi, 1/(sqrt chi (chi - 1)); -0.25 with
// flag2 at |chi - 1| <= 1e-4; at |chi| <= 1e-4 the value at chi = 1e-4.
PointDp curvi_chi_log_deriv(PointDp chi, int e, bool& flag1, bool& flag2);
// d/dZ ln((Z - 1)/(Z + 1)) = 2/((Z + 1)(Z - 1)) of a regular element;
// -0.5 at a node (flag1 start, flag2 end), less 0.25/L of a neighbouring
// tip element there.
PointDp curvi_log_deriv(int e, PointDp Z, bool& flag1, bool& flag2);
// The element logarithm ln((Z - 1)/(Z + 1)) with its branch cut moved from
// the chord onto the element's arc; at a node (within 1e-4 in Z) its
// regularised node value, with the start or end flag raised.
PointDp curvi_arc_log(int e, PointDp zeta, PointDp Z, bool& on_start, bool& on_end);

// Where the line Z = A + t B (chord coordinates) meets the curve Im zeta =
// 0, zeta = Z + gamma (Z^2 - 1), that holds an element's arc (and, far
// from it, the map's other branch): Im zeta along the line is the
// quadratic c[0] + c[1] t + c[2] t^2; its real roots t, their number.
int curvi_arc_line_roots(PointDp gamma, PointDp A, PointDp B, double roots[2], double c[3]);
// Where the line v1 + s (v2 - v1) (map points) meets the arc of element
// e, not the map's other branch: the element's t = (zeta + 1)/2 in [0, 1]
// in t[], the line's s in s[], their number.
int curvi_arc_line_meet(int e, PointDp v1, PointDp v2, double t[2], double s[2]);
// The chord coordinate of the arc point at element coordinate d: the root
// of Z + gamma (Z^2 - 1) = d on the side of the arc height h.
PointDp curvi_arc_root(PointDp gamma, double h, PointDp d);
// The point of element q at element coordinate zeta; a zeta off the
// element (|Re| > 1 + 1e-4 or |Im| > 1e-4) is first clamped onto it, in
// place.
PointDp curvi_point_at_zeta(PointDp& zeta, int q);

// The 201 drawing points of an arc: d from -1.00 to 1.00 in steps of 0.01;
// f(k, Z) for k = 1..201 with Z the chord coordinate.
template <typename F>
void curvi_for_arc_points(PointDp gamma, double h, F f) {
  double d = -1.01;
  int k = 0;
  do {
    d += 0.01;
    if (std::fabs(d) > 1.0001) d = d < 0.0 ? -1.0 : 1.0;
    f(++k, curvi_arc_root(gamma, h, PointDp(d, 0.0)));
  } while (d < 1.0);
}

// The points of element e as the layout draws, lists and files it: its two
// nodes when it is straight, else the 201 points of its arc; their count.
inline constexpr int kCurviArcPoints = 201;
int curvi_element_points(int e, PointDp (&points)[kCurviArcPoints]);

// Empties the logarithm caches of every thread.
void curvi_caches_invalidate();
