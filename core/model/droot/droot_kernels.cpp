// The double-root elements' far terms over a layer (droot_kernels.h).
//
// Built without fused multiply-adds and at a level that vectorises its
// loops (see linesinks/linesink_kernels.cpp): every variant then gives the
// bits of the scalar form, which are those of droot_influence.cpp's
// element-by-element far series.
#include "droot/droot_kernels.h"

#include "framework/kernel_variants.h"

namespace {

constexpr int kL = kDrootLanes;

// The lanes' state between the passes.
struct Lanes {
  alignas(64) double vr[kL], vi[kL], ur[kL], ui[kL], n[kL];
  alignas(64) double sr[kL], si[kL], er[kL], ei[kL];
};

// p(u) = sum_k c[k] u^k, k < n_j, in each lane j by Horner's rule from
// term `top` - 1 down: a lane of fewer terms keeps 0 until its own top
// term, which it takes as it starts (x = c, y = 0), as the scalar form.
[[gnu::always_inline]] inline void lane_horner(const double* c, int top, const double* __restrict n,
                                               const double* __restrict ur, const double* __restrict ui,
                                               double* __restrict x, double* __restrict y) {
  {
    const double k = top - 1, c_top = c[top - 1];
    for (int j = 0; j < kL; ++j) {
      x[j] = k < n[j] ? c_top : 0.0;
      y[j] = 0.0;
    }
  }
  for (int kk = top - 2; kk >= 0; --kk) {
    const double k = kk, ck = c[kk];
    for (int j = 0; j < kL; ++j) {
      const double t = x[j] * ur[j] - y[j] * ui[j] + ck;
      const double s = x[j] * ui[j] + y[j] * ur[j];
      const bool starts = k >= n[j] - 1.0;
      x[j] = starts ? (k < n[j] ? ck : 0.0) : t;
      y[j] = starts ? 0.0 : s;
    }
  }
}

template <bool kDischarge>
[[gnu::always_inline]] inline void far_terms(const DrootLayerTable& t, PointSp z, double* __restrict re,
                                             double* __restrict im, double* __restrict done) {
  Lanes l;
  const double zx = z.real(), zy = z.imag();
  for (int j = 0; j < kL; ++j) {
    const double ax = 2.0 * zx - t.z1x[j] - t.z2x[j], ay = 2.0 * zy - t.z1y[j] - t.z2y[j];
    const double na = ax * ax + ay * ay;
    const double far = na >= kDrootFarReach2 * t.nd[j] ? t.in_line[j] : 0.0;
    const double scale = 1.0 / na;
    const double vr = (t.dx[j] * ax + t.dy[j] * ay) * scale, vi = (t.dy[j] * ax - t.dx[j] * ay) * scale;
    l.vr[j] = vr;
    l.vi[j] = vi;
    l.ur[j] = vr * vr - vi * vi;
    l.ui[j] = vr * vi + vi * vr;
    const double m = t.nd[j] * scale;
    const double n = droot_far_term_count(m);
    l.n[j] = far * n;
    done[j] = far;
  }
  double most = 0.0;
  for (int j = 0; j < kL; ++j) most = l.n[j] > most ? l.n[j] : most;
  if (most == 0.0) return;
  const int top = static_cast<int>(most);
  lane_horner(kDrootFarS, top, l.n, l.ur, l.ui, l.sr, l.si);
  if (kDischarge) lane_horner(kDrootFarD, top, l.n, l.ur, l.ui, l.er, l.ei);
  // 1/Z = v S(u) / RAD, and the series in it by Horner's rule (0 beyond
  // each element's terms).
  alignas(64) double xr[kL], xi[kL], hr[kL], hi[kL];
  for (int j = 0; j < kL; ++j) {
    xr[j] = (l.vr[j] * l.sr[j] - l.vi[j] * l.si[j]) * t.inverse_rad[j];
    xi[j] = (l.vr[j] * l.si[j] + l.vi[j] * l.sr[j]) * t.inverse_rad[j];
    hr[j] = 0.0;
    hi[j] = 0.0;
  }
  const double(*c)[kL] = kDischarge ? t.ka : t.a;
  for (int k = t.max_poly; k >= 1; --k) {
    const double* ck = c[k - 1];
    for (int j = 0; j < kL; ++j) {
      const double r = hr[j] * xr[j] - hi[j] * xi[j] + ck[j];
      hi[j] = hr[j] * xi[j] + hi[j] * xr[j] + 0.0;
      hr[j] = r;
    }
  }
  for (int j = 0; j < kL; ++j) {
    double fr, fi;
    if (!kDischarge) {
      fr = xr[j] * hr[j] - xi[j] * hi[j];
      fi = xr[j] * hi[j] + xi[j] * hr[j];
    } else {
      // -(1/Z)^2 sum_k k a_k Z^-(k-1).
      const double pr = (-xr[j]) * xr[j] - (-xi[j]) * xi[j], pi = (-xr[j]) * xi[j] + (-xi[j]) * xr[j];
      fr = pr * hr[j] - pi * hi[j];
      fi = pr * hi[j] + pi * hr[j];
    }
    const bool wall = t.wall[j] != 0.0;
    const double sr = wall ? fi : fr, si = wall ? -fr : fi;
    if (!kDischarge) {
      re[j] = sr;
      im[j] = si;
    } else {
      // dZ/dz = (2 RAD/(z2 - z1)) (2 + u D(u)); W = -slope dZ/dz.
      const double qr = l.ur[j] * l.er[j] - l.ui[j] * l.ei[j], qi = l.ur[j] * l.ei[j] + l.ui[j] * l.er[j];
      const double wr = 2.0 + qr, wi = qi;
      const double dr = t.gx[j] * wr - t.gy[j] * wi, di = t.gx[j] * wi + t.gy[j] * wr;
      re[j] = -(sr * dr - si * di);
      im[j] = -(sr * di + si * dr);
    }
  }
}

using OmegaTerms = VariantKernel<far_terms<false>>;
using DischargeTerms = VariantKernel<far_terms<true>>;

}  // namespace

void droot_far_terms(const DrootLayerTable& t, PointSp z, bool discharge, double* re, double* im, double* done) {
  (discharge ? DischargeTerms::pick() : OmegaTerms::pick())(t, z, re, im, done);
}
