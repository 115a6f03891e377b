// Double-root tables: storing with the capacity checks, the sort and index
// step, the reset and the access routines of the other modules.
#include "droot/droot.h"

#include "droot/droot_kernels.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "command/table_check.h"
#include "doublets/doublets.h"
#include "positions/model_origin.h"
#include "solve/solve.h"

namespace {

constexpr int kN = kDrootCapacity;

// The tables are the file's image of the elements (groups indexed
// [kind][layer] from 1, valid after droot_sort_and_index) and the settings.
struct DrootTables : DrootFileState {
  float tol = 0.001f;
  float radius = kDrootRadiusStart;
  bool pole_draw = false;
  // Sorted and indexed since the last element was added: leaving the
  // module again keeps the solved coefficients.
  bool indexed = true;
};

DrootTables& tables() {
  static DrootTables t = [] {
    DrootTables fresh;
    fresh.group_first[1][1] = 1;
    for (DrootElement& e : fresh.element) {
      e.poly_first = 1;
      e.pole_first = 1;
    }
    return fresh;
  }();
  return t;
}

void not_stored(const std::string& first, const char* second) {
  msg_put(1, first);
  msg_put(2, second);
  msg_write(kMsgError, 2);
}

// Coefficient slots already given out, and so the next free index - 1.
int64_t poly_used(const DrootTables& t) {
  int64_t used = 0;
  for (int n = 1; n <= t.count; ++n) used += t.element[n].npoly;
  return used;
}

int64_t pole_used(const DrootTables& t) {
  int64_t used = 0;
  for (int n = 1; n <= t.count; ++n) used += static_cast<int64_t>(t.element[n].npole) * t.element[n].order;
  return used;
}

// The entry describes a real element: a kind and layer of the tables, two
// distinct end points (the mapping divides by z2 - z1), poles that the
// equations can number (none, or two and more of order 1 and more), poles
// strictly inside the circle, and a positive transmissivity or resistance
// where the conditions divide by it.
bool entry_is_sound(const DrootEntry& e) {
  if (e.kind < 1 || e.kind > kDrootKinds || e.layer < 1 || e.layer > kDrootLayers) return false;
  if (e.z1 == e.z2) return false;
  if (e.npole < 0 || e.npole == 1 || (e.npole >= 2 && e.order < 1)) return false;
  if (!(e.delta > 0.0f && e.delta < 1.0f)) return false;
  if ((e.kind == kDrootCrack || e.kind == kDrootLeakyWall) && !cmd_positive_parameter(e.value)) return false;
  return true;
}

// Adjacent exchanges until a sweep makes none; `before(a, b)` says that b
// must go ahead of its neighbour a.  Equal elements keep their order.
template <class Before>
void bubble(DrootTables& t, Before before) {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int i = 1; i < t.count; ++i) {
      if (before(t.element[i], t.element[i + 1])) {
        std::swap(t.element[i], t.element[i + 1]);
        exchanged = true;
      }
    }
  }
}

// Whether the coefficients of the elements indexed hold a solution (any of
// them is not zero).
bool coefficients_solved(const DrootTables& t) {
  for (int i = 1; i <= t.poly_total; ++i)
    if (t.poly_coef[i] != 0.0f) return true;
  for (int i = 1; i <= t.pole_total; ++i)
    if (t.pole_coef[i] != PointSp()) return true;
  return false;
}

}  // namespace

