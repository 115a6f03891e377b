// The end of a case: its history replayed, the probes of the invariants
// chosen on the final model, and the lines that ask for them.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

#include "history.h"

namespace modelgen {

namespace {

Pt cm(Pt p) { return Pt{round_cm(p.x), round_cm(p.y)}; }

// Area elements, whose flow has no stream function: a wall under one holds
// only to the references of the crossing table test (README, "walls across
// zone sides").  Leaky ones act on the layer below as well.
bool covering_kind(Kind k) {
  return k == Kind::arel_given || k == Kind::arel_leaky || k == Kind::varel_given || k == Kind::arel_resist ||
         k == Kind::arel_mres || k == Kind::varel_resist || k == Kind::varel_leaky || k == Kind::varel_mres ||
         k == Kind::varel_storage;
}
bool leaky_kind(Kind k) { return k == Kind::arel_leaky || k == Kind::varel_leaky || k == Kind::varel_estimation; }

// A transient well draws from storage over the whole layer: no stream
// function there, and no wall of the layer holds more than the crossing
// table test's reference.
bool transient_layer(const Model& m, int layer) {
  for (const Element& o : m.elements)
    if (o.kind == Kind::well_transient && o.layer == layer) return true;
  return false;
}

double nearest_element(const Model& m, Pt p) {
  double d = 1e300;
  for (const Element& e : m.elements) {
    d = std::min(d, element_distance(e, p));
    if (e.kind == Kind::well_given || e.kind == Kind::well_head) d = std::min(d, dist(p, e.pts[0]) / 5.0);
  }
  return d;
}

// The elements whose flow the invariant 2 counts: their extraction in the
// layer (positive out of the aquifer), or false for an element whose
// extraction the generator does not know.
bool countable(const Element& e, double& q) {
  switch (e.kind) {
    case Kind::well_given:
      q = e.values[0];
      return true;
    case Kind::arel_given:
      q = e.values[0] * polygon_area(e.pts);
      return true;
    case Kind::zone:
      q = 0.0;
      return true;
    case Kind::pond:
      q = e.values[1] * 3.14159265358979323846 * e.values[0] * e.values[0];
      return true;
    default:
      return false;
  }
}

void find_polygons(Case& c, Rng& rng) {
  const Model& m = c.final_model;
  for (int attempt = 0; attempt < 40 && c.polygons.size() < 3; ++attempt) {
    FluxPolygon f;
    f.layer = 1 + rng.pick(m.layers);
    const double w = rng.range(20, 600), h = rng.range(20, 600);
    const double x = rng.range(-m.extent, m.extent - w), y = rng.range(-m.extent, m.extent - h);
    f.corners = {cm(Pt{x, y}), cm(Pt{x + w, y}), cm(Pt{x + w, y + h}), cm(Pt{x, y + h})};
    double q = 0.0;
    if (polygon_extraction(m, f, q)) c.polygons.push_back(f);
  }
}

}  // namespace

double far_field_strength(const Model& m, const FluxPolygon& f, double head_drop) {
  // Area elements and varels of the layer (and leaky ones into it) are
  // summed by far-field series beyond a few sizes; the flux through a side
  // where the series takes over is off by the series' tolerance times the
  // element's total strength.
  double s = 0.0;
  for (const Element& e : m.elements) {
    const bool touches = e.layer == f.layer || (leaky_kind(e.kind) && e.layer + 1 == f.layer);
    if (!touches) continue;
    const double area = std::fabs(polygon_area(corners_of(e)));
    if (e.kind == Kind::arel_given) s += std::fabs(e.values[0]) * area;
    if (e.kind == Kind::arel_leaky) s += head_drop / e.values[0] * area;
    if (e.kind == Kind::varel_given)
      for (double v : e.values) s += std::fabs(v) * area;
  }
  return s;
}

double doublet_series_error(const Model& m, const FluxPolygon& f, double head_drop) {
  // The doublets' settings the model keeps (their reset's values first):
  // the far circle FAR in half-lengths, the terms MINT + TERM (R^2 - 1) /
  // (r^2 - 1) at r half-lengths, at most 200.
  double far = 2.0, min_terms = 5.0, terms = 200.0;
  const auto it = m.settings.find("DOUB");
  if (it != m.settings.end())
    for (const std::string& l : it->second) {
      std::istringstream in(l);
      std::string w;
      double v = 0.0;
      if (!(in >> w >> v)) continue;
      if (w == "FAR" && v > 1.0) far = v;
      if (w == "MINT" && v >= 0.0) min_terms = v;
      if (w == "TERM" && v >= 0.0) terms = std::min(v, 200.0);
    }
  // Beyond r the series of n terms leaves at most 2 mu r^-(n+1) / ((n +
  // 1) (1 - 1/r)) of the line integral (the term k of a jump of at most mu
  // is at most 2 mu / k), over 2 pi of the stream function; each of the up
  // to 8 crossings of a four-sided polygon with a circle where n steps
  // takes a step of at most that much.
  double worst = 0.0;
  for (double r = far * 1.0001; r < 1e4; r *= 1.01) {
    const double n = std::floor(std::min(200.0, min_terms + terms * (far * far - 1.0) / (r * r - 1.0)));
    worst = std::max(worst, std::pow(r, -(n + 1.0)) / ((n + 1.0) * (1.0 - 1.0 / r)));
  }
  // A zone's jump in potential is its step in conductivity times half the
  // square of the saturated thickness s (at most the head above the base
  // and the head drop), or H (s - H/2) where the layer is confined.
  const Layer& L = m.layer[f.layer - 1];
  double k_lo = L.k, k_hi = L.k;
  int sides = 0;
  for (const Element& e : m.elements) {
    if (e.kind != Kind::zone || e.layer != f.layer) continue;
    k_lo = std::min(k_lo, e.values[0]), k_hi = std::max(k_hi, e.values[0]);
    sides += static_cast<int>(corners_of(e).size());
  }
  const double sat = std::fabs(m.ref_head[f.layer - 1] - L.base) + head_drop, h = L.thickness;
  const double mu = (k_hi - k_lo) * (sat <= h ? 0.5 * sat * sat : h * (sat - 0.5 * h));
  return 8.0 * sides * mu * worst / 3.14159265358979;
}

bool polygon_extraction(const Model& m, const FluxPolygon& f, double& extraction) {
  extraction = 0.0;
  const size_t nc = f.corners.size();
  // Elements whose water comes from all over a layer: a transient well
  // from storage in its layer, a well-area element through the boundaries
  // of its system (every layer of it), a multi-aquifer well from each layer
  // it screens: no polygon of those layers has a known balance.
  for (const Element& e : m.elements) {
    int first = e.layer, last = e.layer;
    if (e.kind == Kind::well_maq) last = e.layer + static_cast<int>(e.values[2]) - 1;
    if (e.kind == Kind::warel_layers) last = e.layer + static_cast<int>(e.values.size()) - 3, first = e.layer - 1;
    if (e.kind == Kind::varel_leaky || e.kind == Kind::varel_estimation) last = e.layer + 1;
    const bool spread = e.kind == Kind::well_transient || e.kind == Kind::warel_layers || e.kind == Kind::well_maq ||
                        e.kind == Kind::bessel_well;
    if (spread && f.layer >= first && f.layer <= last) return false;
  }
  for (const Element& e : m.elements) {
    // The sides of the polygon keep off every element but zones.
    double d = 1e300;
    for (size_t i = 0; i < nc; ++i)
      for (const Pt& p : e.pts) d = std::min(d, dist_segment(p, f.corners[i], f.corners[(i + 1) % nc]));
    for (size_t i = 0; i < nc; ++i) d = std::min(d, element_distance(e, f.corners[i]));
    bool crosses = false;
    if (is_polygon_kind(e.kind) || is_line_kind(e.kind)) {
      const std::vector<Pt> p = is_line_kind(e.kind) ? e.pts : corners_of(e);
      const size_t n = is_line_kind(e.kind) ? 1 : p.size();
      for (size_t i = 0; i < nc; ++i)
        for (size_t j = 0; j < n; ++j)
          if (segments_cross(f.corners[i], f.corners[(i + 1) % nc], p[j], p[(j + 1) % p.size()])) crosses = true;
    }
    if (e.kind == Kind::curvi_wall || e.kind == Kind::curvi_string) {
      const std::vector<Pt> p = wall_path(e);
      for (size_t i = 0; i < nc; ++i)
        for (size_t j = 0; j + 1 < p.size(); ++j)
          if (segments_cross(f.corners[i], f.corners[(i + 1) % nc], p[j], p[j + 1])) crosses = true;
      // A curvilinear element's field is summed by a far series beyond
      // 2.5 half-chords from its chord's middle, a TIP element's beyond
      // 2.5 chords from its free end, and the two forms differ where one
      // takes over from the other: a side that crosses that circle picks
      // up the difference of their stream functions (a lone wall in a
      // flow of 0.27, a TIP element of 141 m, when its circle was 1.75
      // chords about its middle: the discharge jumped by 1.3e-3 there,
      // and an empty polygon across the circle took in -0.016, 1.2e-4 of
      // its sides' fluxes).  The sides keep off those circles.
      for (int k = 0; k < curvi_element_count(e); ++k) {
        const Pt a = e.pts[static_cast<size_t>(k)], b = e.pts[static_cast<size_t>(k) + 1];
        const bool tip = curvi_is_tip(e, k);
        const Pt mid = tip ? (k == 0 ? a : b) : Pt{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
        const double chord = dist(a, b), far = tip ? 2.5 * chord : 1.25 * chord;
        for (size_t i = 0; i < nc; ++i) {
          const Pt c0 = f.corners[i], c1 = f.corners[(i + 1) % nc];
          const double near = dist_segment(mid, c0, c1), farthest = std::max(dist(mid, c0), dist(mid, c1));
          if (near < far + 0.2 * chord + 5.0 && farthest > far - 0.2 * chord - 5.0) return false;
        }
      }
    }
    if (e.kind == Kind::zone) {
      if (e.layer == f.layer && d < 1.0) return false;
      continue;
    }
    if (e.kind == Kind::pond) {
      // The pond's circle clear of the sides, inside or outside.
      double ds = 1e300;
      for (size_t i = 0; i < nc; ++i) ds = std::min(ds, dist_segment(e.pts[0], f.corners[i], f.corners[(i + 1) % nc]));
      if (ds < e.values[0] + 5.0) return false;
      d = 1e300;
    }
    if (crosses || d < 5.0) return false;
    // Elements of other layers count for nothing, unless they leak into it.
    const bool touches = e.layer == f.layer || (leaky_kind(e.kind) && e.layer + 1 == f.layer);
    // An area element around the whole polygon (no side crosses another)
    // takes out its rate over the polygon's area: a polygon of 804 m2
    // inside a given element of -6.33e-4 takes in -0.509.
    if (is_polygon_kind(e.kind) && inside_polygon(f.corners[0], corners_of(e))) {
      if (!touches) continue;
      if (e.kind != Kind::arel_given) return false;
      extraction += e.values[0] * std::fabs(polygon_area(f.corners));
      continue;
    }
    if (!inside_polygon(e.pts[0], f.corners)) continue;
    if (!touches) continue;
    double q = 0.0;
    if (!countable(e, q)) return false;
    extraction += q;
  }
  if (m.rain && f.layer == 1) {
    const double r = std::max(m.rain_a, m.rain_b) + 5.0;
    for (const Pt& p : f.corners)
      if (dist(p, m.rain_centre) < 2 * r + 2000.0) return false;
  }
  return true;
}

namespace {

// What a wall or zone meets, for the report: the elements whose lines or
// sides cross it or come within 5 m, and rain.  A wall's condition holds at
// its control points; a well or line-end within twice the spacing of its
// control points makes the flow between them vary faster than the element
// can follow (a well 12 m off a wall of 3 control points and 250 m passes a
// third of the flow there, a well 23 m off one of 4 and 295 m a third, a
// line-sink's end 88 m off one of 2 and 93 m a fifth): such walls are
// named near too.
std::string meets(const Model& m, const Element& e) {
  std::string s;
  const std::vector<Pt> p = e.kind == Kind::wall ? e.pts : corners_of(e);
  const size_t n = e.kind == Kind::wall ? 1 : p.size();
  for (const Element& o : m.elements) {
    if (o.id == e.id || o.layer != e.layer) continue;
    bool near = false;
    const std::vector<Pt> q = (o.kind == Kind::curvi_wall || o.kind == Kind::curvi_string) ? wall_path(o)
                              : is_line_kind(o.kind)     ? o.pts
                              : is_polygon_kind(o.kind)  ? corners_of(o)
                                                         : o.pts;
    const size_t nq = is_polygon_kind(o.kind) ? q.size()
                      : (o.kind == Kind::curvi_wall || o.kind == Kind::curvi_string) ? q.size() - 1
                                                   : (is_line_kind(o.kind) ? 1 : 0);
    for (size_t i = 0; i < n && !near; ++i) {
      const Pt a = p[i], b = p[(i + 1) % p.size()];
      for (size_t j = 0; j < nq && !near; ++j) near = segments_cross(a, b, q[j], q[(j + 1) % q.size()]);
      for (const Pt& v : q) near = near || dist_segment(v, a, b) < 5.0;
      near = near || element_distance(o, a) < 5.0 || element_distance(o, b) < 5.0;
      if (e.kind == Kind::wall) {
        const double spacing = dist(a, b) / std::max(1.0, e.values[0]);
        for (const Pt& v : o.pts) near = near || dist_segment(v, a, b) < std::max(5.0, 2.0 * spacing);
      }
    }
    if (near) s += " e" + std::to_string(o.id);
  }
  if (!s.empty()) s = " (crossed by or near" + s + ")";
  if (m.rain && e.kind == Kind::wall) s += " (with rain)";
  return s;
}

// A wall holds no normal flow at its control points, and between them as
// far as the flow there varies slowly over their spacing: the method's
// resolution at the number the user gave.  A wall of fewer than four
// control points passes a tenth of the flow between them with a head well
// a wall's length off (2 points and 85 m, a well 109 m off: 10 %; a
// line-sink's end 88 m off one of 2 and 93 m: 20 %), one of more a third
// with an element within twice its spacing (4 points and 295 m, a well
// 23 m off: 34 %); alone in uniform flow even two points hold 2e-4.
// Such walls are not probed: their leak is the resolution the user chose,
// not a fault.  Nor are walls that another line element crosses: the
// crossing element's strength changes along the wall faster than the
// wall's terms follow, and the wall holds there to what a head line-sink
// crossing it gives (1.7 times the ambient flow at a 9-point wall, the
// reference of the crossing table test, tests/field), and walls that
// an area element covers (of their layer, or a leaky one above them): its
// flow has no stream function, and the wall holds under it to the same
// test's reference for covering families.  A wall that a zone's side
// crosses is probed, unless it is coarse by the rules above: the crossing
// does not make a wall of 2 control points with a well beside it hold
// (probed, it passes half the flow 98 m off the crossing).
// A zone's corner counts as an element's point: its field is singular
// (the discharge grows without bound towards a corner where the
// conductivity changes), and a wall whose control points lie farther
// apart than half its distance cannot follow it (5 control points on
// 219 m, a corner 8 m off: 12 % of the flow passes).
// A wall of two control points holds only a flow across it that varies
// linearly along it: in the weak, curved flow of a lower layer it passes
// 5 % of the flow at its middle (a wall of 145 m, 90379; with three
// points 0.1 %), whatever lies near it.
bool coarse_wall(const Model& m, const Element& e) {
  const Pt a = e.pts[0], b = e.pts[1];
  int ncp = 0, np = 0, order = 0;
  droot_settings(e, ncp, np, order);
  const double n = std::max(1, ncp), length = dist(a, b);
  if (n < 3 || np > 0 || transient_layer(m, e.layer)) return true;
  const double reach = std::max(5.0, n < 4 ? 2.0 * length : 2.0 * length / n);
  bool near = false;
  for (const Element& o : m.elements) {
    const bool area = covering_kind(o.kind);
    const bool covers_layer = o.layer == e.layer || (leaky_kind(o.kind) && o.layer + 1 == e.layer);
    if (o.id != e.id && area && covers_layer) {
      const std::vector<Pt> q = corners_of(o);
      bool covered = inside_polygon(a, q) || inside_polygon(b, q);
      for (size_t j = 0; j < q.size() && !covered; ++j) covered = segments_cross(a, b, q[j], q[(j + 1) % q.size()]);
      if (covered) near = true;
    }
    if (o.id == e.id || o.layer != e.layer) continue;
    const bool line = is_line_kind(o.kind), polygon = is_polygon_kind(o.kind);
    if (line || polygon) {
      const std::vector<Pt> q = line ? o.pts : corners_of(o);
      const size_t sides = line ? 1 : q.size();
      for (size_t j = 0; j < sides; ++j)
        if (o.kind != Kind::zone && segments_cross(a, b, q[j], q[(j + 1) % q.size()])) near = true;
    }
    if (o.kind == Kind::curvi_wall || o.kind == Kind::curvi_string) {
      const std::vector<Pt> q = wall_path(o);
      for (size_t j = 0; j + 1 < q.size(); ++j) near = near || segments_cross(a, b, q[j], q[j + 1]);
    }
    for (const Pt& v : polygon ? corners_of(o) : o.pts) near = near || dist_segment(v, a, b) < reach;
  }
  return near;
}

// A zone side's doublets hold continuity at their control points, and
// between them as far as the jump they carry varies slowly over their
// spacing.  With OVER 1 (as many control points as terms: ORDE on the
// side, no least squares) a polynomial that must follow the dip of a well
// or a line-sink's end near the side swings between them: a head well
// 15 m off a side of 275 m, ORDE 6 OVER 1, leaves 0.26 m between the two
// sides' heads 25 m from the well; with OVER 3, 1e-3 m.  Such sides are
// not probed where an element's point lies within twice their spacing.
bool coarse_zone_side(const Model& m, const Element& e, Pt a, Pt b) {
  if (m.aquifer_overspec != 1) return false;
  const double order = m.aquifer_order > 0 ? m.aquifer_order : 6;
  const double reach = 2.0 * dist(a, b) / order;
  for (const Element& o : m.elements) {
    if (o.id == e.id || o.layer != e.layer || o.kind == Kind::zone) continue;
    for (const Pt& v : is_polygon_kind(o.kind) ? corners_of(o) : o.pts)
      if (dist_segment(v, a, b) < reach) return true;
  }
  return false;
}

// The distance of a head probe's second point: ten steps of a float at the
// size of the coordinates the core keeps, at least the 1e-4 m the probes
// are printed to.  The core holds positions in single precision counted
// from its own origin (the first position it took, rounded to 10 km), not
// from the generator's: a well 878 m from the generator's origin lies 2.1
// km from the core's, where floats step by 2.4e-4 m, and a second point
// 1e-4 m along fell on the same float as the first (seeds 160525, 161013:
// the head beside the screen read flat where it falls 53 m per metre).
// `p` is in the generator's coordinates, `map` the generator's origin and
// `core` the core's.
double slope_distance(Pt p, Pt map, Pt core) {
  const double x = std::fabs(p.x + map.x - core.x), y = std::fabs(p.y + map.y - core.y);
  const float v = static_cast<float>(std::max(x, y));
  const double step = static_cast<double>(std::nextafter(v, std::numeric_limits<float>::infinity()) - v);
  return std::max(1e-4, std::ceil(10.0 * step * 1e4) / 1e4);
}

// Where the sides of the zones of a layer cross a piece of a wall's line:
// the points, and the angle of each crossing (0 to 90 degrees between the
// side and the wall).
struct Crossing {
  Pt at;
  double angle = 90.0;
};

std::vector<Crossing> zone_crossings(const Model& m, int layer, const std::vector<Pt>& path) {
  std::vector<Crossing> out;
  for (const Element& z : m.elements) {
    if (z.kind != Kind::zone || z.layer != layer) continue;
    for (size_t j = 0; j < z.pts.size(); ++j) {
      const Pt a = z.pts[j], b = z.pts[(j + 1) % z.pts.size()];
      for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Pt c = path[i], d = path[i + 1];
        if (!segments_cross(a, b, c, d)) continue;
        const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
        const double den = ux * vy - uy * vx;
        const double s = ((c.x - a.x) * vy - (c.y - a.y) * vx) / den;
        Crossing x;
        x.at = Pt{a.x + s * ux, a.y + s * uy};
        x.angle = std::acos(std::min(1.0, std::fabs(ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy)))) *
                  180.0 / 3.14159265358979323846;
        out.push_back(x);
      }
    }
  }
  return out;
}

// Whether a curvilinear wall is not probed at all: another line element
// or wall crosses it, or an area element covers it (of its layer, or a
// leaky one above it), as for a double-root wall (coarse_wall).
bool curvi_wall_covered(const Model& m, const Element& e) {
  if (transient_layer(m, e.layer)) return true;
  const std::vector<Pt> path = wall_path(e);
  auto crosses = [&](const std::vector<Pt>& q, bool closed) {
    const size_t sides = closed ? q.size() : q.size() - 1;
    for (size_t j = 0; j < sides; ++j)
      for (size_t i = 0; i + 1 < path.size(); ++i)
        if (segments_cross(path[i], path[i + 1], q[j], q[(j + 1) % q.size()])) return true;
    return false;
  };
  for (const Element& o : m.elements) {
    if (o.id == e.id) continue;
    const bool area = covering_kind(o.kind);
    const bool covers_layer = o.layer == e.layer || (leaky_kind(o.kind) && o.layer + 1 == e.layer);
    if (area && covers_layer) {
      const std::vector<Pt> q = corners_of(o);
      for (const Pt& v : e.pts)
        if (inside_polygon(v, q)) return true;
      if (crosses(q, true)) return true;
    }
    if (o.layer != e.layer) continue;
    if ((is_line_kind(o.kind) || o.kind == Kind::curvi_wall || o.kind == Kind::curvi_string) && crosses(wall_path(o), false)) return true;
  }
  return false;
}

// The probes of a curvilinear wall: at most two on each element, the
// flow across the wall 2 cm either side of it.  The tolerances come from
// a lone wall in uniform flow (square to it, at 45 and 10 degrees, and in
// random directions; walls of 3 to 7 nodes, straight and arcs bulging up
// to 0.3 of their chords): within 0.2 to 0.8 of an element's chord, and
// on a TIP element no nearer its free end than its middle, the flow
// across it reaches 7.6e-2 of the flow beside it with DOF 1, 6.9e-2 with
// 2, 4.4e-2 with 3, 2.2e-2 with 4 and 5 (the TIP elements and the arcs
// the largest; within a fifth of a TIP element's free end a third with
// DOF 1: water flows round the end there, and no probe goes there).
// Twice that is the tolerance: 0.15 for DOF 2, 0.1 for 3, 0.05 for 4
// and 5.  An element of DOF 1 is not probed, as a double-root wall of
// two control points is not: in the weak, curved flow beside a lone
// wall's TIP element of DOF 1, 0.16 of it passed (0.005 of 0.031).  A
// zone side that crosses an impermeable wall near the probe (on the
// probed element, or within 20 m of the probe) square to it (70 to 90
// degrees) leaves about 2e-2 of the flow against the wall (the crossing
// tests, tests/field/wall_crossings_test.cpp: 1.4e-3 to 1.7e-2), within
// the tolerance (a leaky wall's field is singular at a square crossing
// too, and within a few metres of one its flow across can stay off its
// resistance's flow by more: the seeds that show it are known faults of
// the CI set); at an angle the field is singular at the crossing and
// the wall's polynomial jump cannot follow it there: 1.9e-2 to 3.7e-2 at
// 60 degrees, 7e-2 at 45 for a double-root wall, a quarter of the flow
// at a shallow angle.  Such a crossing raises the tolerance to 0.1 (45 to
// 70 degrees) near it, and to 0.25 (30 to 45) and 0.5 (15 to 30) all
// along the wall (a double-root wall crossed at 30 degrees passes about
// the whole flow anywhere); a wall crossed at less than 15 degrees is not
// probed.  No probe lies within 1.5 m of a
// zone side, nor as near another element as a double-root wall's probe.
// An element with another element's point (a well, a line's end, a
// polygon's corner, a zone's corner too: its field is singular) within
// twice its control points' spacing is not probed, as a double-root
// wall's: the spacing is the element's length over its DOF, its whole
// length for a DOF below 3.  A wall the solve names as crossing a zone
// side where it cannot step, or as passing water between its control
// points, is left out when the results are checked (invariants.cpp).
void curvi_probes(Case& c, const Element& e, Rng& rng, const std::string& map) {
  const Model& m = c.final_model;
  if (curvi_wall_covered(m, e)) return;
  const std::vector<Crossing> all = zone_crossings(m, e.layer, wall_path(e));
  double least = 90.0;
  for (const Crossing& x : all) least = std::min(least, x.angle);
  if (least < 15.0) return;
  const int elements = curvi_element_count(e);
  for (int k = 0; k < elements; ++k) {
    // The element's own line.
    std::vector<Pt> piece;
    for (int j = 0; j <= 24; ++j) piece.push_back(curvi_point(e, k, -1.0 + j / 12.0, nullptr));
    double length = 0.0;
    for (size_t j = 0; j + 1 < piece.size(); ++j) length += dist(piece[j], piece[j + 1]);
    const int dof = curvi_dof(e, k);
    if (dof < 2) continue;
    const double reach = std::max(5.0, dof < 3 ? 2.0 * length : 2.0 * length / dof);
    bool near = false;
    for (const Element& o : m.elements) {
      if (o.id == e.id || o.layer != e.layer) continue;
      for (const Pt& v : is_polygon_kind(o.kind) ? corners_of(o) : o.pts) near = near || path_distance(piece, v) < reach;
    }
    if (near) continue;
    const std::vector<Crossing> own = zone_crossings(m, e.layer, piece);
    bool shallow = false;
    for (const Crossing& x : own) shallow = shallow || x.angle < 15.0;
    if (shallow) continue;
    // Where the probes go: one anywhere on the element (a TIP element's
    // inner half), one a few metres from a crossing on it.
    std::vector<double> xs;
    const bool tip = curvi_is_tip(e, k);
    const double lo = tip && k == 0 ? 0.0 : -0.6, hi = tip && k > 0 ? 0.0 : 0.6;
    xs.push_back(rng.range(lo, hi));
    if (!own.empty()) {
      const Crossing& x = own[static_cast<size_t>(rng.pick(static_cast<int>(own.size())))];
      // The chord coordinate of the piece's point nearest the crossing,
      // moved 1.5 to 6 m along the element.
      size_t at = 0;
      for (size_t j = 0; j < piece.size(); ++j)
        if (dist(piece[j], x.at) < dist(piece[at], x.at)) at = j;
      const double xc = -1.0 + at / 12.0 + (rng.chance(0.5) ? 1 : -1) * rng.range(1.5, 6.0) * 2.0 / length;
      if (xc > lo && xc < hi) xs.push_back(xc);
    }
    for (const double x : xs) {
      BoundaryProbe b;
      b.type = BoundaryProbe::curvi_normal;
      b.layer = e.layer;
      b.p = curvi_point(e, k, x, &b.normal);
      b.offset = 0.02;
      double d = 1e300, zone_d = 1e300;
      for (const Element& o : m.elements) {
        if (o.id == e.id) continue;
        (o.kind == Kind::zone ? zone_d : d) = std::min(o.kind == Kind::zone ? zone_d : d, element_distance(o, b.p));
      }
      if (d < 0.05 * length + 2.0 || zone_d < 1.5) continue;
      double angle = 90.0;
      for (const Crossing& x : all)
        if (dist(x.at, b.p) < 20.0) angle = std::min(angle, x.angle);
      for (const Crossing& x : own) angle = std::min(angle, x.angle);
      // A crossing at less than 45 degrees anywhere on the wall counts
      // everywhere on it.
      if (least < 45.0) angle = std::min(angle, least);
      double tol = dof <= 2 ? 0.15 : dof == 3 ? 0.1 : 0.05;
      if (angle < 70.0) tol = std::max(tol, 0.1);
      if (angle < 45.0) tol = 0.25;
      if (angle < 30.0) tol = 0.5;
      b.tolerance = tol;
      b.resistance = e.values[0];
      // What an impermeable wall passes is an error of its condition along
      // the element, whose scale is the flow the element holds back: the
      // flow beside it along the element, not at the probe alone, which
      // may lie at a stagnation point of the flow along the wall (seed
      // 66001763: 7.7e-3 beside a square crossing, 0.3 along the rest of
      // the element, the wall passing 4.6e-4 there as all along it).  Six
      // points evenly over the span the probes take, each as far from the
      // other elements and the zone sides as a probe, and on the probe's
      // side of every crossing of the element: across a zone side the flow
      // steps with the conductivity, and so does what the wall passes.  A
      // leaky wall's flow across is held to its resistance's, at the
      // probe.
      std::vector<double> crossing_at;
      for (const Crossing& cross : own) {
        double best = 1e300, at = 0.0;
        for (int j = 0; j <= 480; ++j) {
          const double xj = -1.0 + j / 240.0;
          if (const double dj = dist(curvi_point(e, k, xj, nullptr), cross.at); dj < best) best = dj, at = xj;
        }
        crossing_at.push_back(at);
      }
      if (b.resistance <= 0.0)
        for (int j = 0; j <= 5; ++j) {
          const double xs_j = lo + (hi - lo) * j / 5.0;
          bool across = false;
          for (const double at : crossing_at) across = across || (at - x) * (at - xs_j) < 0.0;
          if (across) continue;
          Pt normal;
          const Pt s = curvi_point(e, k, xs_j, &normal);
          double sd = 1e300, szd = 1e300;
          for (const Element& o : m.elements) {
            if (o.id == e.id) continue;
            (o.kind == Kind::zone ? szd : sd) = std::min(o.kind == Kind::zone ? szd : sd, element_distance(o, s));
          }
          if (sd < 0.05 * length + 2.0 || szd < 1.5) continue;
          b.along.push_back(s);
          b.along_normal.push_back(normal);
        }
      b.base = m.layer[static_cast<size_t>(e.layer - 1)].base;
      b.thickness = m.layer[static_cast<size_t>(e.layer - 1)].thickness;
      b.element = e.id;
      char where[160];
      std::snprintf(where, sizeof where, " element %d (%s, DOF %d) at %.2f", k + 1,
                    tip ? "TIP" : curvi_bulge(e, k) != 0.0 ? "arc" : "straight", dof, x);
      std::string what = std::string(e.values[0] > 0.0 ? "leaky" : "impermeable") + " curvilinear wall e" +
                         std::to_string(e.id) + where;
      if (!own.empty() || angle < 90.0) what += " (zone sides cross it, the least angle " + fmt_num(std::round(angle)) + " degrees)";
      b.what = what + map;
      c.bprobes.push_back(b);
    }
  }
}

void reference_and_far_probes(Case& c, Rng& rng, const Pt& core, const std::string& map);

void boundary_probes(Case& c, Rng& rng) {
  const Model& m = c.final_model;
  // Map coordinates: the positions the core keeps in single precision are
  // decimetres apart there.
  const std::string map = std::fabs(m.origin.x) > 1e5 ? " (at map coordinates)" : "";
  // The core's origin, from the lines of the history (the probes' own
  // lines fix none).
  std::vector<std::string> lines = prelude();
  for (const Step& s : c.history) lines.insert(lines.end(), s.lines.begin(), s.lines.end());
  const Pt core = core_origin(lines);
  if (m.user) reference_and_far_probes(c, rng, core, map);
  for (const Element& e : m.elements) {
    if (c.bprobes.size() > 40) break;
    if (e.far && e.kind == Kind::ls_head) continue;
    BoundaryProbe b;
    b.layer = e.layer;
    // A head at or below the layer's base asks for water where the layer is
    // dry: no strength can give it, the head there stays at the base, and
    // the well or line-sink check (CHECK WELL CONT, CHECK LINE) shows the
    // user the difference.
    const bool dry = (e.kind == Kind::well_head || e.kind == Kind::ls_head || e.kind == Kind::drain) &&
                     e.values[0] <= m.layer[static_cast<size_t>(e.layer - 1)].base;
    if (dry) continue;
    if (e.kind == Kind::well_head) {
      b.type = BoundaryProbe::head_at;
      b.p = Pt{e.pts[0].x + e.values[1], e.pts[0].y};
      b.offset = slope_distance(b.p, m.origin, core);
      b.head = e.values[0];
      b.what = "head-specified well e" + std::to_string(e.id) + map;
      b.element = e.id;
      c.bprobes.push_back(b);
    } else if (e.kind == Kind::ls_head) {
      b.type = BoundaryProbe::head_at;
      b.p = Pt{0.5 * (e.pts[0].x + e.pts[1].x), 0.5 * (e.pts[0].y + e.pts[1].y)};
      b.offset = slope_distance(b.p, m.origin, core);
      b.head = e.values[0];
      b.what = "head-specified line-sink e" + std::to_string(e.id) + map;
      b.element = e.id;
      c.bprobes.push_back(b);
    } else if (e.kind == Kind::drain) {
      // A canal holds its head at its control points, spread evenly from
      // end to end, in whichever zone each lies: the one nearest its middle.
      const int points = static_cast<int>(e.values[1]);
      const double t = points > 1 ? std::floor(0.5 * (points - 1)) / (points - 1) : 0.5;
      b.type = BoundaryProbe::head_at;
      b.p = Pt{e.pts[0].x + t * (e.pts[1].x - e.pts[0].x), e.pts[0].y + t * (e.pts[1].y - e.pts[0].y)};
      b.offset = slope_distance(b.p, m.origin, core);
      b.head = e.values[0];
      b.what = "canal e" + std::to_string(e.id) + map;
      b.element = e.id;
      // From kUserSeedsFrom on, not on a zone's side, where the head of
      // either zone is the canal's condition (seed 60003368: a canal's
      // end 0.3 m from a side, 0.13 m under its head there).
      bool on_side = false;
      for (const Element& z : m.elements)
        on_side = on_side || (z.kind == Kind::zone && z.layer == e.layer && element_distance(z, b.p) < 1.0);
      if (m.user && on_side) continue;
      c.bprobes.push_back(b);
    } else if (e.kind == Kind::curvi_wall) {
      curvi_probes(c, e, rng, map);
    } else if (e.kind == Kind::zone || e.kind == Kind::wall) {
      const std::vector<Pt>& p = e.pts;
      const size_t sides = e.kind == Kind::wall ? 1 : p.size();
      // A zone of many nodes: a dozen of its sides.
      std::vector<bool> probed(sides, true);
      if (m.user && sides > 12)
        for (size_t i = 0; i < sides; ++i) probed[i] = rng.chance(12.0 / static_cast<double>(sides));
      for (size_t i = 0; i < sides; ++i) {
        const Pt a = p[i], q = p[(i + 1) % p.size()];
        const double len = dist(a, q);
        const double t = rng.range(0.15, 0.85);
        if (!probed[i]) continue;
        if (e.kind == Kind::wall && coarse_wall(m, e)) continue;
        if (e.kind == Kind::zone && coarse_zone_side(m, e, a, q)) continue;
        b.p = Pt{a.x + t * (q.x - a.x), a.y + t * (q.y - a.y)};
        b.normal = Pt{(q.y - a.y) / len, -(q.x - a.x) / len};
        b.offset = 0.02;
        // Away from the other elements, whose own singularities would
        // decide the difference; a zone whose side the point lies on too
        // shares the side (from kUserSeedsFrom on), and the probe holds
        // the two to the continuity of a lone side (invariant 15), as it
        // does a zone inside another.
        double d = 1e300;
        bool shared = false;
        for (const Element& o : m.elements) {
          if (o.id == e.id) continue;
          const double to = element_distance(o, b.p);
          if (m.user && e.kind == Kind::zone && o.kind == Kind::zone && o.layer == e.layer && to < 1e-3) {
            shared = true;
            // Away from the sharing zone's corners all the same: where its
            // side ends on this one, three zones meet and the normal
            // discharge is singular (seed 62000880: a probe 4.5 cm from
            // such a corner, 19 % apart on the two sides).
            for (const Pt& corner : o.pts) {
              bool own = false;
              for (const Pt& node : p) own = own || dist(corner, node) < 1e-3;
              if (!own) d = std::min(d, dist(corner, b.p));
            }
            continue;
          }
          d = std::min(d, to);
        }
        if (d < 0.05 * len + 2.0) continue;
        b.type = e.kind == Kind::zone ? BoundaryProbe::zone_side : BoundaryProbe::wall_normal;
        bool nested = false;
        for (const Element& o : m.elements) nested = nested || zone_inside(e, o);
        // A side that other elements cross or come near (a wall ending on
        // its corner, a line across it) holds as far as those let a lone
        // side hold (invariant 1).
        bool crossed = false;
        if (shared || nested) {
          Model others = m;
          others.elements.erase(std::remove_if(others.elements.begin(), others.elements.end(),
                                               [&](const Element& o) { return o.kind == Kind::zone && o.id != e.id; }),
                                others.elements.end());
          crossed = meets(others, e).find("crossed by or near") != std::string::npos;
        }
        b.strict = (shared || nested) && !crossed;
        b.element = e.id;
        b.what = (e.kind == Kind::zone ? (shared   ? "shared zone side of e"
                                          : nested ? "side of the nested zone e"
                                                   : "zone side of e")
                                       : "wall e") +
                 std::to_string(e.id) + " at " + std::to_string(t).substr(0, 4) + meets(m, e) + map;
        c.bprobes.push_back(b);
      }
    }
  }
}

// From kUserSeedsFrom on, before the elements' probes: the head at each
// layer's reference point, and at a few line-sinks of the far field (a
// ring of many).
void reference_and_far_probes(Case& c, Rng& rng, const Pt& core, const std::string& map) {
  const Model& m = c.final_model;
  for (int l = 1; l <= m.layers; ++l) {
    BoundaryProbe b;
    b.type = BoundaryProbe::head_at;
    b.layer = l;
    b.p = m.ref_point;
    b.offset = slope_distance(b.p, m.origin, core);
    b.head = m.ref_head[l - 1] + m.ref_offset[l - 1];
    const Layer& L = m.layer[l - 1];
    if (b.head <= L.base) continue;
    b.what = "the reference point of layer " + std::to_string(l) +
             (std::hypot(m.ref_point.x, m.ref_point.y) > 1e4 ? " (far)" : "") + map;
    c.bprobes.push_back(b);
  }
  std::vector<const Element*> far;
  for (const Element& e : m.elements)
    if (e.far && e.kind == Kind::ls_head && e.values[0] > m.layer[e.layer - 1].base) far.push_back(&e);
  for (int k = 0; k < 6 && !far.empty(); ++k) {
    const size_t i = static_cast<size_t>(rng.pick(static_cast<int>(far.size())));
    const Element& e = *far[i];
    far.erase(far.begin() + static_cast<long>(i));
    BoundaryProbe b;
    b.type = BoundaryProbe::head_at;
    b.layer = e.layer;
    b.p = Pt{0.5 * (e.pts[0].x + e.pts[1].x), 0.5 * (e.pts[0].y + e.pts[1].y)};
    b.offset = slope_distance(b.p, m.origin, core);
    b.head = e.values[0];
    b.what = "head-specified line-sink e" + std::to_string(e.id) + " of the far field" + map;
    b.element = e.id;
    c.bprobes.push_back(b);
  }
}

Pt average(const std::vector<Pt>& q) {
  Pt c{0, 0};
  for (const Pt& p : q) c = Pt{c.x + p.x / q.size(), c.y + p.y / q.size()};
  return c;
}

double outline_distance(Pt p, const std::vector<Pt>& q) {
  double d = 1e300;
  for (size_t j = 0; j < q.size(); ++j) d = std::min(d, dist_segment(p, q[j], q[(j + 1) % q.size()]));
  return d;
}

// Invariant 16: the nodes where two line-sinks of a river meet end to
// end (of the model, not of the far field), where no other element's
// point lies within a metre.
void node_probes(Case& c) {
  const Model& m = c.final_model;
  for (const Element& e : m.elements) {
    if (c.nodes.size() >= 8) break;
    if (e.kind != Kind::ls_head || e.river == 0 || e.far) continue;
    const Pt v = e.pts[1];
    const Element* next = nullptr;
    bool clear = true;
    for (const Element& o : m.elements) {
      if (o.layer != e.layer || o.id == e.id) continue;
      const bool joins = o.kind == Kind::ls_head && o.river == e.river && dist(o.pts[0], v) < 1e-6;
      if (joins) {
        next = &o;
        continue;
      }
      if (element_distance(o, v) < 1.0) clear = false;
    }
    if (next && clear)
      c.nodes.push_back(
          {e.layer, v, "the node of line-sinks e" + std::to_string(e.id) + " and e" + std::to_string(next->id)});
  }
}

// Invariant 15: a polygon round each zone inside a zone, between its
// sides and its outer zone's, its corners those of the zone moved out
// from its centre.
void nested_polygons(Case& c) {
  const Model& m = c.final_model;
  for (const Element& z : m.elements) {
    // The smallest zone it lies in.
    const Element* outer = nullptr;
    for (const Element& o : m.elements)
      if (zone_inside(z, o) &&
          (!outer || std::fabs(polygon_area(corners_of(o))) < std::fabs(polygon_area(corners_of(*outer)))))
        outer = &o;
    if (!outer) continue;
    const std::vector<Pt> in = corners_of(z), out = corners_of(*outer);
    const Pt c0 = average(in);
    for (const double f : {1.15, 1.1, 1.06, 1.03}) {
      FluxPolygon p;
      p.layer = z.layer;
      p.nested = true;
      for (const Pt& v : in) p.corners.push_back(cm(Pt{c0.x + f * (v.x - c0.x), c0.y + f * (v.y - c0.y)}));
      bool fits = true;
      for (const Pt& v : p.corners) fits = fits && inside_polygon(v, out) && outline_distance(v, out) >= 1.5;
      for (const Pt& v : in) fits = fits && inside_polygon(v, p.corners) && outline_distance(v, p.corners) >= 1.0;
      double q = 0.0;
      if (fits && polygon_extraction(m, p, q)) {
        c.polygons.push_back(p);
        break;
      }
    }
  }
}

// Invariant 17: the far field of the layers whose every element lies
// within 2.5 times the model's extent (the given wells of the far field
// aside, whose field is summed in closed form), where nothing recharges
// the whole layer (rain) or draws on its storage (transient wells) and
// the density does not vary; at most three layers.
void far_field_probes(Case& c, Rng& rng) {
  const Model& m = c.final_model;
  const double r0 = 2.5 * m.extent;
  for (int l = 1; l <= m.layers && c.far_fields.size() < 3; ++l) {
    bool ok = !(l == 1 && m.rain), any = l == 1;
    std::vector<Pt> wells;
    for (const Element& e : m.elements) {
      const bool here =
          e.layer == l || (e.kind == Kind::well_maq && l >= e.layer && l < e.layer + static_cast<int>(e.values[2]));
      if (!here) continue;
      any = true;
      if (e.kind == Kind::well_transient || e.kind == Kind::density_point) ok = false;
      if (e.far && e.kind == Kind::well_given) {
        wells.push_back(e.pts[0]);
        continue;
      }
      for (const Pt& p : e.pts) ok = ok && std::hypot(p.x, p.y) < 0.8 * r0;
    }
    if (!ok || !any) continue;
    Case::FarField f;
    f.layer = l;
    f.r0 = r0;
    const double a0 = rng.range(0, 2 * 3.14159265358979323846);
    for (int k = 0; k < 24; ++k) {
      const double a = a0 + 2 * 3.14159265358979323846 * k / 24;
      f.circle.push_back(cm(Pt{r0 * std::cos(a), r0 * std::sin(a)}));
    }
    for (int tries = 0; tries < 40 && f.far.size() < 4; ++tries) {
      const double r = rng.range(8000, 40000), a = rng.range(0, 2 * 3.14159265358979323846);
      const Pt p = cm(Pt{r * std::cos(a), r * std::sin(a)});
      bool clear = true;
      for (const Pt& w : wells) clear = clear && dist(p, w) > 2000.0;
      if (clear) f.far.push_back(p);
    }
    f.square = {Pt{-r0, -r0}, Pt{r0, -r0}, Pt{r0, r0}, Pt{-r0, r0}};
    c.far_fields.push_back(f);
  }
}

}  // namespace

