// Line-sinks across the sides of an aquifer zone.  A line-sink's potential
// has a kink across its line and a singular point at each end; where the
// line crosses a zone side across which the conductivity changes, or ends
// on one, the jump the side's doublet carries has the same kink there.  The
// side is cut at that place, so that head and normal flow stay continuous
// across the side near the line-sink as they do elsewhere along it.
#include <cmath>
#include <string>
#include <vector>

#include "aquifer/zones.h"
#include "curvi/curvi_tables.h"
#include "doublets/doublets.h"
#include "framework/elements_fixture.h"
#include "framework/field.h"
#include "positions/model_origin.h"

namespace {

// A square zone of k = 2 (0..400 x 0..400) in an aquifer of k = 10, 20 thick
// on base 0, in a uniform flow towards +y with a reference point far west;
// its west side is x = 0.  `lines` is the LINE module's input, its points
// given as offsets from (0, 0); the whole model is moved by `shift`.
struct Segment {
  double x1, y1, x2, y2;
};
struct Kind {
  const char* name;
  const char* module;
  const char* keyword;
  // Each element's points (x, y pairs) and the values after them.
  std::vector<std::vector<double>> points;
  const char* values;
  // The whole input instead, for the curvilinear strings.
  std::string (*input)(PointDp shift) = nullptr;
  // The heads either side agree to this (a canal draws the heads down by
  // 15 m here: its field is steeper).
  double agree = 5.0e-3;
};

std::string xy(PointDp shift, double x, double y) {
  char text[96];
  std::snprintf(text, sizeof text, "%.12g %.12g", shift.real() + x, shift.imag() + y);
  return text;
}

std::string model(PointDp shift, const std::string& lines) {
  std::string m = "AQUI\nPERM 10\nTHIC 20\nBASE 0\nPOLY\nINPU Z1\n";
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {400, 0}, {400, 400}, {0, 400}})
    m += xy(shift, x, y) + "\n";
  m += "RETURN\nPERM " + xy(shift, 200, 200) + " 2\nRETU\n";
  m += "GIVE\nUNIF 0.5 90\nRETU\nREFE\n" + xy(shift, -3000, 0) + " 30\nRETU\n";
  return m + lines;
}

std::string element_input(PointDp shift, const Kind& kind) {
  if (kind.input != nullptr) return kind.input(shift);
  std::string s = std::string(kind.module) + "\n" + kind.keyword + "\n";
  for (const std::vector<double>& p : kind.points) {
    for (size_t k = 0; k + 1 < p.size(); k += 2) s += xy(shift, p[k], p[k + 1]) + " ";
    s += std::string(kind.values) + "\n";
  }
  return s + "RETU\n";
}

// A curvilinear string from (-100, y1) through (x2, y2) to (100, y3), of
// the kind CURE gives it.
std::string string_input(PointDp shift, double y1, double x2, double y2, double y3, const std::string& kind) {
  return "STRING\nOPEN\nINPUT river\nCU\n" + xy(shift, -100, y1) + "\n" + xy(shift, x2, y2) + "\n" +
         xy(shift, 100, y3) + "\nRETURN\nRETURN\nCURE\nSTRI river\n" + kind + "\nBOUNDARY\n" +
         xy(shift, -100, y1) + (kind == "GIVE" ? " 0.5 1\n" : " 25 1\n") + xy(shift, 100, y3) +
         (kind == "GIVE" ? " 0.5 1\n" : " 25 1\n") + "RETURN\nRETURN\n";
}

// A curvilinear drain (`kind` DRAI, or QDRA with its discharge) along the
// same curve as the head string.
std::string drain_string_input(PointDp shift, const std::string& kind) {
  return "STRING\nOPEN\nINPUT river\nCU\n" + xy(shift, -100, 180) + "\n" + xy(shift, 0, 200) + "\n" +
         xy(shift, 100, 215) + "\nRETURN\nRETURN\nCURE\nSTRI river\nDOF 3\n" + kind + "\nBOUNDARY\n" +
         xy(shift, -100, 180) + " 1\nRETURN\nRETURN\n";
}

