// DOUB in CHECK ("DBCHECK"): the doublets of a layer within a range of
// positions among that layer's doublets: the aquifer properties on both
// sides, the nodes; the heads on both sides at every control point; the
// summary; and TEST, which overwrites one coefficient of the solution.
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "density/density.h"
#include "doublets/doublet_equations.h"
#include "doublets/doublets.h"
#include "positions/model_origin.h"
#include "solve/solve.h"

namespace {

constexpr CheckModuleText kText = {"check#doublet#", "+++ILLEGAL OR MISSING PARAMETERS IN DBCHECK+++",
                                   "+++ILLEGAL COMMAND IN DBCHECK+++", "TvDbChck.hlp", "DOMAINS",
                                   "SUMM PROP NODE TEST"};
constexpr const char* kTable = "SUMM RANG LAYE HELP PROP NODE CONT TEST RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
enum DoubletWord { kSumm = 1, kRang, kLaye, kHelp, kProp, kNode, kCont, kTest, kRetu };
// Entries of the coefficient table: kDoubletMaxOrder per doublet.
constexpr int kCoefficientsPerDoublet = kDoubletMaxOrder;

// The range counts positions among the doublets of the module layer; it
// holds the numbers given (no lower bound, not cut to the count).
struct DoubletCheck {
  int layer = 1;
  CheckRange range{1, 0, 0, false, 0, false};
  CheckControlBlock block;
} g_doublet_check;

std::string d13(double v) { return fmt_d(v, 13, 5, 1); }

int doublets_in_layer(int layer) {
  int count = 0;
  for (int n = 1; n <= doublet_count(); ++n)
    if (doublet_layer(n) == layer) ++count;
  return count;
}

void banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(g_doublet_check.layer, 4) + "   Level=2    Routine=DOUBLET CHECK     ///");
  msg_put(2, "<SUMMARY><LAYER>(NR)<RANGE>(nr1)[nr2]<HELP><RETURN><PROPERTIES><NODES>");
  msg_put(3, "<CONTROL>");
  msg_write(kMsgMessage, 3);
}

// RANG (NR1)[NR2]: marked set at once; the numbers are kept as given.
void range_command() {
  CheckRange& r = g_doublet_check.range;
  r.set = true;
  const int nr1 = cmd_token_int(2);
  const int nr2 = cmd_token_exists(3) ? cmd_token_int(3) : nr1;
  if (check_read_failed()) return;
  r.start = nr1;
  r.end = nr2;
  const int count = doublets_in_layer(g_doublet_check.layer);
  if (nr1 > count)
    check_range_report_start(kText, count);
  else if (nr2 > count)
    check_range_report_end(kText, count);
}

// PROP and NODE: the doublets of the module layer whose position among
// them lies in the range.
void listing(int word) {
  DoubletCheck& c = g_doublet_check;
  if (!check_range_deferred(c.range)) return;
  int p = 0;
  for (int n = 1; n <= doublet_count(); ++n) {
    if (doublet_layer(n) != c.layer) continue;
    ++p;
    if (p < c.range.start || p > c.range.end) continue;
    if (word == kProp) {
      const DoubletSideProps& s = doublet_side_props(n);
      msg_text(kMsgOutput, "k+,h+,b+: " + d13(s.k_plus) + d13(s.h_plus) + d13(s.b_plus));
      msg_text(kMsgOutput, "k-,h-,b-: " + d13(s.k_minus) + d13(s.h_minus) + d13(s.b_minus));
      msg_text(kMsgOutput, "aq-jump : " + d13(s.dc));
    } else {
      const PointDp z1 = doublet_z1(n), z2 = doublet_z2(n);
      msg_text(kMsgOutput, "start node:" + d13(map_x(z1.real())) + d13(map_y(z1.imag())) + " end node:" + d13(map_x(z2.real())) +
                               d13(map_y(z2.imag())));
    }
  }
}

// TEST (I)(V): entry I of the coefficient table (coefficient (I - 1) mod 6
// + 1 of doublet (I - 1) div 6 + 1) becomes V.  Both numbers must be read,
// and the entry must name a coefficient of a stored doublet: anything else
// is refused and nothing stored.
void test_command() {
  const int entry = cmd_token_int(2);
  const double value = cmd_token_double(3);
  if (check_read_failed()) return;
  const int n = entry >= 1 ? (entry - 1) / kCoefficientsPerDoublet + 1 : 0;
  const int h = entry >= 1 ? (entry - 1) % kCoefficientsPerDoublet + 1 : 0;
  if (n < 1 || n > doublet_count() || h > doublet_order(n)) {
    cmd_flags().missing = true;
    return;
  }
  // Another strength than the solve's is a change of the model: results
  // warn until the next solve.
  if (doublet_coef(n, h) != value) solve_model_changed_outdated();
  doublet_coef_set(n, h, value);
  // The functions read the series built from the coefficients.
  doublet_build_series();
}

}  // namespace

