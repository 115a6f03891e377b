// The user's messages of the numerical library's statuses, as the model's
// callers write them: one line (or two) per status, nothing where the
// library met nothing to say.
#include <gtest/gtest.h>

#include <string>

#include "framework/numeric_messages.h"
#include "support/core_session.h"

namespace {

// Table of statuses: each row pairs a status with the exact text the user sees and with the
// returned flag. The flag is true where the caller may use the solution, so an ill-conditioned
// matrix gives a message and still goes on.
TEST(NumericMessages, EachSolverStatusHasItsLine) {
  struct Case {
    int status;
    bool go_on;
    const char* text;
  };
  const Case cases[] = {
      {kNumSolveDone, true, ""},
      {kNumSolveIllConditioned, true, "ILL-CONDITIONED MATRIX!\n"},
      {kNumSolveSingular, false, "SINGULAR SYSTEM OF EQUATIONS!\n"},
      {kNumSolveNotFinite, false, "+++SOLUTION OF THE SYSTEM OF EQUATIONS IS NOT A NUMBER+++\n"},
      {kNumSolveBadCall, false, "+++ILLEGAL CALL OF THE EQUATION SOLVER+++\n"},
      {kNumSolveNoWorkSpace, false, "+++NOT ENOUGH WORK SPACE FOR THE SYSTEM OF EQUATIONS+++\n"},
  };
  // Text left by earlier work is taken first, since each comparison below is with the whole
  // output.
  core_output_take();
  for (const Case& c : cases) {
    EXPECT_EQ(numeric_report_solve(c.status), c.go_on) << c.status;
    EXPECT_EQ(core_output_take(), c.text) << c.status;
  }
}

TEST(NumericMessages, LoweredOrdersAreSaidAsTheLibraryLoweredThem) {
  core_output_take();
  // Status 0, and orders granted just as requested, must stay silent.
  numeric_report_cheb_tables(0);
  numeric_report_polynomial_order(100, 100);
  numeric_report_fit_order(40, 40);
  EXPECT_EQ(core_output_take(), "");

  // Both requests are too high, 130 for the polynomials and 1051 for the far field, so one status
  // has to bring out both messages, the far field's first.
  int nf = 1051;
  numeric_report_cheb_tables(num_cheb_tables(130, nf));
  EXPECT_EQ(core_output_take(),
            "+++THE ORDER OF THE FAR-FIELD EXPANSION OF THE CHEBYCHEV POLYNOMIALS\n"
            "IS TOO LARGE; IT HAS BEEN REDUCED TO   1050+++\n"
            "+++THE ORDER OF THE CHEBYCHEV POLYNOMIAL REQUESTED IS TOO HIGH;\n"
            "IT HAS BEEN REDUCED TO    100+++\n");

  // Room for the 101 coefficients of a polynomial of order 100; order 101 would need 102.
  double c[101];
  numeric_report_polynomial_order(101, tpolycoef(c, 101));
  EXPECT_EQ(core_output_take(), "tschebyshev polynomial order is too large in tpolycoef\n");

  numeric_report_fit_order(41, 40);
  EXPECT_EQ(core_output_take(), " Order was set to          40\n");
}

}  // namespace
