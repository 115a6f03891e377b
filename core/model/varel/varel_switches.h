// Where the side kernels of a varel contour change form
// (varel/varel_kernels.h).
//
// Each side of a contour's polygon takes, for its cone parts (the varels'),
// a Laurent series in 1/Z (Z the side's local coordinate, -1 and +1 at its
// vertices) beyond |Z| = `far_radius`, and for its constant part beyond
// |Z| = `contour_far_radius`; inside, the near forms (fitted series in the
// approximate mode, the node series or the closed form in the exact mode).
// The series lengths fall with |Z| (varel_far_count,
// varel_contour_far_count), each dropped term a step below what the series
// leaves at its circle.
#pragma once

#include "numeric/switch_places.h"

// The two circles of each side of contour c (1..contour total), in model
// coordinates, the cone's then the constant part's, side by side; up to
// `capacity`.  Their number (0 for no such contour).
int varel_switch_places(int c, SwitchPlace* places, int capacity);
