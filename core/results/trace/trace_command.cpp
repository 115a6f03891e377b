// TRACE: the command module of pathline tracing.  Three entries share one
// body: trace_input starts an activation at level 1, trace_resume goes on
// in the cursor mode, trace_section_entry in the section view.
//
// The pathline store borrows the grid array, so an activation writes the
// grid to "TVDFLT.GRD", a scratch file of the run, when it starts and reads
// it back whenever it hands the array back (only what the activation wrote
// there itself).
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/readers.h"
#include "command/switch_command.h"
#include "command/units.h"
#include "field/field.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "plot/contour_plot.h"
#include "plot/plot.h"
#include "records/record_file.h"
#include "records/record_layer.h"
#include "registry/dispatch.h"
#include "trace/trace.h"
#include "trace/trace_files.h"
#include "trace/trace_module.h"
#include "trace/trace_store.h"

namespace {

constexpr const char* kLevel1Table =
    "SWIT HELP LAYO PLOT PAGE CURS TRAN SET WIND READ SAVE SSAV SREA PSET VIEW TOL TIME GRID STAR LAYE $";
constexpr const char* kLevel1Table2 = "RESE LKUP RETU $";
enum Level1Word {
  kSwit = 1, kHelp, kLayo, kPlot, kPage, kCurs, kTran, kSet, kWind, kRead, kSave, kSsav, kSrea, kPset, kView,
  kTol, kTime, kGrid, kStar, kLaye, kRese, kLkup, kRetu,
};
static_assert(cmd_keyword_count(kLevel1Table) == kLaye, "the keyword table and its words agree");
static_assert(cmd_keyword_count(kLevel1Table) + cmd_keyword_count(kLevel1Table2) == kRetu, "the keyword table and its words agree");

void banner() {
  msg_put(1, "\\\\\\  Module=TRACE; Layer=" + fmt_i(trace_module().layer, 4) + "   Level=1    Routine=INPUT" +
                 "             ///");
  msg_put(2, "<START><LAYER><SWITCH><SET><CURSOR>(<ON>/<OFF>)<PSET><TOL>[TOLERANCE]");
  msg_put(3, "<TIME>[TIME]<TRANSPORT><READ><SREAD>[VFAC]<SAVE><SSAVE><RESET>");
  msg_put(4, "<WINDOW>(X1,Y1,X2,Y2)<VIEWPORT>(FACTOR)[X1,Y1]<RETURN><HELP>");
  msg_write(kMsgMessage, 4);
}

float window_width() {
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  return x2 - x1;
}

// The first word in the level-1 tables: 0 when the line holds none (the
// flags tell why).
int level1_word() {
  int word = 0;
  cmd_match_keyword(kLevel1Table, 1, word);
  CmdFlags& f = cmd_flags();
  if (!f.illegal && !f.missing && !f.no_command) return word;
  if (f.missing || f.no_command) return 0;
  f.illegal = false;
  cmd_match_keyword(kLevel1Table2, 1, word);
  if (f.illegal || f.missing || f.no_command) return 0;
  return word + 20;
}

// Opens a file on a temporary unit with `open` (which reports its own
// failures); the unit is released on failure.
template <class Open>
bool open_on_unit(TraceFile& f, Open open) {
  trace_file_release(f);
  const int unit = trace_unit_take();
  if (unit == 0) return false;
  int status = 0;
  open(unit, status);
  if (status != 0) {
    int release_status = 0;
    file_temp_unit_release(unit, kTempUnitClose, release_status);
    return false;
  }
  f.open = true;
  f.unit = unit;
  return true;
}

// Starts the write transfer of the recording with its grid header; on a
// failure the recording is released.
bool begin_recording() {
  TraceModule& m = trace_module();
  m.default_recording = false;
  if (m.recording_running) return true;
  int status = 0;
  io_rec_begin(kIoWrite, m.recording.unit, status);
  if (status == 0) grid_header_transfer(kIoWrite, m.recording.unit, status);
  if (status == 0) trace_origin_write(m.recording.unit, status);
  if (status != 0) {
    int end_status = 0;
    io_rec_end(kIoWrite, m.recording.unit, end_status);
    trace_file_release(m.recording);
    return false;
  }
  m.recording_running = true;
  trace_recording_attach(m.recording.unit);
  return true;
}

// The start of a cursor phase (STAR, LAYO, PLOT); false when no cursor
// mode runs.
bool start_phase() {
  TraceModule& m = trace_module();
  if (m.section_read.open) {
    int status = 0;
    trace_section_file_read(m.grid, m.n, m.section_read.unit, status, m.section_read_vfac);
    trace_file_release(m.section_read);
    gui_save_canvas_window();
    plot_window_save();
    trace_grid_scratch(kIoRead);
    msg_read_line();
    plot_window_restore();
    plot_defaults_reset();
    return false;
  }
  if (m.reading.open) {
    m.tolerance = gui_pick_tolerance();
    unit_rewind(m.reading.unit);
    trace_paths_read(m.reading.unit);
    if (!m.recording_running) trace_file_release(m.recording);
    m.default_recording = false;
  } else if (m.recording.open) {
    if (!begin_recording()) return false;
  } else if (m.default_recording) {
    cmd_put_file_name("TVDFLT.PTH");
    if (!open_on_unit(m.recording, [](int unit, int& status) {
          file_create_named(unit, kFileUnformatted, status, kPrefixSave);
        }))
      return false;
    if (!begin_recording()) return false;
  }
  if (TRFILL() != 0) {
    msg_put(1, "+++THERE IS NOT ENOUGH STORAGE AVAILBLE FOR PATHLINES FOR THIS PROBLEM;");
    msg_put(2, "A LARGER VERSION OF THE PROGRAM MUST BE USED+++");
    msg_write(kMsgError, 2);
    trace_end_phase();
    return false;
  }
  plot_colour_set(2);
  plot_line_type_set(2);
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  m.point = PointSp(0.5f * (x1 + x2), 0.5f * (y1 + y2));
  trace_derive_tolerance();
  m.show_banner = !trace_interactive();
  return true;
}

void tolerance_command() {
  TraceModule& m = trace_module();
  if (!cmd_token_exists(2)) {
    msg_text(kMsgMessage, "THE CURRENT VALUE OF THE TOLERANCE IS : " + fmt_e(m.tolerance, 14, 6, 1));
    return;
  }
  const float t = cmd_token_real(2);
  if (trace_parameter_failed()) return;
  m.tolerance = t;
  const float width = window_width();
  if (width != 0.0f) m.tolerance_factor = static_cast<float>(t / (10.0 * width));
}

void time_command() {
  if (!cmd_token_exists(2)) {
    msg_text(kMsgMessage, "STARTING TIME FOR ALL PATHLINES SET TO " + fmt_e(time_get_current_sp(), 14, 6, 1));
    return;
  }
  const float t = cmd_token_real(2);
  if (trace_parameter_failed()) return;
  time_set_model_sp(t);
  trace_module().start_time = time_get_current_sp();
}

void layer_command() {
  TraceModule& m = trace_module();
  int layer = m.layer;
  if (!cmd_try_int(layer, 2) || trace_parameter_failed()) return;
  layer = aquifer_check_layer(layer);
  m.layer = layer;
  aquifer_layer_set_current(layer);
}

// CURS ON or OFF; any other word, or none, changes nothing and is not
// reported.
void cursor_switch() {
  int word = 0;
  cmd_match_keyword("ON OFF $", 2, word);
  const bool failed = cmd_flags().illegal || cmd_flags().missing;
  cmd_clear_flags();
  if (!failed) trace_settings().cursor_on = word == 1;
}

void leakage_switch() {
  int word = 0;
  const bool on = cmd_get_onoff(word, 2);
  if (cmd_flags().missing) return;
  layer_set_leakage_boundary(on);
}

// The level-1 loop and the cursor phases it starts; returns when TRACE is
// left or hands control back to the front end.
void level1_loop() {
  TraceModule& m = trace_module();
  bool first = true;
  while (true) {
    if (!trace_interactive()) gui_set_reentry_text("trace#");
    section_mode_set(false);
    trace_streamline_section_set(false);
    trace_derive_tolerance();
    trace_window_save_b();
    if (m.reading.open) unit_rewind(m.reading.unit);
    module_report_flags(kTraceMissing, kTraceIllegal);
    banner();
    msg_write(kMsgRead, 1);
    if (trace_interactive() && !first) return;
    first = false;
    cmd_tokenize();
    const int word = level1_word();
    if (word == 0) continue;
    bool cursor = false;
    switch (word) {
      case kSwit: SWITCH(); break;
      case kHelp:
        cmd_put_file_name("TvTrIn.hlp");
        file_show_text(1);
        break;
      case kLayo:
        DRAWIN();
        map_draw();
        field_draw_layout(m.layer);
        cursor = start_phase();
        break;
      case kPlot: {
        // The values of the grid, as PLOT takes them: a fit, a set-up or a
        // stored streamline may have used the work storage that holds them.
        grid_default_read();
        bool aborted = false;
        plot_contour_input_trace(m.grid, m.marks, aborted);
        if (aborted) break;
        DRAWIN();
        map_draw();
        field_draw_layout(m.layer);
        plot_contours_draw(m.grid, m.marks);
        cursor = start_phase();
        break;
      }
      case kPage: plot_new_page(); break;
      case kCurs: cursor_switch(); break;
      case kTran: trace_transport(); break;
      case kSet: trace_set_factors(); break;
      case kWind:
        plot_window_input();
        trace_derive_tolerance();
        break;
      case kRead:
        if (open_on_unit(m.reading, [](int unit, int& status) {
              file_open_old(unit, kFileUnformatted, status, kPrefixRead);
            }))
          trace_recording_used_set(true);
        break;
      case kSave:
        if (m.recording_running) break;  // a recording in progress stays
        open_on_unit(m.recording, [](int unit, int& status) {
          CRFILE(unit, kFileUnformatted, status, kPrefixSave);
        });
        break;
      case kSsav:
        open_on_unit(m.section_save, [](int unit, int& status) {
          CRFILE(unit, kFileUnformatted, status, kPrefixSave);
        });
        break;
      case kSrea: {
        float vfac = -1.0f;
        if (cmd_token_exists(2)) {
          vfac = cmd_token_real(2);
          if (trace_parameter_failed()) break;
        }
        m.section_read_vfac = vfac;
        open_on_unit(m.section_read, [](int unit, int& status) {
          file_open_old(unit, kFileUnformatted, status, kPrefixRead);
        });
        break;
      }
      case kPset: DRAWSET(); break;
      case kView: plot_view_input(); break;
      case kTol: tolerance_command(); break;
      case kTime: time_command(); break;
      case kGrid: grid_input(m.grid, m.grid_leading, m.n, field_grid_functions()); break;
      case kStar:
        DRAWIN();
        cursor = start_phase();
        break;
      case kLaye: layer_command(); break;
      case kRese:
        if (cmd_confirm()) trace_settings_reset();
        break;
      case kLkup: leakage_switch(); break;
      case kRetu: trace_leave(false); return;
      default: break;
    }
    if (!cursor) continue;
    const CursorEnd end = trace_cursor_mode();
    if (end != CursorEnd::phase_ended) return;
  }
}

void take_arguments(float* grid, int n, int32_t* marks) {
  TraceModule& m = trace_module();
  m.grid = grid;
  m.n = n;
  m.marks = marks;
}

}  // namespace

