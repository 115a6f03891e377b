// DOUBLE-ROOT: the command module that enters cracks, canals, leaky walls,
// drains and impermeable walls from command lines.
#include <cstdint>
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "droot/droot.h"
#include "framework/core_state.h"
#include "framework/module_loop.h"
#include "positions/model_origin.h"

namespace {

constexpr const char* kDrootTable = "CRAC CANA LEAK DRAI IMPE HELP RAD TOL POLE CONT DELT PDRAW RETU RESE COMM LAYE $";
enum DrootWord {
  kCrac = 1, kCana, kLeak, kDrai, kImpe, kHelp, kRad, kTol, kPole, kCont, kDelt, kPdraw, kRetu, kRese, kComm, kLaye
};
static_assert(cmd_keyword_count(kDrootTable) == kLaye, "the keyword table and its words agree");

// The settings of the module, kept between visits (the reset of the tables
// leaves them).
struct DrootModule {
  int layer = 1;
  int default_npole = 0;
  int default_order = 1;
  int default_ncp = 1;
  float delta = kDrootDeltaStart;
} g_droot;

// The largest order of the pole expansions that the POLE check accepts
// without a warning.
constexpr int kMaxPoleOrder = 10;

void report_flags() {
  const CmdFlags& f = cmd_flags();
  if (f.missing)
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS+++");
  else if (f.illegal)
    msg_text(kMsgError, "+++ILLEGAL COMMAND IN DROOT+++");
  cmd_clear_flags();
}

std::string layer_text() { return fmt_i(g_droot.layer, 4); }

void banner() {
  msg_put(1, "\\\\\\  Module=DOUBLE-ROOT; Layer=" + layer_text() + "   Level=1    Routine=INPUT           ///");
  msg_put(2, "<CRACK><DRAIN><CANAL><LEAK><IMPERM><POLES>(NR,ORDER)<PDRAW>");
  msg_put(3, "<CONTROL>(NR OF CONTROL PTS)<RADIUS>(R)<DELTA>(DIST. OF POLE FROM ELMT,");
  msg_put(4, "AS A FRACTION OF ELMT LENGTH)<TOL>(RTOL)<HELP><RESET><RETURN>");
  msg_write(kMsgMessage, 4);
}

struct KindPrompt {
  const char* start;
  const char* title;
  const char* format;
};

// Indexed by kind.
constexpr KindPrompt kPrompts[kDrootKinds + 1] = {
    {"", "", ""},
    {"\\\\\\  Module=DOUBLE-ROOT; Layer=", "  Level=1   Routine=CRACK             ///",
     "(X1,Y1 X2,Y2,TRANSM.(=K*WIDTH),WIDTH,POR.)[NR CONT.PTS][[LABEL]]<COMMAND>"},
    {"\\\\\\  Module=DOUBLE-ROOT; Layer=", "  Level=1   Routine=CANAL             ///",
     "(X1,Y1 X2,Y2,HEAD)[NR CONTRL PTS][[LABEL]]<COMMAND>"},
    {"\\\\\\  Module=DOUBLE-ROOT; Layer=", " Level=1 Routine=LEAKY WALL     ///",
     "(X1,Y1 X2,Y2,RESIST.(=WIDTH/K),WIDTH,POR.)[NR CONT. PTS][[LABEL]]<COMMAND>"},
    {"\\\\\\  Module=DOUBLE-ROOT; Layer=", "  Level=1   Routine=DRAIN             ///",
     "(X1,Y1 X2,Y2)[NR CONTRL PTS][[LABEL]]<COMMAND>"},
    {"\\\\\\ Module=DOUBLE-ROOT; Layer=", " Level=1 Routine=IMPERMEABLE WALL///",
     "(X1,Y1 X2,Y2)[NR CONTRL PTS][[LABEL]]<COMMAND>"},
};

void element_prompt(int kind) {
  const KindPrompt& p = kPrompts[kind];
  msg_put(1, p.start + layer_text() + p.title);
  msg_put(2, p.format);
  msg_write(kMsgMessage, 2);
}

// The element level of a kind: one element per line until a line begins
// with a letter, which is left for the module loop (true).  false when the
// module loop is to read afresh (a failed line, or the front end ending
// the run).
bool element_level(int kind) {
  while (true) {
    element_prompt(kind);
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    if (cmd_flags().illegal) return false;
    if (module_input_ended()) return false;
    char first = ' ';
    cmd_get_letter(first, 1);
    if (str_is_letter(first)) return true;
    droot_input_element(g_droot.layer, kind, g_droot.default_ncp, g_droot.default_npole, g_droot.default_order,
                        g_droot.delta);
  }
}

// RAD, TOL and DELT: the real at token 2.  A missing or unreadable value
// changes nothing (the loop reports it); a value that the setting refuses
// is reported as an illegal parameter.
void real_setting(bool (*set)(float)) {
  const float v = cmd_token_real(2);
  if (module_flag_set()) return;
  if (!set(v)) cmd_flags().missing = true;
}

bool delta_set(float delta) {
  // At DELT 0 the poles would lie on the element's circle, at 1 all of them
  // at the centre of the circle plane.
  if (!(delta > 0.0f && delta < 1.0f)) return false;
  g_droot.delta = delta;
  return true;
}

void control_count() {
  const int n = cmd_token_int(2);
  if (!module_flag_set()) g_droot.default_ncp = n;
}

// POLE (NR, ORDER): a missing ORDER keeps its setting.  A negative number
// of poles or an order below 1 is refused whole (the equations could not
// number such unknowns); the other checks only report.
void poles() {
  const int nr = cmd_token_int(2);
  if (module_flag_set()) return;
  int order = g_droot.default_order;
  const bool order_given = cmd_token_exists(3);
  if (order_given) {
    order = cmd_token_int(3);
    if (module_flag_set()) return;
  }
  if (nr < 0 || order < 1) {
    cmd_flags().missing = true;
    return;
  }
  g_droot.default_npole = nr;
  g_droot.default_order = order;
  if (!order_given) {
    cmd_flags().missing = true;
    return;
  }
  if (nr < 2) {
    msg_text(kMsgError, "+++THE NUMBER OF POLES MUST BE AT LEAST 2+++");
  } else if (order > kMaxPoleOrder) {
    msg_text(kMsgError, "+++MAXIMUM ORDER OF POLES (10) EXCEEDED; TRY AGAIN+++");
  } else {
    const long long needed = (2LL * nr - 2) * order + 1;
    if (needed > g_droot.default_ncp)
      msg_text(kMsgMessage, "+++THE NUMBER OF CONTROL POINTS MUST BE >=" + fmt_i(needed, 6) + "  ; IT IS" +
                                fmt_i(g_droot.default_ncp, 6) + " +++");
  }
}

void set_layer() {
  const int layer = cmd_token_int(2);
  if (module_flag_set()) return;
  g_droot.layer = aquifer_check_layer(layer);
  aquifer_layer_set_current(g_droot.layer);
}

// The value of a kind: transmissivity, head or resistance.
void read_values(DrootEntry& e, int& p) {
  switch (e.kind) {
    case kDrootCrack:
    case kDrootLeakyWall:
      e.value = cmd_next_real(p);
      e.width = cmd_next_real(p);
      e.porosity = cmd_next_real(p);
      break;
    case kDrootCanal: e.value = cmd_next_real(p); break;
    default: break;
  }
}

}  // namespace

