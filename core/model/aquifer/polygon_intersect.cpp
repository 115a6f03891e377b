// Two-polygon operations of the polygon store: intersection pieces, the
// within test, segment and boundary crossings, sides along a segment, the
// side lists and the doublets along a polygon.
//
// eps is the store's tolerance (1.0e-8 after a reset); local(z; p, q) is
// the local coordinate of z with respect to the segment p-q (-1 at p, +1 at
// q, positive imaginary part on the left).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "aquifer/polygons.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/table_check.h"
#include "command/table_pages.h"
#include "command/units.h"
#include "draw/plot_device.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"

namespace {

constexpr int kIsectCapacity = kBnMaxVertices;

struct IntersectState {
  PointDp points[kIsectCapacity + 1];
  int count = 0;
  bool visited[kBnMaxVertices + 1] = {};
} g_isect;

// The side lists are the file's image of them.
struct SideLists : BnSideListFileState {};

SideLists& sides() {
  static SideLists* lists = new SideLists();
  return *lists;
}

double eps() { return bn_tolerance(); }

// Vertex n of polygon p, wrapped as often as needed (the trace may run
// round a polygon more than once before it closes).
PointDp vertex(int n, int p) {
  const int count = bn_vertex_count(p);
  if (count < 1) return {};
  int k = (n - 1) % count;
  if (k < 0) k += count;
  return bn_vertex(k + 1, p);
}

int wrapped(int n, int count) {
  int k = (n - 1) % count;
  if (k < 0) k += count;
  return k + 1;
}

double im_local(PointDp z, PointDp a, PointDp b) { return num_line_local(z, a, b).imag(); }

// Step 5 of both crossing rules: the crossing of a-b with the line of the
// side r-s, from the local coordinates of a and b.
bool line_crossing(PointDp za, PointDp zb, PointDp r, PointDp s, double& u, PointDp& x) {
  if ((za.real() < -1.0 && zb.real() < -1.0) || (za.real() > 1.0 && zb.real() > 1.0)) return false;
  if (std::abs(zb.imag() - za.imag()) < eps()) return false;
  if ((za.imag() > 0.0 && zb.imag() > 0.0) || (za.imag() < 0.0 && zb.imag() < 0.0)) return false;
  u = za.real() - (zb.real() - za.real()) * za.imag() / (zb.imag() - za.imag());
  x = num_line_global(PointDp(u, 0.0), r, s);
  return true;
}

using SideRule = bool (*)(PointDp a, PointDp b, PointDp c, PointDp d, int i, int poly, PointDp& x);

// A crossing rule over all sides of poly: the crossing nearest to a (a
// strictly nearer one replaces), its side in j.
bool nearest_crossing(SideRule rule, PointDp a, PointDp b, PointDp c, PointDp d, PointDp& x, int& j, int poly) {
  const int n = bn_vertex_count(poly);
  double best = num_huge_r8();
  bool any = false;
  for (int i = 1; i <= n; ++i) {
    PointDp xi;
    if (!rule(a, b, c, d, i, poly, xi)) continue;
    any = true;
    const double distance = std::abs(xi - a);
    if (distance < best) {
      best = distance;
      x = xi;
      j = i;
    }
  }
  return any;
}

}  // namespace

// ---------------------------------------------------------------------------
// Crossings
// ---------------------------------------------------------------------------

bool bn_segments_cross(PointDp p, PointDp q, PointDp r, PointDp s, PointDp& x) {
  x = {};
  if (r == s || p == q) return false;
  const double e = eps();
  const PointDp zp = num_line_local(p, r, s), zq = num_line_local(q, r, s);
  if (std::abs(zp.imag()) < e && std::abs(zq.imag()) < e) return false;
  if ((zp.real() < -1.0 && zq.real() < -1.0) || (zp.real() > 1.0 && zq.real() > 1.0)) return false;
  if ((zp.imag() > 0.0 && zq.imag() > 0.0) || (zp.imag() < 0.0 && zq.imag() < 0.0)) return false;
  if (std::abs(zq.imag() - zp.imag()) < num_tiny_r8()) return false;
  const double u = zp.real() - zp.imag() * (zq.real() - zp.real()) / (zq.imag() - zp.imag());
  x = num_line_global(PointDp(u, 0.0), r, s);
  const PointDp w = num_line_local(x, p, q);
  if (std::abs(u + 1.0) <= e || std::abs(u - 1.0) <= e) return false;
  if (std::abs(w.imag()) <= e && (std::abs(w.real() + 1.0) <= e || std::abs(w.real() - 1.0) <= e)) return false;
  return std::abs(u) <= 1.0;
}

