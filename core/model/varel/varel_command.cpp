// VARE, MLAR: the varel command module.  Settings of the varel
// computation, the layer and boundary of the entry, contours (POLY), the
// element loops per kind, draw switches, parameter estimation, the
// transfer of computed resistances to the aquitard data (PUTA), reset and
// return (which runs the set-up when the model changed).
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "density/density.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "framework/module_loop.h"
#include "varel/varel.h"
#include "varel/varel_elements.h"
#include "varel/varel_entry.h"
#include "varel/varel_internal.h"

namespace {

constexpr const char* kMainTable1 = "GIVE RESI MRES LEAK HELP RMLT FTER DRAW RETU RESE COMM BOTT TOP LKUP THIC PORO LAYE SBFA $";
constexpr const char* kMainTable2 = "POLY FAR TERM ROOT FCTE CFAR ZMFA NODE DELT FZMT APPR APTE OVER EXTR EXAC PARE PUTA STOR $";
enum Word {
  kGive = 1, kResi, kMresist, kLeak, kHelp, kRmlt, kFter, kDraw, kRetu, kRese, kComm, kBott, kTop, kLkup, kThic, kPoro,
  kLaye, kSbfa,
  kPoly, kFar, kTerm, kRoot, kFcte, kCfar, kZmfa, kNode, kDelt, kFzmt, kAppr, kApte, kOver, kExtr, kExac, kPare,
  kPuta, kStor,
};
static_assert(cmd_keyword_count(kMainTable1) == kSbfa, "the keyword table and its words agree");
static_assert(cmd_keyword_count(kMainTable1) + cmd_keyword_count(kMainTable2) == kStor, "the keyword table and its words agree");
constexpr const char* kDrawTable = "GIVE RESI MRES LEAK STOR OFF ON $";
// The kinds' words are their kinds (VarelKind): 1..4 have a top and a
// bottom switch each, storage one (the last); OFF and ON follow.
enum DrawWord { kDrawStorage = int{kVarelStorage}, kDrawOff, kDrawOn };
static_assert(cmd_keyword_count(kDrawTable) == kDrawOn && 2 * (kDrawStorage - 1) + 1 == kVarelDrawSwitches,
              "the keyword table and its words agree");
constexpr const char* kPlaceTable = "TOP BOTT ALL $";
enum DrawPlace { kPlaceTop = 1, kPlaceBottom, kPlaceAll };
static_assert(cmd_keyword_count(kPlaceTable) == kPlaceAll, "the keyword table and its words agree");

// The module's state: kept between calls except where marked per call.
struct VarelModule {
  int layer = 1;             // per call from the core's layer; LAYE
  int entry_mode = 1;        // 1 points of the current contour, 2 keyed lines
  int kind_code = 1;         // of the element loop
  bool extra = false;        // EXTR in the current element loop
  bool change = false;       // per call: a setting the set-up reads changed
  int entered_count = 0;     // per call: varels and constant entries at entry
  // Per call: contours and estimation points at entry.  A contour that
  // holds estimation points only is set up like the others: its sides'
  // sums are made at RETURN, or the tables (and a solution file written
  // from them) hold a contour that the varels' sums leave out.
  int entered_contours = 0, entered_points = 0;
  double over = 0.0;         // OVER's value, which nothing else reads
} g_module;

int boundary() { return vset().top ? 1 : 2; }
const char* boundary_text() { return vset().top ? "top" : "bot"; }

// The separating boundary of leaky entries in the module's layer.
int leaky_boundary() {
  const int L = g_module.layer;
  if (vset().lkup) return L > 1 ? L - 1 : 1;
  return (L < kVarelLayers || L == 1) ? L : L - 1;
}
const char* leaky_text() { return vset().lkup ? "top" : "bot"; }

void banner() {
  const std::string layer = fmt_i(g_module.layer, 4);
  if (vset().approx_mode) {
    msg_put(1, "\\\\\\  Module=VAREL ELEMENT; Layer=" + layer + " Level=1, Routine:INPUT APPROXIMATE ///");
    msg_put(2, "<LAYER>(NR)<TOP><BOTTOM><LKUP>(<ON>/<OFF>)[<LRES>/<RRES>]<HELP>");
    msg_put(3, "<GIVEN>[<POLY>/<CONSTANT>[<POLY>]]<LEAK>[POLY]<RESISTANCE>[POLY]<MRES>[POLY]");
    msg_put(4, "<STORAGEVAREL>[POLY]<PUTAT><POLYGON>[/KEY]");
    msg_put(5, "<APTERMS>(N)<OVERFOLD>(N)<FAR>(FACTOR)<FTERMS>(N)NODETOL>[TOL]");
    msg_put(6, "<THICKNESS>(H)<POROSITY>(n)<HELP><RESET><RETURN>");
    msg_put(7, "<DRAW>[<GIVEN>/<RESIS>/<MRES>/<LEAK>/<STORAGE>/<ON>/<OFF>]");
    msg_put(8, "[<TOP>/<BOT>/<ALL>][<ON>/<OFF>]");
    msg_write(kMsgMessage, 8);
    return;
  }
  msg_put(1, "\\\\\\  Module=VAREL ELEMENT; Layer=" + layer + "       Level=1   Routine:INPUT      ///");
  msg_put(2, "<LAYER>(NR)<TOP><BOTTOM><LKUP>(<ON>/<OFF>)[<LRES>/<RRES>]<ROOT>(Y1,Y2)");
  msg_put(3, "<GIVEN>[<POLY>/<CONSTANT>[<POLY>]]<LEAK>[POLY]<RESISTANCE>[<POLY]<MRES>[POLY]");
  msg_put(4, "<STORAGEVAREL>[POLY]<PUTAT><POLYGON>[/KEY]");
  msg_put(5, "<THICKNESS>(H)<POROSITY>(n)<HELP><FAR>(R)<ZMFAR>(R)");
  msg_put(6, "<CFAR>(NDIST)<TERMSLI2S>(N)<RESET><RETURN><FTERMS>(N)<FCTERMS>(N)<DMLTOL>(R)");
  msg_put(7, "<DRAW>[<GIVEN>/<RESIS>/<MRES>/<LEAK>/<STORAGE>/<ON>/<OFF>]");
  msg_put(8, "[<TOP>/<BOT>/<ALL>][<ON>/<OFF>]");
  msg_write(kMsgMessage, 8);
  msg_put(1, "<FZMTERMS>(N)<NODETOL>[TOL]");
  msg_put(2, "<APPROXIMATE><EXACT>");
  msg_write(kMsgMessage, 2);
}

// The keyword of token 1 in the two tables (the second counts on from 19);
// 0 with the reader's flags when it is in neither.
int look_up() {
  int word = 0;
  cmd_match_keyword(kMainTable1, 1, word);
  if (!module_flag_set()) return cmd_flags().no_command ? 0 : word;
  if (cmd_flags().no_command) return 0;
  cmd_clear_flags();
  cmd_match_keyword(kMainTable2, 1, word);
  if (module_flag_set() || cmd_flags().no_command) return 0;
  return word + 18;
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

template <class T>
bool read_value(T& out) {
  T v{};
  if constexpr (std::is_same_v<T, int>)
    v = cmd_token_int(2);
  else
    v = cmd_token_double(2);
  if (module_parameter_failed()) return false;
  out = v;
  return true;
}

// A setting the set-up depends on changed: RETURN runs the set-up, and
// until then the derived tables no longer describe the varels.
void setting_changed() {
  g_module.change = true;
  varel_mark_changed();
}

void far_terms() {
  int n = 0;
  if (!read_value(n)) return;
  if (n > kVarelFarTermsMax) {
    msg_text(kMsgError, "+++THE MAXIMUM NUMBER OF TERMS IN THE FAR FIELD IS " + fmt_i(kVarelFarTermsMax, 6) + "+++");
    n = kVarelFarTermsMax;
  } else if (n < 3) {
    // Fewer than three terms leave no far field after the two that the
    // expansions drop.
    msg_text(kMsgError, "+++THE MINIMUM NUMBER OF TERMS IN THE FAR FIELD IS " + fmt_i(3, 6) + "+++");
    return;
  }
  vt().settings.far_terms = n;
  setting_changed();
}

void contour_far_terms() {
  int n = 0;
  if (!read_value(n)) return;
  if (n > kVarelFarTermsMax) {
    msg_put(1, "+++THE MAXIMUM NUMBER OF TERMS IN THE FAR-FIELD EXPANSION OF    THE CONSTANT");
    msg_put(2, "   COMPONENT IS " + fmt_i(kVarelFarTermsMax, 6));
    msg_write(kMsgError, 2);
    vt().settings.contour_far_terms = kVarelFarTermsMax;
    varel_mark_changed();
    return;
  }
  vt().settings.contour_far_terms = n;
  setting_changed();
}

// APTE n: degree m = n - 1 (1 for n = 1).  The summed tables and the
// blocks of a side hold degrees 2..10: other values are refused.
void approx_terms() {
  int n = 0;
  if (!read_value(n)) return;
  const int m = n == 1 ? 1 : n - 1;
  if (m < kVarelApproxDegreeMin || m > kVarelApproxDegreeMax) {
    msg_text(kMsgError, "+++THE NUMBER OF APPROXIMATION TERMS MUST LIE BETWEEN" + fmt_i(kVarelApproxDegreeMin + 1, 6) +
                            " AND" + fmt_i(kVarelApproxDegreeMax + 1, 6) + "+++");
    return;
  }
  vt().settings.approx_degree = m;
  setting_changed();
}

void node_tolerance() {
  if (!cmd_token_exists(2)) {
    msg_text(kMsgOutput, "TOLERANCE FOR NODES AS FRACTION OF LENGTH OF SIDE" + fmt_e(vset().node_tolerance, 13, 5, 1));
    return;
  }
  read_value(vt().settings.node_tolerance);
}

void root_window() {
  const double low = cmd_token_double(2);
  const double high = cmd_token_double(3);
  if (module_parameter_failed()) return;
  vt().settings.root_low = low;
  vt().settings.root_high = high;
  setting_changed();
}

void lkup() {
  if (cmd_token_exists(2)) {
    int word = 0;
    const bool on = cmd_get_onoff(word, 2);
    if (module_parameter_failed()) return;
    vt().settings.lkup = on;
  }
  msg_text(kMsgMessage, vset().lkup ? "LEAKY ELEMENTS WILL BE ENTERED AT THE UPPER BOUNDARY OF THE AQUIFER"
                                    : "LEAKY ELEMENTS WILL BE ENTERED AT THE LOWER BOUNDARY OF THE AQUIFER");
}

void estimation() {
  int word = 0;
  const bool on = cmd_get_onoff(word, 2);
  if (module_parameter_failed()) return;
  VarelState& s = vstate();
  if (!on) {
    s.estimation = false;
    return;
  }
  if (vden_layer_on(g_module.layer)) {
    msg_text(kMsgError, "+++PARAMETER ESTIMATION IS NOT SUPPORTED FOR VARIABLE DENSITY FLOW+++");
    s.estimation = false;
    return;
  }
  s.estimation = true;
}

void set_layer() {
  const int layer = cmd_token_int(2);
  if (module_parameter_failed()) return;
  g_module.layer = aquifer_layer_set_current(aquifer_check_layer(layer));
  vstate().estimation_layer = g_module.layer;
}

// ---------------------------------------------------------------------------
// Draw switches
// ---------------------------------------------------------------------------

void draw_report() {
  static const char* const kLines[kVarelDrawSwitches] = {
      "DRAWING OF GIVEN ELEMENTS ON UPPER BOUNDARY ENABLED",
      "DRAWING OF GIVEN ELEMENTS ON LOWER BOUNDARY ENABLED",
      "DRAWING OF RESISTANCE ELEMENTS ON UPPER BOUNDARY ENABLED",
      "DRAWING OF RESISTANCE ELEMENTS ON LOWER BOUNDARY ENABLED",
      "DRAWING OF MULTI-RESISTANCE ELEMENTS ON UPPER BOUNDARY ENABLED",
      "DRAWING OF MULTI-RESISTANCE ELEMENTS ON LOWER BOUNDARY ENABLED",
      "DRAWING OF LEAKY ELEMENTS ON UPPER BOUNDARY ENABLED",
      "DRAWING OF LEAKY ELEMENTS ON LOWER BOUNDARY ENABLED",
      "DRAWING OF STORAGE ELEMENTS ENABLED",
  };
  bool any = false;
  for (int i = 0; i < kVarelDrawSwitches; ++i)
    if (vset().draw[i]) {
      msg_text(kMsgMessage, kLines[i]);
      any = true;
    }
  if (!any) msg_text(kMsgMessage, "DRAWING OF VAREL ELEMENTS DISABLED");
}

// False when the command must return to the main loop without the report.
bool draw_switches() {
  bool* draw = vt().settings.draw;
  if (cmd_token_exists(2)) {
    int what = 0;
    cmd_match_keyword(kDrawTable, 2, what);
    if (module_flag_set()) return false;
    if (what == kDrawOff || what == kDrawOn) {
      for (int i = 0; i < kVarelDrawSwitches; ++i) draw[i] = what == kDrawOn;
    } else {
      int place = 0;
      cmd_match_keyword(kPlaceTable, 3, place);
      if (module_flag_set()) return false;
      int onoff = 0;
      const bool on = cmd_get_onoff(onoff, 4);
      const bool given = !module_flag_set();
      cmd_clear_flags();
      if (what == kDrawStorage) {
        if (place != kPlaceTop) msg_text(kMsgError, "+++STORAGE VARELS ARE ALWAYS ON TOP+++");
        if (place != kPlaceBottom && given) draw[kVarelDrawSwitches - 1] = on;
      } else if (given) {
        const int first = 2 * (what - 1);
        if (place != kPlaceBottom) draw[first] = on;
        if (place != kPlaceTop) draw[first + 1] = on;
      }
    }
  }
  draw_report();
  return true;
}

// ---------------------------------------------------------------------------
// Contours (POLY)
// ---------------------------------------------------------------------------

void open_contour() {
  gui_refresh_varels();
  varel_layer_set(-1);
  VarelTables& t = vt();
  if (t.contour_total >= kVarelContourCapacity) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF CONTOURS " + fmt_i(kVarelContourCapacity, 4) + " EXCEEDED+++");
    return;
  }
  int polygon = 0;
  if (cmd_token_exists(2)) {
    bn_read_polygon_key(2, polygon);
    if (module_flag_set() || polygon < 1) {
      cmd_get_filename(2);
      msg_text(kMsgError, "+++POLYGON WITH KEY " + std::string(cmd_file_name().text, 32) + " NOT FOUND+++");
      cmd_clear_flags();
      return;
    }
  } else {
    bool abandoned = true;
    poly_input(2, 1, abandoned, polygon, kVarelPolygonSides);
    if (abandoned || polygon < 1) return;
  }
  t.current_polygon = polygon;
  if (bn_vertex_count(polygon) > kVarelPolygonSides) {
    msg_text(kMsgError, "+++THE MAXIMUM NUMBER OF SIDES, " + fmt_i(kVarelPolygonSides, 4) +
                            " HAS BEEN EXCEEDED; THE ENTRY IS VOID+++");
    return;
  }
  varel_open_contour(g_module.layer, polygon);
}

// ---------------------------------------------------------------------------
// Element loops
// ---------------------------------------------------------------------------

struct LoopText {
  const char* routine;
  const char* prompt1;
  const char* prompt2;
  const char* estimation1;
  const char* estimation2;
};

const LoopText& loop_text(int kind) {
  static const LoopText kGiven{"e: VAREL GIVEN       ///", "(X,Y,DISCHARGE/UNIT AREA)[[LABEL]]<COMMAND>",
                               "(/KEY,X,Y,DISCHARGE/UNIT AREA)[[LABEL]]<COMMAND>", nullptr, nullptr};
  static const LoopText kResist{"e: VAREL RESISTANCE  ///", "(X,Y)[RESISTIVITY,HEAD][THICKNESS][[LABEL]]<EXTRA><COMMAND>",
                                "(/KEY X,Y)[RESISTIVITY,HEAD][THICKNESS][[LABEL]]<EXTRA><COMMAND>",
                                "(X,Y)[HEAD][LABEL]]<EXTRA><COMMAND>", "(/KEY X,Y)[HEAD][[LABEL]]<EXTRA><COMMAND>"};
  static const LoopText kMresist{"e:VAREL MULTI-RESIST.///", "(X,Y)<COMMAND>",
                                 "(/KEY X,Y,RES1,RES2,SEP HEAD,HEAD1,HEAD2)[THICK][[LABEL]]<EXTRA><COMMAND>", nullptr,
                                 nullptr};
  static const LoopText kLeaky{"e: AREL LEAKY         ///", "(X,Y)[RESISTIVITY,POROSITY/POROSITY][[LABEL]]<EXTRA><COMMAND>",
                               "(/KEY X,Y)[RESISTIVITY,POROSITY/POROSITY][[LABEL]]<EXTRA><COMMAND>",
                               "(X,Y)[[LABEL]]<EXTRA><COMMAND>", "(/KEY X,Y)[[LABEL]]<EXTRA><COMMAND>"};
  static const LoopText kStorage{"e: VAREL STORAGE     ///", "(X,Y)[[LABEL]]<EXTRA><COMMAND>", "(/KEY X,Y)[[LABEL]]<COMMAND>",
                                 nullptr, nullptr};
  switch (kind) {
    case kVarelGiven: return kGiven;
    case kVarelResistance: return kResist;
    case kVarelMultiResistance: return kMresist;
    case kVarelLeaky: return kLeaky;
    default: return kStorage;
  }
}

void loop_banner(int kind) {
  const LoopText& text = loop_text(kind);
  const bool estimating = vstate().estimation;
  const char* place = kind == kVarelLeaky ? leaky_text() : boundary_text();
  msg_put(1, std::string(estimating ? "\\\\\\Module=VAREL PAR.EST;" : "\\\\\\Module=VAREL ELEMENT;") + place +
                 " Layer=" + fmt_i(g_module.layer, 2) + " Level=1 Routin" + text.routine);
  const bool mode2 = g_module.entry_mode == 2;
  const char* prompt = mode2 ? text.prompt2 : text.prompt1;
  if (estimating && text.estimation1) prompt = mode2 ? text.estimation2 : text.estimation1;
  msg_put(2, prompt);
  msg_write(kMsgMessage, 2);
}

// The tables as a GIVE loop found them, for taking back its one point.
struct GiveMark {
  int count, given_total, given_count, node_total, contour_total, last_polygon;
};

GiveMark give_mark(int layer, int b) {
  const VarelTables& t = vt();
  return {t.count, t.given_total, t.given_count[layer][b], t.node_total, t.contour_total, t.last_polygon};
}

// A GIVE loop that added exactly one point takes it back with everything
// that loop added for it: counters, totals and a contour its line opened.
void take_back_single_point(const GiveMark& mark, int layer, int b) {
  VarelTables& t = vt();
  if (t.count - mark.count != 1) return;
  msg_put(1, "+++ELEMENTS OF GIVEN STRENGTH MUST HAVE MORE THAN 1 CONTROL POINT");
  msg_put(2, "THIS ENTRY HAS BEEN IGNORED+++");
  msg_write(kMsgError, 2);
  varel_given_strength_set(t.count, 0.0);
  t.count = mark.count;
  t.given_total = mark.given_total;
  t.given_count[layer][b] = mark.given_count;
  t.node_total = mark.node_total;
  t.contour_total = mark.contour_total;
  t.last_polygon = mark.last_polygon;
  // The appended point made the derived tables stale: RETU sets them up
  // again for the tables as they are now.
  g_module.change = true;
}

// The leaky elements of the lowest layer go on its top (separating
// boundary 5) when LKUP is off, those of layer 1 on its bottom when LKUP
// is on (leaky_boundary); the loop says so once, before its first element
// line.
void leaky_placement_warning(bool& warned_top, bool& warned_bottom) {
  const int layer = g_module.layer;
  const bool up = vset().lkup;
  if (layer == kVarelLayers && !up && !warned_top) {
    msg_put(1, "+++THE CURRENT LAYER NUMBER IS " + fmt_i(layer, 4) + "; LEAKY ELEMENTS CAN BE " + "ONLY AT THE TOP");
    msg_put(2, "   ELEMENTS WILL BE ENTERED AT THE TOP+++");
    msg_write(kMsgError, 2);
    warned_top = true;
  } else if (layer == 1 && up && !warned_bottom) {
    msg_put(1, std::string("+++THE CURRENT LAYER NUMBER IS 1; LEAKY ELEMENTS CAN BE ") + "ONLY AT THE BOTTOM");
    msg_put(2, "   ELEMENTS WILL BE ENTERED AT THE BOTTOM+++");
    msg_write(kMsgError, 2);
    warned_bottom = true;
  }
}

// Runs the element loop of `kind` (1..5); true when it ends on a command
// line that the main loop dispatches.
bool element_loop(int kind) {
  gui_refresh_varels();
  varel_layer_set(-1);
  VarelState& state = vstate();
  g_module.entry_mode = 1;
  g_module.kind_code = kind;
  if ((kind == kVarelGiven || kind == kVarelMultiResistance) && state.estimation) {
    msg_text(kMsgError, "+++PARAMETER ESTIMATION IS NOT SUPPORTED FOR THIS TYPE OF ELEMENT+++");
    return false;
  }
  if (cmd_token_exists(2)) {
    int word = 0;
    cmd_match_keyword(kind == kVarelGiven ? "CONS POLY $" : "POLY $", 2, word);
    if (module_flag_set()) return false;
    if (kind == kVarelGiven && word == 1) {
      g_module.kind_code = -1;
      if (cmd_token_exists(3)) {
        int poly = 0;
        cmd_match_keyword("POLY $", 3, poly);
        if (module_flag_set()) return false;
        g_module.entry_mode = 2;
      }
    } else {
      g_module.entry_mode = 2;
    }
  }
  if (g_module.entry_mode == 1 && varel_no_contours()) {
    msg_text(kMsgError, "+++A POLYGON MUST BE ENTERED PRIOR TO THIS COMMAND+++");
    return false;
  }
  const int b = kind == kVarelStorage ? 1 : boundary();
  const GiveMark mark = give_mark(g_module.layer, b);
  bool command = false;
  bool warned_top = false, warned_bottom = false;
  bool held = false;  // a command line that ended an entry, to look up
  while (true) {
    DataLine line = DataLine::command;
    if (!held) {
      loop_banner(kind);
      char first = ' ';
      line = module_data_line(first);
    }
    held = false;
    if (line == DataLine::ended) break;
    if (line == DataLine::command) {
      const int word = look_up();
      if (word == kDelt) continue;
      if (word == kExtr && kind != kVarelGiven) {
        int onoff = 0;
        g_module.extra = cmd_get_onoff(onoff, 2);
        cmd_clear_flags();
        continue;
      }
      // In estimation mode with EXTR, LAYE names the layer whose measured
      // heads the points take, in the resistance and the leaky loop alike;
      // the loop goes on.
      if (word == kLaye && (kind == kVarelResistance || kind == kVarelLeaky) && state.estimation && g_module.extra) {
        const int layer = cmd_token_int(2);
        if (!module_parameter_failed()) state.estimation_layer = aquifer_check_layer(layer);
        continue;
      }
      command = true;
      break;
    }
    if (kind == kVarelLeaky) leaky_placement_warning(warned_top, warned_bottom);
    VarelEntryContext context;
    context.layer = g_module.layer;
    context.boundary = b;
    context.leaky_boundary = leaky_boundary();
    context.kind = g_module.kind_code;
    context.entry_mode = &g_module.entry_mode;
    context.extra = g_module.extra;
    context.estimation = state.estimation;
    context.estimation_layer = state.estimation_layer;
    bool error = false;
    varel_input_element(context, error);
    held = module_line_is_command();
    if (error && !held) break;
  }
  if (g_module.kind_code == kVarelGiven) take_back_single_point(mark, g_module.layer, b);
  return command;
}

// ---------------------------------------------------------------------------
// PUTA: the computed resistances of the extra-term contours into the
// aquitard data.
// ---------------------------------------------------------------------------

}  // namespace