void droot_input_element(int layer, int kind, int default_ncp, int& npole, int order, float delta) {
  if (cmd_flags().no_command) return;
  DrootEntry e;
  e.layer = layer;
  e.kind = kind;
  int p = 1;
  cmd_next_position(e.z1, p);
  cmd_next_position(e.z2, p);
  read_values(e, p);
  // An optional count of control points, then an optional label; a word
  // that is no count is taken as the start of a label.
  e.ncp = default_ncp;
  bool count_failed = false;
  if (!module_flag_set() && cmd_token_exists(p)) {
    const int n = cmd_token_int(p);
    if (module_flag_set()) {
      cmd_clear_flags();
      count_failed = true;
    } else {
      e.ncp = n;
      ++p;
    }
  }
  if (!module_flag_set() && cmd_token_exists(p)) {
    int32_t packed[4];
    cmd_get_label(e.has_label, e.label, packed);
  }
  if (count_failed && !e.has_label) cmd_flags().missing = cmd_flags().illegal = true;
  if (module_flag_set()) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN DROOT+++");
    cmd_clear_flags();
    return;
  }
  if (npole == 1) npole = 2;
  e.npole = npole;
  e.order = order;
  e.delta = delta;
  droot_append(e);
}

void droot_input() {
  module_enter(g_droot.layer);
  droot_pole_draw_set(false);
  bool first_pass = true;
  bool pending = false;
  while (true) {
    if (!pending) {
      if (!gui_is_one_shot()) gui_set_reentry_text("droot#");
      report_flags();
      banner();
      msg_write(kMsgRead, 1);
      if (gui_is_one_shot() && !first_pass) {
        // The tables are read only in their sorted and indexed state.
        droot_sort_and_index();
        return;
      }
      first_pass = false;
      cmd_tokenize();
    }
    pending = false;
    int word = 0;
    cmd_match_keyword(kDrootTable, 1, word);
    if (module_flag_set() || cmd_flags().no_command) continue;
    switch (word) {
      case kCrac: pending = element_level(kDrootCrack); break;
      case kCana: pending = element_level(kDrootCanal); break;
      case kLeak: pending = element_level(kDrootLeakyWall); break;
      case kDrai: pending = element_level(kDrootDrain); break;
      case kImpe: pending = element_level(kDrootImpermeable); break;
      case kHelp:
        cmd_put_file_name("TvDrIn.hlp");
        file_show_text(1);
        break;
      case kRad: real_setting(droot_radius_set); break;
      case kTol: real_setting(droot_tol_set); break;
      case kPole: poles(); break;
      case kCont: control_count(); break;
      case kDelt: real_setting(delta_set); break;
      case kPdraw: droot_pole_draw_set(true); break;
      case kRetu: droot_sort_and_index(); return;
      case kRese:
        if (cmd_confirm()) droot_reset();
        break;
      case kComm: break;
      case kLaye: set_layer(); break;
      default: break;
    }
  }
}

void droot_module_reset() { g_droot = DrootModule{}; }
