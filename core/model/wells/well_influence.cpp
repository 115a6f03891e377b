// Well influence functions, the Theis well function, plot marks and layout
// records.
//
// A steady well of discharge Q at zw with radius rw has the complex
// potential Omega = Q/(2 pi) ln((z - zw)/rw), zero on the screen, and the
// discharge function W = -dOmega/dz = -Q/(2 pi (z - zw)).  The branch cut
// of the logarithm (the principal value) runs from the well along -x; the
// stream function jumps there by Q.  Inside the radius the well
// contributes no potential and no discharge.
//
// A transient well (Theis) starting at t0 has the real potential
// Phi = -Q W(u)/(4 pi), u = c r^2/(t - t0), c = S/(4 k H), and the discharge
// function -Q e^-u/(2 pi) conj(z - zw)/r^2.  Inside the radius r is taken
// as rw for u, while the discharge keeps the true offset, so that it falls
// linearly to zero at the centre.
#include <algorithm>
#include <cmath>
#include <string>

#include "command/fortran_format.h"
#include "command/units.h"
#include "draw/plot_device.h"
#include "framework/core_state.h"
#include "framework/flow_places.h"
#include "framework/kernel_variants.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"
#include "wells/well_kernels.h"
#include "wells/wells.h"

namespace {

// Constants of the well function's polynomial for u <= 1, Abramowitz and
// Stegun 5.1.53.
constexpr double kA[6] = {-0.57721566, 0.99999193, -0.24991055, 0.05519968, -0.00976004, 0.00107857};
// Beyond this u the well function and e^-u are below single precision's
// reach for any practical discharge.
constexpr long double kUMax = 50.0L;
constexpr double kMinusQuarterPi = -0.07957747154594767;  // -1/(4 pi)
constexpr double kInverseTwoPi = 0.15915494309189535;     // 1/(2 pi)
constexpr double kMinusFourPi = -12.566370614359172;
constexpr double kPi = 3.14159265358979323846;

PointDp widen(PointSp v) { return PointDp(v.real(), v.imag()); }

// |dz| in double precision from the single-precision difference.
double distance(PointSp dz) {
  const double x = dz.real(), y = dz.imag();
  return std::sqrt(x * x + y * y);
}

PointSp steady_omega(PointSp z, PointSp zw, float rw) { return well_kernel_omega(z - zw, rw); }

// A sum over the wells of list `which` in `layer` at z: the terms in
// blocks (well_kernels.h), added in double precision.
template <typename ListSum>
void add_blocks(KernelSums& sums, int which, int layer, PointSp z, ListSum list_sum) {
  const WellFileState& t = well_tables_view();
  list_sum(t.lists[which].list[layer], t.lists[which].count[layer], well_kernel_columns(), z, sums);
}

PointDp total(const KernelSums& sums) { return PointDp(sums.total_re(), sums.total_im()); }

// Extended-precision u of a transient entry at the distance r (at least
// rw) and elapsed time dt.
long double theis_u(int k, double r, double dt) {
  const double re = std::fmax(r, static_cast<double>(well_radius(k)));
  return static_cast<long double>(well_theis_coef(k)) * re * re / dt;
}

float transient_phi(int k, PointSp z, double t) {
  const double dt = t - well_value(k);
  if (dt <= 0.0) return 0.0f;
  const long double u = theis_u(k, distance(z - well_z(k)), dt);
  return static_cast<float>(kMinusQuarterPi * well_discharge(k) * well_theis_function(u));
}

PointSp transient_w(int k, PointSp z, double t) {
  const double dt = t - well_value(k);
  if (dt <= 0.0) return {};
  const PointSp dz = z - well_z(k);
  const double r = distance(dz);
  const long double u = theis_u(k, r, dt);
  if (u > kUMax) return {};
  const double re = std::fmax(r, static_cast<double>(well_radius(k)));
  const double f = -static_cast<double>(well_discharge(k)) * std::exp(-static_cast<double>(u)) * kInverseTwoPi / (re * re);
  return PointSp(static_cast<float>(f * dz.real()), static_cast<float>(-f * dz.imag()));
}

// The point at map coordinates with the digits it has: six digits of an
// exponent form would move a point at y = 6,000,000 by up to 5 m.
std::string point_record(PointSp z) {
  const PointDp m = position_out(z);
  return fmt_d(m.real(), 23, 15, 1) + fmt_d(m.imag(), 23, 15, 1);
}

}  // namespace

