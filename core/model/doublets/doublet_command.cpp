// DOUBLET: the command module that enters doublets and the settings of the
// doublet functions.
#include <algorithm>
#include <string>

#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "doublets/doublets.h"
#include "framework/module_loop.h"
#include "positions/model_origin.h"

namespace {

constexpr const char* kDoubletTable = "ORDE OVER LAYE ELEM HELP TOLE FAR TERM MINT CONT RETU RESE $";
enum DoubletWord { kOrde = 1, kOver, kLaye, kElem, kHelp, kTole, kFar, kTerm, kMint, kCont, kRetu, kRese };
static_assert(cmd_keyword_count(kDoubletTable) == kRese, "the keyword table and its words agree");

constexpr int kDefaultOrder = 6;
constexpr int kDefaultOverspec = 4;

struct DoubletModule {
  int layer = 1;
  DoubletElementSettings settings;
} g_module;

std::string banner_first_line() {
  return "\\\\\\  MODULE=DOUBLET; LAYER=" + fmt_i(g_module.layer, 4) + "  LEVEL=1     ROUTINE=INPUT   " + "       ///";
}

void banner() {
  msg_put(1, banner_first_line());
  msg_put(2, "<ELEMENT><ORDER>(N)<OVERSPEC>(N)<LAYER>(N)<HELP><RETURN>");
  msg_put(3, "<RESET><TOLERANCE>(T{[.]})<FAR>(D{[.]}<TERMS>(N)<MINTERMS>(N)");
  msg_write(kMsgMessage, 3);
}

// ---------------------------------------------------------------------------
// Reconciliation of order, overspecification and control points
// ---------------------------------------------------------------------------

// max(1, R div x), x >= 1.
int share_of_target(const DoubletElementSettings& m, int x) { return std::max(1, m.requested / x); }

void message_a(int value) {
  msg_put(1, "+++ CONTROLPOINTS CANNOT BE SET LOWER THAN ORDER +++");
  msg_put(2, "+++      VALUE FOR CONTROLPOINTS SET TO " + fmt_i(value, 2) + "       +++");
  msg_write(kMsgError, 2);
}

void message_b(int a, int b, int c, int d, int e, int f) {
  msg_put(1, "+++ CONTROLPOINTS NOT EQUAL TO ORDER * OVERSPEC +++");
  msg_put(2, "+++           " + fmt_i(a, 2) + "   !=   " + fmt_i(b, 2) + "  * " + fmt_i(c, 2) +
                 "                +++");
  msg_put(3, "+++        VALUE FOR ORDER SET TO " + fmt_i(d, 2) + "            +++");
  msg_put(4, "+++      VALUE FOR OVERSPEC SET TO " + fmt_i(e, 2) + "           +++");
  msg_put(5, "+++    VALUE FOR CONTROLPOINTS SET TO " + fmt_i(f, 2) + "        +++");
  msg_write(kMsgError, 5);
}

// The target is below the order: one control point per coefficient.
bool below_order(DoubletElementSettings& m) {
  if (m.requested >= m.order) return false;
  message_a(m.order);
  m.overspec = 1;
  m.control = m.order;
  return true;
}

// The order is fixed and the overspecification free: as many control
// points per coefficient as the target allows.
void fit_overspec_to_order(DoubletElementSettings& m) {
  const int t = share_of_target(m, m.order);
  if (!(t == kDefaultOverspec && m.order * t == m.requested))
    message_b(m.requested, m.order, kDefaultOverspec, m.order, t, m.order * t);
  m.overspec = t;
  m.control = m.order * t;
}

// The order is fixed and so is an overspecification: kept when it meets
// the target, else fitted.
void keep_or_fit_overspec(DoubletElementSettings& m, int overspec) {
  m.overspec = overspec;
  if (overspec * m.order == m.requested) {
    m.control = m.requested;
    return;
  }
  const int t = share_of_target(m, m.order);
  message_b(m.requested, m.order, overspec, m.order, t, m.order * t);
  m.overspec = t;
  m.control = m.order * t;
}

// The overspecification is fixed and the order free.
void fit_order_to_overspec(DoubletElementSettings& m) {
  const int t = share_of_target(m, m.overspec);
  if (!(t == kDefaultOrder && m.overspec * t == m.requested))
    message_b(m.requested, kDefaultOrder, m.overspec, t, m.overspec, m.overspec * t);
  m.order = t;
  m.control = m.overspec * t;
}

// The target alone: the default order, at most the target.
void fit_both(DoubletElementSettings& m) {
  const int order = std::min(kDefaultOrder, m.requested);
  const int t = share_of_target(m, kDefaultOrder);
  if (!(t == kDefaultOverspec && order * t == m.requested))
    message_b(m.requested, kDefaultOrder, kDefaultOverspec, order, t, order * t);
  m.order = order;
  m.overspec = t;
  m.control = order * t;
}

// A target can ask for an order or an overspecification beyond what a
// doublet stores.
void keep_within_storage(DoubletElementSettings& m) {
  m.order = doublet_clamp_order(m.order);
  m.overspec = doublet_clamp_overspec(m.overspec);
  m.control = m.order * m.overspec;
}

// ORDE, OVER, CONT: the integer at token 2.  A missing one is taken as the
// value in force (and reported); one that does not read changes nothing.
void read_count(void (*apply)(DoubletElementSettings&, int), int current) {
  int value = current;
  cmd_get_int(value, 2);
  if (cmd_flags().illegal && module_parameter_failed()) return;
  apply(g_module.settings, value);
}

// ---------------------------------------------------------------------------
// Settings of the doublet functions
// ---------------------------------------------------------------------------

std::string shown(double value) { return fmt_e(value, 23, 15, 1); }
std::string shown(int value) { return fmt_i(value, 8); }
double read_token(int n, double) { return cmd_token_double(n); }
int read_token(int n, int) { return cmd_token_int(n); }

// TOLE, FAR, TERM, MINT: without a value the setting is shown (an output
// line); a value the setting refuses is reported as an illegal parameter.
template <typename T>
void setting(const char* text, T (*get)(), bool (*set)(T)) {
  if (!cmd_token_exists(2)) {
    msg_text(kMsgOutput, text + shown(get()));
    return;
  }
  const T value = read_token(2, T{});
  if (module_parameter_failed()) return;
  if (!set(value)) cmd_flags().missing = true;
}

// ---------------------------------------------------------------------------
// Element input
// ---------------------------------------------------------------------------

void element_prompt(const char* point) {
  msg_put(1, banner_first_line());
  msg_put(2, point);
  msg_write(kMsgMessage, 2);
}

void dbinput_failed() {
  msg_text(kMsgError, "+++illegal or missing parameters in dbinput+++");
  cmd_clear_flags();
}

// ELEM: one doublet per pair of lines until a line begins with a letter,
// which is left for the module's keyword matcher (true).  false when the
// front end is ending the run.
bool element_loop() {
  while (true) {
    element_prompt("(x1,y1)");
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    if (module_input_ended()) return false;
    if (cmd_flags().no_command) continue;
    char first = ' ';
    cmd_get_letter(first, 1);
    if (str_is_letter(first)) return true;
    cmd_clear_flags();
    const DoubletElementSettings& m = g_module.settings;
    dbinput(g_module.layer, m.order, m.overspec, m.control);
    if (gui_quit_requested()) return false;
    if (module_line_is_command()) return true;
  }
}

}  // namespace

