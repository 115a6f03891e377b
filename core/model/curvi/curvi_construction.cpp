// Construction of curvilinear strings, their data points and control
// points.
#include "curvi/curvi_construction.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "command/fortran_format.h"
#include "command/messages.h"
#include "curvi/curvi_elements.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_tables.h"
#include "curvi/strings.h"
#include "numeric/numeric.h"

namespace {

constexpr const char* kAborted = "INPUT OF THIS CURVILINEAR ELEMENT IS ABORTED";

int last_string() { return curvi_get_string_count(); }

bool aborted() {
  msg_text(kMsgError, kAborted);
  return false;
}

// The tip cubics A0 (free end), A1, A2 (joint value and slope) and their
// derivatives at chi.
double tip_cubic(int form, double chi) { return num_horner_r8(4, curvi_tip_near(form), chi); }
double tip_cubic_dx(int form, double chi) {
  const double* p = curvi_tip_near(form);
  return p[1] + 2.0 * p[2] * chi + 3.0 * p[3] * chi * chi;
}

// The tip coordinate of the projection of z onto tip element q, in [0, 1].
double tip_projection(PointDp z, int q) {
  PointDp a = curvi_get_node_z(q), b = curvi_get_node_z(q + 1);
  if (curvi_get_element_prev(q) != 0) std::swap(a, b);
  const PointDp d = b - a;
  return std::clamp(((z - a) * std::conj(d)).real() / std::norm(d), 0.0, 1.0);
}

double elements_before(int s, int e) {
  double sum = 0.0;
  for (int i = curvi_get_string_first_element(s); i < e; ++i) sum += curvi_get_element_arclength(i);
  return sum;
}

}  // namespace

namespace {

void refuse_geometry(const std::string& what, const std::string& why) {
  msg_put(1, what);
  msg_put(2, why);
  msg_write(kMsgError, 2);
}

}  // namespace

// A left-discharge string prescribes the discharge through its left bank,
// so its strength grows linearly with arc length from an open end.  A tip
// element's strength is sqrt(chi) times its cubic, and with no free-end
// unknown on a one-sided string it starts as chi^(3/2): the left discharge
// cannot be met next to the free end.  Two tips give a singular system
// (the string's discharge unknown would ride on the second tip); one tip
// beside regular elements misses the left discharge at its own control
// points by up to a quarter, where regular elements meet it within a few
// thousandths.  A resistance or multi-resistance string prescribes its
// inflow per unit area, the slope of its strength, which on such a tip
// starts as chi^(1/2): next to the free end the inflow falls to zero
// whatever the heads, and with more control points than unknowns the fit
// misses the condition there by more than the mean inflow on every pass.
//
// The total discharge of a string (kinds 5 to 10) rides on its first
// element, or on the second when the first is a tip: a point sink at the
// element's start node with the element's start basis.  A tip has no such
// basis, so a string whose first element is a tip needs a regular element
// after it; on a tip the discharge would sit as a point sink in the
// string's middle node.
//
// A tip element's strength vanishes at its free end as the square root of
// the distance from it: the string's start node when no element ends
// there, else the tip's end node.  Only at an open end of the string is
// that node free.  Elsewhere it joins another element whose strength there
// the tip does not take up: the strength breaks off at the node, a point
// sink that no condition holds (a head string given 35 m met 10 to 65 m at
// its control points, a closed one 27 to 43 m).
bool curvi_kind_fits_geometry(int g, int kind) {
  if (g < 1 || g > string_get_count()) return true;
  const int first = string_get_node_first(g), segments = string_get_segment_count(g);
  const bool open = string_get_open(g);
  for (int i = 1; i <= segments; ++i) {
    if (!string_get_node_kind(first + i - 1) || (open && (i == 1 || i == segments))) continue;
    refuse_geometry("+++A TIP MUST LIE AT AN OPEN END OF ITS STRING, WHERE ITS STRENGTH VANISHES:",
                    "SEGMENT" + fmt_i(i, 4) + " IS JOINED TO THE STRING AT BOTH ENDS; USE A CU SEGMENT+++");
    return false;
  }
  bool any_tip = false;
  for (int i = 1; i <= segments; ++i) any_tip = any_tip || string_get_node_kind(first + i - 1);
  if (kind == kCurviLeftDischarge && any_tip) {
    refuse_geometry("+++A LEFT DISCHARGE CANNOT BE SPECIFIED ALONG TIP ELEMENTS:",
                    "THE LEFT DISCHARGE CANNOT BE MET NEXT TO A TIP; USE CU SEGMENTS+++");
    return false;
  }
  if ((kind == kCurviResistance || kind == kCurviMultiResistance) && any_tip) {
    refuse_geometry("+++A RESISTANCE CANNOT BE SPECIFIED ALONG TIP ELEMENTS:",
                    "THE INFLOW CANNOT BE MET NEXT TO A TIP; USE CU SEGMENTS+++");
    return false;
  }
  const bool discharge_on_tip = string_get_node_kind(first) && (segments < 2 || string_get_node_kind(first + 1));
  if (kind >= kCurviQDrain && discharge_on_tip) {
    refuse_geometry("+++THE DISCHARGE OF THE STRING CANNOT BE CARRIED BY A TIP ELEMENT:",
                    "A TIP AT THE START OF THE STRING MUST BE FOLLOWED BY A CU SEGMENT+++");
    return false;
  }
  return true;
}

