// Bessel-well entry: the table, its corner and well entry steps, the
// generation of wells from the modes of a confined system, the boundary
// orientation and the reset.
#include <algorithm>
#include <cmath>
#include <string>

#include "aquifer/polygons.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/readers.h"
#include "draw/plot_window.h"
#include "framework/module_loop.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"
#include "solve/solve.h"
#include "warel/bessel_table.h"
#include "warel/bessel_wells.h"
#include "warel/manual_input.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

namespace {

BesselTablesState g_bessel;

constexpr const char* kParameters = "+++ILLEGAL OR MISSING PARAMETERS IN BESSELWELL+++";
constexpr double kFullTurn = 6.282185307179586;  // 2 pi - 0.001

void maximum_wells_message() {
  msg_text(kMsgError, "+++MAXIMUM NUMBER OF BESSEL WELLS, " + fmt_i(kBesselMaxWells, 4) + " EXCEEDED+++");
}

// The winding sum of the closed corner list at z, without corner checks.
double winding(const PointDp* corners, int n, PointDp z) {
  double sum = 0.0;
  for (int k = 0; k < n; ++k) {
    if (corners[k] == corners[k + 1]) continue;
    const PointDp Z = num_line_local(z, corners[k], corners[k + 1]);
    sum += std::arg((Z - 1.0) / (Z + 1.0));
  }
  return sum;
}

// A boundary the Bessel terms can be cut off along: none at all (the well
// has no boundary), or three corners or more that enclose an area.  One
// or two corners, or corners on one line, enclose nothing: the element of
// each side is met again by the side run back along it, and a well on
// that line sits on an element.
bool encloses_area(const PointDp* corners, int n) {
  if (n == 0) return true;
  if (n < 3) return false;
  double twice_area = 0.0, extent = 0.0;
  for (int k = 0; k < n; ++k) {
    const PointDp a = corners[k], b = corners[(k + 1) % n];
    twice_area += a.real() * b.imag() - b.real() * a.imag();
    for (int j = k + 1; j < n; ++j) extent = std::max(extent, std::abs(corners[j] - a));
  }
  // Measured against the boundary's own size, so that the test does not
  // depend on where the boundary lies.
  return std::fabs(twice_area) > 1.0e-10 * extent * extent;
}

// A corner inside the well's disc: the end of an element lies in the
// well, where the element's end logarithms log(-1 - e) and log(1 - e)
// are log 0 and every series of the element is not a number.
bool corner_in_well(const PointDp* corners, int n, PointDp position, double radius) {
  for (int k = 0; k < n; ++k)
    if (std::abs(corners[k] - position) <= radius) return true;
  return false;
}

int buffer_corners(const BesselTablesState& b, PointDp* corners) {
  for (int k = 0; k < b.buffer_count; ++k) corners[k] = PointDp(b.buffer[k].real(), b.buffer[k].imag());
  return b.buffer_count;
}

}  // namespace

BesselTablesState& bessel_tables() {
  par_assert_writable(__func__);
  return g_bessel;
}
const BesselTablesState& bessel_tables_view() { return g_bessel; }

void bessel_corner_add() {
  if (par_write_refused(__func__)) return;
  if (cmd_flags().no_command) return;
  BesselTablesState& b = g_bessel;
  PointSp z;
  cmd_get_position(z, 1);
  if (module_flag_set()) {
    msg_text(kMsgError, kParameters);
    return;
  }
  if (b.buffer_count >= kBesselMaxCorners) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF CORNERS " + fmt_i(kBesselMaxCorners, 4) + " EXCEEDED+++");
    return;
  }
  b.buffer[b.buffer_count++] = z;
}

