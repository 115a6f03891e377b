// The curvilinear unknowns' terms at the rows' points (curvi_row_terms.h).
#include "curvi/curvi_row_terms.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "command/parallel.h"
#include "curvi/curvi.h"
#include "curvi/curvi_elements.h"
#include "curvi/curvi_geometry.h"
#include "curvi/curvi_row_kernels.h"
#include "curvi/curvi_series.h"
#include "curvi/curvi_steps.h"
#include "curvi/curvi_switches.h"
#include "curvi/curvi_tables.h"
#include "numeric/numeric.h"

namespace {

constexpr int kTerms = kCurviLongFarTerms;
// The terms of one element: its four node unknowns' and its orders'.
constexpr int kSlots = 4 + kCurviMaxDof;
constexpr int kLanes = kCurviRowLanes;
constexpr int kGroups = (kSlots + kLanes - 1) / kLanes;

// One term of an element: of node unknown (m, k), or of order k (m 0).
// Its far series: `count` coefficients at `at` (of 1/Z of a regular
// element, complex; of 1/chi of a tip, real), of which a point sums the
// first min(count, the point's terms), as the kernels do.  Its Phi (or
// dPhi) is taken times `pre` before Omega (or W) is formed of it, and that
// times `post`: the factors the kernels apply (the joint's basis scale of
// a tip, the step at a node of a regular element), one where the series
// holds them.
struct Slot {
  int m = 0;
  int k = 0;
  int count = 0;
  std::size_t at = 0;
  double pre = 1.0;
  double post = 1.0;
};

struct Element {
  // The series are formed: beyond the switch circle the terms take them.
  bool far = false;
  bool tip = false;
  // A regular element's nodes (its chord coordinate); a tip's free end and
  // joint (its chi).  Of the chord b - a its parts and squared length.
  PointDp a, b;
  double dx = 0.0, dy = 0.0, d = 1.0;
  int count = 0;
  Slot slot[kSlots];
  // The slot of each node relation j (0 start value, 1 start slope, 2 end
  // value, 3 end slope: the node unknown (m, k) is j = k - 1 where the
  // element starts at m, j = k + 1 where it ends there), -1 for none; the
  // first order's slot and the orders held.
  int node[4] = {-1, -1, -1, -1};
  int first_order = -1;
  int orders = 0;
  // The element's first value in a point's storage.
  int value_at = 0;
  // The series of its slots in groups of kLanes, by term and lane (the
  // lanes past its slots zero): the first of the tables' lane values, the
  // groups.
  std::size_t lanes_at = 0;
  int groups = 0;
  // Each lane's factor after its sum: the slot's post (a tip's pre), one
  // past its slots.
  double factor[kGroups * kLanes];
  // The factors of Omega and W (curvi_omega_of, curvi_regular_w_of and
  // the tips' W), of its string's form.
  bool doublet = false;
  PointDp w_factor;
};

// One unknown of a string as a row takes it: a node unknown (m, k) the sum
// of its terms on the elements before and after its node (`element` 0
// where there is none; the slot -1 where the element's terms do not hold
// it), an order (m the element, k the order) its term on its element, the
// total discharge (m its element) the kernels'.
struct Unknown {
  enum Kind : int { node, discharge, order } kind = node;
  int m = 0;
  int k = 0;
  int element[2] = {0, 0};
  int slot[2] = {-1, -1};
};

struct Tables {
  bool formed = false;
  std::uint64_t generation = 0;
  std::uint64_t steps = 0;
  std::vector<Element> element;  // by element number
  std::vector<int> value_at;     // each element's value_at
  int values = 0;                // the values of a point
  std::vector<PointDp> regular;  // the regular elements' series, kTerms each
  std::vector<double> tip;       // the tips'
  // The far elements' series by group, term and lane (real and imaginary
  // parts; a tip's real alone).
  std::vector<double> lane_re, lane_im;
  // Per string (by number) its unknowns in the group's order, from
  // unknowns_at[s] to unknowns_at[s + 1]; a string that does not take part
  // has none and is not `prepared`.
  std::vector<Unknown> unknowns;
  std::vector<std::size_t> unknowns_at;
  std::vector<char> prepared;
};

Tables& tables() {
  static Tables* t = new Tables();
  return *t;
}

// Per thread, for each of a row's two points: the values of the elements'
// terms, and per element the point they were formed at.
struct PointStore {
  std::uint64_t stamp = 0;
  std::vector<std::uint64_t> element_stamp;
  std::vector<PointDp> value;
};
thread_local PointStore t_points[2];

// The node relation of node unknown (m, k) on element e, or -1.
int node_relation(int e, int m, int k) {
  if (e == curvi_get_element_prev(m)) return 1 + k;
  if (e == curvi_get_element_next(m)) return k - 1;
  return -1;
}

// ---------------------------------------------------------------------------
// The far series as the kernels form them (curvi_kernels.cpp, far_regular
// and far_tip), over kTerms: the held ones, then those of the near
// coefficients.  The number formed, of which a point sums its own terms
// (fewer where the held ones cannot be extended); -1 where the pools
// refuse them.
// ---------------------------------------------------------------------------

int extend_regular(int e, int held, int np, const double* p, PointDp* f) {
  if (held >= kTerms || np <= 0) return held;
  curvi_regular_far_extend(np, p, curvi_get_gamma(e), held, kTerms, f);
  return kTerms;
}

// Node basis b (0 start value, 1 start slope, 2 end value, 3 end slope).
int basis_series(int e, int b, PointDp* f) {
  const int imu = b % 2 + 1;
  constexpr int held = kCurviFarTerms;
  const bool ok =
      b < 2 ? curvi_fill_cseries_b(held, imu, e, f, kCurviWork) : curvi_fill_cseries_d(held, imu, e, f, kCurviWork);
  if (!ok) return -1;
  double p[kCurviWork];
  if (b < 2)
    curvi_fill_rcoef_a(4, imu, e, p, kCurviWork);
  else
    curvi_fill_rcoef_b(4, imu, e, p, kCurviWork);
  return extend_regular(e, held, 4, p, f);
}

// The near coefficients of order o of element e into p; their number (0
// where the pools refuse them).
int order_near(int e, int o, double* p) {
  const int np = curvi_get_order_near_count(o, e);
  return curvi_fill_real_param(np, curvi_get_order_near_ptr(o, e), p, kCurviWork) ? np : 0;
}

int order_series(int e, int o, PointDp* f) {
  const int held = std::min(kTerms, curvi_get_order_far_count(o, e));
  if (!curvi_fill_complex_param(held, curvi_get_order_far_ptr(o, e), f, kCurviWork)) return -1;
  double p[kCurviWork];
  return extend_regular(e, held, order_near(e, o, p), p, f);
}

int extend_tip(int held, int np, const double* p, double* f) {
  if (held >= kTerms || np <= 0) return held;
  curvi_tip_far_terms(np, p, held + 1, kTerms, f + held);
  return kTerms;
}

// The tip's fixed basis of `form` (0 the free end, 1 and 2 the joint).
int tip_basis_series(int form, double* f) {
  constexpr int held = kCurviFarTerms;
  std::copy(curvi_tip_far(form), curvi_tip_far(form) + held, f);
  return extend_tip(held, 4, curvi_tip_near(form), f);
}

int tip_order_series(int e, int o, double* f) {
  const int held = std::min(kTerms, curvi_get_order_far_count(o, e));
  if (!curvi_fill_real_param(held, curvi_get_order_far_ptr(o, e), f, kCurviWork)) return -1;
  double p[kCurviWork];
  return extend_tip(held, order_near(e, o, p), p, f);
}

// ---------------------------------------------------------------------------
// The terms of one element
// ---------------------------------------------------------------------------

// The slots of element e for the unknowns that act on it, their node
// relations and orders; false where there are more than it holds.
bool add_node_slot(Element& E, int e, int m, int k) {
  const int j = node_relation(e, m, k);
  if (j < 0 || E.node[j] >= 0) return true;
  if (E.count >= kSlots) return false;
  E.node[j] = E.count;
  Slot& s = E.slot[E.count++];
  s.m = m;
  s.k = k;
  return true;
}

// A regular element's series of each slot; false where one cannot be
// formed whole (its element then takes the kernels).
bool regular_slots(Tables& t, int e, Element& E) {
  const bool stepped = curvi_crossing_step(e) != 0;
  PointDp basis[4][kCurviWork];
  int basis_count[4];
  for (int b = 0; b < 4; ++b) basis_count[b] = basis_series(e, b, basis[b]);
  double mix[4][4];
  const bool mixed = stepped && curvi_crossing_mix(e, mix);
  for (int i = 0; i < E.count; ++i) {
    Slot& s = E.slot[i];
    PointDp f[kCurviWork] = {};
    int count = 0;
    if (s.m != 0) {
      const int j = node_relation(e, s.m, s.k);
      const double factor = j == 0 ? curvi_step_factor(e) : j == 2 ? curvi_step_end_factor(e) : 1.0;
      if (!stepped) {
        count = basis_count[j];
        std::copy(basis[j], basis[j] + std::max(count, 0), f);
        s.post = factor;
      } else {
        // The bases mixed and the node's step, then the steps of the
        // unknown's strength.
        for (int b = 0; b < 4; ++b) {
          const double c = mixed ? mix[j][b] : (b == j ? 1.0 : 0.0);
          if (c == 0.0) continue;
          if (basis_count[b] < kTerms) return false;
          for (int n = 0; n < kTerms; ++n) f[n] += c * basis[b][n];
        }
        for (int n = 0; n < kTerms; ++n) f[n] *= factor;
        double p[4];
        if (!curvi_node_unknown_strength(e, s.m, s.k, p) || !curvi_crossing_far_terms_of(e, p, 4, f, kTerms))
          return false;
        count = kTerms;
      }
    } else {
      count = order_series(e, s.k, f);
      if (stepped) {
        double p[kCurviWork], c[4];
        const int n = curvi_order_strength(e, s.k, p, c);
        if (n > 0) {
          if (count < kTerms) return false;
          for (int b = 0; b < 4; ++b) {
            if (c[b] == 0.0) continue;
            if (basis_count[b] < kTerms) return false;
            for (int k = 0; k < kTerms; ++k) f[k] += c[b] * basis[b][k];
          }
          if (!curvi_crossing_far_terms_of(e, p, n, f, kTerms)) return false;
        }
      }
    }
    if (count < 0) return false;
    s.count = count;
    s.at = t.regular.size();
    t.regular.insert(t.regular.end(), f, f + kTerms);
  }
  return true;
}

bool tip_slots(Tables& t, int e, Element& E) {
  const bool stepped = curvi_crossing_step(e) != 0;
  for (int i = 0; i < E.count; ++i) {
    Slot& s = E.slot[i];
    double f[kCurviWork] = {};
    int count = 0;
    if (s.m != 0) {
      // Its joint's bases where node m has an element on the other side
      // (curvi_eq_element_node_term), else the free end's, of its slope
      // alone.
      const bool joint =
          e == curvi_get_element_prev(s.m) ? curvi_get_element_next(s.m) != 0 : curvi_get_element_prev(s.m) != 0;
      if (!joint && s.k != 2) return false;
      count = tip_basis_series(joint ? s.k : 0, f);
      const double pre = joint ? curvi_tip_joint_factor(e, s.k) : 1.0;
      if (!stepped) {
        s.pre = pre;
      } else {
        if (count < kTerms) return false;
        for (int n = 0; n < kTerms; ++n) f[n] *= pre;
        double p[4];
        if (curvi_node_unknown_strength(e, s.m, s.k, p) && !curvi_tip_crossing_far_terms(e, p, 4, f, kTerms))
          return false;
      }
    } else {
      count = tip_order_series(e, s.k, f);
      if (stepped) {
        double p[kCurviWork];
        const int n = order_near(e, s.k, p);
        if (n > 0 && (count < kTerms || !curvi_tip_crossing_far_terms(e, p, n, f, kTerms))) return false;
      }
    }
    if (count < 0) return false;
    s.count = count;
    s.at = t.tip.size();
    t.tip.insert(t.tip.end(), f, f + kTerms);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The factors of an element's terms after their far sums
// (curvi_row_kernels.h, whose lanes give the kernels' own bits).
// ---------------------------------------------------------------------------

constexpr double kInvTwoPi = 0.15915494309189535;

PointDp omega_of(const Element& E, PointDp phi) { return E.doublet ? PointDp(0.0, -kInvTwoPi) * phi : kInvTwoPi * phi; }

PointDp regular_w_of(const Element& E, PointDp d) {
  return E.doublet ? PointDp(0.0, 1.0) * d * E.w_factor : -d * E.w_factor;
}

PointDp tip_w_of(const Element& E, PointDp d) {
  const PointDp w = d * E.w_factor;
  return E.doublet ? PointDp(0.0, -1.0) * w : w;
}

// Element E's series laid out for the vector sums: group g's term k of
// lane i at lanes_at + (g * kTerms + k) * kLanes + i, each term's
// coefficients past the ones it holds zero.
void lay_out_lanes(Tables& t, Element& E) {
  E.groups = (E.count + kLanes - 1) / kLanes;
  for (int i = 0; i < kGroups * kLanes; ++i) E.factor[i] = i < E.count ? (E.tip ? E.slot[i].pre : E.slot[i].post) : 1.0;
  E.lanes_at = t.lane_re.size();
  const std::size_t size = static_cast<std::size_t>(E.groups) * kTerms * kLanes;
  t.lane_re.resize(E.lanes_at + size, 0.0);
  if (!E.tip) t.lane_im.resize(E.lanes_at + size, 0.0);
  for (int i = 0; i < E.count; ++i) {
    const Slot& s = E.slot[i];
    for (int k = 0; k < std::min(s.count, kTerms); ++k) {
      const std::size_t at = E.lanes_at + (static_cast<std::size_t>(i / kLanes) * kTerms + k) * kLanes + i % kLanes;
      if (E.tip) {
        t.lane_re[at] = t.tip[s.at + k];
      } else {
        t.lane_re[at] = t.regular[s.at + k].real();
        t.lane_im[at] = t.regular[s.at + k].imag();
      }
    }
  }
  // A tip's lanes leave the imaginary table at the real one's length.
  if (E.tip) t.lane_im.resize(t.lane_re.size(), 0.0);
}

// The chord coordinate of z on regular element E: num_line_local's
// arithmetic, the chord's parts taken once for every point.
inline PointDp chord_local(PointDp z, const Element& E) {
  const double nx = 2.0 * z.real() - E.a.real() - E.b.real();
  const double ny = 2.0 * z.imag() - E.a.imag() - E.b.imag();
  return {(nx * E.dx + ny * E.dy) / E.d, (ny * E.dx - nx * E.dy) / E.d};
}

bool takes_part(int s, int layers) {
  const int layer = curvi_get_string_layer(s);
  return layer >= 1 && layer <= layers && curvi_get_string_sink_type(s) != kCurviGiven;
}

// The unknowns of the strings that take part, in the group's order
// (curvi_equations.cpp), with where their terms lie.
void plan_unknowns(Tables& t, int layers) {
  const int strings = curvi_get_string_count();
  t.prepared.assign(static_cast<std::size_t>(strings) + 1, 0);
  t.unknowns_at.assign(static_cast<std::size_t>(strings) + 2, 0);
  auto slot_of = [&t](int e, int m, int k) {
    if (e < 1 || static_cast<std::size_t>(e) >= t.element.size()) return -1;
    return t.element[static_cast<std::size_t>(e)].node[node_relation(e, m, k)];
  };
  for (int s = 1; s <= strings; ++s) {
    t.unknowns_at[static_cast<std::size_t>(s)] = t.unknowns.size();
    if (!takes_part(s, layers)) continue;
    t.prepared[static_cast<std::size_t>(s)] = 1;
    const int first = curvi_get_string_first_element(s);
    for (int n = first; n < first + curvi_get_string_node_count(s); ++n)
      for (int k = 1; k <= 2; ++k) {
        if (!curvi_get_node_unknown(k, n)) continue;
        Unknown u;
        u.kind = Unknown::node;
        u.m = n;
        u.k = k;
        u.element[0] = curvi_get_element_prev(n);
        u.element[1] = curvi_get_element_next(n);
        for (int i = 0; i < 2; ++i)
          if (u.element[i] != 0) u.slot[i] = slot_of(u.element[i], n, k);
        t.unknowns.push_back(u);
      }
    if (curvi_get_string_q_unknown(s)) {
      Unknown u;
      u.kind = Unknown::discharge;
      u.m = curvi_get_string_q_element(s);
      u.k = 1;
      t.unknowns.push_back(u);
    }
    for (int e = first; e < first + curvi_get_string_element_count(s); ++e)
      for (int o = 1; o <= curvi_get_element_dof(e); ++o) {
        Unknown u;
        u.kind = Unknown::order;
        u.m = e;
        u.k = o;
        t.unknowns.push_back(u);
      }
  }
  t.unknowns_at[static_cast<std::size_t>(strings) + 1] = t.unknowns.size();
}

}  // namespace

void curvi_row_terms_prepare(int layers) {
  if (par_write_refused(__func__)) return;
  Tables& t = tables();
  t.formed = false;
  t.element.clear();
  t.value_at.clear();
  t.regular.clear();
  t.tip.clear();
  t.lane_re.clear();
  t.lane_im.clear();
  t.unknowns.clear();
  t.unknowns_at.assign(1, 0);
  t.prepared.clear();
  t.values = 0;
  int last = 0;
  for (int s = 1; s <= curvi_get_string_count(); ++s)
    if (takes_part(s, layers))
      last = std::max(last, curvi_get_string_first_element(s) + curvi_get_string_element_count(s) - 1);
  if (last < 1 || last >= kCurviMaxNodes) return;
  t.element.assign(static_cast<std::size_t>(last) + 1, Element{});
  for (int s = 1; s <= curvi_get_string_count(); ++s) {
    if (!takes_part(s, layers)) continue;
    const int first = curvi_get_string_first_element(s);
    const int elements = curvi_get_string_element_count(s);
    bool fits = true;
    // The terms of the unknowns in the group's order: the node unknowns on
    // the elements either side of their node, then the orders.
    for (int n = first; n < first + curvi_get_string_node_count(s); ++n)
      for (int k = 1; k <= 2; ++k) {
        if (!curvi_get_node_unknown(k, n)) continue;
        for (const int e : {curvi_get_element_prev(n), curvi_get_element_next(n)})
          if (e >= first && e < first + elements) fits = add_node_slot(t.element[e], e, n, k) && fits;
      }
    for (int e = first; e < first + elements; ++e) {
      Element& E = t.element[e];
      E.first_order = E.count;
      for (int o = 1; o <= curvi_get_element_dof(e) && fits; ++o) {
        if (E.count >= kSlots) {
          fits = false;
          break;
        }
        Slot& slot = E.slot[E.count++];
        slot.m = 0;
        slot.k = o;
        ++E.orders;
      }
    }
    for (int e = first; e < first + elements; ++e) {
      Element& E = t.element[e];
      E.value_at = t.values;
      t.values += E.count;
      E.tip = curvi_get_element_tip(e);
      E.a = curvi_get_node_z(e);
      E.b = curvi_get_node_z(e + 1);
      if (E.tip && curvi_get_element_prev(e) != 0) std::swap(E.a, E.b);
      E.dx = E.b.real() - E.a.real();
      E.dy = E.b.imag() - E.a.imag();
      E.d = E.dx * E.dx + E.dy * E.dy;
      E.doublet = curvi_get_string_flag(s, 1);
      const double L = curvi_get_chord_length(e), theta = curvi_get_slope(e);
      if (E.tip) {
        E.w_factor = std::polar(1.0, -theta) * (kInvTwoPi / L);
        if (curvi_get_element_prev(e) == 0) E.w_factor = -E.w_factor;
      } else {
        E.w_factor = std::polar(1.0, -theta) / (kCurviPi * L);
      }
      E.far = fits && (E.tip ? tip_slots(t, e, E) : regular_slots(t, e, E));
      if (E.far) lay_out_lanes(t, E);
    }
  }
  t.value_at.resize(t.element.size());
  for (std::size_t e = 0; e < t.element.size(); ++e) t.value_at[e] = t.element[e].value_at;
  plan_unknowns(t, layers);
  t.generation = curvi_tables_generation();
  t.steps = curvi_steps_generation();
  t.formed = true;
}

CurviRowPoint::CurviRowPoint(int which, PointDp z, bool discharge) : which_(which), z_(z), discharge_(discharge) {
  const Tables& t = tables();
  ready_ = t.formed && t.generation == curvi_tables_generation() && t.steps == curvi_steps_generation();
  if (!ready_) return;
  PointStore& store = t_points[which_];
  stamp_ = ++store.stamp;
  if (store.element_stamp.size() < t.element.size()) store.element_stamp.resize(t.element.size(), 0);
  if (store.value.size() < static_cast<std::size_t>(t.values)) store.value.resize(static_cast<std::size_t>(t.values));
  stamps_ = store.element_stamp.data();
  values_ = store.value.data();
  value_at_ = t.value_at.data();
  elements_ = t.element.size();
}

inline const PointDp* CurviRowPoint::terms(int e) {
  if (e < 1 || static_cast<std::size_t>(e) >= elements_) return nullptr;
  PointDp* value = values_ + value_at_[e];
  if (stamps_[e] == stamp_) return value;
  stamps_[e] = stamp_;
  return form(e, value);
}

const PointDp* CurviRowPoint::form(int e, PointDp* value) {
  const Tables& t = tables();
  const Element& E = t.element[static_cast<std::size_t>(e)];
  if (E.far) {
    // The kernels' far forms (regular_phi, regular_dphi, tip_phi and
    // tip_dphi), the coordinate taken once for every term and their sums
    // side by side.
    const PointDp local = E.tip ? curvi_chi_far(z_, E.a, E.b) : chord_local(z_, E);
    const double norm = std::norm(local);
    if (curvi_far_point(norm)) {
      const int m = curvi_far_terms(norm);
      // The terms of m or more held terms sum m of them in the vector
      // lanes; the others sum what they hold, one by one.
      const PointDp w = curvi_reciprocal(local);
      double sum_re[kGroups * kLanes], sum_im[kGroups * kLanes];
      const CurviRowSum form = E.tip ? (discharge_ ? CurviRowSum::tip_discharge : CurviRowSum::tip_potential)
                                     : (discharge_ ? CurviRowSum::discharge : CurviRowSum::potential);
      if (m >= 1) {
        curvi_row_far_sums(form, t.lane_re.data() + E.lanes_at, t.lane_im.data() + E.lanes_at, E.groups, kTerms, m, w,
                           sum_re, sum_im);
      } else {
        std::fill(sum_re, sum_re + E.groups * kLanes, 0.0);
        std::fill(sum_im, sum_im + E.groups * kLanes, 0.0);
      }
      curvi_row_far_finish(form, E.groups, E.factor, E.doublet, E.w_factor, w, sum_re, sum_im);
      for (int i = 0; i < E.count; ++i) {
        const Slot& s = E.slot[i];
        if (s.count >= m) {
          value[i] = {sum_re[i], sum_im[i]};
        } else if (E.tip) {
          const double* c = t.tip.data() + s.at;
          value[i] = discharge_ ? tip_w_of(E, s.pre * num_horner_r8_recip_dz(s.count, c, local))
                                : omega_of(E, s.pre * (w * num_horner_r8_z(s.count, c, w)));
        } else {
          const PointDp* c = t.regular.data() + s.at;
          value[i] = discharge_ ? s.post * regular_w_of(E, num_horner_z_recip_dz(s.count, c, local))
                                : s.post * omega_of(E, w * num_horner_z(s.count, c, w));
        }
      }
      return value;
    }
  }
  for (int i = 0; i < E.count; ++i) {
    const Slot& s = E.slot[i];
    if (s.m != 0)
      value[i] = curvi_eq_element_node_term(z_, e, s.m, s.k, discharge_);
    else
      value[i] = discharge_ ? curvi_eq_order_discharge_rows(z_, e, s.k) : curvi_eq_order_rows(z_, e, s.k);
  }
  return value;
}

PointDp CurviRowPoint::node(int m, int k) {
  if (!ready_) return discharge_ ? curvi_eq_discharge_rows(z_, m, k, false) : curvi_eq_potential_rows(z_, m, k, false);
  PointDp sum{};
  for (const int e : {curvi_get_element_prev(m), curvi_get_element_next(m)}) {
    if (e == 0) continue;
    const int j = node_relation(e, m, k);
    const PointDp* value = terms(e);
    const int slot = value == nullptr ? -1 : tables().element[static_cast<std::size_t>(e)].node[j];
    sum += slot >= 0 ? value[slot] : curvi_eq_element_node_term(z_, e, m, k, discharge_);
  }
  return sum;
}

PointDp CurviRowPoint::order(int e, int o) {
  const PointDp* value = ready_ ? terms(e) : nullptr;
  if (value != nullptr) {
    const Element& E = tables().element[static_cast<std::size_t>(e)];
    if (o >= 1 && o <= E.orders) return value[E.first_order + o - 1];
  }
  return discharge_ ? curvi_eq_order_discharge_rows(z_, e, o) : curvi_eq_order_rows(z_, e, o);
}

int CurviRowPoint::string_terms(int s, std::vector<PointDp>& out) {
  const Tables& t = tables();
  if (!ready_ || s < 1 || static_cast<std::size_t>(s) >= t.prepared.size() || !t.prepared[static_cast<std::size_t>(s)])
    return -1;
  const Unknown* u = t.unknowns.data() + t.unknowns_at[static_cast<std::size_t>(s)];
  const std::size_t count = t.unknowns_at[static_cast<std::size_t>(s) + 1] - t.unknowns_at[static_cast<std::size_t>(s)];
  if (out.size() < count) out.resize(count);
  for (std::size_t i = 0; i < count; ++i, ++u) {
    switch (u->kind) {
      case Unknown::node: {
        // As node: the sum from zero, the element before the node first.
        PointDp sum{};
        for (int side = 0; side < 2; ++side) {
          const int e = u->element[side];
          if (e == 0) continue;
          const PointDp* value = terms(e);
          const int slot = value == nullptr ? -1 : u->slot[side];
          sum += slot >= 0 ? value[slot] : curvi_eq_element_node_term(z_, e, u->m, u->k, discharge_);
        }
        out[i] = sum;
        break;
      }
      case Unknown::order: {
        // As order, the element's terms found here.
        const PointDp* value = terms(u->m);
        if (value == nullptr) {
          out[i] = order(u->m, u->k);
          break;
        }
        const Element& E = t.element[static_cast<std::size_t>(u->m)];
        out[i] = u->k >= 1 && u->k <= E.orders ? value[E.first_order + u->k - 1] : order(u->m, u->k);
        break;
      }
      case Unknown::discharge:
        out[i] = discharge_ ? curvi_eq_discharge_rows(z_, u->m, 1, true) : curvi_eq_potential_rows(z_, u->m, 1, true);
        break;
    }
  }
  return static_cast<int>(count);
}
