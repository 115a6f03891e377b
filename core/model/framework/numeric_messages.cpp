/*
 * Turns the statuses and lowered orders that the numerical routines return into message lines.
 * Nothing is computed again or corrected here: the callers pass in what they got, and only the
 * solver's report gives back a verdict on whether to go on.
 */
#include "framework/numeric_messages.h"

#include "command/fortran_format.h"
#include "command/messages.h"

bool numeric_report_solve(int status) {
  switch (status) {
    case kNumSolveDone: break;
    case kNumSolveIllConditioned: msg_text(kMsgError, "ILL-CONDITIONED MATRIX!"); break;
    case kNumSolveSingular: msg_text(kMsgError, "SINGULAR SYSTEM OF EQUATIONS!"); break;
    case kNumSolveNotFinite: msg_text(kMsgError, "+++SOLUTION OF THE SYSTEM OF EQUATIONS IS NOT A NUMBER+++"); break;
    case kNumSolveNoWorkSpace:
      msg_text(kMsgError, "+++NOT ENOUGH WORK SPACE FOR THE SYSTEM OF EQUATIONS+++");
      break;
    default: msg_text(kMsgError, "+++ILLEGAL CALL OF THE EQUATION SOLVER+++"); break;
  }
  // The sign alone decides, not which message was written; a status without a case of its own gets
  // the illegal call line and is still judged by its sign.
  return status >= 0;
}

void numeric_report_cheb_tables(int reduced) {
  // The two bits are tested independently, so both pairs of lines appear when both are set.
  if (reduced & kNumChebTermsReduced) {
    msg_put(1, "+++THE ORDER OF THE FAR-FIELD EXPANSION OF THE CHEBYCHEV POLYNOMIALS");
    msg_put(2, "IS TOO LARGE; IT HAS BEEN REDUCED TO " + fmt_i(kChebFarTerms, 6) + "+++");
    msg_write(kMsgError, 2);
  }
  if (reduced & kNumChebOrderReduced) {
    msg_put(1, "+++THE ORDER OF THE CHEBYCHEV POLYNOMIAL REQUESTED IS TOO HIGH;");
    msg_put(2, "IT HAS BEEN REDUCED TO " + fmt_i(kChebMaxOrder, 6) + "+++");
    msg_write(kMsgError, 2);
  }
}

void numeric_report_polynomial_order(int asked, int served) {
  if (served < asked) msg_text(kMsgError, "tschebyshev polynomial order is too large in tpolycoef");
}

void numeric_report_fit_order(int asked, int fitted) {
  if (fitted < asked) msg_text(kMsgOutput, " Order was set to" + fmt_i(fitted, 12));
}

void numeric_report_function_values(NumRealFunction f, double a, double b) {
  constexpr int kPoints = 20;
  // Twenty points span 19 intervals: a = 0 and b = 19 give a step of 1. The loop adds the step
  // before each evaluation, so x starts one step below a, here at -1, and runs from 0 to 19.
  const double step = (b - a) / (kPoints - 1);
  msg_put(1, "PRINTOUT OF 20 FUNCTION VALUES IN NEWTON-RAPHSON ROUTINE");
  msg_put(2, "      X          FUNCTION   ");
  msg_write(kMsgOutput, 2);
  double x = a - step;
  for (int i = 0; i < kPoints; ++i) {
    x += step;
    const double fx = f(x);
    msg_text(kMsgOutput, fmt_e(static_cast<float>(x), 13, 5, 1) + fmt_e(static_cast<float>(fx), 15, 5, 1));
  }
}
