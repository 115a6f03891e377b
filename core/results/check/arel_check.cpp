// AREL in CHECK: the area elements of one kind on one side of a layer (or,
// leaky ones, on one separating boundary) within a range of list
// positions: boundary values, corners and discharges; the elements near a
// superblock box; the control check of every resistance, multi-resistance
// and leaky element; the summary.
#include <algorithm>
#include <string>

#include "aquifer/aquifer.h"
#include "arel/arel.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "density/density.h"
#include "draw/plot_device.h"
#include "framework/capacities.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "solve/superblock.h"

namespace {

constexpr CheckModuleText kText = {"check#arel#", "+++ILLEGAL OR MISSING PARAMETERS IN AREL-CHECK+++",
                                   "+++ILLEGAL COMMAND IN AREL-CHECK++", "TvArChck.hlp", "AREASINKS",
                                   "SUMM CORN BVAL LKUP BOX"};
constexpr const char* kTable = "SUMM CONT DISC CORN BVAL RANG HELP LAYO PAGE TOP BOTT LAYE LKUP BOX RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
enum ArelWord {
  kSumm = 1, kCont, kDisc, kCorn, kBval, kRang, kHelp, kLayo, kPage, kTop, kBott, kLaye, kLkup, kBox, kRetu
};
// The kinds in the order of the area elements' own numbers.
constexpr const char* kKinds = "GIVE RESI MRES LEAK $";
enum ArelCheckKind { kKindGive = 1, kKindResi, kKindMres, kKindLeak };

constexpr int kMaxLayers = kModelMaxLayers;
constexpr int kCapacity = 3000;
// 2 pi as the element's area is formed with it.
constexpr float kTwoPi = 6.28318548f;

struct ArelCheck {
  int layer = 1;
  CheckRange range;
  CheckControlBlock block;
  int box = 0;
} g_arel_check;

std::string e13(double v) { return fmt_e(v, 13, 5, 1); }
std::string e12(double v) { return fmt_e(v, 12, 4, 1); }
std::string e14z(double v) { return fmt_e(v, 14, 6); }

// Side 1 is the top of the module layer, 2 its bottom, as the area-element
// module's top switch says.
int side() { return arel_top_side() ? 1 : 2; }

// The separating boundary of the leaky elements: above the module layer
// while the leaky switch is on (boundary 1 for layer 1), else below it
// (the one above for the lowest layer the tables hold).
int leaky_boundary(int layer) {
  if (arel_leaky_upper()) return layer == 1 ? 1 : layer - 1;
  return layer == kMaxLayers ? layer - 1 : layer;
}

// The list of a kind at the module's place in `layer`: its side for kinds
// 1 to 3, its leaky boundary for kind 4.
int place_length(int kind, int layer) {
  return kind == kKindLeak ? arel_list_length(kind, leaky_boundary(layer), 0) : arel_list_length(kind, layer, side());
}
int place_element(int kind, int layer, int i) {
  return kind == kKindLeak ? arel_list_element(kind, leaky_boundary(layer), 0, i)
                       : arel_list_element(kind, layer, side(), i);
}

std::string label(const ArelEntry& v) { return check_label(std::string_view(v.label, sizeof v.label)); }

void banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(g_arel_check.layer, 4) + "   Level=2    Routine=AREA ELMT CHECK   ///");
  msg_put(2, "<SUMMARY><LAYER>(NR)<TOP><BOTTOM><LKUP>(<ON>/<OFF>)<CONTROL><HELP><RETURN>");
  msg_put(3, "<RANGE>(<GIVEN>/<RESIS>/<MRESIS>/<LEAK>,NR1)[NR2]<CORNERS><DISCHARGE><BVAL>");
  msg_put(4, "<BOX>(NR)");
  msg_write(kMsgMessage, 4);
}

// ---------------------------------------------------------------------------
// Listings of the range
// ---------------------------------------------------------------------------

void listing_heading(int kind) {
  const bool upper = kind == kKindLeak ? arel_leaky_upper() : side() == 1;
  const std::string where = upper ? "UPPER" : "LOWER";
  std::string text;
  switch (kind) {
    case kKindGive: text = "GIVEN AREA ELEMENTS ON " + where + " BOUNDARY OF LAYER "; break;
    case kKindResi: text = "RESISTANCE AREA ELEMENTS ON " + where + " BOUNDARY OF LAYER "; break;
    case kKindMres: text = "MULTI-RESISTANCE AREA ELEMENTS ON " + where + " BOUNDARY OF LAYER "; break;
    default: text = "LEAKY ELEMENT ON THE " + where + " BOUNDARY OF LAYER "; break;
  }
  msg_text(kMsgOutput, text + fmt_i(g_arel_check.layer, 4));
}

