// Where the influence functions of a line-sink change form.
//
// A line-sink's potential and discharge are one closed form everywhere
// (linesink_influence.cpp); its potential's end terms
// (Z -+ 1) ln(Z -+ 1) are taken as their limit 0 within kLinesinkEndTerm
// (in halves of the element) of each end, where they are below single
// precision of the potential.  The discharge is unbounded at the ends
// (like ln of the distance): a point within a hundred-thousandth of a metre
// of one is moved off it, which is no switch of form but a stand-in for a
// value the field does not have.
#pragma once

#include "numeric/switch_places.h"

inline constexpr float kLinesinkEndTerm = 1.0e-4f;

// The circles of the end terms of line-sink n (1..count) in model
// coordinates, up to `capacity`; their number (0 for no such line-sink).
int linesink_switch_places(int n, SwitchPlace* places, int capacity);