TraceModule& trace_module() {
  static TraceModule m;
  return m;
}

void trace_module_values_reset() {
  TraceModule& m = trace_module();
  for (TraceFile* f : {&m.recording, &m.reading, &m.section_save, &m.section_read}) trace_file_release(*f);
  m = TraceModule{};
}

bool trace_interactive() { return gui_is_one_shot() != 0; }

bool trace_parameter_failed() {
  CmdFlags& f = cmd_flags();
  if (!f.missing && !f.illegal) return false;
  f.missing = true;
  return true;
}

void trace_derive_tolerance() {
  TraceModule& m = trace_module();
  // In double: TOL t followed by the derivation gives t back.
  m.tolerance = static_cast<float>(10.0 * m.tolerance_factor * window_width());
}

void trace_grid_scratch(IoMode mode) {
  TraceModule& m = trace_module();
  const bool reading = mode == kIoRead;
  if (reading && !m.grid_scratch_written) {
    grid_invalidate();
    return;
  }
  if (!reading) m.grid_scratch_kept = grid_kept();
  cmd_put_file_name("TVDFLT.GRD");
  int error = 0;
  io_transfer_file(grid_snapshot_transfer, m.grid, m.n, mode, error);
  if (!reading) {
    m.grid_scratch_written = error == 0;
    // The pathlines use the grid's storage: a grid that was not kept is
    // gone when TRACE hands the storage back after them.
    if (error != 0 && !grid_is_missing()) {
      msg_put(1, "+++THE GRID COULD NOT BE KEPT IN THE SCRATCH FILE TVDFLT.GRD; PATHLINES TAKE");
      msg_put(2, "   ITS STORAGE, AND AFTER THEM THERE IS NO GRID UNTIL THE NEXT GRID+++");
      msg_write(kMsgError, 2);
    }
    return;
  }
  if (error != 0) {
    grid_invalidate();
    return;
  }
  grid_kept_restore(m.grid_scratch_kept, false);
  if (!grid_values_saved() && !grid_is_missing()) grid_default_save();
}

