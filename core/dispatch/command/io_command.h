// SAVE and READ: the solution, the grid, both, DIFGRID and the layout, to
// and from binary files.  A READ that fails puts the model back as it was
// (from a snapshot of it in a scratch file), or, without one, leaves the
// model reset.
#pragma once

#include "records/record_layer.h"

// SAVE (kIoWrite) and READ (kIoRead); `swork` is the grid's value storage
// of side `grid_capacity`.
void io_command(float* swork, int grid_capacity, IoMode mode);
