// Influence kernels of one curvilinear element.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "bridge/gui.h"
#include "curvi/curvi_elements.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_series.h"
#include "curvi/curvi_steps.h"
#include "curvi/curvi_switches.h"
#include "curvi/curvi_tables.h"
#include "numeric/numeric.h"

namespace {

constexpr double kInvTwoPi = 0.15915494309189535;

// Where a kernel takes its coefficients from.
enum class Source { basis_f, basis_g, pool, order };
struct Coefs {
  Source source;
  int index;  // IMU of a basis, order of an order row
};

// Coefficient runs of one evaluation, copied once.
struct RegularRun {
  int np = 0, nc = 0;
  double p[kCurviWork];
  PointDp c[kCurviWork];
};

void near_regular(int e, Coefs k, RegularRun& r) {
  switch (k.source) {
    case Source::basis_f:
      r.np = 4, r.nc = 6;
      curvi_fill_rcoef_a(4, k.index, e, r.p, kCurviWork);
      curvi_fill_cseries_a(6, k.index, e, r.c, kCurviWork);
      return;
    case Source::basis_g:
      r.np = 4, r.nc = 6;
      curvi_fill_rcoef_b(4, k.index, e, r.p, kCurviWork);
      curvi_fill_cseries_c(6, k.index, e, r.c, kCurviWork);
      return;
    case Source::pool:
      r.np = curvi_get_near_count(e), r.nc = curvi_get_corr_count(e);
      if (!curvi_fill_real_param(r.np, curvi_get_near_ptr(e), r.p, kCurviWork)) r.np = 0;
      if (!curvi_fill_complex_param(r.nc, curvi_get_corr_ptr(e), r.c, kCurviWork)) r.nc = 0;
      return;
    case Source::order:
      r.np = curvi_get_order_near_count(k.index, e), r.nc = curvi_get_order_corr_count(k.index, e);
      if (!curvi_fill_real_param(r.np, curvi_get_order_near_ptr(k.index, e), r.p, kCurviWork)) r.np = 0;
      if (!curvi_fill_complex_param(r.nc, curvi_get_order_corr_ptr(k.index, e), r.c, kCurviWork)) r.nc = 0;
      return;
  }
}

// The first coefficients of a regular element's far series that a point
// of squared chord coordinate `norm` sums (curvi_switches.h), into f; their
// number.  The tables hold the first kCurviFarTerms (a pool may hold
// fewer); the further ones come from the near coefficients.
int far_regular(int e, Coefs k, double norm, PointDp* f) {
  const int m = curvi_far_terms(norm);
  int held = 0;
  bool ok = false;
  switch (k.source) {
    case Source::basis_f:
      held = std::min(m, kCurviFarTerms);
      ok = curvi_fill_cseries_b(held, k.index, e, f, kCurviWork);
      break;
    case Source::basis_g:
      held = std::min(m, kCurviFarTerms);
      ok = curvi_fill_cseries_d(held, k.index, e, f, kCurviWork);
      break;
    case Source::pool:
      held = std::min(m, curvi_get_far_count(e));
      ok = curvi_fill_complex_param(held, curvi_get_far_ptr(e), f, kCurviWork);
      break;
    case Source::order:
      held = std::min(m, curvi_get_order_far_count(k.index, e));
      ok = curvi_fill_complex_param(held, curvi_get_order_far_ptr(k.index, e), f, kCurviWork);
      break;
  }
  if (!ok) return 0;
  if (held >= m) return held;
  RegularRun r;
  near_regular(e, k, r);
  if (r.np <= 0) return held;
  curvi_regular_far_extend(r.np, r.p, curvi_get_gamma(e), held, m, f);
  return m;
}

PointDp chord_local(PointDp z, int e) { return num_line_local(z, curvi_get_node_z(e), curvi_get_node_z(e + 1)); }


PointDp regular_phi(PointDp z, int e, Coefs k) {
  const PointDp Z = chord_local(z, e);
  const double norm = std::norm(Z);
  if (curvi_far_point(norm)) {
    PointDp f[kCurviWork];
    const int n = far_regular(e, k, norm, f);
    const PointDp w = curvi_reciprocal(Z);
    return w * num_horner_z(n, f, w);
  }
  RegularRun r;
  near_regular(e, k, r);
  const PointDp zeta = curvi_zeta(Z, e);
  bool s = false, t = false;
  const PointDp lambda = curvi_arc_log(e, zeta, Z, s, t);
  return num_horner_z(r.nc, r.c, Z) + lambda * num_horner_r8_z(r.np, r.p, zeta);
}

// dPhi/dZ.
PointDp regular_dphi(PointDp z, int e, Coefs k) {
  const PointDp Z = chord_local(z, e);
  const double norm = std::norm(Z);
  if (curvi_far_point(norm)) {
    PointDp f[kCurviWork];
    const int n = far_regular(e, k, norm, f);
    return num_horner_z_recip_dz(n, f, Z);
  }
  RegularRun r;
  near_regular(e, k, r);
  const PointDp gamma = curvi_get_gamma(e);
  const PointDp zeta = Z + gamma * (Z * Z - 1.0);
  bool s = false, t = false;
  const PointDp lambda = curvi_arc_log(e, zeta, Z, s, t);
  const PointDp dlambda = curvi_log_deriv(e, Z, s, t);
  return num_horner_z_dz(r.nc, r.c, Z) + lambda * num_horner_r8_dz(r.np, r.p, zeta) * (1.0 + 2.0 * gamma * Z) +
         dlambda * num_horner_r8_z(r.np, r.p, zeta);
}

bool doublet_form(int e) { return curvi_get_string_flag(curvi_get_element_string(e), 1); }

// Tip coefficient runs (all real).
struct TipRun {
  int np = 0, nc = 0;
  double p[kCurviWork], c[kCurviWork];
};

int tip_form(Coefs k) { return k.source == Source::basis_f ? 0 : k.index; }

void near_tip(int e, Coefs k, TipRun& r) {
  switch (k.source) {
    case Source::basis_f:
    case Source::basis_g: {
      const double* p = curvi_tip_near(tip_form(k));
      const double* c = curvi_tip_correction(tip_form(k));
      r.np = r.nc = 4;
      for (int i = 0; i < 4; ++i) r.p[i] = p[i], r.c[i] = c[i];
      return;
    }
    case Source::pool:
      r.np = curvi_get_near_count(e), r.nc = curvi_get_corr_count(e);
      if (!curvi_fill_real_param(r.np, curvi_get_near_ptr(e), r.p, kCurviWork)) r.np = 0;
      if (!curvi_fill_real_param(r.nc, curvi_get_corr_ptr(e), r.c, kCurviWork)) r.nc = 0;
      return;
    case Source::order:
      r.np = curvi_get_order_near_count(k.index, e), r.nc = curvi_get_order_corr_count(k.index, e);
      if (!curvi_fill_real_param(r.np, curvi_get_order_near_ptr(k.index, e), r.p, kCurviWork)) r.np = 0;
      if (!curvi_fill_real_param(r.nc, curvi_get_order_corr_ptr(k.index, e), r.c, kCurviWork)) r.nc = 0;
      return;
  }
}

// The same of a tip element's series in 1/chi, `norm` = |chi|^2.
int far_tip(int e, Coefs k, double norm, double* f) {
  const int m = curvi_far_terms(norm);
  int held = 0;
  bool ok = false;
  switch (k.source) {
    case Source::basis_f:
    case Source::basis_g: {
      const double* base = curvi_tip_far(tip_form(k));
      held = std::min(m, kCurviFarTerms);
      for (int i = 0; i < held; ++i) f[i] = base[i];
      ok = true;
      break;
    }
    case Source::pool:
      held = std::min(m, curvi_get_far_count(e));
      ok = curvi_fill_real_param(held, curvi_get_far_ptr(e), f, kCurviWork);
      break;
    case Source::order:
      held = std::min(m, curvi_get_order_far_count(k.index, e));
      ok = curvi_fill_real_param(held, curvi_get_order_far_ptr(k.index, e), f, kCurviWork);
      break;
  }
  if (!ok) return 0;
  if (held >= m) return held;
  TipRun r;
  near_tip(e, k, r);
  if (r.np <= 0) return held;
  curvi_tip_far_terms(r.np, r.p, held + 1, m, f + held);
  return m;
}

// chi of a point of a tip's far series (curvi_chi_far).
PointDp tip_far_chi(PointDp z, int e) {
  PointDp a = curvi_get_node_z(e), b = curvi_get_node_z(e + 1);
  if (curvi_get_element_prev(e) != 0) std::swap(a, b);
  return curvi_chi_far(z, a, b);
}

// The far series take chi in double precision, and 1/chi by the conjugate
// (no complex division), as the far tables' block sums take them
// (curvi_far_tables.h); the closed form takes chi in extended precision.
PointDp tip_phi(PointDp z, int e, Coefs k) {
  const PointDp far_chi = tip_far_chi(z, e);
  const double norm = std::norm(far_chi);
  if (curvi_far_point(norm)) {
    double f[kCurviWork];
    const int n = far_tip(e, k, norm, f);
    const PointDp w = curvi_reciprocal(far_chi);
    return w * num_horner_r8_z(n, f, w);
  }
  const PointDp chi = curvi_chi(z, e);
  TipRun r;
  near_tip(e, k, r);
  bool f1 = false, f2 = false;
  const PointDp root = curvi_chi_root(chi);
  const PointDp lambda = curvi_chi_log(chi, e, f1, f2);
  return num_horner_r8_z(r.nc, r.c, chi) + lambda * num_horner_r8_z(r.np, r.p, chi) * root;
}

// dPhi/dchi; the free end itself is moved to chi = 1e-4.
PointDp tip_dphi(PointDp z, int e, Coefs k) {
  const PointDp far_chi = tip_far_chi(z, e);
  const double norm = std::norm(far_chi);
  if (curvi_far_point(norm)) {
    double f[kCurviWork];
    const int n = far_tip(e, k, norm, f);
    return num_horner_r8_recip_dz(n, f, far_chi);
  }
  PointDp chi = curvi_chi(z, e);
  if (curvi_at_free_end(chi)) chi = kCurviTipTolerance;
  TipRun r;
  near_tip(e, k, r);
  bool f1 = false, f2 = false;
  const PointDp root = curvi_chi_root(chi);
  const PointDp M = num_horner_r8_z(r.np, r.p, chi) * root;
  const PointDp N = num_horner_r8_dz(r.np, r.p, chi) * root + 0.5 * M / chi;
  const PointDp lambda = curvi_chi_log(chi, e, f1, f2);
  const PointDp dlambda = curvi_chi_log_deriv(chi, e, f1, f2);
  return num_horner_r8_dz(r.nc, r.c, chi) + lambda * N + dlambda * M;
}

// W of a tip element from dPhi/dchi: dchi/dz = 1/(b - a).
PointDp tip_w_of(int e, PointDp d) {
  const bool reversed = curvi_get_element_prev(e) != 0;
  const double L = curvi_get_chord_length(e), theta = curvi_get_slope(e);
  PointDp u = std::polar(1.0, -theta) * (kInvTwoPi / L);
  if (!reversed) u = -u;
  const PointDp w = d * u;
  return doublet_form(e) ? PointDp(0.0, -1.0) * w : w;
}

// The joint's basis sign and scale: the value (IMU 1) changes sign with the
// orientation of the tip, the slope (IMU 2) is scaled by the chord length.
double joint_factor(int e, int imu) {
  if (imu == 2) return curvi_get_chord_length(e);
  return curvi_get_element_prev(e) != 0 ? -1.0 : 1.0;
}

}  // namespace

