/*
 * Fetches the core's shared work storage and hands it to the tracer, plot, varel, warel and
 * aquitard routines, cutting the integer array into halves or quarters where a routine wants
 * several arrays. The grid routines keep a scratch file of the grid values together with a mark
 * telling whether that file holds the present grid: saving sets the mark from the outcome, and
 * reading does nothing without it. The same swork array carries the grid values and is also passed
 * to the tracer and contour calls, so these entries must not overlap.
 */
#include "command/entries.h"

#include "aquifer/aquitards.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/main_menu.h"
#include "command/units.h"
#include "density/density.h"
#include "plot/plot.h"
#include "solve/record_layer.h"
#include "solve/solve.h"
#include "trace/trace.h"
#include "varel/varel.h"
#include "warel/warel.h"

namespace {

constexpr const char* kDefaultGridFile = "tvdflt.ra";
constexpr int kQuantityDefault = 5;

// True when the transfer succeeded.
bool default_grid_transfer(IoMode mode) {
  CoreWork& w = core_work();
  // The transfer call takes no file name, so the name has to be put in place before it.
  cmd_put_file_name(kDefaultGridFile);
  int error = 0;
  io_transfer_file(grid_values_transfer, w.swork, cmd_grid_capacity(), mode, error);
  return error == 0;
}

}  // namespace

void entry_trace_resume() {
  CoreWork& w = core_work();
  trace_resume(w.swork, cmd_grid_capacity(), w.iwork, w.iwork + kIntWorkHalf, kIntWorkLength);
}

void entry_trace_start() {
  CoreWork& w = core_work();
  trace_input(w.swork, cmd_grid_capacity(), w.iwork, w.iwork + kIntWorkHalf, kIntWorkLength);
}

void entry_trace_section() {
  CoreWork& w = core_work();
  trace_section_entry(w.swork, cmd_grid_capacity(), w.iwork, w.iwork + kIntWorkHalf, kIntWorkLength);
}

void entry_contour_auto(bool automatic, int& count, float& first, float& increment, float& last, int& error,
                        int mode) {
  CoreWork& w = core_work();
  plot_contour_auto(w.swork, w.iwork, automatic, count, first, increment, last, error, mode);
}

void entry_varel_restart(IoMode mode, int unit, int& error) {
  CoreWork& w = core_work();
  // Four index arrays share iwork without overlapping. The division rounds down: a length of 10
  // would give parts starting at 0, 2, 4 and 6, with the last two elements left over.
  const int quarter = kIntWorkLength / 4;
  varel_restart_transfer(mode, unit, error, w.dwork, kMaxEquations, w.iwork, w.iwork + quarter,
                         w.iwork + 2 * quarter, w.iwork + 3 * quarter);
}

// Only values that this run saved for the present grid are read back: a
// file of an earlier run, or of a grid since replaced, holds other values.
void grid_default_read() {
  // Without the mark or the file the routine returns early and leaves the present grid as it is;
  // only a read that was started and failed invalidates it.
  if (!grid_values_saved()) return;
  if (!unit_file_exists(unit_scratch_path(kDefaultGridFile))) return;
  // Values cut short by a failing read do not make a grid.
  if (!default_grid_transfer(kIoRead)) grid_invalidate();
}

// The mark takes the result of the write, so a failed save also withdraws an earlier mark and a
// later read will not pick up a partial file.
void grid_default_save() { grid_values_saved_set(default_grid_transfer(kIoWrite)); }

void grid_default_write() {
  DRAWIN();
  plot_defaults_reset();
  grid_default_save();
  // The serial advances whether or not the save succeeded.
  grid_serial_advance();
  plot_cleared_set(true);
}

void grid_default_write_computed() {
  // An existing grid is only written out; the computation below runs just when there is none, and
  // that path skips the plot restart and the pen defaults.
  if (!grid_is_missing()) {
    grid_default_write();
    return;
  }
  plot_window_apply();
  grid_compute(core_work().swork, kQuantityDefault, cmd_grid_capacity());
  grid_default_save();
  grid_serial_advance();
  plot_cleared_set(true);
}

void entry_idle() {}

void entry_contours_draw() {
  CoreWork& w = core_work();
  plot_contours_draw(w.swork, w.iwork);
}

void entry_warel_prepare() {
  CoreWork& w = core_work();
  warel_prepare(w.dwork, kMaxEquations, w.iwork, kIntWorkHalf);
}

void entry_density_solve() {
  // The front end ignores the status.
  int status = 0;
  vden_solve(status, kMaxEquations);
}

void entry_varel_prepare() {
  CoreWork& w = core_work();
  varel_prepare(w.dwork, kMaxEquations, w.iwork, kIntWorkHalf);
}

void entry_aquitard_fit(int argument) {
  CoreWork& w = core_work();
  aquitard_fit_driver(w.dwork, kMaxEquations, w.iwork, kIntWorkHalf, argument);
}
