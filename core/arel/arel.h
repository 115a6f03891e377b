// Area elements: the services the rest of the core calls.
#pragma once

#include "command/types.h"

// AREL: the area-element command module.
void arel_input();

// Layout-list records of the layer's elements of this family on a text unit.
void arel_write_layout(int layer, int unit);
// Porosity of the leaky area element of separating boundary -n (n <= 0)
// whose polygon contains the point; 0 when there is none.
float arel_boundary_porosity(int n, PointSp z);
