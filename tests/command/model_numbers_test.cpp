// The numbers of the model lines written for the core to read again: each
// reads back as the value the core keeps, and no line passes 80 columns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "command/str_utils.h"

TEST(ModelNumbers, EachNumberReadsBackAsTheValueTheCoreKeeps) {
  struct Case {
    double value;
    const char* text;
  };
  // Singles come back as the single (0.35f, not its 17 double digits);
  // a coordinate at 6,000,000 keeps its half metre; doubles keep theirs.
  const Case cases[] = {{0.35f, "0.35"},         {6000001.5f, "6000001.5"}, {10.123456, "10.123456"},
                        {612400.3, "612400.3"},  {1e-7, "1e-07"},           {-0.0, "0"},
                        {100.0, "100"},          {-2.5, "-2.5"},            {1.0 / 3.0, "0.3333333333333333"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = str_exact_number(c.value);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(static_cast<int>(text.size()), kStrNumberField);
    const double back = std::strtod(text.c_str(), nullptr);
    if (static_cast<double>(static_cast<float>(c.value)) == c.value)
      EXPECT_EQ(static_cast<float>(back), static_cast<float>(c.value));
    else
      EXPECT_EQ(back, c.value);
  }
  // Beyond what a field holds: as many digits as fit.
  EXPECT_LE(static_cast<int>(str_exact_number(-1.2345678901234567e-300).size()), kStrNumberField);
}

TEST(ModelNumbers, ALineKeepsItsDigitsUnlessThatWouldPassEightyColumns) {
  const std::vector<double> well = {612700.0, 6000800.0, 60.0, 0.35f};
  EXPECT_EQ(str_model_line(" ", well, "[m1]"), "  612700 6000800 60 0.35 [m1]");
  // Numbers of 17 digits with a label of 16 characters would need 95
  // columns: the line is written with fewer digits, within 80.
  const std::vector<double> many = {612700.123456789, 6000800.12345678, 60.1234567891234, 0.351234567891234};
  const std::string line = str_model_line(" ", many, "[sixteen_chars__]");
  EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(line.rfind("  612700.123", 0), 0u) << line;
  EXPECT_NE(line.find(" [sixteen_chars__]"), std::string::npos) << line;
}
