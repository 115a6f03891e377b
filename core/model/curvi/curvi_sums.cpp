// The curvilinear terms of the field functions: potential and discharge of
// the strings of one layer, in three groupings (given strengths, solved
// strengths, all at once for the superblock mode).
#include <algorithm>
#include <cmath>

#include "curvi/curvi.h"
#include "curvi/curvi_elements.h"
#include "curvi/curvi_far_tables.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_steps.h"
#include "curvi/curvi_tables.h"
#include "framework/flow_places.h"
#include "numeric/numeric.h"

namespace {

enum class Group { given, solved };

bool elements_in(Group g, int kind) { return g == Group::given ? kind == kCurviGiven : kind != kCurviGiven; }
bool q_term_in(Group g, int kind) {
  if (g == Group::given) return kind == kCurviQDrain || kind == kCurviGiven;
  return kind == kCurviHead || kind == kCurviLeftDischarge || kind == kCurviResistance ||
         kind == kCurviMultiResistance;
}

PointDp kernel_term(PointDp z, int e, bool discharge) {
  if (curvi_get_element_tip(e)) return discharge ? curvi_tip_discharge(z, e) : curvi_tip_potential(z, e);
  return discharge ? curvi_element_discharge(z, e) : curvi_element_potential(z, e);
}

// The far tables' entry that a term of element e may take (beyond its
// switch circle), or null: none for an element with a crossing step whose
// entry does not hold the steps' series.  The
// tables' view and the crossing steps' table are taken once for a sum; an
// element without a crossing step needs no other look-up.
const CurviFarShape* far_shape(const CurviFarView& view, const int* crossings, int e) {
  const CurviFarShape* shape = curvi_far_entry(view, e);
  if (shape == nullptr) return nullptr;
  return !shape->steps && e < kCurviMaxNodes && crossings[e] != 0 && curvi_crossing_step(e) != 0 ? nullptr : shape;
}

const CurviFarShape* far_shape(int e) { return far_shape(curvi_far_view(), curvi_crossing_firsts(), e); }

PointDp element_term(PointDp z, int e, bool discharge) {
  if (const CurviFarShape* shape = far_shape(e)) {
    PointDp value;
    bool far = false;
    curvi_far_block(&shape, 1, z, discharge, &value, &far);
    if (far) return value;
  }
  return kernel_term(z, e, discharge);
}

// The terms of elements added to a sum in the order they are taken: those
// of the far tables' entries beyond their switch circles a block at a
// time, across the strings, tips and regular elements in blocks of their
// own (each form's steps apart), the others by the kernels.  Each
// element's term is its own bits at any place of a block, and the sum
// takes them in the elements' order: the bits of a sum of one element at a
// time.  An element without strength (CurviFarShape::silent) adds nothing.
class ElementSum {
 public:
  ElementSum(PointDp& sum, PointDp z, bool discharge)
      : sum_(sum), z_(z), discharge_(discharge), view_(curvi_far_view()), crossings_(curvi_crossing_firsts()) {}
  ElementSum(const ElementSum&) = delete;
  ElementSum& operator=(const ElementSum&) = delete;
  ~ElementSum() { flush(); }

  void add(int e) {
    if (const CurviFarShape* entry = curvi_far_entry(view_, e); entry != nullptr && entry->silent) return;
    element_[count_] = e;
    lane_[count_] = -1;
    if (const CurviFarShape* s = far_shape(view_, crossings_, e)) {
      const int g = s->tip ? 1 : 0;
      form_[count_] = g;
      lane_[count_] = lanes_[g];
      shape_[g][lanes_[g]++] = s;
    }
    if (++count_ == kHeld) flush();
  }
  // Elements first..last that `takes` admits, in their order.
  template <typename Takes>
  void add_run(int first, int last, Takes takes) {
    for (int e = first; e <= last; ++e)
      if (takes(e)) add(e);
  }
  // Adds the terms taken so far to the sum (before any other term joins
  // it).
  void flush() {
    if (count_ == 0) return;
    for (int g = 0; g < 2; ++g)
      for (int j = 0; j < lanes_[g]; j += kCurviFarBlock)
        curvi_far_block(shape_[g] + j, std::min(kCurviFarBlock, lanes_[g] - j), z_, discharge_, value_[g] + j,
                        far_[g] + j);
    for (int k = 0; k < count_; ++k) {
      const int j = lane_[k];
      sum_ += j >= 0 && far_[form_[k]][j] ? value_[form_[k]][j] : kernel_term(z_, element_[k], discharge_);
    }
    count_ = lanes_[0] = lanes_[1] = 0;
  }

