// Varel tables: every stored item of the varel family, with its capacity,
// and the accessors through which the family's routines reach them.
//
// Terms:
// - A contour is a polygon of the polygon store placed on one boundary of
//   one layer: the top (1) or bottom (2) of the layer, or for the leaky kind
//   a separating boundary s = 1..5 (between layers s and s + 1).  Contours
//   are numbered 1..contour_total in the order they were opened.
// - A varel is a point of a contour carrying one strength parameter.  Kinds:
//   1 given strength, 2 resistance, 3 multi-resistance, 4 leaky, 5 storage.
//   The points of a contour are its varels in increasing varel number.  A
//   given-strength contour entered with a constant strength has no points:
//   it is a constant entry of its own (jmladconstcont names it).
// - Inside the polygon of contour q the strength is
//     gamma(z) = gamma0 + sum_j a_j |z - z_j| / P,
//   gamma0 the contour strength, a_j the strengths of its points z_j, P the
//   perimeter; outside it is 0.
// - Side s of contour q runs from vertex s to vertex s + 1 of its polygon;
//   a node is a pair (point p, side s) of one contour.  Global numbers:
//     side  m = sumofsides(q - 1) + s
//     point i = sumofpoints(q - 1) + p
//     node  k = node_sum(q - 1) + (p - 1) sides(q) + s.
//
// Where the items live: counts, lists, per-varel and per-contour integers,
// flags, labels, the parameter-estimation points, the storage time series
// and the settings are the core's own (VarelTables); every double and
// complex value per varel, contour, side, node and point lives in the front
// end's varel store and is reached through the accessors below, which call
// the store accessors of the bridge (bridge/varel_store.h) and nothing else.
//
// Capacities are enforced where entries are added (the command module, the
// front-end add routines, the set-up, the solution-file reader); the
// accessors do not check indices.
#pragma once

#include <cstdint>
#include <vector>

#include "bridge/varel_store.h"
#include "command/parallel.h"
#include "command/types.h"
#include "framework/capacities.h"
#include "framework/table_messages.h"
#include "varel/varel_store_series.h"

inline constexpr int kVarelCapacity = 2000;
inline constexpr int kVarelContourCapacity = 300;
inline constexpr int kVarelConstCapacity = 300;
inline constexpr int kVarelPolygonSides = 100;
inline constexpr int kVarelSideCapacity = 4500;
inline constexpr int kVarelNodeCapacity = 45000;
inline constexpr int kVarelPaCapacity = 500;
inline constexpr int kVarelRecordCapacity = 1000;
inline constexpr int kVarelStepCapacity = 75;  // time steps 0..75
inline constexpr int kVarelLayers = kModelMaxLayers;
inline constexpr int kVarelSeparations = kModelMaxBoundaries;
inline constexpr int kVarelFarTermsMax = 50;
// Degree m of the near-field polynomial of the approximate mode: 2..10
// (APTE n stores m = n - 1), so that the summed tables hold every side.
inline constexpr int kVarelApproxDegreeMin = 2;
inline constexpr int kVarelApproxDegreeMax = 10;
inline constexpr int kVarelSumApprox1Capacity = (kVarelApproxDegreeMax + 1) * kVarelSideCapacity;  // 49,500
inline constexpr int kVarelSumApproxCapacity = kVarelApproxDegreeMax * kVarelSideCapacity;         // 45,000
inline constexpr int kVarelSumFarCapacity = kVarelFarTermsMax * kVarelSideCapacity;                // 225,000
inline constexpr int kVarelDrawSwitches = 9;

enum VarelKind : int {
  kVarelGiven = 1,
  kVarelResistance = 2,
  kVarelMultiResistance = 3,
  kVarelLeaky = 4,
  kVarelStorage = 5,
};

