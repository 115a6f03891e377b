// GIVE in CHECK: the uniform flow of each layer, the rain and the ponds.
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "framework/core_state.h"
#include "given/given.h"
#include "positions/model_origin.h"

namespace {

constexpr CheckModuleText kText = {"check#given#", "+++ILLEGAL OR MISSING PARAMETERS IN GIVEN CHECK+++",
                                   "+++ILLEGAL COMMAND IN GIVEN CHECK+++", nullptr, nullptr, "SUMM POND UNIF RAIN"};
constexpr const char* kTable = "SUMM POND UNIF RAIN RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
// Numbers the words from 1 in the order of kTable, so POND gives 2 and run calls ponds. The
// assertion below compares only the count: two words swapped in one place alone would still
// compile and run the wrong listing.
enum GivenWord { kSumm = 1, kPond, kUnif, kRain, kRetu };
static_assert(cmd_keyword_count(kTable) == kRetu, "the keyword table and its words agree");

struct GivenCheck {
  int layer = 1;  // shown in the banner only
} g_given_check;

std::string e13(double v) { return fmt_e(v, 13, 5, 1); }

void banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(g_given_check.layer, 4) +
                 "   Level=2    Routine=GIVEN CHECK'       ///");
  msg_put(2, "<SUMMARY><UNIFLO><RAIN><POND><RETURN>");
  msg_write(kMsgMessage, 2);
}

// Lists every layer, whatever layer the banner shows.
void uniform_flow() {
  msg_text(kMsgOutput, "LAYER         Q0         ANGLE");
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    double q0 = 0.0, angle = 0.0;
    given_uniform_flow_get(layer, q0, angle);
    msg_text(kMsgOutput, fmt_i(layer, 3) + "   " + e13(q0) + e13(angle));
  }
}

void rain() {
  double rate = 0.0, a = 0.0, b = 0.0, angle = 0.0;
  PointDp centre;
  given_rain_get(rate, centre, a, b, angle);
  // The centre goes through map_x and map_y before printing, while a, b and the angle are written
  // as they come.
  msg_put(1, "INFILTRATION" + e13(rate) + "    XC,YC" + e13(map_x(centre.real())) + e13(map_y(centre.imag())));
  msg_put(2, " A,B,ANG" + e13(a) + e13(b) + e13(angle));
  msg_write(kMsgOutput, 2);
}

void ponds() {
  const int count = given_pond_count();
  msg_put(1, "NUMBER OF PONDS" + fmt_i(count, 4));
  msg_put(2, " I        XC" + std::string(11, ' ') + " YC        RADIUS    EXTRACTION RATE");
  msg_write(kMsgOutput, 2);
  // Ponds are numbered from 1; with a count of 0 only the two heading lines appear.
  for (int i = 1; i <= count; ++i) {
    PointDp centre;
    double radius = 0.0, rate = 0.0;
    given_pond_get(i, centre, radius, rate);
    msg_text(kMsgOutput, fmt_i(i, 3) + e13(map_x(centre.real())) + e13(map_y(centre.imag())) + e13(radius) + e13(rate));
  }
}

}  // namespace

// Serves both the SUMM word here and the summary slot of the family table, so it depends on no
// state of this module.
void check_given_summary() {
  msg_text(kMsgOutput, "GIVEN SUMMARY");
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    double q0 = 0.0, angle = 0.0;
    given_uniform_flow_get(layer, q0, angle);
    // Only q0 decides: a layer with q0 = 0 and angle = 30 reports NO, and a negative q0 reports
    // YES.
    msg_text(kMsgOutput, "UNIFORM FLOW ADDED IN AQUIFER  " + fmt_i(layer, 4) + (q0 != 0.0 ? "      : YES" : "      :  NO"));
  }
  double rate = 0.0, a = 0.0, b = 0.0, angle = 0.0;
  PointDp centre;
  given_rain_get(rate, centre, a, b, angle);
  msg_text(kMsgOutput, rate != 0.0 ? "RAINFALL ADDED                             : YES"
                                   : "RAINFALL ADDED                           :  NO");
  msg_put(1, "TOTAL NUMBER OF CIRCULAR PONDS           : " + fmt_i(given_pond_count(), 3));
  msg_put(2, "MAXIMUM NUMBER OF CIRCULAR PONDS         : " + fmt_i(kGivenMaxPonds, 3));
  msg_write(kMsgOutput, 2);
}

namespace {

// Returns false for RETU alone, which ends the command loop; every other word, even one without a
// case, returns true.
bool run(int word) {
  switch (word) {
    case kSumm: check_given_summary(); break;
    case kPond: ponds(); break;
    case kUnif: uniform_flow(); break;
    case kRain: rain(); break;
    case kRetu: return false;
    default: break;
  }
  return true;
}

}  // namespace

void check_given() {
  // Must precede the loop, since banner reads this copy; it is taken once per entry into the
  // module.
  g_given_check.layer = layer_get_current();
  check_module_loop(kText, nullptr, kTable, banner, run);
}

// Assigning a fresh object restores the member defaults, so the layer goes back to 1.
void check_given_reset() { g_given_check = GivenCheck{}; }