bool bn_segment_crosses_polygon(PointDp p, PointDp q, int poly) {
  const int n = bn_vertex_count(poly);
  PointDp x;
  for (int i = 1; i <= n; ++i)
    if (bn_segments_cross(p, q, vertex(i, poly), vertex(i + 1, poly), x)) return true;
  return false;
}

bool bn_side_crossing(PointDp a, PointDp b, PointDp c, PointDp d, int i, int poly, PointDp& x) {
  const double e = eps();
  const PointDp s0 = vertex(i, poly), s1 = vertex(i + 1, poly);
  if (a == s0 && b == s1) return false;
  if (s0 == s1 || a == b) return false;
  const PointDp za = num_line_local(a, s0, s1), zb = num_line_local(b, s0, s1);
  // Both ends on the side's line.
  if (std::abs(za.imag()) < e && std::abs(zb.imag()) < e) {
    if ((za.real() > 1.0 && zb.real() > 1.0) || (za.real() < -1.0 && zb.real() < -1.0)) return false;
    const bool crossing =
        zb.real() > 1.0 ? im_local(vertex(i + 2, poly), s0, s1) > 0.0 : im_local(d, a, b) <= 0.0;
    x = za.real() >= -1.0 ? (a + s1) * 0.5 : s0;
    return crossing;
  }
  // b on the side: a crossing at b when a and d lie on opposite sides.
  if (std::abs(zb.imag()) < e && std::abs(zb.real()) < 1.0) {
    x = b;
    return za.imag() * im_local(d, s0, s1) < 0.0;
  }
  double u = 0.0;
  if (!line_crossing(za, zb, s0, s1, u, x)) return false;
  bool answer = std::abs(u) <= 1.0;
  // At a vertex of the polygon: the next side decides a crossing at s1; at
  // s0 the neighbours of the vertex decide whether the boundary crosses the
  // segment or only touches it.
  if (std::abs(u - 1.0) <= e) return false;
  if (std::abs(u + 1.0) <= e) {
    answer = true;
    const double y1 = im_local(vertex(i - 1, poly), a, b);
    const double y2 = im_local(s1, a, b);
    if (y1 * y2 > 0.0)
      answer = false;
    else if (y1 < e || y2 < e)
      answer = im_local(s1, a, b) >= 0.0;
    else
      answer = d != s1;
  }
  // At an end of the segment: the neighbours on the traced polygon decide.
  const PointDp w = num_line_local(x, a, b);
  if (std::abs(w.imag()) <= e) {
    if (std::abs(w.real() + 1.0) <= e)
      answer = answer && im_local(c, s0, s1) * im_local(b, s0, s1) <= 0.0;
    else if (std::abs(w.real() - 1.0) <= e)
      answer = answer && im_local(a, s0, s1) * im_local(d, s0, s1) <= 0.0;
  }
  return answer;
}

bool bn_boundary_crossing(PointDp a, PointDp b, PointDp c, PointDp d, PointDp& x, int& j, int poly) {
  return nearest_crossing(bn_side_crossing, a, b, c, d, x, j, poly);
}

bool bn_side_crossing_at(PointDp a, PointDp b, PointDp c, PointDp d, int i, int poly, PointDp& x) {
  const double e = eps();
  const PointDp s0 = vertex(i, poly), s1 = vertex(i + 1, poly);
  if (a == s0 && b == s1) return false;
  if (s0 == s1 || a == b) return false;
  const PointDp za = num_line_local(a, s0, s1), zb = num_line_local(b, s0, s1);
  if (std::abs(za.imag()) < e && std::abs(zb.imag()) < e) return false;
  // a on the side: a crossing at a when c and b lie on opposite sides.
  if (std::abs(za.imag()) < e && std::abs(za.real()) < 1.0) {
    x = a;
    return im_local(c, s0, s1) * zb.imag() < 0.0;
  }
  double u = 0.0;
  if (!line_crossing(za, zb, s0, s1, u, x)) return false;
  bool answer = std::abs(u) <= 1.0;
  if (std::abs(u + 1.0) <= e) {
    if (im_local(vertex(i - 1, poly), a, b) * im_local(s1, a, b) > 0.0 || d == s1) answer = false;
  } else if (std::abs(u - 1.0) <= e) {
    if (im_local(s0, a, b) * im_local(vertex(i + 2, poly), a, b) > 0.0) answer = false;
  }
  // At an end of the segment: probe a point just inside the segment and
  // just to its left.
  const PointDp w = num_line_local(x, a, b);
  if (std::abs(w.imag()) <= e) {
    const double shift = 100.0 * e;
    if (std::abs(w.real() + 1.0) <= e) {
      const PointDp probe = num_line_global(PointDp(-1.0 + shift, shift), a, b);
      answer = answer && im_local(probe, s0, s1) >= 0.0;
    } else if (std::abs(w.real() - 1.0) <= e) {
      const PointDp probe = num_line_global(PointDp(1.0 - shift, shift), a, b);
      answer = answer && im_local(probe, s0, s1) >= 0.0;
    }
  }
  return answer;
}

