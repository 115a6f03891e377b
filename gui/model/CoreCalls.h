// The element model's calls into the core.
//
// They are the bridge's calls (bridge/core_calls.h): each reaches exactly
// one routine of the core with that routine's arguments, and the bridge
// says how each adapts its answer.  The few calls the model needs that the
// bridge does not carry yet are here, in namespace aem and in the same form:
// one routine of the core each.
#pragma once

#include "bridge/core_calls.h"

namespace aem {

// Label codes of an element (the core's label field).
inline constexpr int kCoreLabelCodes = 16;

// The drawings of the families the front end does not hold as elements
// yet: well-area elements, Bessel wells, varels, area elements and
// curvilinear strings of the layer.
void core_warel_draw(int layer);
void core_bessel_draw(int layer);
void core_varel_draw(int layer);
void core_arel_draw(int layer);
void core_curvi_draw(int layer);
// The core's work array reloaded from the default grid file (the aquitard
// fit reads it).
void core_load_defaults();
// The fit of the aquitard data of every zone.
void core_atard_fit();
// The density fit of every layer.
void core_vden_solve();

// One varel on a contour; with `atData` the core takes the resistance (and
// head) of kinds 2 and 4 from its aquitard data and writes the resistance
// back.  `value2`, `value3` and `value5` are the further value places the
// core does not read.  False with the error line when refused.
bool core_varel_send_element(int kind, int layer, int boundary, int separating, int atData, int contour,
                             PointDp point, int off, double porosity, double thickness, double& resistance,
                             double value2, double value3, double head, double value5, double strength,
                             const int32_t* label);
int core_max_varels();
int core_max_varel_sides();
// The aquitard data at the point (single precision in the core): the
// resistance of the "Resistance AT" data on the top of `layer` when
// `second` equals it, else on its bottom; the leakage resistance of the
// "Leaky AT" data on the separating bed `second` - 1.  0 without data.
double core_atard_resistance_at(int layer, int second, PointDp point, double time);
double core_atard_leakage_lookup(int layer, int second, PointDp point, double time);
// The pending sequence from `firstBoundary` down as the warels of the well;
// false with the core's message when refused.
bool core_warel_put_well(int layer, int firstBoundary, int confined, PointDp point, double strength, double radius,
                         const int32_t* label);
// Warel j (from 1, the top one first) of sequence i: its boundary, the
// well's layer, point, strength and radius, and the polygon (from 1);
// false when there is none.
bool core_warel_get(int i, int j, int& boundary, int& wellLayer, PointDp& point, double& strength, double& radius,
                    int& polygon);
// One area element: kind (1 given, 2 resistance, 3 multi-resistance, 4
// leaky), layer, boundary (1 top, 2 bottom), separating bed (leaky), the
// control point, the four corners and eight value places: 1 porosity,
// 2 thickness, 3 resistance, 4 and 5 further values, 6 head, 7 a further
// value, 8 given strength.  False when refused.
bool core_arel_send_element(int kind, int layer, int boundary, int separating, PointDp point,
                            const PointDp* corners, const double* values, const int32_t* label);

}  // namespace aem
