// TRANSPORT: retardation per layer and per separating boundary, and the
// decay of the traced contaminant.
//
// A retardation factor divides the velocity, so one of zero or less is
// refused with the module's message.
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "framework/core_state.h"
#include "trace/trace.h"
#include "trace/trace_module.h"

namespace {

// Runs the command loop that sets retardation factors and contaminant decay for tracing. LAYE and
// BOUN choose a target, and a following RETA stores its factor there; DECA sets concentration and
// decay together, and VALU lists what is in force. The results go into the shared trace_settings,
// while state() remembers the chosen target and the last decay input between calls.
constexpr const char* kTransportTable = "RETU HELP LAYE BOUN RETA DECA VALU $";
enum TransportWord { kRetu = 1, kHelp, kLaye, kBoun, kReta, kDeca, kValu };
// Guards the count only; the order of the enum must still be kept equal to that of the table by
// hand.
static_assert(cmd_keyword_count(kTransportTable) == kValu, "the keyword table and its words agree");

// The two modes exclude each other, and LAYE and BOUN set both so that one is on. Concentration
// and decay are the last accepted inputs, used when DECA omits an argument.
struct TransportState {
  bool layer_mode = true;
  bool boundary_mode = false;
  int boundary = 1;
  float concentration = 0.0f;
  float decay = 0.0f;
};

TransportState& state() {
  static TransportState s;
  return s;
}

std::string e13(float v) { return fmt_e(v, 13, 5, 1); }

std::string layer_line(int layer, float f) {
  return "LAYER               " + fmt_i(layer, 2) + " TRACING WITH RETARDATION FACTOR" + e13(f);
}
std::string boundary_line(int boundary, float f) {
  return "SEPERATING BOUNDARY" + fmt_i(boundary, 2) + " TRACING WITH RETARDATION FACTOR" + e13(f);
}

void banner(int layer) {
  msg_put(1, "\\\\\\  Module=TRACE; Layer=" + fmt_i(layer, 4) + "   Level=2    Routine=INPUT TRANSPORT   ///");
  msg_put(2, "<LAYER>(NR)<BOUNDARY>(NR)<RETARDATION>[FACTOR]<DECAY>(CONCENTRATION,DECAY)");
  msg_put(3, "<VALUES><HELP><RETURN>");
  msg_write(kMsgMessage, 3);
}

void decay_lines(int kind, float c, float k) {
  msg_put(1, "TRACING WITH INITIAL CONCENTRATION: " + e13(c));
  msg_put(2, "             DECAY COEFFICIENT:     " + e13(k));
  msg_write(kind, 2);
}

// Omitted arguments keep their last accepted value: after DECA 5 0.1, DECA 8 still uses 0.1. A
// concentration of 0 switches decay off, but the coefficient typed earlier is remembered for the
// next DECA.
void decay() {
  TransportState& s = state();
  TraceSettings& t = trace_settings();
  float c = s.concentration, k = s.decay;
  if (cmd_token_exists(2)) c = cmd_token_real(2);
  if (cmd_token_exists(3)) k = cmd_token_real(3);
  // Checked before anything is stored, so a bad argument leaves both the remembered input and the
  // active settings as they were.
  if (trace_parameter_failed()) return;
  s.concentration = c;
  s.decay = k;
  if (c != 0.0f) {
    t.decay_on = true;
    t.initial_concentration = c;
    t.decay_coefficient = k;
    decay_lines(kMsgMessage, c, k);
  } else {
    t.decay_on = false;
    t.initial_concentration = 0.0f;
    t.decay_coefficient = 0.0f;
    msg_text(kMsgMessage, "NO DECAY OF CONTAMINANT THAT WILL BE TRACED");
  }
}

void retardation(int layer) {
  TransportState& s = state();
  TraceSettings& t = trace_settings();
  const float f = cmd_token_real(2);
  if (trace_parameter_failed()) return;
  // The negated comparison refuses NaN along with zero and negative factors; the flag then leads
  // to the parameter message.
  if (!(f > 0.0f)) {
    cmd_flags().missing = true;
    return;
  }
  if (s.layer_mode) {
    t.retardation_layer[layer] = f;
    // Switched on even for a factor of 1; it is values that works the switch out again from the
    // stored factors.
    t.retardation_on = true;
    msg_text(kMsgMessage, layer_line(layer, f));
  } else if (s.boundary_mode) {
    t.retardation_boundary[s.boundary] = f;
    t.retardation_on = true;
    msg_text(kMsgMessage, boundary_line(s.boundary, f));
  }
}

// Not a pure listing: it recomputes retardation_on from the factors. If the only changed layer is
// set back to 1, RETA leaves the switch on and the next VALU turns it off.
void values() {
  TraceSettings& t = trace_settings();
  t.retardation_on = false;
  const int layers = aquifer_layer_count();
  for (int j = 1; j <= layers; ++j) {
    if (t.retardation_layer[j] == 1.0f) continue;
    t.retardation_on = true;
    msg_text(kMsgOutput, layer_line(j, t.retardation_layer[j]));
  }
  // Boundaries lie between layers, so 4 layers have boundaries 1 to 3, and a single layer skips
  // the loop.
  for (int i = 1; i <= layers - 1; ++i) {
    if (t.retardation_boundary[i] == 1.0f) continue;
    t.retardation_on = true;
    msg_text(kMsgOutput, boundary_line(i, t.retardation_boundary[i]));
  }
  if (!t.retardation_on) msg_text(kMsgOutput, "NO RETARDATION IN TRACING");
  if (t.decay_on)
    decay_lines(kMsgOutput, t.initial_concentration, t.decay_coefficient);
  else
    msg_text(kMsgOutput, "NO DECAY OF CONTAMINANT THAT WILL BE TRACED");
}

}  // namespace

// Clears just the dialogue's memory; factors and decay already in force belong to trace_settings
// and stay.
void trace_transport_reset() { state() = TransportState{}; }

void trace_transport() {
  TransportState& s = state();
  // The layer starts from the current one on each call, whereas the mode and the boundary persist:
  // after an earlier BOUN, RETA still applies to that boundary until LAYE is given.
  int layer = layer_get_current();
  cmd_clear_flags();
  bool first = true;
  const CmdFlags& f = cmd_flags();
  // The lambda captures layer by reference, so a banner printed after LAYE shows the new number.
  while (module_next_line("trace#transport#", "+++ ILLEGAL OR MISSING PARAMETERS IN TRANSPORT +++",
                          "+++ ILLEGAL COMMAND IN TRANSPORT +++", [&layer] { banner(layer); }, first)) {
    int word = 0;
    cmd_match_keyword(kTransportTable, 1, word);
    if (f.illegal || f.missing || f.no_command) continue;
    switch (word) {
      case kRetu: return;
      case kHelp:
        cmd_put_file_name("TvTrInTr.hlp");
        file_show_text(1);
        break;
      case kLaye: {
        const int n = cmd_token_int(2);
        // Leaving here keeps the earlier target, because layer and modes change only after the
        // number has been read.
        if (trace_parameter_failed()) break;
        // The checked number, not the typed one, is kept, since retardation uses it directly as an
        // array index.
        layer = aquifer_check_layer(n);
        s.layer_mode = true;
        s.boundary_mode = false;
        break;
      }
      case kBoun: {
        const int n = cmd_token_int(2);
        if (trace_parameter_failed()) break;
        s.boundary = aquifer_check_boundary(n);
        s.layer_mode = false;
        s.boundary_mode = true;
        break;
      }
      case kReta: retardation(layer); break;
      case kDeca: decay(); break;
      case kValu: values(); break;
      default: break;
    }
  }
}
