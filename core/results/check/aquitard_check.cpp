// ATAR in CHECK: the aquitard data points of one kind on one side of a
// layer (or, leakage points, on one separating bed) within a range of list
// positions, with their fit coefficients and the polygons of their zones;
// the given value against the fitted surface at every data point; the
// summary.
#include <algorithm>
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "draw/plot_device.h"
#include "framework/capacities.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "solve/solve.h"

namespace {

constexpr CheckModuleText kText = {"check#atard#", "+++ILLEGAL OR MISSING PARAMETERS IN AQUITARD-CHECK+++",
                                   "+++ILLEGAL COMMAND IN AQUITARD-CHECK++", "TvAtChck.hlp", "DATA POINTS",
                                   "SUMM LKUP STRE POLY OUTS"};
constexpr const char* kTable = "SUMM CONT RANG HELP LAYO PAGE TOP BOTT LAYE LKUP STRE POLY OUTS RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
enum AquitardWord {
  kSumm = 1, kCont, kRang, kHelp, kLayo, kPage, kTop, kBott, kLaye, kLkup, kStre, kPoly, kOuts, kRetu
};
// The kinds in the order of the aquitard store's own numbers.
constexpr const char* kKinds = "RRES LRES MRES FHEA MFHE $";
constexpr int kMaxLayers = kModelMaxLayers;

struct AquitardCheck {
  int layer = 1;
  int side = 2;  // 1 top, 2 bottom of the module layer
  CheckRange range;
  CheckControlBlock block;
  // On: every data point is evaluated with the surface of its own zone,
  // also outside the zone's polygon.
  bool outside = false;
} g_aquitard_check;

std::string e13(double v) { return fmt_e(v, 13, 5, 1); }
float single(double v) { return static_cast<float>(v); }

// The separating bed of the leakage points: above the module layer while
// the aquitard module's leakage switch is on (bed 1 for layer 1), else
// below it (bed 5 for layer 6).
int leakage_bed(int layer) {
  if (aquitard_lkup_flag()) return layer == 1 ? 1 : layer - 1;
  return layer == kMaxLayers ? layer - 1 : layer;
}

// The list of a kind at the module's place in `layer`.
int place_count(int kind, int layer) {
  return kind == kLres ? aquitard_list_count(kind, leakage_bed(layer), 0)
                       : aquitard_list_count(kind, layer, g_aquitard_check.side);
}
int place_point(int kind, int layer, int j) {
  return kind == kLres ? aquitard_list_point(kind, leakage_bed(layer), 0, j)
                       : aquitard_list_point(kind, layer, g_aquitard_check.side, j);
}

void banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(g_aquitard_check.layer, 4) + "  Level= " + fmt_i(2, 4) +
                 " Routine=AQUITARD CHECK   ///");
  msg_put(2, "<SUMMARY><LAYER>(NR)<TOP><BOTTOM><LKUP>(<ON>/<OFF>)<CONTROL><HELP><RETURN>");
  msg_put(3, "<RANGE>(<RRESIS>/<MRESIS>/<LRESIS>/<FHEAD><MFHEAD>,NR1)[NR2]");
  msg_put(4, "<POLYGON><STRENGTHS><OUTSIDE>(<ON>/<OFF>)");
  msg_write(kMsgMessage, 4);
}

// ---------------------------------------------------------------------------
// Listings of the range
// ---------------------------------------------------------------------------

void strength_heading(int kind) {
  const bool top = g_aquitard_check.side == 1;
  std::string text;
  switch (kind) {
    case kRres:
      text = top ? "R-RESISTIVITY DATA POINTS ON UPPER BOUNDARY OF LAYER " : "RESISTIVITY DATA POINTS ON LOWER BOUNDARY OF LAYER ";
      break;
    case kLres:
      text = aquitard_lkup_flag() ? "L-RESISTIVITY DATA POINTS ON SEPARATING BED ABOVE LAYER "
                                  : "RESISTIVITY DATA POINTS ON SEPARATING BED BELOW LAYER ";
      break;
    case kMres:
      text = top ? "MULTI-RESISTIVITY DATA POINTS ON UPPER BOUNDARY OF " "LAYER "
                 : "DUAL RESISTIVITY DATA POINTS ON LOWER BOUNDARY OF " "LAYER ";
      break;
    case kFhea:
      text = top ? "FIXED HEAD DATA POINTS ON UPPER BOUNDARY OF " "LAYER "
                 : "FIXED HEAD DATA POINTS ON LOWER BOUNDARY OF " "LAYER ";
      break;
    default:
      text = top ? "MULTI-HEAD DATA POINTS ON UPPER BOUNDARY OF LAYER " : "MULTI-HEAD DATA POINTS ON LOWER BOUNDARY OF " "LAYER ";
      break;
  }
  msg_text(kMsgOutput, text + fmt_i(g_aquitard_check.layer, 4));
}