// The core's origin, as it fixes it from the first position that enters:
// each part of the first pair of map coordinates of a line (both parts
// beyond 1e5 in size) rounded to a multiple of 1e4, a tie towards zero;
// (0, 0) for a model near the map's origin.  A point of the reference
// module (from a line "REFE" to its "RETU", in either case, as the
// desktop's model file writes them) chooses the origin provisionally: the
// first position of another kind chooses it anew, unless a solve came
// between.
void OriginTrack::take(const std::string& line) {
  if (fixed && !provisional) return;
  auto upper = [](std::string w) {
    for (char& ch : w) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return w;
  };
  auto round = [](double x) {
    const double q = x / 1e4, r = std::round(q);
    return 1e4 * (std::fabs(q - std::trunc(q)) == 0.5 ? std::trunc(q) : r);
  };
  std::istringstream in(line);
  std::string word;
  if (!(in >> word)) return;
  const std::string first = upper(word).substr(0, 4);
  std::string second;
  const bool more = static_cast<bool>(in >> second);
  if (first == "REFE") {
    in_reference = true;
    return;
  }
  if (in_reference && first == "RETU") {
    in_reference = false;
    return;
  }
  // A solve keeps a provisional origin: its layer constants count from it.
  if (provisional && ((first == "SOLV" && !more) || first == "ZSOL" || first == "TSOL")) {
    settle();
    return;
  }
  std::istringstream numbers(line);
  double previous = 0.0;
  bool have = false;
  while (numbers >> word) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0') {
      have = false;
      continue;
    }
    if (have && std::fabs(previous) > 1e5 && std::fabs(v) > 1e5) {
      // Another layer's reference point leaves a provisional origin as
      // it is.
      if (!(in_reference && provisional)) origin = Pt{round(previous), round(v)};
      fixed = true;
      provisional = in_reference;
      return;
    }
    previous = v;
    have = true;
  }
}

