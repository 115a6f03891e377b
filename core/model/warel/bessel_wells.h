// Bessel wells: the exact elements of a well in a leaky layer, with the
// logarithmic well term, the shaped Bessel term and line elements along
// the parts of the well's boundary inside the Bessel term's disc.
#pragma once

#include "command/types.h"
#include "records/record_layer.h"
#include "warel/well_modes.h"

// Makes the Bessel wells of one well's confined system from its modes:
// for each layer of the stack and side (top, bottom) and mode, a well
// whose boundary is the polygon of the boundary (index = boundary).
// False, with the table's message, when they do not fit.
bool bessel_wells_from_modes(bool closed_top, PointDp position, int first_boundary, int n, const WellModes& modes,
                             const int* boundary_polygon, double radius);

// Recomputes the elements, coefficients and strengths of every Bessel well
// and the shaping of the Bessel term from the entered data.
void bessel_setup();

// Field terms of the Bessel wells (declared with the other families'
// in warel/warel.h): bessel_potential, bessel_discharge, bessel_leakage.

// Single terms of well t (1-based) and element i of well t, as the check
// module evaluates them.
double bessel_phi(PointDp z, int t);
double bessel_dphi_dr(PointDp z, int t);
double bessel_d2phi(PointDp z, int t);
// Li2(z) by the Bessel wells' rule (term count from the term factor).
PointDp bessel_dilog(PointDp z);
PointDp bessel_side_kernel(PointDp z, double a, PointDp w);
PointDp bessel_side_kernel_dz(PointDp z, double a, PointDp w);
PointDp bessel_corner_dilog(int p, PointDp Z, int i, int t);
PointDp bessel_corner_dilog_dz(int p, PointDp Z, int i, int t);
PointDp bessel_element_potential(PointDp z, int i, int t);
PointDp bessel_element_derivative(PointDp z, int i, int t);
PointDp bessel_side_density(PointDp z, int i, int t);
// The near-field polynomial of element i of well t at Z, and its derivative.
PointDp bessel_series_d_value(PointDp Z, int i, int t);
PointDp bessel_series_d_derivative(PointDp Z, int i, int t);
int bessel_well_count();
double bessel_strength(int t);

// The solution-file section and the layout-file section (the drawing records of one layer): each moves the tables
// through the record layer in `mode` (kIoWrite, kIoRead) and checks every count it reads against its table before it
// uses it; a failed check sets `error`.
void bessel_restart_io(IoMode mode, int unit, int& error);
void bessel_layout_io(IoMode mode, int unit, int& error, int layer);
