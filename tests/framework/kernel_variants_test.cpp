// The field kernels' vector variants: the logarithm and arc tangent they
// take, measured against the library's in double precision, and every
// variant the machine runs giving the same bits as every other, in the
// solve, a grid of heads, stream functions and discharges and the checks'
// printed lines, of wells and line-sinks (far from the points and among
// them), of varels, of double-root elements and of doublets; and the real
// part of the potential summed alone as the complex sum's real part.
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "arel/arel.h"
#include "arel/arel_tables.h"
#include "doublets/doublets.h"
#include "droot/droot.h"
#include "field/field.h"
#include "framework/elements_fixture.h"
#include "framework/field.h"
#include "framework/kernel_variants.h"
#include "linesinks/linesinks.h"
#include "numeric/lane_math.h"
#include "positions/model_origin.h"
#include "wells/wells.h"

namespace {

// The error of `value` in units of the last place of the exact result
// rounded to single precision.
double ulps(float value, double exact) {
  const float rounded = static_cast<float>(exact);
  const float next = std::nextafter(std::fabs(rounded), std::numeric_limits<float>::infinity());
  const double ulp = static_cast<double>(next) - std::fabs(static_cast<double>(rounded));
  return std::fabs(static_cast<double>(value) - exact) / ulp;
}

}  // namespace

TEST(LaneMath, LogarithmWithinTwoRoundings) {
  double worst = 0.0;
  // Every scale of normal numbers, and densely about 1, where ln is small.
  for (double e = -125.0; e <= 127.0; e += 0.00731) {
    const float x = static_cast<float>(std::exp2(e));
    worst = std::max(worst, ulps(lane_log(x), std::log(static_cast<double>(x))));
  }
  for (int i = -20000; i <= 20000; ++i) {
    const float x = 1.0f + 1.0e-5f * static_cast<float>(i);
    if (x == 1.0f) {
      EXPECT_EQ(lane_log(x), 0.0f);
      continue;
    }
    worst = std::max(worst, ulps(lane_log(x), std::log(static_cast<double>(x))));
  }
  EXPECT_LE(worst, 2.0);
  RecordProperty("worst_ulps", std::to_string(worst));
}

TEST(LaneMath, ArcTangentWithinTwoRoundingsOfPi) {
  double worst = 0.0;
  for (int i = 0; i < 200000; ++i) {
    const double angle = -3.14159265 + 6.2831853 * (i + 0.5) / 200000.0;
    const double r = std::exp2(-20.0 + 40.0 * std::fmod(i * 0.618034, 1.0));
    const float x = static_cast<float>(r * std::cos(angle)), y = static_cast<float>(r * std::sin(angle));
    const double exact = std::atan2(static_cast<double>(y), static_cast<double>(x));
    // Rounding the reduction's constants costs up to a rounding of the
    // largest angle, pi.
    const double error = std::fabs(static_cast<double>(lane_atan2(y, x)) - exact) / (2.0 * 2.384185791015625e-07);
    worst = std::max(worst, error);
  }
  EXPECT_LE(worst, 1.0);
  RecordProperty("worst_share_of_two_roundings_of_pi", std::to_string(worst));
  // The axes, the origin and the sign of zero as std::atan2 gives them.
  EXPECT_EQ(lane_atan2(0.0f, 0.0f), 0.0f);
  EXPECT_EQ(lane_atan2(0.0f, 2.0f), 0.0f);
  EXPECT_FLOAT_EQ(lane_atan2(0.0f, -2.0f), 3.14159265f);
  EXPECT_FLOAT_EQ(lane_atan2(-0.0f, -2.0f), -3.14159265f);
  EXPECT_FLOAT_EQ(lane_atan2(3.0f, 0.0f), 1.57079633f);
  EXPECT_FLOAT_EQ(lane_atan2(-3.0f, 0.0f), -1.57079633f);
}

