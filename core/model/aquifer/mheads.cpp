// Measured heads and zone constants.
#include "aquifer/mheads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "aquifer/polygons.h"
#include "aquifer/radial_fit.h"
#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/str_utils.h"
#include "command/table_check.h"
#include "command/table_pages.h"
#include "framework/family.h"
#include "framework/model_changes.h"
#include "positions/model_origin.h"

namespace {

// Keeps observed heads in numbered groups, fits a radial surface through the points sharing a
// polygon and layer, and computes the potential offset that a property zone adds. A group is
// opened first and then filled with points; the fit writes coefficients and constants back into
// the same tables, from which the surface is evaluated. The fit routines and the surface reach the
// points through per-layer lists, which must stay in step with the point table. All state sits in
// the one store behind mh(), except the zone constants, which the zone store holds. Routines that
// change data first ask par_write_refused and leave without effect when it says so.
constexpr int kLayers = kAquiferMaxLayers;

// Points and groups are numbered from 1, so slot 0 of their tables stays unused and 0 can mean
// "none". The inherited part is what the solution file and the polygon clean-up replace as a
// whole; the members added here survive such a replacement.
struct MheadStore : MheadTables {
  // Only bit 0 is tested: -1 has it set, so the switch starts on, and 0 clears it.
  int flags[4] = {-1, 0, 0, 0};  // element 1 (index 0): the SOLV switch
  // Added under the square root in mhead_basis and handed to radial_fit as well; fit and
  // evaluation must use the same value, or the surface would no longer pass through the heads.
  double smoothing = 0.0;

  // The label table has no initializer of its own in MheadTables, so without this fill its unused
  // entries would be indeterminate.
  MheadStore() { std::memset(label, ' ', sizeof label); }
};

// Created on the first call and not deleted, so the store still exists while other static objects
// are destroyed at program exit.
MheadStore& mh() {
  static MheadStore* store = new MheadStore();
  return *store;
}

bool valid_group(int g) { return g >= 1 && g <= mh().group_count; }
bool valid_point(int i) { return i >= 1 && i <= mh().count; }

// Groups of one polygon and layer are fitted together, as one surface
// through all their points: the first of them carries the constant.
bool same_place(int g, int h) {
  const MheadStore& s = mh();
  return s.group_polygon[g] == s.group_polygon[h] && s.group_layer[g] == s.group_layer[h];
}
int first_of_place(int g) {
  // The scan goes upward, so the lowest number wins. With groups 1 and 3 both over polygon 5 in
  // layer 1, group 3 yields 1 and group 1 yields itself.
  for (int h = 1; h < g; ++h)
    if (same_place(g, h)) return h;
  return g;
}

// A group made without a polygon (polygon 0) covers its whole layer.
bool group_covers(int g, PointDp z) {
  const int polygon = mh().group_polygon[g];
  return polygon == 0 || bn_point_inside(z, polygon, zone_tolerance());
}

// The zone tests of this part go to the polygon store directly, without
// the look-up cache of the zone store.
bool in_zone(int zone, PointDp z) { return bn_point_inside(z, zone_polygon(zone), zone_tolerance()); }

// Nested zones all contribute, and their differences telescope. If a head has potential 100 with
// the layer defaults, 130 in the outer zone and 90 in the inner one, the constants are 30 and -40;
// a point in both gets -10, which is 90 - 100.
double zone_sum(int layer, PointDp z) {
  double sum = 0.0;
  for (int zone = 1; zone <= zone_count(); ++zone)
    if (zone_layer(zone) == layer && in_zone(zone, z)) sum += zone_constant(zone);
  return sum;
}

// Potential of a head with the values of zone `zone` (0: the defaults of
// the layer).
double potential_with(int zone, int layer, double head) {
  double k = 0.0, h = 0.0, b = 0.0;
  // Stays at the origin for zone 0, since the layer defaults have no reference point of their own.
  PointDp at;
  if (zone >= 1) {
    k = zone_value(kConductivity, zone);
    h = zone_value(kThickness, zone);
    b = zone_value(kBase, zone);
    at = zone_point(zone);
  } else {
    k = aquifer_layer_default(kConductivity, layer);
    h = aquifer_layer_default(kThickness, layer);
    b = aquifer_layer_default(kBase, layer);
  }
  const FamilyHeadRelation& relation = family_head_relation();
  // A relation that is switched on for the layer takes precedence over the standard conversion. It
  // also needs a position and the top of the layer, base plus thickness.
  if (relation.on(layer)) return relation.potential_of_head(layer, at.real(), at.imag(), b + h, head, k, h, b);
  return aquifer_potential_of_head(head, k, h, b);
}

}  // namespace

