// The random case of a seed: aquifer, elements placed across and near one
// another and near the superblock boxes, a history, and the probes.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "history.h"

namespace modelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

Pt cm(Pt p) { return Pt{round_cm(p.x), round_cm(p.y)}; }

// From this seed on, a model of several layers may stack elements: a copy
// of a zone, a wall or another line or area element in another layer at
// the same place (a wall through two layers, one zone polygon in both),
// drawn from a generator of its own.  The seeds below give the models they
// always gave, so that the notes on the CI set's seeds hold.
constexpr uint64_t kStackedSeedsFrom = 1000000;

struct Gen {
  Rng rng;
  Rng stack;
  bool stacking;
  // Models of seeds from 2,000,000 on also hold curvilinear walls
  // (kCurviSeedsFrom, model.h), drawn among the families, more often than
  // the others, and put across the zone sides of their layer: square, at
  // an angle, at a shallow angle, with a node on or near the side, or an
  // arc along a side that dips under it and comes back; and zones are
  // made as narrow strips across them, so that sides cross one element
  // twice.  The seeds below draw among the families before them.
  bool curvi;
  bool corners;  // kCurviCornerSeedsFrom
  bool line_ends;  // kLineEndSeedsFrom
  bool whole;      // kWholeSeedsFrom
  bool wide;       // kWideSeedsFrom
  bool user;       // kUserSeedsFrom
  Case c;
  // The line-sinks of a river that element() made beside the one it
  // returns (user seeds), to be entered with it.
  std::vector<Element> group;
  // The time steps of the storage varels (NSTE) and their length (TSTE),
  // fixed by the first one: every storage varel holds values for steps 0
  // to storage_steps, and the history's time steps keep to that number.
  int storage_steps = 0;
  double storage_step_length = 0.0;
  // A linear model (user seeds with a far field): no family whose
  // condition iterates; a mapped aquifer: none but the zones, and no
  // curvilinear strings.
  bool linear = false, mapped = false;
  explicit Gen(uint64_t seed)
      : rng(seed),
        stack(seed ^ 0x5ac4edb10c5ULL),
        stacking(seed >= kStackedSeedsFrom),
        curvi(seed >= kCurviSeedsFrom),
        corners(seed >= kCurviCornerSeedsFrom),
        line_ends(seed >= kLineEndSeedsFrom),
        whole(seed >= kWholeSeedsFrom),
        wide(seed >= kWideSeedsFrom),
        user(seed >= kUserSeedsFrom) {
    c.seed = seed;
    c.initial.whole = whole;
    c.initial.wide = wide;
    c.initial.solve_lines = seed >= kSolveLinesSeedsFrom;
    c.initial.user = user;
  }

  // The number of families drawn among.
  int families() const {
    return static_cast<int>(whole ? Kind::kind_count : curvi ? Kind::well_transient : Kind::curvi_wall);
  }

  // A copy of an element of the model in another layer, at the same place,
  // its heads and conductivity those of its new layer; false when there is
  // none to copy or the copy does not fit there.
  bool stacked_copy(const Model& m, Element& e) {
    std::vector<const Element*> from;
    for (const Element& o : m.elements)
      if (o.kind == Kind::zone || o.kind == Kind::wall || o.kind == Kind::drain || o.kind == Kind::ls_head ||
          o.kind == Kind::ls_given || o.kind == Kind::ls_resistance || o.kind == Kind::arel_given ||
          o.kind == Kind::varel_given || o.kind == Kind::curvi_wall)
        from.push_back(&o);
    if (from.empty()) return false;
    const Element& o = *from[stack.pick(static_cast<int>(from.size()))];
    e = o;
    e.id = m.next_id;
    // A copy alone, built against nothing in its layer.
    e.joint = e.river = 0;
    if (e.kind == Kind::zone) e.sub = 0;
    e.layer = 1 + (o.layer + stack.pick(m.layers - 1)) % m.layers;
    const double head = m.ref_head[e.layer - 1] + stack.range(-3.0, 3.0);
    if (e.kind == Kind::zone) e.values[0] = m.layer[e.layer - 1].k * o.values[0] / m.layer[o.layer - 1].k;
    if (e.kind == Kind::drain || e.kind == Kind::ls_head) e.values[0] = head;
    if (e.kind == Kind::ls_resistance) e.values[1] = head;
    for (double& v : e.values) v = std::stod(fmt_num(v));
    if (is_polygon_kind(e.kind)) {
      e.key = "K";
      if (overlaps(m, e.pts, e.layer, e.kind)) return false;
    }
    for (const Element& other : m.elements) {
      if (other.layer != e.layer) continue;
      for (const Pt& a : other.pts)
        for (const Pt& b : e.pts)
          if (dist(a, b) < 1.0) return false;
    }
    return true;
  }

  double E() const { return c.initial.extent; }

  // A point where a new element goes: anywhere, across or near a wall or
  // a zone side, or near a superblock box border or corner.
  Pt place(const Model& m) {
    const int how = rng.pick(10);
    std::vector<const Element*> sides;
    for (const Element& e : m.elements)
      if (e.kind == Kind::zone || e.kind == Kind::wall || e.kind == Kind::arel_given || e.kind == Kind::curvi_wall)
        sides.push_back(&e);
    if (how < 3 && !sides.empty()) {
      const Element& e = *sides[rng.pick(static_cast<int>(sides.size()))];
      const bool wall = e.kind == Kind::wall || e.kind == Kind::curvi_wall;
      const std::vector<Pt> pts = wall ? e.pts : corners_of(e);
      const size_t n = pts.size();
      const size_t i = static_cast<size_t>(rng.pick(static_cast<int>(wall ? n - 1 : n)));
      const Pt a = pts[i], b = pts[(i + 1) % n];
      // On the side, at a vertex, or a little off; on a double-root wall's
      // control point now and then (from kLineEndSeedsFrom on).
      double t = rng.chance(0.2) ? 0.0 : rng.uniform();
      const double len = dist(a, b);
      double off = rng.chance(0.3) ? 0.0 : rng.range(-20.0, 20.0);
      if (line_ends && e.kind == Kind::wall && rng.chance(0.3)) {
        const int points = static_cast<int>(e.values[0]);
        t = static_cast<double>(1 + rng.pick(points)) / points;
        off = 0.0;
      }
      return cm(Pt{a.x + t * (b.x - a.x) - off * (b.y - a.y) / len, a.y + t * (b.y - a.y) + off * (b.x - a.x) / len});
    }
    if (how < 5 && !c.sb_window.empty()) {
      const double side = (c.sb_window[2] - c.sb_window[0]) / c.sb_boxes;
      const int i = rng.pick(c.sb_boxes + 1), j = rng.pick(c.sb_boxes + 1);
      Pt p{c.sb_window[0] + i * side, c.sb_window[1] + j * side};
      if (rng.chance(0.5)) {
        p.x += rng.range(-5.0, 5.0);
        p.y += rng.range(-5.0, 5.0);
      } else {
        p.x += rng.range(-3.0, 3.0);
        p.y += rng.range(0.0, side);
      }
      return cm(p);
    }
    return cm(Pt{rng.range(-0.8 * E(), 0.8 * E()), rng.range(-0.8 * E(), 0.8 * E())});
  }

  std::vector<Pt> quad(Pt centre, double size) {
    const double a = rng.range(0.0, 2 * kPi);
    std::vector<Pt> q;
    for (int k = 0; k < 4; ++k) {
      const double ang = a + k * kPi / 2 + rng.range(-0.25, 0.25);
      const double r = size * rng.range(0.6, 1.0);
      // Whole metres: an area element's line of eight map coordinates
      // stays within the 80 columns a line is read in.
      q.push_back(Pt{std::round(centre.x + r * std::cos(ang)), std::round(centre.y + r * std::sin(ang))});
    }
    return q;
  }

  // A polygon must not overlap another of the same layer that shares its
  // table (area elements of either kind, varels and well-area elements
  // share one) or is a zone, as the models users build keep them apart.
  // `except`: the elements it may lie on (a zone it shares a side with or
  // lies in, the zone a recharge lies over, the aquitard data a varel lies
  // in).
  bool overlaps(const Model& m, const std::vector<Pt>& q, int layer, Kind kind, const std::vector<int>& except = {}) {
    for (const Element& e : m.elements) {
      if (!is_polygon_kind(e.kind) || e.layer != layer) continue;
      if (std::find(except.begin(), except.end(), e.id) != except.end()) continue;
      const bool same_table = (e.kind == kind) || (is_area(e.kind) && is_area(kind));
      if (!same_table && !(e.kind == Kind::zone || kind == Kind::zone)) continue;
      const std::vector<Pt> p = corners_of(e);
      for (size_t i = 0; i < q.size(); ++i) {
        if (inside_polygon(q[i], p)) return true;
        for (size_t j = 0; j < p.size(); ++j) {
          if (segments_cross(q[i], q[(i + 1) % q.size()], p[j], p[(j + 1) % p.size()])) return true;
          if (dist_segment(p[j], q[i], q[(i + 1) % q.size()]) < 2.0) return true;
        }
      }
      for (const Pt& v : p)
        if (inside_polygon(v, q)) return true;
    }
    return false;
  }
  static bool is_area(Kind k) { return k == Kind::arel_given || k == Kind::arel_leaky || k == Kind::varel_given || k == Kind::warel; }

  double head_near(const Model& m, int layer) { return m.ref_head[layer - 1] + rng.range(-3.0, 3.0); }

  // ---------------------------------------------------------------------
  // The models as users build them (kUserSeedsFrom).
  // ---------------------------------------------------------------------

  static Pt centroid(const std::vector<Pt>& q) {
    Pt c{0, 0};
    for (const Pt& p : q) c = Pt{c.x + p.x / q.size(), c.y + p.y / q.size()};
    return c;
  }
  static double inner_radius(Pt c, const std::vector<Pt>& q) {
    double r = 1e300;
    for (size_t j = 0; j < q.size(); ++j) r = std::min(r, dist_segment(c, q[j], q[(j + 1) % q.size()]));
    return r;
  }
  static double outline_distance(Pt p, const std::vector<Pt>& q) { return inner_radius(p, q); }
  static Pt whole_metres(Pt p) { return Pt{std::round(p.x), std::round(p.y)}; }
  static const Element* by_id(const Model& m, int id) {
    for (const Element& e : m.elements)
      if (e.id == id) return &e;
    return nullptr;
  }
  // The zones of a layer that `ok` takes.
  template <typename Ok>
  std::vector<const Element*> zones_of(const Model& m, int layer, Ok ok) {
    std::vector<const Element*> v;
    for (const Element& e : m.elements)
      if (e.kind == Kind::zone && e.layer == layer && ok(e)) v.push_back(&e);
    return v;
  }
  template <typename T>
  const T* any_of_list(const std::vector<const T*>& v) {
    return v.empty() ? nullptr : v[static_cast<size_t>(rng.pick(static_cast<int>(v.size())))];
  }
  // The zones a zone lies in, from its own outer zone outwards.
  static std::vector<int> outer_zones(const Model& m, const Element& z) {
    std::vector<int> ids;
    for (const Element* e = &z; e && e->sub == 2 && e->joint != 0;) {
      ids.push_back(e->joint);
      e = by_id(m, e->joint);
    }
    return ids;
  }

