// The switch places of the superblocks.
#include "solve/superblock_switches.h"

#include "solve/superblock.h"

// Lists the grid's inner lines and then its four edges as segments, nx + ny + 2 in number when
// capacity allows.
int sblock_switch_places(SwitchPlace* places, int capacity) {
  const int nx = sblock_columns(), ny = sblock_rows();
  if (nx < 1 || ny < 1 || sblock_box_count() < 1) return 0;
  float x1, y1, x2, y2;
  sblock_window_get(x1, y1, x2, y2);
  const double size = sblock_box_size();
  // The grid's own extent (its boxes square, from the window's lower left).
  const double X1 = x1, Y1 = y1, X2 = x1 + nx * size, Y2 = y1 + ny * size;
  int count = 0;
  auto add = [&](PointDp a, PointDp b) {
    // Segments beyond capacity are dropped, so the edges, added last, are the first to go.
    if (count < capacity) places[count++] = switch_segment(a, b);
  };
  // Starting at 1 leaves the edges to the calls below: 3 columns give 2 lines, at X1 + size and X1
  // + 2 * size.
  for (int i = 1; i < nx; ++i) add(PointDp(X1 + i * size, Y1), PointDp(X1 + i * size, Y2));
  for (int j = 1; j < ny; ++j) add(PointDp(X1, Y1 + j * size), PointDp(X2, Y1 + j * size));
  add(PointDp(X1, Y1), PointDp(X2, Y1));
  add(PointDp(X2, Y1), PointDp(X2, Y2));
  add(PointDp(X2, Y2), PointDp(X1, Y2));
  add(PointDp(X1, Y2), PointDp(X1, Y1));
  return count;
}