const DoubletElementSettings& doublet_module_settings() { return g_module.settings; }

void doublet_settings_order(DoubletElementSettings& m, int order) {
  m.order = doublet_clamp_order(order);
  m.order_given = true;
  if (!m.control_given)
    m.control = m.order * m.overspec;
  else if (!below_order(m)) {
    if (!m.overspec_given)
      fit_overspec_to_order(m);
    else
      keep_or_fit_overspec(m, m.last_overspec);
  }
  keep_within_storage(m);
}

void doublet_settings_overspec(DoubletElementSettings& m, int overspec) {
  m.overspec = doublet_clamp_overspec(overspec);
  m.last_overspec = m.overspec;
  m.overspec_given = true;
  if (!m.control_given)
    m.control = m.order * m.overspec;
  else if (!m.order_given)
    fit_order_to_overspec(m);
  else if (!below_order(m))
    keep_or_fit_overspec(m, m.overspec);
  keep_within_storage(m);
}

void doublet_reconcile_controls(DoubletElementSettings& m, int control) {
  if (control > kDoubletMaxControlPoints) {
    msg_text(kMsgError, "+++CONTROLPOINTS OF A DOUBLET CANNOT EXCEED " + fmt_i(kDoubletMaxControlPoints, 2) +
                            "; VALUE SET TO " + fmt_i(kDoubletMaxControlPoints, 2) + "+++");
    control = kDoubletMaxControlPoints;
  }
  m.control = control;
  m.requested = control;
  m.control_given = true;
  if (m.order_given) {
    if (!below_order(m)) {
      if (m.overspec_given)
        keep_or_fit_overspec(m, m.last_overspec);
      else
        fit_overspec_to_order(m);
    }
  } else if (m.overspec_given) {
    fit_order_to_overspec(m);
  } else {
    fit_both(m);
  }
  keep_within_storage(m);
}

