// The entries of the element families of this folder in the family-wide
// dispatch: given flow, reference points, wells, line-sinks, double-root
// elements and doublets.
#include "check/check.h"
#include "elements/droot.h"
#include "elements/elements.h"
#include "elements/family.h"
#include "solve/file_sections.h"
#include "trace/trace.h"

namespace {

// The layer's canals and drains: the double-root potential has a kink
// across them and a singular point at their ends, and a zone side that one
// crosses or ends on is cut there (Family::kinked_lines).  The walls cut
// the sides through their own steps; a crack's field is all but smooth
// across the side.
void droot_kinked_lines(int layer, Family::KinkedLineTake take, void* context) {
  // Elements are numbered from 1 up to and including the count. All layers share this one
  // numbering, so the layer is tested on each element. The receiver gets its context back
  // untouched, and is not called when nothing matches.
  for (int n = 1; n <= droot_count(); ++n) {
    const DrootElement& el = droot_element(n);
    if (el.layer != layer || (el.kind != kDrootCanal && el.kind != kDrootDrain)) continue;
    // The end points are rebuilt part by part as PointDp, the type that the receiver takes.
    take(PointDp(el.z1.real(), el.z1.imag()), PointDp(el.z2.real(), el.z2.imag()), context);
  }
}

// The steps of the layer's walls at zone sides (droot.h).
void droot_wall_steps(int layer, Family::WallStepTake take, void* context) {
  // The kind is not tested here: an element whose step count is 0 simply passes nothing on.
  for (int n = 1; n <= droot_count(); ++n) {
    const DrootElement& el = droot_element(n);
    if (el.layer != layer) continue;
    // The length is that of the whole element, not of one step, so it is taken once and handed
    // over with each of its steps. Ends at (0, 0) and (3, 4) give 5.
    const double length = std::abs(PointDp(el.z2.real() - el.z1.real(), el.z2.imag() - el.z1.imag()));
    for (int k = 1; k <= droot_step_count(n); ++k) take(droot_step(n, k).at, length, context);
  }
}

}  // namespace

// Each table below hands a family's routines to code that walks the families without knowing them.
// Entries are named, must stand in the order in which Family declares its members, and take the
// member's default when left out; wall_kinked_lines, for one, skips a family whose kinked_lines is
// null. A const object at namespace scope is private to its source file unless an earlier
// declaration makes it extern, so a new table needs such a declaration to be seen elsewhere.
const Family kGivenFamily = {
    .name = "given",
    .reset = given_reset,
    .reset_settings = given_module_reset,
    .layout_group = kLayoutGiven,
    .draw = given_draw,
    .restart_io = given_restart_io,
    .layout_io = given_layout_io,
    .psi_cut = given_psi_cut,
    .flow = FamilyFlow(given_group_omega, given_group_discharge, given_flow_places),
    .check = check_given,
    .check_summary = check_given_summary,
    .tables_check = given_tables_check,
};

// Reference points name no drawing routine, layout group or trace count here, so this table
// supplies none to a caller that walks the families. The control check fits a routine called
// without arguments into an entry that passes an int by reference; that int is left unchanged.
const Family kReferenceFamily = {
    .name = "reference",
    .reset = ref_reset,
    .reset_settings = ref_module_reset,
    .restart_io = ref_restart_io,
    .eq_group = ref_eq_group,
    .flow = FamilyFlow::stream_function(),
    .check = check_reference,
    .check_control = [](int&) { check_reference_control(); },
    .tables_check = ref_tables_check,
};

