// The misfit of a family's conditions at its control points, as its
// control-point check found it: what the summary sweep and the tests read.
#pragma once

#include <algorithm>
#include <cmath>

// Over the rows that compare a specified with a computed value: `worst` the
// largest |specified - computed| of a row, `scale` the largest magnitude of
// the compared values (and of the values they stand beside), `rows` the
// number of rows compared.  worst / scale is the relative misfit of the
// conditions; rows 0 when the check compared none.
struct CheckConditionMisfit {
  double worst = 0.0;
  double scale = 0.0;
  int rows = 0;
  double relative() const { return scale > 0.0 ? worst / scale : worst; }
  // One row: specified and computed, and a further magnitude that gives
  // the row its scale (0 when the two values give it).
  void add(double specified, double computed, double magnitude = 0.0);
};

inline void CheckConditionMisfit::add(double specified, double computed, double magnitude) {
  worst = std::max(worst, std::fabs(specified - computed));
  scale = std::max({scale, std::fabs(specified), std::fabs(computed), std::fabs(magnitude)});
  ++rows;
}
