// The one-sided rows of left-discharge strings: the normal discharge
// Im(t W) that one unknown with unit value gives on the left bank of the
// element that carries the control point.
//
// Across an element the discharge of its own strength jumps: of
//   W = -(e^(-i alpha)/(pi L)) (C'(Z) + Lambda' P(zeta) + Lambda P'(zeta) dzeta/dZ)
// (regular element) or
//   W = q_t (K'(chi) + Lt' H(chi) + Lt H'(chi)),  H = sqrt(chi) A(chi)
// (tip element, q_t = -(1/2 pi) dchi/dz) only the logarithm Lambda (Lt)
// jumps, by 2 pi i.  Each term is therefore split into the part with the
// logarithm, R = Im(t (factor) Lambda B') taken with the logarithm on the
// left bank, and the continuous rest W_e, and the row is
// R_before + R_after + Im(t (W_before + W_after)).  On the left bank of a
// straight regular element Im Lambda = pi; on that of a tip element
// Im Lt = pi (start tip) or -pi (end tip, whose chi runs against the
// string).  At the node between two elements the singular logarithms of
// both are dropped and the two regularised parts share the interior angle
// of the string there: the element after the node takes the corner angle,
// the element before it 0 (or the corner angle too, when the element after
// is a tip, whose own logarithm is regular at its joint).
#include <algorithm>
#include <cmath>

#include "curvi/curvi_elements.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_tables.h"
#include "numeric/numeric.h"

