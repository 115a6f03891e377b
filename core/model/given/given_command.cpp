// GIVEN: the command module that enters uniform flow, rain and ponds.
#include <string>

#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "framework/core_state.h"
#include "framework/module_loop.h"
#include "given/given.h"
#include "positions/model_origin.h"

namespace {

constexpr const char* kGivenTable = "POND UNIF RAIN HELP LAYE RETU RESE $";
enum GivenWord { kPond = 1, kUnif, kRain, kHelp, kLaye, kRetu, kRese };
static_assert(cmd_keyword_count(kGivenTable) == kRese, "the keyword table and its words agree");

struct GivenModule {
  int layer = 1;
} g_module;

void banner() {
  msg_put(1, "\\\\\\  Module=GIVEN; Layer=" + fmt_i(g_module.layer, 4) + "   Level=1    Routine=INPUT             ///");
  msg_put(2, "<LAYER><UNIFLOW>(Q0)[ANG]<RAIN>(N,XC,YC,A,B)[ANG]<HELP><POND><RESET>");
  msg_put(3, "<RETURN>");
  msg_write(kMsgMessage, 3);
}

// An optional angle at token n: 0 when absent.
float angle_at(int n) { return cmd_token_exists(n) ? cmd_token_real(n) : 0.0f; }

void uniform_flow() {
  const float q0 = cmd_token_real(2);
  const float angle = angle_at(3);
  if (!module_parameter_failed()) given_uniform_flow_set(g_module.layer, q0, angle);
}

void rain() {
  const float rate = cmd_token_real(2);
  PointSp centre;
  cmd_get_position(centre, 3);
  const float a = cmd_token_real(5);
  const float b = cmd_token_real(6);
  const float angle = angle_at(7);
  if (module_parameter_failed()) return;
  if (!given_rain_set(rate, centre, a, b, angle)) cmd_flags().missing = true;
}

// The pond data loop; true when it ended on a command line for the module
// loop to look up.
bool ponds() {
  while (true) {
    msg_put(1, "\\\\\\  Module=GIVEN               Level=1    Routine=GIVEN POND        ///");
    msg_put(2, "(XC,YC,RAD,EXTRACTION RATE)");
    msg_write(kMsgMessage, 2);
    char first = ' ';
    const DataLine line = module_data_line(first);
    if (line != DataLine::data) return line == DataLine::command;
    PointSp centre;
    cmd_get_position(centre, 1);
    const float radius = cmd_token_real(3);
    const float rate = cmd_token_real(4);
    if (module_flag_set()) {
      msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN POND+++");
      // An unreadable number ends the pond loop; the module loop reports.
      if (cmd_flags().illegal) return false;
      continue;
    }
    if (!cmd_positive_parameter(radius)) {
      // A pond of no radius has no area to spread its rate over.
      msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN POND+++");
      continue;
    }
    if (given_pond_count() >= kGivenMaxPonds) {
      msg_text(kMsgError, "+++MAX. NUMBER OF PONDS, " + fmt_i(kGivenMaxPonds, 4) + " EXCEEDED+++");
      continue;
    }
    given_pond_add(centre, radius, rate);
  }
}

}  // namespace

void given_input() {
  module_enter(g_module.layer);
  ModulePass pass;
  while (module_next_word(kGivenTable, "given#", "GIVEN", banner, pass)) {
    switch (pass.word) {
      case kPond: pass.pending = ponds(); break;
      case kUnif: uniform_flow(); break;
      case kRain: rain(); break;
      case kHelp:
        cmd_put_file_name("TvGvIn.hlp");
        file_show_text(1);
        break;
      case kLaye: module_set_layer(g_module.layer); break;
      case kRetu: return;
      case kRese:
        if (cmd_confirm()) given_reset();
        break;
      default: break;
    }
  }
}

void given_module_reset() { g_module = GivenModule{}; }
