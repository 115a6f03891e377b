// Steps of curvilinear walls at zone sides (curvi_steps.h).
#include "curvi/curvi_steps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "aquifer/polygons.h"
#include "aquifer/zone_cuts.h"
#include "aquifer/zones.h"
#include "command/parallel.h"
#include "curvi/curvi.h"
#include "curvi/curvi_elements.h"
#include "curvi/curvi_far_tables.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_tables.h"
#include "framework/wall_zones.h"
#include "numeric/numeric.h"

namespace {

// The chord-local geometry of the part beyond a crossing: zeta = c0 + c1 w
// + c2 w^2 on it, w running -1..1 from the crossing to the far node
// (part_shape).
struct PartShape {
  PointDp middle, d, c0, c1, c2;
};

struct StepTables {
  int count = 0;
  CurviStep step[kCurviMaxSteps + 1];
  // Per element: the factor of its start node's value, and that node's
  // position when it was set (a string made anew since has other nodes).
  double factor[kCurviMaxNodes + 1] = {};
  PointDp node[kCurviMaxNodes + 1] = {};
  // Per element: the factor of its end node's value (a step at a node
  // before a tip), and that node's position when it was set.
  double end_factor[kCurviMaxNodes + 1] = {};
  PointDp end_node[kCurviMaxNodes + 1] = {};
  // Per element: its first crossing step between its nodes (0: none), the
  // number of them (in order along it, one after the other in the table),
  // and its end nodes' positions when they were set.
  int crossing[kCurviMaxNodes + 1] = {};
  int crossings[kCurviMaxNodes + 1] = {};
  PointDp crossing_from[kCurviMaxNodes + 1] = {};
  PointDp crossing_to[kCurviMaxNodes + 1] = {};
  bool missing[kCurviMaxStrings + 1] = {};
  PointDp missing_at[kCurviMaxStrings + 1] = {};
  // The mean head of the banks at each step, as the last pass of a solve
  // left it, by the step's place; the pass it was taken for.
  int heads = 0;
  PointDp head_at[kCurviMaxSteps + 1];
  double head[kCurviMaxSteps + 1] = {};
  int heads_pass = 0;
  // Raised by every change of the table (curvi_steps_update, the reset).
  std::uint64_t generation = 0;

  // The step fields made once for each strength of a stepped element that
  // the field functions and the rows take (the element's whole strength,
  // each order's, each node unknown's): per crossing step, the step's
  // strength as a polynomial of its part's w and the moments of its far
  // series, neither of which depends on the point.  Made when the table or
  // the strengths change (curvi_step_fields_refresh), read by the field
  // functions on any number of threads; a strength that none was made for
  // (its coefficients compared) is stepped as it comes.
  struct PreparedStep {
    int n = 0;           // coefficients of q
    std::size_t at = 0;  // q in `values`, its kCurviStepFarTerms moments after it
    PartShape shape;     // of the step's part (a regular element's)
  };
  struct PreparedStrength {
    int np = 0;             // coefficients of the strength
    std::size_t p = 0;      // the strength in `strengths`
    std::size_t first = 0;  // its steps in `prepared_steps`
    int count = 0;
  };
  std::vector<double> strengths;
  std::vector<PointDp> values;
  std::vector<PreparedStep> prepared_steps;
  std::vector<PreparedStrength> prepared;
  // Per element: its strengths in `prepared`.
  std::size_t prepared_first[kCurviMaxNodes + 1] = {};
  int prepared_count[kCurviMaxNodes + 1] = {};
  // What they were made from: the curvilinear tables' generation and the
  // table's; none yet.
  std::uint64_t prepared_tables = ~std::uint64_t{0};
  std::uint64_t prepared_steps_of = ~std::uint64_t{0};

  StepTables() { no_steps(); }

  // No steps; the heads stay.
  void no_steps() {
    count = 0;
    ++generation;
    prepared.clear();
    prepared_steps.clear();
    strengths.clear();
    values.clear();
    std::fill(std::begin(prepared_count), std::end(prepared_count), 0);
    std::fill(std::begin(factor), std::end(factor), 1.0);
    std::fill(std::begin(end_factor), std::end(end_factor), 1.0);
    std::fill(std::begin(crossing), std::end(crossing), 0);
    std::fill(std::begin(missing), std::end(missing), false);
  }

