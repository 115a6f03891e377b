// The section view of TRACE: the vertical section along the picked
// streamline (horizontal: the distance travelled along it; vertical: the
// elevation times VFAC), its input module, its drawing and the entry that
// leads from SECT into the cursor mode in the section.
#include <algorithm>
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
#include "draw/plot_blocks.h"
#include "draw/plot_device.h"
#include "draw/plot_window.h"
#include "framework/field.h"
#include "records/record_layer.h"
#include "trace/trace.h"
#include "trace/trace_module.h"
#include "trace/trace_store.h"

namespace {

// Turns the picked streamline's points into a vertical section and runs the command loop that
// adjusts its window, VFAC and base curves before it is drawn. Control enters through
// trace_enter_section, which hands the module's layer range to trace_section_input; that calls
// build when the section is stale and answers through the plotted and returned flags. Points,
// counts and VFAC live in the shared section_state, while state() keeps this module's switches
// between entries. Within the loop build has to come before PLOT, because it replaces plan
// coordinates by distance and elevation.
constexpr const char* kSectionInputTable = "WIND VFAC PLOT HELP VIEW LOWB RETU $";
enum SectionInputWord { kWind = 1, kVfac, kPlot, kHelp, kView, kLowb, kRetu };
// The matched number is a position in the table, so the enum must follow the table's order. The
// assertion catches a word added to one of the two, but not two words swapped.
static_assert(cmd_keyword_count(kSectionInputTable) == kRetu, "the keyword table and its words agree");

struct SectionInputState {
  // finish sets this again, so the next entry rebuilds; an interactive RETU leaves it false and
  // the section already built is kept.
  bool recompute = true;
  bool lowb_on = true;
  bool top_on = true;
  TraceVfacWindow vfac_window;
  int first = 1, last = 1;
  bool reversed = false;
};

SectionInputState& state() {
  static SectionInputState s;
  return s;
}

void banner() {
  msg_put(1, "\\\\\\  Module=TRACE               Level=2    Routine=SECTION INPUT     ///");
  msg_put(2, "<LOWBOUN>[<ON>/<OFF>]<WINDOW>[RX1,RY1,RX2,RY2]<VFAC>[FAC][<W>]<PLOT>");
  msg_put(3, "<HELP><VIEWPORT>(FACTOR)[X1,Y1]<RETURN>");
  msg_write(kMsgMessage, 3);
}

int layer_step(int first, int last) { return last >= first ? 1 : -1; }

// The section from the streamline's points: plan x and y in the first two
// arrays, the distance along it in the third.
void build() {
  // The points are converted in place: points[0] goes from plan x to distance, points[1] from plan
  // y to the base elevation of st.last. The arrays must therefore hold plan coordinates on entry.
  SectionInputState& st = state();
  SectionState& s = section_state();
  const int n = section_point_count();
  float lo = 1.0e25f, hi = -1.0e25f;
  for (int i = 1; i <= n; ++i) {
    // Taken before the next two assignments, which destroy the plan coordinates that the elevation
    // calls below still need.
    const PointSp p(s.points[0][i - 1], s.points[1][i - 1]);
    s.points[0][i - 1] = s.points[2][i - 1];
    s.points[1][i - 1] = zone_base_sp(st.last, p);
    // The break ends the walk, so both ends are included in either direction: 3 to 1 visits 3, 2,
    // 1, and equal ends give one pass.
    for (int layer = st.first;; layer += layer_step(st.first, st.last)) {
      section_curve(i, layer) = field_sat_top_sp(layer, p);
      section_curve_base(i, layer) = zone_base_sp(layer, p);
      hi = std::max({hi, s.points[1][i - 1], section_curve(i, layer)});
      lo = std::min({lo, s.points[1][i - 1], section_curve_base(i, layer)});
      if (layer == st.last) break;
    }
  }
  const float vfac = section_vfac();
  // A margin of one hundredth of the height at top and bottom. With lo 0, hi 50 and VFAC 2, d is
  // 0.5 and the window runs from -1 to 101.
  const float d = 0.01f * (hi - lo);
  // The first distance need not be 0, since the streamline is stored from the picked segment on
  // and keeps the distances of the whole pathline.
  const float x1 = n > 0 ? s.points[2][0] : 0.0f, x2 = n > 0 ? s.points[2][n - 1] : 0.0f;
  plot_section_window_store(x1, (lo - d) * vfac, x2, (hi + d) * vfac);
  msg_text(kMsgMessage, "MIN VAL AND MAX VAL : " + fmt_f(lo, 14, 6) + fmt_f(hi, 14, 6));
  banner();
  st.recompute = false;
}

void finish(bool& plotted) {
  SectionState& s = section_state();
  s.counts[1] = s.counts[2] = s.counts[0];
  plotted = true;
  state().recompute = true;
}

void plot_section(bool& plotted) {
  const SectionInputState& st = state();
  // The canvas is switched first because that clears the path batch; done after
  // gui_begin_path_batch it would work against the curves being collected.
  trace_section_canvas();
  plot_window_apply();
  DRAWIN();
  plot_colour_set(1);
  plot_line_type_set(1);
  plot_marker_type_set(1);
  plot_marker_size_set(1);
  gui_begin_path_batch(0);
  trace_section_draw(st.first, st.last, st.reversed, st.lowb_on, st.top_on);
  gui_end_path_batch();
  plot_pen_set(12);
  finish(plotted);
}

}  // namespace