bool droot_append(const DrootEntry& e) {
  if (par_write_refused(__func__)) return false;
  DrootTables& t = tables();
  if (!entry_is_sound(e)) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN DROOT+++");
    return false;
  }
  const int64_t pole_unknowns = e.npole == 0 ? 0 : 2LL * e.order * (e.npole - 1);
  const int64_t npoly = e.ncp - pole_unknowns;
  if (npoly < 1) {
    not_stored("+++NUMBER*ORDER OF POLES TOO HIGH FOR GIVEN NUMBER OF CONTROL POINTS;", "ELEMENT DATA NOT STORED+++");
    return false;
  }
  if (npoly > kDrootMaxPolyTerms) {
    msg_text(kMsgError, "+++MAXIMUM ORDER (9) OF POLYNOMIAL EXCEEDED; ELEMENT DATA NOT STORED+++");
    return false;
  }
  if (t.count >= kN) {
    not_stored("+++MAXIMUM NUMBER (" + fmt_i(kN, 4) + ") OF DOUBLE ROOT ELEMENTS EXCEEDED;",
               "ELEMENT DATA NOT STORED+++");
    return false;
  }
  const int64_t next_poly = 1 + poly_used(t);
  const int64_t next_pole = 1 + pole_used(t);
  if (next_poly + npoly > kDrootCoefLimit) {
    not_stored("+++TOTAL STORAGE FOR POLYNOMIAL COEFFICIENTS EXCEEDED;", "ELEMENT DATA NOT STORED+++");
    return false;
  }
  const int64_t slots = e.npole == 0 ? 0 : static_cast<int64_t>(e.npole) * e.order;
  if (next_pole + slots > kDrootCoefLimit) {
    not_stored("+++TOTAL RESERVED STORAGE FOR POLE EXPANSION COEFFICIENTS EXCEEDED;", "ELEMENT DATA NOT STORED+++");
    return false;
  }

  const int n = ++t.count;
  DrootElement& el = t.element[n];
  el.z1 = e.z1;
  el.z2 = e.z2;
  el.ncp = e.ncp;
  el.npoly = static_cast<int>(npoly);
  el.npole = e.npole;
  el.order = e.order;
  el.kind = e.kind;
  el.layer = e.layer;
  el.poly_first = static_cast<int>(next_poly);
  el.pole_first = static_cast<int>(next_pole);
  ++t.group_count[e.kind][e.layer];
  el.pole_radius = droot_pole_radius(t.radius, e.delta);
  el.transmissivity = 0.0f;
  el.head = 0.0f;
  el.resistance = 0.0f;
  switch (e.kind) {
    case kDrootCrack:
      el.transmissivity = e.value;
      el.width = e.width;
      el.porosity = e.porosity;
      break;
    case kDrootCanal: el.head = e.value; break;
    case kDrootLeakyWall:
      el.resistance = e.value;
      el.width = e.width;
      el.porosity = e.porosity;
      break;
    default: break;
  }
  if (e.has_label) std::memcpy(el.label, e.label, sizeof el.label);
  t.indexed = false;
  solve_mark_changed();
  return true;
}

void droot_sort_and_index() {
  if (par_write_refused(__func__)) return;
  DrootTables& t = tables();
  if (t.indexed) return;
  t.indexed = true;
  if (t.count == 0) {
    solve_mark_changed();
    droot_layer_tables_update();
    return;
  }
  // The coefficients of the elements as they were indexed before.
  const bool solved = coefficients_solved(t);
  bubble(t, [](const DrootElement& a, const DrootElement& b) { return b.layer < a.layer; });
  bubble(t, [](const DrootElement& a, const DrootElement& b) { return b.kind < a.kind && b.layer <= a.layer; });

  // Group starts for every layer of the tables, not only the aquifer's
  // layers in use: an element left in a layer above them must still find
  // a valid group when that layer is evaluated.
  int first = 1;
  int previous_count = 0;
  for (int l = 1; l <= kDrootLayers; ++l) {
    for (int k = 1; k <= kDrootKinds; ++k) {
      first += previous_count;
      t.group_first[k][l] = first;
      previous_count = t.group_count[k][l];
    }
  }

  t.element[1].poly_first = 1;
  t.element[1].pole_first = 1;
  for (int n = 2; n <= t.count; ++n) {
    const DrootElement& p = t.element[n - 1];
    t.element[n].poly_first = p.poly_first + p.npoly;
    t.element[n].pole_first = p.pole_first + p.npole * p.order;
  }
  const DrootElement& last = t.element[t.count];
  t.poly_total = last.poly_first + last.npoly - 1;
  t.pole_total = last.pole_first + last.npole * last.order - 1;
  // The elements contribute nothing until the next solution.  Solved
  // coefficients dropped leave results of a model that was not solved.
  if (solved) solve_mark_unsolved(kUnsolvedDroots);
  for (int i = 1; i <= t.poly_total; ++i) t.poly_coef[i] = 0.0f;
  for (int i = 1; i <= t.pole_total; ++i) t.pole_coef[i] = PointSp();
  solve_mark_changed();
  // Zone sides are cut where walls cross them, and the walls step there.
  zone_doublets_changed();
  droot_steps_forget_heads();
  droot_steps_update();
}

void droot_reset() {
  if (par_write_refused(__func__)) return;
  DrootTables& t = tables();
  t.tol = 0.001f;
  t.radius = kDrootRadiusStart;
  t.count = 0;
  t.element[1].poly_first = 1;
  t.element[1].pole_first = 1;
  t.poly_total = 0;
  t.pole_total = 0;
  t.pole_draw = false;
  // No element: nothing to sort, and the reset marks its change itself.
  t.indexed = true;
  for (auto& row : t.group_count)
    for (int& c : row) c = 0;
  for (int n = 1; n <= kN; ++n) {
    DrootElement& el = t.element[n];
    el.layer = 1;
    el.transmissivity = 0.0f;
    el.reserved = 0.0f;
    el.head = 0.0f;
    el.resistance = 0.0f;
    el.width = 1.0f;
    el.porosity = 0.3f;
    std::memset(el.label, 0, sizeof el.label);
  }
  droot_steps_forget_heads();
  droot_steps_update();
  solve_invalidate();
}

