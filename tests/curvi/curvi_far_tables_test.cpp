// The far tables' terms of curvilinear elements are the bits of the kernels
// they stand for, element by element and in the field sums, in every kernel
// variant the machine runs; the kernels take over where the tables are
// stale, and every change of the strings forms them anew.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "curvi/curvi_elements.h"
#include "curvi/curvi_far_tables.h"
#include "curvi/curvi_steps.h"
#include "curvi_fixture.h"
#include "framework/kernel_variants.h"
#include "support/scratch_files.h"

namespace {

// The variants the machine runs.
std::vector<KernelVariant> variants() {
  std::vector<KernelVariant> v;
  for (KernelVariant k : {KernelVariant::baseline, KernelVariant::avx2, KernelVariant::avx512})
    if (kernel_variant_runs(k)) v.push_back(k);
  return v;
}

class CurviFarTables : public CurviTest, protected ScratchFiles {
 protected:
  CurviFarTables() : ScratchFiles("tavro_curvi_far_") {}
  void TearDown() override {
    kernel_variant_set(first_);
    CurviTest::TearDown();
  }
  KernelVariant first_ = kernel_variant();

  // Strings of every form of element: tips, arcs and straight elements,
  // sink and doublet forms, solved.
  static void solve_model() {
    core_run(
        "REFE\n0 1500 25\nRETU\n"
        "STRING\nINPUT river\nTIP\n-300 0\n-200 0\nCU\n-100 40\n0 0\nCU\n100 0\n200 0\nTIP\n300 0\nRETURN\n"
        "INPUT lake\nCU\n-300 -300\n-250 -300\n-200 -300\nCU\n-150 -280\n-100 -300\nRETURN\n"
        "INPUT wall\nTIP\n-300 300\n-250 320\nCU\n-200 300\n-100 330\nTIP\n-50 300\nRETURN\n"
        "INPUT canal\nCU\n100 300\n200 300\n300 300\nRETURN\nRETURN\n"
        "CURE\nDOF 2\nSTRI river\nHEAD\nBOUNDARY\n-300 0 20 1\n300 0 19 1\nRETURN\n"
        "STRI lake\nLEAK\nBOUNDARY\n-300 -300 50 1 0.3\nRETURN\n"
        "STRI wall\nIMPE\nBOUNDARY\n-300 300 1\nRETURN\n"
        "STRI canal\nGIVE\nBOUNDARY\n100 300 0.2 1\nRETURN\nRETURN\n"
        "SOLV\n");
    core_output_take();
  }

  static PointDp kernel(PointDp z, int e, bool discharge) {
    if (curvi_get_element_tip(e)) return discharge ? curvi_tip_discharge(z, e) : curvi_tip_potential(z, e);
    return discharge ? curvi_element_discharge(z, e) : curvi_element_potential(z, e);
  }

  // Points about every element from just beyond its switch circle to a
  // thousand chord lengths.
  static std::vector<PointDp> points_about(int e) {
    const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
    const double L = std::abs(z2 - z1);
    std::vector<PointDp> points;
    for (double r : {0.76, 0.8, 1.0, 1.3, 2.0, 5.0, 10.0, 100.0, 1000.0})
      for (int k = 0; k < 11; ++k) points.push_back(0.5 * (z1 + z2) + std::polar(r * L, 0.3 + 0.571 * k));
    return points;
  }

  // The elements of every string, in order: all, or the regular ones.
  static std::vector<int> elements(bool regular_only = false) {
    std::vector<int> list;
    for (int s = 1; s <= curvi_get_string_count(); ++s) {
      const int f = curvi_get_string_first_element(s);
      for (int e = f; e < f + curvi_get_string_element_count(s); ++e)
        if (!regular_only || !curvi_get_element_tip(e)) list.push_back(e);
    }
    return list;
  }

