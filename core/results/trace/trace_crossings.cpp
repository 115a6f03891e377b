// Element crossings: the well that captures a point, the line element that
// a step crosses or whose band holds a point, the elevation at which a path
// continues on the far side of a line element, and the cut of a step at the
// edge of an element's band.
//
// Local coordinate of a point z for a line element from z1 to z2:
// Z = (2z - z1 - z2) / (z2 - z1), so that the element is -1 <= Re Z <= 1 on
// Im Z = 0.  Its normalised distance d(Z) is |Im Z| beside the element and
// the distance from the nearer end beyond it; the physical distance is
// (L/2) d(Z).
#include <algorithm>
#include <cmath>
#include <complex>

#include "aquifer/aquifer.h"
#include "bridge/gui.h"
#include "trace/trace.h"
#include "trace/trace_geometry.h"

namespace {

struct WellCache {
  bool valid = false;
  float x = 0, y = 0, z = 0;
  int count = -10;
  bool found = false;
  int element = 0;
  bool stop = false;
};

struct LineCache {
  bool valid = false;
  float c[6] = {};
  int count = -10;
  bool found = false;
  int element = 0;
  bool stop = false;
};

struct CrossingCaches {
  WellCache well;
  LineCache line;
};

CrossingCaches& caches() {
  static CrossingCaches c;
  return c;
}

PointSp line_local(const TraceLineElement& e, float x, float y) {
  const PointSp z1(e.x1, e.y1), z2(e.x2, e.y2);
  return (2.0f * PointSp(x, y) - z1 - z2) / (z2 - z1);
}

float half_width(const TraceLineElement& e) { return e.width == 0.0f ? trace_settings().neighbourhood : e.width; }

}  // namespace

void trace_caches_clear() {
  caches() = CrossingCaches{};
  trace_curvi_caches_clear();
}

bool trace_find_capturing_well(float x, float y, float z, int& element, bool& stop) {
  WellCache& c = caches().well;
  const int count = trace_point_count();
  if (c.valid && c.x == x && c.y == y && c.z == z && c.count == count) {
    element = c.element;
    stop = c.stop;
    return c.found;
  }
  const int layer = aquifer_layer_of_elevation(x, y, z);
  int best = 0;
  float nearest = 0.0f;
  for (int i = 1; i <= count; ++i) {
    const TracePointElement w = trace_point_element(i);
    if (w.layer != layer) continue;
    const float d = std::hypot(x - w.x, y - w.y);
    if (d > w.radius) continue;
    if (best == 0 || d < nearest) {
      best = i;
      nearest = d;
    }
  }
  c = WellCache{true, x, y, z, count, best != 0, best, best != 0 && trace_point_element(best).kind != kTraceSink};
  element = c.element;
  stop = c.stop;
  return c.found;
}

bool trace_find_crossed_line(bool start_only, float x1, float y1, float z1, float x2, float y2, float z2, int& element,
                             bool& stop) {
  LineCache& c = caches().line;
  const int count = trace_line_count();
  const float key[6] = {x1, y1, z1, x2, y2, z2};
  if (c.valid && c.count == count && std::equal(key, key + 6, c.c)) {
    element = c.element;
    stop = c.stop;
    return c.found;
  }
  const float tx = start_only ? x1 : x2, ty = start_only ? y1 : y2, tz = start_only ? z1 : z2;
  const int layer = aquifer_layer_of_elevation(tx, ty, tz);
  int found = 0;
  bool crossed = false;
  float nearest = 0.0f;
  for (int i = 1; i <= count; ++i) {
    const TraceLineElement e = trace_line_element(i);
    if (e.layer != layer) continue;
    float x = 0.0f;
    if (!start_only && trace_step_crosses(line_local(e, x1, y1), line_local(e, x2, y2), x)) {
      found = i;
      crossed = true;
      break;
    }
    const float d = 0.5f * e.length * trace_local_distance(line_local(e, tx, ty));
    if (d <= half_width(e) && (found == 0 || d < nearest)) {
      found = i;
      nearest = d;
    }
  }
  bool stops = false;
  if (found != 0) {
    const TraceLineElement e = trace_line_element(found);
    if (e.kind == kTraceSink) {
      // A sink stops the path unless the water passes it: the normal
      // discharge keeps its sign across the element, and the elevation
      // carried over (the same share of the discharge below the path) lies
      // in the saturated aquifer beyond it.
      if (!start_only && crossed) {
        const int l1 = aquifer_layer_of_elevation(x1, y1, z1);
        const int lq = std::max(l1, 1);
        const float ns = trace_normal_discharge(lq, x1, y1, e.angle), ne = trace_normal_discharge(lq, x2, y2, e.angle);
        if (trace_same_sign(ns, ne)) {
          const PointSp p1(x1, y1), p2(x2, y2);
          const float b1 = zone_base_sp(lq, p1), b2 = zone_base_sp(lq, p2);
          const float h1 = zone_saturated_thickness_sp(lq, p1), h2 = zone_saturated_thickness_sp(lq, p2);
          const float zc = ne * h1 == 0.0f ? z2 : b2 + ns * h2 / (ne * h1) * (z1 - b1);
          stops = !(b2 <= zc && zc <= zone_water_table_sp(lq, p2));
        } else {
          stops = true;
        }
      }
    } else {
      stops = e.kind != kTraceLeaky && e.kind != kTraceImpermeable;
    }
  }
  c = LineCache{true, {x1, y1, z1, x2, y2, z2}, count, found != 0, found, stops};
  element = found;
  stop = stops;
  return found != 0;
}

