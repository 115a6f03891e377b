// CURE / SD: the command module that turns geometry strings into
// curvilinear strings of ten kinds.
#include <algorithm>
#include <string>

#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "curvi/curvi.h"
#include "curvi/curvi_construction.h"
#include "curvi/curvi_far_tables.h"
#include "curvi/curvi_tables.h"
#include "curvi/strings.h"
#include "framework/module_loop.h"
#include "positions/model_origin.h"
#include "solve/solve.h"

namespace {

constexpr const char* kCurviTable =
    "LAYE DRAW HELP COMM RETU STRI DOF OVER RESE SBFA SBTR LEAK IMPE CRAC DRAI QDRA HEAD GIVE LDIS RESI MRES $";
enum CurviWord { kLaye = 1, kDraw, kHelp, kComm, kRetu, kStri, kDof, kOver, kRese, kSbfa, kSbtr, kFirstKind };
// The words from LEAK on start strings of the kinds in their order (CurviKind).
static_assert(cmd_keyword_count(kCurviTable) == kFirstKind - 1 + kCurviKinds &&
                  kCurviMultiResistance == kCurviKinds,
              "the keyword table and its words agree");

constexpr const char* kFileError = "+++ERROR IN CURVILINEAR ELEMENT INPUT FILE; INPUT IGNORED+++";

struct CurviModule {
  int layer = 1;
  int dof = 2;
  double overspec = 2.0;
  int selected = 0;
  bool has_selection = false;
  // A refused string's lines ended on a line of another command: it runs
  // as the module's next command.
  bool held = false;
} g_module;

void banner() {
  msg_put(1, "\\\\\\  Module=SD/CUREL    Layer=" + fmt_i(g_module.layer, 4) + "         Level=1, Routine=INPUT        ///");
  msg_put(2, "<STRING>(/KEY)<LAYER>(NR)<DRAWNODE>(<ON>/<OFF>)<DOF>(DOF)<OVERSPEC>(FAC)");
  msg_put(3, "<LEAKY><IMPERMEABLE><CRACK><DRAIN><QDRAIN>(TOT.DISCH.)<HEAD><GIVEN>");
  msg_put(4, "<LDISCHARGE><RESISTANCE><MRESISTANCE><SBFAR>(R)<HELP><RESET><RETURN>");
  msg_write(kMsgMessage, 4);
}

bool flag_set() { return cmd_flags().missing || cmd_flags().illegal; }

void read_line() {
  msg_write(kMsgRead, 1);
  cmd_tokenize();
}

void select_string() {
  cmd_get_filename(2);
  if (cmd_flags().missing) return;
  std::string key(cmd_file_name().view());
  if (key.size() > static_cast<size_t>(kStringKeyLength)) {
    msg_text(kMsgError, "+++MAXIMUM LENGTH OF KEY IS " + fmt_i(kStringKeyLength, 5) + " CHARACTERS; ENTRY TRUNCATED+++");
    key.resize(kStringKeyLength);
  }
  key.resize(kStringKeyLength, ' ');
  int s = 0;
  if (string_find_key(key, s)) {
    g_module.selected = s;
    g_module.has_selection = true;
  } else {
    msg_text(kMsgError, "+++STRING WITH KEY " + key + " IS NOT FOUND+++");
    g_module.has_selection = false;
  }
}

// The prompt of the boundary-condition lines of a kind.
void bc_prompt(int kind, int n) {
  static const char* const kName[] = {"", "LEAKY", "IMPERMEABLE", "CRACK", "DRAIN", "DISCHARGE DRAIN",
                                      "HEAD SPECIFIED", "GIVEN DISCHARGE", "LEFT DISCHARGE", "RESISTANCE",
                                      "MULTI-RESISTANCE"};
  static const char* const kFormat[] = {"",
                                        "(X,Y)(RESISTANCE(=WIDTH/PERMEABILITY),WIDTH,POROSITY)<RETURN>",
                                        "(X,Y)(WIDTH)<RETURN>",
                                        "(X,Y)(TRANSMISIVITY(=WIDTH*PERMEABILITY),WIDTH,POROSITY)<RETURN>",
                                        "(X,Y)(WIDTH)<RETURN>",
                                        "(X,Y)(WIDTH)<RETURN>",
                                        "(X,Y)(HEAD,WIDTH)<RETURN>",
                                        "(X,Y)(DISCHARGE,WIDTH)<RETURN>",
                                        "(X,Y)(LEFT NORMAL DISCHARGE,WIDTH)<RETURN>",
                                        "(X,Y)(RESISTANCE,HEAD,WIDTH)<RETURN>",
                                        "(X,Y)(RESISTANCE1,RESISTANCE2,SEP.HEAD,HEAD,WIDTH)<RETURN>"};
  msg_put(1, "ENTER BOUNDARY CONDITION # " + fmt_i(n, 3) + " FOR " + kName[kind] + " STRING");
  msg_put(2, kFormat[kind]);
  msg_write(kMsgMessage, 2);
}

// The values of a boundary-condition line, in the order of its kind.
struct BcValues {
  double r1 = 0, r2 = 0, width = 0, porosity = 0, transmissivity = 0, discharge = 0, head = 0, sep_head = 0;
};

void read_bc(int kind, BcValues& v) {
  int p = 3;
  switch (kind) {
    case kCurviLeaky:
      v.r1 = cmd_next_double(p), v.width = cmd_next_double(p), v.porosity = cmd_next_double(p);
      break;
    case kCurviCrack:
      v.transmissivity = cmd_next_double(p), v.width = cmd_next_double(p), v.porosity = cmd_next_double(p);
      break;
    case kCurviHead: v.head = cmd_next_double(p), v.width = cmd_next_double(p); break;
    case kCurviGiven:
    case kCurviLeftDischarge: v.discharge = cmd_next_double(p), v.width = cmd_next_double(p); break;
    case kCurviResistance:
      v.r1 = cmd_next_double(p), v.head = cmd_next_double(p), v.width = cmd_next_double(p);
      break;
    case kCurviMultiResistance:
      v.r1 = cmd_next_double(p), v.r2 = cmd_next_double(p), v.sep_head = cmd_next_double(p);
      v.head = cmd_next_double(p), v.width = cmd_next_double(p);
      break;
    default: v.width = cmd_next_double(p); break;
  }
}

bool discard() {
  curvi_drop_last_string();
  return false;
}

// The lines of a string refused while a command file runs, before its own
// RETURN: none of them may run as a command of this module or of another
// (its RETURN would leave the module, and the next string's lines would
// open other modules).  Its ELEMENT and BOUNDARY lines, boundary
// conditions and comments are passed over up to and with its RETURN.
// Another word ends the string's lines without a RETURN: that line is held
// for the module.  A typing user sees the refusal at once and goes on from
// the module's prompt: nothing is passed over.
void skip_refused_string() {
  if (gui_is_one_shot()) return;
  while (!gui_quit_requested()) {
    read_line();
    if (cmd_flags().no_command || !cmd_token_exists(1)) continue;
    char first = ' ';
    cmd_get_letter(first, 1);
    cmd_clear_flags();
    if (!str_is_letter(first)) continue;
    int word = 0;
    cmd_match_keyword("RETURN$", 1, word);
    const bool end = !flag_set();
    cmd_clear_flags();
    if (end) return;
    cmd_match_keyword("ELEMENT$", 1, word);
    const bool element = !flag_set();
    cmd_clear_flags();
    cmd_match_keyword("BOUNDARY$", 1, word);
    const bool boundary = !flag_set();
    cmd_clear_flags();
    if (element || boundary) continue;
    g_module.held = true;
    return;
  }
}

// The string is discarded before its RETURN was read: its remaining lines
// are passed over.
bool discard_lines() {
  discard();
  skip_refused_string();
  return false;
}

// The element lines up to BOUNDARY; false when the string was discarded.
bool element_lines() {
  bool error = false;
  while (true) {
    if (error) {
      msg_text(kMsgError, kFileError);
      return discard_lines();
    }
    msg_text(kMsgMessage, "<ELEMENT>(ELEMENT NUMBER,DOF,OVERSPECIFICATION FACTOR)<BOUNDARY CONDITIONS>");
    cmd_clear_flags();
    read_line();
    if (module_input_ended()) {
      msg_text(kMsgError, kFileError);
      return discard();
    }
    // A blank or comment line only brings the prompt back.
    if (cmd_flags().no_command || !cmd_token_exists(1)) continue;
    int word = 0;
    cmd_match_keyword("BOUNDARY$", 1, word);
    if (!flag_set()) return true;
    cmd_clear_flags();
    cmd_match_keyword("ELEMENT$", 1, word);
    if (flag_set()) {
      msg_text(kMsgError, kFileError);
      // A RETURN in place of the element lines ends the string's lines
      // itself.
      cmd_clear_flags();
      cmd_match_keyword("RETURN$", 1, word);
      const bool ended = !flag_set();
      cmd_clear_flags();
      return ended ? discard() : discard_lines();
    }
    const int k = cmd_token_int(2);
    int dof = cmd_token_int(3);
    double factor = cmd_token_double(4);
    if (flag_set()) {
      error = true;
      continue;
    }
    dof = std::max(dof, 0);
    factor = std::max(factor, 1.0);
    if (!curvi_element_input(k, dof, factor)) return discard_lines();
  }
}

// The boundary-condition lines up to RETURN; false when the string was
// discarded.
bool bc_lines(int kind) {
  const int s = curvi_get_string_count();
  while (true) {
    bc_prompt(kind, curvi_get_string_sd_count(s) + 1);
    cmd_clear_flags();
    read_line();
    char first = ' ';
    cmd_get_letter(first, 1);
    if (str_is_letter(first)) break;
    // A blank or comment line only brings the prompt back (unless the
    // input has ended).
    if ((cmd_flags().no_command || !cmd_token_exists(1)) && !module_input_ended()) continue;
    cmd_clear_flags();
    const double x = cmd_token_double(1), y = cmd_token_double(2);
    BcValues v;
    read_bc(kind, v);
    // A resistance sink of no width has no inflow per unit area.
    const bool no_width =
        (kind == kCurviResistance || kind == kCurviMultiResistance) && !cmd_positive_parameter(v.width);
    if (flag_set() || no_width || !position_within_limit(PointDp(x, y))) {
      msg_text(kMsgError, "+++ILLEGAL OR MISSING BOUNDARY CONDITIONS IN CURVILINEAR ELEMENT+++");
      return discard_lines();
    }
    PointDp z = position_in_dp(PointDp(x, y));
    if (!curvi_add_boundary_condition(z, v.r1, v.r2, v.width, v.porosity, v.transmissivity, v.discharge, v.head,
                                      v.sep_head))
      return discard_lines();
  }
  cmd_clear_flags();
  int word = 0;
  cmd_match_keyword("RETURN$", 1, word);
  if (flag_set()) {
    msg_text(kMsgError, kFileError);
    return discard();
  }
  if (curvi_get_string_sd_count(s) < 1) {
    msg_text(kMsgError, "+++THERE MUST BE AT LEAST 1' BOUNDARY CONDITION FOR THIS STRING+++");
    msg_text(kMsgError, kFileError);
    return discard();
  }
  return true;
}

}  // namespace

