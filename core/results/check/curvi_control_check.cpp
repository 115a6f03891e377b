// The control-point check of the curvilinear strings, and their summary.
//
// At a control point z of element e, with the unit tangent (cos a, sin a)
// of e at z and the normal n = (-sin a, cos a) to its left, the points
// z+ = z + d n and z- = z - d n lie on the two sides of the element
// (d = 5e-4 times its chord).  With Q = (Qx, Qy) the discharge vector,
// Qs = Qx cos a + Qy sin a and Qn = -Qx sin a + Qy cos a; Phi and Psi the
// real and imaginary parts of the complex potential.  The conditions:
//   leaky wall      Phi(z+) - Phi(z-) = -k R Qn
//   impermeable     Qn = 0
//   crack           Psi(z+) - Psi(z-) = -(T / k) Qs
//   drains          Phi = Phi at the string's first control point (in the
//                   first point's zone: the same head)
//   head sink       h = H
//   given sink      what its element takes over its arc = the integral of
//                   q over that arc (both per unit arc length); beside
//                   them the jump Qn(z-) - Qn(z+) at the point
//   left discharge  Qn(z+) = q
//   resistance      (h - H) / R = the leakage into the string
#include <algorithm>
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "check/curvi_check.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "curvi/curvi.h"
#include "curvi/curvi_construction.h"
#include "curvi/curvi_elements.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_steps.h"
#include "curvi/curvi_tables.h"
#include "framework/field.h"
#include "framework/wall_zones.h"
#include "positions/model_origin.h"