PointDp curvi_omega_of(int e, PointDp phi) {
  return doublet_form(e) ? PointDp(0.0, -kInvTwoPi) * phi : kInvTwoPi * phi;
}

// W = -dOmega/dz with dZ/dz = 2 e^(-i theta)/L.
PointDp curvi_regular_w_of(int e, PointDp d) {
  const double L = curvi_get_chord_length(e), theta = curvi_get_slope(e);
  const PointDp h = std::polar(1.0, -theta) / (kCurviPi * L);
  return doublet_form(e) ? PointDp(0.0, 1.0) * d * h : -d * h;
}

PointDp PFCUBF(PointDp z, int e, int imu) { return curvi_omega_of(e, regular_phi(z, e, {Source::basis_f, imu})); }
PointDp PFCUBG(PointDp z, int e, int imu) { return curvi_omega_of(e, regular_phi(z, e, {Source::basis_g, imu})); }
PointDp PWCUBF(PointDp z, int e, int imu) {
  return curvi_regular_w_of(e, regular_dphi(z, e, {Source::basis_f, imu}));
}
PointDp PWCUBG(PointDp z, int e, int imu) {
  return curvi_regular_w_of(e, regular_dphi(z, e, {Source::basis_g, imu}));
}

namespace {

// The four node bases' fields of an element at one point, as the rows of
// a control point take them: each node unknown of an element with a
// crossing step, and each of its orders, is a mix of the four, so that a
// row would evaluate each basis of the element up to eight times at its
// point.  The last few elements' bases at the last point, per thread,
// stale when the curvilinear tables change; what they hold is what
// evaluating them gives.
struct NodeBasisCache {
  static constexpr int kElements = 4;
  struct Entry {
    std::uint64_t generation = ~std::uint64_t{0};
    int element = 0;
    bool discharge = false;
    PointDp z;
    bool held[4] = {};
    PointDp value[4];
  };
  Entry entry[kElements];
  int next = 0;
};
thread_local NodeBasisCache t_node_bases;

PointDp node_basis_kernel(PointDp z, int e, int b, bool discharge) {
  const int imu = b % 2 + 1;
  if (discharge) return b < 2 ? PWCUBF(z, e, imu) : PWCUBG(z, e, imu);
  return b < 2 ? PFCUBF(z, e, imu) : PFCUBG(z, e, imu);
}

}  // namespace