  // A zone sharing a side of a zone of its layer that lies in no other
  // (the whole side, or from kUserSeedsFrom on now and then a part of it
  // between points on it, a T where the zones meet), on the side's
  // outside: its other two corners at a depth of 0.4 to 1.2 of the side.
  // The part's ends are points of the side on the centimetre grid, so that
  // they lie on it exactly.
  bool shared_zone(const Model& m, Element& e) {
    const Element* z = any_of_list(zones_of(m, e.layer, [](const Element& o) { return o.sub != 2; }));
    if (!z) return false;
    const std::vector<Pt> q = corners_of(*z);
    const size_t n = q.size(), j = static_cast<size_t>(rng.pick(static_cast<int>(n)));
    const Pt a = q[j], b = q[(j + 1) % n];
    const double len = dist(a, b);
    if (len < 20.0) return false;
    const Pt u{(b.x - a.x) / len, (b.y - a.y) / len}, out{u.y, -u.x};
    Pt s1 = a, s2 = b;
    const long long dx = std::llround(100.0 * (b.x - a.x)), dy = std::llround(100.0 * (b.y - a.y));
    long long g = std::gcd(std::llabs(dx), std::llabs(dy));
    if (g >= 8 && rng.chance(0.3)) {
      const long long k1 = 1 + static_cast<long long>(rng.pick(static_cast<int>(g / 2))),
                      span = g / 4 + rng.pick(static_cast<int>(g / 2));
      const long long k2 = std::min(g - 1, k1 + std::max<long long>(1, span));
      s1 = Pt{(std::llround(100.0 * a.x) + k1 * (dx / g)) / 100.0, (std::llround(100.0 * a.y) + k1 * (dy / g)) / 100.0};
      s2 = Pt{(std::llround(100.0 * a.x) + k2 * (dx / g)) / 100.0, (std::llround(100.0 * a.y) + k2 * (dy / g)) / 100.0};
    }
    const double side = dist(s1, s2);
    if (side < 10.0) return false;
    const double depth = rng.range(0.4, 1.2) * side;
    const Pt a2 = whole_metres(Pt{s1.x + depth * out.x + rng.range(-0.2, 0.2) * side * u.x,
                                  s1.y + depth * out.y + rng.range(-0.2, 0.2) * side * u.y});
    const Pt b2 = whole_metres(Pt{s2.x + depth * out.x + rng.range(-0.2, 0.2) * side * u.x,
                                  s2.y + depth * out.y + rng.range(-0.2, 0.2) * side * u.y});
    const std::vector<Pt> poly = {s2, s1, a2, b2};
    if (polygon_area(poly) <= 0.0 || segments_cross(s1, a2, b2, s2)) return false;
    // Clear of the zone it shares the side with, but for that side: the
    // new sides part from the zone's sides at an angle (no sliver).
    for (size_t k = 1; k < 4; ++k) {
      const Pt p0 = poly[k], p1 = poly[(k + 1) % 4];
      for (int t = 0; t <= 40; ++t) {
        const Pt p{p0.x + t / 40.0 * (p1.x - p0.x), p0.y + t / 40.0 * (p1.y - p0.y)};
        const double from = std::min(dist(p, s1), dist(p, s2));
        if (from < 2.0) continue;
        if (inside_polygon(p, q)) return false;
        for (size_t i = 0; i < n; ++i)
          if (i != j && dist_segment(p, q[i], q[(i + 1) % n]) < std::max(2.0, 0.3 * from)) return false;
      }
    }
    for (const Pt& v : q)
      if (dist(v, s1) > 1e-6 && dist(v, s2) > 1e-6 && (inside_polygon(v, poly) || outline_distance(v, poly) < 2.0))
        return false;
    if (overlaps(m, poly, e.layer, Kind::zone, {z->id})) return false;
    e.pts = poly;
    e.sub = 1;
    e.joint = z->id;
    return true;
  }

  // A zone inside a zone of its layer, its corners 5 m or more inside.
  bool nested_zone(const Model& m, Element& e) {
    const Element* z = any_of_list(zones_of(m, e.layer, [](const Element&) { return true; }));
    if (!z) return false;
    const std::vector<Pt> q = corners_of(*z);
    const Pt c = centroid(q);
    const double r = inner_radius(c, q);
    if (!inside_polygon(c, q) || r < 25.0) return false;
    std::vector<Pt> inner =
        quad(Pt{c.x + rng.range(-0.3, 0.3) * r, c.y + rng.range(-0.3, 0.3) * r}, rng.range(0.3, 0.6) * r);
    if (polygon_area(inner) < 0) std::reverse(inner.begin(), inner.end());
    for (const Pt& v : inner)
      if (!inside_polygon(v, q) || outline_distance(v, q) < 5.0) return false;
    std::vector<int> except = outer_zones(m, *z);
    except.push_back(z->id);
    if (overlaps(m, inner, e.layer, Kind::zone, except)) return false;
    e.pts = inner;
    e.sub = 2;
    e.joint = z->id;
    return true;
  }

  // A zone of 20 to 50 nodes: the outline of a lake or a valley fill,
  // star-shaped about its centre, to the centimetre.
  std::vector<Pt> lake(Pt p, double r) {
    const int n = 20 + rng.pick(31);
    const double f1 = rng.range(0, 2 * kPi), f2 = rng.range(0, 2 * kPi), a2 = rng.range(0.05, 0.25),
                 a3 = rng.range(0.0, 0.12);
    std::vector<Pt> q;
    for (int i = 0; i < n; ++i) {
      const double t = 2 * kPi * (i + rng.range(-0.3, 0.3)) / n;
      const double rr = r * (1.0 + a2 * std::sin(2 * t + f1) + a3 * std::sin(3 * t + f2) + rng.range(-0.05, 0.05));
      q.push_back(cm(Pt{p.x + rr * std::cos(t), p.y + rr * std::sin(t)}));
    }
    return q;
  }

  // A recharge area element over a zone of its layer: inside the zone, or
  // across one of its sides.
  bool recharge_over_zone(const Model& m, Element& e) {
    const Element* z = any_of_list(zones_of(m, e.layer, [](const Element&) { return true; }));
    if (!z) return false;
    const std::vector<Pt> q = corners_of(*z);
    std::vector<Pt> area;
    if (rng.chance(0.5)) {
      const Pt c = centroid(q);
      const double r = inner_radius(c, q);
      if (!inside_polygon(c, q) || r < 15.0) return false;
      area = quad(c, rng.range(0.3, 0.7) * r);
      if (polygon_area(area) < 0) std::reverse(area.begin(), area.end());
      for (const Pt& v : area)
        if (!inside_polygon(v, q) || outline_distance(v, q) < 2.0) return false;
    } else {
      const size_t j = static_cast<size_t>(rng.pick(static_cast<int>(q.size())));
      const Pt a = q[j], b = q[(j + 1) % q.size()];
      const double t = rng.range(0.3, 0.7);
      area = quad(Pt{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}, rng.range(10.0, std::max(11.0, 0.3 * dist(a, b))));
      if (polygon_area(area) < 0) std::reverse(area.begin(), area.end());
      int in = 0;
      for (const Pt& v : area) {
        in += inside_polygon(v, q) ? 1 : 0;
        if (outline_distance(v, q) < 2.0) return false;
      }
      for (const Pt& v : q)
        if (inside_polygon(v, area) || outline_distance(v, area) < 2.0) return false;
      if (in == 0 || in == 4) return false;
    }
    if (overlaps(m, area, e.layer, Kind::arel_given, {z->id})) return false;
    e.pts = area;
    e.joint = z->id;
    return true;
  }

  // An impermeable wall ending on a corner of a zone of its layer, out of
  // the zone or into it, 20 degrees or more from the zone's sides there.
  bool wall_on_corner(const Model& m, Element& e) {
    const Element* z = any_of_list(zones_of(m, e.layer, [](const Element&) { return true; }));
    if (!z) return false;
    const std::vector<Pt> q = corners_of(*z);
    const size_t n = q.size(), j = static_cast<size_t>(rng.pick(static_cast<int>(n)));
    const Pt v = q[j], prev = q[(j + n - 1) % n], next = q[(j + 1) % n];
    const double lp = dist(prev, v), ln = dist(next, v);
    Pt bis{(prev.x - v.x) / lp + (next.x - v.x) / ln, (prev.y - v.y) / lp + (next.y - v.y) / ln};
    const double lb = std::hypot(bis.x, bis.y);
    if (lb < 1e-3) return false;
    bis = Pt{bis.x / lb, bis.y / lb};
    if (!inside_polygon(Pt{v.x + 0.5 * bis.x, v.y + 0.5 * bis.y}, q)) bis = Pt{-bis.x, -bis.y};
    const bool inward = rng.chance(0.4);
    const double turn = rng.range(-0.4, 0.4);
    const Pt d0 = inward ? bis : Pt{-bis.x, -bis.y};
    const Pt d{d0.x * std::cos(turn) - d0.y * std::sin(turn), d0.x * std::sin(turn) + d0.y * std::cos(turn)};
    const double len = inward ? rng.range(0.2, 0.6) * inner_radius(centroid(q), q) : rng.range(30, 250);
    if (len < 10.0) return false;
    const Pt w = cm(Pt{v.x + len * d.x, v.y + len * d.y});
    for (int t = 1; t <= 40; ++t) {
      const Pt p{v.x + t / 40.0 * (w.x - v.x), v.y + t / 40.0 * (w.y - v.y)};
      const double from = dist(p, v);
      if (from < 2.0) continue;
      if (inside_polygon(p, q) != inward || outline_distance(p, q) < std::max(1.0, std::sin(0.35) * from)) return false;
    }
    e.pts = {v, w};
    e.joint = z->id;
    return true;
  }

  // A well at an end of a line-sink of its layer (of a river now and then:
  // at a node where two of its line-sinks meet).
  bool well_at_line_end(const Model& m, Element& e) {
    std::vector<const Element*> lines;
    for (const Element& o : m.elements)
      if (o.layer == e.layer && !o.far &&
          (o.kind == Kind::ls_given || o.kind == Kind::ls_head || o.kind == Kind::ls_resistance ||
           o.kind == Kind::ls_mres))
        lines.push_back(&o);
    const Element* l = any_of_list(lines);
    if (!l) return false;
    e.pts = {l->pts[static_cast<size_t>(rng.pick(2))]};
    e.joint = l->id;
    return true;
  }

