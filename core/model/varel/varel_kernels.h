// The varel influence kernels: the potential and discharge of one polygon
// side of a contour's constant part or of one varel's cone part, and the
// unit potentials and discharges built from them (for the sums and the
// equations).
//
// Every evaluation at a point z carries its own VarelEval: the inside test
// of the point against contours and the record of which contours' polygons
// z lies on (at a vertex or on a side, within the node tolerance).  Nothing
// here writes shared state, so evaluations may run on several threads.
//
// The inside terms of the field (the particular solutions) go with the
// side functions, which jump exactly on the polygon's sides: they are
// added for points inside the polygon itself and for points that the
// kernels place on its boundary, never for points outside it that the
// leakage's tolerant test (VarelInside) counts as inside near a vertex.
// So the potential is continuous across the sides and around the vertices.
#pragma once

#include <cmath>
#include <cstdint>

#include "command/types.h"
#include "numeric/numeric.h"
#include "varel/varel_internal.h"

struct VarelEval {
  explicit VarelEval(PointDp point);
  PointDp z;
  // The point at which the potential of contour c is taken for z: z
  // itself, or, for z within the node tolerance of the polygon's boundary
  // (or so recorded by the solver's marks), the boundary point it stands
  // for: the vertex, or the foot on the side lifted into the polygon by
  // varel_side_lift().  Every side, the vertex term and the inside terms of
  // the contour see this one point: a side placed on its own while the
  // others see z would break their cancellation near a vertex (each side
  // function alone turns by its strength over the angle about the vertex).
  PointDp at(int c);
  // at(c) is a boundary point other than z.
  bool on_boundary(int c);
  // z lies inside the polygon of contour c itself (no vertex tolerance).
  bool interior(int c);
  // z takes the inside terms of contour c: inside its polygon, or moved
  // onto its boundary (taken from inside).
  bool in(int c) { return on_boundary(c) || interior(c); }

 private:
  int8_t boundary_[kVarelContourCapacity + 1];  // -1 not yet known
  int8_t interior_[kVarelContourCapacity + 1];  // -1 not yet known
  // The boundary point of contour c, read only where boundary_[c] == 1 and
  // written with it (at()).  Plain doubles, left uninitialised: a
  // PointDp array would be zeroed at every construction, one per grid node
  // even in a model without varels.
  double boundary_x_[kVarelContourCapacity + 1];
  double boundary_y_[kVarelContourCapacity + 1];
};

// Where the placement put a point relative to one side.
struct VarelPlacement {
  PointDp Z;              // the local coordinate used
  bool at_start = false;  // Z = -1: at the side's start vertex
  bool at_end = false;    // Z = +1: at its end vertex
};

// The number of far-field terms of a series of at most n terms at distance
// modulus: trunc(numerator / modulus) + 2, held to 0..n (the far radius is
// the user's, and a negative one leaves no terms).
inline int varel_far_count(double numerator, double modulus, int n) {
  return num_term_count(std::trunc(numerator / modulus) + 2.0, n);
}

// The terms of a constant side's far series at a point of local modulus
// |Z| beyond its switch circle (`contour_far_radius`): of the FCTE - 2
// terms the fewest that leave no more than their tail on the circle,
// R^-(FCTE - 1); all of them for a radius of 1 or less, where the series
// does not converge.
int varel_contour_far_count(double modulus);

// The lift of a point on a side into the polygon, in local units (1e-9,
// in both modes): a point placed on a side takes the potential's limit
// from inside.
double varel_side_lift();
// The local coordinate of z on side I of contour c's polygon, placed: a
// point within the node tolerance t of the side (|Im Z| < t, |Re Z| <= 1)
// gets Im Z = lift (varel_side_lift()); a point within t of an end becomes
// that end, -1 or +1, with its flag.
VarelPlacement varel_place(PointDp z, int I, int c, double lift);
// The side logarithm log((Z - 1)/(Z + 1)) with the finite parts that stand
// in for the logarithm of the vanishing distance at a vertex.
PointDp varel_side_log(const VarelPlacement& p, int I, int c);
// The point at which the discharge of contour c is evaluated for z: z
// itself; for z within 1.5 times the varel tolerance (local units) of a
// vertex, the point twice that far into the polygon along the vertex's
// bisector; for z within the node tolerance t of a side, the point 10 t
// into the polygon.  The discharge is continuous there, while the side
// functions that make it up are singular at the vertices and jump across
// the sides.
PointDp varel_discharge_point(PointDp z, int c);
// Log of z - z1 (z1 the polygon's first vertex), 0 where the sides take
// their finite parts at z1; 1/(z - z1) (0 at z1 itself).
PointDp varel_vertex_log(PointDp z, int c);
PointDp varel_vertex_reciprocal(PointDp z, int c);
// The whole turns by which the vertex logarithm's imaginary part changes
// from za to zb beyond the angle the segment subtends at z1: +1 where the
// segment crosses its cut (the ray from z1 along -x) upwards, -1
// downwards; 0 where the logarithm is left out at an end.
double varel_vertex_turns(PointDp za, PointDp zb, int c);

// Potentials of side I (unit strength): of contour c's constant part, and
// of varel v's cone part (approximate mode from the point's blocks `g`).
PointDp varel_contour_side_potential(PointDp z, int I, int c);
PointDp varel_side_potential(PointDp z, int v, int I, int c, const VarelGather& g);
// dOmega/dz of side I at its local coordinate Z.
PointDp varel_contour_side_discharge(PointDp Z, int I, int c);
PointDp varel_side_discharge(PointDp Z, int v, int I, int c, const VarelGather& g);

// The exact closed form of a cone side near its node (7.125).
PointDp varel_side_closed_form(const VarelPlacement& p, int k, int m, int I, int c);

// Unit potential of contour c's constant part (Pc) and of varel v (Pv),
// inside terms included; unit discharges W (Tc, Tv); the approximate
// summed-series potential of a whole contour (strengths included, no
// inside terms).
PointDp varel_potential_contour(VarelEval& e, int c);
PointDp varel_potential_single(VarelEval& e, int v);
PointDp varel_discharge_contour(VarelEval& e, int c);
PointDp varel_discharge_single(VarelEval& e, int v);
PointDp varel_contour_potential_approx(VarelEval& e, int c);
PointDp varel_contour_discharge_approx(VarelEval& e, int c);