// The VARE settings and state words (value after a reset in brackets; the
// program starts with the first value).
struct VarelSettings {
  double tolerance = 1.0e-5;           // RMLT (0.001)
  double far_radius = 1.5;             // FAR (1.5)
  double root_low = 1.0;               // ROOT (1.0)
  double root_high = 5.0;              // ROOT (5.0)
  double node_tolerance = 1.0e-10;     // NODE (1e-5)
  int far_terms = 40;                  // FTER, at most 50 (50)
  int far_zm_terms = 40;               // FZMT (50)
  int max_terms = 500;                 // TERM (500)
  double zm_far_radius = 1.5;          // ZMFA (1.5)
  int contour_far_terms = 40;          // FCTE, at most 50 (40)
  double contour_far_radius = 2.0;     // CFAR (2.0)
  bool approx_mode = true;             // APPR / EXAC (true)
  int approx_degree = 10;              // APTE (10)
  double approx_node_factor = 2.0;     // solution file only (2.0)
  double sbfa_half = 1.0;              // SBFA, half the value (kept)
  bool lkup = false;                   // LKUP (false)
  bool top = true;                     // TOP / BOTT (true)
  bool draw[kVarelDrawSwitches] = {};  // DRAW (kept)
};

// The core's own tables.  Lists per layer and boundary are [layer][b][i]
// (layer 1..6, b 1 top, 2 bottom, i from 1); leaky lists [s][i] (s 1..5).
struct VarelTables {
  int count = 0;         // varels of every kind (constant entries not included)
  int given_total = 0;   // kind 1
  int resist_total = 0;  // kinds 2..5
  int jmlptrs[kVarelLayers + 1][3][kVarelCapacity + 1] = {};
  int given_count[kVarelLayers + 1][3] = {};
  int jmlptrr[kVarelLayers + 1][3][kVarelCapacity + 1] = {};
  int resist_count[kVarelLayers + 1][3] = {};
  int jmlptrmr[kVarelLayers + 1][3][kVarelCapacity + 1] = {};
  int mresist_count[kVarelLayers + 1][3] = {};
  int jmlptrl[kVarelSeparations + 1][kVarelCapacity + 1] = {};
  int leaky_count[kVarelSeparations + 1] = {};
  int const_total = 0;
  int jmlptrsc[kVarelLayers + 1][3][kVarelConstCapacity + 1] = {};
  int const_count[kVarelLayers + 1][3] = {};
  int storage_count[kVarelLayers + 1] = {};
  int storage_list[kVarelLayers + 1][kVarelCapacity + 1] = {};
  int storage_record[kVarelLayers + 1][kVarelCapacity + 1] = {};
  int storage_records = 0;
  int contour_total = 0;

  // Per varel.
  int jmlcont[kVarelCapacity + 1] = {};
  int jmltype[kVarelCapacity + 1] = {};
  bool off_flag[kVarelCapacity + 1] = {};
  bool at_data_flag[kVarelCapacity + 1] = {};
  char label[kVarelCapacity + 1][16] = {};
  int jmlcontrow[kVarelCapacity + 1] = {};
  bool constant_flag[kVarelCapacity + 1] = {};
  int jmladdelcont[kVarelCapacity + 1] = {};  // per global point
  int jmlzmptrptr[kVarelCapacity + 1] = {};

  // Per contour (entry 0 of the running sums is 0).
  int jmlbnptrcont[kVarelContourCapacity + 1] = {};
  int jmlcontlay[kVarelContourCapacity + 1] = {};
  int contour_kind[kVarelContourCapacity + 1] = {};
  int contour_boundary[kVarelContourCapacity + 1] = {};
  int jmladconstcont[kVarelContourCapacity + 1] = {};
  bool extra_term_flag[kVarelContourCapacity + 1] = {};
  int contour_points[kVarelContourCapacity + 1] = {};
  int contour_off_points[kVarelContourCapacity + 1] = {};
  int contour_sides[kVarelContourCapacity + 1] = {};
  int jmlsumofsides[kVarelContourCapacity + 1] = {};
  int jmlsumofpoints[kVarelContourCapacity + 1] = {};
  int node_sum[kVarelContourCapacity + 1] = {};

  // Per node.
  int8_t jmlsplit[kVarelNodeCapacity + 1] = {};
  int8_t jmlrootplus[kVarelNodeCapacity + 1] = {};

  // Constant entries.
  int jmlcontc[kVarelConstCapacity + 1] = {};
  char const_label[kVarelConstCapacity + 1][16] = {};

