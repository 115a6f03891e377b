// The entries of the aquifer stores in the family-wide dispatch: the layers
// with their zones and measured heads, the aquitard zones, the polygons.
#include "aquifer/aquifer.h"
#include "check/check.h"
#include "elements/family.h"
#include "solve/file_sections.h"
#include "trace/trace.h"

// Designated initializers must follow the declaration order of Family's members, so a new hook
// goes in at its declared place; a member left out keeps its default. Layer settings and measured
// heads have no entry of their own in this file and are served through this one.
const Family kZoneFamily = {
    .name = "aquifer",
    .reset = zone_reset,
    .reset_settings = aquifer_module_reset,
    .layout_group = kLayoutZones,
    .draw = zone_draw,
    .changed_set =
        [](bool changed) {
          // One call sets two separate marks: the points' mark, which also keeps an element count,
          // and the aquifer's plain flag.
          aquifer_points_changed_set(changed);
          aquifer_changed_set(changed);
        },
    .trace_lines = trace_zone_count,
    .restart_io = aquifer_restart_io,
    .grid_listing = zone_write_layout,
    .retake_entry_data = zone_retake_cuts,
    .flow = FamilyFlow::stream_function(),
    .check = check_aquifer,
    .tables_check = aquifer_tables_check,
    .polygons_gone =
        [] {
          // Measured-head groups and zones both refer to polygons, so neither may outlive the
          // polygon store's contents.
          mhead_drop_polygon_groups();
          zone_drop_zones();
        },
};

// Unlike the zone entry, this one also supplies a control-point check and a summary.
const Family kAquitardFamily = {
    .name = "aquitard",
    .reset = aquitard_reset,
    .reset_settings = aquitard_module_reset,
    .layout_group = kLayoutAquitards,
    .draw = aquitard_draw,
    .changed_set = aquitard_changed_set,
    .restart_io = aquitard_restart_io,
    .grid_listing = aquitard_write_layout,
    .flow = FamilyFlow::no_field(),
    .check = check_aquitard,
    .check_control = check_aquitard_control,
    .check_summary = check_aquitard_summary,
    .tables_check = aquitard_tables_check,
    .polygons_gone = aquitard_clear_store,
};

// Polygons belong to no layer, so the draw hook drops its layer argument and draws them all.
const Family kPolygonFamily = {
    .name = "polygon",
    .reset = bn_reset,
    .reset_settings = poly_module_reset,
    .layout_group = kLayoutPolygons,
    .draw = [](int) { bn_draw_all(); },
    .changed_set = bn_changed_set,
    .restart_io = poly_restart_io,
    .flow = FamilyFlow::no_field(),
    .check = [] { check_polygon(2); },
    .tables_check = bn_tables_check,
};
