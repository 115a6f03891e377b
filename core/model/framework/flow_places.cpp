// Places along a segment and the flow across them (flow_places.h).
#include "framework/flow_places.h"

#include <algorithm>
#include <cmath>

namespace {

double cross(PointDp u, PointDp v) { return u.real() * v.imag() - u.imag() * v.real(); }

// A band never reaches along the segment further than this (a line that
// meets the segment at a very small angle).
constexpr double kMaxReach = 0.25;

// Whether p lies inside the polygon (even-odd rule).
bool inside(const PointDp* v, int n, PointDp p) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const PointDp a = v[i], b = v[j];
    if ((a.imag() > p.imag()) != (b.imag() > p.imag())) {
      const double x = a.real() + (p.imag() - a.imag()) * (b.real() - a.real()) / (b.imag() - a.imag());
      if (p.real() < x) in = !in;
    }
  }
  return in;
}

// Gauss-Kronrod 7-15 on [-1, 1]: the Kronrod nodes (positive half, the
// last one 0) and weights, and the weights of the Gauss nodes among them
// (the odd-numbered ones).
constexpr double kKronrodNode[8] = {0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
                                    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
                                    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
                                    0.207784955007898467600689403773245, 0.0};
constexpr double kKronrodWeight[8] = {0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
                                      0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
                                      0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
                                      0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr double kGaussWeight[4] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                                    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

constexpr int kMaxDepth = 24;

struct Integrator {
  PointDp za, d;  // the segment's start and za -> zb
  double length;
  int m;
  const FlowAcross& across;
  int budget;
  // The relative accuracy the stretches are integrated to, against the
  // largest discharge across the segment met on the piece (of any of the
  // quantities).
  double accuracy;
  std::vector<double> value;

  // Adds to `sum` the integral over t0..t1 of the discharge across
  // (times the length), by a 15-point Kronrod rule checked against its
  // 7-point Gauss rule, halving where they differ beyond the scale.
  void adaptive(double t0, double t1, int depth, std::vector<double>& scale, double* sum) {
    const double half = 0.5 * (t1 - t0), mid = 0.5 * (t0 + t1);
    std::vector<double> kronrod(m, 0.0), gauss(m, 0.0);
    // Node i of the table at x; the Gauss nodes are the odd-numbered ones.
    auto add = [&](int i, double x) {
      across(za + (mid + half * x) * d, value.data());
      --budget;
      for (int j = 0; j < m; ++j) {
        const double f = value[j];
        kronrod[j] += kKronrodWeight[i] * f;
        if (i % 2 == 1) gauss[j] += kGaussWeight[i / 2] * f;
        scale[j] = std::fmax(scale[j], std::fabs(f));
      }
    };
    add(7, 0.0);
    for (int i = 0; i < 7; ++i) {
      add(i, -kKronrodNode[i]);
      add(i, kKronrodNode[i]);
    }
    // The quantities are held to the accuracy of the largest of them: a
    // quantity whose discharge is small here adds little to any sum.
    double largest = 0.0;
    for (int j = 0; j < m; ++j) largest = std::fmax(largest, scale[j]);
    bool good = true;
    for (int j = 0; j < m && good; ++j)
      good = std::fabs(kronrod[j] - gauss[j]) * half <= accuracy * largest * (t1 - t0) + 1.0e-300;
    if (good || depth >= kMaxDepth || budget < 30) {
      for (int j = 0; j < m; ++j) sum[j] += kronrod[j] * half * length;
      return;
    }
    adaptive(t0, mid, depth + 1, scale, sum);
    adaptive(mid, t1, depth + 1, scale, sum);
  }

  // The two-point Gauss rule over t0..t1.
  void two_point(double t0, double t1, double* sum) {
    const double half = 0.5 * (t1 - t0), mid = 0.5 * (t0 + t1);
    constexpr double kNode = 0.577350269189625764509148780501958;
    for (const double x : {-kNode, kNode}) {
      across(za + (mid + half * x) * d, value.data());
      --budget;
      for (int j = 0; j < m; ++j) sum[j] += value[j] * half * length;
    }
  }

  // The two-point rule over a band beside a place where the discharge may
  // be unbounded, at t0 (`at_t0`) or at t1, in u: t = t0 + (t1 - t0) u^2 or
  // t1 - (t1 - t0) u^2.  Such places are the segment's ends, where a line
  // passes through them (a wall's rows run from the wall's first end, the
  // farthest to its last control point, at its last end), and a line's own
  // end on the segment: the discharge of an element grows as the inverse
  // root of the distance from its end.  In u that integrand is smooth, and
  // neither point lies within roundings of the place (the nearer one 0.045
  // of the band from it, the band being many roundings wide).
  void two_point_beside(double t0, double t1, bool at_t0, double* sum) {
    constexpr double kNode = 0.577350269189625764509148780501958;
    const double width = t1 - t0;
    for (const double x : {-kNode, kNode}) {
      const double u = 0.5 * (1.0 + x);
      across(za + (at_t0 ? t0 + width * u * u : t1 - width * u * u) * d, value.data());
      --budget;
      for (int j = 0; j < m; ++j) sum[j] += value[j] * width * u * length;
    }
  }
};

}  // namespace

