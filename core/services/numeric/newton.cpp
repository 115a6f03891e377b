// Newton-Raphson root finder with a difference derivative, kept inside
// its interval by restarts.
#include <cmath>

#include "numeric/numeric.h"

namespace {

struct NewtonState {
  double restart = 0.0;  // the restart point, kept for modes outside 0..3
  double iterate = 0.0;
};

NewtonState g_newton;

}  // namespace

double num_newton_root(NumRealFunction f, double a, double b, double tol, double x0, int mode,
                       int maxit, int& status) {
  status = 0;
  if (b - a < tol) return a;

  NewtonState& st = g_newton;
  if (mode == 0 || mode == 2) {
    st.restart = x0;
  } else if (mode == 1 || mode == 3) {
    st.restart = 0.5;
  }
  double x = st.restart;
  // The difference step is also the convergence limit.
  const double h = tol * (b - a);
  double f_prev = 0.0;
  int iterations = 0;
  int restarts = 0;

  for (;;) {
    ++iterations;
    const double fx = f(x);
    double slope;
    if (x + h <= b) {
      const double xh = x + h;
      slope = (f(xh) - fx) / h;
    } else {
      const double xh = x - h;
      slope = (fx - f(xh)) / h;
    }
    const double dx = -fx / slope;
    const double x_new = x + dx;
    // A step that is not a number (0/0: a flat function) cannot be
    // followed: the search fails at the point reached.
    if (std::isnan(x_new)) {
      st.iterate = x;
      break;
    }
    st.iterate = x_new;
    // f_prev starts at 0, so the first iteration never converges.
    if (std::abs(dx) < h && std::abs(fx) < std::abs(f_prev)) return x_new;
    f_prev = fx;
    if (iterations > maxit) break;
    if (x_new > b || x_new < a) {
      if (++restarts > maxit) break;
      st.restart = 0.5 * (st.restart + (x_new > b ? b : a));
      x = st.restart;
    } else {
      x = x_new;
    }
  }

  status = -1;
  return st.iterate;
}
