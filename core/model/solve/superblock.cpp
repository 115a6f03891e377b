// Superblocks: the box grid, the near and far tests, the far fields and the
// builder of the families' expansions.
#include "solve/superblock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <string>

#include "aquifer/aquifer.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/table_check.h"
#include "command/table_pages.h"
#include "draw/plot_device.h"
#include "draw/plot_window.h"
#include "framework/family.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"
#include "solve/solve.h"

namespace {

const SblockGrid kDefaults;
constexpr int kDotsPerLine = 10;
// The infinity box of the largest grid, and one row of coefficients more.
constexpr int kAllBoxes = kSblockMaxBoxes + 1;

// The fringe of the boxes (superblock.h).  The entries of one (layer, box)
// follow one another; each one's N coefficients of the box's series (its
// strength times its unit series) lie in the pool.
constexpr int kFringeEntries = 8192;
constexpr int kFringePool = kFringeEntries * 20;
// The accuracy of an element's share, and the smallest ratio t that counts.
constexpr double kFringeAccuracy = 5.0e-5;
constexpr double kFringeRatioFloor = 0.5;

// What a fringe element is summed exactly for: the potential, the
// discharge.
enum FringeUse { kFringePotential = 0, kFringeDischarge = 1 };

struct FringeEntry {
  const Family* family = nullptr;
  int element = 0;
  int parts = 0;
  double strength = 0.0;
  // For each use, |z - zc|^2 beyond which (ordinary box) or within which
  // (infinity box) the series of the element fails.
  double reach2[2] = {};
  // Strength times the jump of the unit stream function; 0: no cut.
  double jump = 0.0;
  int share = 0;  // first of its coefficients in the pool
};

struct FringeRange {
  int first = 0;
  int count = 0;
  // For each use, the smallest reach2 of the range (ordinary box) or the
  // largest (infinity box): a point on the inner side of it needs no entry.
  double limit2[2] = {};
};

struct FringeTables {
  FringeEntry entry[kFringeEntries];
  PointDp pool[kFringePool];
  FringeRange range[kSblockLayers + 1][kAllBoxes + 1];
  // The (layer, box) pairs whose fringe the tables could not hold: their
  // points are summed directly (sblock_box_summed_directly).
  bool full[kSblockLayers + 1][kAllBoxes + 1] = {};
  int full_boxes = 0;
  int entries = 0;
  int pool_used = 0;
  // The ratios t of the build's number of terms from which the series fail.
  double ratio[2] = {};
  // The layer and box being built (0: none), and the nearest distance
  // below which (ordinary box) or the farthest beyond which (infinity box)
  // an element's series fails somewhere in the box.
  int layer = 0;
  int box = 0;
  double wanted = 0.0;
};

// The grid and settings as the solution file keeps them, and what the
// module keeps beside them.
struct SuperblockState : SblockGrid {
  // The columns asked for (XBOX); the grid's own count changes only when a
  // grid is built, so that the state never holds a count the tables cannot.
  int requested_nx = 0;
  // A grid that came from a successful build (or a file), and whether the
  // expansions of every family were built on it since.
  bool grid_valid = false;
  bool built = false;
  // The grid was laid out from the present window and columns.  A build
  // lays it out again only after one of them changed: over the window that
  // the first lay-out moved to whole boxes, a second one moves the boxes by
  // the rounding of the first, and the expansions built on them would be
  // dropped for nothing (SOLV, then RETURN, of the SUPERBLOCK command).
  bool layout_current = false;
  // Expansions that were built were given up by a change of the grid or of
  // its settings (a new lay-out, another number of terms or tolerance):
  // the SUPERBLOCK command builds them again as it leaves, so that the
  // change takes effect at once (sblock_rebuild_due).
  bool rebuild_due = false;
  PointDp coef[kSblockLayers + 1][kAllBoxes + 1][kSblockMaxTerms] = {};
  // One element's coefficients; the far form writes one term more.
  PointDp work[kSblockMaxTerms + 1] = {};
  FringeTables fringe;
};

SuperblockState g_sb;

float window_width() { return g_sb.window[2] - g_sb.window[0]; }
float window_height() { return g_sb.window[3] - g_sb.window[1]; }

bool is_infinity_box(int box) { return box > g_sb.nbox; }

// Radius of the circle inscribed in the window about its centre (the
// infinity box's centre): outside the window every point is at least this
// far from the centre, which bounds the infinity box's series.
float inscribed_radius() { return 0.5f * std::fmin(window_width(), window_height()); }

PointDp widen(PointSp z) { return PointDp(z.real(), z.imag()); }
PointSp narrow(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }

// Strictly inside the window shrunk by `margin` on every side.
bool inside_shrunk(PointSp z, float x1, float y1, float x2, float y2, float margin) {
  const float x = z.real(), y = z.imag();
  return x1 + margin < x && x < x2 - margin && y1 + margin < y && y < y2 - margin;
}

// |z - zc| + reach strictly inside the inscribed circle.
bool inside_inscribed(PointSp z, float reach) {
  const float room = inscribed_radius() - reach;
  return room > 0.0f && num_abs2_c8(z - g_sb.centre[g_sb.nbox + 1]) < room * room;
}

// An edge with the local coordinates w1, w2 of its ends about a side of
// the box (the side from -1 to +1 on the real axis) meets the side.
bool edge_crosses_side(PointSp w1, PointSp w2) {
  const float y1 = w1.imag(), y2 = w2.imag();
  if (y1 * y2 > 0.0f) return false;
  if (y1 == y2) {
    // Both ends on the side's line: the two intervals overlap.
    const float lo = std::fmin(w1.real(), w2.real()), hi = std::fmax(w1.real(), w2.real());
    return lo <= 1.0f && hi >= -1.0f;
  }
  const float x = w1.real() + (w2.real() - w1.real()) * (y1 / (y1 - y2));
  return -1.0f <= x && x <= 1.0f;
}

// The field functions' results change with what the superblock gives
// them: whether the expansions are in use, and which.  Each such change
// goes through the one path of changes (a grid made before is of other
// values); the model's solution stays.
void evaluation_changed() { solve_results_changed(); }

// The expansions of the grid no longer hold (a new lay-out, other
// settings): given up, to be built again when they were built.
void expansions_given_up() {
  if (!g_sb.built) return;
  const bool in_use = sblock_in_use();
  g_sb.built = false;
  g_sb.rebuild_due = true;
  if (in_use) evaluation_changed();
}

void fringe_clear();

// The families' near lists and the fringe belong to the grid they were
// built on: a grid laid out anew (or emptied) empties them, so that no list
// of another grid's boxes stands beside it (a solution file carries the
// lists) and no fringe entry of an element of another model corrects the
// series of a box (a new model starts with an empty grid).
void near_lists_clear() {
  for (const Family* f : family_box_order())
    if (f->box_lists_clear) f->box_lists_clear();
  fringe_clear();
}

// An emptied grid keeps no series of its boxes either.
void empty_grid() {
  expansions_given_up();
  near_lists_clear();
  for (auto& layer : g_sb.coef)
    for (auto& box : layer) std::fill(std::begin(box), std::end(box), PointDp());
  g_sb.nx = 0;
  g_sb.ny = 0;
  g_sb.nbox = 0;
  g_sb.requested_nx = 0;
  g_sb.box_size = 1.0f;
  g_sb.half_size = 0.5f;
  g_sb.grid_valid = false;
  g_sb.built = false;
  g_sb.layout_current = false;
}

// The checks of a grid of `columns` by `rows` against the tables, with the
// build's error lines.
bool grid_fits(int columns, int rows) {
  const long long boxes = static_cast<long long>(columns) * rows;
  if (boxes > kSblockMaxBoxes) {
    msg_text(kMsgError, "+++THE TOTAL NUMBER OF BOXES " + fmt_i(boxes, 4) + " EXCEEDS THE " + "MAXIMUM OF " +
                            fmt_i(kSblockMaxBoxes, 4));
    return false;
  }
  if (columns > kSblockMaxColumns) {
    msg_text(kMsgError, "+++THE NUMBER OF BOX COLUMNS " + fmt_i(columns, 4) + " EXCEEDS THE MAXIMUM OF " +
                            fmt_i(kSblockMaxColumns, 4) + "+++");
    return false;
  }
  if (rows > kSblockMaxRows) {
    msg_text(kMsgError, "+++THE NUMBER OF BOX ROWS " + fmt_i(rows, 4) + " EXCEEDS THE MAXIMUM OF " +
                            fmt_i(kSblockMaxRows, 4) + "+++");
    return false;
  }
  return true;
}

void negative_area() {
  msg_text(kMsgError, "+++THE WINDOW DEFINES A NEGATIVE AREA TO BE BOXED; PLEASE RE-ENTER+++");
}

// The infinity box's centre and the far field's scale R: the centre and
// half the diagonal of the window laid out.
void lay_out_far_field(SblockGrid& s) {
  s.centre[s.nbox + 1] = PointSp(0.5f * (s.window[0] + s.window[2]), 0.5f * (s.window[1] + s.window[3]));
  // In double: the squares of a very wide window pass single precision.
  const double w = static_cast<float>(s.window[2] - s.window[0]), h = static_cast<float>(s.window[3] - s.window[1]);
  s.far_radius = static_cast<float>(std::min(0.5 * std::sqrt(w * w + h * h), double(FLT_MAX)));
}

// Centres of the columns, rows and boxes of a grid of `side` from the
// window's lower left corner, and the window moved to whole boxes.
void lay_out_boxes(float side) {
  SuperblockState& s = g_sb;
  s.box_size = side;
  s.half_size = 0.5f * side;
  s.box_radius = side / 1.4142135f;
  float x = s.window[0] + s.half_size;
  for (int i = 1; i <= s.nx; ++i, x += side) s.column_x[i] = x;
  float y = s.window[1] + s.half_size;
  for (int j = 1; j <= s.ny; ++j, y += side) s.row_y[j] = y;
  for (int j = 1; j <= s.ny; ++j)
    for (int i = 1; i <= s.nx; ++i) s.centre[i + (j - 1) * s.nx] = PointSp(s.column_x[i], s.row_y[j]);
  s.window[2] = s.column_x[s.nx] + s.half_size;
  s.window[3] = s.row_y[s.ny] + s.half_size;
  lay_out_far_field(s);
}

// What a grid read from a file derives from its box size, its columns and
// rows and the window it was laid out over, computed again as the lay-out
// computes it: a file holds nothing else there.  The window may have been
// set anew since the lay-out (the grid then waits for its next build): the
// far field's centre and scale are then those of the grid's own extent,
// which the file's must match.  False when the file's values form no grid.
bool lay_out_again(SblockGrid& g) {
  const auto finite = [](std::initializer_list<float> v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
  };
  if (!finite({g.window[0], g.window[1], g.window[2], g.window[3], g.tolerance, g.box_size}) ||
      !(g.tolerance >= 0.0f) || !(g.box_size > 0.0f))
    return false;
  if (g.nbox == 0) return finite({g.half_size, g.box_radius, g.far_radius});
  if (!std::all_of(g.column_x + 1, g.column_x + g.nx + 1, [](float x) { return std::isfinite(x); }) ||
      !std::all_of(g.row_y + 1, g.row_y + g.ny + 1, [](float y) { return std::isfinite(y); }))
    return false;
  g.half_size = 0.5f * g.box_size;
  g.box_radius = g.box_size / 1.4142135f;
  for (int j = 1; j <= g.ny; ++j)
    for (int i = 1; i <= g.nx; ++i) g.centre[i + (j - 1) * g.nx] = PointSp(g.column_x[i], g.row_y[j]);
  if (g.window[2] == g.column_x[g.nx] + g.half_size && g.window[3] == g.row_y[g.ny] + g.half_size) {
    lay_out_far_field(g);
    return std::isfinite(g.far_radius);
  }
  const double extent = 0.5 * g.box_size * std::hypot(double(g.nx), double(g.ny));
  const PointSp c = g.centre[g.nbox + 1];
  const float x1 = g.column_x[1] - g.half_size, x2 = g.column_x[g.nx] + g.half_size;
  const float y1 = g.row_y[1] - g.half_size, y2 = g.row_y[g.ny] + g.half_size;
  return std::isfinite(g.far_radius) && std::fabs(g.far_radius - extent) <= 1.0e-3 * extent && c.real() >= x1 &&
         c.real() <= x2 && c.imag() >= y1 && c.imag() <= y2;
}

}  // namespace

