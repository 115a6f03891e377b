// The varel equation group: the unknown strengths of the resistance,
// multi-resistance, leaky and storage varels, and their conditions at the
// varels' points.
//
// The condition at a varel's point is the leakage law of its resistance
// layer: at the top of layer L, h - h0 - e = c q; at the bottom,
// h0 - h - e = c q; across separating boundary s, h(s+1) - h(s) - e = c q
// (q the leakage, positive upward; h0 the head beyond the resistance c;
// e the variable-density term).  The head is linearised about the working
// head hs: h = hs + (Phi - Phi(hs))/rho, rho the transmissivity there.
// A storage varel's condition is the storage balance of the time step,
// 2 S (h(F) - h(F-1))/dt = C(F) + C(F-1) - G(F) - G(F-1) + 2 N.
//
// Unknowns, in every phase in this order: the resistance lists of layers
// 1..n (top, then bottom), the multi-resistance lists likewise, the leaky
// lists of separating boundaries 1..n-1 and (above step 0) the storage
// lists of the layers; within a list contour by contour, the contour's
// varels that are not switched off, then (when the contour has more than
// one unknown) its constant.  Rows: one per varel (or, with the contour's
// extra term, one per parameter-estimation point) in a block with the
// varels' strengths, then a closure row sum a_j = 0 in a block of its own
// with the constant.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "density/density.h"
#include "framework/core_state.h"
#include "framework/equation_group.h"
#include "framework/field.h"
#include "given/reference.h"
#include "positions/model_origin.h"
#include "solve/solve.h"
#include "varel/varel.h"
#include "varel/varel_internal.h"

