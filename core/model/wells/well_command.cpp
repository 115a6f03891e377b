// WELL: the command module that enters wells from command lines.
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "framework/core_state.h"
#include "framework/module_loop.h"
#include "positions/model_origin.h"
#include "wells/wells.h"

namespace {

constexpr const char* kWellTable = "GIVE HEAD HELP FACT LAYE COMM RETU SBFA RESE MULT DRAW TWEL SYIE $";
enum WellWord { kGive = 1, kHead, kHelp, kFact, kLaye, kComm, kRetu, kSbfa, kRese, kMult, kDraw, kTwel, kSyie };
static_assert(cmd_keyword_count(kWellTable) == kSyie, "the keyword table and its words agree");

struct WellModule {
  int layer = 1;
} g_well;

std::string banner_start() { return "\\\\\\  Module=WELL; Layer=  " + fmt_i(g_well.layer, 4); }

void banner() {
  msg_put(1, banner_start() + "  Level=1    Routine=INPUT             ///");
  msg_put(2, "<HELP><LAYER>(I)<GIVEN><HEAD><MULTI>(nlayers)<TWELL><SYIELD>(SY)");
  msg_put(3, "<DRAW>(<ON>/<OFF>)<RETURN><RESET><FACTOR>(F)<SBFAR>(R)");
  msg_write(kMsgMessage, 3);
}

void data_prompt(int kind) {
  switch (kind) {
    case kWellGiven:
      msg_put(1, banner_start() + "  Level=1    Routine=WELL GIVEN        ///");
      msg_put(2, "(XW,YW,Q),[RADIUS][[LABEL]]<COMMAND>");
      break;
    case kWellHead:
      msg_put(1, banner_start() + "  Level=1    Routine=WELL HEAD         ///");
      msg_put(2, "(XW,YW,HEAD,RADIUS)[[LABEL]]<COMMAND>");
      break;
    case kWellMultiAquifer:
      msg_put(1, banner_start() + "  Level=1   Routine=WELL MULTI-AQUIFER///");
      msg_put(2, "(XW,YW,Q,RADIUS)[[LABEL]]<COMMAND>");
      break;
    default:
      msg_put(1, banner_start() + "  Level=1    Routine=WELL TRANSIENT    ///");
      msg_put(2, "(XW,YW[[LABEL]] OR </><COMMAND>");
      break;
  }
  msg_write(kMsgMessage, 2);
}

// The data loop of a kind: one well per line until a line begins with a
// letter, which is left for the module loop (true).  false when the front
// end is ending the run.
bool data_loop(int kind, int layers) {
  while (true) {
    data_prompt(kind);
    char first = ' ';
    const DataLine line = module_data_line(first);
    if (line != DataLine::data) return line == DataLine::command;
    if (kind == kWellTransient && first == '/')
      well_input_element(g_well.layer, layers, kWellTransientNext, 2);
    else
      well_input_element(g_well.layer, layers, kind, 1);
    // An entry refused at a command line leaves it for the module loop.
    if (module_line_is_command()) return true;
  }
}

// FACT, SBFA, SYIE: the value at token 2; a failed read changes nothing.
void read_setting(void (*set)(float)) {
  const float v = cmd_token_real(2);
  if (!module_parameter_failed()) set(v);
}

void set_factor(float factor) {
  // A factor of 0 would lose every discharge entered after it, and the
  // front end's read-back divides by it.
  if (factor == 0.0f)
    cmd_flags().missing = true;
  else
    well_factor_set(factor);
}

// MULT: the data loop of multi-aquifer wells of n layers from the module
// layer down; true when it left a command line to look up.
bool multi_aquifer() {
  const int layers = cmd_token_int(2);
  if (module_parameter_failed()) return false;
  const int last = g_well.layer + layers - 1;
  const int in_use = aquifer_layer_count();
  if (layers < 1 || last > in_use) {
    msg_text(kMsgError, "+++ATTEMPT TO ACCESS LAYER " + fmt_i(last, 4) + " MAXIMUM NUMBER IS " + fmt_i(in_use, 4) +
                            " ENTRY VOID+++");
    return false;
  }
  return data_loop(kWellMultiAquifer, layers);
}

void draw_switch() {
  int word = 0;
  const bool on = cmd_get_onoff(word, 2);
  if (!module_parameter_failed()) well_draw_on_set(on);
}

}  // namespace