  void miss(int s, PointDp at) {
    if (!missing[s]) missing_at[s] = at;
    missing[s] = true;
  }
};

StepTables& steps() {
  static StepTables* t = new StepTables();
  return *t;
}

bool is_wall(int kind) { return kind == kCurviLeaky || kind == kCurviImpermeable; }

// The sine of the angle between wall and side from which the even part of
// the jump about a crossing steps, its odd part going on (about 66
// degrees; below it the step that keeps the slope lets less water pass).
constexpr double kStepSquare = 0.91;
// An element whose arc leaves its chord by no more than this (gamma) is
// taken as straight.
constexpr double kStraight = 1.0e-6;
bool straight_element(int e) { return curvi_get_element_straight(e) || std::abs(curvi_get_gamma(e)) <= kStraight; }

// A curved element as a curve of parameter t = (zeta + 1)/2 for the search
// of its crossings (framework/wall_zones.h).
int arc_meet(const void* self, PointDp v1, PointDp v2, double t[2], double s[2]) {
  return curvi_arc_line_meet(*static_cast<const int*>(self), v1, v2, t, s);
}

void arc_at(const void* self, double t, PointDp& point, PointDp& unit) {
  const int e = *static_cast<const int*>(self);
  PointDp zeta(2.0 * t - 1.0, 0.0);
  point = curvi_point_at_zeta(zeta, e);
  unit = curvi_unit_tangent(point, e);
}

double arc_parameter(const void* self, PointDp z) {
  const int e = *static_cast<const int*>(self);
  return 0.5 * (curvi_zeta(num_line_local(z, curvi_get_node_z(e), curvi_get_node_z(e + 1)), e).real() + 1.0);
}

// Every point at which element e meets a zone side of the layer across
// which the aquifer changes, along its chord or its arc (wall_zone_steps).
int element_crossings(int layer, int e, double* fraction, PointDp* point, int capacity) {
  if (straight_element(e))
    return wall_zone_steps(layer, curvi_get_node_z(e), curvi_get_node_z(e + 1), fraction, point, capacity);
  const WallCurve arc{arc_meet, arc_at, arc_parameter, &e, curvi_get_chord_length(e)};
  return wall_zone_curve_steps(layer, arc, fraction, point, capacity);
}

// At an angle the field is singular at the crossing, and the rows of the
// control points near it, which no polynomial jump can hold, would pull
// the whole fit: they weigh as their distance from the crossing, up to
// this share of the spacing of the element's control points, on a tip as
// on a regular element.  A leaky wall's field is singular at a square
// crossing too: its flow across, the head's drop over its resistance, is
// continuous along it, where the flow along the side's line steps in the
// ratio of the conductivities, and the two meet only where the head's
// slope is singular.  Its rows weigh so there as well (unweighed, a wall
// of three orders crossed square a metre from a control point, resistance
// 7 into k 2 in k 10, let the fit swing: four times the flow against the
// wall passed).  An impermeable wall's field is regular there, and
// weighed its rows hold less.
constexpr double kRowWeightReach = 1.0;
constexpr double kRowWeightLeast = 0.05;
constexpr double kRowSquare = 0.9999;
// Near an element's node a point weighs where it is nearer the crossing
// than this share of the distance of the nearest point on the other side.
constexpr double kRowNearer = 0.75;

// The step's far series beyond this distance from the middle of the part
// beyond the crossing, in halves of its chord (|w|, step_field and
// tip_step_field).  Inside, the closed form sums q(w) times the logarithm
// and the polynomial part, whose terms grow as |w|^k while their sum falls
// as 1/|w|: with the 12 orders q has up to 32 coefficients, so at |w| = 3
// it carries the rounding of terms 3^32 = 2e15 times its size (all its
// digits; heads 300 m from a tip's free end moved by metres from one
// centimetre to the next) and at 1.5 of terms 4e5 times it.  The series
// converges beyond |w| = 1 (the part's chord is -1..1); at 1.5 it takes 97
// terms (segment_far).  On an arc the near form's cut follows the arc,
// within twice its bulge of the chord: the series, whose cut is the chord,
// takes over only beyond that region, and never beyond kShapeFarMost.
constexpr double kShapeFarLeast = 1.5;
constexpr double kShapeFarMost = 3.0;
double shape_far(double bulge) {
  return std::min(kShapeFarMost, std::max(kShapeFarLeast, 1.05 * std::sqrt(1.0 + 4.0 * bulge * bulge)));
}

bool node_on_side(int layer, int m, PointDp& at);

// True where the crossing `point` of element e lies within a thousandth of
// its chord of a node of it that lies on a side.
bool crossing_at_node_on_side(int layer, int e, PointDp point) {
  for (const int m : {e, e + 1}) {
    PointDp at;
    if (curvi_get_element_prev(m) != 0 && curvi_get_element_next(m) != 0 && node_on_side(layer, m, at) &&
        std::abs(point - at) <= 1.0e-3 * curvi_get_chord_length(e))
      return true;
  }
  return false;
}

// The zone vertex of the layer that z lies on (within the reach of
// aquifer/zone_cuts.h for a line of length `line`), if any.
bool on_corner(int layer, PointDp z, double line, PointDp& at) {
  for (int zone = 1; zone <= zone_count(); ++zone) {
    if (zone_layer(zone) != layer) continue;
    const int polygon = zone_polygon(zone);
    for (int i = 1; i <= bn_vertex_count(polygon); ++i) {
      const PointDp v = bn_vertex(i, polygon);
      if (std::abs(v - z) <= zone_cut_reach(z, line, 0.0)) {
        at = v;
        return true;
      }
    }
  }
  return false;
}

// The zone vertex of the layer that node m lies on, if any.
bool node_on_corner(int layer, int m, PointDp& at) {
  const double line = std::max(curvi_get_chord_length(curvi_get_element_prev(m)),
                               curvi_get_chord_length(curvi_get_element_next(m)));
  return on_corner(layer, curvi_get_node_z(m), line, at);
}

// The first point of a zone side across which the aquifer changes that z
// lies on, away from its vertices, the line through z and `other` not
// running along it (aquifer/zone_cuts.h).
bool first_side_point(int layer, PointDp z, PointDp other, PointDp& at) {
  struct Found {
    bool any = false;
    PointDp at;
  } found;
  zone_sides_at(
      layer, z, other,
      [](PointDp point, void* context) {
        Found& f = *static_cast<Found*>(context);
        if (!f.any) f.at = point;
        f.any = true;
      },
      &found);
  if (found.any) at = found.at;
  return found.any;
}

// The first point on a zone side that node m of a wall lies on.
bool node_on_side(int layer, int m, PointDp& at) {
  const int before = curvi_get_element_prev(m), after = curvi_get_element_next(m);
  const PointDp z = curvi_get_node_z(m);
  // Neither element may run along the side.
  PointDp found;
  for (const int e : {before, after})
    if (!first_side_point(layer, z, curvi_get_node_z(e == before ? e : e + 1), found)) return false;
  at = found;
  return true;
}

// The largest number of coefficients of a strength on an element and of
// its step.
constexpr int kTerms = kCurviWork;

// The integrals of w^i from -1 to 1, for i up to the far series' last
// term of the longest polynomial.
constexpr int kMoments = 4 * kTerms + kCurviStepFarTerms;
constexpr auto kMomentTable = [] {
  std::array<double, kMoments> m{};
  for (int i = 0; i < kMoments; i += 2) m[i] = 2.0 / (i + 1);
  return m;
}();
double moment(int i) { return i < kMoments ? kMomentTable[i] : (i % 2 == 0 ? 2.0 / (i + 1) : 0.0); }

// The coefficients in t of p(a + b t) (n coefficients p, out holding n), by
// Horner's rule: times (a + b t), plus the next coefficient.
void compose_linear(const double* p, int n, double a, double b, double* out) {
  std::fill(out, out + n, 0.0);
  for (int i = n - 1, degree = 0; i >= 0; --i, ++degree) {
    for (int j = degree; j >= 1; --j) out[j] = a * out[j] + b * out[j - 1];
    out[0] = a * out[0] + p[i];
  }
}

// The number of terms of the far series at w: no more than take |w|^-m
// below 1e-17 (the moments are bounded by the sum of the coefficients).
int far_terms(PointDp w) {
  const double size = std::abs(w);
  return size > 1.0 ? std::min(kCurviStepFarTerms, static_cast<int>(std::ceil(39.2 / std::log(size))))
                    : kCurviStepFarTerms;
}

// Moment m of q (n coefficients) over -1..1: only the even powers of w
// integrate to more than zero.
PointDp far_moment(const PointDp* q, int n, int m) {
  PointDp M{};
  for (int j = m % 2; j < n; j += 2) M += q[j] * moment(j + m);
  return M;
}

// The Cauchy integral over -1..1 of q(w')/(w' - w) dw' far from the
// segment, -sum M_m/w^(m + 1) of the moments M_m of q, by Horner's rule in
// 1/w over `terms` of them; with `derivative` its derivative in w.  The
// moments come from `moments` (made once for q: StepTables' prepared steps) or are formed
// from q (n coefficients) as they are taken: the same numbers either way.
PointDp segment_far(const PointDp* q, int n, const PointDp* moments, PointDp w, bool derivative) {
  const PointDp r = 1.0 / w;
  const int terms = far_terms(w);
  PointDp sum{};
  for (int m = terms - 1; m >= 0; --m) {
    const PointDp M = moments != nullptr ? moments[m] : far_moment(q, n, m);
    sum = sum * r + (derivative ? (m + 1.0) * M : M);
  }
  return derivative ? sum * r * r : -sum * r;
}

// ln((w - 1)/(w + 1)) and its derivative; at an end of the segment its
// singular term left out.
void segment_log(PointDp w, PointDp& log_term, PointDp& log_slope) {
  constexpr double kAtEnd = 1.0e-12;
  if (std::abs(w - 1.0) <= kAtEnd) {
    log_term = -std::log(0.5 * (w + 1.0));
    log_slope = -1.0 / (w + 1.0);
  } else if (std::abs(w + 1.0) <= kAtEnd) {
    log_term = std::log(0.5 * (w - 1.0));
    log_slope = 1.0 / (w - 1.0);
  } else {
    log_term = std::log((w - 1.0) / (w + 1.0));
    log_slope = 1.0 / (w - 1.0) - 1.0 / (w + 1.0);
  }
}

// The same near the segment: q(w) Lambda + P(w), Lambda the logarithm
// `log_term` (its derivative `log_slope`), P = sum q_k P_k the polynomial
// part, P_(k+1) = w P_k + the integral of w^k over -1..1.
PointDp segment_near(const PointDp* q, int n, PointDp w, PointDp log_term, PointDp log_slope, bool derivative) {
  PointDp shape{}, slope{}, poly{}, poly_slope{}, pk{}, pk_slope{};
  for (int k = n - 1; k >= 0; --k) {
    slope = slope * w + shape;
    shape = shape * w + q[k];
  }
  for (int k = 1; k < n; ++k) {
    pk_slope = pk + w * pk_slope;
    pk = w * pk + moment(k - 1);
    poly += q[k] * pk;
    poly_slope += q[k] * pk_slope;
  }
  return derivative ? slope * log_term + shape * log_slope + poly_slope : shape * log_term + poly;
}

PartShape part_shape(const CurviStep& step, int e) {
  const PointDp gamma = curvi_get_gamma(e);
  PartShape p;
  p.middle = 0.5 * (step.start + 1.0);
  p.d = 0.5 * (1.0 - step.start);
  p.c0 = p.middle + gamma * (p.middle * p.middle - 1.0);
  p.c1 = p.d * (1.0 + 2.0 * gamma * p.middle);
  p.c2 = gamma * p.d * p.d;
  return p;
}

// The step's strength g(u) (terms coefficients) as the polynomial q of w
// that step_field integrates, u = (zeta - x)/(1 - x); its number of
// coefficients (q holds 2 kTerms).
int step_strength_in_w(const CurviStep& step, int e, const double* g, int terms, PointDp* q) {
  const double x = step.x;
  const PartShape shape = part_shape(step, e);
  const PointDp u[3] = {(shape.c0 - x) / (1.0 - x), shape.c1 / (1.0 - x), shape.c2 / (1.0 - x)};
  // q = g(u(w)) by Horner's rule: each step multiplies by u, of degree 2
  // (1 on a straight element).
  const int grow = u[2] == PointDp() ? 1 : 2;
  std::fill(q, q + 2 * kTerms, PointDp());
  int degree = 0;
  q[0] = g[terms - 1];
  for (int k = terms - 2; k >= 0; --k) {
    for (int i = degree + grow; i >= 0; --i) {
      PointDp sum{};
      for (int j = 0; j <= grow; ++j)
        if (i - j >= 0 && i - j <= degree) sum += q[i - j] * u[j];
      q[i] = sum;
    }
    degree += grow;
    q[0] += g[k];
  }
  return degree + 1;
}

// What a step's field at Z takes of the step and its part alone, whatever
// its strength: w, whether the part's far series holds there, and near it
// the logarithm and its slope (step_field).
struct StepPlace {
  bool far = false;
  PointDp w, log_term, log_slope;
};

StepPlace form_step_place(double bulge, const PartShape& shape, PointDp Z) {
  const PointDp middle = shape.middle, d = shape.d, c0 = shape.c0, c1 = shape.c1, c2 = shape.c2;
  StepPlace place;
  const PointDp w = (Z - middle) / d;
  place.w = w;
  place.far = !(std::abs(w) <= shape_far(bulge));
  if (place.far) return place;
  PointDp log_term, log_slope;
  segment_log(w, log_term, log_slope);
  if (std::abs(w - 1.0) > 1.0e-12 && std::abs(w + 1.0) > 1.0e-12) {
    // Between the part's chord and the arc the branch continuous with the
    // far bank of the chord: the cut follows the arc.  There the sign of
    // Im zeta is that of the chord's middle, and w lies on the side the arc
    // bulges to, within twice the bulge.
    const double inside = (c0 + c1 * w + c2 * w * w).imag() * c0.imag();
    if (std::fabs(w.real()) < 1.0 && inside > 0.0 && w.imag() * bulge >= 0.0 &&
        std::fabs(w.imag()) <= 2.0 * std::fabs(bulge)) {
      if (bulge > 0.0 && log_term.imag() >= 0.0) log_term -= PointDp(0.0, 2.0 * kCurviPi);
      if (bulge < 0.0 && log_term.imag() < 0.0) log_term += PointDp(0.0, 2.0 * kCurviPi);
    }
  }
  place.log_term = log_term;
  place.log_slope = log_slope;
  return place;
}

// The last places formed, per thread, by what they are formed of: a row's
// point takes the steps of an element once for each of its unknowns.
struct StepPlaceStore {
  static constexpr int kEntries = 4;
  struct Entry {
    bool held = false;
    double bulge = 0.0;
    PartShape shape;
    PointDp Z;
    StepPlace place;
  };
  Entry entry[kEntries];
  int next = 0;
};
thread_local StepPlaceStore t_step_places;

const StepPlace& step_place(double bulge, const PartShape& shape, PointDp Z) {
  StepPlaceStore& store = t_step_places;
  for (const StepPlaceStore::Entry& e : store.entry)
    if (e.held && std::memcmp(&e.bulge, &bulge, sizeof bulge) == 0 && std::memcmp(&e.Z, &Z, sizeof Z) == 0 &&
        std::memcmp(&e.shape, &shape, sizeof shape) == 0)
      return e.place;
  StepPlaceStore::Entry& e = store.entry[store.next];
  store.next = (store.next + 1) % StepPlaceStore::kEntries;
  e.held = true;
  e.bulge = bulge;
  e.shape = shape;
  e.Z = Z;
  e.place = form_step_place(bulge, shape, Z);
  return e.place;
}

// The step's field: F(w) = integral over the element from the crossing (w
// = -1) to the far node (w = 1) of q(w')/(w' - w) dw', w = (Z - Zm)/d the
// chord-local Z scaled so that the chord of the part beyond the crossing
// runs from -1 to 1, q the step's strength g(u) as a polynomial of w (zeta
// is one of Z, u one of zeta: step_strength_in_w; n coefficients, and its
// far series' moments where they were made, else null; `shape` that of
// the part, part_shape).  Near the part F =
// q(w) Lambda(w) + P(w), Lambda the logarithm ln((w - 1)/(w + 1)), on a
// curved element with its cut moved from the part's chord onto the arc,
// and P = sum q_k P_k the polynomial part, P_(k+1) = w P_k + the integral
// of w^k over -1..1; away from it the series -sum M_k/w^(k + 1) of its
// moments.  At the far node (where the element's own strength and its
// neighbour's cancel the singular part) and at the crossing (where the zone
// doublets' step cancels it) the logarithm's singular term is left out.
// With `derivative`: dF/dZ.
PointDp step_field(const CurviStep& step, const PartShape& shape, const PointDp* q, int n, const PointDp* moments,
                   PointDp Z, bool derivative) {
  const StepPlace& place = step_place(step.bulge, shape, Z);
  const PointDp d = shape.d;
  if (place.far) return segment_far(q, n, moments, place.w, derivative) / (derivative ? d : PointDp(1.0));
  const PointDp field = segment_near(q, n, place.w, place.log_term, place.log_slope, derivative);
  return derivative ? field / d : field;
}

// A polynomial of n coefficients at x: its value and first two derivatives.
void poly_at(const double* p, int n, double x, double d[3]) {
  d[0] = d[1] = d[2] = 0.0;
  for (int k = n - 1; k >= 0; --k) {
    d[2] = d[2] * x + 2.0 * d[1];
    d[1] = d[1] * x + d[0];
    d[0] = d[0] * x + p[k];
  }
}

// A crossing of a tip element (straight; chi 0 at its free end, 1 at its
// joint) at chi = c steps on the part between the free end and the
// crossing, so that the joint keeps its value and slope and no mix is
// needed.  A tip's strength is sqrt(chi) P(chi) (P of n coefficients p);
// its step is sqrt(chi) G(chi), G = r (P(chi) - s'(c) (chi - c)/sqrt(c)),
// s = sqrt(chi) P and r = T(free end's side)/T(joint's side) - 1: the
// value changes in the ratio at the crossing, the slope goes on, and the
// step falls to zero at the free end as the strength does.  The
// coefficients of G; their number.
int tip_step_of(const CurviStep& step, const double* p, int n, double* G) {
  n = std::min(n, kTerms);
  const double c = step.x, r = step.ratio - 1.0, root = std::sqrt(c);
  double at[3];
  poly_at(p, n, c, at);
  const double slope = 0.5 * at[0] / root + root * at[1];
  const int terms = std::max(n, 2);
  std::fill(G, G + terms, 0.0);
  for (int i = 0; i < n; ++i) G[i] = r * p[i];
  G[0] += r * slope * c / root;
  G[1] -= r * slope / root;
  return terms;
}

// The field of a tip's step G: in the plane of s = sqrt(chi) (the tip's
// own root, curvi_chi_root) the part is the segment -a..a, a = sqrt(c), of
// strength s G(s^2), so that Phi(chi) = F(s/a), F the Cauchy integral of
// q(w) = a w G(a^2 w^2) over -1..1, as the tip's own Phi is of s P(s^2)
// over -1..1.  Both ends of the segment are the crossing, where the
// logarithm's singular term is left out.  With `derivative`: dPhi/dchi.
// First q (2 terms coefficients, in q, which holds 2 kTerms; their number),
// then the field of q (n coefficients, and its far series' moments where
// they were made, else null).
int tip_step_strength_in_w(const CurviStep& step, const double* G, int terms, PointDp* q) {
  const double a = std::sqrt(step.x);
  std::fill(q, q + 2 * kTerms, PointDp());
  double scale = a;
  for (int i = 0; i < terms; ++i) {
    q[2 * i + 1] = scale * G[i];
    scale *= a * a;
  }
  return 2 * terms;
}

PointDp tip_step_field(const CurviStep& step, const PointDp* q, int n, const PointDp* moments, PointDp chi,
                       bool derivative) {
  const double a = std::sqrt(step.x);
  if (derivative && curvi_at_free_end(chi)) chi = kCurviTipTolerance;
  const PointDp s = curvi_chi_root(chi), w = s / a;
  PointDp field;
  if (!(std::abs(w) <= kShapeFarLeast)) {
    field = segment_far(q, n, moments, w, derivative);
  } else {
    PointDp log_term, log_slope;
    segment_log(w, log_term, log_slope);
    field = segment_near(q, n, w, log_term, log_slope, derivative);
  }
  return derivative ? field / (2.0 * a * s) : field;
}

// Element e's first crossing step, while the element is as it was when
// the steps were made; the others follow it in the table.
const CurviStep* crossing_of(int e) {
  if (e < 1 || e >= kCurviMaxNodes) return nullptr;
  const StepTables& t = steps();
  const int k = t.crossing[e];
  if (k == 0 || t.crossing_from[e] != curvi_get_node_z(e) || t.crossing_to[e] != curvi_get_node_z(e + 1)) return nullptr;
  return &t.step[k];
}

// The number of element e's crossing steps.
int crossing_count(int e) { return crossing_of(e) == nullptr ? 0 : steps().crossings[e]; }

// The step of a strength sigma (n coefficients p in zeta) beyond the
// crossing, as coefficients of u = (zeta - x)/(1 - x), with r = T2/T1 - 1.
// Where the side crosses near square, beyond the crossing the even part of
// sigma about it changes in the ratio and its odd part goes on: the step is
// r E(u), E = (sigma(x + h u) + sigma(x - h u))/2.  At an angle the value
// changes in the ratio and the slope goes on: where the part beyond the
// crossing is the longer, the step is r sigma(x + h u) less r h sigma'(x)
// times a cubic of slope 1 at the crossing and no value at either end (so
// that far from the crossing the jump is T2/T1 sigma); where it is the
// shorter, r sigma(x).  The element's node bases are mixed so that what
// sigma and its step make meets the far node's value and slope
// (curvi_crossing_mix).  The step's number of coefficients.
bool scaled_beyond(const CurviStep& step) { return !step.curvature && step.x < 0.0; }

int step_of(const CurviStep& step, const double* p, int n, double* g) {
  n = std::min(n, kTerms);
  const double h = 1.0 - step.x, r = step.ratio - 1.0;
  double at[3];
  poly_at(p, n, step.x, at);
  if (!step.curvature && !scaled_beyond(step)) {
    g[0] = r * at[0];
    return 1;
  }
  const int terms = std::max(n, 4);
  std::fill(g, g + terms, 0.0);
  // r sigma(x + h u).
  compose_linear(p, n, step.x, h, g);
  for (int k = 0; k < n; ++k) g[k] *= r;
  if (step.curvature) {
    for (int k = 1; k < terms; k += 2) g[k] = 0.0;
  } else {
    // u - 2u^2 + u^3: slope 1 at u = 0, none at u = 1.
    static constexpr double kSlope[4] = {0.0, 1.0, -2.0, 1.0};
    for (int k = 0; k < 4; ++k) g[k] -= r * h * at[1] * kSlope[k];
  }
  return terms;
}

// The steps of the `count` crossings of an element, in order along it from
// `first`, of a strength of n coefficients p in zeta: each steps the jump
// as it is just before its crossing, the strength with the steps of the
// crossings before it.  g[k] the coefficients of the k-th step in its u,
// terms[k] their number; `jump` (kTerms, if given) the strength with all
// the steps, as it is beyond the last crossing, in zeta.  The number of
// coefficients of `jump`.
int steps_of(const CurviStep* first, int count, const double* p, int n, double (*g)[kTerms], int* terms,
             double* jump) {
  n = std::min(n, kTerms);
  // The strength with the steps so far (p itself before the first).
  double before[kTerms];
  const double* so_far = p;
  int m = n;
  for (int k = 0; k < count; ++k) {
    const CurviStep& step = first[k];
    terms[k] = step_of(step, so_far, m, g[k]);
    if (k + 1 == count && jump == nullptr) break;
    if (so_far == p) {
      std::copy(p, p + n, before);
      std::fill(before + n, before + kTerms, 0.0);
      so_far = before;
    }
    // g(u) in zeta: u = a + b zeta.
    const double b = 1.0 / (1.0 - step.x), a = -step.x * b;
    double in_zeta[kTerms];
    compose_linear(g[k], terms[k], a, b, in_zeta);
    m = std::max(m, terms[k]);
    for (int j = 0; j < terms[k]; ++j) before[j] += in_zeta[j];
  }
  if (jump != nullptr) std::copy(so_far, so_far + m, jump);
  return m;
}

// The largest number of crossings an element steps at.
constexpr int kCrossings = kCurviElementCrossings;

// The value and slope at the start of a strength (n coefficients p in
// zeta) and the value and slope at the far node of what it makes there
// with the steps beyond the `count` crossings from `first`.
void far_conditions(const CurviStep* first, int count, const double* p, int n, double t[4]) {
  double start[3], end[3], g[kCrossings][kTerms], jump[kTerms];
  int terms[kCrossings];
  poly_at(p, n, -1.0, start);
  poly_at(jump, steps_of(first, count, p, n, g, terms, jump), 1.0, end);
  t[0] = start[0];
  t[1] = start[1];
  t[2] = end[0];
  t[3] = end[1];
}

// The value and slope of a strength at the start and at the end.
void plain_conditions(const double* p, int n, double t[4]) {
  double start[3], end[3];
  poly_at(p, n, -1.0, start);
  poly_at(p, n, 1.0, end);
  t[0] = start[0];
  t[1] = start[1];
  t[2] = end[0];
  t[3] = end[1];
}

// Solves sum over k of c[k] b[k][i] = rhs[i] (i = 0..3); false when singular.
bool solve_mix(const double b[4][4], const double rhs[4], double c[4]) {
  double a[kNumSmallSystem][kNumSmallSystem], r[kNumSmallSystem];
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) a[i][k] = b[k][i];
    r[i] = rhs[i];
  }
  return num_solve_small(4, a, r, c);
}