int trace_unit_take() {
  int status = 0;
  const int unit = file_temp_unit_get(status);
  return status == 0 ? unit : 0;
}

void trace_file_release(TraceFile& f) {
  if (f.open) {
    TraceModule& m = trace_module();
    if (trace_recording_on() && trace_recording_unit() == f.unit) trace_recording_detach();
    // A recording or section file whose writing failed, at a write or at
    // its close, is reported once.
    const bool written = (m.recording.open && m.recording.unit == f.unit) ||
                         (m.section_save.open && m.section_save.unit == f.unit);
    if (written) {
      file_temp_unit_release_written(f.unit, false, "+++ERROR DETECTED IN WRITING FLOW PATH+++");
    } else {
      int status = 0;
      file_temp_unit_release(f.unit, kTempUnitClose, status);
    }
    // The section streamline file goes on as the recording: one unit under
    // two names, both let go of it.
    const int unit = f.unit;
    for (TraceFile* other : {&m.recording, &m.reading, &m.section_save, &m.section_read})
      if (other->open && other->unit == unit) *other = TraceFile{};
    if (!m.recording.open) m.recording_running = false;
  }
  f.open = false;
  f.unit = 0;
}

void trace_end_phase() {
  TraceModule& m = trace_module();
  if (trace_interactive() && !gui_get_trace_flag2()) return;
  gui_set_trace_repeat(false);
  plot_defaults_reset();
  if (m.recording_running && (!gui_get_section_mode() || m.section_save.open)) trace_record_code(kTraceEndOfFile);
  plot_window_save();
  trace_grid_scratch(kIoRead);
  plot_window_restore();
  trace_file_release(m.reading);
  trace_file_release(m.recording);
  trace_file_release(m.section_save);
  m.default_recording = true;
}

