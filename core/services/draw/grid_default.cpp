#include "draw/grid_default.h"

#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/units.h"
#include "command/work_storage.h"
#include "draw/grid_records.h"
#include "draw/plot_blocks.h"
#include "records/record_file.h"
#include "records/record_layer.h"

namespace {

constexpr const char* kDefaultGridFile = "tvdflt.ra";

// True when the transfer succeeded.
bool default_grid_transfer(IoMode mode) {
  CoreWork& w = core_work();
  cmd_put_file_name(kDefaultGridFile);
  int error = 0;
  io_transfer_file(grid_values_transfer, w.swork, cmd_grid_capacity(), mode, error);
  return error == 0;
}

}  // namespace

// Only values that this run saved for the present grid are read back: a
// file of an earlier run, or of a grid since replaced, holds other values.
void grid_default_read() {
  if (!grid_values_saved()) return;
  if (!unit_file_exists(unit_scratch_path(kDefaultGridFile))) return;
  // Values cut short by a failing read do not make a grid.
  if (!default_grid_transfer(kIoRead)) grid_invalidate();
}

void grid_default_save() { grid_values_saved_set(default_grid_transfer(kIoWrite)); }

void cmd_sync_with_front_end() {
  gui_noop_sync_begin();
  gui_sync_model();
  grid_default_read();
  gui_noop_sync_end();
}
