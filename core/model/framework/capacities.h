// The capacities that tables of several folders share.  Every table sized
// by one of them derives its size from here (or states it against it), so
// that the aquifer, the element families, the superblocks, the checks and
// the tracer agree on it, and a solution file that one writes another
// reads with the same extents.
#pragma once

// The aquifer's layers, 1..kModelMaxLayers, and the separating boundaries
// between them, 1..kModelMaxBoundaries (boundary n lies between layers n and
// n + 1).
inline constexpr int kModelMaxLayers = 6;
inline constexpr int kModelMaxBoundaries = kModelMaxLayers - 1;

// The ordinary boxes of a superblock grid, 1..kModelMaxSuperblockBoxes; the
// infinity box is the one after the grid's last, so that a family's table
// of boxes holds kModelMaxSuperblockBoxes + 1.
inline constexpr int kModelMaxSuperblockBoxes = 100;
