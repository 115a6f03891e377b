// A varel as the core reads it back to its front end (core_varel_get_given
// and the like, bridge/core_calls.h): the type that both sides of the bridge
// share, beneath the core.
//
// Labels come as 16 character codes; the point is at map coordinates once
// the bridge hands it over.
#pragma once

#include <complex>
#include <cstdint>

struct VarelElementView {
  int layer = 0;
  int top = 0;        // 1 on the top (boundary 1), else 0
  int boundary = 0;   // leaky: the separating boundary
  std::complex<double> point;
  int at_data = 0;
  int off = 0;
  double resistance = 0.0;
  double head = 0.0;
  double thickness = 0.0;
  double porosity = 0.0;
  double strength = 0.0;
  int polygon = 0;
  // On a contour whose strengths estimation points fix: its rank among the
  // varels of those contours (1, 2, ... in the core's order); else 0.
  int estimated = 0;
  int32_t label[16] = {};
  int length = 16;
};
