// Vertical area elements: the services the rest of the core calls.
#pragma once

#include <cstdint>

#include "command/types.h"

// VARE, MLAR: the varel command module.
void varel_input(double* dwork, int equations, int32_t* iwork, int half);
void varel_zero_strengths();

// Porosity of the varel of separating boundary -n (n <= 0) whose polygon
// contains the point; 0 when there is none or n is positive.
float varel_boundary_porosity_sp(int n, PointSp z);
// The varel section of the solution file: the file transfer's arguments,
// the double work array and the integer work array in four quarters.
void varel_restart_transfer(int mode, int unit, int& error, double* dwork, int equations, int32_t* q1,
                            int32_t* q2, int32_t* q3, int32_t* q4);
// Prepares the varel equations for the front end.
void varel_prepare(double* dwork, int equations, int32_t* iwork, int half);

// Layout-list records of the layer's elements of this family on a text unit.
void varel_list_lines(int layer, int unit);

// The varels' terms of the field functions in a layer: the given and
// storage varels (given) and the resistance, multi-resistance and leaky
// varels (resist); _r4 in single precision for the superblock branch.
PointDp varel_potential_given(int layer, PointDp z);
PointDp varel_potential_resist(int layer, PointDp z);
PointSp varel_potential_given_r4(int layer, PointSp z);
PointSp varel_potential_resist_r4(int layer, PointSp z);
PointDp varel_discharge_given(int layer, PointDp z);
PointDp varel_discharge_resist(int layer, PointDp z);
PointSp varel_discharge_given_r4(int layer, PointSp z);
PointSp varel_discharge_resist_r4(int layer, PointSp z);
void varel_reset();
void varel_draw(int layer);
// The changed mark that the front end reads (with the varel count and the
// storage total).
void varel_changed_set(bool changed);
// Leakage through the boundary of the given and storage varels, and of the
// resistance, multi-resistance and leaky varels; the time is not read.
double varel_leakage_given(int layer, int boundary, PointDp z, double time);
double varel_leakage_resist(int layer, int boundary, PointDp z, double time);
