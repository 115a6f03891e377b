// Well-area elements and Bessel wells: the services the rest of the core
// calls.
#pragma once

#include <cstdint>

// WARE: the well-area element command module.
void warel_input(double* dwork, int equations, int32_t* iwork, int half);
// Sets up the well-area elements for the front end.
void warel_prepare(double* dwork, int equations, int32_t* iwork, int half);
