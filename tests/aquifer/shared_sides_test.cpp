// Zones that share a side and zones nested in zones, as aquifers are
// mapped: the default solve's doublet error falls pass by pass to the
// accuracy, the head is continuous across every side and the normal flow
// balances, to the figures docs/accuracy.md gives for shared and nested
// sides.  Two 100 m squares side by side, and a square of 80 m inside one
// of 200 m, in a layer of k 10 in uniform flow, with conductivities from
// 1/25 to 25 times the background's and contrasts up to 25 across the
// shared or nested side, confined (heads near 149 in 100 m) and unconfined
// (heads near 48).  Before each pass's rows were linearised about the head
// of a side whose potential is positive, and weighed alike, the passes of
// such maps diverged: the first pass after a zone was entered found a side
// dry that the zone constant had drawn below zero, and its errors grew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "command/main_menu.h"
#include "doublets/doublets.h"
#include "framework/field.h"
#include "support/core_session.h"
#include "support/scratch_files.h"

namespace {

struct Square {
  double x1, y1, x2, y2;
  double k;
};

struct Map {
  const char* name;
  std::vector<Square> zones;
};

// What docs/accuracy.md states for shared and nested sides: the step of
// the head across a side and the mismatch of the normal flow (per unit
// width) across it, as a share of the flow there, at points a fifth of a
// side or more from its corners.
constexpr double kHeadStep = 3.0e-2;
constexpr double kFlowShare = 2.0e-2;
constexpr double kFlowFloor = 5.0e-3;  // m2/d, where the normal flow is small

std::vector<Map> maps() {
  std::vector<Map> m;
  const double ks[] = {0.4, 2.0, 50.0, 250.0};
  // A lone zone of each conductivity: the figures the others are held to.
  for (double a : ks) m.push_back({"lone", {{-100, -50, 0, 50, a}}});
  for (double a : ks)
    for (double b : ks) {
      if (a == b || std::max(a, b) / std::min(a, b) > 25.0 + 1e-9) continue;
      m.push_back({"shared", {{-100, -50, 0, 50, a}, {0, -50, 100, 50, b}}});
    }
  const std::pair<double, double> nested[] = {{30, 3}, {3, 30}, {0.4, 10}, {250, 10}, {10, 250}, {2, 50}};
  for (const auto& [outer, inner] : nested)
    m.push_back({"nested", {{-100, -100, 100, 100, outer}, {-40, -40, 40, 40, inner}}});
  return m;
}

std::string square_input(const Square& s, int n) {
  char text[256];
  std::snprintf(text, sizeof text, "POLY\nINPU Z%d\n%g %g\n%g %g\n%g %g\n%g %g\nRETURN\nPERM %g %g %g\n", n, s.x1, s.y1,
                s.x2, s.y1, s.x2, s.y2, s.x1, s.y2, 0.5 * (s.x1 + s.x2), 0.5 * (s.y1 + s.y2), s.k);
  return text;
}

std::string model(const Map& map, double reference_head) {
  std::string m = "AQUI\nPERM 10\nTHIC 100\nBASE 0\n";
  for (size_t i = 0; i < map.zones.size(); ++i) m += square_input(map.zones[i], static_cast<int>(i) + 1);
  char ref[64];
  std::snprintf(ref, sizeof ref, "-1000 0 %g", reference_head);
  return m + "RETU\nGIVE\nUNIF 1 0\nRETU\nREFE\n" + ref + "\nRETU\nSOLV\n";
}

std::vector<double> largest_errors(const std::string& out) {
  std::vector<double> e;
  const std::regex line(R"(DOUBLET ITER:MAX ER,AV ER,ACC\s+(\S+)\s+(\S+))");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    e.push_back(std::stod((*it)[1].str()));
  return e;
}

// No two doublets are one piece of a side (the same ends, either way).
void expect_no_piece_twice(const std::string& what) {
  for (int a = 1; a <= doublet_count_get(); ++a)
    for (int b = a + 1; b <= doublet_count_get(); ++b)
      EXPECT_FALSE((std::abs(doublet_z1(a) - doublet_z1(b)) < 1e-6 && std::abs(doublet_z2(a) - doublet_z2(b)) < 1e-6) ||
                   (std::abs(doublet_z1(a) - doublet_z2(b)) < 1e-6 && std::abs(doublet_z2(a) - doublet_z1(b)) < 1e-6))
          << what << ": doublets " << a << " and " << b;
}

class SharedSides : public ::testing::Test {
 protected:
  CoreInScratchFolder session_{"tavro_shared_sides_"};
};

TEST_F(SharedSides, ConvergeWithContinuousHeadsAndBalancedFlow) {
  for (const Map& map : maps()) {
    for (const double reference : {150.0, 50.0}) {
      std::string what = std::string(map.name) + (reference > 100 ? " confined" : " unconfined");
      for (const Square& z : map.zones) what += " k" + std::to_string(z.k).substr(0, 5);
      core_reset();
      const std::string out = core_run(model(map, reference));
      const std::vector<double> errors = largest_errors(out);
      ASSERT_FALSE(errors.empty()) << what;
      for (size_t i = 1; i < errors.size(); ++i) EXPECT_LT(errors[i], errors[i - 1]) << what << ", pass " << i + 1;
      EXPECT_EQ(out.find("MAXIMUM ITERATIONS"), std::string::npos) << what;
      // Every side of every zone, at a fifth, the middle and four fifths.
      double worst_step = 0.0, worst_flow = 0.0;
      for (const Square& z : map.zones) {
        const PointDp corners[] = {{z.x1, z.y1}, {z.x2, z.y1}, {z.x2, z.y2}, {z.x1, z.y2}};
        for (int side = 0; side < 4; ++side) {
          const PointDp a = corners[side], b = corners[(side + 1) % 4];
          const PointDp along = (b - a) / std::abs(b - a), normal = along * PointDp(0.0, -1.0);
          for (double t : {0.2, 0.5, 0.8}) {
            const PointDp on = a + t * (b - a);
            const PointDp out_side = on + 0.01 * normal, in_side = on - 0.01 * normal;
            const double step = std::abs(field_head_dp(1, out_side) - field_head_dp(1, in_side));
            // W = Qx - i Qy: the flow along the outward normal.
            const PointDp w_out = field_discharge_dp(1, out_side), w_in = field_discharge_dp(1, in_side);
            const double q_out = w_out.real() * normal.real() - w_out.imag() * normal.imag();
            const double q_in = w_in.real() * normal.real() - w_in.imag() * normal.imag();
            const double share =
                std::abs(q_out - q_in) / std::max(std::max(std::abs(q_out), std::abs(q_in)), kFlowFloor);
            worst_step = std::max(worst_step, step);
            worst_flow = std::max(worst_flow, share);
            EXPECT_LE(step, kHeadStep) << what << ", side " << side << " at " << t;
            EXPECT_LE(share, kFlowShare) << what << ", side " << side << " at " << t << ": " << q_out << " " << q_in;
          }
        }
      }
      if (std::getenv("TAVRO_SHOW_SIDES"))
        std::printf("%s: passes %zu, last error %.3g, head step %.3g, flow %.3g\n", what.c_str(), errors.size(),
                    errors.back(), worst_step, worst_flow);
    }
  }
}

// A wall across a side two zones share cuts the side at the crossing; the
// crossing must be the same point from either zone, so that each piece of
// the shared side gets one doublet.  Worked out along each polygon's own
// direction the two points differed in their last bits, the pieces were
// made twice, and the solve was refused for coinciding control points.
// Near the origin and at map coordinates, with the wall entered either way.
TEST_F(SharedSides, WallAcrossSharedSideCutsItOnce) {
  for (const PointDp origin : {PointDp(0.0, 0.0), PointDp(5.0e5, 6.0e6)}) {
    for (const bool reversed : {false, true}) {
      auto at = [&](double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f %.2f", origin.real() + x, origin.imag() + y);
        return std::string(text);
      };
      const std::string wall = reversed ? at(-573.69, -341.74) + " " + at(-485.99, -441.57)
                                        : at(-485.99, -441.57) + " " + at(-573.69, -341.74);
      const std::string m =
          "AQUI\nPERM 9.74577\nTHIC 15.85\nBASE 12.78\nRETU\nGIVE\nUNIF 1.41602 155.412\nRETU\n"
          "REFE\n" +
          at(3000, 0) + " 40\nRETU\nAQUI\nPOLY\nINPU K1\n" + at(-440, -364) + "\n" + at(-614, -556) + "\n" +
          at(-364, -783) + "\n" + at(-220, -593) + "\nRETURN\nPERM " + at(-409.5, -574) + " 39.613\nPOLY\nINPU K2\n" +
          at(-614, -556) + "\n" + at(-440, -364) + "\n" + at(-655, -188) + "\n" + at(-813, -360) + "\nRETURN\nPERM " +
          at(-630.5, -367) + " 2.494\nRETU\nDROO\nPOLE 0 1\nIMPE\n" + wall + " 5 [w 1]\nRETU\nSOLV\n";
      core_reset();
      const std::string out = core_run(m);
      const std::string what = (origin == PointDp() ? "near the origin" : "at map coordinates") +
                               std::string(reversed ? ", wall reversed" : "");
      // Four sides each, the shared one made once: cut at the wall and a
      // tenth of its length from either end (where the zones meet the
      // layer about them), the four others that end there a tenth from
      // that end.
      EXPECT_EQ(doublet_count_get(), 14) << what;
      expect_no_piece_twice(what);
      EXPECT_EQ(out.find("COINCIDING CONTROL POINTS"), std::string::npos) << what;
      EXPECT_FALSE(largest_errors(out).empty()) << what;
      // The head is continuous across the shared side midway along each
      // piece.
      for (const double t : {0.15, 0.6}) {
        const PointDp a = origin + PointDp(-440, -364), b = origin + PointDp(-614, -556);
        const PointDp on = a + t * (b - a), normal = (b - a) / std::abs(b - a) * PointDp(0.0, -1.0);
        EXPECT_LE(std::abs(field_head_dp(1, on + 0.01 * normal) - field_head_dp(1, on - 0.01 * normal)), kHeadStep)
            << what << " at " << t;
      }
    }
  }
}

// A zone whose side runs along part of another's side, a wall crossing
// that part: both zones cut it at the same point, worked out along one
// segment, and the part they share is made once.  Worked out along each
// zone's own side the two crossings differed in their last bits, and the
// solve was refused (seed 66100910 of the generated models).  Near the
// origin and at map coordinates, the wall either way round.
TEST_F(SharedSides, WallAcrossASideSharedInPartCutsItOnce) {
  for (const PointDp origin : {PointDp(0.0, 0.0), PointDp(5.0e5, 6.0e6)}) {
    for (const bool reversed : {false, true}) {
      auto at = [&](double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f %.2f", origin.real() + x, origin.imag() + y);
        return std::string(text);
      };
      const std::string wall =
          reversed ? at(639.3, 530.5) + " " + at(519.8, 259.63) : at(519.8, 259.63) + " " + at(639.3, 530.5);
      const std::string m = "AQUI\nPERM 5.96719\nTHIC 7.7\nBASE 6.3\nRETU\nGIVE\nUNIF 1.24965 197.492\nRETU\nREFE\n" +
                            at(-2510, -48.31) + " 23.14\nRETU\nAQUI\nPOLY\nINPU K6\n" + at(545, 478) + "\n" +
                            at(600, 332) + "\n" + at(803, 353) + "\n" + at(740, 509) + "\nRETURN\nPERM " +
                            at(672, 418) + " 1.2586\nPOLY\nINPU K11\n" + at(582.4, 378.72) + "\n" + at(547.75, 470.7) +
                            "\n" + at(490, 464) + "\n" + at(522, 339) + "\nRETURN\nPERM " + at(535.54, 413.11) +
                            " 0.895737\nRETU\nDROO\nPOLE 0 1\nIMPE\n" + wall + " 3 [w 1]\nRETU\nSOLV\n";
      core_reset();
      const std::string out = core_run(m);
      const std::string what = (origin == PointDp() ? "near the origin" : "at map coordinates") +
                               std::string(reversed ? ", wall reversed" : "");
      expect_no_piece_twice(what);
      EXPECT_EQ(out.find("COINCIDING CONTROL POINTS"), std::string::npos) << what;
      EXPECT_FALSE(largest_errors(out).empty()) << what;
    }
  }
}

// Under a density that varies the layer is confined on both sides of every
// zone side, whatever the sign of the potential: where the column's
// buoyancy draws the potential below zero, the doublets still carry the
// head across.  Taken by the potential's sign, both sides were held dry,
// and a zone nested in a zone, and its neighbour, stood tens of metres
// off the heads about them in a layer where nothing flows.  At rest the
// head is the reference head everywhere; in uniform flow it is continuous
// across every side.  Near the origin and at map coordinates.
TEST_F(SharedSides, ZonesUnderVariableDensityCarryTheHeadAcross) {
  for (const PointDp origin : {PointDp(0.0, 0.0), PointDp(5.0e5, 6.0e6)}) {
    for (const double flow : {0.0, 0.05}) {
      auto at = [&](double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f %.2f", origin.real() + x, origin.imag() + y);
        return std::string(text);
      };
      auto square = [&](const char* key, double x1, double y1, double x2, double y2, double k) {
        char perm[32];
        std::snprintf(perm, sizeof perm, " %g\n", k);
        return std::string("POLY\nINPU ") + key + "\n" + at(x1, y1) + "\n" + at(x2, y1) + "\n" + at(x2, y2) + "\n" +
               at(x1, y2) + "\nRETURN\nPERM " + at(0.5 * (x1 + x2), 0.5 * (y1 + y2)) + perm;
      };
      char uniform[64];
      std::snprintf(uniform, sizeof uniform, "GIVE\nUNIF %g 0\nRETU\n", flow);
      const std::string m = "AQUI\nPERM 1.22\nTHIC 19.4\nBASE -136.38\n" + square("OUTER", -100, -100, 100, 100, 3.14) +
                            square("INNER", -20, -20, 20, 20, 1.74) + square("BESIDE", 100, -100, 200, 100, 0.5) +
                            "RETU\n" + (flow > 0 ? uniform : "") + "REFE\n" + at(-2500, 0) +
                            " -112.52\nRETU\nVDEN\nINPU\n" + at(-300, -400) + " -131.84 1019.31\nRETU\nSOLV\n";
      core_reset();
      const std::string out = core_run(m);
      const std::string what = std::string(origin == PointDp() ? "near the origin" : "at map coordinates") +
                               (flow > 0 ? ", in uniform flow" : ", at rest");
      const std::vector<double> errors = largest_errors(out);
      ASSERT_FALSE(errors.empty()) << what;
      // At rest the rows are exact; in flow the corners of the zone beside
      // leave what they leave without a density (docs/accuracy.md).
      EXPECT_LT(errors.back(), flow > 0 ? 1.0e-2 : 1.0e-6) << what;
      EXPECT_EQ(out.find("MAXIMUM ITERATIONS"), std::string::npos) << what;
      ASSERT_LT(field_omega_dp(1, origin + PointDp(-50, 0)).real(), 0.0)
          << what << ": the buoyancy is to draw the potential below zero";
      if (flow == 0.0)
        for (const PointDp p : {PointDp(0, 0), PointDp(-60, 30), PointDp(150, 0), PointDp(-400, 200)})
          EXPECT_NEAR(field_head_dp(1, origin + p), -112.52, 1.0e-5) << what << " at " << p;
      // Across the sides of the three zones, midway along each.
      const PointDp across[][2] = {{{-20.01, 0}, {-19.99, 0}},
                                   {{0, 20.01}, {0, 19.99}},
                                   {{-100.01, 0}, {-99.99, 0}},
                                   {{99.99, 30}, {100.01, 30}},
                                   {{150, 99.99}, {150, 100.01}}};
      for (const auto& pair : across)
        EXPECT_LE(std::abs(field_head_dp(1, origin + pair[0]) - field_head_dp(1, origin + pair[1])), kHeadStep)
            << what << " at " << pair[0];
    }
  }
}

// Two zones sharing a side in a layer about them, as a map of zones is
// entered: at the shared side's ends three conductivities meet and the
// field is singular.  The sides that end there are cut a tenth of their
// length from those ends, so that the error falls with the order and the
// default order reaches an accuracy of 1e-3 (mean); with the sides whole
// the error stood at a mean of 2.8e-3 whatever the order, and ITER 0.001
// ran to its limit.  At map coordinates, as the generated model that found
// it, and near the origin.
TEST_F(SharedSides, CornersWhereZonesMeetFollowTheOrder) {
  const PointDp k4[] = {{500239, 6001831}, {500034, 6001890}, {500017, 6001688}, {500145, 6001642}};
  const PointDp k5[] = {{500017, 6001688}, {500034, 6001890}, {499862, 6001910}, {499842, 6001699}};
  for (const PointDp shift : {PointDp(0.0, 0.0), PointDp(-5.0e5, -6.0e6)}) {
    auto at = [&](PointDp z) {
      char text[64];
      std::snprintf(text, sizeof text, "%.2f %.2f", (z + shift).real(), (z + shift).imag());
      return std::string(text);
    };
    auto zone = [&](const char* key, const PointDp* v, PointDp inside, double k) {
      std::string m = std::string("POLY\nINPU ") + key + "\n";
      for (int i = 0; i < 4; ++i) m += at(v[i]) + "\n";
      char perm[32];
      std::snprintf(perm, sizeof perm, " %g\n", k);
      return m + "RETURN\nPERM " + at(inside) + perm;
    };
    double mean_before = 1.0;
    for (const int order : {3, 5, 6}) {
      const std::string m = "AQUI\nORDE " + std::to_string(order) + "\nPERM 1.21659\nTHIC 27.61\nBASE 19.45\n" +
                            zone("K4", k4, {500108.75, 6001762.75}, 0.641297) +
                            zone("K5", k5, {499938.75, 6001796.75}, 1.62129) +
                            "RETU\nGIVE\nUNIF 1.59887 170.882\nRETU\nREFE\n" + at({497606, 6001749.44}) +
                            " 56.53\nRETU\nSOLV\nITER 0.001 30\n";
      core_reset();
      const std::string out = core_run(m);
      const std::string what = std::string(shift == PointDp() ? "at map coordinates" : "near the origin") + ", order " +
                               std::to_string(order);
      const std::regex line(R"(DOUBLET ITER:MAX ER,AV ER,ACC\s+(\S+)\s+(\S+))");
      double mean = 0.0;
      for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        mean = std::stod((*it)[2].str());
      EXPECT_LT(mean, mean_before) << what;
      mean_before = mean;
      if (order != 6) continue;
      EXPECT_LE(mean, 1.0e-3) << what;
      EXPECT_EQ(out.find("MAXIMUM ITERATIONS"), std::string::npos) << what;
      // The head across every side, next to its ends too.
      for (const PointDp* v : {k4, k5})
        for (int i = 0; i < 4; ++i) {
          const PointDp a = v[i] + shift, b = v[(i + 1) % 4] + shift;
          const PointDp normal = (b - a) / std::abs(b - a) * PointDp(0.0, -1.0);
          for (const double t : {0.01, 0.05, 0.1, 0.3, 0.5, 0.7, 0.9, 0.95, 0.99}) {
            const PointDp on = a + t * (b - a);
            EXPECT_LE(std::abs(field_head_dp(1, on + 0.01 * normal) - field_head_dp(1, on - 0.01 * normal)), 1.5e-2)
                << what << ", side " << i << " at " << t;
          }
        }
    }
  }
}

}  // namespace
