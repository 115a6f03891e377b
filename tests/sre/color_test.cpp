/*
 * Checks the conversion between sRGB-encoded and linear colours in both directions, and the
 * equality of colours. Alpha is expected to pass through unchanged, while red, green and blue
 * follow the curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sre/Color.hpp"

using sre::Color;

TEST(Color, ToLinearFollowsTheSrgbCurveAndKeepsAlpha) {
  struct Case {
    float encoded;
    float linear;
  };
  // Below the break point 0.04045 the curve is linear (c / 12.92).
  for (Case c : {Case{0.0f, 0.0f}, Case{0.04f, 0.04f / 12.92f}, Case{0.5f, 0.2140411f}, Case{1.0f, 1.0f}}) {
    // Alpha 0.25 differs from the alpha of the white case below, so a fixed alpha would be
    // noticed.
    glm::vec4 linear = Color(c.encoded, c.encoded, c.encoded, 0.25f).toLinear();
    EXPECT_NEAR(linear.r, c.linear, 1e-6f) << c.encoded;
    EXPECT_EQ(linear.a, 0.25f);
  }
  glm::vec4 white = Color(1, 1, 1, 0.5f).toLinear();
  EXPECT_FLOAT_EQ(white.g, 1.0f);
  EXPECT_EQ(white.a, 0.5f);
}

TEST(Color, SetFromLinearClampsThenEncodes) {
  Color color;
  color.setFromLinear({2.0f, -1.0f, 0.5f, 0.3f});
  // The red input 2 is clamped to 1 and encodes to 1.055 - 0.055 = 1; the green input -1 is
  // clamped to 0, which the linear part keeps at exactly 0.
  EXPECT_NEAR(color.r, 1.0f, 1e-5f);
  EXPECT_EQ(color.g, 0.0f);
  // 1.055 × 0.5^0.41666 − 0.055: the encoder's exponent is 0.41666.
  EXPECT_NEAR(color.b, 1.055f * std::pow(0.5f, 0.41666f) - 0.055f, 1e-6f);
  EXPECT_EQ(color.a, 0.3f);
  color.setFromLinear({0.003f, 0, 0, 1});  // the linear toe
  EXPECT_NEAR(color.r, 0.003f * 12.92f, 1e-7f);
}

TEST(Color, RoundTripsThroughLinear) {
  for (float c : {0.01f, 0.1f, 0.5f, 0.73f, 0.99f}) {
    Color color;
    color.setFromLinear(Color(c, c, c, 1).toLinear());
    // The encoder's exponent is not exactly 1 / 2.4, so the result is compared with a tolerance.
    EXPECT_NEAR(color.r, c, 1e-4f) << c;
  }
}

TEST(Color, EqualityIsExactAndNanNeverEqual) {
  EXPECT_TRUE(Color(0.1f, 0.2f, 0.3f, 1) == Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_FALSE(Color(0.1f, 0.2f, 0.3f, 1) == Color(0.1f, 0.2f, 0.3f, 0.99f));
  float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Color(nan, 0, 0, 1) == Color(nan, 0, 0, 1));
}
