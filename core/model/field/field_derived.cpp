// Derived field functions: leakage, leakage error, flux across a line,
// measured heads and the aquitard look-ups of the field's callers.
//
// The leakage sum is a table like the sums of field.cpp: one entry per
// family with areal sinks, in the order the terms are added; the first two
// (single-precision point and time) are added in single precision, the
// rest widened and added in double precision.
#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

#include "aquifer/aquifer.h"
#include "arel/arel.h"
#include "command/parallel.h"
#include "field/field.h"
#include "framework/field.h"
#include "given/given.h"
#include "numeric/numeric.h"
#include "varel/varel.h"
#include "warel/warel.h"
#include "wells/wells.h"

namespace {

using SpLeakage = float (*)(int layer, int boundary, PointSp z, float time);
using DpLeakage = double (*)(int layer, int boundary, PointDp z, double time);

struct LeakageTerm {
  SpLeakage sp = nullptr;
  DpLeakage dp = nullptr;
};

float given_leakage_at(int layer, int boundary, PointSp z, float) { return given_leakage(layer, boundary, z); }

// The families of given strength first: their sum is the known part.
constexpr LeakageTerm kLeakage[] = {
    {given_leakage_at, nullptr},    {arel_rate_given, nullptr},   {nullptr, bessel_leakage},
    {nullptr, warel_leakage},       {nullptr, varel_leakage_given}, {arel_rate_solved, nullptr},
    {nullptr, varel_leakage_resist},
};
constexpr int kGivenLeakageTerms = 5;
constexpr int kLeakageTerms = sizeof kLeakage / sizeof kLeakage[0];

constexpr int kSinglePrecisionTerms = 2;

double leakage_sum(int terms, int layer, int boundary, PointSp zs, PointDp zd, float ts, double td) {
  float leading = 0.0f;
  for (int i = 0; i < kSinglePrecisionTerms; ++i) leading += kLeakage[i].sp(layer, boundary, zs, ts);
  double sum = leading;
  for (int i = kSinglePrecisionTerms; i < terms; ++i) {
    const LeakageTerm& t = kLeakage[i];
    sum += t.sp ? static_cast<double>(t.sp(layer, boundary, zs, ts)) : t.dp(layer, boundary, zd, td);
  }
  return sum;
}

// Passes of the flux at the most, whatever the caller asks: 2^20 intervals
// are far beyond any use, and the interval count must stay countable.
constexpr int kMaxFluxPasses = 20;

PointSp narrow(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }

// Im(W(z) * delta) with the total discharge at the point rounded to single
// precision: delta times the discharge along the segment's right normal.
float flux_integrand(int layer, PointDp z, PointSp delta) {
  return (field_discharge_sp(layer, narrow(z)) * delta).imag();
}

}  // namespace

float field_leakage_sp(int layer, int boundary, PointSp z, float time) {
  return static_cast<float>(leakage_sum(kLeakageTerms, layer, boundary, z, point_dp(z), time, time));
}

double field_leakage_dp(int layer, int boundary, PointDp z, double time) {
  return leakage_sum(kLeakageTerms, layer, boundary, narrow(z), z, static_cast<float>(time), time);
}

float field_leakage_given_sp(int layer, int boundary, PointSp z, float time) {
  return static_cast<float>(leakage_sum(kGivenLeakageTerms, layer, boundary, z, point_dp(z), time, time));
}

double field_leakage_given_dp(int layer, int boundary, PointDp z, double time) {
  return leakage_sum(kGivenLeakageTerms, layer, boundary, narrow(z), z, static_cast<float>(time), time);
}

namespace {

// The families whose elements change with time, in the registry's order.
constexpr double (*kTransientRates[])(int layer, PointDp z, double time) = {well_transient_rate};

}  // namespace

double field_transient_rate(int layer, PointDp z, double time) {
  double rate = kTransientRates[0](layer, z, time);
  for (std::size_t k = 1; k < std::size(kTransientRates); ++k) rate += kTransientRates[k](layer, z, time);
  return rate;
}

