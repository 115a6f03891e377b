// The Bessel-well check (EXAC in the well-area element check): the Bessel
// wells of one layer and side with their boundaries, lambda, discharges and
// expansion coefficients, and the element functions at a point: the Bessel
// term and its second derivative, the side densities, the dilogarithm, and
// a derivative test that sets each analytic derivative beside its
// difference quotient.
//
// An element of this check is one Bessel well; its sides are the sides of
// the well's boundary polygon, each carrying one boundary element.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "check/warel_check.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "draw/plot_device.h"
#include "framework/core_state.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"
#include "warel/bessel_table.h"
#include "warel/bessel_wells.h"
#include "warel/warel.h"

namespace {

// The data_words entry names a subset of the command table. A word added here that kTable lacks
// fails the static_assert below at compile time.
constexpr CheckModuleText kText = {"check#warel#exact#", "+++ILLEGAL OR MISSING PARAMETERS IN BESSEL-WELL-CHECK+++",
                                   "+++ILLEGAL COMMAND IN BESSEL-WELL-CHECK++", "TvWlArChck.hlp", "WARELS",
                                   // The elements as their set-up made them from their given
                                   // discharges: no solved value.
                                   "SUMM WELL BOUN BVAL DENS PHII ALPH BETA LI2P FAR SING TEST D2PH DISC JUMP APPR"};
// The position of a word in this string, counted from 1, is the number that run switches on. SUMM
// gives 1 and RETU, the last, gives 24.
constexpr const char* kTable =
    "SUMM WELL BOUN BVAL RANG LAYO PAGE HELP LAYE DENS PHII ALPH BETA LI2P FAR SING TEST TOP BOTT D2PH DISC JUMP "
    "APPR RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
// The order must follow kTable word for word. Inserting a word in one and not the other shifts the
// later commands to the wrong case, and the static_assert does not notice that.
enum Word {
  kSumm = 1, kWell, kBoun, kBval, kRang, kLayo, kPage, kHelp, kLaye, kDens, kPhii, kAlph, kBeta, kLi2p, kFar,
  kSing, kTest, kTop, kBott, kD2ph, kDisc, kJump, kAppr, kRetu
};

// Shared by every nesting level; the layer is set on every entry.
struct BesselCheck {
  int layer = 1;
  int side = 1;  // 1 top, 2 bottom
  // Positions in the list of wells that lie on the module layer and side, counted from 1 with both
  // ends included. They are not indices into the well table, and the defaults select the first
  // listed well.
  int start = 1, end = 1;
  // Set by an accepted RANG and cleared by a refused one. LAYE, TOP and BOTT leave it alone, so
  // the same positions then count in the newly chosen list.
  bool range_set = false;
  // Raised by range_needed when a listing was asked for without a range; banner turns it into a
  // message and lowers it again.
  bool range_request = false;
  // The last point read, in model coordinates; the user's origin is applied when it is printed.
  float x = 0.0f, y = 0.0f;
  float step = 0.0f;
  bool jump = false;  // JUMP: kept; the Bessel wells have no jump switch
} g_bessel;

// Values are narrowed to single precision before formatting, so digits beyond that are lost in the
// output although the functions calculate in double.
std::string e13(double v) { return fmt_e(static_cast<float>(v), 13, 5, 1); }
std::string e13pair(PointDp z) { return e13(z.real()) + e13(z.imag()); }
// A position as the user sees it.
std::string e13map(PointDp z) { return e13pair(position_out(z)); }
std::string e13x() { return e13(map_x(g_bessel.x)); }
std::string e13y() { return e13(map_y(g_bessel.y)); }
const char* side_text() { return g_bessel.side == 1 ? "Top" : "Bot"; }

// The buffer holds the 16 unpacked characters and a closing zero. The view passes on the 16
// characters, which keeps trailing blanks or zeros for check_label to deal with.
std::string label_of(int t) {
  char label[17] = {};
  label_unpack(label, bessel_tables_view().well[t].label);
  return check_label(std::string_view(label, 16));
}

// Decides whether well t belongs to the current list. The bounds on L come first because in_layer
// and side are indexed by layer and the tables stop at kBesselLayers.
bool taken(int t) {
  const BesselWell& w = bessel_tables_view().well[t];
  const int L = g_bessel.layer;
  return L >= 1 && L <= kBesselLayers && w.in_layer[L] && w.side[L] == g_bessel.side;
}

// Length of the current list, and so the highest position that RANG accepts for this layer and
// side.
int taken_count() {
  int n = 0;
  for (int t = 1; t <= bessel_tables_view().count; ++t)
    if (taken(t)) ++n;
  return n;
}

// The elements of the module layer and side at positions start..end.
template <class Visit>
void for_each_listed(Visit visit) {
  // The position advances on listed wells alone. If wells 2, 5 and 7 are on the layer and side and
  // the range is 2 to 3, visit receives 5 and then 7.
  int position = 0;
  for (int t = 1; t <= bessel_tables_view().count; ++t) {
    if (!taken(t)) continue;
    ++position;
    // Positions only rise, so nothing further can be in the range. An end below the start
    // therefore visits no well.
    if (position > g_bessel.end) return;
    if (position >= g_bessel.start) visit(t);
  }
}

// The element of the point functions: the range start when a range is
// set, else 1; 0 when there is no such element.
int point_element() {
  const int e = g_bessel.range_set ? g_bessel.start : 1;
  // Zero also covers an empty table. PHII and D2PH then return without output, while DENS, ALPH
  // and BETA flag the parameters as missing through side_known.
  return e >= 1 && e <= bessel_tables_view().count ? e : 0;
}

void banner() {
  if (g_bessel.range_request) {
    msg_text(kMsgError, "+++YOU MUST SET THE RANGE FIRST FOR THIS COMMAND+++");
    // Cleared once reported, so the message appears a single time for each refused command.
    g_bessel.range_request = false;
  }
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(g_bessel.layer, 4) + ",  " + side_text() +
                 "   Level=2  Routine=WAREL-CHECK    ///");
  msg_put(2, "<SUMMARY><LAYER>(NR)<RANGE>(NR1)[NR2]<WELL><BOUNDARY><BVAL><LAYOUT><PAGE>");
  msg_put(3, "<DISCHARGE><DENSITY>(X,Y,SIDE NR)<PHII>(X,Y)<D2PHII>(X,Y)'<LI2P>(X,Y,N)");
  msg_put(4, "<ALPHA>(ISIDE,IST)[IEN]<FAR><SINGULARITY><BETA>(ISIDE,IST)[IEN]<HELP>");
  msg_put(5, "<RETURN><TOP><BOTTOM>");
  msg_write(kMsgMessage, 5);
}