// Mixes the node bases of the step's element e (curvi_crossing_mix): each
// node unknown's strength with its step has its own value or slope at its
// node and none at the others, and each order's ends as it would without
// the step.  False where that is singular.
bool make_mix(CurviStep* first, int count, int e) {
  CurviStep& step = first[0];
  double basis[4][4], far[4][4];
  curvi_node_bases(e, basis);
  for (int k = 0; k < 4; ++k) far_conditions(first, count, basis[k], 4, far[k]);
  for (int j = 0; j < 4; ++j) {
    double plain[4];
    plain_conditions(basis[j], 4, plain);
    if (!solve_mix(far, plain, step.mix[j])) return false;
  }
  for (int o = 1; o <= std::min(curvi_get_element_dof(e), kCurviMaxDof); ++o) {
    double p[kCurviWork], plain[4], stepped[4], rhs[4];
    const int n = curvi_get_order_near_count(o, e);
    if (n < 1 || n > kCurviWork || !curvi_fill_real_param(n, curvi_get_order_near_ptr(o, e), p, kCurviWork)) continue;
    plain_conditions(p, n, plain);
    far_conditions(first, count, p, n, stepped);
    for (int i = 0; i < 4; ++i) rhs[i] = plain[i] - stepped[i];
    if (!solve_mix(far, rhs, step.order_mix[o])) return false;
  }
  return true;
}

