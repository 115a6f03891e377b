// CURE and SDAT in CHECK: the curvilinear element check.  It works on one
// layer and a range of strings of one kind there (ordinals in the list of
// strings of that kind and layer): geometry nodes, string data points and
// control points with their values, node strengths with the total
// discharge and the polynomial coefficients (which STRE may overwrite),
// the control-point check of the range and the summary, the layout, and
// three listings of the elements' inner quantities (FUNC, LAMB, COEF).
//
// The range lives with the curvilinear tables (curvi_range_word: kind,
// first, last, layer), which the curvilinear reset sets to 1, 1, 0, 1;
// whether a RANG succeeded is the module's own.
#include <algorithm>
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "check/check_range_order.h"
#include "check/curvi_check.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "curvi/curvi.h"
#include "curvi/curvi_elements.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_tables.h"
#include "draw/plot_device.h"
#include "framework/core_state.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"
#include "solve/solve.h"

namespace {

// The last field exempts SUMM, NODE, BVAL, LAMB and COEF from the question about the solution's
// state. CONT, STRE and FUNC are in neither list, so the frame asks before it runs them.
constexpr CheckModuleText kText = {"check#curel#", "+++ILLEGAL OR MISSING PARAMETERS IN SD/CUREL-CHECK+++",
                                   "+++ILLEGAL COMMAND IN SD/CUREL-CHECK++", "TvCuChck.hlp", "STRINGS",
                                   "SUMM NODE BVAL LAMB COEF"};
constexpr const char* kTable = "SUMM CONT NODE BVAL RANG LAYO PAGE HELP LAYE STRE FUNC LAMB COEF RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
// The values are positions in kTable, counted from 1, and run switches on them. A word added to
// one list needs the same place in the other, or commands run under the wrong name.
enum Word { kSumm = 1, kCont, kNode, kBval, kRang, kLayo, kPage, kHelp, kLaye, kStre, kFunc, kLamb, kCoef, kRetu };
// The position of a word is the kind number stored in range word 1. It also indexes kKindNames and
// the captions of point_block: HEAD is word 6, so its heading reads HEAD SINK.
constexpr const char* kKinds = "LEAK IMPE CRAC DRAI QDRA HEAD GIVE LDIS RESI MRES $";
// stre_change branches on the position: 1 for ENTE, 2 for QENT, and TCOE takes the final else.
constexpr const char* kStreWords = "ENTE QENT TCOE $";
// Slot 0 is empty because kinds count from 1. The names are padded to 16 characters so that the
// string number after them stays in one column.
constexpr const char* kKindNames[kCurviKinds + 1] = {
    "",         "LEAKY           ", "IMPERMEABLE     ", "CRACK           ", "DRAIN           ",
    "DISCHARGE DRAIN ", "HEAD SINK       ", "GIVEN DISCHARGE ", "LEFT DISCHARGE  ", "RESISTANCE      ",
    "MULTI-RESISTANCE"};

// The type, start, end and count of the range member keep their defaults here, so frame helpers
// that read those fields would not see this module's range. Use kind(), first(), last() and
// layer() instead.
struct CurviCheck {
  CheckRange range;  // set and request only: kind and ordinals are the range words
} g_curvi_check;

// These four read the shared words afresh at each call, so a command that writes a word sees the
// new value in its very next line.
int kind() { return curvi_range_word(1); }
int first() { return curvi_range_word(2); }
int last() { return curvi_range_word(3); }
int layer() { return curvi_range_word(4); }

std::string e16(double v) { return fmt_e(v, 16, 8, 1); }
std::string e12(double v) { return fmt_e(v, 12, 4, 1); }
std::string e14(double v) { return fmt_e(v, 14, 6, 1); }
std::string z13(PointDp z) { return fmt_e(z.real(), 13, 5, 0) + fmt_e(z.imag(), 13, 5, 0); }
std::string z14(PointDp z) { return fmt_e(z.real(), 14, 6, 0) + fmt_e(z.imag(), 14, 6, 0); }

// The strings of the range: ordinal j and string number s; ordinals beyond
// the strings of the kind in the layer are passed over.
template <class Visit>
void for_each_string(Visit visit) {
  // The bounds are cut at every visit because the stored range may no longer fit the strings
  // present. A range 2..9 with 5 strings visits 2 to 5, and a count of 0 visits nothing.
  const int count = curvi_get_layer_kind_count(layer(), kind());
  for (int j = std::max(first(), 1); j <= std::min(last(), count); ++j) {
    const int s = curvi_get_layer_kind_strings(j, layer(), kind());
    // The lookup result is checked against the string table before the visitor uses it as an
    // index.
    if (s >= 1 && s <= curvi_get_string_count()) visit(j, s);
  }
}

// The number written is the ordinal j within kind and layer, the one RANG takes, while the key is
// looked up by the string number s.
void string_heading(int j, int s) {
  msg_text(kMsgOutput, "LAYER" + fmt_i(layer(), 3) + " " + kKindNames[kind()] + " STRING #" + fmt_i(j, 4) + " KEY " +
                           fmt_a(curvi_get_string_key(s), 32));
}

// The lines are stored by number and written together by msg_write. FUNC, LAMB and COEF are
// accepted by kTable but not offered here.
void banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(layer(), 4) + "     Level=2  Routine=SD/CUREL-CHECK   ///");
  msg_put(2, "<SUMMARY><LAYER>(NR)<LAYOUT><PAGE><HELP><RETURN>");
  msg_put(3, "<RANGE>{<LEAKY>/<IMPERM>/<CRACK>/<DRAIN>/<QDRAIN>/<HEAD>/<GIVEN>/<LDISCH>/");
  msg_put(4, "        <RESISTANCE>/<MRESISTANCE>}STRING1[STRING2]");
  msg_put(5, "<CONTROL><STRENGTH><NODES><BVAL>");
  msg_write(kMsgMessage, 5);
}