void FlowPlaces::add_crossing(double t, double reach, bool line_end) {
  if (!std::isfinite(t) || !std::isfinite(reach)) return;
  reach = std::fmin(std::fabs(reach), kMaxReach);
  if (t < -reach || t > 1.0 + reach) return;
  crossings.push_back({t, reach, line_end});
}

void FlowPlaces::add_line(PointDp z1, PointDp z2, double band) {
  const PointDp d = zb - za, e = z2 - z1, f = z1 - za;
  const double denominator = cross(d, e);
  const double length_e = std::abs(e), length_d = std::abs(d);
  if (!(length_e > 0.0) || !(length_d > 0.0)) return;
  // Parallel (or nearly): the segment runs along the line or beside it.
  if (std::fabs(denominator) <= 1.0e-12 * length_d * length_e) return;
  const double t = cross(f, e) / denominator;
  const double s = cross(f, d) / denominator;
  const double margin = band / length_e;
  if (s < -margin || s > 1.0 + margin) return;
  add_crossing(t, band * length_e / std::fabs(denominator), s <= margin || s >= 1.0 - margin);
}

void FlowPlaces::add_stretch(double t0, double t1) {
  t0 = std::fmax(t0, 0.0);
  t1 = std::fmin(t1, 1.0);
  if (t1 > t0) stretches.emplace_back(t0, t1);
}

void FlowPlaces::add_polygon(const PointDp* v, int n, double band) {
  if (n < 3) return;
  const std::size_t before = crossings.size();
  for (int i = 0; i < n; ++i) add_line(v[i], v[(i + 1) % n], band);
  std::vector<double> cuts{0.0, 1.0};
  for (std::size_t k = before; k < crossings.size(); ++k)
    if (crossings[k].t > 0.0 && crossings[k].t < 1.0) cuts.push_back(crossings[k].t);
  std::sort(cuts.begin(), cuts.end());
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    if (!(cuts[k + 1] > cuts[k])) continue;
    if (inside(v, n, za + 0.5 * (cuts[k] + cuts[k + 1]) * (zb - za))) add_stretch(cuts[k], cuts[k + 1]);
  }
}

void FlowPlaces::add_disc(PointDp centre, double radius, double band) {
  const PointDp d = zb - za, f = za - centre;
  const double a = std::norm(d), b = 2.0 * (std::conj(d) * f).real(), c = std::norm(f) - radius * radius;
  const double discriminant = b * b - 4.0 * a * c;
  if (!(a > 0.0) || !(radius > 0.0) || discriminant <= 0.0) return;
  const double root = std::sqrt(discriminant);
  const double t1 = (-b - root) / (2.0 * a), t2 = (-b + root) / (2.0 * a);
  if (t2 <= 0.0 || t1 >= 1.0) return;
  add_stretch(t1, t2);
  for (const double t : {t1, t2}) {
    // The band along the segment: the distance across the circle over the
    // cosine of the angle the segment makes with the radius.
    const double radial = std::fabs((std::conj(f + t * d) * d).real()) / (radius * std::sqrt(a));
    add_crossing(t, band / (std::sqrt(a) * std::fmax(radial, 1.0e-6)));
  }
}

double flow_band_sp(PointDp za, PointDp zb) {
  return 4.0e-6 * std::fmax(std::abs(za), std::abs(zb)) + 1.0e-6 * std::abs(zb - za);
}

double flow_band_dp(PointDp za, PointDp zb) {
  return 1.0e-11 * std::fmax(std::abs(za), std::abs(zb)) + 1.0e-8 * std::abs(zb - za);
}