// ---------------------------------------------------------------------------
// Switch and boxes
// ---------------------------------------------------------------------------

bool sblock_get_on() { return g_sb.on; }
void sblock_switch_off() {
  if (par_write_refused(__func__)) return;
  g_sb.on = false;
}
void sblock_set_on(bool on) {
  if (par_write_refused(__func__)) return;
  g_sb.on = on;
}
bool sblock_in_use() { return g_sb.on && g_sb.grid_valid && g_sb.built; }

int sblock_box_count() { return g_sb.nbox; }
int sblock_box_count_all() { return g_sb.nbox + 1; }

namespace {

// The reach of a box from its centre: half a box plus the tolerance, but
// at least a few units of the last place of the window's coordinates.  A
// point on the border of two boxes, or on the window's edge, lies half a
// box from a centre only up to the rounding of the centres and of the
// comparison; a tolerance below that rounding (1e-5 in a window of
// kilometres) would be lost, and the point would fall into the infinity
// box, whose expansion does not hold inside the window.
float box_reach() {
  const float* w = g_sb.window;
  const float extent = std::fmax(std::fmax(std::fabs(w[0]), std::fabs(w[2])), std::fmax(std::fabs(w[1]), std::fabs(w[3])));
  const float rounding = 8.0f * FLT_EPSILON * (extent + g_sb.box_size);
  return g_sb.half_size + std::fmax(g_sb.tolerance, rounding);
}

}  // namespace

