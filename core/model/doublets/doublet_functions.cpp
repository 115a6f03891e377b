// Doublet functions: the complex potential and discharge of the doublets,
// per Chebyshev coefficient (for the equations) and summed over a layer from
// the solved coefficients (for the field functions).
//
// With Z the local coordinate of z (num_line_local) and a jump mu along the
// element, the line integral
//   F(Z) = integral_{-1}^{1} mu(X)/(X - Z) dX
//        = P(Z) log((Z - 1)/(Z + 1)) + Q(Z)     near the element
//        = sum_k FAR(k) Z^-k                    for |Z| > FAR
// gives Omega = F/(2 pi i).  On the element log((Z - 1)/(Z + 1)) has
// imaginary part +pi on the left side (Im Z > 0) and -pi on the right, so
// Phi = Im F/(2 pi) is +mu/2 on the left and -mu/2 on the right: the
// potential jumps by mu, higher on the left.  The branch cut of the
// principal logarithm lies along the element itself, nowhere else.
//
// W = -dOmega/dz = i F'(Z) dZ/dz / (2 pi) = i F'(Z)/(pi (z2 - z1)).
#include <cmath>
#include <complex>

#include "doublets/doublet_kernels.h"
#include "doublets/doublets.h"
#include "numeric/numeric.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const PointDp kI{0.0, 1.0};

PointDp local(int n, PointDp z) { return doublet_local(doublet_geometry_table()[n], z); }

// The far-field settings, read once for a sum over many doublets: FAR^2,
// MINT and TERM (1 - FAR^2).
struct FarSettings {
  double r2;
  double min_terms;
  double scaled_terms;
  // Whether a local point of squared modulus z2 lies beyond FAR, and the
  // terms its series takes there: MINT + TERM (1 - FAR^2) / (1 - |Z|^2).
  // Just beyond FAR the count reaches MINT + TERM, more than the series
  // keeps: the stored terms are the most there are.
  bool far(double z2) const { return z2 > r2; }
  int terms(double z2) const { return num_term_count(min_terms + scaled_terms / (1.0 - z2), kDoubletFarTerms); }
  // The terms a series takes there (doublet_far_terms_needed).
  int served(double z2) const { return doublet_far_terms_needed(terms(z2), z2); }
};

FarSettings far_settings() {
  const double R = doublet_far_distance();
  return {R * R, static_cast<double>(doublet_min_terms()), doublet_far_term_count() * (1.0 - R * R)};
}

double norm2(PointDp Z) { return Z.real() * Z.real() + Z.imag() * Z.imag(); }

bool far_field(PointDp Z) { return far_settings().far(norm2(Z)); }

// The argument of the logarithm and of the two end fractions: within TOLE of
// an end point the point moves 4 TOLE to the left of the element, where the
// logarithm stays finite.
PointDp log_point(PointDp Z, double d) {
  const bool near_end = std::abs(Z.imag()) <= d && (std::abs(Z.real() - 1.0) < d || std::abs(Z.real() + 1.0) < d);
  return near_end ? Z + PointDp{0.0, 4.0 * d} : Z;
}

// F(Z) of doublet n (order m) by the closed form.
PointDp near_integral(int n, int m, PointDp Z, double tolerance) {
  const PointDp Zl = log_point(Z, tolerance);
  return num_horner_r8_z(m, doublet_series_p(n), Z) * std::log((Zl - 1.0) / (Zl + 1.0)) +
         num_horner_r8_z(m - 1, doublet_series_q(n), Z);
}

// F(Z) of doublet n (order m) from its series, r2 = |Z|^2.  (The sum over
// a layer takes the same forms in doublet_kernels.cpp.)
PointDp line_integral(int n, int m, PointDp Z, double r2, const FarSettings& f, double tolerance) {
  if (f.far(r2)) {
    const double r = 1.0 / r2;
    const PointDp W{Z.real() * r, -Z.imag() * r};
    return W * num_horner_r8_z(f.served(r2), doublet_series_far(n), W);
  }
  return near_integral(n, m, Z, tolerance);
}