void flow_corrections(const FlowPlaces& places, int m, const FlowPsi& psi, const FlowAcross& across,
                      const std::vector<double>& ends, double* out, int evaluations) {
  if (places.empty() || m <= 0 || ends.empty()) return;
  const PointDp d = places.zb - places.za;
  const double length = std::abs(d);
  if (!(length > 0.0)) return;
  // The pieces to integrate: each stretch, and each crossing's band, on
  // the segment; those that overlap are one piece, split at the crossings
  // inside it.
  struct Piece {
    double lo, hi;
    bool stretch;
  };
  // A line's end within roundings of a row's end (a tenth of its band) is
  // taken at the row's end: split there, the piece between would hold
  // both points of its rule within roundings of the line's end.
  std::vector<FlowPlaces::Crossing> crossings = places.crossings;
  for (auto& c : crossings)
    for (const double e : ends)
      if (c.line_end && std::fabs(e - c.t) <= 0.1 * c.reach) c.t = e;
  // A line whose band reaches an end of the segment passes through it (to
  // roundings): no cut there, and its band from that end takes the rule
  // that the end of an element there allows.
  auto at_an_end = [](const FlowPlaces::Crossing& c) { return c.t - c.reach <= 0.0 || c.t + c.reach >= 1.0; };
  double start_band = 0.0, end_band = 1.0;
  for (const auto& c : crossings) {
    if (c.t - c.reach <= 0.0)
      start_band = std::fmax(start_band, c.t + c.reach);
    else if (c.t + c.reach >= 1.0)
      end_band = std::fmin(end_band, c.t - c.reach);
  }
  std::vector<Piece> pieces;
  for (const auto& s : places.stretches) pieces.push_back({s.first, s.second, true});
  for (const auto& c : crossings)
    pieces.push_back({std::fmax(c.t - c.reach, 0.0), std::fmin(c.t + c.reach, 1.0), false});
  std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.lo < b.lo; });
  Integrator integrator{places.za, d, length, m, across, evaluations, places.accuracy, std::vector<double>(m, 0.0)};
  std::vector<double> flow(m), counted(m), scale(m);
  for (std::size_t i = 0; i < pieces.size();) {
    double lo = pieces[i].lo, hi = pieces[i].hi;
    bool stretch = pieces[i].stretch;
    std::size_t j = i + 1;
    for (; j < pieces.size() && pieces[j].lo <= hi; ++j) {
      hi = std::fmax(hi, pieces[j].hi);
      stretch = stretch || pieces[j].stretch;
    }
    i = j;
    hi = std::fmin(hi, ends.back());
    if (!(hi > lo)) continue;
    // The piece's parts between the segments' ends, each split at the
    // crossings inside it.
    std::vector<double> parts{lo, hi};
    for (const double e : ends)
      if (e > lo && e < hi) parts.push_back(e);
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    std::fill(scale.begin(), scale.end(), 0.0);
    for (std::size_t p = 0; p + 1 < parts.size(); ++p) {
      const double a = parts[p], b = parts[p + 1];
      std::vector<double> cuts{a, b};
      for (const auto& c : crossings)
        if (!at_an_end(c) && c.t > a && c.t < b) cuts.push_back(c.t);
      std::sort(cuts.begin(), cuts.end());
      cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
      std::fill(flow.begin(), flow.end(), 0.0);
      for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        // A crossing's band (a few roundings wide) takes the two points
        // either side of the line, also inside a stretch.
        bool band = !stretch, end_at_t0 = false, end_at_t1 = false;
        for (const auto& c : crossings) {
          if (!(cuts[k + 1] - cuts[k] <= 1.0001 * c.reach)) continue;
          band = band || c.t == cuts[k] || c.t == cuts[k + 1];
          end_at_t0 = end_at_t0 || (c.line_end && c.t == cuts[k]);
          end_at_t1 = end_at_t1 || (c.line_end && c.t == cuts[k + 1]);
        }
        if (cuts[k] == 0.0 && cuts[k + 1] <= 1.0001 * start_band)
          integrator.two_point_beside(cuts[k], cuts[k + 1], true, flow.data());
        else if (cuts[k + 1] == 1.0 && 1.0 - cuts[k] <= 1.0001 * (1.0 - end_band))
          integrator.two_point_beside(cuts[k], cuts[k + 1], false, flow.data());
        else if (end_at_t0 != end_at_t1)
          integrator.two_point_beside(cuts[k], cuts[k + 1], end_at_t0, flow.data());
        else if (band)
          integrator.two_point(cuts[k], cuts[k + 1], flow.data());
        else
          integrator.adaptive(cuts[k], cuts[k + 1], 0, scale, flow.data());
      }
      std::fill(counted.begin(), counted.end(), 0.0);
      psi(places.za + a * d, places.za + b * d, counted.data());
      // The part counts for every segment that reaches past it.
      for (std::size_t e = 0; e < ends.size(); ++e) {
        if (ends[e] < b) continue;
        for (int k = 0; k < m; ++k) out[e * static_cast<std::size_t>(m) + k] += flow[k] - counted[k];
      }
    }
  }
}

void flow_correction(const FlowPlaces& places, int m, const FlowPsi& psi, const FlowAcross& across, double* out,
                     int evaluations) {
  flow_corrections(places, m, psi, across, std::vector<double>{1.0}, out, evaluations);
}
