// Walls between their control points (wall_passing.h).
#include "framework/wall_passing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "aquifer/mheads.h"
#include "aquifer/zones.h"
#include "command/fortran_format.h"
#include "command/parallel.h"
#include "doublets/doublets.h"
#include "framework/family.h"
#include "framework/field.h"
#include "framework/flow_places.h"
#include "framework/wall_zones.h"
#include "given/reference.h"
#include "numeric/numeric.h"

namespace {

void take_line(PointDp p, PointDp q, void* context) {
  static_cast<std::vector<std::pair<PointDp, PointDp>>*>(context)->emplace_back(p, q);
}

}  // namespace

WallLines wall_lines(int layer) {
  WallLines lines;
  for (const Family* family : family_reset_order())
    if (family->kinked_lines != nullptr) family->kinked_lines(layer, take_line, &lines.kinked);
  for (int n = 1; n <= doublet_count(); ++n)
    if (doublet_layer(n) == layer) lines.sides.emplace_back(doublet_z1(n), doublet_z2(n));
  return lines;
}

const WallLines& WallLinesByLayer::of(int layer) {
  if (!gathered[layer]) lines[layer] = wall_lines(layer);
  gathered[layer] = true;
  return lines[layer];
}

void wall_line_crossings(const std::vector<std::pair<PointDp, PointDp>>& lines, PointDp a, PointDp b,
                         std::vector<PointDp>& at) {
  FlowPlaces crossings(a, b);
  for (const auto& [p, q] : lines) crossings.add_line(p, q, 0.0);
  for (const FlowPlaces::Crossing& c : crossings.crossings) at.push_back(a + c.t * (b - a));
}

bool wall_place_near(PointDp z, const std::vector<PointDp>& points, double reach) {
  for (const PointDp p : points)
    if (num_within(p - z, reach)) return true;
  return false;
}

bool wall_place_beside(PointDp z, const std::vector<std::pair<PointDp, PointDp>>& lines, double reach) {
  for (const auto& [p, q] : lines)
    if (num_segment_distance(z, p, q) <= reach) return true;
  return false;
}

namespace {

// A few dozen roundings of the precision of what is summed.
constexpr double kNoiseRoundings = 64.0;

double median_of(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

double WallNoise::at(PointDp z, const std::vector<std::pair<PointDp, PointDp>>& sides) const {
  double reach = extent;
  for (const auto& [p, q] : sides) reach = std::fmin(reach, num_segment_distance(z, p, q));
  // On a side itself: over a millionth of the extent.
  reach = std::fmax(reach, 1.0e-6 * extent);
  if (!(reach > 0.0)) return 0.0;
  return kNoiseRoundings *
         (std::numeric_limits<double>::epsilon() * level / reach + std::numeric_limits<float>::epsilon() * single);
}

WallNoise wall_flow_noise(int layer, const WallPlace* places, int count) {
  WallNoise noise;
  if (count <= 0) return noise;
  for (int i = 1; i < count; ++i) noise.extent = std::fmax(noise.extent, std::abs(places[i].z - places[0].z));
  // At the wall's first, middle and last places.
  for (const int i : {0, count / 2, count - 1}) {
    const PointDp z = places[i].z;
    PointDp zones;
    zone_constants_potential(zones, layer, z);
    const double held = (ref_layer_constant(layer) + zones + doublet_omega_sum(layer, z)).real();
    noise.level = std::fmax(noise.level, std::fmax(std::fabs(held), std::fabs(field_omega_direct_dp(layer, z).real())));
    noise.single =
        std::fmax(noise.single, std::abs(field_discharge_direct_dp(layer, z) - doublet_discharge_sum(layer, z)));
  }
  return noise;
}

WallWorst wall_places_worst(int layer, const WallLines& lines, const WallPlace* places, int count) {
  WallWorst worst;
  if (count <= 0) return worst;
  const auto n = static_cast<size_t>(count);
  std::vector<double> fails(n), beside(n), along(n);
  // Each place on its own task: the field functions are safe from any
  // number of threads, and each task writes its own entries alone.
  par_for(count, [&](int64_t i) {
    const WallPlace& p = places[i];
    const PointDp left = p.z + PointDp(0.0, p.bank) * p.tangent;
    const PointDp w = field_discharge_direct_dp(layer, left);
    // Im(W e): the flow across from the left bank to the right.
    double condition = (w * p.tangent).imag();
    if (p.resistance > 0.0) {
      const PointDp right = p.z - PointDp(0.0, p.bank) * p.tangent;
      const double jump = field_omega_direct_dp(layer, left).real() - field_omega_direct_dp(layer, right).real();
      condition -= jump / (p.resistance * zone_conductivity(layer, p.z));
    }
    fails[static_cast<size_t>(i)] = std::fabs(condition);
    beside[static_cast<size_t>(i)] = std::abs(w - p.own);
    along[static_cast<size_t>(i)] = std::abs(w);
  });
  const double median_beside = median_of(beside), median_along = median_of(along);
  // The rounding of the field is formed only where a share would count:
  // most places of a sound wall fail by far less than the flow beside it.
  std::optional<WallNoise> noise;
  double most = 0.0;  // the worst share over its threshold
  for (int i = 0; i < count; ++i) {
    const WallPlace& p = places[i];
    const double fail = fails[static_cast<size_t>(i)];
    const double scale = std::fmax(median_beside, beside[static_cast<size_t>(i)]);
    double rounding = -1.0;
    const auto rounding_here = [&] {
      if (!noise) noise = wall_flow_noise(layer, places, count);
      if (rounding < 0.0) rounding = noise->at(p.z, lines.sides);
      return rounding;
    };
    if (fail / scale / kWallPassingShare > most && scale > rounding_here()) {
      most = fail / scale / kWallPassingShare;
      worst.share = fail / scale;
      worst.at = p.z;
    }
    // The flow along the wall names it only where that flow is regular
    // (looked at last: the lines may be many).
    const double flow = std::fmax(median_along, along[static_cast<size_t>(i)]);
    if (p.clear && fail / flow / kWallAlongShare > std::fmax(most, 1.0) && flow > rounding_here() &&
        !wall_place_beside(p.z, lines.sides, p.spacing) && !wall_place_beside(p.z, lines.kinked, p.spacing)) {
      most = fail / flow / kWallAlongShare;
      worst.share = fail / flow;
      worst.at = p.z;
    }
  }
  worst.named = most > 1.0;
  return worst;
}

void wall_passing_report(const char* wall, int number, int layer, double share, PointDp at, const char* remedy) {
  const std::string reason = "   ITS CONDITION FAILS THERE BY" + fmt_e(share, 9, 2, 1) + " TIMES THE FLOW BESIDE IT";
  wall_place_report(wall, number, layer, "PASSES WATER BETWEEN CONTROL POINTS", at, reason.c_str(), remedy);
}
