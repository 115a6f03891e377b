// The wells in the superblock boxes.
//
// A steady well of discharge Q has the potential Q s ln((z - zw)/rw),
// s = 1/(2 pi): a point sink of strength s at zw with the constant
// -s ln(rw).  A far well adds Q times that sink's series to the box.
#include <cmath>
#include <string>
#include <vector>

#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/table_pages.h"
#include "framework/family.h"
#include "framework/point_sink_expansion.h"
#include "solve/element_boxes.h"
#include "solve/superblock.h"
#include "wells/wells.h"

namespace {

constexpr double kInverseTwoPi = 0.15915494309189535;
constexpr double kPi = 3.14159265358979323846;

struct WellBoxTables {
  NearBoxTables near;
  // Entries of the transient wells of the layer being assigned.
  bool transient[kWellCapacity + 1] = {};
};

WellBoxTables g_boxes;

void mark_transient(int layer, bool on) {
  for (int i = 1; i <= well_count_transient(layer); ++i) g_boxes.transient[well_list_transient(i, layer)] = on;
}

void overflow(int box) {
  msg_text(kMsgError, "+++THE NUMBER OF WELLS IN BOX NR " + fmt_i(box, 4) + " EXCEEDS THE MAXIMUM" + "OF " +
                          fmt_i(kBoxNearCapacity, 4) + "+++");
}

// The series of well k of unit discharge about the box centre.
void unit_series(int k, bool infinity, PointSp centre, double scale, int terms, PointDp* work) {
  const PointDp s(kInverseTwoPi, 0.0);
  const PointDp constant = -s * std::log(PointDp(well_radius(k), 0.0));
  const PointSp zw = well_z(k);
  const PointDp zc(centre.real(), centre.imag()), zs(zw.real(), zw.imag());
  if (infinity)
    sblock_far_expansion_point(terms, s, constant, zc, zs, work, scale);
  else
    sblock_local_expansion_point(terms, s, constant, zc, zs, work, scale);
}

// Adds the far well k, times its discharge, to the box's series.
void add_far_well(int k, bool infinity, PointSp centre, double scale, int terms, PointDp* work, PointDp* c) {
  unit_series(k, infinity, centre, scale, terms, work);
  const double q = well_discharge(k);
  for (int j = 0; j < terms; ++j) c[j] += work[j] * q;
}

// Sums `term` over the wells listed near the box in the layer.
// Each term is rounded to single precision and added in double precision,
// as the direct sums add them (large terms of both signs would round a
// single-precision partial sum differently in each box).
template <typename Term>
PointDp near_sum(int box, int layer, Term term) {
  const int*first = nullptr;
  const int n = near_box_range(g_boxes.near, box, layer, box > sblock_box_count(), first);
  PointDp sum{};
  for (int i = 0; i < n; ++i) sum += point_dp(well_discharge(first[i]) * term(first[i]));
  return sum;
}

}  // namespace

void well_box_assign(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                     PointDp* work, PointDp* coefficients, int& error) {
  near_box_start(g_boxes.near, box, layer);
  const int count = well_count();
  if (count == 0) return;
  const bool infinity = box > sblock_box_count();
  const double scale = infinity ? far_scale : local_scale;
  mark_transient(layer, true);
  for (int k = 1; k <= count; ++k) {
    if (well_layer(k) != layer || g_boxes.transient[k]) continue;
    if (sblock_point_is_far(box, well_z(k), well_sbfar(), well_radius(k))) {
      add_far_well(k, infinity, centre, scale, terms, work, coefficients);
    } else if (!near_box_add(g_boxes.near, box, layer, infinity, k)) {
      overflow(box);
      error = -1;
      break;
    }
  }
  mark_transient(layer, false);
}

void well_box_fringe(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                     PointDp* work) {
  const int count = well_count();
  if (count == 0 || terms <= 0) return;
  const bool infinity = box > sblock_box_count();
  const double scale = infinity ? far_scale : local_scale;
  // The wells the series does not hold: those listed near the box and the
  // transient ones.
  std::vector<bool> exact;
  near_box_marks(g_boxes.near, box, layer, count, exact);
  for (int i = 1; i <= well_count_transient(layer); ++i) {
    const int k = well_list_transient(i, layer);
    if (k >= 1 && k <= count) exact[static_cast<size_t>(k)] = true;
  }
  // Upper bank minus lower bank of the unit stream function: 2 pi s.
  const double jump = 2.0 * static_cast<double>(kWellStrengthScale) * kPi;
  for (int k = 1; k <= count; ++k) {
    if (well_layer(k) != layer || exact[static_cast<size_t>(k)]) continue;
    const PointSp zw = well_z(k);
    const double d = std::sqrt(std::norm(PointDp(zw.real(), zw.imag()) - PointDp(centre.real(), centre.imag())));
    if (!sblock_fringe_wants(box, d, d)) continue;
    unit_series(k, infinity, centre, scale, terms, work);
    sblock_fringe_add(kWellFamily, k, 0, well_discharge(k), jump, d, d, work);
  }
}

PointSp well_fringe_omega(int k, int, PointSp z) { return well_omega_unit(z, k); }

PointSp well_fringe_discharge(int k, int, PointSp z) { return well_discharge_unit(z, well_z(k), well_radius(k)); }

PointDp well_omega_box(int box, int layer, PointDp at) {
  const PointSp z = point_sp(at);
  return near_sum(box, layer, [z](int k) { return well_omega_unit(z, k); }) + point_dp(well_omega_transient(layer, z));
}

PointDp well_discharge_box(int box, int layer, PointDp at) {
  const PointSp z = point_sp(at);
  return near_sum(box, layer, [z](int k) { return well_discharge_unit(z, well_z(k), well_radius(k)); }) +
         point_dp(well_discharge_transient(layer, z));
}

void well_box_tables_get(NearBoxTables& tables) { table_copy(tables, g_boxes.near); }

bool well_box_tables_set(const NearBoxTables& tables) {
  if (par_write_refused(__func__)) return false;
  return near_box_tables_take(g_boxes.near, tables, well_count(), well_layer,
                              "+++THE SUPERBLOCK LISTS OF THE WELLS ON FILE DO NOT FIT THE WELLS+++");
}

void well_box_tables_clear() {
  if (par_write_refused(__func__)) return;
  g_boxes = WellBoxTables{};
}
