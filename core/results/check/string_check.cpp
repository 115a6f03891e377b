// STRI in CHECK: the string check.  For a range of string numbers it lists
// the nodes of each geometry string with their anchor points, the string's
// bookkeeping and that of its elements, draws the strings and counts them.
// The range's first and last string live with the strings (the STRING
// module's reset sets them back to 1 and 0); whether a RANG succeeded is
// the module's own.
#include <algorithm>
#include <string>

#include "check/check.h"
#include "check/check_frame.h"
#include "check/check_range_order.h"
#include "check/curvi_check.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "curvi/strings.h"
#include "draw/plot_device.h"
#include "positions/model_origin.h"

namespace {

// Lists, draws and counts geometry strings by command. check_module_loop passes each word's number
// to run, which calls the matching routine. RANG writes the first and last string number through
// string_set_range_word, and the listing and drawing routines read them back through
// for_each_string, which cuts them to the strings that exist. NODE and MISC must first get past a
// test of range_set; LAYO uses the stored numbers without it.
constexpr CheckModuleText kText = {"check#string#", "+++ILLEGAL OR MISSING PARAMETERS IN STRING-CHECK+++",
                                   "+++ILLEGAL COMMAND IN STRING-CHECK++", "TvStChck.hlp", nullptr, "SUMM NODE MISC"};
// The words are numbered from 1 in this order and Word must list them the same way, with RETU
// last.
constexpr const char* kTable = "SUMM RANG NODE LAYO PAGE HELP MISC RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
enum Word { kSumm = 1, kRang, kNode, kLayo, kPage, kHelp, kMisc, kRetu };

struct StringCheck {
  // True only after a RANG whose numbers passed each test. The numbers themselves are stored even
  // when this ends up false.
  bool range_set = false;
} g_string_check;

std::string e16(double v) { return fmt_e(v, 16, 8, 1); }
std::string e14(double v) { return fmt_e(v, 14, 6, 1); }
// A position as the user sees it.
std::string xy16(PointDp point) {
  const PointDp z = position_out(point);
  return e16(z.real()) + e16(z.imag());
}

// Read afresh on each call, so a change made to the range elsewhere is seen at once.
int first() { return string_range_word(1); }
int last() { return string_range_word(2); }

// The strings of the range that exist (a failed RANG may leave numbers
// beyond the strings).
template <class Visit>
void for_each_string(Visit visit) {
  // With 5 strings, a stored range of 3 to 9 visits 3, 4 and 5. The reset values 1 and 0 visit
  // nothing.
  const int end = std::min(last(), string_get_count());
  for (int m = std::max(first(), 1); m <= end; ++m) visit(m);
}

void banner() {
  msg_put(1, "\\\\\\  Module=CHECK;  Level=2  Routine=STRING-CHECK   ///");
  msg_put(2, "<SUMMARY><RANGE>STRING1[STRING2]<NODES><LAYOUT><PAGE><HELP><RETURN>");
  msg_write(kMsgMessage, 2);
}

void range_command() {
  const int nr1 = cmd_token_int(2);
  const int nr2 = cmd_token_exists(3) ? cmd_token_int(3) : nr1;
  if (check_read_failed()) return;
  // A first number below 1 becomes 1, while the second is stored as typed.
  const int from = nr1 < 1 ? 1 : nr1;
  string_set_range_word(1, from);
  string_set_range_word(2, nr2);
  // Set first and then cleared by any test that fails. The tests do not exclude each other: with 5
  // strings, RANG 7 reports both the start and the end.
  g_string_check.range_set = true;
  const int n = string_get_count();
  if (n < from) {
    msg_text(kMsgError, "+++START ADDRESS OUT OF RANGE, THERE ARE " + fmt_i(n, 4) + " STRINGS+++");
    g_string_check.range_set = false;
  }
  if (nr2 > n) {
    msg_text(kMsgError, "+++END ADDRESS OUT OF RANGE, THERE ARE " + fmt_i(n, 4) + " STRINGS+++");
    g_string_check.range_set = false;
  }
  // Compared with the raised start, so RANG 0 by itself gives 1 to 0 and is reported here.
  if (nr2 < from) {
    check_range_report_order(from, nr2);
    g_string_check.range_set = false;
  }
}

void nodes() {
  for_each_string([](int m) {
    // A string of e segments has its nodes at t to t+e. For t = 10 and e = 3 the loop prints nodes
    // 10, 11 and 12, and node 13 follows as the end node.
    const int t = string_get_node_first(m), e = string_get_segment_count(m);
    msg_text(kMsgOutput, "STRING NUMBER:" + fmt_i(m, 4) + "  KEY:" + fmt_a(string_get_key(m), 32));
    msg_text(kMsgOutput, "                            X               Y");
    for (int i = 1; i <= e; ++i) {
      const int n = t + i - 1;
      msg_text(kMsgOutput, i == 1 ? "START  NODE  " + std::string(7, ' ') + xy16(string_get_node_z(n))
                                  : "NODE         " + fmt_i(i, 4) + "   " + xy16(string_get_node_z(n)));
      // The node kind is what bookkeeping prints as TIP ELEMENT; such elements get no anchor point
      // line.
      if (!string_get_node_kind(n))
        msg_text(kMsgOutput, "ANCHOR POINT " + fmt_i(i, 4) + "   " + xy16(string_get_node_z2(n)));
    }
    msg_text(kMsgOutput, "END    NODE  " + std::string(7, ' ') + xy16(string_get_node_z(t + e)));
  });
}

void bookkeeping() {
  for_each_string([](int m) {
    const int t = string_get_node_first(m), e = string_get_segment_count(m);
    msg_put(1, "POINTER TO FIRST ELEMENT:" + fmt_i(m, 4) + fmt_i(t, 4));
    msg_put(2, "NUMBER OF END NODES:     " + fmt_i(m, 4) + fmt_i(string_get_node_count(m), 4));
    msg_put(3, "NUMBER OF ELEMENTS:      " + fmt_i(m, 4) + fmt_i(e, 4));
    msg_put(4, "OPEN ELEMENT:            " + fmt_i(m, 4) + fmt_l(string_get_open(m), 4));
    msg_write(kMsgOutput, 4);
    for (int i = 1; i <= e; ++i) {
      const int n = t + i - 1;
      msg_put(1, "TIP ELEMENT:             " + fmt_i(m, 4) + fmt_i(n, 4) + fmt_l(string_get_node_kind(n), 4));
      msg_put(2, "STRAIGHT ELEMENT:        " + fmt_i(m, 4) + fmt_i(n, 4) + fmt_l(string_get_node_flag(n), 4));
      msg_write(kMsgOutput, 2);
      // Tip elements stop here, so the BIG G and DYMIMA lines appear only for the others.
      if (string_get_node_kind(n)) continue;
      const PointDp g = string_get_node_z3(n);
      msg_put(1, "BIG G:                   " + fmt_i(m, 4) + fmt_i(n, 4) + e14(g.real()) + e14(g.imag()));
      msg_put(2, "DYMIMA:                  " + fmt_i(m, 4) + fmt_i(n, 4) + e14(string_get_node_tolerance(n)));
      msg_write(kMsgOutput, 2);
    }
  });
}

void layout() {
  // With no strings there is nothing to draw or wait for, so only a new page is started.
  if (string_get_count() < 1) {
    plot_new_page();
    return;
  }
  DRAWIN();
  plot_colour_set(1);
  for_each_string(string_draw_one);
  // Waits for a line of input with the drawing finished, before the plot defaults are put back.
  msg_read_line();
  plot_defaults_reset();
}

bool run(int word) {
  switch (word) {
    case kSumm: check_string_summary(); break;
    case kRang: range_command(); break;
    // Only the set flag is handed over, in a temporary CheckRange; its other members keep their
    // defaults because the numbers are held with the strings.
    case kNode: if (check_range_immediate(CheckRange{.set = g_string_check.range_set})) nodes(); break;
    case kLayo: layout(); break;
    case kPage: plot_new_page(); break;
    case kHelp: check_help(kText.help_file); break;
    case kMisc: if (check_range_immediate(CheckRange{.set = g_string_check.range_set})) bookkeeping(); break;
    default: return false;  // RETU
  }
  return true;
}

}  // namespace

// Counts all strings, whatever range is stored.
void check_string_summary() {
  msg_text(kMsgOutput, "NUMBER OF STRINGS ENTERED: " + fmt_i(string_get_count(), 4));
}

void check_string_reset() { g_string_check = StringCheck{}; }

// No range is passed to the loop, since this module keeps its own flag and reads the numbers from
// the strings.
void check_string() { check_module_loop(kText, nullptr, kTable, banner, run); }
