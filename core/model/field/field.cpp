// Field functions: superposition of every element family's terms.
//
// The sums are tables: one entry per family and sum, in the order the terms
// are added.  A family joins a sum by its entry in that sum's table; the
// entries of the other families do not change.  Each entry names the
// family's routine in the precision it takes: single-precision routines get
// the point rounded to single precision, double-precision routines the
// point itself (or the widened single-precision point); a family that
// sums single-precision terms in double precision gets the rounded point
// and gives the double sum.  Every result is
// widened and added in double precision, except where consecutive entries
// are marked to run together: their single-precision results are added in
// single precision first and the partial sum is widened at the run's end.
//
// A family whose tables give the layer no term (Family::field_terms) is
// passed over: its terms would all be zero, and a zero added changes no
// sum (a sum that starts at +0 is never -0).  The real part of a sum (Phi,
// the heads) takes the families' routines for the real part where they
// have them, which leave out the stream function's work; it is the real
// part of the complex sum bit for bit, as complex sums add their parts
// apart.
#include "field/field.h"
#include "framework/field.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "aquifer/aquifer.h"
#include "arel/arel.h"
#include "command/parallel.h"
#include "curvi/curvi.h"
#include "density/density.h"
#include "doublets/doublets.h"
#include "droot/droot.h"
#include "framework/family.h"
#include "given/given.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"
#include "numeric/numeric.h"
#include "solve/element_boxes.h"
#include "solve/solve.h"
#include "varel/varel.h"
#include "warel/warel.h"
#include "wells/wells.h"

