// The line-sinks in the superblock boxes.
//
// A unit line-sink from z1 to z2 is c times the integral of ln(z - t) dt
// along the element, c = s L/(z2 - z1), s = 1/(2 pi).  About a centre z0:
//
//   far (infinity box, scale R): s L ln(z - z0) + sum_{k>=1} w_{k+1} (R/(z - z0))^k,
//     w_{k+1} = R c (P1 - P2)/(k (k + 1)),  Pi = ((zi - z0)/R)^(k+1);
//   near (ordinary box, scale r): sum_j w_j ((z - z0)/r)^j,
//     w_0 = the unit potential at z0 (in double precision), w_1 = -r c ln((z2 - z0)/(z1 - z0)),
//     w_j = -(r^j c/((j - 1) j)) ((z1 - z0)^-(j-1) - (z2 - z0)^-(j-1)).
//
// The principal logarithm of the ratio in w_1 is the angle the element
// subtends at z0, always below pi for an element that misses z0.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/table_pages.h"
#include "framework/family.h"
#include "linesinks/linesink_switches.h"
#include "linesinks/linesinks.h"
#include "numeric/numeric.h"
#include "solve/element_boxes.h"
#include "solve/superblock.h"

namespace {

struct LinesinkBoxTables {
  NearBoxTables near;
};

LinesinkBoxTables g_boxes;

constexpr double kPi = 3.14159265358979323846;


void overflow(int box) {
  msg_text(kMsgError, "+++THE NUMBER OF LINESINKS IN BOX NR " + fmt_i(box, 4) + " EXCEEDS THE MAXIMUM" + "OF " +
                          fmt_i(kBoxNearCapacity, 4) + "+++");
}

void far_coefficients(PointDp z1, PointDp z2, PointDp z0, double big_r, PointDp c, double sl, int terms,
                      PointDp* w) {
  const PointDp d = z2 - z1;
  w[0] = d * c;
  if (terms < 2) return;
  // Zero but for rounding: the element's far field has no constant.
  w[1] = d * c - sl;
  const PointDp a1 = (z1 - z0) / big_r, a2 = (z2 - z0) / big_r;
  PointDp p1 = a1, p2 = a2;
  for (int k = 1; k <= terms - 2; ++k) {
    p1 *= a1;
    p2 *= a2;
    const PointDp diff = p1 - p2;
    w[k + 1] = big_r * c * (diff / static_cast<double>(k) - diff / static_cast<double>(k + 1));
  }
}

// (Z + 1) ln(Z + 1) - (Z - 1) ln(Z - 1) in double precision, beyond the
// far circle as 2 ln Z + 2 - sum_k u^2k/(k (2k + 1)), u = 1/Z (the same
// principal branch off the element's line and its extension behind z1).
PointDp end_terms(PointDp Z) {
  if (std::norm(Z) >= kLinesinkFarRadius * kLinesinkFarRadius) {
    const PointDp u2 = 1.0 / (Z * Z);
    PointDp power(1.0, 0.0), sum{};
    for (int k = 1; k <= 60; ++k) {
      power *= u2;
      const PointDp term = power / static_cast<double>(k * (2 * k + 1));
      sum += term;
      if (std::abs(term) <= 1e-18 * std::abs(sum)) break;
    }
    return 2.0 * std::log(Z) + 2.0 - sum;
  }
  const auto term = [](PointDp a) { return std::norm(a) <= kLinesinkEndTermBound ? PointDp() : a * std::log(a); };
  return term(Z + 1.0) - term(Z - 1.0);
}

// The unit potential of line-sink n at z0 in double precision, with the
// factor and constant that its closed form takes (rounded as the field
// functions round them, so that the series and the direct sums are of one
// element).  A box's constant from the single-precision closed form would
// carry a few roundings of the element's whole potential at the centre,
// the same in the whole box and other in the next: with large strengths
// (a far ring of line-sinks taking up a regional flow) the heads stepped
// by that at every box border.
PointDp unit_potential(int n, PointDp z0) {
  const LinesinkShape s = linesink_shape_of(linesink_z1(n), linesink_z2(n));
  const PointDp z1 = point_dp(s.z1), z2 = point_dp(s.z2);
  const PointDp Z = (2.0 * z0 - z1 - z2) / (z2 - z1);
  return static_cast<double>(s.omega_factor) * (end_terms(Z) + point_dp(s.omega_constant) - 2.0);
}

void local_coefficients(int n, PointDp z1, PointDp z2, PointDp z0, double r, PointDp c, int terms, PointDp* w) {
  w[0] = unit_potential(n, z0);
  if (terms < 2) return;
  const PointDp u1 = z1 - z0, u2 = z2 - z0;
  w[1] = -r * c * std::log(u2 / u1);
  PointDp q1(1.0, 0.0), q2(1.0, 0.0);
  double rj = r;
  for (int j = 2; j < terms; ++j) {
    q1 /= u1;
    q2 /= u2;
    rj *= r;
    w[j] = -(rj * c / static_cast<double>((j - 1) * j)) * (q1 - q2);
  }
}

}  // namespace

