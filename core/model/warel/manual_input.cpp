// MANU: the manual input level of WARE.  Lambda (LAMB), the boundary of
// the element corner by corner (BOUN), the Bessel wells on it (GIVE), the
// series settings (R0, POWE, TERM, FAR, SING), layer and side (LAYE, TOP,
// BOTT), DRAW, RESE, HELP, AUTO (the WARE module itself) and RETU.
#include "warel/manual_input.h"

#include <string>

#include "aquifer/aquifer.h"
#include "command/command_line.h"
#include "command/files.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/module_loop.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "framework/core_state.h"
#include "framework/module_loop.h"
#include "solve/solve.h"
#include "warel/bessel_table.h"
#include "warel/bessel_wells.h"
#include "warel/warel.h"

namespace {

constexpr const char* kTable = "GIVE R0 POWE BOUN TERM FAR SING LAYE COMM DRAW RETU RESE TOP BOTT LAMB HELP AUTO $";
enum Word { kGive = 1, kR0, kPowe, kBoun, kTerm, kFar, kSing, kLaye, kComm, kDraw, kRetu, kRese, kTop, kBott, kLamb,
            kHelp, kAuto };
static_assert(cmd_keyword_count(kTable) == kAuto, "the keyword table and its words agree");

struct ManualState {
  int layer = 1;
  std::string side_text = "Top";
} g_manual;

void banner() {
  msg_put(1, "\\\\\\Module=WELL-AREL/Manual   " + g_manual.side_text + "Layer=" + fmt_i(g_manual.layer, 4) +
                 " Level=2  Routine=input   ///");
  msg_put(2, "<AUTO><LAMBDA>(LAMBDA)<GIVEN><BOUNDARY><TOP><BOTTOM><FAR>(RADIUS/L,NR.TERMS)");
  msg_put(3, "<R0>(R0/LAMBDA)<TERMS>(N)[DIST]<SINGULARITY>(RADIUS/L)<POWERHALF>(M,N)");
  msg_put(4, "<DRAWCIRCLE>(<ON/OFF>)<RESET><RETURN>");
  msg_write(kMsgMessage, 4);
}

void level1_banner(bool wells) {
  msg_put(1, "\\\\\\Module=WELL-AREL   " + g_manual.side_text + " Layer= " + fmt_i(g_manual.layer, 4) +
                 " Level=1, Rout" + (wells ? "ine=WELL INPUT    ///" : "ine=BOUNDARY INPUT///"));
  msg_put(2, wells ? "(X,Y,Q)[RADIUS][LABEL]<COMMAND><RETURN>" : "(X,Y)<COMMAND><RETURN>");
  msg_write(kMsgMessage, 2);
}

bool letter_first() {
  char c = ' ';
  const bool missing = cmd_flags().missing, illegal = cmd_flags().illegal;
  cmd_get_letter(c, 1);
  cmd_flags().missing = missing;
  cmd_flags().illegal = illegal;
  return str_is_letter(c);
}

// A 32-bit real at token 2 into `value` (widened); unchanged when missing.
// `accept` refuses values the kernels cannot use (the missing flag is
// then set, so the next prompt reports it).
void read_real(double& value, bool (*accept)(double)) {
  float v = static_cast<float>(value);
  cmd_get_real(v, 2);
  if (module_flag_set()) return;
  if (accept && !accept(v)) {
    cmd_flags().missing = true;
    return;
  }
  value = v;
}

bool positive(double v) { return v > 0.0; }

// Boundary input: true when a command line is left for the look-up.
bool boundary_input() {
  BesselTablesState& b = bessel_tables();
  while (true) {
    if (b.omega_input == 0.0) {
      msg_text(kMsgError, "+++YOU MUST SET A VALUE FOR Lambda=1/omega FIRST+++");
      return false;
    }
    if (b.boundary_lines == 0) b.buffer_count = 0;
    level1_banner(false);
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    if (module_input_ended()) return false;
    if (letter_first()) {
      bessel_boundary_finish();
      b.boundary_lines = 0;
      return true;
    }
    ++b.boundary_lines;
    b.boundary_given = true;
    if (cmd_flags().no_command) continue;
    bessel_corner_add();
    cmd_clear_flags();
  }
}

// Well input: true when a command line is left for the look-up.
bool well_input() {
  const BesselTablesState& b = bessel_tables_view();
  while (true) {
    level1_banner(true);
    msg_write(kMsgRead, 1);
    cmd_tokenize();
    if (module_input_ended()) return false;
    if (cmd_flags().illegal) return false;
    if (letter_first()) return true;
    if (!b.boundary_given) {
      msg_text(kMsgError, "+++YOU MUST SET THE BOUNDARY OF THE ELEMENT FIRST+++");
      return false;
    }
    if (cmd_flags().no_command) continue;
    bessel_well_add(g_manual.layer, bessel_tables_view().manual_side);
    cmd_clear_flags();
  }
}

}  // namespace

