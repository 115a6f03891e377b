// Equation rows of curvilinear unknowns: the influence of one unknown with
// unit value on a control point's condition, and the resistance terms.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "aquifer/zones.h"
#include "curvi/curvi.h"
#include "curvi/curvi_construction.h"
#include "curvi/curvi_elements.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_steps.h"
#include "curvi/curvi_tables.h"
#include "framework/field.h"
#include "numeric/numeric.h"
#include "solve/solve.h"

namespace {

double tip_chi(PointDp z, int q) {
  PointDp a = curvi_get_node_z(q), b = curvi_get_node_z(q + 1);
  if (curvi_get_element_prev(q) != 0) std::swap(a, b);
  const PointDp d = b - a;
  return std::clamp(((z - a) * std::conj(d)).real() / std::norm(d), 0.0, 1.0);
}

double regular_x(PointDp z, int q, PointDp& Z) {
  Z = num_line_local(z, curvi_get_node_z(q), curvi_get_node_z(q + 1));
  return std::clamp(curvi_zeta(Z, q).real(), -1.0, 1.0);
}

// d/ds of order o's strength on element e at z.
double order_slope(PointDp z, int e, int o) {
  double N[kCurviWork];
  const int n = curvi_get_order_near_count(o, e);
  curvi_fill_real_param(n, curvi_get_order_near_ptr(o, e), N, kCurviWork);
  const double L = curvi_get_chord_length(e);
  if (curvi_get_element_tip(e)) {
    const double chi = std::max(tip_chi(z, e), kCurviTipTolerance), s = std::sqrt(chi);
    double dN = 0.0;
    for (int k = n - 1; k >= 1; --k) dN = dN * chi + k * N[k];
    // The order's strength is sqrt(chi) N on a start tip and -sqrt(chi) N
    // on an end tip, whose chi runs against the string (ds = -L dchi):
    // either way d/ds is D/L.
    return (s * dN + 0.5 * s * num_horner_r8(n, N, chi) / chi) / L;
  }
  PointDp Z;
  const double x = regular_x(z, e, Z);
  double dN = 0.0;
  for (int k = n - 1; k >= 1; --k) dN = dN * x + k * N[k];
  return (2.0 / L) * dN * curvi_arc_stretch(e, Z);
}

double width_at(int cp) { return curvi_get_cp_width(cp); }

// Which of regular element e's node unknowns (m, k) is: 0 start value, 1
// start slope, 2 end value, 3 end slope; -1 where m is not one of e's
// nodes.
int node_unknown_of(int e, int m, int k) {
  if (e == curvi_get_element_prev(m)) return 1 + k;
  if (e == curvi_get_element_next(m)) return k - 1;
  return -1;
}

// The strength of node unknown (m, k) on regular element e as power
// coefficients of zeta (zero where the node is not one of e's); the start
// node's value times the step there (the end node's where a tip follows),
// and on an element with a crossing step its bases mixed (curvi_steps.h).
void form_node_basis(int e, int j, double p[4]) {
  std::fill(p, p + 4, 0.0);
  double basis[4][4], mix[4][4];
  curvi_node_bases(e, basis);
  if (curvi_crossing_mix(e, mix)) {
    for (int b = 0; b < 4; ++b)
      for (int i = 0; i < 4; ++i) p[i] += mix[j][b] * basis[b][i];
  } else {
    std::copy(basis[j], basis[j] + 4, p);
  }
  const double factor = j == 0 ? curvi_step_factor(e) : j == 2 ? curvi_step_end_factor(e) : 1.0;
  for (int i = 0; i < 4; ++i) p[i] *= factor;
}

// The node bases formed, per thread, by element and node relation, while
// the tables and the steps they were formed of stand: a row's point takes
// each of them once for every unknown of the element, at every point.
struct NodeBasisStore {
  struct Entry {
    std::uint64_t generation = ~std::uint64_t{0};
    std::uint64_t steps = ~std::uint64_t{0};
    double p[4] = {};
  };
  std::vector<Entry> entry;  // by 4 e + j
};
thread_local NodeBasisStore t_node_basis;

void node_basis(int e, int m, int k, double p[4]) {
  const int j = node_unknown_of(e, m, k);
  if (j < 0) {
    std::fill(p, p + 4, 0.0);
    return;
  }
  if (e < 1 || e >= kCurviMaxNodes) {
    form_node_basis(e, j, p);
    return;
  }
  NodeBasisStore& store = t_node_basis;
  const std::size_t at = 4 * static_cast<std::size_t>(e) + static_cast<std::size_t>(j);
  if (store.entry.size() <= at) store.entry.resize(4 * static_cast<std::size_t>(e) + 4);
  NodeBasisStore::Entry& entry = store.entry[at];
  const std::uint64_t generation = curvi_tables_generation(), steps = curvi_steps_generation();
  if (entry.generation != generation || entry.steps != steps) {
    form_node_basis(e, j, entry.p);
    entry.generation = generation;
    entry.steps = steps;
  }
  std::copy(entry.p, entry.p + 4, p);
}

// The potential (or discharge) at z of node unknown (m, k) on regular
// element e by the element's node bases, mixed where it has a crossing
// step.
PointDp node_field(PointDp z, int e, int m, int k, bool discharge) {
  const int j = node_unknown_of(e, m, k);
  if (j < 0) return {};
  PointDp sum{};
  double mix[4][4];
  if (curvi_crossing_mix(e, mix)) {
    for (int b = 0; b < 4; ++b)
      if (mix[j][b] != 0.0) sum += mix[j][b] * curvi_node_basis_field(z, e, b, discharge);
  } else {
    sum = curvi_node_basis_field(z, e, j, discharge);
  }
  return j == 0 ? curvi_step_factor(e) * sum : j == 2 ? curvi_step_end_factor(e) * sum : sum;
}

// A tip element e's joint node (its free end is the other).
int tip_joint(int e) { return curvi_get_element_prev(e) == 0 ? e + 1 : e; }

// The strength of node unknown (m, k) on tip element e is sqrt(chi) P(chi)
// times `orient` along the string (+1 on a start tip, -1 on an end tip,
// whose chi runs against it), P as the tip's Phi takes it: P, false where
// (m, k) is not one of e's unknowns.
bool tip_unknown_p(int e, int m, int k, double P[4], double& orient) {
  orient = curvi_get_element_prev(e) == 0 ? 1.0 : -1.0;
  const bool joint = m == tip_joint(e);
  if (!joint && ((m != e && m != e + 1) || k != 2)) return false;
  const double* base = curvi_tip_near(joint ? k : 0);
  const double f = joint ? curvi_tip_joint_factor(e, k) : 1.0;
  for (int i = 0; i < 4; ++i) P[i] = f * base[i];
  return true;
}

// The step of the crossing between the nodes of element e that node
// unknown (m, k) gives at z: its potential or its discharge.
PointDp node_crossing(PointDp z, int e, int m, int k, bool discharge) {
  if (e != 0 && curvi_get_element_tip(e)) {
    double P[4], orient = 1.0;
    return tip_unknown_p(e, m, k, P, orient) ? curvi_tip_crossing_field(z, e, P, 4, discharge) : PointDp{};
  }
  if (e == 0 || curvi_crossing_step(e) == 0) return {};
  double p[4];
  node_basis(e, m, k, p);
  return discharge ? curvi_crossing_discharge(e, p, 4, z) : curvi_crossing_potential(e, p, 4, z);
}

}  // namespace

