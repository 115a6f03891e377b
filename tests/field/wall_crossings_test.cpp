// Walls that other elements cross or cover.  An impermeable double-root
// wall holds by the flow across it (the difference of the stream function
// between its first end and each control point); a leaky wall (resistance
// 1e9, all but impermeable) and a curvilinear impermeable wall hold by the
// discharge across them at their control points.  Every family whose
// element lines can cross a wall crosses each kind of wall in layer 1 and in
// layer 2 of a two-layer aquifer, and every family whose field has no
// stream function covers each kind.  The references are those of the issue:
// a head line-sink crossing the same wall (for the crossing families) and
// the leaky and the curvilinear walls (for the covering ones): the normal
// discharge at the wall's check points, and the most that crosses the wall
// just beside it (0.05 either side, from 1 to 10 from the crossing and
// along the rest of the wall), is no larger than twice the reference's
// there, with a floor of 1e-3 of the ambient flow for the flow beside it.
// (The largest of them lies where the fit swings between the control
// points; taken at one place, two fits that swing differently were
// compared at a node of the one and a crest of the other.)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "curvi/curvi_geometry.h"
#include "curvi/curvi_steps.h"
#include "curvi/curvi_tables.h"
#include "droot/droot.h"
#include "framework/elements_fixture.h"
#include "framework/field.h"
#include "framework/wall_passing.h"
#include "positions/model_origin.h"
#include "registry/dispatch.h"
#include "support/scratch_files.h"

namespace {

using WallCrossings = ElementsTest;

// The wall from (20, -100) to (-20, 100); the crossing lines cross it near
// y = 40, where it is at 70 % of its length.
const PointDp kW1(20.0, -100.0), kW2(-20.0, 100.0);
// Where the line of the crossing families crosses the wall: y = 40 + x/20
// meets x = 20 - 40 t, y = -100 + 200 t at t = 141/202.
const double kCrossingAt = 141.0 / 202.0;

// The layers the tables run in; the sanitizers' build, for which each solve
// takes several times as long, runs layer 2 alone.
#if defined(TAVRO_ADDRESS_SANITIZER)
constexpr int kLayers[] = {2};
#else
constexpr int kLayers[] = {1, 2};
#endif

// Layer 1: k 10, 20 thick on a base at 10, a uniform flow of 0.5 at 30
// degrees; layer 2 (of two, or of three for the well-area elements): k 8,
// 12 thick on a base at -20, a uniform flow of 0.3 at 60 degrees.  A
// reference head in every layer far upstream.
// The heads given to the crossing elements lie a few metres off the
// ambient head where they cross the wall (about 53.5 in layer 1, 55 in
// layer 2).
double ambient(int layer) { return layer == 1 ? 0.5 : 0.3; }
std::string head(int layer) { return layer == 1 ? "55" : "52"; }

std::string aquifer(int layers) {
  std::string s = "AQUI\nPERM 10\nTHIC 20\nBASE 10\nPORO 0.3\n";
  if (layers >= 2) s += "LAYE 2\nPERM 8\nTHIC 12\nBASE -20\nPORO 0.3\n";
  if (layers >= 3) s += "LAYE 3\nPERM 8\nTHIC 12\nBASE -50\nPORO 0.3\n";
  s += "LAYE 1\nRETU\nGIVE\nUNIF 0.5 30\n";
  for (int l = 2; l <= layers; ++l) s += "LAYE " + std::to_string(l) + "\nUNIF 0.3 60\n";
  s += "LAYE 1\nRETU\nREFE\n";
  for (int l = 1; l <= layers; ++l) s += "LAYE " + std::to_string(l) + "\n-3000 0 60\n";
  return s + "LAYE 1\nRETU\n";
}

std::string layer_word(int layer) { return "LAYE " + std::to_string(layer) + "\n"; }

// A string through the points: straight TIP segments at its ends and CU
// segments between (`tips` false: CU segments only).
std::string string_of(const std::string& key, const std::vector<PointDp>& p, bool tips = true) {
  auto line = [](PointDp z) { return xy(z) + "\n"; };
  std::string s = "STRING\nINPUT " + key + "\n";
  const size_t n = p.size();
  size_t first = 0;
  if (tips) {
    s += "TIP\n" + line(p[0]) + line(p[1]);
    first = 1;
  } else {
    s += "CU\n" + line(p[0]) + line(0.5 * (p[0] + p[1])) + line(p[1]);
    first = 1;
  }
  const size_t last = tips ? n - 2 : n - 1;
  for (size_t i = first; i < last; ++i) s += "CU\n" + line(0.5 * (p[i] + p[i + 1])) + line(p[i + 1]);
  if (tips) s += "TIP\n" + line(p[n - 1]);
  return s + "RETURN\nRETURN\n";
}

std::string cure(const std::string& key, const std::string& kind, const std::string& boundary, int layer) {
  return "CURE\n" + layer_word(layer) + "STRI " + key + "\nDOF 3\n" + kind + "\nBOUNDARY\n" + boundary +
         "\nRETURN\nRETURN\n";
}

// The crossing line from (-200, 30) to (200, 50) as a string.
const std::vector<PointDp> kLine = {{-200, 30}, {-150, 32.5}, {-50, 37.5}, {50, 42.5}, {150, 47.5}, {200, 50}};
std::string line_string(const std::string& kind, const std::string& boundary, int layer) {
  const bool tips = kind != "RESI" && kind != "LDIS";
  return string_of("s", kLine, tips) + cure("s", kind, boundary, layer);
}

const char* const kSquare = "POLY\nINPU P\n-60 20\n60 20\n60 70\n-60 70\nRETU\n";  // across the wall
const char* const kBig = "POLY\nINPU B\n-150 -150\n150 -150\n150 150\n-150 150\nRETU\n";  // around it

std::string varels(int layer, const char* polygon, const char* kind, const char* points) {
  return "VARE\n" + layer_word(layer) + "EXAC\nPOLY " + polygon + "\n" + kind + "\n" + points + "RETU\n";
}

std::string warels(int layer, const char* polygon_points, const char* well) {
  return std::string("POLY\nINPU Z\n") + polygon_points + "RETURN\nWARE\n" + layer_word(layer) + "POLY Z\nWELL\n" +
         well + "\nRESI 100\nBOUN " + std::to_string(layer) + "\nRETU\nRETU\n";
}

struct Family {
  const char* name;
  std::function<std::string(int layer)> elements;
  int layers = 2;  // the aquifer's layers when the case is in layer 2
  bool layer2 = true;
  const char* solve = "SOLV\n";
};

const Family kHeadLinesink = {"head line-sink",
                              [](int l) { return "LINE\n" + layer_word(l) + "HEAD\n-200 30 200 50 " + head(l) + "\nRETU\n"; }};

// Every family whose element lines can cross a wall.
const std::vector<Family> kCrossing = {
    {"given line-sink", [](int l) { return "LINE\n" + layer_word(l) + "GIVE\n-200 30 200 50 0.05\nRETU\n"; }},
    {"resistance line-sink",
     [](int l) { return "LINE\n" + layer_word(l) + "RESI\n-200 30 200 50 2 " + head(l) + " 1\nRETU\n"; }},
    {"canal", [](int l) { return "DROO\n" + layer_word(l) + "CANA\n-200 30 200 50 " + head(l) + " 5\nRETU\n"; }},
    {"canal entered back", [](int l) { return "DROO\n" + layer_word(l) + "CANA\n200 50 -200 30 " + head(l) + " 5\nRETU\n"; }},
    {"drain", [](int l) { return "DROO\n" + layer_word(l) + "DRAI\n-200 30 200 50 5\nRETU\n"; }},
    {"crack", [](int l) { return "DROO\n" + layer_word(l) + "CRAC\n-200 30 200 50 5000 0.1 0.3 5\nRETU\n"; }},
    {"head string", [](int l) { return line_string("HEAD", "-200 30 " + head(l) + " 1\n200 50 " + head(l) + " 1", l); }},
    {"given string", [](int l) { return line_string("GIVE", "-200 30 0.05 1\n200 50 0.05 1", l); }},
    {"resistance string", [](int l) { return line_string("RESI", "-200 30 2 " + head(l) + " 1", l); }},
    {"left-discharge string", [](int l) { return line_string("LDIS", "-200 30 0.05 1", l); }},
    {"drain string", [](int l) { return line_string("DRAI", "-200 30 1", l); }},
    {"crack string", [](int l) { return line_string("CRAC", "-200 30 5000 1 0.3", l); }},
    {"given area element",
     [](int l) { return "AREL\n" + layer_word(l) + "GIVE\n-60 20 60 20 60 70 -60 70 0.001\nRETU\n"; }},
    {"resistance area element",
     [](int l) { return "AREL\n" + layer_word(l) + "RESI\n-60 20 60 20 60 70 -60 70 10 " + head(l) + "\nRETU\n"; }},
    {"given varels", [](int l) { return kSquare + varels(l, "P", "GIVE", "-30 30 0.001\n30 40 0.002\n0 60 0.0015\n"); }},
    {"resistance varels",
     [](int l) {
       const std::string h = head(l);
       return kSquare + varels(l, "P", "RESI", ("-30 30 100 " + h + "\n30 40 100 " + h + "\n0 60 100 " + h + "\n").c_str());
     }},
    {"storage varels",
     [](int l) {
       return kSquare + std::string("NSTE 3\nTSTE 0.1\n") +
              varels(l, "P", "STOR",
                     "-30 30\n0.1 0\n0.1 5e-4\n0.1 5e-4\n0.1 5e-4\n30 50\n0.1 0\n0.1 5e-4\n0.1 5e-4\n0.1 5e-4\n");
     },
     2, true, "SOLV\nTSOL 0.0001 20\n"},
    {"well-area elements",
     [](int l) { return warels(l, "-60 20\n60 20\n60 70\n-60 70\n", "30 45 100 0.3"); }, 3},
};

// Every family whose field has no stream function, over the wall.
const std::vector<Family> kCovering = {
    {"rain", [](int) { return std::string("GIVE\nRAIN 0.001 -100 0 1 1\nRETU\n"); }, 2, false},
    {"pond", [](int) { return std::string("GIVE\nPOND\n-60 0 250 0.001\nRETU\n"); }, 2, false},
    {"transient well",
     [](int l) { return "WELL\n" + layer_word(l) + "TWEL\n60 0\n100 0.2 0 0.1\nRETU\nTIME 10\n"; }},
    // A given well whose cut crosses the wall beside it.
    {"transient and given wells",
     [](int l) {
       return "WELL\n" + layer_word(l) + "GIVE\n30 60 50 0.2\nTWEL\n60 0\n100 0.2 0 0.1\nRETU\nTIME 10\n";
     }},
    {"Bessel well",
     [](int l) {
       return "WARE\nMANU\n" + layer_word(l) + "LAMB 100\nBOUN\n-150 -150\n150 -150\n150 150\n-150 150\nGIVE\n"
              "60 0 100 0.2\nRETU\nRETU\n";
     }},
    {"area element",
     [](int l) { return "AREL\n" + layer_word(l) + "GIVE\n-150 -150 150 -150 150 150 -150 150 0.001\nRETU\n"; }},
    {"given varels", [](int l) { return kBig + varels(l, "B", "GIVE", "-60 -60 0.001\n60 -60 0.002\n0 80 0.0015\n"); }},
    {"resistance varels",
     [](int l) {
       const std::string h = head(l);
       return kBig + varels(l, "B", "RESI", ("-60 -60 100 " + h + "\n60 -60 100 " + h + "\n0 80 100 " + h + "\n").c_str());
     }},
    {"well-area elements",
     [](int l) { return warels(l, "-150 -150\n150 -150\n150 150\n-150 150\n", "60 0 100 0.3"); }, 3},
};

enum class Wall { impermeable, leaky, curvilinear };
const Wall kWalls[] = {Wall::impermeable, Wall::leaky, Wall::curvilinear};
const char* wall_name(Wall w) {
  return w == Wall::impermeable ? "impermeable wall" : w == Wall::leaky ? "leaky wall" : "curvilinear wall";
}

std::string wall_of(Wall w, int layer) {
  switch (w) {
    case Wall::impermeable: return "DROO\n" + layer_word(layer) + "IMPE\n20 -100 -20 100 9\nRETU\n";
    case Wall::leaky: return "DROO\n" + layer_word(layer) + "LEAK\n20 -100 -20 100 1e9 1 0.3 9\nRETU\n";
    default:
      return string_of("w", {{20, -100}, {15, -75}, {5, -25}, {-5, 25}, {-15, 75}, {-20, 100}}) +
             cure("w", "IMPE", "20 -100 3", layer);
  }
}

// The numbers on the lines after `heading` up to the next prompt.
std::vector<std::vector<double>> rows_after(const std::string& out, const std::string& heading) {
  std::vector<std::vector<double>> rows;
  const size_t at = out.find(heading);
  if (at == std::string::npos) return rows;
  const std::string part = out.substr(at, out.find("\\\\\\", at) - at);
  const std::regex number(R"([-+]?\d\.\d+E[-+]\d\d)");
  size_t p = part.find('\n');
  while (p != std::string::npos && p + 1 < part.size()) {
    const size_t e = part.find('\n', p + 1);
    const std::string line = part.substr(p + 1, e == std::string::npos ? std::string::npos : e - p - 1);
    std::vector<double> values;
    for (std::sregex_iterator it(line.begin(), line.end(), number), end; it != end; ++it)
      values.push_back(std::stod(it->str()));
    if (!values.empty()) rows.push_back(values);
    p = e;
  }
  return rows;
}

struct Figures {
  double check = 0.0;          // the largest |QN| at the wall's check points
  // The most that crosses the wall 0.05 either side of it, every 0.5: from
  // 1 to 10 from where the crossing families' line crosses it, and along
  // the rest of it (5 and more from its ends).
  std::vector<double> beside;
  std::string output;
};

// The discharge across the wall (towards its left) at z in the layer.
double across(int layer, PointDp z) {
  const PointDp u = (kW2 - kW1) / std::abs(kW2 - kW1);
  const PointDp w = field_discharge_dp(layer, z);
  return u.real() * -w.imag() - u.imag() * w.real();
}

Figures figures(const Family& f, Wall w, int layer) {
  core_reset();
  core_output_take();
  const int layers = layer == 1 ? 1 : f.layers;
  std::string check;
  if (w == Wall::curvilinear)
    check = "CHECK\n" + layer_word(layer) + "CURE\n" + layer_word(layer) + "RANG IMPE 1\nCONT\nRETU\nRETU\n";
  else
    check = "CHECK\n" + layer_word(layer) + "DROO\n" + layer_word(layer) + "RANG " +
            (w == Wall::impermeable ? "IMPE" : "LEAK") + " 1\nCONT\nRETU\nRETU\n";
  Figures r;
  r.output = core_run(aquifer(layers) + f.elements(layer) + wall_of(w, layer) + f.solve + check);
  if (w == Wall::impermeable) {
    for (const auto& row : rows_after(r.output, "CONTROL: DROOT FOR IMPERMEABLE WALL"))
      if (row.size() == 1) r.check = std::max(r.check, std::abs(row[0]));
  } else if (w == Wall::curvilinear) {
    for (const auto& row : rows_after(r.output, "CONTROL: CURVILINEAR IMPERMEABLE WALL"))
      if (row.size() == 3) r.check = std::max(r.check, std::abs(row[2]));
  } else {
    // The leaky wall's check compares potentials: the flow across at its
    // control points, less what passes the resistance (nothing, at 1e9).
    for (int n = 1; n <= droot_count(); ++n) {
      if (droot_element(n).kind != kDrootLeakyWall) continue;
      PointDp points[kDrootMaxUnknowns + 1];
      for (int j = 1; j <= droot_control_points(n, points); ++j)
        r.check = std::max(r.check, std::abs(across(layer, points[j])));
    }
  }
  const PointDp left = (kW2 - kW1) / std::abs(kW2 - kW1) * PointDp(0.0, 1.0);
  const double length = std::abs(kW2 - kW1), crossing = kCrossingAt * length;
  r.beside = {0.0, 0.0};
  for (double s = 5.0; s <= length - 5.0; s += 0.5) {
    const double from = std::fabs(s - crossing);
    if (from < 1.0) continue;
    double& most = r.beside[from <= 10.0 ? 0 : 1];
    for (const double side : {0.05, -0.05})
      most = std::max(most, std::fabs(across(layer, kW1 + (s / length) * (kW2 - kW1) + side * left)));
  }
  return r;
}

// Whether `f` stays within twice the reference's figures.
void expect_within(const Figures& f, const Figures& reference, int layer, bool check_points) {
  const double floor = 1.0e-3 * ambient(layer);
  if (check_points) {
    EXPECT_LE(f.check, 2.0 * reference.check + 1.0e-5 * ambient(layer));
  }
  ASSERT_EQ(f.beside.size(), reference.beside.size());
  for (size_t k = 0; k < f.beside.size(); ++k)
    EXPECT_LE(std::abs(f.beside[k]), 2.0 * std::abs(reference.beside[k]) + floor) << "beside " << k;
}

TEST_F(WallCrossings, EveryFamilyCrossingEveryWallInLayersOneAndTwo) {
  for (const int layer : kLayers) {
    for (const Wall w : kWalls) {
      const Figures reference = figures(kHeadLinesink, w, layer);
      ASSERT_GT(reference.check, 0.0) << reference.output;
      for (const Family& f : kCrossing) {
        SCOPED_TRACE(std::string(f.name) + " across a " + wall_name(w) + " in layer " + std::to_string(layer));
        expect_within(figures(f, w, layer), reference, layer, true);
      }
    }
  }
}

TEST_F(WallCrossings, EveryFieldWithoutAStreamFunctionOverEveryWallInLayersOneAndTwo) {
  for (const int layer : kLayers) {
    for (const Family& f : kCovering) {
      if (layer == 2 && !f.layer2) continue;
      // The references: the leaky and the curvilinear walls in the field.
      const Figures leaky = figures(f, Wall::leaky, layer), curvi = figures(f, Wall::curvilinear, layer);
      Figures reference = leaky;
      for (size_t k = 0; k < reference.beside.size(); ++k)
        reference.beside[k] = std::max(std::abs(leaky.beside[k]), std::abs(curvi.beside[k]));
      SCOPED_TRACE(std::string(f.name) + " over an impermeable wall in layer " + std::to_string(layer));
      const Figures wall = figures(f, Wall::impermeable, layer);
      expect_within(wall, reference, layer, false);
    }
  }
}

}  // namespace

