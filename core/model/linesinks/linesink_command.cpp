// LINE-SINK: the command module that enters line-sinks from command lines.
#include <string>

#include "aquifer/zones.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "framework/module_loop.h"
#include "linesinks/linesinks.h"
#include "positions/model_origin.h"

namespace {

constexpr const char* kLinesinkTable = "GIVE HEAD RESI MRES HELP FCHA COMM RETU RESE LAYE SBFA $";
enum LinesinkWord { kGive = 1, kHead, kResi, kMres, kHelp, kFcha, kComm, kRetu, kRese, kLaye, kSbfa };
static_assert(cmd_keyword_count(kLinesinkTable) == kSbfa, "the keyword table and its words agree");

struct LinesinkModule {
  int layer = 1;
} g_module;

std::string banner_start() { return "\\\\\\  Module=LINE-SINK; Layer=" + fmt_i(g_module.layer, 4); }

void banner() {
  msg_put(1, banner_start() + "        Level=1    Routine=INPUT        ///");
  msg_put(2, "<GIVEN><HEAD><RESISTANCE><MRESISTANCE><FCHANGE>(EL.NR.)");
  msg_put(3, "<LAYER>(NR)<HELP><RESET><RETURN><SBFAR>(R)");
  msg_write(kMsgMessage, 3);
}

void data_prompt(int kind) {
  static const char* const kTitle[] = {"", "LINE-SINK GIVEN///", "LINE-SINK HEAD ///", "LS RESISTANCE ///",
                                       "LS MULTI-RESIST. ///"};
  static const char* const kFormat[] = {"", "(X1,Y1, X2,Y2, EXTRACTION RATE)[[LABEL]]<COMMAND>",
                                        "(X1,Y1, X2,Y2, HEAD)[[LABEL]]<COMMAND>",
                                        "(X1,Y1, X2,Y2, RESISTANCE,HEAD,WIDTH)[[LABEL]]<COMMAND>",
                                        "(X1,Y1, X2,Y2, RES1,RES2,SEP HEAD,HEAD,WIDTH)[[LABEL]]<COMMAND>"};
  msg_put(1, banner_start() + "        Level=1  Routine=" + kTitle[kind]);
  msg_put(2, kFormat[kind]);
  msg_write(kMsgMessage, 2);
}

// The data loop of a kind: one line-sink per entry until a line begins
// with a letter, which is left for the module loop (true).
bool data_loop(int kind) {
  while (true) {
    data_prompt(kind);
    char first = ' ';
    const DataLine line = module_data_line(first);
    if (line != DataLine::data) return line == DataLine::command;
    linesink_input_element(g_module.layer, kind);
    // An entry refused at a command line leaves it for the module loop.
    if (module_line_is_command()) return true;
  }
}

void read_next_line() {
  msg_write(kMsgRead, 1);
  cmd_tokenize();
}

// The values of the kind in the order of its format line, from token p on.
void read_values(LinesinkEntry& e, int& p) {
  switch (e.kind) {
    case kLinesinkGiven: e.rate = cmd_next_real(p); break;
    case kLinesinkHead: e.head = cmd_next_real(p); break;
    case kLinesinkResistance:
      e.resistance = cmd_next_real(p);
      e.head = cmd_next_real(p);
      e.width = cmd_next_real(p);
      break;
    default:
      e.resistance = cmd_next_real(p);
      e.resistance2 = cmd_next_real(p);
      e.sep_head = cmd_next_real(p);
      e.head = cmd_next_real(p);
      e.width = cmd_next_real(p);
      break;
  }
}

// The multi-line form: the first end point on this line, then without a
// prompt the second end point, and the kind's values over one (kinds 1, 2),
// two (kind 3) or three lines (kind 4), each part on the next line or, when
// this line holds more, on the same line.  Stops at the first line that
// fails, and at a command line, which is left for the module loop; true
// when every part was read, with `label_position` the token on the last
// line from which a label may follow.
bool read_lines(LinesinkEntry& e, int& label_position) {
  int p = 1;
  cmd_next_position(e.z1, p);
  if (!module_continue_line(p)) return false;
  cmd_next_position(e.z2, p);
  if (!module_continue_line(p)) return false;
  switch (e.kind) {
    case kLinesinkGiven: e.rate = cmd_next_real(p); break;
    case kLinesinkHead: e.head = cmd_next_real(p); break;
    case kLinesinkResistance:
      e.resistance = cmd_next_real(p);
      e.head = cmd_next_real(p);
      if (!module_continue_line(p)) return false;
      e.width = cmd_next_real(p);
      break;
    default:
      e.resistance = cmd_next_real(p);
      e.resistance2 = cmd_next_real(p);
      if (!module_continue_line(p)) return false;
      e.sep_head = cmd_next_real(p);
      e.head = cmd_next_real(p);
      if (!module_continue_line(p)) return false;
      e.width = cmd_next_real(p);
      break;
  }
  label_position = p;
  return !module_flag_set();
}

// FCHA (EL.NR.): new end points and head of a head-specified line-sink of
// the module layer; true when it ended on a command line to look up.
bool change_head() {
  const int number = cmd_token_int(2);
  if (module_parameter_failed()) return false;
  if (number < 1 || number > linesink_count_of(kLinesinkHead, g_module.layer)) {
    msg_text(kMsgError, "+++HEAD SPECIFIED LINE-SINK NUMBER OUT OF RANGE+++");
    return false;
  }
  const int n = linesink_list_of(kLinesinkHead, number, g_module.layer);
  data_prompt(kLinesinkHead);
  read_next_line();
  char first = ' ';
  cmd_get_letter(first, 1);
  if (str_is_letter(first)) return true;
  int p = 1;
  PointSp z1, z2;
  cmd_next_position(z1, p);
  cmd_next_position(z2, p);
  const float head = cmd_next_real(p);
  if (module_parameter_failed()) return false;
  if (!linesink_change_head(n, z1, z2, head)) cmd_clear_flags();
  return false;
}

void read_sbfar() {
  const float r = cmd_token_real(2);
  if (!module_parameter_failed()) linesink_sbfar_set(r);
}

}  // namespace

