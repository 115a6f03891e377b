// The SAVE and READ commands.
#include "command/io_command.h"
#include "command/main_menu.h"

#include <string>

#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "command/units.h"
#include "framework/core_state.h"
#include "plot/plot.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"
#include "registry/dispatch.h"
#include "solve/solution_file.h"
#include "solve/solve.h"

namespace {

// A scratch unit that holds the model while a solution file is read, so
// that a file that fails half-way leaves the model as it was.
constexpr int kSnapshotUnit = 44;

enum class Choice { none, leave, solution, grid, both, difgrid, layout, layout_grid };

Choice choice_of(char letter) {
  switch (str_to_upper(letter)) {
    case 'R': return Choice::leave;
    case 'S': return Choice::solution;
    case 'G': return Choice::grid;
    case 'B': return Choice::both;
    case 'D': return Choice::difgrid;
    case 'L': return Choice::layout;
    case 'P': return Choice::layout_grid;
    default: return Choice::none;
  }
}

// The model and the complete grid, in either direction, on the snapshot unit.
bool snapshot_transfer(IoMode mode, float* grid, int capacity) {
  int error = 0;
  unit_rewind(kSnapshotUnit);
  io_rec_begin(mode, kSnapshotUnit, error);
  io_solution_transfer(mode, kSnapshotUnit, error);
  // No half-read model is ever used.
  if (mode == kIoRead && error != 0) cmd_model_reset();
  if (error == 0) grid_snapshot_transfer(grid, capacity, mode, kSnapshotUnit, error);
  PointDp origin = model_origin();
  io_solution_trailer_transfer(mode, kSnapshotUnit, error, origin);
  io_rec_end(mode, kSnapshotUnit, error);
  if (mode == kIoRead && error == 0) model_origin_set(origin);
  return error == 0;
}

bool take_snapshot(float* grid, int capacity) {
  if (unit_open(kSnapshotUnit, "", UnitForm::unformatted, UnitStatus::scratch) != 0) return false;
  if (snapshot_transfer(kIoWrite, grid, capacity)) return true;
  unit_close(kSnapshotUnit);
  return false;
}

// Puts the model of the snapshot back after a file was refused.  Only the
// tables that a solution file holds are emptied first: the session (current
// layer, leakage boundary, window, map, trace settings) is left as it was,
// and nothing is announced, since nothing the user set has changed.  The
// model is then as a READ of it would leave it.
void restore_snapshot(float* grid, int capacity) {
  field_reset_file_sections();
  if (!snapshot_transfer(kIoRead, grid, capacity)) cmd_model_reset();
  field_set_changed_all(true);
}

// The solution (and with `whole_grid` the complete grid) or the layout.  A
// solution that fails under READ resets the model at once (cmd_model_reset)
// unless the caller puts it back itself (`reset_on_failure` false: READ
// with a copy of the model in hand), since the reset also puts the session
// (current layer, leakage boundary, window, map, trace settings) back to
// its start.
int stream_transfer(bool layout, bool whole_grid, float* grid, int capacity, IoMode mode, int unit,
                    bool reset_on_failure = true) {
  int error = 0;
  io_rec_begin(mode, unit, error);
  if (layout) {
    io_layout_transfer(mode, unit, error);
  } else {
    io_solution_transfer(mode, unit, error);
    if (mode == kIoRead && error != 0 && reset_on_failure) cmd_model_reset();
  }
  if (error == 0) {
    if (whole_grid)
      grid_file_read(grid, capacity, mode, unit, error);
    else
      grid_header_transfer(mode, unit, error);
  }
  // The positions of the whole stream count from the model origin, which
  // follows them (a file without it counts from (0, 0)).
  PointDp origin = model_origin();
  if (layout)
    model_origin_transfer(origin, mode, unit, error);
  else
    io_solution_trailer_transfer(mode, unit, error, origin);
  io_rec_end(mode, unit, error);
  if (mode == kIoRead && error == 0) model_origin_set(origin);
  return error;
}

void release(int unit) {
  int status = 0;
  file_temp_unit_release(unit, kTempUnitClose, status);
}

}  // namespace

