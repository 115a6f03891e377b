// The generator: a random model, a random history of changes and results,
// and the probes of the invariants.  See model.h.
#include "model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "history.h"

namespace modelgen {

Rng::Rng(uint64_t seed) : state_(0) {
  uint64_t z = seed + 0x2545F4914F6CDD1DULL;
  z = (z ^ (z >> 33)) * 0xFF51AFD7ED558CCDULL;
  z = (z ^ (z >> 33)) * 0xC4CEB9FE1A85EC53ULL;
  state_ = z ^ (z >> 33);
}

uint64_t Rng::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
double Rng::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
int Rng::pick(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
bool Rng::chance(double p) { return uniform() < p; }

// ---------------------------------------------------------------------------
// Numbers.  Coordinates are rounded to centimetres before they are used
// anywhere, so that what the file says is what the generator computed with.
// ---------------------------------------------------------------------------

double round_cm(double v) { return std::round(v * 100.0) / 100.0; }

std::string fmt_fixed(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.2f", v);
  std::string s = b;
  // Drop trailing zeros of the decimals: "12.50" -> "12.5", "3.00" -> "3".
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string fmt_x(const Model& m, double local_x) { return fmt_fixed(m.origin.x + local_x); }
std::string fmt_y(const Model& m, double local_y) { return fmt_fixed(m.origin.y + local_y); }
std::string fmt_num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}

std::string xy(const Model& m, Pt p) { return fmt_x(m, p.x) + " " + fmt_y(m, p.y); }

// ---------------------------------------------------------------------------
// Geometry.
// ---------------------------------------------------------------------------

double dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

double dist_segment(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return dist(p, Pt{a.x + t * dx, a.y + t * dy});
}

bool inside_polygon(Pt p, const std::vector<Pt>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

double polygon_area(const std::vector<Pt>& poly) {
  double a = 0.0;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) a += (poly[j].x * poly[i].y - poly[i].x * poly[j].y);
  return 0.5 * a;
}

bool segments_cross(Pt a, Pt b, Pt c, Pt d) {
  auto orient = [](Pt p, Pt q, Pt r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  const double d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool is_polygon_kind(Kind k) {
  return k == Kind::arel_given || k == Kind::arel_leaky || k == Kind::zone || k == Kind::varel_given ||
         k == Kind::warel || k == Kind::arel_resist || k == Kind::arel_mres || k == Kind::varel_resist ||
         k == Kind::varel_leaky || k == Kind::aquitard_point || k == Kind::mhead_group || k == Kind::warel_layers ||
         k == Kind::varel_estimation || k == Kind::varel_mres || k == Kind::varel_storage;
}
// Polygon kinds whose points after the first four are points inside.
bool has_inner_points(Kind k) {
  return k == Kind::varel_given || k == Kind::warel || k == Kind::varel_resist || k == Kind::varel_leaky ||
         k == Kind::aquitard_point || k == Kind::mhead_group || k == Kind::warel_layers ||
         k == Kind::varel_estimation || k == Kind::varel_mres || k == Kind::varel_storage;
}
bool is_droot_kind(Kind k) {
  return k == Kind::wall || k == Kind::drain || k == Kind::crack || k == Kind::leaky_wall || k == Kind::droot_drain;
}
bool is_arel_kind(Kind k) { return k == Kind::arel_resist || k == Kind::arel_mres; }
// A double-root element's control points, poles and their order, from its
// entry settings or, for the walls and canals of the earlier seeds, from
// its values.
void droot_settings(const Element& e, int& ncp, int& np, int& order) {
  np = 0;
  order = 1;
  ncp = e.values.empty() ? 0
        : static_cast<int>(e.kind == Kind::wall ? e.values[0] : e.kind == Kind::drain ? e.values[1] : e.values.back());
  for (const std::string& line : e.pre) {
    if (line.rfind("POLE ", 0) == 0) std::sscanf(line.c_str() + 5, "%d %d", &np, &order);
    if (line.rfind("CONT ", 0) == 0) ncp = std::atoi(line.c_str() + 5);
  }
}
namespace {
// The last of a module's setting lines that gives `word`, else the line of
// its start value.
std::string setting_line(const Model& m, const std::string& module, const std::string& word, const std::string& start) {
  std::string line = start;
  const auto it = m.settings.find(module);
  if (it != m.settings.end())
    for (const std::string& l : it->second)
      if (l.rfind(word + " ", 0) == 0) line = l;
  return line;
}
}  // namespace
std::string droot_radius_line(const Model& m) { return setting_line(m, "DROO", "RAD", "RAD 2"); }
std::string curvi_overspec_line(const Model& m) { return setting_line(m, "CURE", "OVER", "OVER 2"); }
// A curvilinear wall: its elements' count, DOF and bulges (model.h).
int curvi_element_count(const Element& e) { return static_cast<int>(e.pts.size()) - 1; }
int curvi_dof(const Element& e, int k) { return static_cast<int>(e.values[1 + static_cast<size_t>(k)]); }
double curvi_bulge(const Element& e, int k) {
  return e.values[1 + e.pts.size() - 1 + static_cast<size_t>(k)];
}
bool curvi_is_tip(const Element& e, int k) { return k == 0 || k == curvi_element_count(e) - 1; }
bool curvi_refused_at_entry(const Element& e) {
  if (e.kind != Kind::curvi_string) return false;
  // Subkinds as curvi_kind_word: 2 QDRA, 3 HEAD, 4 GIVE, 5 LDIS, 6 RESI, 7 MRES.
  return e.sub >= 5 || (e.sub >= 2 && curvi_element_count(e) < 3);
}

// The middle point of element k (from 0) of a curvilinear wall as its
// line gives it: the bulge off the chord's middle, to centimetres.
Pt curvi_middle(const Element& e, int k) {
  const Pt a = e.pts[static_cast<size_t>(k)], b = e.pts[static_cast<size_t>(k) + 1];
  const double c = dist(a, b), h = curvi_bulge(e, k);
  return Pt{round_cm(0.5 * (a.x + b.x) - h * (b.y - a.y) / c), round_cm(0.5 * (a.y + b.y) + h * (b.x - a.x) / c)};
}

// The point of element k (from 0) of a curvilinear wall at x along its
// chord (-1 at its first node, 1 at its second), and the unit normal
// there, to the left along the string.  An element is the curve the
// string module builds on its middle point M: in coordinates along the
// chord, scaled to half its length, with M at X + iY, the points Z with
// Z + gamma (Z^2 - 1) real, gamma = ((pa - pb) / (2 (pa + pb)),
// pa pb / (pa + pb)), pa = Y / (1 + X), pb = Y / (1 - X): a conic through
// the nodes whose end tangents meet at M (straight for M on the chord).
Pt curvi_point(const Element& e, int k, double x, Pt* normal) {
  const Pt a = e.pts[static_cast<size_t>(k)], b = e.pts[static_cast<size_t>(k) + 1];
  const double c = dist(a, b);
  const Pt u{(b.x - a.x) / c, (b.y - a.y) / c}, n{-u.y, u.x};
  const Pt mid{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}, M = curvi_middle(e, k);
  const double X = ((M.x - mid.x) * u.x + (M.y - mid.y) * u.y) / (0.5 * c);
  const double Y = ((M.x - mid.x) * n.x + (M.y - mid.y) * n.y) / (0.5 * c);
  double gr = 0.0, gi = 0.0;
  if (curvi_bulge(e, k) != 0.0 && Y != 0.0) {
    const double pa = Y / (1.0 + X), pb = Y / (1.0 - X);
    gr = (pa - pb) / (2.0 * (pa + pb));
    gi = pa * pb / (pa + pb);
  }
  // The imaginary part: gi y^2 - (1 + 2 gr x) y - gi (x^2 - 1) = 0, the
  // root through the nodes.
  const double p = 1.0 + 2.0 * gr * x;
  const double y = gi == 0.0 ? 0.0 : (p - std::sqrt(p * p + 4.0 * gi * gi * (x * x - 1.0))) / (2.0 * gi);
  if (normal) {
    const double gx = 2.0 * gr * y + 2.0 * gi * x, gy = p - 2.0 * gi * y, gl = std::hypot(gx, gy);
    *normal = Pt{(gx * u.x + gy * n.x) / gl, (gx * u.y + gy * n.y) / gl};
  }
  return Pt{mid.x + 0.5 * c * (x * u.x + y * n.x), mid.y + 0.5 * c * (x * u.y + y * n.y)};
}

// The line of a curvilinear wall: its nodes, with 24 points between on
// an arc.
std::vector<Pt> wall_path(const Element& e) {
  if (e.kind != Kind::curvi_wall && e.kind != Kind::curvi_string) return e.pts;
  std::vector<Pt> p = {e.pts[0]};
  for (int k = 0; k < curvi_element_count(e); ++k) {
    const int pieces = curvi_bulge(e, k) == 0.0 ? 1 : 24;
    for (int j = 1; j < pieces; ++j) p.push_back(curvi_point(e, k, -1.0 + 2.0 * j / pieces, nullptr));
    p.push_back(e.pts[static_cast<size_t>(k) + 1]);
  }
  return p;
}

double path_distance(const std::vector<Pt>& path, Pt p) {
  double d = 1e300;
  for (size_t i = 0; i + 1 < path.size(); ++i) d = std::min(d, dist_segment(p, path[i], path[i + 1]));
  return d;
}

std::string curvi_key(const Element& e) { return "W" + std::to_string(e.id); }

bool is_line_kind(Kind k) {
  return k == Kind::ls_given || k == Kind::ls_head || k == Kind::ls_resistance || k == Kind::wall ||
         k == Kind::drain || k == Kind::ls_mres || k == Kind::crack || k == Kind::leaky_wall ||
         k == Kind::droot_drain || k == Kind::doublet_manual;
}

// The distance from p to the element's geometry (its edges for a polygon,
// its segment, its point).
double element_distance(const Element& e, Pt p) {
  if (e.kind == Kind::bessel_well) {
    double d = 1e300;
    const size_t n = static_cast<size_t>(e.sub);
    for (size_t i = 0; i < n; ++i) d = std::min(d, dist_segment(p, e.pts[i], e.pts[(i + 1) % n]));
    for (size_t i = n; i < e.pts.size(); ++i) d = std::min(d, dist(p, e.pts[i]));
    return d;
  }
  if (is_polygon_kind(e.kind)) {
    double d = 1e300;
    size_t corners = e.pts.size();
    if (has_inner_points(e.kind)) corners = 4;  // the polygon; points beyond are inside
    for (size_t i = 0; i < corners; ++i) d = std::min(d, dist_segment(p, e.pts[i], e.pts[(i + 1) % corners]));
    if (e.kind == Kind::warel) d = std::min(d, dist(p, e.pts[4]));
    return d;
  }
  if (is_line_kind(e.kind)) return dist_segment(p, e.pts[0], e.pts[1]);
  if (e.kind == Kind::curvi_wall || e.kind == Kind::curvi_string) return path_distance(wall_path(e), p);
  if (is_droot_kind(e.kind) || e.kind == Kind::ls_mres || e.kind == Kind::doublet_manual)
    return dist_segment(p, e.pts[0], e.pts[1]);
  if (e.kind == Kind::pond) return std::fabs(dist(p, e.pts[0]) - e.values[0]);
  return dist(p, e.pts[0]);
}

std::vector<Pt> corners_of(const Element& e) {
  if (e.kind == Kind::bessel_well) return {e.pts.begin(), e.pts.begin() + e.sub};
  if (has_inner_points(e.kind)) return {e.pts.begin(), e.pts.begin() + 4};
  return e.pts;
}

// ---------------------------------------------------------------------------
// Element entry lines.
// ---------------------------------------------------------------------------

// A label of the element.  A blank inside a label is written "_": the
// models of the whole language carry one (the desktop's model file must
// keep it as typed).
std::string label_of(const Model& m, const Element& e) {
  return "[e" + std::to_string(e.id) + (m.whole ? "_a]" : "]");
}

std::string entry_line(const Model& m, const Element& e) {
  std::string s;
  switch (e.kind) {
    case Kind::well_given:  // x y Q r
    case Kind::well_head:   // x y h r
      return xy(m, e.pts[0]) + " " + fmt_num(e.values[0]) + " " + fmt_num(e.values[1]) + " " + label_of(m, e);
    case Kind::ls_given:       // x1 y1 x2 y2 rate
    case Kind::ls_head:        // x1 y1 x2 y2 head
    case Kind::ls_resistance:  // x1 y1 x2 y2 c head width
      s = xy(m, e.pts[0]) + " " + xy(m, e.pts[1]);
      for (double v : e.values) s += " " + fmt_num(v);
      return s + " " + label_of(m, e);
    case Kind::arel_given:  // 4 corners, rate
    case Kind::arel_leaky:  // 4 corners, resistance
      for (const Pt& p : e.pts) s += xy(m, p) + " ";
      return s + fmt_num(e.values[0]);
    case Kind::wall:  // x1 y1 x2 y2 control points
      return xy(m, e.pts[0]) + " " + xy(m, e.pts[1]) + " " + std::to_string(static_cast<int>(e.values[0])) + " " +
             label_of(m, e);
    case Kind::drain:  // canal: x1 y1 x2 y2 head control points
      return xy(m, e.pts[0]) + " " + xy(m, e.pts[1]) + " " + fmt_num(e.values[0]) + " " +
             std::to_string(static_cast<int>(e.values[1])) + " " + label_of(m, e);
    case Kind::pond:  // xc yc r rate
      return xy(m, e.pts[0]) + " " + fmt_num(e.values[0]) + " " + fmt_num(e.values[1]);
    case Kind::well_maq:  // x y Q r
      return xy(m, e.pts[0]) + " " + fmt_num(e.values[0]) + " " + fmt_num(e.values[1]) + " " + label_of(m, e);
    case Kind::ls_mres:  // x1 y1 x2 y2 r1 r2 separating-head head width
      s = xy(m, e.pts[0]) + " " + xy(m, e.pts[1]);
      for (double v : e.values) s += " " + fmt_num(v);
      return s + " " + label_of(m, e);
    case Kind::arel_resist:  // 4 corners, resistance head thickness
    case Kind::arel_mres:    // 4 corners, r1 r2 separating-head head1 head2 thickness
      for (const Pt& p : e.pts) s += xy(m, p) + " ";
      for (size_t i = 0; i < e.values.size(); ++i) s += (i ? " " : "") + fmt_num(e.values[i]);
      return s;
    case Kind::crack:        // x1 y1 x2 y2 T width porosity control points
    case Kind::leaky_wall:   // x1 y1 x2 y2 c width porosity control points
    case Kind::droot_drain:  // x1 y1 x2 y2 control points
      s = xy(m, e.pts[0]) + " " + xy(m, e.pts[1]);
      for (size_t i = 0; i + 1 < e.values.size(); ++i) s += " " + fmt_num(e.values[i]);
      return s + " " + std::to_string(static_cast<int>(e.values.back())) + " " + label_of(m, e);
    default:
      return "";
  }
}

void polygon_input(const Model& m, const std::vector<Pt>& corners, const std::string& key,
                   std::vector<std::string>& out) {
  out.push_back("INPU " + key);
  for (const Pt& p : corners) out.push_back(xy(m, p));
  out.push_back("RETURN");
}

// A polygon entered in the polygon module (from the main menu), then the
// module that takes it, in the element's layer.
void polygon_in_module(const Model& m, const std::vector<Pt>& corners, const std::string& key,
                       const std::string& module, int layer, std::vector<std::string>& out) {
  out.push_back("POLY");
  polygon_input(m, corners, key, out);
  out.push_back(module);
  out.push_back("LAYE " + std::to_string(layer));
}

// The CURE words of the kinds of curvilinear strings other than walls.
std::string curvi_kind_word(int sub) {
  static const char* const kWords[] = {"CRAC", "DRAI", "QDRA", "HEAD", "GIVE", "LDIS", "RESI", "MRES"};
  return kWords[std::clamp(sub, 0, 7)];
}

std::string aquitard_kind_word(int sub) {
  static const char* const kWords[] = {"RRES", "LRES", "MRES", "FHEA", "MFHE"};
  return kWords[std::clamp(sub, 0, 4)];
}

namespace {

// The families of kWholeSeedsFrom on that family_lines does not write
// with the earlier ones.
void whole_family_lines(const Model& m, Kind kind, const std::vector<const Element*>& list,
                        std::vector<std::string>& out) {
  switch (kind) {
    case Kind::well_transient:
    case Kind::well_maq:
      out.push_back("WELL");
      for (const Element* e : list) {
        out.push_back("LAYE " + std::to_string(e->layer));
        if (kind == Kind::well_maq) {
          out.push_back("MULT " + std::to_string(static_cast<int>(e->values[2])));
          out.push_back(entry_line(m, *e));
          continue;
        }
        // The storage from SYIE, or on the line.
        if (e->sub == 1) out.push_back("SYIE " + fmt_num(e->values[3]));
        out.push_back("TWEL");
        out.push_back(xy(m, e->pts[0]) + " " + label_of(m, *e));
        out.push_back(fmt_num(e->values[0]) + " " + fmt_num(e->values[1]) + " " + fmt_num(e->values[2]) +
                      (e->sub == 1 ? "" : " " + fmt_num(e->values[3])));
        if (e->extra.size() == 3) {
          out.push_back("/");
          out.push_back(fmt_num(e->extra[0]) + " " + fmt_num(e->values[1]) + " " + fmt_num(e->extra[1]) + " " +
                        fmt_num(e->extra[2]));
        }
      }
      out.push_back("RETU");
      return;
    case Kind::ls_mres:
      out.push_back("LINE");
      for (const Element* e : list) {
        out.push_back("LAYE " + std::to_string(e->layer));
        out.push_back("MRES");
        out.push_back(entry_line(m, *e));
      }
      out.push_back("RETU");
      return;
    case Kind::arel_resist:
    case Kind::arel_mres:
      out.push_back("AREL");
      for (const Element* e : list) {
        out.push_back("LAYE " + std::to_string(e->layer));
        out.push_back("TOP");
        out.push_back(kind == Kind::arel_resist ? "RESI" : "MRES");
        out.push_back(entry_line(m, *e));
      }
      out.push_back("TOP");
      out.push_back("RETU");
      return;
    case Kind::varel_resist:
    case Kind::varel_leaky:
      for (const Element* e : list) {
        polygon_in_module(m, corners_of(*e), e->key, "VARE", e->layer, out);
        out.push_back("TOP");
        out.push_back("POLY " + e->key);
        out.push_back(kind == Kind::varel_resist ? "RESI" : "LEAK");
        for (size_t i = 4; i < e->pts.size(); ++i)
          out.push_back(xy(m, e->pts[i]) + " " + fmt_num(e->values[2 * (i - 4)]) + " " +
                        fmt_num(e->values[2 * (i - 4) + 1]));
        out.push_back("RETU");
        out.push_back("RETU");
      }
      return;
    case Kind::varel_mres:
    case Kind::varel_storage:
      for (const Element* e : list) {
        // The storage varels' time steps (NSTE, TSTE) before their entry,
        // which takes a specific yield and an extraction rate a step.
        out.insert(out.end(), e->pre.begin(), e->pre.end());
        polygon_in_module(m, corners_of(*e), e->key, "VARE", e->layer, out);
        out.push_back("TOP");
        out.push_back("POLY " + e->key);
        out.push_back(kind == Kind::varel_mres ? "MRES" : "STOR");
        const size_t steps = e->pts.size() > 4 ? e->values.size() / (2 * (e->pts.size() - 4)) : 0;
        for (size_t i = 4; i < e->pts.size(); ++i) {
          out.push_back(xy(m, e->pts[i]));
          if (kind == Kind::varel_storage)
            for (size_t k = 0; k < steps; ++k) {
              const size_t at = 2 * ((i - 4) * steps + k);
              out.push_back(fmt_num(e->values[at]) + " " + fmt_num(e->values[at + 1]));
            }
        }
        out.push_back("RETU");
        out.push_back("RETU");
      }
      return;
    case Kind::density_point:
      out.push_back("VDEN");
      for (const Element* e : list) {
        out.push_back("LAYE " + std::to_string(e->layer));
        out.push_back("INPU");
        out.push_back(xy(m, e->pts[0]) + " " + fmt_num(e->values[0]) + " " + fmt_num(e->values[1]));
      }
      out.push_back("LAYE 1");
      out.push_back("RETU");
      return;
    case Kind::aquitard_point:
      for (const Element* e : list) {
        polygon_in_module(m, corners_of(*e), e->key, "ATAR", e->layer, out);
        out.push_back(e->extra.empty() || e->extra[0] == 0.0 ? "TOP" : "BOTT");
        out.push_back("POLY " + e->key);
        if (e->sub == 5) {
          // The data of multi-resistance varels: each point's resistivities
          // and its heads, in pairs with the heads that separate them.
          const double sep = e->extra[1];
          out.push_back("MRES");
          for (size_t i = 4; i < e->pts.size(); ++i) {
            const double r = e->values[2 * (i - 4)];
            out.insert(out.end(), {xy(m, e->pts[i]), fmt_num(r) + " " + fmt_num(sep - 1),
                                   fmt_num(3 * r) + " " + fmt_num(sep + 1), "RETU"});
          }
          out.push_back("MFHE");
          for (size_t i = 4; i < e->pts.size(); ++i) {
            const double h = e->values[2 * (i - 4) + 1];
            out.insert(out.end(), {xy(m, e->pts[i]), fmt_num(h) + " " + fmt_num(sep - 1),
                                   fmt_num(h + 1) + " " + fmt_num(sep + 1), "RETU"});
          }
          out.push_back("LAYE 1");
          out.push_back("RETU");
          continue;
        }
        out.push_back(aquitard_kind_word(e->sub));
        for (size_t i = 4; i < e->pts.size(); ++i) {
          const double v = e->values[i - 4];
          // A multi-resistance point takes pairs of a value and the head
          // that separates it from the next, up to RETU.
          if (e->sub == 2 || e->sub == 4) {
            out.push_back(xy(m, e->pts[i]));
            const double sep = e->extra.size() > 1 ? e->extra[1] : std::round(m.ref_head[e->layer - 1] * 10) / 10;
            out.push_back(fmt_num(v) + " " + fmt_num(sep - 1));
            out.push_back(fmt_num(e->sub == 2 ? 3 * v : v + 1) + " " + fmt_num(sep + 1));
            out.push_back("RETU");
          } else {
            out.push_back(xy(m, e->pts[i]) + " " + fmt_num(v));
          }
        }
        out.push_back("LAYE 1");
        out.push_back("RETU");
      }
      return;
    case Kind::mhead_group:
      for (const Element* e : list) {
        polygon_in_module(m, corners_of(*e), e->key, "AQUI", e->layer, out);
        out.push_back("POLY " + e->key);
        out.push_back("MHEA");
        for (size_t i = 4; i < e->pts.size(); ++i)
          out.push_back(xy(m, e->pts[i]) + " " + fmt_num(e->values[i - 4]) + " [m" + std::to_string(e->id) + "_" +
                        std::to_string(i - 3) + "]");
        out.push_back("GLOB");
        out.push_back("LAYE 1");
        out.push_back("RETU");
      }
      return;
    case Kind::warel_layers:
      for (const Element* e : list) {
        polygon_in_module(m, corners_of(*e), e->key, "WARE", e->layer, out);
        out.push_back("POLY " + e->key);
        out.push_back(e->sub == 1 ? "EXAC" : "APPR");
        out.push_back("WELL");
        out.push_back(xy(m, e->pts[4]) + " " + fmt_num(e->values[0]) + " " + fmt_num(e->values[1]) + " " + label_of(m, *e));
        // The boundaries of the well's system, from the top of its layer
        // down, each with its resistance (0 at the top: closed).
        out.push_back("POLY " + e->key);
        for (size_t b = 2; b < e->values.size(); ++b) {
          out.push_back("RESI " + fmt_num(e->values[b]));
          out.push_back("BOUN " + std::to_string(e->layer + static_cast<int>(b) - 2));
        }
        out.push_back("RETU");
        out.push_back("RETU");
        out.push_back("LAYE 1");
      }
      return;
    case Kind::bessel_well:
      // The manual level of WARE: the leakage factor, the boundary corner
      // by corner, the wells that take it.
      for (const Element* e : list) {
        out.push_back("WARE");
        out.push_back("LAYE " + std::to_string(e->layer));
        out.push_back("MANU");
        // The series' settings each time: the manual level keeps them.
        out.insert(out.end(), {"R0 4", "POWE 6 5", "TERM 100 0.5", "FAR 3 13", "SING 0.1", "COMM c", "DRAW ON",
                               "DRAW OFF", "TOP", "BOTT", "TOP", "LAYE " + std::to_string(e->layer)});
        out.push_back("LAMB " + fmt_num(e->extra[0]));
        out.push_back("BOUN");
        for (int k = 0; k < e->sub; ++k) out.push_back(xy(m, e->pts[static_cast<size_t>(k)]));
        out.push_back("GIVE");
        // Each well with its radius: a well line without one takes 0.001
        // of the plot window's diagonal at its entry, so that a window set
        // before it would make another model.  The radius is that default
        // for the window of the model's extent.
        for (size_t k = static_cast<size_t>(e->sub); k < e->pts.size(); ++k)
          out.push_back(xy(m, e->pts[k]) + " " + fmt_num(e->values[k - static_cast<size_t>(e->sub)]) + " " +
                        fmt_num(0.002 * std::sqrt(2.0) * m.extent));
        out.push_back("RETU");
        out.push_back("RETU");
        out.push_back("LAYE 1");
      }
      return;
    case Kind::varel_estimation:
      for (const Element* e : list) {
        polygon_in_module(m, corners_of(*e), e->key, "VARE", e->layer, out);
        out.push_back("TOP");
        out.push_back("PARE ON");
        out.push_back("POLY " + e->key);
        out.push_back("LEAK");
        // The estimation points: EXTR, then the layer whose heads they
        // take, inside the loop, then the points and their heads.
        out.push_back("EXTR ON");
        out.push_back("LAYE " + std::to_string(static_cast<int>(e->extra[0])));
        for (size_t i = 4; i < e->pts.size(); ++i) out.push_back(xy(m, e->pts[i]) + " " + fmt_num(e->values[i - 4]));
        out.push_back("PARE OFF");
        out.push_back("LAYE 1");
        out.push_back("RETU");
      }
      return;
    case Kind::doublet_manual: {
      out.push_back("DOUB");
      // Each doublet after the order settings it was entered with: those of
      // the doublets before it, in the table's order of entry, and the
      // ones given after them.
      size_t given = 0;
      for (const Element* e : list) {
        if (e->pre.size() > given) out.insert(out.end(), e->pre.begin() + static_cast<long>(given), e->pre.end());
        given = std::max(given, e->pre.size());
        out.push_back("LAYE " + std::to_string(e->layer));
        out.push_back("ELEM");
        out.push_back(xy(m, e->pts[0]));
        out.push_back(xy(m, e->pts[1]));
      }
      out.push_back("LAYE 1");
      out.push_back("RETU");
      return;
    }
    default:
      return;
  }
}

}  // namespace

// The lines that enter the elements of one family (all layers), in the
// order of the model's table, from the main menu back to it.  An empty
// family writes nothing.
// The geometry strings of curvilinear strings, in the STRING module.
void string_geometry_lines(const Model& m, const std::vector<const Element*>& list, std::vector<std::string>& out) {
  out.push_back("STRING");
  for (const Element* e : list) {
    out.push_back("INPU " + curvi_key(*e));
    const int n = curvi_element_count(*e);
    out.push_back("TIP");
    out.push_back(xy(m, e->pts[0]));
    out.push_back(xy(m, e->pts[1]));
    for (int k = 1; k + 1 < n; ++k) {
      out.push_back("CU");
      out.push_back(xy(m, curvi_middle(*e, k)));
      out.push_back(xy(m, e->pts[static_cast<size_t>(k) + 1]));
    }
    out.push_back("TIP");
    out.push_back(xy(m, e->pts.back()));
    out.push_back("RETURN");
  }
  out.push_back("RETU");
}

void family_lines(const Model& m, Kind kind, std::vector<std::string>& out) {
  std::vector<const Element*> list;
  for (const Element& e : m.elements)
    if (e.kind == kind) list.push_back(&e);
  if (list.empty()) return;
  switch (kind) {
    case Kind::well_given:
    case Kind::well_head:
      out.push_back("WELL");
      for (const Element* e : list) {
        out.push_back("LAYE " + std::to_string(e->layer));
        // A given well entered at half its discharge with FACT 2: the
        // table holds its discharge times the factor.
        const bool factor = m.whole && kind == Kind::well_given && e->sub == 1;
        if (factor) out.push_back("FACT 2");
        out.push_back(kind == Kind::well_given ? "GIVE" : "HEAD");
        if (factor) {
          Element half = *e;
          half.values[0] = e->values[0] / 2;
          out.push_back(entry_line(m, half));
          out.push_back("FACT 1");
        } else {
          out.push_back(entry_line(m, *e));
        }
      }
      out.push_back("RETU");
      return;
    case Kind::ls_given:
    case Kind::ls_head:
    case Kind::ls_resistance:
      out.push_back("LINE");
      for (const Element* e : list) {
        out.push_back("LAYE " + std::to_string(e->layer));
        out.push_back(kind == Kind::ls_given ? "GIVE" : kind == Kind::ls_head ? "HEAD" : "RESI");
        out.push_back(entry_line(m, *e));
      }
      out.push_back("RETU");
      return;
    case Kind::arel_given:
    case Kind::arel_leaky:
      out.push_back("AREL");
      for (const Element* e : list) {
        out.push_back("LAYE " + std::to_string(e->layer));
        out.push_back(kind == Kind::arel_given ? "TOP" : "BOTT");
        out.push_back(kind == Kind::arel_given ? "GIVE" : "LEAK");
        out.push_back(entry_line(m, *e));
      }
      out.push_back("TOP");
      out.push_back("RETU");
      return;
    case Kind::zone:
      out.push_back("AQUI");
      for (const Element* e : list) {
        out.push_back("LAYE " + std::to_string(e->layer));
        out.push_back("POLY");
        polygon_input(m, e->pts, e->key, out);
        Pt c{0, 0};
        for (const Pt& p : e->pts) c = Pt{c.x + p.x / e->pts.size(), c.y + p.y / e->pts.size()};
        out.push_back("PERM " + xy(m, c) + " " + fmt_num(e->values[0]));
      }
      out.push_back("LAYE 1");
      out.push_back("RETU");
      return;
    case Kind::varel_given:
      for (const Element* e : list) {
        // The lines of GIVE POLY begin with their polygon's key, which
        // begins with "/" (a line that begins with a letter is a command).
        const bool named = m.whole && e->sub == 2;
        const std::string key = named ? "/" + e->key : e->key;
        polygon_in_module(m, corners_of(*e), key, "VARE", e->layer, out);
        if (!named) out.push_back("POLY " + key);
        // A constant strength of the contour (GIVE CONS) with its point
        // lines, or the lines that name their polygon (GIVE POLY).
        if (m.whole && e->sub == 2) {
          out.push_back("GIVE POLY");
          for (size_t i = 4; i < e->pts.size(); ++i)
            out.push_back(key + " " + xy(m, e->pts[i]) + " " + fmt_num(e->values[i - 4]));
        } else {
          out.push_back(m.whole && e->sub == 1 ? "GIVE CONS" : "GIVE");
          for (size_t i = 4; i < e->pts.size(); ++i) out.push_back(xy(m, e->pts[i]) + " " + fmt_num(e->values[i - 4]));
        }
        out.push_back("RETU");
        out.push_back("RETU");
      }
      return;
    case Kind::warel:
      for (const Element* e : list) {
        out.push_back("POLY");
        polygon_input(m, corners_of(*e), e->key, out);
        out.push_back("WARE");
        out.push_back("POLY " + e->key);
        out.push_back("WELL");
        out.push_back(xy(m, e->pts[4]) + " " + fmt_num(e->values[0]) + " " + fmt_num(e->values[1]));
        out.push_back("RETU");
        out.push_back("RETU");
      }
      return;
    case Kind::wall:
    case Kind::drain:
    case Kind::crack:
    case Kind::leaky_wall:
    case Kind::droot_drain:
      out.push_back("DROO");
      {
        // The module's radius when an element is entered fixes its poles'
        // distance: an element entered under an earlier radius carries it
        // in its settings, and the radius the model holds is given again
        // before the next element without one and at the end.
        const std::string radius = droot_radius_line(m);
        std::string held = radius;
        for (const Element* e : list) {
          out.push_back("LAYE " + std::to_string(e->layer));
          // The poles, the control points and the poles' distance are the
          // module's settings when an element is entered: a model of the
          // whole language gives them before each element, or it would take
          // those of the element before.
          if (m.whole) {
            bool own_radius = false;
            for (const std::string& line : e->pre)
              if (line.rfind("RAD ", 0) == 0) own_radius = true, held = line;
            if (!own_radius && held != radius) out.push_back(held = radius);
            out.insert(out.end(), e->pre.begin(), e->pre.end());
          }
          if (m.whole && e->pre.empty()) out.push_back("POLE 0 1");
        out.push_back(kind == Kind::wall    ? "IMPE"
                      : kind == Kind::drain ? "CANA"
                      : kind == Kind::crack ? "CRAC"
                        : kind == Kind::leaky_wall ? "LEAK"
                                                   : "DRAI");
          out.push_back(entry_line(m, *e));
        }
        if (held != radius) out.push_back(radius);
      }
      out.push_back("RETU");
      return;
    case Kind::curvi_wall:
    case Kind::curvi_string: {
      // The geometry strings, then the walls on them, each in its layer:
      // DOF sets its elements' orders but where ELEMENT gives another
      // (with the module's overspecification, 2).
      string_geometry_lines(m, list, out);
      out.push_back("CURE");
      bool own_overspec = false;
      for (const Element* e : list) {
        out.push_back("LAYE " + std::to_string(e->layer));
        // The overspecification the string was entered with, where a later
        // setting changed the module's; a string entered after that setting
        // takes the module's own again, after another's.
        if (!e->pre.empty()) {
          out.insert(out.end(), e->pre.begin(), e->pre.end());
          own_overspec = true;
        } else if (own_overspec) {
          out.push_back(curvi_overspec_line(m));
        }
        out.push_back("STRI " + curvi_key(*e));
        const int dof = curvi_dof(*e, 1 % curvi_element_count(*e));
        out.push_back("DOF " + std::to_string(e->typed_dof ? e->typed_dof : dof));
        const bool leaky = kind == Kind::curvi_wall && e->values[0] > 0.0;
        if (kind == Kind::curvi_string) {
          const std::string word = curvi_kind_word(e->sub);
          out.push_back(word == "QDRA" ? word + " " + fmt_num(e->values[0]) : word);
        } else {
          out.push_back(leaky ? "LEAK" : "IMPE");
        }
        for (int k = 0; k < curvi_element_count(*e); ++k)
          if (curvi_dof(*e, k) != dof)
            out.push_back("ELEMENT " + std::to_string(k + 1) + " " + std::to_string(curvi_dof(*e, k)) + " 2");
        out.push_back("BOUNDARY");
        if (kind == Kind::curvi_string) {
          std::string bc = xy(m, e->pts[0]);
          for (double v : e->extra) bc += " " + fmt_num(v);
          out.push_back(bc);
        } else {
          out.push_back(xy(m, e->pts[0]) + (leaky ? " " + fmt_num(e->values[0]) + " 1 0.3" : " 1"));
        }
        out.push_back("RETURN");
      }
      if (own_overspec) out.push_back(curvi_overspec_line(m));
      out.push_back("LAYE 1");
      out.push_back("RETU");
      return;
    }
    case Kind::pond:
      out.push_back("GIVE");
      out.push_back("POND");
      for (const Element* e : list) out.push_back(entry_line(m, *e));
      out.push_back("RETU");
      out.push_back("RETU");
      return;
    default:
      whole_family_lines(m, kind, list, out);
      return;
  }
}

// The module a family is entered in, and the lines of its reset answered
// yes (the family and those that share its module are emptied).
std::vector<Kind> module_families(Kind kind) {
  switch (kind) {
    case Kind::well_given:
    case Kind::well_head:
    case Kind::well_transient:
    case Kind::well_maq:
      return {Kind::well_given, Kind::well_head, Kind::well_transient, Kind::well_maq};
    case Kind::ls_given:
    case Kind::ls_head:
    case Kind::ls_resistance:
    case Kind::ls_mres:
      return {Kind::ls_given, Kind::ls_head, Kind::ls_resistance, Kind::ls_mres};
    case Kind::arel_given:
    case Kind::arel_leaky:
    case Kind::arel_resist:
    case Kind::arel_mres:
      return {Kind::arel_given, Kind::arel_leaky, Kind::arel_resist, Kind::arel_mres};
    case Kind::wall:
    case Kind::drain:
    case Kind::crack:
    case Kind::leaky_wall:
    case Kind::droot_drain:
      return {Kind::wall, Kind::drain, Kind::crack, Kind::leaky_wall, Kind::droot_drain};
    case Kind::varel_given:
    case Kind::varel_resist:
    case Kind::varel_leaky:
    case Kind::varel_estimation:
    case Kind::varel_mres:
    case Kind::varel_storage:
      return {Kind::varel_given,      Kind::varel_resist, Kind::varel_leaky,
              Kind::varel_estimation, Kind::varel_mres,   Kind::varel_storage};
    case Kind::warel:
    case Kind::warel_layers:
    case Kind::bessel_well:
      return {Kind::warel, Kind::warel_layers, Kind::bessel_well};
    case Kind::curvi_wall:
    case Kind::curvi_string:
      return {Kind::curvi_wall, Kind::curvi_string};
    default:
      return {kind};
  }
}

std::string module_word(Kind kind) {
  switch (kind) {
    case Kind::well_given:
    case Kind::well_head:
    case Kind::well_transient:
    case Kind::well_maq:
      return "WELL";
    case Kind::ls_given:
    case Kind::ls_head:
    case Kind::ls_resistance:
    case Kind::ls_mres:
      return "LINE";
    case Kind::arel_given:
    case Kind::arel_leaky:
    case Kind::arel_resist:
    case Kind::arel_mres:
      return "AREL";
    case Kind::zone:
      return "AQUI";
    case Kind::varel_given:
    case Kind::varel_resist:
    case Kind::varel_leaky:
    case Kind::varel_estimation:
    case Kind::varel_mres:
    case Kind::varel_storage: return "VARE";
    case Kind::warel:
    case Kind::warel_layers:
    case Kind::bessel_well:
      return "WARE";
    case Kind::wall:
    case Kind::drain:
    case Kind::crack:
    case Kind::leaky_wall:
    case Kind::droot_drain:
      return "DROO";
    case Kind::pond:
      return "GIVE";
    // The string module's reset empties the geometry strings and the
    // curvilinear strings on them.
    case Kind::curvi_wall:
    case Kind::curvi_string:
      return "STRING";
    case Kind::density_point:
      return "VDEN";
    case Kind::aquitard_point:
      return "ATAR";
    case Kind::doublet_manual:
      return "DOUB";
    // Measured heads are entered in the aquifer's module, but no reset
    // clears them: they are never removed, and form a module of their own
    // here.
    case Kind::mhead_group:
      return "MHEA";
    default:
      return "WELL";
  }
}

void aquifer_lines(const Model& m, std::vector<std::string>& out) {
  out.push_back("AQUI");
  for (int l = 1; l <= m.layers; ++l) {
    out.push_back("LAYE " + std::to_string(l));
    out.push_back("PERM " + fmt_num(m.layer[l - 1].k));
    out.push_back("THIC " + fmt_num(m.layer[l - 1].thickness));
    out.push_back("BASE " + fmt_num(m.layer[l - 1].base));
  }
  out.push_back("LAYE 1");
  if (m.aquifer_order > 0) out.push_back("ORDE " + std::to_string(m.aquifer_order));
  if (m.aquifer_overspec > 0) out.push_back("OVER " + std::to_string(m.aquifer_overspec));
  out.push_back("RETU");
}

void given_lines(const Model& m, std::vector<std::string>& out) {
  out.push_back("GIVE");
  out.push_back("LAYE 1");
  out.push_back("UNIF " + fmt_num(m.unif_q) + " " + fmt_num(m.unif_angle));
  if (m.rain)
    out.push_back("RAIN " + fmt_num(m.rain_n) + " " + xy(m, m.rain_centre) + " " + fmt_num(m.rain_a) + " " +
                  fmt_num(m.rain_b) + " " + fmt_num(m.rain_angle));
  out.push_back("RETU");
}

void reference_lines(const Model& m, std::vector<std::string>& out) {
  out.push_back("REFE");
  for (int l = 1; l <= m.layers; ++l) {
    out.push_back("LAYE " + std::to_string(l));
    out.push_back(xy(m, m.ref_point) + " " + fmt_num(m.ref_head[l - 1] + m.ref_offset[l - 1]));
  }
  out.push_back("RETU");
}

const Kind kFamilyOrder[] = {Kind::zone, Kind::well_given, Kind::well_head, Kind::ls_given, Kind::ls_head,
                             Kind::ls_resistance, Kind::arel_given, Kind::arel_leaky, Kind::varel_given, Kind::wall,
                             Kind::drain, Kind::pond, Kind::warel, Kind::curvi_wall,
                             // The families of kWholeSeedsFrom on.
                             Kind::well_transient, Kind::well_maq, Kind::ls_mres, Kind::arel_resist, Kind::arel_mres,
                             Kind::crack, Kind::leaky_wall, Kind::droot_drain, Kind::varel_resist, Kind::varel_leaky,
                             Kind::curvi_string, Kind::density_point, Kind::aquitard_point, Kind::mhead_group,
                             Kind::doublet_manual, Kind::warel_layers, Kind::varel_estimation, Kind::bessel_well,
                             // The families of kUserSeedsFrom on.
                             Kind::varel_mres, Kind::varel_storage};

// The elements of the module of `kind`, in the order of the model's table,
// kind after kind as they come: a module's table numbers its elements of
// every kind in one sequence (CHECK's lists show those numbers), which the
// model entered once keeps.
void module_lines(const Model& m, Kind kind, std::vector<std::string>& out) {
  const std::vector<Kind> kinds = module_families(kind);
  Model group = m;
  group.elements.clear();
  for (const Element& e : m.elements) {
    if (std::find(kinds.begin(), kinds.end(), e.kind) == kinds.end()) continue;
    if (!group.elements.empty() && group.elements.back().kind != e.kind) {
      family_lines(group, group.elements.back().kind, out);
      group.elements.clear();
    }
    group.elements.push_back(e);
  }
  if (!group.elements.empty()) family_lines(group, group.elements.back().kind, out);
  // The geometry the STRING module holds of the strings whose entry the
  // core refused.
  if (module_word(kind) == "STRING" && !m.loose_strings.empty()) {
    std::vector<const Element*> loose;
    for (const Element& e : m.loose_strings) loose.push_back(&e);
    string_geometry_lines(m, loose, out);
  }
}

// The settings of the modules, each module's lines in a block of its
// own (Model::settings).
void settings_lines(const Model& m, const std::string& module, std::vector<std::string>& out) {
  const auto it = m.settings.find(module);
  if (it == m.settings.end() || it->second.empty()) return;
  // The history gives its settings in layer 1; the module takes the layer
  // the lines before left current (the reference points' LAYE goes on to
  // the main menu), where AQUI's PORO would set another layer's porosity.
  out.push_back("LAYE 1");
  out.push_back(module);
  out.insert(out.end(), it->second.begin(), it->second.end());
  out.push_back("RETU");
  out.push_back("LAYE 1");
}

std::vector<std::string> model_lines(const Model& m) {
  std::vector<std::string> out;
  aquifer_lines(m, out);
  given_lines(m, out);
  reference_lines(m, out);
  // The line-sink module's reset leaves its far factor at 1.5 (SBFA 3):
  // before the settings, which may set another.
  if (m.whole && m.ls_far_reset) out.insert(out.end(), {"LINE", "SBFA 3", "RETU"});
  // The doublets' settings after the zones, whose doublets a rebuild
  // makes again with the module's start tolerance and far distance.
  for (const auto& [module, lines] : m.settings)
    if (module != "DOUB") settings_lines(m, module, out);
  if (m.whole) {
    // Module by module, each module's elements in the order of its table.
    std::vector<std::string> done;
    for (Kind k : kFamilyOrder) {
      const std::string word = module_word(k);
      if (std::find(done.begin(), done.end(), word) != done.end()) continue;
      done.push_back(word);
      module_lines(m, k, out);
    }
  } else {
    for (Kind k : kFamilyOrder) family_lines(m, k, out);
  }
  settings_lines(m, "DOUB", out);
  if (m.time != 0.0) out.push_back("TIME " + fmt_num(m.time));
  out.push_back("LAYE 1");
  if (m.ls_far_reset && !m.whole) {
    out.push_back("LINE");
    out.push_back("SBFA 3");
    out.push_back("RETU");
  }
  out.insert(out.end(), m.sb_lines.begin(), m.sb_lines.end());
  // Switched off by a solution file read, or left off by the SUPERBLOCK
  // module's OFF mark of an earlier visit (history.cpp).
  if (!m.sb_lines.empty() && !m.sb_on) {
    out.push_back("SUPE");
    out.push_back("OFF");
    out.push_back("RETU");
  }
  return out;
}

std::vector<std::string> prelude() { return {"SWITCH", "OVER ON", "RETU"}; }

}  // namespace modelgen
