// The far field of the varels' constant entries over many sides at once.
//
// A constant entry's contour whose every side sees a point beyond the
// switch circle (contour_far_radius), and which lies clear of the point (no
// mark of the solver, the point outside its extents), adds per side the far
// series of its constant part and one vertex logarithm (or reciprocal).
// The sums take those terms in blocks, in vector registers: the sides'
// series beyond its leading term in single precision, the leading term in
// double; the vertex logarithm by lane_math.h's logarithm and arc tangent.
// The terms are added in double in fixed parts (KernelSums), and the file
// is built without fused multiply-adds, so every vector variant
// (kernel_variants.h) gives the same bits.  The other contours keep the
// closed forms (varel_kernels.h).
//
// Per side (global number m), the table holds what the set-up makes of the
// side: its ends, the transform to its local coordinate Z, and the far
// coefficients of
//   Omega = w sum_j f_j w^(j-1),  W = -dOmega/dz = w^2 sum_j e_j w^(j-1),
// w = 1/Z, d = z2 - z1, e_j = 2 j f_j/d; per contour its extents and first
// vertex.
#pragma once

#include <vector>

#include "command/types.h"
#include "varel/varel_tables.h"

inline constexpr int kVarelFarBlock = 64;

struct VarelFarSide {
  PointDp z1, z2;
  double c = 0.0, d = 0.0;  // conj(z2 - z1) = c + i d
  double inverse_norm = 0.0;  // 1/|z2 - z1|^2
  PointDp omega_lead, discharge_lead;  // f_1 and e_1 in double precision
  float omega_re[kVarelFarTermsMax] = {}, omega_im[kVarelFarTermsMax] = {};
  float discharge_re[kVarelFarTermsMax] = {}, discharge_im[kVarelFarTermsMax] = {};
};

struct VarelFarContour {
  double box[4] = {};  // minimum x, minimum y, maximum x, maximum y
  PointDp z1;
};

struct VarelFarTable {
  // The far terms of the rows (FCTE - 2) and the switch radius the counts
  // were made for; a table made for other settings is not used.
  int terms = 0;
  double radius = 0.0;
  // count(|Z|) = 1 + the number of j in 1 .. terms - 1 with |Z|^2 <
  // threshold2[j] (varel_contour_far_count).
  std::vector<double> threshold2;
  std::vector<VarelFarSide> sides;          // by global side, from 1
  std::vector<VarelFarContour> contours;    // by contour, from 1
};

// The table, made by the set-up (after the sides' far rows) and read by the
// sums.
const VarelFarTable& varel_far_table();
void varel_far_table_make();
// The table serves the current settings.
bool varel_far_table_current();
// The far terms of a side at |Z|^2 = r2 beyond the switch circle: those of
// varel_contour_far_count(|Z|).
inline int varel_far_terms_at(const VarelFarTable& far, double r2) {
  int terms = 1;
  while (terms < far.terms && r2 < far.threshold2[terms]) ++terms;
  return terms;
}

// The local coordinate of z on a side: num_line_local's form with the
// reciprocal of |d|^2 taken once.
[[gnu::always_inline]] inline PointDp varel_far_local(PointDp z, const VarelFarSide& s) {
  const double x = 2.0 * z.real() - s.z1.real() - s.z2.real();
  const double y = 2.0 * z.imag() - s.z1.imag() - s.z2.imag();
  return PointDp((x * s.c - y * s.d) * s.inverse_norm, (x * s.d + y * s.c) * s.inverse_norm);
}

// A block of far sides at one point: local coordinates, leading
// coefficients (f_1 or e_1 = 2 f_1/d) and factors (the strengths); the
// rows and term counts, from which gather() lays out the further
// coefficients (term k of side j at c_re[(k - 1) kVarelFarBlock + j], zero
// beyond the side's count; n the largest count).
struct VarelFarSides {
  alignas(64) double X[kVarelFarBlock], Y[kVarelFarBlock];
  alignas(64) double lead_re[kVarelFarBlock], lead_im[kVarelFarBlock], s[kVarelFarBlock];
  alignas(64) float c_re[(kVarelFarTermsMax - 1) * kVarelFarBlock], c_im[(kVarelFarTermsMax - 1) * kVarelFarBlock];
  int counts[kVarelFarBlock];
  const VarelFarSide* rows[kVarelFarBlock];
  int m = 0, n = 0;
  void append(PointDp Z, const VarelFarSide& side, int count, double factor, bool omega);
  void gather(bool omega);
};
// A block of vertex terms: offsets from the contours' first vertices and
// factors a (strength times area over 2 pi).
struct VarelFarVertices {
  alignas(64) double dx[kVarelFarBlock], dy[kVarelFarBlock], s[kVarelFarBlock];
  int m = 0;
};

// The terms of a block, into re and im: of the sides s w (f_1 + w p(w))
// and s w^2 (e_1 + w p(w)), the leading coefficient and w in double
// precision, the rest p(w) of the series in single; of the vertices
// a ln(dz) (the logarithm and the angle in single precision) and -a/dz.
void varel_far_omega_terms(const VarelFarSides& b, double* re, double* im);
void varel_far_discharge_terms(const VarelFarSides& b, double* re, double* im);
void varel_vertex_omega_terms(const VarelFarVertices& b, double* re, double* im);
void varel_vertex_discharge_terms(const VarelFarVertices& b, double* re, double* im);
