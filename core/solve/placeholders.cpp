// Stand-ins for the solution modules until they are built.
#include "solve/equation_group.h"
#include "solve/solve.h"

namespace {
// A family that is not built yet: no control points, no unknowns, no
// report.
const EqGroup& empty_group() {
  static const EqGroup group;
  return group;
}
}  // namespace

const EqGroup& varel_eq_group() { return empty_group(); }
const EqGroup& arel_eq_group() { return empty_group(); }