bool curvi_node_unknown_strength(int e, int m, int k, double p[4]) {
  if (e < 1) return false;
  if (curvi_get_element_tip(e)) {
    double orient = 1.0;
    return tip_unknown_p(e, m, k, p, orient);
  }
  if (node_unknown_of(e, m, k) < 0) return false;
  node_basis(e, m, k, p);
  return true;
}

PointDp curvi_eq_potential_rows(PointDp z, int m, int k, bool q) {
  if (q) return curvi_q_term_potential(z, m);
  PointDp sum{};
  const int before = curvi_get_element_prev(m), after = curvi_get_element_next(m);
  if (before != 0) {
    if (curvi_get_element_tip(before))
      sum += after != 0 ? PFTPBG(z, before, k) : PFTPBF(z, before, k);
    else
      sum += node_field(z, before, m, k, false);
  }
  if (after != 0) {
    if (curvi_get_element_tip(after))
      sum += before != 0 ? PFTPBG(z, after, k) : PFTPBF(z, after, k);
    else
      sum += node_field(z, after, m, k, false);
  }
  return sum + node_crossing(z, before, m, k, false) + node_crossing(z, after, m, k, false);
}

PointDp curvi_eq_discharge_rows(PointDp z, int m, int k, bool q) {
  if (q) return curvi_q_term_discharge(z, m);
  PointDp sum{};
  const int before = curvi_get_element_prev(m), after = curvi_get_element_next(m);
  if (before != 0) {
    if (curvi_get_element_tip(before))
      sum += after != 0 ? PWTPBG(z, before, k) : PWTPBF(z, before, k);
    else
      sum += node_field(z, before, m, k, true);
  }
  if (after != 0) {
    if (curvi_get_element_tip(after))
      sum += before != 0 ? PWTPBG(z, after, k) : PWTPBF(z, after, k);
    else
      sum += node_field(z, after, m, k, true);
  }
  return sum + node_crossing(z, before, m, k, true) + node_crossing(z, after, m, k, true);
}

