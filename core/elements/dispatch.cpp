// Family-wide dispatch: layout drawing, the model reset, the changed marks,
// the front-end sync and the tracer's counts.  Each routine visits the
// families in a fixed order; a family joins by its line in each.
#include "aquifer/aquifer.h"
#include "arel/arel.h"
#include "bridge/gui.h"
#include "command/entries.h"
#include "curvi/curvi.h"
#include "density/density.h"
#include "elements/elements.h"
#include "plot/plot.h"
#include "solve/solve.h"
#include "trace/trace.h"
#include "varel/varel.h"
#include "warel/warel.h"

// Fans single requests out to the element families and modules by plain calls, and keeps no state
// of its own. The layer and the changed flag pass through unaltered, while the plot settings, the
// current layer and the element counts live in the called modules. Drawing therefore sets the
// shared colour, line and marker settings before the first family draws. The routines do not call
// one another, so a reset neither redraws nor sets the changed marks through the routine here.
void field_draw_layout(int layer) {
  gui_noop_layout(19);
  plot_colour_set(1);
  plot_line_type_set(1);
  plot_marker_type_set(1);
  plot_marker_size_set(1);
  gui_noop_layout(6);
  given_draw(layer);
  gui_noop_layout(9);
  well_draw(layer);
  gui_noop_layout(4);
  linesink_draw(layer);
  gui_noop_layout(5);
  arel_draw(layer);
  gui_noop_layout(16);
  warel_draw(layer);
  bessel_draw(layer);
  gui_noop_layout(7);
  droot_draw(layer);
  gui_noop_layout(13);
  doublet_draw(layer);
  gui_noop_layout(12);
  curvi_draw_layout(layer);
  // This call takes no layer, nor do the sblock and bn calls below, so the requested layer does
  // not reach them as an argument.
  string_draw();
  gui_noop_layout(10);
  varel_draw(layer);
  gui_noop_layout(17);
  solve_draw_coinciding(layer);
  gui_noop_layout(18);
  sblock_draw();
  gui_noop_layout(14);
  zone_draw(layer);
  gui_noop_layout(11);
  aquitard_draw(layer);
  gui_noop_layout(8);
  bn_draw_all();
  gui_noop_layout(19);
  plot_pen_set(12);
}

// Unlike the layout drawing, this leaves the marker type as it finds it; the pen still ends at 12.
void field_draw_section_zones(int lowest, int first, float x1, float y1, float x2, float y2, bool base,
                              bool entered_base, bool top, bool water_table, bool reverse) {
  plot_colour_set(1);
  plot_line_type_set(1);
  plot_marker_size_set(1);
  zone_section_curves(lowest, first, x1, y1, x2, y2, base, entered_base, top, water_table, reverse);
  plot_pen_set(12);
}

void field_reset_all() {
  layer_set_current(1);
  layer_set_leakage_boundary(true);
  plot_window_reset();
  map_reset();
  zone_reset();
  aquitard_reset();
  bn_reset();
  given_reset();
  ref_reset();
  well_reset();
  linesink_reset();
  arel_reset();
  bessel_reset();
  droot_reset();
  doublet_reset();
  solve_reset();
  trace_reset();
  curvi_reset();
  string_reset();
  varel_reset();
  // This module is put back through its defaults routine, in the same pass as the resets around
  // it.
  sblock_defaults();
  warel_reset();
  vden_reset();
}

void field_set_changed_all(bool changed) {
  aquifer_points_changed_set(changed);
  aquifer_changed_set(changed);
  well_changed_set(changed);
  bn_changed_set(changed);
  aquitard_changed_set(changed);
  varel_changed_set(changed);
  string_changed_set(changed);
  curvi_changed_set(changed);
  doublet_changed_set(changed);
  vden_changed_set(changed);
  warel_changed_set(changed);
}

void cmd_sync_with_front_end() {
  gui_noop_sync_begin();
  // The model is synchronised before the default grid is read, both between the begin and end
  // calls.
  gui_sync_model();
  grid_default_read();
  gui_noop_sync_end();
}

int trace_count_point_elements() { return well_count(); }

// A sum of three separate stores: 3 line-sinks, 2 from the double-root count and 4 from the zone
// count give 9.
int trace_count_line_elements() { return linesink_count_get() + trace_droot_count() + trace_zone_count(); }

int trace_count_curvi_elements() { return trace_curvi_count(); }