void OriginTrack::settle() {
  fixed = true;
  provisional = false;
}

Pt core_origin(const std::vector<std::string>& lines) {
  OriginTrack t;
  for (const std::string& line : lines) {
    t.take(line);
    if (t.fixed && !t.provisional) break;
  }
  return t.origin;
}

// The last value a setting of the history gave a module's keyword, or the
// default.
double setting_value(const Model& m, const std::string& module, const std::string& word, double fallback) {
  double v = fallback;
  const auto it = m.settings.find(module);
  if (it == m.settings.end()) return v;
  for (const std::string& line : it->second)
    if (line.rfind(word + " ", 0) == 0) v = std::atof(line.c_str() + word.size() + 1);
  return v;
}

// Invariant 8: where a kernel changes its form, computed from the
// elements' geometry and the switch radii of the kernels: the far series
// of a curvilinear element beyond 1.5 half-chords from its chord's middle
// (a straight one; an arc's series is in its own coordinate) and of a TIP
// element beyond 1.5 chords from its free end, and where the series of
// either drops from 31 terms to the 30 its tables hold (2.5); an area
// element's beyond the far factor (RARF, 1.5) times its first side from
// its corners' average; a varel side's beyond the far radius (FAR, 1.5)
// and the contour's far radius (CFAR, 2) times half the side from its
// middle; from kWideSeedsFrom on also at 1.5 half-chords and 1.5 chords of
// a tip of a curvilinear element, at 1.2 half-sides of a varel side, and at 4
// and 3 half-sides from an area element's side's middle (its series in the
// superblock form); and the borders of the superblock boxes, between boxes and at the grid's
// edge.  (The line-sinks' end terms switch within 1e-4 of a half length of
// their ends, closer than the probes' centimetre; the Bessel wells are not
// probed.)  Each place is probed where it is clear of every element's line
// and point by a metre, along the normal to it.
void step_probes(Case& c) {
  Rng rng(c.seed ^ 0x2f6b3a8d41c7e59ULL);
  const Model& m = c.final_model;
  auto clear = [&](Pt p) {
    for (const Element& e : m.elements)
      if (element_distance(e, p) < 1.0) return false;
    return !(std::fabs(p.x) > 1.5 * m.extent || std::fabs(p.y) > 1.5 * m.extent);
  };
  auto circle = [&](int layer, Pt centre, double r, const std::string& what) {
    if (!(r > 0.1) || c.steps.size() >= 24) return;
    for (int k = 0; k < 6; ++k) {
      const double a = rng.range(0, 2 * 3.14159265358979323846);
      const Pt n{std::cos(a), std::sin(a)};
      const Pt p{centre.x + r * n.x, centre.y + r * n.y};
      if (!clear(p)) continue;
      c.steps.push_back({layer, p, n, false, what});
      return;
    }
  };
  const double rarf = setting_value(m, "AREL", "RARF", 1.5), far = setting_value(m, "VARE", "FAR", 1.5);
  const double cfar = setting_value(m, "VARE", "CFAR", 2.0);
  for (const Element& e : m.elements) {
    const std::string id = " e" + std::to_string(e.id);
    if (e.kind == Kind::curvi_wall || e.kind == Kind::curvi_string) {
      for (int k = 0; k < curvi_element_count(e); ++k) {
        const Pt a = e.pts[static_cast<size_t>(k)], b = e.pts[static_cast<size_t>(k) + 1];
        const double chord = dist(a, b);
        // From kWideSeedsFrom on, also where the series takes over (1.5
        // half-chords, 1.5 chords of a tip); before, where it drops to the
        // 30 terms its tables hold (2.5), as the models of those seeds
        // always probed.
        for (const double f : c.seed >= kWideSeedsFrom ? std::vector<double>{2.5, 1.5} : std::vector<double>{2.5}) {
          if (curvi_is_tip(e, k))
            circle(e.layer, k == 0 ? a : b, f * chord, "the far series of TIP element " + std::to_string(k + 1) + " of" + id);
          else if (curvi_bulge(e, k) == 0.0)
            circle(e.layer, Pt{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}, f * 0.5 * chord,
                   "the far series of element " + std::to_string(k + 1) + " of" + id);
        }
      }
    } else if (e.kind == Kind::arel_given || e.kind == Kind::arel_leaky || e.kind == Kind::arel_resist ||
               e.kind == Kind::arel_mres) {
      Pt centre{0, 0};
      for (int k = 0; k < 4; ++k) centre = Pt{centre.x + e.pts[static_cast<size_t>(k)].x / 4, centre.y + e.pts[static_cast<size_t>(k)].y / 4};
      circle(e.layer, centre, rarf * dist(e.pts[0], e.pts[1]), "the far series of area element" + id);
      // From kWideSeedsFrom on, also where a side's series in the
      // superblock form takes over (4 half-sides from its middle, the
      // module's SBFA staying at 1) and where a shorter reach (3) would:
      // the field is as continuous there as anywhere.
      if (c.seed >= kWideSeedsFrom) {
        const size_t k = static_cast<size_t>(rng.pick(4));
        const Pt a = e.pts[k], b = e.pts[(k + 1) % 4];
        for (const double f : {4.0, 3.0})
          circle(e.layer, Pt{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}, f * 0.5 * dist(a, b),
                 "the side series of side " + std::to_string(k + 1) + " of area element" + id);
      }
    } else if (e.kind == Kind::varel_given || e.kind == Kind::varel_resist || e.kind == Kind::varel_leaky) {
      const std::vector<Pt> q = corners_of(e);
      const size_t k = static_cast<size_t>(rng.pick(static_cast<int>(q.size())));
      const Pt a = q[k], b = q[(k + 1) % q.size()];
      const bool contour = rng.chance(0.5);
      circle(e.layer, Pt{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}, (contour ? cfar : far) * 0.5 * dist(a, b),
             std::string(contour ? "the contour's far series of side " : "the far series of side ") +
                 std::to_string(k + 1) + " of varel" + id);
      // From kWideSeedsFrom on, also where a far series would take over
      // nearer the side (1.2 half-sides from its middle, for the cone
      // parts and the node series): the field is as continuous there as
      // anywhere.
      if (c.seed >= kWideSeedsFrom)
        circle(e.layer, Pt{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}, 1.2 * 0.5 * dist(a, b),
               "1.2 half-sides from side " + std::to_string(k + 1) + " of varel" + id);
    }
  }
  // The borders between superblock boxes: x or y at a multiple of the
  // box's side from the window's corner.
  if (!c.sb_window.empty() && c.sb_boxes > 1) {
    const double side = (c.sb_window[2] - c.sb_window[0]) / c.sb_boxes;
    for (int tries = 0, n = 0; tries < 40 && n < 4; ++tries) {
      const bool vertical = rng.chance(0.5);
      // x = x1 + k side (vertical) or y = y1 + k side, k = 0 .. boxes.
      const int across = vertical ? 0 : 1, other = 1 - across;
      const double along = rng.range(c.sb_window[other] + 0.05 * side, c.sb_window[other] + c.sb_boxes * side - 0.05 * side);
      const double at = c.sb_window[across] + side * rng.pick(c.sb_boxes + 1);
      const Pt p = vertical ? Pt{at, along} : Pt{along, at};
      if (!clear(p)) continue;
      c.steps.push_back({1 + rng.pick(m.layers), p, vertical ? Pt{1, 0} : Pt{0, 1}, true,
                         std::string("a superblock box border at ") + (vertical ? "x" : "y")});
      ++n;
    }
  }
  // Invariant 9: points 20 m or more from every element.
  for (int tries = 0; tries < 100 && c.gradient_probes.size() < 6; ++tries) {
    const Pt p = cm(Pt{rng.range(-m.extent, m.extent), rng.range(-m.extent, m.extent)});
    if (nearest_element(m, p) < 20.0) continue;
    c.gradient_probes.push_back(Probe{1 + rng.pick(m.layers), p});
  }
  // Invariant 11: segments in a layer whose field has a stream function
  // all along them: its elements wells and zones alone (no rain, pond,
  // area element, leaky element above or transient well), the segment clear
  // of every well's screen and zone side by 10 m; the given wells' cuts
  // (the line y = yw west of the well, the branch cut of ln(z - zw)) add
  // their extraction where the segment crosses them, downward +Q, upward
  // -Q, and a head well's cut (its discharge is solved) is not crossed.
  for (int tries = 0; tries < 60 && c.segments.size() < 3; ++tries) {
    const int layer = 1 + rng.pick(m.layers);
    bool plain = !(layer == 1 && m.rain);
    for (const Element& e : m.elements) {
      bool here = e.layer == layer || (e.layer + 1 == layer && (e.kind == Kind::arel_leaky || e.kind == Kind::varel_leaky));
      // Well-area elements and Bessel wells pass water through the layer
      // boundaries of their systems: a well-area element of several layers
      // through its boundaries from the top of its layer down (the last one
      // the top of the lowest layer it reaches), the others through the
      // boundaries above and below their layer.
      if (e.kind == Kind::warel_layers)
        here = here || (layer >= e.layer - 1 && layer <= e.layer + static_cast<int>(e.values.size()) - 3);
      if (e.kind == Kind::warel || e.kind == Kind::bessel_well) here = here || std::abs(layer - e.layer) <= 1;
      // A multi-aquifer well draws from its layer and the ones below it.
      if (e.kind == Kind::well_maq) here = here || (layer >= e.layer && layer < e.layer + static_cast<int>(e.values[2]));
      if (!here) continue;
      if (e.kind != Kind::well_given && e.kind != Kind::well_head && e.kind != Kind::zone) plain = false;
      if (e.kind == Kind::pond && layer == 1) plain = false;
    }
    if (!plain) continue;
    const Pt a = cm(Pt{rng.range(-m.extent, m.extent), rng.range(-m.extent, m.extent)});
    const double len = rng.range(50, 600), ang = rng.range(0, 2 * 3.14159265358979323846);
    const Pt b = cm(Pt{a.x + len * std::cos(ang), a.y + len * std::sin(ang)});
    bool ok = true;
    double cuts = 0.0;
    for (const Element& e : m.elements) {
      if (e.layer != layer) continue;
      if (e.kind == Kind::zone) {
        for (size_t j = 0; j < e.pts.size(); ++j) {
          const Pt p = e.pts[j], q = e.pts[(j + 1) % e.pts.size()];
          if (segments_cross(a, b, p, q) || dist_segment(a, p, q) < 10.0 || dist_segment(b, p, q) < 10.0) ok = false;
        }
        continue;
      }
      const Pt w = e.pts[0];
      if (dist_segment(w, a, b) < 10.0) ok = false;
      // The cut: y = yw, x < xw.
      if ((a.y - w.y) * (b.y - w.y) < 0.0) {
        const double x = a.x + (w.y - a.y) / (b.y - a.y) * (b.x - a.x);
        if (x < w.x) {
          if (e.kind == Kind::well_head || std::fabs(x - w.x) < 10.0) ok = false;
          else cuts += (a.y > w.y ? 1.0 : -1.0) * e.values[0];
        }
      }
    }
    if (ok) c.segments.push_back({layer, a, b, cuts});
  }
  // Invariant 13: pathlines from the points of invariant 9, in a field that
  // does not change in time (no transient well).
  // The model entered once gives the field of the main run to round-off
  // only where nothing iterates: a trace that bends round a zone's corner
  // or a wall's end can part by metres from fields that differ within the
  // iteration's accuracy (a path of 353 m traced back along 455 m).
  bool steady = !c.nonlinear;
  for (const Element& e : m.elements)
    steady = steady && e.kind != Kind::well_transient && e.kind != Kind::varel_storage;
  for (size_t k = 0; steady && k < c.gradient_probes.size() && c.traces.size() < 2; ++k) {
    const Probe& p = c.gradient_probes[k];
    const Layer& L = m.layer[p.layer - 1];
    c.traces.push_back({p.p, round_cm(L.base + rng.range(0.2, 0.8) * L.thickness), std::round(rng.range(100, 2000))});
  }
}

