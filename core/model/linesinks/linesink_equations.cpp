// The line-sink equation group: one unknown per head-specified, resistance
// and multi-resistance line-sink, its strength sigma, and one potential
// condition at its mid point; the line-sinks form one square block.
//
// Head line-sink:      Phi(zm) = Phi(h*).
// Resistance kinds:    Phi(zm) - Phi(h') = C (sigma/w + N) + C (h* - h')/c,
// with C the conductance factor (c T in the linear form, where h' = h*:
// the head difference across the resistance is c (sigma/w + N)), w the
// width, c the resistance in force and N the leakage of the given-strength
// elements at zm through the top of the layer.  The left side's C sigma/w
// is the element's own diagonal term.
//
// Unknown order, the same in every phase: layers 1 .. number of layers;
// within a layer the head, then the resistance, then the multi-resistance
// list, each in list order.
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
#include "linesinks/linesinks.h"
#include "solve/solve.h"

namespace {

constexpr int kSolvedKinds[] = {kLinesinkHead, kLinesinkResistance, kLinesinkMultiResistance};

// Kept from phase A for phase C: the first line-sink row and the number of
// line-sink unknowns, to find each element's own column.
struct LinesinkGroupState {
  int first_row = 0;
  int unknowns = 0;
  // The diagonal term C/w of each resistance unknown's own row, formed
  // before the rows (it keeps the head of the pass for the next one).
  float own_term[kLinesinkCapacity] = {};
} g_group;

PointSp narrow(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }
PointDp widen(PointSp z) { return PointDp(z.real(), z.imag()); }

// Calls f(layer, kind, n) for every unknown of layers 1..layers in order.
template <typename F>
void for_unknowns(int first, int last, F f) {
  for (int layer = first; layer <= last; ++layer)
    for (int kind : kSolvedKinds)
      for (int i = 1; i <= linesink_count_of(kind, layer); ++i) f(layer, kind, linesink_list_of(kind, i, layer));
}

int control_count() {
  int count = 0;
  for_unknowns(1, aquifer_layer_count(), [&](int, int, int) { ++count; });
  return count;
}

// The leakage of the given-strength elements through the top of the layer
// at the control point, taken at the top of the saturated zone.
float given_leakage_at(int layer, PointSp zm) {
  return field_leakage_given_sp(layer, layer, zm, field_sat_top_sp(layer, zm));
}

// The resistance in force for the known value: RES1 of a multi-resistance
// line-sink while its separating head is not below the head (the specified
// one, or the computed one once the conditions are nonlinear).
float resistance_in_force(int layer, int kind, int n) {
  if (kind == kLinesinkResistance) return linesink_resistance(n);
  const float h = linesink_nonlinear() ? field_head_sp(layer, linesink_zmid(n)) : linesink_head(n);
  return linesink_sep_head(n) >= h ? linesink_resistance(n) : linesink_resistance2(n);
}

void setup(EqSystem& s, int first, int last, int& count) {
  g_group.first_row = count + 1;
  g_group.unknowns = 0;
  for_unknowns(first, last, [&](int layer, int, int n) {
    EqControlPoint p;
    p.z1 = widen(linesink_zmid(n));
    p.l1 = layer;
    p.l2 = layer;
    p.kind = kEqPotential;
    eq_add_control_point(s, count, p);
    ++g_group.unknowns;
  });
  eq_close_square_block(s, count);
}

void known(EqSystem& s, int& count) {
  for_unknowns(1, s.layers, [&](int layer, int kind, int n) {
    // In double precision, as the field sums the given elements' terms and
    // as the wells' and walls' conditions take them: the given potential at
    // a far line-sink (the plane's rain taken up tens of kilometres out)
    // reaches hundreds of thousands, whose rounding to single precision
    // would move the head the solve asks for by its share over the
    // transmissivity.
    const PointSp zm = linesink_zmid(n);
    const PointDp at = widen(zm);
    const double given = field_omega_given_dp(layer, at).real();
    if (kind == kLinesinkHead) {
      eq_put_known(s, count, zone_potential_of_head(layer, linesink_head(n), at) - given);
      return;
    }
    const float c = linesink_control_value(layer, n, kind, kConductanceOnly);
    const float previous = linesink_extra_value(n);
    const float leakage = given_leakage_at(layer, zm);
    const double value = zone_potential_of_head(layer, previous, at) - given + leakage * c +
                         c * (linesink_head(n) - previous) / resistance_in_force(layer, kind, n);
    eq_put_known(s, count, value);
  });
}

// The influence of unit strength of line-sink n on the condition of row i.
void influences(const EqSystem& s, int i, int layer, int n, double& inf1, double& inf2) {
  inf1 = inf2 = 0.0;
  const EqCondition kind = eq_condition(s, i);
  const LinesinkShape& shape = linesink_shapes()[n];
  if (kind == kEqPotential || kind == kEqStream) {
    auto part = [kind](PointSp v) { return kind == kEqPotential ? v.real() : v.imag(); };
    if (layer == s.l1[i]) inf1 = part(linesink_omega_of(narrow(s.z1[i]), shape));
    if (eq_is_difference(s, i) && layer == s.l2[i]) inf2 = part(linesink_omega_of(narrow(s.z2[i]), shape));
    // A difference of the stream function in one layer is the flow across
    // the segment z2-z1: without the jump of the line-sink's cut.
    if (layer == s.l1[i] && eq_row_is_flow_across(s, i))
      inf1 += linesink_psi_cut_of(narrow(s.z2[i]), narrow(s.z1[i]), shape);
  } else if ((kind == kEqDischargeNormal || kind == kEqDischargeAlong) && layer == s.l1[i]) {
    // The imaginary part (the flow across, negated) or the real part (the
    // flow along) of W times the row's direction.
    const PointSp w = linesink_discharge_of(narrow(s.z1[i]), shape) * narrow(s.z2[i]);
    inf1 = kind == kEqDischargeNormal ? w.imag() : w.real();
  }
}

// The own terms, in the order of the rows: the conductance factor keeps
// the head of this pass (kConductanceKeepHead).
void before_rows(EqSystem& s) {
  int column = 0;
  for_unknowns(1, s.layers, [&](int layer, int kind, int n) {
    if (column < kLinesinkCapacity)
      g_group.own_term[column] =
          kind == kLinesinkHead ? 0.0f : linesink_control_value(layer, n, kind, kConductanceKeepHead) / linesink_width(n);
    ++column;
  });
}

// The unit potentials of a list at the two points of a row, formed many
// at once: the calling thread's scratch, in its own storage made with the
// thread (as eq_row_columns: nothing is taken at the first use, and there
// is nothing to undo at the thread's end).
struct UnitColumns {
  float re1[kLinesinkCapacity], im1[kLinesinkCapacity], re2[kLinesinkCapacity], im2[kLinesinkCapacity];
};
UnitColumns& unit_columns() {
  static thread_local UnitColumns columns;
  return columns;
}

// Rows of the potential or the stream function: the columns of each list
// from the vector kernels, the values influences() gives one by one.
void potential_row(EqSystem& s, int i, int& count) {
  const int own = i - g_group.first_row;  // the row's place among the line-sink rows
  const EqCondition condition = eq_condition(s, i);
  const bool stream = condition == kEqStream;
  const bool difference = eq_is_difference(s, i);
  const bool across = eq_row_is_flow_across(s, i);
  const PointSp z1 = narrow(s.z1[i]), z2 = narrow(s.z2[i]);
  UnitColumns& u = unit_columns();
  int column = 0;
  for (int layer = 1; layer <= s.layers; ++layer) {
    const bool at_first = layer == s.l1[i], at_second = difference && layer == s.l2[i];
    for (int kind : kSolvedKinds) {
      const int m = linesink_count_of(kind, layer);
      if (at_first) linesink_omega_units_of(kind, layer, z1, u.re1, u.im1);
      if (at_second) linesink_omega_units_of(kind, layer, z2, u.re2, u.im2);
      const float* part1 = stream ? u.im1 : u.re1;
      const float* part2 = stream ? u.im2 : u.re2;
      for (int k = 0; k < m; ++k, ++column) {
        double inf1 = at_first ? static_cast<double>(part1[k]) : 0.0;
        const double inf2 = at_second ? static_cast<double>(part2[k]) : 0.0;
        if (at_first && across)
          inf1 += linesink_psi_cut_of(z2, z1, linesink_shapes()[linesink_list_of(kind, k + 1, layer)]);
        if (kind != kLinesinkHead && column == own && own < g_group.unknowns) inf1 -= g_group.own_term[column];
        eq_put_column(s, count, inf1, inf2);
      }
    }
  }
}

void row(EqSystem& s, int i, int& count, double&) {
  s.rowflag[i] = false;
  const EqCondition condition = eq_condition(s, i);
  if (condition == kEqPotential || condition == kEqStream) {
    potential_row(s, i, count);
    return;
  }
  const int own = i - g_group.first_row;  // the row's place among the line-sink rows
  int column = 0;
  for_unknowns(1, s.layers, [&](int layer, int kind, int n) {
    double inf1 = 0.0, inf2 = 0.0;
    influences(s, i, layer, n, inf1, inf2);
    if (kind != kLinesinkHead && column == own && own < g_group.unknowns) inf1 -= g_group.own_term[column];
    eq_put_column(s, count, inf1, inf2);
    ++column;
  });
}

void store(const EqSystem& s, int& count) {
  for_unknowns(1, s.layers,
               [&](int, int, int n) { linesink_strength_set(n, static_cast<float>(eq_take_solution(s, count))); });
}

// The mismatch of the resistance conditions, relative to the layer's
// average |sigma/w + N|: ((h - h*)/c - sigma/w - N) / average.
void report(bool& ok, double accuracy) {
  linesink_nonlinear_set();
  ok = true;
  double worst = 0.0;
  bool any = false;
  bool finite = true;
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    float sum = 0.0f;
    int number = 0;
    for (int kind : {kLinesinkResistance, kLinesinkMultiResistance}) {
      for (int i = 1; i <= linesink_count_of(kind, layer); ++i) {
        const int n = linesink_list_of(kind, i, layer);
        sum += std::fabs(linesink_strength(n) / linesink_width(n) + given_leakage_at(layer, linesink_zmid(n)));
        ++number;
      }
    }
    if (number == 0) continue;
    any = true;
    // Every strength and leakage zero: the mismatch is judged as it is.
    float average = sum / static_cast<float>(number);
    if (average == 0.0f) average = 1.0f;
    for (int kind : {kLinesinkResistance, kLinesinkMultiResistance}) {
      for (int i = 1; i <= linesink_count_of(kind, layer); ++i) {
        const int n = linesink_list_of(kind, i, layer);
        const PointSp zm = linesink_zmid(n);
        const float h = zone_head_of_potential_sp(layer, field_omega_sp_fn(layer, zm), zm);
        const float c = kind == kLinesinkResistance || linesink_sep_head(n) >= h ? linesink_resistance(n)
                                                                                 : linesink_resistance2(n);
        const float inflow = linesink_strength(n) / linesink_width(n), given = given_leakage_at(layer, zm);
        const double misfit = eq_mismatch_beyond_round_off(
            std::fabs((h - linesink_head(n)) / c - inflow - given),
            (std::fabs(h) + std::fabs(linesink_head(n))) / c + std::fabs(inflow) + std::fabs(given),
            std::numeric_limits<float>::epsilon());
        const float error = static_cast<float>(misfit / average);
        // max() would pass over an error that is not a number.
        if (!std::isfinite(error)) finite = false;
        worst = std::max(worst, static_cast<double>(error));
      }
    }
  }
  if (!finite) worst = std::numeric_limits<double>::quiet_NaN();
  if (!(worst <= accuracy)) ok = false;
  if (any)
    msg_text(kMsgOutput,
             "LS REQUIRED ACCURACY,(DISCH-COMP.DISCH)/AVG.DISCH" + fmt_e(accuracy, 13, 5, 1) + fmt_e(worst, 13, 5, 1));
  if (!finite) eq_report_not_a_number("A LINE-SINK");
}

// A line-sink's point conflicts with another line-sink's or a double
// root's of the same condition.
bool point_coincides(const EqSystem& s, int i, EqFamily other, int j) {
  return (other == kEqLinesink || other == kEqDroot) && s.kind[i] == s.kind[j];
}
std::string point_named(const EqSystem&, int, int number) { return "LINESINK NR " + fmt_i(number, 4) + " AT "; }

}  // namespace

const EqGroup& linesink_eq_group() {
  static const EqGroup group = [] {
    EqGroup g;
    g.control_count = control_count;
    g.setup = setup;
    g.known = known;
    g.before_rows = before_rows;
    g.row = row;
    g.store = store;
    g.report = report;
    g.coincides = point_coincides;
    g.describe_point = point_named;
    return g;
  }();
  return group;
}