void curvi_string_input(int g, int kind, int layer, double discharge, int dof, double overspec) {
  cmd_clear_flags();
  if (!curvi_new_string(g, kind, layer, discharge)) {
    skip_refused_string();
    return;
  }
  curvi_build_elements(dof, overspec);
  if (!element_lines()) return;
  if (!curvi_string_setup()) {
    discard_lines();
    return;
  }
  if (!bc_lines(kind)) return;
  // A string discarded on the way leaves the model as it was.
  const bool completed = kind == kCurviGiven ? curvi_given_strengths() : curvi_place_control_points();
  if (!completed) {
    if (kind != kCurviGiven) discard();
    return;
  }
  solve_mark_changed();
}

namespace {

// A string refused at its kind keyword: its lines follow all the same.
// The reader's flags of the keyword line are reported at once, before the
// lines are passed over.
void refuse_at_keyword() {
  if (!gui_is_one_shot())
    module_report_flags("+++ILLEGAL OR MISSING PARAMETERS IN SD/CUREL+++", "+++ILLEGAL COMMAND IN SD/CUREL+++");
  skip_refused_string();
}

void start_string(int kind) {
  gui_refresh_curvi();
  curvi_set_changed(-1);
  if (!g_module.has_selection) {
    msg_text(kMsgError, "+++A STRING MUST BE SPECIFIED PRIOR TO THIS COMMAND+++");
    return refuse_at_keyword();
  }
  double discharge = 0.0;
  if (kind == kCurviQDrain) {
    discharge = cmd_token_double(2);
    // The reader's flags stay: the loop reports them as well.
    if (cmd_flags().illegal) {
      msg_text(kMsgError, "+++THE TOTAL DISCHARGE FOR A QDRAIN MUST BE SPECIFIED+++");
      return refuse_at_keyword();
    }
  }
  if (kind == kCurviLeftDischarge && !string_get_open(g_module.selected)) {
    msg_text(kMsgError, "+++CLOSED LEFT DISCHARGE SPECIFIED ELEMENTS ARE NOT IMPLEMENTED+++");
    return refuse_at_keyword();
  }
  if (!curvi_kind_fits_geometry(g_module.selected, kind)) return refuse_at_keyword();
  curvi_string_input(g_module.selected, kind, g_module.layer, discharge, g_module.dof, g_module.overspec);
  cmd_clear_flags();
}

// A parameter that is neither ON nor OFF leaves the switch as it was (the
// loop reports it); the state is written in every case.
void draw_nodes() {
  if (cmd_token_exists(2)) {
    int word = 0;
    const bool on = cmd_get_onoff(word, 2);
    if (!flag_set()) curvi_set_draw_nodes(on);
  }
  msg_text(kMsgMessage, curvi_draw_nodes() ? "PLOTTING OF NODAL POINTS IN LAYOUT ENABLED"
                                           : "PLOTTING OF NODAL POINTS IN LAYOUT DISABLED");
}

void set_dof() {
  if (cmd_token_exists(2)) {
    const int d = cmd_token_int(2);
    if (flag_set()) return;
    g_module.dof = d;
  }
  msg_text(kMsgMessage, "DEFAULT DEGREES OF FREEDOM FOR CHEBYSHEV POLYNOMIALS:" + fmt_i(g_module.dof, 5));
}

void set_overspec() {
  if (cmd_token_exists(2)) {
    const double f = cmd_token_double(2);
    if (flag_set()) return;
    g_module.overspec = std::max(f, 1.0);
  }
  msg_text(kMsgMessage, "DEFAULT OVERSPECIFICATION FACTOR:" + fmt_f(g_module.overspec, 13, 5));
}

}  // namespace