// A varel of given constant strength over the square from (-100, 150) to
// (100, 250).
std::string varel_input(PointDp shift) {
  return "POLY\nINPU V\n" + xy(shift, -100, 150) + "\n" + xy(shift, 100, 150) + "\n" + xy(shift, 100, 250) + "\n" +
         xy(shift, -100, 250) + "\nRETU\nVARE\nPOLY V\nGIVE CONS\n" + xy(shift, 0, 200) + " 0.002\nRETU\n";
}

const std::vector<Kind> kKinds = {
    {"head", "LINE", "HEAD", {{-100, 200, 100, 200}}, "25"},
    {"given", "LINE", "GIVE", {{-100, 200, 100, 200}}, "0.5"},
    {"resistance", "LINE", "RESI", {{-100, 200, 100, 200}}, "10 25 2"},
    {"multi-resistance", "LINE", "MRES", {{-100, 200, 100, 200}}, "10 20 27 25 2"},
    // Two line-sinks meeting on the side, one ending on it from outside,
    // one from inside, and one ending a tenth of a millimetre short of it.
    {"meeting", "LINE", "HEAD", {{-100, 200, 0, 200}, {0, 200, 100, 200}}, "25"},
    {"end from outside", "LINE", "HEAD", {{-100, 200, 0, 200}}, "25"},
    {"end from inside", "LINE", "HEAD", {{0, 200, 100, 200}}, "25"},
    {"end just short", "LINE", "HEAD", {{-100, 200, -0.0001, 200}}, "25"},
    // Area elements across the side from y = 150 to 250: the curvature of
    // the potential steps across their sides.
    {"given area element", "AREL", "GIVE", {{-100, 150, 100, 150, 100, 250, -100, 250}}, "0.002"},
    {"resistance area element", "AREL", "RESI", {{-100, 150, 100, 150, 100, 250, -100, 250}}, "50 25"},
    // Curvilinear strings: a given one all but straight along y = 200, a
    // head-specified one curved across the side near y = 190.
    {"given string", "", "", {}, "",
     [](PointDp shift) { return string_input(shift, 200, 0, 200.01, 200, "GIVE"); }},
    {"curved head string", "", "", {}, "",
     [](PointDp shift) { return string_input(shift, 120, 40, 200, 320, "DOF 3\nHEAD"); }},
    {"varel", "", "", {}, "", varel_input},
    {"canal", "DROO", "CANA", {{-100, 200, 100, 200}}, "25 6", nullptr, 2.0e-2},
    // Drains: one head, unknown, all along the element.
    {"drain", "DROO", "DRAI", {{-100, 200, 100, 200}}, "6"},
    {"drain string", "", "", {}, "", [](PointDp shift) { return drain_string_input(shift, "DRAI"); }},
    {"drain string of given discharge", "", "", {}, "",
     [](PointDp shift) { return drain_string_input(shift, "QDRA 10"); }},
};

// Just west and just east of the side x = 0, 20, 40 and 100 m north of the
// line-sink (the area elements' sides are 50 m south of the last).
constexpr double kOff = 0.02;
constexpr double kNorth[] = {20.0, 40.0, 100.0};
// The zone alone keeps the heads either side within about 3e-4 m here; the
// cut side next to a line-sink within 2e-3 (without the cut: 0.01 to 0.4).
constexpr double kHeadAgree = 5.0e-3;
// The normal discharge (QX, about 0.1 to 1 m2/d here) either side.
constexpr double kFlowAgree = 2.0e-3;

class LinesinkZoneSides : public ElementsTest {
 protected:
  // Solves and checks the continuity across the side; the model is at
  // `shift`.
  static void expect_continuous(PointDp shift, double agree = kHeadAgree) {
    for (double north : kNorth) {
      SCOPED_TRACE("north " + std::to_string(north));
      const PointDp west = position_query(shift + PointDp(-kOff, 200.0 + north));
      const PointDp east = position_query(shift + PointDp(kOff, 200.0 + north));
      EXPECT_NEAR(field_head_dp(1, west), field_head_dp(1, east), agree);
      EXPECT_NEAR(field_discharge_dp(1, west).real(), field_discharge_dp(1, east).real(), kFlowAgree);
    }
  }
  static std::string solve(const std::string& input) {
    const std::string out = core_run(input + "SOLV\n");
    EXPECT_NE(out.find("SOLVING"), std::string::npos) << out;
    EXPECT_EQ(first_error_line(out), "") << out;
    return out;
  }
};

