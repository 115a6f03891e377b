// The cursor mode of TRACE: commands at a point, which comes from the front
// end's results tool (cursor on), from two numbers typed before the keyword
// (cursor off), or from the previous command.  Pathlines (TRAC, WGEN), the
// section view (SECT), the discharge across a polyline (NDIS, ENDD) and
// point queries.
#include <algorithm>
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/readers.h"
#include "command/units.h"
#include "draw/plot_device.h"
#include "draw/plot_window.h"
#include "field/field.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "solve/solve.h"
#include "trace/trace.h"
#include "trace/trace_module.h"
#include "trace/trace_store.h"

namespace {

// A word's place in the table is its command number. BASE stands twice here and LKUP twice in the
// second table; each copy has its own number, and run_command gives both copies the same case.
constexpr const char* kCursorTable = "BASE SURF COOR TRAC CONT MENU SECT TOL COMM POTE LAYE WGEN PERM THIC BASE PORO "
                                     "HEAD DISC LEAK $";
constexpr const char* kCursorTable2 =
    "MARK LKUP NDIS ENDD LKUP ERLE ERHE MHEA RRES LRES CURS HELP MRES MFHE CLEA RETU $";
// The order of the words must follow the two tables. The assertions compare only the counts, so
// two swapped words would still compile and run each other's commands.
enum CursorWord {
  kBase = 1, kSurf, kCoor, kTrac, kCont, kMenu, kSect, kTol, kComm, kPote, kLaye, kWgen, kPerm, kThic, kBase2,
  kPoro, kHead, kDisc, kLeak,
  kMark = 20, kLkup, kNdis, kEndd, kLkup2, kErle, kErhe, kMhea, kRres, kLres, kCurs, kHelp, kMres, kMfhe, kClea,
  kRetu,
};
static_assert(cmd_keyword_count(kCursorTable) == kLeak, "the keyword table and its words agree");
static_assert(cmd_keyword_count(kCursorTable) + cmd_keyword_count(kCursorTable2) == kRetu, "the keyword table and its words agree");
// Added to a match in the second table so that its numbers follow those of the first: MARK is word
// 1 there and becomes 20, RETU is word 16 and becomes 35.
constexpr int kSecondTable = 19;

// Asked only with the cursor on. A listed command runs without a click and leaves m.point alone,
// so MARK places its marker at the point of an earlier command. A new command needs a point unless
// it is added here.
bool needs_no_point(int word) {
  switch (word) {
    case kCont: case kMenu: case kTol: case kComm: case kLaye: case kMark: case kLkup: case kLkup2: case kCurs:
    case kHelp: case kClea: case kRetu: return true;
    default: return false;
  }
}

// The commands whose answers come from the solution: refused, as CHECK's,
// while the model has no valid solution.
bool uses_solution(int word) {
  switch (word) {
    case kSurf: case kTrac: case kPote: case kWgen: case kHead: case kDisc: case kLeak: case kNdis: case kEndd:
    case kErle: case kErhe: case kRres: case kLres: case kMres:
      return true;
    // A command that is not listed runs without the check, so a new one that reads heads,
    // discharges or leakage has to be added above.
    default:
      return false;
  }
}

std::string e14(float v) { return fmt_e(v, 14, 6, 1); }
std::string e13(float v) { return fmt_e(v, 13, 5, 1); }
std::string d13(double v) { return fmt_d(v, 13, 5, 1); }
// The cursor point as the canvas shows it: at map coordinates in a plan,
// as it is in a section.
PointDp shown(PointSp point) { return plot_canvas_point(point); }

// Two numbers typed before the keyword as the cursor point (the flags tell
// whether they read; one beyond single precision is illegal).
PointSp typed_point() {
  const double x = cmd_token_double(1), y = cmd_token_double(2);
  const PointSp point = plot_point_of_canvas(x, y);
  // The test comes after the conversion because a number such as 1e39 is finite in double but not
  // in single precision.
  if (!std::isfinite(point.real()) || !std::isfinite(point.imag())) cmd_flags().illegal = true;
  return point;
}

// The count given to msg_write has to agree with the lines filled by msg_put: two in the section
// view, seven in plan.
void banner() {
  const TraceModule& m = trace_module();
  const bool on = trace_get_cursor_on();
  if (section_mode_get()) {
    msg_put(1, on ? "\\\\\\  Module=TRACE (SECTION)     Level=1    Routine=INPUT             ///"
                  : "\\\\\\  Module=TRACE (SECTION - CURSOR OFF)   Level=1   Routine=INPUT   ///");
    msg_put(2, "<COOR><TRACE><MENU><COMMAND><RETURN>{TO BACKSPACE, PRESS < }");
    msg_write(kMsgMessage, 2);
    return;
  }
  msg_put(1, on ? "\\\\\\  Module=TRACE; Layer=" + fmt_i(m.layer, 4) + "   Level=1    Routine=CURSOR INPUT      ///"
                : "\\\\\\  Module=TRACE (CURSOR OFF);   Layer=" + fmt_i(m.layer, 4) + "    Routine=INPUT        ///");
  msg_put(2, "<LAYER>(NR)<HEAD><POTENTIAL><DISCHARGE><LEAK><ERLEAK><LKUP>(<ON>/<OFF>)");
  msg_put(3, "<PERM><THICKNESS><MHEAD><MFHEAD><ERHEAD><RRES><LRES><MRES><BASE><SURF>");
  msg_put(4, "<TRACE>[ELEV]<SECTION><WGENERATE>(# LINES)[ELEV]<CURSOR>(<ON>/<OFF>)");
  msg_put(5, "<COOR><NDIS>[ACC,MAX NR POINTS]<ENDDIS>[ACC, MAX NR POINTS]<CLEAR>");
  msg_put(6, "<MARKER>(<ON>/<OFF>)<TOL>[TOL]<MENU><COMMAND><RETURN><HELP>");
  msg_put(7, "{TO BACKSPACE, PRESS < }");
  msg_write(kMsgMessage, 7);
}

// Runs at the start of each pass of the cursor loop, and once more from MARK ON so that the marker
// shows without waiting for the next pass.
void draw_marker() {
  const TraceModule& m = trace_module();
  plot_colour_set(2);
  plot_line_type_set(2);
  gui_begin_overlay_batch(2);
  if (m.marker_on) {
    plot_marker_type_set(2);
    plot_marker_size_set(2);
    plot_move_draw(m.marker_point, -1);
  }
  gui_end_overlay_batch();
}

// The command word of the line and where its parameters start; 0 when the
// pass ends here (a point given alone, or an error left in the flags).
int find_command() {
  // With the cursor on, the keyword is token 1 and its parameters start at token 2, the value
  // trace_cursor_mode has put in m.param. With the cursor off, two numbers may come first, which
  // moves the parameters to token 4.
  TraceModule& m = trace_module();
  CmdFlags& f = cmd_flags();
  if (trace_get_cursor_on()) {
    int word = 0;
    cmd_match_keyword(kCursorTable, 1, word);
    // Only a word that is unknown to the first table is tried in the second. The illegal flag has
    // to be cleared in between, or the test below would reject a word that the second table does
    // know.
    if (f.illegal && !f.missing && !f.no_command) {
      f.illegal = false;
      cmd_match_keyword(kCursorTable2, 1, word);
      word += kSecondTable;
    }
    if (f.illegal || f.missing || f.no_command) return 0;
    // Returns before the tool is asked for a point, so these commands also work when nothing has
    // been clicked.
    if (needs_no_point(word)) return word;
    if (!gui_tool_has_point()) {
      msg_put(1, "+++ THIS COMMAND REQUIRES A VALID POINT. PLEASE SELECT");
      msg_put(2, "A RESULTS TOOL AND USE IT TO CLICK ON A POINT +++");
      msg_write(kMsgError, 2);
      return 0;
    }
    float x = 0, y = 0;
    gui_request_coordinate(x, y);
    m.point = plot_point_of_canvas(x, y);
    if (!plot_point_in_window(m.point)) {
      msg_put(1, "+++ THE POINT MUST BE INSIDE THE WINDOW. PLEASE USE");
      msg_put(2, "A RESULTS TOOL TO SELECT A NEW POINT +++");
      msg_write(kMsgError, 2);
      return 0;
    }
    return word;
  }
  // With the cursor off the keyword may stand behind numbers, so both tables are searched along
  // the whole line and the earlier hit wins: hits at 3 and 5 give the command at 3.
  int position = 0, word = 0, count = 0;
  cmd_find_keyword(kCursorTable, position, word, count);
  int position2 = 0, word2 = 0;
  cmd_find_keyword(kCursorTable2, position2, word2, count);
  if (position2 != 0 && (position == 0 || position2 < position)) {
    position = position2;
    word = word2 + kSecondTable;
  }
  if (position == 0) {
    // Two tokens without a keyword are a point given alone. It becomes m.point for a later line
    // that holds only a keyword. If the numbers do not read, the old point stays and the flags are
    // left for module_report_flags.
    if (count == 2) {
      cmd_clear_flags();
      const PointSp point = typed_point();
      if (!f.missing && !f.illegal) m.point = point;
    }
    return 0;
  }
  // Flags left by the two searches must not be taken for a failure of the typed numbers below.
  cmd_clear_flags();
  // A keyword at the start of the line works on the point already in m.point, and its parameters
  // stay at token 2.
  if (position == 1) return word;
  // In "100 200 TRAC 5" tokens 1 and 2 are the point, token 3 is the keyword and token 4 the
  // elevation. m.point changes only when both numbers read.
  if (position == 3) {
    const PointSp point = typed_point();
    if (f.illegal || f.missing) return 0;
    m.point = point;
    m.param = 4;
    return word;
  }
  // The keyword has one number before it, or more than two, which makes no point.
  f.missing = true;
  return 0;
}

PointDp point_dp() { return PointDp(trace_module().point.real(), trace_module().point.imag()); }

// The boundary at which leakage is taken: the top of the layer or its
// bottom.
int boundary_layer() {
  const int layer = trace_module().layer;
  // A boundary has the number of the layer below it: for layer 2 the top is boundary 2 and the
  // bottom is boundary 3.
  return layer_get_leakage_boundary() ? layer : layer + 1;
}

// Common output line of the point queries. It prints m.layer and m.point, so the value passed in
// must have been computed for that same layer and point.
void point_value(const char* label, double value) {
  const TraceModule& m = trace_module();
  msg_text(kMsgOutput, std::string(label) + fmt_i(m.layer, 4) + "  " + d13(shown(m.point).real()) + d13(shown(m.point).imag()) +
                           d13(value));
}

void surface() {
  const TraceModule& m = trace_module();
  const float top = zone_top_sp(m.layer, m.point);
  const float head = field_head_sp(m.layer, m.point);
  // A head at or above the top of the layer means confined flow, and the top is printed; below it
  // the head itself is the water surface. With the top at 20, a head of 20 prints 20 as confined
  // and a head of 18 prints 18 as unconfined.
  if (head >= top)
    msg_text(kMsgOutput, "CONFINED:   X,Y, TOP ELEVATION   " + e14(shown(m.point).real()) + e14(shown(m.point).imag()) + e14(top));
  else
    msg_text(kMsgOutput, "UNCONFINED: X,Y, PHREATIC SURFACE" + e14(shown(m.point).real()) + e14(shown(m.point).imag()) + e14(head));
}

// The start elevation at the parameter position, brought between the base
// and the top of the saturated zone.
float clamped_elevation(float z) {
  // With a base of 0 and a saturated top of 12, -3 becomes 0, 15 becomes 12 and 5 stays. The base
  // is tested first, so it wins for a z below both limits.
  const TraceModule& m = trace_module();
  const float base = zone_base_sp(m.layer, m.point);
  const float top = field_sat_top_sp(m.layer, m.point);
  if (z < base) return base;
  if (z > top) return top;
  return z;
}

void start_lines(const TracePathState& p) {
  msg_text(kMsgOutput, trace_forward_get() ? "STARTING POINT OF PATHLINE:"
                                           : "STARTING POINT OF PATHLINE (TRACING BACKWARD IN TIME):");
  msg_text(kMsgOutput, " X,Y,Z               :" + e14(map_x(p.x)) + e14(map_y(p.y)) + e14(p.z));
  msg_text(kMsgOutput, " S0,S0(3D),TIME,CONC.:" + e14(p.s) + e14(p.distance) + e14(time_identity_sp(p.time)) +
                           e14(p.concentration));
}

// Builds the start state of one pathline, lets trace_pathline_from_point advance that same state
// to the end of the path, and prints it before and after. In plan the start is the cursor point
// with an elevation; in the section view it is looked up along the streamline.
void trace_command() {
  TraceModule& m = trace_module();
  gui_begin_model_update();
  plot_colour_set(2);
  plot_line_type_set(2);
  time_set_current_sp(m.start_time);
  TracePathState p;
  p.time = m.start_time;
  p.concentration = trace_settings().initial_concentration;
  const bool section = section_mode_get();
  if (!section) {
    p.x = m.point.real();
    p.y = m.point.imag();
    // A given elevation is also kept in the module, where a later WGEN without an elevation picks
    // it up. Without one the path starts at the water table and the kept elevation does not
    // change.
    if (cmd_token_exists(m.param)) {
      float z = cmd_token_real(m.param);
      // An unreadable number counts as 0 and is not reported; the clamp then moves it into the
      // saturated zone, so with a base of 5 the path starts at 5.
      if (cmd_flags().illegal) {
        z = 0.0f;
        cmd_flags().illegal = false;
      }
      m.elevation = clamped_elevation(z);
      m.elevation_given = true;
      p.z = m.elevation;
    } else {
      p.z = zone_water_table_sp(m.layer, m.point);
    }
  } else {
    // The horizontal coordinate of the section is the distance along the streamline. For backward
    // tracing it is measured from the other end: with the window's right edge at 500, a point at
    // 120 means distance 380.
    float s = m.point.real();
    if (!trace_forward_get()) s = trace_window_x2_get() - s;
    PointSp plan;
    bool failed = false;
    trace_streamline_locate(plan, s, p.s, failed);
    // Leaves before the windows are exchanged, so there is no section window to bring back on this
    // exit.
    if (failed) return;
    // The path is traced in the plan window. The section window returns only through
    // trace_window_restore_a near the end, so an exit added in between has to restore it too.
    trace_window_restore_b();
    p.x = plan.real();
    p.y = plan.imag();
    // The vertical coordinate of the section is the elevation; trace_cursor_mode has already
    // divided it by the vertical factor. It is not clamped here.
    p.z = m.point.imag();
  }
  // In the section view the path does not start at distance 0, so the start is kept to get the
  // length: from 380 to 455 it is 75. It must be read before tracing, which overwrites p.
  const float s0 = p.s;
  start_lines(p);
  if (gui_get_section_mode())
    gui_begin_path_batch(2);
  else
    gui_begin_overlay_batch(2);
  int code = 0;
  trace_pathline_from_point(p, code);
  if (gui_get_section_mode())
    gui_end_path_batch();
  else
    gui_end_overlay_batch();
  // A path that never left its start prints no endpoint.
  if (p.distance != 0.0f) {
    msg_text(kMsgOutput, "ENDPOINT OF PATHLINE (TIME=TIME ELAPSED, LENGTH=LENGTH ALONG PATH):");
    msg_text(kMsgOutput, " X,Y,Z               :" + e14(map_x(p.x)) + e14(map_y(p.y)) + e14(p.z));
    msg_text(kMsgOutput, " LENGTH,S3D,TIME,CONC:" + e14(p.s - s0) + e14(p.distance) +
                             e14(time_identity_sp(p.time - m.start_time)) + e14(p.concentration));
  }
  if (section) trace_window_restore_a();
  // Separates this path from the next one in the recording, also when the path had no length.
  trace_record_code(kTraceEndOfPath);
}

// Starts n pathlines around the well nearest to the cursor point. The conditions are checked one
// by one, and each one that fails prints its message and ends the command before anything is
// traced.
void well_generate() {
  TraceModule& m = trace_module();
  gui_begin_model_update();
  plot_colour_set(2);
  plot_line_type_set(2);
  if (section_mode_get()) {
    msg_text(kMsgOutput, "+++PATHLINE NOT GENERATED FROM WELL: WINDOW IS IN SECTION VIEW+++");
    return;
  }
  // Replaces a tolerance set earlier with TOL; the search for the well below uses the pick
  // distance of the screen.
  m.tolerance = gui_pick_tolerance();
  if (!cmd_token_exists(m.param)) {
    msg_text(kMsgOutput, "+++PATHLINE NOT GENERATED AROUND WELL: NUMBER OF LINES IS NOT SPECIFIED+++");
    return;
  }
  int n = cmd_token_int(m.param);
  // An unreadable count becomes 0 lines, and the flag is cleared so that it is not reported as
  // well.
  if (cmd_flags().illegal) {
    n = 0;
    cmd_flags().illegal = false;
  }
  if (cmd_token_exists(m.param + 1)) {
    float z = cmd_token_real(m.param + 1);
    if (cmd_flags().illegal) {
      z = 0.0f;
      cmd_flags().illegal = false;
    }
    m.elevation = clamped_elevation(z);
    m.elevation_given = true;
  } else if (m.elevation_given && m.elevation >= zone_base_sp(m.layer, m.point)) {
    // The elevation kept from an earlier TRAC or WGEN is used again if it is not below the base at
    // this point, and is lowered to the saturated top: a kept 15 under a top of 12 becomes 12,
    // which is then the kept value.
    m.elevation = std::min(m.elevation, field_sat_top_sp(m.layer, m.point));
  } else {
    // With no usable elevation the lines start at the base of the layer.
    m.elevation = zone_base_sp(m.layer, m.point);
  }
  const int well = trace_find_point_element_near(m.point.real(), m.point.imag(), m.elevation, m.tolerance);
  if (well == 0) {
    msg_text(kMsgOutput, "+++PATHLINE NOT GENERATED AROUND WELL: STARTING POINT IS NOT AT ANY WELL+++");
    return;
  }
  if (trace_forward_get()) {
    msg_text(kMsgError, "+++YOU MUST SET BACKWARD TRACING TO ON PRIOR TO ISSUING THIS' COMMAND+++");
    return;
  }
  // The lines start around the centre and radius of the well found, not around the cursor point,
  // which only has to be near it.
  const TracePointElement w = trace_point_element(well);
  gui_begin_overlay_batch(2);
  trace_pathlines_around_well(w.x, w.y, m.elevation, m.start_time, w.radius, n);
  gui_end_overlay_batch();
}

// Adds the discharge across the segment from line_first to line_second to the running sum, draws
// the segment and prints both. Segments of 3 and 4 print cumulative values of 3 and 7.
void discharge_segment() {
  TraceModule& m = trace_module();
  // A parameter that is left out keeps its last value, so the accuracy and the number of points
  // given once hold for the segments that follow.
  if (cmd_token_exists(m.param)) cmd_get_real(m.line_accuracy, m.param);
  if (cmd_token_exists(m.param + 1)) cmd_get_int(m.line_max_points, m.param + 1);
  float error = 0.0f;
  const float q = field_flux_across_line(m.layer, m.line_first, m.line_second, 1.0e-5f, m.line_accuracy, error,
                                         m.line_max_points);
  m.line_sum += q;
  gui_begin_overlay_batch(3);
  plot_colour_set(4);
  plot_line_type_set(4);
  plot_move_draw(m.line_first, 0);
  plot_move_draw(m.line_second, 1);
  gui_end_overlay_batch();
  msg_text(kMsgOutput, "DISCHARGE COMPUTED BETWEEN (X1,Y1)= " + e13(map_x(m.line_first.real())) + e13(map_y(m.line_first.imag())));
  msg_text(kMsgOutput, "AND                        (X2,Y2)= " + e13(map_x(m.line_second.real())) + e13(map_y(m.line_second.imag())));
  msg_text(kMsgOutput, "DISCHARGE= " + e13(q) + " ACCURACY= " + e13(error));
  msg_text(kMsgOutput, "CUMULATIVE DISCHARGE = " + e13(m.line_sum));
  // The end of this segment is the start of the next, which is what chains successive NDIS points
  // into a polyline.
  m.line_first = m.line_second;
  // Cleared only after the total has been printed.
  if (!m.line_chained) m.line_sum = 0.0f;
}

void normal_discharge(bool end) {
  TraceModule& m = trace_module();
  if (end) {
    // ENDD closes the polyline. line_chained has to be false before the call, since
    // discharge_segment then clears the sum; line_first_set makes the next NDIS begin a new
    // polyline.
    m.line_second = m.point;
    m.line_chained = false;
    m.line_first_set = false;
    discharge_segment();
    return;
  }
  // The first NDIS computes nothing: it stores the start point and the optional parameters. The
  // discharge comes with the second point.
  if (!m.line_first_set) {
    m.line_first = m.line_second = m.point;
    m.line_chained = true;
    m.line_first_set = true;
    m.line_sum = 0.0f;
    if (cmd_token_exists(m.param)) cmd_get_real(m.line_accuracy, m.param);
    if (cmd_token_exists(m.param + 1)) cmd_get_int(m.line_max_points, m.param + 1);
    msg_text(kMsgOutput, "INITIAL POINT (X1,Y1): " + e14(shown(m.point).real()) + e14(shown(m.point).imag()) + " SET FOR NDISCHARGE");
    return;
  }
  m.line_second = m.point;
  plot_colour_set(2);
  plot_line_type_set(2);
  discharge_segment();
}

// SECT: picks the recorded pathline through the point as the streamline
// of a section view.  True when the section entry follows.
bool section_command() {
  TraceModule& m = trace_module();
  if (gui_get_section_mode()) {
    msg_text(kMsgError, "+++ THERE IS NO STREAMLINE TO BE PLOTTED IN SECTION +++");
    return false;
  }
  if (!trace_recording_used()) {
    msg_text(kMsgError, "+++YOU MUST CONSTRUCT A PATHLINE PRIOR TO THIS COMMAND+++");
    return false;
  }
  gui_begin_model_update();
  // The end code is written while the recording is still attached, and the unit is detached before
  // the same file is rewound and read below. With recording_running false, trace_end_phase and
  // trace_leave do not write a second end code.
  if (m.recording_running) {
    trace_record_code(kTraceEndOfFile);
    m.recording_running = false;
    trace_recording_detach();
  }
  // Both modes are set before the search and have to be taken back when it finds nothing.
  section_mode_set(true);
  trace_streamline_section_set(true);
  m.tolerance = gui_pick_tolerance();
  bool found = false;
  // A file opened for reading goes before the recording when both are open.
  TraceFile* file = m.reading.open ? &m.reading : (m.recording.open ? &m.recording : nullptr);
  if (file == nullptr) {
    msg_text(kMsgError, "+++ THERE IS NO STREAMLINE TO BE PLOTTED IN SECTION +++");
  } else {
    unit_rewind(file->unit);
    if (file == &m.reading)
      gui_begin_overlay_batch(3);
    else
      gui_begin_path_batch(3);
    trace_streamline_pick(m.grid, m.n, m.streamline_count, file->unit, m.point, m.tolerance, found);
    if (file == &m.reading)
      gui_end_overlay_batch();
    else
      gui_end_path_batch();
    // The file is let go only after a hit; after a miss it stays open, so that SECT can search it
    // again from the start.
    if (found) trace_file_release(*file);
  }
  if (!found) {
    if (file != nullptr) msg_text(kMsgError, "+++ PATHLINE NOT FOUND ON RECORDING FILE; RE-SET TOLERANCE +++");
    section_mode_set(false);
    trace_streamline_section_set(false);
    plot_colour_set(2);
    plot_line_type_set(2);
    return false;
  }
  plot_defaults_reset();
  trace_streamline_layer_range(m.grid, m.streamline_count, m.section_first, m.section_last);
  // Backward paths are shown reversed; trace_command mirrors the distance along the section under
  // the same condition.
  m.section_reversed = !trace_forward_get();
  gui_set_section_input(true);
  return true;
}

void layer_command() {
  TraceModule& m = trace_module();
  int layer = m.layer;
  if (!cmd_try_int(layer, m.param) || cmd_flags().illegal) return;
  // The checked number may differ from the typed one, so the rest of the command, including the
  // message, uses the checked one.
  layer = aquifer_check_layer(layer);
  m.layer = layer;
  // The next pass of the cursor loop reloads m.layer from the current layer, so setting m.layer
  // alone would not last.
  aquifer_layer_set_current(layer);
  msg_text(kMsgOutput, "LAYER NUMBER SET TO " + fmt_i(layer, 1));
}

void marker_command() {
  TraceModule& m = trace_module();
  int word = 0;
  const bool on = cmd_get_onoff(word, m.param);
  if (cmd_flags().missing || cmd_flags().illegal) return;
  if (on) {
    m.marker_on = true;
    // The marker gets its own copy of the point and stays there while later commands move m.point;
    // another MARK ON moves it.
    m.marker_point = m.point;
    draw_marker();
    msg_text(kMsgOutput, "TRACE MARKERS TURNED ON");
  } else {
    m.marker_on = false;
    msg_text(kMsgOutput, "TRACE MARKERS TURNED OFF");
  }
}

void cursor_command() {
  int word = 0;
  cmd_match_keyword("ON OFF $", trace_module().param, word);
  // The flags stay set, so the cursor loop reports a wrong or absent word, unlike CURS at level 1,
  // which drops it silently.
  if (cmd_flags().missing || cmd_flags().illegal) return;
  trace_settings().cursor_on = word == 1;
  msg_text(kMsgOutput, word == 1 ? "CURSOR HAS BEEN TURNED ON" : "CURSOR HAS BEEN TURNED OFF");
}

void leakage_line() {
  const TraceModule& m = trace_module();
  const double q = field_leakage_dp(m.layer, boundary_layer(), point_dp(), 0.0);
  msg_text(kMsgOutput, "LAYER,X,Y,LEAKAGE    :" + fmt_i(m.layer, 4) +
                           (layer_get_leakage_boundary() ? "(TOP)   " : "(BOTTOM)") + "  " + d13(shown(m.point).real()) +
                           d13(shown(m.point).imag()) + d13(q));
}

void leakage_error() {
  const TraceModule& m = trace_module();
  const double q = field_leakage_dp(m.layer, boundary_layer(), point_dp(), 0.0);
  const double e = field_leakage_error_dp(m.layer, boundary_layer(), point_dp(), 0.0);
  msg_text(kMsgOutput, "  LAYER           X           Y           LEAK     TRUE-EXP LEAK:");
  msg_text(kMsgOutput, fmt_i(m.layer, 2) + (layer_get_leakage_boundary() ? "(TOP)   " : "(BOTTOM)") + " " +
                           d13(shown(m.point).real()) + d13(shown(m.point).imag()) + d13(q) + d13(e));
}

// One command of the cursor mode; how the cursor mode goes on after it.
enum class Next { go_on, end_phase, leave, section };

Next run_command(int word) {
  TraceModule& m = trace_module();
  const int layer = m.layer;
  const PointDp z = point_dp();
  // A refused command ends only itself; the cursor mode goes on with the next line.
  if (uses_solution(word) && solve_results_refused()) return Next::go_on;
  switch (word) {
    case kBase:
    case kBase2:
      msg_text(kMsgOutput, "X, Y, BASE    " + e14(shown(m.point).real()) + e14(shown(m.point).imag()) + e14(zone_base_sp(layer, m.point)));
      break;
    case kSurf: surface(); break;
    case kCoor: msg_text(kMsgOutput, "CURSOR POSITION (X,Y): " + e14(shown(m.point).real()) + e14(shown(m.point).imag())); break;
    case kTrac: trace_command(); break;
    case kCont:
    case kMenu: return Next::end_phase;
    case kSect: return section_command() ? Next::section : Next::go_on;
    case kTol: {
      if (cmd_token_exists(m.param)) {
        const float t = cmd_token_real(m.param);
        // Zero, a negative or an unreadable value leaves the tolerance as it was, and the line
        // below prints the value in force: after "TOL -1" that is the old one.
        if (!cmd_flags().illegal && t > 0.0f) m.tolerance = t;
      }
      msg_text(kMsgMessage, "RTOL=" + e14(m.tolerance));
      break;
    }
    // Only sets the flag; the menu is printed at the start of the next pass.
    case kComm: m.show_banner = true; break;
    case kPote: {
      // The complex potential carries the potential in its real part and the stream function in
      // its imaginary part.
      const PointSp w = field_omega_sp(layer, m.point);
      msg_text(kMsgOutput, "X, Y, PHI,PSI " + e14(shown(m.point).real()) + e14(shown(m.point).imag()) + e14(w.real()) + e14(w.imag()));
      break;
    }
    case kLaye: layer_command(); break;
    case kWgen: well_generate(); break;
    case kPerm: point_value("LAYER,X,Y,HYDR.COND.:", zone_conductivity(layer, z)); break;
    case kThic: point_value("LAYER,X,Y,THICKNESS  :", zone_thickness(layer, z)); break;
    case kPoro: point_value("LAYER,X,Y,POROSITY   :", zone_porosity(layer, z)); break;
    case kHead: point_value("LAYER,X,Y,HEAD:      :", field_head_dp(layer, z)); break;
    case kDisc: {
      // The discharge comes as the complex number QX - i QY, so the imaginary part changes sign
      // for printing: 3 - 4i gives QX = 3 and QY = 4.
      const PointDp w = field_discharge_dp(layer, z);
      msg_text(kMsgOutput, "LAYER,X,Y,QX,QY:" + fmt_i(layer, 4) + "  " + d13(map_x(z.real())) + d13(map_y(z.imag())) + d13(w.real()) +
                               d13(-w.imag()));
      msg_text(kMsgOutput, "");
      break;
    }
    case kLeak: leakage_line(); break;
    case kMark: marker_command(); break;
    case kLkup:
    case kLkup2: {
      int w = 0;
      const bool on = cmd_get_onoff(w, m.param);
      if (!cmd_flags().missing) layer_set_leakage_boundary(on);
      break;
    }
    case kNdis: normal_discharge(false); break;
    case kEndd: normal_discharge(true); break;
    case kErle: leakage_error(); break;
    case kErhe: point_value("LAYER,X,Y,TRUE-EXP HEAD:", field_head_error_dp(layer, z)); break;
    case kMhea: point_value("LAYER,X,Y,MEASURED HEAD:", field_measured_head(layer, z)); break;
    case kRres: point_value("LAYER,X,Y,RESIST. FOR HEAD:", field_atar_a_dp(layer, boundary_layer(), z, 0.0)); break;
    case kLres: point_value("LAYER,X,Y,RESIST. FOR LEAK:", field_atar_b_dp(layer, boundary_layer(), z, 0.0)); break;
    case kCurs: cursor_command(); break;
    case kHelp:
      cmd_put_file_name("TvTrIn.hlp");
      file_show_text(1);
      break;
    case kMres: point_value("LAYER,X,Y,RESIST. FOR MRES:", aquitard_mresistance(layer, boundary_layer(), z)); break;
    case kMfhe: point_value("LAYER,X,Y,HEAD FOR MRES   :", aquitard_mhead(layer, boundary_layer(), z)); break;
    case kClea:
      gui_clear_overlay_batch();
      msg_text(kMsgOutput, "RESULTS ACTIVITY HAS BEEN CLEARED FROM SCREEN");
      break;
    case kRetu: return Next::leave;
    default: break;
  }
  return Next::go_on;
}

}  // namespace

