// Where the influence functions of a line-sink change form.
//
// A line-sink's potential and discharge are a closed form near it
// (linesink_influence.cpp) and a series in 1/Z^2 beyond the far
// circle |Z| = kLinesinkFarRadius (Z its local coordinate, -1 and +1 at its
// ends): there the closed form's two end terms, each about |Z| ln |Z|,
// cancel to about 2 ln |Z| and single precision would keep only a few
// digits of their difference.  Its potential's end terms
// (Z -+ 1) ln(Z -+ 1) are taken as their limit 0 within kLinesinkEndTerm
// (in halves of the element) of each end, where they are below single
// precision of the potential.  The discharge is unbounded at the ends
// (like ln of the distance): a point within a hundred-thousandth of a metre
// of one is moved off it, which is no switch of form but a stand-in for a
// value the field does not have.
#pragma once

#include "numeric/switch_places.h"

inline constexpr float kLinesinkEndTerm = 1.0e-4f;
// The largest double-precision x^2 + y^2 whose root is not above
// kLinesinkEndTerm (the kernels compare the sum of squares, which tells
// what the root would; a test checks the bound).
inline constexpr double kLinesinkEndTermBound = static_cast<double>(kLinesinkEndTerm) * kLinesinkEndTerm;
// The far circle, in halves of the element about its midpoint.  Inside it
// the closed form loses about |Z| roundings of its value (4 at the
// circle); outside the series of kLinesinkFarTerms terms leaves below
// 4^-16 of it.
inline constexpr double kLinesinkFarRadius = 4.0;
inline constexpr int kLinesinkFarTerms = 8;

// The circles of the end terms of line-sink n (1..count) and its far
// circle in model coordinates, up to `capacity`; their number (0 for no
// such line-sink).
int linesink_switch_places(int n, SwitchPlace* places, int capacity);
