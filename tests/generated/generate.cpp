// The random case of a seed: aquifer, elements placed across and near one
// another and near the superblock boxes, a history, and the probes.
#include <algorithm>
#include <cmath>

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
  Case c;
  explicit Gen(uint64_t seed)
      : rng(seed), stack(seed ^ 0x5ac4edb10c5ULL), stacking(seed >= kStackedSeedsFrom),
        curvi(seed >= kCurviSeedsFrom), corners(seed >= kCurviCornerSeedsFrom), line_ends(seed >= kLineEndSeedsFrom),
        whole(seed >= kWholeSeedsFrom), wide(seed >= kWideSeedsFrom) {
    c.seed = seed;
    c.initial.whole = whole;
    c.initial.wide = wide;
    c.initial.solve_lines = seed >= kSolveLinesSeedsFrom;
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

  // A polygon of the same layer must not overlap another of the kinds the
  // Parts keep apart (zones, area elements, varels, well-area elements).
  bool overlaps(const Model& m, const std::vector<Pt>& q, int layer, Kind kind) {
    for (const Element& e : m.elements) {
      if (!is_polygon_kind(e.kind) || e.layer != layer) continue;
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

  // A new element of a random family, valid in the model, or false.
  bool element(Model& m, Element& e) {
    if (stacking && m.layers > 1 && stack.chance(0.3) && stacked_copy(m, e)) {
      ++m.next_id;
      return true;
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
      e = Element{};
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
      const Pt p = place(m);
      const double T = m.layer[e.layer - 1].k * m.layer[e.layer - 1].thickness;
      switch (e.kind) {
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
          if (e.kind == Kind::ls_resistance) e.values = {rng.range(0.1, 10.0), head_near(m, e.layer), rng.range(1, 5)};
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
      for (double& v : e.values) v = std::stod(fmt_num(v));
      for (double& v : e.extra) v = std::stod(fmt_num(v));
      // Points of wells apart from every other element's points.
      bool clash = false;
      for (const Element& o : m.elements) {
        if (o.layer != e.layer) continue;
        for (const Pt& a : o.pts)
          for (const Pt& b : e.pts)
            if (dist(a, b) < 1.0) clash = true;
      }
      if (clash) continue;
      // Every line of its entry within the 80 columns a line is read in.
      if (whole && !fits_columns(m, e)) continue;
      ++m.next_id;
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
  Element* changeable(Model& m) {
    std::vector<Element*> v;
    for (Element& e : m.elements)
      if (e.kind != Kind::mhead_group && e.kind != Kind::doublet_manual) v.push_back(&e);
    return v.empty() ? nullptr : v[static_cast<size_t>(rng.pick(static_cast<int>(v.size())))];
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
        const int n = 1 + rng.pick(3);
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
      const int r = rng.pick(100);
      if (r < 24) {
        Element e;
        if (!element(cur, e)) continue;
        if (wide && (e.kind == Kind::curvi_wall || e.kind == Kind::curvi_string) && rng.chance(0.3)) dof_beyond(e);
        op.type = Op::add;
        op.element = e;
        e.typed_dof = 0;
        cur.elements.push_back(e);
      } else if (r < 30) {
        Element* e = changeable(cur);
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

  // The first model, entered at once, and the history.
  const int first = rng.pick(8);
  for (int k = 0; k < first; ++k) {
    Element e;
    if (g.element(m, e)) {
      e.key = e.key.empty() ? "" : "K" + std::to_string(e.id) + "V" + std::to_string(++m.polygon_version);
      m.elements.push_back(e);
    }
  }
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
      cur.elements.push_back(e);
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