// ---------------------------------------------------------------------------
// Range and layer
// ---------------------------------------------------------------------------

void range_command() {
  int k = 0;
  cmd_match_keyword(kKinds, 2, k);
  // An unread or unknown kind word leaves through the reader's flag, before any range word is
  // written. The next pass writes the complaint.
  if (check_read_failed()) return;
  const int nr1 = cmd_token_int(3);
  // One number selects one string: RANG LEAK 3 gives 3..3.
  const int nr2 = cmd_token_exists(4) ? cmd_token_int(4) : nr1;
  // Both numbers are read before anything is stored, so a failed read keeps the whole previous
  // range, its kind included.
  if (check_read_failed()) return;
  // A start of zero or below becomes 1; the end is not raised with it, so a pair such as -2 and 0
  // is caught by the order test below.
  const int from = nr1 > 0 ? nr1 : 1;
  curvi_set_range_word(1, k);
  curvi_set_range_word(2, from);
  curvi_set_range_word(3, nr2);
  CheckRange& r = g_curvi_check.range;
  // The range counts as set until one of the three tests below clears it. The words stay stored
  // even then, but the commands that need a range look at this flag and refuse.
  r.set = true;
  const int count = curvi_get_layer_kind_count(layer(), k);
  // The tests are independent, so one command can write several lines. With 5 strings, 3 7 gives
  // only the END line, 6 7 gives both START and END, and 4 2 gives only the order line. In a layer
  // without such strings the start always fails.
  if (from > count) {
    check_range_report_start(kText, count);
    r.set = false;
  }
  if (nr2 > count) {
    check_range_report_end(kText, count);
    r.set = false;
  }
  if (nr2 < from) {
    check_range_report_order(from, nr2);
    r.set = false;
  }
}

void layer_command() {
  const int n = cmd_token_int(2);
  if (check_read_failed()) return;
  // The layer word is written first because the count below is taken through layer(). The kind
  // stays as it was.
  curvi_set_range_word(4, aquifer_check_layer(n));
  const int count = curvi_get_layer_kind_count(layer(), kind());
  // A start past the new count becomes 0, which marks the range as lost, and the end is cut to the
  // count. Going from 2..6 to a layer with 4 strings gives 2..4; to a layer with 1 string it gives
  // 0..1 and the range is unset.
  if (first() > count) curvi_set_range_word(2, 0);
  curvi_set_range_word(3, std::min(last(), count));
  // The flag is only cleared here, never raised, so going back to the former layer does not bring
  // a lost range back; a new RANG is needed.
  if (first() == 0 || last() == 0) g_curvi_check.range.set = false;
}