int sblock_box_of_point(PointSp z) {
  const float t = box_reach();
  const float x = z.real(), y = z.imag();
  int column = 0, row = 0;
  for (int i = 1; i <= g_sb.nx && column == 0; ++i)
    if (g_sb.column_x[i] - t < x && x < g_sb.column_x[i] + t) column = i;
  for (int j = 1; j <= g_sb.ny && row == 0; ++j)
    if (g_sb.row_y[j] - t < y && y < g_sb.row_y[j] + t) row = j;
  if (column == 0 || row == 0) return g_sb.nbox + 1;
  return column + (row - 1) * g_sb.nx;
}

bool sblock_point_is_far(int box, PointSp z, float far_factor, float radius) {
  const float d = far_factor * radius;
  if (!is_infinity_box(box)) {
    const float reach = g_sb.box_radius + d;
    return reach * reach < num_abs2_c8(g_sb.centre[box] - z);
  }
  const float* w = g_sb.window;
  return inside_shrunk(z, w[0], w[1], w[2], w[3], d) && inside_inscribed(z, d);
}

bool sblock_segment_is_far(int box, PointSp z1, PointSp z2, float far_factor, float length) {
  const PointSp zm = 0.5f * (z1 + z2);
  const float d = far_factor * length;
  if (!is_infinity_box(box)) {
    const float reach = g_sb.box_radius + std::fmax(d, 0.5f * length);
    return reach * reach < num_abs2_c8(g_sb.centre[box] - zm);
  }
  // The centred square of the window's shorter side, shrunk by 2d.
  const float* w = g_sb.window;
  const float width = window_width(), height = window_height();
  const PointSp c = g_sb.centre[g_sb.nbox + 1];
  float x1 = w[0], y1 = w[1], x2 = w[2], y2 = w[3];
  if (width > height) {
    x1 = c.real() - 0.5f * height;
    x2 = c.real() + 0.5f * height;
  } else {
    y1 = c.imag() - 0.5f * width;
    y2 = c.imag() + 0.5f * width;
  }
  return inside_shrunk(zm, x1, y1, x2, y2, 2.0f * d) && inside_inscribed(zm, 2.0f * d + 0.5f * length);
}