// ---------------------------------------------------------------------------
// Control check and summary
// ---------------------------------------------------------------------------

namespace {

// One control point of doublet n: the potentials on the two sides from the
// potential without the doublet's jump and the jump it carries there, and
// the heads they give with each side's properties.
void control_point(int layer, int n, PointDp z) {
  const DoubletSideProps& s = doublet_side_props(n);
  const double phi = doublet_condition_at_point(layer, n, z);
  const double jump = doublet_jump_at_point(n, z);
  const double half = (jump + s.dc) * 0.5;
  const double phi_plus = phi + half;
  const double phi_minus = phi - half;
  const double x = z.real(), y = z.imag();
  const double h_plus = vden_head_of_potential(layer, x, y, s.h_plus + s.b_plus, phi_plus, s.k_plus, s.h_plus, s.b_plus);
  const double h_minus =
      vden_head_of_potential(layer, x, y, s.h_minus + s.b_minus, phi_minus, s.k_minus, s.h_minus, s.b_minus);
  constexpr double kWet = 0.01;
  constexpr double kDryPotential = 0.0001;
  if (h_plus > s.b_plus + kWet && h_minus > s.b_minus + kWet && h_plus > s.b_minus + kWet &&
      h_minus > s.b_plus + kWet) {
    msg_text(kMsgOutput, "X,Y,HEAD+,HEAD-   " + d13(map_x(x)) + d13(map_y(y)) + d13(h_plus) + d13(h_minus));
    check_error_note(kCheckDoublets, h_plus, h_minus);
  } else if (phi_plus < kDryPotential) {
    // Evaluated for its messages about a zero thickness or conductivity.
    aquifer_head_of_potential(std::abs(phi_plus), s.k_plus, s.h_plus, s.b_plus);
    msg_put(1, "DRY:X,Y,HEAD+,BASE+" + d13(map_x(x)) + d13(map_y(y)) + d13(h_plus) + d13(s.b_plus));
    msg_put(2, "        POT+ ,HEAD-" + d13(phi_plus) + d13(h_minus));
    msg_write(kMsgOutput, 2);
  } else if (phi_minus < kDryPotential) {
    aquifer_head_of_potential(std::abs(phi_minus), s.k_minus, s.h_minus, s.b_minus);
    msg_put(1, "DRY:X,Y,HEAD-,BASE-" + d13(map_x(x)) + d13(map_y(y)) + d13(h_minus) + d13(s.b_minus));
    msg_put(2, "        POT- ,HEAD+" + d13(phi_minus) + d13(h_plus));
    msg_write(kMsgOutput, 2);
  }
}

}  // namespace

void check_doublet_control(int& mode) {
  if (doublet_count() == 0) return;
  DoubletCheck& c = g_doublet_check;
  const bool restricted = check_control_restricted(c.block, mode);
  check_error_clear(kCheckDoublets);
  int p = 0;
  for (int n = 1; n <= doublet_count(); ++n) {
    const int layer = doublet_layer(n);
    if (restricted) {
      if (layer != c.block.layer) continue;
      ++p;
      if (p < c.block.start || p > c.block.end) continue;
    }
    for (int j = 1; j <= doublet_ncp(n); ++j) control_point(layer, n, doublet_control_point(n, j));
  }
}

void check_doublet_summary() {
  msg_put(1, "DOUBLET SUMMARY:");
  msg_put(2, "TOTAL NUMBER OF ELEMENTS : " + fmt_i(doublet_count(), 6));
  msg_write(kMsgOutput, 2);
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer)
    msg_text(kMsgOutput, "NUMBER OF ELEMENTS IN LAYER " + fmt_i(layer, 4) + " EQUALS " +
                             fmt_i(doublets_in_layer(layer), 6));
}

namespace {

// CONT: without a range the module's missing-parameters line, at once.
void control_command() {
  DoubletCheck& c = g_doublet_check;
  if (!c.range.set) {
    msg_text(kMsgError, kText.missing_line);
    return;
  }
  check_control_block_set(c.block, c.layer, c.range);
  if (doublet_count() == 0) return;
  int mode = 2;
  check_doublet_control(mode);
}

bool run(int word) {
  DoubletCheck& c = g_doublet_check;
  switch (word) {
    case kSumm: check_doublet_summary(); break;
    case kRang: range_command(); break;
    // The range is kept as it is: it counts positions, not elements.
    case kLaye: check_layer_command(c.layer, false, nullptr, nullptr); break;
    case kHelp: check_help(kText.help_file); break;
    case kProp:
    case kNode: listing(word); break;
    case kCont: control_command(); break;
    case kTest: test_command(); break;
    case kRetu: return false;
    default: break;
  }
  return true;
}

}  // namespace

// The module layer starts at the lowest layer in use.
void check_doublet() {
  g_doublet_check.layer = aquifer_layer_count();
  check_module_loop(kText, &g_doublet_check.range, kTable, banner, run);
}

void check_doublet_reset() { g_doublet_check = DoubletCheck{}; }