// ---------------------------------------------------------------------------
// Listings of the range
// ---------------------------------------------------------------------------

void nodes() {
  for_each_string([](int j, int s) {
    // The elements of a string are numbered consecutively from e0, and node i shares the number of
    // element i. A string of n elements therefore has n + 1 nodes.
    const int e0 = curvi_get_string_first_element(s), n = curvi_get_string_element_count(s);
    string_heading(j, s);
    msg_text(kMsgOutput, "                            X               Y");
    for (int i = 1; i <= n; ++i) {
      const int e = e0 + i - 1;
      const PointDp z = position_out(curvi_get_node_z(e));
      msg_text(kMsgOutput, i == 1 ? "START  NODE  " + std::string(7, ' ') + e16(z.real()) + e16(z.imag())
                                  : "NODE         " + fmt_i(i, 4) + "   " + e16(z.real()) + e16(z.imag()));
      // A tip element gets no anchor line; other elements write theirs between their two nodes, so
      // the listing follows the string from start to end.
      if (!curvi_get_element_tip(e)) {
        const PointDp a = position_out(curvi_get_arc_point(e));
        msg_text(kMsgOutput, "ANCHOR POINT " + fmt_i(i, 4) + "   " + e16(a.real()) + e16(a.imag()));
      }
    }
    // The end node sits in the slot after the last element: with e0 = 10 and n = 4 it is node 14.
    const PointDp end = position_out(curvi_get_node_z(e0 + n));
    msg_text(kMsgOutput, "END    NODE  " + std::string(7, ' ') + e16(end.real()) + e16(end.imag()));
  });
}

// The values of a data point (sd) or control point (cp) of kind K after x
// and y: the first line's fields, and for the multi-resistance kind the
// second line's.
struct PointValues {
  std::string first, second;
};

// The order of the fields must match the captions in point_block, since the two are tied together
// only by the kind number.
PointValues point_values(int K, bool sd, int p) {
  auto v = [](double x) { return e12(x); };
  // These five values are fetched for every kind, although each case writes only those that belong
  // to its kind.
  const double arc = sd ? curvi_get_sd_arclength(p) : curvi_get_cp_arclength(p);
  const double width = sd ? curvi_get_sd_width(p) : curvi_get_cp_width(p);
  const double r1 = sd ? curvi_get_sd_resistance(p, 1) : curvi_get_cp_resistance(p, 1);
  const double head = sd ? curvi_get_sd_head(p) : curvi_get_cp_head(p);
  const double q = sd ? curvi_get_sd_discharge(p) : curvi_get_cp_discharge(p);
  switch (K) {
    case kCurviLeaky:
      return {v(arc) + v(r1) + v(width) + v(sd ? curvi_get_sd_porosity(p) : curvi_get_cp_porosity(p)), ""};
    case kCurviCrack:
      return {v(arc) + v(sd ? curvi_get_sd_transmissivity(p) : curvi_get_cp_transmissivity(p)) + v(width) +
                  v(sd ? curvi_get_sd_porosity(p) : curvi_get_cp_porosity(p)),
              ""};
    case kCurviHead: return {v(arc) + v(head) + v(width), ""};
    case kCurviGiven:
    case kCurviLeftDischarge: return {v(arc) + v(q) + v(width), ""};
    case kCurviResistance: return {v(arc) + v(r1) + v(head) + v(width), ""};
    case kCurviMultiResistance:
      // The 42 blanks put the head under the first resistance: 4 for the element number, 1 blank,
      // two coordinates of 12, 1 blank and the arc length of 12.
      return {v(arc) + v(r1) + v(sd ? curvi_get_sd_resistance(p, 2) : curvi_get_cp_resistance(p, 2)) +
                  v(sd ? curvi_get_sd_separating_head(p) : curvi_get_cp_separating_head(p)),
              std::string(42, ' ') + v(head) + v(width)};
    // Impermeable strings, drains and discharge drains come here: they show only the arc length
    // and the thickness.
    default: return {v(arc) + v(width), ""};
  }
}