void dbinput(int layer, int order, int overspec, int control_points) {
  if (doublet_count() >= doublet_max_elements()) {
    msg_text(kMsgError, "+++max.number of elements, " + fmt_i(doublet_max_elements(), 6) + " exceeded+++");
    return;
  }
  PointDp start;
  cmd_get_position_dp(start, 1);
  if (module_flag_set()) return dbinput_failed();
  // The second point after its prompt on the next line, or on this line
  // when it follows the first there; a command line in its place ends the
  // entry and is left for the module (module_line_is_command).
  int p = 3;
  if (!cmd_token_exists(p)) element_prompt("(x2,y2)");
  if (!module_continue_line(p)) return dbinput_failed();
  PointDp end;
  cmd_next_position_dp(end, p);
  if (module_flag_set()) return dbinput_failed();
  // Coinciding end points leave no element to take a local coordinate on.
  if (gui_points_equal16(start.real(), start.imag(), end.real(), end.imag())) return dbinput_failed();
  if (doublet_add_element(start, end, layer, order, overspec, control_points)) doublet_set_by_hand(doublet_count());
}

void doublet_input() {
  module_enter(g_module.layer);
  ModulePass pass;
  while (module_next_word(kDoubletTable, "doublet#", "DOUBLET", banner, pass)) {
    switch (pass.word) {
      case kOrde: read_count(doublet_settings_order, g_module.settings.order); break;
      case kOver: read_count(doublet_settings_overspec, g_module.settings.overspec); break;
      case kCont: read_count(doublet_reconcile_controls, g_module.settings.control); break;
      case kLaye: module_set_layer(g_module.layer); break;
      case kElem: pass.pending = element_loop(); break;
      case kHelp:
        cmd_put_file_name("TvDbIn.hlp");
        file_show_text(1);
        break;
      case kTole: setting("TOLERANCE FOR DOUBLETS IS ", doublet_tolerance, doublet_tolerance_set); break;
      case kFar:
        setting("DIMENSIONLESS DISTANCE TO FAR-FIELD ", doublet_far_distance, doublet_far_distance_set);
        break;
      case kTerm:
        setting("NUMBER OF TERMS IN FAR-FIELD EXPANSION ", doublet_far_term_count, doublet_far_term_count_set);
        break;
      case kMint:
        setting("MINIMUM NUMBER OF TERMS IN FAR-FIELD EXPANSION ", doublet_min_terms, doublet_min_terms_set);
        break;
      case kRetu:
        doublet_count_by_layer();
        return;
      case kRese:
        if (cmd_confirm()) doublet_reset();
        break;
      default: break;
    }
  }
}

void doublet_module_reset() {
  g_module = DoubletModule{};
  doublet_min_terms_set(5);
}
