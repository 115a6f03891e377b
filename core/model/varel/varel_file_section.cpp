// The varel section of the solution file: every varel table that defines
// the model, the VARE settings, the solved strengths, the summed series of
// the approximate mode and the storage time series, item by item through
// the record layer, one routine for both directions.
//
// Reading fills an image of the section; only a section that passed every
// check (counts within their tables, every index inside the table it
// names) replaces the tables, and the set-up then rebuilds the derived
// tables from it.  An aborted read leaves the varels as they were.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/table_check.h"
#include "command/table_pages.h"
#include "command/work_storage.h"
#include "framework/core_state.h"
#include "framework/section_io.h"
#include "numeric/numeric.h"
#include "varel/varel.h"
#include "varel/varel_internal.h"

namespace {

constexpr int kNV = kVarelCapacity, kNC = kVarelContourCapacity, kNK = kVarelConstCapacity;
constexpr int kNP = kVarelPaCapacity, kNR = kVarelRecordCapacity, kNT = kVarelStepCapacity;

// The section's items as the file holds them (indices from 1).
struct VarelFileState {
  int nv = 0, nk = 0, nc = 0;
  int contour_sides[kNC + 1] = {};
  int given_total = 0, resist_total = 0;
  int given_count[kVarelLayers + 1][3] = {}, const_count[kVarelLayers + 1][3] = {};
  int resist_count[kVarelLayers + 1][3] = {}, mresist_count[kVarelLayers + 1][3] = {};
  int leaky_count[kVarelSeparations + 1] = {};
  int jmlptrs[kVarelLayers + 1][3][kNV + 1] = {}, jmlptrr[kVarelLayers + 1][3][kNV + 1] = {};
  int jmlptrmr[kVarelLayers + 1][3][kNV + 1] = {}, jmlptrsc[kVarelLayers + 1][3][kNK + 1] = {};
  int jmlptrl[kVarelSeparations + 1][kNV + 1] = {};
  double settings6[6] = {};  // tolerance, far radius, contour far radius, ZMFA, root low, root high
  double given_strength[kNV + 1] = {}, strength[kNV + 1] = {};
  int jmlsumofsides[kNC + 1] = {};
  double const_strength[kNK + 1] = {}, contour_strength[kNC + 1] = {};
  PointDp point[kNV + 1] = {}, const_point[kNK + 1] = {}, centre[kNC + 1] = {};
  double resistance[3][kNV + 1] = {};
  bool at_data[kNV + 1] = {};
  double mres_extra[kNV + 1] = {};
  double head[3][kNV + 1] = {}, head_potential[3][kNV + 1] = {};
  double thickness[kNV + 1] = {}, porosity[kNV + 1] = {};
  bool solution_flag = false;
  char label[kNV + 1][16] = {}, const_label[kNK + 1][16] = {};
  int jmlcont[kNV + 1] = {}, jmlcontlay[kNC + 1] = {}, jmlbnptrcont[kNC + 1] = {};
  int rows[4] = {};
  int jmlcontrow[kNV + 1] = {}, jmlcontc[kNK + 1] = {}, jmladconstcont[kNC + 1] = {};
  double node_tolerance = 0.0;
  int far_terms = 0, far_zm_terms = 0, contour_far_terms = 0, max_terms = 0;
  bool lkup = false, top = true;
  bool draw[8] = {};
  int approx_degree = 0;
  double approx_node_factor = 0.0;
  bool approx_mode = true;
  int jmltype[kNV + 1] = {};
  bool off_flag[kNV + 1] = {};
  int contour_off_points[kNC + 1] = {};
  int np = 0;
  bool extra_term_flag[kNC + 1] = {};
  PointDp pa_point[kNP + 1] = {};
  double pa_value[kNP + 1] = {};
  int pa_layer[kNP + 1] = {}, jmlpacont[kNP + 1] = {};
  int contour_pa_count[kNC + 1] = {};
  int jmlpaptr[kNC + 1][kNP + 1] = {};
  int totals[3] = {};
  double strength_integral[kNC + 1] = {};
  int contour_kind[kNC + 1] = {}, contour_boundary[kNC + 1] = {};
  int work_sizes[3] = {};
  int nr = 0;
  int storage_count[kVarelLayers + 1] = {};
  double step_point_strength[kNR + 1] = {}, step_contour_strength[kNC + 1] = {};
  int storage_rows[2] = {};
  double yield[kNR + 1][kNT + 1] = {}, rate[kNR + 1][kNT + 1] = {}, flux[kNR + 1][kNT + 1] = {},
         head_steps[kNR + 1][kNT + 1] = {};
  int storage_list[kVarelLayers + 1][kNR + 1] = {}, storage_record[kVarelLayers + 1][kNR + 1] = {};
};

// The summed coefficients of the sides, as many as the totals say: beside
// the image, which holds plain values only (an image to write lives on
// pages of its own, command/table_pages.h).
struct VarelFileSums {
  std::vector<PointDp> approx1_sum, approx_sum, far_sum;
};

// The tables and the store into the image (writing).
void image_of_tables(VarelFileState& f, VarelFileSums& sums) {
  const VarelTables& t = vt();
  const VarelSettings& set = t.settings;
  f.nv = t.count;
  f.nk = t.const_total;
  f.nc = t.contour_total;
  for (int q = 1; q <= f.nc; ++q) {
    f.contour_sides[q] = t.contour_sides[q];
    f.jmlsumofsides[q] = t.jmlsumofsides[q];
    f.contour_strength[q] = varel_contour_strength_get(q);
    f.centre[q] = varel_contour_centre_get(q);
    f.jmlcontlay[q] = t.jmlcontlay[q];
    f.jmlbnptrcont[q] = t.jmlbnptrcont[q];
    f.jmladconstcont[q] = t.jmladconstcont[q];
    f.contour_off_points[q] = t.contour_off_points[q];
    f.extra_term_flag[q] = t.extra_term_flag[q];
    f.contour_pa_count[q] = t.contour_pa_count[q];
    for (int n = 1; n <= t.contour_pa_count[q]; ++n) f.jmlpaptr[q][n] = t.jmlpaptr[q][n];
    f.strength_integral[q] = t.contour_strength_integral[q];
    f.contour_kind[q] = t.contour_kind[q];
    f.contour_boundary[q] = t.contour_boundary[q];
    f.step_contour_strength[q] = t.step_contour_strength[q];
  }
  f.given_total = t.given_total;
  f.resist_total = t.resist_total;
  std::memcpy(f.given_count, t.given_count, sizeof f.given_count);
  std::memcpy(f.const_count, t.const_count, sizeof f.const_count);
  std::memcpy(f.resist_count, t.resist_count, sizeof f.resist_count);
  std::memcpy(f.mresist_count, t.mresist_count, sizeof f.mresist_count);
  std::memcpy(f.leaky_count, t.leaky_count, sizeof f.leaky_count);
  // The lists up to their counts (the section moves no more of them).
  const auto counted = [](int* to, const int* from, int count) { std::copy_n(from, std::max(count, 0) + 1, to); };
  for (int l = 1; l <= kVarelLayers; ++l)
    for (int b = 1; b <= 2; ++b) {
      counted(f.jmlptrs[l][b], t.jmlptrs[l][b], std::min(t.given_count[l][b], kNV));
      counted(f.jmlptrr[l][b], t.jmlptrr[l][b], std::min(t.resist_count[l][b], kNV));
      counted(f.jmlptrmr[l][b], t.jmlptrmr[l][b], std::min(t.mresist_count[l][b], kNV));
      counted(f.jmlptrsc[l][b], t.jmlptrsc[l][b], std::min(t.const_count[l][b], kNK));
    }
  for (int s = 1; s <= kVarelSeparations; ++s) counted(f.jmlptrl[s], t.jmlptrl[s], std::min(t.leaky_count[s], kNV));
  const double six[6] = {set.tolerance, set.far_radius, set.contour_far_radius,
                         set.zm_far_radius, set.root_low, set.root_high};
  std::memcpy(f.settings6, six, sizeof six);
  for (int v = 1; v <= f.nv; ++v) {
    f.given_strength[v] = varel_given_strength_get(v);
    f.strength[v] = varel_strength_get(v);
    f.point[v] = varel_point_get(v);
    for (int k = 1; k <= 2; ++k) {
      f.resistance[k][v] = varel_resistance_get(v, k);
      f.head[k][v] = varel_head_get(v, k);
      f.head_potential[k][v] = varel_head_potential_get(v, k);
    }
    f.at_data[v] = t.at_data_flag[v];
    f.mres_extra[v] = varel_mres_extra_get(v);
    f.thickness[v] = varel_thickness_get(v);
    f.porosity[v] = varel_porosity_get(v);
    std::memcpy(f.label[v], t.label[v], 16);
    f.jmlcont[v] = t.jmlcont[v];
    f.jmlcontrow[v] = t.jmlcontrow[v];
    f.jmltype[v] = t.jmltype[v];
    f.off_flag[v] = t.off_flag[v];
  }
  for (int e = 1; e <= f.nk; ++e) {
    f.const_strength[e] = varel_const_strength_get(e);
    f.const_point[e] = varel_const_point_get(e);
    std::memcpy(f.const_label[e], t.const_label[e], 16);
    f.jmlcontc[e] = t.jmlcontc[e];
  }
  f.solution_flag = t.solution_flag;
  f.rows[0] = t.row_first;
  f.rows[1] = t.row_last;
  f.node_tolerance = set.node_tolerance;
  f.far_terms = set.far_terms;
  f.far_zm_terms = set.far_zm_terms;
  f.contour_far_terms = set.contour_far_terms;
  f.max_terms = set.max_terms;
  f.lkup = set.lkup;
  f.top = set.top;
  for (int i = 0; i < 8; ++i) f.draw[i] = set.draw[i];
  f.approx_degree = set.approx_degree;
  f.approx_node_factor = set.approx_node_factor;
  f.approx_mode = set.approx_mode;
  f.np = t.pa_total;
  for (int i = 1; i <= f.np; ++i) {
    f.pa_point[i] = t.pa_point[i];
    f.pa_value[i] = t.pa_value[i];
    f.pa_layer[i] = t.pa_layer[i];
    f.jmlpacont[i] = t.jmlpacont[i];
  }
  std::memcpy(f.totals, t.side_sum_totals, sizeof f.totals);
  sums.approx1_sum.assign(t.side_approx1_sum + 1, t.side_approx1_sum + 1 + std::max(0, f.totals[0]));
  sums.approx_sum.assign(t.side_approx_sum + 1, t.side_approx_sum + 1 + std::max(0, f.totals[1]));
  sums.far_sum.assign(t.side_far_sum + 1, t.side_far_sum + 1 + std::max(0, f.totals[2]));
  f.work_sizes[0] = vwork().approx1_size;
  f.work_sizes[1] = vwork().approx_size;
  f.work_sizes[2] = vwork().far_size;
  f.nr = t.storage_records;
  for (int l = 1; l <= kVarelLayers; ++l) {
    f.storage_count[l] = t.storage_count[l];
    for (int i = 1; i <= f.nr; ++i) {
      f.storage_list[l][i] = t.storage_list[l][i];
      f.storage_record[l][i] = t.storage_record[l][i];
    }
  }
  for (int r = 1; r <= f.nr; ++r) {
    f.step_point_strength[r] = t.step_point_strength[r];
    for (int i = 0; i <= kNT; ++i) {
      f.yield[r][i] = t.storage_yield[i][r];
      f.rate[r][i] = t.storage_rate[i][r];
      f.flux[r][i] = t.storage_flux[i][r];
      f.head_steps[r][i] = t.storage_head[i][r];
    }
  }
  f.storage_rows[0] = t.storage_row_first;
  f.storage_rows[1] = t.storage_row_last;
}

// Whether the image's derived tables (the running sums of the sides and,
// in the approximate mode, the totals of the summed coefficients) are
// those of its contours: the set-up ran after the last contour was opened.
// A model saved while a contour opened since waited for the set-up holds
// the sums of the contours before it (and none for the new one).
// Without varels the set-up makes no summed coefficients, and a model that
// never had one holds no running sums either: zeros are then current.
bool derived_sums_current(const VarelFileState& f) {
  const auto never_set_up = [&](long long derived) { return f.nv == 0 && derived == 0; };
  long long running = 0;
  for (int q = 1; q <= f.nc; ++q) {
    running += f.contour_sides[q];
    if (f.jmlsumofsides[q] != running && !never_set_up(f.jmlsumofsides[q])) return false;
  }
  return !f.approx_mode || never_set_up(f.totals[0] | f.totals[1] | f.totals[2]) ||
         (f.totals[0] == (f.approx_degree + 1) * running && f.totals[1] == f.approx_degree * running &&
          f.totals[2] == f.far_terms * running);
}

// Every index of the image inside the table it names, every count within
// its capacity and its place (checked before anything is replaced): the
// rules of varel_tables.h.  With `awaiting_set_up` the derived tables may
// also be those of an earlier set-up (derived_sums_current false): the
// tables are then taken without them, and *awaiting_set_up says so.
bool image_consistent(const VarelFileState& f, int layers, TableCheck& c, bool* awaiting_set_up = nullptr) {
  auto in = [](long long v, long long lo, long long hi) { return v >= lo && v <= hi; };
  if (!c.rule(in(f.nv, 0, kNV) && in(f.nk, 0, kNK) && in(f.nc, 0, kNC) && in(f.np, 0, kNP), "count", f.nv,
              "the varels, constant entries, contours and points within their tables"))
    return false;
  static const char* const kListNames[4] = {"jmlptrs", "jmlptrr", "jmlptrmr", "jmlptrsc"};
  long long listed = 0, constants = 0;
  for (int l = 1; l <= layers; ++l)
    for (int b = 1; b <= 2; ++b) {
      const int counts[4] = {f.given_count[l][b], f.resist_count[l][b], f.mresist_count[l][b], f.const_count[l][b]};
      const int(*lists[4])[3][kNV + 1] = {&f.jmlptrs[l], &f.jmlptrr[l], &f.jmlptrmr[l], nullptr};
      for (int k = 0; k < 3; ++k) {
        if (!c.rule(in(counts[k], 0, kNV), kListNames[k], l, b, "a count within the table")) return false;
        for (int i = 1; i <= counts[k]; ++i)
          if (!c.rule(in((*lists[k])[b][i], 1, f.nv), kListNames[k], l, i, "a stored varel")) return false;
        listed += counts[k];
      }
      if (!c.rule(in(counts[3], 0, kNK), kListNames[3], l, b, "a count within the table")) return false;
      for (int i = 1; i <= counts[3]; ++i)
        if (!c.rule(in(f.jmlptrsc[l][b][i], 1, f.nk), kListNames[3], l, i, "a stored constant entry")) return false;
      constants += counts[3];
    }
  for (int s = 1; s <= layers - 1; ++s) {
    if (!c.rule(in(f.leaky_count[s], 0, kNV), "leaky_count", s, "a count within the table")) return false;
    for (int i = 1; i <= f.leaky_count[s]; ++i)
      if (!c.rule(in(f.jmlptrl[s][i], 1, f.nv), "jmlptrl", s, i, "a stored varel")) return false;
    listed += f.leaky_count[s];
  }
  if (!c.rule(in(f.nr, 0, kNR), "storage records", f.nr, "within the table")) return false;
  for (int l = 1; l <= layers; ++l) {
    if (!c.rule(in(f.storage_count[l], 0, f.nr), "storage_count", l, "a count within the records")) return false;
    for (int i = 1; i <= f.storage_count[l]; ++i)
      if (!c.rule(in(f.storage_list[l][i], 1, f.nv) && in(f.storage_record[l][i], 1, f.nr), "storage_list", l, i,
                  "a stored varel and record"))
        return false;
    listed += f.storage_count[l];
  }
  if (!c.rule(listed == f.nv && constants == f.nk, "count", f.nv, "the lists sum to the varels and constant entries") ||
      !c.rule(in(f.given_total, 0, f.nv) && in(f.resist_total, 0, f.nv) && f.given_total + f.resist_total == f.nv,
              "given_total", f.given_total, "the kinds' totals sum to the varels"))
    return false;
  for (int v = 1; v <= f.nv; ++v)
    if (!c.rule(in(f.jmlcont[v], 1, f.nc) && in(f.jmltype[v], 1, 5), "jmlcont", v, "a stored contour and a kind 1..5"))
      return false;
  // The running side counts and the side sums are made by the set-up of
  // the varels; contours that hold no varel yet were never set up and carry
  // neither.
  const bool earlier_set_up = awaiting_set_up != nullptr && !derived_sums_current(f);
  if (awaiting_set_up != nullptr) *awaiting_set_up = earlier_set_up;
  const auto never_set_up = [&](long long derived) { return earlier_set_up || (f.nv == 0 && derived == 0); };
  long long running = 0;
  for (int q = 1; q <= f.nc; ++q) {
    running += f.contour_sides[q];
    if (!c.rule(f.jmlsumofsides[q] == running || never_set_up(f.jmlsumofsides[q]), "jmlsumofsides", q,
                "the running sum of the contours' sides") ||
        !c.rule(in(f.jmlbnptrcont[q], 1, bn_polygon_count()) && bn_vertex_count(f.jmlbnptrcont[q]) == f.contour_sides[q],
                "jmlbnptrcont", q, "a stored polygon of the contour's sides") ||
        !c.rule(in(f.jmlcontlay[q], 1, layers) && in(f.jmladconstcont[q], 0, f.nk) &&
                    in(f.contour_pa_count[q], 0, f.np),
                "jmlcontlay", q, "a layer, a constant entry and points of the tables"))
      return false;
    for (int n = 1; n <= f.contour_pa_count[q]; ++n)
      if (!c.rule(in(f.jmlpaptr[q][n], 1, f.np), "jmlpaptr", q, n, "a stored estimation point")) return false;
  }
  for (int e = 1; e <= f.nk; ++e)
    if (!c.rule(in(f.jmlcontc[e], 1, f.nc), "jmlcontc", e, "a stored contour")) return false;
  for (int i = 1; i <= f.np; ++i)
    if (!c.rule(in(f.pa_layer[i], 1, layers) && in(f.jmlpacont[i], 1, f.nc), "pa_layer", i,
                "a layer in use and a stored contour"))
      return false;
  if (!c.rule(in(f.far_terms, 3, kVarelFarTermsMax) && in(f.contour_far_terms, 0, kVarelFarTermsMax) &&
                  in(f.far_zm_terms, 1, 10 * kVarelFarTermsMax) && in(f.max_terms, 1, kDilogTerms),
              "far_terms", f.far_terms, "term counts within the tables"))
    return false;
  if (f.approx_mode) {
    if (!c.rule(in(f.approx_degree, kVarelApproxDegreeMin, kVarelApproxDegreeMax), "approx_degree", f.approx_degree,
                "2..10"))
      return false;
    const long long sides = running;
    if (!c.rule(never_set_up(f.totals[0] | f.totals[1] | f.totals[2]) ||
                    (f.totals[0] == (f.approx_degree + 1) * sides && f.totals[1] == f.approx_degree * sides &&
                     f.totals[2] == f.far_terms * sides),
                "side_sum_totals", 0, "the summed coefficients of the sides"))
      return false;
    for (int q = 1; q <= f.nc; ++q)
      if (!c.rule(in(f.contour_kind[q], -1, 5) && in(f.contour_boundary[q], 0, kVarelSeparations) &&
                      (f.contour_kind[q] != kVarelLeaky || f.contour_boundary[q] <= layers),
                  "contour_kind", q, "a kind and a boundary of the tables, a leaky one under a layer in use"))
        return false;
  }
  return true;
}

// The image into the tables and the store (a read that passed its checks).
void tables_of_image(const VarelFileState& f, const VarelFileSums& sums, int layers) {
  VarelTables& t = vt();
  VarelSettings& set = t.settings;
  varel_clear();
  // The file holds the parameter-estimation points with their layers, not
  // the entry's counts of them per layer and boundary: the counts of the
  // model the file replaces go with it.
  for (int l = 1; l <= kVarelLayers; ++l) t.pa_count[l][1] = t.pa_count[l][2] = 0;
  t.count = f.nv;
  t.const_total = f.nk;
  t.contour_total = f.nc;
  t.given_total = f.given_total;
  t.resist_total = f.resist_total;
  for (int l = 1; l <= layers; ++l)
    for (int b = 1; b <= 2; ++b) {
      t.given_count[l][b] = f.given_count[l][b];
      t.const_count[l][b] = f.const_count[l][b];
      t.resist_count[l][b] = f.resist_count[l][b];
      t.mresist_count[l][b] = f.mresist_count[l][b];
    }
  for (int s = 1; s <= layers - 1; ++s) t.leaky_count[s] = f.leaky_count[s];
  std::memcpy(t.jmlptrs, f.jmlptrs, sizeof t.jmlptrs);
  std::memcpy(t.jmlptrr, f.jmlptrr, sizeof t.jmlptrr);
  std::memcpy(t.jmlptrmr, f.jmlptrmr, sizeof t.jmlptrmr);
  std::memcpy(t.jmlptrsc, f.jmlptrsc, sizeof t.jmlptrsc);
  std::memcpy(t.jmlptrl, f.jmlptrl, sizeof t.jmlptrl);
  set.tolerance = f.settings6[0];
  set.far_radius = f.settings6[1];
  set.contour_far_radius = f.settings6[2];
  set.zm_far_radius = f.settings6[3];
  set.root_low = f.settings6[4];
  set.root_high = f.settings6[5];
  // The running sums of the sides as the set-up makes them (a file saved
  // before the set-up of its last contours holds earlier ones).
  int running = 0;
  for (int q = 1; q <= f.nc; ++q) {
    t.contour_sides[q] = f.contour_sides[q];
    running += f.contour_sides[q];
    t.jmlsumofsides[q] = running;
    varel_contour_strength_set(q, f.contour_strength[q]);
    varel_contour_centre_set(q, f.centre[q]);
    t.jmlcontlay[q] = f.jmlcontlay[q];
    t.jmlbnptrcont[q] = f.jmlbnptrcont[q];
    t.jmladconstcont[q] = f.jmladconstcont[q];
    t.contour_off_points[q] = f.contour_off_points[q];
    t.extra_term_flag[q] = f.extra_term_flag[q];
    t.contour_pa_count[q] = f.contour_pa_count[q];
    for (int n = 1; n <= f.contour_pa_count[q]; ++n) t.jmlpaptr[q][n] = f.jmlpaptr[q][n];
    t.step_contour_strength[q] = f.step_contour_strength[q];
    if (f.approx_mode) {
      t.contour_strength_integral[q] = f.strength_integral[q];
      t.contour_kind[q] = f.contour_kind[q];
      t.contour_boundary[q] = f.contour_boundary[q];
    } else {
      // The file carries no kind of the contour: it reads as into a fresh
      // program, where the last model's kind would not outlive it.
      t.contour_kind[q] = 0;
      t.contour_boundary[q] = 0;
    }
  }
  for (int v = 1; v <= f.nv; ++v) {
    varel_given_strength_set(v, f.given_strength[v]);
    varel_strength_set(v, f.strength[v]);
    varel_point_set(v, f.point[v]);
    for (int k = 1; k <= 2; ++k) {
      varel_resistance_set(v, k, f.resistance[k][v]);
      varel_head_set(v, k, f.head[k][v]);
      varel_head_potential_set(v, k, f.head_potential[k][v]);
    }
    t.at_data_flag[v] = f.at_data[v];
    varel_mres_extra_set(v, f.mres_extra[v]);
    varel_thickness_set(v, f.thickness[v]);
    varel_porosity_set(v, f.porosity[v]);
    std::memcpy(t.label[v], f.label[v], 16);
    t.jmlcont[v] = f.jmlcont[v];
    t.jmlcontrow[v] = f.jmlcontrow[v];
    t.jmltype[v] = f.jmltype[v];
    t.off_flag[v] = f.off_flag[v];
  }
  for (int e = 1; e <= f.nk; ++e) {
    varel_const_strength_set(e, f.const_strength[e]);
    varel_const_point_set(e, f.const_point[e]);
    std::memcpy(t.const_label[e], f.const_label[e], 16);
    t.jmlcontc[e] = f.jmlcontc[e];
  }
  t.solution_flag = f.solution_flag;
  t.row_first = f.rows[0];
  t.row_last = f.rows[1];
  set.node_tolerance = f.node_tolerance;
  set.far_terms = f.far_terms;
  set.far_zm_terms = f.far_zm_terms;
  set.contour_far_terms = f.contour_far_terms;
  set.max_terms = f.max_terms;
  set.lkup = f.lkup;
  set.top = f.top;
  for (int i = 0; i < 8; ++i) set.draw[i] = f.draw[i];
  set.approx_degree = f.approx_degree;
  set.approx_node_factor = f.approx_node_factor;
  set.approx_mode = f.approx_mode;
  t.pa_total = f.np;
  for (int i = 1; i <= f.np; ++i) {
    t.pa_point[i] = f.pa_point[i];
    t.pa_value[i] = f.pa_value[i];
    t.pa_layer[i] = f.pa_layer[i];
    t.jmlpacont[i] = f.jmlpacont[i];
  }
  if (f.approx_mode) {
    std::memcpy(t.side_sum_totals, f.totals, sizeof f.totals);
    std::copy(sums.approx1_sum.begin(), sums.approx1_sum.end(), t.side_approx1_sum + 1);
    std::copy(sums.approx_sum.begin(), sums.approx_sum.end(), t.side_approx_sum + 1);
    std::copy(sums.far_sum.begin(), sums.far_sum.end(), t.side_far_sum + 1);
    // The unit coefficients are not in the file: the sizes stand for them
    // until the next set-up fills them.
    varel_work_release();
    vwork().approx1_size = f.work_sizes[0];
    vwork().approx_size = f.work_sizes[1];
    vwork().far_size = f.work_sizes[2];
    vstate().sums_from_file = true;
  }
  t.storage_records = f.nr;
  for (int l = 1; l <= layers; ++l) {
    t.storage_count[l] = f.storage_count[l];
    for (int i = 1; i <= f.nr; ++i) {
      t.storage_list[l][i] = f.storage_list[l][i];
      t.storage_record[l][i] = f.storage_record[l][i];
    }
  }
  for (int r = 1; r <= f.nr; ++r) {
    t.step_point_strength[r] = f.step_point_strength[r];
    for (int i = 0; i <= kNT; ++i) {
      t.storage_yield[i][r] = f.yield[r][i];
      t.storage_rate[i][r] = f.rate[r][i];
      t.storage_flux[i][r] = f.flux[r][i];
      t.storage_head[i][r] = f.head_steps[r][i];
    }
  }
  t.storage_row_first = f.storage_rows[0];
  t.storage_row_last = f.storage_rows[1];
  vstate().derived_valid = false;
}

bool failure(SectionStream& s, const std::string& first, const std::string& second) {
  msg_put(1, first);
  msg_put(2, second);
  msg_write(kMsgError, 2);
  s.error = kIoRefused;
  return false;
}

// Moves the items in the file's order with the checks between them; false
// when a check failed (the message written, error -2).
bool transfer(SectionStream& s, VarelFileState& f, VarelFileSums& sums, int layers, int boundaries, int steps) {
  s.i4("nv", f.nv);
  s.i4("nk", f.nk);
  if (!section_count_ok_std(s, f.nv, kNV, "+++NUMBER OF MLAREA-ELEMENTS READ FROM RESTART FILE IS ", 5, kIoRefused))
    return false;
  s.i4("nc", f.nc);
  if (!section_count_ok_std(s, f.nc, kNC, "+++NUMBER OF MLAREA-POLYGONS READ FROM RESTART FILE IS ", 5, kIoRefused))
    return false;
  s.i4s("contour_sides", &f.contour_sides[1], f.nc);
  if (!section_count_ok_std(s, f.nk, kNK, "+++NUMBER OF CONSTANT MLAREA-ELEMENTS READ FROM RESTART FILE IS ", 5, kIoRefused))
    return false;
  s.i4("given_total", f.given_total);
  s.i4("resist_total", f.resist_total);
  s.i4("nk", f.nk);  // item 7 repeats item 2; the second value counts
  if (!section_count_ok_std(s, f.nk, kNK, "+++NUMBER OF CONSTANT MLAREA-ELEMENTS READ FROM RESTART FILE IS ", 5, kIoRefused))
    return false;
  for (int l = 1; l <= layers; ++l)
    for (int b = 1; b <= 2; ++b) {
      s.i4("given_count", f.given_count[l][b]);
      s.i4("const_count", f.const_count[l][b]);
      s.i4("resist_count", f.resist_count[l][b]);
      s.i4("mresist_count", f.mresist_count[l][b]);
    }
  for (int sb = 1; sb <= boundaries; ++sb) s.i4("leaky_count", f.leaky_count[sb]);
  // Every list count bounds a transfer into its list.
  if (s.reading() && s.ok()) {
    for (int l = 1; l <= layers; ++l)
      for (int b = 1; b <= 2; ++b)
        if (f.given_count[l][b] < 0 || f.given_count[l][b] > kNV || f.resist_count[l][b] < 0 ||
            f.resist_count[l][b] > kNV || f.mresist_count[l][b] < 0 || f.mresist_count[l][b] > kNV ||
            f.const_count[l][b] < 0 || f.const_count[l][b] > kNK) {
          section_inconsistent(s, "VAREL");
          return false;
        }
    for (int sb = 1; sb <= boundaries; ++sb)
      if (f.leaky_count[sb] < 0 || f.leaky_count[sb] > kNV) {
        section_inconsistent(s, "VAREL");
        return false;
      }
  }
  for (int b = 1; b <= 2; ++b)
    for (int l = 1; l <= layers; ++l) s.i4s("jmlptrs", &f.jmlptrs[l][b][1], f.given_count[l][b]);
  for (int b = 1; b <= 2; ++b)
    for (int l = 1; l <= layers; ++l) s.i4s("jmlptrr", &f.jmlptrr[l][b][1], f.resist_count[l][b]);
  for (int b = 1; b <= 2; ++b)
    for (int l = 1; l <= layers; ++l) s.i4s("jmlptrmr", &f.jmlptrmr[l][b][1], f.mresist_count[l][b]);
  for (int b = 1; b <= 2; ++b)
    for (int l = 1; l <= layers; ++l) s.i4s("jmlptrsc", &f.jmlptrsc[l][b][1], f.const_count[l][b]);
  for (int sb = 1; sb <= boundaries; ++sb) s.i4s("jmlptrl", &f.jmlptrl[sb][1], f.leaky_count[sb]);
  for (double& v : f.settings6) s.r8("settings6", v);
  s.r8s("given_strength", &f.given_strength[1], f.nv);
  s.r8s("strength", &f.strength[1], f.nv);
  s.i4s("jmlsumofsides", &f.jmlsumofsides[1], f.nc);
  s.r8s("const_strength", &f.const_strength[1], f.nk);
  s.r8s("contour_strength", &f.contour_strength[1], f.nc);
  s.dpts("point", &f.point[1], f.nv);
  s.dpts("const_point", &f.const_point[1], f.nk);
  s.dpts("centre", &f.centre[1], f.nc);
  for (int k = 1; k <= 2; ++k) s.r8s("resistance", &f.resistance[k][1], f.nv);
  s.l4s("at_data", &f.at_data[1], f.nv);
  s.r8s("mres_extra", &f.mres_extra[1], f.nv);
  for (int k = 1; k <= 2; ++k) s.r8s("head", &f.head[k][1], f.nv);
  for (int k = 1; k <= 2; ++k) s.r8s("head_potential", &f.head_potential[k][1], f.nv);
  s.r8s("thickness", &f.thickness[1], f.nv);
  s.r8s("porosity", &f.porosity[1], f.nv);
  s.l4("solution_flag", f.solution_flag);
  for (int v = 1; v <= f.nv; ++v) s.label("label", f.label[v]);
  for (int e = 1; e <= f.nk; ++e) s.label("const_label", f.const_label[e]);
  s.i4s("jmlcont", &f.jmlcont[1], f.nv);
  // The layers of the contours (one per contour).
  s.i4s("jmlcontlay", &f.jmlcontlay[1], f.nc);
  s.i4s("jmlbnptrcont", &f.jmlbnptrcont[1], f.nc);
  s.i4s("rows", f.rows, 4);
  s.i4s("jmlcontrow", &f.jmlcontrow[1], f.nv);
  s.i4s("jmlcontc", &f.jmlcontc[1], f.nk);
  s.i4s("jmladconstcont", &f.jmladconstcont[1], f.nc);
  if (s.reading() && s.ok()) {
    for (int q = 1; q <= f.nc; ++q)
      if (f.contour_sides[q] > kVarelPolygonSides)
        return failure(s, "+++THE NUMBER OF SIDES READ FROM THE RESTART FILE FOR POLYGON NR " + fmt_i(q, 6),
                       "IS LARGER THAN THE MAXIMUM OF " + fmt_i(kVarelPolygonSides, 6) + " IN MLAREA; I/O ABORTED+++");
    const int sides = f.nc >= 1 ? f.jmlsumofsides[f.nc] : 0;
    if (sides > kVarelSideCapacity)
      return failure(s, "+++THE TOTAL NUMBER OF SIDES READ FROM THE RESTART FILE IS " + fmt_i(sides, 8),
                     "   AND IS LARGER THAN THE MAXIMUM OF " + fmt_i(kVarelSideCapacity, 8) + "I/O ABORTED+++");
  }
  s.r8("node_tolerance", f.node_tolerance);
  s.i4("far_terms", f.far_terms);
  s.i4("far_zm_terms", f.far_zm_terms);
  s.i4("contour_far_terms", f.contour_far_terms);
  if (s.reading() && s.ok()) {
    if (f.far_terms > kVarelFarTermsMax)
      return failure(s, "+++THE NUMBER OF FAR-FIELD TERMS READ IS LARGER THAN THE    MAXIMUM OF",
                     "   " + fmt_i(kVarelFarTermsMax, 6) + " IO ABORTED+++");
    if (f.contour_far_terms > kVarelFarTermsMax)
      return failure(s, "+++THE NUMBER OF FAR-FIELD TERMS FOR THE CONSTANT COMPONENT READ IS ",
                     "   LARGER THAN THE MAXIMUM OF " + fmt_i(kVarelFarTermsMax, 6) + " IO ABORTED+++");
  }
  s.i4("max_terms", f.max_terms);
  s.l4("lkup", f.lkup);
  s.l4("top", f.top);
  for (bool& d : f.draw) s.l4("draw", d);
  s.i4("approx_degree", f.approx_degree);
  s.r8("approx_node_factor", f.approx_node_factor);
  s.l4("approx_mode", f.approx_mode);
  s.i4s("jmltype", &f.jmltype[1], f.nv);
  s.l4s("off_flag", &f.off_flag[1], f.nv);
  s.i4s("contour_off_points", &f.contour_off_points[1], f.nc);
  s.i4("np", f.np);
  if (!section_count_ok(s, f.np, kNP, "+++NUMBER OF PARAMETER ESTIMATION POINTS READ FROM RESTART FILE IS " + fmt_i(f.np, 5),
                        "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (" + fmt_i(kNP, 5) + "); I/O ABORTED+++", kIoRefused))
    return false;
  s.l4s("extra_term_flag", &f.extra_term_flag[1], f.nc);
  s.dpts("pa_point", &f.pa_point[1], f.np);
  s.r8s("pa_value", &f.pa_value[1], f.np);
  s.i4s("pa_layer", &f.pa_layer[1], f.np);
  s.i4s("jmlpacont", &f.jmlpacont[1], f.np);
  s.i4s("contour_pa_count", &f.contour_pa_count[1], f.nc);
  for (int q = 1; q <= f.nc; ++q) {
    if (s.reading() && s.ok() && (f.contour_pa_count[q] < 0 || f.contour_pa_count[q] > f.np)) {
      section_inconsistent(s, "VAREL");
      return false;
    }
    s.i4s("jmlpaptr", &f.jmlpaptr[q][1], f.contour_pa_count[q]);
  }
  if (f.approx_mode) {
    s.i4s("totals", f.totals, 3);
    const int capacities[3] = {kVarelSumApprox1Capacity, kVarelSumApproxCapacity, kVarelSumFarCapacity};
    for (int i = 0; i < 3; ++i)
      if (s.reading() && s.ok() && (f.totals[i] < 0 || f.totals[i] > capacities[i])) {
        section_inconsistent(s, "VAREL");
        return false;
      }
    if (s.reading()) {
      sums.approx1_sum.assign(static_cast<std::size_t>(std::max(0, f.totals[0])), PointDp());
      sums.approx_sum.assign(static_cast<std::size_t>(std::max(0, f.totals[1])), PointDp());
      sums.far_sum.assign(static_cast<std::size_t>(std::max(0, f.totals[2])), PointDp());
    }
    s.dpts("approx1_sum", sums.approx1_sum.data(), f.totals[0]);
    s.dpts("approx_sum", sums.approx_sum.data(), f.totals[1]);
    s.dpts("far_sum", sums.far_sum.data(), f.totals[2]);
    s.r8s("strength_integral", &f.strength_integral[1], f.nc);
    s.i4s("contour_kind", &f.contour_kind[1], f.nc);
    s.i4s("contour_boundary", &f.contour_boundary[1], f.nc);
    s.i4s("work_sizes", f.work_sizes, 3);
  }
  s.i4("nr", f.nr);
  if (!section_count_ok(s, f.nr, kNR, "+++NUMBER OF STORAGE RECORDS READ FROM RESTART FILE IS " + fmt_i(f.nr, 5),
                        "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (" + fmt_i(kNR, 5) + "); I/O ABORTED+++", kIoRefused))
    return false;
  s.i4s("storage_count", &f.storage_count[1], layers);
  s.r8s("step_point_strength", &f.step_point_strength[1], f.nr);
  s.r8s("step_contour_strength", &f.step_contour_strength[1], f.nc);
  s.i4s("storage_rows", f.storage_rows, 2);
  // The time steps of the series: the number of steps in force, which the
  // file's head carries; the series hold 75 steps.
  if (s.reading() && s.ok() && (steps < 0 || steps > kNT) && f.nr > 0) {
    section_inconsistent(s, "VAREL");
    return false;
  }
  const int runs = std::min(std::max(steps, 0), kNT) + 1;
  for (int r = 1; r <= f.nr; ++r) {
    s.r8s("yield", f.yield[r], runs);
    s.r8s("rate", f.rate[r], runs);
    s.r8s("flux", f.flux[r], runs);
    s.r8s("head_steps", f.head_steps[r], runs);
  }
  for (int l = 1; l <= layers; ++l) {
    s.i4s("storage_list", &f.storage_list[l][1], f.nr);
    s.i4s("storage_record", &f.storage_record[l][1], f.nr);
  }
  return s.ok();
}

void node_limit_after_read() {
  msg_put(1, "+++THE SUM OF THE PRODUCTS OF MLAREA ELEMENTS AND THE NUMBER 'OF POLYGONS");
  msg_put(2, "READ FROM THE RESTART FILE IS EXCEEDS THE MAXIMUM ");
  msg_put(3, "THE I/O PROCESS HAS BEEN ABORTED+++");
  msg_write(kMsgError, 3);
}

}  // namespace

