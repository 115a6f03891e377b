// Layout of the aquifer data: zone polygons, property entries and measured
// heads on the plot and as layout records, and the aquifer curves of a
// vertical section.
#include <algorithm>
#include <string>

#include "aquifer/aquifer.h"
#include "command/fortran_format.h"
#include "command/units.h"
#include "draw/plot_device.h"
#include "framework/field.h"
#include "positions/model_origin.h"

namespace {

// Puts a layer's input data on the plot or into layout records, and draws aquifer curves in a
// vertical section. Drawing and records share one walk, each handing it callbacks for polygons,
// property entries and measured heads, so both give the same items in the same order. The section
// curves work apart from that walk: they sample the layer properties at evenly spaced points along
// a line and pass the scaled elevations to the plotter.
PointSp narrow(PointDp z) { return {static_cast<float>(z.real()), static_cast<float>(z.imag())}; }

// The walk shared by the drawing and the records: per kind the entries of
// the layer (a zone's polygon where the zone changes), then the measured
// heads (their group's polygon before every point).
template <typename Polygon, typename Entry, typename Head>
void walk(int layer, Polygon polygon, Entry entry, Head head) {
  for (int kind = kConductivity; kind <= kPorosity; ++kind) {
    // Starting from 0 for each kind repeats a zone's polygon under every kind that has entries in
    // it. Entries from zones 4, 4, 7, 4 give the polygons of 4, 7 and 4 again.
    int previous_zone = 0;
    for (int n = 1; n <= aquifer_kind_layer_count(kind, layer); ++n) {
      const int e = aquifer_kind_layer_entry(kind, layer, n);
      const int zone = aquifer_get_entry_zone(e);
      if (zone != previous_zone) polygon(zone_polygon(zone));
      previous_zone = zone;
      entry(kind, aquifer_get_entry_point(e));
    }
  }
  for (int n = 1; n <= mhead_layer_count(layer); ++n) {
    const int i = mhead_layer_point(layer, n);
    const int p = mhead_group_polygon(mhead_point_group(i));
    // A group whose polygon number is not above 0 gives its points alone.
    if (p > 0) polygon(p);
    head(mhead_point(i));
  }
}

std::string header(const char* name) {
  std::string padded(name);
  // Pads or cuts to 25 characters; the conductivity name fills the width exactly, so a longer name
  // would lose its end.
  padded.resize(25, ' ');
  return "\"" + padded + "\" \"\" 1";
}

std::string point_record(PointDp point) {
  // Records take the point through position_out, while the drawing uses it as stored.
  const PointDp z = position_out(point);
  return fmt_d(z.real(), 23, 15, 1) + fmt_d(z.imag(), 23, 15, 1);
}

const char* entry_name(int kind) {
  switch (kind) {
    case kConductivity: return "aquifer point, hydr.cond.";
    case kThickness: return "aquifer point, thickness";
    case kBase: return "aquifer point, base";
    default: return "aquifer point, porosity";
  }
}

}  // namespace

void zone_draw(int layer) {
  plot_marker_type_set(8);
  walk(
      layer, [](int p) { bn_draw_polygon(p); }, [](int, PointDp z) { plot_move_draw(narrow(z), -1); },
      [](PointDp z) { plot_move_draw(narrow(z), -1); });
}

void zone_write_layout(int layer, int unit) {
  walk(
      layer, [unit](int p) { bn_write_polygon(p, unit); },
      [unit](int kind, PointDp z) {
        unit_write_text(unit, header(entry_name(kind)));
        unit_write_text(unit, point_record(z));
      },
      [unit](PointDp z) {
        unit_write_text(unit, header("measured head point"));
        unit_write_text(unit, point_record(z));
      });
}

void zone_section_curves(const SectionAxis& axis, int lowest, int first, float x1, float y1, float x2, float y2,
                         bool base, bool entered_base, bool top, bool water_table, bool reverse) {
  if (!base && !entered_base && !top && !water_table) return;
  const int n = axis.points;
  // A single point would make the divisor n - 1 zero below.
  if (n < 2) return;
  const float dx = (x2 - x1) / static_cast<float>(n - 1);
  const float dy = (y2 - y1) / static_cast<float>(n - 1);
  const float vfac = axis.vfac;
  // Indexed by c from 1, with place 0 as filler. The order is not that of the parameters:
  // entered_base comes last here.
  const bool curves[5] = {false, base, top, water_table, entered_base};
  for (int layer = first; layer >= lowest; --layer) {
    for (int c = 1; c <= 4; ++c) {
      if (!curves[c]) continue;
      for (int i = 1; i <= n; ++i) {
        const float step = static_cast<float>(i - 1);
        // With x1 = 0, x2 = 100 and 5 points, dx is 25: the second sample lies at 25, or at 75
        // when reversed. The abscissas are taken in the same order either way.
        const PointSp z = reverse ? PointSp(x2 - step * dx, y2 - step * dy) : PointSp(x1 + step * dx, y1 + step * dy);
        float b = 0, k = 0, h = 0, porosity = 0;
        zone_properties_sp(layer, z, b, k, h, porosity);
        float value = b;
        if (c == 2) {
          value = b + h;
        } else if (c == 3) {
          const float head = zone_head_of_potential_r4(field_omega_sp_fn(layer, z), k, b, h);
          // The layer's top caps the water table: base 10 and thickness 20 hold a head of 34 at
          // 30, while a head of 25 stays.
          value = std::min(b + h, head);
        } else if (c == 4) {
          value = zone_base_sp(layer, z);
        }
        // Code 0 at the first sample starts a new curve, so that it is not joined to the end of
        // the one before.
        plot_move_draw(PointSp(axis.abscissa[i - 1], value * vfac), i == 1 ? 0 : 1);
      }
    }
  }
}
