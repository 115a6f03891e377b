// Geometry shared by the element searches and band cuts of the tracer
// (internal to core/trace).
#pragma once

#include "command/types.h"

// The normalised distance of local coordinate Z from an element that runs
// from -h to h on the real axis: |Im Z| beside it, the distance from the
// nearer end beyond it.
float trace_local_distance(PointSp z, float h = 1.0f);

// A step seen in an element's frame, in which the element runs from
// -half_length to half_length on the real axis: the local start and end
// points and the band's half-width u, all in the frame's units.
struct BandStep {
  PointSp zs, ze;
  float half_length = 1.0f;
  float u = 0.0f;
  // A start exactly on the element cuts the step at (1 + eps) u (line
  // elements).
  bool start_on_element_rule = false;
};
// Cuts a step that enters or leaves the band so that it ends just past the
// band's edge (margin eps = 0.01 min_step, a pure number), never longer
// than min_step; `scale_out` turns frame lengths into physical lengths.
// The end point moves along the step.
void trace_band_cut(const BandStep& band, float scale_out, float x1, float y1, float z1, float& x2, float& y2,
                    float& z2);

// The component of the discharge W = Qx - iQy of `layer` at (x, y) normal
// to the direction `angle`, positive to the left of it: -Im(W e^(i angle)).
float trace_normal_discharge(int layer, float x, float y, float angle);
// Both positive or both negative.
bool trace_same_sign(float a, float b);
// Whether the step from local point zs to ze crosses the element on the
// real axis between -1 and 1: true with the crossing abscissa.
bool trace_step_crosses(PointSp zs, PointSp ze, float& abscissa);

// Clears the curvilinear caches (local coordinate and search).
void trace_curvi_caches_clear();