// STRE: the data points of the range with their fit coefficients.
void strengths() {
  AquitardCheck& c = g_aquitard_check;
  if (!check_range_deferred(c.range)) return;
  const int kind = c.range.type;
  // The multi-resistance kinds are fitted anew by every pass of the solve,
  // through values that follow the heads: their coefficients are a result
  // of the solution, warned about or refused as the other results are.
  if ((kind == kMres || kind == kMfhe) && solve_results_refused()) return;
  strength_heading(kind);
  msg_text(kMsgOutput, "  NR      X            Y        STRENGTH     DELTA    " "   LABEL");
  int first = 0, last = 0;
  if (!check_range_span(kText, c.range, place_count(kind, c.layer), first, last)) return;
  for (int j = first; j <= last; ++j) {
    const int p = place_point(kind, c.layer, j);
    const PointDp z = aquitard_point_position(p);
    msg_text(kMsgOutput, fmt_i(j, 4) + e13(single(map_x(z.real()))) + e13(single(map_y(z.imag()))) +
                             e13(single(aquitard_point_coefficient(p))) + e13(single(aquitard_point_delta(p))) +
                             check_label(aquitard_point_label(p)));
  }
}

// POLY: the zone polygon of each data point of the range, once for each
// run of consecutive points in one polygon.
void polygons() {
  AquitardCheck& c = g_aquitard_check;
  if (!check_range_deferred(c.range)) return;
  const int kind = c.range.type;
  int first = 0, last = 0;
  if (!check_range_span(kText, c.range, place_count(kind, c.layer), first, last)) return;
  int previous = -1;
  for (int j = first; j <= last; ++j) {
    const int p = place_point(kind, c.layer, j);
    const int zone = aquitard_point_zone(p);
    const int polygon = aquitard_zone_polygon(zone);
    // A zone must be one of the store's, on a polygon of the polygon store.
    if (zone > aquitard_zone_count() || polygon < 1 || polygon > bn_polygon_count()) {
      msg_text(kMsgError, "+++THERE ARE ONLY " + fmt_i(aquitard_zone_count(), 4) + " POLYGONS, PLEASE RE-ENTER+++");
      return;
    }
    if (polygon == previous) continue;
    previous = polygon;
    const int n = bn_vertex_count(polygon);
    msg_text(kMsgOutput, "POLYGON NUMBER " + fmt_i(zone, 5) + "; NUMBER OF SIDES " + fmt_i(n, 5) + " RESISTIVITY " +
                             e13(single(aquitard_point_constant(p))));
    for (int v = 1; v <= n; ++v) {
      const PointDp z = bn_vertex(v, polygon);
      msg_text(kMsgOutput, "NODE NR " + fmt_i(v, 5) + " X " + e13(single(map_x(z.real()))) + " Y " + e13(single(map_y(z.imag()))) +
                               "  " + check_label(bn_vertex_label(v, polygon)));
    }
  }
}

// OUTS [ON/OFF]: on for ON, off for anything else.
void outside_command() {
  int word = 0;
  g_aquitard_check.outside = cmd_get_onoff(word, 2);
}

}  // namespace

// ---------------------------------------------------------------------------
// Control check and summary
// ---------------------------------------------------------------------------

