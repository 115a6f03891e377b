// The user's messages of what the numerical library met.
//
// The library (numeric/numeric.h) writes nothing: it returns a status, or
// lowers an order in its caller's variable.  Its callers in the model write
// these lines, at once after the call that returned it, so that the lines
// stand where the work met the condition.
#pragma once

#include "numeric/numeric.h"

// The message of a status of num_solve_rowwise (kind error); none for
// kNumSolveDone.  "SINGULAR SYSTEM OF EQUATIONS!" (a zero pivot),
// "ILL-CONDITIONED MATRIX!" (a warning: the solution is delivered),
// "+++SOLUTION OF THE SYSTEM OF EQUATIONS IS NOT A NUMBER+++", "+++ILLEGAL
// CALL OF THE EQUATION SOLVER+++" and "+++NOT ENOUGH WORK SPACE FOR THE
// SYSTEM OF EQUATIONS+++".  Returns status >= 0: the system may go on.
bool numeric_report_solve(int status);
// The lines of what num_cheb_tables lowered (its result's bits), the
// far-field terms first; nothing for 0.
void numeric_report_cheb_tables(int reduced);
// "tschebyshev polynomial order is too large in tpolycoef" when tpolycoef
// delivered `served` of the `asked` order.
void numeric_report_polynomial_order(int asked, int served);
// " Order was set to" and 40 when num_cheb_fit lowered the order `asked`
// to `fitted`.
void numeric_report_fit_order(int asked, int fitted);
// The listing of a failed search of num_newton_root in mode 2 or 3: the
// function at 20 points from a to b (output lines).
void numeric_report_function_values(NumRealFunction f, double a, double b);