bool zones_share_side(const Element& a, const Element& b) {
  if (a.kind != Kind::zone || b.kind != Kind::zone || a.layer != b.layer || a.id == b.id) return false;
  const std::vector<Pt> p = corners_of(a), q = corners_of(b);
  for (size_t i = 0; i < p.size(); ++i) {
    const Pt p0 = p[i], p1 = p[(i + 1) % p.size()];
    const double len = dist(p0, p1);
    if (len <= 0.0) continue;
    const Pt u{(p1.x - p0.x) / len, (p1.y - p0.y) / len};
    for (size_t j = 0; j < q.size(); ++j) {
      const Pt q0 = q[j], q1 = q[(j + 1) % q.size()];
      auto off = [&](Pt v) { return std::fabs((v.x - p0.x) * u.y - (v.y - p0.y) * u.x); };
      if (off(q0) > 1e-3 || off(q1) > 1e-3) continue;
      const double s0 = (q0.x - p0.x) * u.x + (q0.y - p0.y) * u.y, s1 = (q1.x - p0.x) * u.x + (q1.y - p0.y) * u.y;
      if (std::min(len, std::max(s0, s1)) - std::max(0.0, std::min(s0, s1)) > 1.0) return true;
    }
  }
  return false;
}

bool zone_inside(const Element& in, const Element& out) {
  if (in.kind != Kind::zone || out.kind != Kind::zone || in.layer != out.layer || in.id == out.id) return false;
  const std::vector<Pt> q = corners_of(out);
  for (const Pt& v : corners_of(in))
    if (!inside_polygon(v, q)) return false;
  return true;
}

