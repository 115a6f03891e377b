// Coinciding control points.
//
// Two control points at (almost) one place that carry the same kind of
// condition make the system singular or contradictory.  The check lists
// the control points of one layer at a time, family by family in the order
// of the assembly, and asks of every pair within the check distance the
// equation group of its earlier point, which belongs to the same family as
// the later one or to an earlier family, whether the two conflict
// (EqGroup::coincides) and how its points are named (EqGroup::describe_point).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/table_check.h"
#include "draw/plot_device.h"
#include "draw/plot_window.h"
#include "positions/model_origin.h"
#include "solve/assembly.h"
#include "solve/solve.h"
#include "solve/solve_state.h"

namespace {

constexpr double kDistanceFromWindow = -1.0;
// Conflicting points kept per layer for the layout plot; further pairs are
// reported but not kept.
constexpr int kKeptPerLayer = 20;
constexpr int kLayers = kAquiferMaxLayers;

struct CoincidenceState {
  bool layer_conflict[kLayers + 1] = {};
  int kept_count[kLayers + 1] = {};
  PointDp kept[kLayers + 1][kKeptPerLayer + 1];
} g_coin;

// The list positions of one layer's control points: family f holds
// positions start[f] + 1 .. start[f + 1].
struct LayerList {
  int start[kEqFamilyCount + 1] = {};

  EqFamily family_of(int p) const {
    int f = 0;
    while (f + 1 < kEqFamilyCount && p > start[f + 1]) ++f;
    return static_cast<EqFamily>(f);
  }
};

// Whether the pair conflicts: the group of the earlier point, i, judges
// it (EqGroup::coincides).
bool conflict(const EqGroupTable& groups, const EqSystem& s, EqFamily fi, EqFamily fj, int i, int j) {
  const EqGroup& g = *groups.group[fi];
  return g.coincides && g.coincides(s, i, fj, j);
}

std::string position_text(PointDp point) {
  const PointDp z = position_out(point);
  return fmt_e(z.real(), 13, 5, 1) + fmt_e(z.imag(), 13, 5, 1);
}

// The description line of list position p, in the words of its group
// (EqGroup::describe_point).
std::string describe(const EqGroupTable& groups, const EqSystem& s, const LayerList& list, int p) {
  const EqFamily f = list.family_of(p);
  const EqGroup& g = *groups.group[f];
  const std::string words = g.describe_point ? g.describe_point(s, p, p - list.start[f]) : "AT ";
  return "+++CONTROL POINT " + fmt_i(p, 4) + " (" + words + position_text(s.z1[p]) + ")";
}

// Checks the control points of layer `layer`; true when a pair conflicts.
bool check_layer(const EqGroupTable& groups, EqSystem& s, int layer, double distance, bool listing) {
  g_coin.layer_conflict[layer] = false;
  g_coin.kept_count[layer] = 0;
  eq_start_list(s);
  LayerList list;
  int count = 0;
  // The points alone where the rows are set up in full after the check
  // (EqSystem::listing).
  s.listing = listing;
  for (int f = 0; f < kEqFamilyCount; ++f) {
    list.start[f] = count;
    if (groups.group[f]->setup) groups.group[f]->setup(s, layer, layer, count);
  }
  s.listing = false;
  list.start[kEqFamilyCount] = count;
  const int points = count < kEqMaxRows ? count : kEqMaxRows;

  // The points by x, so that each point looks only at those within the
  // distance along x, in the order of their numbers as a scan of all of
  // them would meet them (a point that is not a number is within reach of
  // every other, as the scan's tests take it).
  std::vector<int> by_x, near;
  bool finite = true;
  for (int i = 1; i <= points; ++i) finite = finite && std::isfinite(s.z1[i].real()) && std::isfinite(s.z1[i].imag());
  const bool sorted = finite && distance >= 0.0;
  if (sorted) {
    by_x.resize(points);
    for (int i = 1; i <= points; ++i) by_x[i - 1] = i;
    std::sort(by_x.begin(), by_x.end(), [&s](int a, int b) {
      return s.z1[a].real() < s.z1[b].real() || (s.z1[a].real() == s.z1[b].real() && a < b);
    });
  }
  bool found = false;
  for (int i = 1; i < points; ++i) {
    const EqCondition kind = eq_condition(s, i);
    if (kind == kEqSum) continue;
    near.clear();
    if (sorted) {
      // A little wider than the distance: the tests below decide, as the
      // scan's do, whatever the rounding of x -+ distance.
      const double x = s.z1[i].real();
      const double reach = distance + 1.0e-9 * (std::fabs(x) + distance);
      auto from =
          std::lower_bound(by_x.begin(), by_x.end(), x - reach, [&s](int a, double v) { return s.z1[a].real() < v; });
      for (auto at = from; at != by_x.end() && s.z1[*at].real() <= x + reach; ++at)
        if (*at > i) near.push_back(*at);
      std::sort(near.begin(), near.end());
    } else {
      for (int j = i + 1; j <= points; ++j) near.push_back(j);
    }
    for (const int j : near) {
      if (eq_condition(s, j) != kind) continue;
      const PointDp dz = s.z1[i] - s.z1[j];
      if (std::fabs(dz.real()) > distance || std::fabs(dz.imag()) > distance) continue;
      if (std::abs(dz) > distance) continue;
      if (!conflict(groups, s, list.family_of(i), list.family_of(j), i, j)) continue;
      if (!found) msg_text(kMsgError, "LAYER " + fmt_i(layer, 4));
      found = true;
      g_coin.layer_conflict[layer] = true;
      if (g_coin.kept_count[layer] < kKeptPerLayer) g_coin.kept[layer][++g_coin.kept_count[layer]] = s.z1[j];
      msg_text(kMsgError, describe(groups, s, list, i));
      msg_text(kMsgError, "   IS WITHIN A DISTANCE " + fmt_e(distance, 13, 5, 1) + " FROM");
      msg_text(kMsgError, describe(groups, s, list, j));
    }
  }
  return found;
}

}  // namespace