void curvi_settings_reset() {
  g_module = CurviModule{};
  curvi_set_draw_nodes(false);
  curvi_sbfar() = kCurviSbfarStart;
  curvi_factor() = kCurviFactorStart;
}

void curvi_input() {
  module_enter(g_module.layer);
  g_module.has_selection = false;
  ModulePass pass;
  while (module_next_word(kCurviTable, "curel#", "SD/CUREL", banner, pass)) {
    switch (pass.word) {
      case kLaye: module_set_layer(g_module.layer); break;
      case kDraw: draw_nodes(); break;
      case kHelp:
        cmd_put_file_name("TvCuIn.hlp");
        file_show_text(1);
        break;
      case kComm: break;
      // Every string completed or reset marked its change itself.
      case kRetu: return;
      case kStri: select_string(); break;
      case kDof: set_dof(); break;
      case kOver: set_overspec(); break;
      case kRese:
        if (cmd_confirm()) curvi_reset();
        break;
      case kSbfa: {
        const float r = cmd_token_real(2);
        if (!flag_set()) curvi_sbfar() = 0.5f * r;
        break;
      }
      case kSbtr: {
        const float r = cmd_token_real(2);
        if (!flag_set()) curvi_factor() = r;
        break;
      }
      default:
        if (pass.word >= kFirstKind) start_string(pass.word - kFirstKind + 1);
        break;
    }
    if (g_module.held) {
      g_module.held = false;
      pass.pending = true;
    }
  }
}

void curvi_input_done() {
  g_module.selected = 0;
  g_module.has_selection = false;
  solve_invalidate();
  curvi_far_tables_refresh();
}
