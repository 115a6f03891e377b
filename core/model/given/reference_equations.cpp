// The reference group: one unknown per layer, the constant that the
// layer's complex potential carries, fixed by the condition that the head
// at the layer's reference point equals its reference head.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "aquifer/aquifer.h"
#include "framework/equation_group.h"
#include "framework/field.h"
#include "given/reference.h"

namespace {

int ref_control_count() { return aquifer_layer_count(); }

void ref_setup(EqSystem& s, int first, int last, int& count) {
  for (int layer = first; layer <= last; ++layer) {
    PointSp point;
    float head = 0.0f;
    ref_point_get(layer, point, head);
    EqControlPoint p;
    p.z1 = PointDp(point);
    p.l1 = layer;
    p.l2 = layer;
    eq_add_control_point(s, count, p);
  }
  eq_close_square_block(s, count);
}

// The potential of the reference head at the reference point less what the
// elements of given strength put there.
void ref_known(EqSystem& s, int& count) {
  for (int layer = 1; layer <= s.layers; ++layer) {
    PointSp point;
    float head = 0.0f;
    ref_point_get(layer, point, head);
    const PointDp z(point);
    PointDp given;
    given = field_omega_given_dp(layer, z);
    eq_put_known(s, count, zone_potential_of_head(layer, head, z) - given.real());
  }
}

// A layer constant adds 1 to the potential everywhere in its layer and
// nothing to the stream function or the discharge.
void ref_row(EqSystem& s, int i, int& count, double&) {
  s.rowflag[i] = false;
  const bool potential = eq_condition(s, i) <= kEqPotential;
  for (int layer = 1; layer <= s.layers; ++layer) {
    const double inf1 = (potential && layer == s.l1[i]) ? 1.0 : 0.0;
    const double inf2 = (potential && eq_is_difference(s, i) && layer == s.l2[i]) ? 1.0 : 0.0;
    eq_put_column(s, count, inf1, inf2);
  }
}

// The rows take the elements of solved strength as zero, as they are in a
// model entered anew.  After a reset of a solved model they still hold the
// strengths of its last solve: each layer's constant (its own row alone
// holds it) is taken so that the reference head holds with them too, and
// the next pass starts from a field that meets its reference point whatever
// the solves before.  Strengths whose sum the constant cannot hold leave it
// as the rows give it: the pass that follows refuses them itself.
void ref_solution_adjust(const EqSystem& s, double* row, int n) {
  for (int layer = 1; layer <= n && layer <= s.layers; ++layer) {
    PointSp point;
    float head = 0.0f;
    ref_point_get(layer, point, head);
    const PointDp z(point);
    const double solved =
        field_omega_dp(layer, z).real() - field_omega_given_dp(layer, z).real() - ref_constant_get(layer);
    const double constant = row[layer - 1] - solved;
    if (std::abs(constant) <= std::numeric_limits<float>::max()) row[layer - 1] = constant;
  }
}

void ref_store(const EqSystem& s, int& count) {
  for (int layer = 1; layer <= s.layers; ++layer)
    ref_constant_set(layer, eq_take_solution(s, count));
}

// A reference point conflicts with a point of a well, a line-sink or a
// double root of the same condition.
bool point_coincides(const EqSystem& s, int i, EqFamily other, int j) {
  const bool sink = other == kEqWell || other == kEqLinesink || other == kEqDroot;
  return sink && s.kind[i] == s.kind[j];
}
std::string point_named(const EqSystem&, int, int) { return "REFERENCE POINT AT "; }

}  // namespace

const EqGroup& ref_eq_group() {
  static const EqGroup group = [] {
    EqGroup g;
    g.control_count = ref_control_count;
    g.setup = ref_setup;
    g.known = ref_known;
    g.row = ref_row;
    g.solution_adjust = ref_solution_adjust;
    g.store = ref_store;
    // The strengths are held in single precision: the layer constants are
    // those that meet the reference heads with them.
    g.after_store = ref_constants_meet_reference;
    g.coincides = point_coincides;
    g.describe_point = point_named;
    return g;
  }();
  return group;
}