// The head known at the step's place, or NaN.
double known_head(const StepTables& t, PointDp at, double reach) {
  double head = std::nan("");
  for (int k = 1; k <= t.heads; ++k)
    if (std::abs(t.head_at[k] - at) <= reach) head = t.head[k];
  return head;
}

// The least sine of the angle between `unit` and the zone sides of the
// layer whose doublets end within `reach` of `at`: one side's pieces at a
// crossing, two sides at a zone's corner.
double least_side_sine(int layer, PointDp at, double reach, PointDp unit) {
  struct Least {
    PointDp unit;
    double sine = 1.0;
  } least{unit};
  zone_side_pieces_near(
      layer, at, reach,
      [](PointDp z1, PointDp z2, void* context) {
        Least& l = *static_cast<Least*>(context);
        l.sine = std::min(l.sine, std::fabs(((z2 - z1) / std::abs(z2 - z1) * std::conj(l.unit)).imag()));
      },
      &least);
  return least.sine;
}

// A new step where the side crosses element e of string s between its
// nodes at `at`, the fraction `fraction` of its chord, along `unit`: its
// ratio that of the aquifer just after the crossing to that just before
// it; null (and the string named) where it cannot take one.
CurviStep* new_crossing(StepTables& t, int s, int layer, int e, PointDp at, double fraction, PointDp unit) {
  const double length = curvi_get_chord_length(e);
  const PointDp d = length * unit;
  const double reach = 1.0e-6 * std::max(1.0, length);
  const PointDp before = at - std::min(1.0e-3, 0.5 * fraction) * d;
  const PointDp after = at + std::min(1.0e-3, 0.5 * (1.0 - fraction)) * d;
  if (!(zone_full_transmissivity(layer, before) > 0.0) || !(zone_full_transmissivity(layer, after) > 0.0) ||
      !zone_doublet_ends_at(layer, at, reach) || t.count >= kCurviMaxSteps) {
    t.miss(s, at);
    return nullptr;
  }
  CurviStep& step = t.step[++t.count];
  step = CurviStep{};
  step.at = at;
  step.string = s;
  step.element = e;
  step.ratio = wall_step_ratio(layer, before, after, known_head(t, at, reach));
  step.length = length;
  step.sine = least_side_sine(layer, at, reach, unit);
  return &step;
}