namespace {

// Line-sinks, wells and area elements (given ones on the top and the
// bottom of the layer, resistance ones) around and inside a window at map
// coordinates, some far from every node, some among them; the heads solved.
std::string model() {
  std::ostringstream s;
  s.precision(12);
  const double x0 = 500000.0, y0 = 6000000.0;
  s << "AQUI\nPERM 10\nTHIC 20\nBASE -20\nRETU\nGIVE\nUNIF 0.3 20\nRETU\nREFE\n" << x0 - 5000 << " " << y0 << " 30\nRETU\n";
  s << "WELL\nGIVE\n";
  for (int k = 0; k < 37; ++k)
    s << x0 + 1000 * std::sin(1.3 * k) + 500 << " " << y0 + 1000 * std::cos(0.7 * k) + 500 << " " << 50 + k << " 0.2\n";
  s << "HEAD\n" << x0 + 420 << " " << y0 + 530 << " 25 0.3\nRETU\nLINE\nGIVE\n";
  for (int k = 0; k < 45; ++k) {
    const double x = x0 + 4000 * std::sin(0.9 * k), y = y0 + 4000 * std::cos(1.1 * k);
    s << x << " " << y << " " << x + 80 * std::cos(k) << " " << y + 80 * std::sin(k) << " " << 0.05 * (k % 5 - 2) << "\n";
  }
  s << "HEAD\n";
  for (int k = 0; k < 83; ++k) {
    const double x = x0 + 1200 * std::sin(0.37 * k) + 500, y = y0 + 1200 * std::cos(0.53 * k) + 500;
    s << x << " " << y << " " << x + 50 << " " << y + 20 << " " << 28 + 0.02 * k << "\n";
  }
  s << "RETU\nAREL\n";
  // A quadrilateral of about 40 m at (x, y), turned by k: a corner a line
  // (a line holds 80 characters), the values on the line after them.
  auto quad = [&s](double x, double y, int k) {
    const double c = std::cos(0.4 * k), d = std::sin(0.4 * k);
    const double u[4] = {0, 45, 38, -4}, v[4] = {0, 3, 41, 36};
    for (int j = 0; j < 4; ++j) s << x + c * u[j] - d * v[j] << " " << y + d * u[j] + c * v[j] << "\n";
  };
  for (const char* side : {"TOP\nGIVE\n", "BOTT\nGIVE\n"}) {
    s << side;
    for (int k = 0; k < 70; ++k) {
      const double r = k % 2 == 0 ? 6000.0 : 1300.0;
      quad(x0 + 500 + r * std::sin(0.83 * k), y0 + 500 + r * std::cos(0.61 * k), k);
      s << 0.001 * (k % 7 - 3) << "\n";
    }
  }
  s << "TOP\nRESI\n";
  for (int k = 0; k < 9; ++k) {
    quad(x0 + 500 + 900 * std::sin(1.9 * k), y0 + 500 + 900 * std::cos(2.3 * k), k);
    s << 50 + 5 * k << " " << 27 + 0.1 * k << "\n";
  }
  s << "RETU\nSOLV\n";
  return s.str();
}

// Constant varel contours of three to seven sides at map coordinates
// around and inside the window, with a head-specified well among them.
std::string varels() {
  std::ostringstream s;
  s.precision(12);
  const double x0 = 500000.0, y0 = 6000000.0;
  s << "AQUI\nPERM 10\nTHIC 20\nBASE -20\nRETU\nGIVE\nUNIF 0.3 20\nRETU\nREFE\n" << x0 - 5000 << " " << y0 << " 30\nRETU\n";
  for (int k = 0; k < 23; ++k) {
    const double x = x0 + 1800 * std::sin(0.9 * k) + 500, y = y0 + 1800 * std::cos(1.1 * k) + 500;
    const int sides = 3 + k % 5;
    s << "POLY\nINPU P" << k << "\n";
    for (int i = 0; i < sides; ++i) {
      const double a = 6.283185307179586 * i / sides + 0.3 * k;
      s << x + (40 + 5 * (k % 3)) * std::cos(a) << " " << y + 40 * std::sin(a) << "\n";
    }
    s << "RETU\n";
  }
  s << "VARE\n";
  for (int k = 0; k < 23; ++k) {
    const double x = x0 + 1800 * std::sin(0.9 * k) + 500, y = y0 + 1800 * std::cos(1.1 * k) + 500;
    s << "POLY P" << k << "\nGIVE CONS\n" << x << " " << y << " " << 0.0005 * (k % 4 + 1) << "\n";
  }
  s << "RETU\nWELL\nHEAD\n" << x0 + 420 << " " << y0 + 530 << " 25 0.3\nRETU\nSOLV\n";
  return s.str();
}

// Double-root elements of every kind around and inside the window, two
// with poles, in a uniform flow: most of the grid far from each element
// (the far series side by side), some of it near one.
std::string droots() {
  std::ostringstream s;
  s.precision(12);
  const double x0 = 500000.0, y0 = 6000000.0;
  s << "AQUI\nPERM 10\nTHIC 20\nBASE -20\nRETU\nGIVE\nUNIF 0.3 20\nRETU\nREFE\n" << x0 - 5000 << " " << y0 << " 30\nRETU\n";
  auto line = [&s, x0, y0](int k) {
    const double x = x0 + 500 + 1100 * std::sin(1.3 * k), y = y0 + 500 + 1100 * std::cos(0.7 * k);
    const double a = 0.9 * k, l = 60 + 15 * (k % 3);
    s << x << " " << y << " " << x + l * std::cos(a) << " " << y + l * std::sin(a);
  };
  s << "DROO\nCONT 3\nIMPE\n";
  for (int k = 0; k < 3; ++k) line(k), s << " " << 2 + k << "\n";
  // Elements 3 to 9: the lines before each and the values after its ends.
  const char* const kinds[][2] = {{"CRAC\n", " 50 0.1 0.3 3"}, {"LEAK\n", " 20 0.5 0.3 4"},
                                  {"DRAI\n", " 3"},            {"CANA\n", " 31 3"},
                                  {"IMPE\n", " 1"},            {"CONT 7\nPOLE 3 1\nIMPE\n", " 7"},
                                  {"CRAC\n", " 80 0.1 0.3 6"}};
  for (int k = 3; k <= 9; ++k) {
    s << kinds[k - 3][0];
    line(k), s << kinds[k - 3][1] << "\n";
  }
  s << "RETU\nSOLV\n";
  return s.str();
}

// The ditches of a polder: a lattice of 12 x 12 square cells whose every
// side is a head-specified line-sink as long as the spacing of the points
// compared (run_with), the lattice's corners on some of the points, so
// that most points lie within two element lengths of many line-sinks,
// some on an element or at its end; a transient and a head-specified well
// among them.
std::string ditches() {
  std::ostringstream s;
  s.precision(12);
  const double x0 = 500000.0, y0 = 6000000.0;
  s << "AQUI\nPERM 10\nTHIC 20\nBASE -20\nRETU\nGIVE\nUNIF 0.3 20\nRETU\nREFE\n"
    << x0 - 5000 << " " << y0 << " 30\nRETU\n";
  const auto corner = [&](int i, int j) {
    std::ostringstream c;
    c.precision(12);
    c << x0 - 1000 + 3000.0 * (i + 10) / 39.0 + 0.37 << " " << y0 - 1000 + 3000.0 * (j + 10) / 39.0 + 0.21;
    return c.str();
  };
  s << "LINE\nHEAD\n";
  for (int j = 0; j <= 12; ++j)
    for (int i = 0; i < 12; ++i) s << corner(i, j) << " " << corner(i + 1, j) << " " << 28 + 0.01 * (i + j) << "\n";
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j < 12; ++j) s << corner(i, j) << " " << corner(i, j + 1) << " " << 28 + 0.01 * (i + j) << "\n";
  s << "RETU\nWELL\nHEAD\n"
    << x0 + 420 << " " << y0 + 530 << " 25 0.3\nTWEL\n"
    << x0 + 610 << " " << y0 + 170 << "\n40 0.3 0 0.001\nRETU\nTIME 10\nSOLV\n";
  return s.str();
}

