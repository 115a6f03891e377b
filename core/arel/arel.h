// Area elements: the services the rest of the core calls.
#pragma once

// AREL: the area-element command module.
void arel_input();

// Layout-list records of the layer's elements of this family on a text unit.
void arel_write_layout(int layer, int unit);