namespace {

using SpTerm = PointSp (*)(int layer, PointSp z);
using DpTerm = PointDp (*)(int layer, PointDp z);
using SpDpTerm = PointDp (*)(int layer, PointSp z);
using SpReTerm = double (*)(int layer, PointSp z);
using SpBoxTerm = PointSp (*)(int box, int layer, PointSp z);
using DpBoxTerm = PointDp (*)(int box, int layer, PointDp z);

// How an entry's result joins the sum: on its own, or into a running
// single-precision partial sum (`run` continues it, `run_end` adds the
// entry and then widens the partial sum into the total).
enum class Join { alone, run, run_end };

// An entry: the family whose term it is and its routine; `sp_re` the
// real part of `sp_dp` alone, where the family has it.
struct Term {
  const Family* family = nullptr;
  SpTerm sp = nullptr;
  DpTerm dp = nullptr;
  SpBoxTerm box_sp = nullptr;
  DpBoxTerm box_dp = nullptr;
  Join join = Join::alone;
  SpDpTerm sp_dp = nullptr;
  SpReTerm sp_re = nullptr;
  // A single-precision entry (sp or box_sp): said by its maker, so that the
  // tables' checks below compare no routine's address, which a compiler's
  // checking build may not take for a constant.
  bool single = false;
};

constexpr Term sp(const Family& family, SpTerm f, Join join = Join::alone) {
  return Term{&family, f, nullptr, nullptr, nullptr, join, nullptr, nullptr, true};
}
constexpr Term dp(const Family& family, DpTerm f) { return Term{&family, nullptr, f, nullptr, nullptr, Join::alone}; }
constexpr Term dp(const Family& family, SpDpTerm f, SpReTerm re = nullptr) {
  return Term{&family, nullptr, nullptr, nullptr, nullptr, Join::alone, f, re};
}
constexpr Term box_sp(const Family& family, SpBoxTerm f, Join join = Join::alone) {
  return Term{&family, nullptr, nullptr, f, nullptr, join, nullptr, nullptr, true};
}
constexpr Term box_dp(const Family& family, DpBoxTerm f) {
  return Term{&family, nullptr, nullptr, nullptr, f, Join::alone};
}

PointDp zone_constants(int layer, PointDp z) {
  PointDp value;
  zone_constants_potential(value, layer, z);
  return value;
}

// Held in double precision, and added alone in every sum: in a run of
// single-precision terms its size (that of the far field at the reference
// point) would round every head.
PointDp layer_constant(int layer, PointDp) { return ref_layer_constant(layer); }

// ---------------------------------------------------------------------------
// The sums.  Superblock off: given group, then solved group; superblock on:
// the direct terms, then the box terms.  Every family of the off sums has a
// term in the on sums, so that switching superblocks on changes a result
// only by the accuracy of the expansions: the families without boxes (zone
// constants, doublets, well-area elements) are summed directly.
// ---------------------------------------------------------------------------

constexpr Term kOmegaGiven[] = {
    dp(kZoneFamily, zone_constants),
    sp(kGivenFamily, given_omega),
    dp(kWellFamily, well_omega_given, well_phi_given),
    dp(kLinesinkFamily, linesink_omega_given, linesink_phi_given),
    dp(kArelFamily, arel_omega_given),
    dp(kCurviFamily, curvi_potential_sum),
    dp(kBesselFamily, bessel_potential),
    dp(kWarelFamily, warel_potential),
    dp(kVarelFamily, varel_potential_given),
};
constexpr Term kOmegaSolved[] = {
    dp(kReferenceFamily, layer_constant),
    dp(kWellFamily, well_omega_solved, well_phi_solved),
    dp(kLinesinkFamily, linesink_omega_solved, linesink_phi_solved),
    dp(kArelFamily, arel_omega_solved),
    dp(kDrootFamily, droot_omega_sum),
    dp(kDoubletFamily, doublet_omega_sum),
    dp(kCurviFamily, curvi_potential_sum_b),
    dp(kVarelFamily, varel_potential_resist),
};
constexpr Term kOmegaDirect[] = {
    sp(kGivenFamily, given_omega, Join::run),        sp(kBesselFamily, bessel_potential_r4, Join::run),
    sp(kVarelFamily, varel_potential_given_r4, Join::run), sp(kDrootFamily, droot_omega, Join::run),
    sp(kVarelFamily, varel_potential_resist_r4, Join::run_end), dp(kReferenceFamily, layer_constant),
    dp(kZoneFamily, zone_constants),                 dp(kDoubletFamily, doublet_omega_sum),
    dp(kWarelFamily, warel_potential),
};
constexpr Term kOmegaBox[] = {
    box_dp(kWellFamily, well_omega_box),
    box_dp(kLinesinkFamily, linesink_omega_box),
    box_sp(kArelFamily, arel_omega_box, Join::run),
    box_sp(kDoubletFamily, doublet_omega_box, Join::run_end),
    box_dp(kCurviFamily, curvi_potential_sum_c),
    box_dp(kSuperblockFamily, sblock_omega_far_dp),
};

constexpr Term kDischargeGiven[] = {
    sp(kGivenFamily, given_discharge),          dp(kWellFamily, well_discharge_given),
    dp(kLinesinkFamily, linesink_discharge_given), dp(kArelFamily, arel_discharge_given),
    dp(kBesselFamily, bessel_discharge),                   dp(kCurviFamily, curvi_discharge_sum),
    dp(kWarelFamily, warel_discharge),                     dp(kVarelFamily, varel_discharge_given),
};
constexpr Term kDischargeSolved[] = {
    dp(kWellFamily, well_discharge_solved),    dp(kLinesinkFamily, linesink_discharge_solved),
    dp(kArelFamily, arel_discharge_solved),    dp(kDrootFamily, droot_discharge_sum),
    dp(kDoubletFamily, doublet_discharge_sum), dp(kCurviFamily, curvi_discharge_sum_b),
    dp(kVarelFamily, varel_discharge_resist),
};
constexpr Term kDischargeDirect[] = {
    sp(kGivenFamily, given_discharge, Join::run), sp(kBesselFamily, bessel_discharge_r4, Join::run),
    sp(kVarelFamily, varel_discharge_given_r4, Join::run), sp(kDrootFamily, droot_discharge, Join::run),
    sp(kVarelFamily, varel_discharge_resist_r4, Join::run_end), dp(kDoubletFamily, doublet_discharge_sum),
    dp(kWarelFamily, warel_discharge),
};
constexpr Term kDischargeBox[] = {
    box_dp(kLinesinkFamily, linesink_discharge_box), box_sp(kDoubletFamily, doublet_discharge_box),
    box_sp(kArelFamily, arel_discharge_box),         box_dp(kCurviFamily, curvi_discharge_sum_c),
    box_dp(kWellFamily, well_discharge_box),         box_dp(kSuperblockFamily, sblock_discharge_far_dp),
};

// A run of single-precision entries joined into one partial sum ends with
// its run_end entry before any other entry and before the table's end.
template <size_t N>
constexpr bool runs_closed(const Term (&terms)[N]) {
  bool open = false;
  for (const Term& t : terms) {
    const bool single = t.single;
    if (open && (!single || t.join == Join::alone)) return false;
    if (t.join != Join::alone && !single) return false;
    open = t.join == Join::run;
  }
  return !open;
}
static_assert(runs_closed(kOmegaGiven) && runs_closed(kOmegaSolved) && runs_closed(kOmegaDirect) &&
                  runs_closed(kOmegaBox) && runs_closed(kDischargeGiven) && runs_closed(kDischargeSolved) &&
                  runs_closed(kDischargeDirect) && runs_closed(kDischargeBox),
              "every run of joined single-precision entries ends with its run_end");

// A table with its number among the tables and the entries that end a run,
// a bit each.
struct SumTable {
  const Term* terms;
  int count;
  int index;
  uint32_t run_ends;
};
template <size_t N>
constexpr SumTable table(const Term (&terms)[N], int index) {
  static_assert(N <= 32, "a table's entries are bits of a word");
  uint32_t run_ends = 0;
  for (size_t i = 0; i < N; ++i)
    if (terms[i].join == Join::run_end) run_ends |= 1u << i;
  return SumTable{terms, static_cast<int>(N), index, run_ends};
}
constexpr int kSumTables = 8;
constexpr SumTable kOmegaGivenSum = table(kOmegaGiven, 0), kOmegaSolvedSum = table(kOmegaSolved, 1),
                   kOmegaDirectSum = table(kOmegaDirect, 2), kOmegaBoxSum = table(kOmegaBox, 3),
                   kDischargeGivenSum = table(kDischargeGiven, 4), kDischargeSolvedSum = table(kDischargeSolved, 5),
                   kDischargeDirectSum = table(kDischargeDirect, 6), kDischargeBoxSum = table(kDischargeBox, 7);

// The point in both precisions; `box` only for the box terms.
struct Point {
  PointSp sp;
  PointDp dp;
  int box = 0;
};

Point from_sp(PointSp z) { return Point{z, point_dp(z)}; }
Point from_dp(PointDp z) { return Point{point_sp(z), z}; }

// The sums' parts: the complex values, or their real parts alone.
template <bool kReal>
struct Part {
  using Dp = PointDp;
  using Sp = PointSp;
  static Dp of(PointDp v) { return v; }
  static Sp of(PointSp v) { return v; }
  static Dp wide(Sp v) { return point_dp(v); }
};
template <>
struct Part<true> {
  using Dp = double;
  using Sp = float;
  static Dp of(PointDp v) { return v.real(); }
  static Sp of(PointSp v) { return v.real(); }
  static Dp wide(Sp v) { return v; }
};

// Whether the family's tables give the layer a term.
bool takes(const Term& t, int layer) { return t.family->field_terms == nullptr || t.family->field_terms(layer); }

// The entries of a table that the layer takes, a bit each.  While the
// tables hold still for the thread (par_frozen_span: a task of a pass, a
// grid's column) they are found once for the layer and kept for the span.
struct LayerPlan {
  uint64_t span = 0;
  int layer = 0;
  uint32_t known = 0;
  uint32_t taken[kSumTables] = {};
};
thread_local LayerPlan t_plan;

uint32_t entries_taken(const SumTable& t, int layer) {
  const uint64_t span = par_frozen_span();
  if (span != 0 && t_plan.span == span && t_plan.layer == layer && (t_plan.known >> t.index & 1u) != 0)
    return t_plan.taken[t.index];
  uint32_t taken = 0;
  for (int i = 0; i < t.count; ++i)
    if (takes(t.terms[i], layer)) taken |= 1u << i;
  if (span != 0) {
    if (t_plan.span != span || t_plan.layer != layer) t_plan = LayerPlan{span, layer};
    t_plan.known |= 1u << t.index;
    t_plan.taken[t.index] = taken;
  }
  return taken;
}

// Adds the table's terms, in order, to `total`: the complex terms, or with
// kReal their real parts.
template <bool kReal>
void add_terms(typename Part<kReal>::Dp& total, const SumTable& table, int layer, const Point& p) {
  using P = Part<kReal>;
  typename P::Sp run{};
  const uint32_t taken = entries_taken(table, layer);
  // The entries taken and those that end a run, in order.
  for (uint32_t visit = taken | table.run_ends; visit != 0; visit &= visit - 1) {
    const int i = __builtin_ctz(visit);
    const Term& t = table.terms[i];
    if ((taken >> i & 1u) != 0) {
      if (t.dp) {
        total += P::of(t.dp(layer, p.dp));
      } else if (t.sp_dp) {
        if constexpr (kReal) {
          total += t.sp_re ? t.sp_re(layer, p.sp) : t.sp_dp(layer, p.sp).real();
        } else {
          total += t.sp_dp(layer, p.sp);
        }
      } else if (t.box_dp) {
        total += P::of(t.box_dp(p.box, layer, p.dp));
      } else {
        const typename P::Sp v = P::of(t.sp ? t.sp(layer, p.sp) : t.box_sp(p.box, layer, p.sp));
        if (t.join == Join::alone)
          total += P::wide(v);
        else
          run += v;
      }
    }
    // A run ends at its last entry, whether that entry's family takes part
    // or not.
    if (t.join == Join::run_end) {
      total += P::wide(run);
      run = typename P::Sp{};
    }
  }
}

template <bool kReal = false>
typename Part<kReal>::Dp sum_of(const SumTable& table, int layer, const Point& p) {
  typename Part<kReal>::Dp total{};
  add_terms<kReal>(total, table, layer, p);
  return total;
}

// Every evaluation takes the next number of the shared count; the thread
// keeps the number of its latest one, which no other evaluation on any
// thread has.
std::atomic<uint32_t> g_eval_count{0};
thread_local uint32_t t_eval_number = 0;

// Whether the point's sums take the superblock boxes: they are in use and
// the point's box (set in `p`) kept its whole fringe.
bool uses_boxes(int layer, Point& p) {
  if (!sblock_in_use()) return false;
  p.box = sblock_box_of_point(p.sp);
  return !sblock_box_summed_directly(p.box, layer);
}

// The totals; `boxes` false sums every element directly.  With kReal the
// real part alone.
template <bool kReal = false>
typename Part<kReal>::Dp omega_total(int layer, Point p, bool boxes = true) {
  t_eval_number = g_eval_count.fetch_add(1, std::memory_order_relaxed) + 1;
  if (!boxes || !uses_boxes(layer, p)) {
    const typename Part<kReal>::Dp given = sum_of<kReal>(kOmegaGivenSum, layer, p);
    return sum_of<kReal>(kOmegaSolvedSum, layer, p) + given;
  }
  typename Part<kReal>::Dp total = sum_of<kReal>(kOmegaDirectSum, layer, p);
  add_terms<kReal>(total, kOmegaBoxSum, layer, p);
  return total;
}

PointDp discharge_total(int layer, Point p, bool boxes = true) {
  if (!boxes || !uses_boxes(layer, p)) {
    const PointDp given = sum_of(kDischargeGivenSum, layer, p);
    return sum_of(kDischargeSolvedSum, layer, p) + given;
  }
  const PointDp direct = sum_of(kDischargeDirectSum, layer, p);
  return direct + sum_of(kDischargeBoxSum, layer, p);
}

PointSp round(PointDp v) { return PointSp(static_cast<float>(v.real()), static_cast<float>(v.imag())); }

// ---------------------------------------------------------------------------
// Points on the sides of the aquifer zones.  Across a zone side the
// potential jumps (the doublets on the side) and so do k, H and b (the zone
// look-up), while the head is continuous.  On the side itself the two
// decide each on their own which side the point belongs to: the doublet by
// the sign of a rounded zero in its logarithm (and at its ends by a shift
// along its own normal), the look-up by its tolerance, which counts a point
// on a side or near a corner as inside.  A potential from one side
// converted with the properties of the other gives a head that is metres
// off (or the base).  A head on a side is therefore taken at a point a few
// tolerances off every side, where both see the same side.
// ---------------------------------------------------------------------------

// Whether z lies within the band of the segment a-b: `band` in the
// segment's local units (half its length), along it and across it.
bool in_band(PointDp z, PointDp a, PointDp b, double band) {
  if (a == b) return false;
  // The same local coordinate times |b - a|^2, without the divisions: a
  // point clearly beyond the band (by more than the rounding of either
  // form) is decided here, the rest by the local coordinate itself.
  const double nx = 2.0 * z.real() - a.real() - b.real(), ny = 2.0 * z.imag() - a.imag() - b.imag();
  const double dx = b.real() - a.real(), dy = b.imag() - a.imag();
  const double d = (dx * dx + dy * dy) * (1.0 + 1e-9);
  if (std::abs(ny * dx - nx * dy) > band * d || std::abs(nx * dx + ny * dy) > (1.0 + band) * d) return false;
  const PointDp Z = num_line_local(z, a, b);
  return std::abs(Z.imag()) <= band && std::abs(Z.real()) <= 1.0 + band;
}

// Calls `f`(a, b) for every zone side and every doublet of the layer until
// it answers true; whether one did.  The sides of a zone whose polygon
// `skip` answers true for are not visited.
template <typename F, typename S>
bool any_side(int layer, F f, S skip) {
  for (int zone = 1; zone <= zone_count(); ++zone) {
    if (zone_layer(zone) != layer) continue;
    const int polygon = zone_polygon(zone);
    if (skip(polygon)) continue;
    const int n = bn_vertex_count(polygon);
    for (int i = 1; i <= n; ++i)
      if (f(bn_vertex(i, polygon), bn_vertex(i + 1, polygon))) return true;
  }
  for (int n = 1; n <= doublet_count(); ++n)
    if (doublet_layer(n) == layer && f(doublet_z1(n), doublet_z2(n))) return true;
  return false;
}

}  // namespace

