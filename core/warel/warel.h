// Well-area elements and Bessel wells: the services the rest of the core
// calls.
#pragma once

#include <cstdint>

// WARE: the well-area element command module.
void warel_input(double* dwork, int equations, int32_t* iwork, int half);
// Sets up the well-area elements for the front end.
void warel_prepare(double* dwork, int equations, int32_t* iwork, int half);

// Layout-list records of the layer's elements of this family on a text unit.
void warel_list_lines(int layer, int unit);
