// LINE in CHECK: the boundary values, end points and discharges of a range
// of the line-sinks of one kind in a layer, the condition at the control
// point of every head-specified, resistance and multi-resistance
// line-sink, and the summary.
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "draw/plot_device.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "linesinks/linesinks.h"
#include "positions/model_origin.h"

namespace {

constexpr CheckModuleText kText = {"check#linesink#", "+++ILLEGAL OR MISSING PARAMETERS IN LINESINK-CHECK+++",
                                   "+++ILLEGAL COMMAND IN LINESINK-CHECK++", "TvLsChck.hlp", "LINESINKS",
                                   "SUMM ENDS BVAL"};
constexpr const char* kTable = "SUMM CONT DISC ENDS BVAL RANG LAYO PAGE HELP LAYE RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
enum LinesinkWord { kSumm = 1, kCont, kDisc, kEnds, kBval, kRang, kLayo, kPage, kHelp, kLaye, kRetu };
// The type table's order is the line-sink kinds' own (1 given .. 4
// multi-resistance).
constexpr const char* kKinds = "GIVE HEAD RESI MRES $";

struct LinesinkCheck {
  int layer = 1;
  CheckRange range;
  CheckControlBlock block;
} g_linesink_check;

std::string e13(double v) { return fmt_e(v, 13, 5, 1); }
std::string e14(double v) { return fmt_e(v, 14, 6, 1); }
std::string e12(double v) { return fmt_e(v, 12, 4, 1); }
std::string label(int n) { return check_label(linesink_label(n)); }

int kind_count(int kind, int layer) { return linesink_count_of(kind, layer); }

void banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(g_linesink_check.layer, 4) +
                 "        Level=2  Routine=LINE-SINK CHECK///");
  msg_put(2, "<SUMMARY><RANGE>(TYPE,NR1)[NR2] TYPE=<GIVEN>/<HEAD>/<RESISTANCE>/<MRESISTANCE>");
  msg_put(3, "<LAYER>(NR)<CONTROL><ENDS><BVAL><DISCHARGE><LAYOUT><PAGE><HELP><RETURN>");
  msg_write(kMsgMessage, 3);
}

// ---------------------------------------------------------------------------
// Listings of the range: BVAL and ENDS number their lines by list
// position, DISC by line-sink number.
// ---------------------------------------------------------------------------

void boundary_values(int i, int n) {
  const std::string head = fmt_i(g_linesink_check.layer, 3) + fmt_i(i, 3);
  switch (g_linesink_check.range.type) {
    case kLinesinkGiven:
      msg_text(kMsgOutput, "LAYER,NR,STRENGTH [L^2/T] " + head + e13(linesink_strength(n)) + " " + label(n));
      break;
    case kLinesinkHead:
      msg_text(kMsgOutput, "LAYER,NR,HEAD " + head + e14(linesink_head(n)) + " " + label(n));
      break;
    case kLinesinkResistance:
      msg_put(1, "LAYER,I,RESIST,HEAD " + head + e14(linesink_resistance(n)) + e14(linesink_head(n)) + " " + label(n));
      msg_put(2, "  WIDTH             " + std::string(6, ' ') + e14(linesink_width(n)));
      msg_write(kMsgOutput, 2);
      break;
    default:
      msg_put(1, "LAYER,I,RESIST1,RES2  " + head + e14(linesink_resistance(n)) + e14(linesink_resistance2(n)) + " " +
                     label(n));
      msg_put(2, "  SEP HEAD,HEAD,WIDTH " + std::string(6, ' ') + e14(linesink_sep_head(n)) + e14(linesink_head(n)) +
                     e14(linesink_width(n)));
      msg_write(kMsgOutput, 2);
      break;
  }
}

void end_points(int i, int n) {
  const PointSp z1 = linesink_z1(n), z2 = linesink_z2(n);
  msg_text(kMsgOutput, " " + fmt_i(g_linesink_check.layer, 3) + "    " + fmt_i(i, 3) + " " + e13(map_x(z1.real())) +
                           e13(map_y(z1.imag())) + e13(map_x(z2.real())) + e13(map_y(z2.imag())) + label(n));
}

