// The far series' switch circles of curvilinear elements and the terms it
// sums beyond them.
#include "curvi/curvi_switches.h"

#include <array>
#include <cmath>

#include "curvi/curvi_tables.h"

namespace {

// ratio[m] = (T^((N + 1)/(m + 1)))^2 / R^2 for m = 1..M (T the tail
// radius, R the switch radius, M the longest series): a point takes m
// terms where |Z|^2 / R^2 is at least it (and more where it is below).
struct Thresholds {
  std::array<double, kCurviLongFarTerms + 1> ratio{};
  Thresholds() {
    for (int m = 1; m <= kCurviLongFarTerms; ++m)
      ratio[m] = std::pow(kCurviTailRadius, 2.0 * (kCurviFarTerms + 1.0) / (m + 1.0)) /
                 (kCurviFarRadius * kCurviFarRadius);
  }
};

const Thresholds& thresholds() {
  static const Thresholds table;
  return table;
}

// The terms the far series takes at a squared ratio q = |Z|^2 / R^2 >= 1:
// the smallest m with ratio[m] <= q (ratio falls with m, ratio[M] <= 1).
// Only the term table of curvi_far_terms asks, once.
int terms_at(double q) {
  const auto& r = thresholds().ratio;
  int m = 1;
  while (m < kCurviLongFarTerms && r[m] > q) ++m;
  return m;
}

// The terms at `norm` from the ratio q = norm / R^2 (the count the table
// of curvi_far_terms gives without the division).
int terms_by_ratio(double norm) {
  const double q = norm / (kCurviFarRadius * kCurviFarRadius);
  return q >= 1.0 ? terms_at(q) : kCurviLongFarTerms;
}

// The least norm whose ratio norm / R^2 is at least r.
double least_norm(double r) {
  const double R2 = kCurviFarRadius * kCurviFarRadius;
  double x = r * R2;
  while (x > 0.0 && std::nextafter(x, 0.0) / R2 >= r) x = std::nextafter(x, 0.0);
  while (x / R2 < r) x = std::nextafter(x, INFINITY);
  return x;
}

CurviTermTable make_term_table() {
  CurviTermTable t{};
  const auto& ratio = thresholds().ratio;
  t.least[0] = least_norm(1.0);
  for (int m = 1; m <= kCurviLongFarTerms; ++m) t.least[m] = least_norm(ratio[m]);
  for (int e = 0; e < CurviTermTable::kExponents; ++e) t.first[e] = terms_by_ratio(std::ldexp(1.0, e + 1));
  return t;
}

}  // namespace

const CurviTermTable curvi_term_table = make_term_table();

int curvi_switch_places(int e, SwitchPlace* places, int capacity) {
  if (!curvi_node_index_ok(e) || !curvi_node_index_ok(e + 1) || capacity < 1) return 0;
  const double L = curvi_get_chord_length(e);
  if (!(L > 0.0)) return 0;
  const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
  const bool tip = curvi_get_element_tip(e);
  // A tip's series is about its free end, in tip lengths; a regular
  // element's about its chord's middle, in half-chords.
  const PointDp centre = tip ? (curvi_get_element_prev(e) != 0 ? z2 : z1) : 0.5 * (z1 + z2);
  const double R = tip ? kCurviTipFarRadius : kCurviFarRadius;
  const double unit = tip ? L : 0.5 * L;
  int count = 0;
  places[count++] = switch_circle(centre, R * unit);
  const auto& ratio = thresholds().ratio;
  for (int m = kCurviLongFarTerms - 1; m >= 1 && count < capacity; --m)
    places[count++] = switch_circle(centre, R * unit * std::sqrt(ratio[m]));
  return count;
}