TEST_F(LinesinkZoneSides, HeadAndNormalFlowAreContinuousWhereALineSinkCrossesOrEndsOnTheSide) {
  for (const PointDp shift : {PointDp(0, 0), PointDp(5.0e5, 6.0e6)}) {
    for (const Kind& kind : kKinds) {
      SCOPED_TRACE(std::string(kind.name) + (shift.real() > 0 ? " at map coordinates" : ""));
      reset_all();
      solve(model(shift, element_input(shift, kind)));
      expect_continuous(shift, kind.agree);
    }
  }
}

// An element of one head across the side holds it in both zones: the
// potential of a head is another on either side, so that a canal's given
// head and a drain's one head are each written in the potential of the
// zone at each control point.  The heads on the element 30 and 60 m either
// side of the side agree (one potential for both zones, a canal's points
// in the zone of k 10 taking the potential of 25 m in k 2, would put them
// 15 m and more apart).  Midway between a canal's points in the zone of
// k 2 its head is 0.1 m off (its potential has a kink there that its
// polynomial follows to a fifth of that, which the zone's smaller
// transmissivity makes five times as large in head); at the points
// themselves it is exact.
TEST_F(LinesinkZoneSides, AnElementOfOneHeadHoldsItInBothZones) {
  struct Case {
    const char* name;
    std::string (*input)(PointDp shift);
    double given;  // the canal's head, or NaN for a drain
    double agree;
  };
  const double drain = std::nan("");
  const Case cases[] = {
      {"canal", [](PointDp s) { return "DROO\nCANA\n" + xy(s, -100, 200) + " " + xy(s, 100, 200) + " 25 6\nRETU\n"; },
       25.0, 0.15},
      {"drain", [](PointDp s) { return "DROO\nDRAI\n" + xy(s, -100, 200) + " " + xy(s, 100, 200) + " 7\nRETU\n"; },
       drain, 2.0e-2},
      {"drain string", [](PointDp s) { return drain_string_input(s, "DRAI"); }, drain, 2.0e-2},
      {"drain string of given discharge", [](PointDp s) { return drain_string_input(s, "QDRA 10"); }, drain, 2.0e-2},
  };
  // Points on the lines: the double-root elements along y = 200, the
  // strings' curve through (-100, 180), (0, 200) and (100, 215).
  // The zone of k 2; or, unconfined (heads about 13 on a base at 0, 20
  // thick), a zone whose base lies 5 m higher, solved three times: the rows
  // are linearised about the head of the pass before (linearised about one
  // zone's head, the drain's head would come out 15.6 m in one zone and
  // 11.5 m in the other).
  for (const bool unconfined : {false, true}) {
    for (const PointDp shift : {PointDp(0, 0), PointDp(5.0e5, 6.0e6)}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (shift.real() > 0 ? " at map coordinates" : "") +
                     (unconfined ? ", unconfined, a zone of another base" : ""));
        if (unconfined && !std::isnan(c.given)) continue;
        reset_all();
        std::string m = model(shift, c.input(shift));
        if (unconfined) {
          const std::string zone = "PERM " + xy(shift, 200, 200) + " 2", reference = xy(shift, -3000, 0) + " 30";
          m.replace(m.find(zone), zone.size(), "BASE " + xy(shift, 200, 200) + " 5");
          m.replace(m.find(reference), reference.size(), xy(shift, -3000, 0) + " 14");
          m += "SOLV\nSOLV\n";
        }
        solve(m);
        // The double-root elements' points between their control points,
        // the strings' control points; some in either zone.
        std::vector<PointDp> points;
        if (curvi_get_string_count() == 0) {
          for (double x : {-60.0, -30.0, 30.0, 60.0}) points.push_back(position_query(shift + PointDp(x, 200.0)));
        } else {
          const int first = curvi_get_string_first_cp(1);
          for (int cp = first; cp < first + curvi_get_string_cp_count(1); ++cp) points.push_back(curvi_get_cp_z(cp));
        }
        int in_zone = 0;
        for (const PointDp p : points) in_zone += zone_conductivity(1, p) == 2.0 || zone_base(1, p) == 5.0 ? 1 : 0;
        EXPECT_GT(in_zone, 0);
        EXPECT_LT(in_zone, static_cast<int>(points.size()));
        const double level = std::isnan(c.given) ? field_head_dp(1, points.front()) : c.given;
        for (const PointDp p : points) EXPECT_NEAR(field_head_dp(1, p), level, c.agree) << p;
      }
    }
  }
}

