// Variable density: the services the rest of the core calls.
#pragma once

#include <cstdint>

// VDEN: the variable-density command module.
void vden_input(double* dwork, int equations, int32_t* iwork, int half, int32_t* list2501);

// True when variable density is active in the layer.
bool vden_layer_on(int layer);
// Discharge potential of a head and head of a potential at (x, y) with the
// variable-density correction; without density in the layer the plain
// conversions of the aquifer (aquifer_potential_of_head and
// aquifer_head_of_potential).
double vden_potential_of_head(int layer, double x, double y, double top, double head, double k,
                              double thickness, double base);
double vden_head_of_potential(int layer, double x, double y, double top, double potential, double k,
                              double thickness, double base);
// Fits the density representation of each layer.
void vden_solve(bool& flag, double* dwork, int equations, int32_t* iwork, int half, int32_t* list2501);

void vden_reset();
// The changed mark that the front end reads (with the density-point count).
void vden_changed_set(bool changed);
// The density at the point and elevation, the reference density of the
// layer (1000.0 after a reset) and the specific discharge at the point and
// elevation.
double vden_density_at(int layer, double x, double y, double elevation);
double vden_reference_density(int layer);
void vden_discharge_3d(int layer, double x, double y, double elevation, double& qx, double& qy, double& qz);