void varel_restart_transfer(IoMode mode, int unit, int& error, double* dwork, int, int32_t*, int32_t*, int32_t*,
                            int32_t*) {
  SectionStream s{mode, unit, error};
  const int layers = aquifer_layer_count(), boundaries = aquifer_boundary_count();
  const int steps = time_get_step_count();
  // The image is large and fresh for every transfer: for a read on the
  // heap with the values its declaration gives, for a write on zero pages
  // of its own, which the tables fill as far as they hold anything.
  std::optional<TablePages<VarelFileState>> written;
  std::unique_ptr<VarelFileState> read;
  if (s.reading())
    read = std::make_unique<VarelFileState>();
  else
    written.emplace();
  VarelFileState* const image = s.reading() ? read.get() : &**written;
  VarelFileSums sums;
  if (!s.reading()) image_of_tables(*image, sums);
  if (layers < 1 || layers > kVarelLayers) {
    if (s.reading()) section_inconsistent(s, "VAREL");
    return;
  }
  if (!transfer(s, *image, sums, layers, boundaries, steps) || !s.reading()) return;
  TableCheck check;
  bool awaiting_set_up = false;
  if (!image_consistent(*image, layers, check, &awaiting_set_up)) {
    section_inconsistent(s, "VAREL");
    return;
  }
  tables_of_image(*image, sums, layers);
  // Storage strengths exist once the file's run has passed step 0.
  vstate().storage_started = time_get_step() > 0 && image->nr > 0;
  if (image->nv > 0 || image->nk > 0) {
    VarelSolver solver;
    solver.matrix = dwork;
    solver.matrix_size = kDoubleWorkLength;
    bool skip = true;
    if (varel_allocate(solver, skip) == -2) node_limit_after_read();
  } else {
    vstate().derived_valid = true;
  }
  if (awaiting_set_up) {
    // Saved while contours opened since the last set-up waited for it: the
    // tables of the entry are made for the contours read, and the varels
    // stay out of the field until the next solve sets them up whole, as in
    // the run that saved them (the file's summed coefficients are those of
    // the earlier contours).
    vstate().derived_valid = false;
    vstate().sums_from_file = false;
  }
  // The entry goes on where the file's model left it: points go to the
  // last contour, and the node count is that of the contours read.
  VarelTables& t = vt();
  t.current_polygon = t.contour_total > 0 ? t.jmlbnptrcont[t.contour_total] : 0;
  t.last_polygon = 0;
  t.node_total = t.contour_total > 0 ? t.node_sum[t.contour_total] : 0;
  vstate().node_total_counted = true;
}

void varel_layout_io(IoMode, int, int&, int) {}

void varel_tables_check(TableCheck& check) {
  const VarelTables& t = vt();
  // The derived tables (the running sums, the summed coefficients) are
  // those of the entered varels once the set-up ran after the last change.
  if (t.count + t.const_total + t.contour_total == 0 || !vstate().derived_valid) return;
  static std::unique_ptr<VarelFileState> image = std::make_unique<VarelFileState>();
  VarelFileSums sums;
  image_of_tables(*image, sums);
  // Every layer's lists: a reset of the aquifer may leave varels in layers
  // above those in use.
  image_consistent(*image, kVarelLayers, check);
}

void varel_restart_io(IoMode mode, int unit, int& error) {
  CoreWork& w = core_work();
  const int quarter = kIntWorkLength / 4;
  varel_restart_transfer(mode, unit, error, w.dwork, kMaxEquations, w.iwork, w.iwork + quarter, w.iwork + 2 * quarter,
                         w.iwork + 3 * quarter);
}