namespace {

// A wall across the side of a zone where the conductivity changes
// fivefold: the potential jump across the wall has to change in the same
// ratio at the side, and the zone side's doublet strength across the wall.
// A double-root wall, with poles or without, takes that step (the next
// tests); so does a curvilinear wall that the side crosses between its
// nodes, or on a node, at a zone vertex or corner too.  Where a curvilinear
// wall cannot step (more crossings of one element than it steps at, a tip
// crossed near its free end or twice) the solve names the wall and the
// point.  A side across it, a zone vertex on it, a zone corner on it; no
// message for a zone of the same conductivity or a wall inside the zone.
struct ZoneCase {
  const char* name;
  const char* polygon;
  PointDp z1, z2;
  const char* conductivity;  // null: the layer's own
};

const ZoneCase kZoneCases[] = {
    {"side across", "0 0\n400 0\n400 400\n0 400\n", {-100, 200}, {100, 200}, "2"},
    {"vertex on it", "0 0\n400 0\n400 400\n0 400\n0 200\n", {-100, 200}, {100, 200}, "2"},
    {"corner on it", "0 0\n400 0\n400 400\n0 400\n", {-50, -50}, {50, 50}, "2"},
    {"same conductivity", "0 0\n400 0\n400 400\n0 400\n", {-100, 200}, {100, 200}, nullptr},
    {"inside", "0 0\n400 0\n400 400\n0 400\n", {100, 200}, {300, 200}, "2"},
};

std::string zone_model(const ZoneCase& c, int layer, const std::string& wall) {
  return aquifer(layer) + "POLY\nINPU Z\n" + c.polygon + "RETU\nAQUI\n" + layer_word(layer) + "POLY Z\nPERM 200 200 " +
         (c.conductivity ? c.conductivity : layer == 1 ? "10" : "8") + "\nLAYE 1\nRETU\n" + wall + "SOLV\n";
}

std::string droot_wall(const ZoneCase& c, int layer, Wall w, const char* poles = "") {
  return "DROO\n" + layer_word(layer) + poles + (w == Wall::impermeable ? "IMPE\n" : "LEAK\n") + xy(c.z1) + " " +
         xy(c.z2) + (w == Wall::impermeable ? " 9" : " 1e9 1 0.3 9") + "\nRETU\n";
}

// The solve's message that curvilinear wall 1 of the layer crosses a zone
// side at the point (its X,Y line) where it cannot step.
std::string curvi_named(int layer, const char* point) {
  return "+++CURVILINEAR WALL   1 IN LAYER   " + std::to_string(layer) + " CROSSES A ZONE SIDE AT\n" + point +
         "\n   ITS POTENTIAL JUMP CANNOT CHANGE THERE: WATER PASSES THE WALL NEAR IT;\n   A NODE OF THE STRING ON "
         "THE SIDE LETS ITS JUMP CHANGE THERE+++\n";
}

TEST_F(WallCrossings, TheSolveNamesAWallThatAZoneSideCrosses) {
  for (const int layer : kLayers) {
    for (const Wall w : kWalls) {
      for (const ZoneCase& c : kZoneCases) {
        SCOPED_TRACE(std::string(c.name) + ", " + wall_name(w) + " in layer " + std::to_string(layer));
        reset_all();
        std::string wall;
        if (w == Wall::curvilinear) {
          std::vector<PointDp> p;
          for (const double t : {0.0, 0.125, 0.375, 0.625, 0.875, 1.0}) p.push_back(c.z1 + t * (c.z2 - c.z1));
          wall = string_of("w", p) + cure("w", "IMPE", xy(c.z1) + " 3", layer);
        } else {
          // With or without poles a double-root wall takes the step, and
          // nothing is said.
          for (const char* poles : {"", "POLE 2 1\n"}) {
            reset_all();
            const std::string stepped = core_run(zone_model(c, layer, droot_wall(c, layer, w, poles)));
            EXPECT_EQ(stepped.find("CROSSES A ZONE SIDE"), std::string::npos) << stepped;
          }
          continue;
        }
        const std::string out = core_run(zone_model(c, layer, wall));
        EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
      }
    }
    // Five zones 10 wide whose sides cross one straight element ten times,
    // more than an element steps at: named at the first crossing.
    SCOPED_TRACE("ten crossings in layer " + std::to_string(layer));
    reset_all();
    std::string strips;
    for (const char* key : {"A", "B", "C", "D", "E"}) {
      const double x = 20.0 * (*key - 'A');
      strips += "POLY\nINPU " + std::string(key) + "\n" + xy({x, 0}) + "\n" + xy({x + 10, 0}) + "\n" +
                xy({x + 10, 400}) + "\n" + xy({x, 400}) + "\nRETU\nAQUI\n" + layer_word(layer) + "POLY " + key +
                "\nPERM " + xy({x + 5, 200}) + " 2\nLAYE 1\nRETU\n";
    }
    const std::string crossed =
        core_run(aquifer(layer) + strips +
                 string_of("w", {{-100, 200}, {-60, 200}, {-20, 200}, {100, 200}, {140, 200}}) +
                 cure("w", "IMPE", "-100 200 1", layer) + "SOLV\n");
    EXPECT_EQ(occurrences(crossed, curvi_named(layer, "   X,Y   0.00000E+00  2.00000E+02")), 1) << crossed;
    // A side that crosses a tip a tenth of it from its free end: named
    // there.
    reset_all();
    const std::string tip =
        core_run(aquifer(layer) + "POLY\nINPU Z\n90 0\n400 0\n400 400\n90 400\nRETU\nAQUI\n" + layer_word(layer) +
                 "POLY Z\nPERM 200 200 2\nLAYE 1\nRETU\n" +
                 string_of("w", {{-100, 200}, {-60, 200}, {-40, 200}, {0, 200}, {100, 200}}) +
                 cure("w", "IMPE", "-100 200 1", layer) + "SOLV\n");
    EXPECT_EQ(occurrences(tip, curvi_named(layer, "   X,Y   9.00000E+01  2.00000E+02")), 1) << tip;
    // A zone 10 wide whose two sides cross one tip (stepped at both, up to
    // 65 times the flow passes with three orders): named at the first.
    reset_all();
    const std::string twice =
        core_run(aquifer(layer) + "POLY\nINPU Z\n37.5 0\n47.5 0\n47.5 400\n37.5 400\nRETU\nAQUI\n" +
                 layer_word(layer) + "POLY Z\nPERM 42 200 2\nLAYE 1\nRETU\n" +
                 string_of("w", {{-100, 200}, {-75, 200}, {-17, 200}, {100, 200}}) +
                 cure("w", "IMPE", "-100 200 1", layer) + "SOLV\n");
    EXPECT_EQ(occurrences(twice, curvi_named(layer, "   X,Y   3.75000E+01  2.00000E+02")), 1) << twice;
  }
}

// A model of `layers` layers with the square zone (0 0, 400 0, 400 400,
// 0 400) about o of conductivity k in `layer`, the flow against a wall along
// y = 200 (UNIF at 90 degrees in layer 1 and 2), the reference far west of
// o, and `wall`: solved.
// The model with the reference heads of its layers (aquifer()) moved by o.
std::string at_origin(std::string model, int layers, PointDp o) {
  for (int k = 0; k < layers; ++k) model.replace(model.find("-3000 0 60"), 10, xy(o + PointDp(-3000, 0)) + " 60");
  return model;
}

std::string square_zone_model(int layers, int layer, PointDp o, const std::string& k, const std::string& wall) {
  std::string model = aquifer(layers) + "POLY\nINPU Z\n" + xy(o) + "\n" + xy(o + PointDp(400, 0)) + "\n" +
                      xy(o + PointDp(400, 400)) + "\n" + xy(o + PointDp(0, 400)) + "\nRETU\nAQUI\n" +
                      layer_word(layer) + "POLY Z\nPERM " + xy(o + PointDp(200, 200)) + " " + k + "\nLAYE 1\nRETU\n" +
                      wall + "SOLV\n";
  model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
  if (layers >= 2) model.replace(model.find("UNIF 0.3 60"), 11, "UNIF 0.3 90");
  return at_origin(model, layers, o);
}

// The nodes of a wall through c at `degrees` to the x axis's normal (90:
// along it) at the distances ts along it; u its direction, left its normal.
std::vector<PointDp> wall_nodes(PointDp c, double degrees, const std::vector<double>& ts, PointDp& u, PointDp& left) {
  u = std::polar(1.0, (90.0 - degrees) * 3.14159265358979323846 / 180.0);
  left = u * PointDp(0.0, 1.0);
  std::vector<PointDp> nodes;
  for (const double t : ts) nodes.push_back(c + t * u);
  return nodes;
}

// The head on either side of the zone side, 0.05 off it, at `at` (on the
// side) in the layer: their difference.
double head_gap(int layer, PointDp at, PointDp off) {
  return std::abs(field_head_dp(layer, at + off) - field_head_dp(layer, at - off));
}

// The flow across a line at z in the layer towards its normal `normal` (a
// unit vector): Re(normal W), W = Qx - i Qy the complex discharge.
double flow_across(int layer, PointDp z, PointDp normal) {
  const PointDp q = field_discharge_dp(layer, z);
  return normal.real() * q.real() - normal.imag() * q.imag();
}

// A double-root wall across the zone side holds, without poles and with
// two poles or three (the inner one with a real and an imaginary part),
// because its jump steps at the side (a wall without the step lets up to
// the whole flow against it pass 1 from the crossing, and its heads lie
// 0.4 apart across the side): the flow across it 0.05 either side, a
// quarter of its length from the crossing on both sides and 10, 5 and 1
// from it, is within 1 % of the ambient flow where the side crosses it
// square, and within a fifth of it where a zone corner lies on it (the
// corner's field is singular there).  The head stays continuous across the
// zone side on either bank, 1 and 10 from the wall.  The check's point at
// the crossing is moved off it, and QN at the check's points is within 1 %
// of the ambient flow.
TEST_F(WallCrossings, ADoubleRootWallAcrossAZoneSideHolds) {
  for (const int layer : kLayers) {
    for (const Wall w : {Wall::impermeable, Wall::leaky}) {
      for (const char* poles : {"", "POLE 2 1\n", "POLE 3 1\n"}) {
        for (int k = 0; k < 3; ++k) {
          const ZoneCase& c = kZoneCases[k];
          const bool corner = k == 2;
          SCOPED_TRACE(std::string(c.name) + ", " + wall_name(w) + (*poles ? " with poles" : "") + " in layer " +
                       std::to_string(layer));
          reset_all();
          const std::string check = w == Wall::impermeable ? "CHECK\n" + layer_word(layer) + "DROO\n" +
                                                                 layer_word(layer) + "RANG IMPE 1\nCONT\nRETU\nRETU\n"
                                                           : std::string();
          const std::string out = core_run(zone_model(c, layer, droot_wall(c, layer, w, poles)) + check);
          EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
          if (w == Wall::impermeable && !corner) {
            // The check's points: the one at the crossing (the middle of the
            // wall) moved a fiftieth of the spacing towards z1, and QN at all
            // of them within 1 % of the ambient flow.
            const auto rows = rows_after(out, "CONTROL: DROOT FOR IMPERMEABLE WALL");
            ASSERT_EQ(rows.size(), 18u) << out;
            const double spacing = 0.998 * std::abs(c.z2 - c.z1) / 8.0;
            EXPECT_NEAR(rows[8][0], -0.02 * spacing, 1.0e-3) << out;
            for (size_t r = 1; r < rows.size(); r += 2) EXPECT_LE(std::abs(rows[r][0]), 0.01 * ambient(layer)) << r;
          }
          const double length = std::abs(c.z2 - c.z1);
          const PointDp u = (c.z2 - c.z1) / length, left = u * PointDp(0.0, 1.0);
          const PointDp crossing = corner ? PointDp(0.0, 0.0) : PointDp(0.0, 200.0);
          const double bound = (corner ? 0.2 : 0.01) * ambient(layer);
          for (const double s : {-0.25 * length, -10.0, -5.0, -1.0, 1.0, 5.0, 10.0, 0.25 * length}) {
            for (const double side : {0.05, -0.05}) {
              const PointDp z = crossing + s * u + side * left;
              const double across = flow_across(layer, z, left);
              EXPECT_LE(std::abs(across), bound) << "at " << s << " from the crossing, " << side << " beside";
            }
          }
          for (const double d : {1.0, 10.0}) {
            if (corner) {
              EXPECT_LE(head_gap(layer, PointDp(d, 0.0), PointDp(0.0, 0.05)), 1.0e-2) << d;
              EXPECT_LE(head_gap(layer, PointDp(0.0, d), PointDp(0.05, 0.0)), 1.0e-2) << d;
            } else {
              for (const double bank : {-d, d})
                EXPECT_LE(head_gap(layer, crossing + PointDp(0.0, bank), PointDp(0.05, 0.0)), 5.0e-3) << bank;
            }
          }
        }
      }
    }
  }
}

// The potential jump of every unknown of a wall steps at the zone side in
// the ratio of the transmissivities: for a wall from k 10 into the zone of
// k 2, the jump of each unknown (polynomial terms, the real parts of the
// outer poles, the real and imaginary parts of an inner pole) just beyond
// the crossing is a fifth of that just before it, with poles as without.
// The jump is 2 Im F_j on the upper half of the circle, a hair outside it.
TEST_F(WallCrossings, TheJumpOfEachUnknownOfAWallStepsAtTheZoneSide) {
  for (const char* poles : {"", "POLE 2 1\n", "POLE 3 1\n", "POLE 2 2\n"}) {
    SCOPED_TRACE(*poles ? poles : "no poles");
    reset_all();
    const ZoneCase& c = kZoneCases[0];
    const std::string out = core_run(zone_model(c, 1, droot_wall(c, 1, Wall::impermeable, poles)));
    ASSERT_EQ(droot_count(), 1) << out;
    const DrootElement& el = droot_element(1);
    EXPECT_EQ(el.npole, *poles ? poles[5] - '0' : 0);
    ASSERT_EQ(droot_step_count(1), 1) << out;
    const double phi = droot_step(1, 1).phi;
    EXPECT_NEAR(phi, 0.5 * 3.14159265358979323846, 1.0e-6);
    const double rad = 1.000001 * droot_radius();
    auto jump = [&](int j, double p) {
      PointSp Z(static_cast<float>(rad * std::cos(p)), static_cast<float>(rad * std::sin(p)));
      return 2.0 * CFDRDL(0, 1, j, PointSp(), el.z1, el.z2, Z, 1).imag();
    };
    for (int j = 1; j <= el.ncp; ++j) {
      const double before = jump(j, phi + 1.0e-4), after = jump(j, phi - 1.0e-4);
      double scale = 0.0;
      for (int i = 1; i < 32; ++i) scale = std::max(scale, std::abs(jump(j, i * 3.14159265358979323846 / 32.0)));
      EXPECT_NEAR(after, 0.2 * before, 1.0e-2 * scale) << "unknown " << j << " of " << el.ncp;
    }
  }
}

// The head and the discharge in layer 1 either side of a wall along y = 200,
// 1 and 5 from its crossing of the zone side x = 0.
std::vector<PointDp> values_beside_crossing() {
  std::vector<PointDp> v;
  for (const double s : {-5.0, -1.0, 1.0, 5.0})
    for (const double side : {0.05, -0.05}) {
      const PointDp z(s, 200.0 + side);
      v.push_back(PointDp(field_head_dp(1, z), 0.0));
      v.push_back(field_discharge_dp(1, z));
    }
  return v;
}

// A solution file of a model whose wall with poles crosses a zone side
// gives, read back, the same heads and discharges beside the wall near the
// crossing: the wall's steps are built again from the zones read.
TEST_F(WallCrossings, AWallWithPolesAcrossAZoneSideReadsBackWithItsSteps) {
  const ScratchFiles files("tavro_wall_poles_");
  const ZoneCase& c = kZoneCases[0];
  const std::string out = core_run(zone_model(c, 1, droot_wall(c, 1, Wall::leaky, "POLE 3 1\n")));
  ASSERT_EQ(droot_step_count(1), 1) << out;
  const std::vector<PointDp> before = values_beside_crossing();
  const std::string saved = files.save("wall_poles.sol");
  ASSERT_NE(saved.find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos) << saved;
  field_reset_all();
  ASSERT_EQ(droot_step_count(1), 0);
  const std::string read = files.read("wall_poles.sol");
  ASSERT_NE(read.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << read;
  EXPECT_EQ(read.find("+++"), std::string::npos) << read;
  EXPECT_EQ(droot_step_count(1), 1);
  EXPECT_EQ(values_beside_crossing(), before);
}

// A wall that passes a zone corner a hair off it (here 0.5 mm and 2 mm,
// about 1e-6 and 5e-6 of the side's length) crosses the side right beside
// the corner.  A side cut there would leave a piece a millimetre long
// whose control points lie on the next side's, and the solve would be
// refused ("CONFLICTING BOUNDARY CONDITIONS") or the doublets' iteration
// stall at a maximum error of 12.  The crossing is taken at the corner: the solve
// converges, the wall takes its step without a message, and the head stays
// continuous across both sides 10 from the corner.
TEST_F(WallCrossings, AWallPassingAZoneCornerAHairOffItIsTakenToCrossAtTheCorner) {
  for (const double off : {5.0e-4, 2.0e-3}) {
    SCOPED_TRACE("the wall " + std::to_string(off) + " off the corner");
    reset_all();
    const ZoneCase c = {"near the corner", "0 0\n400 0\n400 400\n0 400\n", {-50.0, -50.0 + off}, {50.0, 50.0 + off},
                        "2"};
    const std::string out = core_run(zone_model(c, 1, droot_wall(c, 1, Wall::impermeable)));
    EXPECT_EQ(out.find("CONFLICTING"), std::string::npos) << out;
    EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
    // The last pass's maximum error against the accuracy.
    const std::regex line(R"(DOUBLET ITER:MAX ER,AV ER,ACC\s+(\S+)\s+\S+\s+(\S+))");
    double error = -1.0, accuracy = 0.0;
    for (auto m = std::sregex_iterator(out.begin(), out.end(), line); m != std::sregex_iterator(); ++m) {
      error = std::stod((*m)[1]);
      accuracy = std::stod((*m)[2]);
    }
    ASSERT_GE(error, 0.0) << out;
    EXPECT_LT(error, accuracy) << out;
    EXPECT_LE(head_gap(1, PointDp(10.0, 0.0), PointDp(0.0, 0.05)), 1.0e-2);
    EXPECT_LE(head_gap(1, PointDp(0.0, 10.0), PointDp(0.05, 0.0)), 1.0e-2);
  }
}

}  // namespace

namespace {

// The flow across the wall's line without the wall, from the field: the
// difference of the stream function with the cuts' jumps and, at every
// family's places, the discharge integrated (field_flow_across), against the
// discharge across the line integrated on 400 panels of 8 Gauss points.
// Without the places the stream function misses what the crossing lines take
// in and what the areas take from the layer.
double integrated_flow(int layer, PointDp a, PointDp b) {
  static const double kNode[4] = {0.183434642495649805, 0.525532409916328986, 0.796666477413626740,
                                  0.960289856497536232};
  static const double kWeight[4] = {0.362683783378361983, 0.313706645877887287, 0.222381034453374471,
                                    0.101228536290376259};
  constexpr int kPanels = 400;
  const PointDp d = b - a, unit = d / std::abs(d);
  double sum = 0.0;
  for (int p = 0; p < kPanels; ++p) {
    const double mid = (p + 0.5) / kPanels, half = 0.5 / kPanels;
    for (int k = 0; k < 4; ++k) {
      for (const double sign : {-1.0, 1.0}) {
        const PointDp w = field_discharge_direct_dp(layer, a + (mid + sign * half * kNode[k]) * d);
        sum += kWeight[k] * half * -(w * unit).imag();
      }
    }
  }
  return sum * std::abs(d);
}

TEST_F(WallCrossings, TheFieldCountsTheFlowAcrossEveryFamilysLinesAndAreas) {
  std::vector<const Family*> families;
  for (const Family& f : kCrossing) families.push_back(&f);
  for (const Family& f : kCovering) families.push_back(&f);
  for (const Family* f : families) {
    SCOPED_TRACE(f->name);
    reset_all();
    const std::string out = core_run(aquifer(f->layers == 3 ? 3 : 1) + f->elements(1) + f->solve);
    const double flow = field_flow_across(1, kW1, kW2);
    const double reference = integrated_flow(1, kW1, kW2);
    const double stream = field_omega_direct_dp(1, kW2).imag() - field_omega_direct_dp(1, kW1).imag() +
                          field_psi_cut(1, kW1, kW2);
    const double tolerance = 1.0e-4 * ambient(1) * std::abs(kW2 - kW1);
    EXPECT_NEAR(flow, reference, tolerance) << out;
    // The line-sinks' stream function counts their flow with their cuts;
    // every other family's misses some of it here.
    if (std::string(f->name).find("line-sink") == std::string::npos) {
      EXPECT_GT(std::abs(stream - reference), 10.0 * tolerance);
    }
  }
}

}  // namespace

namespace {

// The flow past a double-root wall of 9 terms and 200 m that crosses the
// side x = 0 of the zone of k 2 in k 10 at (0, 200), at an angle to it,
// 0.05 either side of it, 1 to 20 m from the crossing on both sides, in
// the uniform flow of 0.5 against it.  Where the side goes straight through
// the crossing its doublets' slopes are held even about it: square, the
// flow past stays below 1e-3 of the flow against it (5.7e-3 without the
// even slopes); at 60 and 45 degrees the field is singular at the crossing
// (the head goes as r^0.83 and r^0.78 on one bank) and 1.2e-2 and 7.5e-2
// pass.  Through a zone's corner 0.13 of the flow passes (0.11 with the
// wall's points evenly spaced).  A wall with two poles holds as well as
// one without: square 8.2e-4 of the flow, at 60 degrees 1.1e-2, also at
// map coordinates (without a step its poles let 1.08 and 0.89 pass 1 from
// the crossing).  Away from the
// crossing every one of them holds within 5e-2 of the ambient flow
// (through the corner 4.1e-2 3 m and more from it), and nothing is said:
// with its points evenly spaced the wall would pass 0.23 times that flow
// 10 m from its end through the corner, with poles at 60 degrees 0.12
// there, and be named.
TEST_F(WallCrossings, TheFlowPastAWallNearItsCrossingAtEachAngle) {
  struct Angle {
    double degrees;  // between the wall and the side; 0: through the corner
    double bound;    // of the flow against the wall
    const char* poles = "";
    PointDp origin{};  // of the whole model
  };
  const char* const kPoles = "CONT 9\nPOLE 2 1\n";
  for (const Angle a : {Angle{90.0, 1.0e-3}, Angle{60.0, 2.0e-2}, Angle{45.0, 8.0e-2}, Angle{0.0, 0.2},
                        Angle{90.0, 1.0e-3, kPoles}, Angle{60.0, 2.0e-2, kPoles},
                        Angle{60.0, 2.0e-2, kPoles, PointDp(500000.0, 6000000.0)}}) {
    SCOPED_TRACE(std::to_string(a.degrees) + (*a.poles ? " with poles" : "") + " at " + xy(a.origin));
    reset_all();
    const bool corner = a.degrees == 0.0;
    const PointDp c = corner ? PointDp(0.0, 0.0) : PointDp(0.0, 200.0);
    const PointDp u = std::polar(1.0, (corner ? 45.0 : 90.0 - a.degrees) * 3.14159265358979323846 / 180.0);
    const PointDp left = u * PointDp(0.0, 1.0);
    const PointDp o = a.origin;
    std::string model = aquifer(1) + "POLY\nINPU Z\n" + xy(o) + "\n" + xy(o + PointDp(400, 0)) + "\n" +
                        xy(o + PointDp(400, 400)) + "\n" + xy(o + PointDp(0, 400)) +
                        "\nRETU\nAQUI\nPOLY Z\nPERM " + xy(o + PointDp(200, 200)) + " 2\nRETU\n" + "DROO\n" + a.poles +
                        "IMPE\n" + xy(o + c - 100.0 * u) + " " + xy(o + c + 100.0 * u) + " 9\nRETU\nSOLV\n";
    model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
    const std::string out = core_run(at_origin(model, 1, o));
    ASSERT_EQ(first_error_line(without_passing(out)), "") << out;
    EXPECT_EQ(occurrences(out, "PASSES WATER BETWEEN CONTROL POINTS"), 0) << out;
    // Along the rest of the wall, 10 and more from its ends.
    for (double s = -90.0; s <= 90.0; s += 5.0) {
      if (std::fabs(s) <= 20.0) continue;
      for (const double side : {0.05, -0.05}) {
        const double across = flow_across(1, position_query(o + c + s * u + side * left), left);
        EXPECT_LE(std::abs(across), 5.0e-2 * 0.5) << "at " << s << " from the crossing, " << side << " beside";
      }
    }
    for (const double s : {-20.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0, 10.0, 20.0}) {
      for (const double side : {0.05, -0.05}) {
        const double across = flow_across(1, position_query(o + c + s * u + side * left), left);
        EXPECT_LE(std::abs(across), a.bound * 0.5) << "at " << s << " from the crossing, " << side << " beside";
      }
    }
  }
}

// A curvilinear wall whose node lies on the zone side steps there: the
// element after the node takes the node's value times the ratio of the
// transmissivities, and the side is cut at the node.  The wall (TIP ends,
// two CU elements meeting at the node) crosses the side x = 0 of the zone
// of k 2 at (0, 200); impermeable, or leaky of resistance 1e9; in layer 1
// and 2, square to the side and at 60 degrees, and at map coordinates.
// The flow past it 0.05 either side, 1 to 20 m from the crossing, as a
// share of the flow against it: square 9.4e-4 (the same wall in the
// aquifer without the zone: 9.0e-4; without the step 0.53), at 60 degrees
// 1.9e-2 (without the step 0.44), the singular field of a crossing at an
// angle (as for a double-root wall).  The heads either side of the zone
// side 1 and 10 m along it from the crossing agree within 1e-2 m, at 60
// degrees within 2.1e-2 m.
TEST_F(WallCrossings, ACurvilinearWallWithANodeOnTheZoneSideHolds) {
  struct Case {
    double degrees;
    const char* kind;  // IMPE or LEAK
    double bound;      // of the flow against the wall
    PointDp origin;
  };
  const Case cases[] = {
      {90.0, "IMPE", 2.0e-3, {}},
      {90.0, "LEAK", 2.0e-3, {}},
      {60.0, "IMPE", 4.0e-2, {}},
      {60.0, "LEAK", 4.0e-2, {}},
      {90.0, "IMPE", 2.0e-3, {500000.0, 6000000.0}},
      {60.0, "LEAK", 4.0e-2, {500000.0, 6000000.0}},
  };
  for (const int layer : kLayers) {
    for (const Case& a : cases) {
      SCOPED_TRACE(std::string(a.kind) + " at " + std::to_string(a.degrees) + " degrees in layer " +
                   std::to_string(layer) + " at " + xy(a.origin));
      reset_all();
      const PointDp o = a.origin, c(0.0, 200.0);
      const PointDp u = std::polar(1.0, (90.0 - a.degrees) * 3.14159265358979323846 / 180.0);
      const PointDp left = u * PointDp(0.0, 1.0);
      std::vector<PointDp> nodes;
      for (const double t : {-100.0, -60.0, 0.0, 60.0, 100.0}) nodes.push_back(o + c + t * u);
      const std::string boundary = xy(nodes.front()) + (std::string(a.kind) == "LEAK" ? " 1e9 1 0.3" : " 1");
      std::string model = aquifer(2) + "POLY\nINPU Z\n" + xy(o) + "\n" + xy(o + PointDp(400, 0)) + "\n" +
                          xy(o + PointDp(400, 400)) + "\n" + xy(o + PointDp(0, 400)) + "\nRETU\nAQUI\n" +
                          layer_word(layer) + "POLY Z\nPERM " + xy(o + PointDp(200, 200)) + " 2\nLAYE 1\nRETU\n" +
                          string_of("w", nodes) + cure("w", a.kind, boundary, layer) + "SOLV\n";
      // The ambient flow in both layers against the wall, the reference far
      // west.
      model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
      model.replace(model.find("UNIF 0.3 60"), 11, "UNIF 0.3 90");
      const std::string out = core_run(at_origin(model, 2, o));
      ASSERT_EQ(first_error_line(out), "") << out;
      EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
      for (const double s : {-20.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0, 10.0, 20.0}) {
        for (const double side : {0.05, -0.05}) {
          const double across = flow_across(layer, position_query(o + c + s * u + side * left), left);
          EXPECT_LE(std::abs(across), a.bound * ambient(layer)) << "at " << s << " from the crossing, " << side;
        }
      }
      for (const double bank : {-10.0, -1.0, 1.0, 10.0}) {
        const PointDp at = position_query(o + c + PointDp(0.0, bank));
        EXPECT_LE(head_gap(layer, at, PointDp(0.05, 0.0)), a.degrees == 90.0 ? 1.0e-2 : 3.0e-2) << bank;
      }
    }
  }
  // A node on a zone's corner steps there as on a side, the zone doublets
  // of both sides stepping at the corner, next to a tip too: the wall at
  // 45 degrees through the corner (0, 0), the flow of 0.5 against it.  The
  // field is singular at the corner: the flow past the wall 0.05 either
  // side, 1 to 40 from the corner, stays within 0.1 of the flow against it
  // into a zone five times less permeable (0.14 on a tip whose joint is the
  // corner, a metre from it), 0.25 into one five times more, most of it a
  // metre from the corner (without the step there, 17 to 25 times the flow
  // would pass).
  struct Corner {
    std::vector<double> nodes;  // along the wall from the corner
    const char* k;
    double bound;
  };
  const double d = std::sqrt(0.5);
  for (const Corner& a : {Corner{{-70.71, -42.43, 0.0, 42.43, 70.71}, "2", 0.1},
                          Corner{{-70.71, -42.43, 0.0, 42.43, 70.71}, "50", 0.25},
                          Corner{{-70.71, -42.43, -20.0, 0.0, 70.71}, "50", 0.25},
                          Corner{{-70.71, 0.0, 20.0, 42.43, 70.71}, "2", 0.15}}) {
    std::string where;
    for (const double t : a.nodes) where += " " + std::to_string(t);
    SCOPED_TRACE(std::string("a node on the corner, nodes at") + where + " into k " + a.k);
    reset_all();
    std::vector<PointDp> nodes;
    for (const double t : a.nodes) nodes.push_back(PointDp(d * t, d * t));
    std::string model =
        square_zone_model(1, 1, {}, a.k, string_of("w", nodes) + cure("w", "IMPE", xy(nodes.front()) + " 1", 1));
    model.replace(model.find("UNIF 0.5 90"), 11, "UNIF 0.5 135");
    const std::string out = core_run(model);
    ASSERT_EQ(first_error_line(without_passing(out)), "") << out;
    EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
    ASSERT_EQ(curvi_step_count(), 1);
    EXPECT_LT(std::abs(curvi_step(1).at), 1.0e-9);
    const PointDp u(d, d), left(-d, d);
    for (const double s : {-40.0, -20.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0, 10.0, 20.0, 40.0}) {
      for (const double side : {0.05, -0.05}) {
        const double across = flow_across(1, s * u + side * left, left);
        EXPECT_LE(std::abs(across), a.bound * 0.5) << "at " << s << " from the corner, " << side;
      }
    }
  }
}

// A node of a curvilinear wall on the zone side x = 0, or a hair off it,
// steps once, and next to a tip too: the element before a node that a tip
// follows takes the node's value over the ratio.  A node within the reach
// that puts a node onto a side (a millionth of the side's length) but off
// it by more than a millionth of its element steps once, at the node, not
// again at the element before it (stepping twice, with a side 1500 long and
// the node a millimetre into the zone, 4.3 times the flow against the wall
// passes; here the side is 400 long and the node 0.3 mm off), and a node on
// the side next to a tip steps (without the step 28 times the flow passes
// into a zone five times less permeable, 17 to 360 times into one five
// times more).  The flow past the wall 0.05 either side, 1 to 20 from the side, stays within
// 4e-2 of the flow against it with regular elements on both sides and
// within 6e-2 next to a tip (1.6e-1 for a tip 100 long in the more
// permeable zone, as coarse there as the tip is); nothing is said.
TEST_F(WallCrossings, ANodeOnAZoneSideOrAHairOffItStepsOnceBesideATipToo) {
  struct Case {
    std::vector<double> nodes;  // along the wall (y = 200) from the side
    const char* k;              // the zone's (the layer's: 10, layer 2: 8)
    int layer;
    PointDp origin;
    double bound;
  };
  const PointDp map(500000.0, 6000000.0);
  const Case cases[] = {
      {{-100.0, -60.0, -0.0003, 60.0, 100.0}, "2", 1, {}, 4.0e-2},
      {{-100.0, -60.0, 0.0003, 60.0, 100.0}, "2", 1, {}, 4.0e-2},
      {{-100.0, -60.0, 0.0003, 60.0, 100.0}, "50", 2, map, 4.0e-2},
      {{-100.0, -60.0, -40.0, 0.0, 100.0}, "2", 1, {}, 6.0e-2},
      {{-100.0, -60.0, -40.0, 0.0, 100.0}, "50", 1, {}, 0.16},
      {{-100.0, -60.0, -40.0, -0.0002, 100.0}, "2", 2, map, 6.0e-2},
      {{-100.0, -60.0, -40.0, 0.0003, 100.0}, "2", 1, {}, 6.0e-2},
      {{-100.0, 0.0, 40.0, 60.0, 100.0}, "2", 1, {}, 6.0e-2},
      {{-100.0, 0.0, 40.0, 60.0, 100.0}, "50", 2, map, 6.0e-2},
      {{-100.0, 0.0003, 40.0, 60.0, 100.0}, "50", 1, {}, 6.0e-2},
      {{-100.0, -0.0003, 40.0, 60.0, 100.0}, "2", 1, {}, 6.0e-2},
  };
  for (const Case& a : cases) {
    std::string where;
    for (const double t : a.nodes) where += " " + std::to_string(t);
    SCOPED_TRACE("nodes at" + where + ", k " + a.k + " in layer " + std::to_string(a.layer));
    reset_all();
    const PointDp o = a.origin, c(0.0, 200.0);
    std::vector<PointDp> nodes;
    for (const double t : a.nodes) nodes.push_back(o + c + PointDp(t, 0.0));
    const std::string out = core_run(square_zone_model(
        a.layer, a.layer, o, a.k, string_of("w", nodes) + cure("w", "IMPE", xy(nodes.front()) + " 1", a.layer)));
    ASSERT_EQ(first_error_line(out), "") << out;
    EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
    // One step, at the side.
    ASSERT_EQ(curvi_step_count(), 1);
    EXPECT_NEAR(curvi_step(1).at.real(), position_query(o + c).real(), 2.0e-3);
    for (const double s : {-20.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0, 10.0, 20.0}) {
      for (const double side : {0.05, -0.05}) {
        const PointDp q = field_discharge_dp(a.layer, position_query(o + c + PointDp(s, side)));
        EXPECT_LE(std::abs(q.imag()), a.bound * ambient(a.layer)) << "at " << s << " from the side, " << side;
      }
    }
    for (const double bank : {-10.0, -1.0, 1.0, 10.0})
      EXPECT_LE(head_gap(a.layer, position_query(o + c + PointDp(0.0, bank)), PointDp(0.05, 0.0)), 2.0e-2) << bank;
  }
}

// A string entered but not yet solved has no strength, and adds nothing to
// the field, even where a model made before the last reset left its
// numbers in the places of the coefficient pools that the new string's
// elements take (taken as the string's totals, those numbers would make
// the discharge beside it, in a uniform flow of 0.5, many times that).
TEST_F(WallCrossings, AStringEnteredButNotSolvedAddsNothingToTheField) {
  const std::vector<PointDp> nodes = {{-100, 200}, {-60, 200}, {-20, 200}, {40, 200}, {100, 200}};
  core_run(aquifer(1) + string_of("w", nodes) + cure("w", "IMPE", "-100 200 1", 1) + "SOLV\n");
  reset_all();
  const std::string out = core_run(aquifer(1) + string_of("w", nodes) + cure("w", "IMPE", "-100 200 1", 1));
  ASSERT_EQ(first_error_line(out), "") << out;
  for (const PointDp z : {PointDp(-80.0, 200.5), PointDp(0.0, 199.5), PointDp(90.0, 201.0), PointDp(-49.0, 0.0)}) {
    // The discharge as Qx - i Qy, the uniform flow's given in single
    // precision.
    const PointDp q = field_discharge_dp(1, z);
    EXPECT_NEAR(q.real(), 0.5 * std::cos(30.0 * 3.14159265358979323846 / 180.0), 1.0e-6) << z;
    EXPECT_NEAR(q.imag(), -0.5 * std::sin(30.0 * 3.14159265358979323846 / 180.0), 1.0e-6) << z;
  }
}

// A tip element of a curvilinear wall that the side x = 0 crosses between
// its nodes steps on the part between its free end and the crossing: its
// strength's value changes there in the ratio, its slope goes on, and the
// step falls to zero at the free end as the strength does (in the plane of
// the tip's square root the part is one segment, whose field is that of a
// straight element; a tip without the step lets 0.5 to 2.3 times the flow
// against it pass beside the crossing, the head jumping 0.4 to 0.9 m across
// the side).  Square, the flow past
// the wall 0.05 either side, 1 to 20 from the crossing, stays within 2e-2
// of the flow against it into a zone five times less permeable and within
// 0.1 into one five times more (the tip's own resolution there: 0.13 with
// no zone at all for a tip 180 long), at 60 degrees within 0.45 (the
// singular field of an angled crossing); the head across the side within
// 2e-2 m (at 60 degrees 3e-2).  End tips and start tips, crossed near the
// joint and half way, impermeable and leaky, layer 2 at map coordinates.
// (Within a fifth of the tip of its free end the step would pass more
// water than none: there the solve names the wall, as the naming test
// shows.)
TEST_F(WallCrossings, ATipElementCrossedBetweenItsNodesStepsBetweenTheCrossingAndItsFreeEnd) {
  struct Case {
    std::vector<double> nodes;  // along the wall from the side
    double degrees;
    const char* k;
    const char* kind;
    int layer;
    PointDp origin;
    double bound;
  };
  const PointDp map(500000.0, 6000000.0);
  const Case cases[] = {
      {{-100.0, -60.0, -40.0, -20.0, 100.0}, 90.0, "2", "IMPE", 1, {}, 2.0e-2},
      {{-100.0, -60.0, -40.0, -20.0, 100.0}, 90.0, "50", "IMPE", 1, {}, 0.1},
      {{-100.0, -60.0, -40.0, -5.0, 100.0}, 90.0, "2", "LEAK", 2, map, 2.0e-2},
      {{-100.0, -60.0, -40.0, -90.0 + 2.0, 100.0}, 90.0, "2", "IMPE", 1, {}, 2.0e-2},
      {{-100.0, 20.0, 40.0, 60.0, 100.0}, 90.0, "2", "IMPE", 1, {}, 4.0e-2},
      {{-100.0, 5.0, 40.0, 60.0, 100.0}, 90.0, "50", "IMPE", 2, map, 0.1},
      {{-100.0, -60.0, -40.0, -20.0, 100.0}, 60.0, "2", "IMPE", 1, {}, 0.1},
      {{-100.0, -60.0, -40.0, -20.0, 100.0}, 60.0, "50", "IMPE", 1, {}, 0.45},
  };
  for (const Case& a : cases) {
    std::string where;
    for (const double t : a.nodes) where += " " + std::to_string(t);
    SCOPED_TRACE(std::string(a.kind) + " with nodes at" + where + " at " + std::to_string(a.degrees) +
                 " degrees into k " + a.k + " in layer " + std::to_string(a.layer));
    reset_all();
    const PointDp o = a.origin, c(0.0, 200.0);
    PointDp u, left;
    const std::vector<PointDp> nodes = wall_nodes(o + c, a.degrees, a.nodes, u, left);
    const std::string boundary = xy(nodes.front()) + (std::string(a.kind) == "LEAK" ? " 1e9 1 0.3" : " 1");
    const std::string out =
        core_run(square_zone_model(a.layer, a.layer, o, a.k, string_of("w", nodes) + cure("w", a.kind, boundary, a.layer)));
    ASSERT_EQ(first_error_line(without_passing(out)), "") << out;
    EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
    ASSERT_EQ(curvi_step_count(), 1);
    const CurviStep& step = curvi_step(1);
    EXPECT_TRUE(step.tip);
    EXPECT_TRUE(curvi_get_element_tip(step.element));
    EXPECT_NEAR(step.at.real(), position_query(o + c).real(), 1.0e-6);
    const double against = ambient(a.layer) * std::fabs(left.imag());
    for (const double s : {-20.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0, 10.0, 20.0}) {
      for (const double side : {0.05, -0.05}) {
        const double across = flow_across(a.layer, position_query(o + c + s * u + side * left), left);
        EXPECT_LE(std::abs(across), a.bound * against) << "at " << s << " from the crossing, " << side;
      }
    }
    for (const double bank : {-10.0, -1.0, 1.0, 10.0}) {
      const PointDp at = position_query(o + c + PointDp(0.0, bank));
      EXPECT_LE(head_gap(a.layer, at, PointDp(0.05, 0.0)), a.degrees == 90.0 ? 2.0e-2 : 3.0e-2) << bank;
    }
  }
}

// The step of a tip crossed between its nodes, with the 12 orders of a
// wall: its strength has up to 32 coefficients in the root of chi, and the
// closed form of its field loses |w|^32 of its size to rounding (w that
// root over the crossing's).  Heads 1 cm apart on rings about the free end,
// out to where the step takes its far series and beyond it, change as a
// smooth field does: the second difference over 1 cm within 1e-6 m (with
// the closed form out to |w| = 3 it was metres at 300 m, 9 times the
// crossing's chi times the tip's length).  At map coordinates too.
TEST_F(WallCrossings, TheStepOfATipOfTwelveOrdersIsSmoothAllAroundIt) {
  const PointDp map(500000.0, 6000000.0);
  for (const PointDp o : {PointDp(), map}) {
    SCOPED_TRACE("the zone at " + xy(o));
    reset_all();
    const PointDp c(0.0, 200.0);
    PointDp u, left;
    const std::vector<PointDp> nodes = wall_nodes(o + c, 90.0, {-100.0, -60.0, -40.0, -20.0, 100.0}, u, left);
    std::string wall = cure("w", "IMPE", xy(nodes.front()) + " 1", 1);
    wall.replace(wall.find("DOF 3"), 5, "DOF 12");
    const std::string out = core_run(square_zone_model(1, 1, o, "2", string_of("w", nodes) + wall));
    ASSERT_EQ(first_error_line(without_passing(out)), "") << out;
    ASSERT_EQ(curvi_step_count(), 1);
    ASSERT_TRUE(curvi_step(1).tip);
    const PointDp free_end = nodes.back();
    for (const double r : {150.0, 300.0, 450.0, 600.0, 750.0, 900.0, 1100.0}) {
      for (int k = 0; k < 16; ++k) {
        const PointDp at = free_end + std::polar(r, (k + 0.5) * 3.14159265358979323846 / 8.0);
        const PointDp rel = at - o;
        // Not on the zone's sides, where the head kinks.
        if (std::fabs(rel.real()) < 1.0 || std::fabs(rel.real() - 400.0) < 1.0 || std::fabs(rel.imag()) < 1.0 ||
            std::fabs(rel.imag() - 400.0) < 1.0)
          continue;
        const PointDp step(0.01, 0.0);
        const double h0 = field_head_dp(1, position_query(at - step)), h1 = field_head_dp(1, position_query(at)),
                     h2 = field_head_dp(1, position_query(at + step));
        EXPECT_LE(std::fabs(h2 - 2.0 * h1 + h0), 1.0e-6) << "at " << r << " from the free end, ray " << k;
      }
    }
  }
}

// A string of two tips, the second crossed at an angle 37 from their joint
// (the layout of a generated model), holds wherever the crossing falls
// between the tip's control points: the crossing moved by quarter metres
// over 3 m along the wall.  The field is singular at an angled crossing,
// and the rows of the control points near it weigh as their distance from
// it on a tip as on a regular element (weighed in full, the one that falls
// nearest the crossing pulls the whole fit: 0.5 to 150 times the flow
// against the wall passes all along it, 2 to 100 from the crossing).  The flow across 0.05 either side, 2 to 100 from the
// crossing, on both tips: the bounds are twice the largest measured.
TEST_F(WallCrossings, ATipCrossedAtAnAngleHoldsWhereverTheCrossingFallsBetweenItsControlPoints) {
  struct Case {
    double degrees;
    const char* k;  // the zone's, about the tip's free end
    const char* kind;
    int layer;
    PointDp origin;
    double bound;  // of the flow against the wall
  };
  const PointDp map(500000.0, 6000000.0);
  const Case cases[] = {
      {60.0, "40", "IMPE", 1, {}, 0.4},  {60.0, "2.5", "LEAK", 2, map, 0.16},
      {45.0, "40", "IMPE", 1, {}, 0.9},  {45.0, "2.5", "IMPE", 1, {}, 0.5},
  };
  for (const Case& a : cases) {
    for (int i = 0; i <= 12; ++i) {
      const double d = 0.25 * i;
      SCOPED_TRACE(std::string(a.kind) + " at " + std::to_string(a.degrees) + " degrees into k " + a.k + " in layer " +
                   std::to_string(a.layer) + ", the nodes moved " + std::to_string(d));
      reset_all();
      const PointDp o = a.origin, c(0.0, 200.0);
      PointDp u, left;
      const std::vector<PointDp> nodes = wall_nodes(o + c, a.degrees, {-130.5 + d, -36.6 + d, 81.4 + d}, u, left);
      const std::string boundary = xy(nodes.front()) + (std::string(a.kind) == "LEAK" ? " 1e9 1 0.3" : " 1");
      const std::string out = core_run(
          square_zone_model(a.layer, a.layer, o, a.k, string_of("w", nodes) + cure("w", a.kind, boundary, a.layer)));
      ASSERT_EQ(first_error_line(without_passing(out)), "") << out;
      ASSERT_EQ(curvi_step_count(), 1);
      ASSERT_TRUE(curvi_step(1).tip);
      const double against = ambient(a.layer) * std::fabs(left.imag());
      for (const double s : {-100.0, -60.0, -30.0, -20.0, -10.0, -5.0, -2.0, 2.0, 5.0, 10.0, 20.0, 30.0, 60.0}) {
        if (std::fabs(s - (-36.6 + d)) < 1.0) continue;  // the joint
        for (const double side : {0.05, -0.05}) {
          const double across = flow_across(a.layer, position_query(o + c + s * u + side * left), left);
          EXPECT_LE(std::abs(across), a.bound * against) << "at " << s << " from the crossing, " << side;
        }
      }
    }
  }
}

// A leaky curvilinear wall of a resistance that lets water through (3 to
// 10 days, against the 1e9 of the other tables) across the side x = 0 of a
// zone of conductivity 2 in 10, square, between its nodes: the flow across
// it 0.05 either side, 2 to 30 from the crossing, is the head's drop over
// it times the thickness over the resistance, within 0.3 of the flow
// against the wall (measured: 0.12 to 0.17, the largest 2 m from the
// crossing, where the field is singular; the same walls without the zone
// 2e-3 to 9e-3).  Layouts where a control point falls on the crossing (its
// rows then hold a little before it, on the aquifer's side) or a metre or
// two from it: the point on the crossing takes the aquifer's conductivity,
// not the zone's, and the rows beside a square crossing weigh as their
// distance from it (weighed in full they let the fit swing, 1.1 to 3.7
// times the flow against the wall off the resistance's flow).
TEST_F(WallCrossings, ALeakyCurvilinearWallCrossedSquareHoldsItsResistance) {
  struct Case {
    std::vector<double> nodes;  // along the wall from the crossing
    int dof;
    double resistance;
  };
  const Case cases[] = {
      {{-95.0, -55.0, -15.0, 45.0, 105.0}, 3, 10.0},  // a control point on the crossing
      {{-100.0, -60.0, -20.0, 40.0, 100.0}, 3, 7.0},   // one a metre beyond it
      {{-100.0, -60.0, -20.0, 40.0, 100.0}, 3, 10.0},
      {{-105.0, -65.0, -25.0, 35.0, 95.0}, 2, 10.0},
      {{-103.0, -63.0, -23.0, 37.0, 97.0}, 5, 3.0},
  };
  for (const Case& a : cases) {
    SCOPED_TRACE("nodes from " + std::to_string(a.nodes.front()) + ", DOF " + std::to_string(a.dof) +
                 ", resistance " + std::to_string(a.resistance));
    reset_all();
    const PointDp c(0.0, 200.0);
    PointDp u, left;
    const std::vector<PointDp> nodes = wall_nodes(c, 90.0, a.nodes, u, left);
    std::string wall = string_of("w", nodes) +
                       cure("w", "LEAK", xy(nodes.front()) + " " + std::to_string(a.resistance) + " 1 0.3", 1);
    wall.replace(wall.find("DOF 3"), 5, "DOF " + std::to_string(a.dof));
    const std::string out = core_run(square_zone_model(1, 1, {}, "2", wall));
    ASSERT_EQ(first_error_line(without_passing(out)), "") << out;
    ASSERT_EQ(curvi_step_count(), 1);
    const double against = ambient(1);
    for (const double s : {-30.0, -20.0, -10.0, -5.0, -2.0, 2.0, 5.0, 10.0, 20.0, 30.0}) {
      const PointDp on = c + s * u;
      // Confined: the flow to the right is the thickness (20) times the
      // head's drop from left to right over the resistance.
      const double drop = field_head_dp(1, position_query(on + 0.05 * left)) - field_head_dp(1, position_query(on - 0.05 * left));
      const double expected = 20.0 * drop / a.resistance;
      for (const double side : {0.05, -0.05}) {
        const PointDp q = field_discharge_dp(1, position_query(on + side * left));
        const double right = left.imag() * q.imag() - left.real() * q.real();
        EXPECT_LE(std::abs(right - expected), 0.3 * against) << "at " << s << " from the crossing, " << side;
      }
    }
  }
}

// A curvilinear wall (straight CU elements) that the side x = 0 of a zone
// of conductivity 2 in an aquifer of 10 (layer 2: 8) crosses between two
// nodes steps there: the element's jump beyond the crossing changes in the
// ratio of the conductivities and meets the next node's value at its far
// node.  The flow against the wall is 0.5 (layer 2: 0.3); the flow across
// it 0.05 either side, 1 to 20 from the
// crossing, stays within the bounds of a wall with a node on the side
// (an element without the step lets up to 1.2 times the flow against the
// wall pass 1 from the crossing), and the head stays continuous across the zone side on either bank.  Square and
// at 60 degrees, impermeable and leaky (resistance 1e9), in layer 2, at
// map coordinates, and with the crossing a millimetre or 5 cm from a node
// (square, those layouts let 1.5e-2 of the flow pass without the zone:
// their bound is that of the layout).  A side through a control point of
// the element: the point's rows hold a fiftieth of the spacing of the
// element's control points before the crossing, where the terms that
// cancel at it are bounded (rows at the crossing itself leave the solve
// unconverged and 7 to 11 times the flow against the wall passing 1 to 20
// from the crossing).
TEST_F(WallCrossings, ACurvilinearWallCrossedBetweenItsNodesHolds) {
  struct Case {
    double degrees;
    const char* kind;  // IMPE or LEAK
    int layer;
    PointDp origin;
    std::vector<double> nodes;  // along the wall from the crossing
    double bound;               // of the flow against the wall
  };
  const PointDp map(500000.0, 6000000.0);
  const std::vector<double> between = {-100.0, -60.0, -20.0, 40.0, 100.0};
  const Case cases[] = {
      {90.0, "IMPE", 1, {}, between, 2.0e-3},
      {90.0, "LEAK", 1, {}, between, 2.0e-3},
      {60.0, "IMPE", 1, {}, between, 4.0e-2},
      {60.0, "LEAK", 2, {}, between, 4.0e-2},
      {90.0, "IMPE", 2, map, between, 2.0e-3},
      {60.0, "IMPE", 1, map, between, 4.0e-2},
      {90.0, "IMPE", 1, {}, {-100.0, -60.0, -20.0, 0.05, 100.0}, 2.0e-2},
      {90.0, "IMPE", 1, {}, {-100.0, -60.0, -0.001, 40.0, 100.0}, 2.0e-2},
      {60.0, "LEAK", 1, {}, {-100.0, -60.0, -0.05, 40.0, 100.0}, 4.0e-2},
      // The side through the element's control points, at 5, 25, 75 and 95 %
      // of its chord.
      {90.0, "IMPE", 1, {}, {-100.0, -70.0, -3.0, 57.0, 100.0}, 2.0e-3},
      {90.0, "LEAK", 1, {}, {-100.0, -70.0, -15.0, 45.0, 100.0}, 2.0e-3},
      {90.0, "IMPE", 2, map, {-100.0, -70.0, -45.0, 15.0, 100.0}, 4.0e-2},
      {90.0, "IMPE", 1, {}, {-100.0, -70.0, -57.0, 3.0, 100.0}, 4.0e-2},
  };
  for (const Case& a : cases) {
    SCOPED_TRACE(std::string(a.kind) + " at " + std::to_string(a.degrees) + " degrees in layer " +
                 std::to_string(a.layer) + " at " + xy(a.origin) + ", node " + std::to_string(a.nodes[3]));
    reset_all();
    const PointDp o = a.origin, c(0.0, 200.0);
    PointDp u, left;
    const std::vector<PointDp> nodes = wall_nodes(o + c, a.degrees, a.nodes, u, left);
    const std::string boundary = xy(nodes.front()) + (std::string(a.kind) == "LEAK" ? " 1e9 1 0.3" : " 1");
    const std::string out =
        core_run(square_zone_model(a.layer, a.layer, o, "2", string_of("w", nodes) + cure("w", a.kind, boundary, a.layer)));
    ASSERT_EQ(first_error_line(out), "") << out;
    EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
    ASSERT_EQ(curvi_step_count(), 1);
    EXPECT_EQ(curvi_step(1).node, 0);
    EXPECT_EQ(curvi_step(1).element, 3);
    // k 2 in the zone, 10 or 8 in the layer.
    EXPECT_NEAR(curvi_step(1).ratio, 2.0 / (a.layer == 1 ? 10.0 : 8.0), 1.0e-12);
    for (const double s : {-20.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0, 10.0, 20.0}) {
      for (const double side : {0.05, -0.05}) {
        const double across = flow_across(a.layer, position_query(o + c + s * u + side * left), left);
        EXPECT_LE(std::abs(across), a.bound * ambient(a.layer)) << "at " << s << " from the crossing, " << side;
      }
    }
    for (const double bank : {-10.0, -1.0, 1.0, 10.0}) {
      const PointDp at = position_query(o + c + PointDp(0.0, bank));
      EXPECT_LE(head_gap(a.layer, at, PointDp(0.05, 0.0)), a.degrees == 90.0 ? 1.0e-2 : 3.0e-2) << bank;
    }
    if (std::string(a.kind) == "IMPE" && a.origin == PointDp() && a.degrees == 90.0) {
      // The check's points as the rows': none at the crossing; the one
      // there (5 and 95 % of the chord: 10 points 6 apart) 0.12 before it,
      // where the normal discharge is as small as at the others.
      const std::string check = core_run("CHECK\nCURE\nRANG IMPE 1\nCONT\nRETU\nRETU\n");
      const auto rows = rows_after(check, "CONTROL: CURVILINEAR IMPERMEABLE WALL");
      ASSERT_GE(rows.size(), 40u) << check;
      const bool at_point = a.nodes[2] == -3.0 || a.nodes[2] == -57.0;
      int moved = 0;
      for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 3u) << check;
        EXPECT_GT(std::abs(row[0]), 1.0e-6) << check;
        if (std::abs(row[0] + 0.12) < 1.0e-4) ++moved;
        if (std::abs(row[0]) < 30.0) {
          EXPECT_LE(std::abs(row[2]), 1.0e-2 * ambient(a.layer)) << row[0];
        }
      }
      EXPECT_EQ(moved, at_point ? 1 : 0) << check;
    }
  }
}

