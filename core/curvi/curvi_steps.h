// Steps of curvilinear walls at zone sides.
//
// Where a leaky or impermeable string crosses the side of an aquifer zone
// across which the transmissivity changes from T1 to T2, the head on either
// bank is continuous across the side, so that the wall's potential jump
// must change there in the ratio T2/T1 (elements/wall_zones.h).  A string's
// strength is continuous from element to element, its neighbours sharing
// the value of each node; at a node that lies on such a side the element
// after the node takes the node's value times T2/T1 instead, while the
// slope goes on.  The zone side is cut at the node (Family::kinked_lines),
// and the zone doublets' strengths step there by as much the other way
// (the step rows of the zone doublets), so that the flow stays finite.
//
// A string that crosses a side between its nodes cannot step there; the
// solve says so for each such wall.
//
// The table is made before every solve from the strings and zones as they
// are; the routines that read it are safe to call from any number of
// threads while it does not change.
#pragma once

#include "command/types.h"

// At most this many steps in all; beyond, the further crossings take none
// (the solve says so).
inline constexpr int kCurviMaxSteps = 200;

struct CurviStep {
  PointDp at;         // the point on the zone side (the node, put onto the side)
  int string = 0;
  int node = 0;
  double ratio = 1.0;  // T after the node / T before it, along the string
  double length = 0.0; // the shorter of the two elements' chords
};

// Makes the table from the strings and zones as they are.
void curvi_steps_update();
// No steps, and no heads (the model reset).
void curvi_steps_clear();
// Where the thickness or base changes across the side, a step's ratio is
// that of the transmissivities at the mean head of the wall's banks there
// (elements/wall_zones.h): each pass of a solve takes those heads from the
// field of the last (and the steps anew), once for each pass number `pass`
// (0: each call); the updates between passes keep them.
void curvi_steps_take_heads(int pass = 0);
int curvi_step_count();
const CurviStep& curvi_step(int k);  // k = 1..count
// The factor of the value of node m on element e, which starts at m: the
// ratio of a step there, else 1.
double curvi_step_factor(int e);
// True when string s crosses a zone side where it cannot step (between its
// nodes, at a tip, where no zone doublet ends, beyond the table): `at` the
// first such place.
bool curvi_step_missing(int s, PointDp& at);
