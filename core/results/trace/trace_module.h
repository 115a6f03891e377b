// The TRACE command module's own state and the pieces its files share
// (internal to core/trace).
//
// "Interactive" below is the console state in which the front end feeds the
// core one command per call and the core returns after each (the bridge's
// gui_is_one_shot() is 1); otherwise the module runs its loops itself,
// sends its context texts and shows its banners (a command file, or the
// console program reading its input).
#pragma once

#include <cstdint>

#include "command/types.h"
#include "plot/plot.h"
#include "records/record_layer.h"

inline constexpr const char* kTraceMissing = "+++ ILLEGAL OR MISSING PARAMETERS IN TRACE +++";
inline constexpr const char* kTraceIllegal = "+++ ILLEGAL COMMAND IN TRACE +++";
inline constexpr const char* kSectionMissing = "+++ILLEGAL OR MISSING PARAMETERS IN SECTION+++";
inline constexpr const char* kSectionIllegal = "+++ILLEGAL COMMAND IN SECTION+++";

struct TraceFile {
  bool open = false;
  int unit = 0;
};

struct TraceModule {
  // The arguments of the current entry.
  float* grid = nullptr;
  int n = 0;
  int32_t* marks = nullptr;
  int grid_leading = 0;

  int layer = 1;
  float start_time = 0.0f;
  PointSp point;
  float tolerance = 0.0f;
  float tolerance_factor = 0.002f;

  TraceFile recording;            // SAVE, SSAV after a section entry, or TVDFLT.PTH
  bool recording_running = false;  // its write transfer has begun (grid header written)
  bool default_recording = false;
  TraceFile reading;               // READ
  TraceFile section_save;          // SSAV
  TraceFile section_read;          // SREA
  float section_read_vfac = -1.0f;

  bool show_banner = false;
  bool first_pass = false;
  bool marker_on = false;
  PointSp marker_point;
  // NDIS and ENDD.
  PointSp line_first, line_second;
  bool line_first_set = false;
  bool line_chained = false;
  float line_sum = 0.0f;
  float line_accuracy = 0.01f;
  int line_max_points = 40;
  // The start elevation of TRAC and WGEN.
  float elevation = 0.0f;
  bool elevation_given = false;
  int param = 2;
  // The streamline of the section view.
  int streamline_count = 0;
  int section_first = 1, section_last = 1;
  bool section_reversed = false;
  // The grid in "TVDFLT.GRD": whether this activation wrote it there whole,
  // and what the file does not hold (grid_kept).
  bool grid_scratch_written = false;
  GridKept grid_scratch_kept;
};

TraceModule& trace_module();
// The module values back to their start: every file of the module released
// first.
void trace_module_values_reset();

// Interactive: the console returns after each command.
bool trace_interactive();
// The window's X2 - X1 and the tolerance derived from it.
void trace_derive_tolerance();
// Writes the current grid to "TVDFLT.GRD" (kIoWrite) or reads it back (kIoRead).
// Only a file that this activation wrote whole is read back: after a write
// that failed, the file there is another run's or an earlier grid's, and
// the grid array may hold pathlines, so there is no grid afterwards (as
// after a read that fails).  A grid read back is of the model it was made
// of, and the default grid file is written again when TRACE's own grid
// took its place there.
void trace_grid_scratch(IoMode mode);
// After a parameter read: true when it failed (missing or unreadable),
// marked as a missing parameter so that the next prompt reports it as one.
bool trace_parameter_failed();
// Takes a temporary unit; 0 when none is free (the pool reported it).
int trace_unit_take();
// Releases a file's unit and clears it.
void trace_file_release(TraceFile& f);

// How the cursor mode ended.
enum class CursorEnd { phase_ended, leave, return_to_caller };
// The cursor mode (plan or section view) until it ends.
CursorEnd trace_cursor_mode();
// The end of a cursor phase (CONT, MENU, failures): files closed and the
// grid read back unless the console is interactive.
void trace_end_phase();
// Leaving TRACE: from the cursor mode the phase is finished first.
void trace_leave(bool from_cursor);
// The section entry after SECT: the section input, then the cursor mode in
// the section view (or the end of TRACE).
CursorEnd trace_enter_section();

// The section view on the canvas: both canvas flags off, the picked point
// forgotten, the path batch emptied, the console in section mode, the
// canvas window kept.
void trace_section_canvas();
// VFAC [FAC [W]] of the section modules: without FAC the current VFAC is
// listed; FAC (positive) becomes VFAC and rescales the window's Y1 and Y2
// from the window kept at the first rescale (its X1 and X2 too unless
// `keep_x`): with a second word beginning with W, or without one when
// `by_default`.
struct TraceVfacWindow {
  bool saved = false;
  float window[4] = {};
};
void trace_vfac_command(TraceVfacWindow& kept, bool by_default, bool keep_x);
// The sub-modules.
void trace_set_factors();
void trace_transport();
// TRANSPORT's own choices (layer or boundary mode, boundary, values) back
// to their start.
void trace_transport_reset();
// The section input of TRACE: builds the section from the streamline
// (when due) and reads WIND, VFAC, PLOT, LOWB, HELP, VIEW, RETU.
void trace_section_input(int first, int last, bool reversed, bool& plotted, bool& returned);
// The section input's own switches and window back to their start.
void trace_section_input_reset();
// The SECTION module's own values (layers, switches, saved windows) back
// to their start.
void section_module_reset();
