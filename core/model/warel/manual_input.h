// MANU: the manual input level of the WARE command (module
// WELL-AREL/Manual), on which Bessel wells are entered by hand.
#pragma once

#include <cstdint>

void warel_manual_input(double* dwork, int equations, int32_t* iwork, int half);
// The level's own state (layer and side shown in its banner) back to its
// start values.
void warel_manual_reset();