bool zone_map(const Model& m) {
  for (const Element& a : m.elements)
    for (const Element& b : m.elements)
      if (zones_share_side(a, b) || zone_inside(a, b)) return true;
  return false;
}

bool only_zones_iterate(const Model& m) {
  Model without = m;
  without.elements.erase(std::remove_if(without.elements.begin(), without.elements.end(),
                                        [](const Element& e) { return e.kind == Kind::zone; }),
                         without.elements.end());
  return !model_is_nonlinear(without);
}

bool model_is_nonlinear(const Model& m) {
  for (int l = 0; l < m.layers; ++l) {
    const double top = m.layer[l].base + m.layer[l].thickness;
    if (m.ref_head[l] < top + 2.0) return true;
  }
  for (const Element& e : m.elements) {
    if (e.kind == Kind::zone || e.kind == Kind::ls_resistance || e.kind == Kind::arel_leaky) return true;
    // The families of the whole language whose conditions the iteration
    // linearises.
    if (e.kind == Kind::ls_mres || e.kind == Kind::arel_resist || e.kind == Kind::arel_mres ||
        e.kind == Kind::varel_resist || e.kind == Kind::varel_leaky || e.kind == Kind::well_maq ||
        e.kind == Kind::density_point || e.kind == Kind::crack || e.kind == Kind::leaky_wall ||
        e.kind == Kind::droot_drain || (e.kind == Kind::curvi_string && e.sub >= 6) || e.kind == Kind::varel_mres ||
        e.kind == Kind::varel_storage)
      return true;
  }
  return false;
}