  // A river: three to twelve nodes 30 to 200 m apart, turning up to 0.5
  // at every node, its line-sinks' heads falling along it by 0.5 to 3 m a
  // kilometre; `e` its first line-sink and `group` the others.
  bool river(const Model& m, Element& e, Pt p) {
    const int nodes = 3 + rng.pick(10);
    double dir = rng.range(0, 2 * kPi);
    std::vector<Pt> pts = {p};
    for (int k = 1; k < nodes; ++k) {
      dir += rng.range(-0.5, 0.5);
      const double len = rng.range(30, 200);
      const Pt q = cm(Pt{pts.back().x + len * std::cos(dir), pts.back().y + len * std::sin(dir)});
      if (std::fabs(q.x) > 1.1 * E() || std::fabs(q.y) > 1.1 * E() || dist(q, pts.back()) < 1.0) return false;
      pts.push_back(q);
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i)
      for (size_t j = i + 2; j + 1 < pts.size(); ++j)
        if (segments_cross(pts[i], pts[i + 1], pts[j], pts[j + 1]) || dist_segment(pts[j], pts[i], pts[i + 1]) < 2.0 ||
            dist_segment(pts[i], pts[j], pts[j + 1]) < 2.0)
          return false;
    const double h0 = head_near(m, e.layer) + rng.range(0.0, 2.0), g = rng.range(5e-4, 3e-3);
    group.clear();
    double s = 0.0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const double len = dist(pts[i], pts[i + 1]);
      Element seg = e;
      seg.id = m.next_id + static_cast<int>(i);
      seg.kind = Kind::ls_head;
      seg.pts = {pts[i], pts[i + 1]};
      seg.values = {std::stod(fmt_num(h0 - g * (s + 0.5 * len)))};
      seg.river = m.next_id;
      s += len;
      if (i == 0)
        e = seg;
      else
        group.push_back(seg);
    }
    return true;
  }

  // The far field (kUserSeedsFrom): a ring of head-specified line-sinks 15
  // to 60 km out, wells 10 to 50 km out, the reference point 20 to 100 km
  // up the uniform flow.  Their heads follow the uniform flow of layer 1
  // over its transmissivity from the heads about the model.
  void far_field(Model& m) {
    const int what = rng.pick(3);  // 0 a ring, 1 wells, 2 both
    const double a = m.unif_angle * kPi / 180.0;
    const Pt u{std::cos(a), std::sin(a)};
    auto head_at = [&](int layer, Pt p) {
      const Layer& L = m.layer[layer - 1];
      return m.ref_head[layer - 1] - (layer == 1 ? m.unif_q * (p.x * u.x + p.y * u.y) / (L.k * L.thickness) : 0.0);
    };
    if (what != 1) {
      const int layer = 1 + rng.pick(m.layers), n = 8 + rng.pick(17);
      const double r = rng.range(15000, 60000), a0 = rng.range(0, 2 * kPi), bias = rng.range(-2.0, 2.0);
      std::vector<Pt> ring;
      for (int k = 0; k < n; ++k) {
        const double t = a0 + 2 * kPi * k / n;
        ring.push_back(cm(Pt{r * std::cos(t), r * std::sin(t)}));
      }
      const int id = m.next_id;
      bool sane = true;
      std::vector<Element> segs;
      for (int k = 0; k < n; ++k) {
        Element s;
        s.id = m.next_id + k;
        s.kind = Kind::ls_head;
        s.layer = layer;
        s.pts = {ring[static_cast<size_t>(k)], ring[static_cast<size_t>((k + 1) % n)]};
        const Pt mid{0.5 * (s.pts[0].x + s.pts[1].x), 0.5 * (s.pts[0].y + s.pts[1].y)};
        const double h = head_at(layer, mid) + bias + rng.range(-0.3, 0.3);
        const Layer& L = m.layer[layer - 1];
        sane = sane && h > L.base + L.thickness + 1.0 && h < L.base + L.thickness + 500.0;
        s.values = {std::stod(fmt_num(h))};
        s.river = id;
        s.far = true;
        segs.push_back(s);
      }
      if (sane) {
        m.elements.insert(m.elements.end(), segs.begin(), segs.end());
        m.next_id += n;
      }
    }
    if (what != 0) {
      const int wells = 1 + rng.pick(4);
      for (int k = 0; k < wells; ++k) {
        Element w;
        w.id = m.next_id++;
        w.kind = Kind::well_given;
        w.layer = 1 + rng.pick(m.layers);
        const double r = rng.range(10000, 50000), t = rng.range(0, 2 * kPi);
        w.pts = {cm(Pt{r * std::cos(t), r * std::sin(t)})};
        const Layer& L = m.layer[w.layer - 1];
        w.values = {round_cm(rng.range(-0.3, 1.0) * L.k * L.thickness), 0.3};
        w.far = true;
        m.elements.push_back(w);
      }
    }
    if (rng.chance(0.6)) {
      // Up the flow, so that the heads there stand above those of the model.
      const double t = a + kPi + rng.range(-1.0, 1.0);
      double r = rng.range(20000, 100000);
      const Layer& L = m.layer[0];
      const double rise = -m.unif_q * (std::cos(t) * u.x + std::sin(t) * u.y) / (L.k * L.thickness);
      // Mostly a few hundred metres higher; now and then kilometres, as a
      // strong flow through a thin layer far out gives (the reference
      // condition then holds heads of kilometres beside those of metres).
      if (rise > 0.0) r = std::min(r, (rng.chance(0.3) ? 20000.0 : 400.0) / rise);
      if (r >= 20000) {
        m.ref_point = cm(Pt{r * std::cos(t), r * std::sin(t)});
        for (int l = 1; l <= m.layers; ++l) m.ref_offset[l - 1] = round_cm(head_at(l, m.ref_point) - m.ref_head[l - 1]);
      }
    }
  }

  // The aquitard data of multi-resistance varels at the top of a layer: an
  // aquitard zone (aquitard_point, sub 5) of two to four points, each with
  // a resistivity and a head, whose pairs of values both laws take.
  void mres_data(const Model& m, Element& e, Pt p) {
    e.kind = Kind::aquitard_point;
    e.sub = 5;
    const double size = rng.range(100, 300);
    e.pts = quad(p, size);
    if (polygon_area(e.pts) < 0) std::reverse(e.pts.begin(), e.pts.end());
    e.key = "K";
    const Pt c = centroid(e.pts);
    const int n = 2 + rng.pick(3);
    for (int k = 0; k < n; ++k) {
      e.pts.push_back(cm(Pt{c.x + rng.range(-0.25, 0.25) * size, c.y + rng.range(-0.25, 0.25) * size}));
      e.values.push_back(std::exp(rng.range(std::log(10.0), std::log(1000.0))));
      e.values.push_back(round_cm(head_near(m, e.layer)));
    }
    e.extra = {0.0, std::round(m.ref_head[e.layer - 1] * 10) / 10};
  }

  // A varel of the families of kUserSeedsFrom: multi-resistance (inside
  // the aquitard data of its layer, which come first) or storage.
  bool user_varel(const Model& m, Element& e, Pt p) {
    if (e.kind == Kind::varel_mres) {
      std::vector<const Element*> data;
      for (const Element& o : m.elements)
        if (o.kind == Kind::aquitard_point && o.sub == 5) data.push_back(&o);
      const Element* d = any_of_list(data);
      // Mostly in the layer of data that stand.
      if (d && d->layer != e.layer && rng.chance(0.2)) d = nullptr;
      if (d) e.layer = d->layer;
      if (!d) {
        mres_data(m, e, p);
        return true;
      }
      const std::vector<Pt> q = corners_of(*d);
      const Pt c = centroid(q);
      const double r = inner_radius(c, q);
      if (r < 20.0) return false;
      e.pts = quad(c, rng.range(0.3, 0.6) * r);
      if (polygon_area(e.pts) < 0) std::reverse(e.pts.begin(), e.pts.end());
      for (const Pt& v : e.pts)
        if (!inside_polygon(v, q) || outline_distance(v, q) < 5.0) return false;
      e.joint = d->id;
    } else {
      if (storage_steps == 0) {
        storage_steps = 1 + rng.pick(3);
        storage_step_length = std::round(rng.range(1, 20));
      }
      e.pts = quad(p, rng.range(15, 150));
      if (polygon_area(e.pts) < 0) std::reverse(e.pts.begin(), e.pts.end());
      e.pre = {"NSTE " + std::to_string(storage_steps), "TSTE " + fmt_num(storage_step_length)};
    }
    if (overlaps(m, e.pts, e.layer, e.kind)) return false;
    e.key = "K";
    const Pt c = centroid(e.pts);
    const double size = std::sqrt(std::fabs(polygon_area(e.pts)));
    const int n = 1 + rng.pick(3);
    for (int k = 0; k < n; ++k) {
      const Pt q = cm(Pt{c.x + rng.range(-0.2, 0.2) * size, c.y + rng.range(-0.2, 0.2) * size});
      if (!inside_polygon(q, corners_of(e))) continue;
      e.pts.push_back(q);
      if (e.kind == Kind::varel_storage)
        for (int step = 0; step <= storage_steps; ++step) {
          e.values.push_back(std::stod(fmt_num(rng.range(0.05, 0.3))));
          e.values.push_back(std::stod(fmt_num(rng.range(-0.002, 0.003))));
        }
    }
    return e.pts.size() > 4;
  }

  // Whether the element's points keep a metre from every other element's
  // of its layer, but where it was built against that element on purpose
  // (Element::joint) or shares its river.
  bool clashes(const Model& m, const Element& e) {
    int river_of_joint = 0;
    if (const Element* j = e.joint ? by_id(m, e.joint) : nullptr) river_of_joint = j->river;
    for (const Element& o : m.elements) {
      if (o.layer != e.layer) continue;
      if (e.joint != 0 && o.id == e.joint) continue;
      if (o.joint != 0 && o.joint == e.id) continue;
      if (e.river != 0 && o.river == e.river) continue;
      if (river_of_joint != 0 && o.river == river_of_joint) continue;
      for (const Pt& a : o.pts)
        for (const Pt& b : e.pts)
          if (dist(a, b) < 1.0) return true;
    }
    return false;
  }

  // The families whose conditions the solve iterates (model_is_nonlinear).
  static bool iterates(Kind k) {
    Model one;
    Element e;
    e.kind = k;
    e.sub = 7;
    one.elements = {e};
    one.layers = 0;
    return model_is_nonlinear(one);
  }

  // From kUserSeedsFrom on the families users build most come more often,
  // and the varels of multi-resistance and storage come in.
  void user_kind(Element& e) {
    const double u = rng.uniform();
    if (u < 0.18)
      e.kind = Kind::zone;
    else if (u < 0.26)
      e.kind = Kind::ls_head;
    else if (u < 0.32)
      e.kind = rng.chance(0.5) ? Kind::well_given : Kind::well_head;
    else if (u < 0.36)
      e.kind = Kind::wall;
    else if (u < 0.41)
      e.kind = Kind::arel_given;
    else if (u < 0.49)
      e.kind = rng.chance(0.6) ? Kind::varel_mres : Kind::varel_storage;
  }

  // The elements users build (kUserSeedsFrom): 1 when made, 0 when the
  // family is made as before, -1 when nothing fits.
  int user_element(Model& m, Element& e, Pt p) {
    switch (e.kind) {
      case Kind::zone: {
        const int how = rng.pick(10);
        bool made = how < 3 ? shared_zone(m, e) : how < 5 ? nested_zone(m, e) : false;
        if (!made && how >= 5 && how < 7) {
          e.pts = lake(p, rng.range(60, 300));
          e.sub = 3;
          made = inside_polygon(centroid(e.pts), e.pts) && !overlaps(m, e.pts, e.layer, e.kind);
          if (!made) e.sub = 0;
        }
        if (!made) return 0;
        e.key = "K";
        e.values = {m.layer[e.layer - 1].k * std::exp(rng.range(-2.0, 2.0))};
        return 1;
      }
      case Kind::arel_given:
        if (!rng.chance(0.5) || !recharge_over_zone(m, e)) return 0;
        e.key = "K";
        e.values = {rng.range(-0.002, 0.0005)};
        return 1;
      case Kind::ls_head: return rng.chance(0.6) && river(m, e, p) ? 1 : 0;
      case Kind::varel_mres:
      case Kind::varel_storage: return user_varel(m, e, p) ? 1 : -1;
      default: return 0;
    }
  }

  // A new element of a random family, valid in the model, or false.
  bool element(Model& m, Element& e) {
    group.clear();
    if (stacking && m.layers > 1 && stack.chance(0.3) && stacked_copy(m, e)) {
      ++m.next_id;
      return true;
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
      e = Element{};
      group.clear();
      e.id = m.next_id;
      e.layer = 1 + rng.pick(m.layers);
      e.kind = static_cast<Kind>(rng.pick(families()));
      if (curvi && rng.chance(0.3)) e.kind = rng.chance(0.6) ? Kind::curvi_wall : Kind::zone;
      // The families of the whole language half the time.
      if (whole && rng.chance(0.5)) {
        const int first = static_cast<int>(Kind::well_transient), last = static_cast<int>(Kind::kind_count);
        e.kind = static_cast<Kind>(first + rng.pick(last - first));
      }
      // Well-area elements of one layer without boundaries are not
      // generated (warel_layers gives them their boundaries), nor Bessel
      // wells of a manual boundary.
      if (e.kind == Kind::warel) continue;
      if (user) user_kind(e);
      if (mapped && rng.chance(0.35)) e.kind = Kind::zone;
      if (linear && iterates(e.kind)) continue;
      if (mapped && ((iterates(e.kind) && e.kind != Kind::zone) || e.kind == Kind::curvi_wall)) continue;
      const Pt p = place(m);
      const double T = m.layer[e.layer - 1].k * m.layer[e.layer - 1].thickness;
      const int built = user ? user_element(m, e, p) : 0;
      if (built < 0) continue;
      if (built == 0) switch (e.kind) {
          case Kind::well_given:
            e.pts = {p};
            e.values = {round_cm(rng.range(-0.3, 1.0) * T), round_cm(rng.range(0.1, 0.5))};
            // Entered at half its discharge with FACT 2 now and then; an
            // even number of centimetres, whose half is exact.
            if (whole && rng.chance(0.2)) {
              e.sub = 1;
              e.values[0] = 2 * round_cm(e.values[0] / 2);
            }
            break;
          case Kind::well_head:
            e.pts = {p};
            e.values = {head_near(m, e.layer), round_cm(rng.range(0.1, 0.5))};
            break;
          case Kind::ls_given:
          case Kind::ls_head:
          case Kind::ls_resistance:
          case Kind::wall:
          case Kind::drain: {
            const double len = e.kind == Kind::wall ? rng.range(30, 300) : rng.range(10, 200);
            const double a = rng.range(0, kPi);
            double t = rng.uniform();
            // Ending at the place now and then (from kLineEndSeedsFrom on).
            if (line_ends && rng.chance(0.25)) t = rng.chance(0.5) ? 0.0 : 1.0;
            e.pts = {cm(Pt{p.x - t * len * std::cos(a), p.y - t * len * std::sin(a)}),
                     cm(Pt{p.x + (1 - t) * len * std::cos(a), p.y + (1 - t) * len * std::sin(a)})};
            if (dist(e.pts[0], e.pts[1]) < 1.0) continue;
            if (e.kind == Kind::ls_given) e.values = {rng.range(-0.5, 1.0) * T / 100.0};
            if (e.kind == Kind::ls_head) e.values = {head_near(m, e.layer)};
            if (e.kind == Kind::ls_resistance)
              e.values = {rng.range(0.1, 10.0), head_near(m, e.layer), rng.range(1, 5)};
            if (e.kind == Kind::wall) e.values = {static_cast<double>(2 + rng.pick(5))};
            if (e.kind == Kind::drain) e.values = {head_near(m, e.layer), static_cast<double>(2 + rng.pick(4))};
            break;
          }
          case Kind::arel_given:
          case Kind::arel_leaky:
          case Kind::zone:
          case Kind::varel_given:
          case Kind::warel: {
            if (e.kind == Kind::arel_leaky && e.layer == m.layers) continue;
            if (e.kind == Kind::warel && (m.layers > 1)) continue;
            const double size = e.kind == Kind::zone ? rng.range(40, 300) : rng.range(15, 150);
            e.pts = quad(p, size);
            if (e.kind == Kind::zone && curvi && rng.chance(0.4)) strip_across_wall(m, e);
            if (polygon_area(e.pts) < 0) std::reverse(e.pts.begin(), e.pts.end());
            if (overlaps(m, e.pts, e.layer, e.kind)) continue;
            e.key = "K";
            if (e.kind == Kind::arel_given) e.values = {rng.range(-0.002, 0.002)};
            if (e.kind == Kind::arel_leaky) e.values = {rng.range(10.0, 1000.0)};
            if (e.kind == Kind::zone) e.values = {m.layer[e.layer - 1].k * std::exp(rng.range(-2.0, 2.0))};
            if (e.kind == Kind::varel_given) {
              if (whole) e.sub = rng.pick(3);
              const int n = e.sub == 1 ? 1 : 2 + rng.pick(3);
              Pt c{0, 0};
              for (const Pt& q : e.pts) c = Pt{c.x + q.x / 4, c.y + q.y / 4};
              for (int k = 0; k < n; ++k) {
                e.pts.push_back(cm(Pt{c.x + rng.range(-0.2, 0.2) * size, c.y + rng.range(-0.2, 0.2) * size}));
                e.values.push_back(rng.range(-0.002, 0.002));
              }
            }
            if (e.kind == Kind::warel) {
              Pt c{0, 0};
              for (const Pt& q : e.pts) c = Pt{c.x + q.x / 4, c.y + q.y / 4};
              e.pts.push_back(cm(c));
              e.values = {round_cm(rng.range(-0.3, 1.0) * T), round_cm(rng.range(0.1, 0.5))};
            }
            break;
          }
          case Kind::curvi_wall:
            if (!curvi_wall(m, e, p)) continue;
            break;
          case Kind::pond:
            // Ponds are entered in the GIVEN module's layer 1.
            e.layer = 1;
            e.pts = {p};
            e.values = {rng.range(10, 100), rng.range(-0.005, 0.005)};
            break;
          default:
            if (!whole_element(m, e, p)) continue;
            break;
        }
      // A well at a line-sink's end, a wall ending on a zone's corner.
      if (user && built == 0) {
        const bool well = e.kind == Kind::well_given || e.kind == Kind::well_head;
        if (well && rng.chance(0.4)) well_at_line_end(m, e);
        if (e.kind == Kind::wall && rng.chance(0.5)) wall_on_corner(m, e);
      }
      for (double& v : e.values) v = std::stod(fmt_num(v));
      for (double& v : e.extra) v = std::stod(fmt_num(v));
      // Points of wells apart from every other element's points.
      if (clashes(m, e)) continue;
      bool clash = false;
      for (const Element& g : group) clash = clash || clashes(m, g) || !fits_columns(m, g);
      if (clash) continue;
      // Every line of its entry within the 80 columns a line is read in.
      if (whole && !fits_columns(m, e)) continue;
      m.next_id += 1 + static_cast<int>(group.size());
      return true;
    }
    return false;
  }

  // Whether every line of the element's entry fits the 80 columns a line
  // is read in (a moved or edited element's too: its numbers may take
  // more digits than those it was entered with).
  static bool fits_columns(const Model& m, const Element& e) {
    Model one = m;
    one.elements = {e};
    one.elements[0].key = "K" + std::to_string(e.id) + "V99";
    std::vector<std::string> lines;
    family_lines(one, e.kind, lines);
    for (const std::string& line : lines)
      if (line.size() > 80) return false;
    return true;
  }

  // A narrow zone across an element of a curvilinear wall of the zone's
  // layer: a strip 8 to 40 m wide whose long sides cross the element (a
  // long element twice), square to it or at an angle.  The zone keeps
  // the quad it had when there is no such wall.
  void strip_across_wall(const Model& m, Element& e) {
    std::vector<const Element*> walls;
    for (const Element& o : m.elements)
      if (o.kind == Kind::curvi_wall && o.layer == e.layer) walls.push_back(&o);
    if (walls.empty()) return;
    const Element& w = *walls[rng.pick(static_cast<int>(walls.size()))];
    const int n = curvi_element_count(w);
    const int k = n > 2 ? 1 + rng.pick(n - 2) : rng.pick(n);
    Pt normal;
    const Pt p = curvi_point(w, k, rng.range(-0.6, 0.6), &normal);
    const double turn = rng.range(-0.6, 0.6);
    const Pt v{normal.x * std::cos(turn) - normal.y * std::sin(turn), normal.x * std::sin(turn) + normal.y * std::cos(turn)};
    const Pt across{-v.y, v.x};
    const double width = rng.range(8, 40), length = rng.range(60, 250), shift = rng.range(-0.3, 0.3) * length;
    // Counterclockwise: along v, then across.
    e.pts.clear();
    for (const Pt& c : {Pt{-0.5, -0.5}, Pt{0.5, -0.5}, Pt{0.5, 0.5}, Pt{-0.5, 0.5}}) {
      const double a = c.x * length + shift, b = c.y * width;
      e.pts.push_back(Pt{std::round(p.x + a * v.x + b * across.x), std::round(p.y + a * v.y + b * across.y)});
    }
  }

  // The double-root module holds 10 elements, 98 polynomial terms and 98
  // pole coefficients: a new one must fit them.
  bool droot_room(const Model& m, const Element& e) {
    int count = 0, poly = 0, pole = 0;
    auto add = [&](const Element& x) {
      int ncp = 0, np = 0, order = 0;
      droot_settings(x, ncp, np, order);
      ++count;
      poly += ncp - (np == 0 ? 0 : 2 * order * (np - 1));
      pole += np * order;
    };
    for (const Element& x : m.elements)
      if (is_droot_kind(x.kind)) add(x);
    add(e);
    return count <= 10 && poly <= 98 && pole <= 98;
  }

  // Poles now and then (two or three of order 1 or 2) and the control
  // points they need, for a double-root element of `terms` polynomial
  // terms; kept in the element's entry lines.
  void droot_poles(Element& e, int terms) {
    int np = 0, order = 1;
    if (rng.chance(0.3)) {
      np = 2 + rng.pick(2);
      order = 1 + rng.pick(2);
    }
    const int ncp = terms + (np == 0 ? 0 : 2 * order * (np - 1));
    const double delta = std::stod(fmt_num(rng.range(0.05, 0.3)));
    e.pre = {"CONT " + std::to_string(ncp), "POLE " + std::to_string(np) + " " + std::to_string(order),
             "DELT " + fmt_num(delta)};
  }

  // The elements of the families of kWholeSeedsFrom on; false when the
  // kind does not fit the model or the place.
  bool whole_element(const Model& m, Element& e, Pt p) {
    const Layer& L = m.layer[e.layer - 1];
    const double T = L.k * L.thickness;
    auto segment = [&](double lo, double hi) {
      const double len = rng.range(lo, hi), a = rng.range(0, kPi), t = rng.uniform();
      e.pts = {cm(Pt{p.x - t * len * std::cos(a), p.y - t * len * std::sin(a)}),
               cm(Pt{p.x + (1 - t) * len * std::cos(a), p.y + (1 - t) * len * std::sin(a)})};
      return dist(e.pts[0], e.pts[1]) >= 1.0;
    };
    switch (e.kind) {
      case Kind::well_transient:
        e.pts = {p};
        e.values = {round_cm(rng.range(-0.3, 1.0) * T), round_cm(rng.range(0.1, 0.5)), std::round(rng.range(0, 50)),
                    std::exp(rng.range(std::log(1e-4), std::log(0.2)))};
        // The storage from SYIE now and then; a second period at the same
        // place now and then.
        e.sub = rng.chance(0.3) ? 1 : 0;
        if (rng.chance(0.3))
          e.extra = {round_cm(rng.range(-0.5, 0.5) * T), std::round(rng.range(e.values[2], 100)),
                     std::exp(rng.range(std::log(1e-4), std::log(0.2)))};
        return true;
      case Kind::well_maq: {
        if (m.layers < 2 || e.layer == m.layers) return false;
        const int n = 2 + rng.pick(m.layers - e.layer);
        e.pts = {p};
        e.values = {round_cm(rng.range(-0.3, 1.0) * T * n), round_cm(rng.range(0.1, 0.5)), static_cast<double>(n)};
        return true;
      }
      case Kind::ls_mres: {
        if (!segment(10, 200)) return false;
        const double r1 = rng.range(0.1, 10.0);
        const double sep = head_near(m, e.layer);
        e.values = {r1, r1 * rng.range(2, 100), sep, head_near(m, e.layer), rng.range(1, 5)};
        return true;
      }
      case Kind::arel_resist:
      case Kind::arel_mres: {
        // On the top of layer 1, towards a head above it.
        e.layer = 1;
        e.pts = quad(p, rng.range(15, 150));
        if (polygon_area(e.pts) < 0) std::reverse(e.pts.begin(), e.pts.end());
        if (overlaps(m, e.pts, e.layer, e.kind)) return false;
        // Short numbers: four corners at map coordinates and six values
        // must fit the 80 columns of a line.
        const double r = std::round(std::exp(rng.range(std::log(10.0), std::log(1000.0))));
        auto h = [&]() { return std::round(head_near(m, 1) * 10) / 10; };
        if (e.kind == Kind::arel_resist)
          e.values = {r, h(), std::round(rng.range(0.5, 5) * 10) / 10};
        else
          e.values = {r, std::round(r * rng.range(2, 50)), h(), h(), h(), std::round(rng.range(0.5, 5) * 10) / 10};
        e.key = "K";
        return true;
      }
      case Kind::crack:
      case Kind::leaky_wall:
      case Kind::droot_drain: {
        if (!segment(20, 250)) return false;
        const int terms = 1 + rng.pick(6);
        droot_poles(e, terms);
        int ncp = 0, np = 0, order = 0;
        droot_settings(e, ncp, np, order);
        const double width = round_cm(rng.range(0.2, 3.0));
        if (e.kind == Kind::crack) e.values = {L.k * width * std::exp(rng.range(std::log(10.0), std::log(1000.0))), width, 0.3};
        if (e.kind == Kind::leaky_wall) e.values = {std::exp(rng.range(std::log(1.0), std::log(1000.0))), width, 0.3};
        e.values.push_back(ncp);
        return droot_room(m, e);
      }
      case Kind::varel_resist:
      case Kind::varel_leaky: {
        if (e.kind == Kind::varel_leaky && e.layer == m.layers) return false;
        const double size = rng.range(15, 150);
        e.pts = quad(p, size);
        if (polygon_area(e.pts) < 0) std::reverse(e.pts.begin(), e.pts.end());
        if (overlaps(m, e.pts, e.layer, e.kind)) return false;
        e.key = "K";
        const int n = 2 + rng.pick(3);
        Pt c{0, 0};
        for (const Pt& q : e.pts) c = Pt{c.x + q.x / 4, c.y + q.y / 4};
        for (int k = 0; k < n; ++k) {
          e.pts.push_back(cm(Pt{c.x + rng.range(-0.2, 0.2) * size, c.y + rng.range(-0.2, 0.2) * size}));
          e.values.push_back(std::exp(rng.range(std::log(10.0), std::log(1000.0))));
          e.values.push_back(e.kind == Kind::varel_resist ? head_near(m, e.layer) : 0.3);
        }
        return true;
      }
      case Kind::curvi_string: {
        if (!curvi_wall(m, e, p)) return false;
        e.kind = Kind::curvi_string;
        e.sub = rng.pick(8);
        // A string that carries a discharge (QDRA, GIVE, LDIS) has a CU
        // element after its first TIP element.
        if ((e.sub == 2 || e.sub == 4 || e.sub == 5) && curvi_element_count(e) < 3) return false;
        const double width = round_cm(rng.range(0.5, 3.0)), head = head_near(m, e.layer);
        switch (e.sub) {
          case 0: e.extra = {L.k * width * std::exp(rng.range(std::log(10.0), std::log(1000.0))), width, 0.3}; break;  // CRAC
          case 1: e.extra = {width}; break;                                                                       // DRAI
          case 2: e.values[0] = round_cm(rng.range(-0.3, 1.0) * T); e.extra = {width}; break;                      // QDRA
          case 3: e.extra = {head, width}; break;                                                                 // HEAD
          case 4: e.extra = {round_cm(rng.range(-0.002, 0.005) * T), width}; break;                                // GIVE
          case 5: e.extra = {round_cm(rng.range(-0.002, 0.005) * T), width}; break;                                // LDIS
          case 6: e.extra = {rng.range(0.1, 10.0), head, width}; break;                                           // RESI
          default: {
            const double r1 = rng.range(0.1, 10.0);
            e.extra = {r1, r1 * rng.range(2, 50), head_near(m, e.layer), head, width};  // MRES
            break;
          }
        }
        return true;
      }
      case Kind::density_point:
        // Parameter estimation is refused where the density varies: no
        // density beside estimation points, which a later entry of their
        // varels (a reset, a move) would meet.
        for (const Element& o : m.elements)
          if (o.kind == Kind::varel_estimation) return false;
        e.pts = {p};
        e.values = {round_cm(L.base + rng.range(0.05, 0.95) * L.thickness), std::round(rng.range(1000, 1030) * 100) / 100};
        return true;
      case Kind::aquitard_point: {
        // A polygon of the layer's top or bottom with data points of one
        // kind: resistances (RRES, LRES, MRES) or heads (FHEA, MFHE).
        const double size = rng.range(40, 300);
        e.pts = quad(p, size);
        if (polygon_area(e.pts) < 0) std::reverse(e.pts.begin(), e.pts.end());
        e.key = "K";
        e.sub = rng.pick(5);
        // Leakage resistances lie on the boundary below the layer: not
        // below the last one, whose bottom is the aquifer's base (a point
        // there would open a layer below it).
        if (e.sub == 1 && e.layer == m.layers) return false;
        const int n = 1 + rng.pick(4);
        Pt c{0, 0};
        for (int k = 0; k < 4; ++k) c = Pt{c.x + e.pts[static_cast<size_t>(k)].x / 4, c.y + e.pts[static_cast<size_t>(k)].y / 4};
        for (int k = 0; k < n; ++k) {
          e.pts.push_back(cm(Pt{c.x + rng.range(-0.25, 0.25) * size, c.y + rng.range(-0.25, 0.25) * size}));
          e.values.push_back(e.sub >= 3 ? head_near(m, e.layer) : std::exp(rng.range(std::log(10.0), std::log(1000.0))));
        }
        // On the top, or on the bottom of a layer above another: the
        // bottom of the last layer is the aquifer's base.
        e.extra = {static_cast<double>(e.layer < m.layers ? rng.pick(2) : 0)};  // 0 top, 1 bottom
        // The heads that separate a multi-resistance point's pairs, about
        // the layer's reference head when it is entered: from
        // kSolveLinesSeedsFrom on the element's own, whatever reference a
        // later step gives (the seeds below take the reference as it
        // stands whenever the point is entered, as they always did).
        if (this->c.seed >= kSolveLinesSeedsFrom) e.extra.push_back(std::round(m.ref_head[e.layer - 1] * 10) / 10);
        return true;
      }
      case Kind::mhead_group: {
        const double size = rng.range(100, 600);
        e.pts = quad(p, size);
        if (polygon_area(e.pts) < 0) std::reverse(e.pts.begin(), e.pts.end());
        e.key = "K";
        const int n = 1 + rng.pick(5);
        Pt c{0, 0};
        for (int k = 0; k < 4; ++k) c = Pt{c.x + e.pts[static_cast<size_t>(k)].x / 4, c.y + e.pts[static_cast<size_t>(k)].y / 4};
        for (int k = 0; k < n; ++k) {
          e.pts.push_back(cm(Pt{c.x + rng.range(-0.3, 0.3) * size, c.y + rng.range(-0.3, 0.3) * size}));
          e.values.push_back(round_cm(head_near(m, e.layer)));
        }
        return true;
      }
      case Kind::doublet_manual:
        return segment(20, 200);
      case Kind::warel_layers: {
        // A bounding polygon round the well, and the boundaries of its
        // system from the top of its layer down: one to the layers' count
        // (at most four), each leaky, or the top closed.
        const double size = rng.range(60, 300);
        e.pts = quad(p, size);
        if (polygon_area(e.pts) < 0) std::reverse(e.pts.begin(), e.pts.end());
        if (overlaps(m, e.pts, e.layer, e.kind)) return false;
        Pt c{0, 0};
        for (const Pt& q : e.pts) c = Pt{c.x + q.x / 4, c.y + q.y / 4};
        e.pts.push_back(cm(c));
        e.key = "K";
        e.sub = rng.chance(0.5) ? 1 : 0;
        e.values = {round_cm(rng.range(-0.3, 1.0) * T), round_cm(rng.range(0.1, 0.5))};
        const int nb = 1 + rng.pick(std::min(4, m.layers - e.layer + 1));
        for (int b = 0; b < nb; ++b)
          e.values.push_back(b == 0 && nb > 1 && rng.chance(0.3) ? 0.0 : std::round(std::exp(rng.range(std::log(10.0), std::log(1000.0)))));
        return true;
      }
      case Kind::bessel_well: {
        // A boundary of its own (a polygon of 4 to 12 corners round the
        // place) and one to three Bessel wells inside, of a leakage factor
        // of 50 to 500 m.
        const int n = 4 + rng.pick(9);
        const double r = rng.range(40, 200), a0 = rng.range(0, 2 * kPi);
        for (int k = 0; k < n; ++k) {
          const double a = a0 + 2 * kPi * k / n;
          e.pts.push_back(Pt{std::round(p.x + r * std::cos(a)), std::round(p.y + r * std::sin(a))});
        }
        if (polygon_area(e.pts) < 0) std::reverse(e.pts.begin(), e.pts.end());
        for (const Element& o : m.elements)
          if (o.kind == Kind::bessel_well && o.layer == e.layer && dist(o.pts[0], e.pts[0]) < 2 * r + 400) return false;
        e.sub = n;
        const int wells = 1 + rng.pick(3);
        for (int k = 0; k < wells; ++k) {
          e.pts.push_back(cm(Pt{p.x + rng.range(-0.4, 0.4) * r, p.y + rng.range(-0.4, 0.4) * r}));
          e.values.push_back(round_cm(rng.range(-0.3, 1.0) * T / 5));
        }
        e.extra = {std::round(rng.range(50, 500))};
        return true;
      }
      case Kind::varel_estimation: {
        // Estimation points need no density in the layer; a leaky contour
        // lies on the bottom of a layer above another.
        if (e.layer == m.layers) return false;
        for (const Element& o : m.elements)
          if (o.kind == Kind::density_point) return false;
        const double size = rng.range(30, 150);
        e.pts = quad(p, size);
        if (polygon_area(e.pts) < 0) std::reverse(e.pts.begin(), e.pts.end());
        if (overlaps(m, e.pts, e.layer, e.kind)) return false;
        e.key = "K";
        Pt c{0, 0};
        for (const Pt& q : e.pts) c = Pt{c.x + q.x / 4, c.y + q.y / 4};
        const int n = 1 + rng.pick(3);
        for (int k = 0; k < n; ++k) {
          e.pts.push_back(cm(Pt{c.x + rng.range(-0.2, 0.2) * size, c.y + rng.range(-0.2, 0.2) * size}));
          e.values.push_back(round_cm(head_near(m, e.layer)));
        }
        e.extra = {static_cast<double>(1 + rng.pick(m.layers))};
        return true;
      }
      default:
        return false;
    }
  }

  // A curvilinear wall of 3 to 7 nodes and 40 to 400 m: TIP elements at
  // its ends, CU elements between, half of them arcs bulging either way
  // up to 0.3 of their chords, DOF 1 to 5 (mostly 3), impermeable or
  // leaky (a resistance of 5 to 5000 days).  Mostly across a zone side of
  // its layer when there is one (from kCurviCornerSeedsFrom on now and then
  // through one of the zone's corners), else from `p` in any direction;
  // false when it does not fit.
  bool curvi_wall(const Model& m, Element& e, Pt p) {
    const int n = 3 + rng.pick(5);
    const int elements = n - 1;
    const double total = rng.range(40, 400);
    std::vector<double> len(static_cast<size_t>(elements));
    double sum = 0.0;
    for (double& l : len) sum += (l = rng.range(0.5, 1.5));
    for (double& l : len) l *= total / sum;
    std::vector<double> dof(static_cast<size_t>(elements)), bulge(static_cast<size_t>(elements), 0.0);
    for (double& d : dof) d = rng.chance(0.6) ? 3 : 1 + rng.pick(5);
    for (int k = 1; k + 1 < elements; ++k)
      if (rng.chance(0.5))
        bulge[static_cast<size_t>(k)] = (rng.chance(0.5) ? 1 : -1) * rng.range(0.02, 0.3) * len[static_cast<size_t>(k)];
    const double resistance =
        rng.chance(0.5) ? 0.0 : std::stod(fmt_num(std::exp(rng.range(std::log(5.0), std::log(5000.0)))));
    // Element k's chord starts at `start` in the direction `dir`; the
    // others turn by up to 0.4 either way at every node.
    int k = rng.pick(elements);
    Pt start = p;
    double dir = rng.range(0, 2 * kPi);
    std::vector<const Element*> zones;
    for (const Element& o : m.elements)
      if (o.kind == Kind::zone && o.layer == e.layer) zones.push_back(&o);
    if (!zones.empty() && rng.chance(0.8)) {
      const Element& z = *zones[rng.pick(static_cast<int>(zones.size()))];
      const size_t j = static_cast<size_t>(rng.pick(static_cast<int>(z.pts.size())));
      const Pt a = z.pts[j], b = z.pts[(j + 1) % z.pts.size()];
      const double side = std::atan2(b.y - a.y, b.x - a.x), side_len = dist(a, b);
      const double at = rng.range(0.1, 0.9);
      // Through the side's first corner, at an angle to the side: into
      // the zone, or along its outside touching the corner.
      const bool corner = corners && rng.chance(0.2);
      const Pt x = corner ? a : Pt{a.x + at * (b.x - a.x), a.y + at * (b.y - a.y)};
      // Mostly a CU element is crossed, a TIP element now and then.
      const bool inner = elements > 2;
      k = inner && rng.chance(0.9) ? 1 + rng.pick(elements - 2) : rng.pick(elements);
      const size_t ks = static_cast<size_t>(k);
      double f = rng.range(0.05, 0.95);  // where along the element's chord the side crosses
      const bool cu = k > 0 && k + 1 < elements;
      const int how = corner ? 4 + rng.pick(3) : rng.pick(10);
      if (how < 4) {
        dir = side + 0.5 * kPi + rng.range(-0.05, 0.05);
      } else if (how < 7 || (how == 9 && !cu)) {
        dir = side + rng.range(0.26, kPi - 0.26);
      } else if (how == 7) {
        dir = side + (rng.chance(0.5) ? 0.0 : kPi) + (rng.chance(0.5) ? 1 : -1) * rng.range(0.02, 0.26);
      } else if (how == 8) {
        // A node on the side, or a little off it along the wall (the
        // element's inner node for the first TIP element).
        dir = side + rng.range(0.26, kPi - 0.26);
        f = (k == 0 ? 1.0 : 0.0) + (rng.chance(0.5) ? 0.0 : rng.range(-0.5, 0.5) / len[ks]);
        bulge[ks] = 0.0;
      } else {
        // An arc along the side, its chord off the side by part of the
        // arc's height (about half its bulge) on the side away from its
        // bulge: the side crosses it twice.
        len[ks] = std::min(len[ks], 0.7 * side_len);
        const double h = rng.range(0.1, 0.3) * len[ks];
        bulge[ks] = rng.chance(0.5) ? h : -h;
        dir = side + (rng.chance(0.5) ? 0.0 : kPi);
        const double off = (bulge[ks] > 0 ? -1.0 : 1.0) * rng.range(0.2, 0.8) * 0.5 * h;
        start = Pt{x.x - off * std::sin(dir) - 0.5 * len[ks] * std::cos(dir),
                   x.y + off * std::cos(dir) - 0.5 * len[ks] * std::sin(dir)};
      }
      if (how < 9 || !cu)
        start = Pt{x.x - f * len[ks] * std::cos(dir), x.y - f * len[ks] * std::sin(dir)};
    }
    std::vector<Pt> nodes(static_cast<size_t>(n));
    const size_t ks = static_cast<size_t>(k);
    nodes[ks] = start;
    nodes[ks + 1] = Pt{start.x + len[ks] * std::cos(dir), start.y + len[ks] * std::sin(dir)};
    double d = dir;
    for (size_t i = ks + 1; i < static_cast<size_t>(elements); ++i) {
      d += rng.range(-0.4, 0.4);
      nodes[i + 1] = Pt{nodes[i].x + len[i] * std::cos(d), nodes[i].y + len[i] * std::sin(d)};
    }
    d = dir;
    for (size_t i = ks; i-- > 0;) {
      d += rng.range(-0.4, 0.4);
      nodes[i] = Pt{nodes[i + 1].x - len[i] * std::cos(d), nodes[i + 1].y - len[i] * std::sin(d)};
    }
    e.pts.clear();
    for (const Pt& q : nodes) {
      if (std::fabs(q.x) > 1.1 * E() || std::fabs(q.y) > 1.1 * E()) return false;
      e.pts.push_back(cm(q));
    }
    for (size_t i = 0; i + 1 < e.pts.size(); ++i)
      if (dist(e.pts[i], e.pts[i + 1]) < 1.0) return false;
    e.values = {resistance};
    for (const double v : dof) e.values.push_back(v);
    for (const double v : bulge) e.values.push_back(std::stod(fmt_num(v)));
    // No element of the wall crosses another.
    const std::vector<Pt> path = wall_path(e);
    for (size_t i = 0; i + 1 < path.size(); ++i)
      for (size_t j = i + 2; j + 1 < path.size(); ++j)
        if (segments_cross(path[i], path[i + 1], path[j], path[j + 1])) return false;
    return true;
  }

  // An element of the model that the history may move, delete or edit:
  // measured heads stay (no reset clears them), and manual doublets go
  // with the doublet module's reset, which takes the zones' doublets too.
  // From kUserSeedsFrom on the aquitard data of a multi-resistance varel
  // stay while it stands, and a move keeps what was built against another
  // element: a river (its nodes move by FCHA), the far field, a zone that
  // shares a side or lies in another, a multi-resistance varel in its data.
  Element* changeable(Model& m, bool moving = false) {
    std::vector<Element*> v;
    for (Element& e : m.elements) {
      if (e.kind == Kind::mhead_group || e.kind == Kind::doublet_manual) continue;
      if (e.kind == Kind::aquitard_point && e.sub == 5 &&
          std::any_of(m.elements.begin(), m.elements.end(),
                      [&](const Element& o) { return o.kind == Kind::varel_mres && o.joint == e.id; }))
        continue;
      if (moving && (e.river != 0 || e.far || (e.kind == Kind::zone && (e.sub == 1 || e.sub == 2)) ||
                     e.kind == Kind::varel_mres || (e.kind == Kind::aquitard_point && e.sub == 5)))
        continue;
      v.push_back(&e);
    }
    return v.empty() ? nullptr : v[static_cast<size_t>(rng.pick(static_cast<int>(v.size())))];
  }

  // A node of a river of the model moved by up to 8 m, or the heads of the
  // line-sinks that meet there changed by up to 0.3 m: each of them edited
  // alone (FCHA), as a user edits a river.
  bool river_edit(Model& m, Op& op) {
    std::vector<Element*> segs;
    for (Element& e : m.elements)
      if (e.kind == Kind::ls_head && e.river != 0) segs.push_back(&e);
    if (segs.empty()) return false;
    Element* s = segs[static_cast<size_t>(rng.pick(static_cast<int>(segs.size())))];
    const size_t end = static_cast<size_t>(rng.pick(2));
    const Pt node = s->pts[end];
    std::vector<Element*> at = {s};
    for (Element* o : segs)
      if (o != s && o->river == s->river && o->layer == s->layer)
        for (const Pt& q : o->pts)
          if (dist(q, node) < 1e-6) at.push_back(o);
    const bool move = rng.chance(0.6);
    const Pt moved = cm(Pt{node.x + rng.range(-8, 8), node.y + rng.range(-8, 8)});
    std::vector<Element> edited;
    for (Element* o : at) {
      Element x = *o;
      if (move) {
        for (Pt& q : x.pts)
          if (dist(q, node) < 1e-6) q = moved;
        if (dist(x.pts[0], x.pts[1]) < 2.0) return false;
      } else {
        x.values[0] = std::stod(fmt_num(x.values[0] + rng.range(-0.3, 0.3)));
      }
      if (!fits_columns(m, x)) return false;
      edited.push_back(x);
    }
    if (move) {
      Model without = m;
      without.elements.clear();
      for (const Element& o : m.elements)
        if (std::none_of(at.begin(), at.end(), [&](const Element* a) { return a->id == o.id; }))
          without.elements.push_back(o);
      for (const Element& x : edited)
        if (clashes(without, x)) return false;
    }
    op.type = Op::edit;
    op.id = s->id;
    op.group = edited;
    for (size_t k = 0; k < at.size(); ++k) *at[k] = edited[k];
    return true;
  }

  // A setting of a module that the model keeps, as the lines given inside
  // the module; false when none fits the model.
  bool model_setting(const Model& /*m*/, Op& op) {
    op.type = Op::setting;
    switch (rng.pick(12)) {
      case 0:
        op.module = "DOUB";
        op.lines = {rng.chance(0.5) ? "TOLE " + fmt_num(std::pow(10.0, -rng.range(4, 10)))
                                    : "FAR " + fmt_num(std::round(rng.range(1.5, 4.0) * 10) / 10)};
        return true;
      case 1:
        op.module = "DROO";
        op.lines = {rng.chance(0.5) ? "RAD " + fmt_num(std::round(rng.range(1.2, 4.0) * 10) / 10)
                                    : "TOL " + fmt_num(std::round(rng.range(0.0005, 0.05) * 1e4) / 1e4)};
        return true;
      case 2:
        op.module = "AREL";
        op.lines = {rng.chance(0.5) ? "RART " + fmt_num(std::pow(10.0, -rng.range(2, 5)))
                                    : "RARF " + fmt_num(std::round(rng.range(1.5, 4.0) * 10) / 10)};
        return true;
      case 3: {
        op.module = "VARE";
        static const char* const kLines[] = {"RMLT 0.0005", "FTER 30", "FAR 1.5", "TERM 300", "CFAR 2.5",
                                             "ZMFA 1.5", "FCTE 20", "FZMT 40", "APTE 8", "EXAC", "APPR",
                                             "NODE 2e-5", "ROOT 1 4", "OVER 2"};
        op.lines = {kLines[rng.pick(14)]};
        return true;
      }
      case 4:
        // The zone constants' switch (measured heads) and the porosity,
        // which enter no head.
        op.module = "AQUI";
        op.lines = {rng.chance(0.5) ? std::string(rng.chance(0.5) ? "SOLV OFF" : "SOLV ON")
                                    : "PORO " + fmt_num(std::round(rng.range(0.1, 0.4) * 100) / 100)};
        if (op.lines[0].rfind("PORO", 0) == 0) op.lines.insert(op.lines.begin(), "GLOB");
        return true;
      case 5:
        op.module = "WELL";
        op.lines = {"SBFA " + fmt_num(std::round(rng.range(1.0, 4.0) * 10) / 10)};
        return true;
      case 6:
        op.module = "CURE";
        op.lines = {rng.chance(0.5) ? "SBFA " + fmt_num(std::round(rng.range(1.0, 4.0) * 10) / 10)
                                    : "SBTR " + fmt_num(std::round(rng.range(1.0, 4.0) * 10) / 10)};
        return true;
      case 7: {
        op.module = "VDEN";
        static const char* const kLines[] = {"HSCA 50", "DELT 2", "DBLE 0.01", "CUBI", "LINE", "FARC ON",
                                             "FARC OFF", "DENS 1010", "ACCU 0.01", "MAXI 100", "SUSP", "SOLV 1"};
        op.lines = {kLines[rng.pick(12)]};
        return true;
      }
      case 8: {
        // The doublets' order and overspecification (of doublets entered
        // after them; the zones' own take the aquifer's), their number of
        // control points, and the terms of their far field.
        op.module = "DOUB";
        static const char* const kLines[] = {"ORDE 5", "OVER 3", "CONT 15", "TERM 18", "MINT 4"};
        op.lines = {kLines[rng.pick(5)]};
        return true;
      }
      case 9:
        op.module = "CURE";
        op.lines = {"OVER " + fmt_num(1.5 + rng.pick(3) * 0.5)};
        return true;
      case 10:
        op.module = "LINE";
        op.lines = {"SBFA " + fmt_num(std::round(rng.range(1.5, 4.0) * 10) / 10)};
        return true;
      default: {
        // The warels' settings (the set-up takes them when the module is
        // left).
        op.module = "WARE";
        static const char* const kLines[] = {"R0 3.5", "POWE 5 4", "TERM 8", "FAR 2.2", "FTER 12", "OVER 2.5"};
        op.lines = {kLines[rng.pick(6)]};
        return true;
      }
    }
  }

  // A solve: SOLV, an iteration with its accuracy and limit, a solve from
  // zero strengths, the doublets reiterated, or time steps.
  void solve_op(Model& m, Op& op) {
    op.type = Op::solve;
    switch (rng.pick(8)) {
      case 0: op.lines = {"SOLV", "ITER " + fmt_num(std::pow(10.0, -rng.range(2, 4))) + " " + std::to_string(5 + rng.pick(30))}; break;
      // ZSOL, REIT and TSOL take the iteration's accuracy and limit from
      // their line, or ask for them.
      case 1:
        op.lines = rng.chance(0.5) ? std::vector<std::string>{"ZSOL 0.01 20"} : std::vector<std::string>{"ZSOL", "0.01 20"};
        break;
      case 2: op.lines = {"SOLV", "REIT 0.01 20"}; break;
      case 3: {
        // As many steps as the storage varels hold values for, once there
        // are any.
        int n = 1 + rng.pick(3);
        if (storage_steps > 0) n = storage_steps;
        const double dt = std::round(rng.range(1, 20));
        op.lines = {"NSTE " + std::to_string(n), "TSTE " + fmt_num(dt)};
        if (rng.chance(0.5)) {
          op.lines.push_back("TSOL 0.01 20");
        } else {
          // Each step asks for its own accuracy: 0.01, 0.02, 0.03.
          op.lines.push_back("TSOL");
          for (int k = 1; k <= n; ++k) op.lines.push_back("0.0" + std::to_string(k) + " 20");
        }
        m.time += n * dt;
        break;
      }
      default: op.lines = {"SOLV"}; break;
    }
  }

  // A curvilinear element entered with its degree of freedom typed beyond
  // the range the core holds it in: the elements of the default degree
  // take the largest, 12, as the core holds it (the message says so).
  void dof_beyond(Element& e) {
    const int n = curvi_element_count(e);
    const double d = e.values[1 + static_cast<size_t>(1 % n)];
    for (int k = 0; k < n; ++k)
      if (e.values[1 + static_cast<size_t>(k)] == d) e.values[1 + static_cast<size_t>(k)] = 12;
    e.typed_dof = 13 + rng.pick(28);
  }

  // A step of kWideSeedsFrom on; false when none fits the model.
  bool wide_op(const Model& cur, Op& op, int& saves, int& blocks) {
    switch (rng.pick(5)) {
      case 0:
        op.type = Op::polygon_reset;
        op.number = rng.chance(0.6) ? 1 : 0;
        return true;
      case 1: {
        bool deeper = false;
        for (const Element& e : cur.elements) deeper = deeper || e.layer > 1;
        if (cur.layers < 2 || !deeper) return false;
        op.type = Op::aquifer_reset_read;
        op.number = ++saves;
        return true;
      }
      case 2:
        op.type = Op::layers_read;
        op.number = ++saves;
        op.a = cur.layers == 1 ? 2 + rng.pick(2) : cur.layers == 2 ? (rng.chance(0.5) ? 1 : 3) : 1 + rng.pick(2);
        return true;
      case 3: {
        // SUPERBLOCK's boxes: a number of 0 refused before the one it
        // keeps; or, before any grid was laid out, its SOLVE, which builds
        // nothing, then the grid laid out or the module left with OFF.
        op.type = Op::superblock_refused;
        const std::string bwin = "BWIN " + xy(cur, Pt{c.sb_window[0], c.sb_window[1]}) + " " +
                                 xy(cur, Pt{c.sb_window[2], c.sb_window[3]});
        const std::string xbox = "XBOX " + std::to_string(2 + rng.pick(9));
        bool laid = false;
        for (const Op& o : c.ops) laid = laid || o.type == Op::superblock || (o.type == Op::superblock_refused && !o.kept.empty());
        if (!laid && rng.chance(0.6)) {
          if (rng.chance(0.5)) {
            op.lines = {"SUPE", "SOLV", "OFF", "RETU"};
          } else {
            op.lines = {"SUPE", "SOLV", bwin, xbox, "ON", "RETU"};
            op.kept = {"SUPE", bwin, xbox, "ON", "RETU"};
          }
        } else {
          op.lines = {"SUPE", bwin, "; refused", "XBOX 0", "; end refused", xbox, "RETU"};
          op.kept = {"SUPE", bwin, xbox, "RETU"};
        }
        return true;
      }
      default:
        op.type = Op::refused_solve;
        op.salt = rng.next();
        op.number = ++blocks;
        op.c = 1;
        op.element.pts = {cm(Pt{rng.range(-0.8 * E(), 0.8 * E()), rng.range(-0.8 * E(), 0.8 * E())})};
        return true;
    }
  }

  // The history of a case of the whole language (kWholeSeedsFrom).
  void whole_history(Model& cur) {
    const int steps = 8 + rng.pick(30);
    int saves = 0, blocks = 0;
    for (int k = 0; k < steps; ++k) {
      Op op;
      if (wide && rng.chance(0.15)) {
        if (!wide_op(cur, op, saves, blocks)) continue;
        c.ops.push_back(op);
        // SUPERBLOCK's lines, then a solve.
        if (op.type == Op::superblock_refused) {
          Op solve;
          solve.type = Op::solve;
          c.ops.push_back(solve);
        }
        const int next_id = cur.next_id;
        cur = replay(c.initial, c.ops).final_model;
        cur.next_id = std::max(next_id, cur.next_id);
        continue;
      }
      // A node of a river moved, or its heads changed, line-sink by
      // line-sink (FCHA).
      if (user && rng.chance(0.08) && river_edit(cur, op)) {
        c.ops.push_back(op);
        continue;
      }
      const int r = rng.pick(100);
      if (r < 24) {
        Element e;
        if (!element(cur, e)) continue;
        if (wide && (e.kind == Kind::curvi_wall || e.kind == Kind::curvi_string) && rng.chance(0.3)) dof_beyond(e);
        op.type = Op::add;
        op.element = e;
        op.group = group;
        e.typed_dof = 0;
        // The generator's view holds what the core takes: a string it
        // refuses at entry is never moved, edited or deleted.
        if (!curvi_refused_at_entry(e)) {
          cur.elements.push_back(e);
          cur.elements.insert(cur.elements.end(), group.begin(), group.end());
        }
      } else if (r < 30) {
        Element* e = changeable(cur, true);
        if (!e) continue;
        op.type = Op::move;
        op.id = e->id;
        double dx = round_cm(rng.range(-30, 30)), dy = round_cm(rng.range(-30, 30));
        if (is_polygon_kind(e->kind)) dx = std::round(dx), dy = std::round(dy);
        Element moved = *e;
        for (Pt& p : moved.pts) p = Pt{p.x + dx, p.y + dy};
        Model without = cur;
        without.elements.erase(without.elements.begin() + (e - cur.elements.data()));
        if (is_polygon_kind(e->kind) && overlaps(without, corners_of(moved), e->layer, e->kind)) continue;
        if (!fits_columns(cur, moved)) continue;
        e->pts = moved.pts;
        op.element = moved;
      } else if (r < 35) {
        Element* e = changeable(cur);
        if (!e) continue;
        op.type = Op::remove;
        op.id = e->id;
        cur.elements.erase(cur.elements.begin() + (e - cur.elements.data()));
      } else if (r < 40) {
        Element* e = changeable(cur);
        if (!e || e->values.empty()) continue;
        op.type = Op::edit;
        op.id = e->id;
        Element edited = *e;
        // The value that the edit scales: a density point's density, not
        // its elevation; a wall's control points stay whole.
        const size_t v = e->kind == Kind::density_point ? 1 : 0;
        if (e->kind == Kind::density_point)
          edited.values[1] = std::round(std::clamp(edited.values[1] + rng.range(-10, 10), 1000.0, 1030.0) * 100) / 100;
        else
          edited.values[v] = std::stod(fmt_num(edited.values[v] * rng.range(0.5, 1.5)));
        if (edited.kind == Kind::wall) edited.values[0] = std::clamp(std::round(edited.values[0]), 2.0, 9.0);
        // An area element's resistance stays a whole number, so that its
        // line of four corners at map coordinates and six values fits 80 columns.
        if (is_arel_kind(edited.kind)) edited.values[0] = std::max(1.0, std::round(edited.values[0]));
        if (is_droot_kind(edited.kind) && edited.kind != Kind::wall && edited.kind != Kind::drain)
          edited.values.back() = e->values.back();
        if (edited.kind == Kind::well_maq) edited.values[2] = e->values[2];
        if (!fits_columns(cur, edited)) continue;
        e->values = edited.values;
        op.element = edited;
      } else if (r < 42) {
        op.type = Op::reset_no;
        op.kind = static_cast<Kind>(rng.pick(families()));
      } else if (r < 44) {
        op.type = Op::aquifer_setting;
        op.number = rng.pick(2);
        op.a = op.number == 0 ? 3 + rng.pick(4) : 1 + rng.pick(3);
      } else if (r < 50) {
        if (!model_setting(cur, op)) continue;
      } else if (r < 54) {
        op.type = rng.chance(0.3) ? Op::refused : Op::tour;
        op.salt = rng.next();
      } else if (r < 56) {
        op.type = Op::reference;
        op.a = round_cm(cur.ref_head[0] + rng.range(-2, 2));
        op.b = round_cm(cur.ref_head[1] + rng.range(-2, 2));
        op.c = round_cm(cur.ref_head[2] + rng.range(-2, 2));
        cur.ref_head[0] = op.a, cur.ref_head[1] = op.b, cur.ref_head[2] = op.c;
        // Every layer's head, of up to six.
        if (user) {
          op.heads = {op.a, op.b, op.c};
          for (int l = 3; l < cur.layers; ++l)
            op.heads.push_back(cur.ref_head[l] = round_cm(cur.ref_head[l] + rng.range(-2, 2)));
        }
      } else if (r < 58) {
        op.type = Op::uniform;
        op.a = std::stod(fmt_num(rng.range(0.0, 2.0)));
        op.b = std::stod(fmt_num(rng.range(0.0, 360.0)));
      } else if (r < 62) {
        op.type = Op::save;
        op.number = ++saves;
        op.salt = rng.next();
        static const char kChoices[] = {'S', 'S', 'B', 'G'};
        op.a = kChoices[rng.pick(4)];
      } else if (r < 65 && saves > 0) {
        op.type = Op::read;
        op.number = 1 + rng.pick(saves);
      } else if (r < 67) {
        op.type = rng.chance(0.1) ? Op::core_reset : Op::enter_leave;
        op.kind = static_cast<Kind>(rng.pick(families()));
      } else if (r < 75) {
        solve_op(cur, op);
      } else if (r < 85) {
        op.type = Op::block;
        op.salt = rng.next();
        op.number = ++blocks;
      } else if (r < 87) {
        op.type = Op::time;
        op.a = std::round(rng.range(0, 200));
        cur.time = op.a;
      } else if (r < 88) {
        op.type = Op::refused_solve;
        op.salt = rng.next();
        op.number = ++blocks;
        op.element.pts = {cm(Pt{rng.range(-0.8 * E(), 0.8 * E()), rng.range(-0.8 * E(), 0.8 * E())})};
      } else if (r < 90 && rng.chance(0.5)) {
        // A reset answered yes, the module left empty: the density points,
        // or the wells.
        op.type = Op::reset_yes;
        op.kind = rng.chance(0.6) ? Kind::density_point : Kind::well_given;
      } else if (r < 90) {
        std::vector<const Element*> zones;
        for (const Element& e : cur.elements)
          if (e.kind == Kind::zone) zones.push_back(&e);
        if (zones.empty()) continue;
        op.type = Op::retype;
        op.id = zones[static_cast<size_t>(rng.pick(static_cast<int>(zones.size())))]->id;
      } else if (r < 92) {
        op.type = Op::superblock;
        const int which = rng.pick(3);
        const std::string bwin = "BWIN " + xy(cur, Pt{c.sb_window[0], c.sb_window[1]}) + " " +
                                 xy(cur, Pt{c.sb_window[2], c.sb_window[3]});
        const std::string xbox = "XBOX " + std::to_string(2 + rng.pick(9));
        if (which == 0) op.lines = {"SUPE", bwin, xbox, "ON", "RETU", "BOXS"};
        if (which == 1) op.lines = {"SUPE", bwin, xbox, "RETU"};
        if (which == 2) op.lines = {"SUPE", bwin, xbox, "TERM " + std::to_string(5 + rng.pick(20)), "RETU"};
        if (which == 2 && rng.chance(0.3)) op.lines.insert(op.lines.end() - 1, "TOL 1e-4");
        // The boxes built by the module's SOLV, drawn; the window of the
        // boxes the plot's (WIND first, square).
        if (which == 0 && rng.chance(0.4)) op.lines = {"SUPE", bwin, xbox, "ON", "DRAW ON", "DRAW OFF", "SOLV", "RETU"};
        if (which == 1 && rng.chance(0.4))
          op.lines = {"WIND " + xy(cur, Pt{c.sb_window[0], c.sb_window[1]}) + " " + xy(cur, Pt{c.sb_window[2], c.sb_window[3]}),
                      "SUPE", "BWIN WIND", xbox, "RETU"};
      } else if (r < 95) {
        op.type = Op::current_layer;
        op.lines = {"LAYE " + std::to_string(1 + rng.pick(cur.layers)), "LAYE 1"};
      } else {
        op.type = Op::window;
        op.lines = {"WIND " + xy(cur, Pt{-E(), -E()}) + " " + xy(cur, Pt{E(), E()})};
      }
      c.ops.push_back(op);
      if (op.type == Op::read || op.type == Op::remove) {
        const int next_id = cur.next_id;
        cur = replay(c.initial, c.ops).final_model;
        cur.next_id = std::max(next_id, cur.next_id);
      }
    }
    // Every history ends with a block after its last change.
    Op op;
    op.type = Op::block;
    op.salt = rng.next();
    op.number = ++blocks;
    c.ops.push_back(op);
  }

  void aquifer(Model& m) {
    m.layers = rng.chance(0.5) ? 1 : rng.chance(0.6) ? 2 : 3;
    // From kUserSeedsFrom on, four to six layers now and then.
    if (user && rng.chance(0.3)) m.layers = 4 + rng.pick(3);
    double base = round_cm(rng.range(-10.0, 20.0));
    for (int l = 0; l < m.layers; ++l) {
      Layer& L = m.layer[l];
      L.k = std::stod(fmt_num(std::exp(rng.range(std::log(1.0), std::log(50.0)))));
      L.thickness = round_cm(rng.range(5.0, 40.0));
      if (l > 0) base = round_cm(base - rng.range(2.0, 10.0) - L.thickness);
      L.base = base;
    }
    m.unif_q = std::stod(fmt_num(rng.range(0.0, 2.0)));
    m.unif_angle = std::stod(fmt_num(rng.range(0.0, 360.0)));
    if (rng.chance(0.2)) {
      m.rain = true;
      m.rain_n = std::stod(fmt_num(rng.range(1e-4, 1e-3)));
      m.rain_centre = cm(Pt{rng.range(-500, 500), rng.range(-500, 500)});
      m.rain_a = round_cm(rng.range(100, 600));
      m.rain_b = round_cm(rng.range(100, 600));
      m.rain_angle = std::stod(fmt_num(rng.range(0, 180)));
    }
    m.ref_point = cm(Pt{-2.5 * m.extent, rng.range(-m.extent, m.extent)});
    for (int l = 0; l < m.layers; ++l) {
      const double top = m.layer[l].base + m.layer[l].thickness;
      // Confined, or partly unconfined (a head below the top somewhere).
      m.ref_head[l] = round_cm(top + (rng.chance(0.7) ? rng.range(2.0, 15.0) : rng.range(-0.4, 0.0) * m.layer[l].thickness));
    }
  }
};

}  // namespace

