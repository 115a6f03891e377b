// The well-area elements against the two-aquifer closed form, and the
// consistency of their discharge and leakage with their potential.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "aquifer/zones.h"
#include "framework/field.h"
#include "warel/bessel_functions.h"
#include "warel_fixture.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct TwoAquifers {
  double T1 = 100.0, T2 = 200.0, c = 1000.0, Q = 100.0, rw = 0.1;
  double lambda() const { return std::sqrt(c * T1 * T2 / (T1 + T2)); }
  // Heads of the closed form, up to one constant shared by both layers.
  double head1(double r) const {
    return Q / (kTwoPi * (T1 + T2)) * (std::log(r) - T2 / T1 * bessel_k0(r / lambda()));
  }
  double head2(double r) const { return Q / (kTwoPi * (T1 + T2)) * (std::log(r) + bessel_k0(r / lambda())); }
};

class WarelClosedForm : public WarelTest {
 protected:
  TwoAquifers a;
  // The well screened in layer 1 under a closed top, the aquitard of
  // resistance c between the layers; a polygon far beyond the cut-off.
  void make_well(double cutoff) {
    two_layers();
    warel_tables().shape.cutoff = cutoff;
    const int p = square(100.0 * a.lambda());
    warel_boundary_set(1, 2, p, a.c);
    int32_t closed = 1;
    int32_t label[16];
    for (int& ch : label) ch = ' ';
    ASSERT_TRUE(warel_add_well(1, 2, closed, PointDp(0.0, 0.0), a.Q, a.rw, label));
    EXPECT_EQ(closed, -1);
    ASSERT_EQ(warel_count(), 1);
    ASSERT_EQ(setup(), 0);
  }
  // Model heads: the plain well (Q/2 pi ln r, layer 1) plus the warels.
  double model_head(int layer, PointDp z) const {
    double phi = warel_potential(layer, z).real();
    if (layer == 1) phi += a.Q / kTwoPi * std::log(std::abs(z));
    return phi / (layer == 1 ? a.T1 : a.T2);
  }
};

TEST_F(WarelClosedForm, HeadsInBothAquifersMatchTheClosedFormFromTheScreenToFiveLambda) {
  make_well(20.0);
  const double L = a.lambda();
  const PointDp dir = std::polar(1.0, 0.3);
  const PointDp ref = 10.0 * L * dir;
  double worst = 0.0;
  for (double r = a.rw; r <= 5.0 * L; r *= 1.25) {
    const PointDp z = r * dir;
    for (int layer : {1, 2}) {
      const double model = model_head(layer, z) - model_head(layer, ref);
      const double exact = layer == 1 ? a.head1(r) - a.head1(10 * L) : a.head2(r) - a.head2(10 * L);
      worst = std::max(worst, std::fabs(model - exact) / std::fabs(exact));
    }
  }
  // The measured figure: about 1.3e-6, the finite-radius factor
  // 1/(x K1(x))^2 - 1 at x = r_w / lambda (the Bessel term of the shaped
  // cut-off at 20 lambda differs from K0 by 5e-9).
  std::printf("[ figure ] warel two-aquifer closed form: worst relative error %.2e\n", worst);
  EXPECT_LT(worst, 1e-4);
}

TEST_F(WarelClosedForm, DischargeIsMinusTheGradientAndLeakageTheLaplacian) {
  make_well(4.0);
  const double L = a.lambda();
  for (double r : {0.5, 0.3 * L, 1.1 * L, 2.7 * L}) {
    const PointDp z = std::polar(r, 1.1);
    for (int layer : {1, 2}) {
      // W = Qx - i Qy = -dPhi/dx + i dPhi/dy (the Bessel term has no
      // stream function, so the gradient is taken of the real part).
      const double h = 1e-5 * std::max(r, 1.0);
      auto phi0 = [&](PointDp p) { return warel_potential(layer, p).real(); };
      const PointDp grad((phi0(z + h) - phi0(z - h)) / (2 * h),
                         -(phi0(z + PointDp(0, h)) - phi0(z - PointDp(0, h))) / (2 * h));
      const PointDp W = warel_discharge(layer, z);
      EXPECT_NEAR(std::abs(W + grad), 0.0, 1e-6 * std::abs(W) + 1e-9) << layer << " " << r;
      // Laplacian of the real potential by the five-point stencil.
      const double H = 1e-3 * std::max(r, 1.0);
      auto phi = [&](PointDp p) { return warel_potential(layer, p).real(); };
      const double lap = (phi(z + H) + phi(z - H) + phi(z + PointDp(0, H)) + phi(z - PointDp(0, H)) - 4 * phi(z)) /
                         (H * H);
      const double leak = warel_leakage(layer, 2, z, 0.0);
      const double expected = layer == 2 ? lap : -lap;
      EXPECT_NEAR(leak, expected, 1e-4 * std::fabs(leak) + 1e-12) << layer << " " << r;
    }
  }
  // Beyond the cut-off and on other boundaries: no leakage.
  EXPECT_EQ(warel_leakage(1, 2, PointDp(4.01 * L, 0.0), 0.0), 0.0);
  EXPECT_EQ(warel_leakage(2, 1, PointDp(1.0, 0.0), 0.0), 0.0);
  EXPECT_EQ(warel_leakage(1, 3, PointDp(1.0, 0.0), 0.0), 0.0);
}

