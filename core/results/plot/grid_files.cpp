// Binary grid files: whole grid files, grid sections and headers inside
// solution and layout files, the values alone, DIFGRID and the section
// points of pathline files.
#include "plot/grid_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "draw/plot_blocks.h"
#include "plot/grid.h"
#include "plot/plot.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"
#include "trace/trace.h"

namespace {

// The grid section after the caller's begin.  `whole_file` selects the
// messages and steps of grid_file_write.
void grid_section(float* values, int max_dimension, IoMode mode, int unit, int& status, bool whole_file,
                  bool quiet = false) {
  const long long max_nodes = grid_max_nodes(max_dimension);
  const char* who = whole_file ? "VERSION" : "PROGRAM";
  if (mode == kIoRead) {
    GridHeader h{};
    static float x[kGridAxisCapacity], y[kGridAxisCapacity];
    io_rec_xfer4(h.block, kGridBlockWords, unit, mode, status);
    if (status != 0) return;
    if (!grid_block_reals_finite(h.block)) {
      status = kIoNotANumber;
      return;
    }
    const long long nx = h.block[kGbNx], ny = h.block[kGbNy];
    if (!grid_sizes_fit(nx, ny, max_nodes)) {
      grid_too_large(who, nx * ny, max_nodes);
      status = kIoRefused;
      return;
    }
    io_rec_xfer4c(x, static_cast<int>(nx), unit, mode, status);
    io_rec_xfer4c(y, static_cast<int>(ny), unit, mode, status);
    io_rec_xfer4(h.plot, kPlotBlockWords, unit, mode, status);
    if (status != 0) return;
    if (!plot_block_reals_finite(h.plot)) {
      status = kIoNotANumber;
      return;
    }
    grid_block_set_words(h.block);
    plot_block_set_words(h.plot);
    std::copy_n(x, nx, grid_x_table());
    std::copy_n(y, ny, grid_y_table());
    const int kind = grid_kind_of(nullptr);
    // A file written without a grid (an earlier version wrote one after an
    // aborted solve) names no size.
    if (!quiet && nx * ny == 0)
      msg_text(kMsgError, "+++THE FILE HOLDS NO GRID+++");
    else if (kind != 0 && !quiet)
      grid_kind_print();
    if (whole_file) gui_clear_contour_batch();
    io_rec_xfer4c(values, static_cast<int>(nx * ny), unit, mode, status);
    // Values cut short by a failing file do not make a grid.  A grid read
    // whole is taken as one of the model as it stands (a snapshot's reader
    // gives back what it kept, grid_kept_restore).
    if (status != 0)
      grid_invalidate();
    else
      grid_note_model();
    return;
  }
  int32_t block[kGridBlockWords], plot[kPlotBlockWords];
  grid_block_get_words(block);
  plot_block_get_words(plot);
  const long long nx = std::max(block[kGbNx], 0), ny = std::max(block[kGbNy], 0);
  io_rec_xfer4(block, kGridBlockWords, unit, mode, status);
  io_rec_xfer4c(grid_x_table(), static_cast<int>(std::min<long long>(nx, kGridAxisCapacity)), unit, mode, status);
  io_rec_xfer4c(grid_y_table(), static_cast<int>(std::min<long long>(ny, kGridAxisCapacity)), unit, mode, status);
  io_rec_xfer4(plot, kPlotBlockWords, unit, mode, status);
  if (status != 0) return;
  if (nx * ny > max_nodes) {
    grid_too_large(who, nx * ny, max_nodes);
    status = kIoRefused;
    return;
  }
  io_rec_xfer4c(values, static_cast<int>(nx * ny), unit, mode, status);
}

// The warnings of DIFGRID by stored kind; a second line where the text has
// one.
struct Warning {
  const char* first;
  const char* second;
};
constexpr Warning kWarnings[kGridKinds] = {
    {"WARNING:  GRID TO BE SUBTRACTED CONTAINS HEADS; CURRENT GRID IS:", nullptr},
    {"WARNING:  GRID TO BE SUBTRACTED CONTAINS POTENTIALS;  CURRENT GRID IS:", nullptr},
    {"WARNING:  GRID TO BE SUBTRACTED CONTAINS STREAM FUNCTION;  CURRENT GRID IS:", nullptr},
    {"WARNING:  GRID TO BE SUBTRACTED CONTAINS SURFACE; CURRENT GRID IS:", nullptr},
    {"WARNING:  GRID TO BE SUBTRACTED CONTAINS BASE; CURRENT GRID IS:", nullptr},
    {"WARNING:GRID TO BE SUBTRACTED CONTAINS LEAKAGE; CURRENT GRID IS:", nullptr},
    {"WARNING:GRID TO BE SUBTRACTED CONTAINS HEAD-RESISTIVITY;", "CURRENT GRID IS:"},
    {"WARNING:GRID TO BE SUBTRACTED CONTAINS LEAKAGE-RESISTIVITY;", "CURRENT GRID IS:"},
    {"WARNING:GRID TO BE SUBTRACTED CONTAINS GIVEN HEAD FOR ", "RESISTIVITY ELEMENTS; CURRENT GRID IS:"},
    {"WARNING:GRID TO BE SUBTRACTED CONTAINS ERROR IN ", "LEAKAGE; CURRENT GRID IS:"},
    {"WARNING:GRID TO BE SUBTRACTED CONTAINS MEASURED HEAD ", "; CURRENT GRID IS:"},
    {"WARNING:GRID TO BE SUBTRACTED CONTAINS COMP. HEAD MINUS ", "MEAUSRED HEAD; CURRENT GRID IS:"},
    {"WARNING:GRID TO BE SUBTRACTED CONTAINS DENSITY; ", "CURRENT GRID IS:"},
    {"WARNING:GRID TO BE SUBTRACTED CONTAINS FRESH WATER HEADS; ", "CURRENT GRID IS:"},
};

std::string window_fields(const float* w) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += fmt_e(w[i], 13, 5, 1);
  return s;
}