// A well-area element of two layers whose polygon crosses the side of a
// zone of layer 1: its potential has a kink across its sides.
TEST_F(LinesinkZoneSides, HeadsAreContinuousWhereAWellAreaElementCrossesTheSide) {
  for (const PointDp shift : {PointDp(0, 0), PointDp(5.0e5, 6.0e6)}) {
    SCOPED_TRACE(shift.real() > 0 ? "at map coordinates" : "");
    reset_all();
    std::string m = "AQUI\nLAYE 1\nPERM 10\nTHIC 20\nBASE 0\nLAYE 2\nPERM 10\nTHIC 20\nBASE -30\nLAYE 1\nPOLY\nINPU Z1\n";
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {400, 0}, {400, 400}, {0, 400}})
      m += xy(shift, x, y) + "\n";
    m += "RETURN\nPERM " + xy(shift, 200, 200) + " 2\nRETU\nPOLY\nINPU W\n";
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{-100, 150}, {100, 150}, {100, 250}, {-100, 250}})
      m += xy(shift, x, y) + "\n";
    m += "RETURN\nRETU\nGIVE\nUNIF 0.5 90\nRETU\nREFE\n" + xy(shift, -3000, 0) + " 30\n" + xy(shift, -3000, 0) +
         " 30\nRETU\nWARE\nPOLY W\nWELL\n" + xy(shift, -30, 200) + " 300 0.3\nRESI 100\nBOUN 1\nRETU\nRETU\n";
    solve(m);
    for (double y : {150.0, 220.0, 240.0, 300.0}) {
      SCOPED_TRACE(y);
      EXPECT_NEAR(field_head_dp(1, position_query(shift + PointDp(-kOff, y))),
                  field_head_dp(1, position_query(shift + PointDp(kOff, y))), kHeadAgree);
    }
  }
}

// The side is cut where the line-sink is at the solve, whatever was there
// when the zone was entered or the last solve ran: a line-sink moved onto
// the side, or off it, gives the heads of the final model entered once.
TEST_F(LinesinkZoneSides, ALineSinkMovedAfterASolveGivesTheHeadsOfTheFinalModel) {
  struct Move {
    const char* name;
    Segment from, to;
  };
  const Move moves[] = {
      {"onto the side", {100, 200, 300, 200}, {-100, 200, 100, 200}},
      {"off the side", {-100, 200, 100, 200}, {100, 200, 300, 200}},
      {"along the side", {-100, 200, 100, 200}, {-100, 250, 100, 250}},
  };
  const PointDp shift(5.0e5, 6.0e6);
  auto head_line = [&](const Segment& g) {
    return "LINE\nHEAD\n" + xy(shift, g.x1, g.y1) + " " + xy(shift, g.x2, g.y2) + " 25\nRETU\n";
  };
  const PointDp probes[] = {{-kOff, 220}, {kOff, 220}, {-kOff, 300}, {kOff, 300}, {200, 200}, {-50, 150}};
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    reset_all();
    solve(model(shift, head_line(move.to)));
    std::vector<double> once;
    for (const PointDp p : probes) once.push_back(field_head_dp(1, position_query(shift + p)));
    const int doublets_once = doublet_count();

    reset_all();
    solve(model(shift, head_line(move.from)));
    solve("LINE\nFCHA 1\n" + xy(shift, move.to.x1, move.to.y1) + " " + xy(shift, move.to.x2, move.to.y2) +
          " 25\nRETU\n");
    EXPECT_EQ(doublet_count(), doublets_once);
    expect_continuous(shift);
    for (size_t k = 0; k < once.size(); ++k)
      EXPECT_NEAR(field_head_dp(1, position_query(shift + probes[k])), once[k], 1.0e-4) << k;
  }
}