bool bn_nearest_side_crossing(PointDp a, PointDp b, PointDp c, PointDp d, PointDp& x, int& j, int poly) {
  return nearest_crossing(bn_side_crossing_at, a, b, c, d, x, j, poly);
}

bool bn_segment_on_side(PointDp p, PointDp q, int& i, int poly, bool& same, bool& opposite,
                        double& overlap, double& area) {
  const double e = eps();
  const int n = bn_vertex_count(poly);
  for (i = 1; i <= n; ++i) {
    const PointDp s0 = vertex(i, poly), s1 = vertex(i + 1, poly);
    if (s0 == s1) continue;
    const PointDp zp = num_line_local(p, s0, s1), zq = num_line_local(q, s0, s1);
    same = zq.real() > zp.real();
    opposite = zp.real() > zq.real();
    const bool along = std::abs(zp.imag() - zq.imag()) <= e && std::abs(zp.imag()) <= e &&
                       std::abs(zq.imag()) <= e;
    if (!along) continue;
    double local = 0.0;
    if (same) {
      if (!(zp.real() >= 1.0 || (zp.real() <= -1.0 && zq.real() <= -1.0)))
        local = std::min(1.0, zq.real()) - std::max(-1.0, zp.real());
    } else if (!(zp.real() <= -1.0 || (zp.real() >= 1.0 && zq.real() >= 1.0))) {
      local = std::min(1.0, zp.real()) - std::max(-1.0, zq.real());
    }
    if (local > e) {
      overlap = 0.5 * local * bn_side_length(i, poly);
      area = bn_signed_area(poly);
      return true;
    }
    overlap = local;
  }
  i = n + 1;
  return false;
}

// ---------------------------------------------------------------------------
// Within test
// ---------------------------------------------------------------------------

bool bn_polygon_within(int a, int b, bool& crossing) {
  crossing = false;
  if (a == b) return false;
  const int na = bn_vertex_count(a), nb = bn_vertex_count(b);
  if (na < 1 || nb < 1) return false;
  const double tnod = bn_node_factor();
  if (bn_point_inside(vertex(1, a), b, tnod)) {
    for (int t = 1; t <= na; ++t) {
      const PointDp at = vertex(t, a);
      if (bn_point_outside(at, b, tnod)) return false;
      PointDp x;
      for (int i = 1; i <= nb; ++i) {
        if (bn_side_crossing(at, vertex(t + 1, a), vertex(t - 1, a), vertex(t + 2, a), i, b, x)) {
          crossing = true;
          return false;
        }
      }
    }
    return true;
  }
  PointDp x;
  for (int t = 1; t <= na; ++t)
    for (int i = 1; i <= nb; ++i)
      if (bn_segments_cross(vertex(t, a), vertex(t + 1, a), vertex(i, b), vertex(i + 1, b), x)) {
        crossing = true;
        return false;
      }
  return false;
}

bool bn_vertices_all_equal(int a, int b) {
  const int na = bn_vertex_count(a), nb = bn_vertex_count(b);
  if (na < 1 || nb < 1) return true;
  if (na != nb) return false;
  for (int i = 1; i <= na; ++i)
    if (vertex(i, a) != vertex(i, b)) return false;
  return true;
}

bool bn_in_run(int k, int n, int s, int e) {
  for (int v : {k, k - n, k + n})
    if (v >= s - 1 && v <= e + 1) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Intersection
// ---------------------------------------------------------------------------

void bn_isect_reset() {
  if (par_write_refused(__func__)) return;
  g_isect.count = 0;
  std::fill(std::begin(g_isect.visited), std::end(g_isect.visited), false);
}

int bn_isect_vertex_count() { return g_isect.count; }

PointDp bn_isect_vertex(int n) {
  const int count = g_isect.count;
  if (count < 1) return {};
  return g_isect.points[wrapped(n, count)];
}

void bn_draw_isect() {
  const int count = g_isect.count;
  if (count < 1) return;
  auto sp = [](PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); };
  plot_move_draw(sp(g_isect.points[1]), 0);
  for (int i = 2; i <= count; ++i) plot_move_draw(sp(g_isect.points[i]), 1);
  plot_move_draw(sp(g_isect.points[1]), 1);
}

