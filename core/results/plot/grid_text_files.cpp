// ESRI ASCII, Surfer, point list and layout list files.
#include "plot/grid_text_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/units.h"
#include "draw/plot_blocks.h"
#include "framework/family.h"
#include "plot/grid.h"
#include "positions/model_origin.h"

namespace {

float value_at(const float* values, int leading, int i, int k) {
  return values[static_cast<long long>(k) * leading + i];
}

// Row k (0-based) as value lines of five fields.
void write_row(const float* values, int leading, int k, int unit) {
  const int nx = grid_nx();
  std::string line;
  for (int i = 0; i < nx; ++i) {
    line += grid_real_field(value_at(values, leading, i, k));
    if ((i + 1) % 5 == 0 || i + 1 == nx) {
      unit_write_text(unit, line);
      line.clear();
    }
  }
}

}  // namespace

std::string grid_real_field(float value) { return fmt_e(value, 13, 5, 1); }

std::string grid_exact_number(double value) {
  // Fifteen digits: all that the position has (a single relative to the
  // model origin, the origin itself), none of the noise of a double sum.
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value == 0.0 ? 0.0 : value);
  return text;
}

std::string grid_position_field(double value) {
  const std::string text = grid_exact_number(value);
  return std::string(text.size() < 23 ? 23 - text.size() : 1, ' ') + text;
}

void grid_text_write(const float* values, int leading, int unit) {
  const float* gx = grid_x_table();
  const float* gy = grid_y_table();
  for (int i = 0; i < grid_nx(); ++i) {
    for (int k = 0; k < grid_ny(); ++k) {
      const PointDp z = position_out(PointSp(gx[i], gy[k]));
      unit_write_text(unit, grid_position_field(z.real()) + grid_position_field(z.imag()) +
                                grid_real_field(value_at(values, leading, i, k)));
    }
  }
}

void grid_esri_write(const float* values, int leading, int unit) {
  const int nx = grid_nx(), ny = grid_ny();
  if (nx <= 0 || ny <= 0) {
    msg_text(kMsgError, "+++ MISSING GRID PARAMETERS +++");
    return;
  }
  if (nx == 1) {
    msg_text(kMsgError, "+++ERROR - ONLY ONE GRID COLUMN+++");
    return;
  }
  float x1, y1, x2, y2;
  grid_window_get(x1, y1, x2, y2);
  // Cells are declared square with the spacing in x.  The corner and the
  // cell size are written with every digit they have: six would place the
  // grid up to 5 m off at y = 6,000,000.
  const PointDp low = position_out(PointSp(x1, y1)), high = position_out(PointSp(x2, y2));
  const double c = std::fabs(low.real() - high.real()) / static_cast<double>(nx - 1);
  unit_write_text(unit, "ncols " + fmt_i(nx, 6));
  unit_write_text(unit, "nrows " + fmt_i(ny, 6));
  unit_write_text(unit, "xllcorner " + grid_exact_number(low.real() - c / 2.0));
  unit_write_text(unit, "yllcorner " + grid_exact_number(low.imag() - c / 2.0));
  unit_write_text(unit, "cellsize " + grid_exact_number(c));
  unit_write_text(unit, "nodata_value " + fmt_i(-9999, 6));
  for (int k = ny - 1; k >= 0; --k) write_row(values, leading, k, unit);
}

void grid_surfer_write(const float* values, int leading, int unit) {
  const int nx = grid_nx(), ny = grid_ny();
  float minimum = 1.0e20f, maximum = -1.0e20f;
  for (int k = 0; k < ny; ++k) {
    for (int i = 0; i < nx; ++i) {
      minimum = std::min(minimum, value_at(values, leading, i, k));
      maximum = std::max(maximum, value_at(values, leading, i, k));
    }
  }
  grid_value_range_set(minimum, maximum);
  float x1, y1, x2, y2;
  grid_window_get(x1, y1, x2, y2);
  const PointDp low = position_out(PointSp(x1, y1)), high = position_out(PointSp(x2, y2));
  unit_write_text(unit, "DSAA");
  unit_write_text(unit, grid_int_field(nx, 3) + " " + grid_int_field(ny, 3));
  unit_write_text(unit, grid_position_field(low.real()) + grid_position_field(high.real()));
  unit_write_text(unit, grid_position_field(low.imag()) + grid_position_field(high.imag()));
  unit_write_text(unit, grid_real_field(minimum) + grid_real_field(maximum));
  for (int k = 0; k < ny; ++k) write_row(values, leading, k, unit);
}

void grid_layout_lines(int layer, int unit) {
  for (const Family* f : family_grid_listing_order())
    if (f->grid_listing) f->grid_listing(layer, unit);
}
