// Outlines of the area elements of a layer: on the plot canvas, as text
// records of the layout listing and as records of the layout file.  Only
// the lists whose drawing switch is on (AREL DRAW) take part, kind by kind
// (given, resistance, multi-resistance, leaky), top before bottom.
#include <string>

#include "aquifer/zones.h"
#include "arel/arel.h"
#include "arel/arel_tables.h"
#include "command/fortran_format.h"
#include "command/units.h"
#include "draw/plot_device.h"
#include "framework/section_io.h"
#include "positions/model_origin.h"

namespace {

// Calls f(kind, element) for the drawn elements of the layer.  The leaky
// list of a side is that of boundary layer - 1 (top) or layer (bottom),
// when `first_boundary` <= b <= `last_boundary`.
template <typename F>
void for_drawn(int layer, int first_boundary, int last_boundary, F f) {
  if (layer < 1 || layer > kArelLayers) return;
  const ArelTables& t = arel_tables();
  for (int kind = kArelGiven; kind <= kArelLeaky; ++kind) {
    for (int side = 1; side <= 2; ++side) {
      if (!t.draw_switch[2 * (kind - 1) + side - 1]) continue;
      const int32_t* list = nullptr;
      int len = 0;
      if (kind == kArelLeaky) {
        const int b = layer + side - 2;
        if (b < first_boundary || b > last_boundary) continue;
        list = t.leaky_list[b];
        len = t.leaky_len[b];
      } else {
        list = t.list[kind][layer][side];
        len = t.len[kind][layer][side];
      }
      for (int i = 1; i <= len; ++i) f(kind, list[i]);
    }
  }
}

// The point at map coordinates with the digits it has: six digits of an
// exponent form would move a point at y = 6,000,000 by up to 5 m.
std::string point_record(PointSp z) {
  const PointDp m = position_out(z);
  return fmt_d(m.real(), 23, 15, 1) + fmt_d(m.imag(), 23, 15, 1);
}

}  // namespace

void arel_draw(int layer) {
  const ArelTables& t = arel_tables();
  for_drawn(layer, 1, kArelBoundaries, [&](int, int n) {
    plot_move_draw(t.corner[0][n], 0);
    for (int k = 1; k <= 4; ++k) plot_move_draw(t.corner[k % 4][n], 1);
  });
}

void arel_write_layout(int layer, int unit) {
  static const char* const kHeader[] = {"", "\"arel given\" \"\" 5", "\"arel resis\" \"\" 5",
                                        "\"arel multi-resis\"  \"\" 5", "\"arel leak\" \"\" 5"};
  const ArelTables& t = arel_tables();
  for_drawn(layer, 1, kArelBoundaries, [&](int kind, int n) {
    unit_write_text(unit, kHeader[kind]);
    for (int k = 0; k <= 4; ++k) unit_write_text(unit, point_record(t.corner[k % 4][n]));
  });
}

void arel_layout_io(IoMode mode, int unit, int& error, int layer) {
  SectionStream s{mode, unit, error};
  const ArelTables& t = arel_tables();
  for_drawn(layer, 1, aquifer_layer_count() - 1, [&](int, int n) {
    layout_record(s, 0, t.corner[0][n]);
    for (int k = 1; k <= 4; ++k) layout_record(s, 1, t.corner[k % 4][n]);
  });
}

// The sides of the area elements that act in the layer (an element on the
// top or bottom of the layer, a leaky one on the boundary above or below
// it): the potential's curvature steps across each side, and a zone side
// that one crosses is cut there (Family::kinked_lines).
void arel_kinked_lines(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context) {
  ArelEntry e;
  for (int n = 1; n <= arel_count(); ++n) {
    arel_element_entry(n, e);
    const bool acts = e.kind == kArelLeaky ? (e.boundary == layer || e.boundary + 1 == layer) : e.layer == layer;
    if (!acts) continue;
    for (int k = 0; k < 4; ++k) {
      const PointSp a = e.corner[k], b = e.corner[(k + 1) % 4];
      take(PointDp(a.real(), a.imag()), PointDp(b.real(), b.imag()), context);
    }
  }
}
