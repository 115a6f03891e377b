// Area elements: the services the rest of the core calls.
#pragma once

#include "command/types.h"

// AREL: the area-element command module.
void arel_input();

// Layout-list records of the layer's elements of this family on a text unit.
void arel_write_layout(int layer, int unit);
// Porosity of the leaky area element of separating boundary -n (n <= 0)
// whose polygon contains the point; 0 when there is none.
float arel_boundary_porosity(int n, PointSp z);

// The area elements' terms of the field functions in a layer: complex
// potential and discharge W = Qx - iQy of the elements of given and of
// solved strength, and of the elements near superblock box `box`.
PointSp arel_omega_given(int layer, PointSp z);
PointSp arel_omega_solved(int layer, PointSp z);
PointSp arel_discharge_given(int layer, PointSp z);
PointSp arel_discharge_solved(int layer, PointSp z);
PointSp arel_omega_box(int box, int layer, PointSp z);
PointSp arel_discharge_box(int box, int layer, PointSp z);
void arel_reset();
void arel_draw(int layer);
// The sum of the strengths of the given (and of the solved) area elements
// at the top (boundary = layer) or the bottom of the layer that contain
// the point; neither reads its fourth argument.
float arel_rate_given(int layer, int boundary, PointSp z, float time);
float arel_rate_solved(int layer, int boundary, PointSp z, float unused);
