// The well equation group: the discharges of the head-specified wells and
// of every layer entry of the multi-aquifer wells are unknowns of the
// global system (well_eq_group() in equation_group.h is the group itself).
#pragma once

// Conditions counted against the capacity of unknowns: one per
// head-specified well and one per multi-aquifer well, over the layers in
// use.
int well_control_count();
// The head at the n-th multi-aquifer well of top layer `top_layer` (the
// mean over its layers of the computed heads at its screen once a pass of
// the model as it stands was made, of the reference heads before) and the transmissivity of each of
// its entries at that head.
void well_maq_control_value(int n, int top_layer);
// The accuracy report of the multi-aquifer wells: ok false when the heads
// at a screen differ by more than `accuracy` between its layers (a layer
// dry at the well counts by its distance to the base).  Writes two output
// lines when there are multi-aquifer wells.
void well_eq_report(bool& ok, double accuracy);
// The first and last total-discharge rows of the last set-up, which the
// solution file carries with the well data.
void well_eq_rows_get(int& first, int& last);
void well_eq_rows_set(int first, int last);