void linesink_input_element(int layer, int kind) {
  if (cmd_flags().no_command) return;
  if (linesink_count_get() >= kLinesinkCapacity) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF LINE-SINKS, " + fmt_i(kLinesinkCapacity, 4) + " EXCEEDED+++");
    return;
  }
  LinesinkEntry e;
  e.layer = layer;
  e.kind = kind;
  int label_position = 0;
  bool read = false;
  if (cmd_token_exists(3)) {
    int p = 1;
    cmd_next_position(e.z1, p);
    cmd_next_position(e.z2, p);
    read_values(e, p);
    label_position = p;
    read = !module_flag_set();
  } else {
    read = read_lines(e, label_position);
  }
  if (!read) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN LINESINK+++");
    cmd_clear_flags();
    return;
  }
  if (cmd_token_exists(label_position)) {
    int32_t packed[4];
    cmd_get_label(e.has_label, e.label, packed);
  }
  linesink_append(e);
}

void linesink_input() {
  module_enter(g_module.layer);
  ModulePass pass;
  while (module_next_word(kLinesinkTable, "linesink#", "LINESINK", banner, pass)) {
    switch (pass.word) {
      case kGive:
      case kHead:
      case kResi:
      case kMres: pass.pending = data_loop(pass.word); break;
      case kHelp:
        cmd_put_file_name("TvLsIn.hlp");
        file_show_text(1);
        break;
      case kFcha: pass.pending = change_head(); break;
      case kComm: break;
      case kRetu: return;
      case kRese:
        if (cmd_confirm()) linesink_reset();
        break;
      case kLaye: module_set_layer(g_module.layer); break;
      case kSbfa: read_sbfar(); break;
      default: break;
    }
  }
}

void linesink_module_reset() { g_module = LinesinkModule{}; }