// A step where the side crosses regular element e between its nodes.
bool add_crossing(StepTables& t, int s, int layer, int e, PointDp at, double fraction) {
  CurviStep* step = new_crossing(t, s, layer, e, at, fraction, curvi_unit_tangent(at, e));
  if (step == nullptr) return false;
  step->x = 2.0 * fraction - 1.0;
  // The part beyond the crossing in chord coordinates: its start, and how
  // far its arc bulges off its chord at the middle of it (in halves of that
  // chord).
  const PointDp gamma = curvi_get_gamma(e);
  const double h = curvi_get_arc_parameter(e);
  step->start = curvi_arc_root(gamma, h, PointDp(step->x, 0.0));
  const PointDp middle = 0.5 * (step->start + 1.0), half = 0.5 * (1.0 - step->start);
  step->bulge = ((curvi_arc_root(gamma, h, PointDp(0.5 * (step->x + 1.0), 0.0)) - middle) / half).imag();
  step->curvature = step->sine >= kStepSquare;
  return true;
}

// The same on tip element e: its ratio that of the free end's side to the
// joint's.
bool add_tip_crossing(StepTables& t, int s, int layer, int e, PointDp at, double fraction) {
  const PointDp a = curvi_get_node_z(e), b = curvi_get_node_z(e + 1);
  CurviStep* step = new_crossing(t, s, layer, e, at, fraction, (b - a) / std::abs(b - a));
  if (step == nullptr) return false;
  // A tip at the string's start has its free end at node e.
  const bool start_tip = curvi_get_element_prev(e) == 0;
  step->tip = true;
  if (start_tip) step->ratio = 1.0 / step->ratio;
  step->x = start_tip ? fraction : 1.0 - fraction;
  return true;
}

// The steps of element e of string s at its `count` crossings; none where
// one of them cannot take its own.
void add_crossings(StepTables& t, int s, int layer, int e, const PointDp* at, const double* fraction, int count) {
  const int first = t.count + 1;
  const bool tip = curvi_get_element_tip(e);
  for (int k = 0; k < count; ++k)
    if (!(tip ? add_tip_crossing(t, s, layer, e, at[k], fraction[k]) : add_crossing(t, s, layer, e, at[k], fraction[k]))) {
      t.count = first - 1;
      return;
    }
  t.crossing[e] = first;
  t.crossings[e] = count;
  t.crossing_from[e] = curvi_get_node_z(e);
  t.crossing_to[e] = curvi_get_node_z(e + 1);
  if (!tip) t.step[first].mixed = make_mix(&t.step[first], count, e);
}

}  // namespace

void curvi_steps_clear() {
  StepTables& t = steps();
  t.no_steps();
  t.heads = 0;
  t.heads_pass = 0;
}

void curvi_steps_update() {
  StepTables& t = steps();
  t.no_steps();
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    const int layer = curvi_get_string_layer(s);
    if (!is_wall(curvi_get_string_sink_type(s)) || layer > aquifer_layer_count()) continue;
    const int f = curvi_get_string_first_element(s);
    const int elements = curvi_get_string_element_count(s);
    // A crossing between two nodes of an element: a step there where it
    // can take one.
    for (int e = f; e < f + elements; ++e) {
      PointDp at[kCrossings];
      double fraction[kCrossings];
      constexpr int kMany = 64;
      double fractions[kMany];
      PointDp points[kMany];
      if (const int n = curvi_crossings_steppable(layer, e, at, fraction, kCrossings); n > 0) {
        add_crossings(t, s, layer, e, at, fraction, n);
        continue;
      }
      const int n = element_crossings(layer, e, fractions, points, kMany);
      if (n < 0) {
        t.miss(s, curvi_get_node_z(e));
        continue;
      }
      // A crossing that a node on the side holds (a tip's, within the
      // reach that puts its node on the side) is the node's.
      for (int k = 0; k < n; ++k)
        if (!crossing_at_node_on_side(layer, e, points[k])) {
          t.miss(s, points[k]);
          break;
        }
    }
    // The nodes where the aquifer changes along the wall: on a zone side
    // the wall steps; at a zone's corner, or between two tips, it cannot.
    // Before a tip the element before the node takes its value over the
    // ratio (a tip's strength is the node's value's alone).
    for (int m = f; m < f + curvi_get_string_node_count(s); ++m) {
      const int before = curvi_get_element_prev(m), after = curvi_get_element_next(m);
      if (before == 0 || after == 0) continue;
      const PointDp z = curvi_get_node_z(m);
      const PointDp p_before = z + 1.0e-3 * (curvi_get_node_z(before) - z);
      const PointDp p_after = z + 1.0e-3 * (curvi_get_node_z(after + 1) - z);
      // The wall touches a side and stays on one side of it, or meets none.
      if (!aquifer_properties_differ(layer, p_before, p_after)) continue;
      PointDp at = z;
      // On a side, or on a zone's corner (where the zone doublets step as
      // at a cut of a side).
      const bool on_side = node_on_side(layer, m, at) || node_on_corner(layer, m, at);
      // A side that crosses an element next to the node close to it, where
      // that element steps; or that passes within the reach that puts the
      // node on it and crosses the element there (the element's step holds
      // it: both would step the jump twice).
      if (!on_side && (crossing_of(before) != nullptr || crossing_of(after) != nullptr)) continue;
      if (on_side && curvi_crossing_at_node(layer, m, at)) continue;
      const double t_before = zone_full_transmissivity(layer, p_before), t_after = zone_full_transmissivity(layer, p_after);
      const double length = std::min(curvi_get_chord_length(before), curvi_get_chord_length(after));
      const double reach = 1.0e-6 * std::max(1.0, length);
      const bool tip_after = curvi_get_element_tip(after);
      if (!on_side || (curvi_get_element_tip(before) && tip_after) || !(t_before > 0.0) || !(t_after > 0.0) || !zone_doublet_ends_at(layer, at, reach) || t.count >= kCurviMaxSteps) {
        t.miss(s, at);
        continue;
      }
      CurviStep& step = t.step[++t.count];
      step = CurviStep{};
      step.at = at;
      step.string = s;
      step.node = m;
      step.ratio = wall_step_ratio(layer, p_before, p_after, known_head(t, at, reach));
      step.length = length;
      if (tip_after) {
        step.backward = true;
        t.end_factor[before] = 1.0 / step.ratio;
        t.end_node[before] = z;
      } else {
        t.factor[after] = step.ratio;
        t.node[after] = z;
      }
    }
  }
  // The step fields, and the far tables of the table as it now is: the
  // field functions of the passes that follow (the zone doublets' rows
  // take the field at their control points) sum the elements beyond their
  // switch circles from the tables, as a grid does, not by the kernels.
  curvi_far_tables_refresh();
}

void curvi_steps_take_heads(int pass) {
  StepTables& t = steps();
  if (pass > 0 && pass == t.heads_pass) return;
  t.heads_pass = pass;
  t.heads = 0;
  for (int k = 1; k <= t.count; ++k) {
    const CurviStep& step = t.step[k];
    // Along the wall: its tangent at a crossing between its nodes, else
    // from the node before.
    const PointDp along = step.element != 0 ? curvi_unit_tangent(step.at, step.element)
                                            : curvi_get_node_z(step.node) -
                                                  curvi_get_node_z(curvi_get_element_prev(step.node));
    t.head_at[k] = step.at;
    t.head[k] = wall_bank_head(curvi_get_string_layer(step.string), step.at, along / std::abs(along), step.length);
    t.heads = k;
  }
  curvi_steps_update();
}

int curvi_step_count() { return steps().count; }

const CurviStep& curvi_step(int k) { return steps().step[k]; }

double curvi_step_factor(int e) {
  if (e < 1 || e > kCurviMaxNodes) return 1.0;
  const StepTables& t = steps();
  return t.factor[e] != 1.0 && t.node[e] == curvi_get_node_z(e) ? t.factor[e] : 1.0;
}

double curvi_step_end_factor(int e) {
  if (e < 1 || e >= kCurviMaxNodes) return 1.0;
  const StepTables& t = steps();
  return t.end_factor[e] != 1.0 && t.end_node[e] == curvi_get_node_z(e + 1) ? t.end_factor[e] : 1.0;
}

bool curvi_step_missing(int s, PointDp& at) {
  if (s < 1 || s > kCurviMaxStrings || !steps().missing[s]) return false;
  at = steps().missing_at[s];
  return true;
}

int curvi_crossing_step(int e) {
  const CurviStep* step = crossing_of(e);
  return step == nullptr ? 0 : steps().crossing[e];
}

const int* curvi_crossing_firsts() { return steps().crossing; }

