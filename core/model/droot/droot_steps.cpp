// Steps of the walls at zone sides (droot.h).
//
// On the circle Z = RAD e^(i p) of a wall, w = cos(p), the upper half is
// the left bank.  A line doublet on the part w_k .. 1 of the wall with
// strength sin(i p) has
//   Omega = 1/(2 pi i) integral over w_k..1 of sin(i p(t))/(t - w) dt
//         = I_i(w) / (2 pi i),
//   I_i(w) = integral from 0 to phi_k of sin(i p) sin(p)/(cos(p) - w) dp,
// so that its part of F (Omega = -i F) is I_i / (2 pi).  With
// sin(i p) sin(p) = (cos((i-1)p) - cos((i+1)p))/2 and
//   (T_n(x) - T_n(w))/(x - w) = sum' over k < n of 2 U_(n-1-k)(w) T_k(x),
// I_i = (A_(i-1) - A_(i+1))/2 + (T_(i-1)(w) - T_(i+1)(w)) I_0 / 2 with
// A_n = sum' 2 U_(n-1-k)(w) s_k, s_0 = phi_k, s_k = sin(k phi_k)/k, and
//   I_0 = [log(1 - e^(i phi_k)/zeta) - log(1 - e^(-i phi_k)/zeta) - i phi_k]
//         / (i sigma),
// zeta = Z/RAD = w + sigma, sigma = sqrt(w - 1) sqrt(w + 1).  Away from the
// part (beyond twice its half-length from its middle) the polynomials
// cancel and Gauss-Legendre quadrature in p is used instead.
//
// Unknown j of the wall has the jump J_j(p) = F_j(RAD e^(ip)) -
// F_j(RAD e^(-ip)) = 2 Im F_j(RAD e^(ip)) (F_j(conj Z) = conj F_j(Z)): for
// a polynomial unknown (F_j = Z^-j) J_j = -2 RAD^-j sin(j p); for a pole
// unknown of order m at Zp, F_j = Zp (Z - Zp)^-m + conj(Zp) (Z - conj Zp)^-m
// (i times their difference for an imaginary part).  The step at c_k is
// r_k = T_k/T_(k-1) - 1 times the jump just before it, J_j(c_k) plus the
// earlier steps' shapes there, and the step of its second derivative in w
// r_k times that just before it; each in a shape that is a sum of sin(i p),
// i = 1..4 (fit_shape).
#include <algorithm>
#include <cmath>
#include <vector>

#include "doublets/doublets.h"
#include "droot/droot.h"
#include "droot/droot_kernels.h"
#include "framework/section_io.h"
#include "framework/wall_zones.h"
#include "numeric/numeric.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
using C = PointDp;

struct StepTables {
  int count[kDrootCapacity + 1] = {};
  bool missing[kDrootCapacity + 1] = {};
  DrootStep step[kDrootCapacity + 1][kDrootMaxSteps + 1];
  // The mean head of the banks at each crossing, as the last pass of a
  // solve left it (droot_steps_take_heads), by the crossing's place.
  int heads[kDrootCapacity + 1] = {};
  PointDp head_at[kDrootCapacity + 1][kDrootMaxSteps + 1];
  double head[kDrootCapacity + 1][kDrootMaxSteps + 1] = {};
  int heads_pass = 0;  // the pass they were taken for
};

// The head known at the crossing `at` of element n, or NaN.
double known_head(const StepTables& t, int n, PointDp at, double reach) {
  for (int k = 1; k <= t.heads[n]; ++k)
    if (std::abs(t.head_at[n][k] - at) <= reach) return t.head[n][k];
  return std::nan("");
}

StepTables& steps() {
  static StepTables* t = new StepTables();
  return *t;
}

void gauss_legendre(int n, double* x, double* weight) {
  for (int i = 0; i < n; ++i) {
    double z = std::cos(kPi * (i + 0.75) / (n + 0.5)), slope = 1.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double p1 = 1.0, p2 = 0.0;
      for (int k = 1; k <= n; ++k) {
        const double p3 = p2;
        p2 = p1;
        p1 = ((2.0 * k - 1.0) * z * p2 - (k - 1.0) * p3) / k;
      }
      slope = n * (z * p1 - p2) / (z * z - 1.0);
      const double before = z;
      z = before - p1 / slope;
      if (std::fabs(z - before) < 1.0e-15) break;
    }
    x[i] = z;
    weight[i] = 2.0 / ((1.0 - z * z) * slope * slope);
  }
}