// Zones of other conductivities on squares and a pentagon at map
// coordinates, in and around the window: the doublets on their sides near
// some points and far from most; a head-specified well among them.
std::string zones() {
  std::ostringstream s;
  s.precision(12);
  const double x0 = 500000.0, y0 = 6000000.0;
  s << "AQUI\nPERM 10\nTHIC 20\nBASE -20\nRETU\nGIVE\nUNIF 0.3 20\nRETU\nREFE\n"
    << x0 - 5000 << " " << y0 << " 30\nRETU\n";
  for (int k = 0; k < 7; ++k) {
    const double x = x0 + 1400 * std::sin(1.7 * k) + 500, y = y0 + 1400 * std::cos(0.8 * k) + 500;
    const int sides = k == 3 ? 5 : 4;
    s << "AQUI\nPOLY\nINPU Z" << k << "\n";
    for (int i = 0; i < sides; ++i) {
      const double a = 6.283185307179586 * i / sides + 0.2 * k;
      s << x + 120 * std::cos(a) << " " << y + 120 * std::sin(a) << "\n";
    }
    s << "RETURN\nPERM " << x << " " << y << " " << 3 + 4 * k << "\nRETU\n";
  }
  s << "WELL\nHEAD\n" << x0 + 420 << " " << y0 + 530 << " 25 0.3\nRETU\nSOLV\n";
  return s.str();
}

