// The entries of the curvilinear elements and of the geometry strings in
// the family-wide dispatch.
#include "check/check.h"
#include "aquifer/zone_cuts.h"
#include "check/curvi_check.h"
#include "curvi/curvi.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_steps.h"
#include "curvi/curvi_tables.h"
#include "curvi/strings.h"
#include "elements/family.h"
#include "solve/file_sections.h"
#include "trace/trace.h"

namespace {

// The elements of the layer's curvilinear strings of every kind but the
// walls, each as the chords between the points the layout draws it by: a
// line-sink kind's potential has a kink across the string, and a zone side
// that one crosses is cut there (Family::kinked_lines).  A wall (leaky or
// impermeable) cuts a side only where its jump steps (curvi_steps.h): at a
// node of it that lies on the side, given as a short line from the node's
// place on the side along the element before it; and where a side crosses
// an element between its nodes, as a short line from the crossing back
// along the element's tangent (a thousandth of its chord).
void wall_nodes_on_sides(int layer, Family::KinkedLineTake take, void* context) {
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    const int kind = curvi_get_string_sink_type(s);
    if (curvi_get_string_layer(s) != layer || (kind != kCurviLeaky && kind != kCurviImpermeable)) continue;
    const int f = curvi_get_string_first_element(s);
    for (int m = f; m < f + curvi_get_string_node_count(s); ++m) {
      const int before = curvi_get_element_prev(m), after = curvi_get_element_next(m);
      if (before == 0 || after == 0) continue;
      const PointDp z = curvi_get_node_z(m), back = curvi_get_node_z(before) - z;
      struct Take {
        Family::KinkedLineTake take;
        void* context;
        PointDp back;
        int layer, m;
      } t{take, context, 1.0e-3 * back, layer, m};
      zone_sides_at(
          layer, z, z + back,
          [](PointDp at, void* c) {
            const Take& t = *static_cast<Take*>(c);
            // Where an element next to the node steps at the side, the
            // side is cut at that crossing (below).
            if (!curvi_crossing_at_node(t.layer, t.m, at)) t.take(at, at + t.back, t.context);
          },
          &t);
    }
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e) {
      PointDp at[kCurviElementCrossings];
      double fraction[kCurviElementCrossings];
      const int count = curvi_crossings_steppable(layer, e, at, fraction, kCurviElementCrossings);
      for (int k = 0; k < count; ++k)
        take(at[k], at[k] - 1.0e-3 * curvi_get_chord_length(e) * curvi_unit_tangent(at[k], e), context);
    }
  }
}

void curvi_kinked_lines(int layer, Family::KinkedLineTake take, void* context) {
  wall_nodes_on_sides(layer, take, context);
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    const int kind = curvi_get_string_sink_type(s);
    if (curvi_get_string_layer(s) != layer || kind == kCurviLeaky || kind == kCurviImpermeable) continue;
    const int f = curvi_get_string_first_element(s);
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e) {
      PointDp points[kCurviArcPoints];
      const int n = curvi_element_points(e, points);
      for (int k = 0; k + 1 < n; ++k) take(points[k], points[k + 1], context);
    }
  }
}

// The steps of the layer's walls at their nodes on zone sides and where
// sides cross them between their nodes (curvi_steps.h).
void curvi_wall_steps(int layer, Family::WallStepTake take, void* context) {
  for (int k = 1; k <= curvi_step_count(); ++k)
    if (curvi_get_string_layer(curvi_step(k).string) == layer) take(curvi_step(k).at, curvi_step(k).length, context);
}

}  // namespace

const Family kCurviFamily = {
    .name = "curvilinear element",
    .reset = curvi_reset,
    .reset_settings = curvi_settings_reset,
    .layout_group = kLayoutCurvi,
    .draw = curvi_draw_layout,
    .changed_set = curvi_changed_set,
    .trace_curvi = trace_curvi_count,
    .restart_io = curvi_restart_io,
    .layout_io = curvi_layout_io,
    .grid_listing = curvi_listing_lines,
    .eq_group = curvi_eq_group,
    .box_assign = curvi_box_assign,
    .zero_strengths = curvi_zero_strengths,
    .psi_cut = curvi_psi_cut,
    .flow = FamilyFlow(curvi_group_omega, curvi_group_discharge, curvi_flow_places),
    .kinked_lines = curvi_kinked_lines,
    .wall_steps_update = curvi_steps_update,
    .wall_steps_take_heads = curvi_steps_take_heads,
    .wall_steps = curvi_wall_steps,
    .check = check_curvi,
    .check_control = check_curvi_control,
    .check_summary = check_curvi_summary,
    .tables_check = curvi_tables_check,
};

const Family kStringFamily = {
    .name = "string",
    .reset = string_reset,
    .reset_settings = string_settings_reset,
    .layout_group = kLayoutCurvi,
    .draw = [](int) { string_draw(); },
    .changed_set = string_changed_set,
    .restart_io = string_restart_io,
    .flow = FamilyFlow::no_field(),
    .check = check_string,
    .tables_check = string_tables_check,
};
