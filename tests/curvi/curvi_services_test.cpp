// The small services of the curvilinear family: the layout listing lines
// and the strengths set to zero before a solve from zero.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command/units.h"
#include "curvi_fixture.h"
#include "support/scratch_files.h"

namespace {

// The listing of `layer` as the text it writes.
std::string listing(int layer) {
  const ScratchFiles files("tavro_curvi_listing_");
  constexpr int kUnit = 94;
  EXPECT_EQ(unit_open(kUnit, files.path("list.txt"), UnitForm::formatted, UnitStatus::replace), 0);
  curvi_listing_lines(layer, kUnit);
  unit_close(kUnit);
  const std::vector<char> text = files.bytes("list.txt");
  return std::string(text.begin(), text.end());
}

int count_lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST_F(CurviTest, ListingLinesOfStraightAndCurvedElementsAndControlPoints) {
  const int g = geometry("a", {0, 0}, {{false, {10, 0}, {5, 0}}, {false, {20, 0}, {15, 3}}});
  build(g, kCurviHead, 0);
  const std::string text = listing(1);
  // The straight element: its header and its two nodes.
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n', text.find('\n') + 1) + 1) + 1),
            "\"curvilinear element\" \"\" -2\n"
            "  0.000000000000000D+00  0.000000000000000D+00\n"
            "  1.000000000000000D+01  0.000000000000000D+00\n");
  // The curved one: 201 points from node to node.
  const size_t curved = text.find("\"curvilinear element\" \"\"    -201\n");
  ASSERT_NE(curved, std::string::npos) << text;
  EXPECT_EQ(count_lines(text), 3 + 1 + 201);
  // Its last point is the end node (the D exponents read as E).
  std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
  std::replace(last.begin(), last.end(), 'D', 'E');
  EXPECT_NEAR(std::stod(last.substr(0, 23)), 20.0, 1e-9) << last;
  EXPECT_NEAR(std::stod(last.substr(23, 23)), 0.0, 1e-9) << last;
  EXPECT_EQ(text.find("curvy"), std::string::npos);
  // Another layer lists nothing.
  EXPECT_EQ(listing(2), "");

  // With the nodal-point switch on, each string's control points follow
  // its elements.
  PointDp z(0, 0);
  ASSERT_TRUE(curvi_add_boundary_condition(z, 0, 0, 1, 0, 0, 0, 20, 0));
  ASSERT_TRUE(curvi_place_control_points());
  const int cps = curvi_get_string_cp_count(1);
  ASSERT_GT(cps, 0);
  curvi_set_draw_nodes(true);
  const std::string with_points = listing(1);
  curvi_set_draw_nodes(false);
  const size_t header = with_points.find("\" curvy control points \"");
  ASSERT_NE(header, std::string::npos) << with_points;
  char expected[16];
  std::snprintf(expected, sizeof expected, "%8d\n", -cps);
  EXPECT_EQ(with_points.substr(header + 24, 9), expected);
  EXPECT_EQ(count_lines(with_points), 3 + 1 + 201 + 1 + cps);
}

// Before a solve from zero the unknown strengths of every string but the
// given ones are zero: both strengths of every node (the end node
// included), the total discharge, the order parameters.
TEST_F(CurviTest, ZeroStrengthsLeaveGivenStringsAlone) {
  core_run(
      "REFE\n0 1500 25\nRETU\n"
      "STRING\nINPUT river\nCU\n-300 0\n-250 0\n-200 0\nCU\n-150 20\n-100 0\nCU\n-50 0\n0 0\nRETURN\n"
      "INPUT canal\nCU\n0 -300\n100 -300\n200 -300\nCU\n300 -300\n400 -300\nRETURN\nRETURN\n"
      "CURE\nSTRI river\nDOF 2\nHEAD\nBOUNDARY\n-300 0 20 1\nRETURN\n"
      "STRI canal\nGIVE\nBOUNDARY\n0 -300 0.5 1\nRETURN\nRETURN\nSOLV\n");
  ASSERT_EQ(curvi_get_string_count(), 2);
  const int f = curvi_get_string_first_element(1), g = curvi_get_string_first_element(2);
  ASSERT_EQ(curvi_get_string_node_count(1), 4);
  double river = 0.0;
  for (int n = f; n < f + 4; ++n) river += std::fabs(curvi_get_node_strength(1, n)) + std::fabs(curvi_get_node_strength(2, n));
  ASSERT_GT(river, 0.0);
  ASSERT_NE(curvi_get_string_discharge(1), 0.0);
  ASSERT_NE(curvi_get_strength_table(1, f + 1), 0.0);
  std::vector<double> canal;
  for (int n = g; n < g + 3; ++n) canal.push_back(curvi_get_node_strength(1, n)), canal.push_back(curvi_get_node_strength(2, n));
  const double canal_q = curvi_get_string_discharge(2);

  curvi_zero_strengths();
  for (int n = f; n < f + 4; ++n) {
    EXPECT_EQ(curvi_get_node_strength(1, n), 0.0) << n;
    EXPECT_EQ(curvi_get_node_strength(2, n), 0.0) << n;
  }
  EXPECT_EQ(curvi_get_string_discharge(1), 0.0);
  for (int e = f; e < f + 3; ++e)
    for (int o = 1; o <= 2; ++o) EXPECT_EQ(curvi_get_strength_table(o, e), 0.0);
  std::vector<double> after;
  for (int n = g; n < g + 3; ++n) after.push_back(curvi_get_node_strength(1, n)), after.push_back(curvi_get_node_strength(2, n));
  EXPECT_EQ(after, canal);
  EXPECT_EQ(curvi_get_string_discharge(2), canal_q);
}

}  // namespace