bool sblock_polygon_vs_box(int box, int n, const PointSp* vertices, PointSp reference, float inner_radius,
                           float outer_radius, bool& inside, bool& cover) {
  const PointSp zb = g_sb.centre[box];
  const float h = g_sb.half_size;
  const float dist = std::abs(zb - reference);
  const bool infinity = is_infinity_box(box);
  inside = false;
  cover = false;
  if (!infinity) {
    if (outer_radius + g_sb.box_radius <= dist) return false;
    inside = dist <= h - outer_radius;
    cover = dist < inner_radius - g_sb.box_radius;
    if (inside || cover) return false;
  } else {
    if (dist < h - outer_radius) return false;
    if (h * 1.4142135f + outer_radius < dist) {
      inside = true;
      return false;
    }
  }
  const PointSp corner[5] = {zb + PointSp(-h, -h), zb + PointSp(h, -h), zb + PointSp(h, h), zb + PointSp(-h, h),
                             zb + PointSp(-h, -h)};
  for (int side = 0; side < 4; ++side) {
    for (int k = 0; k < n; ++k) {
      const PointSp w1 = num_line_local_c8(vertices[k], corner[side], corner[side + 1]);
      const PointSp w2 = num_line_local_c8(vertices[(k + 1) % n], corner[side], corner[side + 1]);
      if (edge_crosses_side(w1, w2)) return true;
    }
  }
  const PointSp v1 = n > 0 ? vertices[0] : zb;
  const float x0 = zb.real() - h, y0 = zb.imag() - h, side = g_sb.box_size;
  if (n > 0 && x0 < v1.real() && v1.real() < x0 + side && y0 < v1.imag() && v1.imag() < y0 + side) {
    inside = !infinity;
    return false;
  }
  const bool corner_in = bn_point_in_vertex_list(corner[0], n, vertices);
  (infinity ? inside : cover) = corner_in;
  return false;
}

namespace {

// The series of box `box` with the coefficients c at dz = z - zc: the
// potential and W = -dOmega/dz.
PointDp series_omega(int box, const PointDp* c, PointDp dz) {
  const int n = g_sb.nterms;
  if (!is_infinity_box(box)) return num_horner_z(n, c, dz / static_cast<double>(g_sb.box_radius));
  // The logarithm and the inverse powers have no value at the centre; a
  // point there lies inside the window, where this series is never used.
  if (dz == PointDp(0.0, 0.0) || n < 1) return {};
  const PointDp s = num_horner_z(n - 1, c + 1, static_cast<double>(g_sb.far_radius) / dz);
  return s + c[0] * std::log(dz);
}

PointDp series_discharge(int box, const PointDp* c, PointDp dz) {
  const int n = g_sb.nterms;
  if (!is_infinity_box(box)) {
    const double r = g_sb.box_radius;
    return -num_horner_z_dz(n, c, dz / r) / r;
  }
  if (dz == PointDp(0.0, 0.0) || n < 1) return {};
  const double big_r = g_sb.far_radius;
  const PointDp d = num_horner_z_recip_dz(n - 2, c + 2, dz / big_r);
  return -(c[0] / dz + d / big_r);
}

// Calls `take`(entry) for every fringe element of (box, layer) whose
// series fails at dz for `use`.
template <typename Take>
void for_failing_fringe(int box, int layer, PointDp dz, FringeUse use, Take take) {
  const FringeTables& f = g_sb.fringe;
  const FringeRange& g = f.range[layer][box];
  if (g.count == 0) return;
  const double d2 = std::norm(dz);
  const bool infinity = is_infinity_box(box);
  if (infinity ? d2 >= g.limit2[use] : d2 <= g.limit2[use]) return;
  for (int k = g.first; k < g.first + g.count; ++k) {
    const FringeEntry& e = f.entry[k];
    if (infinity ? d2 < e.reach2[use] : d2 > e.reach2[use]) take(e);
  }
}

}  // namespace

PointDp sblock_omega_far_dp(int box, int layer, PointDp at) {
  const PointSp z = narrow(at);
  const PointDp dz = widen(z) - widen(g_sb.centre[box]);
  PointDp sum = series_omega(box, g_sb.coef[layer][box], dz);
  for_failing_fringe(box, layer, dz, kFringePotential, [&](const FringeEntry& e) {
    const PointDp exact = e.strength * widen(e.family->fringe_omega(e.element, e.parts, z));
    PointDp d = exact - series_omega(box, g_sb.fringe.pool + e.share, dz);
    // The two differ by the small rest of the series and by whole jumps
    // where the element's cuts and the series' branch part: the rest
    // alone keeps the series' branch.
    if (e.jump > 0.0) d.imag(d.imag() - e.jump * std::round(d.imag() / e.jump));
    sum += d;
  });
  return sum;
}

