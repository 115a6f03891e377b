// The doublets' equation group: continuity of head across zone boundaries.
//
// At each control point of a doublet the head on its left side must equal
// the head on its right side, although conductivity, thickness and base
// differ on the two sides.  The condition is nonlinear in the potential;
// each pass writes its linearisation about the current solution, so the
// doublet coefficients converge over the passes of the iteration.  The
// unknowns are the Chebyshev coefficients of every doublet; a doublet's
// control points form one block with its order as unknowns (overspecified
// when there are more control points than coefficients).
//
// The group joins the assembly through doublet_eq_group() (equation_group.h);
// its accuracy report writes "DOUBLET ITER:MAX ER,AV ER,ACC " with the
// largest and the mean head difference over the control points and the
// accuracy, and is satisfied when the mean is within the accuracy.
#pragma once

#include "command/types.h"

// Per control point of the group: 3000 doublets of 24 points.
inline constexpr int kDoubletGroupPoints = 72000;

// The side properties and the control points of every doublet, and the
// Chebyshev tables their orders need.  The solve routines run it after the
// layer constants are fixed; every Phase A runs it again for the doublets
// it visits, so that doublets or zones changed since are never solved with
// stale data.
void doublet_prepare();
// The same for doublet n alone; a doublet is prepared when it is made, so
// that its control points and side properties are those of the aquifer
// before any solve.
void doublet_prepare_one(int n);
// Only the side properties of doublet n, from the aquifer as it stands.
void doublet_take_side_props(int n);
// The number of unknowns: the sum of the orders of all doublets.
int doublet_unknown_count();

// At a control point z of doublet n in layer L: the potential without the
// doublet's own jump, with the zone constant taken as the mean of its two
// sides (Phi_a), and the part of it due to the elements of given strength.
double doublet_condition_at_point(int layer, int n, PointDp z);
double doublet_given_potential(int layer, int n, PointDp z);

// The rows of the group and of doublet n in the last Phase A (first > last
// when there were none), and the three values kept for the group's k-th
// control point (1..kDoubletGroupPoints): the transmissivity and the
// potential on the left side and the residual of the continuity condition.
// The file sections move them.
void doublet_group_rows(int& first, int& last);
void doublet_group_rows_set(int first, int last);
void doublet_rows(int n, int& first, int& last);
void doublet_rows_set(int n, int first, int last);
void doublet_cp_values(int k, double& t_plus, double& phi_plus, double& residual);
void doublet_cp_values_set(int k, double t_plus, double phi_plus, double residual);