bool curvi_new_string(int g, int kind, int layer, double discharge) {
  const int n = last_string() + 1;
  if (g < 1 || g > string_get_count() || string_get_segment_count(g) < 1) return aborted();
  const int first = n == 1 ? 1 : curvi_get_string_first_element(n - 1) + curvi_get_string_node_count(n - 1);
  // Every node of the string must have its place: refused before any table
  // changes, with the limit it met.
  if (n > kCurviMaxStrings || first + string_get_segment_count(g) > kCurviMaxNodes) {
    msg_text(kMsgError, kCurviAllocMessage);
    msg_text(kMsgError, n > kCurviMaxStrings
                            ? "+++THE LIMIT OF " + fmt_i(kCurviMaxStrings, 4) + " CURVILINEAR STRINGS IS REACHED+++"
                            : "+++THE LIMIT OF " + fmt_i(kCurviMaxNodes, 4) +
                                  " NODES OF ALL CURVILINEAR STRINGS IS REACHED+++");
    return aborted();
  }
  if (kind < 1 || kind > kCurviKinds || layer < 1 || layer > kCurviLayers) return aborted();
  curvi_set_string_count(n);
  const int slot = curvi_get_layer_kind_count(layer, kind) + 1;
  curvi_set_layer_kind_count(layer, kind, slot);
  curvi_set_layer_kind_strings(slot, layer, kind, n);
  curvi_set_string_geometry(n, g);
  curvi_set_string_sink_type(n, kind);
  curvi_set_string_layer(n, layer);
  curvi_set_string_open_flag(n, string_get_open(g));
  curvi_set_string_discharge(n, discharge);
  curvi_set_string_key(n, string_get_key(g));
  curvi_set_string_flag(n, 1, kind == kCurviLeaky || kind == kCurviImpermeable);
  curvi_set_string_flag(n, 2, kind >= kCurviQDrain);
  curvi_set_string_node_count(n, 0);
  curvi_set_string_element_count(n, 0);
  curvi_set_string_first_element(n, first);
  curvi_set_string_real_param_ptr(n, curvi_get_real_param_total() + 1);
  curvi_set_string_complex_param_ptr(n, curvi_get_complex_param_total() + 1);
  curvi_set_string_sd_count(n, 0);
  curvi_set_string_first_sd(n, n == 1 ? 1 : curvi_get_string_first_sd(n - 1) + curvi_get_string_sd_count(n - 1));
  curvi_set_string_cp_count(n, 0);
  curvi_set_string_first_cp(n, n == 1 ? 1 : curvi_get_string_first_cp(n - 1) + curvi_get_string_cp_count(n - 1));
  curvi_set_string_q_unknown(n, false);
  curvi_set_string_q_element(n, first);
  return true;
}

int curvi_dof_in_range(int dof) {
  if (dof < 0) return 0;
  if (dof <= kCurviMaxDof) return dof;
  msg_text(kMsgError, "DEGREE OF FREEDOM FOR THIS ELEMENT IS SET TO THE MAXIMUM," + fmt_i(kCurviMaxDof, 4));
  return kCurviMaxDof;
}