void point_block(int K, bool sd, int s) {
  // Indexed by kind, with slot 0 unused. The multi-resistance caption covers only its first line;
  // the second is written separately below.
  static const char* const kCaptions[kCurviKinds + 1] = {
      "",
      "RESISTANCE  THICKNESS    POROSITY",
      "THICKNESS",
      "TRANSMISSIVITY THICKNESS   POROSITY",
      "THICKNESS",
      "THICKNESS",
      "   HEAD     THICKNESS",
      "DISCHARGE   THICKNESS",
      "DISCHARGE     THICKNESS",
      "RESISTANCE     HEAD     THICKNESS",
      "RESISTANCE1 RESISTANCE2  SEP.HEAD"};
  std::string heading = sd ? "EL.NR. XBOUNDARY   YBOUNDARY    ARCLENGTH " : "EL.NR.  XCONTROL    YCONTROL    ARCLENGTH ";
  // The crack caption starts two columns further left than the others.
  if (K != kCurviCrack) heading += "  ";
  heading += kCaptions[K];
  if (K == kCurviMultiResistance) {
    msg_put(1, heading);
    msg_put(2, std::string(44, ' ') + "   HEAD     THICKNESS");
    msg_write(kMsgOutput, 2);
  } else {
    msg_text(kMsgOutput, heading);
  }
  const int e0 = curvi_get_string_first_element(s);
  // Data points and control points have tables of their own, so first number, count, element and
  // position must all come from the same one. Within either table the points of a string are
  // consecutive.
  const int p0 = sd ? curvi_get_string_first_sd(s) : curvi_get_string_first_cp(s);
  const int n = sd ? curvi_get_string_sd_count(s) : curvi_get_string_cp_count(s);
  for (int p = p0; p < p0 + n; ++p) {
    const int e = sd ? curvi_get_sd_element(p) : curvi_get_cp_element(p);
    const PointDp z = sd ? curvi_get_sd_z(p) : curvi_get_cp_z(p);
    const PointValues values = point_values(K, sd, p);
    const PointDp m = position_out(z);
    // The element is shown by its place in the string, not by its table number: with e0 = 12,
    // element 14 is written as 3.
    const std::string row = fmt_i(e - e0 + 1, 4) + " " + e12(m.real()) + e12(m.imag()) + " " + values.first;
    if (K == kCurviMultiResistance) {
      msg_put(1, row);
      msg_put(2, values.second);
      msg_write(kMsgOutput, 2);
    } else {
      msg_text(kMsgOutput, row);
    }
  }
}

void boundary_values() {
  for_each_string([](int j, int s) {
    string_heading(j, s);
    // Data points come first and control points second, each block under its own heading, so the
    // given values can be compared with those at the control points.
    point_block(kind(), true, s);
    point_block(kind(), false, s);
  });
}

