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