PointDp sblock_discharge_far_dp(int box, int layer, PointDp at) {
  const PointSp z = narrow(at);
  const PointDp dz = widen(z) - widen(g_sb.centre[box]);
  PointDp sum = series_discharge(box, g_sb.coef[layer][box], dz);
  for_failing_fringe(box, layer, dz, kFringeDischarge, [&](const FringeEntry& e) {
    sum += e.strength * widen(e.family->fringe_discharge(e.element, e.parts, z)) -
           series_discharge(box, g_sb.fringe.pool + e.share, dz);
  });
  return sum;
}

PointSp sblock_omega_far(int box, int layer, PointSp z) { return narrow(sblock_omega_far_dp(box, layer, widen(z))); }

PointSp sblock_discharge_far(int box, int layer, PointSp z) {
  return narrow(sblock_discharge_far_dp(box, layer, widen(z)));
}

namespace {

// The ratios t from which a fringe element's series of N terms fails.
// With m = N - 1 (the infinity box keeps one inverse power less than an
// ordinary box keeps powers), a point sink's share of the discharge is off
// by t^m of itself, its share of the potential by the rest of the
// logarithm's series, at most t^m/(m (1 - t)) of its strength (the
// strength over 2 pi is the potential's change over a factor e of
// distance).  Each ratio makes its error kFringeAccuracy, no smaller than
// the floor.
void fringe_ratios(double ratio[2]) {
  const int m = g_sb.nterms - 1;
  ratio[kFringeDischarge] = ratio[kFringePotential] = kFringeRatioFloor;
  if (m < 1) return;
  ratio[kFringeDischarge] = std::max(kFringeRatioFloor, std::pow(kFringeAccuracy, 1.0 / m));
  // t^m/(m (1 - t)) grows with t: bisection between the floor and 1.
  double lo = kFringeRatioFloor, hi = 1.0;
  if (std::pow(lo, m) / (m * (1.0 - lo)) >= kFringeAccuracy) return;
  for (int k = 0; k < 60; ++k) {
    const double t = 0.5 * (lo + hi);
    (std::pow(t, m) / (m * (1.0 - t)) < kFringeAccuracy ? lo : hi) = t;
  }
  ratio[kFringePotential] = lo;
}

// The reach2 of an element of `box` with singular points from `nearest` to
// `farthest` from its centre, for a ratio t; -1 when no point of the box
// fails.
double fringe_reach2(int box, double t, double nearest, double farthest) {
  if (!is_infinity_box(box)) {
    // The farthest point of the box from its centre.
    const double extent = 1.4142135623730951 * static_cast<double>(box_reach());
    const double reach = t * nearest;
    return reach < extent ? reach * reach : -1.0;
  }
  // A point outside the window lies at least half its shorter side from
  // the centre.
  const double reach = farthest / t;
  return reach > inscribed_radius() ? reach * reach : -1.0;
}

void fringe_clear() {
  FringeTables& f = g_sb.fringe;
  fringe_ratios(f.ratio);
  f.entries = 0;
  f.pool_used = 0;
  f.layer = 0;
  f.box = 0;
  for (auto& row : f.range)
    for (FringeRange& g : row) g = FringeRange{};
  for (auto& row : f.full)
    for (bool& b : row) b = false;
  f.full_boxes = 0;
}

// The warning after a build whose fringe did not fit the tables.
void fringe_full_warning() {
  const int n = g_sb.fringe.full_boxes;
  if (n == 0) return;
  msg_text(kMsgError, "+++WARNING: THE SUPERBLOCK FRINGE TABLE IS FULL; " + std::to_string(n) +
                          (n == 1 ? " BOX IS" : " BOXES ARE") + " SUMMED DIRECTLY+++");
}

// The fringe of (layer, box), after the near lists and the series of the
// box were built or read.
void fringe_build(int layer, int box) {
  FringeTables& f = g_sb.fringe;
  f.layer = layer;
  f.box = box;
  // fringe_reach2 with the smaller ratio, which fails at more points.
  const double t = std::min(f.ratio[kFringePotential], f.ratio[kFringeDischarge]);
  f.wanted = is_infinity_box(box) ? t * inscribed_radius() : 1.4142135623730951 * box_reach() / t;
  FringeRange& g = f.range[layer][box];
  const double start = is_infinity_box(box) ? 0.0 : HUGE_VAL;
  g = FringeRange{f.entries, 0, {start, start}};
  for (const Family* family : family_box_order())
    if (family->box_fringe)
      family->box_fringe(layer, box, g_sb.centre[box], g_sb.box_radius, g_sb.far_radius, g_sb.nterms, g_sb.work);
  f.layer = 0;
  f.box = 0;
}

void fringe_build_all() {
  fringe_clear();
  const int layers = std::min(aquifer_layer_count(), kSblockLayers);
  for (int layer = 1; layer <= layers; ++layer)
    for (int box = 1; box <= g_sb.nbox + 1; ++box) fringe_build(layer, box);
  fringe_full_warning();
}

}  // namespace

