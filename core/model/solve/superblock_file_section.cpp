// The superblock section of the solution file.
#include <algorithm>

#include "aquifer/zones.h"
#include "framework/section_io.h"
#include "solve/superblock.h"

namespace {

struct Images {
  SblockGrid grid;
  // The m column and row centres of the file, of which the first columns
  // (rows) count: the rest is filler and goes no further than here.
  float column_x[kSblockMaxBoxes + 1];
  float row_y[kSblockMaxBoxes + 1];
  PointDp coefficients[kSblockLayers + 1][kSblockMaxBoxes + 2][kSblockMaxTerms];
};

Images& images() {
  static Images* i = new Images();
  return *i;
}

}  // namespace

void sblock_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  const SectionImage<Images> moved(mode, images);
  Images& im = *moved;
  SblockGrid& g = im.grid;
  if (!s.reading()) sblock_grid_get(g);
  const int layers = aquifer_layer_count();

  int32_t m = g.nbox, columns = g.nx, rows = g.ny, terms = g.nterms;
  s.i4("nbox", m);
  s.i4("columns", columns);
  s.i4("rows", rows);
  s.i4("terms", terms);
  if (s.reading() && s.ok()) {
    if (!sblock_file_counts_check(m, columns, rows, terms)) {
      error = kIoRefused;
      return;
    }
    // The counts bound the blocks below: none may be negative.
    if (m < 0 || columns < 0 || rows < 0 || terms < 0) {
      section_inconsistent(s, "SUPERBLOCK");
      return;
    }
    // Entries beyond the counts stay as they were before the READ.
    sblock_grid_get(g);
    g.nbox = m;
    g.nx = columns;
    g.ny = rows;
    g.nterms = terms;
  }
  s.l4("on", g.on);
  for (auto [name, v] : {named("window0", &g.window[0]), named("window1", &g.window[1]), named("window2", &g.window[2]),
                         named("window3", &g.window[3]), named("tolerance", &g.tolerance),
                         named("box_size", &g.box_size), named("half_size", &g.half_size)})
    s.r4(name, *v);
  s.pts("centre", &g.centre[1], m + 1);
  s.r4("box_radius", g.box_radius);
  s.r4("far_radius", g.far_radius);
  if (!s.reading()) {
    std::fill(im.column_x, im.column_x + m + 1, 0.0f);
    std::fill(im.row_y, im.row_y + m + 1, 0.0f);
    std::copy(g.column_x + 1, g.column_x + std::min<int>(columns, m) + 1, im.column_x + 1);
    std::copy(g.row_y + 1, g.row_y + std::min<int>(rows, m) + 1, im.row_y + 1);
  }
  s.r4s("column_x", &im.column_x[1], m);
  s.r4s("row_y", &im.row_y[1], m);
  if (s.reading()) {
    std::copy(im.column_x + 1, im.column_x + std::min<int>(columns, m) + 1, g.column_x + 1);
    std::copy(im.row_y + 1, im.row_y + std::min<int>(rows, m) + 1, g.row_y + 1);
  }
  s.l4("draw_on", g.draw_on);
  for (int l = 1; l <= layers; ++l)
    for (int b = 1; b <= m + 1; ++b) {
      PointDp* c = im.coefficients[l][b];
      if (!s.reading()) sblock_coefficients_get(b, l, c);
      s.dpts("coefficients", c, terms);
    }
  if (!s.reading() || !s.ok()) return;
  if (!sblock_grid_set(g)) {
    error = kIoRefused;
    return;
  }
  for (int l = 1; l <= layers; ++l)
    for (int b = 1; b <= m + 1; ++b) sblock_coefficients_set(b, l, im.coefficients[l][b]);
}

namespace {
// The mark of the switch block, "TVS2" in the order of the file's bytes.
constexpr int32_t kSwitchMark = 0x32535654;
}  // namespace

void sblock_switch_transfer(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  if (!s.ok()) return;
  int32_t mark = kSwitchMark;
  bool on = sblock_get_on();
  if (!s.reading()) {
    s.i4("mark", mark);
    s.l4("on", on);
    return;
  }
  // Padding or the end of the file: a stream without the block.
  int status = 0;
  io_rec_xfer4b(mark, unit, mode, status);
  if (status != 0 || mark != kSwitchMark) return;
  // The switch as its own word: a file of this system holds -1 or 0.
  int32_t word = 0;
  s.i4("word", word);
  if (!s.ok()) return;
  if (word != 0 && word != -1) {
    section_inconsistent(s, "SUPERBLOCK");
    return;
  }
  if (word == -1 && sblock_box_count() > 0) sblock_set_on(true);
}