void fill_nodes(DrootStep& s) {
  double x[kDrootStepNodes], weight[kDrootStepNodes];
  gauss_legendre(kDrootStepNodes, x, weight);
  for (int i = 0; i < kDrootStepNodes; ++i) {
    const double p = 0.5 * s.phi * (x[i] + 1.0), f = 0.5 * s.phi * weight[i];
    s.node_cos[i] = std::cos(p);
    s.node_term[i][0] = 0.0;
    for (int j = 1; j <= kDrootStepShapeTerms; ++j) s.node_term[i][j] = f * std::sin(j * p) * std::sin(p);
  }
}

// A function g of the angle p on the circle, given by g and its first three
// derivatives in p: its value and its first three derivatives in w = cos(p)
// (dp/dw = -1/sin(p)).
void in_w(const double g[4], double p, double d[4]) {
  const double s = std::sin(p), c = std::cos(p);
  const double n = g[2] * s - g[1] * c, n_p = g[3] * s + g[1] * s;
  d[0] = g[0];
  d[1] = -g[1] / s;
  d[2] = n / (s * s * s);
  d[3] = -(n_p * s - 3.0 * n * c) / (s * s * s * s * s);
}

// sin(i p): its value and its first three derivatives in w.
void sine_in_w(int i, double p, double d[4]) {
  const double g[4] = {std::sin(i * p), i * std::cos(i * p), -i * i * std::sin(i * p), -i * i * i * std::cos(i * p)};
  in_w(g, p, d);
}

// A shape (coefficients of sin(i p)) at the angle p (p at most phi): its
// value and its second derivative in w.
void shape_at(const double* coefficient, double p, double& value, double& curvature) {
  value = curvature = 0.0;
  for (int i = 1; i <= kDrootStepShapeTerms; ++i) {
    double d[4];
    sine_in_w(i, p, d);
    value += coefficient[i] * d[0];
    curvature += coefficient[i] * d[2];
  }
}

// The coefficients of the shape of n terms whose value and first n - 1
// derivatives in w at p = phi are `target`; false when the system is
// singular.
bool fit_shape(double phi, const double target[4], double* coefficient, int n) {
  static_assert(kDrootStepShapeTerms <= kNumSmallSystem);
  double a[kNumSmallSystem][kNumSmallSystem], r[kNumSmallSystem], x[kNumSmallSystem];
  for (int i = 0; i < n; ++i) {
    double d[4];
    sine_in_w(i + 1, phi, d);
    for (int k = 0; k < n; ++k) a[k][i] = d[k];
  }
  for (int k = 0; k < n; ++k) r[k] = target[k];
  if (!num_solve_small(n, a, r, x)) return false;
  for (int i = 0; i <= kDrootStepShapeTerms; ++i) coefficient[i] = 0.0;
  for (int i = 0; i < n; ++i) coefficient[i + 1] = x[i];
  return true;
}

// I_j and dI_j/dw for j = 1..m at the circle point zeta of one step.
void integrals(const DrootStep& s, C zeta, int m, C* value, C* slope) {
  const C sigma = 0.5 * (zeta - 1.0 / zeta);
  C w = 0.5 * (zeta + 1.0 / zeta);
  const double middle = 0.5 * (s.w + 1.0), half = 0.5 * (1.0 - s.w);
  if (std::abs(w - middle) > 2.0 * half || std::abs(sigma) < 1.0e-7) {
    // At an end of the wall (sigma 0) the integrand is smooth.
    if (std::abs(sigma) < 1.0e-7) w = C(w.real() < 0.0 ? -1.0 : 1.0, 0.0);
    for (int j = 1; j <= m; ++j) value[j] = slope[j] = C();
    for (int i = 0; i < kDrootStepNodes; ++i) {
      const C r = 1.0 / (s.node_cos[i] - w);
      for (int j = 1; j <= m; ++j) {
        value[j] += s.node_term[i][j] * r;
        slope[j] += s.node_term[i][j] * r * r;
      }
    }
    return;
  }
  const C i_unit(0.0, 1.0);
  const C edge = std::polar(1.0, s.phi);
  const C log_sum = std::log(1.0 - edge / zeta) - std::log(1.0 - 1.0 / (zeta * edge)) - C(0.0, s.phi);
  const C i0 = log_sum / (i_unit * sigma);
  const C log_slope = (edge / (zeta - edge) - 1.0 / (zeta * edge - 1.0)) / sigma;
  const C i0_slope = -w / (sigma * sigma * sigma) * log_sum / i_unit + log_slope / (i_unit * sigma);
  constexpr int kTop = kDrootMaxPolyTerms + 2;
  C t[kTop + 1], u[kTop + 1], dt[kTop + 1], du[kTop + 1];
  t[0] = 1.0;
  t[1] = w;
  u[0] = 1.0;
  u[1] = 2.0 * w;
  dt[0] = 0.0;
  dt[1] = 1.0;
  du[0] = 0.0;
  du[1] = 2.0;
  for (int n = 2; n <= m + 1; ++n) {
    t[n] = 2.0 * w * t[n - 1] - t[n - 2];
    u[n] = 2.0 * w * u[n - 1] - u[n - 2];
    dt[n] = 2.0 * t[n - 1] + 2.0 * w * dt[n - 1] - dt[n - 2];
    du[n] = 2.0 * u[n - 1] + 2.0 * w * du[n - 1] - du[n - 2];
  }
  double sk[kTop + 1];
  sk[0] = s.phi;
  for (int k = 1; k <= m + 1; ++k) sk[k] = std::sin(k * s.phi) / k;
  auto a = [&](int n, C& v, C& dv) {
    v = dv = C();
    for (int k = 0; k < n; ++k) {
      const double f = (k == 0 ? 1.0 : 2.0) * sk[k];
      v += f * u[n - 1 - k];
      dv += f * du[n - 1 - k];
    }
  };
  for (int j = 1; j <= m; ++j) {
    C a1, da1, a2, da2;
    a(j - 1, a1, da1);
    a(j + 1, a2, da2);
    value[j] = 0.5 * (a1 - a2) + 0.5 * (t[j - 1] - t[j + 1]) * i0;
    slope[j] = 0.5 * (da1 - da2) + 0.5 * (dt[j - 1] - dt[j + 1]) * i0 + 0.5 * (t[j - 1] - t[j + 1]) * i0_slope;
  }
}