bool sblock_fringe_wants(int box, double nearest, double farthest) {
  const FringeTables& f = g_sb.fringe;
  if (f.box != box || f.layer < 1) return false;
  return is_infinity_box(box) ? farthest > f.wanted : nearest < f.wanted;
}

bool sblock_fringe_add(const Family& family, int element, int parts, double strength, double jump, double nearest,
                       double farthest, const PointDp* unit) {
  if (par_write_refused(__func__)) return false;
  FringeTables& f = g_sb.fringe;
  const int n = g_sb.nterms;
  if (!sblock_fringe_wants(f.box, nearest, farthest) || !family.fringe_omega || !family.fringe_discharge) return false;
  if (f.entries >= kFringeEntries || f.pool_used + n > kFringePool) {
    // The box keeps no series it cannot correct: its points are summed
    // directly.
    bool& full = f.full[f.layer][f.box];
    if (!full) ++f.full_boxes;
    full = true;
    return false;
  }
  const bool infinity = is_infinity_box(f.box);
  FringeEntry& e = f.entry[f.entries++];
  e = FringeEntry{&family, element, parts, strength, {}, std::fabs(strength * jump), f.pool_used};
  FringeRange& g = f.range[f.layer][f.box];
  for (const FringeUse use : {kFringePotential, kFringeDischarge}) {
    // A ratio whose reach holds no point of the box: the limit of the
    // infinity box (0) or beyond the box's corners.
    double r2 = fringe_reach2(f.box, f.ratio[use], nearest, farthest);
    if (r2 < 0.0) r2 = infinity ? 0.0 : HUGE_VAL;
    e.reach2[use] = r2;
    g.limit2[use] = infinity ? std::max(g.limit2[use], r2) : std::min(g.limit2[use], r2);
  }
  for (int k = 0; k < n; ++k) f.pool[f.pool_used + k] = strength * unit[k];
  f.pool_used += n;
  ++g.count;
  return true;
}

bool sblock_box_summed_directly(int box, int layer) {
  if (box < 1 || box > kAllBoxes || layer < 1 || layer > kSblockLayers) return false;
  return g_sb.fringe.full[layer][box];
}

int sblock_fringe_count(int box, int layer) {
  if (box < 1 || box > kAllBoxes || layer < 1 || layer > kSblockLayers) return 0;
  return g_sb.fringe.range[layer][box].count;
}

void sblock_expansions_outdated() {
  if (par_write_refused(__func__)) return;
  // A change of the model, which its next solve builds the expansions for.
  g_sb.built = false;
  g_sb.rebuild_due = false;
}

bool sblock_rebuild_due() { return g_sb.rebuild_due && g_sb.on && g_sb.grid_valid; }

void sblock_expansions_read() {
  if (par_write_refused(__func__)) return;
  g_sb.built = g_sb.on && g_sb.grid_valid;
  if (g_sb.built) fringe_build_all();
}

void sblock_init() {
  if (par_write_refused(__func__)) return;
  for (const Family* f : family_box_expand_order())
    if (f->box_expand) f->box_expand();
  g_sb.built = false;
  g_sb.rebuild_due = false;
  // New coefficients (or, after a build that stopped, none in use): the
  // results change whether or not the build completes.
  evaluation_changed();
  // Dots count from 0 in every layer, also after a build that stopped.
  bool stop = false;
  msg_progress_begin(stop);
  msg_text(kMsgMessage, "--INITIALIZING SUPERBLOCK DATA--");
  const int boxes = g_sb.nbox + 1;
  const int layers = std::min(aquifer_layer_count(), kSblockLayers);
  fringe_clear();
  // Without a grid laid out there is no window for the infinity box to be
  // expanded about (its far scale is 0): nothing is built.
  if (!g_sb.grid_valid) return;
  for (int layer = 1; layer <= layers; ++layer) {
    msg_text(kMsgMessage, "  LAYER " + fmt_i(layer, 4) + " FOR " + fmt_i(boxes, 4) + " BOXES");
    for (int box = 1; box <= boxes; ++box) {
      msg_progress_dot(kDotsPerLine);
      PointDp* c = g_sb.coef[layer][box];
      for (int k = 0; k < kSblockMaxTerms; ++k) c[k] = PointDp();
      for (const Family* f : family_box_order()) {
        int error = 0;
        f->box_assign(layer, box, g_sb.centre[box], g_sb.box_radius, g_sb.far_radius, g_sb.nterms, g_sb.work, c,
                      error);
        if (error != 0) return;
      }
      fringe_build(layer, box);
    }
    msg_progress_begin(stop);
  }
  fringe_full_warning();
  g_sb.built = true;
}

