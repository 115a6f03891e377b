// The entries of the Bessel wells and of the well-area elements in the
// family-wide dispatch.
#include "check/check.h"
#include "check/warel_check.h"
#include "elements/family.h"
#include "solve/file_sections.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

namespace {

// The sides of the well-area elements on the boundaries at the top and the
// bottom of the layer (boundary b is the top of layer b): the potential
// has a kink across each, and a zone side that one crosses is cut there
// (Family::kinked_lines).
void warel_kinked_lines(int layer, Family::KinkedLineTake take, void* context) {
  const WarelTables& t = warel_tables_view();
  for (int b = layer; b <= layer + 1; ++b) {
    if (b < 1 || b > kWarelLayers) continue;
    for (int i = 1; i <= t.side_count[b]; ++i) {
      const int g = t.side_list[b][i];
      take(t.side_start[g], t.side_end[g], context);
    }
  }
}

}  // namespace

const Family kBesselFamily = {
    .name = "Bessel well",
    .reset = bessel_reset,
    .reset_settings = bessel_module_reset,
    .layout_group = kLayoutWarel,
    .draw = bessel_draw,
    .restart_io = bessel_restart_io,
    .layout_io = bessel_layout_io,
    .psi_cut = bessel_psi_cut,
    .flow = FamilyFlow(bessel_group_omega, bessel_group_discharge, bessel_flow_places),
    .check_summary = check_bessel_summary,
    .tables_check = bessel_tables_check,
};

const Family kWarelFamily = {
    .name = "well-area element",
    .reset = warel_reset,
    .reset_settings = warel_module_reset,
    .layout_group = kLayoutWarel,
    .draw = warel_draw,
    .changed_set = warel_changed_set,
    .restart_io = warel_restart_io,
    .grid_listing = warel_list_lines,
    .retake_entry_data = warel_retake_entry_data,
    .boundary_porosity = warel_boundary_porosity,
    .psi_cut = warel_psi_cut,
    .flow = FamilyFlow(warel_group_omega, warel_group_discharge, warel_flow_places),
    .kinked_lines = warel_kinked_lines,
    .check = check_warel,
    .tables_check = warel_tables_check,
    .polygons_held = [] { return warel_count() > 0 ? "WELL-AREA ELEMENTS" : nullptr; },
    .polygons_gone = warel_module_polygon_forget,
};