void boundary_values(int kind, int i, const ArelEntry& v) {
  switch (kind) {
    case kKindGive:
      msg_text(kMsgOutput, "NR,STRENGTH/UNIT AREA " + fmt_i(i, 4) + e13(v.strength) + " " + label(v));
      break;
    case kKindResi:
      msg_put(1, "NR,RESIST,HEAD,THICK " + fmt_i(i, 4) + e13(v.resistance) + e13(v.head1) + e13(v.thickness));
      msg_put(2, std::string(25, ' ') + label(v));
      msg_write(kMsgOutput, 2);
      break;
    case kKindMres:
      msg_put(1, "NR,RESIST1,RESIST2     " + fmt_i(i, 4) + e13(v.resistance) + e13(v.resistance2) + " " + label(v));
      msg_put(2, "   HEAD1  ,HEAD2       " + std::string(4, ' ') + e13(v.head1) + e13(v.head2));
      msg_put(3, "   SEP.HEAD,THICKNESS  " + std::string(4, ' ') + e13(v.sep_head) + e13(v.thickness));
      msg_write(kMsgOutput, 3);
      break;
    default:
      msg_text(kMsgOutput, "NR,RESISTANCE,POROSITY " + fmt_i(i, 4) + e13(v.resistance) + e13(v.porosity) + " " +
                               label(v));
      break;
  }
}

void corners(int i, const ArelEntry& v) {
  auto corner = [&v](int k) { return e14z(map_x(v.corner[k].real())) + e14z(map_y(v.corner[k].imag())); };
  msg_put(1, "NR " + fmt_i(i, 4) + "  " + label(v));
  msg_put(2, " Z1,Z2  " + corner(0) + "  " + corner(1));
  msg_put(3, " Z3,Z4  " + corner(2) + "  " + corner(3));
  msg_write(kMsgOutput, 3);
}

// Q is the element's extraction: its strength times its area, in single
// precision; QSUM runs over the elements listed.
void discharge(int i, int n, const ArelEntry& v, float& sum) {
  float size = 0.0f, term1 = 0.0f, term2 = 0.0f;
  arel_element_area_terms(n, size, term1, term2);
  const float q = v.strength * kTwoPi * size * (term1 + term2);
  sum += q;
  msg_text(kMsgOutput, "NR,Q,QSUM " + fmt_i(i, 4) + " " + e14z(q) + e14z(sum) + " " + label(v));
}

void listing(int word) {
  ArelCheck& c = g_arel_check;
  if (!check_range_deferred(c.range)) return;
  const int kind = c.range.type;
  listing_heading(kind);
  int first = 0, last = 0;
  if (!check_range_span(kText, c.range, place_length(kind, c.layer), first, last)) return;
  float sum = 0.0f;
  for (int i = first; i <= last; ++i) {
    const int n = place_element(kind, c.layer, i);
    ArelEntry v;
    arel_element_entry(n, v);
    switch (word) {
      case kBval: boundary_values(kind, i, v); break;
      case kCorn: corners(i, v); break;
      default: discharge(i, n, v, sum); break;
    }
  }
}

// BOX (NR): the area elements of the module layer near a superblock box.
void box_command() {
  const int box = cmd_token_int(2);
  if (check_read_failed()) return;
  // Boxes are numbered from 1; no other number names a box.
  if (box < 1) {
    cmd_flags().missing = true;
    return;
  }
  g_arel_check.box = box;
  const int boxes = sblock_box_count_all();
  if (box > boxes) {
    msg_text(kMsgError, "BOX NUMBER TOO LARGE, THERE ARE ONLY " + fmt_i(boxes, 4) + " BOXES");
    return;
  }
  const int layer = g_arel_check.layer;
  msg_text(kMsgOutput, "LAYER " + fmt_i(layer, 4) + " BOX " + fmt_i(box, 4) + " NR. OF ELEMENTS: " +
                           fmt_i(arel_box_element_count(box, layer), 5));
}

}  // namespace

// ---------------------------------------------------------------------------
// Control check
// ---------------------------------------------------------------------------