TEST_F(WarelClosedForm, InsideTheWellRadiusThePotentialIsConstant) {
  make_well(4.0);
  const WarelTables& t = warel_tables_view();
  const double s = t.strength[1], x = t.omega[1] * a.rw;
  const PointDp at_well = warel_potential(2, PointDp(0.0, 0.0));
  EXPECT_NEAR(at_well.real(), s * (std::log(x) + bessel_shaped_g0(t.shape, x)), 1e-12 * std::fabs(at_well.real()));
  EXPECT_EQ(warel_potential(2, PointDp(0.05, 0.0)), at_well);
  EXPECT_EQ(warel_discharge(2, PointDp(0.05, 0.0)), PointDp());
  EXPECT_EQ(warel_leakage(2, 2, PointDp(0.05, 0.0), 0.0), 0.0);
  // A layer the well does not reach gets nothing.
  EXPECT_EQ(warel_potential(3, PointDp(1.0, 0.0)), PointDp());
}

}  // namespace

namespace {

// The WARE command builds the same system from typed resistances: RESI 0
// on the first boundary closes the top, RESI 1000 on the second makes the
// leaky layer between aquifers 1 and 2.  With the well itself (WELL, the
// part of the drawdown that does not decay) and reference points far out
// in both layers, the heads of the solved model are those of the
// two-aquifer closed form:
//   h1 = H + Q/(2 pi (T1 + T2)) (ln(r/R) - T2/T1 K0(r/lambda)),
//   h2 = H + Q/(2 pi (T1 + T2)) (ln(r/R) + K0(r/lambda)),
// lambda^2 = c T1 T2/(T1 + T2): the sum T1 h1 + T2 h2 is the potential of
// a well of discharge Q, the difference h1 - h2 decays as K0 with the
// leakage factor, and layer 2 gives the well no water.
TEST_F(WarelTest, WareMakesAClosedTopFromTypedResistancesAndMatchesTheClosedForm) {
  constexpr double T1 = 5.0 * 20.0, T2 = 20.0 * 10.0, c = 1000.0, Q = 1000.0, H = 40.0, R = 5000.0;
  const std::string out = core_run(
      "AQUI\nLAYE 2\nPERM 20\nTHIC 10\nBASE -30\nLAYE 1\nPERM 5\nTHIC 20\nBASE 0\nRETU\n"
      "POLY\nINPU big\n-20000 -20000\n20000 -20000\n20000 20000\n-20000 20000\nRETU\n"
      "REFE\n5000 0 40\n5000 0 40\nRETU\nWELL\nLAYE 1\nGIVE\n0 0 1000 0.2\nRETU\n"
      "WARE\nPOLY big\nLAYE 1\nR0 8\nWELL\n0 0 1000 0.2 [bw]\nRESI 0\nBOUN 1\nRESI 1000\nBOUN 2\nRETU\nRETU\nRETU\n"
      "SOLV\n");
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  // One leaky boundary under the closed top: one mode, one warel.
  ASSERT_EQ(warel_count(), 1) << out;
  const double lambda = std::sqrt(c * T1 * T2 / (T1 + T2));
  const double a = Q / (kTwoPi * (T1 + T2));
  double worst = 0.0;
  for (double r : {0.5, 2.0, 10.0, 50.0, 150.0, 258.0, 600.0, 1500.0, 3000.0}) {
    const PointDp z = std::polar(r, 0.4);
    const double k0 = std::cyl_bessel_k(0.0, r / lambda);
    const double h1 = H + a * (std::log(r / R) - T2 / T1 * k0), h2 = H + a * (std::log(r / R) + k0);
    EXPECT_NEAR(field_head_dp(1, z), h1, 1e-3) << r;
    EXPECT_NEAR(field_head_dp(2, z), h2, 1e-3) << r;
    worst = std::max({worst, std::fabs(field_head_dp(1, z) - h1), std::fabs(field_head_dp(2, z) - h2)});
  }
  std::printf("[ figure ] WARE closed top from typed resistances: worst head error %.2e m\n", worst);
}

}  // namespace