namespace {

struct CurviControlState {
  bool restricted = false;
} g_control;

std::string e13(double v) { return fmt_e(v, 13, 5, 1); }
std::string e12(double v) { return fmt_e(v, 12, 4, 1); }

// First and third heading lines by kind.
struct KindHeading {
  const char* first;
  const char* third;
};
constexpr KindHeading kHeadings[kCurviKinds + 1] = {
    {"", ""},
    {"CONTROL: CURVILINEAR LEAKY WALL",
     "EL.NR.   XCONTROL     YCONTROL       DELTA PHI   -FAC*QN (FAC=PERM*RESISTANCE)"},
    {"CONTROL: CURVILINEAR IMPERMEABLE WALL", "EL.NR.   XCONTROL     YCONTROL    NORMAL DISCHARGE"},
    {"CONTROL: CURVILINEAR CRACK", "EL.NR.   XCONTROL     YCONTROL       DELTA PSI    -FAC*QS (FAC=TRANSMIS./PERM)"},
    {"CONTROL: CURVILINEAR DRAIN", "EL.NR.   XCONTROL     YCONTROL     CONTROL HEAD  COMPUTED HEAD"},
    {"CONTROL: CURVILINEAR DISCHARGE SPECIFIED DRAIN",
     "EL.NR.   XCONTROL     YCONTROL     CONTROL HEAD  COMPUTED HEAD"},
    {"CONTROL: CURVILINEAR HEAD SPECIFIED SINK", "EL.NR.   XCONTROL     YCONTROL   SPECIFIED HEAD  COMPUTED HEAD"},
    {"CONTROL: CURVILINEAR GIVEN DISCHARGE SINK",
     "EL.NR.   XCONTROL     YCONTROL    SPECIFIED,COMPUTED DISCHARGE JUMP AT CP"},
    {"CONTROL: CURVILINEAR LEFT DISCHARGE SPECIFIED SINK",
     "EL.NR.   XCONTROL     YCONTROL    SPECIFIED,COMPUTED DISCHARGE"},
    {"CONTROL: CURVILINEAR RESISTANCE SPECIFIED SINK",
     "EL.NR.   XCONTROL   YCONTROL   DPHI/RHO-DFI/C (FI-FIO)/C  LEAKAGE"},
    {"CONTROL: CURVILINEAR MULTI-RESISTANCE SPECIFIED SINK",
     "EL.NR.   XCONTROL   YCONTROL   DPHI/RHO-DFI/C (FI-FIO)/C  LEAKAGE"},
};

// The discharge vector of the whole model (field_discharge_dp gives
// Qx - i Qy) in the tangent and normal directions of t.
void components(int layer, PointDp z, PointDp t, double& qs, double& qn) {
  const PointDp w = field_discharge_dp(layer, z);
  const double qx = w.real(), qy = -w.imag();
  qs = qx * t.real() + qy * t.imag();
  qn = -qx * t.imag() + qy * t.real();
}

std::string head_of_row(int element, PointDp point, bool wide) {
  const PointDp z = position_out(point);
  return fmt_i(element, 4) + (wide ? "  " + e13(z.real()) + e13(z.imag()) + "  " : "  " + e12(z.real()) + e12(z.imag()) + " ");
}

// The rows of string s (kind K, layer L).
void string_rows(int s, int K, int L) {
  const int e0 = curvi_get_string_first_element(s);
  const int c0 = curvi_get_string_first_cp(s), nc = curvi_get_string_cp_count(s);
  const double phi_first = nc > 0 ? field_omega_dp(L, curvi_get_cp_z(c0)).real() : 0.0;
  for (int i = 1; i <= nc; ++i) {
    const int c = c0 + i - 1;
    if ((K == kCurviDrain || K == kCurviQDrain) && i == 1) continue;
    const PointDp z = curvi_step_row_point(c);
    const int e = curvi_get_cp_element(c), N = e - e0 + 1;
    const PointDp t = curvi_unit_tangent(z, e);
    const PointDp normal(-t.imag(), t.real());
    const double d = kCurviNodeTolerance * 5.0 * curvi_get_chord_length(e);
    const PointDp zp = z + d * normal, zm = z - d * normal;
    double qs = 0.0, qn = 0.0;
    components(L, z, t, qs, qn);
    const std::string head = head_of_row(N, z, K < kCurviResistance);
    switch (K) {
      case kCurviLeaky: {
        // Differences across the element from the direct sums (field.h).
        const double dphi = field_omega_direct_dp(L, zp).real() - field_omega_direct_dp(L, zm).real();
        const double rhs = -zone_conductivity(L, z) * curvi_get_cp_resistance(c, 1) * qn;
        msg_text(kMsgOutput, head + e13(dphi) + e13(rhs));
        check_error_note(kCheckCurvis, dphi, rhs);
        break;
      }
      case kCurviImpermeable:
        msg_text(kMsgOutput, head + e13(-qn));
        // Measured against the discharge along the wall.
        check_error_note(kCheckCurvis, -qn, 0.0, qs);
        break;
      case kCurviCrack: {
        // The flow between the two points: a branch cut that passes
        // between them adds no jump of its own.
        const double dpsi =
            field_omega_direct_dp(L, zp).imag() - field_omega_direct_dp(L, zm).imag() + field_psi_cut(L, zm, zp);
        const double rhs = -(curvi_get_cp_transmissivity(c) / zone_conductivity(L, z)) * qs;
        msg_text(kMsgOutput, head + e13(dpsi) + e13(rhs));
        check_error_note(kCheckCurvis, dpsi, rhs);
        break;
      }
      case kCurviDrain:
      case kCurviQDrain: {
        // Where the aquifer differs from the first control point, the
        // potential is taken over to the first point's zone: that of the
        // same head there (wall_zones.h).
        const PointDp first = curvi_get_cp_z(c0);
        const HeadEquality same = zone_head_equality(L, z, first, field_head_dp(L, first));
        const double phi = same.factor * field_omega_dp(L, z).real() - same.offset;
        msg_text(kMsgOutput, head + e13(phi_first) + e13(phi));
        check_error_note(kCheckCurvis, phi, phi_first);
        break;
      }
      case kCurviHead: {
        const double H = curvi_get_cp_head(c), h = field_head_dp(L, z);
        msg_text(kMsgOutput, head + e13(H) + e13(h));
        check_error_note(kCheckCurvis, h, H);
        break;
      }
      case kCurviGiven: {
        // A given string has no unknowns: its strengths make each element
        // take the integral of the given discharge over its arc.  The
        // discharge met at one point is not that condition: on an arc, or
        // next to a tip, it differs from the element's mean.  It is shown
        // beside it, the jump of the normal discharge across the string at
        // the point, for the reader to see how the element spreads what it
        // takes.
        const double arc = curvi_get_element_arclength(e);
        const double given = curvi_element_given_discharge(s, e) / arc;
        const double taken = curvi_element_taken_discharge(s, e) / arc;
        double s_plus = 0.0, n_plus = 0.0, s_minus = 0.0, n_minus = 0.0;
        components(L, zp, t, s_plus, n_plus);
        components(L, zm, t, s_minus, n_minus);
        msg_text(kMsgOutput, head + e13(given) + e13(taken) + e13(n_minus - n_plus));
        check_error_note(kCheckCurvis, taken, given);
        break;
      }
      case kCurviLeftDischarge: {
        double s_plus = 0.0, n_plus = 0.0;
        components(L, zp, t, s_plus, n_plus);
        const double q = curvi_get_cp_discharge(c);
        msg_text(kMsgOutput, head + e13(q) + e13(n_plus));
        check_error_note(kCheckCurvis, n_plus, q);
        break;
      }
      default: {
        // The stored head is read before the factor; the factor is taken
        // without recording anything (a check leaves the next iteration as
        // it was).
        const double phi = field_omega_dp_fn(L, z);
        const double h = zone_head_of_potential(L, phi, z);
        const double hc = curvi_get_cp_computed_head(c);
        const double phic = zone_potential_of_head(L, hc, z);
        const double C = curvi_mres_factor(z, L, K, c);
        const double H = curvi_get_cp_head(c);
        const int which = K == kCurviMultiResistance && curvi_get_cp_separating_head(c) < field_head_dp(L, z) ? 2 : 1;
        const double R = curvi_get_cp_resistance(c, which);
        const double d1 = (hc - H) / R + (phi - phic) / C;
        const double d2 = (h - H) / R;
        const double top = field_sat_top_dp(L, z);
        const double leak = curvi_cp_residual(z, e, L, c) + field_leakage_given_dp(L, L, z, top);
        msg_text(kMsgOutput, head + e12(d1) + e12(d2) + e12(leak));
        check_error_note(kCheckCurvis, d2, leak);
        break;
      }
    }
  }
}

}  // namespace

