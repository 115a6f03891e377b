#include "draw/grid_records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "command/messages.h"
#include "draw/plot_blocks.h"
#include "records/record_layer.h"

bool grid_sizes_fit(long long nx, long long ny, long long max_nodes) {
  return nx >= 0 && ny >= 0 && nx <= kGridAxisCapacity && ny <= kGridAxisCapacity && nx * ny <= max_nodes;
}

bool grid_block_reals_finite(const int32_t* block) {
  for (int word : {4, 5, 6, 7, 8, 9, 12}) {
    float v;
    std::memcpy(&v, &block[word], sizeof v);
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool plot_block_reals_finite(const int32_t* block) {
  for (int word : {kPwViewSize, kPwGridX1, kPwGridY1, kPwGridX2, kPwGridY2, kPwGridDX, kPwGridDY, kPwDensityElevation}) {
    float v;
    std::memcpy(&v, &block[word - 1], sizeof v);
    if (!std::isfinite(v)) return false;
  }
  return true;
}

void grid_too_large(const char* who, long long size, long long max_nodes) {
  msg_put(1, std::string("+++GRID TOO LARGE TO BE READ BY THIS ") + who);
  msg_put(2, "SIZE READ = " + grid_int_field(size, 5) + " MAXIMUM SIZE = " + grid_int_field(max_nodes, 5));
  msg_write(kMsgError, 2);
}

std::string grid_int_field(long long value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s;
}

long long grid_max_nodes(int max_dimension) {
  const long long m = std::max(max_dimension, 2);
  return m * m;
}

void grid_header_transfer(IoMode mode, int unit, int& status) {
  if (status != 0) return;
  GridHeader h{};
  grid_block_get_words(h.block);
  plot_block_get_words(h.plot);
  io_rec_xfer4(h.block, kGridBlockWords, unit, mode, status);
  if (status != 0) return;
  io_rec_xfer4(h.plot, kPlotBlockWords, unit, mode, status);
  if (mode != kIoRead || status != 0) return;
  if (!grid_block_reals_finite(h.block) || !plot_block_reals_finite(h.plot)) {
    status = kIoNotANumber;
    return;
  }
  // A header names the size of values it does not carry: sizes beyond the
  // standard storage would let a later plot read past it.
  if (!grid_sizes_fit(h.block[kGbNx], h.block[kGbNy], kGridMaxNodes)) {
    grid_too_large("PROGRAM", static_cast<long long>(h.block[kGbNx]) * h.block[kGbNy], kGridMaxNodes);
    status = kIoRefused;
    return;
  }
  grid_block_set_words(h.block);
  plot_block_set_words(h.plot);
  // The header names a grid whose values the file does not carry: the
  // settings are taken, and there is no grid until the next computation
  // (NX stays, as the columns that the front end's next grid starts from).
  grid_size_set(grid_nx(), 0);
}

void grid_values_transfer(float* values, int max_dimension, IoMode mode, int unit, int& status) {
  status = 0;
  const long long n = static_cast<long long>(std::max(grid_nx(), 0)) * std::max(grid_ny(), 0);
  io_rec_xfer4c(values, static_cast<int>(std::min(grid_max_nodes(max_dimension), n)), unit, mode, status);
}