  // Parameter-estimation points.
  int pa_total = 0;
  int pa_count[kVarelLayers + 1][3] = {};
  PointDp pa_point[kVarelPaCapacity + 1] = {};
  double pa_value[kVarelPaCapacity + 1] = {};
  int pa_layer[kVarelPaCapacity + 1] = {};
  int jmlpacont[kVarelPaCapacity + 1] = {};
  int jmlpaptr[kVarelContourCapacity + 1][kVarelPaCapacity + 1] = {};  // [q][n]
  int contour_pa_count[kVarelContourCapacity + 1] = {};

  // Storage time series [step 0..75][record 1..1000] and the strengths of
  // the current step.
  double storage_yield[kVarelStepCapacity + 1][kVarelRecordCapacity + 1] = {};
  double storage_rate[kVarelStepCapacity + 1][kVarelRecordCapacity + 1] = {};
  double storage_flux[kVarelStepCapacity + 1][kVarelRecordCapacity + 1] = {};
  double storage_head[kVarelStepCapacity + 1][kVarelRecordCapacity + 1] = {};
  double step_point_strength[kVarelRecordCapacity + 1] = {};
  double step_contour_strength[kVarelContourCapacity + 1] = {};

  // Rows of the varel equations in the last assembly (for the file).
  int row_first = 0, row_last = 0, storage_row_first = 0, storage_row_last = 0;

  // Summed side coefficients of the approximate mode.
  PointDp side_approx1_sum[kVarelSumApprox1Capacity + 1] = {};
  PointDp side_approx_sum[kVarelSumApproxCapacity + 1] = {};
  PointDp side_far_sum[kVarelSumFarCapacity + 1] = {};
  double contour_strength_integral[kVarelContourCapacity + 1] = {};
  int side_sum_totals[3] = {};

  VarelSettings settings;
  bool solution_flag = false;
  int current_polygon = 0;
  int last_polygon = 0;
  int node_total = 0;
  int current_layer = 0;
  int layer_count_mark = 0;  // varel count when the layer word was last set
  int layer_const_mark = 0;  // constant entries then
};