float word_real(int32_t w) {
  float v;
  std::memcpy(&v, &w, sizeof v);
  return v;
}

}  // namespace

void grid_file_write(float* values, int max_dimension, IoMode mode, int unit, int& status) {
  status = 0;
  io_rec_begin(mode, unit, status);
  grid_section(values, max_dimension, mode, unit, status, true);
  // The origin the grid's positions count from follows it.
  PointDp origin = model_origin();
  if (status == 0) model_origin_transfer(origin, mode, unit, status);
  if (mode == kIoRead && status == 0 && !model_origin_adopt(origin)) grid_positions_from(origin, true);
  // The stream is ended on every path, a refused size included, so that
  // the record layer is free for the next file.
  io_rec_end(mode, unit, status);
  if (mode == kIoRead && status == 0) plot_window_apply();
}

void grid_file_read(float* values, int max_dimension, IoMode mode, int unit, int& status) {
  status = 0;
  grid_section(values, max_dimension, mode, unit, status, false);
}

void grid_snapshot_transfer(float* values, int max_dimension, IoMode mode, int unit, int& status) {
  grid_section(values, max_dimension, mode, unit, status, false, true);
}

void grid_skip_words(long long count, int unit, IoMode mode, int& status) {
  int32_t scratch[1024];
  while (count > 0 && status == 0) {
    const int n = static_cast<int>(std::min<long long>(count, 1024));
    io_rec_xfer4(scratch, n, unit, mode, status);
    count -= n;
  }
}

void grid_difgrid_warn(int stored_kind) {
  if (stored_kind < 1 || stored_kind > kGridKinds) return;
  const Warning& w = kWarnings[stored_kind - 1];
  msg_put(1, w.first);
  if (w.second) msg_put(2, w.second);
  msg_write(kMsgMessage, w.second ? 2 : 1);
}

