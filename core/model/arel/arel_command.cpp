// AREL: the command module that enters area elements from command lines,
// sets the module's tolerances and defaults, switches drawing and resets
// the tables.
#include <cstdint>
#include <cstring>
#include <string>

#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "arel/arel_tables.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/readers.h"
#include "framework/core_state.h"
#include "framework/module_loop.h"
#include "positions/model_origin.h"

namespace {

constexpr const char* kMainTable = "GIVE RESI MRES LEAK HELP RART RARF DRAW RETU RESE COMM BOTT TOP LKUP THIC PORO LAYE SBFA $";
enum MainWord {
  kGive = 1, kResi, kMres, kLeak, kHelp, kRart, kRarf, kDraw, kRetu, kRese, kComm, kBott, kTop, kLkup, kThic,
  kPoro, kLaye, kSbfa
};
static_assert(cmd_keyword_count(kMainTable) == kSbfa, "the keyword table and its words agree");
constexpr const char* kDrawTable = "GIVE RESI MRES LEAK OFF ON $";
// The kinds' words are their kinds (ArelKind); OFF and ON follow.
enum DrawWord { kDrawOff = 5, kDrawOn };
static_assert(cmd_keyword_count(kDrawTable) == kDrawOn && kDrawOff == kArelLeaky + 1,
              "the keyword table and its words agree");
constexpr const char* kDrawPlaceTable = "TOP BOTT ALL $";
enum DrawPlace { kPlaceTop = 1, kPlaceBottom, kPlaceAll };
static_assert(cmd_keyword_count(kDrawPlaceTable) == kPlaceAll, "the keyword table and its words agree");
constexpr const char* kMissing = "+++ ILLEGAL OR MISSING PARAMETERS IN AREL +++";
constexpr const char* kIllegal = "+++ ILLEGAL COMMAND IN AREL +++";
constexpr const char* kEntryRefused = "+++ILLEGAL OR MISSING PARAMETERS IN AREL+++";

// The state of one call of the module.
struct ArelModule {
  int layer = 1;
  int first_new = 1;
  bool warned_top = false;
  bool warned_bottom = false;
};

// The separating boundary that leaky elements go to, and its word.
int leaky_boundary(int layer, bool up) {
  if (up) return layer == 1 ? 1 : layer - 1;
  return layer == aquifer_max_layers() ? layer - 1 : layer;
}

void banner(const ArelModule& m) {
  msg_put(1, "\\\\\\  Module=AREA ELEMENT; Layer=" + fmt_i(m.layer, 4) + "       Level=1   Routine=" + "INPUT  ///");
  msg_put(2, std::string("<LAYER>(NR)<TOP><BOTTOM><LKUP>(<ON>/<OFF>)<GIVEN>") + "<RESISTANCE><MRESIST.><LEAK>");
  msg_put(3, std::string("<DRAW>[<GIVEN>/<RESIS>/<MRES>/<LEAK>/<ON>/<OFF>]") + "[<TOP>/<BOT>/<ALL>][<ON>/<OFF>]");
  msg_put(4, std::string("<THICKNESS>(H)<POROSITY>(n)<HELP><RESET><RETURN>[<RARFAR>(R)]") + "[<RARTOL>(R)]");
  msg_write(kMsgMessage, 4);
}

void element_prompt(const ArelModule& m, int kind) {
  static const char* const kRoutine[] = {"", "AREL GIVEN            ///", "AREL RESISTANCE       ///",
                                         "AREL MULTI-RESISTANCE ///", "AREL LEAKY            ///"};
  static const char* const kFormat[] = {
      "", "(X1,Y1 X2,Y2 X3,Y3 X4,Y4 SIGMA)[[LABEL]]<COMMAND>",
      "(X1,Y1 X2,Y2 X3,Y3 X4,Y4,RESISTANCE,HEAD)[THICKNESS][[LABEL]]<COMMAND>",
      "(X1,Y1 X2,Y2 X3,Y3 X4,Y4,RES1,RES2,S.HEAD,HD1,HD2)[THICK][[LABEL]]<COMMAND>",
      "(X1,Y1 X2,Y2 X3,Y3 X4,Y4 RESISTANCE)[POROSITY][[LABEL]]<COMMAND>"};
  const ArelTables& t = arel_tables();
  const char* word = kind == kArelLeaky ? (t.leaky_up ? "Top" : "Bot") : (t.top ? "Top" : "Bot");
  msg_put(1, std::string("\\\\\\Module=AREA ELEMENT;") + word + " Layer=" + fmt_i(m.layer, 2) + " Level=1 Routine=" +
                 kRoutine[kind]);
  msg_put(2, kFormat[kind]);
  msg_write(kMsgMessage, 2);
}

void leaky_warnings(ArelModule& m) {
  const bool up = arel_tables().leaky_up;
  if (m.layer == 1 && up && !m.warned_bottom) {
    msg_put(1, std::string("+++THE CURRENT LAYER NUMBER IS 1; LEAKY ELEMENTS CAN BE ") + "ONLY AT THE BOTTOM");
    msg_put(2, "   ELEMENTS WILL BE ENTERED AT THE BOTTOM+++");
    msg_write(kMsgError, 2);
    m.warned_bottom = true;
  } else if (m.layer == aquifer_max_layers() && !up && !m.warned_top) {
    msg_put(1, "+++THE CURRENT LAYER NUMBER IS " + fmt_i(m.layer, 4) + "; LEAKY ELEMENTS CAN BE " + "ONLY AT THE TOP");
    msg_put(2, "   ELEMENTS WILL BE ENTERED AT THE TOP+++");
    msg_write(kMsgError, 2);
    m.warned_top = true;
  }
}

// An optional value at position p: a number there is the value (and p
// moves on); a word there must be the label (`word` set).
void optional_value(float& value, int& p, bool& word) {
  if (module_flag_set() || !cmd_token_exists(p)) return;
  const float v = cmd_token_real(p);
  if (module_flag_set()) {
    cmd_clear_flags();
    word = true;
    return;
  }
  value = v;
  ++p;
}

void refuse_entry() {
  msg_text(kMsgError, kEntryRefused);
  cmd_clear_flags();
}

// Reads one element of `kind` from the current line (and, in the
// one-corner-per-line form, the lines after it) and stores it.
void input_element(const ArelModule& m, int side, int b, int kind) {
  if (cmd_flags().no_command) return;
  ArelTables& t = arel_tables_mut();
  if (t.count >= kArelCapacity) {
    msg_text(kMsgError, "+++NUMBER OF ELEMENTS EXCEEDS MAX. (" + fmt_i(kArelCapacity, 4) + "); LAST ENTRY VOID +++");
    return;
  }
  ArelEntry e;
  e.kind = kind;
  e.layer = m.layer;
  e.side = side;
  e.boundary = b;
  int p = 1;
  float first = 0.0f;
  if (cmd_token_count() == 2) {
    // One corner per line, then the values: each part on the next line,
    // or after the last on the same line (the fourth corner's line may
    // hold SIGMA).  A command line among them ends the entry at once.
    cmd_next_position(e.corner[0], p);
    for (int k = 1; k < 4; ++k)
      if (module_continue_line(p)) cmd_next_position(e.corner[k], p);
    if (module_continue_line(p)) first = cmd_next_real(p);
  } else {
    for (PointSp& corner : e.corner) cmd_next_position(corner, p);
    first = cmd_next_real(p);
  }
  bool word = false;
  e.thickness = 1.0f;
  switch (kind) {
    case kArelGiven: e.strength = first; break;
    case kArelResistance:
      e.resistance = first;
      e.head1 = cmd_next_real(p);
      e.thickness = t.default_thickness[b];
      optional_value(e.thickness, p, word);
      break;
    case kArelMultiResistance:
      e.resistance = first;
      e.resistance2 = cmd_next_real(p);
      e.sep_head = cmd_next_real(p);
      e.head1 = cmd_next_real(p);
      e.head2 = cmd_next_real(p);
      e.thickness = t.default_thickness[b];
      optional_value(e.thickness, p, word);
      break;
    default:
      e.resistance = first;
      e.porosity = t.default_porosity[b];
      optional_value(e.porosity, p, word);
      break;
  }
  int32_t packed[4];
  if (!module_flag_set() && cmd_token_exists(p)) cmd_get_label(e.has_label, e.label, packed);
  if (word && !e.has_label) cmd_flags().missing = cmd_flags().illegal = true;
  // Coinciding corners or a quadrilateral without area have no local frame.
  if (module_flag_set() || !arel_quad_proper(e.corner)) {
    refuse_entry();
    return;
  }
  PointSp ordered[4] = {e.corner[0], e.corner[1], e.corner[2], e.corner[3]};
  arel_quad_order(ordered);
  if (kind != kArelGiven && !arel_quad_convex(ordered, t.tolerance)) {
    const PointSp average = (ordered[0] + ordered[1] + ordered[2] + ordered[3]) * 0.25f;
    if (!bn_point_in_vertex_list(average, 4, ordered)) {
      msg_put(1, "+++CONTROL POINT OF AREA ELEMENT OUTSIDE BOUNDARY ");
      msg_put(2, "   LAST ENTRY VOID+++");
      msg_write(kMsgError, 2);
      return;
    }
  }
  if (!arel_store(e)) return;
  if (kind == kArelResistance || kind == kArelMultiResistance) t.default_thickness[b] = e.thickness;
  if (kind == kArelLeaky && b == m.layer && aquifer_layer_count() < m.layer + 1) aquifer_check_layer(m.layer + 1);
}

// The element loop of a kind: one element per line until a line begins
// with a letter, which is left for the main table (true).
bool element_loop(ArelModule& m, int kind) {
  while (true) {
    gui_refresh_varels();
    arel_changed_set(true);
    element_prompt(m, kind);
    char first = ' ';
    const DataLine line = module_data_line(first);
    if (line == DataLine::ended) return false;
    if (cmd_flags().illegal) return false;
    if (line == DataLine::command) return true;
    const ArelTables& t = arel_tables();
    if (kind == kArelLeaky) leaky_warnings(m);
    input_element(m, t.top ? 1 : 2, leaky_boundary(m.layer, t.leaky_up), kind);
    // An entry refused at a command line leaves it for the main table.
    if (module_line_is_command()) return true;
  }
}

void draw_report() {
  static const char* const kLines[kArelDrawSwitches] = {
      "DRAWING OF GIVEN ELEMENTS ON UPPER BOUNDARY ENABLED",
      "DRAWING OF GIVEN ELEMENTS ON LOWER BOUNDARY ENABLED",
      "DRAWING OF RESISTANCE ELEMENTS ON UPPER BOUNDARY ENABLED",
      "DRAWING OF RESISTANCE ELEMENTS ON LOWER BOUNDARY ENABLED",
      "DRAWING OF MULTI-RESISTANCE ELEMENTS ON UPPER BOUNDARY ENABLED",
      "DRAWING OF MULTI-RESISTANCE ELEMENTS ON LOWER BOUNDARY ENABLED",
      "DRAWING OF LEAKY ELEMENTS ON UPPER BOUNDARY ENABLED",
      "DRAWING OF LEAKY ELEMENTS ON LOWER BOUNDARY ENABLED"};
  const bool* on = arel_tables().draw_switch;
  bool any = false;
  for (int k = 0; k < kArelDrawSwitches; ++k) {
    if (!on[k]) continue;
    msg_text(kMsgMessage, kLines[k]);
    any = true;
  }
  if (!any) msg_text(kMsgMessage, "DRAWING OF AREA ELEMENTS DISABLED");
}

void draw_command() {
  bool* on = arel_tables_mut().draw_switch;
  if (cmd_token_count() < 2) {
    draw_report();
    return;
  }
  int word = 0;
  cmd_match_keyword(kDrawTable, 2, word);
  if (module_flag_set()) return;
  if (word == kDrawOff || word == kDrawOn) {
    for (int k = 0; k < kArelDrawSwitches; ++k) on[k] = word == kDrawOn;
  } else {
    int place = 0;
    cmd_match_keyword(kDrawPlaceTable, 3, place);
    if (module_flag_set()) return;
    if (cmd_token_exists(4)) {
      int answer = 0;
      const bool value = cmd_get_onoff(answer, 4);
      const bool known = !cmd_flags().illegal;
      cmd_clear_flags();
      if (known) {
        const int upper = 2 * (word - 1), lower = upper + 1;
        if (place != kPlaceBottom) on[upper] = value;
        if (place != kPlaceTop) on[lower] = value;
      }
    }
  }
  draw_report();
}

// RART, RARF, THIC, PORO, SBFA: the real at token 2; a missing or
// unreadable value leaves the setting (and is reported).
bool read_real(float& value) {
  const float v = cmd_token_real(2);
  if (module_parameter_failed()) return false;
  value = v;
  return true;
}

void lkup_command() {
  ArelTables& t = arel_tables_mut();
  if (cmd_token_exists(2)) {
    int answer = 0;
    t.leaky_up = cmd_get_onoff(answer, 2);
    cmd_clear_flags();
  }
  msg_text(kMsgMessage, std::string(t.leaky_up ? "LEAKY ELEMENTS WILL BE ENTERED AT THE UPPER BOUNDARY "
                                               : "LEAKY ELEMENTS WILL BE ENTERED AT THE LOWER BOUNDARY ") +
                            "OF THE AQUIFER");
}

// A keyword of the main table; true when an element loop left a command
// line for the table.
bool carry_out(ArelModule& m, int word, bool& done) {
  ArelTables& t = arel_tables_mut();
  const int b = leaky_boundary(m.layer, t.leaky_up);
  float v = 0.0f;
  switch (word) {
    case kGive:
    case kResi:
    case kMres:
    case kLeak: return element_loop(m, word);
    case kHelp:
      cmd_put_file_name("TvArIn.hlp");
      file_show_text(1);
      break;
    case kRart:
      if (read_real(v)) t.tolerance = v;
      break;
    case kRarf:
      // The far field holds only at a positive radius: at none the control
      // point itself would take the series, which divides by zero there.
      if (read_real(v)) {
        if (v > 0.0f)
          t.far_factor = v;
        else
          cmd_flags().missing = true;
      }
      break;
    case kDraw: draw_command(); break;
    case kRetu: done = true; break;
    case kRese:
      if (cmd_confirm()) {
        arel_reset();
        m.first_new = 1;
      }
      break;
    case kComm: break;
    case kBott: t.top = false; break;
    case kTop: t.top = true; break;
    case kLkup: lkup_command(); break;
    case kThic: read_real(t.default_thickness[b]); break;
    case kPoro: read_real(t.default_porosity[b]); break;
    case kLaye: module_set_layer(m.layer); break;
    case kSbfa:
      // A far factor of zero would take every side's series at its own
      // mid point.
      if (read_real(v)) {
        if (v > 0.0f)
          t.sbfar = 0.5f * v;
        else
          cmd_flags().missing = true;
      }
      break;
    default: break;
  }
  return false;
}

}  // namespace

void arel_input() {
  ArelModule m;
  m.layer = layer_get_current();
  m.first_new = arel_tables().count + 1;
  cmd_clear_flags();
  bool first_pass = true;
  bool pending = false;
  bool done = false;
  while (!done) {
    if (!pending && !module_next_line("arel#", kMissing, kIllegal, [&] { banner(m); }, first_pass)) break;
    pending = false;
    if (module_any_flag()) continue;
    int word = 0;
    cmd_match_keyword(kMainTable, 1, word);
    if (module_any_flag()) continue;
    pending = carry_out(m, word, done);
  }
  // Elements entered in this call get their control points and
  // coefficients whichever way the module ends.
  if (m.first_new <= arel_tables().count) arel_prepare(m.first_new);
}
