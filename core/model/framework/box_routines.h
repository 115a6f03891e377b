// The superblock's capacities and the routines by which a family joins its
// build (solve/superblock.h holds the grid, the build and the far sums):
// the family descriptor names them.
#pragma once

#include "command/types.h"
#include "framework/capacities.h"

inline constexpr int kSblockMaxColumns = 10;
inline constexpr int kSblockMaxRows = 10;
inline constexpr int kSblockMaxBoxes = kModelMaxSuperblockBoxes;
inline constexpr int kSblockMaxTerms = 50;
inline constexpr int kSblockLayers = kModelMaxLayers;

// A family's box routine, called by sblock_init for every layer from 1 up
// and, within a layer, for every box after the box's coefficients were
// cleared: it lists the family's near elements of the layer with the box
// and adds the far ones, times their strengths, to `coefficients` (N =
// `terms` entries, the series forms above about `centre` with the scales
// `local_scale` = r and `far_scale` = R).  `work` holds kSblockMaxTerms + 1
// scratch coefficients.  On an overflow of its near list it writes its own
// error line and sets `error` nonzero; the build then stops.
using SblockBoxRoutine = void (*)(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                                  PointDp* work, PointDp* coefficients, int& error);

// The fringe of a box.
//
// A box's series of a far element converges as the powers of a ratio t: at
// a point z of an ordinary box, |z - zc| over the distance from the centre
// to the element's nearest point; at a point of the infinity box, the
// distance from its centre to the element's farthest point over |z - zc|.
// N terms give the element's discharge with a relative error of t^(N-1)
// (a point sink exactly so), its potential somewhat better.  The near and
// far tests measure the distance in the element's own size, so a small
// element just beyond the circle of a box, or just inside the circle of the
// window, is expanded although t comes close to 1 at the box's corners (or
// just outside the window): an element of 5 a few metres beyond the corner
// of a box of 100 is off by 5 to 10 % there.  Listing such elements near
// the box would make every point of the box pay for them.
//
// The far elements whose t^(N-1) passes 5e-5 at some point of the box form
// its fringe: the builder keeps each one's share of the box's series, and a
// far field evaluated where t^(N-1) of a fringe element passes 5e-5 takes
// that share out and adds the element exactly instead, on the branches of
// its logarithms that the series takes (the stream function is the
// series' inside the box, without the element's own cut).  Points nearer
// the centre (or, in the infinity box, farther out) pay nothing.  The ratio
// is taken no smaller than 1/2, so that few terms do not draw every element
// into the fringe.  The fringe is derived from the near lists, the
// strengths and the geometry: it is built with the expansions and again
// after a solution file gave them.  Its tables hold some 8000 elements; a
// box whose fringe does not fit in them is summed directly.
//
// A family's fringe routine, called by the builder for every layer and box
// after the box routines: every element of the layer that the box's series
// holds (not listed near it) whose nearest and farthest singular points
// the box wants (sblock_fringe_wants) is entered with its unit series
// (sblock_fringe_add).
using SblockFringeRoutine = void (*)(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                                     PointDp* work);