// Guard for the listings that need a range. It prints nothing itself: on false the caller skips
// its listing and the next banner gives the reason.
bool range_needed() {
  if (g_bessel.range_set) return true;
  g_bessel.range_request = true;
  return false;
}

void range_command() {
  const int nr1 = cmd_token_int(2);
  const int nr2 = cmd_token_exists(3) ? cmd_token_int(3) : nr1;
  // Returning before any assignment keeps the earlier range in force when a number cannot be read.
  if (check_read_failed()) return;
  g_bessel.start = nr1 > 0 ? nr1 : 1;
  g_bessel.range_set = true;
  // Both limits are tested against the list of the current layer and side, not against the whole
  // well table. With 3 listed wells, RANG 2 5 reports the end and leaves no range set.
  const int count = taken_count();
  if (g_bessel.start > count) {
    check_range_report_start(kText, count);
    g_bessel.range_set = false;
  } else if (nr2 > count) {
    check_range_report_end(kText, count);
    g_bessel.range_set = false;
  }
  g_bessel.end = std::min(nr2, bessel_tables_view().count);
}

void discharges() {
  for_each_listed([](int t) {
    // The discharge is the stored strength with its sign reversed: a strength of -50 is shown as
    // 50.
    msg_text(kMsgOutput, "LAYER " + fmt_i(g_bessel.layer, 4) + " " + side_text() + " EL " + fmt_i(t, 4) +
                             " DISCHARGE " + e13(-bessel_tables_view().well[t].strength) + " " + label_of(t));
  });
}