void io_command(float* grid, int capacity, IoMode mode) {
  const bool reading = mode == kIoRead;
  while (true) {
    msg_text(kMsgMessage, reading ? "<SOLUTION><GRID><BOTH><DIFGRID><RETURN>" : "<SOLUTION><GRID><BOTH><RETURN>");
    char letter = ' ';
    const int given_up = cmd_questions_given_up();
    cmd_read_letter_line(letter);
    if (cmd_questions_given_up() != given_up) return;
    const Choice choice = choice_of(letter);
    if (choice == Choice::leave) return;
    if (choice == Choice::none) {
      if (gui_quit_requested()) return;
      msg_text(kMsgError, "+++ ILLEGAL COMMAND IN IO +++");
      // A command file answers with this line only: a line that begins
      // with no choice is the command that follows SAVE or READ.
      if (cmd_question_given_up(cmd_line_is_command())) return;
      continue;
    }
    if (choice == Choice::difgrid && !reading) {
      msg_text(kMsgError, "+++DIFGRID ALLOWED ONLY IN READ+++");
      return;
    }
    const bool holds_grid = choice == Choice::grid || choice == Choice::both || choice == Choice::layout_grid;
    const bool grid_written = !reading && holds_grid;
    // The grid's values as they were made: a fit or a set-up since may have
    // used the work storage that holds them.
    if (grid_written || choice == Choice::difgrid) grid_default_read();
    // A file that holds a grid needs one: with none the name is still
    // taken (the lines of a command file stay in step), the user is told
    // and no file is made.
    if (grid_written && grid_is_missing()) {
      if (file_ask_create_name()) {
        // After an aborted solve the refusal says why there is no grid.
        if (solve_solution_aborted()) solve_results_refused();
        msg_text(kMsgError, "+++NO GRID TO WRITE; THE FILE HAS NOT BEEN WRITTEN+++");
      }
      return;
    }
    // A solution written holds the elements with the data that the entry
    // fixes from other modules taken again, as a solve takes them, so that
    // the file is the model as its other data give it.
    if (!reading && (choice == Choice::solution || choice == Choice::both)) field_retake_entry_data();
    int status = 0;
    const int unit = file_temp_unit_get(status);
    if (status != 0) return;
    if (reading)
      file_open_old(unit, kFileUnformatted, status, kPrefixRead);
    else
      CRFILE(unit, kFileUnformatted, status, kPrefixSave);
    if (status != 0) {
      release(unit);
      return;
    }

    int error = 0;
    const char* done = nullptr;
    bool changed_model = false;
    if (grid_written) grid_model_changed_warning();
    switch (choice) {
      case Choice::grid:
        grid_file_write(grid, capacity, mode, unit, error);
        done = reading ? "GRIDFILE HAS BEEN READ" : "GRIDFILE HAS BEEN WRITTEN";
        break;
      case Choice::solution:
      case Choice::both: {
        const bool whole_grid = choice == Choice::both;
        const GridKept kept = grid_kept();
        bool snapshot = false;
        if (reading) {
          gui_clear_contour_batch();
          snapshot = take_snapshot(grid, capacity);
        }
        // With a snapshot in hand a refused file is undone from it; without
        // one the driver's reset leaves no half-read model.
        error = stream_transfer(false, whole_grid, grid, capacity, mode, unit, !snapshot);
        if (reading) zone_caches_clear();
        // A file of fewer layers than the current layer: the current layer
        // stays among the layers in use, so that the next element entered
        // goes to a layer of the model (the file carries no layer below).
        if (reading && error == 0 && layer_get_current() > aquifer_layer_count())
          aquifer_layer_set_current(aquifer_layer_count());
        if (snapshot) {
          if (error != 0) {
            // The grid put back is the one whose values the default file
            // holds, if it did, and of the model put back with it.
            restore_snapshot(grid, capacity);
            grid_kept_restore(kept, true);
          }
          unit_close(kSnapshotUnit);
        }
        changed_model = error == 0;
        if (whole_grid)
          done = reading ? "BOTH SOLUTION AND GRID HAVE BEEN READ FROM FILE"
                         : "BOTH SOLUTION AND GRID HAVE BEEN WRITTEN TO FILE";
        else
          done = reading ? "SOLUTION FILE HAS BEEN READ" : "SOLUTION FILE HAS BEEN WRITTEN";
        break;
      }
      case Choice::difgrid:
        gui_clear_contour_batch();
        grid_difgrid_read(grid, capacity, unit, error);
        if (error != 0) {
          msg_text(kMsgError, "SUBTRACTION OF GRIDFILES ABANDONED");
          release(unit);
          return;
        }
        msg_text(kMsgMessage, "GRIDFILE HAS BEEN SUBTRACTED FROM CURRENT GRID");
        grid_default_write();
        release(unit);
        return;
      case Choice::layout:
      case Choice::layout_grid:
        if (reading) {
          release(unit);
          msg_text(kMsgError, "+++LAYOUT CANNOT BE READ; READ SOLUTION INSTEAD+++");
          continue;
        }
        error = stream_transfer(true, choice == Choice::layout_grid, grid, capacity, mode, unit);
        done = choice == Choice::layout ? "LAYOUT HAS BEEN WRITTEN TO FILE" : "LAYOUT AND GRID HAVE BEEN WRITTEN TO FILE";
        break;
      default:
        break;
    }
    if (!reading) {
      // The file written is complete only once it is closed.  A failed
      // write is asked about again; in a command file the next lines are
      // commands, which no failure of the disk was foreseen to answer: the
      // command ends with the report.
      if (!file_temp_unit_release_written(unit, error != 0, "+++I/O ERROR OCCURRED, PLEASE TRY AGAIN+++")) {
        if (cmd_lines_from_file()) return;
        continue;
      }
    } else if (error != 0) {
      msg_text(kMsgError, "+++I/O ERROR OCCURRED, PLEASE TRY AGAIN+++");
      // In a command file the next lines are commands, not another choice
      // of this menu (SOLV would be taken for SOLUTION): the command ends,
      // and the front end hears of the file (the console program's exit
      // status).
      const std::string name = unit_name(unit);
      release(unit);
      if (cmd_lines_from_file()) {
        gui_read_failed(name, "the file is cut short or damaged, or holds what this system does not write");
        return;
      }
      continue;
    }
    msg_text(kMsgMessage, done);
    if (reading && (choice == Choice::grid || choice == Choice::both)) grid_default_write();
    grid_title_print();
    if (changed_model && reading) field_set_changed_all(true);
    if (reading) release(unit);
    return;
  }
}