// Wherever the side crosses the element of a curvilinear wall, and whether
// the zone is five times less or five times more permeable, the flow past
// the wall 0.05 either side, 1 to 40 from the crossing, stays small: the
// crossed element 60 long (the string's other nodes 100 and 70 before the
// crossing and 100 after it), crossed at a tenth to nine tenths of its
// chord.  Square, 6.5e-3 of the flow passes at nine tenths into the less
// permeable zone and 3.5e-2 into the more permeable one; at 60 degrees, at
// the worst place, 5.1e-2 and 0.14.  (A strength that holds the far node's
// value over the ratio, its step meeting the far node in a shape that bends
// the sharper the shorter the part beyond the crossing, lets 6.6e-2 and
// 0.52 pass square, 0.12 and 0.37 at 60 degrees.)
TEST_F(WallCrossings, ACurvilinearWallHoldsWhereverTheSideCrossesItsElement) {
  struct Bound {
    double degrees;
    const char* k;  // the zone's conductivity (the layer's: 10)
    double bound;   // of the flow against the wall
  };
  for (const Bound b : {Bound{90.0, "2", 1.0e-2}, Bound{90.0, "50", 5.0e-2}, Bound{60.0, "2", 7.0e-2},
                        Bound{60.0, "50", 0.2}}) {
    for (const double f : {0.1, 0.3, 0.5, 0.7, 0.9}) {
      SCOPED_TRACE(std::to_string(b.degrees) + " degrees into k " + b.k + ", crossed at " + std::to_string(f));
      reset_all();
      const PointDp c(0.0, 200.0);
      PointDp u, left;
      const std::vector<PointDp> nodes = wall_nodes(c, b.degrees, {-100.0, -70.0, -60.0 * f, 60.0 * (1.0 - f), 100.0}, u, left);
      const std::string out =
          core_run(square_zone_model(1, 1, {}, b.k, string_of("w", nodes) + cure("w", "IMPE", xy(nodes.front()) + " 1", 1)));
      ASSERT_EQ(first_error_line(out), "") << out;
      ASSERT_EQ(curvi_step_count(), 1);
      ASSERT_EQ(curvi_step(1).element, 3);
      const double against = 0.5 * std::fabs(left.imag());
      for (const double s : {-40.0, -20.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0, 10.0, 20.0, 40.0}) {
        for (const double side : {0.05, -0.05}) {
          const double across = flow_across(1, c + s * u + side * left, left);
          EXPECT_LE(std::abs(across), b.bound * against) << "at " << s << " from the crossing, " << side;
        }
      }
    }
  }
}

