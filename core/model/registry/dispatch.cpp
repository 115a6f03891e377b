// Family-wide dispatch: layout drawing, the model reset, the changed marks,
// the walls' steps, the deepest layer in use and the tables' checks.  Each
// routine walks the families' entries in its order (families.cpp).
#include <algorithm>
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/messages.h"
#include "command/table_check.h"
#include "draw/plot_device.h"
#include "framework/core_state.h"
#include "framework/family.h"
#include "positions/model_origin.h"
#include "registry/dispatch.h"

// A group is announced only when it differs from the one before, so families that share a group
// must stand next to each other in the draw order. The well-area elements and the Bessel wells
// both carry kLayoutWarel and are neighbours there: one announcement covers the two.
void field_draw_layout(int layer) {
  gui_noop_layout(kLayoutFrame);
  plot_colour_set(1);
  plot_line_type_set(1);
  plot_marker_type_set(1);
  plot_marker_size_set(1);
  LayoutGroup group = kLayoutNone;
  for (const Family* f : family_draw_order()) {
    if (f->layout_group != group) {
      group = f->layout_group;
      gui_noop_layout(group);
    }
    if (f->draw) f->draw(layer);
  }
  gui_noop_layout(kLayoutFrame);
  plot_pen_set(12);
}

void field_draw_section_zones(const SectionAxis& axis, int lowest, int first, float x1, float y1, float x2, float y2,
                              bool base, bool entered_base, bool top, bool water_table, bool reverse) {
  plot_colour_set(1);
  plot_line_type_set(1);
  plot_marker_size_set(1);
  zone_section_curves(axis, lowest, first, x1, y1, x2, y2, base, entered_base, top, water_table, reverse);
  plot_pen_set(12);
}

// Only the double-root and the curvilinear entries have the three wall routines; in the registry's
// order the double-root elements come first, here and in the two routines below.
void family_wall_steps_update() {
  for (const Family* f : family_reset_order())
    if (f->wall_steps_update != nullptr) f->wall_steps_update();
}

void family_wall_steps_take_heads(int pass) {
  for (const Family* f : family_reset_order())
    if (f->wall_steps_take_heads != nullptr) f->wall_steps_take_heads(pass);
}

void family_wall_steps(int layer, Family::WallStepTake take, void* context) {
  for (const Family* f : family_reset_order())
    if (f->wall_steps != nullptr) f->wall_steps(layer, take, context);
}

// Two passes are needed: the polygons_gone routines run only after every reset, so none of them
// meets a store that is still waiting for its own reset.
void field_reset_all() {
  aquifer_layer_set_current(1);
  layer_set_leakage_boundary(true);
  model_origin_clear();
  for (const Family* f : family_reset_order())
    if (f->reset) f->reset();
  // The polygon store was emptied with the rest: what named its polygons
  // (a polygon chosen for the next entry among them) goes too.
  for (const Family* f : family_reset_order())
    if (f->polygons_gone) f->polygons_gone();
}

void field_reset_file_sections() {
  // In the reset order, which the section families keep among themselves.
  for (const Family* f : family_reset_order()) {
    // The solution family has a reset but no restart_io, so its state stays; every other family in
    // the registry has both and is emptied.
    if (!f->reset || !f->restart_io) continue;
    f->reset();
  }
}

void family_settings_reset_all() {
  for (const Family* f : family_reset_order())
    if (f->reset_settings) f->reset_settings();
}

// The first holder in the registry's order answers and ends the walk. With varels and well-area
// elements both present, the message names only the varels' text, since that entry comes earlier.
bool family_polygon_store_held() {
  for (const Family* f : family_reset_order()) {
    const char* elements = f->polygons_held ? f->polygons_held() : nullptr;
    if (elements) {
      msg_put(1, std::string("+++") + elements + " STAND ON THE POLYGONS;");
      msg_put(2, "RESET THEM FIRST; THE POLYGONS ARE KEPT+++");
      msg_write(kMsgError, 2);
      return true;
    }
  }
  return false;
}

// The store is emptied before any family is told. No family is asked here whether it holds
// polygons; that question is family_polygon_store_held.
void family_polygon_store_reset() {
  bn_reset();
  for (const Family* f : family_reset_order())
    if (f->polygons_gone) f->polygons_gone();
}

void field_set_changed_all(bool changed) {
  for (const Family* f : family_changed_order())
    if (f->changed_set) f->changed_set(changed);
}

void field_retake_entry_data() {
  for (const Family* f : family_retake_order())
    if (f->retake_entry_data) f->retake_entry_data();
}

void family_zones_changed() {
  for (const Family* f : family_zones_changed_order())
    if (f->zones_changed) f->zones_changed();
}

// Only the solution family has this routine; reach is handed on unchanged.
void family_model_changed(unsigned reach) {
  for (const Family* f : family_reset_order())
    if (f->model_changed) f->model_changed(reach);
}

void family_line_ends(int layer, Family::KinkedLineTake take, void* context) {
  for (const Family* f : family_reset_order())
    if (f->line_ends) f->line_ends(layer, take, context);
}

void family_linearisation_restart() {
  for (const Family* f : family_reset_order())
    if (f->linearisation_restart) f->linearisation_restart();
}

// Gives 0 when no family uses a layer. The polygon, solution and superblock entries have no
// deepest_layer and do not count.
int family_deepest_layer() {
  int deepest = 0;
  for (const Family* f : family_reset_order())
    if (f->deepest_layer) deepest = std::max(deepest, f->deepest_layer());
  return deepest;
}

// Stops at the first family with a fault and copies that fault out; when every family passes,
// fault is left as the caller had it. With 3 layers in use, an element in layer 4 breaks the rule
// 4 <= 3.
bool family_tables_check(TableFault& fault) {
  TableCheck check;
  const int layers = aquifer_layer_count();
  for (const Family* f : family_reset_order()) {
    if (!f->tables_check) continue;
    check.family(f->name);
    f->tables_check(check);
    if (f->deepest_layer) {
      const int deepest = f->deepest_layer();
      check.rule(deepest <= layers, "layers", deepest, "within the layers in use");
    }
    if (!check.ok()) {
      fault = check.fault();
      return false;
    }
  }
  return true;
}
