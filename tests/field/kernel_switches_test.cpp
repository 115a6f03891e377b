// Every place where a field kernel changes from one form to another (a
// near form to a far series, a series to a shorter one, a closed form to a
// corner's, one superblock box to the next): the head and the discharge a
// hair either side of it differ by no more than single precision leaves
// there (support/switch_jump.h).  Each family names its places through its
// own module (curvi/curvi_switches.h, varel/varel_switches.h,
// arel/arel_switches.h, linesinks/linesink_switches.h,
// warel/bessel_switches.h, solve/superblock_switches.h); a double-root
// element has one form everywhere (a Laurent series in its circle plane)
// and no place.  The models lie at map coordinates (x near 500,000, y near
// 6,000,000), where single precision holds a position to a few hundredths
// of a millimetre of the model's origin.
#include <functional>
#include <sstream>
#include <utility>

#include "arel/arel_switches.h"
#include "curvi/curvi_switches.h"
#include "curvi/curvi_tables.h"
#include "framework/elements_fixture.h"
#include "linesinks/linesink_switches.h"
#include "positions/model_origin.h"
#include "solve/superblock.h"
#include "solve/superblock_switches.h"
#include "support/switch_jump.h"
#include "varel/varel_switches.h"
#include "warel/bessel_switches.h"
#include "warel/bessel_wells.h"