// A straight element of 89 m and twelve orders (between elements of 55 m
// and tips of 30 m, all of twelve orders) crossed square by a zone side of
// k 1.69 or 50 in k 10, in a uniform flow of 1 at 45 degrees, holds the
// flow across it within a twentieth of the flow against it from 0.5 m of
// its nodes to 1 m of the crossing, 0.05 either side of it, wherever along
// its chord the crossing falls.  The rows of the element's orders and
// their steps are all but dependent; taken by their normal equations,
// whose sums square their condition, the solve let up to a third of the
// flow against the wall pass at these crossings: 5.0e-2 / 3.4e-1 of it
// at 0.03 / 0.09 into k 1.69 (the solve naming the wall), 8.7e-2 /
// 9.0e-2 / 1.1e-1 / 7.4e-2 at 0.03 / 0.05 / 0.16 / 0.23 into k 50; the
// block's rows turned by reflections keep each below 2.5e-3.
TEST_F(WallCrossings, AStraightElementOfTwelveOrdersHoldsWhereverAlongItsChordASideCrossesIt) {
  struct Crossing {
    const char* k;
    double at;  // the fraction of the chord
  };
  for (const Crossing c : {Crossing{"1.69", 0.03}, Crossing{"1.69", 0.09}, Crossing{"1.69", 0.5}, Crossing{"50", 0.03},
                           Crossing{"50", 0.05}, Crossing{"50", 0.16}, Crossing{"50", 0.23}, Crossing{"50", 0.9}}) {
    SCOPED_TRACE(std::string("into k ") + c.k + ", crossed at " + std::to_string(c.at) + " of the chord");
    reset_all();
    const double x = 89.0 * c.at;
    const std::string zone = "AQUI\nPOLY\nINPU Z\n" + xy({x, -150.0}) + "\n" + xy({x, 150.0}) + "\n" +
                             xy({x + 300.0, 150.0}) + "\n" + xy({x + 300.0, -150.0}) + "\nRETURN\nPERM " +
                             xy({x + 150.0, 0.0}) + " " + c.k + "\nRETU\n";
    const std::string out = core_run(
        "AQUI\nPERM 10\nTHIC 20\nBASE 0\nPORO 0.3\nRETU\nGIVE\nUNIF 1 45\nRETU\nREFE\n-3000 0 60\nRETU\n" + zone +
        "STRING\nINPUT w\nTIP\n-85 0\n-55 0\nCU\n-27.5 0\n0 0\nCU\n44.5 0\n89 0\nCU\n116.5 0\n144 0\nTIP\n174 "
        "0\nRETURN\nRETURN\nCURE\nSTRI w\nDOF 12\nIMPE\nBOUNDARY\n-85 0 1\nRETURN\nRETURN\nSOLV\n");
    EXPECT_EQ(first_error_line(out), "") << out;
    ASSERT_EQ(curvi_step_count(), 1);
    const double against = std::sin(45.0 * 3.14159265358979323846 / 180.0);
    double most = 0.0, where = 0.0;
    for (double s = 0.5; s < 89.0; s += 0.5) {
      if (std::fabs(s - x) < 1.0) continue;
      for (const double side : {0.05, -0.05}) {
        const double across = std::fabs(flow_across(1, PointDp(s, side), PointDp(0.0, 1.0)));
        if (across > most) most = across, where = s;
      }
    }
    EXPECT_LE(most, 5.0e-2 * against) << "at " << where << " m along the element";
  }
}

// A string of arcs through the points: TIP elements at its ends and
// between them CU elements whose end tangents meet bulge[i] off the middle
// of their chords, to the left along the string.
std::string arc_string(const std::vector<PointDp>& p, const std::vector<double>& bulge) {
  std::string s = "STRING\nINPUT w\nTIP\n" + xy(p[0]) + "\n" + xy(p[1]) + "\n";
  for (size_t i = 1; i + 2 < p.size(); ++i) {
    const PointDp d = p[i + 1] - p[i];
    s += "CU\n" + xy(0.5 * (p[i] + p[i + 1]) + bulge[i] * PointDp(0.0, 1.0) * d / std::abs(d)) + "\n" +
         xy(p[i + 1]) + "\n";
  }
  return s + "TIP\n" + xy(p.back()) + "\nRETURN\nRETURN\n";
}

// An arc of a curvilinear wall that the side x = 0 of a zone crosses
// between its nodes steps there as a straight element does: the jump's
// step runs along the arc beyond the crossing.  The wall along y = 200,
// nodes at x = -100 and -75 and past the crossed arc 75 and 100; the flow
// of 0.5 (layer 2: 0.3) against it.  The flow across it 0.05 either side,
// from a tenth of the arc's parameter before the crossing to nine tenths
// of it, stays within 1e-2 of the flow against it, and the head across
// the zone side within 5e-3 on either bank (an arc without the step lets
// 1.1 times the flow against it pass into a zone five times less permeable,
// 1.7 times into one five times more).
// Arcs bulging either way, impermeable and leaky, the crossing at 5 % and
// at 92 % of the arc's chord, in layer 2 at map coordinates.
TEST_F(WallCrossings, ACurvedElementOfACurvilinearWallCrossedBetweenItsNodesHolds) {
  struct Case {
    double start, end;  // the crossed arc's nodes
    double bulge;
    const char* k;  // the zone's (the layer's: 10, layer 2: 8)
    const char* kind;
    int layer;
    PointDp origin;
  };
  const PointDp map(500000.0, 6000000.0);
  const Case cases[] = {
      {-25.0, 40.0, 6.0, "2", "IMPE", 1, {}},       {-25.0, 40.0, 6.0, "50", "IMPE", 1, {}},
      {-25.0, 40.0, -15.0, "2", "LEAK", 1, {}},     {-25.0, 40.0, -15.0, "50", "IMPE", 2, map},
      {-60.0, 3.0, 6.0, "50", "IMPE", 1, {}},       {-3.0, 57.0, 6.0, "2", "LEAK", 1, {}},
      {-25.0, 40.0, 12.0, "50", "IMPE", 2, map},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " arc from " + std::to_string(c.start) + " to " + std::to_string(c.end) +
                 " bulging " + std::to_string(c.bulge) + " into k " + c.k + " in layer " + std::to_string(c.layer));
    reset_all();
    const PointDp o = c.origin;
    std::vector<PointDp> nodes;
    for (const double x : {-100.0, -75.0, c.start, c.end, 75.0, 100.0}) nodes.push_back(o + PointDp(x, 200.0));
    const std::string boundary = xy(nodes.front()) + (std::string(c.kind) == "LEAK" ? " 1e9 1 0.3" : " 1");
    std::string model = aquifer(c.layer) + "POLY\nINPU Z\n" + xy(o) + "\n" + xy(o + PointDp(400, 0)) + "\n" +
                        xy(o + PointDp(400, 400)) + "\n" + xy(o + PointDp(0, 400)) + "\nRETU\nAQUI\n" +
                        layer_word(c.layer) + "POLY Z\nPERM " + xy(o + PointDp(200, 100)) + " " + c.k +
                        "\nLAYE 1\nRETU\n" + arc_string(nodes, {0.0, 3.0, c.bulge, 3.0, 0.0}) +
                        cure("w", c.kind, boundary, c.layer) + "SOLV\n";
    model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
    if (c.layer == 2) model.replace(model.find("UNIF 0.3 60"), 11, "UNIF 0.3 90");
    const std::string out = core_run(at_origin(model, c.layer, o));
    ASSERT_EQ(first_error_line(out), "") << out;
    EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
    ASSERT_EQ(curvi_step_count(), 1);
    const CurviStep& step = curvi_step(1);
    ASSERT_EQ(step.element, 3);
    EXPECT_NEAR(step.at.real(), position_query(o).real(), 1.0e-6);
    for (const double dz : {-0.3, -0.15, -0.06, -0.03, 0.03, 0.06, 0.15, 0.3, 0.6, 0.9}) {
      PointDp zeta(step.x + dz, 0.0);
      if (!(std::fabs(zeta.real()) <= 0.9)) continue;
      const PointDp z = curvi_point_at_zeta(zeta, 3), n = PointDp(0.0, 1.0) * curvi_unit_tangent(z, 3);
      for (const double side : {0.05, -0.05}) {
        const double across = flow_across(c.layer, z + side * n, n);
        EXPECT_LE(std::abs(across), 1.0e-2 * ambient(c.layer)) << "at zeta " << zeta.real() << ", " << side;
      }
    }
    for (const double bank : {-10.0, -1.0, -0.2, 0.2, 1.0, 10.0})
      EXPECT_LE(head_gap(c.layer, step.at + PointDp(0.0, bank), PointDp(0.05, 0.0)), 5.0e-3) << bank;
  }
}

// An element of a curvilinear wall that zone sides cross more than once
// between its nodes (a long element through a narrow zone, or an arc that
// dips under a side and comes back) steps at each crossing, the step of
// each taking the jump as the crossings before it left it (without the
// steps 0.58 times the flow against it passes into a strip five times less
// permeable, 2.8 times into one five times more).  The flow across the wall 0.05 either side,
// from the node before the crossed element to the node after it, stays
// within 2e-2 of the flow against it (the same as with a node on each
// side; on an arc 3e-2; with one order 5e-2, as coarse as that is with a
// node on each side; through three strips five times more permeable, an
// arc of a leaky wall, 6e-2, as with a node on each side), and the head
// across each side within 3e-2 on either bank (the zone's own accuracy
// there; through three strips 3.5e-2, 3.0e-2 at one side with a node on
// each side too).
// Three strips cross one element six times: an element steps at up to
// eight crossings.
TEST_F(WallCrossings, AnElementThatZoneSidesCrossMoreThanOnceStepsAtEach) {
  struct Case {
    const char* name;
    std::vector<PointDp> zone;   // its polygon
    std::vector<double> nodes;   // of the wall along y = 200
    std::vector<double> bulge;   // of its elements (arc_string)
    const char* k;               // the zone's (the layer's: 10, layer 2: 8)
    const char* kind;
    const char* dof;
    int layer;
    PointDp origin;
    int crossings;
    double bound;  // of the flow against the wall
  };
  const PointDp map(500000.0, 6000000.0);
  auto strip = [](double x1, double x2) {
    return std::vector<PointDp>{{x1, -500}, {x2, -500}, {x2, 1000}, {x1, 1000}};
  };
  const std::vector<double> straight = {0.0, 0.0, 0.0, 0.0, 0.0};
  const std::vector<double> long_element = {-100.0, -60.0, -40.0, 40.0, 60.0, 100.0};
  const Case cases[] = {
      {"a strip 40 wide", strip(-20, 20), long_element, straight, "2", "IMPE", "3", 1, {}, 2, 2.0e-2},
      {"a strip 40 wide, more permeable", strip(-20, 20), long_element, straight, "50", "LEAK", "3", 1, {}, 2, 2.0e-2},
      {"a strip 10 wide near the far node", strip(25, 35), long_element, straight, "2", "IMPE", "5", 2, map, 2, 2.0e-2},
      {"a strip 10 wide, one order", strip(0, 10), {-100.0, -60.0, -20.0, 40.0, 100.0}, {0.0, 0.0, 0.0, 0.0}, "2",
       "IMPE", "1", 1, {}, 2, 5.0e-2},
      {"two strips", strip(-30, -20), long_element, straight, "2", "IMPE", "3", 1, {}, 4, 2.0e-2},
      {"three strips", strip(-30, -20), long_element, straight, "2", "IMPE", "3", 1, {}, 6, 2.0e-2},
      {"three strips across an arc, more permeable", strip(-30, -20), long_element, {0.0, 0.0, 5.0, 0.0, 0.0}, "50",
       "LEAK", "3", 2, map, 6, 6.0e-2},
      {"an arc", strip(-10, 10), {-100.0, -75.0, -25.0, 25.0, 75.0, 100.0}, {0.0, 3.0, 8.0, 3.0, 0.0}, "2", "IMPE",
       "3", 1, {}, 2, 3.0e-2},
      {"an arc bulging the other way, more permeable", strip(-10, 10), {-100.0, -75.0, -25.0, 25.0, 75.0, 100.0},
       {0.0, 3.0, -8.0, 3.0, 0.0}, "50", "IMPE", "3", 2, map, 2, 3.0e-2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + c.kind + " in layer " + std::to_string(c.layer));
    reset_all();
    const PointDp o = c.origin;
    std::vector<PointDp> nodes;
    for (const double x : c.nodes) nodes.push_back(o + PointDp(x, 200.0));
    auto zone = [&](const char* key, const std::vector<PointDp>& polygon) {
      std::string s = "POLY\nINPU " + std::string(key) + "\n";
      for (const PointDp v : polygon) s += xy(o + v) + "\n";
      PointDp middle{};
      for (const PointDp v : polygon) middle += v / static_cast<double>(polygon.size());
      return s + "RETU\nAQUI\n" + layer_word(c.layer) + "POLY " + key + "\nPERM " + xy(o + middle) + " " + c.k +
             "\nLAYE 1\nRETU\n";
    };
    std::string zones = zone("Z", c.zone);
    if (c.crossings >= 4) zones += zone("Y", strip(20, 30));
    if (c.crossings >= 6) zones += zone("X", strip(-5, 5));
    const std::string boundary = xy(nodes.front()) + (std::string(c.kind) == "LEAK" ? " 1e9 1 0.3" : " 1");
    std::string model = aquifer(c.layer) + zones + arc_string(nodes, c.bulge) +
                        cure("w", c.kind, boundary, c.layer) + "SOLV\n";
    model.replace(model.find("DOF 3"), 5, std::string("DOF ") + c.dof);
    model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
    if (c.layer == 2) model.replace(model.find("UNIF 0.3 60"), 11, "UNIF 0.3 90");
    const std::string out = core_run(at_origin(model, c.layer, o));
    ASSERT_EQ(first_error_line(without_passing(out)), "") << out;
    EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
    ASSERT_EQ(curvi_step_count(), c.crossings);
    const int e = curvi_step(1).element;
    ASSERT_GT(e, 0);
    for (int k = 1; k <= c.crossings; ++k) {
      EXPECT_EQ(curvi_step(k).element, e) << k;
      if (k > 1) {
        EXPECT_GT(curvi_step(k).x, curvi_step(k - 1).x) << k;
      }
    }
    // Across the wall along the crossed element and its neighbours (but
    // tips, where the water flows round the wall's end).
    for (int m = e - 1; m <= e + 1; ++m) {
      if (curvi_get_element_tip(m)) continue;
      for (double t = -0.95; t <= 0.951; t += 0.05) {
        PointDp zeta(t, 0.0);
        const PointDp z = curvi_point_at_zeta(zeta, m), n = PointDp(0.0, 1.0) * curvi_unit_tangent(z, m);
        bool near_crossing = false;
        for (int k = 1; k <= c.crossings; ++k) near_crossing = near_crossing || std::abs(z - curvi_step(k).at) < 0.5;
        if (near_crossing) continue;
        for (const double side : {0.05, -0.05}) {
          const double across = flow_across(c.layer, z + side * n, n);
          EXPECT_LE(std::abs(across), c.bound * ambient(c.layer)) << "on element " << m << " at zeta " << t << ", " << side;
        }
      }
    }
    for (int k = 1; k <= c.crossings; ++k) {
      const PointDp at = curvi_step(k).at, n = PointDp(0.0, 1.0) * curvi_unit_tangent(at, e);
      const PointDp across_side = c.zone[0].real() == c.zone[3].real() ? PointDp(0.05, 0.0) : PointDp(0.0, 0.05);
      for (const double bank : {-10.0, -1.0, -0.2, 0.2, 1.0, 10.0})
        EXPECT_LE(head_gap(c.layer, at + bank * n, across_side), c.crossings > 4 ? 3.5e-2 : 3.0e-2)
            << "crossing " << k << ", bank " << bank;
    }
  }
}

