// WARE: the command module that enters well-area elements (module
// WELL-AREL): the module level with its settings, the well level (one
// well per line) and the boundary level that follows every well.
#include <algorithm>
#include <iterator>
#include <string>

#include "aquifer/aquifer.h"
#include "aquifer/polygons.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "command/work_storage.h"
#include "framework/field.h"
#include "framework/module_loop.h"
#include "positions/model_origin.h"
#include "solve/solve.h"
#include "warel/manual_input.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

namespace {

constexpr const char* kModuleTable =
    "WELL R0 POWE POLY TERM FAR FTER LAYE COMM DRAW RETU RESE APPR EXAC MANU HELP CIRC OVER $";
enum ModuleWord {
  kWell = 1, kR0, kPowe, kPoly, kTerm, kFar, kFter, kLaye, kComm, kDraw, kRetu, kRese, kAppr, kExac, kManu,
  kHelp, kCirc, kOver
};
static_assert(cmd_keyword_count(kModuleTable) == kOver, "the keyword table and its words agree");
constexpr const char* kBoundaryTable = "BOUN POLY RESI HELP RETU $";
enum BoundaryWord { kBoun = 1, kBPoly, kResi, kBHelp, kBRetu };
static_assert(cmd_keyword_count(kBoundaryTable) == kBRetu, "the keyword table and its words agree");
constexpr const char* kDrawTable = "TOP BOTT ON OFF $";
enum DrawWord { kDrawTop = 1, kDrawBottom, kDrawOn, kDrawOff };
static_assert(cmd_keyword_count(kDrawTable) == kDrawOff, "the keyword table and its words agree");

constexpr int kMaxPolygonSides = 2000;
constexpr const char* kParameters = "+++ILLEGAL OR MISSING PARAMETERS IN WAREL+++";

struct WareModule {
  int layer = 1;
  int polygon = 0;
  bool polygon_set = false;
  double resistance = 0.0;
  bool changed = false;
} g_ware;

std::string banner_start() { return "\\\\\\MODULE=WELL-AREL       LAYER= " + fmt_i(g_ware.layer, 4); }

void module_banner() {
  msg_put(1, banner_start() + " LEVEL=1, ROUTINE=INPUT         ///");
  msg_put(2, "<POLYGON>(/KEY)<LAYER><WELL><TERMS>(N)<FAR>(R)<FTERMS>(N)<APPROXIMATE>");
  msg_put(3, "<EXACT><CIRCLEDRAW>(<ON>/<OFF>)<DRAW>[<TOP>/<BOTTOM>](<ON>/<OFF>)");
  msg_put(4, "<OVERFAC>(F)<HELP><MANUAL><R0>(R0)<POWERHALF>(m,n)<RESET><RETURN>");
  msg_write(kMsgMessage, 4);
}

void well_banner() {
  msg_put(1, banner_start() + " LEVEL=1, ROUTINE=WELL INPUT    ///");
  msg_put(2, "(X,Y,Q)[RADIUS][LABEL]<COMMAND><RETURN>");
  msg_write(kMsgMessage, 2);
}

void boundary_banner() {
  msg_put(1, banner_start() + " LEVEL=2, ROUTINE=INPUT         ///");
  msg_put(2, "<BOUNDARY>(N)<POLYGON>(/KEY)<RESISTANCE>(C/<AUTO>)<RETURN><HELP>");
  msg_write(kMsgMessage, 2);
}

void report_flags() { module_report_flags(kParameters, "+++ILLEGAL COMMAND IN WAREL+++"); }

// The polygon of a key at token 2 into `polygon`; false with the
// module's messages for an unknown key (the illegal flag stays) or a
// polygon with too many sides.
bool polygon_of_key(int& polygon) {
  int p = 0;
  bn_read_polygon_key(2, p);
  if (cmd_flags().illegal || p <= 0) {
    std::string key(cmd_token(2).substr(0, kBnKeyWidth));
    key.resize(kBnKeyWidth, ' ');
    msg_text(kMsgError, "+++POLYGON WITH KEY " + key + " NOT FOUND+++");
    cmd_flags().illegal = true;
    return false;
  }
  if (bn_vertex_count(p) > kMaxPolygonSides) {
    msg_text(kMsgError, "+++THE MAXIMUM NUMBER OF SIDES, " + fmt_i(kMaxPolygonSides, 4) + " HAS BEEN EXCEEDED; THE " +
                            "ENTRY IS VOID+++");
    return false;
  }
  polygon = p;
  return true;
}

void choose_polygon() {
  if (cmd_token_exists(2)) {
    int p = 0;
    if (polygon_of_key(p)) {
      g_ware.polygon = p;
      g_ware.polygon_set = true;
    }
    return;
  }
  bool abandoned = true;
  int p = g_ware.polygon;
  poly_input(2, 0, abandoned, p, 0);
  if (abandoned || p <= 0) return;
  if (bn_vertex_count(p) > kMaxPolygonSides) {
    msg_text(kMsgError, "+++THE MAXIMUM NUMBER OF SIDES, " + fmt_i(kMaxPolygonSides, 4) + " HAS BEEN EXCEEDED; THE " +
                            "ENTRY IS VOID+++");
    return;
  }
  g_ware.polygon = p;
  g_ware.polygon_set = true;
}

void draw_command() {
  WarelTables& t = warel_tables();
  if (cmd_token_exists(2)) {
    int word = 0;
    cmd_match_keyword(kDrawTable, 2, word);
    if (module_parameter_failed()) return;
    int onoff = 0;
    switch (word) {
      case kDrawTop: {
        const bool on = cmd_get_onoff(onoff, 3);
        if (module_parameter_failed()) return;
        t.draw_top = on;
        break;
      }
      case kDrawBottom: {
        const bool on = cmd_get_onoff(onoff, 3);
        if (module_parameter_failed()) return;
        t.draw_bottom = on;
        break;
      }
      case kDrawOn: t.draw_top = t.draw_bottom = true; break;
      default: t.draw_top = t.draw_bottom = false; break;
    }
  }
  t.draw_on = false;
  if (t.draw_top) {
    msg_text(kMsgMessage, "Drawing of WARELS at the top enabled");
    t.draw_on = true;
  }
  if (t.draw_bottom) {
    msg_text(kMsgMessage, "Drawing of WARELS at the bottom enabled");
    t.draw_on = true;
  }
  if (!t.draw_on) msg_text(kMsgMessage, "Drawing of WARELS disabled");
}

// ---------------------------------------------------------------------------
// The boundary level of one well.
// ---------------------------------------------------------------------------

struct WellLine {
  PointDp point;
  double q = 0.0;
  double radius = 0.3;
  bool has_label = false;
  int32_t label[4] = {};
};

// Closes the well's boundaries lowest .. highest and makes its warels.
//
// The top of the system is the first boundary f.  A resistance above zero
// makes it leaky: the system's boundaries are f .. highest.  A closed top
// typed as a resistance of zero (or less) is boundary f itself: the leaky
// boundaries lie below it, f + 1 .. highest, with the resistances typed for
// them, and the system's layers are f .. highest.  A closed top taken from
// the aquitard zones (AUTO) is found above boundary f, whose own leaky
// resistance the zones give as well: the leaky boundaries are f .. highest
// (a closed top at boundary 1 would need a layer 0).
void close_boundaries(const WellLine& w, int lowest, int highest) {
  WarelTables& t = warel_tables();
  if (highest < lowest) {
    msg_text(kMsgError, kParameters);
    return;
  }
  const int nb = highest - lowest + 1;
  if (nb > kWarelMaxBoundaries) {
    msg_text(kMsgError, "+++THE MAXIMUM NUMBER OF BOUNDARIES SUPPORTED IS " + fmt_i(kWarelMaxBoundaries, 6) + " +++");
    return;
  }
  const int f = lowest;
  const bool typed_top = !t.bound_auto[f];
  const double top = typed_top ? t.bound_entered[f] : field_atar_a_dp(f, f, w.point, 0.0);
  const bool closed = top <= 0.0;
  int first = f;
  if (!closed) {
    t.bound_resistance[f] = top;
  } else if (typed_top) {
    first = f + 1;
  } else if (nb > kWarelMaxLeakyUnderClosed) {
    msg_text(kMsgError,
             "+++THE MAXIMUM NUMBER OF LEAKY BOUNDARIES SUPPORTED IS " + fmt_i(kWarelMaxLeakyUnderClosed, 6) + " +++");
    return;
  }
  const int rest = closed ? first : f + 1;
  // A closed top needs a leaky boundary below it, and a layer above the
  // first of them.
  if (closed && (first > highest || first == 1)) {
    msg_text(kMsgError, "+++THE RESISTIVITY MUST BE SPECIFIED PRIOR TO ENTERING WARELS+++");
    return;
  }
  for (int v = rest; v <= highest; ++v) {
    const double c = t.bound_auto[v] ? field_atar_b_dp(v, v, w.point, 0.0) : t.bound_entered[v];
    // A leaky boundary needs a positive resistance, typed or from the
    // aquitard zones.
    if (c <= 0.0) {
      msg_text(kMsgError, "+++THE RESISTIVITY MUST BE SPECIFIED PRIOR TO ENTERING WARELS+++");
      return;
    }
    t.bound_resistance[v] = c;
  }
  warel_build_system(g_ware.layer, first, highest - first + 1, closed, w.point, w.q, w.radius,
                     w.has_label ? w.label : nullptr);
}

void boundary_level(const WellLine& w) {
  WarelTables& t = warel_tables();
  int lowest = 1000, highest = 0, last = 0;
  int polygon = g_ware.polygon;
  while (true) {
    report_flags();
    boundary_banner();
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    if (module_input_ended()) return;
    int word = 0;
    cmd_match_keyword(kBoundaryTable, 1, word);
    if (module_flag_set() || cmd_flags().no_command) continue;
    switch (word) {
      case kBoun: {
        const int n = cmd_token_int(2);
        if (module_parameter_failed()) break;
        if (n < 1 || n > kWarelLayers) {
          cmd_flags().missing = true;
          break;
        }
        if (last != 0 && n != last + 1) {
          msg_put(1, "+++BOUNDARIES MUST BE ENTERED IN ASCENDING ORDER");
          msg_put(2, "   NO BOUNDARIES MAY BE OMITTED");
          msg_write(kMsgError, 2);
          break;
        }
        t.bound_polygon[n] = polygon;
        t.bound_auto[n] = t.bound_auto[0];
        if (!t.bound_auto[0]) t.bound_entered[n] = g_ware.resistance;
        last = n;
        if (n < lowest) lowest = n;
        if (n > highest) highest = n;
        break;
      }
      case kBPoly: polygon_of_key(polygon); break;
      case kResi: {
        int auto_word = 0;
        if (cmd_token_exists(2)) cmd_match_keyword("AUTO $", 2, auto_word);
        if (auto_word == 1 && !module_flag_set()) {
          t.bound_auto[0] = true;
          break;
        }
        cmd_clear_flags();
        const double c = cmd_token_double(2);
        if (module_parameter_failed()) break;
        g_ware.resistance = c;
        t.bound_auto[0] = false;
        break;
      }
      case kBHelp:
        cmd_put_file_name("TvWaInBn.hlp");
        file_show_text(1);
        break;
      case kBRetu: close_boundaries(w, lowest, highest); return;
      default: break;
    }
  }
}

// ---------------------------------------------------------------------------
// The well level: true when a command line is left for the module level.
// ---------------------------------------------------------------------------

bool read_well(WellLine& w) {
  int p = 1;
  PointDp z;
  cmd_next_position_dp(z, p);
  w.point = z;
  w.q = cmd_next_double(p);
  if (module_flag_set()) return false;
  if (cmd_token_exists(p)) {
    const double r = cmd_token_double(p);
    if (module_flag_set()) {
      cmd_clear_flags();
      char label[kLabelLength];
      cmd_get_label(w.has_label, label, w.label);
      if (!w.has_label) return false;
    } else {
      w.radius = r;
      ++p;
      if (cmd_token_exists(p)) {
        char label[kLabelLength];
        cmd_get_label(w.has_label, label, w.label);
      }
    }
  }
  return true;
}

bool well_level() {
  while (true) {
    well_banner();
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    if (module_input_ended()) return false;
    gui_refresh_warels();
    warel_layer_set(0);
    const bool blank = !cmd_token_exists(1) || cmd_flags().no_command;
    char first = ' ';
    cmd_get_letter(first, 1);
    cmd_clear_flags();
    if (str_is_letter(first)) return true;
    if (!g_ware.polygon_set) {
      msg_text(kMsgError, "+++YOU MUST SET THE BOUNDING POLYGON OF THE ELEMENT FIRST+++");
      return false;
    }
    if (blank) continue;
    WellLine w;
    if (!read_well(w)) {
      msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN WAREL+++");
      cmd_clear_flags();
      continue;
    }
    WarelTables& t = warel_tables();
    for (int b = 1; b <= kWarelLayers; ++b) t.bound_auto[b] = false;
    g_ware.changed = true;
    boundary_level(w);
  }
}

}  // namespace

