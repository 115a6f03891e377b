// Curvilinear elements in the tracer: local coordinates, band widths and
// porosities, the search for the element that a step crosses or whose band
// holds a point, the elevation beyond it and the band cut.
//
// For a point z, with z1, z2 the element's end nodes, L the chord length
// and theta the chord angle, the chord coordinate is
// W = (2z - z1 - z2) e^(-i theta) / L and the element coordinate is Z = W
// for a straight element and Z = W + gamma (W^2 - 1) for a curved one; the
// element is -1 <= Re Z <= 1 on Im Z = 0.
#include <algorithm>
#include <cmath>
#include <complex>

#include "aquifer/aquifer.h"
#include "trace/trace.h"
#include "trace/trace_geometry.h"

namespace {

// Maps model points into each element's own coordinate, in which a straight or curved element
// becomes the same segment, so crossing, distance, width and porosity questions reduce to tests on
// one complex number. The search picks the element a step meets and whether the path stops there;
// separate entry points then give the elevation past a given element or pass the step to the band
// cut. All of them go through element_coordinate, which remembers its last point, and the search
// also remembers its last step. Both memories are shared statics and must be cleared when element
// data change.
struct LocalCache {
  float x = 1.0e25f, y = 1.0e25f;
  int element = -10;
  PointSp z;
};

// The search fills this struct by position, so the order of the fields matters. The start values
// keep the first lookup from matching, since no element count is -10.
struct SearchCache {
  float c[6] = {1.0e25f, 1.0e25f, 1.0e25f, 1.0e25f, 1.0e25f, 1.0e25f};
  int count = -10;
  bool start_only = false;
  bool found = false;
  int element = 0;
  bool stop = false;
};

struct CurviCaches {
  LocalCache local;
  SearchCache search;
};

CurviCaches& caches() {
  static CurviCaches c;
  return c;
}

PointSp chord_coordinate(const TraceCurviElement& e, float x, float y) {
  const PointSp z1(e.x1, e.y1), z2(e.x2, e.y2);
  return (2.0f * PointSp(x, y) - z1 - z2) * std::polar(1.0f, -e.angle) / e.length;
}

PointSp element_coordinate(int i, float x, float y) {
  LocalCache& c = caches().local;
  if (c.x == x && c.y == y && c.element == i) return c.z;
  const TraceCurviElement e = trace_curvi_element(i);
  const PointSp w = chord_coordinate(e, x, y);
  // The map is quadratic in W, so on a curved element two different points share one Z;
  // element_point and the search have to tell them apart.
  const PointSp z = e.shape == 1 ? w : w + e.gamma * (w * w - 1.0f);
  c = LocalCache{x, y, i, z};
  return z;
}

// A value of the three stations (start, middle, end) at abscissa X.
float station_value(const float* v, float x) {
  // Beyond the ends the end value holds. Between stations the value is linear: x = -0.5 gives half
  // of v[0] plus half of v[1].
  if (x < -1.0f) return v[0];
  if (x < 0.0f) return -x * v[0] + (x + 1.0f) * v[1];
  if (x < 1.0f) return (1.0f - x) * v[1] + x * v[2];
  return v[2];
}

// The chord coordinate of element coordinate Z on a curved element: the
// root of gamma W^2 + W - gamma - Z = 0 chosen by `plus`.
PointSp chord_of(const TraceCurviElement& e, PointSp z, bool plus) {
  // Divides by gamma, so call it for curved elements only.
  const PointSp g = e.gamma;
  const PointSp root = 0.5f * std::sqrt(1.0f / (g * g) + 4.0f * z / g + 4.0f);
  return -1.0f / (2.0f * g) + (plus ? root : -root);
}

// The chord coordinate of the element point at abscissa X: the + root,
// unless it lies beyond the arc's bulge, then the - root.
PointSp element_point(const TraceCurviElement& e, float x) {
  if (e.shape == 1) return PointSp(x, 0.0f);
  const PointSp w = chord_of(e, PointSp(x, 0.0f), true);
  // With gamma = 0.3i and X = 0 the roots are 3i and i/3. If arc is 1/3, 3i lies past the bulge
  // and i/3 is returned. The 1e-5 slack absorbs rounding at the top of the arc.
  if ((e.arc > 0.0f && w.imag() > e.arc + 1.0e-5f) || (e.arc < 0.0f && w.imag() < e.arc - 1.0e-5f))
    return chord_of(e, PointSp(x, 0.0f), false);
  return w;
}

float tangent_angle(const TraceCurviElement& e, PointSp w) {
  if (e.shape == 1) return e.angle;
  if (w.real() <= -1.0f) return e.end_angle[0];
  if (w.real() >= 1.0f) return e.end_angle[1];
  // dZ/dW is 1 + 2 gamma W, so the element's direction turns from the chord by minus its argument.
  // At and beyond the ends the stored end angles are used instead.
  return e.angle - std::arg(1.0f + 2.0f * e.gamma * w);
}

bool near_chord(const TraceCurviElement& e, float x, float y) {
  // A circle about the chord's midpoint: with length 100 and neighbourhood 5 the limit is 1.1, or
  // 55 in model units.
  return std::abs(chord_coordinate(e, x, y)) <= trace_settings().neighbourhood / (0.5f * e.length) + 1.0f;
}

}  // namespace