// STRE's changes act on the first string of the range.  A number that was
// not read, or a node, element or order that the string does not have,
// changes nothing and is reported as a missing parameter.
bool stre_change() {
  // STRE without a further word changes nothing and goes straight to the listing.
  if (!cmd_token_exists(2)) return true;
  int word = 0;
  cmd_match_keyword(kStreWords, 2, word);
  // An unknown word ends the command without a listing, and the flag is left for the next pass to
  // report.
  if (check_read_failed()) return false;
  const int s = curvi_get_layer_kind_strings(first(), layer(), kind());
  // The start of the range must still name an existing string. Otherwise the change is dropped
  // without a message and the listing follows.
  if (first() < 1 || first() > curvi_get_layer_kind_count(layer(), kind()) || s < 1) return true;
  const int e0 = curvi_get_string_first_element(s), n = curvi_get_string_element_count(s);
  // The two flags differ: done means the input was valid and stored, changed means that a stored
  // value is now another one. Typing the present value again sets only done and leaves the
  // solution's state alone.
  bool done = false;
  bool changed = false;
  if (word == 1) {  // ENTE node S1 [S2]
    const int k = cmd_token_int(3);
    const double s1 = cmd_token_double(4);
    // With one strength given, both strengths of the node take it.
    const double s2 = cmd_token_exists(5) ? cmd_token_double(5) : s1;
    // Nodes run to n + 1, so a string of 4 elements accepts 1 to 5. The comparison has to come
    // before the two writes, or it would never find a difference.
    if (!check_read_failed() && k >= 1 && k <= n + 1) {
      changed = curvi_get_node_strength(1, e0 + k - 1) != s1 || curvi_get_node_strength(2, e0 + k - 1) != s2;
      curvi_set_node_strength(1, e0 + k - 1, s1);
      curvi_set_node_strength(2, e0 + k - 1, s2);
      done = true;
    }
  } else if (word == 2) {  // QENT Q
    const double q = cmd_token_double(3);
    if (!check_read_failed()) {
      changed = curvi_get_string_discharge(s) != q;
      curvi_set_string_discharge(s, q);
      done = true;
    }
  } else {  // TCOE element order [value]
    const int m = cmd_token_int(3), k = cmd_token_int(4);
    // The order is limited by the degrees of freedom of this very element, which may differ from
    // those of its neighbours.
    if (!check_read_failed() && m >= 1 && m <= n && k >= 1 && k <= curvi_get_element_dof(e0 + m - 1)) {
      double value = curvi_get_strength_table(k, e0 + m - 1);
      // Without a value the present coefficient is written back, which counts as done but not as a
      // change.
      if (cmd_token_exists(5)) value = cmd_token_double(5);
      // The optional value is read after the first test of the flags, so it needs a test of its
      // own before it is stored.
      if (!check_read_failed()) {
        changed = curvi_get_strength_table(k, e0 + m - 1) != value;
        curvi_set_strength_table(k, e0 + m - 1, value);
        done = true;
      }
    }
  }
  // Another strength than the solve's is a change of the model: results
  // warn until the next solve (the listing that follows shows the value
  // typed).
  if (changed) solve_model_changed_outdated();
  if (done) {
    cmd_clear_flags();
  } else {
    // The flags are cleared before missing is set, so an unreadable number is reported with the
    // missing line rather than the illegal one.
    cmd_clear_flags();
    cmd_flags().missing = true;
  }
  // A rejected change also answers true, so the unchanged strengths are still listed.
  return true;
}

void strengths() {
  if (!stre_change()) return;
  for_each_string([](int j, int s) {
    const int e0 = curvi_get_string_first_element(s), n = curvi_get_string_element_count(s);
    string_heading(j, s);
    msg_text(kMsgOutput, "             NODE      STRENGTH 1      STRENGTH 2");
    auto pair = [](int node) { return e16(curvi_get_node_strength(1, node)) + e16(curvi_get_node_strength(2, node)); };
    // When the first element is a tip, the first strength is left out and 16 more blanks keep the
    // second in its column. The end node below does the same by the last element.
    msg_text(kMsgOutput, curvi_get_element_tip(e0)
                             ? "START  NODE " + std::string(7 + 16, ' ') + e16(curvi_get_node_strength(2, e0))
                             : "START  NODE " + std::string(7, ' ') + pair(e0));
    // Only the inner nodes are written here; a string of one element has none.
    for (int i = 2; i <= n; ++i) msg_text(kMsgOutput, "NODE        " + fmt_i(i, 4) + "   " + pair(e0 + i - 1));
    msg_text(kMsgOutput, curvi_get_element_tip(e0 + n - 1)
                             ? "END    NODE " + std::string(7 + 16, ' ') + e16(curvi_get_node_strength(2, e0 + n))
                             : "END    NODE " + std::string(7, ' ') + pair(e0 + n));
    // Flag 2 is the one that element_tables lists as the sink type; other strings show no total.
    if (curvi_get_string_flag(s, 2))
      msg_text(kMsgOutput, "TOTAL DISCHARGE OF STRING:" + e16(curvi_get_string_discharge(s)));
    int freedom = 0;
    for (int i = 1; i <= n; ++i) freedom += curvi_get_element_dof(e0 + i - 1);
    // This leaves the visit of one string only. The heading of the coefficient table is skipped
    // for it, and the next string is still listed.
    if (freedom <= 0) return;
    msg_put(1, "CHEBYSHEV POLYNOMIAL");
    msg_put(2, "  ELEMENT  ORDER      COEFFICIENT");
    msg_write(kMsgOutput, 2);
    for (int i = 1; i <= n; ++i) {
      const int e = e0 + i - 1;
      for (int k = 1; k <= curvi_get_element_dof(e); ++k)
        msg_text(kMsgOutput, " " + fmt_i(i, 4) + "    " + fmt_i(k, 4) + "    " + e16(curvi_get_strength_table(k, e)));
    }
  });
}