// ---------------------------------------------------------------------------
// Measured-head store
// ---------------------------------------------------------------------------

int mhead_count() { return mh().count; }
int mhead_group_count() { return mh().group_count; }

int mhead_group_open(int polygon, int layer) {
  if (par_write_refused(__func__)) return 0;
  MheadStore& s = mh();
  if (s.group_count >= kMheadMaxGroups) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF MEASURED-HEAD GROUPS (" + fmt_i(kMheadMaxGroups, 4) + ") EXCEEDED+++");
    return 0;
  }
  const int g = ++s.group_count;
  s.group_polygon[g] = polygon;
  // The layer later serves as an index into the per-layer tables, so it is forced into range: 0
  // becomes 1, and a number above kLayers becomes kLayers.
  s.group_layer[g] = std::clamp(layer, 1, kLayers);
  s.group_constant[g] = 0.0;
  // A number freed by dropping or clearing is handed out again with its old contents, so size and
  // constant have to be set back here.
  s.group_points[g] = 0;
  return g;
}

void mhead_group_drop_last() {
  if (par_write_refused(__func__)) return;
  MheadStore& s = mh();
  if (s.group_count < 1) return;
  // The points of the newest group are the newest points.
  const int g = s.group_count;
  // Reported once and before the points go; dropping an empty group changes no head and is not
  // reported.
  if (s.count > 0 && s.point_group[s.count] == g) solve_measured_heads_changed();
  while (s.count > 0 && s.point_group[s.count] == g) {
    const int layer = s.group_layer[g];
    // The layer lists are in order of entry, so the newest point is the last entry of its layer's
    // list, and shortening the list by one removes exactly that point.
    if (s.count_by_layer[layer] > 0) --s.count_by_layer[layer];
    --s.count;
  }
  --s.group_count;
}

int mhead_group_points(int g) { return valid_group(g) ? mh().group_points[g] : 0; }
// An unknown group also gives 0, the value of a group over a whole layer; a caller that must tell
// them apart has to check the number first.
int mhead_group_polygon(int g) { return valid_group(g) ? mh().group_polygon[g] : 0; }
int mhead_group_layer(int g) { return valid_group(g) ? mh().group_layer[g] : 0; }
double mhead_group_constant(int g) { return valid_group(g) ? mh().group_constant[g] : 0.0; }

int mhead_add_point(int g, PointDp z, double head, double delta, const char* label) {
  if (par_write_refused(__func__)) return 0;
  MheadStore& s = mh();
  if (s.count >= kMheadMaxPoints) {
    msg_text(kMsgError, "+++NUMBER OF DATA POINTS EXCEEDS MAX. (" + fmt_i(kMheadMaxPoints, 4) + "); LAST ENTRY VOID +++");
    return 0;
  }
  if (!valid_group(g)) return 0;
  // Compares exact coordinates, and only within the same polygon and layer. The same position may
  // be entered again over another polygon or in another layer, because that point belongs to a
  // separate fit.
  for (int i = 1; i <= s.count; ++i) {
    if (same_place(s.point_group[i], g) && s.point[i] == z) {
      msg_text(kMsgError, "+++MEASURED HEAD POINT COINCIDES WITH POINT NR " + fmt_i(i, 6) + "; LAST ENTRY VOID +++");
      return 0;
    }
  }
  const int i = ++s.count;
  const int layer = s.group_layer[g];
  // The lists count from 0 although point numbers start at 1: the third point of a layer goes to
  // index 2 and is read back as mhead_layer_point(layer, 3).
  s.list_by_layer[layer][s.count_by_layer[layer]++] = i;
  s.point_group[i] = g;
  s.point[i] = z;
  s.head[i] = head;
  s.delta[i] = delta;
  // Until the next fit the new point adds nothing to mhead_surface.
  s.coefficient[i] = 0.0;
  // Exactly 16 bytes are copied and no terminator is looked for, so a shorter string must be
  // padded by the caller.
  if (label)
    std::memcpy(s.label[i], label, 16);
  else
    std::memset(s.label[i], ' ', 16);
  ++s.group_points[g];
  solve_measured_heads_changed();
  return i;
}

