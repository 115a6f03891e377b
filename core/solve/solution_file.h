// The solution and layout files: a header of five time values and one
// section per module in a fixed order (the aquifer first, since it fixes
// the number of layers the later sections use; the superblock before the
// families, since it fixes their box tables).
#pragma once

// Moves the header and every section; a failure under READ resets every
// module, so that no half-read model is used.
void io_solution_transfer(int mode, int unit, int& error);
// Writes the drawing records of the current layer's elements.
void io_layout_transfer(int mode, int unit, int& error);