// A line-sink along a zone side, or ending on it where the aquifer is the
// same on both sides, cuts nothing; one across a side cuts it once.
TEST_F(LinesinkZoneSides, OnlyALineAcrossAChangeOfTheAquiferCutsTheSide) {
  solve(model({0, 0}, ""));
  const int plain = doublet_count();
  struct Case {
    const char* name;
    const char* lines;
    int extra;
  };
  const Case cases[] = {
      {"along the side", "LINE\nHEAD\n0 50 0 350 25\nRETU\n", 0},
      {"along a part of the side", "LINE\nGIVE\n0 -50 0 150 0.5\nRETU\n", 0},
      {"through a corner", "LINE\nHEAD\n-100 -100 100 100 25\nRETU\n", 0},
      // A millimetre from the corner: a piece that short would have its
      // control points all but on each other.
      {"a millimetre from a corner", "LINE\nHEAD\n-100 -99.999 100 100.001 25\nRETU\n", 0},
      {"two line-sinks a millimetre apart", "LINE\nHEAD\n-100 200 100 200 25\n-100 200.001 100 200.001 25\nRETU\n", 1},
      {"across", "LINE\nHEAD\n-100 200 100 200 25\nRETU\n", 1},
      {"across two sides", "LINE\nHEAD\n-100 200 500 200 25\nRETU\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_all();
    solve(model({0, 0}, c.lines));
    EXPECT_EQ(doublet_count(), plain + c.extra);
  }
  // Where the aquifer does not change across the side, nothing is cut.
  reset_all();
  const std::string same = "AQUI\nPERM 10\nTHIC 20\nBASE 0\nPOLY\nINPU Z1\n0 0\n400 0\n400 400\n0 400\nRETURN\n"
                           "PERM 200 200 10\nRETU\nREFE\n-3000 0 30\nRETU\n";
  solve(same);
  const int unchanged = doublet_count();
  reset_all();
  solve(same + "LINE\nHEAD\n-100 200 100 200 25\nRETU\n");
  EXPECT_EQ(doublet_count(), unchanged);
}

// More places than the list holds: the message, and the sides are cut at
// those it holds; nothing runs over.
TEST_F(LinesinkZoneSides, MorePlacesThanTheListHoldsAreSaid) {
  // Seventy line-sinks across a zone whose north side is a saw of 96 teeth:
  // about 97 places each.
  std::string lines = "LINE\nGIVE\n";
  for (int k = 0; k < 70; ++k) {
    const std::string y = std::to_string(150 + 10 * k);
    lines += "-100 " + y + " 1100 " + y + " 0.001\n";
  }
  lines += "RETU\n";
  std::string zone = "AQUI\nPERM 10\nTHIC 20\nBASE 0\nPOLY\nINPU SAW\n0 0\n1000 0\n";
  for (int k = 0; k <= 97; ++k) zone += std::to_string(1000 - k * 1000.0 / 97) + (k % 2 ? " 900\n" : " 100\n");
  zone += "RETURN\nPERM 500 50 2\nRETU\n";
  const std::string out = core_run(lines + zone);
  EXPECT_NE(out.find("+++MORE THAN  6000 PLACES WHERE LINE ELEMENTS CROSS ZONE SIDES"), std::string::npos) << out;
  EXPECT_NE(out.find("IN LAYER   1; THE SIDES ARE CUT AT THE FIRST  6000 ONLY+++"), std::string::npos);
  EXPECT_GT(doublet_count(), 100);
  EXPECT_LE(doublet_count(), kDoubletCapacity);
  // The core goes on.
  EXPECT_NE(core_run("LINE\nRETU\n").find("LINE"), std::string::npos);
}

}  // namespace
