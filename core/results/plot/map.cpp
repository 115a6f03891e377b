// The background map store, its drawing and its file.
#include "plot/map.h"

#include <cstdlib>

#include "command/messages.h"
#include "command/parallel.h"
#include "command/table_check.h"
#include "draw/plot_blocks.h"
#include "plot/plot.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"

namespace {

// Keeps one background map as a flat run of coordinate values plus a signed point count per item,
// so an item's pairs are located only by adding up the counts before it. Items are opened with
// map_item_open and then filled at the end of the run by map_pair_append; map_draw walks both
// arrays together. map_file_transfer reads into a second store and copies it over the live one
// once its checks have passed. Positions are held relative to the model origin, which the file
// carries after the map.
struct MapStore {
  float window[4] = {0, 0, 0, 0};  // a copy of the plot window; kept in the file
  bool plot = false;               // map_draw draws the map
  int32_t values_used = 0;         // 32-bit reals in use, twice the pairs
  int32_t curves = 0;
  int32_t series = 0;
  int32_t items = 0;
  float values[kMapCoordinates] = {};
  int32_t points[kMapItems] = {};  // +n curve, -n point series
};

// Made on the first call and never deleted, so references to it hold until the program ends.
MapStore& store() {
  static MapStore* s = new MapStore();
  return *s;
}

// The counts of a file hold together: within the store, curves and series
// adding up to the items, and no more pairs asked for than stored.
bool counts_fit(const MapStore& m) {
  if (m.values_used < 0 || m.values_used > kMapCoordinates || m.items < 0 || m.items > kMapItems) return false;
  return m.curves >= 0 && m.series >= 0 && m.curves + m.series == m.items;
}

// Counts are widened before the absolute value and the sum, so no count read from a file can
// overflow. Counts of +3 and -2 make 5 pairs and need values_used of at least 10.
bool pairs_fit(const MapStore& m) {
  long long pairs = 0;
  for (int k = 0; k < m.items; ++k) pairs += std::llabs(static_cast<long long>(m.points[k]));
  return 2 * pairs <= m.values_used;
}

}  // namespace

// The coordinates and the window stay in memory; with values_used at 0, map_value no longer
// returns the old values.
void map_reset() {
  if (par_write_refused(__func__)) return;
  MapStore& m = store();
  m.plot = false;
  m.values_used = m.curves = m.series = m.items = 0;
  for (int32_t& n : m.points) n = 0;
}

void map_draw() {
  const MapStore& m = store();
  if (!m.plot || m.items == 0) return;
  if (plot_world_scale() <= 0.0f) {
    msg_text(kMsgError, "+++MISSING WINDOW PARAMETERS IN MAP PLOT+++");
    return;
  }
  plot_line_type_set(4);
  plot_colour_set(4);
  plot_marker_size_set(2);
  plot_marker_type_set(2);
  // This index runs on across items and is not restarted. Counts of +3 and -2 give the codes 0, 1,
  // 1, -1, -1 while it goes from 0 to 10.
  int next = 0;
  for (int k = 0; k < m.items; ++k) {
    const int n = m.points[k];
    for (int p = 0; p < std::abs(n); ++p, next += 2) {
      const PointSp point(m.values[next], m.values[next + 1]);
      plot_move_draw(point, n < 0 ? -1 : (p == 0 ? 0 : 1));
    }
  }
}