// Where the side crosses a curvilinear wall at an angle the field is
// singular at the crossing, and the rows of a control point near it would
// pull the whole least-squares fit of the wall (weighed in full, with five
// orders, a control point 1.3 m beyond a crossing at 60 degrees lets 2.6
// times the flow against the wall pass all along it, and a control point
// on the crossing at 55 degrees with three orders 2.6 times).  Those rows
// weigh as their distance from the crossing (up to the spacing of the
// control points, where the element holds points farther than that on
// both sides): the flow past the wall 0.05 either side, 1 to 40 from the
// crossing, stays within 0.1 of the flow against it; and an arc bulging
// away from the flow, six orders, within 2e-2.
TEST_F(WallCrossings, ACurvilinearWallCrossedAtAnAngleNearAControlPointHolds) {
  struct Case {
    double degrees;
    const char* k;
    int dof;
    double f;  // the crossing's fraction of the crossed element
  };
  for (const Case c : {Case{60.0, "2", 5, 0.8}, Case{55.0, "0.5", 5, 0.8}, Case{55.0, "0.5", 3, 0.55},
                       Case{70.0, "50", 5, 0.7}}) {
    SCOPED_TRACE(std::to_string(c.degrees) + " degrees into k " + c.k + ", " + std::to_string(c.dof) +
                 " orders, crossed at " + std::to_string(c.f));
    reset_all();
    const PointDp at(0.0, 200.0);
    const PointDp u = std::polar(1.0, (90.0 - c.degrees) * 3.14159265358979323846 / 180.0);
    const PointDp left = u * PointDp(0.0, 1.0);
    std::vector<PointDp> nodes;
    for (const double t : {-100.0, -70.0, -60.0 * c.f, 60.0 * (1.0 - c.f), 100.0}) nodes.push_back(at + t * u);
    std::string wall = string_of("w", nodes) + cure("w", "IMPE", xy(nodes.front()) + " 1", 1);
    wall.replace(wall.find("DOF 3"), 5, "DOF " + std::to_string(c.dof));
    std::string model = aquifer(1) + "POLY\nINPU Z\n0 0\n400 0\n400 400\n0 400\nRETU\nAQUI\nPOLY Z\nPERM 200 200 " +
                        c.k + "\nRETU\n" + wall + "SOLV\n";
    model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
    const std::string out = core_run(model);
    ASSERT_EQ(first_error_line(out), "") << out;
    ASSERT_EQ(curvi_step_count(), 1);
    const double against = 0.5 * std::fabs(left.imag());
    for (const double s : {-40.0, -20.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0, 10.0, 20.0, 40.0}) {
      for (const double side : {0.05, -0.05}) {
        EXPECT_LE(std::abs(flow_across(1, at + s * u + side * left, left)), 0.1 * against)
            << "at " << s << " from the crossing, " << side;
      }
    }
  }
  SCOPED_TRACE("an arc, six orders");
  reset_all();
  std::string wall = arc_string({{-100, 200}, {-75, 200}, {-25, 200}, {40, 200}, {75, 200}, {100, 200}},
                                {0.0, 3.0, -15.0, 3.0, 0.0}) +
                     cure("w", "IMPE", "-100 200 1", 1);
  wall.replace(wall.find("DOF 3"), 5, "DOF 6");
  std::string model = aquifer(1) + "POLY\nINPU Z\n0 0\n400 0\n400 400\n0 400\nRETU\nAQUI\nPOLY Z\nPERM 200 100 2\n" +
                      "RETU\n" + wall + "SOLV\n";
  model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
  const std::string out = core_run(model);
  ASSERT_EQ(first_error_line(out), "") << out;
  ASSERT_EQ(curvi_step_count(), 1);
  const CurviStep& step = curvi_step(1);
  for (const double dz : {-0.3, -0.15, -0.06, -0.03, 0.03, 0.06, 0.15, 0.3}) {
    PointDp zeta(step.x + dz, 0.0);
    const PointDp z = curvi_point_at_zeta(zeta, 3), n = PointDp(0.0, 1.0) * curvi_unit_tangent(z, 3);
    for (const double side : {0.05, -0.05}) {
      EXPECT_LE(std::abs(flow_across(1, z + side * n, n)), 2.0e-2 * 0.5) << dz << ", " << side;
    }
  }
}

// A side through a control point of an arc: the point's rows hold a
// fiftieth of the spacing of the arc's control points before the crossing,
// along the arc (the check prints and checks that point), and the wall
// holds there as elsewhere.  The string is moved so that the arc's fifth
// control point lies on the side x = 0.
TEST_F(WallCrossings, AnArcCrossedAtItsControlPointHoldsItsRowsBeforeTheCrossing) {
  const std::vector<double> bulges = {0.0, 3.0, 6.0, 3.0, 0.0};
  auto nodes_at = [](double shift) {
    std::vector<PointDp> nodes;
    for (const double x : {-100.0, -75.0, -25.0, 40.0, 75.0, 100.0}) nodes.push_back(PointDp(x - shift, 200.0));
    return nodes;
  };
  reset_all();
  std::string model = aquifer(1) + arc_string(nodes_at(0.0), bulges) + cure("w", "IMPE", "-100 200 1", 1) + "SOLV\n";
  ASSERT_EQ(first_error_line(without_passing(core_run(model))), "");
  std::vector<PointDp> on_arc;
  const int c0 = curvi_get_string_first_cp(1);
  for (int c = c0; c < c0 + curvi_get_string_cp_count(1); ++c)
    if (curvi_get_cp_element(c) == 3) on_arc.push_back(curvi_get_cp_z(c));
  ASSERT_EQ(on_arc.size(), 10u);
  const PointDp point = on_arc[4];
  const double spacing = 65.0 / 10.0;
  reset_all();
  const std::vector<PointDp> nodes = nodes_at(point.real());
  const std::string boundary = xy(nodes.front()) + " 1";
  model = aquifer(1) + "POLY\nINPU Z\n0 0\n400 0\n400 400\n0 400\nRETU\nAQUI\nPOLY Z\nPERM 200 100 2\nRETU\n" +
          arc_string(nodes, bulges) + cure("w", "IMPE", boundary, 1) + "SOLV\n";
  model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
  const std::string out = core_run(model);
  ASSERT_EQ(first_error_line(out), "") << out;
  ASSERT_EQ(curvi_step_count(), 1);
  EXPECT_LT(std::abs(curvi_step(1).at - PointDp(0.0, point.imag())), 1.0e-6);
  const std::string check = core_run("CHECK\nCURE\nRANG IMPE 1\nCONT\nRETU\nRETU\n");
  const auto rows = rows_after(check, "CONTROL: CURVILINEAR IMPERMEABLE WALL");
  ASSERT_GE(rows.size(), 40u) << check;
  int moved = 0;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u) << check;
    EXPECT_GT(std::abs(row[0]), 1.0e-6) << check;
    if (row[0] < 0.0 && row[0] > -0.04 * spacing) {
      ++moved;
      // On the arc, a fiftieth of the spacing back along it.
      EXPECT_NEAR(row[0], -0.02 * spacing, 0.1 * 0.02 * spacing);
      EXPECT_LT(std::fabs(row[1] - point.imag()), 1.0e-2);
    }
    if (std::abs(row[0]) < 30.0) {
      EXPECT_LE(std::abs(row[2]), 1.0e-2 * 0.5) << row[0];
    }
  }
  EXPECT_EQ(moved, 1) << check;
  for (const double dz : {-0.2, -0.05, 0.05, 0.2}) {
    PointDp zeta(curvi_step(1).x + dz, 0.0);
    const PointDp z = curvi_point_at_zeta(zeta, 3), n = PointDp(0.0, 1.0) * curvi_unit_tangent(z, 3);
    for (const double side : {0.05, -0.05}) {
      EXPECT_LE(std::abs(flow_across(1, z + side * n, n)), 1.0e-2 * 0.5) << dz << ", " << side;
    }
  }
}

// The field of an arc's step: its potential jumps across the arc beyond
// the crossing by the step's strength and nowhere else (not across the
// arc before the crossing, nor across the chord of the part beyond it,
// nor where the step's far series takes over from its near form, three
// half-chords of that part from its middle), and its discharge is the
// potential's derivative: arcs bulging either way, and a strength of four
// terms.
TEST_F(WallCrossings, TheStepOfAnArcJumpsAcrossTheArcBeyondTheCrossingAlone) {
  for (const double bulge : {6.0, -15.0}) {
    SCOPED_TRACE("bulge " + std::to_string(bulge));
    reset_all();
    std::string model = aquifer(1) + "POLY\nINPU Z\n0 0\n400 0\n400 400\n0 400\nRETU\nAQUI\nPOLY Z\nPERM 200 100 " +
                        "2\nRETU\n" +
                        arc_string({{-100, 200}, {-75, 200}, {-25, 200}, {40, 200}, {75, 200}, {100, 200}},
                                   {0.0, 3.0, bulge, 3.0, 0.0}) +
                        cure("w", "IMPE", "-100 200 1", 1) + "SOLV\n";
    const std::string out = core_run(model);
    ASSERT_EQ(first_error_line(out), "") << out;
    ASSERT_EQ(curvi_step_count(), 1);
    const CurviStep& step = curvi_step(1);
    ASSERT_EQ(step.element, 3);
    const int e = 3;
    const double p[4] = {1.0, 0.5, -0.3, 0.2};
    const double L = curvi_get_chord_length(e), delta = 1.0e-7 * L;
    auto omega = [&](PointDp z) { return curvi_crossing_potential(e, p, 4, z); };
    // Across the arc, before the crossing and beyond it.
    for (const double zeta : {-0.8, -0.4, step.x - 0.05, step.x + 0.05, step.x + 0.3, 0.6, 0.9}) {
      PointDp at(zeta, 0.0);
      const PointDp z = curvi_point_at_zeta(at, e), n = PointDp(0.0, 1.0) * curvi_unit_tangent(z, e);
      const double strength = curvi_crossing_strength(e, p, 4, z);
      if (zeta < step.x) {
        EXPECT_EQ(strength, 0.0);
      } else {
        EXPECT_GT(std::fabs(strength), 1.0e-3);
      }
      const PointDp jump = omega(z + delta * n) - omega(z - delta * n);
      EXPECT_NEAR(std::fabs(jump.real()), std::fabs(strength), 1.0e-5) << "zeta " << zeta;
    }
    // Across the chord of the part beyond the crossing, and across the
    // circle where the far series begins.
    const PointDp far_node = curvi_get_node_z(e + 1), middle = 0.5 * (step.at + far_node);
    const PointDp half = 0.5 * (far_node - step.at), across = PointDp(0.0, 1.0) * half / std::abs(half);
    double scale = 0.0;
    for (const double t : {-0.5, 0.0, 0.5}) {
      const PointDp z = middle + t * half;
      scale = std::max(scale, std::abs(omega(z + 1.0e-3 * L * across)));
      EXPECT_LT(std::abs(omega(z + delta * across) - omega(z - delta * across)), 1.0e-5) << "chord at " << t;
    }
    for (int k = 0; k < 8; ++k) {
      const PointDp w = 3.0 * std::polar(1.0, 0.7 + k * 3.14159265358979323846 / 4.0);
      const PointDp inside = omega(middle + half * w * (1.0 - 1.0e-9)), outside = omega(middle + half * w * (1.0 + 1.0e-9));
      EXPECT_LT(std::abs(inside - outside), 1.0e-8 * scale) << "circle at " << k;
    }
    // The discharge against central differences of the potential.
    for (const PointDp w : {PointDp(0.5, 0.5), PointDp(-0.7, -0.3), PointDp(2.5, 0.4), PointDp(0.0, 4.0)}) {
      const PointDp z = middle + half * w;
      const double h = 1.0e-5 * L;
      const PointDp slope = -(omega(z + h) - omega(z - h)) / (2.0 * h);
      const PointDp W = curvi_crossing_discharge(e, p, 4, z);
      // W = Qx - i Qy; the potential's real part is the one asked for.
      EXPECT_NEAR(W.real(), slope.real(), 1.0e-6 * std::abs(W) + 1.0e-12) << "w " << w;
      const PointDp slope_y = -(omega(z + PointDp(0.0, h)) - omega(z - PointDp(0.0, h))) / (2.0 * h);
      EXPECT_NEAR(-W.imag(), slope_y.real(), 1.0e-6 * std::abs(W) + 1.0e-12) << "w " << w;
    }
  }
}

// A wall that crosses the zone side at a shallow angle steps there as at a
// steep one: the side x = 0 of the zone of k 2 in k 10, the wall from
// (-dx, 100) to (dx, 300), 1.1 to 4.6 degrees off the side, the flow of
// 0.5 against it.  The test of the properties on either bank of the wall
// stands off it by less than its steps along it take it across the side,
// so that a crossing under about 5.7 degrees is seen too (unseen, the wall
// takes no step and the head jumps 0.3 to 0.5 across the side on both
// banks for tens of metres).  The head across the side 0.05 either side of
// it, where the points lie on one bank of the wall, is within 3e-2; a double-root wall and a curvilinear one.  The double-root wall,
// within 8 m of the side along its whole length, follows the side's field
// beside it only in part: with dx 8 and 4 up to 3.0e-2 and 5.9e-2 of the
// flow of 0.5 against it passes (3 m and more from the crossing), not
// named; with dx 2, 8.2e-2, and the solve names it (with its points evenly
// spaced 0.08, 0.36 and 0.61 pass, and it is named at each); the
// curvilinear wall holds there within 2e-3 and is not named.
TEST_F(WallCrossings, AWallCrossingAZoneSideAtAShallowAngleStepsThere) {
  for (const double dx : {8.0, 4.0, 2.0}) {
    for (const bool curvilinear : {false, true}) {
      SCOPED_TRACE(std::string(curvilinear ? "curvilinear" : "double-root") + " wall, dx " + std::to_string(dx));
      reset_all();
      const PointDp a(-dx, 100.0), b(dx, 300.0);
      std::string wall;
      if (curvilinear) {
        std::vector<PointDp> p;
        for (const double t : {0.0, 0.125, 0.375, 0.625, 0.875, 1.0}) p.push_back(a + t * (b - a));
        wall = string_of("w", p) + cure("w", "IMPE", xy(a) + " 3", 1);
      } else {
        wall = "DROO\nIMPE\n" + xy(a) + " " + xy(b) + " 9\nRETU\n";
      }
      std::string model = aquifer(1) + "POLY\nINPU Z\n0 0\n400 0\n400 400\n0 400\nRETU\nAQUI\nPOLY Z\nPERM 200 200 " +
                          "2\nRETU\n" + wall + "SOLV\n";
      model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 0");
      const std::string out = core_run(model);
      ASSERT_EQ(first_error_line(without_passing(out)), "") << out;
      EXPECT_EQ(occurrences(out, "PASSES WATER BETWEEN CONTROL POINTS"), !curvilinear && dx < 3.0 ? 1 : 0) << out;
      if (curvilinear)
        EXPECT_EQ(curvi_step_count(), 1);
      else
        EXPECT_EQ(droot_step_count(1), 1);
      if (!curvilinear && dx > 3.0) {
        // What passes, 3 and more from the crossing and 10 from the ends.
        const double length = std::abs(b - a);
        const PointDp u = (b - a) / length, left = u * PointDp(0.0, 1.0);
        for (double s = 10.0; s <= length - 10.0; s += 2.5) {
          if (std::fabs(s - 0.5 * length) < 3.0) continue;
          for (const double side : {0.05, -0.05})
            EXPECT_LE(std::fabs(flow_across(1, a + s * u + side * left, left)), 0.07 * 0.5) << s << " along";
        }
      }
      for (const double y : {150.0, 180.0, 190.0, 210.0, 220.0, 250.0}) {
        // The wall's x there; the two points on one bank of it.
        const double wall_x = -dx + 2.0 * dx * (y - 100.0) / 200.0;
        if (std::fabs(wall_x) <= 0.1) continue;
        EXPECT_LE(head_gap(1, PointDp(0.0, y), PointDp(0.05, 0.0)), 3.0e-2) << y;
      }
    }
  }
}