PointDp mhead_point(int i) { return valid_point(i) ? mh().point[i] : PointDp(); }
double mhead_coefficient(int i) { return valid_point(i) ? mh().coefficient[i] : 0.0; }
int mhead_point_group(int i) { return valid_point(i) ? mh().point_group[i] : 0; }

int mhead_layer_count(int layer) { return (layer >= 1 && layer <= kLayers) ? mh().count_by_layer[layer] : 0; }

int mhead_layer_point(int layer, int n) {
  if (n < 1 || n > mhead_layer_count(layer)) return 0;
  return mh().list_by_layer[layer][n - 1];
}

void mhead_clear() {
  if (par_write_refused(__func__)) return;
  MheadStore& s = mh();
  if (s.count > 0) solve_measured_heads_changed();
  // Has to run before count is set to 0, since the old count bounds the loop. The SOLV switch and
  // the smoothing are not touched by clearing.
  for (int i = 1; i <= s.count; ++i) std::memset(s.label[i], ' ', 16);
  s.count = 0;
  s.group_count = 0;
  std::fill(std::begin(s.count_by_layer), std::end(s.count_by_layer), 0);
}

// Builds a compacted copy of the tables holding just the whole-layer groups and their points, then
// puts it in place of the old ones. Fitted coefficients and constants move along, so the kept
// groups need no new fit to be evaluated.
void mhead_drop_polygon_groups() {
  if (par_write_refused(__func__)) return;
  MheadStore& s = mh();
  // The tables take several hundred kilobytes, too much for the stack. The copy keeps its contents
  // between calls, which is why counts and labels are reset below; other entries are overwritten
  // as they are used.
  thread_local MheadTables kept;  // scratch of the writing thread
  kept.count = 0;
  kept.group_count = 0;
  std::fill(std::begin(kept.count_by_layer), std::end(kept.count_by_layer), 0);
  std::memset(kept.label, ' ', sizeof kept.label);
  // New number by old group number, 0 for a group that goes. Groups over polygons 5, 0, 7, 0 give
  // 0, 1, 0, 2.
  int renumbered[kMheadMaxGroups + 1] = {};
  for (int g = 1; g <= s.group_count; ++g) {
    if (s.group_polygon[g] != 0) continue;
    const int k = renumbered[g] = ++kept.group_count;
    kept.group_polygon[k] = 0;
    kept.group_layer[k] = s.group_layer[g];
    kept.group_constant[k] = s.group_constant[g];
    // Counted up again as the points are copied, so that size and members agree.
    kept.group_points[k] = 0;
  }
  // No group is tied to a polygon: the store stays as it is and no change is reported.
  if (kept.group_count == s.group_count) return;
  for (int i = 1; i <= s.count; ++i) {
    const int k = renumbered[s.point_group[i]];
    if (k == 0) continue;
    const int j = ++kept.count;
    kept.point[j] = s.point[i];
    kept.head[j] = s.head[i];
    kept.delta[j] = s.delta[i];
    std::memcpy(kept.label[j], s.label[i], 16);
    kept.coefficient[j] = s.coefficient[i];
    kept.point_group[j] = k;
    ++kept.group_points[k];
    const int layer = kept.group_layer[k];
    kept.list_by_layer[layer][kept.count_by_layer[layer]++] = j;
  }
  // Groups without points can vanish without altering any head, so only lost points count as a
  // change.
  if (kept.count != s.count) solve_measured_heads_changed();
  // Assigns the table part alone; the switches and the smoothing of the store keep their values.
  static_cast<MheadTables&>(s) = kept;
}

// ---------------------------------------------------------------------------
// Fit and surface
// ---------------------------------------------------------------------------