namespace {

// The lay-out of a new grid from the window and the requested columns;
// false, with the error line, when it has no area or does not fit the
// tables (the grid is emptied then).
bool lay_out_grid() {
  SuperblockState& s = g_sb;
  const float width = window_width(), height = window_height();
  if (!(width > 0.0f) || !(height > 0.0f)) {
    negative_area();
    return false;
  }
  const float side = width / static_cast<float>(s.requested_nx);
  // Counted in double first: a thin window can ask for more rows than an
  // integer holds.
  const double row_count = std::trunc(static_cast<double>(height) / side);
  int rows = row_count > kSblockMaxBoxes ? kSblockMaxBoxes + 1 : static_cast<int>(row_count);
  if (rows <= kSblockMaxBoxes && height > static_cast<float>(rows) * side) ++rows;
  if (!grid_fits(s.requested_nx, rows)) {
    empty_grid();
    return false;
  }
  expansions_given_up();
  near_lists_clear();
  s.nx = s.requested_nx;
  s.ny = rows;
  s.nbox = s.nx * s.ny;
  lay_out_boxes(side);
  s.grid_valid = true;
  s.layout_current = true;
  return true;
}

}  // namespace

void sblock_build_grid(int& error) {
  if (par_write_refused(__func__)) return;
  SuperblockState& s = g_sb;
  error = -1;
  if (s.tolerance < 0.0f) s.tolerance = plot_window_scaled(std::fabs(s.tolerance));
  if (s.requested_nx <= 0) {
    msg_text(kMsgError, "+++THE NUMBER OF BOXES MUST BE POSITIVE+++");
    return;
  }
  const bool same_grid = s.grid_valid && s.layout_current && s.requested_nx == s.nx;
  if (!same_grid && !lay_out_grid()) return;
  msg_put(1, "THE COORDINATES OF THE UPPER RIGHT CORNER OF THE BOX WINDOW ");
  msg_put(2, "ARE " + fmt_f(map_x(s.window[2]), 13, 5) + fmt_f(map_y(s.window[3]), 13, 5));
  msg_write(kMsgOutput, 2);
  error = 0;
  sblock_set_on(true);
}

void sblock_draw() {
  const SuperblockState& s = g_sb;
  if (!s.draw_on) return;
  plot_colour_set(4);
  plot_marker_size_set(4);
  plot_line_type_set(1);
  plot_marker_type_set(2);
  const float x1 = s.window[0], y1 = s.window[1], x2 = s.window[2], y2 = s.window[3];
  plot_move_draw_xy(0, x1, y1);
  plot_move_draw_xy(1, x1, y2);
  for (int i = 1; i <= s.nx; ++i) {
    plot_move_draw_xy(0, s.column_x[i] + s.half_size, y1);
    plot_move_draw_xy(1, s.column_x[i] + s.half_size, y2);
  }
  plot_move_draw_xy(0, x1, y1);
  plot_move_draw_xy(1, x2, y1);
  for (int j = 1; j <= s.ny; ++j) {
    plot_move_draw_xy(0, x1, s.row_y[j] + s.half_size);
    plot_move_draw_xy(1, x2, s.row_y[j] + s.half_size);
  }
  for (int b = 1; b <= s.nbox; ++b) plot_move_draw(s.centre[b], -1);
  plot_pen_set(-12);
}

void sblock_start_values() {
  if (par_write_refused(__func__)) return;
  static_cast<SblockGrid&>(g_sb) = kDefaults;
  empty_grid();
  g_sb.rebuild_due = false;
}

