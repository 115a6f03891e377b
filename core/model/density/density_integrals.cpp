// Density integrals: the closed forms of density_integrals.h.
//
// Notation as in the header; R the cubic radius and delta = R^2.  Inside
// the cubic zone K = R/3 + (w + t^2)/R - (w + t^2)^(3/2)/(3 delta), whose
// integrals are
//   D1 = u (u^2 + delta + 3w)/(3R) - (w^2/(8 delta)) (A + (a/3) B (5 + 2a^2)),
//   D  = u^2 (delta/6 + w/2 + u^2/12)/R
//        - (s w^2/(8 delta)) (aA + 8/15 + (B/3)((0.4a^2 + 1.8)a^2 - 1.6)).
// Crossing the zone boundary at u_c, D1 and D are the inside integrals up
// to u_c continued by the outside kernel beyond it; the quantities at u_c
// carry the suffix c (c = u_c/s, Bc, Ac).
#include "density/density_integrals.h"

#include <algorithm>
#include <cmath>

#include "density/density.h"
#include "density/density_table.h"

namespace {

enum class Case { outside, inside, crossing };

// One density point seen from a point of the layer.
struct PointTerms {
  Case kind;
  double hs, dsq, R;
  bool linear;
  double w, s, u, a, B, A;
  double uc, c, Bc, Ac;  // crossing only
};

PointTerms terms(const VdenLayerKernel& p, double x, double y, double z, double xi, double yi, double zi) {
  PointTerms t{};
  t.hs = p.hs, t.dsq = p.dsq, t.R = p.R, t.linear = p.linear;
  double h = p.hs * ((x - xi) * (x - xi) + (y - yi) * (y - yi));
  if (p.linear) h += p.dsq;
  t.w = std::max(kVdenKernelFloor, h);
  t.s = std::sqrt(t.w);
  t.u = z - zi;
  t.a = t.u / t.s;
  t.B = std::sqrt(1.0 + t.a * t.a);
  t.A = std::asinh(t.a);
  if (!p.cubic() || p.dsq < t.w) {
    t.kind = Case::outside;
  } else if (p.dsq < t.w + t.u * t.u) {
    t.kind = Case::crossing;
    t.uc = std::copysign(std::sqrt(p.dsq - t.w), t.u);
    t.c = t.uc / t.s;
    t.Bc = std::sqrt(1.0 + t.c * t.c);
    t.Ac = std::asinh(t.c);
  } else {
    t.kind = Case::inside;
  }
  return t;
}

// The outside (plain multiquadric) integrals at a scaled offset a.
double d1_outside(double w, double a, double B, double A) { return 0.5 * w * (a * B + A); }
double d2_outside(double s, double a, double B, double A) {
  return 0.5 * s * s * s * (a * A + 2.0 / 3.0 + B / 3.0 * (a * a - 2.0));
}

// The inside integrals at offset u (scaled offset a).
double d1_inside(const PointTerms& t, double u, double a, double B, double A) {
  return u * (u * u + t.dsq + 3.0 * t.w) / (3.0 * t.R) -
         t.w * t.w / (8.0 * t.dsq) * (A + a / 3.0 * B * (5.0 + 2.0 * a * a));
}
double d2_inside(const PointTerms& t, double u, double a, double B, double A) {
  return u * u * (t.dsq / 6.0 + t.w / 2.0 + u * u / 12.0) / t.R -
         t.s * t.w * t.w / (8.0 * t.dsq) * (a * A + 8.0 / 15.0 + B / 3.0 * ((0.4 * a * a + 1.8) * a * a - 1.6));
}

double d1(const PointTerms& t) {
  switch (t.kind) {
    case Case::outside: return d1_outside(t.w, t.a, t.B, t.A);
    case Case::inside: return d1_inside(t, t.u, t.a, t.B, t.A);
    case Case::crossing:
      return d1_outside(t.w, t.a, t.B, t.A) - d1_outside(t.w, t.c, t.Bc, t.Ac) + d1_inside(t, t.uc, t.c, t.Bc, t.Ac);
  }
  return 0.0;
}

double d2(const PointTerms& t) {
  switch (t.kind) {
    case Case::outside: return d2_outside(t.s, t.a, t.B, t.A);
    case Case::inside: return d2_inside(t, t.u, t.a, t.B, t.A);
    case Case::crossing: {
      // P: the inside minus the outside first integral at u_c.
      const double P = d1_inside(t, t.uc, t.c, t.Bc, t.Ac) - d1_outside(t.w, t.c, t.Bc, t.Ac);
      return d2_inside(t, t.uc, t.c, t.Bc, t.Ac) + d2_outside(t.s, t.a, t.B, t.A) -
             d2_outside(t.s, t.c, t.Bc, t.Ac) + (t.u - t.uc) * P;
    }
  }
  return 0.0;
}

// G1 = (2 hs) dD1/dw.
double g1(const PointTerms& t) {
  switch (t.kind) {
    case Case::outside: return t.hs * t.A;
    case Case::inside: return t.hs * (2.0 * t.u / t.R - t.w / (2.0 * t.dsq) * (t.a * t.B + t.A));
    case Case::crossing:
      return t.hs * (t.A - t.Ac + 2.0 * t.uc / t.R - t.w / (2.0 * t.dsq) * (t.c * t.Bc + t.Ac));
  }
  return 0.0;
}

// G2 = (2 hs) dD/dw.
double g2(const PointTerms& t) {
  const double s3 = t.s * t.s * t.s;
  switch (t.kind) {
    case Case::outside: return t.hs * t.s * (1.0 + t.a * t.A - t.B);
    case Case::inside:
      return t.hs * (t.u * t.u / t.R -
                     s3 / (8.0 * t.dsq) * (4.0 / 3.0 * ((t.a * t.a - 2.0) * t.B + 3.0 * t.a * t.A) + 8.0 / 3.0));
    case Case::crossing:
      return t.hs * (t.uc * t.uc / t.R -
                     s3 / (8.0 * t.dsq) * (4.0 / 3.0 * ((t.c * t.c - 2.0) * t.Bc + 3.0 * t.c * t.Ac) + 8.0 / 3.0) +
                     t.s * ((t.a * t.A - t.B) - (t.c * t.Ac - t.Bc))) +
             t.hs * (2.0 * t.uc / t.R - t.w / (2.0 * t.dsq) * (t.c * t.Bc + t.Ac) - t.Ac) * (t.u - t.uc);
  }
  return 0.0;
}

// The horizontal Laplacian of D: 4 hs ((w - delta_LINE) d2D/dw2 + dD/dw).
double lap2(const PointTerms& t) {
  switch (t.kind) {
    case Case::outside: {
      const double c = t.linear ? (1.0 - t.dsq / t.w) * (t.B - 1.0) : t.B - 1.0;
      return t.hs * t.s * (2.0 + 2.0 * (t.a * t.A - t.B) - c);
    }
    case Case::inside:
      return -t.hs * (t.w * t.s / (3.0 * t.dsq) * (5.0 + (t.a * t.a - 5.0) * t.B + 6.0 * t.a * t.A) -
                      2.0 * t.u * t.u / t.R);
    case Case::crossing:
      return -t.hs * (t.w * t.s / (3.0 * t.dsq) * (5.0 + (t.c * t.c - 5.0) * t.Bc + 6.0 * t.c * t.Ac) -
                      2.0 * (t.dsq - t.w) / t.R) +
             t.hs * t.s *
                 (2.0 * (t.a * t.A - t.B) - (t.B - 1.0) - 2.0 * (t.c * t.Ac - t.Bc) + (t.Bc - 1.0)) +
             t.hs * (4.0 * t.uc / t.R - t.w / t.dsq * (2.0 * t.Ac + t.c * t.Bc) - (2.0 * t.Ac - t.c / t.Bc)) *
                 (t.u - t.uc);
  }
  return 0.0;
}

bool valid_layer(int layer) { return layer >= 1 && layer <= kVdenLayers; }

PointTerms point_terms(int layer, double x, double y, double z, double xi, double yi, double zi) {
  return terms(vden_layer_kernel(layer), x, y, z, xi, yi, zi);
}

// sum c_i f(terms of point i) over the layer's active points.
template <typename F>
double layer_sum(int layer, double x, double y, double z, F f) {
  if (!valid_layer(layer)) return 0.0;
  const VdenTable& t = vden_table();
  const VdenLayerKernel p = vden_layer_kernel(layer);
  double sum = 0.0;
  vden_for_active(layer, [&](int i) { sum += t.coef[i] * f(terms(p, x, y, z, t.x[i], t.y[i], t.z[i])); });
  return sum;
}

// The gradient sums: sum c_i (x - x_i) G and sum c_i (y - y_i) G.
template <typename F>
void layer_grad(int layer, double x, double y, double z, double& gx, double& gy, F g) {
  gx = gy = 0.0;
  if (!valid_layer(layer)) return;
  const VdenTable& t = vden_table();
  const VdenLayerKernel p = vden_layer_kernel(layer);
  vden_for_active(layer, [&](int i) {
    const double cg = t.coef[i] * g(terms(p, x, y, z, t.x[i], t.y[i], t.z[i]));
    gx += cg * (x - t.x[i]);
    gy += cg * (y - t.y[i]);
  });
}

double nu0(int layer) { return valid_layer(layer) ? vden_table().constant[layer - 1] : 0.0; }

}  // namespace