struct VariantCase {
  const char* name;
  std::string (*model)();
  const char* checks;
};

const VariantCase kVariantCases[] = {
    {"wells, line-sinks and area elements", model,
     "CHEC\nHEAD 500420 6000600\nDISC 500300 6000100\nWELL\nRANG HEAD 1\nCONT\nRETU\nLINE\nRANG HEAD 1 83\nCONT\n"
     "RETU\nAREL\nRANG RESI 1 9\nCONT\nDISC\nRETU\nRETU\n"},
    {"varels", varels, "CHEC\nHEAD 500420 6000600\nDISC 500300 6000100\nWELL\nRETU\n"},
    {"double-root elements", droots,
     "CHEC\nHEAD 500420 6000600\nDISC 500300 6000100\nDROO\nRANG IMPE 1\nCONT\nRANG CRAC 1\nCONT\nRETU\nRETU\n"},
    {"doublets", zones, "CHEC\nHEAD 500420 6000600\nDISC 500300 6000100\nWELL\nRETU\n"},
    {"line-sinks near the points", ditches,
     "CHEC\nHEAD 500420 6000600\nDISC 500300 6000100\nLINE\nRANG HEAD 1 312\nCONT\nRETU\nRETU\n"},
};

struct VariantRun {
  std::vector<float> strengths;
  std::vector<double> values;
  std::string printed;
};

VariantRun run_with(KernelVariant v, const VariantCase& c) {
  EXPECT_TRUE(kernel_variant_set(v));
  core_reset();
  core_output_take();
  VariantRun r;
  const std::string out = core_run(c.model());
  EXPECT_EQ(first_error_line(out), "") << kernel_variant_name(v) << ", " << c.name;
  for (int n = 1; n <= linesink_count_get(); ++n) r.strengths.push_back(linesink_strength(n));
  for (int k = 1; k <= well_count(); ++k) r.strengths.push_back(well_discharge(k));
  for (int n = 1; n <= arel_count(); ++n) r.strengths.push_back(arel_tables().strength[n]);
  for (int n = 1; n <= droot_count(); ++n)
    for (int k = 0; k < droot_element(n).npoly; ++k) r.strengths.push_back(droot_poly_coefs(n)[k]);
  for (int n = 1; n <= doublet_count(); ++n)
    for (int h = 1; h <= doublet_order(n); ++h) r.values.push_back(doublet_coef(n, h));
  const PointDp low = position_query(PointDp(499000.0, 5999000.0));
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j) {
      const PointDp z = low + PointDp(3000.0 * i / 39.0 + 0.37, 3000.0 * j / 39.0 + 0.21);
      r.values.push_back(field_grid_head(point_sp(z)));
      r.values.push_back(field_grid_psi(point_sp(z)));
      const PointDp w = field_discharge_dp(1, z);
      r.values.push_back(w.real());
      r.values.push_back(w.imag());
    }
  r.printed = core_run(c.checks);
  return r;
}

// A kernel body of integer sums, which every variant gives exactly.
[[gnu::always_inline]] inline long run_sum(const int* v, int n) {
  long s = 0;
  for (int j = 0; j < n; ++j) s += static_cast<long>(v[j]) * (j % 7 - 3);
  return s;
}
using RunSum = VariantKernel<run_sum>;

}  // namespace

class KernelVariants : public ElementsTest {
 protected:
  void TearDown() override {
    kernel_variant_set(first_);
    ElementsTest::TearDown();
  }
  KernelVariant first_ = kernel_variant();
};