namespace {

double relative_density(int layer, PointDp z, double elevation) {
  return vden_density_at(layer, z.real(), z.imag(), elevation) / vden_reference_density(layer) - 1.0;
}

void control_heading(const std::string& title, int number, const char* boundary, bool density) {
  msg_put(1, title + " LAYER= " + fmt_i(number, 4) + " BOUNDARY= " + boundary);
  msg_put(2, std::string(density ? "   XCONTROL     YCONTROL FIDIFDENSCOR " : "   XCONTROL     YCONTROL     FIDIF    ") +
                 " LEAK*RESIS   LEAK");
  msg_write(kMsgOutput, 2);
}

// One row: FIDIF, the head difference across the element less the density
// term, against the resistance times the leakage through it.
void control_row(const ArelEntry& v, double fidif, float resistance, float leak) {
  const float resisted = resistance * leak;
  msg_text(kMsgOutput, e12(map_x(v.control.real())) + e12(map_y(v.control.imag())) + e13(fidif) + e13(resisted) + e13(leak) + " " +
                           label(v));
  check_error_note(kCheckArels, fidif, resisted);
}

// A resistance or multi-resistance element on side s of layer L: the head
// h at its control point (at the layer's top or base where density is
// on), D = h - h* on the top, h* - h on the bottom.
void resistance_element(int layer, int s, int kind, int n) {
  ArelEntry v;
  arel_element_entry(n, v);
  const PointSp c = v.control;
  const PointDp cd(c.real(), c.imag());
  const float leak = field_leakage_sp(layer, s == 1 ? layer : layer + 1, c, 0.0f);
  double h = 0.0, density_term = 0.0;
  if (!vden_layer_on(layer)) {
    h = field_head_dp(layer, cd);
  } else {
    double k = 0.0, thickness = 0.0, base = 0.0, porosity = 0.0;
    zone_properties(layer, cd, k, thickness, base, porosity);
    const double z = s == 1 ? base + thickness : base;
    h = field_head_at_elevation_dp(layer, cd, z);
    density_term = v.thickness * 0.5 * relative_density(layer, cd, z);
  }
  float resistance = v.resistance, head = v.head1;
  if (kind == kKindMres && !(v.sep_head >= h)) {
    resistance = v.resistance2;
    head = v.head2;
  }
  const double d = s == 1 ? h - head : head - h;
  control_row(v, d - density_term, resistance, leak);
}

// A leaky element of boundary b: the head below it less the head above,
// against its resistance times the leakage through it.
void leaky_element(int b, int n) {
  ArelEntry v;
  arel_element_entry(n, v);
  const PointSp c = v.control;
  const PointDp cd(c.real(), c.imag());
  const int up = b, down = b + 1;
  const float leak = field_leakage_sp(up, down, c, 0.0f) - v.strength + field_leakage_sp(down, down, c, 0.0f);
  double h1 = 0.0, h2 = 0.0, density_term = 0.0;
  if (!vden_layer_on(up) && !vden_layer_on(down)) {
    h1 = field_head_sp(up, c);
    h2 = field_head_sp(down, c);
  } else {
    const double zb = zone_base(up, cd);
    const double zt = zone_base(down, cd) + zone_thickness(down, cd);
    h1 = vden_layer_on(up) ? field_head_at_elevation_dp(up, cd, zb) : field_head_dp(up, cd);
    h2 = vden_layer_on(down) ? field_head_at_elevation_dp(down, cd, zt) : field_head_dp(down, cd);
    density_term = (zb - zt) * 0.5 * (relative_density(up, cd, zb) + relative_density(down, cd, zt));
  }
  control_row(v, (h2 - h1) - density_term, v.resistance, leak);
}

bool position_taken(bool restricted, int i) {
  const CheckControlBlock& b = g_arel_check.block;
  return !restricted || (i >= b.start && i <= b.end);
}

void resistance_pass(int kind, bool restricted) {
  const CheckControlBlock& b = g_arel_check.block;
  const char* title = kind == kKindResi ? "RESISTIVITY ELEMENTS WITH GIVEN HEAD " : "MULTI-RESISTANCE ELEMENTS WITH GIVEN HEAD ";
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    for (int s = 1; s <= 2; ++s) {
      if (restricted && (b.type != kind || b.layer != layer || b.side != s)) continue;
      const int count = arel_list_length(kind, layer, s);
      if (count == 0) continue;
      control_heading(title, layer, s == 1 ? "TOP   " : "BOTTOM", vden_layer_on(layer));
      for (int i = 1; i <= count; ++i)
        if (position_taken(restricted, i)) resistance_element(layer, s, kind, arel_list_element(kind, layer, s, i));
    }
  }
}

void leaky_pass(bool restricted) {
  const CheckControlBlock& b = g_arel_check.block;
  for (int boundary = 1; boundary <= aquifer_layer_count() - 1; ++boundary) {
    if (restricted && (b.type != kKindLeak || b.side != boundary)) continue;
    const int count = arel_list_length(kKindLeak, boundary, 0);
    if (count == 0) continue;
    control_heading("LEAKY ELEMENTS; ", boundary, "BOTTOM", vden_layer_on(boundary) || vden_layer_on(boundary + 1));
    for (int i = 1; i <= count; ++i)
      if (position_taken(restricted, i)) leaky_element(boundary, arel_list_element(kKindLeak, boundary, 0, i));
  }
}

}  // namespace

