// Coefficients, influence kernels and field sums of curvilinear elements.
//
// The strength of an element is a base part fixed by the two strengths of
// each of its nodes (IMU 1 the value, IMU 2 its derivative along the arc;
// at an open end the amplitude of the tip's square-root term) plus up to
// 12 orders, each a polynomial basis function with a solved parameter.
// Every function is carried in three forms: near coefficients (real powers
// of zeta, or of chi for a tip), correction coefficients (the polynomial
// part of its line integral) and far coefficients (negative powers of Z or
// chi).  Near an element
//   Phi = C(Z) + P(zeta) Lambda(Z)          (regular element)
//   Phi = C(chi) + P(chi) sqrt(chi) L(chi)  (tip element)
// with Lambda = ln((Z - 1)/(Z + 1)) cut along the arc and
// L = ln((sqrt chi - 1)/(sqrt chi + 1)); far from it the Laurent series.
// The complex potential is Omega = Phi/(2 pi) (sink form) or
// -i Phi/(2 pi) (doublet form: leaky and impermeable strings); the
// discharge is W = -dOmega/dz.
//
// Every routine here only reads the tables and is safe to call from any
// number of threads while the tables do not change.
#pragma once

#include "command/types.h"

// ---------------------------------------------------------------------------
// Coefficient generation
// ---------------------------------------------------------------------------

// Fixes the degree of freedom (below 0 becomes 0; above 12 becomes 12 with
// "DEGREE OF FREEDOM FOR THIS ELEMENT IS SET TO THE MAXIMUM,  12"), reserves
// the element's order and total ranges in the pools and fills every order's
// coefficients.  False when a pool total was refused (what was reserved
// before stays).
bool curvi_coefficients(int e, int& dof);
bool curvi_tip_coefficients(int e, int& dof);
// Rewrites the total ranges of every element of string s from its node
// strengths and order parameters.
void curvi_fill_pools(int s);
// The fixed tip cubics: form 0 the free end (1 - chi)^3, 1 and 2 the joint's
// value and slope; near (4), correction (4) and far (30) coefficients.
const double* curvi_tip_near(int form);
const double* curvi_tip_correction(int form);
const double* curvi_tip_far(int form);

// ---------------------------------------------------------------------------
// Kernels of one element
// ---------------------------------------------------------------------------

// Basis kernels: the potential (PF..) or discharge (PW..) of one basis
// function with unit weight; F the form of the element's first node (for a
// tip the free end, IMU 2 only), G of its second node (for a tip the joint).
PointDp PFCUBF(PointDp z, int e, int imu);
PointDp PFCUBG(PointDp z, int e, int imu);
PointDp PFTPBF(PointDp z, int e, int imu);
PointDp PFTPBG(PointDp z, int e, int imu);
// The step of a crossing of tip element e (curvi_steps.h) of a strength
// sqrt(chi) P(chi) (n coefficients p, as the tip's Phi takes them):
// potential or discharge at z; and the sign and scale of the joint's
// bases in the tip's Phi.
PointDp curvi_tip_crossing_field(PointDp z, int e, const double* p, int n, bool discharge);
double curvi_tip_joint_factor(int e, int imu);
PointDp PWCUBF(PointDp z, int e, int imu);
PointDp PWCUBG(PointDp z, int e, int imu);
// The potential (or discharge) at z of node basis b of regular element e
// (0 start value, 1 start slope, 2 end value, 3 end slope).
PointDp curvi_node_basis_field(PointDp z, int e, int b, bool discharge);
PointDp PWTPBF(PointDp z, int e, int imu);
PointDp PWTPBG(PointDp z, int e, int imu);
// Pool kernels: the element's whole strength.
PointDp curvi_element_potential(PointDp z, int e);
PointDp curvi_tip_potential(PointDp z, int e);
PointDp curvi_element_discharge(PointDp z, int e);
PointDp curvi_tip_discharge(PointDp z, int e);
// Order o of element e with unit parameter.
PointDp curvi_eq_order_rows(PointDp z, int e, int o);
PointDp curvi_eq_order_discharge_rows(PointDp z, int e, int o);

// The discharge term of a string whose discharge element is e: the point
// sink ln((z - ze)/r)/(2 pi) at the element's start node ze plus the F form
// (IMU 1) of e; r = 1e-4 (Le + Lp), or 1e-4 Le without an element p before.
PointDp curvi_q_term_potential(PointDp z, int e);
PointDp curvi_q_term_discharge(PointDp z, int e);
// The amount that makes Psi(zb) - Psi(za) of the discharge term with unit
// discharge the flow across the straight segment za-zb: the point sink's
// stream function jumps by 1 across its cut; 0 for an end within r.
double curvi_q_term_psi_cut(PointDp za, PointDp zb, int e);
// r of the discharge term of element e.
double curvi_q_radius(int e);

// Omega and W from Phi and D of element e (form of its string).
PointDp curvi_omega_of(int e, PointDp phi);
PointDp curvi_regular_w_of(int e, PointDp d);

// ---------------------------------------------------------------------------
// Equation rows
// ---------------------------------------------------------------------------

// Omega (W) at z of node unknown (m, k) with unit value, or with `q` of the
// string discharge unknown whose discharge element is m.
PointDp curvi_eq_potential_rows(PointDp z, int m, int k, bool q);
PointDp curvi_eq_discharge_rows(PointDp z, int m, int k, bool q);
// The term of element e (before or after node m) in those of node unknown
// (m, k): its bases' and its crossing steps'.
PointDp curvi_eq_element_node_term(PointDp z, int e, int m, int k, bool discharge);
// Strength (real part) of node unknown (m, k), or order (e, o), on element
// q at the projection of z, in the string's orientation.
PointDp curvi_eq_rows_straight(PointDp z, int q, int m, int k);
PointDp curvi_eq_rows_near(PointDp z, int q, int e, int o);
// The size of step `step` (of the table) of a crossing between the nodes
// of element e (curvi_steps.h) that node unknown (m, k), or order (e, o),
// gives with unit value: what the zone doublets' step rows take.
double curvi_eq_node_crossing_share(int e, int step, int m, int k);
double curvi_eq_order_crossing_share(int e, int step, int o);
// Left-discharge rows: the normal discharge Im(t W) (real part) that node
// unknown (m, k), the string discharge of element e, or order (e, o) gives
// at z on element q, the terms of an element next to the unknown that
// carries the point taken on the left bank of the string; `one_sided` is
// raised when such a term was taken (else the ordinary row stands).
PointDp curvi_eq_rows_full(PointDp z, int q, int m, int k, bool& one_sided);
PointDp curvi_eq_rows_full_q(PointDp z, int q, int e, int k, bool& one_sided);
PointDp curvi_eq_rows_full_near(PointDp z, int q, int e, int o, bool& one_sided);
// Inflow per unit area -d(strength)/ds / width at control point cp.
double curvi_eq_resistance_rows(PointDp z, int q, int m, int k, int cp);
double curvi_eq_resistance_rows_b(PointDp z, int q, int e, int k, int cp);
double curvi_eq_resistance_rows_near(PointDp z, int q, int e, int o, int cp);
// Resistance times transmissivity at cp; records the head in force there
// (store switch 2 also the head computed from the solution).
double curvi_update_mres_cp(PointDp z, int layer, int kind, int cp, int store);
// The same factor, nothing recorded: what a row of the system reads (rows
// run on several threads; the heads are recorded once before them).
double curvi_mres_factor(PointDp z, int layer, int kind, int cp);
// Inflow per unit area at cp from the solved strengths of the layer's
// resistance strings.
double curvi_cp_residual(PointDp z, int q, int layer, int cp);