namespace {

enum class List { resistance, mresistance, leaky, storage };

// One unknown: a varel's strength or (varel 0) a contour's constant.
struct Unknown {
  List list;
  int contour;
  int varel;
  int layer;     // the layer of the rows (s + 1 for leaky contours)
  int boundary;  // the row's L2: the boundary index (s for leaky contours)
  int sign_layer_top;     // layer in which the unknown acts with +
  int sign_layer_bottom;  // layer in which it acts with - (0 none)
};

enum class RowType { varel, estimation, storage, closure };

struct Row {
  RowType type;
  List list;
  int varel;    // the row's varel (0 for estimation points and closures)
  int contour;
  int layer;
  int b;        // 1 top, 2 bottom; leaky: the separating boundary
  int point;    // parameter-estimation point
  double rho = 1.0, rho2 = 1.0;
  double c = 0.0, h0 = 0.0;
  bool extra = false;
};

struct GroupState {
  int first_row = 0;
  int last_row = 0;
  std::vector<Row> rows;          // rows first_row.. in order
  std::vector<Unknown> unknowns;  // in the order of phases C and D
} g_group;

bool active() {
  const VarelTables& t = vt();
  return t.resist_total > 0 && vstate().derived_valid;
}

VarelSolver solver_of(const EqSystem& s) {
  VarelSolver solver;
  solver.matrix = s.matrix;
  solver.matrix_size = s.matrix_size;
  return solver;
}

// Half the thickness times the relative density at the boundary's
// elevation (the variable-density term); 0 without density.
double density_term(int layer, PointDp z, bool top) {
  if (!vden_layer_on(layer)) return 0.0;
  const double base = zone_base(layer, z), thickness = zone_thickness(layer, z);
  const double reference = vden_reference_density(layer);
  const double rho = vden_density_at(layer, z.real(), z.imag(), top ? base + thickness : base);
  return 0.5 * thickness * (rho - reference) / reference;
}

// The transmissivity at a varel's point turns heads into potentials; it is
// zero where the aquifer holds no water at the head taken (a head at or
// below the base, and the reference head that replaces it there too).  No
// row can be formed there: the pass is abandoned with the message, once,
// and the strengths stay as they were.
bool rho_usable(EqSystem& s, double rho) {
  if (rho > 0.0) return true;
  if (!s.setup_refused) msg_text(kMsgError, "+++Error constructing equations for varel elements; rho=0+++");
  s.setup_refused = true;
  return false;
}

// The head at a storage varel's point as the solution has it.  The layer
// constant is kept in single precision; its rounding (up to half a unit in
// its last place, some 1e-7 of the head) is the same at every point of the
// layer, and a storage row turns it into a storage rate 2 S/dt times as
// large: enough to hold the balance of a short step apart from the rows,
// which were solved with the constant in full precision, pass after pass.
// The rounding shows at the reference point, where the solution meets the
// reference head exactly: what the field misses there (when it is no more
// than the constant's rounding) is added back.
double constant_rounding(int layer) {
  PointSp point;
  float head = 0.0f;
  ref_point_get(layer, point, head);
  const PointDp zr(point);
  const double missing = zone_potential_of_head(layer, head, zr) - field_omega_dp_fn(layer, zr);
  const double constant = std::fabs(static_cast<double>(ref_constant_get(layer)));
  const double last_place = std::nextafter(static_cast<float>(constant), INFINITY) - constant;
  return std::fabs(missing) <= last_place ? missing : 0.0;
}

double storage_head(int layer, PointDp z) {
  if (vden_layer_on(layer)) return field_head_dp(layer, z);
  return zone_head_of_potential(layer, field_omega_dp_fn(layer, z) + constant_rounding(layer), z);
}

// The contour's varels of one list, in list order, not switched off.
std::vector<int> varels_of(const int* list, int n, int c) {
  std::vector<int> out;
  const VarelTables& t = vt();
  for (int i = 1; i <= n; ++i)
    if (t.jmlcont[list[i]] == c && !t.off_flag[list[i]]) out.push_back(list[i]);
  return out;
}

// Calls visit(list kind, list, count, layer, b or s) for every list in the
// group's order (storage only above step 0).
template <class Visit>
void for_each_list(int layers, Visit visit) {
  const VarelTables& t = vt();
  for (int l = 1; l <= layers; ++l)
    for (int b = 1; b <= 2; ++b) visit(List::resistance, t.jmlptrr[l][b], t.resist_count[l][b], l, b);
  for (int l = 1; l <= layers; ++l)
    for (int b = 1; b <= 2; ++b) visit(List::mresistance, t.jmlptrmr[l][b], t.mresist_count[l][b], l, b);
  for (int s = 1; s <= layers - 1; ++s) visit(List::leaky, t.jmlptrl[s], t.leaky_count[s], s + 1, s);
  if (time_get_step() > 0)
    for (int l = 1; l <= layers; ++l) visit(List::storage, t.storage_list[l], t.storage_count[l], l, 1);
}

Unknown unknown_of(List list, int c, int v, int layer, int b) {
  Unknown u{list, c, v, layer, 0, 0, 0};
  switch (list) {
    case List::leaky:
      u.boundary = b;
      u.sign_layer_top = b + 1;
      u.sign_layer_bottom = b;
      break;
    case List::storage:
      u.boundary = 1;
      u.sign_layer_top = layer;
      break;
    default:
      u.boundary = layer - 1 + b;
      if (b == 1)
        u.sign_layer_top = layer;
      else
        u.sign_layer_bottom = layer;
      break;
  }
  return u;
}

int control_count() { return active() ? varel_equation_count() : 0; }

// Every solve sets the varels up when their derived tables are not those
// of what was entered (a contour opened since, a file read before their
// set-up), also when none of them has an unknown: the given-strength and
// constant varels enter the field only once set up.
void prepare_pass(EqSystem& s) {
  const VarelTables& t = vt();
  if (t.count + t.const_total == 0) return;
  if (!vstate().derived_valid || (t.resist_total > 0 && vstate().sums_from_file)) {
    bool skip = false;
    varel_allocate(solver_of(s), skip);
  }
  if (t.resist_total == 0 || !vstate().derived_valid) return;
  for (int l = 1; l <= s.layers; ++l) varel_storage_solve(l, solver_of(s));
}

// ---------------------------------------------------------------------------
// Phase A
// ---------------------------------------------------------------------------

void add_row(EqSystem& s, int& count, const Row& row, const EqControlPoint& p) {
  eq_add_control_point(s, count, p);
  g_group.rows.push_back(row);
}

void setup(EqSystem& s, int first, int last, int& count) {
  g_group.rows.clear();
  g_group.unknowns.clear();
  g_group.first_row = count + 1;
  VarelTables& t = vt();
  t.row_first = count + 1;
  t.storage_row_first = t.storage_row_last = 0;
  if (!active()) {
    g_group.last_row = count;
    return;
  }
  const int step = time_get_step();
  // At step 0 the storage varels start their series: the head and the
  // storage density at their points.
  if (step == 0) {
    for (int l = first; l <= last; ++l)
      for (int i = 1; i <= t.storage_count[l]; ++i) {
        const int v = t.storage_list[l][i], r = t.storage_record[l][i];
        const PointDp z = varel_point_get(v);
        t.storage_head[0][r] = storage_head(l, z);
        t.storage_flux[0][r] = varel_contour_sum_at(l, z);
      }
  }
  for_each_list(last, [&](List list, const int* entries, int n, int layer, int b) {
    if (s.setup_refused || n <= 0 || (list != List::leaky && (layer < first || layer > last))) return;
    if (list == List::storage && t.storage_row_first == 0) t.storage_row_first = count + 1;
    for (int c = 1; c <= t.contour_total; ++c) {
      const std::vector<int> members = varels_of(entries, n, c);
      if (members.empty()) continue;
      const int before = count;
      const bool extra = t.extra_term_flag[c];
      if (extra && list != List::storage) {
        for (int k = 1; k <= t.contour_pa_count[c]; ++k) {
          const int point = t.jmlpaptr[c][k];
          EqControlPoint p;
          p.z1 = t.pa_point[point];
          p.l1 = t.pa_layer[point];
          p.l2 = b;
          p.kind = kEqPotential;
          add_row(s, count, Row{RowType::estimation, list, 0, c, layer, b, point, 1.0, 1.0, 0.0, 0.0, true}, p);
        }
      } else {
        for (int v : members) {
          const PointDp z = varel_point_get(v);
          Row row{RowType::varel, list, v, c, layer, b, 0, 1.0, 1.0, 0.0, 0.0, extra};
          EqControlPoint p;
          p.z1 = z;
          p.kind = kEqPotential;
          switch (list) {
            case List::resistance:
            case List::mresistance: {
              const int M = b == 1 ? layer : layer + 1;
              const int kind = list == List::resistance ? kVarelResistance : kVarelMultiResistance;
              row.rho = varel_head_transmissivity(layer, M, v, kind, b, z);
              if (!rho_usable(s, row.rho)) return;
              row.c = list == List::resistance ? varel_resistance_get(v, 1) : aquitard_mresistance(layer, M, z);
              row.h0 = list == List::resistance ? varel_head_get(v, 1) : aquitard_mhead(layer, M, z);
              const double sign = b == 1 ? 1.0 : -1.0;
              p.l1 = layer;
              p.f1 = sign / row.rho;
              p.v1 = sign * row.c * row.rho;
              p.l2 = layer - 1 + b;
              break;
            }
            case List::leaky:
              // rho2 in the layer below the boundary, rho in the one above.
              row.rho2 = varel_head_transmissivity(b + 1, b + 1, v, kVarelLeaky, 2, z);
              row.rho = varel_head_transmissivity(b, b + 1, v, kVarelLeaky, 1, z);
              if (!rho_usable(s, row.rho2) || !rho_usable(s, row.rho)) return;
              row.c = varel_resistance_get(v, 1);
              p.l1 = b + 1;
              p.f1 = 1.0 / row.rho2;
              p.v1 = row.rho2 * row.c;
              p.z2 = z;
              p.l2 = b;
              p.f2 = 1.0 / row.rho;
              p.v2 = row.rho * row.c;
              p.kind = -kEqPotential;
              break;
            case List::storage: {
              int record = 0;
              for (int i = 1; i <= t.storage_count[layer]; ++i)
                if (t.storage_list[layer][i] == v) record = t.storage_record[layer][i];
              row.point = record;
              row.rho = varel_head_transmissivity(layer, layer, v, kVarelStorage, record, z);
              if (!rho_usable(s, row.rho)) return;
              const double mean = 0.5 * (t.storage_yield[step - 1][record] + t.storage_yield[step][record]);
              row.c = mean;
              p.l1 = layer;
              p.f1 = 1.0 / row.rho;
              p.v1 = mean != 0.0 ? row.rho * time_get_step_length() / (2.0 * mean) : 0.0;
              p.z2 = PointDp();
              p.l2 = 1;
              p.f2 = 1.0;
              p.v2 = 1.0;
              row.type = RowType::storage;
              break;
            }
          }
          add_row(s, count, row, p);
        }
      }
      if (count == before) continue;
      // The unknowns of the contour: its varels' strengths, then (with
      // more than one unknown) its constant.
      const bool single = t.constant_flag[members.front()];
      for (int v : members) g_group.unknowns.push_back(unknown_of(list, c, single ? 0 : v, layer, b));
      if (single) {
        eq_close_block(s, count, 1);
        continue;
      }
      eq_close_block(s, count, static_cast<int>(members.size()));
      EqControlPoint closure;
      closure.z1 = PointDp();
      closure.l1 = list == List::leaky ? b + 1 : layer;
      closure.f1 = 1.0;
      closure.z2 = varel_point_get(members.back());
      closure.l2 = list == List::storage ? layer : 0;
      closure.f2 = 1.0;
      closure.kind = kEqSum;
      add_row(s, count, Row{RowType::closure, list, 0, c, layer, b, 0, 1.0, 1.0, 0.0, 0.0, extra}, closure);
      eq_close_block(s, count, 1);
      g_group.unknowns.push_back(unknown_of(list, c, 0, layer, b));
    }
    if (list == List::storage) t.storage_row_last = count;
  });
  g_group.last_row = count;
  t.row_last = count;
}

// ---------------------------------------------------------------------------
// Phase B
// ---------------------------------------------------------------------------

double given_potential(int layer, PointDp z) { return field_omega_given_dp(layer, z).real(); }

void known(EqSystem& s, int& count) {
  if (!active()) return;
  const VarelTables& t = vt();
  const int step = time_get_step();
  for (const Row& row : g_group.rows) {
    double value = 0.0;
    switch (row.type) {
      case RowType::closure: value = 0.0; break;
      case RowType::estimation: {
        const int k = row.point;
        const PointDp z = t.pa_point[k];
        const int l = t.pa_layer[k];
        value = zone_potential_of_head(l, t.pa_value[k], z) - given_potential(l, z);
        break;
      }
      case RowType::storage: {
        const int v = row.varel, r = row.point, l = row.layer;
        const PointDp z = varel_point_get(v);
        const double dt = time_get_step_length();
        const double mean = row.c;
        const double factor = mean != 0.0 ? dt / (2.0 * mean) : 0.0;
        const double N = field_transient_rate(l, z, time_get_current() - 0.5 * dt);
        value = t.storage_head[step - 1][r] - varel_head_potential_get(v, 1) +
                (varel_head_potential_get(v, 2) - given_potential(l, z)) / row.rho +
                factor * (t.storage_flux[step - 1][r] - t.storage_rate[step - 1][r] - t.storage_rate[step][r] + 2.0 * N);
        break;
      }
      case RowType::varel: {
        const int v = row.varel;
        const PointDp z = varel_point_get(v);
        if (row.list == List::leaky) {
          const int s_ = row.b;
          const double hs1 = varel_head_potential_get(v, 1), hs2 = varel_head_potential_get(v, 2);
          const double e = density_term(s_ + 1, z, true) - density_term(s_, z, false);
          const double upper = (given_potential(s_, z) - zone_potential_of_head(s_, hs1, z)) / row.rho + hs1;
          const double lower = (given_potential(s_ + 1, z) - zone_potential_of_head(s_ + 1, hs2, z)) / row.rho2 + hs2;
          const double q = 0.5 * (field_leakage_given_dp(s_, s_ + 1, z, 0.0) + field_leakage_given_dp(s_ + 1, s_ + 1, z, 0.0));
          value = e + upper - lower + row.c * q;
        } else {
          const int l = row.layer, M = row.b == 1 ? l : l + 1;
          const double hs = varel_head_potential_get(v, 1);
          const double e = density_term(l, z, row.b == 1);
          const double shifted = (given_potential(l, z) - zone_potential_of_head(l, hs, z)) / row.rho + hs;
          const double q = field_leakage_given_dp(l, M, z, 0.0);
          value = row.b == 1 ? e + row.h0 - shifted + row.c * q : e - row.h0 + shifted + row.c * q;
        }
        break;
      }
    }
    eq_put_known(s, count, value);
  }
}

// ---------------------------------------------------------------------------
// Phase C
// ---------------------------------------------------------------------------

// The row's quantity of the unit field of unknown u at z in layer l.
// The sign with which unknown u acts in layer l (0: not at all).
double sign_in(const Unknown& u, int l) {
  double sign = 0.0;
  if (l == u.sign_layer_top) sign = 1.0;
  if (l == u.sign_layer_bottom) sign = -1.0;
  return sign;
}

double unit_quantity(const Unknown& u, EqCondition kind, PointDp z, int l, PointDp direction) {
  const double sign = sign_in(u, l);
  if (sign == 0.0) return 0.0;
  switch (kind) {
    case kEqPotential:
    case kEqStream: {
      const PointDp omega = u.varel ? varel_unit_potential(z, u.varel) : varel_unit_contour_potential(z, u.contour);
      return sign * (kind == kEqPotential ? omega.real() : omega.imag());
    }
    case kEqDischargeNormal:
    case kEqDischargeAlong: {
      const PointDp w = (u.varel ? varel_unit_discharge(z, u.varel) : varel_unit_contour_discharge(z, u.contour)) * direction;
      return sign * (kind == kEqDischargeNormal ? w.imag() : w.real());
    }
    default: return 0.0;
  }
}

// The density of unit strength of u at z.
double unit_leakage(const Unknown& u, PointDp z) {
  VarelInside in;
  return u.varel ? varel_radial_term(in, z, u.varel) : varel_inside_indicator(in, z, u.contour);
}

void row(EqSystem& s, int i, int& count, double&) {
  if (!active()) return;
  const bool own = i >= g_group.first_row && i <= g_group.last_row;
  const Row* mine = own ? &g_group.rows[static_cast<std::size_t>(i - g_group.first_row)] : nullptr;
  const EqCondition kind = eq_condition(s, i);
  for (const Unknown& u : g_group.unknowns) {
    double inf1 = 0.0, inf2 = 0.0;
    if (kind == kEqSum) {
      if (mine && mine->type == RowType::closure && u.contour == mine->contour && u.list == mine->list && u.varel != 0)
        inf1 = 1.0;
    } else {
      inf1 = unit_quantity(u, kind, s.z1[i], s.l1[i], s.z2[i]);
      if (eq_is_difference(s, i)) inf2 = unit_quantity(u, kind, s.z2[i], s.l2[i], s.z2[i]);
      if (eq_row_is_flow_across(s, i)) {
        const double sign = sign_in(u, s.l1[i]);
        if (sign != 0.0)
          inf1 += sign * (u.varel ? varel_unit_psi_cut(s.z2[i], s.z1[i], u.varel)
                                  : varel_unit_contour_psi_cut(s.z2[i], s.z1[i], u.contour));
      }
      if (mine && !mine->extra && mine->type != RowType::estimation) {
        const bool same_boundary = mine->type == RowType::storage
                                       ? (u.list == List::storage && u.layer == s.l1[i])
                                       : (u.list != List::storage && s.l2[i] == u.boundary && s.l1[i] == u.layer);
        if (same_boundary) inf1 -= s.v1[i] * unit_leakage(u, s.z1[i]);
      }
    }
    eq_put_column(s, count, inf1, inf2);
  }
}

// ---------------------------------------------------------------------------
// Phase D
// ---------------------------------------------------------------------------

void store(const EqSystem& s, int& count) {
  if (!active()) return;
  const VarelTables& t = vt();
  for (const Unknown& u : g_group.unknowns) {
    const double value = eq_take_solution(s, count);
    if (u.varel != 0) {
      varel_strength_set(u.varel, value);
    } else {
      varel_contour_strength_set(u.contour, value);
      // A single-point contour's varel carries no strength of its own.
      for (int v = 1; v <= t.count; ++v)
        if (t.jmlcont[v] == u.contour && t.constant_flag[v]) varel_strength_set(v, 0.0);
    }
  }
  varel_work_sum_solved();
}

// ---------------------------------------------------------------------------
// Report
// ---------------------------------------------------------------------------

// The heads and leakages a mismatch compares are double precision.
double met_to_round_off(double r, double scale) {
  return eq_mismatch_beyond_round_off(r, scale, std::numeric_limits<double>::epsilon());
}

void report(bool& ok, double accuracy) {
  ok = true;
  if (!active()) return;
  const VarelTables& t = vt();
  const int step = time_get_step();
  struct Measure {
    double largest = 0.0, sum = 0.0;
    int n = 0;
  } measure[4];
  bool finite = true;
  for (const Row& row : g_group.rows) {
    if (row.type != RowType::varel && row.type != RowType::storage) continue;
    const int v = row.varel;
    const PointDp z = varel_point_get(v);
    double r = 0.0, q = 0.0;
    int k = 0;
    switch (row.list) {
      case List::resistance:
      case List::mresistance: {
        const int l = row.layer, M = row.b == 1 ? l : l + 1;
        // A multi-resistance varel's resistance and head are the aquitard's
        // surfaces, which the pass just refitted at its heads: the law is
        // met only where the heads also hold for them, not merely for the
        // surfaces the rows were made of.
        const bool multi = row.list == List::mresistance;
        const double c = multi ? aquitard_mresistance(l, M, z) : row.c;
        const double h0 = multi ? aquitard_mhead(l, M, z) : row.h0;
        const double h = field_head_dp(l, z);
        const double dh = row.b == 1 ? h - h0 : h0 - h;
        q = field_leakage_dp(l, M, z, 0.0);
        const double e_rho = density_term(l, z, row.b == 1);
        r = met_to_round_off(std::fabs((dh - e_rho) / c - q),
                             (std::fabs(h) + std::fabs(h0) + std::fabs(e_rho)) / c + std::fabs(q));
        k = row.list == List::resistance ? 0 : 1;
        break;
      }
      case List::leaky: {
        const int sb = row.b;
        const double h_u = field_head_dp(sb, z), h_d = field_head_dp(sb + 1, z);
        q = 0.5 * (field_leakage_dp(sb, sb + 1, z, 0.0) + field_leakage_dp(sb + 1, sb + 1, z, 0.0));
        const double e_rho = density_term(sb + 1, z, true) - density_term(sb, z, false);
        r = met_to_round_off(std::fabs((h_d - h_u - e_rho) / row.c - q),
                             (std::fabs(h_d) + std::fabs(h_u) + std::fabs(e_rho)) / row.c + std::fabs(q));
        k = 2;
        break;
      }
      case List::storage: {
        if (step <= 0) continue;
        const int rec = row.point, l = row.layer;
        const double h = storage_head(l, z);
        const double flux = varel_contour_sum_at(l, z);
        VarelTables& tw = vt();
        tw.storage_head[step][rec] = h;
        tw.storage_flux[step][rec] = flux;
        const double dt = time_get_step_length();
        const double mean = row.c;
        const double N = field_transient_rate(l, z, time_get_current() - 0.5 * dt);
        // The storage term takes the place of the leakage, as the rows take
        // it: over a short step the water comes from storage and the
        // contour's own sum C(F) is small, and the balance's rounding,
        // which grows as 2 S/dt, would be measured against it.
        const double storage = (h - t.storage_head[step - 1][rec]) * 2.0 * mean / dt;
        q = storage;
        r = std::fabs(storage - (flux + t.storage_flux[step - 1][rec] - t.storage_rate[step][rec] -
                                 t.storage_rate[step - 1][rec] + 2.0 * N));
        k = 3;
        break;
      }
    }
    Measure& m = measure[k];
    // max() would pass over a mismatch that is not a number.
    if (!std::isfinite(r)) finite = false;
    m.largest = std::max(m.largest, r);
    m.sum += std::fabs(q);
    ++m.n;
  }
  static const char* const kTitles[4] = {"resistance ml-elements with given head:",
                                         "multi-resistance ml-elements with given head:", "leaky elements :",
                                         "transient storage elements :"};
  static const char* const kRatios[4] = {"(diff in head/resistance-leakage)/average leakage=",
                                         "(diff in head/resistance-leakage)/average leakage=",
                                         "(diff in head/resistance-leakage)/average leakage=",
                                         "(diff in head/eq. resistance-(storage-given extr)="};
  double worst = 0.0;
  for (int k = 0; k < 4; ++k) {
    const Measure& m = measure[k];
    if (m.n == 0 || !(m.sum > 0.0)) continue;
    const double ratio = m.largest / (m.sum / m.n);
    worst = std::max(worst, ratio);
    msg_put(1, kTitles[k]);
    msg_put(2, std::string(kRatios[k]) + fmt_e(ratio, 13, 5, 1));
    msg_write(kMsgOutput, 2);
  }
  if (worst > accuracy) ok = false;
  if (!finite) {
    ok = false;
    eq_report_not_a_number("A VAREL");
  }
}

// After the passes: a multi-resistance varel at whose point the aquitard's
// fitted resistance is not positive, named with the value there.  The
// surface through the data points may pass below zero away from them; the
// law then draws water against the head difference, and holds at more
// than one set of heads.
void report_after() {
  if (!active() || solve_pass_count() <= 0 || solve_solution_aborted()) return;
  for (const Row& row : g_group.rows) {
    if (row.type != RowType::varel || row.list != List::mresistance) continue;
    const PointDp z = varel_point_get(row.varel);
    const double c = aquitard_mresistance(row.layer, row.b == 1 ? row.layer : row.layer + 1, z);
    if (c > 0.0) continue;
    const PointDp map = position_out(z);
    msg_put(1, "+++MULTI-RESISTANCE VAREL" + fmt_i(row.varel, 5) + " IN LAYER" + fmt_i(row.layer, 4) + " AT");
    msg_put(2, "   X,Y " + fmt_e(map.real(), 13, 5, 1) + fmt_e(map.imag(), 13, 5, 1));
    msg_put(3, "   THE AQUITARD'S RESISTANCE THERE IS" + fmt_e(c, 13, 5, 1) + " (NOT POSITIVE);");
    msg_put(4, "   ITS LAW HOLDS AT MORE THAN ONE SET OF HEADS+++");
    msg_write(kMsgMessage, 4);
  }
}

// A varel's point conflicts with another varel's on the same boundary.
bool point_coincides(const EqSystem& s, int i, EqFamily other, int j) {
  return other == kEqVarel && eq_point_boundary(s, i) == eq_point_boundary(s, j);
}
std::string point_named(const EqSystem& s, int p, int number) {
  return eq_boundary_point_words(s, p, "MLAREL", number);
}

}  // namespace

const EqGroup& varel_eq_group() {
  static const EqGroup group = [] {
    EqGroup g;
    g.control_count = control_count;
    g.prepare_pass = prepare_pass;
    g.setup = setup;
    g.known = known;
    g.row = row;
    g.store = store;
    g.report = report;
    g.report_after = report_after;
    g.coincides = point_coincides;
    g.describe_point = point_named;
    return g;
  }();
  return group;
}