constexpr double kDrootStepFullShape = 0.5;
// The sine of the angle between wall and side from which the step takes the
// curvature (about 72 degrees): at an angle the jump beyond the crossing is
// no longer the even part changed and the odd part gone on.
constexpr double kDrootStepSquare = 0.95;

bool is_wall(int kind) { return kind == kDrootLeakyWall || kind == kDrootImpermeable; }

// J_j at the angle p of the upper bank for a pole unknown j of element n.
double pole_jump(int n, const DrootElement& el, int j, double p) {
  int pole = 1, m = 1;
  bool imaginary = false;
  droot_pole_unknown(el, j, pole, m, imaginary);
  const PointSp position = droot_pole_position(n, pole);
  const C zp(position.real(), position.imag());
  const C Z = std::polar(static_cast<double>(droot_radius()), p);
  const C u = 1.0 / (Z - zp), v = 1.0 / (Z - std::conj(zp));
  C a = zp, b = std::conj(zp);
  for (int k = 0; k < m; ++k) {
    a *= u;
    b *= v;
  }
  const C f = imaginary ? C(0.0, 1.0) * (a - b) : a + b;
  return 2.0 * f.imag();
}

}  // namespace

void droot_steps_update() {
  StepTables& t = steps();
  for (int n = 0; n <= kDrootCapacity; ++n) {
    t.count[n] = 0;
    t.missing[n] = false;
  }
  const double rad = droot_radius();
  for (int n = 1; n <= droot_count(); ++n) {
    const DrootElement& el = droot_element(n);
    if (!is_wall(el.kind)) continue;
    const PointDp a(el.z1.real(), el.z1.imag()), b(el.z2.real(), el.z2.imag());
    double fraction[kDrootMaxSteps];
    PointDp at[kDrootMaxSteps];
    const int found = wall_zone_steps(el.layer, a, b, fraction, at, kDrootMaxSteps, kDrootStepAtEnd);
    if (found == 0) continue;
    if (found < 0 || el.ncp > kDrootMaxUnknowns) {
      t.missing[n] = true;
      continue;
    }
    const double reach = 1.0e-6 * std::max(1.0, std::abs(b - a));
    PointDp before = a + 0.5 * fraction[0] * (b - a);
    for (int k = 0; k < found; ++k) {
      const double next = k + 1 < found ? 0.5 * (fraction[k] + fraction[k + 1]) : 0.5 * (fraction[k] + 1.0);
      const PointDp after = a + next * (b - a);
      PointDp side;
      if (!zone_doublet_ends_at(el.layer, at[k], reach, &side) || !(zone_full_transmissivity(el.layer, before) > 0.0)) {
        t.missing[n] = true;
        t.count[n] = 0;
        break;
      }
      DrootStep& s = t.step[n][++t.count[n]];
      s.at = at[k];
      s.w = 2.0 * fraction[k] - 1.0;
      s.phi = std::acos(s.w);
      // Beyond the crossing the jump's even part about it changes in the
      // ratio of the transmissivities and its odd part goes on (exactly so
      // where the side crosses square: the heads on each bank are
      // continuous there and so is the flow along the wall), so that the
      // step takes the jump's value and its curvature there.  Within half
      // a radian of an end of the circle (the last sixteenth of the wall)
      // shapes of four terms that fit the crossing to its third derivative
      // swing, having to fall to zero within the short piece beyond it:
      // there the value shape of two terms fits the value and the slope
      // alone, and the curvature goes on.
      const double value_target[4] = {1.0, 0.0, 0.0, 0.0}, curvature_target[4] = {0.0, 0.0, 1.0, 0.0};
      const bool square = std::fabs((side * std::conj((b - a) / std::abs(b - a))).imag()) >= kDrootStepSquare;
      s.terms = square && std::min(s.phi, kPi - s.phi) >= kDrootStepFullShape ? kDrootStepShapeTerms : 2;
      for (double& c : s.curvature_shape) c = 0.0;
      if (!fit_shape(s.phi, value_target, s.value_shape, s.terms) ||
          (s.terms == kDrootStepShapeTerms && !fit_shape(s.phi, curvature_target, s.curvature_shape, s.terms))) {
        t.missing[n] = true;
        t.count[n] = 0;
        break;
      }
      const double ratio = wall_step_ratio(el.layer, before, after, known_head(t, n, at[k], reach)) - 1.0;
      double scale = 1.0;
      for (int j = 1; j <= std::max(kDrootMaxPolyTerms, el.ncp); ++j) {
        scale /= rad;
        double d[4];
        if (j <= el.npoly || j > el.ncp) {
          sine_in_w(j, s.phi, d);
          for (double& x : d) x *= -2.0 * scale;
        } else {
          // The pole's jump and its derivatives in p by differences.
          const double h = 1.0e-3 * std::min(s.phi, kPi - s.phi);
          const double g0 = pole_jump(n, el, j, s.phi), gp = pole_jump(n, el, j, s.phi + h),
                       gm = pole_jump(n, el, j, s.phi - h);
          const double g[4] = {g0, (gp - gm) / (2.0 * h), (gp - 2.0 * g0 + gm) / (h * h), 0.0};
          in_w(g, s.phi, d);
        }
        double jump = d[0], jump_curvature = d[2];
        for (int i = 1; i < t.count[n]; ++i) {
          const DrootStep& earlier = t.step[n][i];
          double v = 0.0, c = 0.0;
          shape_at(earlier.value_shape, s.phi, v, c);
          jump += earlier.size[j] * v;
          jump_curvature += earlier.size[j] * c;
          shape_at(earlier.curvature_shape, s.phi, v, c);
          jump += earlier.curvature[j] * v;
          jump_curvature += earlier.curvature[j] * c;
        }
        s.size[j] = ratio * jump;
        s.curvature[j] = ratio * jump_curvature;
      }
      fill_nodes(s);
      before = after;
    }
  }
  // The walls in line far from them change with their steps.
  droot_layer_tables_update();
}

