// The varels' entry in the family-wide dispatch.
#include <algorithm>

#include "check/check.h"
#include "check/varel_check.h"
#include "command/entries.h"
#include "elements/family.h"
#include "solve/file_sections.h"
#include "varel/varel.h"
#include "aquifer/polygons.h"
#include "varel/varel_tables.h"

namespace {

// The sides of the varel contours that act in the layer (on its top or
// bottom, a leaky one on the boundary above or below it): the curvature of
// the potential steps across each, and a zone side that one crosses is cut
// there (Family::kinked_lines).
void varel_kinked_lines(int layer, Family::KinkedLineTake take, void* context) {
  const VarelTables& t = vt();
  for (int q = 1; q <= t.contour_total; ++q) {
    const bool leaky = t.contour_kind[q] == kVarelLeaky;
    const int b = t.contour_boundary[q];
    if (leaky ? (b != layer && b + 1 != layer) : t.jmlcontlay[q] != layer) continue;
    const int polygon = t.jmlbnptrcont[q];
    const int n = bn_vertex_count(polygon);
    for (int v = 1; v <= n; ++v) take(bn_vertex(v, polygon), bn_vertex(v + 1, polygon), context);
  }
}

// The deepest layer of a contour, a varel's list, a constant entry, a
// storage list or an estimation point; a leaky varel on the boundary
// under layer s uses s (under the lowest layer in use it leaks through
// the aquifer's base, and the solution file carries it).
int varel_deepest_layer() {
  const VarelTables& t = vt();
  int deepest = family_deepest_of(t.contour_total, [&t](int q) {
    return t.contour_kind[q] == kVarelLeaky ? t.contour_boundary[q] : t.jmlcontlay[q];
  });
  deepest = std::max(deepest, family_deepest_of(t.pa_total, [&t](int i) { return t.pa_layer[i]; }));
  for (int l = 1; l <= kVarelLayers; ++l) {
    bool used = t.storage_count[l] > 0;
    for (int b = 1; b <= 2; ++b)
      used = used || t.given_count[l][b] > 0 || t.resist_count[l][b] > 0 || t.mresist_count[l][b] > 0 ||
             t.const_count[l][b] > 0 || t.pa_count[l][b] > 0;
    if (used) deepest = std::max(deepest, l);
  }
  for (int sep = 1; sep <= kVarelSeparations; ++sep)
    if (t.leaky_count[sep] > 0) deepest = std::max(deepest, sep);
  return deepest;
}

}  // namespace

const Family kVarelFamily = {
    .name = "varel",
    .reset = varel_reset,
    .reset_settings = varel_module_reset,
    .layout_group = kLayoutVarel,
    .draw = varel_draw,
    .changed_set = varel_changed_set,
    .restart_io = entry_varel_restart,
    .layout_io = varel_layout_io,
    .grid_listing = varel_list_lines,
    .eq_group = varel_eq_group,
    .zero_strengths = varel_zero_strengths,
    .boundary_porosity = varel_boundary_porosity_sp,
    .psi_cut = varel_psi_cut,
    .flow = FamilyFlow(varel_group_omega, varel_group_discharge, varel_flow_places),
    .kinked_lines = varel_kinked_lines,
    .check = check_varel,
    .check_control = check_varel_control_sweep,
    .check_summary = check_varel_summary,
    .deepest_layer = varel_deepest_layer,
    .tables_check = varel_tables_check,
};
