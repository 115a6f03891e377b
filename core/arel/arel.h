// Area elements: the services the rest of the core calls.
#pragma once

#include "command/types.h"

// AREL: the area-element command module.
void arel_input();

// Porosity of the leaky area element of separating boundary -n (n <= 0)
// whose polygon contains the point; 0 when there is none.
float arel_boundary_porosity(int n, PointSp z);
