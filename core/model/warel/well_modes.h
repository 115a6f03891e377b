// Well modes of an aquifer stack: the split of one well's flow in a stack
// of one to four aquifers, separated by leaky layers, into modes.
//
// With the discharge potentials Phi_i = T_i phi_i of the aquifers the
// leakage gives  lap Phi_i = sum_j A(i, j) Phi_j,  A tridiagonal with
//   A(i, i) = 1/(T_i c_i) + 1/(T_i c_(i+1)),
//   A(i, i+1) = -1/(T_(i+1) c_(i+1)),  A(i+1, i) = -1/(T_i c_(i+1)),
// c_i the resistance of the leaky layer on top of aquifer i, the bottom of
// the last aquifer closed.  A leaky top (a fixed head above c_1) gives n
// modes; a closed top (no c_1 term) has the zero eigenvalue of the shared
// flow, whose part f_i = T_i / sum T of the discharge each aquifer takes
// as a plain well, and n - 1 modes.  Mode j is an eigenvalue lambda_j with
// omega_j = sqrt(lambda_j) and eigenvector V(., j), scaled so that
// V(1, j) = 1.  A is similar to the symmetric matrix
// A(i, j) sqrt(T_j / T_i); its eigen-pairs come from a Jacobi iteration.
//
// The mode coefficients x_j make the modes carry the well's discharge
// through the well's radius R in its aquifer q (a mode passes
// -2 pi V x rho omega K1(rho omega) through a circle of radius rho) and no
// net discharge near the well in the other aquifers (beside the shared
// flow of a closed top).  C(i, j) = -2 pi V(i, j) x_j; the strengths on
// the layer sides accumulate C from the bottom of the stack up:
//   top(n, j) = C(n, j),  top(i, j) = C(i, j) + top(i+1, j),
//   bottom(i, j) = -top(i+1, j).
// A closed top gives top(1, j) = 0.
#pragma once

inline constexpr int kModesMaxAquifers = 4;

struct WellModes {
  int count = 0;                                        // m: n (leaky top) or n - 1
  double omega[kModesMaxAquifers] = {};                 // omega_j, 1/length
  double lambda[kModesMaxAquifers] = {};                // omega_j^2
  double vector[kModesMaxAquifers][kModesMaxAquifers] = {};  // V(i, j), row aquifer
  double top[kModesMaxAquifers][kModesMaxAquifers] = {};     // strength on the top of aquifer i
  double bottom[kModesMaxAquifers][kModesMaxAquifers] = {};  // on its bottom (rows 0..n-2)
};

// The modes of the stack of n (1..4) aquifers with the well in aquifer q
// (1..n), discharge Q and radius R; k, H and c hold n conductivities,
// thicknesses and top resistances (c[0] is not read for a closed top).
// Indices of the result are 0-based: top[i][j] is aquifer i + 1, mode
// j + 1.  The modes are in the order of the closed forms: descending, but
// for three modes the largest, the smallest, then the middle one.  False
// (and count 0) when the input is not physical (n or q out of range, a
// transmissivity or resistance not above 0, R not above 0) or the
// coefficient system is singular.  A closed top with n = 1 has no modes
// (true, count 0).
bool bessel_well_modes(int n, int q, bool closed_top, double Q, double R, const double* k, const double* H,
                       const double* c, WellModes& modes);