namespace {

// The run of control points of cp's element e (a string's points lie
// element after element): its first point and its count.
struct PointRun {
  int first = 0;
  int count = 1;
};
PointRun element_points(int cp, int e) {
  const int s = curvi_get_element_string(e), c0 = curvi_get_string_first_cp(s);
  const int end = c0 + curvi_get_string_cp_count(s);
  int first = cp, last = cp;
  while (first > c0 && curvi_get_cp_element(first - 1) == e) --first;
  while (last + 1 < end && curvi_get_cp_element(last + 1) == e) ++last;
  return {first, last - first + 1};
}

// Where the rows of control point cp of element e with crossing steps
// hold (curvi_step_row_point), e holding `on_element` points.
// The element's crossings are `first` (its first crossing_of, non-null)
// and the `count` after it.
PointDp row_point(int cp, int e, int on_element, const CurviStep* first, int count) {
  const PointDp z = curvi_get_cp_z(cp);
  bool on_step = false;
  for (int k = 0; k < count; ++k)
    on_step = on_step || num_within(first[k].at - z, 1.0e-3 * curvi_get_chord_length(e) / on_element);
  if (!on_step) return z;
  if (first->tip) {
    // A fiftieth of the spacing towards the joint.
    const PointDp a = curvi_get_node_z(e), b = curvi_get_node_z(e + 1);
    const PointDp joint = curvi_get_element_prev(e) == 0 ? b - a : a - b;
    return z + (0.02 / on_element) * joint;
  }
  // A fiftieth of the spacing back in zeta (which runs 2 along the element).
  PointDp zeta = curvi_zeta(num_line_local(z, curvi_get_node_z(e), curvi_get_node_z(e + 1)), e).real() -
                 0.04 / on_element;
  return curvi_point_at_zeta(zeta, e);
}

}  // namespace

PointDp curvi_step_row_point(int cp) {
  const int e = curvi_get_cp_element(cp);
  const CurviStep* first = crossing_of(e);
  if (first == nullptr) return curvi_get_cp_z(cp);
  return row_point(cp, e, element_points(cp, e).count, first, crossing_count(e));
}

double curvi_step_row_weight(int cp) {
  const int e = curvi_get_cp_element(cp);
  const CurviStep* first = crossing_of(e);
  if (first == nullptr) return 1.0;
  const PointRun run = element_points(cp, e);
  const int on_element = run.count;
  const PointDp a = curvi_get_node_z(e), b = curvi_get_node_z(e + 1);
  // The places of the element's control points where their rows hold:
  // zeta, or on a tip the chord coordinate.
  const bool tip = curvi_get_element_tip(e);
  double place[kCurviMaxElementPoints];
  const int places = std::min(on_element, kCurviMaxElementPoints);
  const int crossings = crossing_count(e);
  for (int i = 0; i < places; ++i) {
    const PointDp local = num_line_local(row_point(run.first + i, e, on_element, first, crossings), a, b);
    place[i] = tip ? local.real() : curvi_zeta(local, e).real();
  }
  const double here = place[std::min(cp - run.first, places - 1)];
  const double reach = kRowWeightReach * 2.0 / on_element;
  const bool leaky = curvi_get_string_sink_type(curvi_get_element_string(e)) == kCurviLeaky;
  double weight = 1.0;
  const int count = crossing_count(e);
  for (int k = 0; k < count; ++k) {
    const CurviStep& step = first[k];
    if (step.sine >= kRowSquare && !leaky) continue;
    const double x = step.tip ? num_line_local(step.at, a, b).real() : step.x;
    // Only where points beyond the reach hold the part on the point's side
    // of the crossing, and the other part holds a point of its own: on both
    // sides, or, near the element's node, on the point's side when the
    // point is nearer the crossing than any on the other side (by
    // kRowNearer).  Unweighed there, the point nearest a crossing within a
    // spacing of the node would pull the whole fit: at 70 degrees into a
    // zone five times more permeable 2.9 times the flow against the wall
    // would pass (7.1 in the lower layer of two), weighed 0.63 (0.71) does.
    // Where the other side
    // holds no point, or one as near, the near ones hold the part alone.
    bool before = false, after = false;
    double nearest_before = std::numeric_limits<double>::infinity(), nearest_after = nearest_before;
    for (int i = 0; i < places; ++i) {
      const double d = place[i] - x;
      before = before || d <= -reach;
      after = after || d >= reach;
      if (d < 0.0)
        nearest_before = std::min(nearest_before, -d);
      else
        nearest_after = std::min(nearest_after, d);
    }
    const double off = std::fabs(here - x);
    const double other = here < x ? nearest_after : nearest_before;
    const bool near_node = (here < x ? before : after) && std::isfinite(other) && off < kRowNearer * other;
    if ((before && after) || near_node) weight = std::min(weight, std::clamp(off / reach, kRowWeightLeast, 1.0));
  }
  return weight;
}

void curvi_node_bases(int e, double basis[4][4]) {
  for (int k = 1; k <= 2; ++k) {
    curvi_fill_rcoef_a(4, k, e, basis[k - 1], 4);
    curvi_fill_rcoef_b(4, k, e, basis[k + 1], 4);
  }
}

bool curvi_crossing_mix(int e, double mix[4][4]) {
  const CurviStep* step = crossing_of(e);
  if (step == nullptr || !step->mixed) return false;
  std::copy(&step->mix[0][0], &step->mix[0][0] + 16, &mix[0][0]);
  return true;
}

int curvi_order_strength(int e, int o, double* p, double c[4]) {
  std::fill(c, c + 4, 0.0);
  const int n = curvi_get_order_near_count(o, e);
  if (n < 1 || n > kCurviWork || !curvi_fill_real_param(n, curvi_get_order_near_ptr(o, e), p, kCurviWork)) return 0;
  const CurviStep* step = crossing_of(e);
  if (step == nullptr || !step->mixed || o < 1 || o > kCurviMaxDof) return n;
  std::copy(step->order_mix[o], step->order_mix[o] + 4, c);
  double basis[4][4];
  curvi_node_bases(e, basis);
  const int m = std::max(n, 4);
  std::fill(p + n, p + m, 0.0);
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 4; ++i) p[i] += c[k] * basis[k][i];
  return m;
}

double curvi_crossing_share(int e, int k, const double* p, int n) {
  const CurviStep* first = crossing_of(e);
  const int count = crossing_count(e), which = k - steps().crossing[e];
  if (first == nullptr || which < 0 || which >= count) return 0.0;
  double g[kCrossings][kTerms];
  int terms[kCrossings];
  steps_of(first, which + 1, p, n, g, terms, nullptr);
  return g[which][0];
}

double curvi_crossing_strength(int e, const double* p, int n, PointDp z) {
  const CurviStep* first = crossing_of(e);
  if (first == nullptr) return 0.0;
  const double x = std::clamp(curvi_zeta(num_line_local(z, curvi_get_node_z(e), curvi_get_node_z(e + 1)), e).real(), -1.0, 1.0);
  // The steps of the crossings before x.
  const int crossings = crossing_count(e);
  int count = 0;
  while (count < crossings && x > first[count].x) ++count;
  if (count == 0) return 0.0;
  double g[kCrossings][kTerms];
  int terms[kCrossings];
  steps_of(first, count, p, n, g, terms, nullptr);
  double value = 0.0;
  for (int k = 0; k < count; ++k) {
    const double u = std::min((x - first[k].x) / (1.0 - first[k].x), 1.0);
    double v = 0.0;
    for (int i = terms[k] - 1; i >= 0; --i) v = v * u + g[k][i];
    value += v;
  }
  return value;
}

namespace {

// The step fields made for strength p (n coefficients) of element e, or
// null.
const StepTables::PreparedStrength* prepared_of(const StepTables& t, int e, const double* p, int n) {
  if (e < 1 || e > kCurviMaxNodes) return nullptr;
  const std::size_t first = t.prepared_first[e];
  for (int i = 0; i < t.prepared_count[e]; ++i) {
    const StepTables::PreparedStrength& f = t.prepared[first + static_cast<std::size_t>(i)];
    if (f.np == n && (n == 0 || std::memcmp(&t.strengths[f.p], p, static_cast<std::size_t>(n) * sizeof(double)) == 0))
      return &f;
  }
  return nullptr;
}

PointDp crossing_phi(int e, const double* p, int n, PointDp z, bool derivative) {
  const CurviStep* first = crossing_of(e);
  if (first == nullptr) return {};
  const int count = steps().crossings[e];
  const PointDp Z = num_line_local(z, curvi_get_node_z(e), curvi_get_node_z(e + 1));
  PointDp sum{};
  const StepTables& t = steps();
  if (const StepTables::PreparedStrength* f = prepared_of(t, e, p, n); f != nullptr && f->count == count) {
    for (int k = 0; k < count; ++k) {
      const StepTables::PreparedStep& step = t.prepared_steps[f->first + static_cast<std::size_t>(k)];
      const PointDp* q = &t.values[step.at];
      sum += step_field(first[k], step.shape, q, step.n, q + step.n, Z, derivative);
    }
    return sum;
  }
  double g[kCrossings][kTerms];
  int terms[kCrossings];
  steps_of(first, count, p, n, g, terms, nullptr);
  for (int k = 0; k < count; ++k) {
    PointDp q[2 * kTerms];
    const int m = step_strength_in_w(first[k], e, g[k], terms[k], q);
    sum += step_field(first[k], part_shape(first[k], e), q, m, nullptr, Z, derivative);
  }
  return sum;
}

}  // namespace

