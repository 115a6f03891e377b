// Vertical area elements: the services the rest of the core calls.
#pragma once

#include <cstdint>

// VARE, MLAR: the varel command module.
void varel_input(double* dwork, int equations, int32_t* iwork, int half);
void varel_zero_strengths();