void varel_put_aquitard() {
  const VarelTables& t = vt();
  VarelState& state = vstate();
  const int passes = state.puta_done ? 2 : 1;
  bool first = true;
  int last_kind = 0, last_layer = 0, last_place = 0, last_polygon = 0;
  double last_value = 0.0;
  PointDp last_point;
  for (int pass = 1; pass <= passes; ++pass) {
    const bool withdraw = passes == 2 && pass == 1;
    for (int q = 1; q <= t.contour_total; ++q) {
      if (!t.extra_term_flag[q]) continue;
      const int kind = t.contour_kind[q], L = t.jmlcontlay[q], e = t.contour_boundary[q];
      for (int j = 1; j <= t.contour_points[q]; ++j) {
        // The varel of point j (the point index numbers points, not varels).
        const PointDp z = varel_point_get(t.jmladdelcont[varel_point_index(j, q)]);
        double h1 = 0.0, h2 = 0.0, f = 0.0;
        if (kind == kVarelLeaky) {
          h1 = field_head_dp(e, z);
          h2 = field_head_dp(e + 1, z);
          f = field_leakage_dp(e + 1, e + 1, z, 0.0);
        } else {
          const int B = e == 1 ? L : L + 1;
          const double ha = field_atar_c_dp(L, B, z, 0.0), hl = field_head_dp(L, z);
          f = field_leakage_dp(L, B, z, 0.0);
          h1 = e == 1 ? ha : hl;
          h2 = e == 1 ? hl : ha;
        }
        const double value = std::fabs(f) > std::numeric_limits<double>::epsilon() ? (h2 - h1) / f : 1.0e30;
        static_assert(int{kVarelResistance} == int{kAtarRegisterResistance} && int{kVarelLeaky} == int{kAtarRegisterLeaky},
                      "the register takes the varels' kinds");
        const int code = withdraw ? -kind : kind;
        aquitard_point_register(z, value, L, e, t.jmlbnptrcont[q], code, first, false);
        first = false;
        last_kind = code;
        last_layer = L;
        last_place = e;
        last_polygon = t.jmlbnptrcont[q];
        last_value = value;
        last_point = z;
      }
    }
  }
  if (last_kind > 0) aquitard_point_register(last_point, last_value, last_layer, last_place, last_polygon, last_kind, false, true);
  state.puta_done = true;
}