float droot_radius() { return tables().radius; }

bool droot_radius_set(float radius) {
  if (par_write_refused(__func__)) return false;
  if (!cmd_positive_parameter(radius)) return false;
  DrootTables& t = tables();
  // Every element is mapped onto a circle of this radius: solved
  // coefficients describe another field with another radius.
  if (radius != t.radius && t.count > 0) {
    if (coefficients_solved(t)) solve_mark_unsolved(kUnsolvedDroots);
    solve_mark_changed();
  }
  t.radius = radius;
  // The steps where walls cross zone sides are shapes on that circle.
  droot_steps_update();
  return true;
}

bool droot_settings_take(float radius, float tol) {
  if (par_write_refused(__func__)) return false;
  if (!cmd_positive_parameter(radius) || !(tol > 0.0f && tol < 0.5f)) return false;
  tables().radius = radius;
  tables().tol = tol;
  droot_steps_update();
  return true;
}

float droot_tol() { return tables().tol; }

bool droot_tol_set(float tol) {
  if (par_write_refused(__func__)) return false;
  // TOL = 0 would put control points of cracks and leaky walls on the
  // element's ends, where the discharge is infinite; 0.5 and more would
  // leave no span (or a reversed one) between the first and last point.
  if (!(tol > 0.0f && tol < 0.5f)) return false;
  // The control points of the elements stored move.
  if (tol != tables().tol && tables().count > 0) solve_mark_changed();
  tables().tol = tol;
  return true;
}

bool droot_pole_draw() { return tables().pole_draw; }
void droot_pole_draw_set(bool on) {
  if (par_write_refused(__func__)) return;
  tables().pole_draw = on;
}

int droot_count() { return tables().count; }

const DrootElement& droot_element(int n) {
  if (n < 1 || n > kN) {
    gui_fatal_error("ILLEGAL DOUBLE-ROOT ELEMENT NUMBER " + std::to_string(n));
    n = 1;
  }
  return tables().element[n];
}

std::string_view droot_label(int n) { return std::string_view(droot_element(n).label, sizeof(DrootElement::label)); }

int droot_group_first(int kind, int layer) {
  if (kind < 1 || kind > kDrootKinds || layer < 1 || layer > kDrootLayers) return 0;
  return tables().group_first[kind][layer];
}

int droot_group_count(int kind, int layer) {
  if (kind < 1 || kind > kDrootKinds || layer < 1 || layer > kDrootLayers) return 0;
  return tables().group_count[kind][layer];
}

int droot_poly_total() { return tables().poly_total; }
int droot_pole_total() { return tables().pole_total; }

int droot_control_count() {
  const DrootTables& t = tables();
  int sum = 0;
  for (int n = 1; n <= t.count; ++n) sum += t.element[n].ncp;
  return sum;
}

const float* droot_poly_coefs(int n) { return &tables().poly_coef[droot_element(n).poly_first]; }

const PointSp* droot_pole_coefs(int n, int p) {
  const DrootElement& el = droot_element(n);
  return &tables().pole_coef[el.pole_first + (p - 1) * el.order];
}

void droot_poly_coef_set(int index, float value) {
  if (par_write_refused(__func__)) return;
  if (index >= 1 && index <= kDrootCoefCapacity) tables().poly_coef[index] = value;
  droot_layer_tables_update();
}

void droot_pole_coef_set(int index, PointSp value) {
  if (par_write_refused(__func__)) return;
  if (index >= 1 && index <= kDrootCoefCapacity) tables().pole_coef[index] = value;
}