bool solve_check_coincidence_of(const EqGroupTable& groups, bool listing) {
  if (!solve_coincidence_check_get()) {
    solve_check_done(false);
    return false;
  }
  if (solve_check_distance_get() == kDistanceFromWindow)
    solve_check_distance_set(solve_check_factor_get() * plot_window_diagonal());
  const double distance = solve_check_distance_get();
  const int saved_counter = solve_pass_counter_exchange(-1);
  EqSystem& s = solve_system();
  const int layers = aquifer_layer_count();
  s.layers = layers;
  bool found = false;
  for (int layer = 1; layer <= layers && layer <= kLayers; ++layer)
    if (check_layer(groups, s, layer, distance, listing)) found = true;
  solve_pass_counter_exchange(saved_counter);
  solve_check_done(found);
  return found;
}

bool solve_check_coincidence() { return solve_check_coincidence_of(eq_groups(), false); }

void solve_draw_coinciding(int layer) {
  if (layer < 1 || layer > kLayers || !g_coin.layer_conflict[layer]) return;
  plot_marker_type_set(2);
  plot_marker_size_set(2);
  for (int k = 1; k <= g_coin.kept_count[layer]; ++k) plot_move_draw(PointSp(g_coin.kept[layer][k]), -1);
  plot_marker_type_set(1);
  plot_marker_size_set(1);
}

void solve_coincidence_clear() {
  for (int layer = 0; layer <= kLayers; ++layer) {
    g_coin.layer_conflict[layer] = false;
    g_coin.kept_count[layer] = 0;
  }
}

void solve_tables_check(TableCheck& c) {
  for (int l = 1; l <= kLayers; ++l) {
    if (!c.rule(g_coin.kept_count[l] >= 0 && g_coin.kept_count[l] <= kKeptPerLayer, "kept_count", l, "0..20")) return;
    for (int i = 1; i <= g_coin.kept_count[l]; ++i)
      if (!c.rule(table_finite(g_coin.kept[l][i]), "kept", l, i, "a finite point")) return;
  }
  const double distance = solve_check_distance_get();
  c.rule(distance == kDistanceFromWindow || (distance >= 0.0 && std::isfinite(distance)), "check distance", 0,
         "not negative and finite, or -1 (the window's)");
}