void lambdas() {
  for_each_listed([](int t) {
    // Lambda is the reciprocal of the stored omega, so an omega of 0.02 is listed as 50.
    msg_text(kMsgOutput, "ELEMENT NUMBER " + fmt_i(t, 4) + " LAMBDA= " + e13(1.0 / bessel_tables_view().well[t].omega) +
                             label_of(t));
  });
}

void wells() {
  for_each_listed([](int t) {
    const BesselWell& w = bessel_tables_view().well[t];
    msg_put(1, "LAYER NR= " + fmt_i(g_bessel.layer, 4) + " ELEMENT AT " + fmt_a(side_text(), 6) + " ELEMENT NR. " +
                   fmt_i(t, 4) + " " + label_of(t));
    msg_put(2, "XWELL,YWELL,Q,RADIUS " + e13map(w.position) + e13(w.q) + e13(w.radius));
    msg_write(kMsgOutput, 2);
  });
}

// The sides of a well occupy consecutive entries from first_element on. With first_element 9, side
// 3 is entry 11. Nothing is checked here, so n must already lie in 1 to the well's corner count,
// by the loop limit or by side_known.
const BesselElement& element_of(int t, int n) {
  const BesselTablesState& b = bessel_tables_view();
  return b.element[b.well[t].first_element + n - 1];
}

void boundaries() {
  for_each_listed([](int t) {
    const BesselWell& w = bessel_tables_view().well[t];
    msg_text(kMsgOutput, "ELEMENT NUMBER " + fmt_i(t, 4) + "  " + label_of(t));
    // A polygon has as many sides as corners, so one count serves both. Node n is read from
    // corner[n - 1], while element_of takes the side number counted from 1.
    for (int n = 1; n <= w.corners; ++n) {
      const BesselElement& el = element_of(t, n);
      msg_text(kMsgOutput, "NODE NR. " + fmt_i(n, 4) + " X= " + e13(map_x(w.corner[n - 1].real())) + " Y= " +
                               e13(map_y(w.corner[n - 1].imag())));
      // The end points are shifted to the user's origin by e13map; from and to are printed as
      // stored, without that shift.
      msg_put(1, "XS,xs,ys " + e13(el.from) + e13map(el.start));
      msg_put(2, "XE,xe,ye " + e13(el.to) + e13map(el.end));
      msg_write(kMsgOutput, 2);
    }
  });
}

// SING and FAR: per element and side the coefficients of its expansions.
void expansions(bool far) {
  const BesselTablesState& b = bessel_tables_view();
  // The term count is capped at the length of the coefficient arrays, so the loop below cannot
  // read past them.
  const int M = std::min(far ? b.far_terms : b.corner_terms, kBesselSeries);
  msg_text(kMsgOutput, "RADIUS/L, NR. TERMS:  " + e13(far ? b.far_radius : b.singular_radius) + "  " + fmt_i(M, 4));
  for_each_listed([&](int t) {
    for (int n = 1; n <= b.well[t].corners; ++n) {
      const BesselElement& el = element_of(t, n);
      msg_text(kMsgOutput, "SIDE NR , EL. NUMBER: " + fmt_i(n, 4) + fmt_i(t, 4));
      // A far term has one complex coefficient and a corner term has two. Term k is stored at
      // index k - 1.
      for (int k = 1; k <= M; ++k)
        msg_text(kMsgOutput, far ? "TERM NR , COEFFICIENT " + fmt_i(k, 4) + "  " + e13pair(el.far[k - 1])
                                 : "TERM NR,COEFFS 1&2" + fmt_i(k, 4) + "  " + e13pair(el.corner_a[k - 1]) +
                                       e13pair(el.corner_b[k - 1]));
    }
  });
}

