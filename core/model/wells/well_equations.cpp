// The well equation group.
//
// Unknowns, in every phase in this order: for each layer, its
// head-specified wells, then the multi-aquifer wells whose top layer it
// is, each with its entries from the top layer down.  Rows: one potential
// condition at the screen of each head-specified well; for a multi-aquifer
// well of n layers, n - 1 equal-head rows and one row that adds its entries
// up to its total discharge.  Rows and unknowns are equal in number: the
// wells form one square block.
//
// The control point of a well is the point of its screen at the radius in
// the +x direction, formed in single precision like the table.  There the
// well's own unit potential is 0 (the kernel is 0 on the radius), so a head
// condition fixes the potential of everything else at the screen.
#include "wells/well_equations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "aquifer/aquifer.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "framework/equation_group.h"
#include "framework/field.h"
#include "given/reference.h"
#include "solve/solve.h"
#include "wells/wells.h"

namespace {

struct WellGroupState {
  // The total-discharge rows of the last phase A (an empty range: none).
  int first_total_row = 1;
  int last_total_row = 0;
} g_wells;

PointSp control_point(int k) { return well_z(k) + PointSp(well_radius(k), 0.0f); }
PointDp widen(PointSp z) { return PointDp(z.real(), z.imag()); }

// Calls `visit(entry, layer_of_entry, maq_ordinal)` for every unknown in
// the group's order; maq_ordinal is the number of the entry's
// multi-aquifer well among all of them (0 for a head-specified well).
template <typename Visit>
void for_each_unknown(int layers, Visit visit) {
  int maq = 0;
  for (int layer = 1; layer <= layers; ++layer) {
    for (int i = 1; i <= well_count_head(layer); ++i) visit(well_list_head(i, layer), layer, 0);
    for (int i = 1; i <= well_count_maq(layer); ++i) {
      const int first = well_list_maq(i, layer);
      ++maq;
      for (int j = 0; j < well_maq_layers(first); ++j) visit(first + j, layer + j, maq);
    }
  }
}

// The potential of head h at z in the layer less what the elements of
// given strength put there.
double known_potential(int layer, double head, PointDp z) {
  return zone_potential_of_head(layer, head, z) - field_omega_given_dp(layer, z).real();
}

void well_setup(EqSystem& s, int first, int last, int& count) {
  for (int layer = first; layer <= last; ++layer) {
    for (int i = 1; i <= well_count_head(layer); ++i) {
      EqControlPoint p;
      p.z1 = widen(control_point(well_list_head(i, layer)));
      p.l1 = layer;
      p.l2 = layer;
      eq_add_control_point(s, count, p);
    }
    for (int i = 1; i <= well_count_maq(layer); ++i) {
      well_maq_control_value(i, layer);
      const int k = well_list_maq(i, layer);
      const int n = well_maq_layers(k);
      const int bottom = layer + n - 1;
      for (int j = 0; j < n - 1; ++j) {
        // T(bottom) (Phi_j - Phi_j(h)) = T(j) (Phi_bottom - Phi_bottom(h)):
        // the head departs from the mean head alike in every layer.
        EqControlPoint p;
        p.z1 = widen(control_point(k + j));
        p.z2 = p.z1;
        p.l1 = layer + j;
        p.l2 = bottom;
        p.f1 = well_maq_transmissivity(k + n - 1);
        p.f2 = well_maq_transmissivity(k + j);
        p.kind = -kEqPotential;
        eq_add_control_point(s, count, p);
      }
    }
  }
  g_wells.first_total_row = count + 1;
  for (int layer = first; layer <= last; ++layer) {
    for (int i = 1; i <= well_count_maq(layer); ++i) {
      EqControlPoint p;
      p.z1 = widen(well_z(well_list_maq(i, layer)));
      p.z2 = p.z1;
      p.l1 = layer;
      p.l2 = 0;
      p.f2 = 0.0;
      p.kind = kEqSum;
      eq_add_control_point(s, count, p);
    }
  }
  g_wells.last_total_row = count;
  eq_close_square_block(s, count);
}

void well_known(EqSystem& s, int& count) {
  for (int layer = 1; layer <= s.layers; ++layer) {
    for (int i = 1; i <= well_count_head(layer); ++i) {
      const int k = well_list_head(i, layer);
      eq_put_known(s, count, known_potential(layer, well_value(k), widen(control_point(k))));
    }
    for (int i = 1; i <= well_count_maq(layer); ++i) {
      const int k = well_list_maq(i, layer);
      const int n = well_maq_layers(k);
      const double head = well_maq_head(k);
      for (int j = 0; j < n - 1; ++j) {
        const int row = std::min(count + 1, kEqMaxRows);
        const PointDp z = s.z1[row];
        const double value = s.f1[row] * known_potential(layer + j, head, z) -
                             s.f2[row] * known_potential(layer + n - 1, head, z);
        eq_put_known(s, count, value);
      }
    }
  }
  for (int layer = 1; layer <= s.layers; ++layer)
    for (int i = 1; i <= well_count_maq(layer); ++i) eq_put_known(s, count, well_maq_discharge(well_list_maq(i, layer)));
}

void well_row(EqSystem& s, int i, int& count, double&) {
  const EqCondition kind = eq_condition(s, i);
  const PointSp z1(s.z1[i]);
  const PointSp z2(s.z2[i]);
  // The total-discharge row of the m-th multi-aquifer well is row
  // first_total_row + m - 1; its entries, and no other well's, add up.
  const int own_maq = (kind == kEqSum && i >= g_wells.first_total_row && i <= g_wells.last_total_row)
                          ? i - g_wells.first_total_row + 1
                          : -1;
  for_each_unknown(s.layers, [&](int k, int layer, int maq) {
    double inf1 = 0.0;
    double inf2 = 0.0;
    const bool at_first = layer == s.l1[i];
    const bool at_second = eq_is_difference(s, i) && layer == s.l2[i];
    switch (kind) {
      case kEqPotential:
        if (at_first) inf1 = well_omega_unit(z1, k).real();
        if (at_second) inf2 = well_omega_unit(z2, k).real();
        break;
      case kEqStream:
        if (at_first) inf1 = well_omega_unit(z1, k).imag();
        if (at_second) inf2 = well_omega_unit(z2, k).imag();
        // A difference of the stream function in one layer is the flow
        // across the segment z2-z1: without the jump of the well's cut.
        if (at_first && eq_row_is_flow_across(s, i)) inf1 += well_psi_cut_unit(z2, z1, k);
        break;
      case kEqDischargeNormal:
      case kEqDischargeAlong:
        if (at_first) {
          // The flux conditions: the imaginary part (the flow across,
          // negated) or the real part (the flow along) of W times the
          // row's direction.
          const PointDp w = widen(well_discharge_unit(z1, well_z(k), well_radius(k))) * s.z2[i];
          inf1 = kind == kEqDischargeNormal ? w.imag() : w.real();
        }
        break;
      case kEqSum:
        if (maq > 0 && maq == own_maq) inf1 = 1.0;
        break;
      case kEqNone:
        break;
    }
    eq_put_column(s, count, inf1, inf2);
  });
  s.rowflag[i] = false;
}

void well_store(const EqSystem& s, int& count) {
  for_each_unknown(s.layers, [&](int k, int, int) { well_discharge_set(k, static_cast<float>(eq_take_solution(s, count))); });
}

// A well's point conflicts with another well's of the same condition (but
// not where both are equal-head rows of one well to the same layer) and
// with a line-sink's or a double root's.
bool point_coincides(const EqSystem& s, int i, EqFamily other, int j) {
  const bool same_sign = s.kind[i] == s.kind[j];
  if (other == kEqWell) return same_sign && !(s.kind[i] == -kEqPotential && s.l2[i] == s.l2[j]);
  return (other == kEqLinesink || other == kEqDroot) && same_sign;
}
std::string point_named(const EqSystem&, int, int number) { return "WELL NR " + fmt_i(number, 4) + " AT "; }

}  // namespace

