// Where the influence of an area element changes form.
//
// Its potential takes a ten-term Laurent series about the corner average
// beyond `far_factor` times its first side from it, and within the corner
// tolerance of a corner a form without the logarithms singular there; its
// discharge is one closed form, taken on the tolerance's circle about a
// corner for the points inside it (arel_corner_rim).  In superblock boxes
// the element is summed by parts (its four sides and its net sink), each
// side by its closed form or, beyond |Z| = 4 of it (Z the side's local
// coordinate), by its series in 1/Z.
#pragma once

#include "numeric/switch_places.h"

// The side series of the superblock form hold beyond |Z| of twice the
// superblock far factor, but no nearer than this.
inline constexpr double kArelSideSeriesReach = 4.0;
double arel_side_series_reach();

// The circles of element n (1..count) in model coordinates: the far
// circle, the four corners' tolerance circles, the four sides' series
// circles of the superblock form; up to `capacity`.  Their number (0 for
// no such element).
int arel_switch_places(int n, SwitchPlace* places, int capacity);