double vden_int1_point(int layer, double x, double y, double z, double xi, double yi, double zi) {
  return d1(point_terms(layer, x, y, z, xi, yi, zi));
}

double vden_int2_point(int layer, double x, double y, double z, double xi, double yi, double zi) {
  return d2(point_terms(layer, x, y, z, xi, yi, zi));
}

void vden_int1_grad_point(int layer, double x, double y, double z, double xi, double yi, double zi, double& gx,
                          double& gy) {
  const double g = g1(point_terms(layer, x, y, z, xi, yi, zi));
  gx = (x - xi) * g;
  gy = (y - yi) * g;
}

void vden_int2_grad_point(int layer, double x, double y, double z, double xi, double yi, double zi, double& gx,
                          double& gy) {
  const double g = g2(point_terms(layer, x, y, z, xi, yi, zi));
  gx = (x - xi) * g;
  gy = (y - yi) * g;
}

double vden_int2_lap_point(int layer, double x, double y, double z, double xi, double yi, double zi) {
  return lap2(point_terms(layer, x, y, z, xi, yi, zi));
}

double vden_int1_sum(int layer, double x, double y, double z) { return nu0(layer) * z + layer_sum(layer, x, y, z, d1); }

double vden_int2_sum(int layer, double x, double y, double z) {
  return nu0(layer) * z * z / 2.0 + layer_sum(layer, x, y, z, d2);
}

void vden_int1_grad_sum(int layer, double x, double y, double z, double& gx, double& gy) {
  layer_grad(layer, x, y, z, gx, gy, g1);
}

void vden_int2_grad_sum(int layer, double x, double y, double z, double& gx, double& gy) {
  layer_grad(layer, x, y, z, gx, gy, g2);
}

double vden_int2_lap_sum(int layer, double x, double y, double z) { return layer_sum(layer, x, y, z, lap2); }
