// The varels' entry in the family-wide dispatch.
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
    .tables_check = varel_tables_check,
    .polygons_held = [] { return varel_no_contours() ? nullptr : "VERTICAL AREA ELEMENTS"; },
};