void trace_end_run() {
  TraceModule& m = trace_module();
  if (m.recording_running && (!gui_get_section_mode() || m.section_save.open)) trace_record_code(kTraceEndOfFile);
  trace_file_release(m.reading);
  trace_file_release(m.recording);
  trace_file_release(m.section_save);
  trace_file_release(m.section_read);
  m.default_recording = true;
}

void trace_leave(bool from_cursor) {
  TraceModule& m = trace_module();
  const bool close = !trace_interactive() || gui_get_trace_flag2();
  if (from_cursor && close) {
    plot_defaults_reset();
    if (m.recording_running && (!gui_get_section_mode() || m.section_save.open)) trace_record_code(kTraceEndOfFile);
    plot_window_save();
    trace_grid_scratch(kIoRead);
    plot_window_restore();
    gui_clear_overlay_batch();
  }
  if (!close) return;
  gui_set_trace_repeat(false);
  trace_file_release(m.reading);
  trace_file_release(m.recording);
  trace_file_release(m.section_save);
  trace_file_release(m.section_read);
  if (gui_get_section_mode()) {
    gui_clear_picked_point();
    gui_set_section_mode(false);
    gui_clear_path_batch();
    gui_set_canvas_flag(true);
    gui_clear_overlay_batch();
    gui_set_trace_canvas_flag(true);
    trace_window_restore_b();
    if (!trace_interactive()) {
      plot_window_apply();
      gui_restore_canvas_window();
    }
  }
  time_set_current_sp(m.start_time);
  if (!trace_interactive()) gui_set_reentry_text("ret#");
}

void trace_input(float* grid, int grid_capacity, int32_t* iwork, int32_t*, int) {
  take_arguments(grid, grid_capacity, iwork);
  TraceModule& m = trace_module();
  m.start_time = time_get_current_sp();
  m.layer = layer_get_current();
  trace_steps_from_window();
  trace_recording_used_set(false);
  trace_file_release(m.recording);
  trace_file_release(m.reading);
  trace_file_release(m.section_save);
  trace_file_release(m.section_read);
  m.default_recording = true;
  DRAWIN();
  plot_defaults_reset();
  // The canvas shows the window from the start, so that the pick
  // tolerance (seven of its pixels) is one of the model's lengths.
  plot_window_apply();
  m.section_read_vfac = -1.0f;
  // The scratch grid keeps the grid's own values (a fit or a set-up since
  // GRID may have used the work storage that holds them).
  grid_default_read();
  trace_grid_scratch(kIoWrite);
  level1_loop();
}

void trace_resume(float* grid, int grid_capacity, int32_t* iwork, int32_t*, int) {
  take_arguments(grid, grid_capacity, iwork);
  if (trace_cursor_mode() == CursorEnd::phase_ended) level1_loop();
}

void trace_section_entry(float* grid, int grid_capacity, int32_t* iwork, int32_t*, int) {
  take_arguments(grid, grid_capacity, iwork);
  if (trace_enter_section() == CursorEnd::phase_ended) level1_loop();
}