void bn_isect_report(int code) {
  if (code == 1)
    msg_text(kMsgError, "+++intersecting polygon could not be determined+++");
  else
    msg_text(kMsgError, "");
}

namespace {

void copy_piece(int p) {
  const int n = std::min(bn_vertex_count(p), kIsectCapacity);
  for (int i = 1; i <= n; ++i) g_isect.points[i] = bn_vertex(i, p);
  g_isect.count = n;
}

bool all_visited(int n) {
  for (int i = 1; i <= n; ++i)
    if (!g_isect.visited[i]) return false;
  return true;
}

enum class Append { ok, dropped };

// Appends a point to the piece; a piece of more than 100 vertices is
// reported and dropped, one that repeats its last point is dropped.
Append append(PointDp z) {
  ++g_isect.count;
  if (g_isect.count > kIsectCapacity) {
    g_isect.count = kIsectCapacity;
    bn_isect_report(1);
    return Append::dropped;
  }
  g_isect.points[g_isect.count] = z;
  if (g_isect.count > 1 && z == g_isect.points[g_isect.count - 1]) return Append::dropped;
  return Append::ok;
}

// The trace of one piece from its first point W(1), along A from vertex
// k + 1 on, switching to B at every crossing.  `from_outside` marks the
// trace that started at an entry crossing (outside start).
void trace_piece(int m, int a, int b, int s, int e, int k, PointDp p0, bool from_outside, bool& found,
                 bool& done) {
  const int na = bn_vertex_count(a), nb = bn_vertex_count(b);
  const double ep = eps();
  const double tnod = bn_node_factor();
  const double close_a = from_outside ? tnod : 10.0 * tnod;
  const PointDp w1 = g_isect.points[1];
  found = false;
  done = true;
  // Every step appends a point, closes the piece or moves on along A or B;
  // the limit only guards against a trace that neither closes nor grows.
  int guard = 4 * (na + nb) * (kIsectCapacity + 2);
  while (guard-- > 0) {
    ++k;
    if (m > 1 && !bn_in_run(k, na, s, e)) return;
    const PointDp p1 = vertex(k + 1, a);
    if (p1 == p0) continue;
    if (from_outside && std::abs(p1 - w1) < ep) continue;
    g_isect.visited[wrapped(k, na)] = true;
    p0 = p0 + ep * bn_side_length(wrapped(k, na), a) * (p1 - p0);
    PointDp x;
    int j = 0;
    if (bn_boundary_crossing(p0, p1, vertex(k - 1, a), vertex(k + 2, a), x, j, b)) {
      if (!from_outside && std::abs(x - w1) < tnod) break;
      if (append(x) == Append::dropped) return;
      // Follow B from side j until it crosses A again or closes.
      PointDp q = x;
      bool switched = false;
      bool closed = false;
      for (int l = j; l <= j + nb; ++l) {
        const PointDp qn = vertex(l + 1, b);
        if (qn == q) continue;
        q = q + ep * bn_side_length(wrapped(l, nb), b) * (qn - q);
        PointDp y;
        int jj = 0;
        if (bn_boundary_crossing(q, qn, vertex(l - 1, b), vertex(l + 2, b), y, jj, a)) {
          if (std::abs(y - w1) < tnod) {
            closed = true;
            break;
          }
          if (append(y) == Append::dropped) return;
          p0 = y;
          k = jj - 1;
          switched = true;
          break;
        }
        if (std::abs(qn - w1) < tnod) {
          closed = true;
          break;
        }
        if (append(qn) == Append::dropped) return;
        q = qn;
      }
      if (closed) break;
      if (!switched) {
        done = all_visited(na);
        return;
      }
      continue;
    }
    if (std::abs(p1 - w1) < close_a) break;
    if (append(p1) == Append::dropped) return;
    p0 = p1;
  }
  if (guard < 0) {
    bn_isect_report(1);
    return;
  }
  found = true;
  done = all_visited(na);
}

}  // namespace