// Needed after an element is edited in place: the search key holds only the element count, and the
// coordinate key only the element number.
void trace_curvi_caches_clear() { caches() = CurviCaches{}; }

// Returns the first element in buffer order that the step crosses; failing that, the one with the
// smallest local distance among those whose band holds the tested point. That point is the start
// if start_only is set, otherwise the end.
bool trace_find_crossed_curvi(bool start_only, float x1, float y1, float z1, float x2, float y2, float z2,
                              int& element, bool& stop) {
  SearchCache& c = caches().search;
  const int count = trace_curvi_buffer_count();
  const float key[6] = {x1, y1, z1, x2, y2, z2};
  if (c.count == count && c.start_only == start_only && std::equal(key, key + 6, c.c)) {
    element = c.element;
    stop = c.stop;
    return c.found;
  }
  const float tx = start_only ? x1 : x2, ty = start_only ? y1 : y2, tz = start_only ? z1 : z2;
  const int layer = aquifer_layer_of_elevation(tx, ty, tz);
  const TraceSettings& t = trace_settings();
  int found = 0;
  bool crossed = false;
  float best = 0.0f;
  for (int i = 1; i <= count; ++i) {
    const TraceCurviElement e = trace_curvi_element(i);
    if (e.layer != layer) continue;
    float abscissa = 0.0f;
    if (!start_only && near_chord(e, x2, y2) &&
        trace_step_crosses(element_coordinate(i, x1, y1), element_coordinate(i, x2, y2), abscissa)) {
      found = i;
      crossed = true;
      break;
    }
    const PointSp z = element_coordinate(i, tx, ty);
    const float d = trace_local_distance(z);
    const float w = station_value(e.width, z.real());
    // Widths are divided by half the chord length to match local units: width 4 on a chord of 100
    // gives 0.08. A width of zero falls back on the neighbourhood.
    const float limit = (w > 0.0f ? w : t.neighbourhood) / (0.5f * e.length);
    const PointSp on_element = element_point(e, std::clamp(z.real(), -1.0f, 1.0f));
    // The local distance alone is not enough on a curved element: with gamma = 0.3i the far point
    // W = 3i also has Z = 0. The second test, in chord coordinates, rejects it.
    if (d <= limit && std::abs(chord_coordinate(e, tx, ty) - on_element) <= limit && (found == 0 || d < best)) {
      found = i;
      best = d;
    }
  }
  bool stops = false;
  if (found != 0) {
    const TraceCurviElement e = trace_curvi_element(found);
    // Cracks and drains stop the path on a band hit as well as on a crossing; a sink needs a real
    // crossing.
    if (e.kind == kTraceCrack || e.kind == kTraceDrain) {
      stops = true;
    } else if (e.kind == kTraceSink && !start_only) {
      float abscissa = 0.0f;
      const PointSp zs = element_coordinate(found, x1, y1), ze = element_coordinate(found, x2, y2);
      if (crossed || trace_step_crosses(zs, ze, abscissa)) {
        const int l1 = std::max(aquifer_layer_of_elevation(x1, y1, z1), 1);
        const float a = tangent_angle(e, chord_coordinate(e, x1, y1));
        const float q1 = trace_normal_discharge(l1, x1, y1, a), q2 = trace_normal_discharge(l1, x2, y2, a);
        if (trace_same_sign(q1, q2)) {
          const PointSp p1(x1, y1), p2(x2, y2);
          const float b1 = zone_base_sp(l1, p1), b2 = zone_base_sp(l1, p2);
          const float h1 = zone_saturated_thickness_sp(l1, p1), h2 = zone_saturated_thickness_sp(l1, p2);
          // The height above the base is scaled by q1 h2 / (q2 h1). With q1 = 2, q2 = 1, equal
          // thicknesses of 10 and base 0, a start at 4 passes at 8, while a start at 6 would need
          // 12 and stops if the water table is at 10.
          const float zc = q2 * h1 == 0.0f ? z2 : q1 * h2 / (q2 * h1) * (z1 - b1) + b2;
          stops = !(b2 <= zc && zc <= zone_water_table_sp(l1, p2));
        } else {
          // Normal flow of opposite sign on the two sides means that the sink takes water from
          // both, so the path ends.
          stops = true;
        }
      }
    }
  }
  c = SearchCache{{x1, y1, z1, x2, y2, z2}, count, start_only, found != 0, found, stops};
  element = found;
  stop = stops;
  return found != 0;
}

