// Line-sink influence functions, the conductance factor of the resistance
// conditions, drawing and layout records.
//
// With the local coordinate Z = (2z - z1 - z2)/(z2 - z1) (-1 at z1, +1 at
// z2, the element on the real axis between them) a line-sink of strength
// sigma and length L has
//   Omega = sigma (s L/2) [(Z+1) ln(Z+1) - (Z-1) ln(Z-1) + 2 ln((z2-z1)/2) - 2]
//   W     = sigma (s L/(z2 - z1)) [ln(Z-1) - ln(Z+1)],     s = 1/(2 pi).
// With the principal logarithm the stream function jumps by sigma L across
// the ray that leaves z1 away from z2, and across the element by an amount
// falling linearly from sigma L at z1 to 0 at z2.  (Z -/+ 1) ln(Z -/+ 1)
// tends to 0 at the ends, so the potential is finite there; the discharge
// grows without bound like that of any line-sink end.
//
// Far from the element (|Z| >= kLinesinkFarRadius) both are series in
// u = 1/Z, whose terms do not cancel:
//   (Z+1) ln(Z+1) - (Z-1) ln(Z-1) = 2 ln Z + 2 - sum_k u^2k / (k (2k+1)),
//   ln(Z-1) - ln(Z+1) = -2 u sum_k u^2k / (2k+1),     k = 1, 2, ...
// (the second sum from k = 0); 2 ln Z has the cut of the closed form there,
// the ray from z1 away from z2.  Both forms are linesink_kernels.cpp's, for
// one element as for the sums over many.
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "command/fortran_format.h"
#include "command/units.h"
#include "draw/plot_device.h"
#include "framework/field.h"
#include "linesinks/linesink_kernels.h"
#include "linesinks/linesink_switches.h"
#include "linesinks/linesinks.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"
#include "solve/solve.h"

namespace {

constexpr int kSolvedKinds[] = {kLinesinkHead, kLinesinkResistance, kLinesinkMultiResistance};

double modulus(PointSp v) {
  const double x = v.real(), y = v.imag();
  return std::sqrt(x * x + y * y);
}

// The local coordinate (linesink_kernels.h).
[[gnu::always_inline]] inline PointSp local(PointSp z, const LinesinkShape& s) {
  float X, Y;
  linesink_local(z.real(), z.imag(), s, X, Y);
  return PointSp(X, Y);
}

// The sum over the kind's list in the layer, in list order: strength times
// the unit function of the stored shape, each term in single precision,
// added in double precision (linesink_kernels.h).
template <typename BlockSum>
auto sum_over(int kind, int layer, PointSp z, BlockSum block_sum) {
  return block_sum(linesink_list(kind, layer), linesink_count_of(kind, layer), z);
}

template <typename BlockSum>
auto sum_solved(int layer, PointSp z, BlockSum block_sum) {
  decltype(sum_over(kLinesinkHead, layer, z, block_sum)) sum{};
  for (int kind : kSolvedKinds) sum += sum_over(kind, layer, z, block_sum);
  return sum;
}

// The point at map coordinates with the digits it has: six digits of an
// exponent form would move a point at y = 6,000,000 by up to 5 m.
std::string point_record(PointSp z) {
  const PointDp m = position_out(z);
  return fmt_d(m.real(), 23, 15, 1) + fmt_d(m.imag(), 23, 15, 1);
}

// The resistance that applies at head h: RES1 for kind 3, and for kind 4
// while the separating head is not below h; RES2 above it.
float resistance_at(int n, int kind, float h) {
  if (kind == kLinesinkResistance) return linesink_resistance(n);
  if (kind == kLinesinkMultiResistance)
    return linesink_sep_head(n) >= h ? linesink_resistance(n) : linesink_resistance2(n);
  return 0.0f;
}

}  // namespace

LinesinkShape linesink_shape_of(PointSp z1, PointSp z2) {
  LinesinkShape s;
  s.z1 = z1;
  s.z2 = z2;
  const PointSp d = z2 - z1;
  const PointDp dd(d.real(), d.imag());
  s.conj_d = std::conj(dd);
  s.norm_d = std::norm(dd);
  s.inverse_norm_d = 1.0 / s.norm_d;
  const double length = modulus(d);
  s.omega_factor = static_cast<float>(kLinesinkStrengthScale * 0.5 * length);
  s.omega_constant = 2.0f * std::log(d * 0.5f);
  const PointDp inverse = s.conj_d / s.norm_d;
  const float sl = static_cast<float>(kLinesinkStrengthScale * length);
  s.discharge_factor = sl * PointSp(static_cast<float>(inverse.real()), static_cast<float>(inverse.imag()));
  return s;
}

PointSp linesink_omega_of(PointSp z, const LinesinkShape& s) {
  const PointSp Z = local(z, s);
  return linesink_far(Z) ? linesink_far_omega(Z, s) : linesink_near_omega(Z, s);
}

void linesink_omega_units_of(int kind, int layer, PointSp z, float* re, float* im) {
  linesink_omega_units(linesink_list(kind, layer), linesink_count_of(kind, layer), z, re, im);
}

PointSp linesink_discharge_of(PointSp z, const LinesinkShape& s) {
  const PointSp Z = local(z, s);
  return linesink_far(Z) ? linesink_far_discharge(Z, s) : linesink_near_discharge(z, s);
}