void bn_intersect(int& m, int a, int b, bool& found, bool& done) {
  const int na = bn_vertex_count(a), nb = bn_vertex_count(b);
  found = false;
  done = true;
  if (a == b || bn_vertices_all_equal(a, b)) {
    copy_piece(a);
    found = true;
    return;
  }
  if (na < 1 || na > kBnMaxVertices) return;
  const double ep = eps();
  const double tnod = bn_node_factor();
  const double mu = ep * bn_side_length(1, a);
  // Each pass looks at one run of unvisited vertices of A: the first
  // unvisited vertex s and the vertex e before the next visited one.  A run
  // that meets no crossing is all visited afterwards, and on a later call
  // the next run is tried, so that no piece beyond such a run is lost.
  while (true) {
    int s = 0;
    for (int i = 1; i <= na && s == 0; ++i)
      if (!g_isect.visited[i]) s = i;
    if (s == 0) return;
    int e = na;
    for (int i = s + 1; i <= na; ++i)
      if (g_isect.visited[i]) {
        e = i - 1;
        break;
      }
    g_isect.count = 0;
    PointDp p0 = vertex(s, a) + 10.0 * mu * (vertex(s + 1, a) - vertex(s, a));
    if (bn_point_inside(p0, b, tnod)) {
      // Inside start: the piece begins at vertex s of A.
      g_isect.points[1] = vertex(s, a);
      g_isect.count = 1;
      trace_piece(m, a, b, s, e, s - 1, p0, false, found, done);
      return;
    }
    // Outside start: walk the run until A enters B.
    for (int k = s; k <= e; ++k) {
      const PointDp p1 = vertex(k + 1, a);
      g_isect.visited[k] = true;
      PointDp x;
      int j = 0;
      if (bn_nearest_side_crossing(p0, p1, vertex(k - 1, a), vertex(k + 2, a), x, j, b)) {
        g_isect.points[1] = x;
        g_isect.count = 1;
        trace_piece(m, a, b, k, e, k - 1, x, true, found, done);
        return;
      }
      p0 = p1;
    }
    if (m > 1) continue;
    // No crossing on a first call: B may lie wholly inside A.
    m = 1;
    if (nb >= 2) {
      const PointDp probe = num_line_global(PointDp(0.0, ep), vertex(1, b), vertex(2, b));
      if (bn_point_inside(probe, a, tnod)) {
        copy_piece(b);
        found = true;
      }
    }
    return;
  }
}

// ---------------------------------------------------------------------------
// Side lists
// ---------------------------------------------------------------------------

void bn_sidelist_clear_counts() {
  if (par_write_refused(__func__)) return;
  SideLists& l = sides();
  std::fill(std::begin(l.side_counts), std::end(l.side_counts), 0);
}

void bn_sidelist_reset(int groups) {
  if (par_write_refused(__func__)) return;
  SideLists& l = sides();
  l.groups = std::clamp(groups, 0, kBnSideListGroups);
  std::fill(std::begin(l.side_counts), std::end(l.side_counts), 0);
}

bool bn_sidelist_add(PointDp start, PointDp end, bool& is_new, int& n, int g) {
  if (par_write_refused(__func__)) return false;
  SideLists& l = sides();
  is_new = false;
  n = 0;
  if (g < 1 || g > kBnSideListGroups) return false;
  for (int i = 1; i <= l.side_counts[g]; ++i) {
    const int t = l.side_table[g][i];
    if (l.side_starts[t] == start && l.side_ends[t] == end) {
      n = i;
      return true;
    }
  }
  int t = 1;
  for (int h = 1; h <= g; ++h) t += l.side_counts[h];
  if (t > kBnSideListCapacity) {
    msg_text(kMsgError, "+++maximum number of sides " + fmt_i(kBnSideListCapacity, 6) + " exceeded in bn module+++");
    return false;
  }
  ++l.side_counts[g];
  l.side_starts[t] = start;
  l.side_ends[t] = end;
  l.side_table[g][l.side_counts[g]] = t;
  is_new = true;
  n = l.side_counts[g];
  return true;
}

namespace {

int side_position(int n, int g) {
  const SideLists& l = sides();
  if (g < 1 || g > kBnSideListGroups || n < 1 || n > l.side_counts[g]) return 0;
  return l.side_table[g][n];
}

}  // namespace

PointDp bn_sidelist_end(int n, int g) { return sides().side_ends[side_position(n, g)]; }
int bn_sidelist_index(int n, int g) { return side_position(n, g); }
int bn_sidelist_count(int g) { return (g >= 1 && g <= kBnSideListGroups) ? sides().side_counts[g] : 0; }

