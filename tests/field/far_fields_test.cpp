// Far from an element its potential and discharge keep single precision of
// its own contribution: no form that cancels, whose difference of large
// terms would leave a few digits (a line-sink's end terms (Z -+ 1)
// ln(Z -+ 1) are each about |Z| ln |Z| and differ by about 2 ln |Z|).  Each
// family's sum at 10 to 1,000 element lengths from its element, every way
// around, against the closed form in double precision at the same stored
// positions, in a model at map coordinates (x near 500,000, y near
// 6,000,000) and at the origin.  The sums are those the field functions
// add: each term in single precision, the sum in double.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "arel/arel_tables.h"
#include "framework/elements_fixture.h"
#include "framework/field.h"
#include "linesinks/linesinks.h"
#include "positions/model_origin.h"
#include "wells/wells.h"

#include "field/far_field_probes.h"

namespace {

using namespace far_field;





}  // namespace

class FarFields : public ElementsTest {};

// A line-sink of 100 m at an angle, of given strength: its potential and
// discharge at 10 to 1,000 lengths, against
//   Omega = sigma s L/2 [(Z+1) ln(Z+1) - (Z-1) ln(Z-1) + 2 ln(d/2) - 2],
//   W = sigma s L/d [ln(Z-1) - ln(Z+1)]
// in double precision (which loses about |Z| ln |Z| of its 1e-16 there).
TEST_F(FarFields, LineSinkSeriesKeepsSinglePrecision) {
  for (const Origin& o : kOrigins) {
    reset_all();
    const double sigma = 2.5;
    ASSERT_EQ(first_error_line(core_run("AQUI\nPERM 10\nTHIC 10\nRETU\nLINE\nGIVE\n" + at(o, 0, 0) + " " +
                                        at(o, 80, 60) + " 2.5\nRETU\n")),
              "");
    ASSERT_EQ(linesink_count_get(), 1);
    const PointDp z1 = dp(linesink_z1(1)), z2 = dp(linesink_z2(1)), d = z2 - z1;
    const double length = std::abs(d), s = kLinesinkStrengthScale;
    for (double lengths : {10.0, 30.0, 100.0, 300.0, 1000.0}) {
      double worst_omega = 0.0, worst_w = 0.0;
      around(0.5 * (z1 + z2), lengths * length, [&](PointSp z) {
        const PointDp Z = (2.0 * dp(z) - z1 - z2) / d;
        const PointDp omega =
            sigma * s * 0.5 * length *
            ((Z + 1.0) * std::log(Z + 1.0) - (Z - 1.0) * std::log(Z - 1.0) + 2.0 * std::log(0.5 * d) - 2.0);
        const PointDp w = sigma * s * length / d * (std::log(Z - 1.0) - std::log(Z + 1.0));
        worst_omega = std::max(worst_omega, std::abs(linesink_omega_given(1, z) - omega) / std::abs(omega));
        worst_w = std::max(worst_w, std::abs(linesink_discharge_given(1, z) - w) / std::abs(w));
      });
      EXPECT_LT(worst_omega, kRoundings * kEps) << "origin " << o.x << ", " << lengths << " lengths";
      EXPECT_LT(worst_w, kRoundings * kEps) << "origin " << o.x << ", " << lengths << " lengths";
    }
  }
}

// A well of radius 0.2: Omega = Q s ln((z - zw)/rw), W = -Q s/(z - zw) at
// 10 to 1,000 times 100 m.
TEST_F(FarFields, WellKeepsSinglePrecision) {
  for (const Origin& o : kOrigins) {
    reset_all();
    ASSERT_EQ(first_error_line(core_run("AQUI\nPERM 10\nTHIC 10\nRETU\nWELL\nGIVE\n" + at(o, 30, -20) +
                                        " 400 0.2\nRETU\n")),
              "");
    const PointDp zw = dp(well_z(1));
    const double q = well_discharge(1), rw = well_radius(1), s = kWellStrengthScale;
    for (double lengths : {10.0, 30.0, 100.0, 300.0, 1000.0}) {
      double worst_omega = 0.0, worst_w = 0.0;
      around(zw, lengths * 100.0, [&](PointSp z) {
        const PointDp omega = q * s * std::log((dp(z) - zw) / rw);
        const PointDp w = -q * s / (dp(z) - zw);
        worst_omega = std::max(worst_omega, std::abs(well_omega_given(1, z) - omega) / std::abs(omega));
        worst_w = std::max(worst_w, std::abs(well_discharge_given(1, z) - w) / std::abs(w));
      });
      EXPECT_LT(worst_omega, kRoundings * kEps) << "origin " << o.x << ", " << lengths << " lengths";
      EXPECT_LT(worst_w, kRoundings * kEps) << "origin " << o.x << ", " << lengths << " lengths";
    }
  }
}

