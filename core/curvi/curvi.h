// Curvilinear elements: the services the rest of the core calls.
#pragma once

// CURE, SD: the curvilinear-element command module.
void curvi_input();
// STRI: the geometry-string command module.
void string_input();
void curvi_zero_strengths();
// The STRING module's tolerance.
double& string_tolerance();

// Layout-list records of the layer's elements of this family on a text unit.
void curvi_listing_lines(int layer, int unit);