int bn_sidelist_total() {
  const SideLists& l = sides();
  int total = 0;
  for (int g = 1; g <= l.groups; ++g) total += l.side_counts[g];
  return total;
}

namespace {

// Vertex r of another polygon lies on the side s0-s1 when its distance from
// the side's line is within the tolerance, taken in units of the longer of
// the side and the other polygon's sides at r: the crossing rule counts a
// crossing within the tolerance of either segment's end as none, and such a
// vertex must then split the side itself.
bool vertex_on_side(PointDp r, PointDp before, PointDp after, PointDp s0, PointDp s1, double& place) {
  const double e = eps();
  const PointDp z = num_line_local(r, s0, s1);
  const double length = std::abs(s1 - s0);
  const double reach = std::max({length, std::abs(r - before), std::abs(after - r)});
  place = z.real();
  return std::abs(z.imag()) * length <= e * reach && z.real() > -1.0 + e && z.real() < 1.0 - e;
}

}  // namespace

int bn_side_meetings(int i, int p, int other, double* place, PointDp* point, int count, int capacity) {
  const int n = bn_vertex_count(p), m = bn_vertex_count(other);
  if (other == p || n < 1 || m < 1) return count;
  const PointDp s0 = vertex(i, p), s1 = vertex(i + 1, p);
  if (s0 == s1) return count;
  // The other polygon's extents, widened by the tolerance, against the side.
  double box[4];
  bn_extents(other, box);
  const double margin = eps() * std::max(std::abs(s1 - s0), std::max(box[2] - box[0], box[3] - box[1]));
  if (std::max(s0.real(), s1.real()) < box[0] - margin || std::min(s0.real(), s1.real()) > box[2] + margin ||
      std::max(s0.imag(), s1.imag()) < box[1] - margin || std::min(s0.imag(), s1.imag()) > box[3] + margin)
    return count;
  auto add = [&](double u, PointDp x) {
    if (count < capacity) {
      place[count] = u;
      point[count] = x;
      ++count;
    }
  };
  for (int j = 1; j <= m && count < capacity; ++j) {
    const PointDp r = vertex(j, other), r1 = vertex(j + 1, other);
    double u = 0.0;
    if (vertex_on_side(r, vertex(j - 1, other), r1, s0, s1, u)) {
      add(u, r);
      continue;
    }
    // A crossing is worked out from the side of the polygon with the
    // smaller number, so that both polygons' sides are cut at the very same
    // point.
    PointDp x;
    const bool crossing = p < other ? bn_segments_cross(r, r1, s0, s1, x) : bn_segments_cross(s0, s1, r, r1, x);
    if (crossing) add(num_line_local(x, s0, s1).real(), x);
  }
  return count;
}

void bn_sidelist_file_get(BnFileState& f) {
  table_copy(static_cast<BnSideListFileState&>(f), static_cast<const BnSideListFileState&>(sides()));
}

// Added for the solution file (through bn_file_state_set): the side lists
// as they were saved.
namespace {

// The side lists' rules of polygons.h.
bool sidelists_sound(const BnSideListFileState& f, TableCheck& c) {
  if (!c.rule(f.groups >= 0 && f.groups <= kBnSideListGroups, "side list groups", f.groups, "0..6")) return false;
  int total = 0;
  for (int g = 1; g <= f.groups; ++g) {
    const int n = f.side_counts[g];
    if (!c.rule(table_count_fits(n, kBnSideListCapacity), "side_counts", g, "within the common table")) return false;
    total += n;
    for (int i = 1; i <= n; ++i)
      if (!c.rule(f.side_table[g][i] >= 1 && f.side_table[g][i] <= kBnSideListCapacity, "side_table", g, i,
                  "a side of the common table"))
        return false;
  }
  return c.rule(total <= kBnSideListCapacity, "side_counts", total, "the groups within the common table");
}

}  // namespace

void bn_sidelist_tables_check(TableCheck& check) { sidelists_sound(sides(), check); }

bool bn_sidelist_file_set(const BnFileState& f, bool check_only) {
  if (par_write_refused(__func__)) return false;
  TableCheck check;
  if (!sidelists_sound(f, check)) return false;
  if (check_only) return true;
  SideLists& l = sides();
  static_cast<BnSideListFileState&>(l) = f;
  // Groups beyond the file's count hold no sides.
  for (int g = 0; g <= kBnSideListGroups; ++g)
    if (g < 1 || g > f.groups) l.side_counts[g] = 0;
  return true;
}