namespace {

// DIFGRID inside a stream that the caller ends.
void difgrid(float* values, int max_dimension, int unit, int& status) {
  const IoMode mode = kIoRead;
  GridHeader h{};
  io_rec_xfer4(h.block, kGridBlockWords, unit, mode, status);
  const long long nx = h.block[kGbNx], ny = h.block[kGbNy];
  grid_skip_words(nx, unit, mode, status);
  grid_skip_words(ny, unit, mode, status);
  io_rec_xfer4(h.plot, kPlotBlockWords, unit, mode, status);
  if (status != 0) return;

  const long long max_nodes = grid_max_nodes(max_dimension);
  if (!grid_sizes_fit(nx, ny, max_nodes)) {
    grid_too_large("PROGRAM", nx * ny, max_nodes);
    status = kIoRefused;
    return;
  }
  // The stored grid is read whole before the subtraction, so that a file
  // cut short leaves the current values as they were; the origin its
  // window counts from follows it.
  std::vector<float> read(static_cast<size_t>(nx * ny));
  io_rec_xfer4c(read.data(), static_cast<int>(nx * ny), unit, mode, status);
  PointDp saved;
  model_origin_transfer(saved, mode, unit, status);
  if (status != 0) return;

  // The windows compared as the user sees them, at map coordinates.
  float stored[4], current[4];
  bool same = nx == grid_nx() && ny == grid_ny();
  for (int i = 0; i < 4; ++i) {
    const double part = i % 2 == 0 ? saved.real() : saved.imag();
    stored[i] = static_cast<float>(part + word_real(h.plot[kPwGridX1 - 1 + i]));
    const float model = plot_word_real(kPwGridX1 + i);
    current[i] = static_cast<float>(i % 2 == 0 ? map_x(model) : map_y(model));
    same = same && gui_reals_equal5(stored[i], current[i]);
  }
  if (!same) {
    msg_put(1, "GRIDS TO BE SUBTRACTED DO NOT CORRESPOND:");
    msg_put(2, "WINDOW CURRENT GRID   : " + window_fields(current));
    msg_put(3, "WINDOW GRID TO BE READ: " + window_fields(stored));
    msg_put(4, "NR OF GRIDPOINTS NX,NY CURRENT GRID   : " + fmt_i(grid_nx(), 6) + fmt_i(grid_ny(), 6));
    msg_put(5, "NR OF GRIDPOINTS NX,NY GRID TO BE READ: " + grid_int_field(nx, 6) + grid_int_field(ny, 6));
    msg_write(kMsgError, 5);
    status = -1;
    return;
  }
  const int kind = grid_kind_of(h.plot);
  if (kind != 0 && !plot_word_flag(grid_quantity_flag_word(kind))) {
    grid_difgrid_warn(kind);
    grid_kind_print();
  }
  for (long long n = 0; n < nx * ny; ++n) values[n] -= read[n];
  grid_value_range_update(values, static_cast<int>(nx));
}

}  // namespace

void grid_difgrid_read(float* values, int max_dimension, int unit, int& status) {
  status = 0;
  io_rec_begin(kIoRead, unit, status);
  difgrid(values, max_dimension, unit, status);
  int end_status = 0;
  io_rec_end(kIoRead, unit, end_status);
}

void grid_kind_print() {
  const int kind = grid_kind_of(nullptr);
  msg_text(kMsgMessage, kind == 0 ? " " : std::string(grid_kind_text(kind)) + grid_int_field(grid_nx() - 1, 3));
}

void section_points_transfer(IoMode mode, int unit, int& status) {
  SectionState& s = section_state();
  int32_t counts[3] = {s.counts[0], s.counts[1], s.counts[2]};
  io_rec_xfer4(counts, 3, unit, mode, status);
  if (status != 0) return;
  for (int32_t c : counts) {
    if (c < 0 || c > kSectionMaxPoints) {
      msg_put(1, "+++THE NUMBER OF POINTS READ IN SECTION EQUALS " + grid_int_field(c, 6));
      msg_put(2, "   WHICH IS LARGER THAN THE MAXIMUM ALLOWABLE OF " + fmt_i(kSectionMaxPoints, 6) + "+++");
      msg_write(kMsgError, 2);
      status = -1;
      return;
    }
  }
  std::copy_n(counts, 3, s.counts);
  io_rec_xfer4c(s.settings, 8, unit, mode, status);
  io_rec_xfer4b(s.extra, unit, mode, status);
  for (int a = 0; a < 3; ++a) io_rec_xfer4c(s.points[a], counts[a], unit, mode, status);
}