PointDp curvi_crossing_potential(int e, const double* p, int n, PointDp z) {
  if (crossing_of(e) == nullptr) return {};
  return curvi_omega_of(e, crossing_phi(e, p, n, z, false));
}

PointDp curvi_crossing_discharge(int e, const double* p, int n, PointDp z) {
  if (crossing_of(e) == nullptr) return {};
  return curvi_regular_w_of(e, crossing_phi(e, p, n, z, true));
}

bool curvi_crossing_at_node(int layer, int m, PointDp at) {
  for (const int e : {curvi_get_element_prev(m), curvi_get_element_next(m)}) {
    if (e == 0) continue;
    PointDp points[kCurviElementCrossings];
    double fractions[kCurviElementCrossings];
    const int count = curvi_crossings_steppable(layer, e, points, fractions, kCurviElementCrossings);
    for (int k = 0; k < count; ++k)
      if (std::abs(points[k] - at) <= 1.0e-3 * curvi_get_chord_length(e)) return true;
  }
  return false;
}

namespace {

const CurviStep* tip_crossing(int e) {
  const CurviStep* step = crossing_of(e);
  return step != nullptr && step->tip ? step : nullptr;
}

}  // namespace

double curvi_tip_crossing_share(int e, const double* p, int n) {
  const CurviStep* step = tip_crossing(e);
  if (step == nullptr) return 0.0;
  double at[3];
  poly_at(p, std::min(n, kTerms), step->x, at);
  return -(step->ratio - 1.0) * std::sqrt(step->x) * at[0];
}

double curvi_tip_crossing_strength(int e, const double* p, int n, PointDp z) {
  const CurviStep* step = tip_crossing(e);
  if (step == nullptr) return 0.0;
  const double chi = std::clamp(curvi_chi(z, e).real(), 0.0, 1.0);
  if (chi >= step->x) return 0.0;
  double G[kTerms], at[3];
  poly_at(G, tip_step_of(*step, p, n, G), chi, at);
  return std::sqrt(chi) * at[0];
}

PointDp curvi_tip_crossing_phi(int e, const double* p, int n, PointDp z, bool derivative) {
  const CurviStep* step = tip_crossing(e);
  if (step == nullptr) return {};
  const StepTables& t = steps();
  if (const StepTables::PreparedStrength* f = prepared_of(t, e, p, n); f != nullptr && f->count == 1) {
    const StepTables::PreparedStep& part = t.prepared_steps[f->first];
    const PointDp* q = &t.values[part.at];
    return tip_step_field(*step, q, part.n, q + part.n, curvi_chi(z, e), derivative);
  }
  double G[kTerms];
  const int terms = tip_step_of(*step, p, n, G);
  PointDp q[2 * kTerms];
  const int m = tip_step_strength_in_w(*step, G, terms, q);
  return tip_step_field(*step, q, m, nullptr, curvi_chi(z, e), derivative);
}

namespace {

// Makes the step fields of strength p (n coefficients) of stepped element
// e, unless they are made.
void prepare_strength(StepTables& t, int e, const double* p, int n) {
  if (n < 0 || n > kTerms || prepared_of(t, e, p, n) != nullptr) return;
  const CurviStep* first = crossing_of(e);
  if (first == nullptr) return;
  const bool tip = first->tip;
  const int count = tip ? 1 : crossing_count(e);
  StepTables::PreparedStrength f;
  f.np = n;
  f.p = t.strengths.size();
  t.strengths.insert(t.strengths.end(), p, p + n);
  f.first = t.prepared_steps.size();
  f.count = count;
  double g[kCrossings][kTerms];
  int terms[kCrossings];
  if (tip)
    terms[0] = tip_step_of(*first, p, n, g[0]);
  else
    steps_of(first, count, p, n, g, terms, nullptr);
  for (int k = 0; k < count; ++k) {
    PointDp q[2 * kTerms];
    StepTables::PreparedStep step;
    step.n =
        tip ? tip_step_strength_in_w(*first, g[0], terms[0], q) : step_strength_in_w(first[k], e, g[k], terms[k], q);
    if (!tip) step.shape = part_shape(first[k], e);
    step.at = t.values.size();
    t.values.insert(t.values.end(), q, q + step.n);
    for (int m = 0; m < kCurviStepFarTerms; ++m) t.values.push_back(far_moment(q, step.n, m));
    t.prepared_steps.push_back(step);
  }
  t.prepared.push_back(f);
  ++t.prepared_count[e];
}

// The strengths of stepped element e that its field and rows take: its
// whole strength, each order's and each node unknown's.
void prepare_element(StepTables& t, int e) {
  double p[kCurviWork];
  const bool tip = curvi_get_element_tip(e);
  const int n = curvi_get_near_count(e);
  if (n >= 1 && n <= kCurviWork && curvi_fill_real_param(n, curvi_get_near_ptr(e), p, kCurviWork))
    prepare_strength(t, e, p, n);
  for (int o = 1; o <= curvi_get_element_dof(e) && o <= kCurviMaxDof; ++o) {
    double c[4];
    if (tip) {
      const int m = curvi_get_order_near_count(o, e);
      if (m >= 1 && m <= kCurviWork && curvi_fill_real_param(m, curvi_get_order_near_ptr(o, e), p, kCurviWork))
        prepare_strength(t, e, p, m);
    } else if (const int m = curvi_order_strength(e, o, p, c); m > 0) {
      prepare_strength(t, e, p, m);
    }
  }
  for (const int node : {e, e + 1})
    for (int k = 1; k <= 2; ++k) {
      double basis[4];
      if (curvi_node_unknown_strength(e, node, k, basis)) prepare_strength(t, e, basis, 4);
    }
}

}  // namespace

std::uint64_t curvi_steps_generation() { return steps().generation; }

namespace {

// The binomials C(j, i), i = 0..j, of each j below kCurviStepFarTerms, each
// row by the recurrence C(j, i + 1) = C(j, i) (j - i) / (i + 1) from 1.
struct StepBinomials {
  double c[kCurviStepFarTerms][kCurviStepFarTerms];
};

const StepBinomials& step_binomials() {
  static const StepBinomials table = [] {
    StepBinomials b{};
    for (int j = 0; j < kCurviStepFarTerms; ++j) {
      double binomial = 1.0;
      for (int i = 0; i <= j; ++i) {
        b.c[j][i] = binomial;
        binomial = binomial * (j - i) / (i + 1.0);
      }
    }
    return b;
  }();
  return table;
}

// Adds to far[0..count) (coefficients of Z^-(j+1)) the far series of one
// step's field, F = -sum_m M_m d^(m+1) / (Z - mu)^(m+1) (its moments M,
// mu and d its part's middle and half chord): in powers of 1/Z, beyond
// the element's chord, the coefficient of Z^-(j+1) takes
// -M_m d^(m+1) C(j, j - m) mu^(j - m) for m <= j.  The powers of mu and
// the binomials are the same for every j: they are formed once, by the
// products and the recurrence each j would form them by.
void add_step_far_terms(const PartShape& shape, const PointDp* moments, PointDp* far, int count) {
  PointDp a[kCurviStepFarTerms], power[kCurviStepFarTerms];
  PointDp scale = shape.d, mu = 1.0;
  for (int m = 0; m < count; ++m) {
    a[m] = -moments[m] * scale;
    scale *= shape.d;
    power[m] = mu;
    mu *= shape.middle;
  }
  const StepBinomials& b = step_binomials();
  for (int j = 0; j < count; ++j) {
    // C(j, i) mu^i over i = j - m, from m = j down.
    const double* binomial = b.c[j];
    PointDp sum{};
    for (int i = 0; i <= j; ++i) sum += a[j - i] * (binomial[i] * power[i]);
    far[j] += sum;
  }
}

}  // namespace

