// The varels' entry in the family-wide dispatch.
#include "check/check.h"
#include "check/varel_check.h"
#include "command/entries.h"
#include "elements/family.h"
#include "solve/file_sections.h"
#include "varel/varel.h"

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
    .check = check_varel,
    .check_control = check_varel_control_sweep,
    .check_summary = check_varel_summary,
};