namespace {

constexpr double kInvTwoPi = 0.15915494309189535;
constexpr int kNear = 6;

// The range check: into [-2 pi, 2 pi].
PointDp range_check(PointDp v) {
  double im = v.imag();
  if (im > kCurviTwoPi) im -= kCurviTwoPi;
  if (im < -kCurviTwoPi) im += kCurviTwoPi;
  return {v.real(), im};
}

// The imaginary part into [0, 2 pi].
PointDp upper_bank(PointDp v) {
  if (v.imag() < 0.0) v += PointDp(0.0, kCurviTwoPi);
  return range_check(v);
}

// The interior angle of the string at node m, between the chords to the
// nodes before and after it (m - 1 and m + 1 inside a string; across the
// start of a closed string the last element's start node).
double corner_angle(int m) {
  const int before = curvi_get_element_prev(m), after = curvi_get_element_next(m);
  const PointDp Z = num_line_local(curvi_get_node_z(m), curvi_get_node_z(before), curvi_get_node_z(after + 1));
  const double X = Z.real(), Y = Z.imag();
  return kCurviPi - std::atan(Y / (1.0 + X)) - std::atan(-Y / (X - 1.0));
}

bool near_node(PointDp z, int m, int e) {
  return std::abs(curvi_get_node_z(m) - z) <= kCurviNodeTolerance * curvi_get_chord_length(e);
}

// A regular element's polynomial P (4 or more real coefficients of zeta) and
// correction polynomial C (complex coefficients of Z).
struct RegularPolys {
  int np = 0, nc = 0;
  double p[kCurviWork];
  PointDp c[kCurviWork];
};

void node_polys(int e, bool end_basis, int k, RegularPolys& r) {
  r.np = kCurviRealRows;
  r.nc = kNear;
  if (end_basis) {
    curvi_fill_rcoef_b(r.np, k, e, r.p, kCurviWork);
    curvi_fill_cseries_c(r.nc, k, e, r.c, kCurviWork);
  } else {
    curvi_fill_rcoef_a(r.np, k, e, r.p, kCurviWork);
    curvi_fill_cseries_a(r.nc, k, e, r.c, kCurviWork);
  }
}

void order_polys(int e, int o, RegularPolys& r) {
  r.np = curvi_get_order_near_count(o, e);
  r.nc = curvi_get_order_corr_count(o, e);
  if (!curvi_fill_real_param(r.np, curvi_get_order_near_ptr(o, e), r.p, kCurviWork)) r.np = 0;
  if (!curvi_fill_complex_param(r.nc, curvi_get_order_corr_ptr(o, e), r.c, kCurviWork)) r.nc = 0;
}

// How the logarithm of a regular element is put on the left bank.
enum class NodeBank {
  before,   // element before the node of the unknown
  after,    // element after it
  plain     // no node case (string discharge, orders)
};

// R and W of a regular element e at z (on the element or at its node).
struct Split {
  double r = 0.0;
  PointDp w{};
};

Split regular_split(PointDp z, PointDp t, int e, const RegularPolys& poly, NodeBank bank, int m, bool& on_node) {
  const PointDp Z = num_line_local(z, curvi_get_node_z(e), curvi_get_node_z(e + 1));
  const PointDp gamma = curvi_get_gamma(e);
  const double x = std::clamp(curvi_zeta(Z, e).real(), -1.0, 1.0);
  bool at_start = false, at_end = false;
  PointDp lambda = curvi_arc_log(e, PointDp(x, 0.0), Z, at_start, at_end);
  bool d1 = false, d2 = false;
  PointDp dlambda = curvi_log_deriv(e, Z, d1, d2);
  on_node = at_start || at_end;
  const int following = curvi_get_element_next(e + 1), previous = curvi_get_element_prev(e);
  switch (bank) {
    case NodeBank::before:
      if (at_end) {
        if (following != 0) {
          const bool tip = curvi_get_element_tip(following);
          lambda = {lambda.real(), tip ? corner_angle(m) : 0.0};
          if (tip) dlambda = -0.5;
        }
      } else if (!at_start) {
        lambda = upper_bank(lambda);
      }
      break;
    case NodeBank::after:
      if (at_start) {
        if (previous != 0) lambda = {lambda.real(), corner_angle(m)};
        if (previous != 0 && curvi_get_element_tip(previous)) dlambda = -0.5;
      } else if (!at_end) {
        lambda = upper_bank(lambda);
      }
      break;
    case NodeBank::plain: lambda = upper_bank(lambda); break;
  }
  const double P = num_horner_r8(poly.np, poly.p, x);
  double dP = 0.0;
  for (int k = poly.np - 1; k >= 1; --k) dP = dP * x + k * poly.p[k];
  const PointDp slope = dP * (1.0 + 2.0 * gamma * Z);
  const PointDp h = std::polar(1.0, -curvi_get_slope(e)) / (kCurviPi * curvi_get_chord_length(e));
  Split out;
  out.r = -(h * lambda * t * slope).imag();
  out.w = -h * (dlambda * P + num_horner_z_dz(poly.nc, poly.c, Z));
  return out;
}

// The polynomial A (near, in chi) of a tip basis and its correction K.
struct TipPolys {
  int np = 0, nc = 0;
  double p[kCurviWork], c[kCurviWork];
};

void tip_form_polys(int form, TipPolys& r) {
  r.np = r.nc = 4;
  std::copy(curvi_tip_near(form), curvi_tip_near(form) + 4, r.p);
  std::copy(curvi_tip_correction(form), curvi_tip_correction(form) + 4, r.c);
}

void tip_order_polys(int e, int o, TipPolys& r) {
  r.np = curvi_get_order_near_count(o, e);
  r.nc = curvi_get_order_corr_count(o, e);
  if (!curvi_fill_real_param(r.np, curvi_get_order_near_ptr(o, e), r.p, kCurviWork)) r.np = 0;
  if (!curvi_fill_real_param(r.nc, curvi_get_order_corr_ptr(o, e), r.c, kCurviWork)) r.nc = 0;
}

double poly_dx(int n, const double* c, double x) {
  double d = 0.0;
  for (int k = n - 1; k >= 1; --k) d = d * x + k * c[k];
  return d;
}

// Where the tip logarithm is put, by row.
enum class TipBank {
  start_inner,  // element before the node, a start tip, the node its joint
  end_free,     // element before the node, an end tip, the node its free end
  start_free,   // element after the node, a start tip, the node its free end
  end_inner,    // element after the node, an end tip, the node its joint
  order_start,  // an order of a start tip
  order_end     // an order of an end tip
};

// R and W of tip element e at z: chi of the point's projection (clamped to
// [1e-4, 1]), the root s taken positive on a start tip and negative on an
// end tip, the logarithm on the bank of the row.
Split tip_split(PointDp z, PointDp t, int e, const TipPolys& poly, TipBank bank) {
  const bool end_tip = curvi_get_element_prev(e) != 0;
  const double chi = std::clamp(curvi_chi(z, e).real(), kCurviTipTolerance, 1.0);
  double s = curvi_chi_root(PointDp(chi, 0.0)).real();
  if (end_tip) s = -s;
  const double H = s * num_horner_r8(poly.np, poly.p, chi);
  const double dH = s * poly_dx(poly.np, poly.p, chi) + 0.5 * H / chi;
  const double dK = poly_dx(poly.nc, poly.c, chi);
  const double L = curvi_get_chord_length(e);
  const PointDp unit = std::polar(1.0, -curvi_get_slope(e)) * (kInvTwoPi / L);
  const PointDp q_t = end_tip ? unit : -unit;

  bool f1 = false, f2 = false;
  PointDp lt = curvi_chi_log(PointDp(chi, 0.0), e, f1, f2);
  bool g1 = false, g2 = false;
  const PointDp deriv = curvi_chi_log_deriv(PointDp(chi, 0.0), e, g1, g2);
  const double general = 1.0 / (s * (s + 1.0) * (s - 1.0));
  double dlt = general;
  // The bank that lies left of the string: the real part of Lt changes
  // sign with the root, the imaginary part is +pi (start tip) or -pi (end
  // tip) between the nodes.
  auto shift_negative_real = [](PointDp v) {
    if (v.real() < 0.0) return PointDp(-v.real(), v.imag() < 0.0 ? v.imag() + kCurviTwoPi : v.imag() - kCurviTwoPi);
    return v.imag() < 0.0 ? v + PointDp(0.0, kCurviTwoPi) : v;
  };
  switch (bank) {
    case TipBank::start_inner:
      lt = f2 ? PointDp(std::fabs(lt.real()), 0.0) : upper_bank(PointDp(std::fabs(lt.real()), lt.imag()));
      dlt = g2 ? 0.0 : general;
      break;
    case TipBank::end_free:
    case TipBank::start_free:
      // The free end's basis enters without the sign of a reversed tip, so
      // on an end tip, whose root is negative, the left bank is the one of
      // positive real part and imaginary part +pi, as on a start tip.
      if (!f1 && !f2) {
        lt = {std::fabs(lt.real()), lt.imag()};
        if (lt.imag() < 0.0) lt += PointDp(0.0, kCurviTwoPi);
      }
      lt = range_check(lt);
      dlt = g1 || g2 ? deriv.real() : general;
      break;
    case TipBank::end_inner:
      if (f2) {
        lt = {-std::fabs(lt.real()), 0.0};
      } else {
        lt = {-std::fabs(lt.real()), lt.imag() > 0.0 ? lt.imag() - kCurviTwoPi : lt.imag()};
        lt = range_check(lt);
      }
      dlt = g2 ? 0.0 : g1 ? deriv.real() : general;
      break;
    case TipBank::order_start:
      lt = {std::fabs(lt.real()), lt.imag() < 0.0 ? lt.imag() + kCurviTwoPi : lt.imag()};
      lt = range_check(lt);
      dlt = g1 || g2 ? deriv.real() : general;
      break;
    case TipBank::order_end:
      lt = range_check(shift_negative_real(lt));
      dlt = g1 || g2 ? deriv.real() : general;
      break;
  }
  // The order rows of either tip take the start tip's factor; with the
  // root and bank above both give the left bank's value.
  const PointDp f = bank == TipBank::order_start || bank == TipBank::order_end ? -unit : q_t;
  Split out;
  out.r = (f * lt * t * dH).imag();
  out.w = f * (dlt * H + dK);
  return out;
}

// The element before (after) node m of kind k, one-sided or not: R and W.
// `one_sided` is raised when the element was taken one-sidedly.
Split node_element(PointDp z, PointDp t, int q, int m, int k, bool before, bool& one_sided) {
  const int e = before ? curvi_get_element_prev(m) : curvi_get_element_next(m);
  if (e == 0) return {};
  const bool tip = curvi_get_element_tip(e);
  const bool start_tip = tip && curvi_get_element_prev(e) == 0;
  // m is the free end of a tip element when it has no other element.
  const bool tip_node = tip && (before ? curvi_get_element_next(m) == 0 : curvi_get_element_prev(m) == 0);
  const bool near = near_node(z, m, e);
  const bool taken = e == q || (!tip_node && near);
  if (!taken) {
    Split plain;
    if (tip)
      plain.w = tip_node ? PWTPBF(z, e, k) : PWTPBG(z, e, k);
    else
      plain.w = before ? PWCUBG(z, e, k) : PWCUBF(z, e, k);
    return plain;
  }
  one_sided = true;
  if (!tip) {
    RegularPolys poly;
    node_polys(e, before, k, poly);
    bool on_node = false;
    return regular_split(z, t, e, poly, before ? NodeBank::before : NodeBank::after, m, on_node);
  }
  TipPolys poly;
  if (tip_node) {
    // The free end has its one parameter (IMU 2), the same for either kind.
    tip_form_polys(0, poly);
    return tip_split(z, t, e, poly, before ? TipBank::end_free : TipBank::start_free);
  }
  tip_form_polys(k == 1 ? 1 : 2, poly);
  const double L = curvi_get_chord_length(e);
  if (start_tip) {
    Split out = tip_split(z, t, e, poly, TipBank::start_inner);
    if (k == 2) out.r *= L, out.w *= L;
    return out;
  }
  // The joint of an end tip: its value basis enters with the sign of the
  // reversed tip (-1), its slope basis with +L, as in the ordinary kernels.
  Split out = tip_split(z, t, e, poly, TipBank::end_inner);
  out.w = -out.w;
  if (k == 2) out.r *= -L, out.w *= -L;
  return out;
}

}  // namespace