void check_curvi_control_reset() { g_control = CurviControlState{}; }

void check_curvi_control(int& mode) {
  if (mode == 0) g_control.restricted = false;
  if (mode == 2) g_control.restricted = true;
  check_error_clear(kCheckCurvis);
  const int sel_kind = curvi_range_word(1), first = curvi_range_word(2), last = curvi_range_word(3);
  const int sel_layer = curvi_range_word(4);
  for (int L = 1; L <= kCurviLayers; ++L) {
    if (g_control.restricted && L != sel_layer) continue;
    for (int K = 1; K <= kCurviKinds; ++K) {
      if (g_control.restricted && K != sel_kind) continue;
      const int count = curvi_get_layer_kind_count(L, K);
      for (int j = 1; j <= count; ++j) {
        if (g_control.restricted && (j < first || j > last)) continue;
        const int s = curvi_get_layer_kind_strings(j, L, K);
        if (s < 1 || s > curvi_get_string_count()) continue;
        msg_put(1, kHeadings[K].first);
        msg_put(2, "LAYER" + fmt_i(L, 3) + " STRING #" + fmt_i(j, 4) + " KEY " + fmt_a(curvi_get_string_key(s), 32));
        msg_put(3, kHeadings[K].third);
        msg_write(kMsgOutput, 3);
        string_rows(s, K, L);
      }
    }
  }
}

void check_curvi_summary() {
  const int total = curvi_get_string_count();
  msg_text(kMsgOutput, "TOTAL NUMBER OF CURVILINEAR ELEMENT STRINGS   : " + fmt_i(total, 3));
  for (int L = 1; L <= std::min(aquifer_layer_count(), kCurviLayers); ++L) {
    if (total > 0) {
      auto count = [L](int K) { return fmt_i(curvi_get_layer_kind_count(L, K), 3); };
      msg_put(1, "CURVILINEAR ELEMENT SUMMARY - AQUIFER NR " + fmt_i(L, 4));
      msg_put(2, "   TYPE LEAKY                                 : " + count(1));
      msg_put(3, "   TYPE IMPERMEABLE                           : " + count(2));
      msg_put(4, "   TYPE CRACK                                 : " + count(3));
      msg_put(5, "   TYPE DRAIN                                 : " + count(4));
      msg_put(6, "   TYPE DISCHARGE SPECIFIED DRAIN             : " + count(5));
      msg_write(kMsgOutput, 6);
      msg_put(1, "   TYPE HEAD SPECIFIED SINK                   : " + count(6));
      msg_put(2, "   TYPE GIVEN DISCHARGE SINK                  : " + count(7));
      msg_put(3, "   TYPE LEFT DISCHARGE SPECIFIED SINK         : " + count(8));
      msg_put(4, "   TYPE RESISTANCE SINK                       : " + count(9));
      msg_write(kMsgOutput, 4);
      msg_text(kMsgOutput, "   TYPE MULTI-RESISTANCE SINK                 : " + count(10));
    }
    if (L % 2 == 0) msg_page();
  }
}