// The curvilinear wall's step is made again from the zones read with a
// solution, and a solve after the read gives the field of a second solve
// without it: a node on the side, and the side across an element between
// its nodes, straight or an arc.
TEST_F(WallCrossings, ACurvilinearWallWithItsStepReadsBack) {
  const std::vector<PointDp> nodes_on_side = {{-100, 200}, {-60, 200}, {0, 200}, {60, 200}, {100, 200}};
  const std::vector<PointDp> between = {{-100, 200}, {-60, 200}, {-20, 200}, {40, 200}, {100, 200}};
  const std::vector<PointDp> arcs = {{-100, 200}, {-75, 200}, {-25, 200}, {40, 200}, {75, 200}, {100, 200}};
  const std::vector<PointDp> tip = {{-100, 200}, {-60, 200}, {-40, 200}, {-20, 200}, {100, 200}};
  const std::string layouts[] = {string_of("w", nodes_on_side), string_of("w", between),
                                 arc_string(arcs, {0.0, 1.0, 4.0, 1.0, 0.0}), string_of("w", tip)};
  for (const std::string& string : layouts) {
    SCOPED_TRACE(string);
    reset_all();
    const ScratchFiles files("tavro_curvi_step_");
    const std::string model = aquifer(1) + "POLY\nINPU Z\n0 0\n400 0\n400 400\n0 400\nRETU\nAQUI\nPOLY Z\n" +
                              "PERM 200 200 2\nRETU\n" + string + cure("w", "IMPE", "-100 200 1", 1) + "SOLV\n";
    const std::string out = core_run(model);
    ASSERT_EQ(curvi_step_count(), 1) << out;
    const std::vector<PointDp> before = values_beside_crossing();
    const std::string saved = files.save("curvi_step.sol");
    ASSERT_NE(saved.find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos) << saved;
    field_reset_all();
    ASSERT_EQ(curvi_step_count(), 0);
    const std::string read = files.read("curvi_step.sol");
    ASSERT_NE(read.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << read;
    EXPECT_EQ(read.find("+++"), std::string::npos) << read;
    EXPECT_EQ(curvi_step_count(), 1);
    EXPECT_EQ(values_beside_crossing(), before);
    // A further solve goes on with the zone's iteration from the solution,
    // read or not, to the same field.
    core_run("SOLV\n");
    const std::vector<PointDp> after_read = values_beside_crossing();
    reset_all();
    core_run(model + "SOLV\n");
    const std::vector<PointDp> twice = values_beside_crossing();
    ASSERT_EQ(after_read.size(), twice.size());
    for (size_t k = 0; k < twice.size(); ++k) EXPECT_LT(std::abs(after_read[k] - twice[k]), 1.0e-6) << k;
  }
}

// Where a zone differs in its base or thickness and the layer is
// unconfined, the jump of a wall steps by the ratio of k (h - b) on the two
// sides at the mean head of its banks (the full thicknesses' k H said 1
// for a zone of another base, 2 for one twice as thick): each pass takes
// that head from the last.  After two solves the flow past a double-root
// wall and a curvilinear one (its node on the side) 0.05 either side, 1 to
// 20 m from the crossing, is within 3e-3 of the flow against it (stepped
// by the full thicknesses' k H, 0.14 and 0.23 for the double-root wall, 0.2
// for the curvilinear one, and the zone's iteration stalls); confined,
// where kH is right, nothing changes.
TEST_F(WallCrossings, AWallAcrossAZoneOfAnotherBaseOrThicknessHoldsWhereTheLayerIsUnconfined) {
  struct Case {
    const char* zone;
    const char* reference;  // the head far west
  };
  const Case cases[] = {{"BASE 200 200 15", "25"}, {"THIC 200 200 40", "25"}, {"BASE 200 200 15", "60"}};
  const std::vector<PointDp> nodes = {{-100, 200}, {-60, 200}, {0, 200}, {60, 200}, {100, 200}};
  // The double-root wall, the node on the side, a tip crossed between its
  // nodes, and a node on the side before a tip.
  const std::string walls[] = {
      "DROO\nIMPE\n-100 200 100 200 9\nRETU\n", string_of("w", nodes) + cure("w", "IMPE", "-100 200 1", 1),
      string_of("w", {{-100, 200}, {-60, 200}, {-40, 200}, {-20, 200}, {100, 200}}) + cure("w", "IMPE", "-100 200 1", 1),
      string_of("w", {{-100, 200}, {-60, 200}, {-40, 200}, {0, 200}, {100, 200}}) + cure("w", "IMPE", "-100 200 1", 1)};
  // Of the flow against the wall (next to a tip, its own resolution: 1.4e-2
  // confined, 2.2e-2 in a zone twice as thick).
  const double bounds[] = {3.0e-3, 3.0e-3, 3.0e-2, 3.0e-2};
  for (const Case& c : cases) {
    for (int w = 0; w < 4; ++w) {
      const std::string& wall = walls[w];
      SCOPED_TRACE(std::string(c.zone) + ", reference head " + c.reference + ", " + wall.substr(0, 60));
      reset_all();
      std::string model = aquifer(1) + "POLY\nINPU Z\n0 0\n400 0\n400 400\n0 400\nRETU\nAQUI\nPOLY Z\n" + c.zone +
                          "\nRETU\n" + wall + "SOLV\n";
      model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
      model.replace(model.find("-3000 0 60"), 10, std::string("-3000 0 ") + c.reference);
      // The first solve's steps take the heads of its first pass (the
      // double-root wall passes 0.16 times the flow beside it 15 m from its
      // end then, and is named); the second's hold.
      const std::string first = core_run(model);
      ASSERT_EQ(first_error_line(without_passing(first)), "") << first;
      EXPECT_EQ(first.find("CROSSES A ZONE SIDE"), std::string::npos) << first;
      const std::string out = core_run("SOLV\n");
      ASSERT_EQ(first_error_line(out), "") << out;
      EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
      for (const double x : {-20.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0, 10.0, 20.0})
        for (const double side : {0.05, -0.05})
          EXPECT_LE(std::abs(field_discharge_dp(1, PointDp(x, 200.0 + side)).imag()), bounds[w] * 0.5)
              << "at " << x << ", " << side;
      // Solved on until the steps' heads have settled and read back, each
      // wall takes its step at the mean head of its banks that the solution
      // gives: the same field (a ratio of the full thicknesses' kH would
      // move the flow beside the wall by a tenth of the ambient flow).
      core_run("SOLV\nSOLV\n");
      const ScratchFiles files("tavro_wall_base_");
      const std::vector<PointDp> solved = values_beside_crossing();
      ASSERT_NE(files.save("wall_base.sol").find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);
      field_reset_all();
      const std::string read = files.read("wall_base.sol");
      ASSERT_NE(read.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << read;
      const std::vector<PointDp> back = values_beside_crossing();
      ASSERT_EQ(back.size(), solved.size());
      for (size_t k = 0; k < back.size(); ++k) EXPECT_LT(std::abs(back[k] - solved[k]), 1.0e-5) << k;
    }
  }
}

}  // namespace

namespace {

// Walls in layers 1 and 2 that cross the sides of one zone polygon, which
// both layers have, at the same point: the rows that keep the steps of the
// walls and of the zone doublets equal and opposite belong to one layer
// each (rows that took the walls and doublets of every layer that meets
// the point would let the flow past the wall 1 m from the crossing rise
// from 9e-4 of the ambient flow, a wall in one layer, to 5.5e-3).
TEST_F(WallCrossings, WallsInTwoLayersCrossingAZoneSideAtOnePointHoldEachInItsLayer) {
  const std::vector<PointDp> nodes = {{-100, 200}, {-60, 200}, {0, 200}, {60, 200}, {100, 200}};
  for (const bool curvi : {false, true}) {
    SCOPED_TRACE(curvi ? "curvilinear walls" : "double-root walls");
    reset_all();
    std::string model = aquifer(2) + "POLY\nINPU Z\n0 0\n400 0\n400 400\n0 400\nRETU\nAQUI\nPOLY Z\nPERM 200 200 2\n" +
                        "LAYE 2\nPOLY Z\nPERM 200 200 1.6\nLAYE 1\nRETU\n";
    for (const int layer : {1, 2}) {
      const std::string key = "w" + std::to_string(layer);
      model += curvi ? string_of(key, nodes) + cure(key, "IMPE", "-100 200 1", layer)
                     : "DROO\n" + layer_word(layer) + "IMPE\n-100 200 100 200 9\nLAYE 1\nRETU\n";
    }
    const std::string out = core_run(model + "SOLV\n");
    ASSERT_EQ(first_error_line(out), "") << out;
    for (const int layer : {1, 2})
      for (const double x : {-10.0, -5.0, -1.0, 1.0, 5.0, 10.0})
        for (const double side : {0.05, -0.05}) {
          const PointDp q = field_discharge_dp(layer, PointDp(x, 200.0 + side));
          EXPECT_LE(std::abs(q.imag()), 2.0e-3 * ambient(layer)) << "layer " << layer << " at " << x << ", " << side;
        }
  }
}

}  // namespace

namespace {

// A wall of 9 terms crossed by a zone side away from its middle (a quarter,
// five eighths and three quarters of its length from its first end), square
// to the side and 80 degrees off it, into a zone of k 2 in k 10: the flow past
// it 0.05 either side, along the whole wall from a twentieth of its length
// from its ends, and 3 and 10 m from the crossing, as a share of the flow
// against it.  Beyond the crossing the jump's even part about it changes in
// the ratio of the transmissivities and its odd part goes on (square to
// the side, exactly: the heads on each bank are continuous and so is the
// flow along the wall); the step takes the value and the curvature of the
// jump there: square 1.5e-2, 9e-3 and 1.1e-2 pass (a step of the value
// alone, in a shape of its own, passes water by its curvature beyond the
// crossing: 3.3e-2, 3.2e-2 and 0.1).  At an angle of 72 degrees or less
// the jump beyond the crossing is not that, and the step keeps its value
// alone.
TEST_F(WallCrossings, ADoubleRootWallCrossedAwayFromItsMiddleHolds) {
  struct Case {
    double side;     // the zone side x = side; the wall runs from x = -100 to 100
    double degrees;  // between the wall and the side
    double bound;
  };
  for (const Case c : {Case{-50.0, 90.0, 2.0e-2}, Case{25.0, 90.0, 2.0e-2}, Case{50.0, 90.0, 2.0e-2},
                       Case{50.0, 80.0, 2.5e-2}}) {
    SCOPED_TRACE("side at x = " + std::to_string(c.side) + ", " + std::to_string(c.degrees) + " degrees");
    reset_all();
    const double slope = std::tan((90.0 - c.degrees) * 3.14159265358979323846 / 180.0);
    const PointDp z1(-100.0, 200.0 - (100.0 + c.side) * slope), z2(100.0, 200.0 + (100.0 - c.side) * slope);
    std::string model = aquifer(1) + "POLY\nINPU Z\n" + xy(PointDp(c.side, -500)) + "\n1000 -500\n1000 1000\n" +
                        xy(PointDp(c.side, 1000)) + "\nRETU\nAQUI\nPOLY Z\nPERM 500 200 2\nRETU\nDROO\nIMPE\n" +
                        xy(z1) + " " + xy(z2) + " 9\nRETU\nSOLV\n";
    model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
    model.replace(model.find("-3000 0 60"), 10, "-3000 0 60");
    const std::string out = core_run(model);
    ASSERT_EQ(first_error_line(out), "") << out;
    ASSERT_EQ(droot_step_count(1), 1) << out;
    const double length = std::abs(z2 - z1);
    const PointDp u = (z2 - z1) / length, left = u * PointDp(0.0, 1.0);
    const double against = 0.5 * std::fabs(left.imag());
    const double crossing = (c.side + 100.0) / 200.0;
    std::vector<double> along;
    for (int k = 1; k <= 19; ++k) along.push_back(k / 20.0);
    for (const double d : {-10.0, -3.0, 3.0, 10.0}) along.push_back(crossing + d / length);
    for (const double t : along) {
      if (std::fabs(t - crossing) * length < 2.9) continue;
      for (const double side : {0.05, -0.05}) {
        const double across = flow_across(1, z1 + t * (z2 - z1) + side * left, left);
        EXPECT_LE(std::abs(across), c.bound * against) << "at " << t << " of the wall, " << side << " beside";
      }
    }
  }
}

// A double-root wall crossed by a zone side within 16 % of its length of
// an end: the step's shape has to fall to zero in the short piece beyond
// the crossing, which the wall's polynomial jump cannot follow (6e-2 to
// 9e-2 of the flow against the wall passes near a crossing at 0.85 to 0.9
// of its length, 0.35 at 0.925, the whole flow and more at nineteen
// twentieths; 3e-2 at four fifths, 2e-2 at three quarters), and the solve
// names the wall once, at the crossing, with the remedy.  The wall from x = -100 to 100 on y = 200, impermeable or
// leaky, with or without poles, crossed by the side x = side of a zone of
// k 2 (and by a second side of it away from its end); crossings from a
// fifth to 0.825 of its length are not named, and the wall holds there
// within 5e-2 of the flow against it, 3 and more from the crossing and 5
// from its ends (with its points evenly spaced, 0.11 at 0.825, named then
// from 0.78 on).  The remedy holds:
// a curvilinear wall with a node on the side passes within 2e-2 of the flow
// against it at 0.05 beside it, 1 to 20 m from the crossing.
TEST_F(WallCrossings, ADoubleRootWallCrossedNearItsEndIsNamed) {
  struct Case {
    double side;       // the zone of k 2 lies at x > side (up to x = far)
    double far;        // 1000: beyond the wall
    const char* wall;  // the DROO lines of the wall
    const char* point;  // the X,Y line of the message; empty: none
  };
  const char* const kImpe = "IMPE\n-100 200 100 200 9\n";
  const char* const kLeak = "LEAK\n-100 200 100 200 1e9 1 0.3 9\n";
  const char* const kPoles = "CONT 13\nPOLE 3 1\nIMPE\n-100 200 100 200 13\n";
  const char* const kReversed = "IMPE\n100 200 -100 200 9\n";
  for (const Case c : {Case{80.0, 1000.0, kImpe, "   X,Y   8.00000E+01  2.00000E+02"},
                       Case{90.0, 1000.0, kImpe, "   X,Y   9.00000E+01  2.00000E+02"},
                       Case{95.0, 1000.0, kImpe, "   X,Y   9.50000E+01  2.00000E+02"},
                       Case{90.0, 1000.0, kLeak, "   X,Y   9.00000E+01  2.00000E+02"},
                       Case{90.0, 1000.0, kPoles, "   X,Y   9.00000E+01  2.00000E+02"},
                       Case{-90.0, 1000.0, kImpe, "   X,Y  -9.00000E+01  2.00000E+02"},
                       Case{90.0, 1000.0, kReversed, "   X,Y   9.00000E+01  2.00000E+02"},
                       Case{-20.0, 90.0, kImpe, "   X,Y   9.00000E+01  2.00000E+02"},
                       Case{70.0, 1000.0, kImpe, "   X,Y   7.00000E+01  2.00000E+02"},
                       Case{-70.0, 1000.0, kImpe, "   X,Y  -7.00000E+01  2.00000E+02"},
                       Case{65.0, 1000.0, kImpe, ""}, Case{-60.0, 1000.0, kImpe, ""},
                       Case{50.0, 1000.0, kImpe, ""}, Case{-50.0, 1000.0, kImpe, ""},
                       Case{-20.0, 50.0, kImpe, ""}}) {
    SCOPED_TRACE("side at x = " + std::to_string(c.side) + " to " + std::to_string(c.far) + ", " + c.wall);
    reset_all();
    std::string model = aquifer(1) + "POLY\nINPU Z\n" + xy(PointDp(c.side, -500)) + "\n" + xy(PointDp(c.far, -500)) +
                        "\n" + xy(PointDp(c.far, 1000)) + "\n" + xy(PointDp(c.side, 1000)) +
                        "\nRETU\nAQUI\nPOLY Z\nPERM " + xy(PointDp(0.5 * (c.side + c.far), 200)) + " 2\nRETU\nDROO\n" +
                        c.wall + "RETU\nSOLV\n";
    model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
    const std::string out = core_run(model);
    if (*c.point == '\0') {
      EXPECT_EQ(first_error_line(out), "") << out;
      for (double x = -95.0; x <= 95.0; x += 2.5) {
        if (std::fabs(x - c.side) < 3.0 || std::fabs(x - c.far) < 3.0) continue;
        for (const double beside : {0.05, -0.05})
          EXPECT_LE(std::abs(field_discharge_dp(1, PointDp(x, 200.0 + beside)).imag()), 5.0e-2 * 0.5) << x;
      }
      continue;
    }
    EXPECT_EQ(occurrences(out, "CROSSES A ZONE SIDE"), 1) << out;
    EXPECT_EQ(occurrences(out, std::string("+++DOUBLE-ROOT WALL   1 IN LAYER   1 CROSSES A ZONE SIDE AT\n") + c.point +
                                   "\n   SO NEAR ITS END ITS JUMP CANNOT FOLLOW THE STEP: WATER PASSES THE WALL;\n"
                                   "   A CURVILINEAR WALL WITH A NODE ON THE SIDE STEPS THERE+++\n"),
              1)
        << out;
  }
  for (const double side : {80.0, 90.0}) {
    SCOPED_TRACE("a curvilinear wall with a node on the side at x = " + std::to_string(side));
    reset_all();
    std::vector<PointDp> nodes;
    for (const double x : {-100.0, -50.0, 0.0, 40.0, side, 0.5 * (side + 100.0), 100.0}) nodes.push_back(PointDp(x, 200));
    std::string model = aquifer(1) + "POLY\nINPU Z\n" + xy(PointDp(side, -500)) + "\n1000 -500\n1000 1000\n" +
                        xy(PointDp(side, 1000)) + "\nRETU\nAQUI\nPOLY Z\nPERM 500 200 2\nRETU\n" + string_of("w", nodes) +
                        cure("w", "IMPE", "-100 200 1", 1) + "SOLV\n";
    model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
    const std::string out = core_run(model);
    ASSERT_EQ(first_error_line(out), "") << out;
    for (const double d : {-20.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0}) {
      for (const double beside : {0.05, -0.05}) {
        const double across = field_discharge_dp(1, PointDp(side + d, 200.0 + beside)).imag();
        EXPECT_LE(std::abs(across), 2.0e-2 * 0.5) << "at " << d << " from the crossing, " << beside << " beside";
      }
    }
  }
}

// A wall whose end lies within a hundredth of its length of a zone side
// (inside the zone or outside it, at either end) ends on the side: it takes
// no step there and the side is not cut there, as where its end lies on the
// side itself.  A step so near the end has terms that grow as the inverse
// cube of the angle left to the end of the circle: a wall of nine points
// and 212 m whose end lies 1 cm inside a zone five times less permeable
// would stop the zone's iteration from converging, put the heads 300 m
// away 6 m off, and pass 1.8 times the ambient flow 1.4 m from its end.  The
// wall crosses the side x = 0 of the zone (0 0, 400 400) at 45 degrees,
// impermeable or leaky, with poles or without; the heads away from it are
// those of the wall that ends on the side, the zone converges, and the wall
// holds within a tenth of the ambient flow 5 m and more from its ends.
TEST_F(WallCrossings, AWallEndingWithinAHundredthOfItsLengthOfAZoneSideEndsOnIt) {
  const char* const kKinds[] = {"IMPE\n%s %s 9\n", "LEAK\n%s %s 1e9 1 0.3 9\n", "CONT 9\nPOLE 3 2\nIMPE\n%s %s 9\n"};
  auto model = [](const char* kind, double d, bool reversed) {
    PointDp a(d, 200.0), b(d - 150.0, 350.0);
    if (reversed) std::swap(a, b);
    char wall[160];
    std::snprintf(wall, sizeof wall, kind, xy(a).c_str(), xy(b).c_str());
    std::string m = aquifer(1) +
                    "POLY\nINPU Z\n0 0\n400 0\n400 400\n0 400\nRETU\nAQUI\nPOLY Z\nPERM 200 200 2\nRETU\nDROO\n" +
                    wall + "RETU\nSOLV\n";
    m.replace(m.find("UNIF 0.5 30"), 11, "UNIF 0.5 0");
    return m;
  };
  const PointDp kFar[] = {{600.0, 200.0}, {-300.0, 100.0}, {200.0, 300.0}, {-60.0, 330.0}};
  for (const char* kind : kKinds) {
    for (const bool reversed : {false, true}) {
      reset_all();
      core_run(model(kind, 0.0, reversed));
      std::vector<double> reference;
      for (const PointDp z : kFar) reference.push_back(field_head_dp(1, z));
      for (const double d : {0.001, 0.01, 0.1, 1.0}) {
        SCOPED_TRACE(std::string(kind) + (reversed ? " reversed" : "") + ", its end " + std::to_string(d) +
                     " inside the zone");
        reset_all();
        const std::string out = core_run(model(kind, d, reversed));
        EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
        EXPECT_EQ(out.find("+++MAXIMUM ITERATIONS"), std::string::npos) << out;
        for (size_t k = 0; k < reference.size(); ++k) EXPECT_NEAR(field_head_dp(1, kFar[k]), reference[k], 1.0e-2);
        const PointDp a(d, 200.0), u = PointDp(-1.0, 1.0) / std::sqrt(2.0), left = u * PointDp(0.0, 1.0);
        const double length = 150.0 * std::sqrt(2.0);
        double sum = 0.0, most = 0.0, most_at = 0.0;
        int count = 0;
        for (double s = 5.0; s <= length - 5.0; s += 0.5) {
          for (const double beside : {0.05, -0.05}) {
            const PointDp w = field_discharge_dp(1, a + s * u + beside * left);
            // Qx - i Qy: the flow towards the left of the wall.
            const double across = std::fabs(left.real() * w.real() - left.imag() * w.imag());
            if (across > most) {
              most = across;
              most_at = s;
            }
            sum += across;
            ++count;
          }
        }
        EXPECT_LE(most, 0.1 * 0.5) << most_at;
        EXPECT_LE(sum / count, 1.0e-2 * 0.5);
      }
    }
  }
}

// Walls that meet: a wall whose end lies on another wall, at its end (two
// walls entered end to end) or on its line (a T), holds the heads of its
// banks equal there, and water passes as through a gap (two double-root
// walls of 5 control points end to end across the flow let 2.8 times the
// flow against them pass 15 m from the joint, of 9 points 5.4 times; two
// curvilinear strings of three orders 0.8 of it near the joint and
// a third of it 60 m off; a double-root wall ending on another's middle, 8
// times across the other); an open string whose two ends meet is such a
// wall too.  The solve names each such wall by its first such end, with
// the remedy where the walls meet end to end; nothing is
// said of walls a metre apart or of one string through the joint, which
// holds there.  Every kind of wall, layers 1 and 2, the second at map
// coordinates.
TEST_F(WallCrossings, AWallEndingOnAnotherWallIsNamed) {
  struct Named {
    const char* wall;  // "DOUBLE-ROOT WALL   1", ...
    bool end_to_end;   // the remedy's line
  };
  struct Case {
    const char* name;
    std::function<std::string(PointDp o, int layer)> walls;
    std::vector<Named> named;  // they meet at (10, 200)
  };
  auto droo = [](int layer, const std::string& lines) { return "DROO\n" + layer_word(layer) + lines + "RETU\n"; };
  auto impe = [](PointDp o, PointDp a, PointDp b, int n) {
    return "IMPE\n" + xy(o + a) + " " + xy(o + b) + " " + std::to_string(n) + "\n";
  };
  auto string_wall = [](PointDp o, int layer, const std::string& key, const std::vector<double>& xs) {
    std::vector<PointDp> p;
    for (const double x : xs) p.push_back(o + PointDp(x, 200));
    return string_of(key, p) + cure(key, "IMPE", xy(p.front()) + " 1", layer);
  };
  const Case cases[] = {
      {"double-root walls end to end",
       [&](PointDp o, int l) {
         return droo(l, impe(o, {-100, 200}, {10, 200}, 5) + impe(o, {10, 200}, {100, 200}, 5));
       },
       {{"DOUBLE-ROOT WALL   1", true}, {"DOUBLE-ROOT WALL   2", true}}},
      {"a leaky and an impermeable double-root wall end to end",
       [&](PointDp o, int l) {
         return droo(l, "LEAK\n" + xy(o + PointDp(-100, 200)) + " " + xy(o + PointDp(10, 200)) + " 1e9 1 0.3 5\n" +
                            impe(o, {10, 200}, {100, 200}, 5));
       },
       {{"DOUBLE-ROOT WALL   1", true}, {"DOUBLE-ROOT WALL   2", true}}},
      {"a double-root wall ending on another's middle",
       [&](PointDp o, int l) {
         return droo(l, impe(o, {-100, 200}, {100, 200}, 9) + impe(o, {10, 200}, {10, 300}, 9));
       },
       {{"DOUBLE-ROOT WALL   2", false}}},
      {"double-root walls a metre apart",
       [&](PointDp o, int l) {
         return droo(l, impe(o, {-100, 200}, {9.5, 200}, 5) + impe(o, {10.5, 200}, {100, 200}, 5));
       },
       {}},
      {"two strings end to end",
       [&](PointDp o, int l) {
         return string_wall(o, l, "a", {-100, -60, 10}) + string_wall(o, l, "b", {10, 50, 100});
       },
       {{"CURVILINEAR WALL   1", true}, {"CURVILINEAR WALL   2", true}}},
      {"a double-root wall ending on a string's line",
       [&](PointDp o, int l) {
         return string_wall(o, l, "a", {-100, -60, -20, 40, 100}) + droo(l, impe(o, {10, 200}, {10, 300}, 5));
       },
       {{"DOUBLE-ROOT WALL   1", false}}},
      {"a string ending at a double-root wall's end",
       [&](PointDp o, int l) {
         return droo(l, impe(o, {-100, 200}, {10, 200}, 5)) + string_wall(o, l, "b", {10, 50, 100});
       },
       {{"DOUBLE-ROOT WALL   1", true}, {"CURVILINEAR WALL   1", true}}},
      {"a string whose two ends meet",
       [&](PointDp o, int l) {
         std::vector<PointDp> p;
         for (const PointDp z :
              {PointDp(10, 200), PointDp(50, 200), PointDp(50, 240), PointDp(10, 240), PointDp(10, 200)})
           p.push_back(o + z);
         return string_of("a", p) + cure("a", "IMPE", xy(p.front()) + " 1", l);
       },
       {{"CURVILINEAR WALL   1", true}}},
      {"one string through the joint",
       [&](PointDp o, int l) {
         return string_wall(o, l, "a", {-100, -60, 10, 50, 100});
       },
       {}},
  };
  for (const int layer : kLayers) {
    const PointDp o = layer == 1 ? PointDp() : PointDp(500000.0, 6000000.0);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in layer " + std::to_string(layer));
      reset_all();
      const std::string out = core_run(at_origin(aquifer(layer) + c.walls(o, layer) + "SOLV\n", layer, o));
      EXPECT_EQ(occurrences(out, " ENDS ON A WALL AT\n"), static_cast<int>(c.named.size())) << out;
      char point[64];
      const PointDp at = o + PointDp(10, 200);
      std::snprintf(point, sizeof point, "   X,Y %13.5E%13.5E", at.real(), at.imag());
      for (const Named& n : c.named) {
        const std::string message =
            "+++" + std::string(n.wall) + " IN LAYER   " + std::to_string(layer) + " ENDS ON A WALL AT\n" + point +
            "\n   ITS POTENTIAL JUMP VANISHES AT ITS END: WATER PASSES THE WALLS THERE" +
            (n.end_to_end ? ";\n   ONE CURVILINEAR STRING THROUGH THE JOINT HOLDS THERE+++\n" : "+++\n");
        EXPECT_EQ(occurrences(out, message), 1) << out;
      }
      if (c.named.empty()) {
        EXPECT_EQ(first_error_line(without_passing(out)), "") << out;
        // Beside a real gap the walls' ends cannot follow the flow through
        // it: 0.14 to 0.19 times the flow beside them passes 13 m from the
        // gap, and the solve names both walls.
        EXPECT_EQ(occurrences(out, "PASSES WATER BETWEEN CONTROL POINTS"),
                  std::string(c.name) == "double-root walls a metre apart" ? 2 : 0)
            << out;
      }
      // The flow against the walls (UNIF at 30 degrees in layer 1, 60 in 2).
      const double against = ambient(layer) * std::sin((layer == 1 ? 30.0 : 60.0) * 3.14159265358979323846 / 180.0);
      if (std::string(c.name) == "double-root walls end to end") {
        // Away from the joint the walls hold: their points do not crowd
        // towards the joint as they do towards their free ends (crowded
        // there, 0.44 of the flow against them would pass 60 m off it).
        for (const double x : {-60.0, -50.0, 60.0, 70.0}) {
          for (const double side : {0.05, -0.05}) {
            const PointDp q = field_discharge_dp(layer, position_query(o + PointDp(x, 200 + side)));
            EXPECT_LE(std::abs(q.imag()), 0.15 * against) << "at " << x << ", " << side;
          }
        }
      }
      if (std::string(c.name) != "one string through the joint") continue;
      // The remedy holds: the flow across the string 0.05 either side of it
      // near the joint, within 5e-2 of the flow against it (measured 2e-2).
      for (const double x : {-30.0, -10.0, -5.0, -2.0, 2.0, 5.0, 15.0, 30.0}) {
        for (const double side : {0.05, -0.05}) {
          const PointDp q = field_discharge_dp(layer, position_query(o + PointDp(x, 200 + side)));
          EXPECT_LE(std::abs(q.imag()), 5.0e-2 * against) << "at " << x << ", " << side;
        }
      }
    }
  }  // A double-root wall ending on a string's arc between its nodes, at the
  // arc's middle (5.1 off its chord).
  for (const int layer : kLayers) {
    SCOPED_TRACE("a double-root wall ending on a string's arc in layer " + std::to_string(layer));
    const PointDp o = layer == 1 ? PointDp() : PointDp(500000.0, 6000000.0);
    auto p = [&](double x, double y) { return xy(o + PointDp(x, y)) + "\n"; };
    const std::string arc = "STRING\nINPUT a\nTIP\n" + p(-100, 200) + p(-60, 200) + "CU\n" + p(-20, 210) + p(20, 200) +
                            "TIP\n" + p(100, 200) + "RETURN\nRETURN\n" +
                            cure("a", "IMPE", xy(o + PointDp(-100, 200)) + " 1", layer);
    const std::string model = at_origin(aquifer(layer) + arc, layer, o);
    reset_all();
    ASSERT_EQ(first_error_line(core_run(model)), "");
    PointDp middle(0.0, 0.0);
    const int e = curvi_get_string_first_element(1) + 1;
    const PointDp mapped = curvi_point_at_zeta(middle, e);
    ASSERT_GT(std::abs(mapped - position_query(o + PointDp(-20, 200))), 5.0);
    const PointDp at = position_out(mapped);
    reset_all();
    const std::string out = core_run(model + "DROO\n" + layer_word(layer) + "IMPE\n" + xy(at) + " " +
                                     xy(at + PointDp(0, 90)) + " 5\nRETU\nSOLV\n");
    char point[64];
    std::snprintf(point, sizeof point, "   X,Y %13.5E%13.5E", at.real(), at.imag());
    EXPECT_EQ(
        occurrences(out, "+++DOUBLE-ROOT WALL   1 IN LAYER   " + std::to_string(layer) + " ENDS ON A WALL AT\n" +
                             point + "\n   ITS POTENTIAL JUMP VANISHES AT ITS END: WATER PASSES THE WALLS THERE+++\n"),
        1)
        << out;
    // A metre off the arc it does not meet it.
    reset_all();
    const std::string apart = core_run(model + "DROO\n" + layer_word(layer) + "IMPE\n" + xy(at + PointDp(0, 1)) + " " +
                                       xy(at + PointDp(0, 90)) + " 5\nRETU\nSOLV\n");
    EXPECT_EQ(first_error_line(without_passing(apart)), "") << apart;
  }
  // Walls end to end in two layers do not meet.
  SCOPED_TRACE("double-root walls end to end in layers 1 and 2");
  reset_all();
  const std::string out =
      core_run(aquifer(2) + "DROO\nIMPE\n-100 200 10 200 5\nLAYE 2\nIMPE\n10 200 100 200 5\nRETU\nSOLV\n");
  EXPECT_EQ(first_error_line(out), "") << out;
}

}  // namespace