void mhead_fit_layer(int layer, double* work, int64_t work_size, int nmax, bool& error) {
  // Fits one layer, polygon by polygon, and writes the results into the store. On a refused write
  // `error` keeps whatever the caller had in it, so it should be set beforehand, as mhead_fit
  // does.
  if (par_write_refused(__func__)) return;
  MheadStore& s = mh();
  error = false;
  if (mhead_layer_count(layer) < 1 || s.group_count < 1) return;
  // Static because of their size. One set serves all calls, so two fits must not overlap.
  static PointDp points[kMheadMaxPoints];
  static double heads[kMheadMaxPoints];
  static double coefficients[kMheadMaxPoints];
  static int numbers[kMheadMaxPoints];
  for (int g = 1; g <= s.group_count; ++g) {
    if (s.group_layer[g] != layer) continue;
    // A later group of a polygon was fitted with the first one; its
    // constant is in that group's.
    if (first_of_place(g) != g) {
      // mhead_surface adds the constant of each covering group; an old value left here would be
      // counted on top of the first group's.
      s.group_constant[g] = 0.0;
      continue;
    }
    // The points of the polygon's groups in the order of the layer's list.
    int q = 0;
    for (int n = 0; n < s.count_by_layer[layer]; ++n) {
      const int i = s.list_by_layer[layer][n];
      if (!same_place(s.point_group[i], g)) continue;
      // Remembers which stored point each row of the fit came from, so that the coefficients find
      // their way back.
      numbers[q] = i;
      points[q] = s.point[i];
      heads[q] = s.head[i];
      ++q;
    }
    if (q == 0) continue;
    // One coefficient per point plus the constant: 12 points need 13 equations, and nmax must be
    // at least 13.
    const int unknowns = q + 1;
    if (unknowns > nmax) {
      msg_text(kMsgError, "+++maximum number of measured-head eqs, " + fmt_i(nmax, 6) + " exceeded+++");
      error = true;
      // Ends the whole layer. Groups not yet reached keep the coefficients and constants they had
      // before.
      return;
    }
    msg_text(kMsgOutput, "solving for measured head data points; " + fmt_i(unknowns, 6) + " equations");
    double constant = 0.0;
    const int status = radial_fit(q, points, heads, s.smoothing, work, work_size, coefficients, constant);
    bool restart = false;
    msg_progress_begin(restart);
    // On a failure nothing is written back, so the group keeps its previous coefficients and
    // constant, and the loop goes on with the next group.
    if (status == kRadialFitCoincident) {
      msg_text(kMsgError, "+++TWO MEASURED HEAD POINTS OF GROUP " + fmt_i(g, 4) + " COINCIDE; THE GROUP IS NOT FITTED+++");
      error = true;
      continue;
    }
    if (status != kRadialFitDone) {
      error = true;
      continue;
    }
    for (int j = 0; j < q; ++j) s.coefficient[numbers[j]] = coefficients[j];
    s.group_constant[g] = constant;
  }
}

void mhead_fit(double* work, int64_t work_size, int nmax, bool& error) {
  if (par_write_refused(__func__)) return;
  error = false;
  gui_busy_begin();
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    // A separate flag per layer is needed because mhead_fit_layer sets its argument to false at
    // the start; passing `error` itself would erase the failure of an earlier layer.
    bool failed = false;
    mhead_fit_layer(layer, work, work_size, nmax, failed);
    error = error || failed;
  }
  gui_busy_end();
}

// Each group whose polygon holds z adds its constant once and the terms of
// its points (the groups of one polygon together give its one surface).
double mhead_surface(int layer, PointDp z) {
  const MheadStore& s = mh();
  if (s.count == 0) return 0.0;
  // The polygon test runs once per group and is remembered, instead of being repeated for each of
  // its points.
  bool covers[kMheadMaxGroups + 1] = {};
  double sum = 0.0;
  for (int g = 1; g <= s.group_count; ++g) {
    if (s.group_layer[g] != layer || !group_covers(g, z)) continue;
    covers[g] = true;
    sum += s.group_constant[g];
  }
  for (int n = 0; n < mhead_layer_count(layer); ++n) {
    const int i = s.list_by_layer[layer][n];
    // With a constant of 10 and coefficients 0.5 and -0.5 for points at distances 2 and 6, the sum
    // is 10 + 1 - 3 = 8.
    if (covers[s.point_group[i]]) sum += s.coefficient[i] * mhead_basis(z, i);
  }
  return sum;
}

