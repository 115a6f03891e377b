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

// The Bessel wells' and the well-area elements' terms of the field
// functions in a layer (_r4: single precision, for the superblock branch).
PointDp bessel_potential(int layer, PointDp z);
PointSp bessel_potential_r4(int layer, PointSp z);
PointDp bessel_discharge(int layer, PointDp z);
PointSp bessel_discharge_r4(int layer, PointSp z);
PointDp warel_potential(int layer, PointDp z);
PointDp warel_discharge(int layer, PointDp z);
void bessel_reset();
void warel_reset();
void warel_draw(int layer);
void bessel_draw(int layer);
// The changed mark that the front end reads (with the element count).
void warel_changed_set(bool changed);
// Leakage of the Bessel wells and of the well-area elements through the
// boundary; the time is not read.
double bessel_leakage(int layer, int boundary, PointDp z, double time);
double warel_leakage(int layer, int boundary, PointDp z, double time);
