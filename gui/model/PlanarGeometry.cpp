#include "gui/model/PlanarGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"

namespace aem {

namespace {

// The line through p with direction d: slope and intercept (d.x != 0).
struct Line {
  double dx, dy, m, c;
  Line(WorldPoint p, WorldPoint q) : dx(q.real() - p.real()), dy(q.imag() - p.imag()), m(0.0), c(0.0) {
    if (dx != 0.0) {
      m = dy / dx;
      c = p.imag() - m * p.real();
    }
  }
  bool Vertical() const { return dx == 0.0; }
  bool Horizontal() const { return dy == 0.0; }
};

// The crossing of two lines that are neither both vertical nor both
// horizontal; false for equal slopes.
bool Cross(const Line& a, WorldPoint p1, const Line& b, WorldPoint q1, WorldPoint& out) {
  double x, y;
  if (!a.Vertical() && !b.Vertical()) {
    if (a.m == b.m) return false;
    x = (b.c - a.c) / (a.m - b.m);
    y = b.m * x + b.c;
  } else if (b.Vertical()) {
    x = q1.real();
    y = a.c + a.m * q1.real();
  } else {
    x = p1.real();
    y = b.c + b.m * p1.real();
  }
  out = {x, y};
  return true;
}

}  // namespace

int LineIntersection(WorldPoint p1, WorldPoint p2, WorldPoint q1, WorldPoint q2, WorldPoint& out) {
  const Line a(p1, p2), b(q1, q2);
  if ((a.Vertical() && b.Vertical()) || (a.Horizontal() && b.Horizontal())) return 0;
  return Cross(a, p1, b, q1, out) ? 1 : 0;
}

int SegmentIntersection(WorldPoint p1, WorldPoint p2, WorldPoint q1, WorldPoint q2, WorldPoint& out) {
  const double xa1 = std::min(p1.real(), p2.real()), xa2 = std::max(p1.real(), p2.real());
  const double ya1 = std::min(p1.imag(), p2.imag()), ya2 = std::max(p1.imag(), p2.imag());
  const double xb1 = std::min(q1.real(), q2.real()), xb2 = std::max(q1.real(), q2.real());
  const double yb1 = std::min(q1.imag(), q2.imag()), yb2 = std::max(q1.imag(), q2.imag());
  if (!(xa2 > xb1 && xa1 < xb2 && ya2 > yb1 && ya1 < yb2)) return 0;
  const Line a(p1, p2), b(q1, q2);
  if ((a.Vertical() && b.Vertical()) || (a.Horizontal() && b.Horizontal())) return 0;
  WorldPoint c;
  if (!Cross(a, p1, b, q1, c)) return 0;
  const double x = c.real(), y = c.imag();
  // Strictly inside the x range of every segment that is not vertical and
  // the y range of every segment that is not horizontal.
  if (!a.Vertical() && !(x > xa1 && x < xa2)) return 0;
  if (!b.Vertical() && !(x > xb1 && x < xb2)) return 0;
  if (!a.Horizontal() && !(y > ya1 && y < ya2)) return 0;
  if (!b.Horizontal() && !(y > yb1 && y < yb2)) return 0;
  out = c;
  return 1;
}

void ProjectOntoLine(WorldPoint& point, WorldPoint a, WorldPoint b) {
  if (std::abs(b - a) == 0.0) {
    point = a;
    return;
  }
  // The line's local coordinate Z = (2P - a - b)/(b - a) with its imaginary
  // part (the distance from the line) dropped, mapped back to the plane.
  WorldPoint local, global;
  core_line_local_coord(local, point, a, b);
  core_line_global_coord(global, {local.real(), 0.0}, a, b);
  point = global;
}

double ClickedCoordinate(float value) {
  if (!std::isfinite(value)) return value;
  char text[32];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  double shortest = value;
  std::from_chars(text, r.ptr, shortest);
  return shortest;
}

WorldPoint ClickedPoint(float x, float y) { return {ClickedCoordinate(x), ClickedCoordinate(y)}; }

}  // namespace aem