PointDp curvi_node_basis_field(PointDp z, int e, int b, bool discharge) {
  if (b < 0 || b > 3) return node_basis_kernel(z, e, b, discharge);
  NodeBasisCache& c = t_node_bases;
  const std::uint64_t generation = curvi_tables_generation();
  NodeBasisCache::Entry* found = nullptr;
  for (NodeBasisCache::Entry& entry : c.entry)
    if (entry.generation == generation && entry.element == e && entry.discharge == discharge &&
        std::memcmp(&entry.z, &z, sizeof z) == 0)
      found = &entry;
  if (found == nullptr) {
    found = &c.entry[c.next];
    c.next = (c.next + 1) % NodeBasisCache::kElements;
    *found = NodeBasisCache::Entry{};
    found->generation = generation;
    found->element = e;
    found->discharge = discharge;
    found->z = z;
  }
  if (!found->held[b]) {
    found->value[b] = node_basis_kernel(z, e, b, discharge);
    found->held[b] = true;
  }
  return found->value[b];
}

// The free end has one parameter, IMU 2.  IMU 1 there is a caller's fault
// (no string gives its free end a value unknown): reported through the
// fatal-error call and answered with zero.
namespace {
void free_end_fault(const char* kernel) {
  std::string text = std::string(kernel) + " ERROR:  IMU = 1";
  text.resize(200, ' ');
  gui_fatal_error(text);
}
}  // namespace

