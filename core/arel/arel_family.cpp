// The area elements' entry in the family-wide dispatch.
#include "arel/arel.h"
#include "arel/arel_tables.h"
#include "check/check.h"
#include "elements/family.h"
#include "solve/file_sections.h"

namespace {

// The sides of the area elements that act in the layer (an element on the
// top or bottom of the layer, a leaky one on the boundary above or below
// it): the potential's curvature steps across each side, and a zone side
// that one crosses is cut there (Family::kinked_lines).
void arel_kinked_lines(int layer, Family::KinkedLineTake take, void* context) {
  ArelEntry e;
  for (int n = 1; n <= arel_count(); ++n) {
    arel_element_entry(n, e);
    const bool acts = e.kind == kArelLeaky ? (e.boundary == layer || e.boundary + 1 == layer) : e.layer == layer;
    if (!acts) continue;
    for (int k = 0; k < 4; ++k) {
      const PointSp a = e.corner[k], b = e.corner[(k + 1) % 4];
      take(PointDp(a.real(), a.imag()), PointDp(b.real(), b.imag()), context);
    }
  }
}

}  // namespace

const Family kArelFamily = {
    .name = "area element",
    .reset = arel_reset,
    .reset_settings = arel_module_reset,
    .layout_group = kLayoutArel,
    .draw = arel_draw,
    .restart_io = arel_restart_io,
    .layout_io = arel_layout_io,
    .grid_listing = arel_write_layout,
    .eq_group = arel_eq_group,
    .box_assign = arel_box_assign,
    .box_expand = arel_box_expand,
    .box_lists_clear = arel_box_lists_clear,
    .box_fringe = arel_box_fringe,
    .fringe_omega = arel_fringe_omega,
    .fringe_discharge = arel_fringe_discharge,
    .boundary_porosity = arel_boundary_porosity,
    .psi_cut = arel_psi_cut,
    .flow = FamilyFlow(arel_group_omega, arel_group_discharge, arel_flow_places),
    .kinked_lines = arel_kinked_lines,
    .check = check_arel,
    // The sweep passes the two further cells of the area elements' check,
    // both 0.
    .check_control =
        [](int& mode) {
          int cell = 0;
          float value = 0.0f;
          check_arel_control(mode, cell, value);
        },
    .check_summary = check_arel_summary,
    .tables_check = arel_tables_check,
};
