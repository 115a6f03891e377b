// The far series of a curvilinear element's strength from its near
// coefficients.
#include "curvi/curvi_series.h"

#include <algorithm>

namespace {

constexpr int kMaxNear = 16;

}  // namespace

// Each power zeta^m is the one before times zeta = -gamma + Z + gamma Z^2,
// so that every coefficient is a sum of products of powers of gamma no
// larger than the sum itself.  A recursion in F = -1/gamma would carry
// powers of F up to the degree and take the coefficients beyond the m-th
// as differences of them: on an arc that is all but straight (|gamma| of
// 3e-3, an arc point a few centimetres off its chord's middle) the order
// of degree 15 came out 1e16 times its own size at the switch circle, and
// on a true arc (gamma 0.075 + 0.225i) 8e4 times.
void curvi_near_in_chord(int n, const double* P, PointDp gamma, PointDp* Q) {
  n = std::clamp(n, 0, kMaxNear);
  if (n == 0) return;
  std::fill(Q, Q + 2 * n - 1, PointDp{});
  if (gamma == PointDp{}) {
    for (int k = 0; k < n; ++k) Q[k] = P[k];
    return;
  }
  Q[0] = P[0];
  PointDp power[2 * kMaxNear + 1] = {1.0};
  for (int m = 1; m < n; ++m) {
    // power (degree 2m - 2) times zeta, from the top down in place.
    for (int l = 2 * m; l >= 0; --l) {
      PointDp v = l <= 2 * m - 2 ? -gamma * power[l] : PointDp{};
      if (l >= 1 && l - 1 <= 2 * m - 2) v += power[l - 1];
      if (l >= 2) v += gamma * power[l - 2];
      power[l] = v;
    }
    for (int l = 0; l <= 2 * m; ++l) Q[l] += P[m] * power[l];
  }
}

void curvi_regular_far_terms(int degree, const PointDp* Q, int first, int last, PointDp* far) {
  for (int s = first; s <= last; ++s) {
    PointDp f{};
    for (int d = (s % 2 == 1) ? 0 : 1; d <= degree; d += 2) f += Q[d] * (2.0 / (d + s));
    far[s - first] = -f;
  }
}

void curvi_regular_far_extend(int n, const double* P, PointDp gamma, int held, int last, PointDp* far) {
  n = std::min(n, kMaxNear);
  if (n <= 0) return;
  PointDp Q[2 * kMaxNear];
  curvi_near_in_chord(n, P, gamma, Q);
  curvi_regular_far_terms(2 * n - 2, Q, held + 1, last, far + held);
}

void curvi_tip_far_terms(int n, const double* P, int first, int last, double* far) {
  for (int s = first; s <= last; ++s) {
    double e = 0.0;
    for (int d = 0; d < n; ++d) e += P[d] * 2.0 / (2.0 * (s + d) + 1.0);
    far[s - first] = -e;
  }
}
