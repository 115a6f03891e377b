// Binomial coefficients, powers and logarithms of power series.
//
// For B(t) = C(t)^x with C(0) = 1, t B' C = x t C' B gives, coefficient by
// coefficient,
//   N b_N = sum_{k=1..N} ((x + 1) k - N) c_k b_(N-k),
// and for L(t) = log C(t), C L' = C' gives
//   N l_N = N c_N - sum_{K=1..N-1} K l_K c_(N-K).
// Only the coefficients that fit the caller's arrays are written.
#include "numeric/numeric.h"

void num_binomial_coef(int n, int mode, double* out, double x) {
  if (n < 0) return;
  const double s = (mode == 1) ? 1.0 : -1.0;
  out[0] = 1.0;
  for (int k = 1; k <= n; ++k) out[k] = s * out[k - 1] * x * (n - k + 1) / k;
}

void num_binomial_series(double a, int mode, int n, double* out) {
  if (n < 0) return;
  const double s = (mode == 1) ? 1.0 : -1.0;
  out[0] = 1.0;
  for (int k = 1; k <= n; ++k) out[k] = s * out[k - 1] * (a - k + 1) / k;
}

void num_series_power(double x, int n, int m, const double* c, double* out) {
  if (n < 1) return;
  out[0] = 1.0;
  for (int N = 1; N <= n - 1; ++N) {
    double sum = 0.0;
    const int top = (m - 1 < N) ? m - 1 : N;
    for (int k = 1; k <= top; ++k)
      sum += c[k] * out[N - k] * ((x + 1.0) * k / N - 1.0);
    out[N] = sum;
  }
}

void num_series_log(int n, const double* c, double* out) {
  if (n < 1) return;
  out[0] = 0.0;
  if (n < 2) return;
  out[1] = c[1];
  for (int N = 2; N <= n - 1; ++N) {
    double sum = 0.0;
    for (int K = N - 1; K >= 1; --K) sum += K * out[K] * c[N - K];
    out[N] = c[N] - (1.0 / N) * sum;
  }
}
