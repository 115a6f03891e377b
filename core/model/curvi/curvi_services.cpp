// Solve preparation, layout drawing and listing, reset and the settings of
// the curvilinear family.
#include <cmath>
#include <string>

#include "command/fortran_format.h"
#include "command/units.h"
#include "curvi/curvi.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_steps.h"
#include "curvi/curvi_tables.h"
#include "curvi/strings.h"
#include "draw/plot_device.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"
#include "solve/solve.h"

namespace {

// One set of values for the whole process. curvi_reset puts back heads_solved, range and changed,
// while draw_nodes, sbfar and factor keep what was last set, so they outlive a reset.
struct CurviSettings {
  bool draw_nodes = false;
  float sbfar = kCurviSbfarStart;
  float factor = kCurviFactorStart;
  bool heads_solved = false;
  // Words 1 to 4 are the ones in use. Slot 0 only lets the index start at 1. curvi_reset repeats
  // these starting values, so change both together.
  int range[5] = {0, 1, 1, 0, 1};
  int changed = -1;
} g_settings;

PointSp narrow(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }

// The point goes through position_out first, unlike the drawing, which narrows the stored
// coordinates as they are.
std::string point_line(PointDp point) {
  const PointDp z = position_out(point);
  return fmt_d(z.real(), 23, 15, 1) + fmt_d(z.imag(), 23, 15, 1);
}

}  // namespace

bool curvi_draw_nodes() { return g_settings.draw_nodes; }
void curvi_set_draw_nodes(bool on) { g_settings.draw_nodes = on; }
// The reference lets callers write the setting in place, with no range check here.
float& curvi_sbfar() { return g_settings.sbfar; }
float& curvi_factor() { return g_settings.factor; }
bool curvi_heads_solved() { return g_settings.heads_solved; }
void curvi_set_heads_solved(bool on) { g_settings.heads_solved = on; }
// An index outside 1 to 4 reads as 0, and the setter below ignores it.
int curvi_range_word(int i) { return i >= 1 && i <= 4 ? g_settings.range[i] : 0; }
void curvi_set_range_word(int i, int value) {
  if (i >= 1 && i <= 4) g_settings.range[i] = value;
}

// Clears what a solve determines and leaves given strings as they were entered. A string's nodes
// are numbered from its first element, so both loops start at f but run to their own counts.
void curvi_zero_strengths() {
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    if (curvi_get_string_sink_type(s) == kCurviGiven) continue;
    const int f = curvi_get_string_first_element(s);
    for (int n = f; n < f + curvi_get_string_node_count(s); ++n) {
      curvi_set_node_strength(1, n, 0.0);
      curvi_set_node_strength(2, n, 0.0);
    }
    // A discharge that is not an unknown is input and must survive.
    if (curvi_get_string_q_unknown(s)) curvi_set_string_discharge(s, 0.0);
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e)
      for (int o = 1; o <= curvi_get_element_dof(e); ++o) curvi_set_strength_table(o, e, 0.0);
  }
}

void curvi_draw_layout(int layer) {
  plot_marker_type_set(5);
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    if (curvi_get_string_layer(s) != layer) continue;
    const int f = curvi_get_string_first_element(s);
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e) {
      PointDp points[kCurviArcPoints];
      const int n = curvi_element_points(e, points);
      // The first point of each element moves without drawing, so no line joins one element to the
      // next.
      for (int k = 0; k < n; ++k) plot_move_draw(narrow(points[k]), k == 0 ? 0 : 1);
    }
    if (!g_settings.draw_nodes) continue;
    const int c = curvi_get_string_first_cp(s);
    for (int cp = c; cp < c + curvi_get_string_cp_count(s); ++cp) plot_move_draw(narrow(curvi_get_cp_z(cp)), -1);
  }
}

void curvi_listing_lines(int layer, int unit) {
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    if (curvi_get_string_layer(s) != layer) continue;
    const int f = curvi_get_string_first_element(s);
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e) {
      PointDp points[kCurviArcPoints];
      const int n = curvi_element_points(e, points);
      // The count is written negative and must equal the number of point lines after it: an arc of
      // 9 points gives -9, padded to eight columns.
      if (n == 2)
        unit_write_text(unit, "\"curvilinear element\" \"\" -2");
      else
        unit_write_text(unit, "\"curvilinear element\" \"\"" + fmt_i(-n, 8));
      for (int k = 0; k < n; ++k) unit_write_text(unit, point_line(points[k]));
    }
    if (!g_settings.draw_nodes) continue;
    const int c = curvi_get_string_first_cp(s), n = curvi_get_string_cp_count(s);
    unit_write_text(unit, "\" curvy control points \"" + fmt_i(-n, 8));
    for (int cp = c; cp < c + n; ++cp) unit_write_text(unit, point_line(curvi_get_cp_z(cp)));
  }
}

void curvi_reset() {
  curvi_tables_clear_counts();
  g_settings.heads_solved = false;
  g_settings.range[1] = 1;
  g_settings.range[2] = 1;
  g_settings.range[3] = 0;
  g_settings.range[4] = 1;
  g_settings.changed = -1;
  curvi_caches_invalidate();
  // Also drops the bank heads kept from the last solve, which curvi_steps_update would otherwise
  // match by position to steps of the next model.
  curvi_steps_clear();
  solve_invalidate();
}

// The flag is -1 for changed and 0 for unchanged, and it starts and resets as changed.
int curvi_get_changed() { return g_settings.changed; }
void curvi_set_changed(int value) { g_settings.changed = value; }

void string_draw() { string_draw_layout(); }
void string_changed_set(bool changed) { string_set_changed(changed ? -1 : 0); }
void curvi_changed_set(bool changed) { curvi_set_changed(changed ? -1 : 0); }