// X and Y of a point command; false (nothing evaluated) when a number
// failed.
bool read_point() {
  PointSp z;
  cmd_get_query_point(z, 2);
  // The stored point changes only after a good read, so a failed command leaves the previous X and
  // Y in place.
  if (check_read_failed()) return false;
  g_bessel.x = z.real();
  g_bessel.y = z.imag();
  return true;
}

// The point is held in single precision and widened here, so each point function evaluates at the
// rounded coordinates that are also printed.
PointDp point() { return PointDp(g_bessel.x, g_bessel.y); }

void phii(bool second_only) {
  if (!read_point()) return;
  const int e = point_element();
  if (e == 0) return;
  // Evaluated before the branch because both commands need it: D2PH prints it as it is, and PHII
  // derives the leakage from it.
  const double d = bessel_d2phi(point(), e);
  if (second_only) {
    msg_text(kMsgOutput, "EL. NR.= " + fmt_i(e, 4) + " X= " + e13x() + " Y= " + e13y() +
                             " D2PHII= " + e13(d));
    return;
  }
  const double omega = bessel_tables_view().well[e].omega;
  // Dividing by omega squared is the same as multiplying by lambda squared. With omega 0.5 and a
  // second derivative of 2, LEAK is 8.
  msg_text(kMsgOutput, "NR " + fmt_i(e, 4) + " X " + e13x() + " Y " + e13y() + " PHII " +
                           e13(bessel_phi(point(), e)) + " LEAK " + e13(d / (omega * omega)));
}

// Side n of element e, when the element has it.
bool side_known(int e, int n) { return e >= 1 && n >= 1 && n <= bessel_tables_view().well[e].corners; }

void density() {
  if (!read_point()) return;
  const int n = cmd_token_exists(4) ? cmd_token_int(4) : 1;
  const int e = point_element();
  // The read is checked again because the side number is read after read_point made its own check.
  // side_known also rejects element 0 before the well table is indexed.
  if (check_read_failed() || !side_known(e, n)) {
    cmd_flags().missing = true;
    return;
  }
  const PointDp d = bessel_side_density(point(), n, e);
  msg_put(1, "EL NR = " + fmt_i(e, 4) + " SIDE NR= " + fmt_i(n, 4) + " X= " + e13x() + " Y= " +
                 e13y());
  // The function returns two densities packed in one complex number, the real part as LAMBDA and
  // the imaginary part as MU. This LAMBDA is not the 1/omega that BVAL lists.
  msg_put(2, "LAMBDA= " + e13(d.real()) + " MU= " + e13(d.imag()));
  msg_write(kMsgOutput, 2);
}

void dilog() {
  if (!read_point()) return;
  const PointDp s = bessel_dilog(point());
  // The N shown is the tables' term_factor; the command itself reads just X and Y. No well is
  // selected, since the dilogarithm depends on the point alone.
  msg_put(1, "X,Y,N  " + e13x() + e13y() + fmt_i(bessel_tables_view().term_factor, 4));
  msg_put(2, "LI2  S " + e13pair(s));
  msg_write(kMsgOutput, 2);
}