namespace {

double psi_cut_of(int layer, PointDp za, PointDp zb, StrengthGroup group) {
  double sum = 0.0;
  // Every family (the reset visits them all).
  for (const Family* f : family_reset_order())
    if (f->psi_cut) sum += f->psi_cut(layer, za, zb, group);
  return sum;
}

}  // namespace

double field_psi_cut_given(int layer, PointDp za, PointDp zb) {
  return psi_cut_of(layer, za, zb, StrengthGroup::given);
}

double field_psi_cut(int layer, PointDp za, PointDp zb) {
  return field_psi_cut_given(layer, za, zb) + psi_cut_of(layer, za, zb, StrengthGroup::solved);
}

namespace {

// One family's share of field_flow_correction.
double flow_correction_of(const Family& f, int layer, PointDp za, PointDp zb, StrengthGroup group) {
  const FamilyFlow& flow = f.flow;
  if (!flow.places || !flow.omega || !flow.discharge) return 0.0;
  FlowPlaces places(za, zb);
  flow.places(layer, group, places);
  const double length = std::abs(zb - za);
  if (places.empty() || !(length > 0.0)) return 0.0;
  const PointDp e = (zb - za) / length;
  double sum = 0.0;
  flow_correction(
      places, 1,
      [&](PointDp a, PointDp b, double* out) {
        const auto cut = flow.cut ? flow.cut : f.psi_cut;
        out[0] = flow.omega(layer, b, group).imag() - flow.omega(layer, a, group).imag() +
                 (cut ? cut(layer, a, b, group) : 0.0);
      },
      [&](PointDp z, double* out) { out[0] = -(flow.discharge(layer, z, group) * e).imag(); }, &sum);
  return sum;
}

}  // namespace