void warel_module_polygon_forget() {
  WarelTables& t = warel_tables();
  std::fill(std::begin(t.bound_polygon), std::end(t.bound_polygon), -1);
  g_ware.polygon = 0;
  g_ware.polygon_set = false;
}

void warel_module_reset() {
  WarelTables& t = warel_tables();
  t.shape = BesselShape{};
  t.tables = bessel_published_tables();
  std::fill(std::begin(t.bound_polygon), std::end(t.bound_polygon), -1);
  std::fill(std::begin(t.bound_resistance), std::end(t.bound_resistance), -1.0);
  std::fill(std::begin(t.bound_auto), std::end(t.bound_auto), false);
  t.bound_auto[0] = true;
  std::fill(std::begin(t.bound_entered), std::end(t.bound_entered), 0.0);
  t.draw_on = t.draw_top = t.draw_bottom = t.draw_circles = false;
  g_ware = WareModule{};
}

void warel_input(double* dwork, int equations, int32_t* iwork, int half) {
  WarelTables& t = warel_tables();
  module_enter(g_ware.layer);
  g_ware.changed = false;
  ModulePass pass;
  while (module_next_word(kModuleTable, "warel#", "WAREL", module_banner, pass)) {
    switch (pass.word) {
      case kWell: pass.pending = well_level(); break;
      case kR0: {
        const double x = cmd_token_double(2);
        if (module_parameter_failed()) break;
        if (!bessel_shape_valid(x, t.shape.m, t.shape.n)) {
          cmd_flags().missing = true;
          break;
        }
        warel_reshape(x, t.shape.m, t.shape.n);
        g_ware.changed = true;
        break;
      }
      case kPowe: {
        const int m = cmd_token_int(2), n = cmd_token_int(3);
        if (module_parameter_failed()) break;
        if (!bessel_shape_valid(t.shape.cutoff, m, n)) {
          cmd_flags().missing = true;
          break;
        }
        warel_reshape(t.shape.cutoff, m, n);
        g_ware.changed = true;
        break;
      }
      case kPoly: choose_polygon(); break;
      case kTerm: {
        const int n = cmd_token_int(2);
        if (module_parameter_failed()) break;
        if (n < 1 || n - 1 > kWarelMaxTerms) {
          cmd_flags().missing = true;
          break;
        }
        t.terms = n == 1 ? 1 : n - 1;
        g_ware.changed = true;
        break;
      }
      case kFar: {
        // The field functions read the radius where the far series takes
        // over at every point: with elements standing, their field changes
        // at once (the strengths stay a solution).
        const double r = cmd_token_double(2);
        if (module_parameter_failed()) break;
        if (r != t.far_radius && warel_count() > 0) solve_results_changed();
        t.far_radius = r;
        break;
      }
      case kFter: {
        int n = cmd_token_int(2);
        if (module_parameter_failed()) break;
        if (n < 1) {
          cmd_flags().missing = true;
          break;
        }
        if (n > kWarelMaxFarTerms) {
          msg_put(1, "+++YOU ATTEMPTED TO SET THE NUMBER OF TERMS FOR THE FAR-FIELD TO " + fmt_i(n, 4));
          msg_put(2, "WHICH IS GREATER THAN THE MAXIMUM OF " + fmt_i(kWarelMaxFarTerms, 4) +
                         " THE NUMBER HAS BEEN SET TO ");
          msg_put(3, "THE MAXIMUM : " + fmt_i(kWarelMaxFarTerms, 4) + " +++");
          msg_write(kMsgError, 3);
          n = kWarelMaxFarTerms;
        }
        t.far_terms = n;
        g_ware.changed = true;
        break;
      }
      case kLaye: module_set_layer(g_ware.layer); break;
      case kComm: break;
      case kDraw: draw_command(); break;
      case kRetu:
        if (g_ware.changed) {
          int status = 0;
          warel_setup(dwork, kMatrixSide, iwork, half, status);
        }
        return;
      case kRese:
        // Answered NO, nothing changes: wells entered in this visit are
        // still set up at RETU.
        if (cmd_confirm()) {
          warel_reset();
          g_ware.changed = false;
        }
        break;
      case kAppr: t.exact = false; break;
      case kExac: t.exact = true; break;
      case kManu: warel_manual_input(dwork, equations, iwork, half); break;
      case kHelp:
        cmd_put_file_name("TvWaIn.hlp");
        file_show_text(1);
        break;
      case kCirc: {
        int word = 0;
        const bool on = cmd_get_onoff(word, 2);
        if (module_parameter_failed()) break;
        t.draw_circles = on;
        break;
      }
      case kOver: {
        // The side fits take int(factor N) nodes for N terms: below 1 they
        // would take fewer nodes than terms, no fit would be made, and the
        // warels would add nothing.
        const double f = cmd_token_double(2);
        if (module_parameter_failed()) break;
        if (!(f >= 1.0)) {
          cmd_flags().missing = true;
          break;
        }
        t.overspec = f;
        break;
      }
      default: break;
    }
  }
}
