// Where the superblocks change the form of the field (solve/superblock.h).
//
// With the superblocks in use a point of a box sums the elements listed
// near the box exactly and the rest through the box's expansion; across a
// border between two boxes, and across the window's edge into the infinity
// box, the elements summed exactly and the series change.  Each side steps
// by the truncation of the two series there (the fringe takes out the
// elements whose series fail at the box's points, summed exactly instead).
#pragma once

#include "numeric/switch_places.h"

// The borders between the boxes (the inner lines of the grid, full
// length) and the window's four edges, in model coordinates; up to
// `capacity`.  Their number (0 without a grid of boxes).
int sblock_switch_places(SwitchPlace* places, int capacity);