double field_flow_correction(int layer, PointDp za, PointDp zb, StrengthGroup group) {
  double sum = 0.0;
  for (const Family* f : family_reset_order()) sum += flow_correction_of(*f, layer, za, zb, group);
  return sum;
}

double field_flow_across(int layer, PointDp za, PointDp zb) {
  return field_omega_direct_dp(layer, zb).imag() - field_omega_direct_dp(layer, za).imag() +
         field_psi_cut(layer, za, zb) + field_flow_correction(layer, za, zb, StrengthGroup::given) +
         field_flow_correction(layer, za, zb, StrengthGroup::solved);
}

void PsiCutPlaces::add_ray(PointDp origin, PointDp direction, double band, bool line) {
  const PointDp d = zb - za;
  // za + t d = origin + s direction: the cross products give t and s.
  const double denominator = (std::conj(direction) * d).imag();
  if (denominator == 0.0 || !std::isfinite(denominator)) return;
  const double tc = (std::conj(direction) * (origin - za)).imag() / denominator;
  const double sc = (std::conj(d) * (origin - za)).imag() / denominator;
  const double along = band / std::fabs(denominator) * std::abs(direction);  // the band along the segment, in t
  if (!(tc >= -along && tc <= 1.0 + along) || (!line && sc < -band / std::abs(direction))) return;
  t.push_back(tc);
  reach.push_back(along);
}

