// DROO in CHECK: the double-root elements of one kind in a layer within a
// range of element numbers: end points, boundary values, poles and the
// coefficients of the central polynomial and of the poles; the two sides
// of every element's condition at its control points; the summary.
#include <algorithm>
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "draw/plot_device.h"
#include "droot/droot.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "positions/model_origin.h"

namespace {

constexpr CheckModuleText kText = {"check#droot#", "+++ ILLEGAL OR MISSING PARAMETERS IN DRCHECK +++",
                                   "+++ ILLEGAL COMMAND IN DRCHECK +++", "TvDrChck.hlp", nullptr,
                                   "SUMM ENDS POLE BVAL"};
constexpr const char* kTable = "SUMM RANG ENDS CONT POLE 0VAR PVAR HELP BVAL LAYO PAGE LAYE RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
enum DrootWord { kSumm = 1, kRang, kEnds, kCont, kPole, kZeroVar, kPvar, kHelp, kBval, kLayo, kPage, kLaye, kRetu };
// The kinds in the order of the double-root elements' own numbers.
constexpr const char* kKinds = "CRAC CANA LEAK DRAI IMPE $";
// Name k is characters 7k - 6 .. 7k.
constexpr const char* kKindNames = "CRACK  CANAL  LEAKY WDRAIN  IMP. W.";
constexpr const char* kStartLine = "+++ STARTING ADDRESS OUT OF RANGE +++";
constexpr const char* kEndLine = "+++ ENDING ADDRESS OUT OF RANGE +++";

// The range holds element numbers, not list positions.
struct DrootCheck {
  int layer = 1;
  CheckRange range;
  CheckControlBlock block;
} g_droot_check;

std::string e13(double v) { return fmt_e(v, 13, 5, 1); }
std::string e14(double v) { return fmt_e(v, 14, 6, 1); }
std::string e14z(double v) { return fmt_e(v, 14, 6); }
std::string blanks(int n) { return std::string(n, ' '); }
std::string label(int n) { return check_label(droot_label(n)); }
std::string kind_name(int kind) { return std::string(kKindNames + 7 * (kind - 1), 7); }

void banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(g_droot_check.layer, 4) + "   Level=2    Routine=DOUBLE-ROOT CHECK ///");
  msg_put(2, "<SUMMARY><LAYER>(NR)<RANGE>(<TYPE>EL1)[EL2]<ENDS><CONTROL>");
  msg_put(3, "<POLES><BVAL><0VAR><PVAR><LAYOUT><PAGE><HELP><RETURN>");
  msg_write(kMsgMessage, 3);
}

// RANG (TYPE,NR1)[NR2]: element NR1 .. NR2 of the kind's group in the
// module layer, stored as element numbers.  A start below 1 is the
// group's first element.
void range_command() {
  CheckRange& r = g_droot_check.range;
  int type = 0;
  cmd_match_keyword(kKinds, 2, type);
  if (check_read_failed()) return;
  r.type = type;
  r.set = true;
  const int nr1 = cmd_token_int(3);
  const int nr2 = cmd_token_exists(4) ? cmd_token_int(4) : nr1;
  if (check_read_failed()) return;
  const int layer = g_droot_check.layer;
  const int first = droot_group_first(type, layer);
  const int last = first + droot_group_count(type, layer) - 1;
  r.start = first + std::max(nr1, 1) - 1;
  r.end = first + nr2 - 1;
  if (r.start > last)
    msg_text(kMsgError, kStartLine);
  else if (r.end > last)
    msg_text(kMsgError, kEndLine);
  else
    msg_text(kMsgOutput, "LAYER= " + fmt_i(layer, 4) + "  TYPE=" + kind_name(type) + "  START NR=" + fmt_i(r.start, 4) +
                             "   END NR=" + fmt_i(r.end, 4));
}

// ---------------------------------------------------------------------------
// Listings of the range
// ---------------------------------------------------------------------------