void linesink_unit_coefficients(int n, bool infinity, PointSp centre, double scale, int terms, PointDp* w) {
  if (terms < 1) return;
  const PointDp z1 = point_dp(linesink_z1(n)), z2 = point_dp(linesink_z2(n)), z0 = point_dp(centre);
  const PointDp d = z2 - z1;
  const double length = std::abs(d);
  const double sl = static_cast<double>(kLinesinkStrengthScale) * length;
  const PointDp c = sl * std::conj(d) / std::norm(d);
  if (infinity)
    far_coefficients(z1, z2, z0, scale, c, sl, terms, w);
  else
    local_coefficients(n, z1, z2, z0, scale, c, terms, w);
}

void linesink_box_assign(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                         PointDp* work, PointDp* coefficients, int& error) {
  near_box_start(g_boxes.near, box, layer);
  const int count = linesink_count_get();
  if (count == 0) return;
  const bool infinity = box > sblock_box_count();
  const double scale = infinity ? far_scale : local_scale;
  for (int n = 1; n <= count; ++n) {
    if (linesink_layer(n) != layer) continue;
    if (sblock_segment_is_far(box, linesink_z1(n), linesink_z2(n), linesink_sbfar(), linesink_length(n))) {
      if (terms <= 0) continue;
      linesink_unit_coefficients(n, infinity, centre, scale, terms, work);
      const double sigma = linesink_strength(n);
      for (int j = 0; j < terms; ++j) coefficients[j] += sigma * work[j];
    } else if (!near_box_add(g_boxes.near, box, layer, infinity, n)) {
      overflow(box);
      error = -1;
      return;
    }
  }
}

void linesink_box_fringe(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                         PointDp* work) {
  const int count = linesink_count_get();
  if (count == 0 || terms <= 0) return;
  const bool infinity = box > sblock_box_count();
  const double scale = infinity ? far_scale : local_scale;
  std::vector<bool> listed;
  near_box_marks(g_boxes.near, box, layer, count, listed);
  const PointDp zc = point_dp(centre);
  for (int n = 1; n <= count; ++n) {
    if (linesink_layer(n) != layer || listed[static_cast<size_t>(n)]) continue;
    const PointDp z1 = point_dp(linesink_z1(n)), z2 = point_dp(linesink_z2(n));
    const double nearest = num_segment_distance(zc, z1, z2);
    const double farthest = std::sqrt(std::max(std::norm(z1 - zc), std::norm(z2 - zc)));
    if (!sblock_fringe_wants(box, nearest, farthest)) continue;
    linesink_unit_coefficients(n, infinity, centre, scale, terms, work);
    // Beyond its ends the unit stream function jumps by 2 pi s L, twice
    // the factor of the closed form times 2 pi.
    const double jump = 4.0 * kPi * static_cast<double>(linesink_shapes()[n].omega_factor);
    sblock_fringe_add(kLinesinkFamily, n, 0, linesink_strength(n), jump, nearest, farthest, work);
  }
}

PointSp linesink_fringe_omega(int n, int, PointSp z) { return linesink_omega_of(z, linesink_shapes()[n]); }

PointSp linesink_fringe_discharge(int n, int, PointSp z) { return linesink_discharge_of(z, linesink_shapes()[n]); }

namespace {

// Each term rounded to single precision and added in double precision, as
// the direct sums add them: the near list of a box may hold large terms of
// both signs (a far ring of line-sinks taking up a regional flow), whose
// partial sums in single precision would round the heads differently in
// each box and step them at the box borders.
template <typename Unit>
PointDp near_sum(int box, int layer, PointDp at, Unit unit) {
  const PointSp z = point_sp(at);
  const int* first = nullptr;
  const int count = near_box_range(g_boxes.near, box, layer, box > sblock_box_count(), first);
  const LinesinkShape* shape = linesink_shapes();
  const float* strength = linesink_strengths();
  PointDp sum{};
  for (int i = 0; i < count; ++i) {
    const int n = first[i];
    sum += point_dp(strength[n] * unit(z, shape[n]));
  }
  return sum;
}

}  // namespace

PointDp linesink_omega_box(int box, int layer, PointDp z) { return near_sum(box, layer, z, linesink_omega_of); }

PointDp linesink_discharge_box(int box, int layer, PointDp z) { return near_sum(box, layer, z, linesink_discharge_of); }

void linesink_box_tables_get(NearBoxTables& tables) { table_copy(tables, g_boxes.near); }

bool linesink_box_tables_set(const NearBoxTables& tables) {
  if (par_write_refused(__func__)) return false;
  return near_box_tables_take(g_boxes.near, tables, linesink_count_get(), linesink_layer,
                              "+++THE SUPERBLOCK LISTS OF THE LINE-SINKS ON FILE DO NOT FIT THE LINE-SINKS+++");
}

void linesink_box_tables_clear() {
  if (par_write_refused(__func__)) return;
  g_boxes = LinesinkBoxTables{};
}