double field_leakage_error_dp(int layer, int boundary, PointDp z, double time) {
  // The expected leakage is the head below the boundary minus the head
  // above it over the resistance: the sign convention of the leakage.
  double expected = 0.0;
  const double c = aquitard_resistance(layer, boundary, z);
  if (c != 0.0) {
    const double fixed = aquitard_head(layer, boundary, z);
    const double h = field_head_dp(layer, z);
    expected = boundary == layer ? (h - fixed) / c : (fixed - h) / c;
  } else {
    const double o = aquitard_leakage(layer, boundary, z);
    if (o == 0.0) return 0.0;
    if (boundary == layer)
      expected = (field_head_dp(layer, z) - field_head_dp(layer - 1, z)) / o;
    else
      expected = (field_head_dp(layer + 1, z) - field_head_dp(layer, z)) / o;
  }
  return field_leakage_dp(layer, boundary, z, time) - expected;
}

float field_flux_across_line(int layer, PointSp z1, PointSp z2, float offset, float tolerance, float& error,
                             int max_passes) {
  const PointSp delta = z2 - z1;
  const PointDp d = point_dp(delta);
  // The end points lie on the segment; the interior points on the segment
  // shifted to its left by offset |delta|, off the elements that may lie on
  // it.
  const PointDp z0 = point_dp(z1) + PointDp(0.0, offset) * d;
  const PointSp w1 = field_discharge_sp(layer, z1) * delta, w2 = field_discharge_sp(layer, z2) * delta;
  double sum = -0.5 * (static_cast<double>(w1.imag()) + w2.imag());
  // The shifted segment's flux differs from the segment's by what crosses
  // the two short pieces that join their ends, offset |delta| long: the
  // discharge along the segment at each end times that length (a well
  // 80 m beyond the end of a segment of 500 m that the flow runs nearly
  // along moved the flux by 2.8e-4 of itself).  Added, the result is the
  // segment's own, Psi(z2) - Psi(z1) where Psi is continuous.
  const double ends = static_cast<double>(offset) * (static_cast<double>(w2.real()) - w1.real());
  double previous = sum;
  double estimate = sum;
  double change = 0.0;
  std::vector<float> values;
  for (int pass = 1;; ++pass) {
    const long long n = 1LL << pass;
    const PointDp h = d / static_cast<double>(n);
    // The pass's new points on all threads, then added in order.
    values.resize(static_cast<size_t>(n / 2));
    par_for(n / 2, [&](int64_t j) {
      values[static_cast<size_t>(j)] = flux_integrand(layer, z0 + static_cast<double>(2 * j + 1) * h, delta);
    });
    for (float v : values) sum -= v;
    estimate = sum / static_cast<double>(n);
    change = std::fabs(estimate - previous);
    if (std::fabs(estimate) <= num_tiny_r8()) break;
    if (std::fabs(estimate) > tolerance) change /= std::fabs(estimate);
    if (change < tolerance && pass >= 2) break;
    if (pass >= max_passes || pass >= kMaxFluxPasses) break;
    previous = estimate;
  }
  error = static_cast<float>(change);
  return static_cast<float>(estimate + ends);
}

double field_measured_head(int layer, PointDp z) { return mhead_surface(layer, z); }
double field_head_error_dp(int layer, PointDp z) { return field_head_dp(layer, z) - field_measured_head(layer, z); }

double field_atar_a_dp(int layer, int boundary, PointDp z, double) { return aquitard_resistance(layer, boundary, z); }
float field_atar_a_sp(int layer, int boundary, PointSp z, float) { return aquitard_resistance_sp(layer, boundary, z); }
double field_atar_b_dp(int layer, int boundary, PointDp z, double) { return aquitard_leakage(layer, boundary, z); }
float field_atar_b_sp(int layer, int boundary, PointSp z, float) { return aquitard_leakage_sp(layer, boundary, z); }
double field_atar_c_dp(int layer, int boundary, PointDp z, double) { return aquitard_head(layer, boundary, z); }
double field_zero_omega(int, PointDp) { return 0.0; }
float field_zero_omega_sp(int, PointSp) { return 0.0f; }
