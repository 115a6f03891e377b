// Geometry preparation: each element mapped onto its local plane, in which
// corner 1 lies at 0 and corner 2 at 1, and everything its influence
// functions need that does not depend on the point.
//
// Local sides e1 = 1, e2 = Z3 - 1, e3 = Z4 - Z3, e4 = -Z4; for a side e,
// R(e) = Re(e)/e and I(e) = Im(e)/e (unchanged when e changes sign).
// The far coefficients expand the element about its local corner average
// C: a_k = f_k sum_j (C - Z_j)^(k+2) W_j with the corner weights
// W1 = I(e4), W2 = -I(e2), W3 = I(e2) - I(e3), W4 = I(e3) - I(e4) and
// f_k close to (-1)^(k+1) 2/(k(k+1)(k+2)).
#include <algorithm>
#include <cmath>

#include "arel/arel_tables.h"

namespace {

// The factors f_k as the series has always used them.
constexpr float kFarFactor[kArelFarCoefs] = {0.33333334f,   -0.08333331f,  0.033333346f, -0.016666666f,
                                             0.009523809f,  -0.005952373f, 0.003968261f, -0.0027777776f,
                                             0.0020202026f, -0.0015151501f};
constexpr float kInverseTwoPi = 0.15915494f;

// Re(e)/e and Im(e)/e in double from single-precision components.
PointSp real_over(PointSp e) {
  const double x = e.real(), y = e.imag(), n = x * x + y * y;
  return PointSp(static_cast<float>(x * x / n), static_cast<float>(-x * y / n));
}
PointSp imag_over(PointSp e) {
  const double x = e.real(), y = e.imag(), n = x * x + y * y;
  return PointSp(static_cast<float>(y * x / n), static_cast<float>(-y * y / n));
}

void prepare_one(ArelTables& t, int n) {
  ArelGeometry& g = t.geo[n];
  const PointSp z1 = t.corner[0][n], z2 = t.corner[1][n], z3 = t.corner[2][n], z4 = t.corner[3][n];

  // Scaling: w = 1/(z2 - z1) formed in double.
  const PointSp d = z2 - z1;
  const PointDp dd(d.real(), d.imag());
  const PointDp wd = std::conj(dd) / std::norm(dd);
  const PointSp w(static_cast<float>(wd.real()), static_cast<float>(wd.imag()));
  g.loc_z3 = (z3 - z1) * w;
  g.loc_z4 = (z4 - z1) * w;
  const float length = static_cast<float>(std::sqrt(std::norm(dd)));
  g.area_scale = (0.5f * kInverseTwoPi) * length * length;

  // Local coefficients.
  const PointSp Z3 = g.loc_z3, Z4 = g.loc_z4;
  const PointSp C = (PointSp(1.0f, 0.0f) + Z3 + Z4) * 0.25f;
  g.loc_zc = C;
  const PointSp e2 = Z3 - 1.0f, e3 = Z3 - Z4, e4 = Z4;
  g.side_fac[0] = real_over(e2);
  g.side_fac[1] = real_over(e3);
  g.side_fac[2] = real_over(e4);
  const float x3 = Z3.real(), y3 = Z3.imag(), x4 = Z4.real(), y4 = Z4.imag();
  g.trap_a = (1.0f - x3) * y3;
  g.trap_b = (x3 - x4) * (y3 + y4) + x4 * y4;
  const PointSp i2 = imag_over(e2), i3 = imag_over(e3), i4 = imag_over(e4);
  const PointSp corner[4] = {PointSp(0.0f, 0.0f), PointSp(1.0f, 0.0f), Z3, Z4};
  const PointSp weight[4] = {i4, -i2, i2 - i3, i3 - i4};
  PointSp term[4], step[4];
  for (int j = 0; j < 4; ++j) {
    step[j] = C - corner[j];
    term[j] = step[j] * step[j] * weight[j] * step[j];
  }
  for (int k = 0; k < kArelFarCoefs; ++k) {
    g.far_coef[k] = kFarFactor[k] * (term[0] + term[1] + term[2] + term[3]);
    for (int j = 0; j < 4; ++j) term[j] *= step[j];
  }

  // The field kernels' constants.
  g.z1 = z1;
  g.inverse_d = wd;
  g.length = length;
  g.net = g.trap_a + g.trap_b;
  const PointDp scale = static_cast<double>(g.area_scale) / dd;
  g.discharge_scale = PointSp(static_cast<float>(scale.real()), static_cast<float>(scale.imag()));
  for (int k = 0; k < kArelFarCoefs; ++k) g.far_slope_coef[k] = static_cast<float>(k + 1) * g.far_coef[k];

  // Control point: the corner average.
  g.zc = (z1 + z2 + z3 + z4) * 0.25f;

  // The same constants column by column.
  ArelKernelColumns& c = t.columns;
  c.z1x[n] = g.z1.real();
  c.z1y[n] = g.z1.imag();
  c.inverse_dx[n] = g.inverse_d.real();
  c.inverse_dy[n] = g.inverse_d.imag();
  c.zcx[n] = g.loc_zc.real();
  c.zcy[n] = g.loc_zc.imag();
  c.area_scale[n] = g.area_scale;
  c.net[n] = g.net;
  c.discharge_fx[n] = g.discharge_scale.real();
  c.discharge_fy[n] = g.discharge_scale.imag();
  for (int k = 0; k < kArelFarCoefs; ++k) {
    c.far_re[k][n] = g.far_coef[k].real();
    c.far_im[k][n] = g.far_coef[k].imag();
    c.slope_re[k][n] = g.far_slope_coef[k].real();
    c.slope_im[k][n] = g.far_slope_coef[k].imag();
  }
}

}  // namespace

void arel_prepare(int first) {
  ArelTables& t = arel_tables_mut();
  for (int n = std::max(first, 1); n <= t.count; ++n) prepare_one(t, n);
}