void remake_boundary_probes(Case& c) {
  Rng rng(c.seed ^ 0x5bd1e995ULL);
  c.bprobes.clear();
  boundary_probes(c, rng);
}

void finish(Case& c, Rng& rng) {
  History h = replay(c.initial, c.ops);
  c.history = h.steps;
  c.final_model = h.final_model;
  c.probe_models = h.probe_models;
  c.probe_points = h.probe_points;
  const Model& m = c.final_model;
  c.nonlinear = c.nonlinear || model_is_nonlinear(m);
  c.storage =
      std::any_of(m.elements.begin(), m.elements.end(), [](const Element& e) { return e.kind == Kind::varel_storage; });
  // Heads and discharges away from elements, in every layer.
  for (int l = 1; l <= m.layers; ++l)
    for (int n = 0, tries = 0; n < 4 && tries < 200; ++tries) {
      const Pt p = cm(Pt{rng.range(-m.extent, m.extent), rng.range(-m.extent, m.extent)});
      if (nearest_element(m, p) < 10.0) continue;
      c.probes.push_back(Probe{l, p});
      ++n;
    }
  boundary_probes(c, rng);
  find_polygons(c, rng);
  if (m.user) {
    node_probes(c);
    nested_polygons(c);
    far_field_probes(c, rng);
  }
  // Superblock probes: near the box corners (3 m beyond them) and in the
  // boxes, away from elements.
  const double side = (c.sb_window[2] - c.sb_window[0]) / c.sb_boxes;
  const double keep = c.dense ? 1.0 : 10.0;
  for (int tries = 0; tries < 400 && c.sb_probes.size() < 12; ++tries) {
    Pt p;
    if (rng.chance(0.6)) {
      const int i = 1 + rng.pick(c.sb_boxes - 1 > 0 ? c.sb_boxes - 1 : 1), j = 1 + rng.pick(c.sb_boxes - 1 > 0 ? c.sb_boxes - 1 : 1);
      p = Pt{c.sb_window[0] + i * side + (rng.chance(0.5) ? 3.0 : -3.0),
             c.sb_window[1] + j * side + (rng.chance(0.5) ? 3.0 : -3.0)};
    } else {
      p = cm(Pt{rng.range(-m.extent, m.extent), rng.range(-m.extent, m.extent)});
    }
    if (nearest_element(m, p) < keep) continue;
    c.sb_probes.push_back(Probe{1 + rng.pick(m.layers), p});
  }
  step_probes(c);
}