// On entry z2 must hold the proposed elevation, as it selects the end layer. A true result does
// not mean that z2 changed: other kinds, or a sink whose flow reverses, leave it as it was.
bool trace_curvi_crossing_elevation(int element, float x1, float y1, float z1, float x2, float y2, float& z2) {
  const TraceCurviElement e = trace_curvi_element(element);
  const PointSp zs = element_coordinate(element, x1, y1), ze = element_coordinate(element, x2, y2);
  // A value outside the element, so a step ending away from the chord can pass only through the
  // end-node test below.
  float c = 100.0f;
  if (near_chord(e, x2, y2)) {
    if (ze.imag() == zs.imag()) return false;
    // Linear crossing of the real axis: from -0.5 + 0.2i to 0.1 - 0.1i the fraction is 2/3 and c
    // is -0.1. The equality test above prevents a division by zero.
    c = zs.real() + (ze.real() - zs.real()) * std::fabs(zs.imag() / (ze.imag() - zs.imag()));
  }
  const PointSp p1(x1, y1), p2(x2, y2), n1(e.x1, e.y1), n2(e.x2, e.y2);
  const float min_step = trace_settings().min_step;
  if (zs.imag() * ze.imag() > 0.0f || std::fabs(c) > 1.0f) {
    const auto near = [&](PointSp p) { return std::abs(p - n1) <= min_step || std::abs(p - n2) <= min_step; };
    // Without a crossing inside the element, the step still counts if either of its points is
    // within min_step of an end node.
    if (!near(p1) && !near(p2)) return false;
  }
  const float x = std::clamp(c, -1.0f, 1.0f);
  const PointSp w = element_point(e, x);
  const float a = tangent_angle(e, w);
  const int l1 = aquifer_layer_of_elevation(x1, y1, z1), l2 = aquifer_layer_of_elevation(x2, y2, z2);
  if (l1 < 1 || l2 < 1) return false;
  const float q1 = trace_normal_discharge(l1, x1, y1, a), q2 = trace_normal_discharge(l2, x2, y2, a);
  const float b1 = zone_base_sp(l1, p1), b2 = zone_base_sp(l2, p2);
  const float h1 = zone_saturated_thickness_sp(l1, p1), h2 = zone_saturated_thickness_sp(l2, p2);
  switch (e.kind) {
    case kTraceSink:
      if (trace_same_sign(q1, q2) && h1 * q2 != 0.0f) {
        z2 = h2 * q1 / (h1 * q2) * (z1 - b1) + b2;
        // Keeps the result in the saturated zone; the base wins if the water table lies below it.
        z2 = std::max(std::min(z2, zone_water_table_sp(l2, p2)), b2);
      }
      break;
    case kTraceLeaky:
    case kTraceImpermeable:
      // Keeps the relative height: from 5 in a thickness of 10 to 4 in a thickness of 8, with both
      // bases at 0. A dry start side gives the base.
      if (b1 != b2 || h1 != h2) z2 = h1 == 0.0f ? b2 : h2 / h1 * (z1 - b1) + b2;
      break;
    default: break;
  }
  return true;
}

