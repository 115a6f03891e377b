// Zones whose sides meet another zone's side away from its vertices: a
// zone beside a longer side of another (a T-junction), a zone inside
// another along part of its side, and two zones that cross.  The zone doublets are cut where the sides meet, so that each
// piece has one zone or none on either side: the head is continuous across
// every piece, as it is across zones whose vertices match.
#include <cstdio>
#include <string>
#include <vector>

#include "doublets/doublets.h"
#include "framework/elements_fixture.h"
#include "framework/field.h"

namespace {

class ZonesMeeting : public ElementsTest {};

constexpr double kOff = 0.05;   // 5 cm either side of a zone side
constexpr double kAgree = 0.01;  // the doublets' residual jump and the slope over 2 kOff stay below this

struct Piece {
  PointDp from, to, normal;  // a part of a shared side and a normal to it
};

// A point about an origin, as a command line reads it.
std::string at(PointDp o, double x, double y) {
  char text[80];
  std::snprintf(text, sizeof text, "%.6f %.6f", o.real() + x, o.imag() + y);
  return text;
}

// A zone of k 50 (0 0, 400 0, 400 400, 0 400) in k 10, and beside it a zone
// of k 2 (400 100, 800 100, 800 300, 400 300) whose left side lies along the
// middle of the first one's right side.
std::string tee_zones(PointDp o) {
  return "POLY\nINPU ZA\n" + at(o, 0, 0) + "\n" + at(o, 400, 0) + "\n" + at(o, 400, 400) + "\n" + at(o, 0, 400) +
         "\nRETURN\nPERM " + at(o, 200, 200) + " 50\nPOLY\nINPU ZB\n" + at(o, 400, 100) + "\n" + at(o, 800, 100) +
         "\n" + at(o, 800, 300) + "\n" + at(o, 400, 300) + "\nRETURN\nPERM " + at(o, 600, 200) + " 2\n";
}
// The same first zone and a smaller zone of k 2 across its corner (200 200,
// 500 200, 500 500, 200 500): the overlap takes the smaller zone's k.
std::string cross_zones(PointDp o) {
  return "POLY\nINPU ZA\n" + at(o, 0, 0) + "\n" + at(o, 400, 0) + "\n" + at(o, 400, 400) + "\n" + at(o, 0, 400) +
         "\nRETURN\nPERM " + at(o, 100, 100) + " 50\nPOLY\nINPU ZB\n" + at(o, 200, 200) + "\n" + at(o, 500, 200) +
         "\n" + at(o, 500, 500) + "\n" + at(o, 200, 500) + "\nRETURN\nPERM " + at(o, 450, 450) + " 2\n";
}

// The same first zone and a zone of k 2 inside it along the middle of its
// right side (200 100, 400 100, 400 300, 200 300).
std::string inner_zones(PointDp o) {
  return "POLY\nINPU ZA\n" + at(o, 0, 0) + "\n" + at(o, 400, 0) + "\n" + at(o, 400, 400) + "\n" + at(o, 0, 400) +
         "\nRETURN\nPERM " + at(o, 100, 350) + " 50\nPOLY\nINPU ZB\n" + at(o, 200, 100) + "\n" + at(o, 400, 100) +
         "\n" + at(o, 400, 300) + "\n" + at(o, 200, 300) + "\nRETURN\nPERM " + at(o, 300, 200) + " 2\n";
}

const std::vector<Piece> kRightSidePieces = {
    {{400, 0}, {400, 100}, {1, 0}}, {{400, 100}, {400, 300}, {1, 0}}, {{400, 300}, {400, 400}, {1, 0}}};
const std::vector<Piece> kTeePieces = {
    {{400, 0}, {400, 100}, {1, 0}},   {{400, 100}, {400, 300}, {1, 0}}, {{400, 300}, {400, 400}, {1, 0}},
    {{400, 100}, {800, 100}, {0, 1}}, {{400, 300}, {800, 300}, {0, 1}},
};
const std::vector<Piece> kCrossPieces = {
    {{400, 0}, {400, 200}, {1, 0}},   {{400, 200}, {400, 400}, {1, 0}}, {{200, 400}, {400, 400}, {0, 1}},
    {{0, 400}, {200, 400}, {0, 1}},   {{200, 200}, {400, 200}, {0, 1}}, {{400, 200}, {500, 200}, {0, 1}},
    {{200, 200}, {200, 400}, {1, 0}}, {{200, 400}, {200, 500}, {1, 0}},
};

struct MeetingModel {
  const char* what;
  PointDp origin;
  std::string (*zones)(PointDp);
  const std::vector<Piece>* pieces;
};

TEST_F(ZonesMeeting, TheHeadIsContinuousAcrossEveryPieceOfTheirSides) {
  const MeetingModel models[] = {
      {"T-junction", {0, 0}, tee_zones, &kTeePieces},
      {"crossing zones", {0, 0}, cross_zones, &kCrossPieces},
      {"a zone inside along a side", {0, 0}, inner_zones, &kRightSidePieces},
      {"T-junction at map coordinates", {512345.5, 6012345.5}, tee_zones, &kTeePieces},
  };
  for (const MeetingModel& m : models) {
    SCOPED_TRACE(m.what);
    reset_all();
    const PointDp o = m.origin;
    const std::string out =
        core_run("AQUI\nPERM 10\nTHIC 20\nBASE 0\n" + m.zones(o) + "RETU\nGIVE\nUNIF 0.5 30\nRETU\nREFE\n" +
                 at(o, -3000, 0) + " 60\nRETU\nSOLV\n");
    ASSERT_NE(out.find("SOLVING"), std::string::npos) << out;
    // The doublets converge within the iterations.
    EXPECT_EQ(out.find("+++MAXIMUM ITERATIONS"), std::string::npos) << out;
    EXPECT_EQ(out.find("+++ERROR"), std::string::npos) << out;
    for (const Piece& p : *m.pieces) {
      for (double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        const PointDp z = o + p.from + (p.to - p.from) * t;
        SCOPED_TRACE(std::to_string(z.real()) + " " + std::to_string(z.imag()));
        EXPECT_NEAR(field_head_dp(1, z - kOff * p.normal), field_head_dp(1, z + kOff * p.normal), kAgree);
      }
    }
  }
}

// The sides meet where they are cut: a shared piece has one doublet, and
// only zones of one layer cut each other's sides.
TEST_F(ZonesMeeting, SidesAreCutOncePerLayer) {
  core_run(
      "AQUI\nLAYE 1\nBASE 10\nTHIC 20\nPERM 10\nLAYE 2\nBASE -20\nTHIC 20\nPERM 10\n" + tee_zones({0, 0}) +
      "LAYE 1\nPOLY\nINPU ZC\n-300 150\n0 200\n-300 250\nRETURN\nPERM -100 200 5\nRETU\n");
  int per_layer[3] = {};
  bool middle_piece = false;
  for (int n = 1; n <= doublet_count_get(); ++n) {
    int layer = 0, order = 0, overspec = 0;
    PointDp a, b;
    ASSERT_TRUE(doublet_fe_get(n, layer, a, b, order, overspec));
    ASSERT_GE(layer, 1);
    ASSERT_LE(layer, 2);
    ++per_layer[layer];
    if ((a == PointDp(400, 100) && b == PointDp(400, 300)) || (a == PointDp(400, 300) && b == PointDp(400, 100)))
      middle_piece = true;
  }
  // Layer 1: the triangle's three sides; its vertex on the first zone's
  // left side (in layer 2) cuts nothing.  Layer 2: the first zone's right
  // side in three pieces, and the second zone's other three sides.
  EXPECT_EQ(per_layer[1], 3);
  EXPECT_EQ(per_layer[2], 4 - 1 + 3 + 3);
  EXPECT_TRUE(middle_piece);
}

}  // namespace