void trace_section_draw(int first, int last, bool reversed, bool base_curves, bool top_curves) {
  const SectionState& s = section_state();
  const int n = section_point_count();
  const float vfac = section_vfac();
  const float x2 = trace_window_x2_get();
  // A reversed section is mirrored about the right edge of the current window: with x2 = 200,
  // distance 50 is drawn at 150. The window must be in place before drawing.
  const auto h = [&](int i) { return reversed ? x2 - s.points[0][i - 1] : s.points[0][i - 1]; };
  const auto polyline = [&](auto value) {
    for (int i = 1; i <= n; ++i) plot_move_draw(PointSp(h(i), vfac * value(i)), i == 1 ? 0 : 1);
  };
  polyline([&](int i) { return s.points[1][i - 1]; });
  first = std::clamp(first, 1, kSectionLayers);
  last = std::clamp(last, 1, kSectionLayers);
  // The range may come in either order, so the larger end is sought here and the layers are drawn
  // from the highest number down.
  for (int layer = std::max(first, last); layer >= std::min(first, last); --layer) {
    if (top_curves) polyline([&](int i) { return section_curve(i, layer); });
    if (base_curves) polyline([&](int i) { return section_curve_base(i, layer); });
  }
}

void trace_section_input_reset() { state() = SectionInputState{}; }

void trace_section_input(int first, int last, bool reversed, bool& plotted, bool& returned) {
  SectionInputState& st = state();
  // Clamping keeps build's layer walk inside the curve arrays and makes sure it reaches st.last.
  st.first = std::clamp(first, 1, kSectionLayers);
  st.last = std::clamp(last, 1, kSectionLayers);
  st.reversed = reversed;
  plotted = returned = false;
  cmd_clear_flags();
  if (st.recompute) build();
  bool first_prompt = true;
  while (true) {
    // A reference to the live flags, so the test after cmd_match_keyword sees what reading and
    // matching the line have just set.
    const CmdFlags& f = cmd_flags();
    module_report_flags(kSectionMissing, kSectionIllegal);
    if (!trace_interactive() && !first_prompt) banner();
    first_prompt = false;
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    int word = 0;
    cmd_match_keyword(kSectionInputTable, 1, word);
    // A refused line runs no command; its flags are still set when the next pass reports them.
    if (f.missing || f.illegal || f.no_command) continue;
    switch (word) {
      case kWind: plot_section_window_input(); break;
      case kVfac: trace_vfac_command(st.vfac_window, true, true); break;
      case kPlot: plot_section(plotted); return;
      case kHelp:
        cmd_put_file_name("SecTr.hlp");
        file_show_text(1);
        break;
      case kView: plot_view_input(); break;
      case kLowb: {
        int w = 0;
        const bool on = cmd_get_onoff(w, 2);
        // The switch changes only if the argument was read without a flag, so a mistyped LOWB
        // keeps the earlier choice.
        if (!cmd_flags().missing && !cmd_flags().illegal) st.lowb_on = on;
        break;
      }
      case kRetu:
        // Interactively both results stay false, which trace_enter_section takes as leaving
        // without a plot. Otherwise RETU counts as plotted and returned, so the caller finishes
        // the section before it leaves.
        if (trace_interactive()) return;
        trace_section_canvas();
        finish(plotted);
        returned = true;
        return;
      default: break;
    }
  }
}