PointDp curvi_eq_rows_full(PointDp z, int q, int m, int k, bool& one_sided) {
  one_sided = false;
  const PointDp t = curvi_unit_tangent(z, q);
  const Split before = node_element(z, t, q, m, k, true, one_sided);
  const Split after = node_element(z, t, q, m, k, false, one_sided);
  return before.r + after.r + (t * (before.w + after.w)).imag();
}

PointDp curvi_eq_rows_full_q(PointDp z, int q, int e, int, bool& one_sided) {
  one_sided = false;
  const PointDp Z = num_line_local(z, curvi_get_node_z(e), curvi_get_node_z(e + 1));
  const PointDp zeta = curvi_zeta(Z, e);
  const bool on_element = std::fabs(zeta.real()) < 1.0 + kCurviNodeTolerance && std::fabs(zeta.imag()) < kCurviNodeTolerance;
  if (e != q && !on_element) return {};
  one_sided = true;
  const PointDp t = curvi_unit_tangent(z, q);
  RegularPolys poly;
  node_polys(e, false, 1, poly);
  bool on_node = false;
  Split out = regular_split(z, t, e, poly, NodeBank::plain, 0, on_node);
  // At a node the element's logarithm is regular; the point sink at the
  // start node has its cut away from the string and no jump on it.
  if (on_node) out.r = 0.0;
  const PointDp d = z - curvi_get_node_z(e);
  if (std::abs(d) > curvi_q_radius(e)) out.w += -1.0 / (kCurviTwoPi * d);
  return out.r + (t * out.w).imag();
}

PointDp curvi_eq_rows_full_near(PointDp z, int q, int e, int o, bool& one_sided) {
  one_sided = false;
  if (e != q) return {};
  one_sided = true;
  const PointDp t = curvi_unit_tangent(z, q);
  if (curvi_get_element_tip(e)) {
    TipPolys poly;
    tip_order_polys(e, o, poly);
    const Split out = tip_split(z, t, e, poly, curvi_get_element_prev(e) == 0 ? TipBank::order_start : TipBank::order_end);
    return out.r + (t * out.w).imag();
  }
  RegularPolys poly;
  order_polys(e, o, poly);
  bool on_node = false;
  const Split out = regular_split(z, t, e, poly, NodeBank::plain, 0, on_node);
  return out.r + (t * out.w).imag();
}