namespace {

// After the solve, a wall whose condition fails between its control points
// by more than a twentieth of the flow beside it is named once, at its worst
// place, with that share.  Walls from x = -100 to
// 100.  Double-root walls of 9 control points: a well of 100 15 m off the
// wall's middle (impermeable 0.19 times the flow beside it 45 m from the
// middle, leaky of 10 days 0.25 15 m from it; with the points evenly spaced
// 2.0 and 1.7 times that flow 15 and 5 m from an end), 60 m off (not named;
// 30 m off, named with the points evenly spaced, 0.31 and 0.24, and no
// longer); a zone side crossing the wall's middle 45 degrees off square into
// k 50 (not named: away from the crossing it holds within 5e-2 of the flow
// against it, within a control point's spacing of it within 0.12, where the
// flow beside it is many times that; before named, 0.21) and square (6e-3:
// not named).  Curvilinear walls (tips to -60 and 60, three degrees of
// freedom): beside the well an element of 80 m from -60 to 20, the well 10 m
// off (0.15 beside the node at 20), 30 m off (not named); across the side
// elements of 40 m, the side 45 degrees off square into k 50 and square (not
// named: the string steps at the crossing).  At the place named the flow
// across the wall 0.05 either side of it has one sign on both banks and is
// more than a tenth of the flow beside it there: the wall passes water;
// where none is named it holds within 5e-2 of the flow against it at the
// places the check takes, but for those 5 m from its ends (the tips' own
// field there, 0.05 off the wall: 5.6e-2 beside the leaky double-root wall).
TEST_F(WallCrossings, AWallPassingWaterBetweenItsControlPointsIsNamed) {
  struct Case {
    const char *name;
    bool curvilinear;  // a string of tips and elements; else a double-root wall
    const char *zone;  // the conductivity of the square zone from (0, 0) to
                       // (400, 400); empty: none
    double well;       // its distance from the wall; 0: none
    const char *wall;  // the wall's kind
    double degrees;    // between the wall and the normal of the side x = 0
    bool named;
  };
  const Case cases[] = {
      {"impermeable, a well 15 m off", false, "", 15.0, "IMPE", 0.0, true},
      {"leaky of 10 days, a well 15 m off", false, "", 15.0, "LEAK", 0.0, true},
      {"impermeable, a well 60 m off", false, "", 60.0, "IMPE", 0.0, false},
      {"leaky of 10 days, a well 60 m off", false, "", 60.0, "LEAK", 0.0, false},
      {"impermeable, crossed 45 degrees off square into k 50", false, "50", 0.0, "IMPE", 45.0, false},
      {"impermeable, crossed square into k 50", false, "50", 0.0, "IMPE", 0.0, false},
      {"curvilinear impermeable, a well 10 m off", true, "", 10.0, "IMPE", 0.0, true},
      {"curvilinear leaky of 10 days, a well 10 m off", true, "", 10.0, "LEAK", 0.0, true},
      {"curvilinear impermeable, a well 30 m off", true, "", 30.0, "IMPE", 0.0, false},
      {"curvilinear leaky of 10 days, a well 30 m off", true, "", 30.0, "LEAK", 0.0, false},
      {"curvilinear impermeable, crossed 45 degrees off square into k 50", true, "50", 0.0, "IMPE", 45.0, false},
      {"curvilinear impermeable, crossed square into k 50", true, "50", 0.0, "IMPE", 0.0, false},
  };
  for (const int layer : kLayers) {
    const PointDp o = layer == 1 ? PointDp() : PointDp(500000.0, 6000000.0);
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in layer " + std::to_string(layer));
      reset_all();
      const PointDp u = std::polar(1.0, c.degrees * 3.14159265358979323846 / 180.0), left = u * PointDp(0.0, 1.0);
      const PointDp middle(0.0, 200.0), a = middle - 100.0 * u, b = middle + 100.0 * u;
      const bool leaky = std::string(c.wall) == "LEAK";
      std::string wall;
      if (c.curvilinear) {
        // Beside the well an element of 80 m from -60 to 20; across the
        // side elements of 40 m.
        const std::vector<double> ts = c.well > 0.0 ? std::vector<double>{-100.0, -60.0, 20.0, 60.0, 100.0}
                                                    : std::vector<double>{-100.0, -60.0, -20.0, 20.0, 60.0, 100.0};
        std::vector<PointDp> nodes;
        for (const double t : ts) nodes.push_back(o + middle + t * u);
        wall = string_of("w", nodes) + cure("w", c.wall, xy(nodes.front()) + (leaky ? " 10 1 0.3" : " 1"), layer);
      } else {
        wall = "DROO\n" + layer_word(layer) + c.wall + "\n" + xy(o + a) + " " + xy(o + b) +
               (leaky ? " 10 1 0.3" : "") + " 9\nRETU\n";
      }
      if (c.well > 0.0)
        wall =
            "WELL\n" + layer_word(layer) + "GIVE\n" + xy(o + middle + PointDp(0.0, c.well)) + " 100 0.3\nRETU\n" + wall;
      std::string model;
      if (*c.zone != '\0') {
        model = square_zone_model(2, layer, o, c.zone, wall);
      } else {
        model = aquifer(2) + wall + "SOLV\n";
        model.replace(model.find("UNIF 0.5 30"), 11, "UNIF 0.5 90");
        model.replace(model.find("UNIF 0.3 60"), 11, "UNIF 0.3 90");
        model = at_origin(model, 2, o);
      }
      const std::string out = core_run(model);
      EXPECT_EQ(first_error_line(without_passing(out)), "") << out;
      const std::string header = std::string(c.curvilinear ? "+++CURVILINEAR WALL" : "+++DOUBLE-ROOT WALL") +
                                 "   1 IN LAYER   " + std::to_string(layer) +
                                 " PASSES WATER BETWEEN CONTROL POINTS AT\n";
      ASSERT_EQ(occurrences(out, header), c.named ? 1 : 0) << out;
      // The flow across the wall at z, 0.05 either side, less what a leaky
      // wall's resistance lets through there; and the flow there.
      auto fails = [&](PointDp z, double &beside) {
        const PointDp p1 = z + 0.05 * left, p2 = z - 0.05 * left;
        const PointDp q = 0.5 * (field_discharge_dp(layer, p1) + field_discharge_dp(layer, p2));
        beside = std::abs(q);
        double across = left.real() * q.real() - left.imag() * q.imag();
        if (leaky)
          across -= (field_omega_dp(layer, p2).real() - field_omega_dp(layer, p1).real()) /
                    (10.0 * zone_conductivity(layer, z));
        return std::fabs(across);
      };
      if (!c.named) {
        const double against = std::fabs((left * std::conj(PointDp(0.0, ambient(layer)))).real());
        for (int i = 2; i <= 19; ++i) {
          double beside = 0.0;
          // Within a control point's spacing of an angled crossing the
          // flow beside the wall is many times the flow against it.
          const PointDp z = o + a + ((i - 0.5) / 20.0) * (b - a);
          if (c.degrees != 0.0 && std::abs(z - (o + middle)) < std::abs(b - a) / 9.0) {
            EXPECT_LE(fails(position_query(z), beside), 0.12 * against) << i;
            continue;
          }
          EXPECT_LE(fails(position_query(z), beside), 5.0e-2 * against) << i;
        }
        continue;
      }
      // The place and the share the message gives.
      const size_t at = out.find(header) + header.size();
      double x = 0.0, y = 0.0, share = 0.0;
      ASSERT_EQ(std::sscanf(out.c_str() + at, "   X,Y %lf %lf", &x, &y), 2) << out;
      const size_t reason = out.find("   ITS CONDITION FAILS THERE BY", at);
      ASSERT_NE(reason, std::string::npos) << out;
      ASSERT_EQ(std::sscanf(out.c_str() + reason, "   ITS CONDITION FAILS THERE BY %lf", &share), 1) << out;
      EXPECT_GT(share, 5.0e-2);
      const char *remedy = c.curvilinear ? "   MORE NODES THERE FOLLOW THE FLOW MORE CLOSELY+++\n"
                                         : "   A CURVILINEAR WALL FOLLOWS THE FLOW THERE MORE CLOSELY+++\n";
      EXPECT_NE(out.find(remedy, reason), std::string::npos) << out;
      const PointDp named = position_query(PointDp(x, y));
      EXPECT_LT(std::fabs(((named - position_query(o + a)) * std::conj(left)).real()), 1.0e-3) << "on the wall";
      double beside = 0.0;
      EXPECT_GT(fails(named, beside), 0.1 * beside);
    }
  }
}

// Beside an angled crossing the flow the rest of the model brings is many
// times the flow there (the zone's doublets and the wall's own terms each
// bend sharply and cancel), and set against it the wall's condition reads
// small where water passes.  A string whose last element, a tip of 42 m,
// leaves a strip of k 139 in k 19 at 62 degrees to its side 5.7 m from its
// joint passes up to 0.56 of the flow along it 2 to 3 m beyond the crossing
// (the layout of a generated model, at map coordinates): set against the
// flow along the wall, at places clear of the string's nodes and steps, of
// zone sides and of other elements' lines by a control point's spacing,
// the solve names it there (the flow the rest brings alone names nothing).
// With a node 15 m along the tip (the remedy the message gives) the string
// holds: nothing is said.  The generated model's own string, its tip of
// 34 m crossed 3.7 m from its joint, holds from 2.5 m beyond the crossing
// on, its control point nearest the crossing weighed as its distance from
// it (weighed in full it pulls the fit, and up to 0.22 of the flow along
// the wall passes 1 to 7 m beyond the crossing): nothing is said.
TEST_F(WallCrossings, AWallPassingWaterBesideAnAngledCrossingIsNamed) {
  struct Case {
    const char* name;
    const char* joint;  // the CU element ending at the tip's joint, on the strip
    const char* end;    // the string beyond the joint
    double crossing;    // its distance from the joint
    bool named;
  };
  const char* const kJoint = "CU\n501766.56 6001975.47\n501775.95 6001979.80\n";
  for (const Case c :
       {Case{"a tip of 42 m", kJoint, "TIP\n501816.52 6002001.70\n", 5.7, true},
        Case{"an element of 15 m, then a tip", kJoint,
             "CU\n501782.55 6001983.36\n501789.15 6001986.93\nTIP\n501816.52 6002001.70\n", 5.7, false},
        Case{"a tip of 34 m", "CU\n501768.54 6001970.72\n501777.71 6001980.75\n", "TIP\n501807.72 6001996.95\n", 3.7,
             false}}) {
    SCOPED_TRACE(c.name);
    reset_all();
    const std::string model = std::string("AQUI\nPERM 19.2334\nTHIC 22.69\nBASE -6.83\nRETU\n") +
                              "GIVE\nUNIF 0.63178 341.772\nRETU\nREFE\n499153 6002968.9 19.94\nRETU\n" +
                              "POLY\nINPU K\n501781 6001828\n501781 6002016\n501755 6002016\n501756 6001828\nRETURN\n" +
                              "AQUI\nPOLY K\nPERM 501768.25 6001922 138.585\nRETU\n" +
                              "STRING\nINPU W\nTIP\n501717.55 6001950.7\n501740.76 6001962.94\n" +
                              "CU\n501749.02 6001966.55\n501755.17 6001973.14\n" + c.joint + c.end + "RETURN\nRETU\n" +
                              "CURE\nSTRI W\nDOF 3\nIMPE\nBOUNDARY\n501717.55 6001950.7 1\nRETURN\nRETU\nSOLV\n";
    const std::string out = core_run(model);
    ASSERT_EQ(first_error_line(without_passing(out)), "") << out;
    const std::string header = "+++CURVILINEAR WALL   1 IN LAYER   1 PASSES WATER BETWEEN CONTROL POINTS AT\n";
    ASSERT_EQ(occurrences(out, header), c.named ? 1 : 0) << out;
    // At s along the line of the joint's element beyond it, 0.05 either
    // side: the flow across (one sign on both banks: 0 where not) as a share
    // of the flow along the wall there.
    std::string joint = c.joint;
    const PointDp a = position_query(PointDp(std::stod(joint.substr(joint.find('\n', 3) + 1)),
                                             std::stod(joint.substr(joint.find(' ', joint.find('\n', 3)) + 1))));
    const std::string tip = std::string(c.end).substr(std::string(c.end).rfind("TIP\n") + 4);
    const PointDp b = position_query(PointDp(std::stod(tip), std::stod(tip.substr(tip.find(' ') + 1))));
    const PointDp t = (b - a) / std::abs(b - a), left = t * PointDp(0.0, 1.0);
    auto passes = [&](double s) {
      double across[2], along = 0.0;
      for (int k = 0; k < 2; ++k) {
        // The complex discharge Qx - i Qy: the flow across, Re(left W).
        const PointDp q = field_discharge_dp(1, a + s * t + (k == 0 ? 0.05 : -0.05) * left);
        across[k] = (left * q).real();
        along += 0.5 * std::abs(q);
      }
      return across[0] * across[1] <= 0.0 ? 0.0 : std::fmin(std::fabs(across[0]), std::fabs(across[1])) / along;
    };
    if (!c.named) {
      // From 2.5 m beyond the crossing over the tip's first metres.
      for (double s = c.crossing + 2.5; s <= c.crossing + 8.0; s += 0.5)
        EXPECT_LT(passes(s), kWallAlongShare) << "at " << s;
      continue;
    }
    // The share and the place the message gives: on the tip beyond the
    // crossing (to the digits printed at map coordinates, half a metre),
    // where more than a tenth of the flow along it passes.
    const size_t at = out.find(header) + header.size();
    double x = 0.0, y = 0.0, share = 0.0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "   X,Y %lf %lf", &x, &y), 2) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("   ITS CONDITION FAILS THERE BY", at),
                          "   ITS CONDITION FAILS THERE BY %lf", &share),
              1)
        << out;
    EXPECT_GT(share, kWallAlongShare);
    const double s = ((position_query(PointDp(x, y)) - a) * std::conj(t)).real();
    EXPECT_GT(s, c.crossing) << out;
    EXPECT_LT(s, std::abs(b - a)) << out;
    for (const double near : {s - 0.5, s, s + 0.5}) EXPECT_GT(passes(near), kWallAlongShare) << "at " << near;
  }
}