 private:
  // The most elements held before their terms join the sum: three blocks.
  static constexpr int kHeld = 3 * kCurviFarBlock;
  PointDp& sum_;
  const PointDp z_;
  const bool discharge_;
  const CurviFarView view_;
  const int* const crossings_;
  int count_ = 0;
  int lanes_[2] = {0, 0};
  int element_[kHeld];
  int form_[kHeld];
  int lane_[kHeld];
  const CurviFarShape* shape_[2][kHeld];
  // The blocks' terms, kept from flush to flush (not cleared for each).
  PointDp value_[2][kHeld];
  bool far_[2][kHeld];
};

constexpr auto every_element = [](int) { return true; };

PointDp q_term(PointDp z, int s, bool discharge) {
  const int e = curvi_get_string_q_element(s);
  const double q = curvi_get_string_discharge(s);
  return q * (discharge ? curvi_q_term_discharge(z, e) : curvi_q_term_potential(z, e));
}

PointDp group_sum(Group g, int layer, PointDp z, bool discharge) {
  PointDp sum{};
  {
    ElementSum elements(sum, z, discharge);
    for (int s = 1; s <= curvi_get_string_count(); ++s) {
      if (curvi_get_string_layer(s) != layer) continue;
      const int kind = curvi_get_string_sink_type(s);
      if (elements_in(g, kind)) {
        const int f = curvi_get_string_first_element(s);
        elements.add_run(f, f + curvi_get_string_element_count(s) - 1, every_element);
      }
      if (q_term_in(g, kind)) {
        elements.flush();
        sum += q_term(z, s, discharge);
      }
    }
  }
  return sum;
}

// Everything of the layer: the end (tip) elements and discharge terms
// first, then the regular elements.
PointDp all_sum(int layer, PointDp z, bool discharge) {
  PointDp sum{};
  const int count = curvi_get_string_count();
  for (int s = 1; s <= count; ++s) {
    if (curvi_get_string_layer(s) != layer) continue;
    const int f = curvi_get_string_first_element(s);
    const int last = f + curvi_get_string_element_count(s) - 1;
    if ((discharge || curvi_get_string_open_flag(s)) && last >= f) {
      if (curvi_get_element_tip(f)) sum += element_term(z, f, discharge);
      if (last != f && curvi_get_element_tip(last)) sum += element_term(z, last, discharge);
    }
    if (curvi_get_string_flag(s, 2)) sum += q_term(z, s, discharge);
  }
  {
    ElementSum elements(sum, z, discharge);
    for (int s = 1; s <= count; ++s) {
      if (curvi_get_string_layer(s) != layer) continue;
      const int f = curvi_get_string_first_element(s);
      elements.add_run(f, f + curvi_get_string_element_count(s) - 1, [](int e) { return !curvi_get_element_tip(e); });
    }
  }
  return sum;
}

}  // namespace

double curvi_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group) {
  // The elements' own logarithms have their cuts on the elements (the arc,
  // and the chord inside it); the discharge terms' point sinks have theirs
  // outside.
  const Group g = group == StrengthGroup::given ? Group::given : Group::solved;
  double sum = 0.0;
  for (int s = 1; s <= curvi_get_string_count(); ++s)
    if (curvi_get_string_layer(s) == layer && q_term_in(g, curvi_get_string_sink_type(s)))
      sum += curvi_get_string_discharge(s) * curvi_q_term_psi_cut(za, zb, curvi_get_string_q_element(s));
  return sum;
}

PointDp curvi_group_omega(int layer, PointDp z, StrengthGroup group) {
  return group_sum(group == StrengthGroup::given ? Group::given : Group::solved, layer, z, false);
}

PointDp curvi_group_discharge(int layer, PointDp z, StrengthGroup group) {
  return group_sum(group == StrengthGroup::given ? Group::given : Group::solved, layer, z, true);
}

void curvi_flow_places(int layer, StrengthGroup group, FlowPlaces& places) {
  const Group g = group == StrengthGroup::given ? Group::given : Group::solved;
  const PointDp za = places.za, zb = places.zb;
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    if (curvi_get_string_layer(s) != layer || !elements_in(g, curvi_get_string_sink_type(s))) continue;
    const int f = curvi_get_string_first_element(s);
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e) {
      const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
      const double L = std::abs(z2 - z1);
      // The kernels take a point within their tolerances (1e-4 of the
      // element in its own coordinates) as on the element: the band is
      // wider than that.
      const double band = 4.0 * kCurviNodeTolerance * L + flow_band_dp(za, zb);
      const PointDp gamma = curvi_get_gamma(e);
      if (curvi_get_element_tip(e) || curvi_get_element_straight(e) || gamma == PointDp()) {
        places.add_line(z1, z2, band);
        continue;
      }
      // The element is the curve where zeta = Z + gamma (Z^2 - 1) is real
      // in [-1, 1] (Z the chord coordinate); along the segment Z = A + t B,
      // and Im zeta is a quadratic c0 + c1 t + c2 t^2.
      const PointDp A = num_line_local(za, z1, z2), B = num_line_local(zb, z1, z2) - A;
      double roots[2], c[3];
      const int n = curvi_arc_line_roots(gamma, A, B, roots, c);
      for (int k = 0; k < n; ++k) {
        const double t = roots[k];
        const PointDp Z = A + t * B;
        const PointDp zeta = Z + gamma * (Z * Z - 1.0);
        if (std::fabs(zeta.real()) > 1.0 + 4.0 * kCurviNodeTolerance) continue;
        const double slope = std::fabs(c[1] + 2.0 * c[2] * t);
        if (!(slope > 0.0)) continue;
        places.add_crossing(t, band * 2.0 / L * std::abs(1.0 + 2.0 * gamma * Z) / slope);
      }
    }
  }
}

PointDp curvi_string_discharge(int s, PointDp z) {
  PointDp sum{};
  const int f = curvi_get_string_first_element(s);
  {
    ElementSum elements(sum, z, true);
    elements.add_run(f, f + curvi_get_string_element_count(s) - 1, every_element);
  }
  if (curvi_get_string_flag(s, 2)) sum += q_term(z, s, true);
  return sum;
}

PointDp curvi_potential_sum(int layer, PointDp z) { return group_sum(Group::given, layer, z, false); }
PointDp curvi_potential_sum_b(int layer, PointDp z) { return group_sum(Group::solved, layer, z, false); }
PointDp curvi_potential_sum_c(int, int layer, PointDp z) { return all_sum(layer, z, false); }
PointDp curvi_discharge_sum(int layer, PointDp z) { return group_sum(Group::given, layer, z, true); }
PointDp curvi_discharge_sum_b(int layer, PointDp z) { return group_sum(Group::solved, layer, z, true); }
PointDp curvi_discharge_sum_c(int, int layer, PointDp z) { return all_sum(layer, z, true); }

void curvi_box_assign(int, int, PointSp, float, float, int, PointDp*, PointDp*, int&) {}