namespace {

bool element_sound(const DrootElement& e, int n, TableCheck& c) {
  const int64_t pole_unknowns = e.npole == 0 ? 0 : 2LL * e.order * (e.npole - 1);
  return c.rule(e.kind >= 1 && e.kind <= kDrootKinds && e.layer >= 1 && e.layer <= kDrootLayers, "element", n,
                "a kind and a layer of the tables") &&
         c.rule(table_finite(e.z1) && table_finite(e.z2) && e.z1 != e.z2, "element", n, "finite end points apart") &&
         c.rule(e.npoly >= 1 && e.npoly <= kDrootMaxPolyTerms, "element", n, "1 to 9 polynomial terms") &&
         c.rule(e.npole == 0 || (e.npole >= 2 && e.order >= 1 && e.order <= kDrootCoefCapacity), "element", n,
                "no poles, or two and more of an order the store holds") &&
         c.rule(e.ncp == e.npoly + pole_unknowns, "element", n, "NCP = NPOLY + 2 ORDER (NPOLE - 1)") &&
         c.rule((e.kind != kDrootCrack || e.transmissivity > 0.0f) && (e.kind != kDrootLeakyWall || e.resistance > 0.0f) &&
                    table_finite(e.head),
                "element", n, "a positive transmissivity of a crack, resistance of a leaky wall, a finite head");
}

// The rules of droot.h; `indexed` those of the sorted and indexed tables
// too (a solution file's always are).
bool tables_sound(const DrootFileState& s, bool indexed, TableCheck& c) {
  if (!c.rule(table_count_fits(s.count, kN), "count", s.count, "within the table") ||
      !c.rule(table_count_fits(s.poly_total, kDrootCoefCapacity), "poly_total", s.poly_total, "within the store") ||
      !c.rule(table_count_fits(s.pole_total, kDrootCoefCapacity), "pole_total", s.pole_total, "within the store"))
    return false;
  for (int n = 1; n <= s.count; ++n)
    if (!element_sound(s.element[n], n, c)) return false;
  int total = 0;
  for (int k = 1; k <= kDrootKinds; ++k) {
    for (int l = 1; l <= kDrootLayers; ++l) {
      const int count = s.group_count[k][l];
      if (!c.rule(count >= 0 && count <= s.count, "group_count", l, k, "a count within the element count"))
        return false;
      total += count;
      int members = 0;
      for (int n = 1; n <= s.count; ++n) members += s.element[n].kind == k && s.element[n].layer == l;
      if (!c.rule(members == count, "group_count", l, k, "the number of elements of the kind in the layer"))
        return false;
      if (!indexed || count == 0) continue;
      // Sorted by layer, then kind: each group a run from its first.
      const int first = s.group_first[k][l];
      if (!c.rule(first >= 1 && int64_t{first} + count - 1 <= s.count, "group_first", l, k, "a run of the table"))
        return false;
      for (int n = first; n < first + count; ++n)
        if (!c.rule(s.element[n].kind == k && s.element[n].layer == l, "group_first", l, k,
                    "a run of elements of its kind and layer"))
          return false;
    }
  }
  if (!c.rule(total == s.count, "group_count", total, "the groups sum to the count")) return false;
  if (!indexed) return true;
  // Indexed: the coefficients of each element follow those of the one
  // before, and the totals end with the last.
  int64_t poly = 1, pole = 1;
  for (int n = 1; n <= s.count; ++n) {
    const DrootElement& e = s.element[n];
    if (!c.rule(e.poly_first == poly && (e.npole == 0 || e.pole_first == pole), "element", n,
                "coefficients after those of the element before"))
      return false;
    poly += e.npoly;
    pole += static_cast<int64_t>(e.npole) * e.order;
  }
  if (!c.rule(s.count == 0 || (s.poly_total == poly - 1 && s.pole_total == pole - 1), "poly_total", s.poly_total,
              "the coefficients of the elements"))
    return false;
  for (int i = 1; i <= s.poly_total; ++i)
    if (!c.rule(table_finite(s.poly_coef[i]), "poly_coef", i, "finite")) return false;
  for (int i = 1; i <= s.pole_total; ++i)
    if (!c.rule(table_finite(s.pole_coef[i]), "pole_coef", i, "finite")) return false;
  return true;
}

}  // namespace

void droot_file_state_get(DrootFileState& s) { s = tables(); }

// Added for the solution file: the sorted tables exactly as they were
// saved, coefficients included (droot_sort_and_index would zero them).
bool droot_file_state_set(const DrootFileState& s) {
  if (par_write_refused(__func__)) return false;
  TableCheck check;
  if (!tables_sound(s, true, check)) return false;
  static_cast<DrootFileState&>(tables()) = s;
  tables().indexed = true;
  droot_layer_tables_update();
  return true;
}

void droot_tables_check(TableCheck& check) {
  const DrootTables& t = tables();
  if (!tables_sound(t, t.indexed, check)) return;
  // Unindexed, the elements entered since take slots up to the limit.
  check.rule(t.indexed || (poly_used(t) <= kDrootCoefLimit && pole_used(t) <= kDrootCoefLimit), "element", t.count,
             "coefficient slots within the stores' limit");
}