double mhead_basis(PointDp z, int i) {
  if (!valid_point(i)) return 0.0;
  // std::norm is the squared length, so the root gives a distance: an offset of (3, 4) with no
  // smoothing yields 5.
  return std::sqrt(std::norm(z - mh().point[i]) + mh().smoothing);
}

// ---------------------------------------------------------------------------
// Zone constants
// ---------------------------------------------------------------------------

bool mhead_solve_on() { return (mh().flags[0] & 1) != 0; }

void mhead_model_block() {
  const MheadStore& s = mh();
  const bool solve_off = !mhead_solve_on();
  // With the switch on and no groups there is nothing to restore, so no AQUIFER block is written.
  if (s.group_count < 1 && !solve_off) return;
  gui_write_model_line("aquifer");
  for (int g = 1; g <= s.group_count; ++g) {
    if (s.group_points[g] < 1) continue;
    gui_write_model_line("  layer " + std::to_string(s.group_layer[g]));
    if (s.group_polygon[g] > 0) {
      char key[kBnKeyWidth];
      const int length = bn_polygon_key(kBnKeyWidth, key, s.group_polygon[g]);
      if (length < 1) continue;
      gui_write_model_line("  poly " + std::string(key, static_cast<std::size_t>(length)));
    } else {
      gui_write_model_line("  glob");
    }
    gui_write_model_line("  mhea");
    // Each point after the DELT it was entered with.
    bool first = true;
    double delta = 0.0;
    for (int i = 1; i <= s.count; ++i) {
      if (s.point_group[i] != g) continue;
      // DELT is written when it differs from the one before: deltas 1, 1, 2 give one line, two
      // points, another line, one point. The `first` test is needed because a leading delta of 0
      // would equal the starting value and lose its line.
      if (first || s.delta[i] != delta) {
        const double value[] = {s.delta[i]};
        gui_write_model_line(str_model_line("  delt", value));
      }
      first = false;
      delta = s.delta[i];
      // Stored positions go through map_x and map_y so that the lines carry map coordinates; the
      // head is written as stored.
      const double numbers[] = {map_x(s.point[i].real()), map_y(s.point[i].imag()), s.head[i]};
      gui_write_model_line(str_model_line("  ", numbers, str_label_written(std::string_view(s.label[i], 16))));
    }
  }
  if (solve_off) gui_write_model_line("  solv off");
  gui_write_model_line("  ret");
}
void mhead_solve_set(bool on) {
  if (par_write_refused(__func__)) return;
  // The constants enter the potential of every point in a zone: switching
  // them is a change of every head there, until the next solve.
  if (on != mhead_solve_on()) solve_model_changed();
  mh().flags[0] = on ? -1 : 0;
}

void zone_constants_clear() {
  if (par_write_refused(__func__)) return;
  for (int zone = 1; zone <= zone_count(); ++zone) zone_constant_set(zone, 0.0);
}

// The constants start at zero and are filled level by level. Since reference_head is called anew
// for each level and layer, a callback that reads zone constants finds those of the lower levels
// already set.
void zone_constants_from_heads(double (*reference_head)(int layer)) {
  if (par_write_refused(__func__)) return;
  zone_constants_clear();
  const int layers = aquifer_layer_count();
  for (int level = 1; level <= zone_max_level(); ++level) {
    for (int layer = 1; layer <= layers; ++layer) {
      const double reference = reference_head(layer);
      for (int zone = 1; zone <= zone_count(); ++zone) {
        if (zone_layer(zone) != layer || zone_level(zone) != level) continue;
        // Any parent number below 1 is turned into 0, which makes potential_with use the layer
        // defaults.
        const int parent = zone_parent(zone) >= 1 ? zone_parent(zone) : 0;
        // Both terms use the same head, so only the properties make the difference; a zone with
        // the same values as its surroundings normally gets 0.
        zone_constant_set(zone, potential_with(zone, layer, reference) - potential_with(parent, layer, reference));
      }
    }
  }
}

