// Walls between their control points.
//
// A wall's rows hold its condition (no flow across an impermeable wall; a
// leaky one's flow across, the drop of the discharge potential over it
// divided by its resistance and the conductivity) at its control points
// only.  Between them its jump follows only what its terms can take, and
// where the flow against it bends sharply along it (a strong sink beside
// it, a zone side crossing it at an angle or running close beside it,
// another wall's end) water passes through it there.  After the last pass
// of each solve every wall family takes its condition at places between
// the control points and names the walls that fail it by more than
// kWallPassingShare of the flow the rest of the model brings there, or by
// more than kWallAlongShare of the flow along the wall where that flow is
// regular.
#pragma once

#include <utility>
#include <vector>

#include "command/types.h"
#include "framework/capacities.h"

// A wall whose condition fails by more than this share of the flow beside
// it is named: the flow the rest of the model brings there, or its median
// along the wall if that is larger.
inline constexpr double kWallPassingShare = 0.05;
// Or by more than this share of the flow along the wall itself (or its
// median along the wall, if larger), at the places clear of what makes that
// flow singular.  Beside an angled crossing of a zone side the flow the
// rest of the model brings is many times the flow there (the zone's
// doublets and the wall's own terms each bend sharply and cancel), and the
// first measure reads small where a tenth of the flow along the wall
// passes it.
inline constexpr double kWallAlongShare = 0.1;

// One place on a wall where its condition is taken.
struct WallPlace {
  PointDp z;           // on the wall
  PointDp tangent;     // unit, along the wall
  double bank = 0.0;   // the banks lie this far either side of z
  PointDp own;         // the wall's own discharge function at the left bank
  double resistance = 0.0;  // 0 for an impermeable wall
  // The spacing of the wall's control points there, and whether the place
  // lies farther than that from the wall's own steps, ends and nodes: such
  // a place, as far from zone sides and other elements' lines, is measured
  // against the flow along the wall too.
  double spacing = 0.0;
  bool clear = false;
};

// The lines of the layer near which the flow along a wall is singular,
// gathered once per layer and check.
struct WallLines {
  // Those that other elements' potentials kink across (every family's
  // Family::kinked_lines).
  std::vector<std::pair<PointDp, PointDp>> kinked;
  // The zone sides, as the layer's doublets.
  std::vector<std::pair<PointDp, PointDp>> sides;
};
WallLines wall_lines(int layer);
// The lines of each layer, gathered the first time a wall of the layer
// asks for them (one check of one family).
struct WallLinesByLayer {
  WallLines lines[kModelMaxLayers + 1];
  bool gathered[kModelMaxLayers + 1] = {};
  // Layer 1..kModelMaxLayers.
  const WallLines& of(int layer);
};

// Adds the points where those lines cross the straight piece a-b of a
// wall.
void wall_line_crossings(const std::vector<std::pair<PointDp, PointDp>>& lines, PointDp a, PointDp b,
                         std::vector<PointDp>& at);

// True where z lies within `reach` of one of the points (a step of the
// wall, a crossing of another element's line): the places the check leaves
// out.
bool wall_place_near(PointDp z, const std::vector<PointDp>& points, double reach);
// True where z lies within `reach` of one of the lines.
bool wall_place_beside(PointDp z, const std::vector<std::pair<PointDp, PointDp>>& lines, double reach);

// The worst place of a wall.
struct WallWorst {
  double share = 0.0;  // of the flow beside the wall that passes it there
  PointDp at;
  bool named = false;  // the share is over the threshold of its measure
};
// The flow that the field's rounding makes along the wall, in the
// precision of what is summed: a few dozen roundings of double precision of
// the potential's level there (the whole sum's, or that of the layer's
// constant, the zones' constants and their sides' doublets, held and summed
// in double precision, which carry the level of a layer where nothing
// flows) over the place's distance from the nearest zone side (the wall's
// extent at most), where the doublets' large terms cancel; and as many of
// single precision of the discharge of the rest, whose terms are formed in
// single precision.  In a layer where nothing flows the condition's failure
// and the flow beside the wall are both of that size, and their ratio says
// nothing (7.4 of "the flow beside it" where no water moves at all); a wall
// is named only against a flow above it.  A weak flow of a far field (a few
// thousandths) stands well above it.
struct WallNoise {
  double level = 0.0;   // the potential's level along the wall
  double extent = 0.0;  // the wall's extent
  double single = 0.0;  // the discharge of the terms formed in single precision
  // At place z, with the layer's zone sides (WallLines::sides).
  double at(PointDp z, const std::vector<std::pair<PointDp, PointDp>>& sides) const;
};
WallNoise wall_flow_noise(int layer, const WallPlace* places, int count);
// The place at which the wall fails its condition (the flow across, from
// the left bank to the right, less what a leaky wall's resistance lets
// through) by most against the threshold of its measure: the flow the rest
// of the model brings (kWallPassingShare), or at the clear places, where it
// names the wall, the flow along the wall (kWallAlongShare); each or its
// median over the places if that is larger, so that a place of little
// flow, or a sink's singular flow at one place, does not set the scale;
// no share without places, nor against a flow no larger than the field's
// rounding (wall_flow_noise).  Evaluates the whole field at each place, the
// places on the core's threads (command/parallel.h); call it outside a
// pass, after the passes.
WallWorst wall_places_worst(int layer, const WallLines& lines, const WallPlace* places, int count);

// The solve's message that wall `number` of the layer passes water between
// its control points: its worst place, the share, and `remedy` (a line
// that ends with "+++").
void wall_passing_report(const char* wall, int number, int layer, double share, PointDp at, const char* remedy);