void droot_steps_take_heads(int pass) {
  StepTables& t = steps();
  if (pass > 0 && pass == t.heads_pass) return;
  t.heads_pass = pass;
  for (int n = 1; n <= droot_count(); ++n) {
    t.heads[n] = 0;
    const DrootElement& el = droot_element(n);
    const PointDp a(el.z1.real(), el.z1.imag()), b(el.z2.real(), el.z2.imag());
    const double length = std::abs(b - a);
    for (int k = 1; k <= t.count[n]; ++k) {
      t.head_at[n][k] = t.step[n][k].at;
      t.head[n][k] = wall_bank_head(el.layer, t.step[n][k].at, (b - a) / length, length);
      t.heads[n] = k;
    }
  }
  droot_steps_update();
}

void droot_steps_heads_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  StepTables& t = steps();
  int32_t elements = droot_count(), pass = t.heads_pass;
  s.i4("elements", elements);
  s.i4("pass", pass);
  if (s.reading() && s.ok() && elements != droot_count()) {
    section_inconsistent(s, "DROOT");
    return;
  }
  if (!s.reading()) {
    for (int n = 1; n <= elements && s.ok(); ++n) {
      int32_t count = t.heads[n];
      s.i4("count", count);
      for (int k = 1; k <= count; ++k) {
        s.dpt("head_at", t.head_at[n][k]);
        s.r8("head", t.head[n][k]);
      }
    }
    return;
  }
  // Read whole before anything is taken.
  struct Heads {
    int32_t count = 0;
    PointDp at[kDrootMaxSteps + 1];
    double head[kDrootMaxSteps + 1] = {};
  };
  std::vector<Heads> read(static_cast<size_t>(std::max(elements, 0)) + 1);
  for (int n = 1; n <= elements && s.ok(); ++n) {
    Heads& h = read[static_cast<size_t>(n)];
    s.i4("count", h.count);
    if (s.ok() && (h.count < 0 || h.count > kDrootMaxSteps)) {
      section_inconsistent(s, "DROOT");
      return;
    }
    for (int k = 1; k <= h.count; ++k) {
      s.dpt("at", h.at[k]);
      s.r8("head", h.head[k]);
    }
  }
  if (!s.ok()) return;
  for (int n = 1; n <= elements; ++n) {
    const Heads& h = read[static_cast<size_t>(n)];
    t.heads[n] = h.count;
    for (int k = 1; k <= h.count; ++k) t.head_at[n][k] = h.at[k], t.head[n][k] = h.head[k];
  }
  t.heads_pass = pass;
  droot_steps_update();
}