void varel_module_reset() {
  g_module = VarelModule{};
  VarelSettings& s = vt().settings;
  const VarelSettings start;
  s.sbfa_half = start.sbfa_half;
  std::copy(std::begin(start.draw), std::end(start.draw), std::begin(s.draw));
  VarelState& state = vstate();
  const VarelState fresh;
  std::copy(std::begin(fresh.default_thickness), std::end(fresh.default_thickness), std::begin(state.default_thickness));
  std::copy(std::begin(fresh.default_porosity), std::end(fresh.default_porosity), std::begin(state.default_porosity));
  state.puta_done = fresh.puta_done;
  state.estimation = fresh.estimation;
  state.estimation_layer = fresh.estimation_layer;
}

void varel_input(double* dwork, int equations, int32_t* iwork, int half) {
  VarelState& state = vstate();
  const VarelTables& t = vt();
  // Entries of the module are appended: the places the front end's varels
  // take among kept ones are settled.
  state.kept.contours = state.kept.varels = 0;
  g_module.entered_count = t.count + t.const_total;
  g_module.entered_contours = t.contour_total;
  g_module.entered_points = t.pa_total;
  module_enter(g_module.layer);
  if (state.estimation_layer == 0) state.estimation_layer = g_module.layer;
  g_module.change = false;
  ModulePass pass;
  while (true) {
    if (!pass.pending && !module_next_line("varel#", "VAREL", banner, pass.first_pass)) return;
    pass.pending = false;
    const int word = look_up();
    if (word == 0) continue;
    g_module.extra = false;
    switch (word) {
      case kGive:
      case kResi:
      case kMresist:
      case kLeak:
      case kStor: {
        const int kind = word == kGive   ? kVarelGiven
                         : word == kResi ? kVarelResistance
                         : word == kMresist ? kVarelMultiResistance
                         : word == kLeak ? kVarelLeaky
                                         : kVarelStorage;
        pass.pending = element_loop(kind);
        break;
      }
      case kHelp:
        cmd_put_file_name("TvVaIn.hlp");
        file_show_text(1);
        break;
      case kRmlt: read_value(vt().settings.tolerance); break;
      case kFter: far_terms(); break;
      case kDraw: draw_switches(); break;
      case kRetu:
        if (t.count + t.const_total != g_module.entered_count || t.contour_total != g_module.entered_contours ||
            t.pa_total != g_module.entered_points || g_module.change) {
          gui_busy_begin();
          varel_prepare(dwork, equations, iwork, half);
          gui_busy_end();
        }
        return;
      case kRese:
        if (cmd_confirm()) varel_reset();
        break;
      case kComm: break;
      case kBott: vt().settings.top = false; break;
      case kTop: vt().settings.top = true; break;
      case kLkup: lkup(); break;
      case kThic: read_value(state.default_thickness[leaky_boundary()]); break;
      case kPoro: read_value(state.default_porosity[leaky_boundary()]); break;
      case kLaye: set_layer(); break;
      case kSbfa: {
        double v = 0.0;
        if (read_value(v)) vt().settings.sbfa_half = v / 2.0;
        break;
      }
      case kPoly: open_contour(); break;
      case kFar: read_value(vt().settings.far_radius); break;
      case kTerm: read_value(vt().settings.max_terms); break;
      case kRoot: root_window(); break;
      case kFcte: contour_far_terms(); break;
      case kCfar: read_value(vt().settings.contour_far_radius); break;
      case kZmfa:
        if (read_value(vt().settings.zm_far_radius)) setting_changed();
        break;
      case kNode: node_tolerance(); break;
      case kDelt: break;
      case kFzmt:
        if (read_value(vt().settings.far_zm_terms)) setting_changed();
        break;
      case kAppr:
        vt().settings.approx_mode = true;
        setting_changed();
        break;
      case kApte: approx_terms(); break;
      case kOver:
        if (read_value(g_module.over)) setting_changed();
        break;
      case kExtr: {
        int onoff = 0;
        const bool on = cmd_get_onoff(onoff, 2);
        if (!module_parameter_failed()) g_module.extra = on;
        break;
      }
      case kExac:
        vt().settings.approx_mode = false;
        setting_changed();
        break;
      case kPare: estimation(); break;
      case kPuta: varel_put_aquitard(); break;
      default: break;
    }
  }
}