// ---------------------------------------------------------------------------
// Diagnostic listings
// ---------------------------------------------------------------------------

void kernel_lines(const char* const* heads, PointDp (*const* kernels)(PointDp, int, int), const int* imus, int n,
                  PointDp z, int e) {
  // Entry k of the three arrays belongs together: label, routine and the index handed to it. A row
  // added to one array must be added to the others, and n must follow.
  for (int k = 0; k < n; ++k) msg_put(k + 1, heads[k] + z13(kernels[k](z, e, imus[k])));
  msg_write(kMsgOutput, n);
}

void functions() {
  PointDp z;
  // One point serves the whole range, and it is read before any output, so a failed read writes no
  // partial listing.
  cmd_get_query_point_dp(z, 2);
  if (check_read_failed()) return;
  for_each_string([&](int j, int s) {
    const int e0 = curvi_get_string_first_element(s), n = curvi_get_string_element_count(s);
    for (int i = 1; i <= n; ++i) {
      const int e = e0 + i - 1;
      // Both flags start false for each element and go first to the logarithm and then to its
      // derivative.
      bool f1 = false, f2 = false;
      msg_put(1, "COMPUTED VALUES FOR STRING # " + fmt_i(j, 4) + " ELEMENT # " + fmt_i(i, 4));
      if (curvi_get_element_tip(e)) {
        const PointDp chi = curvi_chi(z, e);
        // The point is passed through position_out for display, while the routines work with z
        // itself.
        msg_put(2, "CHI:  " + z13(chi) + " AT Z = " + z13(position_out(z)));
        msg_put(3, "CHI^.5                     = " + z13(curvi_chi_root(chi)));
        msg_put(4, "LN(CHI^.5-1)/(CHI^.5+1)    = " + z13(curvi_chi_log(chi, e, f1, f2)));
        msg_put(5, "DERIVATIVE OF LN           = " + z13(curvi_chi_log_deriv(chi, e, f1, f2)));
        msg_write(kMsgOutput, 5);
        static const char* const kF[] = {"PFTPBF (IMU=2)             = ", "PFTPBG (IMU=1)             = ",
                                         "PFTPBG (IMU=2)             = "};
        static const char* const kW[] = {"PWTPBF (IMU=2)             = ", "PWTPBG (IMU=1)             = ",
                                         "PWTPBG (IMU=2)             = "};
        // The F and W tables share kImu, so their rows must keep the same order.
        static PointDp (*const kFk[])(PointDp, int, int) = {PFTPBF, PFTPBG, PFTPBG};
        static PointDp (*const kWk[])(PointDp, int, int) = {PWTPBF, PWTPBG, PWTPBG};
        static const int kImu[] = {2, 1, 2};
        kernel_lines(kF, kFk, kImu, 3, z, e);
        kernel_lines(kW, kWk, kImu, 3, z, e);
      } else {
        // The local coordinate is taken on the chord from node e to node e + 1; for the last
        // element that is the string's end node.
        const PointDp Z = num_line_local(z, curvi_get_node_z(e), curvi_get_node_z(e + 1));
        const PointDp lambda = curvi_zeta(Z, e);
        msg_put(2, "PFPBIGG          = " + z13(curvi_get_gamma(e)));
        msg_put(3, "LAMBDA:  " + z13(lambda) + " AT BIGZ = " + z13(Z));
        msg_put(4, "LN(Z-1)/(Z+1)    = " + z13(curvi_arc_log(e, lambda, Z, f1, f2)));
        msg_put(5, "DERIVATIVE OF LN = " + z13(curvi_log_deriv(e, Z, f1, f2)));
        msg_write(kMsgOutput, 5);
        static const char* const kF[] = {"PFCUBF (IMU=1)   = ", "PFCUBF (IMU=2)   = ", "PFCUBG (IMU=1)   = ",
                                         "PFCUBG (IMU=2)   = "};
        static const char* const kW[] = {"PWCUBF (IMU=1)   = ", "PWCUBF (IMU=2)   = ", "PWCUBG (IMU=1)   = ",
                                         "PWCUBG (IMU=2)   = "};
        static PointDp (*const kFk[])(PointDp, int, int) = {PFCUBF, PFCUBF, PFCUBG, PFCUBG};
        static PointDp (*const kWk[])(PointDp, int, int) = {PWCUBF, PWCUBF, PWCUBG, PWCUBG};
        static const int kImu[] = {1, 2, 1, 2};
        kernel_lines(kF, kFk, kImu, 4, z, e);
        kernel_lines(kW, kWk, kImu, 4, z, e);
      }
    }
    // Both sums take only the layer and the point, so they do not belong to string j and are the
    // same under every string of the range.
    const PointDp P = curvi_potential_sum_b(layer(), z), W = curvi_discharge_sum_b(layer(), z);
    // The sums are rounded to single precision before they are written; the kernel lines above
    // keep double precision.
    auto narrow = [](PointDp v) { return PointDp(static_cast<float>(v.real()), static_cast<float>(v.imag())); };
    msg_put(1, "COMPUTED VALUES FOR STRING # " + fmt_i(j, 4));
    msg_put(2, "COMPLEX POTENTIAL = " + z13(narrow(P)));
    msg_put(3, "COMPLEX DISCHARGE = " + z13(narrow(W)));
    msg_write(kMsgOutput, 3);
  });
}

