// The entries of the Bessel wells and of the well-area elements in the
// family-wide dispatch.
#include "check/check.h"
#include "check/warel_check.h"
#include "elements/family.h"
#include "solve/file_sections.h"
#include "warel/warel.h"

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
    .check = check_warel,
};