// The dense model of the superblock fringe: 10 by 10 boxes of 100 m,
// each with 10 wells, 10 short line-sinks and 10 small area elements of
// given strength spread over it, and probes a few metres beyond the box
// corners.
Case dense_case(uint64_t seed, Rng& rng) {
  Case c;
  c.seed = seed;
  c.dense = true;
  Model& m = c.initial;
  m.extent = 500.0;
  if (rng.chance(0.5)) m.origin = Pt{std::round(500000.0 + rng.range(-3000, 3000)), std::round(6000000.0 + rng.range(-3000, 3000))};
  m.layers = 1;
  m.layer[0] = Layer{10.0, 20.0, 0.0};
  m.unif_q = 0.0;
  m.ref_point = Pt{-1500.0, 0.0};
  m.ref_head[0] = 40.0;
  c.sb_boxes = 10;
  c.sb_window = {-m.extent, -m.extent, m.extent, m.extent};
  if (rng.chance(0.3)) c.sb_terms = 10;
  const int per_box = 10;
  for (int bx = 0; bx < 10; ++bx)
    for (int by = 0; by < 10; ++by)
      for (int k = 0; k < per_box; ++k) {
        const double x0 = -m.extent + bx * 100.0, y0 = -m.extent + by * 100.0;
        auto spot = [&]() { return cm(Pt{x0 + rng.range(27, 73), y0 + rng.range(27, 73)}); };
        Element w;
        w.id = m.next_id++;
        w.kind = Kind::well_given;
        w.pts = {spot()};
        w.values = {std::stod(fmt_num(rng.range(-20, 50))), 0.01};
        m.elements.push_back(w);
        Element l;
        l.id = m.next_id++;
        l.kind = Kind::ls_given;
        const Pt a = spot();
        l.pts = {a, cm(Pt{a.x + rng.range(-0.5, 0.5), a.y + rng.range(0.5, 1.0)})};
        l.values = {std::stod(fmt_num(rng.range(-0.5, 1.0)))};
        m.elements.push_back(l);
        Element r;
        r.id = m.next_id++;
        r.kind = Kind::arel_given;
        const Pt b = spot();
        r.pts = {Pt{std::round(b.x), std::round(b.y)}, Pt{std::round(b.x) + 1, std::round(b.y)}, Pt{std::round(b.x) + 1, std::round(b.y) + 1}, Pt{std::round(b.x), std::round(b.y) + 1}};
        r.values = {std::stod(fmt_num(rng.range(-0.01, 0.01)))};
        m.elements.push_back(r);
      }
  if (rng.chance(0.5)) {
    Op op;
    op.type = Op::solve;
    c.ops.push_back(op);
  }
  finish(c, rng);
  // Only the corner probes.
  std::vector<Probe> corners;
  for (int i = 1; i < 10; ++i)
    for (int j = 1; j < 10; ++j) {
      if (rng.uniform() > 0.25) continue;
      const Pt p{c.sb_window[0] + i * 100.0 + 3.0 * (rng.chance(0.5) ? 1 : -1),
                 c.sb_window[1] + j * 100.0 + 3.0 * (rng.chance(0.5) ? 1 : -1)};
      if (nearest_element(c.final_model, p) < 1.0) continue;
      corners.push_back(Probe{1, p});
    }
  c.sb_probes = corners;
  return c;
}

// ---------------------------------------------------------------------------
// Lines.
// ---------------------------------------------------------------------------

std::vector<std::string> solve_lines(const Case& c) {
  if (c.nonlinear) return {"SOLV", "ITER 0.001 30"};
  return {"SOLV"};
}

std::vector<std::string> probe_lines(const Case& c, const std::vector<Probe>& probes) {
  const Model& m = c.final_model;
  std::vector<std::string> out = {"CHEC"};
  for (const Probe& p : probes) {
    out.push_back("LAYE " + std::to_string(p.layer));
    out.push_back("HEAD " + xy(m, p.p));
    out.push_back("DISC " + xy(m, p.p));
  }
  out.push_back("LAYE 1");
  out.push_back("RETU");
  return out;
}

std::vector<std::string> boundary_lines(const Case& c) {
  const Model& m = c.final_model;
  std::vector<std::string> out = {"CHEC"};
  // Coordinates with more digits than centimetres: the points straddle
  // a side, or lie on a well's radius.
  auto fine = [&](Pt p) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.4f %.4f", m.origin.x + p.x, m.origin.y + p.y);
    return std::string(buf);
  };
  for (const BoundaryProbe& b : c.bprobes) {
    out.push_back("LAYE " + std::to_string(b.layer));
    if (b.type == BoundaryProbe::head_at) {
      out.push_back("HEAD " + fine(b.p));
      out.push_back("HEAD " + fine(Pt{b.p.x + b.offset, b.p.y}));
      continue;
    }
    const Pt p1{b.p.x + b.offset * b.normal.x, b.p.y + b.offset * b.normal.y};
    const Pt p2{b.p.x - b.offset * b.normal.x, b.p.y - b.offset * b.normal.y};
    out.push_back("HEAD " + fine(p1));
    out.push_back("HEAD " + fine(p2));
    out.push_back("DISC " + fine(p1));
    out.push_back("DISC " + fine(p2));
    // A zone side: the discharge again twice as far out on either side,
    // from which the normal discharge's difference at the side itself is
    // drawn (invariant 1).
    if (b.type == BoundaryProbe::zone_side) {
      out.push_back("DISC " + fine(Pt{b.p.x + 2.0 * b.offset * b.normal.x, b.p.y + 2.0 * b.offset * b.normal.y}));
      out.push_back("DISC " + fine(Pt{b.p.x - 2.0 * b.offset * b.normal.x, b.p.y - 2.0 * b.offset * b.normal.y}));
    }
    // An impermeable curvilinear wall: the discharge beside it at points
    // along the element, the scale of what it may pass (invariant 1).
    for (size_t j = 0; j < b.along.size(); ++j) {
      const Pt s = b.along[j], n = b.along_normal[j];
      out.push_back("DISC " + fine(Pt{s.x + b.offset * n.x, s.y + b.offset * n.y}));
      out.push_back("DISC " + fine(Pt{s.x - b.offset * n.x, s.y - b.offset * n.y}));
    }
  }
  out.push_back("LAYE 1");
  out.push_back("RETU");
  return out;
}