// The point count is the same well_count that trace_count_point_elements returns, so the two ways
// of counting agree. The four box and two fringe entries belong together: wells are assigned to
// boxes, the lists can be cleared, and the fringe has its own potential and discharge sums.
const Family kWellFamily = {
    .name = "well",
    .reset = well_reset,
    .reset_settings = well_module_reset,
    .layout_group = kLayoutWells,
    .draw = well_draw,
    .changed_set = well_changed_set,
    .trace_points = well_count,
    .restart_io = well_restart_io,
    .layout_io = well_layout_io,
    .grid_listing = well_layout_records,
    .eq_group = well_eq_group,
    .box_assign = well_box_assign,
    .box_lists_clear = well_box_tables_clear,
    .box_fringe = well_box_fringe,
    .fringe_omega = well_fringe_omega,
    .fringe_discharge = well_fringe_discharge,
    .retake_entry_data = well_retake_entry_data,
    .psi_cut = well_psi_cut,
    .flow = FamilyFlow(well_transient_omega, well_transient_discharge, well_flow_places, well_transient_cut),
    .check = check_well,
    .check_control = check_well_control,
    .check_summary = check_well_summary,
    .tables_check = well_tables_check,
};

// The trace count is also one of the three terms in trace_count_line_elements; change both
// together. No changed_set is given, which matches field_set_changed_all, where line-sinks have no
// call either.
const Family kLinesinkFamily = {
    .name = "line-sink",
    .reset = linesink_reset,
    .reset_settings = linesink_module_reset,
    .layout_group = kLayoutLinesinks,
    .draw = linesink_draw,
    .trace_lines = linesink_count_get,
    .restart_io = linesink_restart_io,
    .layout_io = linesink_layout_io,
    .grid_listing = linesink_layout_records,
    .eq_group = linesink_eq_group,
    .box_assign = linesink_box_assign,
    .box_lists_clear = linesink_box_tables_clear,
    .box_fringe = linesink_box_fringe,
    .fringe_omega = linesink_fringe_omega,
    .fringe_discharge = linesink_fringe_discharge,
    .psi_cut = linesink_psi_cut,
    .flow = FamilyFlow::stream_function(),
    .kinked_lines = linesink_kinked_lines,
    .check = check_linesink,
    .check_control = check_linesink_control,
    .check_summary = check_linesink_summary,
    .tables_check = linesink_tables_check,
};

// The line count comes from trace_droot_count, as in trace_count_line_elements, and not from
// droot_count, which the loops above use. Two entries are the local adapters above: they turn the
// element store into calls on a receiver, so the zone code needs no knowledge of DrootElement. No
// box entries are given.
const Family kDrootFamily = {
    .name = "double-root",
    .reset = droot_reset,
    .reset_settings = droot_module_reset,
    .layout_group = kLayoutDroot,
    .draw = droot_draw,
    .trace_lines = trace_droot_count,
    .restart_io = droot_restart_io,
    .layout_io = droot_layout_io,
    .grid_listing = droot_layout_records,
    .eq_group = droot_eq_group,
    .psi_cut = droot_psi_cut,
    .flow = FamilyFlow(droot_group_omega, droot_group_discharge, droot_flow_places),
    .kinked_lines = droot_kinked_lines,
    .wall_steps_update = droot_steps_update,
    .wall_steps_take_heads = droot_steps_take_heads,
    .wall_steps = droot_wall_steps,
    .check = check_droot,
    .check_control = check_droot_control,
    .check_summary = check_droot_summary,
    .tables_check = droot_tables_check,
};

// Of the tables here only this one sets box_expand, zero_strengths and duplicate. It gives no box
// lists or fringe sums, unlike wells and line-sinks, and no trace count, in line with the tracer's
// totals, which leave doublets out.
const Family kDoubletFamily = {
    .name = "doublet",
    .reset = doublet_reset,
    .reset_settings = doublet_module_reset,
    .layout_group = kLayoutDoublets,
    .draw = doublet_draw,
    .changed_set = doublet_changed_set,
    .restart_io = doublet_restart_io,
    .layout_io = doublet_layout_io,
    .grid_listing = doublet_layout_records,
    .eq_group = doublet_eq_group,
    .box_assign = doublet_box_assign,
    .box_expand = doublet_box_expand,
    .zero_strengths = doublet_zero_strengths,
    .flow = FamilyFlow::stream_function(),
    .duplicate = doublet_is_duplicate,
    .check = check_doublet,
    .check_control = check_doublet_control,
    .check_summary = check_doublet_summary,
    .tables_check = doublet_tables_check,
};
