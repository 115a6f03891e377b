// Bessel wells: the exact elements of a well in a leaky layer, with the
// logarithmic well term, the shaped Bessel term and line elements along
// the parts of the well's boundary inside the Bessel term's disc.
#pragma once

#include "command/types.h"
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
