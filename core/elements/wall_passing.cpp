// Walls between their control points (wall_passing.h).
#include "elements/wall_passing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "aquifer/zones.h"
#include "command/fortran_format.h"
#include "command/parallel.h"
#include "elements/family.h"
#include "elements/field.h"
#include "elements/flow_places.h"
#include "elements/wall_zones.h"

namespace {

// Measures how far a wall's flow condition fails at given places and words the message about it. A
// caller gathers the kinked lines of a layer, turns them into crossing points on its wall, leaves
// out places near those points, and passes the rest on for the worst share. That share and its
// place then go into the report. Nothing is kept between calls; the lists belong to the caller.
void take_line(PointDp p, PointDp q, void* context) {
  static_cast<std::vector<std::pair<PointDp, PointDp>>*>(context)->emplace_back(p, q);
}

}  // namespace

std::vector<std::pair<PointDp, PointDp>> wall_kinked_lines(int layer) {
  // The list travels through the families as a void pointer and take_line casts it back, so its
  // type must stay the same in both places.
  std::vector<std::pair<PointDp, PointDp>> lines;
  for (const Family* family : family_reset_order())
    if (family->kinked_lines != nullptr) family->kinked_lines(layer, take_line, &lines);
  return lines;
}

void wall_line_crossings(const std::vector<std::pair<PointDp, PointDp>>& lines, PointDp a, PointDp b,
                         std::vector<PointDp>& at) {
  FlowPlaces crossings(a, b);
  for (const auto& [p, q] : lines) crossings.add_line(p, q, 0.0);
  // The crossing's t is a fraction of a-b: from 0 to 10 along x, t = 0.3 gives x = 3. Points are
  // appended, so one list can gather several pieces.
  for (const FlowPlaces::Crossing& c : crossings.crossings) at.push_back(a + c.t * (b - a));
}

bool wall_place_near(PointDp z, const std::vector<PointDp>& points, double reach) {
  for (const PointDp p : points)
    if (std::abs(p - z) <= reach) return true;
  return false;
}

double wall_places_worst_share(int layer, const WallPlace* places, int count, PointDp& worst_at) {
  // Without places worst_at stays as the caller set it, and the median below is never taken from
  // an empty list.
  if (count <= 0) return 0.0;
  std::vector<double> fails(static_cast<size_t>(count)), beside(static_cast<size_t>(count));
  // Each place on its own task: the field functions are safe from any
  // number of threads, and each task writes its own entries alone.
  par_for(count, [&](int64_t i) {
    const WallPlace& p = places[i];
    // Multiplying the unit tangent by i times the bank turns it a quarter to the left: tangent 1
    // and bank 0.1 put this point 0.1 above z.
    const PointDp left = p.z + PointDp(0.0, p.bank) * p.tangent;
    const PointDp w = field_discharge_direct_dp(layer, left);
    // Im(W e): the flow across from the left bank to the right.
    double condition = (w * p.tangent).imag();
    if (p.resistance > 0.0) {
      const PointDp right = p.z - PointDp(0.0, p.bank) * p.tangent;
      const double jump = field_omega_direct_dp(layer, left).real() - field_omega_direct_dp(layer, right).real();
      // The flow that the resistance allows is taken off. Potentials 6 and 2 with resistance times
      // conductivity 20 allow 0.2, so a crossing flow of 0.2 leaves 0.
      condition -= jump / (p.resistance * zone_conductivity(layer, p.z));
    }
    fails[static_cast<size_t>(i)] = std::fabs(condition);
    beside[static_cast<size_t>(i)] = std::abs(w - p.own);
  });
  std::vector<double> sorted = beside;
  // Works on a copy, because beside must keep the order of the places. Only the middle entry is
  // put in position; for 4 places it is the third smallest.
  std::nth_element(sorted.begin(), sorted.begin() + count / 2, sorted.end());
  const double median = sorted[static_cast<size_t>(count / 2)];
  double worst = 0.0;
  for (int i = 0; i < count; ++i) {
    // With a median of 2, a failure of 0.1 where the flow beside is 0.1 counts as 0.05, not 1.
    const double scale = std::fmax(median, beside[static_cast<size_t>(i)]);
    // The first test avoids dividing by zero where there is no flow at all; the strict comparison
    // keeps the first of equal places.
    if (scale > 0.0 && fails[static_cast<size_t>(i)] / scale > worst) {
      worst = fails[static_cast<size_t>(i)] / scale;
      worst_at = places[i].z;
    }
  }
  return worst;
}

void wall_passing_report(const char* wall, int number, int layer, double share, PointDp at, const char* remedy) {
  const std::string reason = "   ITS CONDITION FAILS THERE BY" + fmt_e(share, 9, 2, 1) + " TIMES THE FLOW BESIDE IT";
  wall_place_report(wall, number, layer, "PASSES WATER BETWEEN CONTROL POINTS", at, reason.c_str(), remedy);
}