int well_control_count() {
  int count = 0;
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) count += well_count_head(layer) + well_count_maq(layer);
  return count;
}

void well_maq_control_value(int n, int top_layer) {
  // Positive only once a pass of the model as it stands completed (not
  // during the check of coinciding control points, nor in the first pass
  // after a change): from then on the heads come from the solution.
  if (solve_passes_since_change() > 0) well_maq_computed_heads_set(true);
  const int k = well_list_maq(n, top_layer);
  const int layers = well_maq_layers(k);
  if (layers < 1) return;
  const PointSp zc = control_point(k);
  const bool computed = well_maq_computed_heads();
  float sum = 0.0f;
  for (int j = 0; j < layers; ++j)
    sum += computed ? field_head_sp(top_layer + j, zc) : ref_head_get(top_layer + j);
  const float head = sum / static_cast<float>(layers);
  for (int j = 0; j < layers; ++j) {
    well_maq_head_set(k + j, head);
    well_maq_transmissivity_set(k + j, zone_transmissivity_sp(top_layer + j, head, zc));
  }
}

void well_eq_report(bool& ok, double accuracy) {
  ok = true;
  if (well_maq_entries() == 0) return;
  int wells = 0;
  double largest = 0.0;
  double sum = 0.0;
  bool finite = true;
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    for (int i = 1; i <= well_count_maq(layer); ++i) {
      const int k = well_list_maq(i, layer);
      const int n = well_maq_layers(k);
      const PointDp zc = widen(control_point(k));
      const double bottom_head = field_head_dp(layer + n - 1, zc);
      ++wells;
      for (int h = layer; h < layer + n; ++h) {
        const double head = field_head_dp(h, zc);
        const double above_base = std::fabs(head - zone_base(h, zc));
        // A layer dry at the well counts by how far its head is from the
        // base, not by the heads of the wet layers.
        const double error = above_base <= accuracy ? above_base : std::fabs(bottom_head - head);
        sum += error;
        finite = finite && std::isfinite(error);
        largest = std::max(largest, error);
      }
    }
  }
  if (!finite) largest = std::numeric_limits<double>::quiet_NaN();
  // A comparison with an error that is not a number is false: it counts as
  // no convergence.
  if (!(largest <= accuracy)) ok = false;
  if (wells == 0) return;
  msg_put(1, fmt_i(wells, 6) + " MAQ-WELLS:");
  msg_put(2, "MAX ERR, RQRD ACC, AV ERR " + fmt_e(largest, 13, 5, 1) + fmt_e(accuracy, 13, 5, 1) +
                 fmt_e(sum / wells, 13, 5, 1));
  msg_write(kMsgOutput, 2);
  if (!finite) eq_report_not_a_number("A MULTI-AQUIFER WELL");
}

void well_eq_rows_get(int& first, int& last) {
  first = g_wells.first_total_row;
  last = g_wells.last_total_row;
}

void well_eq_rows_set(int first, int last) {
  g_wells.first_total_row = first;
  g_wells.last_total_row = last;
}

const EqGroup& well_eq_group() {
  static const EqGroup group = [] {
    EqGroup g;
    g.control_count = well_control_count;
    g.setup = well_setup;
    g.known = well_known;
    g.row = well_row;
    g.store = well_store;
    g.report = well_eq_report;
    g.coincides = point_coincides;
    g.describe_point = point_named;
    return g;
  }();
  return group;
}