namespace {

// The surface of point p's own zone at z, from the points of the list
// (kind, layer, place) in that zone, accumulated in single precision.
float own_zone_surface(int kind, int layer, int place, int p, PointDp z) {
  const int zone = aquitard_point_zone(p);
  float sum = single(aquitard_point_constant(p) * aquitard_basis_const(z));
  for (int k = 1; k <= aquitard_list_count(kind, layer, place); ++k) {
    const int q = aquitard_list_point(kind, layer, place, k);
    if (aquitard_point_zone(q) == zone) sum += single(aquitard_point_coefficient(q) * aquitard_basis(z, q));
  }
  return sum;
}

// The given value G of data point p and the value C of the fitted surface
// at its place; h is the head in the layer there (for the head-dependent
// kinds).
void control_row(int kind, int layer, int place, int boundary, int p) {
  const PointDp z = aquitard_point_position(p);
  double given = 0.0;
  float computed = 0.0f;
  const bool outside = g_aquitard_check.outside;
  switch (kind) {
    case kRres:
      given = aquitard_point_value(p);
      computed = single(aquitard_resistance(layer, boundary, z));
      break;
    case kMres:
      given = aquitard_mres_curve(p, field_head_dp(layer, z));
      computed = single(aquitard_mresistance(layer, boundary, z));
      break;
    case kMfhe:
      given = aquitard_mhead_curve(p, field_head_dp(layer, z));
      computed = single(aquitard_mhead(layer, boundary, z));
      break;
    case kFhea:
      given = aquitard_point_head(p);
      computed = single(aquitard_head(layer, boundary, z));
      break;
    default:
      given = aquitard_point_value(p);
      computed = single(aquitard_leakage(layer, boundary, z));
      break;
  }
  if (outside) computed = own_zone_surface(kind, layer, place, p, z);
  msg_text(kMsgOutput, e13(single(map_x(z.real()))) + e13(single(map_y(z.imag()))) + e13(given) + e13(computed) +
                           check_label(aquitard_point_label(p)));
  check_error_note(kCheckAquitards, computed, given);
}

constexpr const char* kResistanceColumns = "   XCONTROL     YCONTROL    GIVEN RES.  COMPUTED RES.";
constexpr const char* kHeadColumns = "   XCONTROL     YCONTROL    GIVEN HEAD  COMPUTED HEAD";

// One list's block: its heading whenever the list holds points, then the
// rows of its ordinals (restricted: those of the range).
void control_list(const char* title, const char* columns, int kind, int layer, int place, int boundary,
                  int number, const char* side_word, bool restricted) {
  const int count = aquitard_list_count(kind, layer, place);
  if (count <= 0) return;
  msg_put(1, std::string(title) + " LAYER= " + fmt_i(number, 4) + " BOUNDARY= " + side_word);
  msg_put(2, columns);
  msg_write(kMsgOutput, 2);
  const CheckControlBlock& b = g_aquitard_check.block;
  for (int j = 1; j <= count; ++j) {
    if (restricted && (j < b.start || j > b.end)) continue;
    control_row(kind, layer, place, boundary, aquitard_list_point(kind, layer, place, j));
  }
}

}  // namespace

void check_aquitard_control(int& mode) {
  if (aquitard_data_count() == 0) return;
  AquitardCheck& c = g_aquitard_check;
  const bool restricted = check_control_restricted(c.block, mode);
  check_error_clear(kCheckAquitards);
  msg_text(kMsgOutput, "CONTROL POINTS FOR AQUITARD DATA POINTS");
  struct Block {
    int kind;
    const char* title;
    const char* columns;
  };
  static const Block kBlocks[] = {
      {kRres, "RESISTIVITY FOR RESISTANCE ELEMENTS ", kResistanceColumns},
      {kMres, "RESISTANCE FOR MULTI-RESISTANCE ELEMENTS ", kResistanceColumns},
      {kMfhe, "HEAD FOR MULTI-RESISTANCE ELEMENTS ", kHeadColumns},
      {kFhea, "HEAD FOR FIXED HEAD ELEMENTS ", kHeadColumns},
  };
  const int layers = aquifer_layer_count();
  for (const Block& block : kBlocks) {
    if (restricted && c.block.type != block.kind) continue;
    for (int layer = 1; layer <= layers; ++layer) {
      if (restricted && c.block.layer != layer) continue;
      for (int side = 1; side <= 2; ++side) {
        if (restricted && c.block.side != side) continue;
        control_list(block.title, block.columns, block.kind, layer, side, side == 1 ? layer : layer + 1, layer,
                     side == 1 ? "TOP   " : "BOTTOM", restricted);
      }
    }
  }
  for (int bed = 1; bed <= layers - 1; ++bed) {
    if (restricted && (c.block.type != kLres || c.block.side != bed)) continue;
    control_list("RESISTIVITY FOR LEAKY ELEMENTS ", kResistanceColumns, kLres, bed, bed, bed + 1, bed, "BOTTOM",
                 restricted);
  }
}

