// CONT and SUMM of CHECK: every family's control-point check and every
// family's summary, in a fixed order.  The sweeps write no line of their
// own; the order of the blocks in the output is the order of the calls.
#include "check/check.h"

void check_control_sweep() {
  // Mode 0: every element of every kind in every layer, which also leaves
  // every family's check unrestricted for its next call.
  int mode = 0;
  int cell = 0;
  float value = 0.0f;
  double varel_value = value;
  check_reference_control();
  check_well_control(mode);
  check_linesink_control(mode);
  check_arel_control(mode, cell, value);
  check_droot_control(mode);
  check_doublet_control(mode);
  check_curvi_control(mode);
  check_varel_control(mode, cell, varel_value);
  check_aquitard_control(mode);
}

void check_summary_sweep() {
  // The aquitard summary opens the sweep and comes again before the varels.
  check_aquitard_summary();
  check_given_summary();
  check_well_summary();
  check_linesink_summary();
  check_arel_summary();
  check_droot_summary();
  check_doublet_summary();
  check_curvi_summary();
  check_bessel_summary();
  check_aquitard_summary();
  check_varel_summary();
}
