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
// kWallPassingShare of the flow beside them.
#pragma once

#include <utility>
#include <vector>

#include "command/types.h"

// A wall whose condition fails by more than this share of the flow beside
// it is named.
inline constexpr double kWallPassingShare = 0.05;

// One place on a wall where its condition is taken.
struct WallPlace {
  PointDp z;           // on the wall
  PointDp tangent;     // unit, along the wall
  double bank = 0.0;   // the banks lie this far either side of z
  PointDp own;         // the wall's own discharge function at the left bank
  double resistance = 0.0;  // 0 for an impermeable wall
};

// The lines of the layer that other elements' potentials kink across
// (every family's Family::kinked_lines), once per check.
std::vector<std::pair<PointDp, PointDp>> wall_kinked_lines(int layer);
// Adds the points where those lines cross the straight piece a-b of a
// wall.
void wall_line_crossings(const std::vector<std::pair<PointDp, PointDp>>& lines, PointDp a, PointDp b,
                         std::vector<PointDp>& at);

// True where z lies within `reach` of one of the points (a step of the
// wall, a crossing of another element's line): the places the check leaves
// out.
bool wall_place_near(PointDp z, const std::vector<PointDp>& points, double reach);

// The largest share of the flow beside the wall that passes it at one of
// the places (the flow across, from the left bank to the right, less what
// a leaky wall's resistance lets through), and in `worst_at` that place; 0
// without places.  The flow beside it is the discharge of the rest of the
// model there, or its median over the places if that is larger: a place of
// little flow, or a sink's singular flow at one place, does not set the
// scale.  Evaluates the whole field at each place, the places on the
// core's threads (command/parallel.h); call it outside a pass, after the
// passes.
double wall_places_worst_share(int layer, const WallPlace* places, int count, PointDp& worst_at);

// The solve's message that wall `number` of the layer passes water between
// its control points: its worst place, the share, and `remedy` (a line
// that ends with "+++").
void wall_passing_report(const char* wall, int number, int layer, double share, PointDp at, const char* remedy);