TEST_F(KernelVariants, EveryVariantTheMachineRunsGivesTheSameBits) {
  ASSERT_TRUE(kernel_variant_runs(KernelVariant::baseline));
  int compared = 0;
  for (const VariantCase& c : kVariantCases) {
    const VariantRun baseline = run_with(KernelVariant::baseline, c);
    ASSERT_FALSE(baseline.values.empty());
    ASSERT_EQ(first_error_line(baseline.printed), "") << c.name << "\n" << baseline.printed;
    if (c.model == model) {
      ASSERT_NE(baseline.printed.find("CONTROL POINTS FOR AREA ELEMENTS"), std::string::npos) << baseline.printed;
    }
    if (c.model == zones) {
      ASSERT_GE(doublet_count(), 29);
    }
    compared = 0;
    for (KernelVariant v : {KernelVariant::avx2, KernelVariant::avx512}) {
      if (!kernel_variant_runs(v)) continue;
      const VariantRun r = run_with(v, c);
      ++compared;
      EXPECT_EQ(r.strengths, baseline.strengths) << kernel_variant_name(v) << ", " << c.name;
      ASSERT_EQ(r.values.size(), baseline.values.size());
      EXPECT_EQ(std::memcmp(r.values.data(), baseline.values.data(), r.values.size() * sizeof(double)), 0)
          << kernel_variant_name(v) << ", " << c.name;
      EXPECT_EQ(r.printed, baseline.printed) << kernel_variant_name(v) << ", " << c.name;
    }
  }
  RecordProperty("variants_compared", std::to_string(compared + 1));
  // A variant the machine cannot run is refused and changes nothing.
  for (KernelVariant v : {KernelVariant::avx2, KernelVariant::avx512}) {
    if (kernel_variant_runs(v)) continue;
    const KernelVariant before = kernel_variant();
    EXPECT_FALSE(kernel_variant_set(v));
    EXPECT_EQ(kernel_variant(), before);
  }
}

// The potential's real part alone (the heads' sums, which leave out the
// stream function's work where a family can) is the real part of the
// complex sum, bit for bit, in every case and every variant, in single and
// in double precision; so is the head of a grid node.
TEST_F(KernelVariants, TheRealPartAloneIsTheComplexSumsRealPart) {
  const auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  int compared = 0;
  for (const VariantCase& c : kVariantCases) {
    for (KernelVariant v : {KernelVariant::baseline, KernelVariant::avx2, KernelVariant::avx512}) {
      if (!kernel_variant_runs(v)) continue;
      ASSERT_TRUE(kernel_variant_set(v));
      core_reset();
      core_output_take();
      ASSERT_EQ(first_error_line(core_run(c.model())), "") << c.name;
      const PointDp low = position_query(PointDp(499000.0, 5999000.0));
      for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
          const PointDp z = low + PointDp(3000.0 * i / 39.0 + 0.37, 3000.0 * j / 39.0 + 0.21);
          const PointSp zs = point_sp(z);
          ASSERT_EQ(bits(field_omega_dp_fn(1, z)), bits(field_omega_dp(1, z).real())) << c.name << " " << z;
          const float phi = field_omega_sp_fn(1, zs), real = field_omega_sp(1, zs).real();
          ASSERT_EQ(std::memcmp(&phi, &real, sizeof phi), 0) << c.name << " " << z;
          ++compared;
        }
    }
  }
  RecordProperty("points_compared", std::to_string(compared));
}