void sblock_defaults() {
  if (par_write_refused(__func__)) return;
  g_sb.on = false;
  g_sb.tolerance = kDefaults.tolerance;
  g_sb.nterms = kDefaults.nterms;
  g_sb.draw_on = false;
  empty_grid();
  // A new model: its first solve builds the expansions.
  g_sb.rebuild_due = false;
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

void sblock_window_get(float& x1, float& y1, float& x2, float& y2) {
  x1 = g_sb.window[0];
  y1 = g_sb.window[1];
  x2 = g_sb.window[2];
  y2 = g_sb.window[3];
}

bool sblock_window_set(float x1, float y1, float x2, float y2) {
  if (par_write_refused(__func__)) return false;
  if (!(x2 - x1 > 0.0f) || !(y2 - y1 > 0.0f)) {
    negative_area();
    return false;
  }
  float* w = g_sb.window;
  if (x1 != w[0] || y1 != w[1] || x2 != w[2] || y2 != w[3]) g_sb.layout_current = false;
  w[0] = x1;
  w[1] = y1;
  w[2] = x2;
  w[3] = y2;
  return true;
}

void sblock_columns_set(int columns) {
  if (par_write_refused(__func__)) return;
  g_sb.requested_nx = columns;
}
int sblock_columns_requested() { return g_sb.requested_nx; }
int sblock_columns() { return g_sb.nx; }
int sblock_rows() { return g_sb.ny; }
void sblock_tolerance_set(float tolerance) {
  if (par_write_refused(__func__)) return;
  // The tolerance places points in boxes and bounds each box's fringe.
  if (tolerance != g_sb.tolerance) expansions_given_up();
  g_sb.tolerance = tolerance;
}
float sblock_tolerance() { return g_sb.tolerance; }

bool sblock_nterms_set(int terms) {
  if (par_write_refused(__func__)) return false;
  if (terms < 1) return false;
  if (terms > kSblockMaxTerms) {
    msg_put(1, "+++THE NUMBER OF TERMS MUST BE LESS THAN " + fmt_i(kSblockMaxTerms + 1, 4) + ";");
    msg_put(2, "   IT HAS BEEN SET TO                    " + fmt_i(kSblockMaxTerms, 4) + " +++");
    msg_write(kMsgError, 2);
    terms = kSblockMaxTerms;
  }
  if (terms != g_sb.nterms) expansions_given_up();
  g_sb.nterms = terms;
  return true;
}

int sblock_nterms() { return g_sb.nterms; }
void sblock_draw_on_set(bool on) {
  if (par_write_refused(__func__)) return;
  g_sb.draw_on = on;
}
bool sblock_draw_on() { return g_sb.draw_on; }
PointSp sblock_box_centre(int box) { return g_sb.centre[box]; }
float sblock_box_size() { return g_sb.box_size; }
float sblock_box_radius() { return g_sb.box_radius; }
float sblock_far_radius() { return g_sb.far_radius; }

// ---------------------------------------------------------------------------
// The solution file
// ---------------------------------------------------------------------------

void sblock_grid_get(SblockGrid& g) {
  table_copy(g, static_cast<const SblockGrid&>(g_sb));
  g.on = sblock_in_use();
}

bool sblock_file_counts_check(int boxes, int columns, int rows, int terms) {
  auto greater = [](const char* what, int value, int maximum) {
    msg_text(kMsgError, std::string("+++NUMBER OF ") + what + fmt_i(value, 6) + " ON FILE IS GREATER THAN MAX OF " +
                            fmt_i(maximum, 6) + " +++");
    return false;
  };
  if (boxes > kSblockMaxBoxes) return greater("BOXES, ", boxes, kSblockMaxBoxes);
  if (columns > kSblockMaxColumns) return greater("X-BOXES, ", columns, kSblockMaxColumns);
  if (rows > kSblockMaxRows) return greater("Y-BOXES, ", rows, kSblockMaxRows);
  if (terms > kSblockMaxTerms) {
    msg_put(1, "+++MAX NUMBER OF TERMS IN TAYLOR SERIES FOR EACH BOX, " + fmt_i(terms, 6));
    msg_put(2, "IS LARGER THAN THE MAXIMUM OF " + fmt_i(kSblockMaxTerms, 6));
    msg_write(kMsgError, 2);
    return false;
  }
  return true;
}

bool sblock_grid_set(const SblockGrid& g) {
  if (par_write_refused(__func__)) return false;
  if (!sblock_file_counts_check(g.nbox, g.nx, g.ny, g.nterms)) return false;
  SblockGrid laid = g;
  if (g.nbox < 0 || g.nx < 0 || g.ny < 0 || g.nbox != g.nx * g.ny || g.nterms < 1 || !(g.box_size > 0.0f) ||
      !lay_out_again(laid)) {
    msg_text(kMsgError, "+++THE SUPERBLOCK DATA ON FILE DO NOT FORM A BOX GRID+++");
    return false;
  }
  SuperblockState& s = g_sb;
  static_cast<SblockGrid&>(s) = laid;
  s.requested_nx = g.nx;
  s.grid_valid = s.nbox > 0;
  s.layout_current = s.grid_valid;
  s.on = g.on && s.grid_valid;
  s.built = s.on;
  return true;
}

bool sblock_coefficients_get(int box, int layer, PointDp* c) {
  if (box < 1 || box > g_sb.nbox + 1 || layer < 1 || layer > kSblockLayers) return false;
  for (int k = 0; k < g_sb.nterms; ++k) c[k] = g_sb.coef[layer][box][k];
  return true;
}

bool sblock_coefficients_set(int box, int layer, const PointDp* c) {
  if (par_write_refused(__func__)) return false;
  if (box < 1 || box > g_sb.nbox + 1 || layer < 1 || layer > kSblockLayers) return false;
  for (int k = 0; k < g_sb.nterms; ++k) g_sb.coef[layer][box][k] = c[k];
  return true;
}

void sblock_tables_check(TableCheck& c) {
  const SuperblockState& s = g_sb;
  if (!c.rule(s.nx >= 0 && s.nx <= kSblockMaxColumns && s.ny >= 0 && s.ny <= kSblockMaxRows && s.nbox == s.nx * s.ny,
              "nbox", s.nbox, "the columns times the rows, within the tables") ||
      !c.rule(s.nterms >= 1 && s.nterms <= kSblockMaxTerms, "nterms", s.nterms, "1..50") ||
      !c.rule(s.grid_valid == (s.nbox > 0) && (!s.grid_valid || s.box_size > 0.0f), "grid_valid", s.nbox,
              "a grid of boxes of positive size"))
    return;
  const FringeTables& f = s.fringe;
  if (!c.rule(table_count_fits(f.entries, kFringeEntries) && table_count_fits(f.pool_used, kFringePool), "fringe", 0,
              "entries and pool within the tables"))
    return;
  if (!s.built) return;
  for (int l = 1; l <= kSblockLayers; ++l)
    for (int b = 1; b <= s.nbox + 1; ++b) {
      const FringeRange& r = f.range[l][b];
      if (!c.rule(r.first >= 0 && r.count >= 0 && r.first + r.count <= f.entries, "fringe range", l, b,
                  "entries of the fringe table"))
        return;
      for (int k = 0; k < s.nterms; ++k)
        if (!c.rule(table_finite(s.coef[l][b][k]), "coef", l, b, "finite coefficients")) return;
    }
}