void element_tables() {
  for_each_string([](int j, int s) {
    const int e0 = curvi_get_string_first_element(s), n = curvi_get_string_element_count(s);
    msg_put(1, "STRING OPEN TYPE:             " + fmt_l(curvi_get_string_open_flag(s), 4));
    msg_put(2, "STRING DOUBLET TYPE:          " + fmt_l(curvi_get_string_flag(s, 1), 4));
    msg_put(3, "STRING SINK TYPE:             " + fmt_l(curvi_get_string_flag(s, 2), 4));
    msg_write(kMsgOutput, 3);
    for (int i = 1; i <= n; ++i) {
      const int e = e0 + i - 1;
      const bool tip = curvi_get_element_tip(e);
      msg_text(kMsgOutput, "ISTRING,IEL,ELEMENT NUMBER:   " + fmt_i(j, 4) + fmt_i(i, 4) + fmt_i(e, 4));
      // The string number held by the element table is shown beside the ordinal above, so a wrong
      // link between element and string can be seen.
      msg_text(kMsgOutput, "TIP,STRAIGHT,ISTRING,IQELT:   " + fmt_l(tip, 4) + fmt_l(curvi_get_element_straight(e), 4) +
                               fmt_i(curvi_get_element_string(e), 4) + fmt_i(curvi_get_string_q_element(s), 4));
      // The second pair belongs to the element numbered one higher (for
      // the last element, the slot after the string, read as the tables
      // hold it: 0 beyond them).
      msg_text(kMsgOutput, "ICUELTPREV,ICUELTNEXT:        " + fmt_i(curvi_get_element_prev(e), 4) +
                               fmt_i(curvi_get_element_next(e), 4) + fmt_i(curvi_get_element_prev(e + 1), 4) +
                               fmt_i(curvi_get_element_next(e + 1), 4));
      msg_text(kMsgOutput, "SLOPE OF ELEMENT:             " + fmt_e(curvi_get_slope(e), 14, 6, 0));
      // The listing leaves these two quantities out for tip elements.
      if (!tip) {
        msg_text(kMsgOutput, "BIG G:                        " + z14(curvi_get_gamma(e)));
        msg_text(kMsgOutput, "DYMIMA:                       " + fmt_e(curvi_get_arc_parameter(e), 14, 6, 0));
      }
      msg_text(kMsgOutput, "STRAIGHT LENGTH,ARC LENGTH:   " + e14(curvi_get_chord_length(e)) +
                               e14(curvi_get_element_arclength(e)));
      msg_text(kMsgOutput, "OVERSPECIFICATION FACTOR:     " + e14(curvi_get_element_overspec(e)));
    }
  });
}

