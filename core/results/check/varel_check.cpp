// VARE and MLAR in CHECK: the varel check module.  It works on one layer,
// one boundary and a range of list positions of one varel kind: listings
// of positions, boundary values, strengths, discharges and polygons, the
// control-point check of the range, the summary, contour discharges, the
// leakage inside a polygon, diagnostic values of the side functions, and
// the closed form of a leaky strip to compare a varel model with.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "check/check_range_order.h"
#include "check/varel_check.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "draw/plot_device.h"
#include "framework/core_state.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"
#include "varel/varel.h"
#include "varel/varel_internal.h"
#include "varel/varel_kernels.h"
#include "varel/varel_tables.h"

namespace {

// Runs an interactive command loop: check_varel takes the current layer, derives the boundary
// indices from it and hands the range, the word table, banner and run to check_module_loop. Most
// listings follow one path, from a kind and list position in g_module through element_at to a
// varel or constant entry, and from there to its contour, strength and geometry. The commands
// share g_module, the varel settings and the strip parameters, so RANG has to precede the range
// listings and PARA the strip values. TOP, BOTT and LKUP change just the settings; the indices
// derived from them follow when update_boundaries next runs.
constexpr CheckModuleText kText = {"check#varel#", "+++ILLEGAL OR MISSING PARAMETERS IN VAREL-CHECK+++",
                                   "+++ILLEGAL COMMAND IN VAREL-CHECK++", "TvVaChck.hlp", "VARELS",
                                   "SUMM BASI BVAL LKUP INPU POLY DENS CAPG PARA APOT ALEA ADIS AHEA FAR JUMP "
                                   "TEST EXAM LZER"};
// The order is part of the program: the n-th word here answers to the value n in Word, and run
// switches on that value. A new command has to be put at the same place in both, with RETU last.
constexpr const char* kTable =
    "SUMM CONT DISC BASI BVAL RANG HELP LAYO PAGE TOP BOTT LAYE LKUP STRE INPU POLY DENS CAPG CDIS PARA APOT "
    "ALEA ADIS AHEA FAR JUMP TEST EXAM PLEA LZER RETU $";
// Checked while compiling, so a word spelled differently in the two strings stops the build. It
// does not compare the table with the enum Word; that order has to be kept by hand.
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
enum Word {
  kSumm = 1, kCont, kDisc, kBasi, kBval, kRang, kHelp, kLayo, kPage, kTop, kBott, kLaye, kLkup, kStre, kInpu,
  kPoly, kDens, kCapg, kCdis, kPara, kApot, kAlea, kAdis, kAhea, kFar, kJump, kTest, kExam, kPlea, kLzer, kRetu
};
// Same order as Kind, starting at 1. The numbers also go unchanged into VarelCheckRange::kind and
// select the row of titles in kind_title, so a kind cannot be moved in one place alone.
constexpr const char* kKinds = "GIVE RESI MRES LEAK CONS STOR $";
enum Kind { kGiven = 1, kResist, kMresist, kLeaky, kConstant, kStorage };

// The state lives on between two entries of the module: check_varel replaces the layer and the
// boundary indices, while range, point and cumulative leakage stay until a command or
// check_varel_reset changes them.
struct VarelCheckModule {
  int layer = 1;
  CheckRange range;  // type: the kind; start, end: list positions
  int boundary = 1;  // 1 top, 2 bottom of the layer
  // An index of its own, not the 1 or 2 of boundary: the leaky lists are stored by the boundary
  // between two layers, and n stands for the one between layers n and n+1.
  int leaky = 1;     // the separating boundary of the leaky kind
  // The sum over the PLEA commands so far; LZER sets it back to zero.
  double cumulative_leakage = 0.0;
  PointDp point;     // the last point of CAPG, DENS or TEST
  // EXAM: read and kept; the given-strength potential does not take them
  // up.
  int exam_varel = 0, exam_side = 0;
  bool exam_on = false;
} g_module;

std::string e13(double v) { return fmt_e(v, 13, 5, 1); }
std::string d13(double v) { return fmt_d(v, 13, 5, 1); }
float sp(double v) { return static_cast<float>(v); }

// The boundary and the leaky boundary follow the module layer and the two
// switches of the varel input.
void update_boundaries() {
  const VarelSettings& s = vset();
  const int L = g_module.layer;
  g_module.boundary = s.top ? 1 : 2;
  if (s.lkup)
    g_module.leaky = L > 1 ? L - 1 : 1;
  else
    g_module.leaky = L < kVarelLayers ? L : L - 1;
}

// The number of elements of a kind for the module layer and boundaries.
int kind_count(int kind) {
  const VarelTables& t = vt();
  const int L = g_module.layer, B = g_module.boundary;
  switch (kind) {
    case kGiven: return t.given_count[L][B];
    case kResist: return t.resist_count[L][B];
    case kMresist: return t.mresist_count[L][B];
    case kLeaky: return t.leaky_count[g_module.leaky];
    case kConstant: return t.const_count[L][B];
    default: return t.storage_count[L];
  }
}

// The varel (for the constant kind: the constant entry) at list position p.
int element_at(int kind, int p) {
  const VarelTables& t = vt();
  const int L = g_module.layer, B = g_module.boundary;
  switch (kind) {
    case kGiven: return t.jmlptrs[L][B][p];
    case kResist: return t.jmlptrr[L][B][p];
    case kMresist: return t.jmlptrmr[L][B][p];
    case kLeaky: return t.jmlptrl[g_module.leaky][p];
    case kConstant: return t.jmlptrsc[L][B][p];
    default: return t.storage_list[L][p];
  }
}

// Needed because v counts in two different tables; the same number means one contour as a varel
// and possibly another as a constant entry.
int contour_of(int kind, int v) { return kind == kConstant ? vt().jmlcontc[v] : vt().jmlcont[v]; }

std::string label_of(int kind, int v) {
  // The label is taken as a field of exactly 16 characters, so it needs no terminating zero.
  return check_label(std::string_view(kind == kConstant ? vt().const_label[v] : vt().label[v], 16));
}

// The positions of the range, ended at the kind's count (a TOP, BOTT or
// LKUP since the last RANG may have left fewer elements).
template <class Visit>
void for_each_position(Visit visit) {
  const int last = std::min(g_module.range.end, kind_count(g_module.range.type));
  // laye marks a lost start with 0, while the lists begin at 1; the lower limit keeps entry 0 from
  // being read.
  for (int p = std::max(g_module.range.start, 1); p <= last; ++p)
    if (!visit(p, element_at(g_module.range.type, p))) return;
}

void kind_title() {
  static const char* const kTitle[7][3] = {
      {"", "", ""},
      {"", "GIVEN VAREL ELEMENTS ON UPPER BOUNDARY OF LAYER ", "GIVEN VAREL ELEMENTS ON LOWER BOUNDARY OF LAYER "},
      {"", "RESISTANCE VAREL ELEMENTS ON UPPER BOUNDARY OF LAYER ",
       "RESISTANCE VAREL ELEMENTS ON LOWER BOUNDARY OF LAYER "},
      {"", "MULTI-RESISTANCE VAREL ELEMENTS ON UPPER BOUNDARY OF LAYER ",
       "MULTI-RESISTANCE VAREL ELEMENTS ON LOWER BOUNDARY OF LAYER "},
      {"", "LEAKY ELEMENT ON THE UPPER BOUNDARY OF LAYER ", "LEAKY ELEMENT ON THE LOWER BOUNDARY OF LAYER "},
      {"", "CONSTANT GIVEN ELEMENTS ON THE UPPER BOUNDARY OF LAYER ",
       "CONSTANT GIVEN ELEMENTS ON THE LOWER BOUNDARY OF LAYER "},
      {"", "STORAGE ELEMENTS IN LAYER ", "STORAGE ELEMENTS IN LAYER "}};
  const int kind = g_module.range.type;
  // The leaky kind takes its wording from the lkup switch, because its boundary does not follow
  // TOP and BOTT. Row 0 and column 0 of the titles are fillers that let kind and side index from
  // 1.
  const int side = kind == kLeaky ? (vset().lkup ? 1 : 2) : g_module.boundary;
  msg_text(kMsgOutput, kTitle[kind][side] + fmt_i(g_module.layer, 4));
}

void banner() {
  // Derives the indices before the menu appears, so a TOP, BOTT or LKUP given earlier is in force
  // for the commands that follow.
  update_boundaries();
  msg_put(1, "\\\\\\  MODULE=CHECK; LAYER=" + fmt_i(g_module.layer, 4) + "   LEVEL=2    ROUTINE=VAREL CHECK       ///");
  msg_put(2, "<SUMMARY><LAYER>(NR)<TOP><BOTTOM><LKUP>(<ON>/<OFF>)<CONTROL><HELP><RETURN>");
  msg_put(3, "<RANGE>(<GIVEN>/<RESIS>/<MRESIS>/<LEAK>/<CONSTANT><STORAGE>,NR1)[NR2]");
  msg_put(4, "<DISCHARGE><BVAL><POLYGON><CDIS>(POLY 1)[POLY 2]<STRENGTHS>");
  msg_put(5, "<BASIS><PLEAK>(POLYKEY)<LZERO><FAR>(POINT NR,SIDE NR,CONT NR)");
  msg_write(kMsgMessage, 5);
}

void not_for_constant() { msg_text(kMsgError, "+++THIS COMMAND DOES NOT APPLY TO TYPE -CONSTANT-+++"); }

// A value the command read lies outside the varel data: the module's
// missing-parameter line at the next pass, nothing evaluated.
void refuse() { cmd_flags().missing = true; }

// ---------------------------------------------------------------------------
// Range, layer, switches
// ---------------------------------------------------------------------------

void rang() {
  int kind = 0;
  cmd_match_keyword(kKinds, 2, kind);
  if (check_read_failed()) return;
  int nr1 = cmd_token_int(3);
  int nr2 = cmd_token_exists(4) ? cmd_token_int(4) : nr1;
  if (check_read_failed()) return;
  // The count belongs to the present layer and boundary, so the limits checked here can be out of
  // date after TOP, BOTT or LKUP; for_each_position therefore compares the end with the count
  // again.
  const int count = kind_count(kind);
  if (nr1 > count) {
    check_range_report_start(kText, count);
    if (count == 0) return;
    nr1 = count;
  }
  if (nr2 > count) {
    check_range_report_end(kText, count);
    nr2 = count;
  }
  CheckRange& r = g_module.range;
  r.type = kind;
  r.start = std::max(nr1, 1);  // list positions start at 1
  r.end = nr2;
  r.set = true;
}

// Changes the layer and then fits the existing range to the new lists. With the range 4..9, a
// layer of 6 elements leaves 4..6, while one of 3 elements sets the start to 0 and the range to
// not set, so that RANG is needed again.
void laye() {
  const int n = cmd_token_int(2);
  if (!check_read_failed()) {
    g_module.layer = aquifer_check_layer(n);
    // Must come before the kind_count below, which would otherwise combine the new layer with the
    // former leaky boundary.
    update_boundaries();
  }
  CheckRange& r = g_module.range;
  const int count = kind_count(r.type);
  if (r.start > count) r.start = 0;
  if (count < r.end) r.end = count;
  if (r.start == 0 || r.end == 0) r.set = false;
}

void lkup() {
  // Hands over one function that reads the switch and one that writes it. The setting alone
  // changes here; g_module.leaky keeps its value until update_boundaries runs.
  check_switch_command([] { return vset().lkup; }, [](bool on) { vt().settings.lkup = on; },
                       "BOUNDARY FOR LEAKY ELEMENTS SET TO THE UPPER BOUNDARY OF THE AQUIFER",
                       "BOUNDARY FOR LEAKY ELEMENTS SET TO THE LOWER BOUNDARY OF THE AQUIFER");
}

// Copies the module's selection into the block shared with the control-point check and starts that
// check in mode 2, which reads the block. The block has to be filled completely before the call.
void control() {
  if (!check_range_immediate(g_module.range)) return;
  if (g_module.range.type == kConstant) {
    not_for_constant();
    return;
  }
  VarelCheckRange& block = varel_check_range();
  block.layer = g_module.layer;
  // The field has two meanings: the separating boundary for the leaky kind, top or bottom for the
  // others.
  block.boundary = g_module.range.type == kLeaky ? g_module.leaky : g_module.boundary;
  block.kind = g_module.range.type;
  block.first = g_module.range.start;
  block.last = g_module.range.end;
  // The routine takes its arguments by reference, so variables are needed even for the two it does
  // not read.
  int mode = 2, cell = 0;
  double real = 0.0;
  check_varel_control(mode, cell, real);
}

// ---------------------------------------------------------------------------
// Listings of the range
// ---------------------------------------------------------------------------

void basis() {
  // For the constant kind the list gives entries of the constant table, and such a number would
  // pick an unrelated varel in varel_point_get.
  if (g_module.range.type == kConstant) {
    not_for_constant();
    return;
  }
  kind_title();
  for_each_position([](int p, int v) {
    const PointDp z = varel_point_get(v);
    // Points are stored in model coordinates; map_x and map_y turn them into the coordinates shown
    // to the user.
    msg_text(kMsgOutput, "NR " + fmt_i(p, 4) + " X,Y " + e13(sp(map_x(z.real()))) + e13(sp(map_y(z.imag()))) + " " +
                             label_of(g_module.range.type, v));
    return true;
  });
}

// The strength that turns into the discharge of varel v of contour K.
double varel_discharge(int v, int K) {
  const VarelTables& t = vt();
  if (t.constant_flag[v]) return varel_contour_strength_get(K) * varel_contour_area_get(K);
  return varel_strength_get(v) * varel_point_r_integral_get(varel_point_index(t.jmlzmptrptr[v], K));
}

// Also serves BVAL, STRE and DENS when the kind is constant, since those entries carry a strength
// and an area but no point data. The running sum starts at zero on each call and covers the listed
// positions alone.
void discharges() {
  kind_title();
  float sum = 0.0f;
  const int kind = g_module.range.type;
  for_each_position([&](int p, int v) {
    const int K = contour_of(kind, v);
    if (kind == kConstant) {
      const double strength = varel_const_strength_get(v);
      // Rounded to single precision before it is added, so QSUM accumulates the same figures that
      // appear in the Q column.
      const float q = sp(strength * varel_contour_area_get(K));
      sum += q;
      msg_text(kMsgOutput, "NR,STR,Q,QSUM " + fmt_i(p, 4) + " " + e13(strength) + e13(q) + e13(sum) + " " +
                               label_of(kind, v));
    } else {
      const float q = sp(varel_discharge(v, K));
      sum += q;
      msg_text(kMsgOutput, "NR,Q,QSUM " + fmt_i(p, 4) + " " + e13(q) + e13(sum) + " " + label_of(kind, v));
    }
    return true;
  });
}

void boundary_values() {
  // run calls this command without a range test of its own, so the test stands here; without a
  // range nothing is written.
  if (!g_module.range.set) return;
  const int kind = g_module.range.type;
  if (kind == kConstant) {
    discharges();
    return;
  }
  kind_title();
  const VarelTables& t = vt();
  for_each_position([&](int p, int v) {
    const std::string label = label_of(kind, v);
    // The flag belongs to the contour, so all varels of one contour are treated alike.
    const bool estimation = t.extra_term_flag[t.jmlcont[v]];
    switch (kind) {
      case kGiven:
        msg_text(kMsgOutput, "NR,STRENGTH/UNIT AREA " + fmt_i(p, 4) + e13(varel_given_strength_get(v)) + " " + label);
        return true;
      case kResist:
        if (estimation) {
          msg_text(kMsgOutput, "POINT USED FOR PARAMETER OPTIMIZATION");
          return true;
        }
        msg_put(1, "NR,RESIST,HEAD,THICK " + fmt_i(p, 4) + e13(sp(varel_resistance_get(v, 1))) +
                       e13(sp(varel_head_get(v, 1))) + e13(sp(varel_thickness_get(v))));
        msg_put(2, std::string(25, ' ') + label);
        msg_write(kMsgOutput, 2);
        return true;
      case kMresist:
        msg_put(1, "NR,RESIST1,RESIST2     " + fmt_i(p, 4) + e13(sp(varel_resistance_get(v, 1))) +
                       e13(sp(varel_resistance_get(v, 2))) + " " + label);
        msg_put(2, "   HEAD1  ,HEAD2           " + e13(sp(varel_head_get(v, 1))) + e13(sp(varel_head_get(v, 2))));
        msg_put(3, "   SEP.HEAD,THICKNESS      " + e13(sp(varel_mres_extra_get(v))) + e13(sp(varel_thickness_get(v))));
        msg_write(kMsgOutput, 3);
        return true;
      case kLeaky:
        if (estimation) {
          msg_text(kMsgOutput, "POINT USED FOR PARAMETER OPTIMIZATION");
          return false;
        }
        msg_text(kMsgOutput, "NR,RESISTIVITY,POROSITY " + fmt_i(p, 4) + e13(sp(varel_resistance_get(v, 1))) +
                                 e13(sp(varel_porosity_get(v))) + " " + label);
        return true;
      default: {
        if (estimation) {
          msg_text(kMsgOutput, "POINT USED FOR PARAMETER OPTIMIZATION");
          return false;
        }
        // A step or record beyond the storage tables lists zeros.
        const int W = time_get_step(), X = t.storage_record[g_module.layer][p];
        const bool in = W >= 0 && W <= kVarelStepCapacity && X >= 1 && X <= kVarelRecordCapacity;
        msg_put(1, "NR,TIMESTEP,SPECIFIC YIELD,GIVEN EXTR. RATE ");
        msg_put(2, fmt_i(p, 4) + fmt_i(W, 4) + d13(in ? t.storage_yield[W][X] : 0.0) +
                       d13(in ? t.storage_rate[W][X] : 0.0) + " " + label);
        msg_write(kMsgOutput, 2);
        return true;
      }
    }
  });
}

void strengths() {
  if (g_module.range.type == kConstant) {
    discharges();
    return;
  }
  kind_title();
  for_each_position([](int p, int v) {
    const PointDp z = varel_point_get(v);
    const int K = vt().jmlcont[v];
    // Makes the same choice as varel_discharge: a varel flagged as constant has its strength
    // stored with the contour, not with the point.
    const double strength = vt().constant_flag[v] ? varel_contour_strength_get(K) : varel_strength_get(v);
    msg_put(1, "PT NR    " + fmt_i(p, 4) + " X,Y " + e13(sp(map_x(z.real()))) + e13(sp(map_y(z.imag()))));
    msg_put(2, "STRENGTH " + e13(strength) + label_of(g_module.range.type, v));
    msg_write(kMsgOutput, 2);
    return true;
  });
}

// The contour of position's element when it is one of the contours; else
// the POLY error line (false).
bool contour_known(int K) {
  const int total = vt().contour_total;
  if (K >= 1 && K <= total) return true;
  msg_text(kMsgError, "+++THERE ARE ONLY " + fmt_i(total, 4) + " POLYGONS, PLEASE RE-ENTER+++");
  return false;
}

// Writes a polygon once for a run of neighbouring list positions that share it. Polygons 4, 4, 7,
// 7, 4 are listed as 4, 7, 4, because only the one before is remembered.
void polygons() {
  const int kind = g_module.range.type;
  // No polygon has this number, so the first element is listed whatever its polygon is.
  int previous = -1;
  for_each_position([&](int, int v) {
    const int K = contour_of(kind, v);
    if (!contour_known(K)) return false;
    const int n = vt().jmlbnptrcont[K];
    if (n == previous) return true;
    previous = n;
    const int sides = bn_vertex_count(n);
    const double strength = varel_contour_strength_get(K);
    msg_text(kMsgOutput, vt().extra_term_flag[K]
                             ? "POLYGON NR " + fmt_i(K, 5) + "; (PAR.EST.) NR SIDES " + fmt_i(sides, 5) +
                                   " STRENGTH " + e13(strength)
                             : "POLYGON NUMBER " + fmt_i(K, 5) + "; NUMBER OF SIDES " + fmt_i(sides, 5) +
                                   " STRENGTH " + e13(strength));
    for (int k = 1; k <= sides; ++k) {
      const PointSp z = bn_vertex_sp(k, n);
      msg_text(kMsgOutput, "NODE NR " + fmt_i(k, 5) + " X " + e13(map_x(z.real())) + " Y " + e13(map_y(z.imag())) + "  " +
                               std::string(bn_vertex_label(k, n)));
    }
    return true;
  });
}

// ---------------------------------------------------------------------------
// Side-function diagnostics.  A node is the pair (point p, side s) of a
// contour; its local point (X, Y) is the varel point in the coordinates of
// the side, which runs from -1 to 1.
// ---------------------------------------------------------------------------

// The node of point p and side s of contour q, 0 when there is none.
int node_of(int p, int s, int q) {
  const VarelTables& t = vt();
  // Point and side are tested against the contour's own numbers first, because a side beyond the
  // last could otherwise yield the index of a different node. Callers treat 0 as absent, and
  // indices start at 1.
  if (q < 1 || q > t.contour_total || p < 1 || p > t.contour_points[q] || s < 1 || s > t.contour_sides[q]) return 0;
  const int k = varel_node_index(p, s, q);
  return k >= 1 && k <= t.node_total ? k : 0;
}

// Evaluates the root term of each side of the varel's contour at the query point. The point last
// used goes in as the starting value and the result is stored again, also for the constant kind,
// which then lists its discharges.
void densities() {
  const int kind = g_module.range.type;
  PointDp P = g_module.point;
  cmd_get_query_point_dp(P, 2);
  g_module.point = P;
  if (kind == kConstant) {
    discharges();
    return;
  }
  for_each_position([&](int, int v) {
    const int K = contour_of(kind, v);
    if (!contour_known(K)) return false;
    const int n = vt().jmlbnptrcont[K], p = vt().jmlzmptrptr[v];
    for (int j = 1; j <= bn_vertex_count(n); ++j) {
      const int q = node_of(p, j, K);
      if (q == 0) continue;
      // Brings the point into the coordinates of side j, where the side's ends lie at -1 and 1.
      // The last side asks for vertex count + 1, so bn_vertex has to close the polygon there.
      const PointDp Z = num_line_local(P, bn_vertex(j, n), bn_vertex(j + 1, n));
      const PointDp D = varel_root_term(Z, q, j, K);
      msg_put(1, "COLL.PT.NR: " + fmt_i(v, 6) + " POLYGON NR: " + fmt_i(K, 4) + " SIDE NR: " + fmt_i(j, 4));
      msg_put(2, "X,Y: " + d13(Z.real()) + d13(Z.imag()));
      msg_put(3, "DENSITY: " + d13(D.real()) + d13(D.imag()));
      msg_write(kMsgOutput, 3);
    }
    return true;
  });
}

// |p - q|^3 / (9 P), P the perimeter of contour K's polygon.
double r3_term(PointDp p, PointDp q, int K) {
  // std::norm gives the squared distance, so d times its root is the cube. A distance of 3 and a
  // perimeter of 12 give 9 * 3 / (9 * 12) = 0.25.
  const double d = std::norm(p - q);
  return 0.1111111111111111 * d * std::sqrt(d) / bn_perimeter(vt().jmlbnptrcont[K]);
}

void capg() {
  PointDp P = g_module.point;
  cmd_get_query_point_dp(P, 2);
  g_module.point = P;
  const int kind = g_module.range.type;
  if (kind == kConstant) {
    not_for_constant();
    return;
  }
  for_each_position([&](int, int v) {
    const int K = contour_of(kind, v);
    if (!contour_known(K)) return false;
    // The calculation uses model coordinates for both points; the mapping applies to the printed
    // coordinates alone.
    msg_put(1, "COLL.PT.NR: " + fmt_i(v, 6) + " X,Y: " + d13(map_x(P.real())) + d13(map_y(P.imag())));
    msg_put(2, "G: " + e13(r3_term(P, varel_point_get(v), K)));
    msg_write(kMsgOutput, 2);
    return true;
  });
}

// The discharge of contour K: its constant entry, or its points' strengths
// times their weights plus its constant part.
float contour_discharge(int K) {
  const VarelTables& t = vt();
  // Entry numbers start at 1, so 0 means that the contour has no constant entry and the sum over
  // its points applies.
  const int e = t.jmladconstcont[K];
  if (e != 0) return sp(varel_const_strength_get(e) * varel_contour_area_get(K));
  float q = 0.0f;
  for (int i = 1; i <= t.contour_points[K]; ++i) {
    const int point = varel_point_index(i, K);
    // Two numberings meet here: the weight belongs to the contour point, the strength to the varel
    // which that point refers to.
    q += sp(varel_strength_get(t.jmladdelcont[point]) * varel_point_r_integral_get(point));
  }
  return q + sp(varel_contour_strength_get(K) * varel_contour_area_get(K));
}

// Works on contour numbers, independent of the range and its kind. With 10 contours, 3 alone lists
// contour 3, 8 to 12 is refused for its end, and 6 to 4 is reported as out of order.
void contour_discharges() {
  const int nr1 = cmd_token_int(2);
  const int nr2 = cmd_token_exists(3) ? cmd_token_int(3) : nr1;
  if (check_read_failed()) return;
  const int N = vt().contour_total;
  if (nr1 > N || nr1 < 1) {
    msg_text(kMsgError, "+++STARTING ADDRESS OUT OF RANGE; THERE ARE ONLY " + fmt_i(N, 6) + " POLYGONS+++");
  } else if (N < nr2) {
    msg_text(kMsgError, "+++END ADDRESS OUT OF RANGE; THERE ARE ONLY " + fmt_i(N, 6) + " POLYGONS+++");
  } else if (nr2 < nr1) {
    check_range_report_order(nr1, nr2);
  } else {
    msg_text(kMsgOutput, "  POLYGON NR.  DISCHARGE    CUMULATIVE DISCHARGE ");
    float sum = 0.0f;
    for (int K = nr1; K <= nr2; ++K) {
      const float q = contour_discharge(K);
      sum += q;
      msg_text(kMsgOutput, fmt_i(K, 6) + std::string(7, ' ') + e13(q) + e13(sum));
    }
  }
}

// ---------------------------------------------------------------------------
// The leaky strip
// ---------------------------------------------------------------------------

void para() {
  float v[8];
  // The eight values stand in tokens 2 to 9, in the order in which check_strip_set takes them.
  for (int i = 0; i < 8; ++i) v[i] = cmd_token_real(i + 2);
  // Parameters without a finite strip (no width, no resistance, or a strip
  // too wide for single precision) are refused; the former ones stay.
  const CheckStripParams kept = check_strip_params();
  check_strip_set(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  const CheckStripParams& p = check_strip_params();
  const float s = p.lambda > 0.0f ? check_sinh(p.width / p.lambda) : 0.0f;
  // Written as a negated condition so that a NaN is refused too, since comparisons with it are
  // false. A float holds sinh(u) up to about u = 89; a width of 2000 with lambda = 20 gives u =
  // 100 and is turned down.
  if (!(p.width > 0.0f && p.lambda > 0.0f && std::isfinite(p.lambda) && std::isfinite(s) && s > 0.0f)) {
    check_strip_params() = kept;
    refuse();
  }
}

void strip_value(int word) {
  const float x = cmd_token_real(2), y = cmd_token_real(3);
  // Lambda is zero after a reset and para restores the former set on refusal, so a positive lambda
  // shows that a usable strip was stored. It also protects the closed form from a division by
  // zero.
  if (!(check_strip_params().lambda > 0.0f)) {  // no PARA yet
    refuse();
    return;
  }
  const char* head = nullptr;
  float value = 0.0f;
  switch (word) {
    case kApot: head = "RX,RY,RPOT "; value = check_strip_potential(x); break;
    case kAlea: head = "RX,RY,RLEAK "; value = check_strip_leakage(x); break;
    case kAdis: head = "RX,RY,RDIS "; value = check_strip_discharge(x); break;
    default: head = "RX,RY,RHEAD "; value = check_strip_head(x); break;
  }
  msg_text(kMsgOutput, head + e13(x) + e13(y) + e13(value));
}

// ---------------------------------------------------------------------------
// Far field, jumps, tests
// ---------------------------------------------------------------------------

void far_field() {
  const VarelSettings& s = vset();
  msg_put(1, "FAR-FIELD DATA VARELS WITHOUT CONSTANT TERM:");
  msg_put(2, "DIMENSIONLESS DISTANCE: " + e13(sp(s.far_radius)));
  msg_put(3, "NR. OF TERMS:           " + fmt_i(s.far_terms, 6));
  msg_put(4, "MAXIMUM NUMBER OF TERMS " + fmt_i(kVarelFarTermsMax, 6));
  msg_put(5, "ZMMAX                   " + e13(sp(s.zm_far_radius)));
  msg_write(kMsgOutput, 5);
  if (!cmd_token_exists(2)) return;
  const int point = cmd_token_int(2), side = cmd_token_int(3), cont = cmd_token_int(4);
  if (check_read_failed()) return;
  const int q = node_of(point, side, cont);
  if (q == 0) {
    refuse();
    return;
  }
  const PointDp node = varel_node_local_get(q);
  msg_text(kMsgOutput, "POINT " + fmt_i(point, 6) + " SIDE " + fmt_i(side, 6) + " POLYGN " + fmt_i(cont, 6) +
                           "CTR PT " + e13(sp(node.real())) + e13(sp(node.imag())));
  for (int term = 1; term <= s.far_terms; ++term) {
    const PointDp f = varel_node_coef_get(term, q), a = varel_node_coef_p_get(term, q),
                  b = varel_node_coef_q_get(term, q);
    msg_text(kMsgOutput, "TERM " + fmt_i(term, 6) + " FF COEFFICIENT " + e13(sp(f.real())) + e13(sp(f.imag())));
    msg_text(kMsgOutput, "TERM " + fmt_i(term, 6) + " AN COEFFICIENT " + e13(sp(a.real())) + e13(sp(a.imag())));
    msg_text(kMsgOutput, "TERM " + fmt_i(term, 6) + " BN COEFFICIENT " + e13(sp(b.real())) + e13(sp(b.imag())));
  }
}

// The potential of side `side` of the varel at point p of contour 1, at the
// local point Z of that side.  0 while the varels are not set up.
PointDp side_omega(PointDp Z, int p, int side) {
  const VarelTables& t = vt();
  if (!vstate().derived_valid || (vset().approx_mode && !vwork().allocated)) return {};
  const int n = t.jmlbnptrcont[1];
  const PointDp z1 = bn_vertex(side, n), z2 = bn_vertex(side + 1, n);
  // Maps the local point back to the plane: Z = -1 gives z1, 0 the midpoint and 1 gives z2. On a
  // side from 0 to 10, Z = 0.5 becomes 7.5.
  const PointDp z = z1 + 0.5 * (Z + 1.0) * (z2 - z1);
  return varel_side_potential(z, t.jmladdelcont[varel_point_index(p, 1)], side, 1, varel_work_gather(p, 1));
}

// Takes the potential just above the side minus that just below it, at the same place along it.
// The lift is in local units, so the true offset is 1e-8 times half the side's length.
PointDp omega_jump(PointDp Z, int p, int side) {
  const PointDp lift(0.0, 1.0e-8);
  return side_omega(Z + lift, p, side) - side_omega(Z - lift, p, side);
}

std::string d13pair(PointDp z) { return d13(z.real()) + d13(z.imag()); }

void jumps() {
  const int point = cmd_token_int(2), side = cmd_token_int(3);
  const int q = node_of(point, side, 1);
  if (q == 0) {
    refuse();
    return;
  }
  const PointDp node = varel_node_local_get(q);
  // Just inside the ends of the side at -1 and 1, so the jump is taken across the side itself and
  // not at a corner.
  const PointDp left(-0.99, 0.0), right(0.99, 0.0);
  msg_text(kMsgOutput, "IPOINT,IADZM,ISIDE,ICONT" + fmt_i(point, 6) + fmt_i(q, 6) + fmt_i(side, 6) + fmt_i(1, 6));
  msg_text(kMsgOutput, "IADZM,PZM" + fmt_i(q, 6) + d13pair(node));
  msg_text(kMsgOutput, "PJUMPOMLEFT" + d13pair(omega_jump(left, point, side)));
  msg_text(kMsgOutput, "PJUMPOMRIGHT" + d13pair(omega_jump(right, point, side)));
  msg_text(kMsgOutput, "PDENSLEFT" + d13pair(varel_root_term(left, q, side, 1)));
  msg_put(1, "PDENSRIGHT" + d13pair(varel_root_term(right, q, side, 1)));
  msg_put(2, "");
  msg_put(3, "");
  msg_write(kMsgOutput, 3);
  msg_text(kMsgOutput, "PDENSNOMULEFT" + d13pair(varel_root_term(left, q, side, 1)));
  msg_text(kMsgOutput, "PDENSNOMURIGHT" + d13pair(varel_root_term(right, q, side, 1)));
  msg_put(1, "PH*L,PHI*R" + d13(r3_term(left, node, 1)) + d13(r3_term(right, node, 1)));
  msg_put(2, "");
  msg_put(3, "");
  msg_write(kMsgOutput, 3);
}

// The root-transform variable of the node at the local point Z:
// (Z - X) + sqrt((Z - X)^2 + Y^2).
PointDp zeta(PointDp Z, PointDp node) {
  const PointDp b = Z - node.real();
  return b + std::sqrt(b * b + node.imag() * node.imag());
}

void test_point() {
  const int iad = cmd_token_int(2), side = cmd_token_int(3);
  // Typed directly in the local coordinates of the side, unlike the query point of CAPG and DENS.
  PointDp Z(cmd_token_double(4), cmd_token_double(5));
  g_module.point = Z;
  const int q = node_of(iad, side, 1);
  if (q == 0) {
    refuse();
    return;
  }
  const PointDp node = varel_node_local_get(q);
  const double ksi1 = varel_node_root_start_get(q), ksi2 = varel_node_root_end_get(q);
  const PointDp z = zeta(Z, node);
  // A root limit of zero or less is shown with the logarithm 0, which keeps infinities and NaN out
  // of the listing.
  auto log_or_zero = [](double v) { return v > 0.0 ? std::log(v) : 0.0; };
  msg_text(kMsgOutput, "IAD,ISIDE,ICONT" + fmt_i(iad, 6) + fmt_i(side, 6) + fmt_i(1, 6));
  msg_text(kMsgOutput, "PZ" + d13(Z.real()));
  msg_text(kMsgOutput, "PZM" + d13(node.real()));
  msg_text(kMsgOutput, "DKSI1,DKSI2" + d13(ksi1) + d13(ksi2));
  msg_text(kMsgOutput, "DLOGKSI1,DLOGKSI2" + d13(log_or_zero(ksi1)) + d13(log_or_zero(ksi2)));
  msg_text(kMsgOutput, "PJUMPZETA" + d13pair(z == PointDp() ? PointDp() : std::log(z)));
  msg_text(kMsgOutput, "PJUMPOMEGA" + d13pair(omega_jump(Z, iad, side)));
}

void examine() {
  g_module.exam_varel = cmd_token_int(2);
  g_module.exam_side = cmd_token_int(3);
  g_module.exam_on = cmd_token_int(4) == 1;
}

// ---------------------------------------------------------------------------
// Strength entry and polygon leakage
// ---------------------------------------------------------------------------

void input_strength() {
  const int nr = cmd_token_int(2);
  const double value = cmd_token_double(3);
  if (check_read_failed()) return;  // nothing stored that was not read
  const VarelTables& t = vt();
  bool changed = false;
  if (nr > 0) {
    if (nr > t.count || t.jmltype[nr] != kVarelGiven) return refuse();
    changed = varel_given_strength_get(nr) != value;
    varel_given_strength_set(nr, value);
  } else {
    if (t.const_total < 1) return refuse();
    changed = varel_const_strength_get(1) != value;
    varel_const_strength_set(1, value);
  }
  // Another strength is a change of the model; the same one typed again
  // is none (the set-up runs all the same and keeps the solved strengths).
  if (changed) varel_mark_changed();
  // Comes after the mark, so that the set-up already sees whether the model has changed.
  varel_prepare_with_core_work();
}

void polygon_leakage() {
  if (!cmd_token_exists(2)) {
    cmd_flags().missing = true;
    return;
  }
  int polygon = 0;
  bn_read_polygon_key(2, polygon);
  if (polygon < 1) return;  // not found (the illegal flag reports it)
  const double total = varel_contour_flow_in_polygon(polygon).real();
  // Each command adds, so the same polygon asked for twice counts twice: leakages of 2.5 and 1.5
  // show a cumulative value of 4.0.
  g_module.cumulative_leakage += total;
  msg_text(kMsgOutput, "POLY NR,TOT.LEAK,CUM.LEAK" + fmt_i(polygon, 6) + fmt_d(total, 20, 12, 1) +
                           fmt_d(g_module.cumulative_leakage, 20, 12, 1));
}

// Both counts matter, because a model may hold constant entries without a single varel and still
// has something to draw.
bool has_varels() { return vt().count > 0 || vt().const_total > 0; }

// Returns false for RETU and true for the other commands. DISC, BASI, STRE, POLY and DENS are
// guarded here by the range test; CONT and BVAL make their own.
bool run(int word) {
  CheckRange& r = g_module.range;
  switch (word) {
    case kSumm: check_varel_summary(); break;
    case kCont: control(); break;
    case kDisc: if (check_range_deferred(r)) discharges(); break;
    case kBasi: if (check_range_deferred(r)) basis(); break;
    case kBval: boundary_values(); break;
    case kRang: rang(); break;
    case kHelp: check_help(kText.help_file); break;
    case kLayo: check_layout(has_varels(), varel_draw, g_module.layer); break;
    case kPage: plot_new_page(); break;
    case kTop: vt().settings.top = true; break;
    case kBott: vt().settings.top = false; break;
    case kLaye: laye(); break;
    case kLkup: lkup(); break;
    case kStre: if (check_range_deferred(r)) strengths(); break;
    case kInpu: input_strength(); break;
    case kPoly: if (check_range_deferred(r)) polygons(); break;
    case kDens: if (check_range_deferred(r)) densities(); break;
    case kCapg: capg(); break;
    case kCdis: contour_discharges(); break;
    case kPara: para(); break;
    case kApot: case kAlea: case kAdis: case kAhea: strip_value(word); break;
    case kFar: far_field(); break;
    case kJump: jumps(); break;
    case kTest: test_point(); break;
    case kExam: examine(); break;
    case kPlea: polygon_leakage(); break;
    case kLzer: g_module.cumulative_leakage = 0.0; break;
    default: return false;  // RETU
  }
  return true;
}

}  // namespace

void check_varel_reset() {
  // Clears the range and the cumulative leakage together. The zero lambda set below makes the
  // strip commands refuse until PARA is given again.
  g_module = VarelCheckModule{};
  check_varel_control_reset();
  check_strip_params() = CheckStripParams{};
}

void check_varel() {
  // The layer is taken afresh at each entry, while the range may stem from an earlier visit to
  // another layer; for_each_position cuts it to the lists that now apply.
  g_module.layer = layer_get_current();
  update_boundaries();
  check_module_loop(kText, &g_module.range, kTable, banner, run);
}
