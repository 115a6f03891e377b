// The varel check: the control-point check, the summary and the leaky
// strip of the varel check module (VARE in CHECK), as routines of their own
// for the module and for the sweeps of CONT and SUMM.
#pragma once

// ---------------------------------------------------------------------------
// Control-point check
// ---------------------------------------------------------------------------

// The selection that the module's CONT writes and a restricted check reads:
// the layer, the boundary (1 top, 2 bottom; for the leaky kind the
// separating boundary 1..5), the kind (1 given, 2 resistance, 3
// multi-resistance, 4 leaky, 5 constant, 6 storage) and the list positions
// first..last.
struct VarelCheckRange {
  int layer = 1;
  int boundary = 1;
  int kind = 1;
  int first = 1;
  int last = 1;
};
VarelCheckRange& varel_check_range();
// The selection and the restricted switch back to their start values.
void check_varel_control_reset();

// Lists, at the control point of every varel, the condition it stands for
// beside what the solved model gives there.  Mode 0: every varel; mode 2:
// the selection of varel_check_range; any other mode repeats the previous
// call's choice.  The integer and the real are not read.  Writes nothing
// when the model has no varel.
void check_varel_control(int& mode, int& unused, double& unused_real);
// The entry of the CONT sweep: the real widened to double precision, then
// check_varel_control.
void varel_check_control_entry(int& mode, int& unused, float& unused_real);
// The same for the family descriptor's slot (the two cells 0).
void check_varel_control_sweep(int& mode);

// check_largest_error(kCheckVarels) covers the rows that carry a condition
// (given strength, resistance, multi-resistance, leaky, and the storage
// rows of a step after the first; the rows of the second storage listing
// only show the stored values).

// ---------------------------------------------------------------------------
// Summary and the leaky strip
// ---------------------------------------------------------------------------

// The numbers of varels by layer, boundary and kind against the capacity.
void check_varel_summary();

// The strip -W/2 <= x <= W/2 of a confined aquifer (thickness H,
// conductivity k) leaking with the leakage factor lambda towards the
// reference head h0; A1 and A2 the potentials at its edges above the
// reference potential.  Single precision, as PARA sets them.
struct CheckStripParams {
  float width = 0.0f;
  float lambda = 0.0f;
  float a1 = 0.0f;
  float a2 = 0.0f;
  float k = 0.0f;
  float thickness = 0.0f;
  float h0 = 0.0f;
};
CheckStripParams& check_strip_params();
// PARA's eight values: W, h1, h2, h0, H, k and the two factors of the
// resistance c = p8 p9; lambda = sqrt(c k H).
void check_strip_set(float width, float h1, float h2, float h0, float thickness, float k, float p8, float p9);

// The closed form at x (y does not enter):
//   Phir(x) = sinh(u2) A2 / S - sinh(u1) A1 / S,
//   u1 = (x - W/2)/lambda, u2 = (x + W/2)/lambda, S = sinh(W/lambda);
// potential Phi0 + Phir with Phi0 = (h0 - H/2) H k, head h0 + Phir/(kH),
// discharge Qx = -dPhir/dx, leakage Phir/lambda^2.
float check_strip_potential_rel(float x);
float check_strip_potential(float x);
float check_strip_head(float x);
float check_strip_discharge(float x);
float check_strip_leakage(float x);
float check_sinh(float u);
float check_cosh(float u);
