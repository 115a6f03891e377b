// Series of a point sink q ln(z - zs) + a about a box centre zc.
//
// Near zc (|z - zc| < |zs - zc|):
//   ln(z - zs) = ln(zc - zs) - sum_k (1/k) ((z - zc)/(zs - zc))^k,
// far from it (|z - zc| > |zs - zc|):
//   ln(z - zs) = ln(z - zc) - sum_k (1/k) ((zs - zc)/(z - zc))^k.
// Each power is scaled by the box's scale so that the coefficients of a
// box stay of one size whatever the units of the model.  The local form's
// constant takes the principal logarithm at the centre; inside the box it
// may differ from the principal ln(z - zs) by 2 pi i, which moves the
// stream function by q times 2 pi and leaves the potential alone.
#include "framework/point_sink_expansion.h"

#include <complex>

void sblock_local_expansion_point(int n, PointDp q, PointDp a, PointDp zc, PointDp zs, PointDp* c, double scale) {
  if (n < 1) return;
  c[0] = a + q * std::log(zc - zs);
  const PointDp rho = scale / (zs - zc);
  PointDp t(1.0, 0.0);
  for (int k = 1; k < n; ++k) {
    t *= rho;
    c[k] = -q * t / static_cast<double>(k);
  }
}

void sblock_far_expansion_point(int n, PointDp q, PointDp a, PointDp zc, PointDp zs, PointDp* c, double scale) {
  if (n < 1) return;
  c[0] = q;
  c[1] = a;
  PointDp qk = q;
  PointDp t(1.0, 0.0);
  for (int k = 1; k < n; ++k) {
    qk /= scale;
    t *= zs - zc;
    c[k + 1] = -qk * t / static_cast<double>(k);
  }
}