double linesink_psi_cut_of(PointSp za, PointSp zb, const LinesinkShape& s) {
  // The local coordinates as the logarithms see them (linesink_omega_of).
  const PointSp a = local(za, s), b = local(zb, s);
  double x = 0.0;
  const int crossing = num_bank_change(PointDp(a.real(), a.imag()), PointDp(b.real(), b.imag()), x);
  if (crossing == 0 || !(x < 1.0)) return 0.0;
  // Upper bank minus lower bank of Im[(Z+1) ln(Z+1) - (Z-1) ln(Z-1)] on the
  // axis: 2 pi (X+1) for X < -1 from the first term, 2 pi (1-X) for X < 1
  // from the second, in units of the factor s L/2.
  constexpr double kTwoPi = 6.283185307179586;
  const double jump = kTwoPi * (x < -1.0 ? 2.0 : 1.0 - x) * static_cast<double>(s.omega_factor);
  return -crossing * jump;
}

double linesink_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group) {
  const PointSp a = point_sp(za), b = point_sp(zb);
  double sum = 0.0;
  auto add_kind = [&](int kind) {
    const int count = linesink_count_of(kind, layer);
    const int* list = linesink_list(kind, layer);
    for (int i = 1; i <= count; ++i)
      sum += static_cast<double>(linesink_strengths()[list[i]]) * linesink_psi_cut_of(a, b, linesink_shapes()[list[i]]);
  };
  if (group == StrengthGroup::given) {
    add_kind(kLinesinkGiven);
    return sum;
  }
  for (int kind : kSolvedKinds) add_kind(kind);
  return sum;
}

PointSp linesink_omega_unit(PointSp z, PointSp z1, PointSp z2) {
  return linesink_omega_of(z, linesink_shape_of(z1, z2));
}

PointSp linesink_discharge_unit(PointSp z, PointSp z1, PointSp z2) {
  return linesink_discharge_of(z, linesink_shape_of(z1, z2));
}

PointDp linesink_omega_given(int layer, PointSp z) {
  return sum_over(kLinesinkGiven, layer, z, linesink_omega_block_sum);
}
PointDp linesink_omega_solved(int layer, PointSp z) { return sum_solved(layer, z, linesink_omega_block_sum); }
double linesink_phi_given(int layer, PointSp z) { return sum_over(kLinesinkGiven, layer, z, linesink_phi_block_sum); }
double linesink_phi_solved(int layer, PointSp z) { return sum_solved(layer, z, linesink_phi_block_sum); }
PointDp linesink_discharge_given(int layer, PointSp z) {
  return sum_over(kLinesinkGiven, layer, z, linesink_discharge_block_sum);
}
PointDp linesink_discharge_solved(int layer, PointSp z) { return sum_solved(layer, z, linesink_discharge_block_sum); }

float linesink_control_value(int layer, int n, int kind, LinesinkConductanceMode mode) {
  if (solve_pass_count() == -1) linesink_nonlinear_set();
  const float specified = linesink_head(n);
  const PointSp zm = linesink_zmid(n);
  const float phi = field_omega_sp_fn(layer, zm);
  if (!linesink_nonlinear() || phi <= 0.0f) {
    linesink_extra_value_set(n, specified);
    return resistance_at(n, kind, specified) * zone_transmissivity_sp(layer, specified, zm);
  }
  const float h = zone_head_of_potential_sp(layer, phi, zm);
  const float c = resistance_at(n, kind, h);
  const float previous = linesink_extra_value(n);
  // The secant slope dPhi/dh between the previous pass's head and this one;
  // in a confined aquifer it is the transmissivity.  The potential grows
  // with the head, so a slope that is not positive is the rounding of two
  // heads a few units of the last place apart (their potentials equal in
  // single precision): it would take the resistance out of the condition
  // (a zero factor) or turn it round, and the slope at the head is taken.
  float slope = 0.0f;
  if (std::fabs(h - previous) > 1.0e-20f)
    slope = (phi - zone_potential_of_head_sp(layer, previous, zm)) / (h - previous);
  if (!(slope > 0.0f) || !std::isfinite(slope)) slope = zone_transmissivity_sp(layer, h, zm);
  const float value = c * slope;
  if (mode == kConductanceKeepHead) linesink_extra_value_set(n, h);
  return value;
}

void linesink_draw(int layer) {
  for (int kind = kLinesinkGiven; kind <= kLinesinkMultiResistance; ++kind) {
    for (int i = 1; i <= linesink_count_of(kind, layer); ++i) {
      const int n = linesink_list_of(kind, i, layer);
      plot_move_draw(linesink_z1(n), 0);
      plot_move_draw(linesink_z2(n), 1);
    }
  }
}

void linesink_layout_records(int layer, int unit) {
  static const char* const kHeader[] = {"", "\"lin-sink given\" \"\" -2", "\"line-sink head\" \"\" -2",
                                        "\"line-sink resistance\" \"\" -2", "\"line-sink multi-resis\"  \"\" -2"};
  for (int kind = kLinesinkGiven; kind <= kLinesinkMultiResistance; ++kind) {
    for (int i = 1; i <= linesink_count_of(kind, layer); ++i) {
      const int n = linesink_list_of(kind, i, layer);
      unit_write_text(unit, kHeader[kind]);
      unit_write_text(unit, point_record(linesink_z1(n)));
      unit_write_text(unit, point_record(linesink_z2(n)));
    }
  }
}