void discharge(int, int n) {
  const PointSp z1 = linesink_z1(n), z2 = linesink_z2(n);
  // The differences in single precision, the root in double.
  const float dx = z2.real() - z1.real(), dy = z2.imag() - z1.imag();
  const float length = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
  const float sigma = linesink_strength(n);
  msg_text(kMsgOutput, "LAYER,NR,LEN,STR,Q" + fmt_i(g_linesink_check.layer, 3) + fmt_i(n, 3) + e13(length) +
                           e13(sigma) + e13(sigma * length) + " " + label(n));
}

// Visits the list positions of the range; ENDS writes its heading first
// whenever the range is set.
void listing(int word) {
  LinesinkCheck& c = g_linesink_check;
  if (!check_range_deferred(c.range)) return;
  if (word == kEnds)
    msg_text(kMsgOutput, std::string("LAYER,EL.NR,     XS            YS           XE     ") + "      YE       LABEL");
  const int kind = c.range.type;
  int first = 0, last = 0;
  if (!check_range_span(kText, c.range, kind_count(kind, c.layer), first, last)) return;
  for (int i = first; i <= last; ++i) {
    const int n = linesink_list_of(kind, i, c.layer);
    switch (word) {
      case kBval: boundary_values(i, n); break;
      case kEnds: end_points(i, n); break;
      default: discharge(i, n); break;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Control-point check and summary
// ---------------------------------------------------------------------------

namespace {

void control_row(int n, PointSp zc, float v1, float v2, float v3) {
  msg_text(kMsgOutput, fmt_i(n, 3) + e12(map_x(zc.real())) + e12(map_y(zc.imag())) + e12(v1) + e12(v2) + e12(v3) + " " + label(n));
}

// The resistance condition at the control point of line-sink n:
//   value 1 = (Phi - Phi(he))/C + (he - hs)/R, the head difference across
//             the resistance over R in the linearised form the equations
//             solve (C the conductance factor, he the linearisation head);
//   value 2 = (h - hs)/R, the same with the computed head itself;
//   value 3 = the leakage the line-sink and the given elements put there.
// At the solution value 1 equals value 3 (and value 2 too once he = h).
void resistance_row(int layer, int kind, int n) {
  const PointSp zc = linesink_zmid(n);
  const float phi = field_omega_sp_fn(layer, zc);
  const float h = zone_head_of_potential_sp(layer, phi, zc);
  const float he = linesink_extra_value(n);
  const float phie = zone_potential_of_head_sp(layer, he, zc);
  // The conductance factor is evaluated as the equations would now; the
  // linearisation head it may store is the solver's, so it is put back.
  const float c = linesink_control_value(layer, n, kind, kConductanceOnly);
  linesink_extra_value_set(n, he);
  const float hs = linesink_head(n);
  float r = linesink_resistance(n);
  // The second resistance above the separating head, and where the
  // comparison is unordered.
  if (kind == kLinesinkMultiResistance && !(linesink_sep_head(n) >= h)) r = linesink_resistance2(n);
  const float v1 = (phi - phie) / c + (he - hs) / r;
  const float v2 = (h - hs) / r;
  const float top = zone_top_sp(layer, zc);
  const float v3 = field_leakage_given_sp(layer, layer, zc, top) + linesink_strength(n) / linesink_width(n);
  control_row(n, zc, v1, v2, v3);
  check_error_note(kCheckLinesinks, v1, v3);
}

void head_row(int layer, int n) {
  const PointSp zc = linesink_zmid(n);
  const float h = field_head_sp(layer, zc);
  const float hs = linesink_head(n);
  control_row(n, zc, h, hs, std::fabs(h - hs));
  check_error_note(kCheckLinesinks, h, hs);
}

void control_kind(int layer, int kind, bool restricted) {
  const CheckControlBlock& b = g_linesink_check.block;
  const int count = linesink_count_of(kind, layer);
  if (count == 0 || (restricted && b.type != kind)) return;
  switch (kind) {
    case kLinesinkHead:
      msg_put(1, "CONTROL: LINE-SINK WITH SPECIFIED HEAD IN LAYER " + fmt_i(layer, 3));
      msg_put(2, "NR    XCONTROL   YCONTROL  COMPUTED RFI SPECIFIED RFI   |ERROR|");
      break;
    case kLinesinkResistance:
      msg_put(1, "CONTROL: LINE-SINK RESISTANCE ELEMENTS IN LAYER " + fmt_i(layer, 3));
      msg_put(2, "NR    XCONTROL   YCONTROL  DPHI/RHO-DFI/C (FI-FIO)/C  LEAKAGE");
      break;
    default:
      msg_put(1, "CONTROL: LINE-SINK MULTI-RESISTANCE ELEMENTS IN LAYER " + fmt_i(layer, 3));
      msg_put(2, "NR    XCONTROL   YCONTROL  DPHI/RHO-DFI/C (FI-FIO)/C  LEAKAGE");
      break;
  }
  msg_write(kMsgOutput, 2);
  for (int j = 1; j <= count; ++j) {
    if (restricted && (j < b.start || j > b.end)) continue;
    const int n = linesink_list_of(kind, j, layer);
    if (kind == kLinesinkHead)
      head_row(layer, n);
    else
      resistance_row(layer, kind, n);
  }
}

}  // namespace

void check_linesink_control(int& mode) {
  const bool restricted = check_control_restricted(g_linesink_check.block, mode);
  check_error_clear(kCheckLinesinks);
  const int first = restricted ? g_linesink_check.block.layer : 1;
  const int last = restricted ? g_linesink_check.block.layer : aquifer_layer_count();
  for (int layer = first; layer <= last; ++layer)
    for (int kind : {kLinesinkHead, kLinesinkResistance, kLinesinkMultiResistance})
      control_kind(layer, kind, restricted);
}

void check_linesink_summary() {
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    int counts[5] = {};
    for (int kind = kLinesinkGiven; kind <= kLinesinkMultiResistance; ++kind)
      counts[kind] = linesink_count_of(kind, layer);
    if (counts[1] + counts[2] + counts[3] + counts[4] == 0) continue;
    msg_text(kMsgOutput, "LINE-SINK SUMMARY - TOTAL NUMBER OF LINE-SINKS IN AQUIFER NR " + fmt_i(layer, 4));
    msg_text(kMsgOutput, "  WITH GIVEN STRENGTH                : " + fmt_i(counts[kLinesinkGiven], 5));
    msg_text(kMsgOutput, "  WITH HEAD SPECIFIED                : " + fmt_i(counts[kLinesinkHead], 5));
    msg_text(kMsgOutput, "  WITH RESISTANCE SPECIFIED          : " + fmt_i(counts[kLinesinkResistance], 5));
    msg_text(kMsgOutput, "  WITH MULTI-RESISTANCE SPECIFIED    : " + fmt_i(counts[kLinesinkMultiResistance], 5));
  }
  msg_text(kMsgOutput, "MAXIMUM NUMBER OF LINE-SINKS         : " + fmt_i(kLinesinkCapacity, 5));
}

namespace {

// CONT: the range's kind must have control points; given line-sinks have
// none, and nothing is written for them.
void control_command() {
  LinesinkCheck& c = g_linesink_check;
  if (!check_range_immediate(c.range)) return;
  if (c.range.type == kLinesinkGiven) return;
  check_control_block_set(c.block, c.layer, c.range);
  int mode = 2;
  check_linesink_control(mode);
}

bool run(int word) {
  LinesinkCheck& c = g_linesink_check;
  switch (word) {
    case kCont: control_command(); break;
    case kDisc:
    case kEnds:
    case kBval: listing(word); break;
    // Type and numbers change together: a refused RANG keeps the range.
    case kRang: check_range_command(kText, c.range, kKinds, kind_count, c.layer, true); break;
    case kLayo: check_layout(linesink_count_get() > 0, linesink_draw, c.layer); break;
    case kPage: plot_new_page(); break;
    case kHelp: check_help(kText.help_file); break;
    case kLaye: check_layer_command(c.layer, false, &c.range, kind_count); break;
    case kRetu: return false;
    default: check_linesink_summary(); break;
  }
  return true;
}

}  // namespace

void check_linesink() {
  g_linesink_check.layer = layer_get_current();
  check_module_loop(kText, &g_linesink_check.range, kTable, banner, run);
}

void check_linesink_reset() { g_linesink_check = LinesinkCheck{}; }