void bessel_well_add(int layer, int side) {
  if (par_write_refused(__func__)) return;
  if (cmd_flags().no_command) return;
  BesselTablesState& b = g_bessel;
  bool found = false;
  int p = 1;
  PointSp z;
  cmd_next_position(z, p);
  const float q = cmd_next_real(p);
  float radius = plot_window_scaled(0.001f);
  char text[kLabelLength];
  int32_t packed[4] = {};
  if (!cmd_flags().illegal) {
    bool radius_failed = false;
    if (cmd_token_exists(p)) {
      const float r = cmd_token_real(p);
      if (module_flag_set()) {
        cmd_clear_flags();
        radius_failed = true;
      } else {
        radius = r;
        ++p;
      }
    }
    if (cmd_token_exists(p)) cmd_get_label(found, text, packed);
    if (radius_failed && !found) cmd_flags().missing = cmd_flags().illegal = true;
  }
  // A radius not above zero has no disc to carry the well's discharge; a
  // boundary that encloses nothing, or has a corner in the well, has
  // elements whose series are not a number.
  PointDp corners[kBesselMaxCorners + 1];
  const int n = buffer_corners(b, corners);
  if (module_flag_set() || !cmd_positive_parameter(radius) || layer < 1 || layer > kBesselLayers || side < 1 || side > 2 ||
      !encloses_area(corners, n) || corner_in_well(corners, n, PointDp(z.real(), z.imag()), radius)) {
    msg_text(kMsgError, kParameters);
    return;
  }
  if (b.count >= kBesselMaxWells) {
    maximum_wells_message();
    return;
  }
  const int i = ++b.count;
  BesselWell& w = b.well[i];
  w = BesselWell{};
  w.new_boundary = i == b.next_index;
  w.corners = b.buffer_count;
  w.omega = b.omega_input;
  for (int k = 0; k < b.buffer_count; ++k) w.corner[k] = PointDp(b.buffer[k].real(), b.buffer[k].imag());
  solve_mark_changed();
  ++b.side_count[layer][side];
  w.side[layer] = side;
  w.in_layer[layer] = true;
  if (found)
    for (int k = 0; k < 4; ++k) w.label[k] = packed[k];
  w.position = PointDp(z.real(), z.imag());
  w.q = q;
  w.radius = radius;
}

bool bessel_wells_from_modes(bool closed_top, PointDp position, int first, int n, const WellModes& modes,
                             const int* polygon, double radius) {
  BesselTablesState& b = g_bessel;
  const int F = closed_top ? first - 1 : first;
  const int E = first + n - 1;
  if (F < 1 || E > kBesselLayers || n < 1 || n > modes.count) {
    msg_text(kMsgError, kParameters);
    return false;
  }
  // The sides of the stack that get wells: every side of layers F..E but
  // the bottom of the last layer and, with a closed top, the top of the
  // first.
  auto has_wells = [&](int L, int s) { return !((L == E && s == 2) || (closed_top && L == F && s == 1)); };
  auto side_polygon = [&](int L, int s) { return polygon[s == 1 ? L : L + 1]; };
  auto corners_of = [](int p) { return p > 0 ? bn_vertex_count(p) : 0; };
  // All of them fit, or none is made: the table keeps its last whole state.
  int needed = 0, most_corners = 0;
  for (int L = F; L <= E; ++L) {
    for (int s = 1; s <= 2; ++s) {
      if (!has_wells(L, s)) continue;  // (a side without wells may have no polygon entry)
      needed += n;
      most_corners = std::max(most_corners, corners_of(side_polygon(L, s)));
    }
  }
  if (b.count + needed > kBesselMaxWells) {
    maximum_wells_message();
    return false;
  }
  if (most_corners > kBesselMaxCorners) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF CORNERS " + fmt_i(kBesselMaxCorners, 4) + " EXCEEDED+++");
    return false;
  }
  // Every side's polygon a boundary the wells can act in, none with a
  // corner in the well.
  for (int L = F; L <= E; ++L) {
    for (int s = 1; s <= 2; ++s) {
      if (!has_wells(L, s)) continue;
      const int p = side_polygon(L, s);
      const int corners = corners_of(p);
      PointDp c[kBesselMaxCorners + 1];
      for (int k = 0; k < corners; ++k) c[k] = bn_vertex(k + 1, p);
      if (!encloses_area(c, corners) || corner_in_well(c, corners, position, radius)) {
        msg_text(kMsgError, kParameters);
        return false;
      }
    }
  }
  for (int L = F; L <= E; ++L) {
    for (int s = 1; s <= 2; ++s) {
      if (!has_wells(L, s)) continue;
      const int p = side_polygon(L, s);
      const int corners = corners_of(p);
      for (int k = 0; k < n; ++k) {
        const int i = ++b.count;
        BesselWell& w = b.well[i];
        w = BesselWell{};
        w.corners = corners;
        for (int c = 0; c < corners; ++c) w.corner[c] = bn_vertex(c + 1, p);
        w.position = position;
        ++b.side_count[L][s];
        w.side[L] = s;
        w.in_layer[L] = true;
        w.omega = modes.omega[k];
        w.q = static_cast<float>(s == 1 ? modes.top[L - F][k] : modes.bottom[L - F][k]);
        w.radius = static_cast<float>(radius);
      }
    }
  }
  return true;
}