void PsiCutPlaces::add_circle(PointDp centre, double r, double band) {
  const PointDp d = zb - za, f = za - centre;
  // |f + t d|^2 = r^2.
  const double a = std::norm(d), b = 2.0 * (std::conj(d) * f).real(), c = std::norm(f) - r * r;
  const double discriminant = b * b - 4.0 * a * c;
  if (!(a > 0.0) || discriminant < 0.0) return;
  const double root = std::sqrt(discriminant);
  for (const double tc : {(-b - root) / (2.0 * a), (-b + root) / (2.0 * a)}) {
    // The band along the segment: the distance across the circle over the
    // sine of the angle the segment makes with it.
    const double radial = std::fabs((std::conj(f + tc * d) * d).real()) / (r * std::sqrt(a));
    const double along = band / (std::sqrt(a) * std::fmax(radial, 1e-6));
    if (tc >= -along && tc <= 1.0 + along) {
      t.push_back(tc);
      reach.push_back(along);
    }
  }
}

double field_psi_jumps_at(int layer, const PsiCutPlaces& places, PointDp (*omega)(int layer, PointDp z),
                          PointDp (*w)(int layer, PointDp z)) {
  // The places in order along the segment, with their reach.
  std::vector<std::pair<double, double>> order;
  for (std::size_t i = 0; i < places.t.size(); ++i) order.emplace_back(places.t[i], places.reach[i]);
  std::sort(order.begin(), order.end());
  // Just beyond a band: a thousandth of the segment's rounding more.
  constexpr double kBeyond = 1.0e-12;
  const PointDp d = places.zb - places.za;
  double sum = 0.0;
  for (std::size_t i = 0; i < order.size();) {
    double lo = order[i].first - order[i].second, hi = order[i].first + order[i].second;
    std::size_t j = i + 1;
    for (; j < order.size() && order[j].first - order[j].second <= hi; ++j)
      hi = std::fmax(hi, order[j].first + order[j].second);
    i = j;
    lo = std::fmax(lo - kBeyond, 0.0);
    hi = std::fmin(hi + kBeyond, 1.0);
    if (!(hi > lo)) continue;
    const PointDp a = places.za + lo * d, b = places.za + hi * d;
    // dPsi = -Im(W dz) where Psi is continuous.
    const PointDp flow = (b - a) / 6.0 * (w(layer, a) + 4.0 * w(layer, 0.5 * (a + b)) + w(layer, b));
    sum -= omega(layer, b).imag() - omega(layer, a).imag() + flow.imag();
  }
  return sum;
}