void ends(int n) {
  const DrootElement& el = droot_element(n);
  msg_put(1, label(n) + "  EL NR=" + fmt_i(n, 4) + ":");
  msg_put(2, "XSTART=" + e13(map_x(el.z1.real())) + "  YSTART=" + e13(map_y(el.z1.imag())));
  msg_put(3, "XEND=  " + e13(map_x(el.z2.real())) + "  YEND  =" + e13(map_y(el.z2.imag())));
  msg_write(kMsgOutput, 3);
}

void boundary_value_heading(int kind) {
  switch (kind) {
    case kDrootCrack:
      msg_text(kMsgOutput, "LABEL" + blanks(12) + "EL NR" + blanks(4) + "TRANSMISSIVITY" + blanks(9) + "WIDTH" + blanks(6) +
                               "POROSITY");
      break;
    case kDrootCanal: msg_text(kMsgOutput, "LABEL" + blanks(12) + "EL NR" + blanks(14) + "HEAD"); break;
    case kDrootLeakyWall:
      msg_text(kMsgOutput, "LABEL" + blanks(12) + "EL NR" + blanks(8) + "RESISTANCE" + blanks(9) + "WIDTH" + blanks(6) +
                               "POROSITY");
      break;
    default: break;
  }
}

void boundary_value(int kind, int n) {
  const DrootElement& el = droot_element(n);
  const std::string head = label(n) + fmt_i(n, 6) + blanks(4);
  switch (kind) {
    case kDrootCrack: msg_text(kMsgOutput, head + e13(el.transmissivity) + e13(el.width) + e13(el.porosity)); break;
    case kDrootCanal: msg_text(kMsgOutput, head + e13(el.head)); break;
    case kDrootLeakyWall: msg_text(kMsgOutput, head + e13(el.resistance) + e13(el.width) + e13(el.porosity)); break;
    default: break;
  }
}

std::string pole_title(int n) {
  const DrootElement& el = droot_element(n);
  return label(n) + "  EL NR=" + fmt_i(n, 4) + "  NR.POLES=" + fmt_i(el.npole, 4) + "  ORDER OF POLES=" +
         fmt_i(el.order, 4);
}

// Poles and their images in the plane of the model.  False: the element
// has no poles, which ends the listing.
bool poles(int n) {
  const DrootElement& el = droot_element(n);
  if (el.npole == 0) return false;
  msg_put(1, pole_title(n));
  msg_put(2, "DISTANCE FROM BOUNDARY IN REFERENCE PLANE=" + e13(1.0f - el.pole_radius / droot_radius()));
  msg_write(kMsgOutput, 2);
  for (int j = 1; j <= el.npole; ++j) {
    const PointSp delta = droot_pole_position(n, j);
    const PointSp z = droot_circle_to_plane(n, delta);
    msg_put(1, "POLE NR " + fmt_i(j, 4) + "  CZPOLE=" + e13(map_x(z.real())) + e13(map_y(z.imag())));
    msg_put(2, blanks(14) + "CDELTA=" + e13(delta.real()) + e13(delta.imag()));
    msg_write(kMsgOutput, 2);
  }
  return true;
}

void polynomial_coefficients(int n) {
  const DrootElement& el = droot_element(n);
  msg_text(kMsgOutput, "CENTRAL POLYNOMIAL COEFFICIENTS FOR EL NR " + fmt_i(n, 4) + "  " + label(n));
  const float* a = droot_poly_coefs(n);
  int lines = 0;
  for (int k = 0; k < el.npoly; k += 4) {
    std::string line;
    for (int m = k; m < std::min(k + 4, el.npoly); ++m) line += e13(a[m]);
    msg_put(++lines, line);
  }
  if (lines > 0) msg_write(kMsgOutput, lines);
}

// The coefficients of each pole, two complex values a line, sent in
// writes of at most 8 lines.  False: no poles, which ends the listing.
bool pole_coefficients(int n) {
  const DrootElement& el = droot_element(n);
  if (el.npole == 0) return false;
  msg_text(kMsgOutput, pole_title(n));
  for (int j = 1; j <= el.npole; ++j) {
    msg_text(kMsgOutput, "POLE NR " + fmt_i(j, 4));
    const PointSp* c = droot_pole_coefs(n, j);
    int lines = 0;
    for (int k = 0; k < el.order; k += 2) {
      std::string line = e14z(c[k].real()) + e14z(c[k].imag());
      if (k + 1 < el.order) line += e14z(c[k + 1].real()) + e14z(c[k + 1].imag());
      msg_put(++lines, line);
      if (lines == kMsgLineCount) {
        msg_write(kMsgOutput, lines);
        lines = 0;
      }
    }
    if (lines > 0) msg_write(kMsgOutput, lines);
  }
  return true;
}