std::vector<std::string> flux_lines(const Case& c) {
  const Model& m = c.final_model;
  std::vector<std::string> out = {"CHEC"};
  for (const FluxPolygon& f : c.polygons) {
    out.push_back("LAYE " + std::to_string(f.layer));
    for (size_t i = 0; i < f.corners.size(); ++i)
      out.push_back("NDIS " + xy(m, f.corners[i]) + " " + xy(m, f.corners[(i + 1) % f.corners.size()]) + " 1e-6 14");
    // The discharge at the corners bounds what NDIS's sideways shift of
    // its interior points adds.
    for (const Pt& p : f.corners) out.push_back("DISC " + xy(m, p));
    // Every side again in two halves: NDIS stops when two of its
    // estimates agree, which they can do by chance far from the value:
    // where the discharge along the side jumps (across a zone side), and
    // where an element beside the side makes the coarse estimates of 2 and
    // 4 intervals miss its bump alike (a side of 385 m 41 m off a leaky
    // area element: 858.295 after 2 passes with a change of 9e-7, 857.159
    // converged).  The halves stop at other passes, and the two results
    // differ by about the error.
    for (size_t i = 0; i < f.corners.size(); ++i) {
      const Pt a = f.corners[i], b = f.corners[(i + 1) % f.corners.size()];
      const Pt mid{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
      out.push_back("NDIS " + xy(m, a) + " " + xy(m, mid) + " 1e-6 14");
      out.push_back("NDIS " + xy(m, mid) + " " + xy(m, b) + " 1e-6 14");
    }
  }
  out.push_back("LAYE 1");
  out.push_back("RETU");
  return out;
}

// Invariant 8: eight points along the normal of each place, 0.5, 1.5, 2.5
// and 3.5 cm either side, their heads and discharges; `superblock` the
// places asked with the superblocks on.  The three centimetres beside the
// place on either side show the field's rounding noise there.
std::vector<std::string> step_lines(const Case& c, bool superblock) {
  const Model& m = c.final_model;
  std::vector<std::string> out = {"CHEC"};
  for (const Case::StepProbe& s : c.steps) {
    if (s.superblock != superblock) continue;
    out.push_back("LAYE " + std::to_string(s.layer));
    for (const double d : {-0.035, -0.025, -0.015, -0.005, 0.005, 0.015, 0.025, 0.035}) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "%.4f %.4f", m.origin.x + s.p.x + d * s.normal.x, m.origin.y + s.p.y + d * s.normal.y);
      out.push_back(std::string("HEAD ") + buf);
      out.push_back(std::string("DISC ") + buf);
    }
  }
  out.push_back("LAYE 1");
  out.push_back("RETU");
  return out;
}

// Invariant 9: the potential 2 and 4 m either side of each point along x
// and y, and the discharge at it.
std::vector<std::string> gradient_lines(const Case& c) {
  const Model& m = c.final_model;
  std::vector<std::string> out = {"CHEC"};
  for (const Probe& p : c.gradient_probes) {
    out.push_back("LAYE " + std::to_string(p.layer));
    out.push_back("DISC " + xy(m, p.p));
    for (const double d : {2.0, 4.0})
      for (const Pt u : {Pt{1, 0}, Pt{0, 1}}) {
        out.push_back("OMEG " + xy(m, Pt{p.p.x + d * u.x, p.p.y + d * u.y}));
        out.push_back("OMEG " + xy(m, Pt{p.p.x - d * u.x, p.p.y - d * u.y}));
      }
  }
  out.push_back("LAYE 1");
  out.push_back("RETU");
  return out;
}

// Invariant 11: each segment's NDIS and the potential at its ends.
std::vector<std::string> segment_lines(const Case& c) {
  const Model& m = c.final_model;
  std::vector<std::string> out = {"CHEC"};
  for (const Case::FluxSegment& s : c.segments) {
    out.push_back("LAYE " + std::to_string(s.layer));
    out.push_back("NDIS " + xy(m, s.a) + " " + xy(m, s.b) + " 1e-6 14");
    out.push_back("OMEG " + xy(m, s.a));
    out.push_back("OMEG " + xy(m, s.b));
  }
  out.push_back("LAYE 1");
  out.push_back("RETU");
  return out;
}

// Invariant 16: the head at each node, and one and two centimetres east,
// west, north and south of it.
std::vector<std::string> node_lines(const Case& c) {
  if (c.nodes.empty()) return {};
  const Model& m = c.final_model;
  std::vector<std::string> out = {"CHEC"};
  for (const Case::NodeProbe& n : c.nodes) {
    out.push_back("LAYE " + std::to_string(n.layer));
    for (const Pt d : {Pt{0, 0}, Pt{0.01, 0}, Pt{0.02, 0}, Pt{-0.01, 0}, Pt{-0.02, 0}, Pt{0, 0.01}, Pt{0, 0.02},
                       Pt{0, -0.01}, Pt{0, -0.02}}) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "HEAD %.4f %.4f", m.origin.x + n.p.x + d.x, m.origin.y + n.p.y + d.y);
      out.push_back(buf);
    }
  }
  out.push_back("LAYE 1");
  out.push_back("RETU");
  return out;
}

// The point beside the model where invariant 17 moves a far reference
// point to, 2.5 times the extent out across the uniform flow, where the
// heads are those about the model (and so their print).
Pt near_reference(const Model& m) {
  const double a = m.unif_angle * 3.14159265358979323846 / 180.0;
  return cm(Pt{-2.5 * m.extent * std::sin(a), 2.5 * m.extent * std::cos(a)});
}

bool far_reference(const Model& m) { return m.user && std::hypot(m.ref_point.x, m.ref_point.y) > 1e4; }

// Invariant 17: the head in each layer at the point beside the model that
// a far reference point is moved to.
std::vector<std::string> reference_lines(const Case& c) {
  const Model& m = c.final_model;
  if (!far_reference(m)) return {};
  std::vector<std::string> out = {"CHEC"};
  for (int l = 1; l <= m.layers; ++l) {
    out.push_back("LAYE " + std::to_string(l));
    out.push_back("HEAD " + xy(m, near_reference(m)));
  }
  out.push_back("LAYE 1");
  out.push_back("RETU");
  return out;
}

// Invariant 17: the head and the discharge on each circle and at the far
// points, and the flux through the square's sides.
std::vector<std::string> far_lines(const Case& c) {
  if (c.far_fields.empty()) return {};
  const Model& m = c.final_model;
  std::vector<std::string> out = {"CHEC"};
  for (const Case::FarField& f : c.far_fields) {
    out.push_back("LAYE " + std::to_string(f.layer));
    for (const Pt& p : f.circle) out.insert(out.end(), {"HEAD " + xy(m, p), "DISC " + xy(m, p)});
    for (const Pt& p : f.far) out.insert(out.end(), {"HEAD " + xy(m, p), "DISC " + xy(m, p)});
    for (size_t i = 0; i < f.square.size(); ++i)
      out.push_back("NDIS " + xy(m, f.square[i]) + " " + xy(m, f.square[(i + 1) % f.square.size()]) + " 1e-6 14");
  }
  out.push_back("LAYE 1");
  out.push_back("RETU");
  return out;
}

int layer_of(const Model& m, double z) {
  for (int l = 1; l <= m.layers; ++l)
    if (z >= m.layer[l - 1].base) return l;
  return m.layers;
}

// Invariant 13: pathlines from each point, forward or backward in time,
// for its time, inside the model's extent.  TRAC clamps its elevation to
// the TRACE layer's base and saturated top, so a pathline traced back from
// a forward one's end starts in the layer of that end's elevation (the
// forward one may have passed into a lower layer); the layer is set back
// to 1, the layer the commands after the traces take as current.
std::vector<std::string> trace_lines(const Model& m, const std::vector<Case::TraceProbe>& traces, bool backward,
                                     double largest_step) {
  std::vector<std::string> out;
  for (const Case::TraceProbe& t : traces) {
    const int layer = backward ? layer_of(m, t.z) : 1;
    out.insert(out.end(), {"TRAC", "CURS OFF",
                           "WIND " + xy(m, Pt{-1.5 * m.extent, -1.5 * m.extent}) + " " + xy(m, Pt{1.5 * m.extent, 1.5 * m.extent}),
                           "SET"});
    if (largest_step > 0.0) out.push_back("MAXS " + fmt_num(largest_step));
    out.insert(out.end(), {backward ? "BACK ON" : "BACK OFF", "TERM TIME " + fmt_num(t.time), "RETU"});
    if (layer != 1) out.push_back("LAYE " + std::to_string(layer));
    out.push_back("STAR");
    char buf[160];
    // A trace back starts at a pathline's end as the core printed it (seven
    // digits): rounded to the centimetre, a pathline of 0.1 m near a
    // stagnation point started back 6.6 mm off its end and came back as far
    // from its start, past the trace's accuracy over its length.
    const double x = m.origin.x + t.p.x, y = m.origin.y + t.p.y;
    auto decimals = [backward](double v) {
      if (!backward || !(std::fabs(v) > 0.0)) return 2;
      return std::clamp(6 - static_cast<int>(std::floor(std::log10(std::fabs(v)))), 2, 9);
    };
    std::snprintf(buf, sizeof buf, "%.*f %.*f TRAC %s", decimals(x), x, decimals(y), y, fmt_num(t.z).c_str());
    out.push_back(buf);
    if (layer != 1) out.push_back("LAYE 1");
    out.push_back("RETU");
  }
  return out;
}

std::vector<std::string> superblock_lines(const Case& c) {
  const Model& m = c.final_model;
  std::vector<std::string> out = {"SUPE", "BWIN " + xy(m, Pt{c.sb_window[0], c.sb_window[1]}) + " " +
                                              xy(m, Pt{c.sb_window[2], c.sb_window[3]}),
                                  "XBOX " + std::to_string(c.sb_boxes)};
  // The terms of the series always set: the history may have set others.
  out.push_back("TERM " + std::to_string(c.sb_terms > 0 ? c.sb_terms : 20));
  out.push_back("ON");
  out.push_back("RETU");
  out.push_back("BOXS");
  for (const std::string& s : probe_lines(c, c.sb_probes)) out.push_back(s);
  out.push_back("SUPE");
  out.push_back("OFF");
  out.push_back("RETU");
  for (const std::string& s : probe_lines(c, c.sb_probes)) out.push_back(s);
  return out;
}

}  // namespace modelgen