PointDp curvi_eq_element_node_term(PointDp z, int e, int m, int k, bool discharge) {
  if (e == 0) return {};
  PointDp term;
  if (curvi_get_element_tip(e)) {
    // Its joint's bases where node m has an element on the other side.
    const bool joint = e == curvi_get_element_prev(m) ? curvi_get_element_next(m) != 0 : curvi_get_element_prev(m) != 0;
    if (discharge)
      term = joint ? PWTPBG(z, e, k) : PWTPBF(z, e, k);
    else
      term = joint ? PFTPBG(z, e, k) : PFTPBF(z, e, k);
  } else {
    term = node_field(z, e, m, k, discharge);
  }
  if (curvi_crossing_step(e) != 0) term += node_crossing(z, e, m, k, discharge);
  return term;
}

PointDp curvi_eq_rows_straight(PointDp z, int q, int m, int k) {
  const bool before = curvi_get_element_prev(m) == q, after = curvi_get_element_next(m) == q;
  if (!before && !after) return {};
  if (curvi_get_element_tip(q)) {
    const double chi = tip_chi(z, q), s = std::sqrt(chi), L = curvi_get_chord_length(q);
    const bool start_tip = curvi_get_element_prev(q) == 0;
    auto A = [chi](int form) { return num_horner_r8(4, curvi_tip_near(form), chi); };
    // The step of a crossing between the free end and the crossing.
    double P[4], orient = 1.0;
    const double step = tip_unknown_p(q, m, k, P, orient) ? orient * curvi_tip_crossing_strength(q, P, 4, z) : 0.0;
    if (start_tip) {
      if (before) return (k == 1 ? s * A(1) : L * s * A(2)) + step;
      return s * A(0) + step;
    }
    if (before) return -s * A(0) + step;
    return (k == 1 ? s * A(1) : -L * s * A(2)) + step;
  }
  PointDp Z;
  const double x = regular_x(z, q, Z);
  double p[4];
  node_basis(q, m, k, p);
  return num_horner_r8(4, p, x) + curvi_crossing_strength(q, p, 4, z);
}

PointDp curvi_eq_rows_near(PointDp z, int q, int e, int o) {
  if (e != q) return {};
  double N[kCurviWork], c[4];
  if (curvi_get_element_tip(q)) {
    const int n = curvi_get_order_near_count(o, e);
    curvi_fill_real_param(n, curvi_get_order_near_ptr(o, e), N, kCurviWork);
    const double chi = tip_chi(z, q);
    const double v = std::sqrt(chi) * num_horner_r8(n, N, chi) + curvi_tip_crossing_strength(q, N, n, z);
    return curvi_get_element_prev(q) == 0 ? v : -v;
  }
  const int n = curvi_order_strength(e, o, N, c);
  PointDp Z;
  return num_horner_r8(n, N, regular_x(z, q, Z)) + curvi_crossing_strength(q, N, n, z);
}

double curvi_eq_node_crossing_share(int e, int step, int m, int k) {
  if (e >= 1 && curvi_get_element_tip(e)) {
    double P[4], orient = 1.0;
    return tip_unknown_p(e, m, k, P, orient) ? curvi_tip_crossing_share(e, P, 4) : 0.0;
  }
  if (e < 1 || curvi_crossing_step(e) == 0) return 0.0;
  double p[4];
  node_basis(e, m, k, p);
  return curvi_crossing_share(e, step, p, 4);
}