bool curvi_build_elements(int dof, double overspec) {
  dof = curvi_dof_in_range(dof);
  const int s = last_string();
  const int g = curvi_get_string_geometry(s);
  const int f = curvi_get_string_first_element(s);
  const bool open = curvi_get_string_open_flag(s);
  for (int i = 1; i <= string_get_segment_count(g); ++i) {
    const int node = string_get_node_first(g) + i - 1;
    const int e = f + curvi_get_string_element_count(s);
    curvi_set_element_prev(e, curvi_get_string_node_count(s) > 0 ? e - 1 : 0);
    curvi_set_element_prev(e + 1, e);
    curvi_set_element_next(e, e);
    curvi_set_element_next(e + 1, 0);
    if (!open) {
      curvi_set_element_prev(f, e);
      curvi_set_element_next(e + 1, f);
    }
    curvi_set_element_string(e, s);
    curvi_set_element_straight(e, string_get_node_flag(node));
    if (curvi_get_string_node_count(s) == 0) {
      curvi_set_node_z(e, string_get_node_z(node));
      curvi_set_string_node_count(s, 1);
    }
    curvi_set_arc_point(e, string_get_node_z2(node));
    curvi_set_string_element_count(s, curvi_get_string_element_count(s) + 1);
    const PointDp z2 = string_get_node_z(node + 1);
    curvi_set_node_z(e + 1, z2);
    curvi_set_string_node_count(s, curvi_get_string_node_count(s) + 1);
    if (string_get_node_kind(node))
      curvi_tip_geometry(e);
    else
      curvi_element_geometry(e);
    curvi_set_element_dof(e, dof);
    curvi_set_element_overspec(e, overspec);
    curvi_set_element_arclength(
        e, curvi_get_element_straight(e) ? std::abs(z2 - curvi_get_node_z(e)) : curvi_arc_walk(e, z2));
  }
  return true;
}

double curvi_arc_walk(int e, PointDp t) {
  PointDp a = curvi_get_node_z(e);
  if (curvi_get_element_straight(e) || curvi_get_element_tip(e)) return std::abs(t - a);
  double walked = 0.0;
  PointDp r(-0.99, 0.0);
  double R = -0.99;
  PointDp p = curvi_point_at_zeta(r, e);
  while (std::abs(t - a) > std::abs(p - a)) {
    walked += std::abs(p - a);
    a = p;
    if (R >= 1.0) return walked;
    R += 0.01;
    r = PointDp(R, 0.0);
    p = curvi_point_at_zeta(r, e);
  }
  return walked + std::abs(t - a);
}

bool curvi_element_input(int k, int dof, double overspec) {
  const int s = last_string();
  if (k < 1 || k > curvi_get_string_element_count(s)) {
    msg_text(kMsgError, "ELEMENT NUMBER OUT OF RANGE; INPUT OF THE CURVILINEAR ELEMENT IS ABORTED");
    return false;
  }
  const int e = curvi_get_string_first_element(s) + k - 1;
  curvi_set_element_dof(e, curvi_dof_in_range(dof));
  curvi_set_element_overspec(e, overspec);
  return true;
}

bool curvi_string_setup() {
  const int s = last_string();
  const int f = curvi_get_string_first_element(s);
  const int m = curvi_get_string_element_count(s);
  const int kind = curvi_get_string_sink_type(s);
  const bool open = curvi_get_string_open_flag(s);
  for (int e = f; e < f + m; ++e) {
    int dof = curvi_get_element_dof(e);
    const bool ok = curvi_get_element_tip(e) ? curvi_tip_coefficients(e, dof) : curvi_coefficients(e, dof);
    if (!ok) return aborted();
  }
  const bool one_sided = kind == kCurviLeftDischarge || kind == kCurviResistance || kind == kCurviMultiResistance;
  const int nodes = curvi_get_string_node_count(s);
  for (int j = 1; j <= nodes; ++j) {
    const int n = f + j - 1;
    bool u1 = true, u2 = true;
    if (kind == kCurviGiven) {
      u1 = u2 = false;
    } else if (j == 1 && open) {
      u1 = false;
      u2 = !(curvi_get_element_tip(n) && one_sided);
    } else if (j == 1) {
      u1 = !(kind == kCurviDrain || kind == kCurviQDrain || kind == kCurviHead || one_sided);
      u2 = true;
    } else if (j == nodes && !open) {
      u1 = u2 = false;
    } else if (j == nodes) {
      u1 = false;
      u2 = !(curvi_get_element_tip(n - 1) && one_sided);
    }
    curvi_set_node_unknown(1, n, u1);
    curvi_set_node_unknown(2, n, u2);
    curvi_set_node_strength(1, n, 0.0);
    curvi_set_node_strength(2, n, 0.0);
    for (int o = 1; o <= kCurviMaxDof; ++o) curvi_set_strength_table(o, n, 0.0);
  }
  curvi_set_string_q_unknown(s, curvi_get_string_flag(s, 2) && kind != kCurviGiven && kind != kCurviQDrain);
  curvi_set_string_q_element(s, curvi_get_element_tip(f) ? f + 1 : f);
  return true;
}

