// Where the field functions of a Bessel well change form
// (warel/bessel_wells.h).
//
// Each element (the part of a boundary side inside the well's disc) takes
// its series in 1/Z beyond |Z| = the far radius (Z its local coordinate, -1
// and +1 at its ends), its corner forms within the corner distance of an
// end, and its dilogarithms Li2((Z - e)/(-+1 - e)) (e the well in the
// element's coordinate) inside or beyond the unit circle, directly or
// reflected through 1 - u: in the plane, circles about the well through
// the element's ends, and about the ends.  The well's Bessel term stops at
// the cut-off, where it and its slope vanish.  Inside the well's radius the
// field is that of the well's screen, no switch of form.
#pragma once

#include "numeric/switch_places.h"

// The circles of Bessel well t (1..count) in model coordinates: for each
// active element its far circle, its two corner circles, its four
// dilogarithm circles; then the cut-off circle; up to `capacity`.  Their
// number (0 for no such well).
int bessel_switch_places(int t, SwitchPlace* places, int capacity);