PointSp well_omega_unit(PointSp z, int i) { return steady_omega(z, well_z(i), well_radius(i)); }

double well_psi_cut_unit(PointSp za, PointSp zb, int i) {
  const PointSp zw = well_z(i);
  const float rw = well_radius(i);
  // The offsets as the logarithm sees them (steady_omega).
  const PointSp a = za - zw, b = zb - zw;
  if (static_cast<double>(rw) >= distance(a) || static_cast<double>(rw) >= distance(b)) return 0.0;
  double x = 0.0;
  const int crossing = num_bank_change(PointDp(a.real(), a.imag()), PointDp(b.real(), b.imag()), x);
  if (crossing == 0 || !(x < 0.0)) return 0.0;
  // Upper bank minus lower bank of Im ln: 2 pi, in the function's precision.
  const double jump = 2.0 * static_cast<double>(kWellStrengthScale * static_cast<float>(kPi));
  return -crossing * jump;
}

double well_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group) {
  const PointSp a = point_sp(za), b = point_sp(zb);
  double sum = 0.0;
  auto add = [&](int k) { sum += static_cast<double>(well_discharge(k)) * well_psi_cut_unit(a, b, k); };
  if (group == StrengthGroup::given) {
    for (int i = 1; i <= well_count_given(layer); ++i) add(well_list_given(i, layer));
    return sum;
  }
  for (int i = 1; i <= well_count_head(layer); ++i) add(well_list_head(i, layer));
  for (int i = 1; i <= well_count_maq_layer(layer); ++i) add(well_list_maq_layer(i, layer));
  return sum;
}

PointSp well_discharge_unit(PointSp z, PointSp zw, float rw) { return well_kernel_discharge(z - zw, rw); }

long double well_theis_function(long double u) {
  if (u <= 1.0L) {
    // ln 0 would be infinite: a well at zero distance at once after its
    // start takes the smallest positive u instead.
    const long double v = u == 0.0L ? static_cast<long double>(num_tiny_r8()) : u;
    long double p = kA[5];
    for (int i = 4; i >= 0; --i) p = p * u + kA[i];
    return p - std::log(v);
  }
  if (u > kUMax) return 0.0L;
  // The rational form of Abramowitz and Stegun (5.1.56) is good to 5e-5
  // only; the continued fraction E1(u) = e^-u / (u + 1 - 1/(u + 3 - 4/(u + 5
  // - ...))) converges fast for u > 1 and gives the well function to the
  // precision of the arithmetic.  It is evaluated by the modified Lentz
  // method.
  constexpr long double kTiny = 1.0e-300L;
  long double b = u + 1.0L;
  long double c = 1.0L / kTiny;
  long double d = 1.0L / b;
  long double h = d;
  for (int i = 1; i <= 200; ++i) {
    const long double a = -static_cast<long double>(i) * i;
    b += 2.0L;
    d = 1.0L / (a * d + b);
    c = b + a / c;
    const long double step = c * d;
    h *= step;
    if (std::fabs(step - 1.0L) < 1.0e-16L) break;
  }
  return h * std::exp(-u);
}

PointDp well_omega_given(int layer, PointSp z) {
  KernelSums sums;
  add_blocks(sums, kWellListGiven, layer, z, well_omega_list);
  return total(sums) + widen(well_omega_transient(layer, z));
}

double well_phi_given(int layer, PointSp z) {
  KernelSums sums;
  add_blocks(sums, kWellListGiven, layer, z, well_phi_list);
  return sums.total_re() + static_cast<double>(well_omega_transient(layer, z).real());
}

PointDp well_transient_omega(int layer, PointDp z, StrengthGroup group) {
  if (group != StrengthGroup::given) return {};
  const PointSp v = well_omega_transient(layer, point_sp(z));
  return PointDp(v.real(), v.imag());
}

PointDp well_transient_discharge(int layer, PointDp z, StrengthGroup group) {
  if (group != StrengthGroup::given) return {};
  const PointSp v = well_discharge_transient(layer, point_sp(z));
  return PointDp(v.real(), v.imag());
}