PointDp line_integral(int n, PointDp Z) {
  return line_integral(n, doublet_order(n), Z, norm2(Z), far_settings(), doublet_tolerance());
}

// F'(Z) of doublet n (order m) by the closed form.  (Beyond the far circle
// the sum over a layer takes num_horner_r8_recip_dz's form of the series in
// doublet_kernels.cpp.)
PointDp near_integral_dz(int n, int m, PointDp Z, double tolerance) {
  const double* p = doublet_series_p(n);
  const PointDp Zl = log_point(Z, tolerance);
  return num_horner_r8_dz(m, p, Z) * std::log((Zl - 1.0) / (Zl + 1.0)) +
         num_horner_r8_z(m, p, Z) * (1.0 / (Zl - 1.0) - 1.0 / (Zl + 1.0)) +
         num_horner_r8_dz(m - 1, doublet_series_q(n), Z);
}

PointDp potential_of(PointDp F) { return doublet_potential_of(F.real(), F.imag()); }

PointDp discharge_of(const DoubletGeometry& g, PointDp dF) { return kI * dF / (kPi * PointDp{g.dx, g.dy}); }
PointDp discharge_of(int n, PointDp dF) { return discharge_of(doublet_geometry_table()[n], dF); }

}  // namespace

int doublet_far_terms(PointDp Z) { return far_settings().terms(norm2(Z)); }

int doublet_far_terms_served(PointDp Z) { return far_settings().served(norm2(Z)); }

PointDp doublet_omega_unit(int n, int h, PointDp z) {
  const PointDp Z = local(n, z);
  const int terms = far_field(Z) ? doublet_far_terms_served(Z) : 0;
  return potential_of(num_cheb_line_function(h, Z, doublet_tolerance(), doublet_far_distance(), terms));
}

PointDp doublet_discharge_unit(int n, int h, PointDp z) {
  const PointDp Z = local(n, z);
  const int terms = far_field(Z) ? doublet_far_terms_served(Z) : 0;
  return discharge_of(n, num_cheb_line_derivative(h, Z, doublet_tolerance(), doublet_far_distance(), terms));
}

double doublet_jump_unit(int n, int h, PointDp z) { return num_cheb_eval(h, local(n, z)).real(); }

double doublet_jump_at_point(int n, PointDp z) {
  const PointDp Z = local(n, z);
  double mu = 0.0;
  for (int h = 1; h <= doublet_order(n); ++h) mu += doublet_coef(n, h) * num_cheb_eval(h, Z).real();
  return mu;
}

PointDp doublet_omega_one(int n, PointDp z) {
  if (!doublet_has_strength(n)) return {};
  return potential_of(line_integral(n, local(n, z)));
}

PointDp doublet_near_integral(int n, int m, PointDp Z, double tolerance) { return near_integral(n, m, Z, tolerance); }

PointDp doublet_omega_sum(int layer, PointDp z) {
  // Each doublet's term as doublet_omega_one gives it; a doublet without
  // strength, whose term is zero, is passed over.
  const FarSettings f = far_settings();
  return doublet_omega_block_sum(layer, z, DoubletSumSettings{f.r2, f.min_terms, f.scaled_terms, doublet_tolerance()});
}

PointDp doublet_near_integral_dz(int n, int m, PointDp Z, double tolerance) {
  return near_integral_dz(n, m, Z, tolerance);
}

PointDp doublet_discharge_of(const DoubletGeometry& g, PointDp dF) { return discharge_of(g, dF); }

PointDp doublet_discharge_sum(int layer, PointDp z) {
  // Each doublet's term as line_integral_dz gives it, in the doublets'
  // order.
  const FarSettings f = far_settings();
  return doublet_discharge_block_sum(layer, z,
                                     DoubletSumSettings{f.r2, f.min_terms, f.scaled_terms, doublet_tolerance()});
}

PointSp doublet_omega_box(int, int, PointSp) { return {}; }
PointSp doublet_discharge_box(int, int, PointSp) { return {}; }
void doublet_box_assign(int, int, PointSp, float, float, int, PointDp*, PointDp*, int&) {}
void doublet_box_expand() {}