// ALPH and BETA: the coefficients IST..IEN of side ISIDE; alpha the two
// series of the side density, beta the polynomial of the side's near
// field.
void coefficients(bool alpha) {
  const int side = cmd_token_int(2), first = cmd_token_int(3);
  int last = cmd_token_exists(4) ? cmd_token_int(4) : first;
  const int e = point_element();
  if (check_read_failed() || !side_known(e, side)) {
    cmd_flags().missing = true;
    return;
  }
  // An end below the start is raised to the start, so that one coefficient is still asked for.
  last = std::max(last, first);
  const BesselElement& el = element_of(e, side);
  // The beta polynomial is treated as one term shorter than the two alpha series.
  const int count = alpha ? kBesselSeries : kBesselSeries - 1;
  msg_text(kMsgOutput, "ELEMENT NR. = " + fmt_i(e, 4) + " SIDE NR = " + fmt_i(side, 4));
  // The request is clipped to the stored terms: 0 to 3 prints 1, 2 and 3, and a start beyond the
  // last term prints the heading alone.
  for (int i = std::max(first, 1); i <= std::min(last, count); ++i)
    msg_text(kMsgOutput, alpha ? "I,ALFA1,ALFA2 " + fmt_i(i, 4) + e13pair(el.series_u[i - 1]) +
                                     e13pair(el.series_v[i - 1])
                               : "I, BETA(I) " + fmt_i(i, 4) + "  " + e13pair(el.series_d[i - 1]));
}

// Each analytic derivative at z0 beside (f(z0 + delta) - f(z0)) / delta.
void derivative_test() {
  if (!read_point()) return;
  const float delta = cmd_token_real(4);
  const int n = cmd_token_exists(5) ? cmd_token_int(5) : 1;
  // The test works on well 1 whatever range is set, so the side is checked against that well. A
  // zero step is refused because the quotients divide by it.
  if (check_read_failed() || !side_known(1, n) || delta == 0.0f) {
    cmd_flags().missing = true;
    return;
  }
  g_bessel.step = delta;
  // The step runs along the real axis. For an analytic function the quotient in that direction
  // approaches the complex derivative, so one step tests both parts.
  const PointDp z0 = point(), z1 = z0 + static_cast<double>(delta);
  auto line = [](const char* head, PointDp analytic, PointDp quotient) {
    msg_text(kMsgOutput, head + e13pair(analytic) + e13pair(quotient));
  };
  // A forward difference agrees only to about the size of delta. For f = z squared at 1 with delta
  // 0.01 it gives 2.01 against the exact 2, while a very small delta loses digits by cancellation.
  auto quotient = [&](auto f) { return (f(z1) - f(z0)) / static_cast<double>(delta); };
  const BesselElement& el = element_of(1, n);
  // The four complex lines share one heading and are told apart by order: side kernel, corner
  // dilogarithm, d series, then the whole element.
  line("CW,CDER ", bessel_side_kernel_dz(z0, 1.0, el.eps),
       quotient([&](PointDp z) { return bessel_side_kernel(z, 1.0, el.eps); }));
  line("CW,CDER ", bessel_corner_dilog_dz(2, z0, n, 1),
       quotient([&](PointDp z) { return bessel_corner_dilog(2, z, n, 1); }));
  line("CW,CDER ", bessel_series_d_derivative(z0, n, 1),
       quotient([&](PointDp z) { return bessel_series_d_value(z, n, 1); }));
  line("CW,CDER ", bessel_element_derivative(z0, n, 1),
       quotient([&](PointDp z) { return bessel_element_potential(z, n, 1); }));
  // The x derivative of the radial Bessel term.
  const BesselWell& w = bessel_tables_view().well[1];
  const double r = std::abs(z0 - w.position);
  // Chain rule: the radial derivative times the x offset over r. An offset of 3 and 4 gives r = 5
  // and a factor of 0.6. At the well itself the factor would be 0/0, so zero is used.
  const double dphi_dx = r > 0.0 ? bessel_dphi_dr(z0, 1) * (z0 - w.position).real() / r : 0.0;
  msg_text(kMsgOutput, "DD,DDER " + e13(dphi_dx) + e13((bessel_phi(z1, 1) - bessel_phi(z0, 1)) / delta));
}

// Also the guard that lets derivative_test read well 1 without checking for it.
bool has_wells() { return bessel_tables_view().count > 0; }