double curvi_eq_order_crossing_share(int e, int step, int o) {
  double N[kCurviWork], c[4];
  if (e >= 1 && curvi_get_element_tip(e)) {
    const int n = curvi_get_order_near_count(o, e);
    if (n < 1 || n > kCurviWork || !curvi_fill_real_param(n, curvi_get_order_near_ptr(o, e), N, kCurviWork)) return 0.0;
    return curvi_tip_crossing_share(e, N, n);
  }
  if (e < 1 || curvi_crossing_step(e) == 0) return 0.0;
  const int n = curvi_order_strength(e, o, N, c);
  return curvi_crossing_share(e, step, N, n);
}

double curvi_eq_resistance_rows(PointDp z, int q, int m, int k, int cp) {
  return -curvi_node_basis_slope(z, q, m, k) / width_at(cp);
}

double curvi_eq_resistance_rows_b(PointDp z, int q, int e, int, int cp) {
  if (e != q) return 0.0;
  return -curvi_node_basis_slope(z, q, e, 1) / width_at(cp);
}

double curvi_eq_resistance_rows_near(PointDp z, int q, int e, int o, int cp) {
  if (e != q) return 0.0;
  return -order_slope(z, e, o) / width_at(cp);
}

namespace {

// The resistance of control point cp of a string of `kind`: the first; for
// a multi-resistance string the second where the head (of the solution
// once the resistance strings have been solved, else the given head) lies
// above the separating head.
double mres_resistance(PointDp z, int layer, int kind, int cp) {
  if (kind == kCurviResistance) return curvi_get_cp_resistance(cp, 1);
  if (kind != kCurviMultiResistance) return 0.0;
  const double reference = curvi_heads_solved() ? field_head_dp(layer, z) : curvi_get_cp_head(cp);
  return curvi_get_cp_separating_head(cp) >= reference ? curvi_get_cp_resistance(cp, 1)
                                                       : curvi_get_cp_resistance(cp, 2);
}

// The head that sets the transmissivity at cp: that of the current
// solution once the resistance strings have been solved and the potential
// is positive (`solved`), else the given head.
double mres_head(PointDp z, int layer, int cp, bool& solved) {
  const double phi = field_omega_dp_fn(layer, z);
  solved = curvi_heads_solved() && phi > 0.0;
  return solved ? zone_head_of_potential(layer, phi, z) : curvi_get_cp_head(cp);
}

}  // namespace

double curvi_mres_factor(PointDp z, int layer, int kind, int cp) {
  const double resistance = mres_resistance(z, layer, kind, cp);
  bool solved = false;
  return resistance * zone_transmissivity(layer, z, mres_head(z, layer, cp, solved));
}

double curvi_update_mres_cp(PointDp z, int layer, int kind, int cp, int store) {
  const double resistance = mres_resistance(z, layer, kind, cp);
  if (solve_pass_count() == -1) curvi_set_heads_solved(true);
  bool solved = false;
  const double h = mres_head(z, layer, cp, solved);
  if (!solved || store == 2) curvi_set_cp_computed_head(cp, h);
  return resistance * zone_transmissivity(layer, z, h);
}

double curvi_cp_residual(PointDp z, int q, int layer, int cp) {
  double sum = 0.0;
  const double w = width_at(cp);
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    const int kind = curvi_get_string_sink_type(s);
    if (curvi_get_string_layer(s) != layer || (kind != kCurviResistance && kind != kCurviMultiResistance)) continue;
    const int f = curvi_get_string_first_element(s), m = curvi_get_string_element_count(s);
    const int n = curvi_get_string_open_flag(s) ? curvi_get_string_node_count(s) : m;
    for (int i = 1; i <= n; ++i) {
      const int node = f + i - 1;
      const bool tip_node = (i == 1 && curvi_get_element_tip(f)) || (i == n && curvi_get_element_tip(f + m - 1));
      if (tip_node) {
        sum += curvi_get_node_strength(2, node) * (-curvi_node_basis_slope(z, q, node, 1) / w);
      } else {
        sum += curvi_get_node_strength(1, node) * (-curvi_node_basis_slope(z, q, node, 1) / w) +
               curvi_get_node_strength(2, node) * (-curvi_node_basis_slope(z, q, node, 2) / w);
      }
    }
    if (curvi_get_string_q_element(s) == q)
      sum += curvi_get_string_discharge(s) * (-curvi_node_basis_slope(z, q, q, 1) / w);
    for (int e = f; e < f + m; ++e)
      if (e == q)
        for (int o = 1; o <= curvi_get_element_dof(e); ++o)
          sum += curvi_get_strength_table(o, e) * (-order_slope(z, e, o) / w);
  }
  return sum;
}