// The area elements' sums over a layer, by blocks of far series and closed
// forms, against strength times each element's unit function added one by
// one: at points far from every element, among them, inside one, on a side
// and within the tolerance of a corner.
TEST_F(KernelVariants, AreaElementSumsAreTheUnitTermsOfEveryElement) {
  // The model's lists hold consecutive elements (the blocks read the
  // columns in place); with the given elements entered on the top and the
  // bottom by turns, every other one (the blocks gather them).
  for (const bool by_turns : {false, true}) {
    SCOPED_TRACE(by_turns ? "given elements by turns" : "given elements in runs");
    core_reset();
    core_output_take();
    std::string commands = model();
    if (by_turns) {
      const size_t from = commands.find("TOP\nGIVE\n"), to = commands.find("TOP\nRESI\n");
      std::istringstream lines(commands.substr(from, to - from));
      std::vector<std::string> elements[2];
      std::string line, element;
      int side = -1, in_element = 0;
      while (std::getline(lines, line)) {
        if (line == "TOP" || line == "BOTT") {
          side = line == "TOP" ? 0 : 1;
          continue;
        }
        if (line == "GIVE") continue;
        element += line + "\n";
        if (++in_element == 5) {
          elements[side].push_back(element);
          element.clear();
          in_element = 0;
        }
      }
      std::string turns;
      for (size_t k = 0; k < elements[0].size(); ++k)
        turns += "TOP\nGIVE\n" + elements[0][k] + "BOTT\nGIVE\n" + elements[1][k];
      commands = commands.substr(0, from) + turns + commands.substr(to);
    }
    const std::string out = core_run(commands);
    ASSERT_EQ(first_error_line(out), "");
    const ArelTables& t = arel_tables();
    ASSERT_EQ(t.list[kArelGiven][1][1][2] - t.list[kArelGiven][1][1][1], by_turns ? 2 : 1);
    ASSERT_GT(t.len[kArelGiven][1][1], 64);  // more than one block
    ASSERT_GT(t.len[kArelGiven][1][2], 0);
    ASSERT_GT(t.len[kArelResistance][1][1], 0);
    const int n = t.list[kArelResistance][1][1][1];
    const PointSp c0 = t.corner[0][n], c1 = t.corner[1][n];
    const PointSp points[] = {
        PointSp(-20000.0f, 17000.0f),           // far from all
        t.geo[n].zc,                            // inside one
        0.5f * (c0 + c1),                       // on its first side
        c0 + PointSp(0.0002f, 0.0001f),         // within a corner's tolerance
        t.geo[n].zc + PointSp(120.0f, -35.0f),  // among the near ones
        t.geo[t.list[kArelGiven][1][1][5]].zc,  // inside a given one
    };
    for (const PointSp z : points) {
      for (const bool solved : {false, true}) {
        PointDp omega, w;
        double scale_omega = 0.0, scale_w = 0.0;
        for (int kind = solved ? kArelResistance : kArelGiven; kind <= (solved ? kArelMultiResistance : kArelGiven);
             ++kind)
          for (int side = 1; side <= 2; ++side)
            for (int i = 1; i <= t.len[kind][1][side]; ++i) {
              const int e = t.list[kind][1][side][i];
              const double sign = side == 1 ? 1.0 : -1.0;
              const PointSp a = t.strength[e] * arel_omega_unit(z, e), b = t.strength[e] * arel_discharge_unit(z, e);
              omega += sign * widen(a);
              w += sign * widen(b);
              scale_omega += std::abs(widen(a));
              scale_w += std::abs(widen(b));
            }
        const PointDp sum_omega = solved ? arel_omega_solved(1, z) : arel_omega_given(1, z);
        const PointDp sum_w = solved ? arel_discharge_solved(1, z) : arel_discharge_given(1, z);
        EXPECT_LE(std::abs(sum_omega - omega), 1.0e-14 * scale_omega) << z << " solved " << solved;
        EXPECT_LE(std::abs(sum_w - w), 1.0e-14 * scale_w) << z << " solved " << solved;
        EXPECT_GT(scale_omega, 0.0);
      }
    }
  }
}

// A kernel of one body hands out the variant in use, and each variant the
// machine runs computes the body.
TEST_F(KernelVariants, OneBodyGivesTheVariantInUse) {
  std::vector<int> v(1001);
  long expected = 0;
  for (int j = 0; j < static_cast<int>(v.size()); ++j) {
    v[j] = 5 * j - 2000;
    expected += static_cast<long>(v[j]) * (j % 7 - 3);
  }
  struct Case {
    KernelVariant variant;
    RunSum::Kernel kernel;
  };
  const Case cases[] = {
      {KernelVariant::baseline, RunSum::baseline},
#if defined(__x86_64__)
      {KernelVariant::avx2, RunSum::avx2},
      {KernelVariant::avx512, RunSum::avx512},
#endif
  };
  int ran = 0;
  for (const Case& c : cases) {
    if (!kernel_variant_runs(c.variant)) continue;
    ASSERT_TRUE(kernel_variant_set(c.variant));
    EXPECT_EQ(RunSum::pick(), c.kernel) << kernel_variant_name(c.variant);
    EXPECT_EQ(RunSum::pick()(v.data(), static_cast<int>(v.size())), expected) << kernel_variant_name(c.variant);
    ++ran;
  }
  EXPECT_GE(ran, 1);
}