void curvi_project_point(int s, PointDp& t, int& element, double& arclength) {
  const int f = curvi_get_string_first_element(s);
  const int m = curvi_get_string_element_count(s);
  PointDp best{};
  int b = f;
  double best_distance = 0.0;
  for (int e = f; e < f + m; ++e) {
    const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
    const double L = curvi_get_chord_length(e);
    const PointDp Z = num_line_local(t, z1, z2);
    const bool tip = curvi_get_element_tip(e);
    double X = std::clamp(tip ? Z.real() : curvi_zeta(Z, e).real(), -1.0, 1.0);
    if (std::abs(t - z1) <= 1.0e-3 * L) X = -1.0;
    if (std::abs(t - z2) <= 1.0e-3 * L) X = 1.0;
    PointDp x(X, 0.0);
    const PointDp c = tip ? num_line_global(x, z1, z2) : curvi_point_at_zeta(x, e);
    const double d = std::abs(t - c);
    if (e == f || d < best_distance) {
      best = c;
      b = e;
      best_distance = d;
    }
  }
  if (std::abs(t - curvi_get_node_z(b + 1)) <= 1.0e-3 * curvi_get_chord_length(b) && b < f + m - 1) {
    best = curvi_get_node_z(b + 1);
    ++b;
  }
  t = best;
  element = b;
  arclength = elements_before(s, b) + curvi_arc_walk(b, t);
}

bool curvi_add_boundary_condition(PointDp& z, double r1, double r2, double width, double porosity,
                                  double transmissivity, double discharge, double head, double sep_head) {
  const int s = last_string();
  const int count = curvi_get_string_sd_count(s) + 1;
  const int sd = curvi_get_string_first_sd(s) + count - 1;
  int element = 0;
  double arclength = 0.0;
  curvi_project_point(s, z, element, arclength);
  if (!curvi_set_sd_z(sd, z)) return aborted();
  curvi_set_string_sd_count(s, count);
  curvi_set_sd_element(sd, element);
  curvi_set_sd_arclength(sd, arclength);
  curvi_set_sd_resistance(sd, 1, r1);
  curvi_set_sd_resistance(sd, 2, r2);
  curvi_set_sd_width(sd, width);
  curvi_set_sd_porosity(sd, porosity);
  curvi_set_sd_transmissivity(sd, transmissivity);
  curvi_set_sd_discharge(sd, discharge);
  curvi_set_sd_head(sd, head);
  curvi_set_sd_separating_head(sd, sep_head);
  if (count > 1 && curvi_get_sd_arclength(sd - 1) >= arclength) {
    msg_put(1, "+++CURVILINEAR ELEMENT BOUNDARY CONDITION, " + fmt_i(count, 4) + ", IS IGNORED;");
    msg_put(2, "   THIS BOUNDARY CONDITION IS CLOSER TO THE START' OF THE STRING");
    msg_put(3, "   THAN A PREVIOUS BOUNDARY CONDITION FOR THIS STRING+++");
    msg_write(kMsgError, 3);
    curvi_set_string_sd_count(s, count - 1);
  }
  return true;
}

void curvi_drop_last_string() {
  const int s = last_string();
  if (s <= 0) {
    curvi_set_string_count(0);
    return;
  }
  curvi_set_real_param_total(curvi_get_string_real_param_ptr(s) - 1);
  curvi_set_complex_param_total(curvi_get_string_complex_param_ptr(s) - 1);
  const int layer = curvi_get_string_layer(s), kind = curvi_get_string_sink_type(s);
  curvi_set_layer_kind_count(layer, kind, std::max(curvi_get_layer_kind_count(layer, kind) - 1, 0));
  curvi_set_string_count(s - 1);
}

// ---------------------------------------------------------------------------
// Control points
// ---------------------------------------------------------------------------

