// The cut-off R0 of the well-area elements' Bessel term against the closed
// form of a leaky two-aquifer system: a 500 m3/d well in the upper of two
// aquifers (T 100 each) under a closed top, an aquitard of resistance 100
// between them (leakage factor 70.7 m), at map coordinates, entered as a
// user enters it (the well itself and its well-area element, reference
// points far out in both layers).  The shaped term reaches zero at R0
// leakage factors: the shift that makes it do so moves the heads about the
// well almost uniformly, and beyond R0 the term left out moves them less
// and less.  The check of the well-area elements says by how much, where
// that exceeds single precision; the measured error agrees with what it
// says.  The figures are those of the accuracy tables.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/field.h"
#include "positions/model_origin.h"
#include "warel/warel.h"
#include "warel_fixture.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kT1 = 100.0, kT2 = 100.0, kC = 100.0, kQ = 500.0, kH = 20.0, kX0 = 500000.0, kY0 = 6000000.0;
constexpr double kReference = 2500.0;

double lambda() { return std::sqrt(kC * kT1 * kT2 / (kT1 + kT2)); }

// Heads of the closed form, both layers equal to kH at the reference
// points (where K0 is below 1e-15).
double closed_head(int layer, double r) {
  const double a = kQ / (kTwoPi * (kT1 + kT2));
  const double k0 = std::cyl_bessel_k(0.0, r / lambda());
  return kH + a * (std::log(r / kReference) + (layer == 1 ? -kT2 / kT1 : 1.0) * k0);
}

std::string model(const char* cutoff) {
  return std::string(
             "AQUI\nLAYE 1\nPERM 10\nTHIC 10\nBASE 0\nLAYE 2\nPERM 10\nTHIC 10\nBASE -15\nLAYE 1\nRETU\n"
             "POLY\nINPU well zone\n497000 5997000\n503000 5997000\n503000 6003000\n497000 6003000\nRETURN\nRETU\n"
             "REFE\nLAYE 1\n502500 6000000 20\nLAYE 2\n502500 6000000 20\nLAYE 1\nRETU\n"
             "WELL\nLAYE 1\nGIVE\n500000 6000000 500 0.3 [supply 1]\nRETU\n"
             "WARE\nLAYE 1\nR0 ") +
         cutoff +
         "\nPOLY well zone\nWELL\n500000 6000000 500 0.3\nRESI 0\nBOUN 1\nRESI 100\nBOUN 2\nRETU\nRETU\nSOLV\n";
}

struct Measured {
  double near = 0.0;    // within four leakage factors
  double beyond = 0.0;  // from four to twenty
  double range = 0.0;   // of the closed form's heads
};

Measured measure() {
  Measured m;
  double low = 1e300, high = -1e300;
  for (double r = 0.5; r <= 20.0 * lambda(); r *= 1.15) {
    const PointDp z = position_query(PointDp(kX0 + 0.6 * r, kY0 + 0.8 * r));
    for (int layer : {1, 2}) {
      const double exact = closed_head(layer, r), error = std::fabs(field_head_dp(layer, z) - exact);
      low = std::min(low, exact);
      high = std::max(high, exact);
      (r <= 4.0 * lambda() ? m.near : m.beyond) = std::max(r <= 4.0 * lambda() ? m.near : m.beyond, error);
    }
  }
  m.range = high - low;
  return m;
}

struct CutoffCase {
  const char* cutoff;
  bool said;  // the check says it: above single precision
};

TEST_F(WarelTest, TheCutOffShiftsTheHeadsAsTheCheckSays) {
  const CutoffCase cases[] = {{"2", true}, {"4", true}, {"8", true}, {"16", false}};
  double previous = 1e300;
  for (const CutoffCase& c : cases) {
    core_reset();
    const std::string out = core_run(model(c.cutoff));
    ASSERT_EQ(out.find("+++"), std::string::npos) << "R0 " << c.cutoff << "\n" << out;
    ASSERT_EQ(warel_count(), 1) << c.cutoff;
    const Measured m = measure();
    const PointDp well = position_query(PointDp(kX0, kY0));
    const double said = std::max(warel_cutoff_head_error(1, well), warel_cutoff_head_error(2, well));
    // The discharge of layer 1 just beyond the cut-off circle.
    const double r = 1.05 * std::stod(c.cutoff) * lambda();
    const double a = kQ / (kTwoPi * (kT1 + kT2));
    const double exact_q = kT1 * a * (1.0 / r + kT2 / kT1 * std::cyl_bessel_k(1.0, r / lambda()) / lambda());
    const double q = std::abs(field_discharge_dp(1, position_query(PointDp(kX0 + 0.6 * r, kY0 + 0.8 * r))));
    std::printf("[ figure ] R0 %s: heads off the closed form by up to %.2e m within 4 lambda (%.1e of the range "
                "%.3f m), %.2e beyond; the check says %.2e; the discharge at 1.05 R0 lambda %.1e off\n",
                c.cutoff, m.near, m.near / m.range, m.range, m.beyond, said, std::fabs(q - exact_q) / exact_q);
    // The error falls with the cut-off, to the accuracy of the rest of the
    // method at 16.
    EXPECT_LT(m.near, previous) << c.cutoff;
    previous = m.near;
    if (c.said) {
      // What the check says is the measured error, to the other errors of
      // the method: 1.5e-4 m here (3e-5 of the range, the error left at
      // R0 16), falling off slowly from the well.
      EXPECT_NEAR(said, m.near, 0.05 * m.near + 2.0e-4) << c.cutoff;
    } else {
      EXPECT_LT(m.near, 5.0e-5 * m.range) << c.cutoff;
    }
    const std::string check = core_run("CHECK\nWARE\nSUMM\nRETU\nRETU\n");
    EXPECT_EQ(check.find("SHIFTS THE HEADS OF LAYER   1 BY UP TO") != std::string::npos, c.said)
        << "R0 " << c.cutoff << "\n" << check;
  }
}

}  // namespace