void finish(Case& c, Rng& rng);
Case dense_case(uint64_t seed, Rng& rng);

Case generate(uint64_t seed) {
  Gen g(seed);
  Case& c = g.c;
  Rng& rng = g.rng;
  Model& m = c.initial;
  if (rng.chance(0.04)) return dense_case(seed, rng);
  // Whole metres: an area element's line of eight map coordinates must fit
  // the 80 columns a line is read in.
  if (rng.chance(0.5)) m.origin = Pt{std::round(500000.0 + rng.range(-3000, 3000)), std::round(6000000.0 + rng.range(-3000, 3000))};
  else if (rng.chance(0.5)) m.origin = Pt{std::round(rng.range(-100, 100)), std::round(rng.range(-100, 100))};
  g.aquifer(m);
  // The superblock grid of the end of the run: window and boxes known now,
  // so that elements are put near the box borders and corners.
  c.sb_boxes = 2 + rng.pick(9);
  c.sb_window = {-m.extent, -m.extent, m.extent, m.extent};
  if (rng.chance(0.3)) c.sb_terms = 5 + rng.pick(20);

  // The first model, entered at once, and the history.  From
  // kUserSeedsFrom on a model holds more to build against, and a far field
  // now and then.
  const int first = g.user ? 2 + rng.pick(9) : rng.pick(8);
  // Half the models with a far field are linear: confined everywhere and
  // of the families whose conditions do not iterate, so that a solve fixes
  // them directly (invariant 17 moves their reference point).
  const bool far = g.user && rng.chance(0.2);
  // A mapped aquifer now and then: zones more often, their conditions the
  // only ones the solve iterates, every layer confined and no rain
  // (invariant 15 asks its solve to converge).
  if (g.user && !far && rng.chance(0.15)) {
    g.mapped = true;
    m.rain = false;
    for (int l = 0; l < m.layers; ++l)
      m.ref_head[l] = round_cm(m.layer[l].base + m.layer[l].thickness + rng.range(5.0, 15.0));
  }
  if (far && rng.chance(0.5)) {
    g.linear = true;
    // Now and then a strong flow through a thin first layer of low
    // conductivity, so that the reference point far up the flow stands
    // kilometres above the heads about the model.
    if (rng.chance(0.4)) {
      m.layer[0].k = std::stod(fmt_num(rng.range(1.0, 3.0)));
      m.layer[0].thickness = round_cm(rng.range(5.0, 10.0));
      m.unif_q = std::stod(fmt_num(rng.range(0.5, 2.0)));
    }
    for (int l = 0; l < m.layers; ++l)
      m.ref_head[l] = round_cm(m.layer[l].base + m.layer[l].thickness + rng.range(5.0, 15.0));
  }
  for (int k = 0; k < first; ++k) {
    Element e;
    // A string the core refuses at entry stands in no model: it is typed
    // after the first model, and refused there.
    if (!g.element(m, e)) continue;
    if (curvi_refused_at_entry(e)) {
      Op op;
      op.type = Op::add;
      op.element = e;
      c.ops.push_back(op);
    } else {
      e.key = e.key.empty() ? "" : "K" + std::to_string(e.id) + "V" + std::to_string(++m.polygon_version);
      m.elements.push_back(e);
      m.elements.insert(m.elements.end(), g.group.begin(), g.group.end());
    }
  }
  if (far) g.far_field(m);
  Model cur = m;  // the generator's own view, to pick ops that apply
  if (g.whole) {
    g.whole_history(cur);
    finish(c, rng);
    return c;
  }
  const int steps = 5 + rng.pick(25);
  int saves = 0;
  for (int k = 0; k < steps; ++k) {
    Op op;
    const int r = rng.pick(100);
    if (r < 30) {
      Element e;
      if (!g.element(cur, e)) continue;
      op.type = Op::add;
      op.element = e;
      if (!curvi_refused_at_entry(e)) cur.elements.push_back(e);
    } else if (r < 38 && !cur.elements.empty()) {
      Element& e = cur.elements[rng.pick(static_cast<int>(cur.elements.size()))];
      op.type = Op::move;
      op.id = e.id;
      // Whole metres for polygons (see quad).
      double dx = round_cm(rng.range(-30, 30)), dy = round_cm(rng.range(-30, 30));
      if (is_polygon_kind(e.kind)) dx = std::round(dx), dy = std::round(dy);
      Element moved = e;
      for (Pt& p : moved.pts) p = Pt{p.x + dx, p.y + dy};
      Model without = cur;
      without.elements.erase(without.elements.begin() + (&e - cur.elements.data()));
      if (is_polygon_kind(e.kind) && g.overlaps(without, corners_of(moved), e.layer, e.kind)) continue;
      e.pts = moved.pts;
      op.element = moved;
    } else if (r < 45 && !cur.elements.empty()) {
      const int i = rng.pick(static_cast<int>(cur.elements.size()));
      op.type = Op::remove;
      op.id = cur.elements[i].id;
      cur.elements.erase(cur.elements.begin() + i);
    } else if (r < 52 && !cur.elements.empty()) {
      Element& e = cur.elements[rng.pick(static_cast<int>(cur.elements.size()))];
      op.type = Op::edit;
      op.id = e.id;
      Element edited = e;
      if (!edited.values.empty()) edited.values[0] = std::stod(fmt_num(edited.values[0] * rng.range(0.5, 1.5)));
      // A wall's value is its number of control points: a whole number, and
      // the double-root module stores no element of more than 9 terms.
      if (edited.kind == Kind::wall && !edited.values.empty())
        edited.values[0] = std::clamp(std::round(edited.values[0]), 2.0, 9.0);
      if (is_arel_kind(edited.kind) && !edited.values.empty())
        edited.values[0] = std::max(1.0, std::round(edited.values[0]));
      e.values = edited.values;
      op.element = edited;
    } else if (r < 56) {
      op.type = Op::reset_no;
      op.kind = static_cast<Kind>(rng.pick(g.families()));
    } else if (r < 59) {
      op.type = Op::aquifer_setting;
      op.number = rng.pick(2);
      op.a = op.number == 0 ? 1 + rng.pick(4) : 1 + rng.pick(3);
    } else if (r < 62) {
      op.type = Op::harmless_setting;
      const int which = rng.pick(4);
      if (which == 0) op.lines = {"WELL", "DRAW OFF", "RETU"};
      if (which == 1) op.lines = {"TITL", "generated " + std::to_string(seed)};
      if (which == 2) op.lines = {"POLY", "DRAW ON", "RETU"};
      if (which == 3) op.lines = {"AREL", "DRAW ON", "RETU"};
    } else if (r < 65) {
      op.type = Op::reference;
      op.a = round_cm(cur.ref_head[0] + rng.range(-2, 2));
      op.b = round_cm(cur.ref_head[1] + rng.range(-2, 2));
      op.c = round_cm(cur.ref_head[2] + rng.range(-2, 2));
      cur.ref_head[0] = op.a, cur.ref_head[1] = op.b, cur.ref_head[2] = op.c;
    } else if (r < 67) {
      op.type = Op::uniform;
      op.a = std::stod(fmt_num(rng.range(0.0, 2.0)));
      op.b = std::stod(fmt_num(rng.range(0.0, 360.0)));
    } else if (r < 70) {
      op.type = Op::save;
      op.number = ++saves;
    } else if (r < 73 && saves > 0) {
      op.type = Op::read;
      op.number = 1 + rng.pick(saves);
      // The generator's view follows the replay afterwards.
    } else if (r < 76) {
      op.type = Op::enter_leave;
      op.kind = static_cast<Kind>(rng.pick(g.families()));
    } else if (r < 84) {
      op.type = Op::solve;
    } else if (r < 87) {
      op.type = Op::grid;
      const double x = rng.range(-m.extent, 0), y = rng.range(-m.extent, 0);
      op.lines = {"WIND " + xy(m, Pt{round_cm(x), round_cm(y)}) + " " +
                      xy(m, Pt{round_cm(x + m.extent), round_cm(y + m.extent)}),
                  "GRID", "HEAD", "GRID " + std::to_string(5 + rng.pick(10)), "GRID", "RETU"};
    } else if (r < 89) {
      op.type = Op::trace;
      const Pt p = cm(Pt{rng.range(-0.8 * m.extent, 0.8 * m.extent), rng.range(-0.8 * m.extent, 0.8 * m.extent)});
      op.lines = {"TRAC", "CURS OFF", "SET", "TERM TIME " + fmt_num(rng.range(10, 1000)), "RETU",
                  "STAR", xy(m, p) + " TRAC " + std::to_string(1 + rng.pick(cur.layers)), "RETU", "RETU"};
    } else if (r < 94) {
      op.type = Op::check;
      for (int n = 0; n < 3; ++n)
        op.probes.push_back(Probe{1 + rng.pick(cur.layers), cm(Pt{rng.range(-m.extent, m.extent), rng.range(-m.extent, m.extent)})});
    } else if (r < 96) {
      op.type = Op::current_layer;
      op.lines = {"LAYE " + std::to_string(1 + rng.pick(cur.layers)), "LAYE 1"};
    } else if (r < 98) {
      op.type = Op::superblock;
      const int which = rng.pick(3);
      // The square window of the boxes first: the default window (the
      // plot's) need not be square, and XBOX 10 over it can ask for more
      // boxes than the module holds, which keeps the run in SUPERBLOCK.
      const std::string bwin = "BWIN " + xy(m, Pt{c.sb_window[0], c.sb_window[1]}) + " " +
                               xy(m, Pt{c.sb_window[2], c.sb_window[3]});
      const std::string xbox = "XBOX " + std::to_string(c.sb_boxes);
      if (which == 0) op.lines = {"SUPE", bwin, xbox, "ON", "RETU", "BOXS"};
      if (which == 1) op.lines = {"SUPE", bwin, xbox, "OFF", "RETU"};
      if (which == 2) op.lines = {"SUPE", bwin, xbox, "TERM " + std::to_string(5 + rng.pick(20)), "RETU"};
    } else {
      op.type = Op::window;
      op.lines = {"WIND " + xy(m, Pt{-m.extent, -m.extent}) + " " + xy(m, Pt{m.extent, m.extent})};
    }
    c.ops.push_back(op);
    if (op.type == Op::read) {
      const int next_id = cur.next_id;
      cur = replay(c.initial, c.ops).final_model;
      cur.next_id = std::max(next_id, cur.next_id);
    }
  }
  finish(c, rng);
  return c;
}

}  // namespace modelgen