int curvi_element_unknown_count(int s, int k) {
  const int e = curvi_get_string_first_element(s) + k - 1;
  int n = curvi_get_node_unknown(1, e) + curvi_get_node_unknown(2, e);
  if (curvi_get_string_open_flag(s) && k == curvi_get_string_element_count(s))
    n += curvi_get_node_unknown(1, e + 1) + curvi_get_node_unknown(2, e + 1);
  n += std::max(curvi_get_element_dof(e), 0);
  const int kind = curvi_get_string_sink_type(s);
  if (k == 1 && curvi_get_string_q_unknown(s)) ++n;
  if (k == 1 && (kind == kCurviDrain || kind == kCurviQDrain)) ++n;
  return n;
}

int curvi_count_unknowns() {
  int n = 0;
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    const int f = curvi_get_string_first_element(s);
    for (int i = f; i < f + curvi_get_string_node_count(s); ++i)
      n += curvi_get_node_unknown(1, i) + curvi_get_node_unknown(2, i);
    if (curvi_get_string_q_unknown(s)) ++n;
    for (int e = f; e < f + curvi_get_string_element_count(s); ++e) n += std::max(curvi_get_element_dof(e), 0);
  }
  return n;
}

void curvi_element_control_points(int k, int n, PointDp* positions, double* arclengths) {
  const int s = last_string();
  const int e = curvi_get_string_first_element(s) + k - 1;
  const double L = curvi_get_element_arclength(e);
  const double delta = L / n, base = elements_before(s, e);
  const PointDp z1 = curvi_get_node_z(e), z2 = curvi_get_node_z(e + 1);
  const bool tip = curvi_get_element_tip(e);
  double target = 0.5 * delta, walked = 0.0, R = -1.0;
  PointDp a = z1;
  int i = 1;
  while (true) {
    R += 0.01;
    PointDp r(R, 0.0);
    const PointDp p = tip ? num_line_global(r, z1, z2) : curvi_point_at_zeta(r, e);
    const double d = std::abs(p - a);
    const double reach = walked + d;
    while (target <= reach && d > 0.0) {
      const PointDp z0 = a + (target - walked) * (p - a) / d;
      const PointDp Z = num_line_local(z0, z1, z2);
      PointDp point;
      if (tip) {
        point = num_line_global(PointDp(Z.real(), 0.0), z1, z2);
      } else {
        PointDp x(curvi_zeta(Z, e).real(), 0.0);
        point = curvi_point_at_zeta(x, e);
      }
      positions[i - 1] = point;
      arclengths[i - 1] = base + walked + std::abs(point - a);
      if (i == n) return;
      ++i;
      target += delta;
    }
    walked = reach;
    a = p;
    if (R >= 1.0) break;
  }
  // The polyline of the walk is a little shorter than the element's arc
  // length: the points it did not reach are put at the end node.
  for (; i <= n; ++i) {
    positions[i - 1] = z2;
    arclengths[i - 1] = base + L;
  }
}

namespace {

// The two data points between which arc position x of string s is
// interpolated, and their weights: linear in arc length between
// neighbouring data points; an open string keeps its first and last
// values to its ends, a closed string interpolates across its start
// between its last and its first data point.  False without data points.
bool sd_weights(int s, double x, int& lo, int& hi, double& wlo, double& whi) {
  const int fs = curvi_get_string_first_sd(s);
  const int ls = fs + curvi_get_string_sd_count(s) - 1;
  if (ls < fs) return false;
  const bool open = curvi_get_string_open_flag(s);
  auto arc = [](int i) { return curvi_get_sd_arclength(i); };
  lo = hi = fs;
  wlo = 1.0, whi = 0.0;
  double L = 0.0;
  if (!open) L = elements_before(s, curvi_get_string_first_element(s) + curvi_get_string_element_count(s));
  if (ls == fs) {
  } else if (x <= arc(fs)) {
    if (!open) {
      lo = ls, hi = fs;
      wlo = (arc(hi) - x) / (arc(hi) + L - arc(lo));
      whi = (x + L - arc(lo)) / (L + arc(hi) - arc(lo));
    }
  } else if (x >= arc(ls)) {
    lo = hi = ls;
    if (!open) {
      hi = fs;
      wlo = (arc(hi) + L - x) / (arc(hi) + L - arc(lo));
      whi = (x - arc(lo)) / (L + arc(hi) - arc(lo));
    }
  } else {
    for (int i = fs; i < ls; ++i) {
      if (arc(i) <= x && x <= arc(i + 1)) lo = i, hi = i + 1;
    }
    wlo = (arc(hi) - x) / (arc(hi) - arc(lo));
    whi = (x - arc(lo)) / (arc(hi) - arc(lo));
  }
  return true;
}

// The given discharge per unit length at arc position x of string s.
double sd_discharge_at(int s, double x) {
  int lo = 0, hi = 0;
  double wlo = 0.0, whi = 0.0;
  if (!sd_weights(s, x, lo, hi, wlo, whi)) return 0.0;
  return wlo * curvi_get_sd_discharge(lo) + whi * curvi_get_sd_discharge(hi);
}

}  // namespace