namespace {

constexpr double kX0 = 500000.0, kY0 = 6000000.0;

std::string at(double x, double y) {
  std::ostringstream s;
  s.precision(12);
  s << kX0 + x << " " << kY0 + y;
  return s.str();
}

const std::string kAquifer =
    "AQUI\nPERM 100\nTHIC 10\nBASE 0\nRETU\nGIVE\nUNIF 0.1 30\nRETU\nREFE\n" + at(3000.0, 0.0) + " 100\nRETU\n";

// A straight string along y = 0 from x = -a to a: tips and elements of
// `length`, DOF 2, of `kind` with its boundary values.
std::string straight_string(double a, double length, const std::string& kind, const std::string& values) {
  std::string s = "STRING\nINPUT s\nTIP\n" + at(-a, 0.0) + "\n" + at(-a + length, 0.0) + "\n";
  for (double x = -a + length; x < a - length - 1e-9; x += length)
    s += "CU\n" + at(x + 0.5 * length, 0.0) + "\n" + at(x + length, 0.0) + "\n";
  return s + "TIP\n" + at(a, 0.0) + "\nRETURN\nRETURN\nCURE\nSTRI s\nDOF 2\n" + kind + "\nBOUNDARY\n" + at(-a, 0.0) + " " +
         values + "\nRETURN\nRETURN\n";
}

struct SwitchCase {
  const char* name;
  std::function<std::string()> model;
  // The places of the case, in model coordinates.
  std::function<std::vector<SwitchPlace>()> places;
  // Lines (map coordinates, from the model's origin) whose points the
  // probes keep `keep_off` metres off: an element's own line, where its
  // field jumps by design.
  std::vector<std::pair<PointDp, PointDp>> lines;
  double keep_off = 0.5;
  int samples = 24;
};

std::ostream& operator<<(std::ostream& os, const SwitchCase& c) { return os << c.name; }

template <typename F>
std::vector<SwitchPlace> gather(int n, F places_of, int capacity = 64) {
  std::vector<SwitchPlace> all;
  for (int k = 1; k <= n; ++k) {
    std::vector<SwitchPlace> p(static_cast<size_t>(capacity));
    p.resize(static_cast<size_t>(places_of(k, p.data(), capacity)));
    all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}

double distance_to(PointDp z, PointDp a, PointDp b) {
  const PointDp d = b - a;
  const double t = std::clamp(((z - a) * std::conj(d)).real() / std::norm(d), 0.0, 1.0);
  return std::abs(z - (a + t * d));
}

const std::vector<std::pair<PointDp, PointDp>> kWallLine = {{{-500.0, 0.0}, {500.0, 0.0}}};

std::vector<SwitchCase> cases() {
  std::vector<SwitchCase> c;
  // An impermeable wall across the flow, elements of 12.5 m: the switch
  // circle of an element in its middle and of a tip (at 1.3 half-chords
  // and 30 terms the discharge stepped by 4e5 times the floor).
  c.push_back({"curvilinear elements and tips of a wall",
               [] { return kAquifer + straight_string(500.0, 12.5, "IMPE", "1") + "SOLV\n"; },
               [] {
                 const int first = curvi_get_string_first_element(1), n = curvi_get_string_element_count(1);
                 std::vector<SwitchPlace> p;
                 for (const int e : {first + n / 2, first, first + n - 1}) {
                   SwitchPlace place[1];
                   if (curvi_switch_places(e, place, 1) == 1) p.push_back(place[0]);
                 }
                 return p;
               },
               kWallLine, 0.5, 24});
  // Where the far series of a regular element and of a tip drop terms.
  c.push_back({"curvilinear far series dropping terms",
               [] { return kAquifer + straight_string(500.0, 25.0, "IMPE", "1") + "SOLV\n"; },
               [] {
                 std::vector<SwitchPlace> p;
                 const int first = curvi_get_string_first_element(1), n = curvi_get_string_element_count(1);
                 for (const int e : {first + n / 2, first}) {
                   SwitchPlace place[kCurviFarTerms];
                   const int count = curvi_switch_places(e, place, kCurviFarTerms);
                   for (const int k : {1, 5, 15}) {
                     if (k < count) p.push_back(place[k]);
                   }
                 }
                 return p;
               },
               kWallLine, 0.5, 16});
  // A river of head 40 of arcs and straight elements.
  c.push_back({"curvilinear arcs of a river",
               [] {
                 return kAquifer + "STRING\nINPUT r\nTIP\n" + at(-300.0, 0.0) + "\n" + at(-200.0, 0.0) + "\nCU\n" +
                        at(-150.0, 30.0) + "\n" + at(-100.0, 0.0) + "\nCU\n" + at(-50.0, 0.0) + "\n" + at(0.0, 0.0) +
                        "\nCU\n" + at(50.0, -25.0) + "\n" + at(100.0, 0.0) + "\nTIP\n" + at(200.0, 0.0) +
                        "\nRETURN\nRETURN\nCURE\nSTRI r\nDOF 3\nHEAD\nBOUNDARY\n" + at(-300.0, 0.0) +
                        " 99 1\nRETURN\nRETURN\nSOLV\n";
               },
               [] {
                 std::vector<SwitchPlace> p;
                 const int first = curvi_get_string_first_element(1);
                 for (int e = first; e < first + curvi_get_string_element_count(1); ++e) {
                   SwitchPlace place[1];
                   if (curvi_switch_places(e, place, 1) == 1) p.push_back(place[0]);
                 }
                 return p;
               },
               {{{-300.0, 0.0}, {-200.0, 0.0}}, {{-200.0, 0.0}, {-150.0, 30.0}}, {{-150.0, 30.0}, {-100.0, 0.0}},
                {{-100.0, 0.0}, {0.0, 0.0}}, {{0.0, 0.0}, {50.0, -25.0}}, {{50.0, -25.0}, {100.0, 0.0}},
                {{100.0, 0.0}, {200.0, 0.0}}},
               8.0, 24});
  // Three varels of a contour, in either mode (with the far radius of 1.2
  // and 13 terms of the constant side the discharge stepped by up to 3e3
  // times the floor).
  for (const bool exact : {false, true}) {
    c.push_back({exact ? "varel sides, exact mode" : "varel sides, approximate mode",
                 [exact] {
                   return kAquifer + "POLY\nINPU A\n" + at(0, 0) + "\n" + at(100, 0) + "\n" + at(100, 80) + "\n" +
                          at(0, 80) + "\nRETU\nVARE\n" + (exact ? "EXAC\n" : "") + "POLY A\nGIVE\n" + at(20, 20) +
                          " 0.001\n" + at(70, 50) + " 0.002\n" + at(50, 30) + " 0.0015\nRETU\nSOLV\n";
                 },
                 [] { return gather(1, varel_switch_places); },
                 {{{0, 0}, {100, 0}}, {{100, 0}, {100, 80}}, {{100, 80}, {0, 80}}, {{0, 80}, {0, 0}}}, 0.5, 24});
  }
  // An area element: its potential's far series, its corners (moved along
  // +x by the tolerance, the discharge stepped by 2.7e4 times the floor).
  c.push_back({"area element",
               [] {
                 return kAquifer + "AREL\nGIVE\n" + at(0, 0) + " " + at(100, 0) + " " + at(100, 80) + " " + at(0, 80) +
                        " 0.001\nRETU\nSOLV\n";
               },
               [] {
                 std::vector<SwitchPlace> p = gather(1, arel_switch_places);
                 p.resize(5);  // the far circle and the corners
                 return p;
               },
               {}, 0.0, 24});
  // Area elements in superblock boxes, summed by parts: the sides' series
  // (eight terms at |Z| = 3 stepped the discharge by 65 times the floor).
  c.push_back({"area elements in superblock boxes",
               [] {
                 std::string s = kAquifer + "AREL\nGIVE\n";
                 for (int k = 0; k < 9; ++k) {
                   const double x = 50 + 300 * (k % 3), y = 50 + 300 * (k / 3);
                   s += at(x, y) + " " + at(x + 80, y) + " " + at(x + 80, y + 60) + " " + at(x, y + 60) + " 0.001\n";
                 }
                 return s + "RETU\nSUPE\nBWIN " + at(0, 0) + " " + at(1000, 1000) + "\nXBOX 5\nON\nRETU\nSOLV\n";
               },
               [] {
                 EXPECT_TRUE(sblock_in_use());
                 std::vector<SwitchPlace> p = gather(2, arel_switch_places);
                 std::vector<SwitchPlace> sides;
                 for (size_t k = 0; k < p.size(); ++k)
                   if (k % 9 >= 5) sides.push_back(p[k]);
                 return sides;
               },
               {}, 0.0, 24});
  c.push_back({"line-sink ends",
               [] { return kAquifer + "LINESINK\nGIVE\n" + at(0, 0) + " " + at(100, 30) + " 0.1\nRETU\nSOLV\n"; },
               [] { return gather(1, linesink_switch_places); },
               {}, 0.0, 16});
  // A Bessel well in a boundary of 12 corners (the dilogarithm of the term
  // factor's series stepped the discharge by 178 times the floor where the
  // far series takes over).
  c.push_back({"Bessel well",
               [] {
                 std::string s = kAquifer + "WARE\nMANU\nLAMB 100\nBOUN\n";
                 for (int k = 0; k < 12; ++k) {
                   const PointDp c = std::polar(150.0, 2.0 * M_PI * k / 12);
                   s += at(500.0 + c.real(), 500.0 + c.imag()) + "\n";
                 }
                 return s + "GIVE\n" + at(520, 480) + " 10 0.5\nRETU\nRETU\nSOLV\n";
               },
               [] {
                 EXPECT_EQ(bessel_well_count(), 1);
                 return gather(1, bessel_switch_places, 128);
               },
               {}, 0.0, 16});
  // Wells and line-sinks summed by superblocks of 5 by 5 boxes.
  c.push_back({"superblock box borders and the window's edge",
               [] {
                 std::ostringstream s;
                 s.precision(10);
                 s << kAquifer << "WELL\nGIVE\n";
                 for (int k = 0; k < 15; ++k)
                   s << at(1000 * (0.5 + 0.45 * std::sin(1.3 * k + 0.2)), 1000 * (0.5 + 0.45 * std::cos(2.1 * k))) << " "
                     << 5 + k % 7 << " 0.3\n";
                 for (int k = 0; k < 30; ++k)
                   s << at(3000 * std::sin(0.7 * k) + 500, 3000 * std::cos(0.7 * k) + 500) << " 20 0.3\n";
                 s << "RETU\nLINESINK\nGIVE\n";
                 for (int k = 0; k < 12; ++k) {
                   const double x = 1000 * (0.5 + 0.4 * std::sin(0.9 * k + 1)), y = 1000 * (0.5 + 0.4 * std::cos(1.7 * k));
                   s << at(x, y) << " " << at(x + 30, y + 20) << " 0.1\n";
                 }
                 s << "RETU\nSUPE\nBWIN " << at(0, 0) << " " << at(1000, 1000) << "\nXBOX 5\nON\nRETU\nSOLV\n";
                 return s.str();
               },
               [] {
                 EXPECT_TRUE(sblock_in_use());
                 std::vector<SwitchPlace> p(16);
                 p.resize(static_cast<size_t>(sblock_switch_places(p.data(), 16)));
                 return p;
               },
               {}, 0.0, 24});
  return c;
}

class KernelSwitches : public ElementsTest, public ::testing::WithParamInterface<SwitchCase> {};

}  // namespace

TEST_P(KernelSwitches, TheFieldStepsByLessThanSinglePrecisionHolds) {
  const SwitchCase& c = GetParam();
  const std::string out = core_run(c.model());
  ASSERT_EQ(first_error_line(out), "") << out;
  std::vector<std::pair<PointDp, PointDp>> lines;
  for (const auto& [a, b] : c.lines)
    lines.emplace_back(position_query(PointDp(kX0, kY0) + a), position_query(PointDp(kX0, kY0) + b));
  auto skip = [&](PointDp z) {
    for (const auto& [a, b] : lines)
      if (distance_to(z, a, b) < c.keep_off) return true;
    return false;
  };
  const std::vector<SwitchPlace> places = c.places();
  ASSERT_FALSE(places.empty());
  double head = 0.0, discharge = 0.0;
  for (size_t k = 0; k < places.size(); ++k) {
    const SwitchJump j = switch_jump(1, places[k], c.samples, skip);
    ASSERT_GT(j.probed, 0) << "place " << k;
    EXPECT_LT(j.head_over, 1.0) << "place " << k << ": the head steps by " << j.head_share << " of it at "
                                << j.head_at << ", the floor " << j.head_floor;
    EXPECT_LT(j.discharge_over, 1.0) << "place " << k << ": the discharge steps by " << j.discharge_share
                                     << " of it at " << j.discharge_at << ", the floor " << j.discharge_floor;
    head = std::max(head, j.head_over);
    discharge = std::max(discharge, j.discharge_over);
  }
  RecordProperty("steps_over_floor", std::to_string(head) + " / " + std::to_string(discharge));
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, KernelSwitches, ::testing::ValuesIn(cases()));