void warel_manual_reset() { g_manual = ManualState{}; }

void warel_manual_input(double* dwork, int equations, int32_t* iwork, int half) {
  BesselTablesState& b = bessel_tables();
  cmd_clear_flags();
  const int entry_count = b.count;
  g_manual.layer = layer_get_current();
  bool first_pass = true;
  bool pending = false;
  while (true) {
    if (!pending &&
        !module_next_line("warel#manual#", "++++ILLEGAL OR MISSING PARAMETERS++++", "++++ILLEGAL COMMAND++++", banner,
                          first_pass))
      return;
    pending = false;
    int word = 0;
    cmd_match_keyword(kTable, 1, word);
    if (module_flag_set() || cmd_flags().no_command) continue;
    switch (word) {
      case kGive: pending = well_input(); break;
      case kR0: read_real(b.shape.cutoff, positive); break;
      case kPowe: {
        int m = b.shape.m, n = b.shape.n;
        cmd_get_int(m, 2);
        cmd_get_int(n, 3);
        if (cmd_flags().illegal) break;
        if (!bessel_shape_valid(b.shape.cutoff, m, n)) {
          cmd_flags().missing = true;
          break;
        }
        b.shape.m = m;
        b.shape.n = n;
        break;
      }
      case kBoun: pending = boundary_input(); break;
      case kTerm: {
        int factor = b.term_factor;
        cmd_get_int(factor, 2);
        if (cmd_flags().illegal) break;
        // The term count reads the table of 1/k^2, 300 entries.
        if (factor < 1 || factor > kBesselDilogTable) {
          cmd_flags().missing = true;
          break;
        }
        b.term_factor = factor;
        if (cmd_token_exists(3)) {
          float d = static_cast<float>(b.term_distance);
          cmd_get_real(d, 3);
          if (!module_flag_set()) b.term_distance = d;
        }
        break;
      }
      case kFar: {
        // The radii of the far series and of the singular part are read by
        // the field functions at every point: with Bessel wells standing,
        // their field changes at once (the strengths stay a solution).
        const double far_before = b.far_radius;
        read_real(b.far_radius, nullptr);
        if (b.far_radius != far_before && bessel_well_count() > 0) solve_results_changed();
        int n = b.far_terms;
        cmd_get_int(n, 3);
        if (n > kBesselFarMax) {
          msg_put(1, "+++YOU ATTEMPTED TO SET THE NUMBER OF TERMS FOR THE FAR-FIELD TO " + fmt_i(n, 4));
          msg_put(2, "WHICH IS GREATER THAN THE MAXIMUM OF " + fmt_i(kBesselFarMax, 4) + " THE NUMBER HAS BEEN SET TO ");
          msg_put(3, "THE MAXIMUM : " + fmt_i(kBesselFarMax, 4) + " +++");
          msg_write(kMsgError, 3);
          n = kBesselFarMax;
        }
        if (n < 1) {
          cmd_flags().missing = true;
          break;
        }
        b.far_terms = n;
        break;
      }
      case kSing: {
        const double before = b.singular_radius;
        read_real(b.singular_radius, nullptr);
        if (b.singular_radius != before && bessel_well_count() > 0) solve_results_changed();
        break;
      }
      case kLaye: {
        int layer = g_manual.layer;
        cmd_get_int(layer, 2);
        if (cmd_flags().illegal) break;
        g_manual.layer = aquifer_check_layer(layer);
        aquifer_layer_set_current(g_manual.layer);
        break;
      }
      case kComm: break;
      case kDraw: {
        int w = 0;
        const bool on = cmd_get_onoff(w, 2);
        if (!module_flag_set()) b.draw_circles = on;
        break;
      }
      case kRetu:
        if (b.count != entry_count) bessel_setup();
        return;
      case kRese:
        if (cmd_confirm()) bessel_reset();
        break;
      case kTop:
        b.manual_side = 1;
        g_manual.side_text = "Top";
        break;
      case kBott:
        b.manual_side = 2;
        g_manual.side_text = "Bot";
        break;
      case kLamb: {
        float lambda = 0.0f;
        cmd_get_real(lambda, 2);
        if (module_flag_set()) break;
        // omega = 1/lambda; a lambda of zero has no omega.
        if (!cmd_positive_parameter(lambda)) {
          cmd_flags().missing = true;
          break;
        }
        b.omega_input = static_cast<double>(1.0f / lambda);
        break;
      }
      case kHelp:
        cmd_put_file_name("TvWlArIn.hlp");
        file_show_text(1);
        break;
      case kAuto: warel_input(dwork, equations, iwork, half); break;
      default: break;
    }
  }
}