// An area element (a quadrilateral of about 50 m) of unit strength: the
// difference of its potential between a point and a reference point 10
// lengths away, and its discharge, at 10 to 1,000 lengths, against
//   Phi = (1/2 pi) integral of ln |z - zeta| dA,
//   W = -(1/2 pi) integral of dA/(z - zeta)
// by Gauss-Legendre rules of 12 x 12 points over the element (far from
// it they hold to the rounding of double precision).  The potential's
// constant is the element's own, so differences are compared, against the
// larger of the two potentials.
TEST_F(FarFields, AreaElementKeepsSinglePrecision) {
  const auto& kNodes = kGaussNodes;
  const auto& kWeights = kGaussWeights;
  for (const Origin& o : kOrigins) {
    reset_all();
    const std::string arel_out = core_run("AQUI\nPERM 10\nTHIC 10\nRETU\nAREL\nGIVE\n" + at(o, 0, 0) + "\n" +
                                          at(o, 52, 6) + "\n" + at(o, 47, 44) + "\n" + at(o, -3, 40) + "\n1\nRETU\n");
    ASSERT_EQ(first_error_line(arel_out), "") << arel_out;
    const ArelTables& t = arel_tables();
    ASSERT_EQ(t.count, 1);
    PointDp c[4];
    for (int k = 0; k < 4; ++k) c[k] = dp(t.corner[k][1]);
    // The bilinear map of [-1, 1]^2 onto the element and its Jacobian.
    auto integrate = [&](PointDp z, PointDp& phi, PointDp& w) {
      phi = 0.0;
      w = 0.0;
      for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
          const double u = i < 6 ? -kNodes[5 - i] : kNodes[i - 6], wu = i < 6 ? kWeights[5 - i] : kWeights[i - 6];
          const double v = j < 6 ? -kNodes[5 - j] : kNodes[j - 6], wv = j < 6 ? kWeights[5 - j] : kWeights[j - 6];
          const PointDp p = 0.25 * ((1 - u) * (1 - v) * c[0] + (1 + u) * (1 - v) * c[1] + (1 + u) * (1 + v) * c[2] +
                                    (1 - u) * (1 + v) * c[3]);
          const PointDp du = 0.25 * ((1 - v) * (c[1] - c[0]) + (1 + v) * (c[2] - c[3]));
          const PointDp dv = 0.25 * ((1 - u) * (c[3] - c[0]) + (1 + u) * (c[2] - c[1]));
          const double jacobian = du.real() * dv.imag() - du.imag() * dv.real();
          const double weight = wu * wv * jacobian / 6.283185307179586;
          phi += weight * std::log(std::abs(z - p));
          w -= weight / (z - p);
        }
    };
    const PointDp centre = 0.25 * (c[0] + c[1] + c[2] + c[3]);
    const PointSp reference = point_sp(centre + PointDp(0.0, 500.0));
    PointDp phi_reference, w_reference;
    integrate(dp(reference), phi_reference, w_reference);
    const double omega_reference = arel_omega_unit(reference, 1).real();
    for (double lengths : {10.0, 30.0, 100.0, 300.0, 1000.0}) {
      double worst_omega = 0.0, worst_w = 0.0;
      around(centre, lengths * 50.0, [&](PointSp z) {
        PointDp phi, w;
        integrate(dp(z), phi, w);
        const double omega = arel_omega_unit(z, 1).real();
        const double scale = std::max(std::fabs(omega), std::fabs(omega_reference));
        worst_omega = std::max(worst_omega, std::fabs((omega - omega_reference) - (phi.real() - phi_reference.real())) / scale);
        worst_w = std::max(worst_w, std::abs(dp(arel_discharge_unit(z, 1)) - w) / std::abs(w));
      });
      EXPECT_LT(worst_omega, kRoundings * kEps) << "origin " << o.x << ", " << lengths << " lengths";
      EXPECT_LT(worst_w, kRoundings * kEps) << "origin " << o.x << ", " << lengths << " lengths";
    }
  }
}

// A regional model at map coordinates: uniform flow, a reference point and
// 240 head line-sinks of 200 m in a ring 15 to 60 km around a 10 km window
// where no element stands, their heads 20 + 0.0005 y (a far field entered
// as it often is: large strengths of both signs).  The heads along rows of
// the window are as smooth as the field is: the end terms' difference of
// each far line-sink, taken in single precision, and a sum of its terms
// rounded to single precision made them jump by centimetres (a median
// second difference of several centimetres between nodes 101 m apart).
TEST_F(FarFields, RegionalRingLeavesTheWindowSmooth) {
  const Origin o = kOrigins[1];
  std::string m = "AQUI\nPERM 10\nTHIC 10\nBASE -10\nRETU\nGIVE\nUNIF 0.2 -90\nRETU\nREFE\n" + at(o, 5000, 40000) +
                  " 36\nRETU\nLINE\nHEAD\n";
  for (int k = 0; k < 240; ++k) {
    const double angle = 6.283185307 * (k + 0.5 * std::fmod(k * 0.7548776662, 1.0)) / 240.0;
    const double r = 15000.0 + 45000.0 * std::fmod(k * 0.6180339887, 1.0);
    const double x = 5000.0 + r * std::cos(angle), y = 5000.0 + r * std::sin(angle);
    const double turn = 2.1 * k;
    const double x2 = x + 200.0 * std::cos(turn), y2 = y + 200.0 * std::sin(turn);
    char head[32];
    std::snprintf(head, sizeof head, " %.3f\n", 20.0 + 0.0005 * 0.5 * (y + y2));
    m += at(o, x, y) + " " + at(o, x2, y2) + head;
  }
  ASSERT_EQ(first_error_line(core_run(m + "RETU\nSOLV\n")), "");
  ASSERT_EQ(linesink_count_get(), 240);
  std::vector<double> second;
  double largest = 0.0;
  for (double y = 1000.0; y <= 9000.0; y += 2000.0) {
    std::vector<double> row;
    for (int i = 0; i < 100; ++i)
      row.push_back(field_head_dp(1, position_query(PointDp(o.x + 101.0 * i, o.y + y))));
    for (size_t i = 1; i + 1 < row.size(); ++i) {
      second.push_back(std::fabs(row[i - 1] - 2.0 * row[i] + row[i + 1]));
      largest = std::max(largest, second.back());
    }
  }
  std::nth_element(second.begin(), second.begin() + second.size() / 2, second.end());
  const double median = second[second.size() / 2];
  RecordProperty("median_and_largest", std::to_string(median) + " / " + std::to_string(largest));
  EXPECT_LT(median, 2e-3);
  EXPECT_LT(largest, 1e-2);
}