  // Calls check(z, discharge, far term) at each point about element e
  // beyond the switch circle of its entry; their number.
  template <typename Check>
  static int for_far_points(const CurviFarShape* shape, int e, Check check) {
    int far = 0;
    for (const PointDp z : points_about(e))
      for (bool discharge : {false, true}) {
        PointDp value;
        bool beyond = false;
        curvi_far_block(&shape, 1, z, discharge, &value, &beyond);
        if (!beyond) continue;
        ++far;
        check(z, discharge, value);
      }
    return far;
  }

  // Every element has an entry of its present nodes whose terms are its
  // kernels' bits beyond the circle.
  static void expect_current_entries(const char* label) {
    int far = 0;
    for (const int e : elements()) {
      {
        const CurviFarShape* shape = curvi_far_shape(e);
        ASSERT_NE(shape, nullptr) << label << " element " << e;
        const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
        EXPECT_TRUE((shape->a == z1 && shape->b == z2) || (shape->tip && shape->a == z2 && shape->b == z1))
            << label << " element " << e;
        far += for_far_points(shape, e, [&](PointDp z, bool discharge, PointDp value) {
          EXPECT_EQ(value, kernel(z, e, discharge)) << label << " element " << e << " z " << z;
        });
      }
    }
    EXPECT_GT(far, 100) << label;
  }
};

TEST_F(CurviFarTables, EveryElementsFarTermIsItsKernelsInEveryVariant) {
  solve_model();
  ASSERT_EQ(curvi_get_string_count(), 4);
  for (KernelVariant v : variants()) {
    ASSERT_TRUE(kernel_variant_set(v));
    int far = 0, tips = 0;
    for (const int e : elements()) {
      const CurviFarShape* shape = curvi_far_shape(e);
      ASSERT_NE(shape, nullptr) << "element " << e;
      for (const PointDp z : points_about(e))
        for (bool discharge : {false, true}) {
          PointDp value;
          bool beyond = false;
          curvi_far_block(&shape, 1, z, discharge, &value, &beyond);
          if (!beyond) {
            EXPECT_EQ(value, PointDp()) << kernel_variant_name(v) << " element " << e;
            continue;
          }
          ++far;
          if (curvi_get_element_tip(e)) ++tips;
          EXPECT_EQ(value, kernel(z, e, discharge))
              << kernel_variant_name(v) << " element " << e << " z " << z << (discharge ? " W" : " Omega");
        }
    }
    EXPECT_GT(far, 500) << kernel_variant_name(v);
    EXPECT_GT(tips, 100) << kernel_variant_name(v);
  }
}

// A block of elements, tips among them, full or not, gives each the bits it
// has alone, in every variant; so do the lanes of points within a circle
// (none).
TEST_F(CurviFarTables, ABlockGivesEachElementItsOwnBits) {
  solve_model();
  const std::vector<int> all = elements(), regular = elements(true);
  ASSERT_GE(all.size(), static_cast<size_t>(kCurviFarBlock));
  ASSERT_TRUE(curvi_get_element_tip(all[0]));
  const CurviFarShape* shapes[kCurviFarBlock];
  for (int j = 0; j < kCurviFarBlock; ++j) {
    shapes[j] = curvi_far_shape(all[j]);
    ASSERT_NE(shapes[j], nullptr);
  }
  const PointDp near = 0.5 * (curvi_get_node_z(regular[0]) + curvi_get_node_z(regular[0] + 1));
  for (KernelVariant v : variants()) {
    ASSERT_TRUE(kernel_variant_set(v));
    for (const PointDp z : {PointDp(40.0, 2500.0), PointDp(-900.0, -70.0), PointDp(0.0, 650.0), near})
      for (bool discharge : {false, true})
        for (int n = 1; n <= kCurviFarBlock; ++n) {
          PointDp block[kCurviFarBlock];
          bool far[kCurviFarBlock];
          curvi_far_block(shapes, n, z, discharge, block, far);
          for (int j = 0; j < n; ++j) {
            PointDp alone;
            bool beyond = false;
            curvi_far_block(&shapes[j], 1, z, discharge, &alone, &beyond);
            EXPECT_EQ(far[j], beyond);
            EXPECT_EQ(block[j], alone) << kernel_variant_name(v) << " lane " << j << " of " << n;
          }
        }
  }
}

// The field sums with the tables, after a write that leaves them stale (the
// kernels alone), and with the tables formed anew: the same bits.
TEST_F(CurviFarTables, StaleTablesLeaveTheSumsToTheKernels) {
  solve_model();
  struct Sums {
    std::vector<PointDp> values;
  };
  auto sums = [] {
    Sums r;
    for (int i = 0; i < 60; ++i) {
      const PointDp z(-700.0 + 23.7 * i, -650.0 + 21.9 * i);
      for (bool discharge : {false, true}) {
        r.values.push_back(discharge ? curvi_discharge_sum(1, z) : curvi_potential_sum(1, z));
        r.values.push_back(discharge ? curvi_discharge_sum_b(1, z) : curvi_potential_sum_b(1, z));
        r.values.push_back(discharge ? curvi_discharge_sum_c(0, 1, z) : curvi_potential_sum_c(0, 1, z));
        r.values.push_back(curvi_string_discharge(2, z));
      }
    }
    return r;
  };
  const int e = elements().front();
  ASSERT_NE(curvi_far_shape(e), nullptr);
  const Sums fast = sums();
  ASSERT_TRUE(curvi_set_string_discharge(1, curvi_get_string_discharge(1)));
  EXPECT_EQ(curvi_far_shape(e), nullptr);
  const Sums kernels = sums();
  for (size_t i = 0; i < fast.values.size(); ++i) EXPECT_EQ(fast.values[i], kernels.values[i]) << i;
  curvi_far_tables_refresh();
  ASSERT_NE(curvi_far_shape(e), nullptr);
  const Sums again = sums();
  for (size_t i = 0; i < fast.values.size(); ++i) EXPECT_EQ(fast.values[i], again.values[i]) << i;
}

// Before a solve the solved strings have no strength: their entries are
// silent and the sums pass them over, with the bits of the kernels of
// every element (zeros added to a sum that is never -0), at points far
// off, near the elements, on their nodes and where zone sides cross them;
// the given string's entry is not silent.  Once solved no element is
// silent; with the strengths taken away again (the crossing steps kept)
// the solved strings' entries are silent once more.
TEST_F(CurviFarTables, ElementsWithoutStrengthAddNothingAndTheirEntriesSaySo) {
  std::string commands =
      "AQUI\nPERM 10\nTHIC 20\nBASE 10\nRETU\nGIVE\nUNIF 0.5 80\nRETU\nREFE\n-3000 0 60\nRETU\n"
      "POLY\nINPU Z\n-150 -400\n-120 -400\n-120 400\n-150 400\nRETU\nAQUI\nPOLY Z\n"
      "PERM -135 0 2\nRETU\n"
      "STRING\nINPUT w\nTIP\n-230 0\n-190 3\nCU\n-171.5 5\n-153 3\nCU\n-134.5 3\n-116 3\n"
      "TIP\n-80 0\nRETURN\n"
      "INPUT canal\nCU\n100 300\n200 300\n300 300\nRETURN\nRETURN\n"
      "CURE\nSTRI w\nDOF 3\nIMPE\nBOUNDARY\n-230 0 1\nRETURN\n"
      "STRI canal\nGIVE\nBOUNDARY\n100 300 0.2 1\nRETURN\nRETURN\n";
  core_run(commands);
  core_output_take();
  curvi_far_tables_refresh();
  std::vector<PointDp> points = {{40.0, 2500.0}, {-900.0, -70.0}, {-135.0, 0.5}, {-135.0, 3.0}};
  for (const int e : elements()) {
    const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
    points.push_back(z1);
    points.push_back(0.5 * (z1 + z2) + PointDp(0.0, 0.01));
    points.push_back(0.5 * (z1 + z2) + PointDp(0.0, 2.0 * std::abs(z2 - z1)));
  }
  const auto sums = [&] {
    std::vector<PointDp> values;
    for (const PointDp z : points)
      for (bool discharge : {false, true}) {
        values.push_back(discharge ? curvi_discharge_sum_b(1, z) : curvi_potential_sum_b(1, z));
        values.push_back(discharge ? curvi_discharge_sum(1, z) : curvi_potential_sum(1, z));
        values.push_back(discharge ? curvi_discharge_sum_c(0, 1, z) : curvi_potential_sum_c(0, 1, z));
      }
    return values;
  };
  const auto expect_kernels_bits = [&](const char* when) {
    const std::vector<PointDp> fast = sums();
    // A write of a value it holds leaves the tables stale: the kernels
    // alone.
    ASSERT_TRUE(curvi_set_string_discharge(1, curvi_get_string_discharge(1)));
    ASSERT_EQ(curvi_far_shape(elements().front()), nullptr);
    const std::vector<PointDp> kernels = sums();
    curvi_far_tables_refresh();
    ASSERT_EQ(fast.size(), kernels.size());
    for (size_t i = 0; i < fast.size(); ++i) {
      EXPECT_EQ(fast[i], kernels[i]) << when << " " << i;
      EXPECT_EQ(std::signbit(fast[i].real()), std::signbit(kernels[i].real())) << when << " " << i;
      EXPECT_EQ(std::signbit(fast[i].imag()), std::signbit(kernels[i].imag())) << when << " " << i;
    }
  };
  const auto expect_silent_solved_strings = [&](const char* when) {
    int silent = 0;
    for (const int e : elements()) {
      const CurviFarShape* shape = curvi_far_shape(e);
      ASSERT_NE(shape, nullptr) << when << " element " << e;
      const bool given = curvi_get_string_sink_type(curvi_get_element_string(e)) == kCurviGiven;
      EXPECT_EQ(shape->silent, !given) << when << " element " << e;
      silent += shape->silent ? 1 : 0;
    }
    EXPECT_GE(silent, 4) << when;
  };
  expect_silent_solved_strings("entered");
  expect_kernels_bits("entered");
  core_run("SOLV\n");
  core_output_take();
  int crossed = 0;
  for (const int e : elements()) {
    const CurviFarShape* shape = curvi_far_shape(e);
    ASSERT_NE(shape, nullptr) << "element " << e;
    EXPECT_FALSE(shape->silent) << "element " << e;
    crossed += curvi_crossing_step(e) != 0 ? 1 : 0;
  }
  EXPECT_GE(crossed, 1);
  // The strengths taken away and their pools filled again; the crossing
  // steps stay.
  curvi_zero_strengths();
  for (int string = 1; string <= curvi_get_string_count(); ++string)
    if (curvi_get_string_sink_type(string) != kCurviGiven) curvi_fill_pools(string);
  curvi_far_tables_refresh();
  int still_crossed = 0;
  for (const int e : elements()) still_crossed += curvi_crossing_step(e) != 0 ? 1 : 0;
  EXPECT_EQ(still_crossed, crossed);
  expect_silent_solved_strings("zeroed");
  expect_kernels_bits("zeroed");
}

// Every command that changes the strings leaves the tables formed anew
// from what it made: the entry of a string, a solve, the READ of a solution
// file, and a READ of a damaged file that the model is put back from.
TEST_F(CurviFarTables, EveryChangeOfTheStringsFormsTheTablesAnew) {
  solve_model();
  expect_current_entries("solved");
  ASSERT_NE(save("a.sol").find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);
  std::vector<char> cut = bytes("a.sol");
  ASSERT_GT(cut.size(), 1000u);
  cut.resize(cut.size() / 2);
  write_bytes("cut.sol", cut);

  struct Change {
    const char* name;
    std::string commands;
    const char* message;
  };
  const Change changes[] = {
      {"entry", "STRING\nINPUT pond\nCU\n500 -200\n600 -150\n700 -200\nCU\n800 -250\n900 -200\nRETURN\nRETURN\n"
                "CURE\nDOF 2\nSTRI pond\nGIVE\nBOUNDARY\n500 -200 0.1 1\nRETURN\nRETURN\n",
       nullptr},
      {"solve", "SOLV\n", nullptr},
      {"read", "READ\nS\n" + path("a.sol") + "\nR\n", "SOLUTION FILE HAS BEEN READ"},
      {"damaged read", "READ\nS\n" + path("cut.sol") + "\nR\n", "+++I/O ERROR OCCURRED, PLEASE TRY AGAIN+++"},
  };
  for (const Change& c : changes) {
    const int strings = curvi_get_string_count();
    const std::string out = core_run(c.commands);
    if (c.message != nullptr) {
      EXPECT_NE(out.find(c.message), std::string::npos) << c.name << "\n" << out;
    }
    if (std::string(c.name) == "entry") {
      EXPECT_EQ(curvi_get_string_count(), strings + 1) << out;
    }
    expect_current_entries(c.name);
  }
}

// Walls that zone sides cross between their nodes, arcs and straight
// elements, once or twice, at angles and square: the far tables' term of a
// regular element with crossing steps holds the steps' far series (their
// parts re-expanded about the element's middle), so that a point beyond
// its switch circle sums the element in a block as any other, to the
// rounding of the kernels' closed forms (1.1e-12 of the element's term) (which take the steps' own series
// only beyond 1.5 of their parts' half-chords); tips with a crossing step
// still take the kernels.  Before, every stepped element took its kernels
// at every point, and a grid of such walls cost five times one of the
// walls alone.
TEST_F(CurviFarTables, ASteppedElementsFarTermHoldsItsSteps) {
  std::string commands = "AQUI\nPERM 10\nTHIC 20\nBASE 10\nRETU\nGIVE\nUNIF 0.5 80\nRETU\nREFE\n-3000 0 60\nRETU\n";
  for (int i = 0; i < 4; ++i) {
    const int x = -200 + 50 * i;
    commands += "POLY\nINPU Z" + std::to_string(i) + "\n" + std::to_string(x) + " -400\n" + std::to_string(x + 30) +
                " -400\n" + std::to_string(x + 30) + " 400\n" + std::to_string(x) + " 400\nRETU\nAQUI\nPOLY Z" +
                std::to_string(i) + "\nPERM " + std::to_string(x + 15) + " 0 2\nRETU\n";
  }
  commands +=
      "STRING\nINPUT w\nTIP\n-230 0\n-190 3\nCU\n-171.5 5\n-153 3\nCU\n-134.5 3\n-116 3\nCU\n-97.5 7\n"
      "-79 3\nCU\n-60.5 3\n-42 3\nTIP\n-10 0\nRETURN\nRETURN\n"
      "CURE\nSTRI w\nDOF 3\nIMPE\nBOUNDARY\n-230 0 1\nRETURN\nRETURN\nSOLV\n";
  core_run(commands);
  core_output_take();
  int stepped = 0, far = 0;
  for (const int e : elements(true)) {
    if (curvi_crossing_step(e) == 0) continue;
    ++stepped;
    const CurviFarShape* shape = curvi_far_shape(e);
    ASSERT_NE(shape, nullptr) << "element " << e;
    EXPECT_TRUE(shape->steps) << "element " << e;
    // The element's own term and its steps' are of the size of its
    // strength: the difference to the rounding of the term at the switch
    // circle.
    const PointDp circle = 0.5 * (shape->a + shape->b) + PointDp(0.0, 1.6 * std::abs(shape->b - shape->a));
    far += for_far_points(shape, e, [&](PointDp z, bool discharge, PointDp value) {
      const PointDp kernel_value = kernel(z, e, discharge);
      const double scale = std::abs(kernel_value) + std::abs(kernel(circle, e, discharge));
      EXPECT_LE(std::abs(value - kernel_value), 1.0e-11 * scale)
          << "element " << e << " z " << z << (discharge ? " W" : " Omega") << ": " << value << " " << kernel_value;
    });
  }
  EXPECT_GE(stepped, 3);
  EXPECT_GT(far, 100);
}

}  // namespace
