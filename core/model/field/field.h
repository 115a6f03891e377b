// The field functions that only the results, the dispatch and the front
// end call: the flux across a line, the error surfaces, the grid's point
// functions and the families of each sum.  They are defined in this folder
// beside the field functions of framework/field.h, which the families call.
#pragma once

#include <vector>

#include "command/types.h"
#include "framework/field.h"

// The computed leakage minus the leakage that the aquitard implies: (head
// below - head above) / resistance of the aquitard (RRES with its fixed
// head, else LRES between the two layers); 0 where neither has data.
double field_leakage_error_dp(int layer, int boundary, PointDp z, double time);
// The flux across the segment z1-z2: the integral of the discharge along
// the left normal, positive from the right side to the left looking from
// z1 to z2 (Psi(z2) - Psi(z1) where Psi is continuous).  Trapezoidal
// passes of 2, 4, 8, ... intervals on the segment shifted sideways by
// `offset` times its length (the end points stay), until the change of the
// estimate (relative above `tolerance`) is below `tolerance` after at least
// two passes, or after `max_passes` passes; `error` receives the last
// change.
float field_flux_across_line(int layer, PointSp z1, PointSp z2, float offset, float tolerance, float& error,
                             int max_passes);
// The computed head minus the measured-head surface of the layer.
double field_head_error_dp(int layer, PointDp z);

// ---------------------------------------------------------------------------
// Grid evaluation callbacks (the GRID module's point functions): each
// evaluates one quantity at the node in the current layer, leakage and
// aquitard quantities at the boundary that the leakage switch selects, the
// three-dimensional ones at the grid elevation; the time is 0.  The
// above-top and below-base flags of the GRID module tell when an elevation
// had to be moved into the layer (FWHE, DENS).
// ---------------------------------------------------------------------------

float field_grid_head(PointSp z);
float field_grid_phi(PointSp z);
float field_grid_psi(PointSp z);
float field_grid_sat_top(PointSp z);
float field_grid_base(PointSp z);
float field_grid_leakage(PointSp z);
float field_grid_rres(PointSp z);
float field_grid_lres(PointSp z);
float field_grid_fhea(PointSp z);
float field_grid_leakage_error(PointSp z);
float field_grid_measured_head(PointSp z);
float field_grid_head_error(PointSp z);
float field_grid_density(PointSp z);
float field_grid_freshwater_head(PointSp z);
float field_grid_qx(PointSp z);
float field_grid_qy(PointSp z);
float field_grid_qz(PointSp z);
float field_grid_mres(PointSp z);
float field_grid_mfhe(PointSp z);
// The nine point functions that the interpreter hands to GRID, in the
// order HEAD, POTE, PSI, SURF, BOTT, LEAK, RRES, LRES, FHEA.
using FieldGridFunction = float (*)(PointSp z);
const FieldGridFunction* field_grid_functions();

// The sums of field.cpp, and the family of each of their entries in order.
// Superblocks off, the given sum and the solved one; on, the direct sum and
// the box sum.  What they promise (the registry test asks it): the off and
// the on sums hold the same families (the on sums the superblock's far
// field besides), so that switching superblocks on changes a result only by
// the expansions' accuracy; the potential's and the discharge's sums pair,
// but for the constants (the zones', the layers'), which add to the
// potential alone; the solved sums hold the families with unknowns, the
// box sums those of the superblock's box order.
enum class FieldSum {
  omega_given,
  omega_solved,
  omega_direct,
  omega_box,
  discharge_given,
  discharge_solved,
  discharge_direct,
  discharge_box,
};
struct Family;
std::vector<const Family*> field_sum_families(FieldSum sum);
