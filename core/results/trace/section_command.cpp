// SECTION: vertical cross-sections along a straight line in plan.  Along
// the line one quantity of the solved model (the GRID module's selection:
// head, potential, stream function, saturated top, base or leakage) is
// computed at N evenly spaced points for each layer of a range and drawn,
// horizontally the distance along the line, vertically the value times
// VFAC, with the aquifer's base, top, lower boundary and saturated surface.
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
#include "draw/plot_blocks.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "plot/plot.h"
#include "positions/model_origin.h"
#include "registry/dispatch.h"
#include "trace/trace.h"
#include "trace/trace_module.h"

namespace {

// The position of a word in this table is the number the matcher returns, so the enumerators below
// must stand in the same order. The assertion compares only the counts and does not notice two
// words exchanged.
constexpr const char* kSectionTable =
    "WIND VFAC PLOT COMP SECT BASE HEAD POTE PSI SURF HELP VIEW PAGE LOWB LAYE TOP LEAK LKUP RETU $";
enum SectionWord {
  kWind = 1, kVfac, kPlot, kComp, kSect, kBaseCurve, kHead, kPote, kPsi, kSurf, kHelp, kView, kPage, kLowb, kLaye,
  kTop, kLeak, kLkup, kRetu,
};
static_assert(cmd_keyword_count(kSectionTable) == kRetu, "the keyword table and its words agree");
// The points of a section computed for PLOT before any COMP.
constexpr int kPlotPoints = 500;

// The section's state lasts from one SEC command to the next: leave clears only the two markers
// window_saved and computed, while the switches and the layer range stay until
// section_module_reset.
struct SectionModule {
  int layer_from = 1, layer_to = 1;
  bool base_on = true;
  bool top_on = true;
  bool lowb_on = false;
  bool surface_on = false;
  bool upper_leakage = false;
  // Set by COMP or by the first PLOT, after which PLOT redraws the stored curves. A quantity
  // selected later shows in them only after another COMP.
  bool computed = false;
  // The window and NX at the first SEC command, restored by RETU.
  bool window_saved = false;
  float saved_window[4] = {};
  int saved_nx = 0;
  // The window before the first VFAC ... W.
  TraceVfacWindow vfac_window;
};

SectionModule& module() {
  static SectionModule m;
  return m;
}

// Returns a reference into the shared section state, so an assignment to setting(k) changes what
// the drawing routines read as well.
float& setting(int k) { return section_state().settings[k]; }

void banner() {
  msg_put(1, "\\\\\\  Module=SECTION             Level=1    Routine=INPUT             ///");
  msg_put(2, "<SECTION>[RX1,RY1,RX2,RY2]<WINDOW>[RX1,RY1,RX2,RY2]<VFAC>[FAC][<W>]");
  msg_put(3, "<LAYER>(NR.START,NR.END)<COMPUTE>(NR. OF POINTS)<HEAD><POTENTIAL><PSI><LEAK>");
  msg_put(4, "<LOWBOUN>(<ON>/<OFF>)<BASE>(<ON>/<OFF>)<TOP>(<ON>/<OFF>)'<SURFACE>(<ON>/<OFF>)");
  msg_put(5, "<LKUP>(<ON>/<OFF>)<PLOT><VIEWPORT>(FACTOR)[X1,Y1]<HELP><PAGE><RETURN>");
  msg_write(kMsgMessage, 5);
}

// The number of points of the next computation, brought into 2..5000 with
// the messages.
int point_count(int n) {
  // For example 6000 becomes 5000 and 1 becomes 2. The lower limit matters because compute divides
  // the line's length by n - 1.
  if (n > kSectionMaxPoints) {
    msg_text(kMsgError, "+++MAX NR. OF POINTS EXCEEDED; IT IS SET TO " + fmt_i(kSectionMaxPoints, 4));
    return kSectionMaxPoints;
  }
  if (n < 2) {
    msg_text(kMsgMessage, "NR OF POINTS SHOULD BE GREATER THAN OR EQUAL TO TWO");
    return 2;
  }
  return n;
}

void set_counts(int n) {
  SectionState& s = section_state();
  s.counts[0] = s.counts[1] = s.counts[2] = n;
}

// Length and direction of the section line; false for a line of no length.
bool line_geometry() {
  // A line from (0, 0) to (3, 4) gives length 5, cosine 0.6 and sine 0.8. The test is written as
  // not greater than zero so that a NaN length is refused too; length and direction then keep
  // their former values.
  const float dx = setting(kSectionX2) - setting(kSectionX1), dy = setting(kSectionY2) - setting(kSectionY1);
  const float w = std::hypot(dx, dy);
  if (!(w > 0.0f)) return false;
  setting(kSectionLength) = w;
  setting(kSectionCos) = dx / w;
  setting(kSectionSin) = dy / w;
  return true;
}

// The quantity selected in the GRID module at point p of layer L.
float quantity(int layer, PointSp p) {
  // The first flag that is set decides, and with none of these set the head is taken. Potential
  // and stream function are the real and imaginary parts of one complex value.
  if (plot_word_flag(kPwPotential)) return field_omega_sp(layer, p).real();
  if (plot_word_flag(kPwStream)) return field_omega_sp(layer, p).imag();
  if (plot_word_flag(kPwSurface)) return field_sat_top_sp(layer, p);
  if (plot_word_flag(kPwBase)) return zone_base_sp(layer, p);
  // Leakage is taken at a numbered boundary of the layer: for layer 2 that is boundary 2 with LKUP
  // on and 3 with it off.
  if (plot_word_flag(kPwLeakage))
    return field_leakage_sp(layer, module().upper_leakage ? layer : layer + 1, p, 0.0f);
  return field_head_sp(layer, p);
}

// Fills the abscissas and one curve per layer, and returns the extremes unscaled. The caller must
// have set the point count first, since it is read from the section state here.
void compute(float& lo, float& hi) {
  SectionModule& m = module();
  SectionState& s = section_state();
  line_geometry();
  const float w = setting(kSectionLength);
  plot_section_window_store(0.0f, 0.0f, w, w);
  const int n = std::min(section_point_count(), kSectionMaxPoints);
  set_counts(n);
  for (int i = 1; i <= n; ++i) {
    // With w = 100 and n = 5 the abscissas are 0, 25, 50, 75 and 100: both ends of the line are
    // points of the section.
    s.points[0][i - 1] = static_cast<float>(i - 1) * w / static_cast<float>(n - 1);
    s.points[1][i - 1] = 0.0f;
  }
  // Started far outside so that the first point replaces them. Zero takes part in every comparison
  // below, so heads of 12 to 20 alone give a range of 0 to 20.
  lo = 1.0e25f;
  hi = -1.0e25f;
  const PointSp p1(setting(kSectionX1), setting(kSectionY1));
  const PointSp direction(setting(kSectionCos), setting(kSectionSin));
  for (int layer = m.layer_to; layer >= m.layer_from; --layer) {
    for (int i = 1; i <= n; ++i) {
      // Complex arithmetic does the step along the line: from (1, 2) in direction (0.6, 0.8),
      // abscissa 10 lies at (7, 10) in the plan.
      const PointSp p = p1 + s.points[0][i - 1] * direction;
      const float value = quantity(layer, p);
      section_curve(i, layer) = value;
      lo = std::min({lo, 0.0f, value});
      // The base widens the range only while it is to be drawn, so that its line fits in the
      // window.
      if (m.base_on) lo = std::min(lo, zone_base_sp(layer, p));
      hi = std::max({hi, 0.0f, value});
      if (m.top_on)
        hi = std::max(hi, zone_top_sp(layer, p));
      else if (m.surface_on)
        hi = std::max(hi, field_sat_top_sp(layer, p));
    }
  }
  // Only the window is scaled here; the curves are stored unscaled and multiplied by VFAC when
  // drawn. A range of -10 to 40 with VFAC 5 gives a window from -50 to 200.
  const float vfac = section_vfac();
  plot_section_window_store(0.0f, lo * vfac, s.points[0][n - 1], hi * vfac);
}

void compute_command() {
  SectionState& s = section_state();
  // Without a number COMP repeats the last count. A number that cannot be read returns before
  // anything is stored, so the earlier section remains.
  int n = s.counts[0];
  if (cmd_token_exists(2)) {
    n = cmd_token_int(2);
    if (trace_parameter_failed()) return;
  }
  set_counts(point_count(n));
  float lo = 0.0f, hi = 0.0f;
  compute(lo, hi);
  msg_text(kMsgMessage, "MIN VAL AND MAX VAL : " + fmt_f(lo, 14, 6) + fmt_f(hi, 14, 6));
  msg_text(kMsgMessage, "YOU MAY ENTER WINDOW AND/OR VFAC PRIOR TO PLOTTING");
  module().computed = true;
}

void plot_command() {
  SectionModule& m = module();
  if (!m.computed) {
    set_counts(kPlotPoints);
    float lo = 0.0f, hi = 0.0f;
    compute(lo, hi);
    m.computed = true;
  }
  trace_section_canvas();
  plot_window_apply();
  const int lowest = std::min(m.layer_from, m.layer_to), highest = std::max(m.layer_from, m.layer_to);
  gui_begin_path_batch(2);
  field_draw_section_zones(section_axis(), lowest, highest, setting(kSectionX1), setting(kSectionY1), setting(kSectionX2),
                           setting(kSectionY2), m.base_on, m.lowb_on, m.top_on, m.surface_on, false);
  const int n = section_point_count();
  const float vfac = section_vfac();
  // Each layer is a polyline of its own: the pen moves to the first point without drawing and
  // draws to the others.
  for (int layer = highest; layer >= lowest; --layer)
    for (int i = 1; i <= n; ++i)
      plot_move_draw(PointSp(section_abscissa(i), vfac * section_curve(i, layer)), i == 1 ? 0 : 1);
  gui_end_path_batch();
}

void section_line() {
  if (!cmd_token_exists(2)) {
    // Stored positions count from the model origin, so they are turned back into map coordinates
    // for the message.
    msg_text(kMsgMessage, "RX1S,RY1S,RX2S,RY2S=" + fmt_e(map_x(setting(kSectionX1)), 14, 6, 1) +
                              fmt_e(map_y(setting(kSectionY1)), 14, 6, 1) + fmt_e(map_x(setting(kSectionX2)), 14, 6, 1) +
                              fmt_e(map_y(setting(kSectionY2)), 14, 6, 1));
  } else {
    // The line's ends are positions in the plan.
    float v[4];
    // Read into a local array first, so that a refused line leaves the present one unchanged.
    cmd_get_window(v, 2);
    if (trace_parameter_failed()) return;
    if (v[0] == v[2] && v[1] == v[3]) {
      // A line of no length has no direction to compute a section along.
      cmd_flags().missing = true;
      return;
    }
    setting(kSectionX1) = v[0];
    setting(kSectionY1) = v[1];
    setting(kSectionX2) = v[2];
    setting(kSectionY2) = v[3];
    plot_colour_set(7);
    plot_line_type_set(7);
    gui_begin_overlay_batch(2);
    plot_move_draw(PointSp(v[0], v[1]), 0);
    plot_move_draw(PointSp(v[2], v[3]), 1);
    gui_end_overlay_batch();
  }
  // Reached also when SECT merely lists the line. In both cases the section window becomes a
  // square with the line's length as its side, which the next COMP replaces by the range of
  // values.
  line_geometry();
  const float w = setting(kSectionLength);
  plot_section_window_store(0.0f, 0.0f, w, w);
}

// The result tells whether the target was set, which LKUP needs before it passes the switch on.
bool switch_word(bool& target) {
  int word = 0;
  const bool on = cmd_get_onoff(word, 2);
  if (cmd_flags().missing || cmd_flags().illegal) return false;
  target = on;
  return true;
}

// Both numbers are read before either is stored, so a bad second one leaves the range as it was.
// One number alone selects a single layer.
void layers_command() {
  SectionModule& m = module();
  const int from = cmd_token_int(2);
  if (trace_parameter_failed()) return;
  int to = from;
  if (cmd_token_exists(3)) {
    to = cmd_token_int(3);
    if (trace_parameter_failed()) return;
  }
  m.layer_from = aquifer_clamp_layer(from);
  m.layer_to = aquifer_clamp_layer(to);
}

// RETU from a command file: the plan window and NX back, the section
// dismantled.
void leave() {
  SectionModule& m = module();
  plot_window_store(m.saved_window[0], m.saved_window[1], m.saved_window[2], m.saved_window[3]);
  grid_size_set(m.saved_nx, grid_ny());
  plot_window_apply();
  // The abscissas are spread over the plan window again: a window from x = 100 to 300 with 5
  // points gives 100, 150, 200, 250 and 300. The divisor is kept at 1 or more for a single point.
  const int n = std::min(section_point_count(), kSectionMaxPoints);
  SectionState& s = section_state();
  for (int i = 1; i <= n; ++i)
    s.points[0][i - 1] = m.saved_window[0] + static_cast<float>(i - 1) * (m.saved_window[2] - m.saved_window[0]) /
                                                 static_cast<float>(std::max(n - 1, 1));
  gui_restore_canvas_window();
  gui_set_canvas_flag(true);
  gui_set_trace_canvas_flag(true);
  gui_clear_path_batch();
  gui_clear_picked_point();
  gui_set_section_mode(false);
  // The next SEC command must save the window afresh, and the next PLOT must compute again because
  // the abscissas were just overwritten.
  m.window_saved = false;
  m.computed = false;
}

}  // namespace