void check_aquitard_summary() {
  msg_put(1, "MAXIMUM NUMBER OF AQUITARD POINTS          : " + fmt_i(kAtarMaxPoints, 8));
  msg_put(2, "MAXIMUM NUMBER OF AQUITARD POLYGONS        : " + fmt_i(kAtarMaxZones, 8));
  msg_put(3, "MAXIMUM NUMBER OF SIDES PER POLYGON        : " + fmt_i(kAtarMaxPolygonNodes, 8));
  msg_put(4, "MAXIMUM NUMBER OF THE SUM OF POINTS*VALUES :" + fmt_i(kAtarPairSlots, 8));
  msg_write(kMsgOutput, 4);
  msg_put(1, "AQUITARD SUMMARY");
  msg_put(2, "TOTAL NUMBER OF AQUITARD DATA POINTS             " "            :" + fmt_i(aquitard_data_count(), 4));
  msg_write(kMsgOutput, 2);
  msg_text(kMsgOutput, "TOTAL NUMBER OF POLYGONS                         " "            :" +
                           fmt_i(aquitard_zone_count(), 4));
  struct Line {
    int kind;
    const char* text[2];  // top, bottom
  };
  static const Line kLines[] = {
      {kRres, {" WITH RESISTIVITY FOR RES.ELEMENTS" " AT TOP     :", " WITH RESISTIVITY FOR RES.ELEMENTS" " AT BOTTOM  :"}},
      {kMres, {" WITH RESISTIVITIES FOR MR ELEMENT" "S TOP       :", " WITH RESISTIVITIES FOR MR ELEMENT" "S BOTTOM    :"}},
      {kFhea, {" WITH FIXED HEADS FOR HEAD ELEMENT" "S TOP       :", " WITH FIXED HEADS FOR HEAD ELEMENT" "S BOTTOM    :"}},
      {kMfhe, {" WITH FIXED HEADS FOR MULTI-HEAD " "ELEMENT TOP: ", " WITH FIXED HEADS FOR MULTI-HEAD " "ELEMENT BOTTOM: "}},
  };
  const int layers = aquifer_layer_count();
  for (int layer = 1; layer <= layers; ++layer)
    for (int side = 1; side <= 2; ++side)
      for (const Line& line : kLines) {
        const int count = aquitard_list_count(line.kind, layer, side);
        if (count > 0) msg_text(kMsgOutput, "  IN LAYER " + fmt_i(layer, 4) + line.text[side - 1] + fmt_i(count, 4));
      }
  for (int bed = 1; bed <= std::max(layers - 1, 1); ++bed) {
    const int count = aquitard_list_count(kLres, bed, 0);
    if (count > 0)
      msg_text(kMsgOutput, "  IN LAYER " + fmt_i(bed, 4) + " WITH RESISTIVITY FOR LEAKY ELEMEN" "TS AT BOTTOM:" +
                               fmt_i(count, 4));
  }
}

namespace {

// CONT: the range's layer, side (the bed for leakage points), kind and
// ordinals, then the control check restricted to them.
void control_command() {
  AquitardCheck& c = g_aquitard_check;
  if (!check_range_immediate(c.range)) return;
  check_control_block_set(c.block, c.layer, c.range);
  c.block.side = c.range.type == kLres ? leakage_bed(c.layer) : c.side;
  int mode = 2;
  check_aquitard_control(mode);
}

bool run(int word) {
  AquitardCheck& c = g_aquitard_check;
  switch (word) {
    case kCont: control_command(); break;
    case kRang: check_range_clamped(kText, c.range, kKinds, place_count, c.layer, true); break;
    case kHelp: check_help(kText.help_file); break;
    case kLayo: check_layout(aquitard_data_count() > 0, aquitard_draw, c.layer); break;
    case kPage: plot_new_page(); break;
    case kTop: c.side = 1; break;
    case kBott: c.side = 2; break;
    case kLaye: check_layer_command(c.layer, false, &c.range, place_count); break;
    case kLkup:
      check_switch_command(aquitard_lkup_flag, aquitard_lkup_set,
                           "DATA POINTS FOR LEAKAGE SET TO THE UPPER BOUNDARY OF THE " "AQUIFER",
                           "DATA POINTS FOR LEAKAGE SET TO THE LOWER BOUNDARY OF THE " "AQUIFER");
      break;
    case kStre: strengths(); break;
    case kPoly: polygons(); break;
    case kOuts: outside_command(); break;
    case kRetu: return false;
    default: check_aquitard_summary(); break;
  }
  return true;
}

}  // namespace

void check_aquitard() {
  g_aquitard_check.layer = layer_get_current();
  check_module_loop(kText, &g_aquitard_check.range, kTable, banner, run);
}

void check_aquitard_reset() { g_aquitard_check = AquitardCheck{}; }