PointDp field_off_side_point(int layer, PointDp z) {
  const double band = std::max(zone_tolerance(), doublet_tolerance());
  if (!(band > 0.0 && band < 0.1)) return z;
  // A band reaches band half-lengths of its side beyond it: no side of a
  // zone whose polygon's box lies farther holds the point.
  const auto far_from = [band](PointDp p) { return [p, band](int polygon) { return bn_beyond_box(p, polygon, band); }; };
  // The widest band that holds z sets the first distance.
  double reach = 0.0;
  any_side(
      layer,
      [&](PointDp a, PointDp b) {
        if (in_band(z, a, b, band)) reach = std::max(reach, band * 0.5 * std::abs(b - a));
        return false;
      },
      far_from(z));
  if (reach == 0.0) return z;
  constexpr double kPi = 3.14159265358979323846;
  constexpr int kDirections = 16;
  double distance = 4.0 * reach;
  for (int widen = 0; widen < 8; ++widen, distance *= 2.0) {
    // Directions between the axes first: zone sides often run along them.
    for (int k = 0; k < kDirections; ++k) {
      const double angle = (2 * k + 1) * kPi / kDirections;
      const PointDp p = z + distance * PointDp(std::cos(angle), std::sin(angle));
      if (!any_side(layer, [&](PointDp a, PointDp b) { return in_band(p, a, b, band); }, far_from(p))) return p;
    }
  }
  return z;
}