// The integrand is linear between the data points, so the trapezoid rule
// over the pieces between them is exact.
double curvi_element_given_discharge(int s, int e) {
  const double x0 = elements_before(s, e), x1 = x0 + curvi_get_element_arclength(e);
  const int fs = curvi_get_string_first_sd(s);
  double a = x0, sum = 0.0;
  for (int i = fs; i < fs + curvi_get_string_sd_count(s); ++i) {
    const double b = curvi_get_sd_arclength(i);
    if (b <= a || b >= x1) continue;
    sum += 0.5 * (b - a) * (sd_discharge_at(s, a) + sd_discharge_at(s, b));
    a = b;
  }
  return sum + 0.5 * (x1 - a) * (sd_discharge_at(s, a) + sd_discharge_at(s, x1));
}

// The strength is the jump of the stream function across the string: an
// element takes what the strength falls by from its start node to its end
// node, and the element at whose start node the string's discharge sits
// as a point sink takes that too.
double curvi_element_taken_discharge(int s, int e) {
  double taken = curvi_get_node_strength(1, e) - curvi_get_node_strength(1, e + 1);
  if (e == curvi_get_string_q_element(s)) taken += curvi_get_string_discharge(s);
  return taken;
}

void curvi_interpolate_cp(int s, int cp) {
  int lo = 0, hi = 0;
  double wlo = 0.0, whi = 0.0;
  if (!sd_weights(s, curvi_get_cp_arclength(cp), lo, hi, wlo, whi)) return;
  auto mix = [&](double (*get)(int)) { return wlo * get(lo) + whi * get(hi); };
  curvi_set_cp_resistance(cp, 1, wlo * curvi_get_sd_resistance(lo, 1) + whi * curvi_get_sd_resistance(hi, 1));
  curvi_set_cp_resistance(cp, 2, wlo * curvi_get_sd_resistance(lo, 2) + whi * curvi_get_sd_resistance(hi, 2));
  curvi_set_cp_width(cp, mix(curvi_get_sd_width));
  curvi_set_cp_porosity(cp, mix(curvi_get_sd_porosity));
  curvi_set_cp_transmissivity(cp, mix(curvi_get_sd_transmissivity));
  curvi_set_cp_discharge(cp, mix(curvi_get_sd_discharge));
  curvi_set_cp_head(cp, mix(curvi_get_sd_head));
  curvi_set_cp_separating_head(cp, mix(curvi_get_sd_separating_head));
}

namespace {

// Stores one control point of the last string; on refusal the count is
// left as it was.
bool store_control_point(int s, PointDp z, int e, double arclength) {
  const int count = curvi_get_string_cp_count(s) + 1;
  const int cp = curvi_get_string_first_cp(s) + count - 1;
  if (!curvi_set_cp_z(cp, z)) return aborted();
  curvi_set_string_cp_count(s, count);
  curvi_set_cp_element(cp, e);
  curvi_set_cp_arclength(cp, arclength);
  curvi_set_cp_computed_head(cp, 0.0);
  curvi_interpolate_cp(s, cp);
  return true;
}

}  // namespace

bool curvi_place_control_points() {
  const int s = last_string();
  const int f = curvi_get_string_first_element(s);
  for (int k = 1; k <= curvi_get_string_element_count(s); ++k) {
    const int e = f + k - 1;
    // The factor is the user's (OVER takes any size): the count is held to
    // the table before it becomes an integer.
    const int n =
        num_term_count(curvi_get_element_overspec(e) * curvi_element_unknown_count(s, k) + 0.5, kCurviMaxElementPoints);
    PointDp positions[kCurviMaxElementPoints];
    double arclengths[kCurviMaxElementPoints];
    if (n < 1) continue;
    curvi_element_control_points(k, n, positions, arclengths);
    for (int i = 0; i < n; ++i)
      if (!store_control_point(s, positions[i], e, arclengths[i])) return false;
  }
  return true;
}

