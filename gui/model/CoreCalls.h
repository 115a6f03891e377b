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

}  // namespace aem