void zone_constants_potential(PointDp& value, int layer, PointDp z) {
  value = mhead_solve_on() ? PointDp(zone_sum(layer, z), 0.0) : PointDp();
}

void zone_constants_potential2(PointDp& value, int layer, PointDp z) { zone_constants_potential(value, layer, z); }

// Unlike zone_constants_potential, this does not look at the SOLV switch.
double zone_constant_at(int zone, PointDp z) { return in_zone(zone, z) ? zone_constant(zone) : 0.0; }

void mhead_file_state_get(MheadFileState& f) {
  const MheadStore& s = mh();
  // The tables first: a copy of them byte for byte takes the place behind
  // them too, where the switch may lie.
  table_copy(static_cast<MheadTables&>(f), static_cast<const MheadTables&>(s));
  f.solve_on = (s.flags[0] & 1) != 0;
}

// Added for the solution file: the store with its fits as they were saved.
namespace {

// The rules of mheads.h, of the store and of a solution file's alike.
bool tables_sound(const MheadTables& f, TableCheck& c) {
  // The counts come first because they bound the loops below; an excessive count would send those
  // past the ends of the tables.
  if (!c.rule(table_count_fits(f.count, kMheadMaxPoints), "count", f.count, "within the table") ||
      !c.rule(table_count_fits(f.group_count, kMheadMaxGroups), "group_count", f.group_count, "within the table"))
    return false;
  int members[kMheadMaxGroups + 1] = {};
  for (int i = 1; i <= f.count; ++i) {
    // Must be known to be in range before it indexes `members` here and group_layer further down.
    const int g = f.point_group[i];
    if (!c.rule(g >= 1 && g <= f.group_count, "point_group", i, "a stored group") ||
        !c.rule(table_finite(f.point[i]) && table_finite(f.head[i]) && table_finite(f.delta[i]) &&
                    table_finite(f.coefficient[i]),
                "point", i, "a finite point, head, delta and coefficient"))
      return false;
    ++members[g];
  }
  for (int g = 1; g <= f.group_count; ++g)
    if (!c.rule(f.group_layer[g] >= 1 && f.group_layer[g] <= kLayers, "group_layer", g, "a layer of the tables") ||
        !c.rule(f.group_polygon[g] >= 0 && f.group_polygon[g] <= kBnMaxPolygons, "group_polygon", g,
                "a polygon number of the polygon store, or 0") ||
        !c.rule(f.group_points[g] == members[g], "group_points", g, "the points of the group") ||
        !c.rule(table_finite(f.group_constant[g]), "group_constant", g, "finite"))
      return false;
  int total = 0;
  for (int l = 1; l <= kLayers; ++l) {
    const int n = f.count_by_layer[l];
    if (!c.rule(n >= 0 && n <= f.count, "count_by_layer", l, "a count within the point count")) return false;
    total += n;
    int previous = 0;
    for (int j = 0; j < n; ++j) {
      const int i = f.list_by_layer[l][j];
      // The order of the tests matters: the number is proved to lie within 1..count before it is
      // used as an index. Strictly rising numbers also rule out a point listed twice.
      if (!c.rule(i > previous && i <= f.count && f.group_layer[f.point_group[i]] == l, "list_by_layer", l, j + 1,
                  "a stored point of the group's layer, in order of entry"))
        return false;
      previous = i;
    }
  }
  // No list repeats a point and no point can stand in two layers' lists, so an equal sum means
  // that none is left out.
  return c.rule(total == f.count, "count_by_layer", total, "the layers' lists sum to the point count");
}

}  // namespace

// Everything is checked before the first assignment, which is what leaves the store intact on a
// refusal. The fitted values come in with the tables, and the change is reported even if the new
// tables equal the old.
bool mhead_file_state_set(const MheadFileState& f) {
  if (par_write_refused(__func__)) return false;
  TableCheck check;
  if (!tables_sound(f, check)) return false;
  MheadStore& s = mh();
  s.flags[0] = f.solve_on ? -1 : 0;
  static_cast<MheadTables&>(s) = f;
  solve_measured_heads_changed();
  return true;
}

// The verdict is dropped here because the findings are recorded in `check`.
void mhead_tables_check(TableCheck& check) { tables_sound(mh(), check); }
