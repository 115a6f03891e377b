// Well-area elements and Bessel wells: the services the rest of the core
// calls.
#pragma once

#include <cstdint>

#include "command/types.h"

// WARE: the well-area element command module.
void warel_input(double* dwork, int equations, int32_t* iwork, int half);

// Porosity of a separating boundary from the well-area elements: always 0.
float warel_boundary_porosity(int n, PointSp z);
// Sets up the well-area elements for the front end.
void warel_prepare(double* dwork, int equations, int32_t* iwork, int half);

// Layout-list records of the layer's elements of this family on a text unit.
void warel_list_lines(int layer, int unit);
