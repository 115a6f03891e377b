// Varel tables: the one instance of the core's tables, the reset and clear,
// the layer word and the counting rules.
#include "varel/varel_tables.h"

#include <cstring>
#include <string>

#include "bridge/gui.h"
#include "command/parallel.h"
#include "solve/solve.h"
#include "varel/varel.h"
#include "varel/varel_internal.h"

VarelTables& vt() {
  static VarelTables* tables = new VarelTables();
  return *tables;
}

VarelState& vstate() {
  static VarelState* state = new VarelState();
  return *state;
}

VarelWork& vwork() {
  static VarelWork* work = new VarelWork();
  return *work;
}

int varel_unknowns_count(int q) {
  const VarelTables& t = vt();
  const int points = t.contour_points[q];
  if (points == 1) return 1;
  if (t.extra_term_flag[q]) return points + 1;
  return points - t.contour_off_points[q] + 1;
}

namespace {

// Steps shared by the reset and the clear: counts and lists empty, the
// per-varel and per-constant slots back to their empty values.  The store
// keeps its entries; the counts alone say what is in use.
void empty_tables(bool keep_flags) {
  VarelTables& t = vt();
  t.count = t.given_total = t.resist_total = t.storage_records = 0;
  for (int l = 1; l <= kVarelLayers; ++l) {
    for (int b = 1; b <= 2; ++b)
      t.const_count[l][b] = t.given_count[l][b] = t.resist_count[l][b] = t.mresist_count[l][b] = 0;
    t.storage_count[l] = 0;
  }
  for (int s = 1; s <= kVarelSeparations; ++s) t.leaky_count[s] = 0;
  for (int q = 1; q <= kVarelContourCapacity; ++q) {
    t.jmladconstcont[q] = 0;
    if (!keep_flags) t.extra_term_flag[q] = false;
  }
  t.contour_total = 0;
  // No sides: the summed series hold nothing.
  t.side_sum_totals[0] = t.side_sum_totals[1] = t.side_sum_totals[2] = 0;
  for (int v = 1; v <= kVarelCapacity; ++v) {
    t.jmlcont[v] = 1;
    varel_head_potential_set(v, 1, 0.0);
    varel_head_potential_set(v, 2, 0.0);
    std::memset(t.label[v], ' ', 16);
    if (!keep_flags) t.off_flag[v] = false;
  }
  for (int e = 1; e <= kVarelConstCapacity; ++e) t.jmlcontc[e] = 1;
  t.const_total = 0;
  t.solution_flag = false;
  t.current_polygon = 0;
  t.node_total = 0;
  t.last_polygon = 0;
  // Nothing is entered: nothing half-built can be evaluated, and storage
  // varels have no solved strengths.
  VarelState& s = vstate();
  s.derived_valid = true;
  s.storage_started = false;
  s.sums_from_file = false;
  s.kept.contours = s.kept.varels = 0;
  for (bool& gone : s.polygon_gone) gone = false;
  s.keep_named = false;
}

}  // namespace

void varel_reset() {
  if (par_write_refused(__func__)) return;
  VarelTables& t = vt();
  VarelSettings& s = t.settings;
  s.lkup = false;
  s.top = true;
  empty_tables(false);
  s.tolerance = 0.001;
  // The far fields take over where their series leave no step in the
  // discharge that single precision could hold (measured at the sides of a
  // contour with three varels: at 1.2 the cone's stepped by 5e-5 to 2e-4
  // of the flow, the constant side's 13 terms at 2 by 7e-6 to 1.5e-5).
  // The exact mode's node series converges out to the varel's point: it
  // serves a node whose point lies at least as far out as the far field
  // takes over (beyond, the closed form), and the far radius stays where
  // the near forms keep their digits (at 1.7 the head stepped by 8 floors
  // of single precision, at 2 by 6000).
  s.far_radius = 1.5;
  s.contour_far_radius = 2.0;
  s.zm_far_radius = 1.5;
  s.node_tolerance = 1.0e-5;
  s.root_high = 5.0;
  s.root_low = 1.0;
  s.max_terms = 500;
  s.far_terms = 50;
  s.far_zm_terms = 50;
  s.contour_far_terms = 40;
  s.approx_mode = true;
  s.approx_degree = 10;
  s.approx_node_factor = 2.0;
  t.pa_total = 0;
  for (int l = 1; l <= kVarelLayers; ++l) t.pa_count[l][1] = t.pa_count[l][2] = 0;
  t.current_layer = -1;
  t.layer_count_mark = t.count;
  t.layer_const_mark = t.const_total;
  vstate().node_total_counted = false;
  solve_invalidate();
}

void varel_clear() {
  if (par_write_refused(__func__)) return;
  empty_tables(true);
  vstate().node_total_counted = false;
  // The varels are gone until the front end (or a solution file) puts
  // them back: the results change, the solve goes on as it was.
  solve_model_changed_outdated();
}

void varel_layer_set(int layer) {
  if (par_write_refused(__func__)) return;
  VarelTables& t = vt();
  t.current_layer = layer;
  t.layer_count_mark = t.count;
  t.layer_const_mark = t.const_total;
}

int varel_layer_get() { return vt().current_layer; }

void varel_changed_set(bool changed) { varel_layer_set(changed ? -1 : 0); }

bool varel_no_contours() { return vt().contour_total == 0; }

void varel_mark_changed() {
  vstate().derived_valid = false;
  solve_mark_changed();
}