void map_file_transfer(IoMode mode, int unit, int& status) {
  MapStore& live = store();
  static MapStore* image = new MapStore();
  MapStore& m = mode == kIoRead ? *image : live;
  io_rec_xfer4c(m.window, 4, unit, mode, status);
  io_rec_xfer4b(m.values_used, unit, mode, status);
  io_rec_xfer4b(m.curves, unit, mode, status);
  io_rec_xfer4b(m.series, unit, mode, status);
  io_rec_xfer4b(m.items, unit, mode, status);
  // Must come before the two arrays, because the counts just read are their transfer lengths.
  if (mode == kIoRead && status == 0 && !counts_fit(m)) status = kIoRefused;
  io_rec_xfer4c(m.values, m.values_used, unit, mode, status);
  io_rec_xfer4(m.points, m.items, unit, mode, status);
  PointDp origin = model_origin();
  model_origin_transfer(origin, mode, unit, status);
  if (mode != kIoRead || status != 0) return;
  if (!pairs_fit(m)) {
    status = kIoRefused;
    return;
  }
  // Reached only by a file that passed every check. Where its origin is not adopted, the pairs and
  // the window are converted to the model's origin, still in the image.
  if (!model_origin_adopt(origin)) {
    for (int i = 0; i + 1 < m.values_used; i += 2) {
      const PointSp z = position_from(PointSp(m.values[i], m.values[i + 1]), origin);
      m.values[i] = z.real();
      m.values[i + 1] = z.imag();
    }
    for (int i = 0; i < 4; i += 2) {
      const PointSp z = position_from(PointSp(m.window[i], m.window[i + 1]), origin);
      m.window[i] = z.real();
      m.window[i + 1] = z.imag();
    }
  }
  // The switch is not part of the file, so the live setting is carried over the copy.
  const bool plot = live.plot;
  live = m;
  live.plot = plot;
  // The image is reused between reads and can still hold counts of a longer earlier map beyond its
  // items.
  for (int k = m.items; k < kMapItems; ++k) live.points[k] = 0;
}

int map_item_count() { return store().items; }
int map_curve_count() { return store().curves; }
int map_series_count() { return store().series; }
int map_values_used() { return store().values_used; }
int map_item_points(int k) { return (k >= 1 && k <= store().items) ? store().points[k - 1] : 0; }
float map_value(int i) { return (i >= 1 && i <= store().values_used) ? store().values[i - 1] : 0.0f; }
bool map_plot_switch_get() { return store().plot; }

void map_window_get(float& x1, float& y1, float& x2, float& y2) {
  const MapStore& m = store();
  x1 = m.window[0], y1 = m.window[1], x2 = m.window[2], y2 = m.window[3];
}

bool map_item_open(bool curve) {
  if (par_write_refused(__func__)) return false;
  MapStore& m = store();
  if (m.items >= kMapItems) return false;
  m.points[m.items++] = 0;
  ++(curve ? m.curves : m.series);
  return true;
}

// The kind must be the one the last item was opened with: the count's sign records it, and a wrong
// kind would count back towards zero while the values grow. At 19998 values one more pair fits; at
// 20000 none does.
bool map_pair_append(bool curve, float x, float y) {
  if (par_write_refused(__func__)) return false;
  MapStore& m = store();
  if (m.values_used + 2 > kMapCoordinates || m.items == 0) return false;
  m.values[m.values_used++] = x;
  m.values[m.values_used++] = y;
  int32_t& n = m.points[m.items - 1];
  n += curve ? 1 : -1;
  return true;
}

void map_plot_switch_set(bool on) {
  if (par_write_refused(__func__)) return;
  store().plot = on;
}

void map_window_from_plot() {
  if (par_write_refused(__func__)) return;
  MapStore& m = store();
  plot_window_get(m.window[0], m.window[1], m.window[2], m.window[3]);
}

void map_tables_check(TableCheck& c) {
  const MapStore& m = store();
  long long pairs = 0;
  // Comes first because the loops below use these counts as array bounds.
  if (!c.rule(counts_fit(m), "items", m.items, "counts within the store, the curves and series summing to the items"))
    return;
  for (int k = 0; k < m.items; ++k) pairs += std::llabs(static_cast<long long>(m.points[k]));
  if (!c.rule(2 * pairs == m.values_used, "values_used", m.values_used, "the pairs of the items")) return;
  for (int i = 0; i < m.values_used; ++i)
    if (!c.rule(table_finite(m.values[i]), "values", i + 1, "finite")) return;
}
