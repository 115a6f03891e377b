// The area-element equation group: one unknown per resistance,
// multi-resistance and leaky element, its strength sigma, and one
// condition at its control point; the group forms one square block.
//
// Linearised about the head hs recorded at the control point (T the
// transmissivity there), the head is h = hs + (Phi - Phi(hs))/T, and
//
//   top element:     c (sigma + qg) = h - h* - e_rho
//   bottom element:  c (sigma + qg) = h* - h - e_rho
//   leaky element:   c (sigma + mean qg) = h_below - h_above - e_rho
//
// with c the resistance in force, h* the head beyond it, qg the leakage of
// the given-strength elements through the element's boundary and e_rho
// the variable-density term.  The unknowns' potential enters as Phi/T
// (F1 = +-1/T), the element's own c sigma as the diagonal term -c.
//
// Unknown order, the same in every phase: the resistance lists (layers 1
// .. n, top list then bottom list), the multi-resistance lists likewise,
// the leaky lists of boundaries 1 .. n - 1.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "aquifer/zones.h"
#include "arel/arel_tables.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "density/density.h"
#include "framework/equation_group.h"
#include "framework/field.h"
#include "solve/solve.h"

namespace {

// One unknown: its element, the layer (or boundary) and side of its list.
struct Unknown {
  int n = 0;
  int kind = 0;
  int layer = 0;  // leaky: the boundary
  int side = 0;   // 1 top, 2 bottom (leaky: 0)
};

// The rows of the last set-up, for the known values and the diagonal.
struct ArelGroupState {
  int first_row = 0;
  int rows = 0;
  Unknown row[kArelCapacity];
} g_group;

PointSp narrow(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }
PointDp widen(PointSp z) { return PointDp(z.real(), z.imag()); }

// Calls f(unknown) for every unknown of layers first..last (boundaries
// within `first_boundary`..`last_boundary`).
template <typename F>
void for_unknowns(int first, int last, int first_boundary, int last_boundary, F f) {
  const ArelTables& t = arel_tables();
  for (int kind : {kArelResistance, kArelMultiResistance})
    for (int l = first; l <= last && l <= kArelLayers; ++l)
      for (int side = 1; side <= 2; ++side)
        for (int i = 1; i <= t.len[kind][l][side]; ++i) f(Unknown{t.list[kind][l][side][i], kind, l, side});
  for (int b = std::max(first_boundary, 1); b <= last_boundary && b <= kArelBoundaries; ++b)
    for (int i = 1; i <= t.leaky_len[b]; ++i) f(Unknown{t.leaky_list[b][i], kArelLeaky, b, 0});
}

template <typename F>
void for_all_unknowns(int layers, F f) {
  for_unknowns(1, layers, 1, layers - 1, f);
}

// The resistance and head in force: (RES2, HD2) of a multi-resistance
// element once S.HEAD lies below the deciding head.
void resistance_in_force(const ArelTables& t, int n, int kind, float head, float& c, float& h) {
  c = t.resistance[n];
  h = t.head1[n];
  if (kind == kArelMultiResistance && t.sep_head[n] < head) {
    c = t.resistance2[n];
    h = t.head2[n];
  }
}

double relative_density(int layer, PointDp z, double elevation) {
  return vden_density_at(layer, z.real(), z.imag(), elevation) / vden_reference_density(layer) - 1.0;
}

// The transmissivity for F1: a control point whose head lies at or below
// the base has none, and 1/T would be infinite; the full transmissivity of
// the layer there stands in (the head condition then holds at the top).
float transmissivity_at(int layer, int n, int kind, int side) {
  const float t = arel_control_head(layer, n, kind, side);
  if (t > 0.0f) return t;
  const PointSp zc = arel_tables().geo[n].zc;
  const float top = zone_base_sp(layer, zc) + zone_thickness_any_sp(layer, zc);
  return zone_transmissivity_sp(layer, top, zc);
}

int control_count() { return arel_equation_count(); }

void setup(EqSystem& s, int first, int last, int& count) {
  g_group.first_row = count + 1;
  g_group.rows = 0;
  // Separating boundaries of the layers set up: those around a single
  // layer, else all between them; only boundaries between layers in use.
  int first_boundary = 1, last_boundary = last - 1;
  if (first == last) {
    first_boundary = first == 1 ? 1 : first - 1;
    last_boundary = first;
  }
  last_boundary = std::min(last_boundary, s.layers - 1);
  for_unknowns(first, last, first_boundary, last_boundary, [&](const Unknown& u) {
    const PointDp zc = widen(arel_tables().geo[u.n].zc);
    EqControlPoint p;
    p.z1 = zc;
    if (u.kind == kArelLeaky) {
      p.z2 = zc;
      p.l1 = u.layer + 1;
      p.f1 = 1.0 / transmissivity_at(u.layer + 1, u.n, kArelLeaky, 2);
      p.l2 = u.layer;
      p.f2 = 1.0 / transmissivity_at(u.layer, u.n, kArelLeaky, 1);
      p.kind = -kEqPotential;
    } else {
      const double sign = u.side == 1 ? 1.0 : -1.0;
      p.l1 = u.layer;
      p.l2 = u.layer;
      p.f1 = sign / transmissivity_at(u.layer, u.n, u.kind, u.side);
      p.kind = kEqPotential;
    }
    eq_add_control_point(s, count, p);
    if (g_group.rows < kArelCapacity) g_group.row[g_group.rows++] = u;
  });
  eq_close_square_block(s, count);
}

// Phi(hs) and e_rho of a resistance element of layer L at z.
void linearisation(const ArelTables& t, const Unknown& u, PointSp z, double& phi, double& e_rho) {
  const float hs = t.ctrl_head[0][u.n];
  if (!vden_layer_on(u.layer)) {
    phi = zone_potential_of_head_sp(u.layer, hs, z);
    e_rho = 0.0;
    return;
  }
  const PointDp zd = widen(z);
  double k = 0.0, thickness = 0.0, base = 0.0, porosity = 0.0;
  zone_properties(u.layer, zd, k, thickness, base, porosity);
  const double elevation = u.side == 1 ? base + thickness : base;
  e_rho = 0.5 * t.thickness[u.n] * relative_density(u.layer, zd, elevation);
  phi = vden_potential_of_head(u.layer, zd.real(), zd.imag(), elevation, hs, k, thickness, base);
}

// Phi_u, Phi_d and e_rho of a leaky element of boundary l.
void leaky_linearisation(const ArelTables& t, const Unknown& u, PointSp z, double& phi_u, double& phi_d,
                         double& e_rho) {
  const int up = u.layer, down = u.layer + 1;
  const float hs_u = t.ctrl_head[0][u.n], hs_d = t.ctrl_head[1][u.n];
  if (!vden_layer_on(up) && !vden_layer_on(down)) {
    phi_u = zone_potential_of_head_sp(up, hs_u, z);
    phi_d = zone_potential_of_head_sp(down, hs_d, z);
    e_rho = 0.0;
    return;
  }
  const PointDp zd = widen(z);
  double ku = 0, hu = 0, bu = 0, kd = 0, hd = 0, bd = 0, porosity = 0;
  zone_properties(up, zd, ku, hu, bu, porosity);
  zone_properties(down, zd, kd, hd, bd, porosity);
  const double top_d = bd + hd;
  e_rho = (bu - top_d) * (relative_density(up, zd, bu) + relative_density(down, zd, top_d)) / 2.0;
  phi_u = vden_potential_of_head(up, zd.real(), zd.imag(), bu, hs_u, ku, hu, bu);
  phi_d = vden_potential_of_head(down, zd.real(), zd.imag(), top_d, hs_d, kd, hd, bd);
}

void known(EqSystem& s, int& count) {
  const ArelTables& t = arel_tables();
  for (int k = 0; k < g_group.rows; ++k) {
    const Unknown& u = g_group.row[k];
    const int i = g_group.first_row + k;
    const PointSp z = t.geo[u.n].zc;
    double value = 0.0;
    if (u.kind == kArelLeaky) {
      double phi_u = 0.0, phi_d = 0.0, e_rho = 0.0;
      leaky_linearisation(t, u, z, phi_u, phi_d, e_rho);
      const int up = u.layer, down = u.layer + 1;
      const double h_u = s.f2[i] * (field_omega_given_sp(up, z).real() - phi_u) + t.ctrl_head[0][u.n];
      const double h_d = s.f1[i] * (field_omega_given_sp(down, z).real() - phi_d) + t.ctrl_head[1][u.n];
      const double qg = (field_leakage_given_sp(up, down, z, 0.0f) + field_leakage_given_sp(down, down, z, 0.0f)) / 2.0;
      value = e_rho + h_u - h_d + t.resistance[u.n] * qg;
    } else {
      double phi = 0.0, e_rho = 0.0;
      linearisation(t, u, z, phi, e_rho);
      const float hs = t.ctrl_head[0][u.n];
      const double h_lin = std::fabs(s.f1[i]) * (field_omega_given_sp(u.layer, z).real() - phi) + hs;
      const double qg = field_leakage_given_sp(u.layer, u.layer - 1 + u.side, z, 0.0f);
      float c = 0.0f, h_star = 0.0f;
      resistance_in_force(t, u.n, u.kind, hs, c, h_star);
      value = u.side == 1 ? e_rho - h_lin + h_star + c * qg : e_rho + h_lin - h_star + c * qg;
    }
    eq_put_known(s, count, value);
  }
}

// The part of the unit potential (the potential and stream function
// conditions) or of z2 times the unit discharge (imaginary: normal, real:
// along) of element n at a row's point.
double row_value(EqCondition kind, int n, PointDp z, PointDp z2) {
  if (kind == kEqPotential || kind == kEqStream) {
    const PointSp v = arel_omega_unit(narrow(z), n);
    return kind == kEqPotential ? v.real() : v.imag();
  }
  const PointSp w = arel_discharge_unit(narrow(z), n) * narrow(z2);
  return kind == kEqDischargeNormal ? w.imag() : w.real();
}

// The sign with which unknown u acts in layer L (0: not at all).
double sign_in(const Unknown& u, int layer) {
  if (u.kind == kArelLeaky) return layer == u.layer + 1 ? 1.0 : layer == u.layer ? -1.0 : 0.0;
  return layer == u.layer ? (u.side == 1 ? 1.0 : -1.0) : 0.0;
}

void row(EqSystem& s, int i, int& count, double& d) {
  s.rowflag[i] = false;
  const EqCondition kind = eq_condition(s, i);
  const int own = i - g_group.first_row;
  const Unknown* mine = own >= 0 && own < g_group.rows ? &g_group.row[own] : nullptr;
  const ArelTables& t = arel_tables();
  for_all_unknowns(s.layers, [&](const Unknown& u) {
    double inf1 = 0.0, inf2 = 0.0;
    if (kind >= kEqPotential && kind <= kEqDischargeAlong) {
      const double s1 = sign_in(u, s.l1[i]);
      if (s1 != 0.0) inf1 = s1 * row_value(kind, u.n, s.z1[i], s.z2[i]);
      if (eq_is_difference(s, i) && kind <= kEqStream) {
        const double s2 = sign_in(u, s.l2[i]);
        if (s2 != 0.0) inf2 = s2 * row_value(kind, u.n, s.z2[i], s.z2[i]);
      }
      if (s1 != 0.0 && eq_row_is_flow_across(s, i))
        inf1 += s1 * arel_psi_cut_unit(narrow(s.z2[i]), narrow(s.z1[i]), u.n);
    }
    eq_put_column(s, count, inf1, inf2);
    if (mine && mine->n == u.n) {
      float c = t.resistance[u.n], h_star = 0.0f;
      if (u.kind != kArelLeaky) resistance_in_force(t, u.n, u.kind, t.ctrl_head[0][u.n], c, h_star);
      d = -c;
    }
  });
}

void store(const EqSystem& s, int& count) {
  ArelTables& t = arel_tables_mut();
  for_all_unknowns(s.layers, [&](const Unknown& u) { t.strength[u.n] = static_cast<float>(eq_take_solution(s, count)); });
}

// The strengths, heads and leakages a mismatch compares are single
// precision.
double met_to_round_off(double r, double scale) {
  return eq_mismatch_beyond_round_off(r, scale, std::numeric_limits<float>::epsilon());
}

// The mismatch r of one element's condition at the current solution (0
// when the condition is met to round-off); `dry` names a layer of the
// element whose head lies at or below its base at the control point.
double mismatch(const ArelTables& t, const Unknown& u, int& dry) {
  const PointSp z = t.geo[u.n].zc;
  const PointDp zd = widen(z);
  dry = 0;
  if (u.kind == kArelLeaky) {
    const int up = u.layer, down = u.layer + 1;
    double h_u = 0.0, h_d = 0.0, e_rho = 0.0;
    if (!vden_layer_on(up) && !vden_layer_on(down)) {
      h_u = field_head_sp(up, z);
      h_d = field_head_sp(down, z);
    } else {
      const double base_u = zone_base(up, zd);
      double k = 0, thickness = 0, base_d = 0, porosity = 0;
      zone_properties(down, zd, k, thickness, base_d, porosity);
      const double top_d = base_d + thickness;
      h_u = vden_layer_on(up) ? field_head_at_elevation_dp(up, zd, base_u) : field_head_dp(up, zd);
      h_d = vden_layer_on(down) ? field_head_at_elevation_dp(down, zd, top_d) : field_head_dp(down, zd);
      e_rho = (base_u - top_d) * (relative_density(up, zd, base_u) + relative_density(down, zd, top_d)) / 2.0;
    }
    if (h_u <= zone_base(up, zd)) dry = up;
    else if (h_d <= zone_base(down, zd)) dry = down;
    // The computed leakage through the boundary, seen from either layer,
    // against the condition with the mean of the two.
    const double c = t.resistance[u.n];
    const double q_u = field_leakage_sp(up, down, z, 0.0f), q_d = field_leakage_sp(down, down, z, 0.0f);
    return met_to_round_off(std::fabs((h_d - h_u - e_rho) / c - 0.5 * (q_u + q_d)),
                            (std::fabs(h_d) + std::fabs(h_u) + std::fabs(e_rho)) / c + std::fabs(q_u) + std::fabs(q_d));
  }
  double h = 0.0, e_rho = 0.0;
  if (!vden_layer_on(u.layer)) {
    h = field_head_sp(u.layer, z);
  } else {
    double k = 0, thickness = 0, base = 0, porosity = 0;
    zone_properties(u.layer, zd, k, thickness, base, porosity);
    const double elevation = u.side == 1 ? base + thickness : base;
    h = field_head_at_elevation_dp(u.layer, zd, elevation);
    e_rho = 0.5 * t.thickness[u.n] * relative_density(u.layer, zd, elevation);
  }
  if (h <= zone_base(u.layer, zd)) dry = u.layer;
  float c = 0.0f, h_star = 0.0f;
  resistance_in_force(t, u.n, u.kind, static_cast<float>(h), c, h_star);
  const double dh = u.side == 1 ? h - h_star : h_star - h;
  const double q = field_leakage_sp(u.layer, u.layer - 1 + u.side, z, 0.0f);
  return met_to_round_off(std::fabs((dh - e_rho) / c - q),
                          (std::fabs(h) + std::fabs(h_star) + std::fabs(e_rho)) / c + std::fabs(q));
}

// The report of a pass: per kind the largest mismatch over the mean
// strength, and a line for each element whose control point lies in a
// dry part of one of its layers, where its condition cannot be met.
void report(bool& ok, double accuracy) {
  ok = true;
  ArelTables& t = arel_tables_mut();
  if (t.count == 0) return;
  t.use_solved_head = true;
  double largest[3] = {}, sum[3] = {};
  int number[3] = {};
  bool finite = true;
  static const char* const kName[3] = {"RESISTANCE", "MULTI-RESISTANCE", "LEAKY"};
  for_all_unknowns(aquifer_layer_count(), [&](const Unknown& u) {
    const int k = u.kind - kArelResistance;
    int dry = 0;
    const double m = mismatch(t, u, dry);
    // max() would pass over a mismatch that is not a number.
    if (!std::isfinite(m)) finite = false;
    largest[k] = std::max(largest[k], m);
    sum[k] += std::fabs(t.strength[u.n]);
    ++number[k];
    if (dry != 0)
      msg_text(kMsgOutput, "+++" + std::string(kName[k]) + " ELEMENT " + fmt_i(u.n, 5) + ": LAYER " + fmt_i(dry, 2) +
                               " IS DRY AT ITS CONTROL POINT+++");
  });
  static const char* const kTitle[3] = {"RESISTANCE ELEMENTS WITH GIVEN HEAD:", "MULTI-RESISTANCE ELEMENTS WITH GIVEN HEAD:",
                                        "LEAKY ELEMENTS :"};
  float worst = 0.0f;
  for (int k = 0; k < 3; ++k) {
    const double mean = number[k] > 0 ? sum[k] / number[k] : 0.0;
    if (mean > 0.0) {
      t.report_ratio[k] = static_cast<float>(largest[k] / mean);
      msg_put(1, kTitle[k]);
      msg_put(2, "(DIFF IN HEAD/RESISTANCE-LEAKAGE)/AVERAGE LEAKAGE=" + fmt_e(t.report_ratio[k], 13, 5, 1));
      msg_write(kMsgOutput, 2);
    }
    worst = std::max(worst, t.report_ratio[k]);
  }
  if (accuracy < worst) ok = false;
  if (!finite) {
    ok = false;
    eq_report_not_a_number("AN AREA ELEMENT");
  }
}

// An area element's point conflicts with another area element's on the
// same boundary.
bool point_coincides(const EqSystem& s, int i, EqFamily other, int j) {
  return other == kEqArel && eq_point_boundary(s, i) == eq_point_boundary(s, j);
}
std::string point_named(const EqSystem& s, int p, int number) { return eq_boundary_point_words(s, p, "AREL", number); }

}  // namespace

const EqGroup& arel_eq_group() {
  static const EqGroup group = [] {
    EqGroup g;
    g.control_count = control_count;
    g.setup = setup;
    g.known = known;
    g.row = row;
    g.store = store;
    g.report = report;
    g.coincides = point_coincides;
    g.describe_point = point_named;
    return g;
  }();
  return group;
}