bool curvi_add_control_point(PointDp z, int e) {
  const int s = last_string();
  return store_control_point(s, z, e, elements_before(s, e) + curvi_arc_walk(e, z));
}

double curvi_node_basis_slope(PointDp z, int q, int m, int k) {
  const double L = curvi_get_chord_length(q);
  const bool before = curvi_get_element_prev(m) == q;  // m is q's end node
  const bool after = curvi_get_element_next(m) == q;   // m is q's start node
  if (!before && !after) return 0.0;
  if (curvi_get_element_tip(q)) {
    // The free end itself (chi = 0) is taken at chi = 1e-4, where the
    // slope of sqrt(chi) H is finite.
    const double chi = std::max(tip_projection(z, q), kCurviTipTolerance);
    const double s = std::sqrt(chi);
    const bool start_tip = curvi_get_element_prev(q) == 0;
    const bool tip_node = start_tip ? after : before;
    int form = 0;
    double scale = 1.0;
    if (!tip_node) {
      form = k == 1 ? 1 : 2;
      if (k == 2) scale = start_tip ? L : -L;
    }
    const double H = scale * tip_cubic(form, chi), dH = scale * tip_cubic_dx(form, chi);
    const double D = s * dH + 0.5 * s * H / chi;
    return (start_tip || tip_node) ? D / L : -D / L;
  }
  const PointDp Z = num_line_local(z, curvi_get_node_z(q), curvi_get_node_z(q + 1));
  const double x = std::clamp(curvi_zeta(Z, q).real(), -1.0, 1.0);
  double c[4];
  if (before)
    curvi_fill_rcoef_b(4, k, q, c, 4);
  else
    curvi_fill_rcoef_a(4, k, q, c, 4);
  const double dP = c[1] + 2.0 * c[2] * x + 3.0 * c[3] * x * x;
  return (2.0 / L) * dP * curvi_arc_stretch(q, Z);
}

// ---------------------------------------------------------------------------
// Given-discharge strings
// ---------------------------------------------------------------------------

bool curvi_given_strengths() {
  const int s = last_string();
  if (curvi_get_string_sink_type(s) != kCurviGiven) return true;
  const int f = curvi_get_string_first_element(s);
  const int m = curvi_get_string_element_count(s);
  const bool open = curvi_get_string_open_flag(s);
  // A closed given string of one element has a single node between its
  // only element and itself: the sweep below has nothing to march on.
  if (!open && m < 2) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN SD/CUREL+++");
    curvi_drop_last_string();
    return false;
  }
  curvi_set_real_param_total(curvi_get_string_real_param_ptr(s) - 1);
  curvi_set_complex_param_total(curvi_get_string_complex_param_ptr(s) - 1);
  for (int e = f; e < f + m; ++e) {
    curvi_set_element_overspec(e, 1.0);
    int dof = 0;
    if (curvi_get_element_tip(e))
      curvi_tip_coefficients(e, dof);
    else
      curvi_coefficients(e, dof);
  }
  curvi_set_string_cp_count(s, 0);
  for (int k = 1; k <= m; ++k) {
    const int e = f + k - 1;
    bool ok = true;
    if (!(open && k == 1)) ok = curvi_add_control_point(curvi_get_node_z(e), e);
    PointDp middle = curvi_get_arc_point(e);
    if (ok && !curvi_get_element_straight(e)) {
      const PointDp target = middle;
      double best = -1.0;
      for (double R = -0.95; R < 1.0; R += 0.05) {
        PointDp r(R, 0.0);
        const PointDp p = curvi_point_at_zeta(r, e);
        if (best < 0.0 || std::abs(p - target) < best) {
          best = std::abs(p - target);
          middle = p;
        }
      }
    }
    if (ok) ok = curvi_add_control_point(middle, e);
    if (!ok) {
      curvi_drop_last_string();
      return false;
    }
  }

  // The sweep.  The second strength of a node is the strength's slope
  // there, minus the given discharge per unit length at the node's
  // control point.  The first strength of the next node follows from the
  // element's balance: the strength falls over the element by what it
  // takes, the integral of the given discharge over its arc.  (The slope
  // met at one point of the element would not do: on an arc the strength
  // is a cubic in the element coordinate, whose stretch along the arc
  // varies, and the element would take the slope at that point times a
  // length that grows with the arc's bulge; a tip's sqrt(chi) strength
  // would take 90 % of its share.)
  auto S1 = [](int n) { return curvi_get_node_strength(1, n); };
  auto set1 = [](int n, double v) { curvi_set_node_strength(1, n, v); };
  auto set2 = [](int n, double v) { curvi_set_node_strength(2, n, v); };
  const int first_cp = curvi_get_string_first_cp(s);
  int cp = first_cp - 1;
  auto Q = [](int c) { return curvi_get_cp_discharge(c); };
  auto taken = [&](int e) { return curvi_element_given_discharge(s, e); };
  double qs = 0.0;
  if (open) {
    for (int k = 1; k <= m; ++k) {
      const int a = f + k - 1, b = a + 1;
      const bool tip = curvi_get_element_tip(a);
      if (k == 1) {
        set1(a, 0.0);
        if (tip) {
          set2(a, 0.0);
          ++cp;
          if (m > 1) set2(b, -Q(++cp)); else set2(b, 0.0);
        } else {
          set2(a, -Q(++cp));
          if (m > 1) set2(b, -Q(++cp)); else set2(b, -Q(cp));
        }
        set1(b, S1(a) - taken(a));
      } else if (k < m) {
        ++cp;
        set2(b, -Q(++cp));
        set1(b, S1(a) - taken(a));
      } else {
        ++cp;
        set2(b, tip ? 0.0 : -Q(cp));
        qs = taken(a) - S1(a);
        set1(b, 0.0);
      }
    }
    if (m == 1) {
      qs = -S1(f + 1);
      set1(f + 1, 0.0);
    }
  } else {
    for (int k = 1; k <= m; ++k) {
      const int a = f + k - 1, b = a + 1;
      if (k == 1) {
        set1(a, 0.0);
        set2(a, -Q(++cp));
        ++cp;
        set2(b, -Q(++cp));
        set1(b, S1(a) - taken(a));
      } else if (k < m) {
        ++cp;
        set2(b, -Q(++cp));
        set1(b, S1(a) - taken(a));
      } else {
        ++cp;
        set2(b, -Q(first_cp));
        qs = taken(a) - S1(a);
        set1(b, 0.0);
      }
    }
  }
  curvi_set_string_discharge(s, qs);
  if (!(open && m == 1))
    for (int n = curvi_get_string_q_element(s) + 1; n <= f + m - 1; ++n) set1(n, S1(n) + qs);
  curvi_fill_pools(s);
  return true;
}