// A curvilinear wall with a zone's vertex between two of its nodes steps
// there as where a side crosses it: on a straight side the vertex is no
// corner, and the flow across the wall 0.05 either side, 1 to 50 from the
// crossing, stays within 2e-3 of the flow against it, the heads either side
// of the side 1 from the wall within 5e-3 m (as with no vertex there: 1e-3
// and 9e-4 m; without the step, 16 to 26 times the flow against it passes
// 1 from the vertex).  At a zone's
// corner (the wall at 45 degrees through the corner (0, 0), the flow of 0.5
// against it) the field is singular, as where a side crosses a wall at an
// angle between its nodes: 1 to 20 from the corner up to 0.1 of the flow
// passes into a zone five times less permeable, 0.48 into one five times
// more (a node on the corner: 0.06 and 0.17; without the step 4 to 540
// times the flow passes), on a regular element and on
// a tip, impermeable and leaky, in layer 1 and 2, at map coordinates.
TEST_F(WallCrossings, ACurvilinearWallStepsAtAZoneVertexBetweenItsNodes) {
  for (const int layer : kLayers) {
    for (const char* kind : {"IMPE", "LEAK"}) {
      SCOPED_TRACE(std::string("a vertex on the side, ") + kind + " in layer " + std::to_string(layer));
      reset_all();
      const ZoneCase& c = kZoneCases[1];
      std::vector<PointDp> p;
      for (const double t : {0.0, 0.125, 0.375, 0.625, 0.875, 1.0}) p.push_back(c.z1 + t * (c.z2 - c.z1));
      const std::string boundary = xy(c.z1) + (std::string(kind) == "LEAK" ? " 1e9 1 0.3" : " 1");
      const std::string out = core_run(zone_model(c, layer, string_of("w", p) + cure("w", kind, boundary, layer)));
      ASSERT_EQ(first_error_line(out), "") << out;
      ASSERT_EQ(curvi_step_count(), 1);
      EXPECT_GT(curvi_step(1).element, 0);
      EXPECT_LT(std::abs(curvi_step(1).at - PointDp(0.0, 200.0)), 1.0e-9);
      for (const double s : {-50.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0, 10.0, 50.0})
        for (const double side : {0.05, -0.05})
          EXPECT_LE(std::abs(field_discharge_dp(layer, PointDp(s, 200.0 + side)).imag()), 2.0e-3 * ambient(layer))
              << "at " << s << " from the vertex, " << side;
      for (const double bank : {-1.0, 1.0})
        EXPECT_LE(head_gap(layer, PointDp(0.0, 200.0 + bank), PointDp(0.05, 0.0)), 5.0e-3) << bank;
    }
  }
  struct Corner {
    std::vector<double> nodes;  // along the wall from the corner
    const char* k;
    const char* kind;
    int layer;
    PointDp origin;
    double bound;  // of the flow against the wall
  };
  const double d = std::sqrt(0.5);
  const PointDp map(500000.0, 6000000.0);
  const std::vector<double> regular = {-70.71, -42.43, -10.0, 30.0, 70.71};
  for (const Corner& a : {Corner{regular, "2", "IMPE", 1, {}, 0.12}, Corner{regular, "50", "IMPE", 1, {}, 0.5},
                          Corner{regular, "2", "LEAK", 2, {}, 0.1},
                          Corner{{-70.71, -42.43, -20.0, 20.0, 70.71}, "50", "LEAK", 1, map, 0.4},
                          Corner{{-70.71, -42.43, -20.0, 30.0}, "2", "IMPE", 1, {}, 0.1},
                          Corner{{-70.71, -42.43, -20.0, 30.0}, "50", "IMPE", 2, map, 0.5}}) {
    std::string where;
    for (const double t : a.nodes) where += " " + std::to_string(t);
    SCOPED_TRACE(std::string("the corner between nodes at") + where + " into k " + a.k + ", " + a.kind + " in layer " +
                 std::to_string(a.layer) + " at " + xy(a.origin));
    reset_all();
    const PointDp o = a.origin;
    std::vector<PointDp> nodes;
    for (const double t : a.nodes) nodes.push_back(o + PointDp(d * t, d * t));
    const std::string boundary = xy(nodes.front()) + (std::string(a.kind) == "LEAK" ? " 1e9 1 0.3" : " 1");
    std::string model =
        square_zone_model(2, a.layer, o, a.k, string_of("w", nodes) + cure("w", a.kind, boundary, a.layer));
    model.replace(model.find("UNIF 0.5 90"), 11, "UNIF 0.5 135");
    model.replace(model.find("UNIF 0.3 90"), 11, "UNIF 0.3 135");
    const std::string out = core_run(model);
    ASSERT_EQ(first_error_line(without_passing(out)), "") << out;
    EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
    ASSERT_EQ(curvi_step_count(), 1);
    EXPECT_GT(curvi_step(1).element, 0);
    EXPECT_LT(std::abs(position_query(o) - curvi_step(1).at), 1.0e-6);
    const PointDp u(d, d), left(-d, d);
    for (const double s : {-20.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0, 10.0, 20.0}) {
      for (const double side : {0.05, -0.05}) {
        const double across = flow_across(a.layer, position_query(o + s * u + side * left), left);
        EXPECT_LE(std::abs(across), a.bound * ambient(a.layer)) << "at " << s << " from the corner, " << side;
      }
    }
  }
  // Two zones meeting at the corner (k 2 and k 50 above the side y = 0,
  // either side of x = 0), the wall at 45 degrees through the corner into
  // the less permeable one: the corner's field is the more singular, and
  // between nodes up to a third of the flow against the wall passes a metre
  // from it, a quarter at 2 m, an eighth at 5 m (not named: the check
  // leaves out places within a spacing of a step); with a node on the
  // corner below a tenth.
  for (const bool node : {false, true}) {
    SCOPED_TRACE(node ? "two zones at the corner, a node there" : "two zones at the corner, between nodes");
    reset_all();
    const std::string inner = node ? "CU\n-5 -5\n0 0\nCU\n10 10\n20 20\n" : "CU\n5 5\n20 20\n";
    const std::string model =
        aquifer(1) + "POLY\nINPU A\n0 0\n400 0\n400 400\n0 400\nRETU\n" +
        "POLY\nINPU B\n0 0\n0 400\n-400 400\n-400 0\nRETU\n" +
        "AQUI\nPOLY A\nPERM 200 200 2\nPOLY B\nPERM -200 200 50\nRETU\n" +
        "STRING\nINPUT w\nTIP\n-50 -50\n-30 -30\nCU\n-20 -20\n-10 -10\n" + inner + "TIP\n50 50\nRETURN\nRETURN\n" +
        cure("w", "IMPE", "-50 -50 1", 1) + "SOLV\n";
    std::string run = model;
    run.replace(run.find("UNIF 0.5 30"), 11, "UNIF 0.5 135");
    const std::string out = core_run(run);
    ASSERT_EQ(first_error_line(without_passing(out)), "") << out;
    EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
    ASSERT_EQ(curvi_step_count(), 1);
    EXPECT_EQ(curvi_step(1).element > 0, !node);
    const PointDp u(d, d), left(-d, d);
    for (const double s : {-20.0, -10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 3.0, 5.0, 10.0, 20.0}) {
      const double bound = node ? 0.1 : std::fabs(s) < 1.5 ? 0.35 : std::fabs(s) < 4.0 ? 0.27 : 0.13;
      for (const double side : {0.05, -0.05}) {
        const double across = flow_across(1, s * u + side * left, left);
        EXPECT_LE(std::abs(across), bound * 0.5) << "at " << s << " from the corner, " << side;
      }
    }
  }
  // An arc through the corner at a fifth and at two fifths of it (the arc
  // of a circle's three points, moved so that it passes the corner there,
  // at about 45 degrees): 1 m and more from the corner up to 0.12 of the
  // flow passes into a zone five times less permeable, 0.34 into one five
  // times more, and the wall is not named.
  const PointDp centre(-50.0 * d, 50.0 * d);
  auto on_circle = [&](double degrees) { return centre + std::polar(50.0, degrees * 3.14159265358979323846 / 180.0); };
  auto arc_wall = [&](PointDp shift) {
    const PointDp p1 = on_circle(-75.0) + shift, p2 = on_circle(-25.0) + shift, end(p1 + PointDp(-30.0, -20.0));
    return "STRING\nINPUT w\nTIP\n" + xy(end) + "\n" + xy(p1) + "\nCU\n" + xy(on_circle(-50.0) + shift) + "\n" +
           xy(p2) + "\nTIP\n" + xy(p2 + PointDp(20.0, 30.0)) + "\nRETURN\nRETURN\n" +
           cure("w", "IMPE", xy(end) + " 1", 1);
  };
  for (const char* k : {"2", "50"}) {
    for (const double at_zeta : {-0.6, -0.2}) {
      SCOPED_TRACE(std::string("an arc through the corner at zeta ") + std::to_string(at_zeta) + " into k " + k);
      reset_all();
      core_run(aquifer(1) + arc_wall({}));
      PointDp place(at_zeta, 0.0);
      const PointDp shift = -curvi_point_at_zeta(place, curvi_get_string_first_element(1) + 1);
      reset_all();
      const std::string wall = arc_wall(shift);
      std::string model = square_zone_model(1, 1, {}, k, wall);
      model.replace(model.find("UNIF 0.5 90"), 11, "UNIF 0.5 135");
      const std::string out = core_run(model);
      ASSERT_EQ(first_error_line(without_passing(out)), "") << out;
      EXPECT_EQ(out.find("CROSSES A ZONE SIDE"), std::string::npos) << out;
      ASSERT_EQ(curvi_step_count(), 1);
      const int e = curvi_step(1).element;
      ASSERT_GT(e, 0);
      EXPECT_LT(std::abs(curvi_step(1).at), 1.0e-6);
      for (double t = -0.95; t <= 0.951; t += 0.05) {
        PointDp zeta(t, 0.0);
        const PointDp z = curvi_point_at_zeta(zeta, e), n = PointDp(0.0, 1.0) * curvi_unit_tangent(z, e);
        if (std::abs(z) < 1.0) continue;
        for (const double side : {0.05, -0.05}) {
          EXPECT_LE(std::abs(flow_across(1, z + side * n, n)), (*k == '2' ? 0.15 : 0.4) * 0.5)
              << "at zeta " << t << ", " << side;
        }
      }
    }
  }
}

// A wall with an end on another family's line or side.  An impermeable
// double-root wall's rows count the flow across it from its first end,
// where its own discharge is singular: where a line passes through that
// end the flow across the line's band is taken at points kept off it, or
// the solve would not be a number.  Each family's line meets each kind
// of wall at the wall's first end and at its last, in layer 1 and layer 2:
// the solve gives a number, and the flow across the wall 0.05 either side,
// 1 and 5 from the end on the line and half way along, is within twice what
// it is with that end 0.05 short of the line, with a floor of 1e-3 of the
// ambient flow.
TEST_F(WallCrossings, AWallWithAnEndOnAnotherFamilysLineHolds) {
  const PointDp u = (kW2 - kW1) / std::abs(kW2 - kW1), left = u * PointDp(0.0, 1.0);
  auto wall_between = [](Wall w, int layer, PointDp a, PointDp b) {
    if (w == Wall::curvilinear) {
      std::vector<PointDp> p;
      for (int k = 0; k <= 5; ++k) p.push_back(a + (k / 5.0) * (b - a));
      return string_of("w", p) + cure("w", "IMPE", xy(a) + " 3", layer);
    }
    return "DROO\n" + layer_word(layer) + (w == Wall::impermeable ? "IMPE\n" : "LEAK\n") + xy(a) + " " + xy(b) +
           (w == Wall::impermeable ? " 9\n" : " 1e9 1 0.3 9\n") + "RETU\n";
  };
  for (const int layer : kLayers) {
    for (const Family& f : kCrossing) {
      const std::string name = f.name;
      // The wall's line meets the line y = 40 + x / 20 at 141/202 of kW1-kW2,
      // the polygons' side y = 20 at 0.6.
      const bool polygon = name.find("area") != std::string::npos || name.find("varels") != std::string::npos;
      const PointDp on = kW1 + (polygon ? 0.6 : 141.0 / 202.0) * (kW2 - kW1);
      for (const Wall w : kWalls) {
        for (const bool first_end : {true, false}) {
          SCOPED_TRACE(name + ", the " + wall_name(w) + " with its " + (first_end ? "first" : "last") +
                       " end on its line, layer " + std::to_string(layer));
          const PointDp far = first_end ? kW2 : kW1, inward = (far - on) / std::abs(far - on);
          const int layers = layer == 1 ? 1 : f.layers;
          // The flow across the wall at the places, the wall's end `short_of`
          // short of the line (empty where the solve is not a number).
          auto figures_of = [&](double short_of) {
            const PointDp end = on + short_of * inward;
            core_reset();
            core_output_take();
            const std::string out = core_run(aquifer(layers) + f.elements(layer) +
                                             wall_between(w, layer, first_end ? end : far, first_end ? far : end) +
                                             f.solve);
            std::vector<double> q;
            EXPECT_EQ(out.find("NOT A NUMBER"), std::string::npos) << out;
            if (out.find("NOT A NUMBER") != std::string::npos) return q;
            for (const double d : {1.0, 5.0, 0.5 * std::abs(far - on)})
              for (const double side : {0.05, -0.05})
                q.push_back(flow_across(layer, on + d * inward + side * left, left));
            for (const double v : q) EXPECT_TRUE(std::isfinite(v));
            return q;
          };
          const std::vector<double> on_line = figures_of(0.0), short_of_it = figures_of(0.05);
          if (on_line.size() != short_of_it.size()) continue;
          for (size_t k = 0; k < on_line.size(); ++k)
            EXPECT_LE(std::abs(on_line[k]), 2.0 * std::abs(short_of_it[k]) + 1.0e-3 * ambient(layer)) << "place " << k;
        }
      }
    }
  }
}

// The same where the roundings of map coordinates and of lines at any angle
// put the band's points within roundings of the wall's end: models of
// random walls with an end on a canal's, a drain's or a crack's line (one
// at the drain's end), in layer 1 and in layer 2 of two, with the wall's
// first end on the line or its last: each solves to a number.
TEST_F(WallCrossings, AWallWithAnEndOnALineAtAnyAngleSolves) {
  struct Case {
    const char* name;
    int layers, layer;
    const char* line;  // the double-root element's command and line
    PointDp a, b;      // the wall, a or b on the line
    bool first_end;
    const char* flow;  // the uniform flow
  };
  const Case cases[] = {
      {"a canal, the wall's first end, at map coordinates", 1, 1,
       "CANA\n497197.94 6002636.5 497210.69 6002639.88 54.6982 3", {497204.24, 6002638.17}, {497261.87, 6002808.17},
       true, "0.5 30"},
      {"a canal, the first end, layer 2", 2, 2, "CANA\n500435.1171 469.8794 500500.8037 310.8516 55 6",
       {500435.1237, 469.8635}, {500401.0005, 468.5566}, true, "0.5 93.5"},
      {"a crack, the first end", 1, 1, "CRAC\n499871.2898 6000210.9938 499792.0032 6000364.8355 5000 0.1 0.3 7",
       {499828.9539, 6000293.1391}, {499946.7531, 6000343.9170}, true, "0.5 7.8"},
      {"a crack, the last end", 1, 1, "CRAC\n128.4485 -232.4738 233.3003 -507.6335 5000 0.1 0.3 5",
       {80.1388, -613.9586}, {224.2301, -483.8308}, false, "0.5 143"},
      {"a canal, the last end", 1, 1, "CANA\n499531.1700 5999639.0348 499611.5293 5999665.0148 55 6",
       {499617.9953, 5999796.1174}, {499611.4489, 5999664.9888}, false, "0.5 126.9"},
      {"a drain, the last end, layer 2", 2, 2, "DRAI\n500369.2497 6000274.4922 500427.8137 6000236.9346 6",
       {500397.3942, 6000328.7094}, {500369.2555, 6000274.4884}, false, "0.5 115.6"},
      {"a drain, the last end at the drain's end", 1, 1, "DRAI\n42.1891 137.7611 -1.6884 156.0955 6",
       {22.2246, 196.3820}, {-1.6884, 156.0955}, false, "0.5 46.8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PointDp on = c.first_end ? c.a : c.b, far = c.first_end ? c.b : c.a;
    const PointDp inward = (far - on) / std::abs(far - on);
    const PointDp left = (c.b - c.a) / std::abs(c.b - c.a) * PointDp(0.0, 1.0);
    const PointDp ref((std::abs(on.real()) > 1.0e5 ? 5.0e5 : 0.0) - 3000.0, std::abs(on.imag()) > 1.0e6 ? 6.0e6 : 0.0);
    auto figures_of = [&](double short_of) {
      const PointDp end = on + short_of * inward, a = c.first_end ? end : far, b = c.first_end ? far : end;
      std::string model = "AQUI\nPERM 10\nTHIC 20\nBASE 10\n";
      if (c.layers == 2) model += "LAYE 2\nPERM 8\nTHIC 12\nBASE -20\nLAYE 1\n";
      model += std::string("RETU\nGIVE\nUNIF ") + c.flow + "\nRETU\nREFE\n" + xy(ref) + " 60\nRETU\nDROO\n" +
               layer_word(c.layer) + c.line + "\nIMPE\n" + xy(a) + " " + xy(b) + " 9\nRETU\nSOLV\n";
      core_reset();
      core_output_take();
      const std::string out = core_run(model);
      std::vector<double> q;
      EXPECT_EQ(out.find("NOT A NUMBER"), std::string::npos) << out;
      if (out.find("NOT A NUMBER") != std::string::npos) return q;
      for (const double t : {0.25, 0.5})
        for (const double side : {0.05, -0.05})
          q.push_back(flow_across(c.layer, on + t * std::abs(far - on) * inward + side * left, left));
      for (const double v : q) EXPECT_TRUE(std::isfinite(v));
      return q;
    };
    const std::vector<double> on_line = figures_of(0.0), short_of_it = figures_of(0.05);
    if (on_line.size() != short_of_it.size()) continue;
    for (size_t k = 0; k < on_line.size(); ++k)
      EXPECT_LE(std::abs(on_line[k]), 2.0 * std::abs(short_of_it[k]) + 5.0e-4) << "place " << k;
  }
}

// A canal whose end lies on an impermeable wall's rows, at one of its
// control points, at an angle and at map coordinates, solves: the flow
// across the canal's band there is taken at points kept off the canal's
// end, where its discharge is unbounded (a line ending on a wall lets
// water pass there, as walls that meet do: the check names the wall).
TEST_F(WallCrossings, ALineEndingOnAWallsControlPointSolves) {
  struct Case {
    const char* canal;
    const char* wall;
    const char* flow;
  };
  const Case cases[] = {
      {"-268.5029 6000005.3936 -226.9907 5999883.0363 55 5", "-237.5950 6000011.4743 -361.2266 5999987.1515 4",
       "0.5 36.2"},
      {"-52.3256 6000418.0279 17.3608 6000541.8728 55 5", "-46.5669 6000292.4093 -58.0843 6000543.6464 8", "0.5 66.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wall);
    core_reset();
    core_output_take();
    const std::string out = core_run(std::string("AQUI\nPERM 10\nTHIC 20\nBASE 10\nRETU\nGIVE\nUNIF ") + c.flow +
                                     "\nRETU\nREFE\n-3000 6000000 60\nRETU\nDROO\nCANA\n" + c.canal + "\nIMPE\n" +
                                     c.wall + "\nRETU\nSOLV\n");
    EXPECT_EQ(out.find("NOT A NUMBER"), std::string::npos) << out;
    EXPECT_NE(out.find("PASSES WATER BETWEEN CONTROL POINTS"), std::string::npos) << out;
    const PointDp q = field_discharge_dp(1, PointDp(-100.0, 6000100.0));
    EXPECT_TRUE(std::isfinite(q.real()) && std::isfinite(q.imag()));
  }
}

// The string of the test above with its element of 89 m crossed at the
// fraction `at` of its chord into k `k`: the commands, and the largest flow
// across the element 0.05 either side, from 0.5 m of its nodes to 1 m of
// the crossing, as a share of the flow against it.  With `node`, a node of
// the string on the side instead, the element split there into two, of
// `first` and `second` orders (0: the string's twelve).
std::string chord_crossing_model(double at, const std::string& k, int dof, bool node, int first, int second) {
  const double x = 89.0 * at;
  const std::string zone = "AQUI\nPOLY\nINPU Z\n" + xy({x, -150.0}) + "\n" + xy({x, 150.0}) + "\n" +
                           xy({x + 300.0, 150.0}) + "\n" + xy({x + 300.0, -150.0}) + "\nRETURN\nPERM " +
                           xy({x + 150.0, 0.0}) + " " + k + "\nRETU\n";
  const std::string element =
      node ? xy({0.5 * x, 0.0}) + "\n" + xy({x, 0.0}) + "\nCU\n" + xy({0.5 * (x + 89.0), 0.0}) + "\n89 0\n"
           : "44.5 0\n89 0\n";
  std::string orders;
  if (node && first > 0) orders += "ELEMENT 3 " + std::to_string(first) + " 2\n";
  if (node && second > 0) orders += "ELEMENT 4 " + std::to_string(second) + " 2\n";
  return "AQUI\nPERM 10\nTHIC 20\nBASE 0\nPORO 0.3\nRETU\nGIVE\nUNIF 1 45\nRETU\nREFE\n-3000 0 60\nRETU\n" + zone +
         "STRING\nINPUT w\nTIP\n-85 0\n-55 0\nCU\n-27.5 0\n0 0\nCU\n" + element +
         "CU\n116.5 0\n144 0\nTIP\n174 0\nRETURN\nRETURN\nCURE\nSTRI w\nDOF " + std::to_string(dof) + "\nIMPE\n" +
         orders + "BOUNDARY\n-85 0 1\nRETURN\nRETURN\nSOLV\n";
}

double most_across_the_chord(double at, double& where) {
  const double x = 89.0 * at, against = std::sin(45.0 * 3.14159265358979323846 / 180.0);
  double most = 0.0;
  for (double s = 0.5; s < 89.0; s += 0.5) {
    if (std::fabs(s - x) < 1.0) continue;
    for (const double side : {0.05, -0.05}) {
      const double across = std::fabs(flow_across(1, PointDp(s, side), PointDp(0.0, 1.0)));
      if (across > most) most = across, where = s;
    }
  }
  return most / against;
}

// A node of the string on the side holds wherever along the element of 89 m
// the side crosses, at the places where the element crossed between its
// nodes lets up to 0.71 of the flow against it pass (docs/accuracy.md): the
// element split at the crossing into two of twelve orders, or into two
// whose orders add up to ten (the unknowns of one element of twelve orders
// with the crossing's value and slope among them), passes at most 3e-3 of
// the flow against it into k 50 and 1.3e-3 into k 1.69, every hundredth of
// the chord from 0.05 to 0.95.
TEST_F(WallCrossings, ANodeOfTheStringOnTheSideHoldsWhereverAlongTheChordItLies) {
  struct Place {
    const char* k;
    double at;
    int first, second;  // the two elements' orders (0: twelve)
  };
  for (const Place p :
       {Place{"1.69", 0.15, 0, 0}, Place{"1.69", 0.09, 1, 9}, Place{"50", 0.35, 0, 0}, Place{"50", 0.35, 4, 6},
        Place{"50", 0.78, 0, 0}, Place{"50", 0.78, 8, 2}, Place{"50", 0.03, 0, 0}}) {
    SCOPED_TRACE(std::string("into k ") + p.k + ", the node at " + std::to_string(p.at) + " of the chord, orders " +
                 std::to_string(p.first) + " and " + std::to_string(p.second));
    reset_all();
    const std::string out = core_run(chord_crossing_model(p.at, p.k, 12, true, p.first, p.second));
    EXPECT_EQ(first_error_line(out), "") << out;
    EXPECT_EQ(out.find("PASSES WATER"), std::string::npos) << out;
    ASSERT_EQ(curvi_step_count(), 1);
    EXPECT_EQ(curvi_step(1).node, 4);
    double where = 0.0;
    EXPECT_LE(most_across_the_chord(p.at, where), 5.0e-3) << "at " << where << " m along the chord";
  }
}

// The scan of docs/accuracy.md ("A single square crossing of an element of
// twelve orders"), run by its name alone: the element of 89 m crossed
// square at every TAVRO_SCAN_STEP of its chord from TAVRO_SCAN_FROM to
// TAVRO_SCAN_TO (0.01, 0.01, 0.99) into k TAVRO_SCAN_K (1.69 and 50), the
// string of TAVRO_SCAN_DOF orders (12), or with TAVRO_SCAN_NODE set a node
// of the string on the side (TAVRO_SCAN_SPLIT: the two elements' orders
// adding up to it, in proportion to their chords); each place's largest
// flow across the element as a share of the flow against it, and the
// table's figures.
TEST_F(WallCrossings, DISABLED_ScanOfSquareCrossingsAlongAnElementOfTwelveOrders) {
  auto number = [](const char* name, double otherwise) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::atof(v) : otherwise;
  };
  const double from = number("TAVRO_SCAN_FROM", 0.01), to = number("TAVRO_SCAN_TO", 0.99),
               step = number("TAVRO_SCAN_STEP", 0.01);
  const int dof = static_cast<int>(number("TAVRO_SCAN_DOF", 12)),
            split = static_cast<int>(number("TAVRO_SCAN_SPLIT", 0));
  const bool node = std::getenv("TAVRO_SCAN_NODE") != nullptr;
  std::vector<std::string> ks = {"1.69", "50"};
  if (const char* k = std::getenv("TAVRO_SCAN_K"); k != nullptr) ks = {k};
  for (const std::string& k : ks) {
    int over5 = 0, over2 = 0;
    std::vector<double> worst;
    for (int i = 0; from + i * step <= to + 1.0e-9; ++i) {
      const double at = from + i * step;
      const int first = split > 1 ? std::clamp(static_cast<int>(std::lround(split * at)), 1, split - 1) : 0;
      reset_all();
      const std::string out = core_run(chord_crossing_model(at, k, dof, node, first, split > 1 ? split - first : 0));
      double where = 0.0;
      const double most = most_across_the_chord(at, where);
      over5 += most > 5.0e-2;
      over2 += most > 2.0e-2;
      worst.push_back(most);
      std::printf("k %s at %.4f of the chord: %.3e at %.1f m%s\n", k.c_str(), at, most, where,
                  out.find("PASSES WATER") != std::string::npos ? " (the solve names the wall)" : "");
    }
    std::sort(worst.begin(), worst.end());
    double mean = 0.0;
    for (size_t i = 0; i + 1 < worst.size(); ++i) mean += worst[i];
    if (worst.size() > 1) mean /= static_cast<double>(worst.size() - 1);
    std::printf("k %s: %zu places, %d above 5e-2, %d above 2e-2, mean of the largest (the worst left out) %.2e\n",
                k.c_str(), worst.size(), over5, over2, mean);
  }
}

}  // namespace