// The family's state beside the tables.
struct VarelState {
  // The derived tables describe the entered contours and varels: the last
  // set-up ran to its end after the last change.  Field functions and
  // equations leave the varels out while this is false.
  bool derived_valid = true;
  // The summed side coefficients came from a solution file: the unit
  // coefficients must be rebuilt before the next assembly.
  bool sums_from_file = false;
  // The dilogarithm table waits for its first filling.
  bool dilog_pending = true;
  // Storage varels carry solved strengths: the storage solve has run at a
  // time step above 0 since the last reset or clear.  Set and cleared
  // outside any field evaluation.
  bool storage_started = false;
  // The node total of the contours present was added once (the entry's
  // first-entry step).
  bool node_total_counted = false;
  // PUTA has registered values before (the next PUTA withdraws them).
  bool puta_done = false;
  // Per separating boundary: default thickness and porosity of entries.
  double default_thickness[kVarelSeparations + 1] = {0.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  double default_porosity[kVarelSeparations + 1] = {0.0, 0.3, 0.3, 0.3, 0.3, 0.3};
  bool estimation = false;
  int estimation_layer = 0;
  // After varel_clear_ordinary, while the front end sends its varels: the
  // contours and varels kept (numbered 1..contours and 1..varels by the
  // clear) with the number of the sent ones that stood before each of them,
  // and how many have been sent.  The sent ones take their places around
  // the kept ones, so that the same varels sent in the same order stand
  // under the numbers they had.  Forgotten by the set-up and by every other
  // way of changing the tables.
  struct Kept {
    int contours = 0;
    int varels = 0;
    int contour_before[kVarelContourCapacity + 1] = {};
    int varel_before[kVarelCapacity + 1] = {};
    int sent_contours = 0;
    int sent_varels = 0;
  } kept;
  // Since the front end last sent its polygons again: the contours whose
  // polygon it no longer holds (varel_follow_polygons), which the clear
  // before its varels drops with their varels and estimation points.
  bool polygon_gone[kVarelContourCapacity + 1] = {};
  // The varels of the estimation contours the front end still holds, by
  // their rank among those varels (varel_keep_estimation_varels), for the
  // clear before its varels; while `keep_named` is false it keeps them all.
  bool keep_named = false;
  bool keep_rank[kVarelCapacity + 1] = {};
};

VarelTables& vt();
VarelState& vstate();
inline const VarelSettings& vset() { return vt().settings; }

// The work storage of the approximate mode: unit coefficients per node.
struct VarelWork {
  bool allocated = false;
  std::vector<PointDp> approx1;  // (m + 1) per node
  std::vector<PointDp> approx;   // m per node
  std::vector<PointDp> far;      // n per node
  int approx1_size = 0, approx_size = 0, far_size = 0;
};
VarelWork& vwork();

// ---------------------------------------------------------------------------
// Index routines and block starts.
// ---------------------------------------------------------------------------

inline int varel_side_index(int s, int q) { return (q > 1 ? vt().jmlsumofsides[q - 1] : 0) + s; }
inline int varel_point_index(int p, int q) { return (q > 1 ? vt().jmlsumofpoints[q - 1] : 0) + p; }
inline int varel_node_index(int p, int s, int q) {
  return (q > 1 ? vt().node_sum[q - 1] : 0) + (p - 1) * vt().contour_sides[q] + s;
}
inline int varel_node_far_index(int p, int s, int q) {
  return (varel_node_index(p, s, q) - 1) * vset().far_terms + 1;
}
inline int varel_node_approx_index(int p, int s, int q) {
  return (varel_node_index(p, s, q) - 1) * vset().approx_degree + 1;
}
inline int varel_node_approx1_index(int p, int s, int q) {
  return (varel_node_index(p, s, q) - 1) * (vset().approx_degree + 1) + 1;
}
inline int varel_side_far_index(int s, int q) { return (varel_side_index(s, q) - 1) * vset().far_terms + 1; }
inline int varel_side_approx_index(int s, int q) {
  return (varel_side_index(s, q) - 1) * vset().approx_degree + 1;
}
inline int varel_side_approx1_index(int s, int q) {
  return (varel_side_index(s, q) - 1) * (vset().approx_degree + 1) + 1;
}

// Strength parameters of contour q: 1 for a single point; points + 1 with
// the extra term; points - switched-off points + 1 otherwise.
int varel_unknowns_count(int q);

// ---------------------------------------------------------------------------
// Store accessors: one per item and direction.
// ---------------------------------------------------------------------------

inline double varel_given_strength_get(int v) { return varel_store_get_01(v); }
inline bool varel_given_strength_set(int v, double x) {
  return !par_write_refused(__func__) && varel_store_set_01(v, x) != 0;
}
inline double varel_strength_get(int v) { return varel_store_get_02(v); }
inline bool varel_strength_set(int v, double x) {
  return !par_write_refused(__func__) && varel_store_set_02(v, x) != 0;
}
inline double varel_resistance_get(int v, int k) { return varel_store_get_03_04(v, k); }
inline bool varel_resistance_set(int v, int k, double x) {
  return !par_write_refused(__func__) && varel_store_set_03_04(v, k, x) != 0;
}
inline double varel_mres_extra_get(int v) { return varel_store_get_05(v); }
inline bool varel_mres_extra_set(int v, double x) {
  return !par_write_refused(__func__) && varel_store_set_05(v, x) != 0;
}
inline double varel_head_get(int v, int k) { return varel_store_get_06_07(v, k); }
inline bool varel_head_set(int v, int k, double x) {
  return !par_write_refused(__func__) && varel_store_set_06_07(v, k, x) != 0;
}
inline double varel_head_potential_get(int v, int k) { return varel_store_get_08_09(v, k); }
inline bool varel_head_potential_set(int v, int k, double x) {
  return !par_write_refused(__func__) && varel_store_set_08_09(v, k, x) != 0;
}
inline double varel_thickness_get(int v) { return varel_store_get_10(v); }
inline bool varel_thickness_set(int v, double x) {
  return !par_write_refused(__func__) && varel_store_set_10(v, x) != 0;
}
inline double varel_porosity_get(int v) { return varel_store_get_11(v); }
inline bool varel_porosity_set(int v, double x) {
  return !par_write_refused(__func__) && varel_store_set_11(v, x) != 0;
}
inline PointDp varel_point_get(int v) {
  PointDp z;
  varel_store_get_12(z, v);
  return z;
}
inline bool varel_point_set(int v, PointDp z) { return !par_write_refused(__func__) && varel_store_set_12(v, z) != 0; }
inline PointDp varel_contour_centre_get(int q) {
  PointDp z;
  varel_store_get_13(z, q);
  return z;
}
inline bool varel_contour_centre_set(int q, PointDp z) {
  return !par_write_refused(__func__) && varel_store_set_13(q, z) != 0;
}
inline double varel_contour_strength_get(int q) { return varel_store_get_14(q); }
inline bool varel_contour_strength_set(int q, double x) {
  return !par_write_refused(__func__) && varel_store_set_14(q, x) != 0;
}
inline double varel_const_strength_get(int e) { return varel_store_get_15(e); }
inline bool varel_const_strength_set(int e, double x) {
  return !par_write_refused(__func__) && varel_store_set_15(e, x) != 0;
}
inline PointDp varel_const_point_get(int e) {
  PointDp z;
  varel_store_get_16(z, e);
  return z;
}
inline bool varel_const_point_set(int e, PointDp z) {
  return !par_write_refused(__func__) && varel_store_set_16(e, z) != 0;
}
inline double varel_side_cube_factor_get(int m) { return varel_store_get_17(m); }
inline bool varel_side_cube_factor_set(int m, double x) {
  return !par_write_refused(__func__) && varel_store_set_17(m, x) != 0;
}
inline double varel_node_root_start_get(int k) { return varel_store_get_18(k); }
inline bool varel_node_root_start_set(int k, double x) {
  return !par_write_refused(__func__) && varel_store_set_18(k, x) != 0;
}
inline double varel_node_root_end_get(int k) { return varel_store_get_19(k); }
inline bool varel_node_root_end_set(int k, double x) {
  return !par_write_refused(__func__) && varel_store_set_19(k, x) != 0;
}
inline PointDp varel_node_local_get(int k) {
  PointDp z;
  varel_store_get_20(z, k);
  return z;
}
inline bool varel_node_local_set(int k, PointDp z) {
  return !par_write_refused(__func__) && varel_store_set_20(k, z) != 0;
}
inline bool varel_node_partial_set(int k, double x) {
  return !par_write_refused(__func__) && varel_store_set_21(k, x) != 0;
}
inline double varel_node_cumulative_get(int k) { return varel_store_get_22(k); }
inline bool varel_node_cumulative_set(int k, double x) {
  return !par_write_refused(__func__) && varel_store_set_22(k, x) != 0;
}
inline double varel_node_log_start_get(int k) { return varel_store_get_23(k); }
inline bool varel_node_log_start_set(int k, double x) {
  return !par_write_refused(__func__) && varel_store_set_23(k, x) != 0;
}
inline double varel_node_log_end_get(int k) { return varel_store_get_24(k); }
inline bool varel_node_log_end_set(int k, double x) {
  return !par_write_refused(__func__) && varel_store_set_24(k, x) != 0;
}
inline double varel_node_log_y_get(int k) { return varel_store_get_25(k); }
inline bool varel_node_log_y_set(int k, double x) {
  return !par_write_refused(__func__) && varel_store_set_25(k, x) != 0;
}
inline double varel_point_r_integral_get(int i) { return varel_store_get_26(i); }
inline bool varel_point_r_integral_set(int i, double x) {
  return !par_write_refused(__func__) && varel_store_set_26(i, x) != 0;
}
// The cubic coefficients A3, A2, A1, A0 of a node (series a..d).
inline PointDp varel_node_series_get(int which, int k) {
  PointDp z;
  switch (which) {
    case 0: varel_store_get_29(z, k); break;
    case 1: varel_store_get_30(z, k); break;
    case 2: varel_store_get_31(z, k); break;
    default: varel_store_get_32(z, k); break;
  }
  return z;
}
inline bool varel_node_series_set(int which, int k, PointDp z) {
  switch (which) {
    case 0: return varel_store_set_29(k, z) != 0;
    case 1: return varel_store_set_30(k, z) != 0;
    case 2: return varel_store_set_31(k, z) != 0;
    default: return varel_store_set_32(k, z) != 0;
  }
}
inline PointDp varel_node_coef_get(int j, int k) {
  PointDp z;
  varel_store_get_33(z, j, k);
  return z;
}
inline bool varel_node_coef_set(int j, int k, PointDp z) {
  return !par_write_refused(__func__) && varel_store_set_33(j, k, z) != 0;
}
inline PointDp varel_node_coef_p_get(int j, int k) {
  PointDp z;
  varel_store_get_41(z, j, k);
  return z;
}
inline bool varel_node_coef_p_set(int j, int k, PointDp z) {
  return !par_write_refused(__func__) && varel_store_set_41(j, k, z) != 0;
}
inline PointDp varel_node_coef_q_get(int j, int k) {
  PointDp z;
  varel_store_get_42(z, j, k);
  return z;
}
inline bool varel_node_coef_q_set(int j, int k, PointDp z) {
  return !par_write_refused(__func__) && varel_store_set_42(j, k, z) != 0;
}
inline double varel_contour_area_get(int q) { return varel_store_get_43(q); }
inline bool varel_contour_area_set(int q, double x) {
  return !par_write_refused(__func__) && varel_store_set_43(q, x) != 0;
}
inline PointDp varel_side_centre_local_get(int m) {
  PointDp z;
  varel_store_get_44(z, m);
  return z;
}
inline bool varel_side_centre_local_set(int m, PointDp z) {
  return !par_write_refused(__func__) && varel_store_set_44(m, z) != 0;
}
inline double varel_side_area_partial_get(int m) { return varel_store_get_45(m); }
inline bool varel_side_area_partial_set(int m, double x) {
  return !par_write_refused(__func__) && varel_store_set_45(m, x) != 0;
}
inline double varel_side_square_factor_get(int m) { return varel_store_get_46(m); }
inline bool varel_side_square_factor_set(int m, double x) {
  return !par_write_refused(__func__) && varel_store_set_46(m, x) != 0;
}
inline PointDp varel_side_poly_coef_get(int j, int m) {
  PointDp z;
  varel_store_get_47(z, j, m);
  return z;
}
inline bool varel_side_poly_coef_set(int j, int m, PointDp z) {
  return !par_write_refused(__func__) && varel_store_set_47(j, m, z) != 0;
}
inline PointDp varel_side_far_coef_get(int j, int m) {
  PointDp z;
  varel_store_get_48(z, j, m);
  return z;
}
inline bool varel_side_far_coef_set(int j, int m, PointDp z) {
  return !par_write_refused(__func__) && varel_store_set_48(j, m, z) != 0;
}

// The polynomial sum_{j=1..n} c(k0 + j - 1, r) Z^(j-1) of a row, and the
// derivative d/dZ of sum c(k0 + j - 1, r) Z^(-j).
inline PointDp varel_node_coef_eval(int n, int k0, int r, PointDp Z) {
  PointDp v;
  varel_store_horner_33(v, n, k0, r, Z);
  return v;
}
inline PointDp varel_node_coef_p_eval(int n, int k0, int r, PointDp Z) {
  PointDp v;
  varel_store_horner_41(v, n, k0, r, Z);
  return v;
}
inline PointDp varel_node_coef_q_eval(int n, int k0, int r, PointDp Z) {
  PointDp v;
  varel_store_horner_42(v, n, k0, r, Z);
  return v;
}
inline PointDp varel_side_far_coef_eval(int n, int k0, int r, PointDp Z) {
  PointDp v;
  varel_store_horner_48(v, n, k0, r, Z);
  return v;
}
inline PointDp varel_node_coef_deriv(int n, int k0, int r, PointDp Z) {
  PointDp v;
  varel_store_horner_recip_33(v, n, k0, r, Z);
  return v;
}
inline PointDp varel_side_far_coef_deriv(int n, int k0, int r, PointDp Z) {
  PointDp v;
  varel_store_horner_recip_48(v, n, k0, r, Z);
  return v;
}