double well_transient_cut(int, PointDp, PointDp, StrengthGroup) { return 0.0; }

void well_flow_places(int layer, StrengthGroup group, FlowPlaces& places) {
  if (group != StrengthGroup::given) return;
  places.single_precision();
  const double t = time_get_current();
  for (int i = 1; i <= well_count_transient(layer); ++i) {
    if (t > well_value(well_list_transient(i, layer))) {
      places.add_whole();
      return;
    }
  }
}

PointSp well_omega_transient(int layer, PointSp z) {
  PointSp sum{};
  const double t = time_get_current();
  for (int i = 1; i <= well_count_transient(layer); ++i)
    sum += PointSp(transient_phi(well_list_transient(i, layer), z, t), 0.0f);
  return sum;
}

PointDp well_omega_solved(int layer, PointSp z) {
  KernelSums sums;
  add_blocks(sums, kWellListHead, layer, z, well_omega_list);
  add_blocks(sums, kWellListMaqLayer, layer, z, well_omega_list);
  return total(sums);
}

double well_phi_solved(int layer, PointSp z) {
  KernelSums sums;
  add_blocks(sums, kWellListHead, layer, z, well_phi_list);
  add_blocks(sums, kWellListMaqLayer, layer, z, well_phi_list);
  return sums.total_re();
}

PointDp well_discharge_given(int layer, PointSp z) {
  KernelSums sums;
  add_blocks(sums, kWellListGiven, layer, z, well_discharge_list);
  return total(sums) + widen(well_discharge_transient(layer, z));
}

PointSp well_discharge_transient(int layer, PointSp z) {
  PointSp sum{};
  const double t = time_get_current();
  for (int i = 1; i <= well_count_transient(layer); ++i) sum += transient_w(well_list_transient(i, layer), z, t);
  return sum;
}

PointDp well_discharge_solved(int layer, PointSp z) {
  KernelSums sums;
  add_blocks(sums, kWellListHead, layer, z, well_discharge_list);
  add_blocks(sums, kWellListMaqLayer, layer, z, well_discharge_list);
  return total(sums);
}

double well_transient_rate(int layer, PointDp z, double time) {
  double sum = 0.0;
  for (int i = 1; i <= well_count_transient(layer); ++i) {
    const int k = well_list_transient(i, layer);
    const long double dt = static_cast<long double>(time) - well_value(k);
    if (dt <= num_tiny_r8()) continue;
    const PointSp zw = well_z(k);
    const double r = std::hypot(z.real() - zw.real(), z.imag() - zw.imag());
    const long double u = theis_u(k, r, static_cast<double>(dt));
    if (u > kUMax) continue;
    sum += static_cast<double>(static_cast<long double>(well_discharge(k)) * well_storage(k) * std::exp(-u) /
                               (kMinusFourPi * dt));
  }
  return sum;
}

void well_draw(int layer) {
  if (!well_draw_on()) return;
  for (int i = 1; i <= well_count_given(layer); ++i) plot_move_draw(well_z(well_list_given(i, layer)), -1);
  for (int i = 1; i <= well_count_head(layer); ++i) plot_move_draw(well_z(well_list_head(i, layer)), -1);
  for (int i = 1; i <= well_count_maq_layer(layer); ++i) plot_move_draw(well_z(well_list_maq_layer(i, layer)), -1);
  for (int i = 1; i <= well_count_transient(layer); ++i) plot_move_draw(well_z(well_list_transient(i, layer)), -1);
}

void well_layout_records(int layer, int unit) {
  if (!well_draw_on()) return;
  auto records = [unit](const char* name, int k) {
    unit_write_text(unit, std::string("\"") + name + "\" \"\" 1");
    unit_write_text(unit, point_record(well_z(k)));
  };
  for (int i = 1; i <= well_count_given(layer); ++i) records("disch.spec.well", well_list_given(i, layer));
  for (int i = 1; i <= well_count_head(layer); ++i) records("head  spec.well", well_list_head(i, layer));
  for (int i = 1; i <= well_count_maq_layer(layer); ++i) records("multi-aquifer well", well_list_maq_layer(i, layer));
  for (int i = 1; i <= well_count_transient(layer); ++i) records("transient well", well_list_transient(i, layer));
}
