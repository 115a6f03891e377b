// Walls across the sides of aquifer zones.
//
// A wall (an impermeable or a leaky double-root element, a curvilinear
// impermeable or leaky string) carries a jump of the discharge potential
// across its line.  Where a zone side crosses it and the aquifer's
// conductivity, thickness or base change across that side, the jump must
// change along the wall in the ratio of the transmissivities on the two
// sides, and the zone side's doublet strength must change across the wall
// in step with it.  A double-root wall, with poles or without, takes that
// step (the steps of droot.h); a curvilinear wall takes it at a node that
// lies on the side, or where the side crosses an element once between its
// nodes (curvi/curvi_steps.h), and cannot at a zone's corner: near such a
// crossing water passes it.
// A double-root wall crossed so near an end that its jump cannot follow
// the step (kDrootStepEndPiece) passes water too.  The solve says so for
// each such wall.
#pragma once

#include "command/types.h"

// Whether the aquifer's conductivity, thickness or base differ at the two
// points of the layer.
bool aquifer_properties_differ(int layer, PointDp p, PointDp q);
// A drain holds one head all along its line; where the aquifer differs
// between a control point z and the drain's reference point ref, equal
// heads are not equal potentials.  The row "the head at z equals the head
// at ref" written in the layer's potentials is
//   factor Phi(z) - Phi(ref) = offset,
// factor the ratio of the transmissivities T(ref)/T(z) at the head `head`
// and offset what the potentials of that head differ by beyond that ratio:
// the row linearised about `head` (exact where only the conductivity
// changes, or where the layer is confined on both sides).  `head` is the
// drain's head as the last pass of the solve left it (drain_head_estimate);
// NaN before a first pass: then the higher of the two tops.  Factor 1 and
// offset 0 where the aquifer does not change, and in a layer of variable
// density.
struct HeadEquality {
  double factor = 1.0;
  double offset = 0.0;
};
HeadEquality zone_head_equality(int layer, PointDp z, PointDp ref, double head);
// The head at `ref` from the field of the last pass of the solve, or NaN
// when there is none (no pass since the model changed, or an aborted one).
double drain_head_estimate(int layer, PointDp ref);
// The rows of a drain: zone_head_equality at drain_head_estimate(ref), the
// field read only where the aquifer differs.
HeadEquality drain_head_equality(int layer, PointDp z, PointDp ref);
// The transmissivity of the layer's full thickness at z (k times the
// thickness of the zone there).
double zone_full_transmissivity(int layer, PointDp z);
// Whether a zone doublet of the layer ends at the point (within reach):
// the zone side is cut there, and a wall can step; `direction`, when given,
// takes the unit direction of the first such doublet.
bool zone_doublet_ends_at(int layer, PointDp at, double reach, PointDp* direction = nullptr);
// The zone doublets of the layer that end within `reach` of the point (one
// side's pieces at a crossing, two sides' at a zone's corner), each handed
// to `take` with its two ends and `context`, in the doublets' order.
void zone_side_pieces_near(int layer, PointDp at, double reach, void (*take)(PointDp z1, PointDp z2, void* context),
                           void* context);
// The ratio T(after)/T(before) by which a wall's potential jump steps
// where it passes from the point `before` to the point `after` (each just
// beside a zone side it crosses).  The jump is T times the jump of the head
// at the mean head of the two banks (exactly so where the layer is
// unconfined on both banks: k (h - b) at their mean h); where only the
// conductivity changes the ratio is that of the conductivities whatever
// the head; else the transmissivities at `head`, the mean head of the
// banks at the crossing, or of the full thicknesses when `head` is NaN
// (none known yet) or where the layer is dry.
double wall_step_ratio(int layer, PointDp before, PointDp after, double head);
// The mean of the heads on the two banks of a wall through `at` along the
// unit vector `along`, a little before `at` (on the side of `before`):
// what wall_step_ratio takes as `head`.
double wall_bank_head(int layer, PointDp at, PointDp along, double length);

// The first point (from a) at which the straight segment a-b of the layer
// meets the side of an aquifer zone across which the properties change:
// a crossing, or a vertex on it; its ends themselves do not count, nor do
// points within the fraction `clear_of_ends` of a-b of them.  False when it
// meets none.
bool wall_zone_crossing(int layer, PointDp a, PointDp b, PointDp& at, double clear_of_ends);
// The double-root walls (leaky or impermeable) of the layer that cross a
// zone side where the aquifer changes, as pairs of end points in `cuts`,
// which holds kWallZoneCutsCapacity points; their number.  A crossing so
// near a wall's end that it counts as the end cuts nothing: each wall's
// segment stops that far short of its ends.
int wall_zone_cuts(int layer, PointDp* cuts);
// Two points for each double-root element the table holds.
inline constexpr int kWallZoneCutsCapacity = 2 * 10;
// Every point at which the straight segment a-b meets such a zone side, in
// order from a, but those within the fraction `clear_of_ends` of a-b of its
// ends: the fractions t of a-b in t_out and the points in at_out.  Returns
// their number, or -1 when there are more than `capacity`.
int wall_zone_steps(int layer, PointDp a, PointDp b, double* t_out, PointDp* at_out, int capacity,
                    double clear_of_ends = 0.0);
// A wall's line as a curve of parameter t from 0 (its start) to 1 (its
// end), for the same search along a curved wall.
struct WallCurve {
  // Where the curve meets the straight line through v1 and v2: up to two
  // points, t along the curve and s along v1-v2 (0 at v1, 1 at v2); their
  // number.
  int (*meet)(const void* self, PointDp v1, PointDp v2, double t[2], double s[2]);
  // The curve's point at t and its unit tangent there.
  void (*at)(const void* self, double t, PointDp& point, PointDp& unit);
  // The parameter of the curve's point nearest z, a point close to it.
  double (*parameter)(const void* self, PointDp z);
  const void* self;
  double length;  // of the curve, near enough to scale its reaches
};
int wall_zone_curve_steps(int layer, const WallCurve& curve, double* t_out, PointDp* at_out, int capacity);
// The message of the solve that wall `number` of the kind `wall` (as the
// message names it: "DOUBLE-ROOT WALL", "CURVILINEAR WALL") meets a zone
// side there; `remedy`, when given, a last line of what lets it step;
// `reason`, when given, the line of why water passes (by default that its
// jump cannot change there).  Each line at most 78 characters.
void wall_zone_crossing_report(const char* wall, int number, int layer, PointDp at, const char* remedy = nullptr,
                               const char* reason = nullptr);
// The message of the solve that a wall meets something at a point: its
// first line "+++<wall> <number> IN LAYER <layer> <what> AT", the point's
// X,Y line, the line `reason` and, when given, the line `remedy` (which
// ends with "+++"; without it the reason does).
void wall_place_report(const char* wall, int number, int layer, const char* what, PointDp at, const char* reason,
                       const char* remedy);