void trace_vfac_command(TraceVfacWindow& kept, bool by_default, bool keep_x) {
  SectionState& s = section_state();
  if (!cmd_token_exists(2)) {
    msg_text(kMsgMessage, "CURRENT VALUE OF VFAC IS: " + fmt_e(s.settings[kSectionVfac], 14, 6, 1));
    return;
  }
  const float factor = cmd_token_real(2);
  if (trace_parameter_failed()) return;
  // Written as a negated test so that NaN is refused together with zero and negative factors. The
  // flag makes the caller's loop report the line, and the old VFAC stays.
  if (!(factor > 0.0f)) {
    // The vertical coordinate of the section is divided by VFAC.
    cmd_flags().missing = true;
    return;
  }
  s.settings[kSectionVfac] = factor;
  bool rescale = by_default;
  // A third word overrides by_default both ways: one starting with W rescales the window, another
  // one suppresses the rescaling.
  if (cmd_token_exists(3)) rescale = cmd_token(3)[0] == 'W' || cmd_token(3)[0] == 'w';
  if (!rescale) return;
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  // The window is kept once, and later factors multiply this copy rather than the current window,
  // so they do not pile up. With kept limits 0 and 50, VFAC 2 gives 0 to 100 and a following VFAC
  // 3 gives 0 to 150.
  if (!kept.saved) {
    kept.window[0] = x1, kept.window[1] = y1, kept.window[2] = x2, kept.window[3] = y2;
    kept.saved = true;
  }
  if (!keep_x) x1 = kept.window[0], x2 = kept.window[2];
  plot_section_window_store(x1, kept.window[1] * factor, x2, kept.window[3] * factor);
}

void trace_section_canvas() {
  gui_set_canvas_flag(false);
  gui_set_trace_canvas_flag(false);
  gui_clear_picked_point();
  gui_clear_path_batch();
  gui_set_section_mode(true);
  gui_save_canvas_window();
}

CursorEnd trace_enter_section() {
  TraceModule& m = trace_module();
  bool plotted = false, returned = false;
  trace_section_input(m.section_first, m.section_last, m.section_reversed, plotted, returned);
  // Without a plot there is nothing to trace in. The GUI flag decides whether control goes back to
  // the caller or the module is left altogether.
  if (!plotted && trace_interactive()) {
    if (!gui_get_trace_flag2()) return CursorEnd::return_to_caller;
    trace_leave(true);
    return CursorEnd::leave;
  }
  gui_set_section_input(false);
  m.first_pass = true;
  if (!returned) {
    m.show_banner = true;
    gui_begin_path_batch(2);
    trace_streamline_redraw(m.grid, m.streamline_count, m.section_reversed);
    gui_end_path_batch();
  }
  // Saved after the section's window has been set, so that trace_window_restore_a can bring this
  // view back.
  trace_window_save_a();
  if (m.section_save.open && !returned) {
    int status = 0;
    trace_section_file_write(m.grid, m.streamline_count, m.section_first, m.section_last, m.section_save.unit,
                             status);
    if (status == 0) {
      // The section file goes on as the recording of the paths traced in
      // the section.
      trace_file_release(m.recording);
      m.recording = m.section_save;
      m.recording_running = true;
      trace_recording_attach(m.recording.unit);
    } else {
      msg_text(kMsgError, "+++ I/O ERROR IN SAVING STREAMLINES IN SECTION +++");
      unit_take_failure(m.section_save.unit);  // reported: its release does not name it again
      int end_status = 0;
      // The transfer is ended before the unit is released. Its status is dropped because the
      // failure has already been reported.
      io_rec_end(kIoWrite, m.section_save.unit, end_status);
      trace_file_release(m.section_save);
      trace_end_phase();
      return CursorEnd::phase_ended;
    }
  }
  if (returned) {
    trace_leave(true);
    return CursorEnd::leave;
  }
  return trace_cursor_mode();
}