void check_arel_control(int& mode, int&, float&) {
  if (arel_count() == 0) return;
  const bool restricted = check_control_restricted(g_arel_check.block, mode);
  check_error_clear(kCheckArels);
  msg_text(kMsgOutput, "CONTROL POINTS FOR AREA ELEMENTS");
  resistance_pass(kKindResi, restricted);
  resistance_pass(kKindMres, restricted);
  leaky_pass(restricted);
}

void check_arel_summary() {
  msg_put(1, "AREL SUMMARY");
  msg_put(2, "TOTAL NUMBER OF AREA ELEMENTS                    " "           :" + fmt_i(arel_count(), 4));
  msg_write(kMsgOutput, 2);
  // [side - 1][kind - 1]
  static const char* const kTexts[2][3] = {
      {" WITH GIVEN INFILTRATION SPECIFIED" " AT TOP    :", " WITH RESISTANCE SPECIFIED AT TOP " "           :",
       " WITH MULTI-RESISTANCE SPECIFIED A" "T TOP      :"},
      {" WITH GIVEN INFILTRATION SPECIFIED" " AT BOTTOM :", " WITH RESISTANCE SPECIFIED AT BOTT" "OM         :",
       " WITH MULTI-RESISTANCE SPECIFIED A" "T BOTTOM   :"},
  };
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer)
    for (int s = 1; s <= 2; ++s)
      for (int kind = kKindGive; kind <= kKindMres; ++kind) {
        const int count = arel_list_length(kind, layer, s);
        if (count != 0)
          msg_text(kMsgOutput, "  IN LAYER " + fmt_i(layer, 4) + kTexts[s - 1][kind - 1] + fmt_i(count, 4));
      }
  // The leaky elements of boundary b are numbered as boundary b + 1.
  const int last = std::max(aquifer_layer_count() - 1, 1);
  for (int b = 1; b <= last; ++b) {
    const int count = arel_list_length(kKindLeak, b, 0);
    if (count != 0)
      msg_text(kMsgOutput, "  IN BOUNDARY " + fmt_i(b + 1, 4) + " WITH LEAKAGE SPECIFIED        " "           :" +
                               fmt_i(count, 4));
  }
  msg_text(kMsgOutput, "MAXIMUM NUMBER OF AREA ELEMENTS                  " "           :" + fmt_i(kCapacity, 4));
}

namespace {

// CONT: the range's kind must have unknowns; given elements have none.
void control_command() {
  ArelCheck& c = g_arel_check;
  if (!check_range_immediate(c.range)) return;
  if (c.range.type == kKindGive) return;
  check_control_block_set(c.block, c.layer, c.range);
  c.block.side = c.range.type == kKindLeak ? leaky_boundary(c.layer) : side();
  int mode = 2, cell = 0;
  float value = 0.0f;
  check_arel_control(mode, cell, value);
}

bool run(int word) {
  ArelCheck& c = g_arel_check;
  switch (word) {
    case kCont: control_command(); break;
    case kDisc:
    case kCorn:
    case kBval: listing(word); break;
    case kRang: check_range_clamped(kText, c.range, kKinds, place_length, c.layer, false); break;
    case kHelp: check_help(kText.help_file); break;
    case kLayo: check_layout(arel_count() > 0, arel_draw, c.layer); break;
    case kPage: plot_new_page(); break;
    case kTop: arel_top_side_set(true); break;
    case kBott: arel_top_side_set(false); break;
    case kLaye: check_layer_command(c.layer, false, &c.range, place_length); break;
    case kLkup:
      check_switch_command(arel_leaky_upper, arel_leaky_upper_set,
                           "BOUNDARY FOR LEAKY ELEMENTS SET TO THE UPPER BOUNDARY " "OF THE AQUIFER",
                           "BOUNDARY FOR LEAKY ELEMENTS SET TO THE LOWER BOUNDARY " "OF THE AQUIFER");
      break;
    case kBox: box_command(); break;
    case kRetu: return false;
    default: check_arel_summary(); break;
  }
  return true;
}

}  // namespace

void check_arel() {
  g_arel_check.layer = layer_get_current();
  check_module_loop(kText, &g_arel_check.range, kTable, banner, run);
}

void check_arel_reset() { g_arel_check = ArelCheck{}; }
