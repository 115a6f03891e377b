// Variable density: the services the rest of the core calls.
#pragma once

#include <cstdint>

// VDEN: the variable-density command module.
void vden_input(double* dwork, int equations, int32_t* iwork, int half, int32_t* list2501);
// Fits the density representation of each layer.
void vden_solve(bool& flag, double* dwork, int equations, int32_t* iwork, int half, int32_t* list2501);