void well_input_element(int layer, int layers, int kind, int position) {
  if (cmd_flags().no_command) return;
  WellEntry e;
  e.layer = layer;
  e.layers = layers;
  e.kind = kind;
  int p = position;
  if (kind != kWellTransientNext) cmd_next_position(e.z, p);
  int32_t packed[4];
  bool failed = false;
  switch (kind) {
    case kWellGiven: {
      e.value = cmd_next_real(p);
      e.radius = well_default_radius();
      bool not_numeric = false;
      if (!module_flag_set() && cmd_token_exists(p)) {
        const float r = cmd_token_real(p);
        if (module_flag_set()) {
          cmd_clear_flags();
          not_numeric = true;
        } else {
          e.radius = r;
          ++p;
        }
      }
      if (!module_flag_set() && cmd_token_exists(p)) cmd_get_label(e.has_label, e.label, packed);
      if (not_numeric && !e.has_label) cmd_flags().missing = cmd_flags().illegal = true;
      failed = module_flag_set();
      break;
    }
    case kWellHead:
    case kWellMultiAquifer:
      e.value = cmd_next_real(p);
      e.radius = cmd_next_real(p);
      if (!module_flag_set() && cmd_token_exists(p)) cmd_get_label(e.has_label, e.label, packed);
      failed = module_flag_set();
      break;
    default: {
      cmd_get_label(e.has_label, e.label, packed);
      // A failure on the first line must survive the reading of the
      // second, which clears the reader's flags as it goes.
      const bool first_failed = module_flag_set();
      cmd_clear_flags();
      msg_text(kMsgMessage, "(DISCHARGE,RADIUS,STARTING TIME, SPECIFIC YIELD)");
      // A command line in place of the second line ends the entry and is
      // left for the module loop.
      if (!module_continuation_line()) {
        failed = true;
        break;
      }
      int q = 1;
      e.value = cmd_next_real(q);
      e.radius = cmd_next_real(q);
      e.start = cmd_next_real(q);
      e.storage = well_default_storage();
      if (!module_flag_set() && cmd_token_exists(q)) e.storage = cmd_next_double(q);
      failed = first_failed || module_flag_set();
      break;
    }
  }
  if (failed) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN WELL+++");
    cmd_clear_flags();
    return;
  }
  if (well_append(e)) well_changed_set(true);
}

void well_input() {
  module_enter(g_well.layer);
  ModulePass pass;
  while (module_next_word(kWellTable, "well#", "WELL", banner, pass)) {
    switch (pass.word) {
      case kGive: pass.pending = data_loop(kWellGiven, 1); break;
      case kHead: pass.pending = data_loop(kWellHead, 1); break;
      case kTwel: pass.pending = data_loop(kWellTransient, 1); break;
      case kMult: pass.pending = multi_aquifer(); break;
      case kHelp:
        cmd_put_file_name("TvWlIn.hlp");
        file_show_text(1);
        break;
      case kFact: read_setting(set_factor); break;
      case kLaye: module_set_layer(g_well.layer); break;
      case kComm: break;
      // Every well entered or deleted marked its change itself: leaving
      // the module changes nothing.
      case kRetu: return;
      case kSbfa: read_setting(well_sbfar_set); break;
      case kRese:
        if (cmd_confirm()) well_reset();
        break;
      case kDraw: draw_switch(); break;
      case kSyie: {
        const double storage = cmd_token_double(2);
        if (!module_parameter_failed()) {
          if (storage >= 0.0)
            well_default_storage_set(storage);
          else
            msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN WELL+++");
        }
        break;
      }
      default: break;
    }
  }
}

void well_module_reset() {
  g_well = WellModule{};
  well_draw_on_set(true);
  well_default_storage_set(0.0);
}
