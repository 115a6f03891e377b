// Aquifer, zones and polygons: the services the rest of the core calls.
#pragma once

#include <cstdint>

#include "command/types.h"

// AQUI: the AQUIFER command module.
void aquifer_input(double* dwork, int matrix_side, int32_t* iwork, int half);
// ATAR: the AQUITARD command module.
void aquitard_input(double* dwork, int equations, int32_t* iwork, int half);
// POLY: the POLYGON command module; mode 1 is the command form.
void poly_input(int mode, int& a, int& b, int& c, int& d);

// Recomputes the bases of the lower layers from the layers above.
void aquifer_stack_bases();
// The base of layer `layer` at a point (two routines with one result).
float zone_base_sp(int layer, PointSp z);
float zone_base_sp2(int layer, PointSp z);

// Layout-list records of the layer's aquifer zones and aquitard zones (the
// polygons, then their data points) on a text unit.
void zone_write_layout(int layer, int unit);
void aquitard_write_layout(int layer, int unit);