void coefficient_pools() {
  for_each_string([](int, int s) {
    const int e0 = curvi_get_string_first_element(s), n = curvi_get_string_element_count(s);
    msg_text(kMsgOutput, "POINTER TO FIRST REAL,COMPLEX:" + fmt_i(curvi_get_string_real_param_ptr(s), 6) +
                             fmt_i(curvi_get_string_complex_param_ptr(s), 6));
    for (int i = 1; i <= n; ++i) {
      const int e = e0 + i - 1, D = curvi_get_element_dof(e);
      msg_text(kMsgOutput, "IEL,ORDER: " + fmt_i(i, 6) + fmt_i(D, 6));
      // The per-order listing stops at kCurviMaxDof, but the line above shows the element's order
      // count uncut.
      for (int k = 1; k <= std::min(D, kCurviMaxDof); ++k) {
        msg_text(kMsgOutput, "  ORDER,NEAR-FIELD POINTER,          COUNT:" + fmt_i(k, 6) +
                                 fmt_i(curvi_get_order_near_ptr(k, e), 6) + fmt_i(curvi_get_order_near_count(k, e), 6));
        msg_text(kMsgOutput, "  ORDER,FAR-FIELD CORRECTION POINTER,COUNT:" + fmt_i(k, 6) +
                                 fmt_i(curvi_get_order_corr_ptr(k, e), 6) + fmt_i(curvi_get_order_corr_count(k, e), 6));
        msg_text(kMsgOutput, "  ORDER,FAR-FIELD EXPANSION POINTER, COUNT:" + fmt_i(k, 6) +
                                 fmt_i(curvi_get_order_far_ptr(k, e), 6) + fmt_i(curvi_get_order_far_count(k, e), 6));
      }
      msg_text(kMsgOutput, "NEAR-FIELD TOTAL POINTER,           COUNT:" + fmt_i(curvi_get_near_ptr(e), 6) +
                               fmt_i(curvi_get_near_count(e), 6));
      msg_text(kMsgOutput, "FAR-FIELD CORRECTION TOTAL POINTER, COUNT:" + fmt_i(curvi_get_corr_ptr(e), 6) +
                               fmt_i(curvi_get_corr_count(e), 6));
      msg_text(kMsgOutput, "FAR-FIELD EXPANSION TOTAL POINTER,  COUNT:" + fmt_i(curvi_get_far_ptr(e), 6) +
                               fmt_i(curvi_get_far_count(e), 6));
    }
  });
  // The totals are not tied to the range: they are written once after the loop, even when no
  // string was visited.
  msg_text(kMsgOutput, "TOTAL NUMBER REAL, COMPLEX:   " + fmt_i(curvi_get_real_param_total(), 6) +
                           fmt_i(curvi_get_complex_param_total(), 6));
}

void control() {
  // CONT complains at once when no range is set, unlike the listing commands, which leave the
  // request for the next pass.
  if (!check_range_immediate(g_curvi_check.range)) return;
  int mode = 2;
  check_curvi_control(mode);
}

// The answer false ends the module loop, and only RETU gives it; a command that failed still
// answers true so that the next pass can write its error.
bool run(int word) {
  CheckRange& r = g_curvi_check.range;
  switch (word) {
    case kSumm: check_curvi_summary(); break;
    case kCont: control(); break;
    case kNode: if (check_range_deferred(r)) nodes(); break;
    case kBval: if (check_range_deferred(r)) boundary_values(); break;
    case kRang: range_command(); break;
    // The test counts strings in all layers, so a layer without strings is still drawn as long as
    // the model has one somewhere.
    case kLayo: check_layout(curvi_get_string_count() > 0, curvi_draw_layout, layer()); break;
    case kPage: plot_new_page(); break;
    case kHelp: check_help(kText.help_file); break;
    case kLaye: layer_command(); break;
    // Without a range the change itself is skipped too, since strengths both applies and lists it.
    case kStre: if (check_range_deferred(r)) strengths(); break;
    case kFunc: if (check_range_deferred(r)) functions(); break;
    case kLamb: if (check_range_deferred(r)) element_tables(); break;
    case kCoef: if (check_range_deferred(r)) coefficient_pools(); break;
    default: return false;  // RETU
  }
  return true;
}

}  // namespace

void check_curvi_reset() {
  // This clears only whether a range is set or requested; the range words are not touched here.
  g_curvi_check = CurviCheck{};
  check_curvi_control_reset();
}

void check_curvi() {
  // Each entry starts in the core's current layer, while LAYE inside the module changes only the
  // module's layer word. The other range words and the set flag survive from an earlier visit, and
  // for_each_string cuts the range to the strings of this layer.
  curvi_set_range_word(4, layer_get_current());
  check_module_loop(kText, &g_curvi_check.range, kTable, banner, run);
}
