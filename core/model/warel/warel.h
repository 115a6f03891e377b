// Well-area elements and Bessel wells: the services the rest of the core
// calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/types.h"
#include "records/record_layer.h"

// WARE: the well-area element command module.
void warel_input(double* dwork, int equations, int32_t* iwork, int half);

// Porosity of a separating boundary from the well-area elements: always 0.
float warel_boundary_porosity(int n, PointSp z);
// Sets up the well-area elements for the front end.
void warel_prepare(double* dwork, int equations, int32_t* iwork, int half);
// warel_prepare on the core's work storage (command/work_storage.h).
void warel_prepare_with_core_work();

// Layout-list records of the layer's elements of this family on a text unit.
void warel_list_lines(int layer, int unit);

// The Bessel wells' and the well-area elements' terms of the field
// functions in a layer (_r4: single precision, for the superblock branch).
PointDp bessel_potential(int layer, PointDp z);
PointSp bessel_potential_r4(int layer, PointSp z);
PointDp bessel_discharge(int layer, PointDp z);
PointSp bessel_discharge_r4(int layer, PointSp z);
PointDp warel_potential(int layer, PointDp z);
// The jumps of the stream function of the layer's Bessel wells (of its
// well-area elements) across the straight segment za-zb, found at the
// places where their logarithms may have cuts: the rays from the wells
// along -x and the lines of their boundary elements, the rays from those
// elements' ends along -x (Bessel wells), and the circles where their
// series take over (Family::psi_cut; both families are of given strength).
double bessel_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group);
double warel_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group);
PointDp warel_discharge(int layer, PointDp z);
// Family::flow: the Bessel wells' and the well-area elements' terms (both
// of given strength), and the places where their stream function does not
// count their flow: the whole of a segment in a layer where they act (the
// leakage of their Bessel terms reaches everywhere within their cut-off),
// split at the lines of their boundary elements.
struct FlowPlaces;
PointDp bessel_group_omega(int layer, PointDp z, StrengthGroup group);
PointDp bessel_group_discharge(int layer, PointDp z, StrengthGroup group);
void bessel_flow_places(int layer, StrengthGroup group, FlowPlaces& places);
PointDp warel_group_omega(int layer, PointDp z, StrengthGroup group);
PointDp warel_group_discharge(int layer, PointDp z, StrengthGroup group);
void warel_flow_places(int layer, StrengthGroup group, FlowPlaces& places);
void bessel_reset();
void warel_reset();
// The tables' invariants, which bessel_tables_check and warel_tables_check
// state as rules (a solution file's tables meet them too):
// - Bessel wells: at most 64 wells and 2000 boundary elements, each well of
//   0..100 corners, acting on the top or the bottom of each layer it acts
//   in, its position, omega, strength, discharge and radius finite; term
//   counts within their series, a valid cut-off and powers;
// - well-area elements: at most 1000, each of a layer and a boundary 1..6
//   and a polygon of the store, its centre, omega, strengths, discharge and
//   radius finite; at most 5000 side pieces, each layer's list (at most
//   1000) naming pieces of the table; orders within the side store, a valid
//   cut-off and powers.
// The largest amount by which the cut-off of the shaped Bessel term (R0
// and the powers) leaves the head of `layer` about the well at `well` from
// that of the full term K0 of its modes, in the layer's confined
// transmissivity at the well: near the well the shift that makes the term
// vanish at the cut-off, beyond it the term left out.  0 where the well has
// no warel.
double warel_cutoff_head_error(int layer, PointDp well);
class TableCheck;
void bessel_tables_check(TableCheck& check);
void warel_tables_check(TableCheck& check);
// The layer data (conductivity and thickness at the well) of every confined
// system made since the tables were emptied or read, taken again from the
// aquifer as it stands: a system whose data moved gets its modes, its
// warels' strengths (or its Bessel wells') anew, the set-up runs and the
// model is marked changed.  Systems read from a solution file keep what the
// file holds.
void warel_retake_entry_data();
// The settings and module state that the resets keep back to their start
// values (the core-wide reset only).  Bessel wells: the cut-off and powers
// with the unshaped kernel tables, the manual input's side and layer, its
// scale and well group.  Well-area elements: the cut-off and powers with
// the unshaped kernel tables, the boundary tables, the drawing switches,
// the module's bounding polygon and resistance.
void bessel_module_reset();
void warel_module_reset();
// The bounding polygon chosen for the next well-area element, and the
// boundaries' polygons, forgotten (the polygon store was emptied).
void warel_module_polygon_forget();
void warel_draw(int layer);
void bessel_draw(int layer);
// The changed mark that the front end reads: the layer word, the current
// layer when set, 0 when cleared.
void warel_changed_set(bool changed);
// The module's settings that differ from a run's start, as WARE lines
// ("  term 11", "  powe 5 3", ...), for the model file.
std::vector<std::string> warel_settings_lines();

// Front-end entries.  warel_boundary_set: with bit 0 of `clear` first
// forgets every boundary, then stores the boundary's polygon and
// resistance.  warel_add_well: the warels (or exact Bessel wells) of one
// well of the system from boundary f (closed top rewritten as -1 or 0;
// label: 16 characters, one per integer); false after a message when
// refused.  warel_well_count / warel_get_boundary: the wells of the tables
// and the q-th boundary of well p.
void warel_boundary_set(uint8_t clear, int boundary, int polygon, double resistance);
bool warel_add_well(int layer, int f, int32_t& closed_top, PointDp zw, double q, double rw, const int32_t* label16);
int warel_well_count();
bool warel_get_boundary(int p, int q, int& boundary, int& layer, PointDp& point, double& discharge, double& radius,
                        int& polygon);
int warel_max_boundaries();
int warel_count();
int warel_layer_get();
void warel_layer_set(int layer);
// Leakage of the Bessel wells and of the well-area elements through the
// boundary; the time is not read.
double bessel_leakage(int layer, int boundary, PointDp z, double time);
double warel_leakage(int layer, int boundary, PointDp z, double time);

// The sides of the well-area elements on the boundaries at the top and the
// bottom of the layer (boundary b is the top of layer b): the potential
// has a kink across each, and a zone side that one crosses is cut there
// (Family::kinked_lines).
void warel_kinked_lines(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context);

// The solution-file section: each moves the tables through the
// record layer in `mode` (kIoWrite, kIoRead) and checks every count it
// reads against its table before it uses it; a failed check sets `error`.
void warel_restart_io(IoMode mode, int unit, int& error);
