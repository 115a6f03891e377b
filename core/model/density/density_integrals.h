// Density integrals: closed forms of the vertical integrals of the density
// kernel of one density point, their horizontal derivatives, and their sums
// over a layer's active points.
//
// For point i seen from (x, y, z) of layer L, u = z - z_i and
//   w = max(1e-5, hs ((x - x_i)^2 + (y - y_i)^2) [+ delta with LINE]),
//   s = sqrt(w), a = u/s, B = sqrt(1 + a^2), A = asinh(a) = ln(a + B):
//   D1(u) = integral_0^u K(t) dt,
//   D(u)  = integral_0^u (u - t) K(t) dt = integral_0^u D1,
// so dD1/du = K and dD/du = D1 in every case.  The point is in one of three
// cases on the vertical through (x, y):
//   outside:  LINE, or no cubic zone (R <= 0), or delta < w: K = sqrt(w + u^2);
//   inside:   w + u^2 <= delta: the whole range 0..u lies in the cubic zone;
//   crossing: w <= delta < w + u^2: the zone ends at u_c = sign(u) sqrt(delta - w).
// The gradients are (x - x_i) G and (y - y_i) G; the Laplacian is the
// horizontal one.  All values are continuous where a point changes case.
//
// Layer sums over the active points of the layer's list, in list order:
//   M(z) = nu0 z + sum c_i D1_i,  N(z) = nu0 z^2/2 + sum c_i D_i,
// and the gradients and Laplacians of the sums (nu0 does not enter them);
// dM/dz = nu and dN/dz = M.  An empty list leaves the nu0 part alone.
#pragma once

double vden_int1_point(int layer, double x, double y, double z, double xi, double yi, double zi);
double vden_int2_point(int layer, double x, double y, double z, double xi, double yi, double zi);
void vden_int1_grad_point(int layer, double x, double y, double z, double xi, double yi, double zi, double& gx,
                          double& gy);
void vden_int2_grad_point(int layer, double x, double y, double z, double xi, double yi, double zi, double& gx,
                          double& gy);
double vden_int2_lap_point(int layer, double x, double y, double z, double xi, double yi, double zi);

double vden_int1_sum(int layer, double x, double y, double z);
double vden_int2_sum(int layer, double x, double y, double z);
void vden_int1_grad_sum(int layer, double x, double y, double z, double& gx, double& gy);
void vden_int2_grad_sum(int layer, double x, double y, double z, double& gx, double& gy);
double vden_int2_lap_sum(int layer, double x, double y, double z);
