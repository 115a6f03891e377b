// Curvilinear strings in a solved model: the head conditions are met at
// and between the control points.
#include "curvi_fixture.h"
#include "curvi/curvi_geometry.h"
#include "elements/field.h"

TEST_F(CurviTest, HeadStringMeetsItsHeadsAlongTheString) {
  core_run(
      "REFE\n2000 0 25\nRETU\n"
      "STRING\nINPUT river\nTIP\n-300 0\n-100 0\nCU\n0 30\n100 0\nTIP\n300 0\nRETURN\nRETURN\n"
      "CURE\nSTRI river\nDOF 4\nHEAD\nBOUNDARY\n-300 0 20 1\n300 0 20 1\nRETURN\nRETURN\nSOLV\n");
  core_output_take();
  ASSERT_EQ(curvi_get_string_count(), 1);
  const int s = 1;
  const int c0 = curvi_get_string_first_cp(s);
  ASSERT_GT(curvi_get_string_cp_count(s), 6);
  double worst = 0.0;
  for (int cp = c0; cp < c0 + curvi_get_string_cp_count(s); ++cp)
    worst = std::max(worst, std::fabs(field_head_dp(1, curvi_get_cp_z(cp)) - 20.0) / 20.0);
  EXPECT_LT(worst, 1e-5);
  // Between the control points, on the arc and on the straight elements.
  for (int e = curvi_get_string_first_element(s); e < curvi_get_string_first_element(s) + 3; ++e)
    for (double zeta : {-0.77, -0.31, 0.13, 0.58}) {
      PointDp x(zeta, 0.0);
      const PointDp z = curvi_point_at_zeta(x, e);
      EXPECT_LT(std::fabs(field_head_dp(1, z) - 20.0) / 20.0, 1e-4) << z;
    }
}