// Reads and runs one command per pass until something ends the mode. The result tells the caller
// how to go on: after phase_ended it runs the level-1 loop, otherwise it returns to its own
// caller. The state between passes lives in the module, so trace_resume can enter here again.
CursorEnd trace_cursor_mode() {
  TraceModule& m = trace_module();
  while (true) {
    m.layer = layer_get_current();
    draw_marker();
    if (cmd_flags().no_command) {
      m.show_banner = true;
      cmd_flags().no_command = false;
    }
    if (!trace_interactive() && m.show_banner) banner();
    m.show_banner = false;
    // Set anew for each line because find_command raises it to 4 when a point was typed before the
    // keyword.
    m.param = 2;
    // Each command starts from the starting time, whatever time the last pathline reached.
    time_set_current_sp(m.start_time);
    cmd_set_input_line("");
    // Taken before the read, because the mode can change while the read is waiting; the comparison
    // below detects that.
    const bool interactive = trace_interactive();
    msg_write(kMsgRead, 1);
    // In one-shot operation the first pass only prompts and returns; the command itself is handled
    // when the mode is entered again.
    if (m.first_pass) {
      m.first_pass = false;
      if (trace_interactive()) return CursorEnd::return_to_caller;
    }
    if (trace_interactive() != interactive) {
      // The console began to unwind: at the end of its input the phase and
      // TRACE end here, with the recording closed and the grid back.
      if (gui_quit_requested()) {
        // Ending the phase writes the end code and brings the grid back, so trace_leave is told
        // that it does not come from the cursor and does not do this twice.
        trace_end_phase();
        trace_leave(false);
        return CursorEnd::leave;
      }
      return CursorEnd::return_to_caller;
    }
    // With the cursor off, an illegal flag straight after the read ends the phase. It is cleared
    // first, so that level 1 does not report it.
    if (!trace_get_cursor_on() && cmd_flags().illegal) {
      cmd_clear_flags();
      trace_end_phase();
      return CursorEnd::phase_ended;
    }
    cmd_tokenize();
    const int word = find_command();
    Next next = Next::go_on;
    if (word != 0) {
      if (section_mode_get()) m.point = PointSp(m.point.real(), m.point.imag() / section_vfac());
      next = run_command(word);
    }
    if (!trace_interactive()) {
      gui_set_trace_repeat(true);
      gui_set_reentry_text("");
    }
    // Stands before the switch so that errors of the last command are also reported when that
    // command ends the mode.
    module_report_flags(kTraceMissing, kTraceIllegal);
    switch (next) {
      case Next::go_on: break;
      case Next::end_phase: trace_end_phase(); return CursorEnd::phase_ended;
      case Next::leave: trace_leave(true); return CursorEnd::leave;
      // The section view runs its own course, and its result is handed on as the result of this
      // mode.
      case Next::section: return trace_enter_section();
    }
  }
}