void droot_steps_forget_heads() {
  for (int& count : steps().heads) count = 0;
  steps().heads_pass = 0;
}

bool droot_step_near_end(int n, PointDp& at) {
  for (int k = 1; k <= droot_step_count(n); ++k) {
    const DrootStep& s = droot_step(n, k);
    if (0.5 * (1.0 - std::fabs(s.w)) < kDrootStepEndPiece) {
      at = s.at;
      return true;
    }
  }
  return false;
}

int droot_step_count(int n) { return n >= 1 && n <= kDrootCapacity ? steps().count[n] : 0; }

const DrootStep& droot_step(int n, int k) { return steps().step[n][k]; }

bool droot_step_missing(int n) { return n >= 1 && n <= kDrootCapacity && steps().missing[n]; }

void droot_step_terms(int n, PointSp Z, bool discharge, PointDp* out) {
  const DrootElement& el = droot_element(n);
  const int unknowns = std::min(el.ncp, kDrootMaxUnknowns);
  for (int j = 1; j <= unknowns; ++j) out[j] = PointDp();
  const int count = droot_step_count(n);
  if (count == 0) return;
  const C zeta = C(Z.real(), Z.imag()) / static_cast<double>(droot_radius());
  const C dw_dz = 2.0 / (C(el.z2.real(), el.z2.imag()) - C(el.z1.real(), el.z1.imag()));
  C value[kDrootStepShapeTerms + 1], slope[kDrootStepShapeTerms + 1];
  for (int k = 1; k <= count; ++k) {
    const DrootStep& s = droot_step(n, k);
    integrals(s, zeta, s.terms, value, slope);
    // F of each shape, or -dF/dz = -(dF/dw)(dw/dz).
    C f_value, f_curvature;
    for (int i = 1; i <= s.terms; ++i) {
      const C term = discharge ? -slope[i] * dw_dz : value[i];
      f_value += s.value_shape[i] * term;
      f_curvature += s.curvature_shape[i] * term;
    }
    f_value /= 2.0 * kPi;
    f_curvature /= 2.0 * kPi;
    for (int j = 1; j <= unknowns; ++j) out[j] += s.size[j] * f_value + s.curvature[j] * f_curvature;
  }
}

double droot_step_jump(int n, int k, int j) { return droot_step(n, k).size[j]; }

// The layer's canals and drains: the double-root potential has a kink
// across them and a singular point at their ends, and a zone side that one
// crosses or ends on is cut there (Family::kinked_lines).  The walls cut
// the sides through their own steps; a crack's field is all but smooth
// across the side.
void droot_kinked_lines(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context) {
  for (int n = 1; n <= droot_count(); ++n) {
    const DrootElement& el = droot_element(n);
    if (el.layer != layer || (el.kind != kDrootCanal && el.kind != kDrootDrain)) continue;
    take(PointDp(el.z1.real(), el.z1.imag()), PointDp(el.z2.real(), el.z2.imag()), context);
  }
}

// The steps of the layer's walls at zone sides (droot.h).
void droot_wall_steps(int layer, void (*take)(PointDp at, double length, void* context), void* context) {
  for (int n = 1; n <= droot_count(); ++n) {
    const DrootElement& el = droot_element(n);
    if (el.layer != layer) continue;
    const double length = std::abs(PointDp(el.z2.real() - el.z1.real(), el.z2.imag() - el.z1.imag()));
    for (int k = 1; k <= droot_step_count(n); ++k) take(droot_step(n, k).at, length, context);
  }
}