void TRCUMOVE(int element, float x1, float y1, float z1, float& x2, float& y2, float& z2) {
  const TraceCurviElement e = trace_curvi_element(element);
  // A step with either end in another layer is left uncut.
  if (aquifer_layer_of_elevation(x1, y1, z1) != e.layer || aquifer_layer_of_elevation(x2, y2, z2) != e.layer) return;
  BandStep band;
  band.zs = element_coordinate(element, x1, y1);
  band.ze = element_coordinate(element, x2, y2);
  // The band takes its width at the end point's abscissa, with the same fallback as in the search.
  const float g = station_value(e.width, band.ze.real());
  band.u = (g > 0.0f ? g : trace_settings().neighbourhood) / (0.5f * e.length);
  trace_band_cut(band, 0.5f * e.length, x1, y1, z1, x2, y2, z2);
}

float trace_curvi_porosity_at(int element, float x, float y) {
  const TraceCurviElement e = trace_curvi_element(element);
  return station_value(e.porosity, element_coordinate(element, x, y).real());
}

// Returns the interpolated width as stored, without the neighbourhood fallback, so the result can
// be zero.
float trace_curvi_width_at(int element, float x, float y) {
  const TraceCurviElement e = trace_curvi_element(element);
  return station_value(e.width, element_coordinate(element, x, y).real());
}

PointSp trace_curvi_local_coordinate(int element, float x, float y) { return element_coordinate(element, x, y); }

void trace_curvi_element_points(int element, PointSp& z, float r, PointSp& on, PointSp& plus, PointSp& minus) {
  const TraceCurviElement e = trace_curvi_element(element);
  const float x = std::clamp(z.real(), -1.0f, 1.0f);
  // The caller's z is moved onto the element only if it is off by more than 1e-5; otherwise it
  // stays unclamped, while the three results still use the clamped x.
  if (std::fabs(z.imag()) > 1.0e-5f) z = PointSp(x, 0.0f);
  if (e.shape == 1) {
    on = PointSp(x, 0.0f);
    plus = PointSp(x, r);
    minus = PointSp(x, -r);
    return;
  }
  on = element_point(e, x);
  // Off the element the root nearer to the element point.
  const auto nearer = [&](PointSp target) {
    const PointSp a = chord_of(e, target, true), b = chord_of(e, target, false);
    // Choosing by distance to the element point keeps both offset points on the same branch as the
    // element, whichever root that is.
    return std::abs(a - on) <= std::abs(b - on) ? a : b;
  };
  plus = nearer(PointSp(x, r));
  minus = nearer(PointSp(x, -r));
}

bool trace_curvi_element_distance(int element, float x, float y, float z, float& distance) {
  distance = 0.0f;
  if (aquifer_layer_of_elevation(x, y, z) != trace_curvi_element(element).layer) return false;
  // The distance is in local units, not model lengths. In another layer the result is false and
  // the distance stays 0.
  distance = trace_local_distance(element_coordinate(element, x, y));
  return true;
}