// The element numbers of the range that name stored elements.  The range
// may reach past the kind's group (RANG keeps the numbers as typed, so
// that a range names the same elements after more are entered), never
// past the table: the part outside it is refused with the range's own
// lines.
bool listed_span(int& first, int& last) {
  const CheckRange& r = g_droot_check.range;
  first = r.start;
  last = std::min(r.end, droot_count());
  if (r.start > r.end) return false;
  if (r.start < 1 || r.start > droot_count()) {
    msg_text(kMsgError, kStartLine);
    return false;
  }
  if (r.end > droot_count()) msg_text(kMsgError, kEndLine);
  return first <= last;
}

void listing(int word) {
  DrootCheck& c = g_droot_check;
  if (!check_range_deferred(c.range)) return;
  msg_text(kMsgOutput, "LAYER NUMBER " + fmt_i(c.layer, 4));
  int first = 0, last = 0;
  if (!listed_span(first, last)) return;
  if (word == kBval) boundary_value_heading(c.range.type);
  for (int n = first; n <= last; ++n) {
    switch (word) {
      case kEnds: ends(n); break;
      case kBval: boundary_value(c.range.type, n); break;
      case kZeroVar: polynomial_coefficients(n); break;
      case kPole:
        if (!poles(n)) return;
        break;
      default:
        if (!pole_coefficients(n)) return;
        break;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Control check and summary
// ---------------------------------------------------------------------------

namespace {

// The jumps across a crack or a wall and the discharge on it from the
// direct sums, the field on which the solve imposed the conditions: the
// box series of two boxes that meet at the element differ by their
// truncation errors and by the branches they give the far elements'
// logarithms (field.h), which the points a hair apart across the element
// would take for a jump of the element's own.
PointSp narrow(PointDp v) { return PointSp(static_cast<float>(v.real()), static_cast<float>(v.imag())); }
PointDp widen(PointSp v) { return PointDp(v.real(), v.imag()); }
PointSp omega(int layer, PointSp z) { return narrow(field_omega_direct_dp(layer, widen(z))); }
PointSp discharge(int layer, PointSp z) { return narrow(field_discharge_direct_dp(layer, widen(z))); }

// The condition of element n (kind `kind`, layer L) at its control points:
// those of the equations for cracks, leaky walls, canals and drains
// (droot_control_points: a point on a wall's step, or a crack's or a leaky
// wall's on another element's end, moved off it as the equations move
// theirs); along an impermeable wall, whose condition is the flow across it
// from z1, the normal discharge evenly from z1 + e d to z2 - e d (e = TOL),
// one point at the middle.
// Beside each point, 1e-5 of the length to the left and to the right,
// the jumps of the potential across the element.
void control_element(int layer, int kind, int n) {
  const DrootElement& el = droot_element(n);
  const PointSp d = el.z2 - el.z1;
  const float length = static_cast<float>(
      std::sqrt(static_cast<double>(d.real()) * d.real() + static_cast<double>(d.imag()) * d.imag()));
  const PointSp u = d / length;
  const bool offset = kind == kDrootCrack || kind == kDrootLeakyWall || kind == kDrootImpermeable;
  const float e = offset ? droot_tol() : 0.0f;
  const PointSp zs = el.z1 + e * d;
  const PointSp ze = el.z2 - e * d;
  const int nc = el.ncp;
  if (nc == 0) {
    // The double-root input and the solution file store no element without
    // control points.
    gui_fatal_error("ILLEGAL NR OF CONTROL POINTS IN DRCNTRL");
    return;
  }
  int q = kind == kDrootDrain ? nc : nc - 1;
  if (q == 0) q = 2;
  const PointSp step = (ze - zs) / static_cast<float>(q);
  static const char* const kHeadings[] = {
      "", "CONTROL: DROOT FOR CRACK (FAC=TRANSMISSIVITY/PERM)", "CONTROL: DROOT FOR CANAL",
      "CONTROL: DROOT FOR LEAKY WALL (FAC=RESISTANCE*PERM)", "CONTROL: DROOT FOR DRAIN",
      "CONTROL: DROOT FOR IMPERMEABLE WALL"};
  msg_text(kMsgOutput, kHeadings[kind]);
  const PointSp delta = (1.0e-5f * length) * u;
  const PointSp i_delta = PointSp(0.0f, 1.0f) * delta;
  PointDp places[kDrootMaxUnknowns + 1];
  const int count = kind == kDrootImpermeable ? std::min(nc, kDrootMaxUnknowns) : droot_control_points(n, places);
  for (int j = 1; j <= count; ++j) {
    PointSp zc;
    if (kind == kDrootImpermeable) {
      // Off a step's place, as the equations move their points (droot.h).
      const int t = nc == 1 ? j : j - 1;
      zc = narrow(droot_control_point(n, widen(zs + static_cast<float>(t) * step), widen(step)));
    } else {
      zc = narrow(places[j]);
    }
    PointSp jump = omega(layer, zc + i_delta) - omega(layer, zc - i_delta);
    // The stream function's difference across the element is the flow
    // between the two points: a branch cut of any element that passes
    // between them (along the element) adds no jump of its own.
    const PointDp below(zc - i_delta), above(zc + i_delta);
    jump += PointSp(0.0f, static_cast<float>(field_psi_cut(layer, below, above)));
    float qs = 0.0f, qn = 0.0f, magnitude = 0.0f;
    if (offset) {
      const PointSp w = discharge(layer, zc);
      const float qx = w.real(), qy = -w.imag();
      qs = u.real() * qx + u.imag() * qy;
      qn = u.real() * qy - u.imag() * qx;
      magnitude = std::abs(w);
    }
    msg_put(1, "X,Y " + e13(map_x(zc.real())) + e13(map_y(zc.imag())) + "  " + label(n));
    switch (kind) {
      case kDrootCrack: {
        const float fac = el.transmissivity / zone_conductivity_sp(layer, zc);
        msg_put(2, "DPSI,FAC*QS " + e14(jump.imag()) + e14(-fac * qs));
        check_error_note(kCheckDroots, jump.imag(), -fac * qs);
        break;
      }
      case kDrootCanal: {
        const float h = field_head_sp(layer, zc);
        msg_put(2, "FIGV,FI" + e13(el.head) + e13(h));
        check_error_note(kCheckDroots, h, el.head);
        break;
      }
      case kDrootLeakyWall: {
        const float fac = el.resistance * zone_conductivity_sp(layer, zc);
        msg_put(2, "DPHI,-FAC*QN " + e13(jump.real()) + e13(-fac * qn));
        check_error_note(kCheckDroots, jump.real(), -fac * qn);
        break;
      }
      case kDrootDrain: {
        const float start = field_head_sp(layer, el.z1);
        const float h = field_head_sp(layer, zc);
        msg_put(2, "FIST,FI " + e13(start) + e13(h));
        check_error_note(kCheckDroots, h, start);
        break;
      }
      default:
        msg_put(2, "QN " + e13(qn));
        // No flow across, measured against the flow at the point.
        check_error_note(kCheckDroots, qn, 0.0, magnitude);
        break;
    }
    msg_write(kMsgOutput, 2);
  }
}

}  // namespace

void check_droot_control(int& mode) {
  if (droot_count() == 0) return;
  DrootCheck& c = g_droot_check;
  const bool restricted = check_control_restricted(c.block, mode);
  check_error_clear(kCheckDroots);
  const int first_layer = restricted ? c.block.layer : 1;
  const int last_layer = restricted ? c.block.layer : aquifer_layer_count();
  for (int layer = first_layer; layer <= last_layer; ++layer) {
    msg_text(kMsgOutput, "LAYER NUMBER:" + fmt_i(layer, 4));
    for (int kind = kDrootCrack; kind <= kDrootImpermeable; ++kind) {
      if (restricted && kind != c.block.type) continue;
      const int first = droot_group_first(kind, layer);
      const int count = droot_group_count(kind, layer);
      for (int n = first; n < first + count; ++n) {
        if (restricted && (n < c.block.start || n > c.block.end)) continue;
        control_element(layer, kind, n);
      }
    }
  }
}

void check_droot_summary() {
  msg_text(kMsgOutput, "MAXIMUM NUMBER OF DOUBLE-ROOT ELEMENTS: " + fmt_i(kDrootCapacity, 3));
  if (droot_count() == 0) return;
  msg_put(1, "DOUBLE ROOT SUMMARY");
  msg_put(2, "TOTAL NUMBER OF DOUBLE ROOT ELEMENTS  : " + fmt_i(droot_count(), 3));
  msg_write(kMsgOutput, 2);
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    msg_text(kMsgOutput, "LAYER NUMBER " + fmt_i(layer, 4));
    static const char* const kCounts[] = {"", " CRACKS                              : ",
                                          " CANALS                              : ",
                                          " LEAKY WALLS                         : ",
                                          " DRAINS                              : ",
                                          " IMPERMEABLE WALLS                   : "};
    static const char* const kAddresses[] = {"", " CRACKS            ", " CANALS            ", " LEAKY WALLS       ",
                                             " DRAINS            ", " IMPERMEABLE WALLS "};
    msg_put(1, " NUMBER OF ELEMENTS:");
    for (int kind = 1; kind <= kDrootKinds; ++kind)
      msg_put(kind + 1, kCounts[kind] + fmt_i(droot_group_count(kind, layer), 3));
    msg_write(kMsgOutput, 6);
    msg_put(1, "ADDRESSES FOR:");
    for (int kind = 1; kind <= kDrootKinds; ++kind)
      msg_put(kind + 1, kAddresses[kind] + fmt_i(droot_group_first(kind, layer), 3));
    msg_write(kMsgOutput, 6);
  }
  msg_put(1, "NUMBER OF DEGREES OF FREEDOM");
  msg_put(2, "IN CENTRAL POLYNOMIAL");
  msg_put(3, " CURRENT VALUE                       : " + fmt_i(droot_poly_total(), 3));
  msg_put(4, "MAXIMUM NUMBER                       : " + fmt_i(kDrootCoefCapacity, 3));
  msg_write(kMsgOutput, 4);
  msg_put(1, "VALUE OF SUM I=1,NPOLES (POLE(I)*ORDER(I))");
  msg_put(2, " CURRENT VALUE                       : " + fmt_i(droot_pole_total(), 3));
  msg_put(3, "MAXIMUM NUMBER                       : " + fmt_i(kDrootCoefCapacity, 3));
  msg_write(kMsgOutput, 3);
}

namespace {

void control_command() {
  DrootCheck& c = g_droot_check;
  if (!check_range_immediate(c.range)) return;
  check_control_block_set(c.block, c.layer, c.range);
  if (droot_count() == 0) return;
  int mode = 2;
  check_droot_control(mode);
}

bool run(int word) {
  DrootCheck& c = g_droot_check;
  switch (word) {
    case kRang: range_command(); break;
    case kEnds:
    case kPole:
    case kZeroVar:
    case kPvar:
    case kBval: listing(word); break;
    case kCont: control_command(); break;
    case kHelp: check_help(kText.help_file); break;
    case kLayo: check_layout(droot_count() > 0, droot_draw, c.layer); break;
    case kPage: plot_new_page(); break;
    // The range's element numbers stay as they were resolved.
    case kLaye: check_layer_command(c.layer, false, nullptr, nullptr); break;
    case kRetu: return false;
    default: check_droot_summary(); break;
  }
  return true;
}

}  // namespace

void check_droot() {
  g_droot_check.layer = layer_get_current();
  check_module_loop(kText, &g_droot_check.range, kTable, banner, run);
}

void check_droot_reset() { g_droot_check = DrootCheck{}; }
