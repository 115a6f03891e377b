// The streamline jump across a vertical zone boundary in uniform flow along
// x (the same point on both sides, as the density check passes it).
#include "density/density_fixture.h"

namespace {

class StreamlineJump : public DensityTest {
 protected:
  void SetUp() override {
    DensityTest::SetUp();
    core_run("GIVE\nUNIF 1\nRETU\n");
  }
  struct Result {
    double z_out, nx, ny;
    bool turn_back, no_root;
  };
  static Result jump(double z_in, double nx, double base_in, double top_in, double base_out, double top_out,
                     double z_out = -999.0) {
    Result r{z_out, nx, 0.0, false, false};
    vden_streamline_jump(1, 10, 20, z_in, 10, 20, r.z_out, r.nx, r.ny, 1, 1, base_in, top_in, base_out, top_out,
                         r.turn_back, r.no_root);
    return r;
  }
};

TEST_F(StreamlineJump, TheStreamlineKeepsItsRelativeHeight) {
  const Result r = jump(4.0, 1.0, 0.0, 10.0, -5.0, 15.0);
  EXPECT_FALSE(r.no_root);
  EXPECT_FALSE(r.turn_back);
  // ZOUT = BASEOUT + HOUT (ZIN - BASEIN)/HIN.
  EXPECT_NEAR(r.z_out, -5.0 + 20.0 * 0.4, 0.005 * 20.0);
  EXPECT_EQ(r.nx, 1.0);
}

TEST_F(StreamlineJump, EqualZonesKeepTheElevation) {
  const Result r = jump(6.5, 1.0, 0.0, 10.0, 0.0, 10.0);
  EXPECT_FALSE(r.no_root);
  EXPECT_NEAR(r.z_out, 6.5, 0.005 * 10.0);
}

TEST_F(StreamlineJump, FlowAgainstTheNormalReversesItFirst) {
  const Result r = jump(4.0, -1.0, 0.0, 10.0, -5.0, 15.0);
  EXPECT_EQ(r.nx, 1.0);
  EXPECT_NEAR(r.z_out, jump(4.0, 1.0, 0.0, 10.0, -5.0, 15.0).z_out, 1e-12);
}

TEST_F(StreamlineJump, AnEmptyBracketFindsNothingAndLeavesZout) {
  // Up search from max(ZIN, BASEOUT) + tol past TOPOUT with a real balance.
  const Result r = jump(5.0, 1.0, 0.0, 10.0, 9.999, 10.0, 123.0);
  EXPECT_TRUE(r.no_root);
  EXPECT_EQ(r.z_out, 123.0);
}

TEST_F(StreamlineJump, ADownSearchBelowTheOutBaseEndsThere) {
  // The out side lies above ZIN - tol: the streamline lands on its base.
  const Result r = jump(0.002, 1.0, 0.0, 10.0, 0.0, 10.0, 123.0);
  EXPECT_FALSE(r.no_root);
  EXPECT_FALSE(r.turn_back);
}

TEST_F(StreamlineJump, NoDischargeOrNoThicknessFindsNothing) {
  core_run("GIVE\nRESE\nYES\nRETU\n");
  EXPECT_TRUE(jump(4.0, 1.0, 0.0, 10.0, -5.0, 15.0).no_root);
  core_run("GIVE\nUNIF 1\nRETU\n");
  EXPECT_TRUE(jump(4.0, 1.0, 0.0, 0.0, -5.0, 15.0).no_root);
  EXPECT_TRUE(jump(4.0, 1.0, 0.0, 10.0, 5.0, 5.0).no_root);
}

TEST_F(StreamlineJump, TheSinglePrecisionFormTakesAnAngleAndThicknesses) {
  float z_out = 0.0f;
  bool turn_back = true, no_root = true;
  const float pi = 3.1415927f;
  vden_streamline_jump_sp(1, 10, 20, 4, 10, 20, z_out, std::cos(180 * pi / 180), std::sin(180 * pi / 180), 0, -5, 10,
                          20, 1, 1, turn_back, no_root);
  EXPECT_FALSE(no_root);
  EXPECT_FALSE(turn_back);
  EXPECT_NEAR(z_out, 3.0f, 0.1f);
}

}  // namespace