// Returns true to stay in the module and false on RETU to leave it.
bool run(int word) {
  switch (word) {
    case kSumm: check_bessel_summary(); break;
    case kWell: if (range_needed()) wells(); break;
    case kBoun: if (range_needed()) boundaries(); break;
    case kBval: if (range_needed()) lambdas(); break;
    case kRang: range_command(); break;
    case kLayo: check_layout(has_wells(), bessel_draw, g_bessel.layer); break;
    case kPage: plot_new_page(); break;
    case kHelp: check_help(kText.help_file); break;
    case kLaye: {
      const int n = cmd_token_int(2);
      // The layer stored is what aquifer_check_layer returns, not the number typed; a failed read
      // keeps the old layer.
      if (!check_read_failed()) g_bessel.layer = aquifer_check_layer(n);
      break;
    }
    case kDens: density(); break;
    case kPhii: phii(false); break;
    case kAlph: coefficients(true); break;
    case kBeta: coefficients(false); break;
    case kLi2p: dilog(); break;
    case kFar: if (range_needed()) expansions(true); break;
    case kSing: if (range_needed()) expansions(false); break;
    case kTest: if (has_wells()) derivative_test(); break;
    case kTop: g_bessel.side = 1; break;
    case kBott: g_bessel.side = 2; break;
    case kD2ph: phii(true); break;
    // DISC does not ask for a range. In the initial state the default positions 1 to 1 list the
    // first well of the layer and side.
    case kDisc: discharges(); break;
    case kJump: {
      // ON sets the switch; any other word or none clears it, unreported.
      int on = 0;
      if (cmd_token_exists(2)) cmd_match_keyword("ON $", 2, on);
      g_bessel.jump = on == 1 && !check_read_failed();
      cmd_clear_flags();
      break;
    }
    case kAppr:
      // check_warel can lead back into this check, so the level limit stops the two from nesting
      // without end. A nested entry also resets the shared layer, which stays changed after it
      // returns.
      if (check_level() >= kCheckWarelMaxLevel) {
        cmd_flags().illegal = true;
        break;
      }
      check_warel();
      break;
    default: return false;  // RETU
  }
  return true;
}

}  // namespace

void check_bessel_summary() {
  const BesselTablesState& b = bessel_tables_view();
  msg_put(1, "WELL-AREA ELEMENT SUMMARY: ");
  msg_put(2, "MAXIMUM NUMBER OF ELEMENTS= " + fmt_i(kBesselMaxWells, 5) + " EACH WITH A MAX OF " +
                 fmt_i(kBesselMaxCorners, 5) + " SIDES");
  msg_write(kMsgOutput, 2);
  msg_text(kMsgOutput, "THE TOTAL NUMBER OF WELL-AREA ELEMENTS IS: " + fmt_i(b.count, 5));
  // The smaller limit keeps L inside side_count when the aquifer has more layers than the Bessel
  // tables.
  for (int L = 1; L <= std::min(aquifer_layer_count(), kBesselLayers); ++L) {
    for (int s = 1; s <= 2; ++s) {
      if (b.side_count[L][s] <= 0) continue;
      msg_put(1, s == 1 ? "TOTAL NUMBER OF WELL-AREA ELEMENTS ON THE UPPER BOUNDARY OF"
                        : "TOTAL NUMBER OF WELL-AREA ELEMENTS ON THE LOWER BOUNDARY OF");
      msg_put(2, "LAYER " + fmt_i(L, 4) + " IS " + fmt_i(b.side_count[L][s], 5));
      msg_write(kMsgOutput, 2);
    }
  }
}

// Restores side, range and point as well as the layer; check_bessel sets the layer alone, so the
// others otherwise persist from one entry to the next.
void check_bessel_reset() { g_bessel = BesselCheck{}; }

void check_bessel() {
  g_bessel.layer = layer_get_current();
  // The null pointer stands where a module would pass its CheckRange. This check keeps its own
  // range in g_bessel, enforced by range_needed and reported by banner.
  check_module_loop(kText, nullptr, kTable, banner, run);
}