void section_module_reset() { module() = SectionModule{}; }

void section_input() {
  SectionModule& m = module();
  // Saved once only: a SEC command given again before leave has run must not replace the plan
  // window with the section's own.
  if (!m.window_saved) {
    gui_save_canvas_window();
    plot_window_get(m.saved_window[0], m.saved_window[1], m.saved_window[2], m.saved_window[3]);
    m.saved_nx = grid_nx();
    m.window_saved = true;
  }
  cmd_clear_flags();
  bool first = true;
  const CmdFlags& f = cmd_flags();
  while (module_next_line("section#", kSectionMissing, kSectionIllegal, banner, first)) {
    int word = 0;
    cmd_match_keyword(kSectionTable, 1, word);
    if (f.illegal || f.missing || f.no_command) continue;
    switch (word) {
      case kWind: plot_section_window_input(); break;
      case kVfac: trace_vfac_command(m.vfac_window, false, false); break;
      case kPlot: plot_command(); break;
      case kComp: compute_command(); break;
      case kSect: section_line(); break;
      case kBaseCurve: switch_word(m.base_on); break;
      // These selections are the GRID module's own, with its quantity codes, and remain in force
      // there after the section is left.
      case kHead: grid_quantity_select(1); break;
      case kPote: grid_quantity_select(2); break;
      case kPsi: grid_quantity_select(3); break;
      case kSurf:
        // SURF has two uses: with a second word it switches the surface line, alone it selects the
        // saturated top as the quantity.
        if (cmd_token_exists(2))
          switch_word(m.surface_on);
        else
          grid_quantity_select(4);
        break;
      case kHelp:
        cmd_put_file_name("SecIn.hlp");
        file_show_text(1);
        break;
      case kView: plot_view_input(); break;
      case kPage: plot_new_page(); break;
      case kLowb: switch_word(m.lowb_on); break;
      case kLaye: layers_command(); break;
      case kTop: switch_word(m.top_on); break;
      case kLeak: grid_quantity_select(6); break;
      case kLkup:
        if (switch_word(m.upper_leakage)) layer_set_leakage_boundary(m.upper_leakage);
        break;
      case kRetu:
        // In interactive use RETU ends only the dialogue; the section, its saved window and its
        // curves stay for the next SEC command.
        if (!trace_interactive()) leave();
        return;
      default: break;
    }
  }
}