bool curvi_crossing_far_terms(int e, PointDp* far, int count) {
  const CurviStep* first = crossing_of(e);
  if (first == nullptr || first->tip || count > kCurviStepFarTerms) return false;
  double p[kCurviWork];
  const int n = curvi_get_near_count(e);
  if (n < 1 || n > kCurviWork || !curvi_fill_real_param(n, curvi_get_near_ptr(e), p, kCurviWork)) return false;
  const StepTables& t = steps();
  const StepTables::PreparedStrength* f = prepared_of(t, e, p, n);
  if (f == nullptr || f->count != crossing_count(e)) return false;
  for (int k = 0; k < f->count; ++k) {
    const StepTables::PreparedStep& part = t.prepared_steps[f->first + static_cast<std::size_t>(k)];
    add_step_far_terms(part.shape, &t.values[part.at] + part.n, far, count);
  }
  return true;
}

bool curvi_crossing_far_terms_of(int e, const double* p, int n, PointDp* far, int count) {
  const CurviStep* first = crossing_of(e);
  if (first == nullptr || first->tip || count > kCurviStepFarTerms || n < 1 || n > kTerms) return false;
  const StepTables& t = steps();
  const int crossings = crossing_count(e);
  if (const StepTables::PreparedStrength* f = prepared_of(t, e, p, n); f != nullptr && f->count == crossings) {
    for (int k = 0; k < crossings; ++k) {
      const StepTables::PreparedStep& part = t.prepared_steps[f->first + static_cast<std::size_t>(k)];
      add_step_far_terms(part.shape, &t.values[part.at] + part.n, far, count);
    }
    return true;
  }
  // A strength none were made for: its steps and their moments as the
  // step fields make them.
  double g[kCrossings][kTerms];
  int terms[kCrossings];
  steps_of(first, crossings, p, n, g, terms, nullptr);
  for (int k = 0; k < crossings; ++k) {
    PointDp q[2 * kTerms], moments[kCurviStepFarTerms];
    const int m = step_strength_in_w(first[k], e, g[k], terms[k], q);
    for (int i = 0; i < count; ++i) moments[i] = far_moment(q, m, i);
    add_step_far_terms(part_shape(first[k], e), moments, far, count);
  }
  return true;
}

bool curvi_tip_crossing_far_terms(int e, const double* p, int n, double* far, int count) {
  const CurviStep* step = tip_crossing(e);
  if (step == nullptr || n < 1 || n > kTerms || count < 0) return false;
  // The step's field is F(w) of q over -1..1, w = sqrt(chi)/a, a = sqrt(x)
  // (tip_step_field), whose series -sum M_m w^-(m + 1) has odd moments
  // only (q is odd): -sum over k >= 1 of M_(2k-1) a^(2k) chi^-k, that is
  // the coefficient of chi^-k of the tip's own series (far[k - 1]).
  double G[kTerms];
  const int terms = tip_step_of(*step, p, n, G);
  PointDp q[2 * kTerms];
  const int m = tip_step_strength_in_w(*step, G, terms, q);
  const double a2 = step->x;
  double scale = a2;
  for (int k = 1; k <= count; ++k) {
    far[k - 1] -= far_moment(q, m, 2 * k - 1).real() * scale;
    scale *= a2;
  }
  return true;
}

void curvi_step_fields_refresh() {
  if (par_write_refused(__func__)) return;
  StepTables& t = steps();
  const std::uint64_t tables = curvi_tables_generation();
  if (t.prepared_tables == tables && t.prepared_steps_of == t.generation) return;
  t.prepared.clear();
  t.prepared_steps.clear();
  t.strengths.clear();
  t.values.clear();
  std::fill(std::begin(t.prepared_count), std::end(t.prepared_count), 0);
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    const int f = curvi_get_string_first_element(s);
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e) {
      if (e < 1 || e >= kCurviMaxNodes || crossing_of(e) == nullptr) continue;
      t.prepared_first[e] = t.prepared.size();
      t.prepared_count[e] = 0;
      prepare_element(t, e);
    }
  }
  t.prepared_tables = tables;
  t.prepared_steps_of = t.generation;
}

int curvi_crossings_steppable(int layer, int e, PointDp* at, double* t, int capacity) {
  if (e < 1 || e >= kCurviMaxNodes) return 0;
  double fraction[kCurviElementCrossings + 1];
  PointDp point[kCurviElementCrossings + 1];
  const int count = element_crossings(layer, e, fraction, point, kCurviElementCrossings + 1);
  if (count < 1 || count > std::min(capacity, kCurviElementCrossings)) return 0;
  // A tip crossed twice (a narrow zone across it) passed up to the whole
  // flow and more with its steps: it takes none.
  if (curvi_get_element_tip(e) && count > 1) return 0;
  const double length = curvi_get_chord_length(e);
  // A tip crossed near its free end: the step there, pinned to the
  // strength at the crossing, would fall to zero within the short part
  // beyond it, which the tip's strength cannot follow (more water passed
  // than with no step).
  if (curvi_get_element_tip(e))
    for (int k = 0; k < count; ++k)
      if ((curvi_get_element_prev(e) == 0 ? fraction[k] : 1.0 - fraction[k]) < kCurviTipEndPiece) return 0;
  for (int k = 0; k < count; ++k) {
    // Apart from the one before by more than the reach of the points the
    // step's ratio takes (add_crossing).
    if (k > 0 && fraction[k] - fraction[k - 1] < 3.0e-3) return 0;
    // On a side away from its vertices (the element's direction taken a
    // chord back, however near the start node the crossing), or on a
    // zone's corner, where the doublets of both sides end.
    if (!first_side_point(layer, point[k], point[k] - length * curvi_unit_tangent(point[k], e), at[k]) &&
        !on_corner(layer, point[k], length, at[k]))
      return 0;
    t[k] = fraction[k];
  }
  return count;
}

namespace {

// The elements of the layer's curvilinear strings of every kind but the
// walls, each as the chords between the points the layout draws it by: a
// line-sink kind's potential has a kink across the string, and a zone side
// that one crosses is cut there (Family::kinked_lines).  A wall (leaky or
// impermeable) cuts a side only where its jump steps (curvi_steps.h): at a
// node of it that lies on the side, given as a short line from the node's
// place on the side along the element before it; and where a side crosses
// an element between its nodes, as a short line from the crossing back
// along the element's tangent (a thousandth of its chord).
void wall_nodes_on_sides(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context) {
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    const int kind = curvi_get_string_sink_type(s);
    if (curvi_get_string_layer(s) != layer || (kind != kCurviLeaky && kind != kCurviImpermeable)) continue;
    const int f = curvi_get_string_first_element(s);
    for (int m = f; m < f + curvi_get_string_node_count(s); ++m) {
      const int before = curvi_get_element_prev(m), after = curvi_get_element_next(m);
      if (before == 0 || after == 0) continue;
      const PointDp z = curvi_get_node_z(m), back = curvi_get_node_z(before) - z;
      struct Take {
        void (*take)(PointDp a, PointDp b, void* context);
        void* context;
        PointDp back;
        int layer, m;
      } t{take, context, 1.0e-3 * back, layer, m};
      zone_sides_at(
          layer, z, z + back,
          [](PointDp at, void* c) {
            const Take& t = *static_cast<Take*>(c);
            // Where an element next to the node steps at the side, the
            // side is cut at that crossing (below).
            if (!curvi_crossing_at_node(t.layer, t.m, at)) t.take(at, at + t.back, t.context);
          },
          &t);
    }
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e) {
      PointDp at[kCurviElementCrossings];
      double fraction[kCurviElementCrossings];
      const int count = curvi_crossings_steppable(layer, e, at, fraction, kCurviElementCrossings);
      for (int k = 0; k < count; ++k)
        take(at[k], at[k] - 1.0e-3 * curvi_get_chord_length(e) * curvi_unit_tangent(at[k], e), context);
    }
  }
}

}  // namespace

void curvi_kinked_lines(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context) {
  wall_nodes_on_sides(layer, take, context);
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    const int kind = curvi_get_string_sink_type(s);
    if (curvi_get_string_layer(s) != layer || kind == kCurviLeaky || kind == kCurviImpermeable) continue;
    const int f = curvi_get_string_first_element(s);
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e) {
      PointDp points[kCurviArcPoints];
      const int n = curvi_element_points(e, points);
      for (int k = 0; k + 1 < n; ++k) take(points[k], points[k + 1], context);
    }
  }
}

// The steps of the layer's walls at their nodes on zone sides and where
// sides cross them between their nodes (curvi_steps.h).
void curvi_wall_steps(int layer, void (*take)(PointDp at, double length, void* context), void* context) {
  for (int k = 1; k <= curvi_step_count(); ++k)
    if (curvi_get_string_layer(curvi_step(k).string) == layer) take(curvi_step(k).at, curvi_step(k).length, context);
}