PointDp PFTPBF(PointDp z, int e, int imu) {
  if (imu == 1) {
    free_end_fault("PFTPBF");
    return {};
  }
  return curvi_omega_of(e, tip_phi(z, e, {Source::basis_f, 2}));
}
PointDp PFTPBG(PointDp z, int e, int imu) {
  return curvi_omega_of(e, joint_factor(e, imu) * tip_phi(z, e, {Source::basis_g, imu}));
}
PointDp PWTPBF(PointDp z, int e, int imu) {
  if (imu == 1) {
    free_end_fault("PWTPBF");
    return {};
  }
  return tip_w_of(e, tip_dphi(z, e, {Source::basis_f, 2}));
}
PointDp PWTPBG(PointDp z, int e, int imu) {
  return tip_w_of(e, joint_factor(e, imu) * tip_dphi(z, e, {Source::basis_g, imu}));
}

namespace {

// The step of the crossing between the nodes of regular element e
// (curvi_steps.h) of its whole strength (the pool, order 0) or of order o
// with unit parameter, with the node bases the crossing adds to the
// order: its potential or discharge at z.
PointDp crossing_term(PointDp z, int e, int o, bool discharge) {
  if (curvi_crossing_step(e) == 0) return {};
  double p[kCurviWork], c[4] = {};
  int n = 0;
  if (o == 0) {
    n = curvi_get_near_count(e);
    if (!curvi_fill_real_param(n, curvi_get_near_ptr(e), p, kCurviWork)) return {};
  } else {
    n = curvi_order_strength(e, o, p, c);
    if (n == 0) return {};
  }
  PointDp bases{};
  for (int k = 0; k < 4; ++k)
    if (c[k] != 0.0) bases += c[k] * curvi_node_basis_field(z, e, k, discharge);
  return bases + (discharge ? curvi_crossing_discharge(e, p, n, z) : curvi_crossing_potential(e, p, n, z));
}

}  // namespace

PointDp curvi_element_potential(PointDp z, int e) {
  return curvi_omega_of(e, regular_phi(z, e, {Source::pool, 0})) + crossing_term(z, e, 0, false);
}
namespace {

// The step of a crossing of tip element e (curvi_steps.h) of its whole
// strength (the pool) or of order o with unit parameter: Phi, or with
// `derivative` dPhi/dchi, at z.
PointDp tip_crossing_term(PointDp z, int e, Coefs k, bool derivative) {
  if (curvi_crossing_step(e) == 0) return {};
  TipRun r;
  near_tip(e, k, r);
  return r.np > 0 ? curvi_tip_crossing_phi(e, r.p, r.np, z, derivative) : PointDp{};
}

}  // namespace