bool trace_line_crossing_elevation(int element, float x1, float y1, float z1, float x2, float y2, float& z2) {
  const TraceLineElement e = trace_line_element(element);
  const PointSp zs = line_local(e, x1, y1), ze = line_local(e, x2, y2);
  const float dy = ze.imag() - zs.imag();
  const float x = dy > 1.0e-20f ? zs.real() + (ze.real() - zs.real()) * std::fabs(zs.imag() / dy)
                                : std::min(zs.real(), ze.real());
  const float min_step = trace_settings().min_step;
  const float u = min_step / (0.5f * e.length);
  const PointSp p1(x1, y1), p2(x2, y2), e1(e.x1, e.y1), e2(e.x2, e.y2);
  const auto near_end = [&](PointSp p) { return std::abs(p - e1) <= min_step || std::abs(p - e2) <= min_step; };
  const int l1 = aquifer_layer_of_elevation(x1, y1, z1), l2 = aquifer_layer_of_elevation(x2, y2, z2);
  // Outside the aquifer no zone is defined to carry the path over.
  if (l1 < 1 || l2 < 1) return false;
  bool applies = (std::fabs(x) <= 1.0f && (std::fabs(zs.imag()) <= u || std::fabs(ze.imag()) <= u)) || near_end(p1) ||
                 near_end(p2);
  if (!applies && e.kind == kTraceLeaky)
    applies = zone_base_sp(l1, p1) != zone_base_sp(l2, p2) ||
              zone_thickness_any_sp(l1, p1) != zone_thickness_any_sp(l2, p2);
  if (!applies) return false;
  const float b1 = zone_base_sp(l1, p1), b2 = zone_base_sp(l2, p2);
  const float h1 = zone_saturated_thickness_sp(l1, p1), h2 = zone_saturated_thickness_sp(l2, p2);
  switch (e.kind) {
    case kTraceSink: {
      const float ns = trace_normal_discharge(l1, x1, y1, e.angle), ne = trace_normal_discharge(l2, x2, y2, e.angle);
      if (!trace_same_sign(ns, ne) || h1 * ne == 0.0f) break;
      z2 = h2 * ns / (h1 * ne) * (z1 - b1) + b2;
      z2 = std::min(z2, zone_water_table_sp(l2, p2));
      z2 = std::max(z2, b2);
      break;
    }
    case kTraceLeaky:
    case kTraceImpermeable:
      // The path keeps its share of the saturated thickness.
      if (b1 == b2 && h1 == h2) break;
      z2 = h1 == 0.0f ? b2 : b2 + (h2 / h1) * (z1 - b1);
      break;
    default: break;
  }
  return true;
}

void TRLINEMOVE(int element, float x1, float y1, float z1, float& x2, float& y2, float& z2) {
  const TraceLineElement e = trace_line_element(element);
  if (aquifer_layer_of_elevation(x1, y1, z1) != e.layer || aquifer_layer_of_elevation(x2, y2, z2) != e.layer) return;
  // The band cut works in the element's frame scaled to physical lengths:
  // the element runs from -L/2 to L/2 on the real axis.
  const float half = 0.5f * e.length;
  BandStep band;
  band.zs = line_local(e, x1, y1) * half;
  band.ze = line_local(e, x2, y2) * half;
  band.half_length = half;
  band.u = half_width(e);
  band.start_on_element_rule = true;
  trace_band_cut(band, 1.0f, x1, y1, z1, x2, y2, z2);
}
