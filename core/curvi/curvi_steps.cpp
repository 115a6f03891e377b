// Steps of curvilinear walls at zone sides (curvi_steps.h).
#include "curvi/curvi_steps.h"

#include <algorithm>
#include <cmath>

#include "aquifer/zone_cuts.h"
#include "aquifer/zones.h"
#include "curvi/curvi.h"
#include "curvi/curvi_tables.h"
#include "elements/doublets.h"
#include "elements/wall_zones.h"

namespace {

struct StepTables {
  int count = 0;
  CurviStep step[kCurviMaxSteps + 1];
  // Per element: the factor of its start node's value, and that node's
  // position when it was set (a string made anew since has other nodes).
  double factor[kCurviMaxNodes + 1] = {};
  PointDp node[kCurviMaxNodes + 1] = {};
  bool missing[kCurviMaxStrings + 1] = {};
  PointDp missing_at[kCurviMaxStrings + 1] = {};
  // The mean head of the banks at each step, as the last pass of a solve
  // left it, by the step's place; the pass it was taken for.
  int heads = 0;
  PointDp head_at[kCurviMaxSteps + 1];
  double head[kCurviMaxSteps + 1] = {};
  int heads_pass = 0;

  StepTables() { no_steps(); }

  // No steps; the heads stay.
  void no_steps() {
    count = 0;
    std::fill(std::begin(factor), std::end(factor), 1.0);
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

// The first point on a zone side that node m of a wall lies on.
bool node_on_side(int layer, int m, PointDp& at) {
  struct Found {
    bool any = false;
    PointDp at;
  } found;
  const int before = curvi_get_element_prev(m), after = curvi_get_element_next(m);
  const PointDp z = curvi_get_node_z(m);
  // Neither element may run along the side.
  for (const int e : {before, after}) {
    const PointDp other = curvi_get_node_z(e == before ? e : e + 1);
    Found here;
    zone_sides_at(
        layer, z, other,
        [](PointDp point, void* context) {
          Found& f = *static_cast<Found*>(context);
          if (!f.any) f.at = point;
          f.any = true;
        },
        &here);
    if (!here.any) return false;
    found = here;
  }
  at = found.at;
  return found.any;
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
    // A crossing between two nodes of an element.
    for (int e = f; e < f + elements; ++e) {
      PointDp at;
      if (wall_zone_crossing(layer, curvi_get_node_z(e), curvi_get_node_z(e + 1), at)) t.miss(s, at);
    }
    // The nodes where the aquifer changes along the wall: on a zone side
    // the wall steps; at a zone's corner, or next to a tip, it cannot.
    for (int m = f; m < f + curvi_get_string_node_count(s); ++m) {
      const int before = curvi_get_element_prev(m), after = curvi_get_element_next(m);
      if (before == 0 || after == 0) continue;
      const PointDp z = curvi_get_node_z(m);
      const PointDp p_before = z + 1.0e-3 * (curvi_get_node_z(before) - z);
      const PointDp p_after = z + 1.0e-3 * (curvi_get_node_z(after + 1) - z);
      // The wall touches a side and stays on one side of it, or meets none.
      if (!aquifer_properties_differ(layer, p_before, p_after)) continue;
      const double t_before = zone_full_transmissivity(layer, p_before), t_after = zone_full_transmissivity(layer, p_after);
      const double length = std::min(curvi_get_chord_length(before), curvi_get_chord_length(after));
      const double reach = 1.0e-6 * std::max(1.0, length);
      PointDp at = z;
      if (!node_on_side(layer, m, at) || curvi_get_element_tip(before) || curvi_get_element_tip(after) ||
          !(t_before > 0.0) || !(t_after > 0.0) || !zone_doublet_ends_at(layer, at, reach) || t.count >= kCurviMaxSteps) {
        t.miss(s, at);
        continue;
      }
      CurviStep& step = t.step[++t.count];
      step.at = at;
      step.string = s;
      step.node = m;
      double head = std::nan("");
      for (int k = 1; k <= t.heads; ++k)
        if (std::abs(t.head_at[k] - at) <= reach) head = t.head[k];
      step.ratio = wall_step_ratio(layer, p_before, p_after, head);
      step.length = length;
      t.factor[after] = step.ratio;
      t.node[after] = z;
    }
  }
}

void curvi_steps_take_heads(int pass) {
  StepTables& t = steps();
  if (pass > 0 && pass == t.heads_pass) return;
  t.heads_pass = pass;
  t.heads = 0;
  for (int k = 1; k <= t.count; ++k) {
    const CurviStep& step = t.step[k];
    const PointDp z = curvi_get_node_z(step.node);
    const PointDp back = curvi_get_node_z(curvi_get_element_prev(step.node)) - z;
    t.head_at[k] = step.at;
    t.head[k] = wall_bank_head(curvi_get_string_layer(step.string), step.at, -back / std::abs(back), step.length);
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

bool curvi_step_missing(int s, PointDp& at) {
  if (s < 1 || s > kCurviMaxStrings || !steps().missing[s]) return false;
  at = steps().missing_at[s];
  return true;
}
