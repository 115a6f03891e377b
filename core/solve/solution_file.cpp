/*
 * Runs the solution and layout files through the family tables: the time header comes first in a
 * solution file, then each section in table order until one sets the error flag. A successful
 * solution read ends by bringing dependent state into line with the loaded data.
 */
#include "solve/solution_file.h"

#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "elements/elements.h"
#include "elements/family.h"
#include "solve/record_layer.h"
#include "solve/solve.h"
#include "solve/superblock.h"

void io_solution_transfer(int mode, int unit, int& error, bool reset_on_failure) {
  time_header_transfer(mode, unit, error);
  for (const Family* f : family_solution_sections()) {
    if (error != 0) break;
    if (f->restart_io) f->restart_io(mode, unit, error);
  }
  if (mode != kIoRead) return;
  if (error != 0) {
    if (reset_on_failure) field_reset_all();
    return;
  }
  // A new model, whose expansions and zone doublets are those of the file,
  // and whose strengths are the file's solution.
  solve_solution_read();
  sblock_expansions_read();
  zone_doublets_taken_as_made(gui_get_aquifer_auto(), gui_get_aquifer_order(), gui_get_aquifer_overspec());
}

void io_layout_transfer(int mode, int unit, int& error) {
  // Taken once, so every section receives the same layer.
  const int layer = layer_get_current();
  for (const Family* f : family_layout_sections()) {
    if (error != 0) break;
    if (f->layout_io) f->layout_io(mode, unit, error, layer);
  }
}