bool bessel_boundary_finish() {
  if (par_write_refused(__func__)) return false;
  BesselTablesState& b = g_bessel;
  PointDp corners[kBesselMaxCorners + 1];
  if (!encloses_area(corners, buffer_corners(b, corners))) {
    msg_text(kMsgError, kParameters);
    b.buffer_count = 0;
    b.boundary_given = false;
    return false;
  }
  bessel_boundary_orient();
  b.next_index = b.count + 1;
  return true;
}

void bessel_boundary_orient() {
  if (par_write_refused(__func__)) return;
  BesselTablesState& b = g_bessel;
  const int n = b.buffer_count;
  if (n < 1) return;
  b.buffer[n] = b.buffer[0];
  if (n < 2) return;
  PointDp corners[kBesselMaxCorners + 1];
  for (int k = 0; k <= n; ++k) corners[k] = PointDp(b.buffer[k].real(), b.buffer[k].imag());
  const PointDp mid = 0.5 * (corners[0] + corners[1]);
  const PointDp offset = 0.001 * PointDp(0.0, 1.0) * (corners[1] - corners[0]);
  const bool left = winding(corners, n, mid + offset) >= kFullTurn;
  const bool right = winding(corners, n, mid - offset) >= kFullTurn;
  if (left || right) return;
  for (int lo = 1, hi = n - 1; lo < hi; ++lo, --hi) std::swap(b.buffer[lo], b.buffer[hi]);
}

void bessel_remove_sent_wells() {
  if (par_write_refused(__func__)) return;
  BesselTablesState& b = g_bessel;
  int kept = 0, removed_before_next = 0;
  for (int i = 1; i <= b.count; ++i) {
    const BesselWell& w = b.well[i];
    if (!w.sent) {
      if (++kept != i) b.well[kept] = w;
      continue;
    }
    for (int l = 1; l <= kBesselLayers; ++l)
      if (w.in_layer[l]) --b.side_count[l][w.side[l]];
    if (i < b.next_index) ++removed_before_next;
  }
  if (kept == b.count) return;
  for (int i = kept + 1; i <= b.count; ++i) b.well[i] = BesselWell{};
  b.count = kept;
  // The manual input's next well still starts the boundary given last.
  if (b.next_index > 0) b.next_index -= removed_before_next;
  warel_systems_forget(true);
  bessel_setup();
  solve_mark_changed();
}

void bessel_module_reset() {
  if (par_write_refused(__func__)) return;
  BesselTablesState& b = g_bessel;
  b.shape = BesselShape{};
  b.tables = bessel_published_tables();
  b.omega_input = 0.0;
  b.next_index = 0;
  b.approx_only = false;
  b.manual_side = 1;
  warel_manual_reset();
}

void bessel_reset() {
  if (par_write_refused(__func__)) return;
  BesselTablesState& b = g_bessel;
  b.count = 0;
  b.element_total = 0;
  b.buffer_count = 0;
  b.boundary_lines = 0;
  b.boundary_given = false;
  b.draw_circles = false;
  b.approx_only = false;
  for (int l = 0; l <= kBesselLayers; ++l) b.side_count[l][0] = b.side_count[l][1] = b.side_count[l][2] = 0;
  for (int i = 0; i <= kBesselMaxWells; ++i) {
    b.well[i].corners = 0;
    for (int l = 0; l <= kBesselLayers; ++l) {
      b.well[i].side[l] = 0;
      b.well[i].in_layer[l] = false;
    }
  }
  b.far_radius = 3.0;
  b.far_terms = 13;
  b.corner_terms = 14;
  b.singular_radius = 0.1;
  b.term_factor = 100;
  b.term_distance = 0.5;
  b.tolerance = 1.0e-10;
  warel_systems_forget(true);
  solve_reset();
}
