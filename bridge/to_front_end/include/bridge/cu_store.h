// Calls of the core into the front end's curvilinear store.
//
// The real and complex tables of the curvilinear elements live in a store
// of the front end, one growable array (or pair of arrays) per table; the
// core reaches each array only through one read and one write here.  The
// console program serves them from a headless store of its own
// (console/cu_storage.h); the desktop program from its curvilinear model.
//
// Indices are the core's own, from 1.  A read of an entry that was never
// written gives 0; a read never changes the store, so any number of
// threads may read while nobody writes.  A write grows the array as far as
// needed and returns false only when memory for it cannot be had (after
// the front end's fatal report).  Of a pair, selector 1 picks the first
// array and any other value the second.  The selector stands between row
// and entry in the two-index tables, second in the resistances and first
// in the node strengths.
#pragma once

#include <complex>

using CuComplex = std::complex<double>;

double fe_cu_get_chord_length(int element);
bool fe_cu_set_chord_length(int element, double value);
double fe_cu_get_slope(int element);
bool fe_cu_set_slope(int element, double value);
double fe_cu_get_arc_parameter(int element);
bool fe_cu_set_arc_parameter(int element, double value);
CuComplex fe_cu_get_gamma(int element);
bool fe_cu_set_gamma(int element, CuComplex value);
CuComplex fe_cu_get_arc_point(int element);
bool fe_cu_set_arc_point(int element, CuComplex value);

double fe_cu_get_rcoef_a(int row, int selector, int element);
bool fe_cu_set_rcoef_a(int row, int selector, int element, double value);
double fe_cu_get_rcoef_b(int row, int selector, int element);
bool fe_cu_set_rcoef_b(int row, int selector, int element, double value);
CuComplex fe_cu_get_cseries_a(int term, int selector, int element);
bool fe_cu_set_cseries_a(int term, int selector, int element, CuComplex value);
CuComplex fe_cu_get_cseries_b(int term, int selector, int element);
bool fe_cu_set_cseries_b(int term, int selector, int element, CuComplex value);
CuComplex fe_cu_get_cseries_c(int term, int selector, int element);
bool fe_cu_set_cseries_c(int term, int selector, int element, CuComplex value);
CuComplex fe_cu_get_cseries_d(int term, int selector, int element);
bool fe_cu_set_cseries_d(int term, int selector, int element, CuComplex value);
double fe_cu_get_strength_table(int order, int element);
bool fe_cu_set_strength_table(int order, int element, double value);

double fe_cu_get_real_param(int position);
bool fe_cu_set_real_param(int position, double value);
CuComplex fe_cu_get_complex_param(int position);
bool fe_cu_set_complex_param(int position, CuComplex value);

CuComplex fe_cu_get_node_z(int node);
bool fe_cu_set_node_z(int node, CuComplex value);
double fe_cu_get_node_strength(int selector, int node);
bool fe_cu_set_node_strength(int selector, int node, double value);
double fe_cu_get_string_discharge(int string);
bool fe_cu_set_string_discharge(int string, double value);

CuComplex fe_cu_get_sd_z(int sd);
bool fe_cu_set_sd_z(int sd, CuComplex value);
double fe_cu_get_sd_arclength(int sd);
bool fe_cu_set_sd_arclength(int sd, double value);
double fe_cu_get_sd_resistance(int sd, int selector);
bool fe_cu_set_sd_resistance(int sd, int selector, double value);
double fe_cu_get_sd_width(int sd);
bool fe_cu_set_sd_width(int sd, double value);
double fe_cu_get_sd_porosity(int sd);
bool fe_cu_set_sd_porosity(int sd, double value);
double fe_cu_get_sd_transmissivity(int sd);
bool fe_cu_set_sd_transmissivity(int sd, double value);
double fe_cu_get_sd_discharge(int sd);
bool fe_cu_set_sd_discharge(int sd, double value);
double fe_cu_get_sd_head(int sd);
bool fe_cu_set_sd_head(int sd, double value);
double fe_cu_get_sd_reserve(int sd);
bool fe_cu_set_sd_reserve(int sd, double value);
double fe_cu_get_sd_separating_head(int sd);
bool fe_cu_set_sd_separating_head(int sd, double value);

CuComplex fe_cu_get_cp_z(int cp);
bool fe_cu_set_cp_z(int cp, CuComplex value);
double fe_cu_get_cp_arclength(int cp);
bool fe_cu_set_cp_arclength(int cp, double value);
double fe_cu_get_cp_resistance(int cp, int selector);
bool fe_cu_set_cp_resistance(int cp, int selector, double value);
double fe_cu_get_cp_width(int cp);
bool fe_cu_set_cp_width(int cp, double value);
double fe_cu_get_cp_porosity(int cp);
bool fe_cu_set_cp_porosity(int cp, double value);
double fe_cu_get_cp_transmissivity(int cp);
bool fe_cu_set_cp_transmissivity(int cp, double value);
double fe_cu_get_cp_discharge(int cp);
bool fe_cu_set_cp_discharge(int cp, double value);
double fe_cu_get_cp_head(int cp);
bool fe_cu_set_cp_head(int cp, double value);
double fe_cu_get_cp_computed_head(int cp);
bool fe_cu_set_cp_computed_head(int cp, double value);
double fe_cu_get_cp_separating_head(int cp);
bool fe_cu_set_cp_separating_head(int cp, double value);