namespace {

// The head of the potential at the point: the variable-density form at the
// elevation (k, H and base of the point's zone), else the plain form.
double head_at(int layer, PointDp z, double potential, double elevation) {
  double k = 0.0, thickness = 0.0, base = 0.0, porosity = 0.0;
  zone_properties(layer, z, k, thickness, base, porosity);
  return vden_head_of_potential(layer, z.real(), z.imag(), elevation, potential, k, thickness, base);
}

}  // namespace

PointSp field_omega_sp(int layer, PointSp z) { return round(omega_total(layer, from_sp(z))); }
PointDp field_omega_dp(int layer, PointDp z) { return omega_total(layer, from_dp(z)); }
float field_omega_sp_fn(int layer, PointSp z) { return static_cast<float>(omega_total<true>(layer, from_sp(z))); }
double field_omega_dp_fn(int layer, PointDp z) { return omega_total<true>(layer, from_dp(z)); }
float field_omega_sp_a(int layer, PointSp z) { return static_cast<float>(omega_total(layer, from_sp(z)).imag()); }

PointSp field_discharge_sp(int layer, PointSp z) { return round(discharge_total(layer, from_sp(z))); }
PointDp field_discharge_dp(int layer, PointDp z) { return discharge_total(layer, from_dp(z)); }

PointDp field_omega_direct_dp(int layer, PointDp z) { return omega_total(layer, from_dp(z), false); }
PointDp field_discharge_direct_dp(int layer, PointDp z) { return discharge_total(layer, from_dp(z), false); }

PointSp field_omega_given_sp(int layer, PointSp z) { return round(sum_of(kOmegaGivenSum, layer, from_sp(z))); }
PointDp field_omega_given_dp(int layer, PointDp z) { return sum_of(kOmegaGivenSum, layer, from_dp(z)); }
PointDp field_discharge_given_dp(int layer, PointDp z) { return sum_of(kDischargeGivenSum, layer, from_dp(z)); }

double field_head_dp(int layer, PointDp z0) {
  const PointDp z = field_off_side_point(layer, z0);
  const double potential = field_omega_dp_fn(layer, z);
  if (!vden_layer_on(layer)) return zone_head_of_potential(layer, potential, z);
  return head_at(layer, z, potential, zone_top(layer, z));
}

float field_head_sp(int layer, PointSp z) {
  return static_cast<float>(field_head_dp(layer, PointDp(z.real(), z.imag())));
}

double field_head_at_elevation_dp(int layer, PointDp z0, double elevation) {
  const PointDp z = field_off_side_point(layer, z0);
  return head_at(layer, z, field_omega_dp_fn(layer, z), elevation);
}

float field_sat_top_sp(int layer, PointSp z) {
  const float head = field_head_sp(layer, z);
  const PointDp zd(z.real(), z.imag());
  const PointDp off = field_off_side_point(layer, zd);
  const float top = off == zd ? zone_top_sp(layer, z) : static_cast<float>(zone_top(layer, off));
  return head < top ? head : top;
}

double field_sat_top_dp(int layer, PointDp z) {
  const double head = field_head_dp(layer, z);
  const double top = zone_top(layer, field_off_side_point(layer, z));
  return head < top ? head : top;
}

uint32_t solve_get_eval_count() { return t_eval_number; }

namespace {

template <size_t N>
std::vector<const Family*> families_of(const Term (&terms)[N]) {
  std::vector<const Family*> families;
  for (const Term& t : terms) families.push_back(t.family);
  return families;
}

}  // namespace

std::vector<const Family*> field_sum_families(FieldSum sum) {
  switch (sum) {
    case FieldSum::omega_given: return families_of(kOmegaGiven);
    case FieldSum::omega_solved: return families_of(kOmegaSolved);
    case FieldSum::omega_direct: return families_of(kOmegaDirect);
    case FieldSum::omega_box: return families_of(kOmegaBox);
    case FieldSum::discharge_given: return families_of(kDischargeGiven);
    case FieldSum::discharge_solved: return families_of(kDischargeSolved);
    case FieldSum::discharge_direct: return families_of(kDischargeDirect);
    case FieldSum::discharge_box: return families_of(kDischargeBox);
  }
  return {};
}
