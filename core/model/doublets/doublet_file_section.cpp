// The doublet sections of the solution file and the layout file.
#include <string>

#include "aquifer/zones.h"
#include "command/fortran_format.h"
#include "doublets/doublet_equations.h"
#include "doublets/doublets.h"
#include "framework/section_io.h"
#include "solve/solve.h"

namespace {

// The settings travel first; on reading they are taken through their
// setters, which refuse what the functions cannot use.
bool settings_io(SectionStream& s, int& terms) {
  double tolerance = doublet_tolerance(), far = doublet_far_distance();
  int32_t t = doublet_far_term_count(), min_terms = doublet_min_terms();
  s.r8("tolerance", tolerance);
  s.r8("far", far);
  s.i4("far_terms", t);
  s.i4("min_terms", min_terms);
  terms = t;
  if (!s.reading() || !s.ok()) return s.ok();
  // The far-field term count bounds a transfer of every doublet.
  return t >= 0 && t <= kDoubletFarTerms && min_terms >= 0 && min_terms <= kDoubletFarTerms &&
         doublet_tolerance_set(tolerance) && doublet_far_distance_set(far) && doublet_far_term_count_set(t) &&
         doublet_min_terms_set(min_terms);
}

// One doublet, items 7 to 13; false when a count read does not fit.
bool doublet_io(SectionStream& s, DoubletRecord& r, int terms, int& first_row, int& last_row) {
  for (auto [name, v] : {named("side.k_plus", &r.side.k_plus), named("side.h_plus", &r.side.h_plus),
                         named("side.b_plus", &r.side.b_plus), named("side.k_minus", &r.side.k_minus),
                         named("side.h_minus", &r.side.h_minus), named("side.b_minus", &r.side.b_minus),
                         named("side.c_plus", &r.side.c_plus), named("side.dc", &r.side.dc)})
    s.r8(name, *v);
  s.dpt("z1", r.z1);
  s.dpt("z2", r.z2);
  s.r8("length", r.length);
  s.i4("order", r.order);
  s.i4("overspec", r.overspec);
  s.i4("layer", r.layer);
  // The order bounds the series below.
  if (s.reading() && s.ok() && (r.order < 1 || r.order > kDoubletMaxOrder)) return false;
  for (int k = 0; k < r.order; ++k) {
    s.r8("coef", r.coef[k]);
    s.r8("series_p", r.series_p[k]);
    if (k + 1 < r.order) s.r8("series_q", r.series_q[k]);
  }
  for (int k = 0; k < terms; ++k) s.r8("series_far", r.series_far[k]);
  s.i4("first_row", first_row);
  s.i4("last_row", last_row);
  s.i4("ncp", r.ncp);
  if (s.reading() && s.ok() && (r.ncp < 1 || r.ncp > kDoubletMaxControlPoints)) return false;
  for (int j = 0; j < r.ncp; ++j) s.dpt("control", r.control[j]);
  return true;
}

}  // namespace

void doublet_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  const int layers = aquifer_layer_count();
  int32_t count = doublet_count();
  s.i4("count", count);
  if (!section_count_ok(s, count, kDoubletCapacity, "+++TOO MANY DOUBLETS READ FROM RESTART FILE; ",
                        "THE NUMBER READ IS " + fmt_i(count, 6) + " AND THE MAXIMUM IS " + fmt_i(kDoubletCapacity, 6),
                        kIoRefusedCount))
    return;
  // The per-layer counts follow from the doublets' layers: they are
  // written as counted now (the table's may lag behind entries from the
  // front end), and a read counts them again instead of trusting them.
  for (int l = 1; l <= layers; ++l) {
    int32_t in_layer = 0;
    if (!s.reading())
      for (int n = 1; n <= count; ++n) in_layer += doublet_layer(n) == l ? 1 : 0;
    s.i4("in_layer", in_layer);
  }
  int terms = 0;
  if (!settings_io(s, terms)) {
    if (s.ok()) section_inconsistent(s, "DOUBLET");
    return;
  }
  int group_first = 0, group_last = 0;
  doublet_group_rows(group_first, group_last);
  s.i4("group_first", group_first);
  s.i4("group_last", group_last);
  // The section's spare value also carries the state of the solution saved
  // with the model (solve.h).
  double spare = solve_state_file_word(doublet_spare_setting());
  s.r8("spare", spare);
  if (s.reading()) doublet_restore_begin();

  int points = 0;
  for (int n = 1; n <= count && s.ok(); ++n) {
    static DoubletRecord r;
    int first_row = 0, last_row = 0;
    if (!s.reading()) {
      doublet_record_get(n, r);
      doublet_rows(n, first_row, last_row);
    } else {
      r = DoubletRecord{};
    }
    if (!doublet_io(s, r, terms, first_row, last_row)) {
      section_inconsistent(s, "DOUBLET");
      return;
    }
    points += r.ncp;
    if (!s.reading() || !s.ok()) continue;
    if (!doublet_restore_record(r)) {
      section_inconsistent(s, "DOUBLET");
      return;
    }
    doublet_rows_set(n, first_row, last_row);
  }
  for (int k = 1; k <= points; ++k) {
    double t_plus = 0.0, phi_plus = 0.0, residual = 0.0;
    if (!s.reading()) doublet_cp_values(k, t_plus, phi_plus, residual);
    s.r8("t_plus", t_plus);
    s.r8("phi_plus", phi_plus);
    s.r8("residual", residual);
    if (s.reading() && s.ok()) doublet_cp_values_set(k, t_plus, phi_plus, residual);
  }
  if (!s.reading() || !s.ok()) return;
  doublet_group_rows_set(group_first, group_last);
  if (!solve_state_from_file_word(spare)) doublet_spare_setting_set(spare);
  doublet_count_by_layer();
  for (int n = 1; n <= count; ++n) {
    doublet_tables_for(n);
    doublet_far_series_complete(n, terms);
    // Side properties that have no head (a doublet saved before it was
    // ever prepared holds zeros) are taken from the aquifer just read.
    const DoubletSideProps& p = doublet_side_props(n);
    if (!aquifer_pair_is_sound(p.k_plus, p.h_plus) || !aquifer_pair_is_sound(p.k_minus, p.h_minus))
      doublet_take_side_props(n);
  }
}

void doublet_layout_io(IoMode, int, int&, int) {}
