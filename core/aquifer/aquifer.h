// Aquifer, zones and polygons: the services the rest of the core calls.
//
//   polygons.h  the polygon store, point-in-polygon tests, crossings,
//               intersections and side lists
//   zones.h     layers, property zones and the property look-ups
//   mheads.h    measured heads and zone constants
#pragma once

#include <cstdint>

#include "aquifer/mheads.h"
#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "command/types.h"

// AQUI: the AQUIFER command module; `matrix_side` is the largest number of
// equations of the measured-head fit (which uses `dwork` as its work
// array).
void aquifer_input(double* dwork, int matrix_side, int32_t* iwork, int half);
// One measured-head point line of the current command line (X, Y, HEAD and
// an optional label), stored in the newest measured-head group (a new one
// for `polygon` and `layer` when the newest differs); `count` is raised when
// the point is stored.
void aquifer_mhead_input(int layer, double delta, int polygon, int& count);
// The end of the aquifer input without the fit: the SYSB shift when
// `sysbase_on`, the check of the separating boundaries (error set, with its
// message, at a negative one; nothing more is done then), the zone lists
// and hierarchy, the zone-boundary doublets when the front end asks for
// them, and the aquifer points' layer -1.
void aquifer_check_boundaries(bool sysbase_on, double elevation, bool& error);
// The measured-head fit with the core's work array.
void aquifer_fit_call(double* dwork, int nmax);

// Front-end accessors.  Layer values: the layer goes through
// aquifer_check_layer; a conductivity or thickness of zero or less refuses
// the call (false, with an error line).
bool aquifer_put_layer_values(int layer, double base, double k, double thickness, double porosity);
void aquifer_get_layer_values(int layer, double& base, double& k, double& thickness, double& porosity);
// The layer of the AQUIFER module (taken from the core-wide layer whenever
// the module starts; the front end and the REFERENCE module read it).
void aquifer_set_layer(int layer);
int aquifer_get_layer();
// The reference point and head of a layer (kept in single precision); the
// layer's constant becomes 0 and the model is marked changed.
void aquifer_put_reference(int layer, double head, PointDp point);
void aquifer_get_reference(int layer, double& head, PointDp& point);
// ATAR: the AQUITARD command module.
void aquitard_input(double* dwork, int equations, int32_t* iwork, int half);
// POLY: the POLYGON command module.  `level` is shown in the banner;
// `max_sides` lowers the node limit of 100 when it is between 1 and 99 (0:
// the store's limit).  On return `polygon` is the polygon to use (the one
// stored or selected during the call, else the caller's value) and
// `abandoned` is false when a polygon was stored or selected and no later
// entry was dropped for having fewer than three nodes.
void poly_input(int level, int flag, bool& abandoned, int& polygon, int max_sides);

// Marks the polygon vertices and sides near the point for the duration of
// one row of the solution, and clears the marks.
void bn_mark_near_point(PointDp z);
void bn_clear_near_marks();
// Recomputes the fits of the multi-resistance and the multi-resistance head
// data points of the aquitard at boundary 1 (top) or 2 (bottom) of the
// layer, with the solver's work storage.
void aquitard_fit_mresistance(int layer, int boundary, double* work, int64_t work_size);
void aquitard_fit_mhead(int layer, int boundary, double* work, int64_t work_size);
// Layout-list records of the layer's aquifer zones and aquitard zones (the
// polygons, then their data points) on a text unit.
void zone_write_layout(int layer, int unit);
void aquitard_write_layout(int layer, int unit);

// ATAR: back to the state at start (the model reset and RESE).
void aquitard_reset();
// Layout drawing of a layer's zones and of its aquitard data.
void zone_draw(int layer);
void aquitard_draw(int layer);
// The changed marks that the front end reads: each keeps the flag and its
// module's element count (the aquifer mark the flag alone).
void aquifer_points_changed_set(bool changed);
void aquifer_changed_set(bool changed);
void bn_changed_set(bool changed);
void aquitard_changed_set(bool changed);
// Aquitard look-ups at boundary b of the layer (b = layer: its top, any
// other: its bottom; the leakage resistance at the boundary between layers
// b - 1 and b): resistance (RRES), leakage resistance (LRES), fixed head
// (FHEA), multi-resistance (MRES) and its head (MFHE); 0 where no data
// apply.
double aquitard_resistance(int layer, int b, PointDp z);
float aquitard_resistance_sp(int layer, int b, PointSp z);
double aquitard_leakage(int layer, int b, PointDp z);
float aquitard_leakage_sp(int layer, int b, PointSp z);
double aquitard_head(int layer, int b, PointDp z);
float aquitard_head_sp(int layer, int b, PointSp z);
double aquitard_mresistance(int layer, int b, PointDp z);
double aquitard_mhead(int layer, int b, PointDp z);
// The measured-head surface of the layer at z: 0 without points.
double mhead_surface(int layer, PointDp z);