// ---------------------------------------------------------------------------
// Read-back entries
// ---------------------------------------------------------------------------

void curvi_send_string_count(int& n) { n = curvi_get_string_count(); }

void curvi_send_string(int s, int& g, int& kind, int& layer, double& discharge, int& sd_count, int& cp_count) {
  if (s < 1 || s > curvi_get_string_count()) return;
  g = curvi_get_string_geometry(s);
  kind = curvi_get_string_sink_type(s);
  layer = curvi_get_string_layer(s);
  discharge = curvi_get_string_discharge(s);
  sd_count = curvi_get_string_sd_count(s);
  cp_count = curvi_get_string_cp_count(s);
}

// The front end names strings, elements and data points by numbers of its
// own: one outside the strings stored or outside the string's elements or
// data points leaves the outputs as they were.
void curvi_send_element(int s, int k, int& dof, double& overspec) {
  if (s < 1 || s > curvi_get_string_count() || k < 1 || k > curvi_get_string_element_count(s)) return;
  const int e = curvi_get_string_first_element(s) + k - 1;
  dof = curvi_get_element_dof(e);
  overspec = curvi_get_element_overspec(e);
}

void curvi_send_boundary_condition(int s, int k, PointDp& z, double& r1, double& r2, double& width,
                                   double& porosity, double& transmissivity, double& discharge, double& head,
                                   double& sep_head) {
  if (s < 1 || s > curvi_get_string_count() || k < 1 || k > curvi_get_string_sd_count(s)) return;
  const int sd = curvi_get_string_first_sd(s) + k - 1;
  z = curvi_get_sd_z(sd);
  r1 = curvi_get_sd_resistance(sd, 1);
  r2 = curvi_get_sd_resistance(sd, 2);
  width = curvi_get_sd_width(sd);
  porosity = curvi_get_sd_porosity(sd);
  transmissivity = curvi_get_sd_transmissivity(sd);
  discharge = curvi_get_sd_discharge(sd);
  head = curvi_get_sd_head(sd);
  sep_head = curvi_get_sd_separating_head(sd);
}