PointDp curvi_tip_potential(PointDp z, int e) {
  return curvi_omega_of(e, tip_phi(z, e, {Source::pool, 0}) + tip_crossing_term(z, e, {Source::pool, 0}, false));
}
PointDp curvi_element_discharge(PointDp z, int e) {
  return curvi_regular_w_of(e, regular_dphi(z, e, {Source::pool, 0})) + crossing_term(z, e, 0, true);
}
PointDp curvi_tip_discharge(PointDp z, int e) {
  return tip_w_of(e, tip_dphi(z, e, {Source::pool, 0}) + tip_crossing_term(z, e, {Source::pool, 0}, true));
}

double curvi_tip_joint_factor(int e, int imu) { return joint_factor(e, imu); }

PointDp curvi_tip_crossing_field(PointDp z, int e, const double* p, int n, bool discharge) {
  if (curvi_crossing_step(e) == 0) return {};
  const PointDp phi = curvi_tip_crossing_phi(e, p, n, z, discharge);
  return discharge ? tip_w_of(e, phi) : curvi_omega_of(e, phi);
}

PointDp curvi_eq_order_rows(PointDp z, int e, int o) {
  if (curvi_get_element_tip(e))
    return curvi_omega_of(e, tip_phi(z, e, {Source::order, o}) + tip_crossing_term(z, e, {Source::order, o}, false));
  return curvi_omega_of(e, regular_phi(z, e, {Source::order, o})) + crossing_term(z, e, o, false);
}

PointDp curvi_eq_order_discharge_rows(PointDp z, int e, int o) {
  if (curvi_get_element_tip(e))
    return tip_w_of(e, tip_dphi(z, e, {Source::order, o}) + tip_crossing_term(z, e, {Source::order, o}, true));
  return curvi_regular_w_of(e, regular_dphi(z, e, {Source::order, o})) + crossing_term(z, e, o, true);
}

double curvi_q_radius(int e) {
  const int p = curvi_get_element_prev(e);
  const double L = curvi_get_chord_length(e);
  return kCurviNodeTolerance * (p != 0 ? L + curvi_get_chord_length(p) : L);
}

namespace {

// The point sink's logarithm ln(d/r) at d = z - ze beyond the radius r.
PointDp q_term_log(PointDp d, double r, int e) {
  PointDp t = std::log(d / r);
  const int s = curvi_get_element_string(e);
  const int p = curvi_get_element_prev(e);
  // The cut of the point sink points back along the element before the
  // discharge element: the argument is kept within pi of its direction.
  if (curvi_get_string_open_flag(s) && p != 0) {
    const double theta = curvi_get_slope(p), phi = t.imag();
    if (theta > kCurviPi + phi)
      t += PointDp(0.0, kCurviTwoPi);
    else if (theta < phi - kCurviPi)
      t -= PointDp(0.0, kCurviTwoPi);
  }
  return t;
}

bool beyond_q_radius(PointDp d, double r) { return !(std::abs(static_cast<std::complex<long double>>(d)) <= r); }

}  // namespace

PointDp curvi_q_term_potential(PointDp z, int e) {
  const double r = curvi_q_radius(e);
  const PointDp ze = curvi_get_node_z(e);
  const PointDp d = z - ze;
  if (beyond_q_radius(d, r)) return q_term_log(d, r, e) * kInvTwoPi + PFCUBF(z, e, 1);
  return PFCUBF(ze + r, e, 1);
}

double curvi_q_term_psi_cut(PointDp za, PointDp zb, int e) {
  const double r = curvi_q_radius(e);
  const PointDp ze = curvi_get_node_z(e);
  const PointDp da = za - ze, db = zb - ze;
  if (!beyond_q_radius(da, r) || !beyond_q_radius(db, r)) return 0.0;
  // The logarithm's change less the angle the segment subtends at ze:
  // whole turns of 2 pi, each a jump of 1 in ln/(2 pi).
  const double turn = q_term_log(db, r, e).imag() - q_term_log(da, r, e).imag() - std::arg(db / da);
  return -std::round(turn / kCurviTwoPi);
}

PointDp curvi_q_term_discharge(PointDp z, int e) {
  const double r = curvi_q_radius(e);
  const PointDp d = z - curvi_get_node_z(e);
  if (!(std::abs(static_cast<std::complex<long double>>(d)) <= r)) return -1.0 / (kCurviTwoPi * d) + PWCUBF(z, e, 1);
  return {};
}
