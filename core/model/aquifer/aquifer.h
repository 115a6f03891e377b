// Aquifer, zones and polygons: the services the rest of the core calls.
//
//   polygons.h  the polygon store, point-in-polygon tests, crossings,
//               intersections and side lists
//   zones.h     layers, property zones and the property look-ups
//   mheads.h    measured heads and zone constants
//   aquitards.h aquitard zones, data points, look-ups and fits
#pragma once

#include <cstdint>

#include "aquifer/aquitards.h"
#include "aquifer/mheads.h"
#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "command/types.h"
#include "records/record_layer.h"

// AQUI: the AQUIFER command module; `matrix_side` is the largest number of
// equations of the measured-head fit (which uses `dwork` as its work
// array).
void aquifer_input(double* dwork, int matrix_side, int32_t* iwork, int half);
// The AQUIFER module's own settings back to their start values: no SYSB
// shift, DELT 0, no fit pending, ORDE and OVER 0, the module layer 1 and
// the measured-head fit on (the core-wide reset; the model reset keeps
// them).
void aquifer_module_reset();
// The end of the aquifer input without the fit: the SYSB shift when
// `sysbase_on`, the check of the separating boundaries (error set, with its
// message, at a negative one; nothing more is done then), the zone lists
// and hierarchy, the zone-boundary doublets when the front end asks for
// them, and the aquifer points' layer -1.
void aquifer_check_boundaries(bool sysbase_on, double elevation, bool& error);
// The layer stack before a solve: the thickness of every separating
// boundary from the layer defaults, as the end of the AQUIFER input
// computes it.  A layer put in use outside that module keeps its start
// values, which may overlap the layer above: the first negative boundary
// is reported with the AQUIFER module's message, nothing is changed and
// the answer is false.
bool aquifer_check_stack();
// The measured-head fit with the core's work array.
void aquifer_fit_call(double* dwork, int nmax);

// Front-end accessors.  Layer values: the layer goes through
// aquifer_check_layer; a conductivity or thickness of zero or less or
// outside its bounds (zones.h) refuses the call (false, with an error
// line) and changes nothing.
bool aquifer_put_layer_values(int layer, double base, double k, double thickness, double porosity);
void aquifer_get_layer_values(int layer, double& base, double& k, double& thickness, double& porosity);
// The layer of the AQUIFER module (taken from the core-wide layer whenever
// the module starts; the front end and the REFERENCE module read it).
void aquifer_set_layer(int layer);
int aquifer_get_layer();
// ATAR: the AQUITARD command module; its fits use `dwork` as the solver's
// work array with `equations` as the largest number of equations.
void aquitard_input(double* dwork, int equations, int32_t* iwork, int half);
// POLY: the POLYGON command module.  `level` is shown in the banner;
// `max_sides` lowers the node limit of 100 when it is between 1 and 99 (0:
// the store's limit).  On return `polygon` is the polygon to use (the one
// stored or selected during the call, else the caller's value) and
// `abandoned` is false when a polygon was stored or selected and no later
// entry was dropped for having fewer than three nodes.
void poly_input(int level, int flag, bool& abandoned, int& polygon, int max_sides);

// Layout of a layer's aquifer data: zone polygons and markers of the
// property entries and measured heads (marker 8) on the plot, or their
// layout records on a formatted unit.
void zone_draw(int layer);
void zone_write_layout(int layer, int unit);
// A vertical section as the section view lays it out: `points` points
// along it, drawn at `abscissa[0..points-1]`, the elevations times `vfac`.
struct SectionAxis {
  int points = 0;
  const float* abscissa = nullptr;
  float vfac = 1.0f;
};
// The aquifer curves of the vertical section along (x1, y1) to (x2, y2)
// (from the end when `reverse`) on `axis`, for the layers from `first`
// down to `lowest`: base, top, water table and entered base, each when its
// switch is on.  Fewer than 2 points draw nothing.
void zone_section_curves(const SectionAxis& axis, int lowest, int first, float x1, float y1, float x2, float y2,
                         bool base, bool entered_base, bool top, bool water_table, bool reverse);

// The changed marks that the front end reads, held in the modules' layer
// words: true stores -1 (changed by the core), false 0.  Each records its
// module's element count beside the mark (property entries, polygons, data
// points); the AQUIFER module's mark is stored alone.
void aquifer_points_changed_set(bool changed);
void aquifer_changed_set(bool changed);
void bn_changed_set(bool changed);
void aquitard_changed_set(bool changed);

// The solution-file section: each moves the tables through the
// record layer in `mode` (kIoWrite, kIoRead) and checks every count it
// reads against its table before it uses it; a failed check sets `error`.
// Solution-file sections.
void aquifer_restart_io(IoMode mode, int unit, int& error);
