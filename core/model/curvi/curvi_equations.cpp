// The curvilinear equation group: the unknowns of every curvilinear string
// (node strengths, total discharge, order parameters), their rows at the
// control points and the strengths taken back from the solution.
//
// Unknown order of one string, the same in every phase: per node its
// strength 1 then 2 (where flagged), the total discharge, then the orders
// of each element.  Rows: per kind, the potential (head, resistance), the
// normal flux (leaky, impermeable, left discharge), the tangential flux
// (crack), or the potential difference to the string's first control point
// (drains).
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aquifer/aquifer.h"
#include "aquifer/zones.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "curvi/curvi.h"
#include "curvi/curvi_construction.h"
#include "curvi/curvi_elements.h"
#include "curvi/curvi_far_tables.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_row_terms.h"
#include "curvi/curvi_steps.h"
#include "curvi/curvi_tables.h"
#include "framework/equation_group.h"
#include "framework/field.h"
#include "framework/wall_joints.h"
#include "framework/wall_passing.h"
#include "framework/wall_zones.h"
#include "numeric/numeric.h"
#include "solve/solve.h"

namespace {

struct CurviGroupState {
  int first_row = 0;
  int last_row = -1;
} g_group;

bool takes_part(int s, int first, int last) {
  const int layer = curvi_get_string_layer(s);
  return layer >= first && layer <= last && curvi_get_string_sink_type(s) != kCurviGiven;
}

// The condition of a string's rows (EqControlPoint::kind): a drain's rows
// are differences of the potential from its first point.
int row_kind(int type) {
  switch (type) {
    case kCurviLeaky:
    case kCurviImpermeable:
    case kCurviLeftDischarge: return kEqDischargeNormal;
    case kCurviCrack: return kEqDischargeAlong;
    case kCurviDrain:
    case kCurviQDrain: return -kEqPotential;
    default: return kEqPotential;
  }
}

// One unknown of a string: a node strength (node, k), the total discharge
// (its element) or an order (element, order).
enum class Unknown { node, discharge, order };

template <typename F>
void for_unknowns(int s, F f) {
  const int first = curvi_get_string_first_element(s);
  for (int n = first; n < first + curvi_get_string_node_count(s); ++n)
    for (int k = 1; k <= 2; ++k)
      if (curvi_get_node_unknown(k, n)) f(Unknown::node, n, k);
  if (curvi_get_string_q_unknown(s)) f(Unknown::discharge, curvi_get_string_q_element(s), 1);
  for (int e = first; e < first + curvi_get_string_element_count(s); ++e)
    for (int o = 1; o <= curvi_get_element_dof(e); ++o) f(Unknown::order, e, o);
}

int control_count() { return curvi_count_unknowns(); }

void add_row(EqSystem& s, int& count, int string, int cp) {
  const int type = curvi_get_string_sink_type(string);
  const int first_cp = curvi_get_string_first_cp(string);
  if ((type == kCurviDrain || type == kCurviQDrain) && cp == first_cp) return;
  EqControlPoint p;
  const PointDp z = curvi_step_row_point(cp);
  p.z1 = z;
  p.l1 = p.l2 = curvi_get_string_layer(string);
  p.kind = row_kind(type);
  if (p.kind == kEqDischargeNormal || p.kind == kEqDischargeAlong)
    p.z2 = curvi_unit_tangent(z, curvi_get_cp_element(cp));
  if (p.kind == -kEqPotential) {
    // A drain's one head, where the aquifer differs from its first point.
    p.z2 = curvi_get_cp_z(first_cp);
    p.f1 = drain_head_equality(p.l1, z, p.z2).factor;
  }
  if (type == kCurviLeaky || type == kCurviImpermeable) p.f1 = curvi_step_row_weight(cp);
  p.c1 = cp;
  eq_add_control_point(s, count, p);
}

template <typename Pred>
void rows_where(EqSystem& s, int& count, int string, Pred on) {
  const int c = curvi_get_string_first_cp(string);
  for (int cp = c; cp < c + curvi_get_string_cp_count(string); ++cp)
    if (on(curvi_get_cp_element(cp))) add_row(s, count, string, cp);
}

void setup(EqSystem& s, int first, int last, int& count) {
  if (curvi_get_string_count() == 0) return;
  // Once each pass after the first: the walls' steps at the heads the last
  // pass left (curvi_steps.h).
  if (solve_pass_count() > 0 && !solve_solution_aborted()) curvi_steps_take_heads(solve_pass_count());
  g_group.first_row = count + 1;
  for (int string = 1; string <= curvi_get_string_count(); ++string) {
    if (!takes_part(string, first, last)) continue;
    const int f = curvi_get_string_first_element(string);
    const int nodes = curvi_get_string_node_count(string);
    for (int l = 1; l <= nodes; ++l) {
      const int n = f + l - 1;
      const int v = curvi_get_node_unknown(1, n) + curvi_get_node_unknown(2, n);
      if (v == 0 || (!curvi_get_string_open_flag(string) && l == nodes)) continue;
      const int before = curvi_get_element_prev(n), after = curvi_get_element_next(n);
      rows_where(s, count, string, [&](int g) { return g != 0 && (g == before || g == after); });
      eq_close_block(s, count, v);
    }
    if (curvi_get_string_q_unknown(string)) {
      const int q = curvi_get_string_q_element(string);
      rows_where(s, count, string, [&](int g) { return g == q; });
      eq_close_block(s, count, 1);
    }
    for (int e = f; e < f + curvi_get_string_element_count(string); ++e) {
      const int dof = curvi_get_element_dof(e);
      if (dof <= 0) continue;
      rows_where(s, count, string, [&](int g) { return g == e; });
      eq_close_block(s, count, dof);
    }
  }
  g_group.last_row = count;
}

double known_value(int string, int cp) {
  const int type = curvi_get_string_sink_type(string);
  const int L = curvi_get_string_layer(string);
  const PointDp z = curvi_step_row_point(cp);
  const PointDp t = curvi_unit_tangent(z, curvi_get_cp_element(cp));
  const double c = t.real(), sn = t.imag();
  switch (type) {
    case kCurviLeaky:
    case kCurviImpermeable:
    case kCurviLeftDischarge: {
      const PointDp w = field_discharge_given_dp(L, z);
      const double normal = -(sn * w.real() + c * w.imag());
      return type == kCurviLeftDischarge ? normal - curvi_get_cp_discharge(cp) : normal;
    }
    case kCurviCrack: {
      const PointDp w = field_discharge_given_dp(L, z);
      return -(c * w.real() - sn * w.imag());
    }
    case kCurviDrain:
    case kCurviQDrain: {
      const PointDp first = curvi_get_cp_z(curvi_get_string_first_cp(string));
      const HeadEquality same = drain_head_equality(L, z, first);
      return field_omega_given_dp(L, first).real() - same.factor * field_omega_given_dp(L, z).real() + same.offset;
    }
    case kCurviHead: return zone_potential_of_head(L, curvi_get_cp_head(cp), z) - field_omega_given_dp(L, z).real();
    default: {
      const double f = curvi_update_mres_cp(z, L, type, cp, 1);
      const double head = curvi_get_cp_head(cp), computed = curvi_get_cp_computed_head(cp);
      double r = curvi_get_cp_resistance(cp, 1);
      if (type == kCurviMultiResistance) {
        const double h = curvi_heads_solved() ? field_head_dp(L, z) : head;
        if (h > curvi_get_cp_separating_head(cp)) r = curvi_get_cp_resistance(cp, 2);
      }
      const double top = field_sat_top_dp(L, z);
      const double leakage = field_leakage_given_dp(L, L, z, top);
      return zone_potential_of_head(L, computed, z) - field_omega_given_dp(L, z).real() + (head - computed) * f / r +
             f * leakage;
    }
  }
}

void known(EqSystem& s, int& count) {
  if (curvi_get_string_count() == 0) return;
  // The rows of phase A again, in their order.
  for (int string = 1; string <= curvi_get_string_count(); ++string) {
    if (!takes_part(string, 1, s.layers)) continue;
    const int type = curvi_get_string_sink_type(string);
    const int f = curvi_get_string_first_element(string);
    const int nodes = curvi_get_string_node_count(string);
    const int c0 = curvi_get_string_first_cp(string), nc = curvi_get_string_cp_count(string);
    auto rhs_where = [&](auto on) {
      for (int cp = c0; cp < c0 + nc; ++cp) {
        if (!on(curvi_get_cp_element(cp))) continue;
        if ((type == kCurviDrain || type == kCurviQDrain) && cp == c0) continue;
        const double weight = type == kCurviLeaky || type == kCurviImpermeable ? curvi_step_row_weight(cp) : 1.0;
        eq_put_known(s, count, weight * known_value(string, cp));
      }
    };
    for (int l = 1; l <= nodes; ++l) {
      const int n = f + l - 1;
      const int v = curvi_get_node_unknown(1, n) + curvi_get_node_unknown(2, n);
      if (v == 0 || (!curvi_get_string_open_flag(string) && l == nodes)) continue;
      const int before = curvi_get_element_prev(n), after = curvi_get_element_next(n);
      rhs_where([&](int g) { return g != 0 && (g == before || g == after); });
    }
    if (curvi_get_string_q_unknown(string)) {
      const int q = curvi_get_string_q_element(string);
      rhs_where([&](int g) { return g == q; });
    }
    for (int e = f; e < f + curvi_get_string_element_count(string); ++e)
      if (curvi_get_element_dof(e) > 0) rhs_where([&](int g) { return g == e; });
  }
  // The heads in force at the control points of the resistance strings are
  // recorded now, after every known value has read the previous ones and
  // before the rows, which only read the tables.
  for (int string = 1; string <= curvi_get_string_count(); ++string) {
    const int type = curvi_get_string_sink_type(string);
    if (!takes_part(string, 1, s.layers) || (type != kCurviResistance && type != kCurviMultiResistance)) continue;
    const int L = curvi_get_string_layer(string);
    const int c0 = curvi_get_string_first_cp(string);
    for (int cp = c0; cp < c0 + curvi_get_string_cp_count(string); ++cp)
      curvi_update_mres_cp(curvi_get_cp_z(cp), L, type, cp, 2);
  }
}

PointDp unknown_potential(Unknown u, int a, int b, PointDp z) {
  switch (u) {
    case Unknown::node: return curvi_eq_potential_rows(z, a, b, false);
    case Unknown::discharge: return curvi_eq_potential_rows(z, a, 1, true);
    default: return curvi_eq_order_rows(z, a, b);
  }
}

PointDp unknown_discharge(Unknown u, int a, int b, PointDp z) {
  switch (u) {
    case Unknown::node: return curvi_eq_discharge_rows(z, a, b, false);
    case Unknown::discharge: return curvi_eq_discharge_rows(z, a, 1, true);
    default: return curvi_eq_order_discharge_rows(z, a, b);
  }
}

// The potential (or discharge) of the unknown at the row's point `at`,
// from its elements' terms there; where they are not formed, the kernels'
// of the unknown alone.
PointDp unknown_at(CurviRowPoint& at, Unknown u, int a, int b, PointDp z, bool discharge) {
  if (at.ready() && u == Unknown::node) return at.node(a, b);
  if (at.ready() && u == Unknown::order) return at.order(a, b);
  return discharge ? unknown_discharge(u, a, b, z) : unknown_potential(u, a, b, z);
}

// The strength of the unknown on element g at z (leaky and crack rows).
double unknown_strength(Unknown u, int a, int b, PointDp z, int g) {
  if (u == Unknown::node) return curvi_eq_rows_straight(z, g, a, b).real();
  if (u == Unknown::order) return curvi_eq_rows_near(z, g, a, b).real();
  return 0.0;
}

// The normal discharge on the left bank (left-discharge rows).
double unknown_left_discharge(Unknown u, int a, int b, PointDp z, int g, bool& one_sided) {
  switch (u) {
    case Unknown::node: return curvi_eq_rows_full(z, g, a, b, one_sided).real();
    case Unknown::discharge: return curvi_eq_rows_full_q(z, g, a, 1, one_sided).real();
    default: return curvi_eq_rows_full_near(z, g, a, b, one_sided).real();
  }
}

double unknown_inflow(Unknown u, int a, int b, PointDp z, int g, int cp) {
  if (u == Unknown::node) return curvi_eq_resistance_rows(z, g, a, b, cp);
  if (u == Unknown::discharge) return curvi_eq_resistance_rows_b(z, g, a, 1, cp);
  return curvi_eq_resistance_rows_near(z, g, a, b, cp);
}

// A step row of the zone doublets at a crossing (equation_group.h): a
// wall's jump there changes by its step's share of the value of the node
// the step is at, or, where the side crosses an element between its
// nodes, by the step's size that each unknown of the element gives.
void step_row(EqSystem& s, int i, int& count) {
  int string = 0, node = 0, element = 0, which = 0;
  double share = 0.0;
  if (s.z2[i].imag() == 0.0)
    for (int k = 1; k <= curvi_step_count(); ++k) {
      const CurviStep& step = curvi_step(k);
      if (std::abs(step.at - s.z1[i]) > eq_step_reach(s, i) ||
          curvi_get_string_layer(step.string) != eq_step_layer(s, i))
        continue;
      string = step.string;
      node = step.node;
      element = step.element;
      which = k;
      share = step.backward ? 1.0 - 1.0 / step.ratio : step.ratio - 1.0;
    }
  for (int w = 1; w <= curvi_get_string_count(); ++w) {
    if (!takes_part(w, 1, s.layers)) continue;
    for_unknowns(w, [&](Unknown u, int a, int b) {
      double column = 0.0;
      if (w == string && element != 0) {
        if (u == Unknown::node) column = -curvi_eq_node_crossing_share(element, which, a, b);
        else if (u == Unknown::order && a == element) column = -curvi_eq_order_crossing_share(element, which, b);
      } else if (w == string && u == Unknown::node && a == node && b == 1) {
        column = -share;
      }
      eq_put_column(s, count, column, 0.0);
    });
  }
}

// The row's value of an unknown's potential (or discharge) w at its
// point: of a potential or a stream function row its real or imaginary
// part; of a row of the normal or tangential discharge (direction z2 as
// cos + i sin) the component.
inline double condition_of(EqCondition condition, PointDp z2, PointDp w) {
  switch (condition) {
    case kEqPotential: return w.real();
    case kEqStream: return w.imag();
    case kEqDischargeNormal: return z2.imag() * w.real() + z2.real() * w.imag();
    case kEqDischargeAlong: return z2.real() * w.real() - z2.imag() * w.imag();
    default: return 0.0;
  }
}

// The terms of a string's unknowns at a row's point, per thread.
thread_local std::vector<PointDp> t_string_terms;
// A string's influences at a row's point and their flags (none), as
// eq_put_columns takes them.
thread_local std::vector<double> t_string_influences, t_string_zeros;
thread_local std::unique_ptr<bool[]> t_string_flags;

void row(EqSystem& s, int i, int& count, double&) {
  if (curvi_get_string_count() == 0) return;
  s.rowflag[i] = false;
  if (eq_row_is_step(s, i)) {
    step_row(s, i, count);
    return;
  }
  const int kind = s.kind[i];
  const EqCondition condition = eq_condition(s, i);
  const bool own_row = i >= g_group.first_row && i <= g_group.last_row;
  const int cp = own_row ? s.c1[i] : 0;
  const int g = own_row ? curvi_get_cp_element(cp) : 0;
  // The conductivity where the row of a leaky wall or a crack holds: a
  // control point on a zone side that the wall steps at holds its rows a
  // little before it (curvi_step_row_point), in the zone its jump there
  // belongs to.
  double row_k = 0.0;
  if (own_row) {
    const int own = curvi_get_element_string(g), own_type = curvi_get_string_sink_type(own);
    if (own_type == kCurviLeaky || own_type == kCurviCrack)
      row_k = zone_conductivity(curvi_get_string_layer(own), s.z1[i]);
  }
  // The terms of every element at the row's points, an element at a time.
  const bool discharges = condition == kEqDischargeNormal || condition == kEqDischargeAlong;
  CurviRowPoint first(0, s.z1[i], discharges), second(1, s.z2[i], false);
  // A row at one point without self terms (a zone doublet's, or an
  // impermeable wall's) takes each string's terms there at once, in the
  // order of its unknowns.
  const bool one_point = kind != -kEqPotential && kind != -kEqStream;
  bool self_terms = false;
  if (own_row) {
    const int own_type = curvi_get_string_sink_type(curvi_get_element_string(g));
    self_terms = own_type == kCurviLeftDischarge || own_type == kCurviResistance || own_type == kCurviMultiResistance ||
                 own_type == kCurviLeaky || own_type == kCurviCrack;
  }
  if (!self_terms && one_point && first.ready() && !eq_row_is_flow_across(s, i)) {
    const bool takes_field = condition == kEqPotential || condition == kEqStream || discharges;
    std::vector<PointDp>& terms = t_string_terms;
    for (int string = 1; string <= curvi_get_string_count(); ++string) {
      if (!takes_part(string, 1, s.layers)) continue;
      const bool at_point = takes_field && curvi_get_string_layer(string) == s.l1[i];
      const int n = at_point ? first.string_terms(string, terms) : -1;
      if (n < 0) {
        // Not prepared (or no field here): one unknown at a time.
        for_unknowns(string, [&](Unknown u, int a, int b) {
          const double inf1 =
              at_point ? condition_of(condition, s.z2[i], unknown_at(first, u, a, b, s.z1[i], discharges)) : 0.0;
          eq_put_column(s, count, inf1, 0.0);
        });
        continue;
      }
      const std::size_t m = static_cast<std::size_t>(n);
      std::vector<double>& influences = t_string_influences;
      if (influences.size() < m) {
        influences.resize(m);
        t_string_zeros.assign(m, 0.0);
        t_string_flags = std::make_unique<bool[]>(m);
      }
      for (std::size_t u = 0; u < m; ++u) influences[u] = condition_of(condition, s.z2[i], terms[u]);
      eq_put_columns(s, count, influences.data(), t_string_zeros.data(), t_string_flags.get(), n);
    }
    return;
  }
  for (int string = 1; string <= curvi_get_string_count(); ++string) {
    if (!takes_part(string, 1, s.layers)) continue;
    const int layer = curvi_get_string_layer(string);
    const int type = curvi_get_string_sink_type(string);
    for_unknowns(string, [&](Unknown u, int a, int b) {
      double inf1 = 0.0, inf2 = 0.0;
      if (layer == s.l1[i]) {
        if (condition == kEqPotential || condition == kEqStream) {
          const PointDp w = unknown_at(first, u, a, b, s.z1[i], false);
          inf1 = condition == kEqPotential ? w.real() : w.imag();
        } else if (discharges) {
          const PointDp w = unknown_at(first, u, a, b, s.z1[i], true);
          const double c = s.z2[i].real(), sn = s.z2[i].imag();
          inf1 = condition == kEqDischargeNormal ? sn * w.real() + c * w.imag() : c * w.real() - sn * w.imag();
        }
      }
      if ((kind == -kEqPotential || kind == -kEqStream) && layer == s.l2[i]) {
        const PointDp w = unknown_at(second, u, a, b, s.z2[i], false);
        inf2 = kind == -kEqPotential ? w.real() : w.imag();
      }
      if (u == Unknown::discharge && layer == s.l1[i] && eq_row_is_flow_across(s, i))
        inf1 += curvi_q_term_psi_cut(s.z2[i], s.z1[i], a);
      // Self terms: a control point of this string on an element next to
      // the unknown (its node; the start node of the discharge element; the
      // start node of the order's element).
      if (own_row && curvi_get_element_string(g) == string) {
        const bool near = g == curvi_get_element_prev(a) || g == curvi_get_element_next(a);
        if (near && type == kCurviLeftDischarge && kind == kEqDischargeNormal) {
          bool one_sided = false;
          const double value = unknown_left_discharge(u, a, b, s.z1[i], g, one_sided);
          if (one_sided) inf1 = value;
        } else if (near && (type == kCurviResistance || type == kCurviMultiResistance) && condition == kEqPotential) {
          inf1 -= unknown_inflow(u, a, b, s.z1[i], g, cp) * curvi_mres_factor(s.z1[i], layer, type, cp);
        } else if (near && type == kCurviLeaky && kind == kEqDischargeNormal) {
          inf1 -= unknown_strength(u, a, b, s.z1[i], g) / (curvi_get_cp_resistance(cp, 1) * row_k);
        } else if (near && type == kCurviCrack && kind == kEqDischargeAlong) {
          inf1 += unknown_strength(u, a, b, s.z1[i], g) * row_k /
                  curvi_get_cp_transmissivity(cp);
        }
      }
      eq_put_column(s, count, inf1, inf2);
    });
  }
}

// Before the passes: the steps of the walls at the zone sides their nodes
// lie on or that cross them between their nodes (curvi_steps.h), and the
// leaky and impermeable strings that cross a zone side where they cannot
// step, each named once by its first such place; and the open ones with an
// end on another wall (framework/wall_joints.h), by their first such end.
void report_before() {
  curvi_steps_update();
  for (int string = 1; string <= curvi_get_string_count(); ++string) {
    PointDp at;
    if (curvi_step_missing(string, at))
      wall_zone_crossing_report("CURVILINEAR WALL", string, curvi_get_string_layer(string), at,
                                "   A NODE OF THE STRING ON THE SIDE LETS ITS JUMP CHANGE THERE+++");
    const int type = curvi_get_string_sink_type(string);
    if ((type != kCurviLeaky && type != kCurviImpermeable) || !curvi_get_string_open_flag(string)) continue;
    const int first = curvi_get_string_first_element(string), count = curvi_get_string_element_count(string);
    double length = 0.0;
    for (int e = first; e < first + count; ++e) length += curvi_get_chord_length(e);
    wall_ends_report("CURVILINEAR WALL", string, curvi_get_string_layer(string), curvi_get_node_z(first),
                     curvi_get_node_z(first + count), length, 0, string);
  }
}

// Adds the points where the lines cross element e or end on it, along its
// chord or its arc (where the arc meets the line, in closed form).
void element_line_crossings(int e, const std::vector<std::pair<PointDp, PointDp>>& lines, std::vector<PointDp>& at) {
  if (curvi_get_element_straight(e) || curvi_get_gamma(e) == PointDp{}) {
    wall_line_crossings(lines, curvi_get_node_z(e), curvi_get_node_z(e + 1), at);
    return;
  }
  const double near = 1.0e-4 * curvi_get_chord_length(e);
  for (const auto& [p, q] : lines) {
    if (!(std::abs(q - p) > 0.0)) continue;
    // A line that ends on the arc, within the kernels' tolerance of it.
    const double margin = near / std::abs(q - p);
    const PointDp along = (q - p) / std::abs(q - p);
    double t[2], s[2];
    const int n = curvi_arc_line_meet(e, p, q, t, s);
    for (int i = 0; i < n; ++i) {
      if (!(s[i] >= -margin && s[i] <= 1.0 + margin)) continue;
      PointDp zeta(2.0 * t[i] - 1.0, 0.0);
      const PointDp z = curvi_point_at_zeta(zeta, e);
      // A line along the arc's tangent there touches it, as one along a
      // straight element lies on it: no crossing (a wall's own step).
      if (std::fabs((along * std::conj(curvi_unit_tangent(z, e))).imag()) <= 1.0e-6) continue;
      at.push_back(z);
    }
  }
}

// Where string s, a leaky or impermeable wall, fails its condition between
// its control points by most (framework/wall_passing.h).  On each element
// twice as many places as its control points and two more, evenly spaced
// in the element coordinate along its chord or arc and none at a node;
// left out are those at a step of the string (curvi_steps.h), those within
// the spacing of the element's control points of another element's line
// that crosses it or ends on it, and those between a tip's free end and its
// control point nearest that end, where the flow turns round the end
// (singular there, and held by no row).  Clear are those farther than that
// spacing from the element's nodes (where the string may turn sharply) and
// from the string's steps.
WallWorst string_worst(int s, const WallLines& lines) {
  const int layer = curvi_get_string_layer(s), type = curvi_get_string_sink_type(s);
  const int first = curvi_get_string_first_element(s), c0 = curvi_get_string_first_cp(s);
  const int cps = curvi_get_string_cp_count(s);
  std::vector<PointDp> steps;
  for (int k = 1; k <= curvi_step_count(); ++k)
    if (curvi_step(k).string == s) steps.push_back(curvi_step(k).at);
  std::vector<WallPlace> places;
  for (int e = first; e < first + curvi_get_string_element_count(s); ++e) {
    const double chord = curvi_get_chord_length(e);
    if (!(chord > 0.0)) continue;
    // A tip's free end: the node of the string's open end on it.
    const bool tip = curvi_get_element_tip(e);
    const PointDp free_end = curvi_get_node_z(e == first ? e : e + 1);
    double free_reach = 0.0;
    int on_element = 0, cp_of_element = 0;
    for (int cp = c0; cp < c0 + cps; ++cp)
      if (curvi_get_cp_element(cp) == e) {
        const double from_end = std::abs(curvi_get_cp_z(cp) - free_end);
        free_reach = on_element == 0 ? from_end : std::min(free_reach, from_end);
        ++on_element;
        if (cp_of_element == 0) cp_of_element = cp;
      }
    std::vector<PointDp> crossings;
    element_line_crossings(e, lines.kinked, crossings);
    const std::vector<PointDp> nodes{curvi_get_node_z(e), curvi_get_node_z(e + 1)};
    const double spacing = chord / std::max(on_element, 1);
    const int count = 2 * std::max(on_element, 1) + 2;
    for (int i = 1; i <= count; ++i) {
      PointDp zeta(-1.0 + 2.0 * (i - 0.5) / count, 0.0);
      const PointDp z = curvi_point_at_zeta(zeta, e);
      if ((tip && std::abs(z - free_end) < free_reach) || wall_place_near(z, steps, 1.0e-2 * chord) ||
          wall_place_near(z, crossings, spacing))
        continue;
      WallPlace p;
      p.z = z;
      p.tangent = curvi_unit_tangent(z, e);
      p.bank = 1.0e-4 * chord;
      p.own = curvi_string_discharge(s, z + PointDp(0.0, p.bank) * p.tangent);
      p.resistance = type == kCurviLeaky && cp_of_element > 0 ? curvi_get_cp_resistance(cp_of_element, 1) : 0.0;
      p.spacing = spacing;
      p.clear = !wall_place_near(z, steps, spacing) && !wall_place_near(z, nodes, spacing);
      places.push_back(p);
    }
  }
  return wall_places_worst(layer, lines, places.data(), static_cast<int>(places.size()));
}

// After the passes: a wall string that fails its condition between its
// control points by more than the threshold of either measure, named once
// at its worst place with the share there.
void report_after() {
  if (curvi_get_string_count() == 0 || solve_pass_count() <= 0 || solve_solution_aborted()) return;
  WallLinesByLayer lines;
  for (int string = 1; string <= curvi_get_string_count(); ++string) {
    const int type = curvi_get_string_sink_type(string), layer = curvi_get_string_layer(string);
    if ((type != kCurviLeaky && type != kCurviImpermeable) || layer < 1 || layer > kAquiferMaxLayers) continue;
    const WallWorst worst = string_worst(string, lines.of(layer));
    if (worst.named)
      wall_passing_report("CURVILINEAR WALL", string, layer, worst.share, worst.at,
                          "   MORE NODES THERE FOLLOW THE FLOW MORE CLOSELY+++");
  }
}

void store(const EqSystem& s, int& count) {
  if (curvi_get_string_count() == 0) return;
  for (int string = 1; string <= curvi_get_string_count(); ++string) {
    if (!takes_part(string, 1, s.layers)) continue;
    const int f = curvi_get_string_first_element(string);
    const int nodes = curvi_get_string_node_count(string);
    for (int n = f; n < f + nodes; ++n)
      for (int k = 1; k <= 2; ++k)
        curvi_set_node_strength(k, n, curvi_get_node_unknown(k, n) ? eq_take_solution(s, count) : 0.0);
    if (!curvi_get_string_open_flag(string))
      for (int k = 1; k <= 2; ++k) curvi_set_node_strength(k, f + nodes - 1, curvi_get_node_strength(k, f));
    if (curvi_get_string_q_unknown(string)) curvi_set_string_discharge(string, eq_take_solution(s, count));
    for (int e = f; e < f + curvi_get_string_element_count(string); ++e)
      for (int o = 1; o <= curvi_get_element_dof(e); ++o) curvi_set_strength_table(o, e, eq_take_solution(s, count));
  }
  for (int string = 1; string <= curvi_get_string_count(); ++string)
    if (takes_part(string, 1, s.layers)) curvi_fill_pools(string);
  curvi_far_tables_refresh();
}

void report(bool& ok, double accuracy) {
  curvi_set_heads_solved(true);
  ok = true;
  if (curvi_get_string_count() == 0) return;
  bool any = false;
  bool finite = true;
  double worst = 0.0;
  for (int string = 1; string <= curvi_get_string_count(); ++string) {
    const int type = curvi_get_string_sink_type(string);
    if (type != kCurviResistance && type != kCurviMultiResistance) continue;
    any = true;
    const int L = curvi_get_string_layer(string);
    const int c0 = curvi_get_string_first_cp(string), nc = curvi_get_string_cp_count(string);
    if (nc == 0) continue;
    auto inflow = [&](int cp) {
      const PointDp z = curvi_get_cp_z(cp);
      return curvi_cp_residual(z, curvi_get_cp_element(cp), L, cp) +
             field_leakage_given_dp(L, L, z, field_sat_top_dp(L, z));
    };
    double average = 0.0;
    for (int cp = c0; cp < c0 + nc; ++cp) average += std::fabs(inflow(cp));
    average /= nc;
    if (!(average > 0.0)) continue;
    for (int cp = c0; cp < c0 + nc; ++cp) {
      const PointDp z = curvi_get_cp_z(cp);
      const double h = zone_head_of_potential(L, field_omega_dp_fn(L, z), z);
      const double r = type == kCurviMultiResistance && curvi_get_cp_separating_head(cp) < h
                           ? curvi_get_cp_resistance(cp, 2) : curvi_get_cp_resistance(cp, 1);
      const double h0 = curvi_get_cp_head(cp), q = inflow(cp);
      const double misfit = eq_mismatch_beyond_round_off(std::fabs((h - h0) / r - q),
                                                         (std::fabs(h) + std::fabs(h0)) / r + std::fabs(q),
                                                         std::numeric_limits<double>::epsilon());
      // max() would pass over a misfit that is not a number.
      if (!std::isfinite(misfit)) finite = false;
      worst = std::max(worst, misfit / average);
    }
  }
  if (!any) return;
  if (!finite) worst = std::numeric_limits<double>::quiet_NaN();
  ok = worst <= accuracy;
  msg_text(kMsgMessage, "CU REQUIRED ACCURACY,(DISCH-COMP.DISCH)/AVG.DISCH" + fmt_e(accuracy, 13, 5, 1) +
                            fmt_e(worst, 13, 5, 1));
  if (!finite) eq_report_not_a_number("A CURVILINEAR ELEMENT");
}

// A curvilinear element's point conflicts with another curvilinear
// element's of the same condition.
bool point_coincides(const EqSystem& s, int i, EqFamily other, int j) {
  return other == kEqCurvi && s.kind[i] == s.kind[j] && s.c1[i] != s.c1[j];
}
std::string point_named(const EqSystem&, int, int number) { return "CURVILINEAR CTRL PT " + fmt_i(number, 4) + " AT "; }

}  // namespace

const EqGroup& curvi_eq_group() {
  static const EqGroup group = [] {
    EqGroup g;
    g.control_count = control_count;
    g.setup = setup;
    g.known = known;
    g.before_rows = [](EqSystem& s) { curvi_row_terms_prepare(s.layers); };
    g.row = row;
    g.store = store;
    g.report = report;
    g.report_before = report_before;
    g.report_after = report_after;
    g.coincides = point_coincides;
    g.describe_point = point_named;
    return g;
  }();
  return group;
}
