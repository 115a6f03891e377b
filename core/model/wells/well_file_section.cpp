// The well sections of the solution file and the layout file.
#include <string>

#include "aquifer/zones.h"
#include "framework/section_io.h"
#include "solve/element_boxes.h"
#include "wells/well_equations.h"
#include "wells/wells.h"

namespace {

WellFileState& image() {
  static WellFileState* state = new WellFileState();
  return *state;
}

NearBoxTables& boxes() {
  static NearBoxTables* tables = new NearBoxTables();
  return *tables;
}

// The per-layer counts of every kind bound the loops over the kind lists:
// each is checked against the well count just read, and so is their sum.
// Layers beyond those in use carry no lists in the file, so they must be
// empty.
bool counts_fit(const WellFileState& w, int layers) {
  for (int which = 0; which < kWellFileLists; ++which) {
    long long total = 0;
    for (int l = 1; l <= kWellLayers; ++l) {
      const int n = w.lists[which].count[l];
      if (n < 0 || n > w.count || (l > layers && n != 0)) return false;
      total += n;
    }
    if (total > w.count) return false;
  }
  return true;
}

}  // namespace

void well_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  const SectionImage<WellFileState> state(mode, image);
  const SectionImage<NearBoxTables> near(mode, boxes);
  WellFileState& w = *state;
  if (!s.reading()) {
    well_file_state_get(w);
    well_box_tables_get(*near);
  }
  const int layers = aquifer_layer_count();

  int32_t n = w.count;
  s.i4("count", n);
  if (!section_count_ok_std(s, n, kWellCapacity, "+++NUMBER OF WELLS READ FROM RESTART FILE IS ", 5, kIoRefused)) return;
  w.count = n;
  for (int k = 1; k <= n; ++k) s.label("label", w.label[k]);
  s.i4("maq_entries", w.maq_entries);
  s.r4("dry_tolerance", w.dry_tolerance);
  int first_row = 0, last_row = 0;
  well_eq_rows_get(first_row, last_row);
  s.i4("first_row", first_row);
  s.l4("maq_computed_heads", w.maq_computed_heads);
  s.i4("last_row", last_row);
  for (auto& lists : w.lists) s.i4s("lists.count", &lists.count[1], 6);
  if (s.reading() && s.ok() && (!counts_fit(w, layers) || w.maq_entries < 0 || w.maq_entries > n)) {
    section_inconsistent(s, "WELL");
    return;
  }
  s.pts("z", &w.z[1], n);
  s.r4s("discharge", &w.discharge[1], n);
  s.r4s("maq_discharge", &w.maq_discharge[1], n);
  s.i4s("maq_layers", &w.maq_layers[1], n);
  s.r4s("maq_transmissivity", &w.maq_transmissivity[1], n);
  s.r4s("maq_head", &w.maq_head[1], n);
  s.i4s("maq_first", &w.maq_first[1], n);
  s.r4s("radius", &w.radius[1], n);
  s.r4s("value", &w.value[1], n);
  s.r4("default_radius", w.default_radius);
  s.r4("sbfar", w.sbfar);
  s.r4("sbfar_scale", w.sbfar_scale);
  s.i4s("layer", &w.layer[1], n);
  s.r8s("theis_coef", &w.theis_coef[1], n);
  s.r8s("storage", &w.storage[1], n);
  near_box_tables_io(s, n, *near, "WELL");
  for (int which = 0; which < kWellFileLists; ++which)
    for (int l = 1; l <= layers; ++l) s.i4s("lists.list", &w.lists[which].list[l][1], w.lists[which].count[l]);
  s.r4("factor", w.factor);
  s.r8("default_storage", w.default_storage);
  if (!s.reading() || !s.ok()) return;
  if (!well_file_state_set(w)) {
    section_inconsistent(s, "WELL");
    return;
  }
  // The near lists are checked against the wells just taken (with their
  // own error line).
  if (!well_box_tables_set(boxes())) {
    error = kIoRefused;
    return;
  }
  well_eq_rows_set(first_row, last_row);
}

void well_layout_io(IoMode mode, int unit, int& error, int) {
  SectionStream s{mode, unit, error};
  for (int k = 1; k <= well_count(); ++k) layout_record(s, -1, well_z(k));
}
