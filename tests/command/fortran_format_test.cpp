// Fortran edit descriptors as the message lines use them.
#include <gtest/gtest.h>

#include <cmath>

#include "command/fortran_format.h"

namespace {

// Compares the text of formatted numbers, strings and logicals with exact expected fields, blanks
// included. Numeric tables hold one made and one wanted field per row, so a new case is one more
// row; no state passes between tests.
struct Case {
  std::string got;
  std::string want;
};

TEST(FortranFormat, IntegerFieldsAreRightJustifiedAndStarredOnOverflow) {
  const Case cases[] = {
      {fmt_i(2500, 6), "  2500"},   {fmt_i(3129361, 10), "   3129361"}, {fmt_i(-7, 4), "  -7"},
      {fmt_i(12345, 4), "****"},    {fmt_i(-123, 3), "***"},           {fmt_i(0, 1), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// The leading zero is dropped only when the width lacks its column: 0.5 with three decimals is
// .500 in four columns, 0.500 in five. Exact ties go to the even digit, 0.125 to 0.12.
TEST(FortranFormat, FixedPointRoundsAndDropsTheOptionalZero) {
  const Case cases[] = {
      {fmt_f(2.5, 13, 5), "      2.50000"}, {fmt_f(-2.5, 8, 2), "   -2.50"},
      {fmt_f(0.5, 4, 3), ".500"},            {fmt_f(0.5, 5, 3), "0.500"},
      {fmt_f(1234.5678, 8, 2), " 1234.57"},  {fmt_f(123456.0, 5, 1), "*****"},
      {fmt_f(0.125, 6, 2), "  0.12"},    {fmt_f(0.375, 6, 2), "  0.38"},        {fmt_f(-0.001, 6, 2), " -0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Scale factor 1 puts one digit before the point. A three-digit exponent takes the letter's
// column, as in 1.00000+100.
TEST(FortranFormat, ExponentFormWithAndWithoutScaleFactor) {
  const Case cases[] = {
      {fmt_e(1.0e-8, 13, 5, 1), "  1.00000E-08"},
      {fmt_e(12.345, 13, 5, 1), "  1.23450E+01"},
      {fmt_e(12.345, 12, 5), " 0.12345E+02"},
      {fmt_e(-12.345, 11, 5), "-.12345E+02"},
      {fmt_e(0.0, 13, 5, 1), "  0.00000E+00"},
      {fmt_d(3.0, 23, 15, 1), "  3.000000000000000D+00"},
      {fmt_d(-0.25, 23, 15, 1), " -2.500000000000000D-01"},
      {fmt_e(1.0e100, 12, 5, 1), " 1.00000+100"},
      {fmt_e(9.999996, 11, 5, 1), "1.00000E+01"},
      {fmt_e(1.0, 5, 5, 1), "*****"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FortranFormat, GeneralTextAndLogicalFields) {
  // 1.5 stays fixed, with four blanks in the exponent's place; 9999.5 rounds to 10000 at four
  // digits and so turns to exponent form.
  EXPECT_EQ(fmt_g(1.5, 12, 4), "   1.500    ");
  EXPECT_EQ(fmt_g(0.05, 12, 4), "  0.5000E-01");
  EXPECT_EQ(fmt_g(9999.5, 12, 4), "  0.1000E+05");
  EXPECT_EQ(fmt_g(1.5e7, 12, 4), "  0.1500E+08");
  EXPECT_EQ(fmt_a("ABC", 5), "  ABC");
  EXPECT_EQ(fmt_a("ABCDEF", 4), "ABCD");
  EXPECT_EQ(fmt_l(true, 3), "  T");
}

TEST(FortranFormat, NonFiniteValuesAreNamed) {
  EXPECT_EQ(fmt_f(std::nan(""), 6, 2), "   NaN");
  EXPECT_EQ(fmt_e(-1.0 / 0.0, 6, 2), "  -Inf");
}

}  // namespace
