#include "solve/solution_file.h"

#include "elements/elements.h"
#include "elements/family.h"
#include "solve/record_layer.h"

void io_solution_transfer(int mode, int unit, int& error, bool reset_on_failure) {
  time_header_transfer(mode, unit, error);
  for (const Family* f : family_solution_sections()) {
    if (error != 0) break;
    if (f->restart_io) f->restart_io(mode, unit, error);
  }
  if (error != 0 && mode == kIoRead && reset_on_failure) field_reset_all();
}

void io_layout_transfer(int mode, int unit, int& error) {
  const int layer = layer_get_current();
  for (const Family* f : family_layout_sections()) {
    if (error != 0) break;
    if (f->layout_io) f->layout_io(mode, unit, error, layer);
  }
}
