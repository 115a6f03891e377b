// The equation group of the double-root elements.
//
// Every element has as many control points as unknowns (its polynomial
// and pole coefficients), so all rows of one call form one square block.
// Rows and unknowns follow one order: layer by layer, kind 1 to 5, the
// elements of each group in table order, and within an element its
// unknowns in the order of CFDRDL.  The conditions at the control points:
//
//   crack        Re(W e) + k (Psi_left - Psi_right) / T = 0   (kind 4)
//   canal        Phi = the potential of the canal's head         (kind 1)
//   leaky wall   Im(W e) - (Phi_left - Phi_right) / (c k) = 0  (kind 3)
//   drain        f Phi(point) - Phi(z1) = offset                 (kind -1)
//   impermeable  Psi(point) - Psi(z1) = 0                        (kind -2)
//
// The stream-function difference of a wall is the flow across it between
// z1 and the point: where the segment crosses the branch cut of any
// element, the jump of that element's stream function is taken out
// (field_psi_cut_given here, each family's own rows for its unknowns; a
// canal's log term, whose cut is the canal's line beyond z1, below); where
// it crosses the line of an element that takes in water, or an area where
// the field has no stream function, the flow there is the discharge
// integrated (field_flow_correction here, eq_flow_corrections for the
// rows).
//
// with e the unit vector along the element (carried in z2 of the row), f
// and offset those of one head where the aquifer differs between the point
// and z1 (wall_zones.h; 1 and 0 where it does not), W
// the total discharge function, T the transmissivity of a crack, c the
// resistance of a leaky wall and k the hydraulic conductivity at the point.
// The jumps across the element come from its own unknowns only: they are
// the difference of Im F between the two banks, the two conjugate points of
// the circle plane.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "aquifer/aquifer.h"
#include "aquifer/zones.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "droot/droot.h"
#include "framework/equation_group.h"
#include "framework/family.h"
#include "framework/field.h"
#include "framework/wall_joints.h"
#include "framework/wall_passing.h"
#include "framework/wall_zones.h"
#include "solve/solve.h"

namespace {

const PointSp kMinusI(0.0f, -1.0f);

PointSp narrow(PointDp v) { return PointSp(static_cast<float>(v.real()), static_cast<float>(v.imag())); }
PointDp widen(PointSp v) { return PointDp(v.real(), v.imag()); }

bool is_wall(int kind) { return kind == kDrootLeakyWall || kind == kDrootImpermeable; }

// The row of a kind's control point: its condition code, the factor of
// the second point and what the second point carries (nothing, the unit
// vector along the element, or the element's first end).
enum class Second { none, direction, first_end };
struct RowCondition {
  int code;
  double f2;
  Second second;
};
constexpr RowCondition kConditions[kDrootKinds + 1] = {
    {kEqNone, 0.0, Second::none},
    {kEqDischargeAlong, 0.0, Second::direction},   // crack: flow along
    {kEqPotential, 0.0, Second::none},             // canal: potential
    {kEqDischargeNormal, 0.0, Second::direction},  // leaky wall: flow across
    {-kEqPotential, 1.0, Second::first_end},       // drain: potential difference
    {-kEqStream, 1.0, Second::first_end},          // impermeable wall: stream-function difference
};

// Visits the elements of layers first..last in the order of the rows and
// unknowns.
template <class Visit>
void for_each_element(int first_layer, int last_layer, Visit visit) {
  for (int layer = first_layer; layer <= last_layer; ++layer) {
    for (int kind = 1; kind <= kDrootKinds; ++kind) {
      const int first = droot_group_first(kind, layer);
      for (int n = first; n < first + droot_group_count(kind, layer); ++n) visit(n, layer);
    }
  }
}

// Visits the leaky and impermeable walls of every layer, in the order of
// their rows.
template <class Visit>
void for_each_wall(Visit visit) {
  for (int layer = 1; layer <= aquifer_layer_count() && layer <= kDrootLayers; ++layer) {
    for (const int kind : {kDrootLeakyWall, kDrootImpermeable}) {
      const int first = droot_group_first(kind, layer);
      for (int n = first; n < first + droot_group_count(kind, layer); ++n) visit(n, layer);
    }
  }
}

// Phase A.  The control points of each element (droot_control_points):
// cracks and walls at the Chebyshev points' spacing, cracks and leaky walls
// within the fraction TOL to 1 - TOL of the element, impermeable walls up
// to z2; canals evenly from z1 to z2 inclusive, drains at z1 + i (z2 -
// z1)/NCP, i = 1..NCP.  z2 is a point of drains and impermeable walls and
// z1, the reference point of their difference conditions, is not.
void DRPZC(EqSystem& s, int first_layer, int last_layer, int& count) {
  if (droot_count() == 0) return;
  // Once each pass after the first: the walls' steps at the heads the last
  // pass left (droot.h).
  if (solve_pass_count() > 0 && !solve_solution_aborted()) droot_steps_take_heads(solve_pass_count());
  bool failed = false;
  for_each_element(first_layer, last_layer, [&](int n, int layer) {
    if (failed) return;
    const DrootElement& el = droot_element(n);
    if (el.ncp < 1) {
      msg_text(kMsgError, "ILLEGAL NR OF CONTROL POINTS IN DRPZC");
      failed = true;
      return;
    }
    const PointSp length = el.z2 - el.z1;
    const float size = static_cast<float>(std::abs(widen(length)));
    const PointSp unit = length / size;
    PointDp places[kDrootMaxUnknowns + 1];
    const int points = droot_control_points(n, places);
    for (int i = 1; i <= points; ++i) {
      EqControlPoint p;
      p.z1 = places[i];
      p.l1 = layer;
      p.l2 = layer;
      p.f1 = 1.0;
      const RowCondition& c = kConditions[el.kind];
      p.kind = c.code;
      p.f2 = c.f2;
      p.z2 = c.second == Second::direction ? widen(unit) : c.second == Second::first_end ? widen(el.z1) : PointDp();
      // A drain's one head, where the aquifer differs from its first end.
      if (el.kind == kDrootDrain)
        p.f1 = drain_head_equality(layer, p.z1, p.z2).factor;
      eq_add_control_point(s, count, p);
    }
  });
  if (!failed) eq_close_square_block(s, count);
}

// Phase B: what the elements of given strength leave to the condition.
void droot_eq_rhs(EqSystem& s, int& count) {
  if (droot_count() == 0) return;
  for_each_element(1, s.layers, [&](int n, int layer) {
    const DrootElement& el = droot_element(n);
    for (int i = 1; i <= el.ncp; ++i) {
      const int row = count + 1;
      double known = 0.0;
      if (row >= 1 && row <= kEqMaxRows) {
        const PointDp zc = s.z1[row];
        const PointDp z2 = s.z2[row];
        PointDp given, w, at_z1;
        switch (el.kind) {
          case kDrootCrack:
            w = field_discharge_given_dp(layer, zc);
            known = -(w * z2).real();
            break;
          case kDrootCanal:
            // The canal's head at each point: its potential changes where
            // the canal crosses into another aquifer zone.
            given = field_omega_given_dp(layer, zc);
            known = zone_potential_of_head(layer, el.head, zc) - given.real();
            break;
          case kDrootLeakyWall:
            w = field_discharge_given_dp(layer, zc);
            known = -(w * z2).imag();
            break;
          case kDrootDrain: {
            const HeadEquality same = drain_head_equality(layer, zc, z2);
            given = field_omega_given_dp(layer, zc);
            at_z1 = field_omega_given_dp(layer, z2);
            known = at_z1.real() - same.factor * given.real() + same.offset;
            break;
          }
          default:
            // The flow across the wall from z1 to the point: the stream
            // function's difference with the jumps of the cuts it crosses.
            given = field_omega_given_dp(layer, zc);
            at_z1 = field_omega_given_dp(layer, z2);
            known = at_z1.imag() - given.imag() - field_psi_cut_given(layer, z2, zc) -
                    field_flow_correction(layer, z2, zc, StrengthGroup::given);
            break;
        }
      }
      eq_put_known(s, count, known);
    }
  });
}

// The jump of Im F_j across element n at the circle-plane point Z of a
// point on the element: the left bank is the upper half of the circle.
double bank_jump(int n, int j, PointSp Z) {
  const PointSp upper = Z.imag() < 0.0f ? std::conj(Z) : Z;
  PointSp lower = std::conj(upper);
  PointSp given_upper = upper;
  const DrootElement& el = droot_element(n);
  const float left = CFDRDL(kDrootFunctionMode, n, j, PointSp(), el.z1, el.z2, given_upper, 1).imag();
  const float right = CFDRDL(kDrootFunctionMode, n, j, PointSp(), el.z1, el.z2, lower, 1).imag();
  return static_cast<double>(left) - static_cast<double>(right);
}

// Phase C: the influence of every double-root unknown on row i.
void droot_eq_rows(EqSystem& s, int i, int& count, double&) {
  if (droot_count() == 0) return;
  s.rowflag[i] = false;
  if (eq_row_is_step(s, i)) {
    // The steps of the walls at the crossing in z1 of the row: each wall's
    // potential jump there changes by its step's share of its jump.
    for_each_element(1, s.layers, [&](int n, int layer) {
      const DrootElement& el = droot_element(n);
      int step = 0;
      for (int k = 1; k <= droot_step_count(n); ++k)
        if (s.z2[i].imag() == 0.0 && layer == eq_step_layer(s, i) &&
            std::abs(droot_step(n, k).at - s.z1[i]) <= eq_step_reach(s, i))
          step = k;
      for (int j = 1; j <= el.ncp; ++j)
        eq_put_column(s, count, step > 0 && j <= kDrootMaxUnknowns ? -droot_step_jump(n, step, j) : 0.0, 0.0);
    });
    return;
  }
  const bool difference = eq_is_difference(s, i);
  const EqCondition condition = eq_condition(s, i);
  const PointSp z1 = narrow(s.z1[i]);
  const PointSp z2 = narrow(s.z2[i]);
  for_each_element(1, s.layers, [&](int n, int layer) {
    const DrootElement& el = droot_element(n);
    const bool at_first = layer == s.l1[i];
    const bool at_second = layer == s.l2[i];
    if (!at_first && !at_second) {
      for (int j = 1; j <= el.ncp; ++j) eq_put_column(s, count, 0.0, 0.0);
      return;
    }
    const PointSp sigma = is_wall(el.kind) ? kMinusI : PointSp(1.0f, 0.0f);
    const float rad = droot_radius();
    // The circle-plane points of the row's two positions, mapped once for
    // all unknowns of the element.
    PointSp Z1 = droot_circle_point(n, z1);
    PointSp Z2 = (condition <= kEqStream && difference && at_second) ? droot_circle_point(n, z2) : PointSp();
    const bool on_element =
        std::abs(std::abs(widen(Z1)) - static_cast<double>(rad)) <= static_cast<double>(rad) * 1.0e-5;
    // The jump terms belong to the element whose condition they complete:
    // a crack's transmissivity for a flow-along row, a leaky wall's
    // resistance for a flow-across row (any other element's would be 0).
    const bool crack_jump = condition == kEqDischargeAlong && el.kind == kDrootCrack;
    const bool wall_jump = condition == kEqDischargeNormal && el.kind == kDrootLeakyWall;
    const double k = (on_element && (crack_jump || wall_jump)) ? zone_conductivity_sp(layer, z1) : 0.0;
    for (int j = 1; j <= el.ncp; ++j) {
      double inf1 = 0.0, inf2 = 0.0;
      if (condition == kEqPotential || condition == kEqStream) {
        if (difference && at_second) {
          const PointSp v = sigma * CFDRDL(kDrootFunctionMode, n, j, z2, el.z1, el.z2, Z2, 1);
          inf2 = condition == kEqPotential ? v.real() : v.imag();
        }
        if (at_first) {
          const PointSp v = sigma * CFDRDL(kDrootFunctionMode, n, j, z1, el.z1, el.z2, Z1, 1);
          inf1 = condition == kEqPotential ? v.real() : v.imag();
          if (j == el.npoly && eq_row_is_flow_across(s, i)) inf1 += droot_canal_psi_cut_unit(n, z2, z1);
        }
      } else if ((condition == kEqDischargeNormal || condition == kEqDischargeAlong) && at_first) {
        const PointSp g = sigma * CFDRDL(kDrootDischargeMode, n, j, z1, el.z1, el.z2, Z1, 1) * z2;
        inf1 = condition == kEqDischargeNormal ? g.imag() : g.real();
        if (on_element && wall_jump) inf1 -= bank_jump(n, j, Z1) / (static_cast<double>(el.resistance) * k);
        if (on_element && crack_jump) inf1 += bank_jump(n, j, Z1) * k / static_cast<double>(el.transmissivity);
      }
      eq_put_column(s, count, inf1, inf2);
    }
  });
}

// Before the passes: the steps of the walls at the zone sides they cross,
// and the walls that cannot take them (wall_zones.h) or whose jump cannot
// follow a step so near an end (droot.h), each wall named once; and the
// walls with an end on another wall (wall_joints.h), by their first such
// end.
void droot_report_before() {
  droot_steps_update();
  for_each_wall([](int n, int layer) {
    const PointDp a = widen(droot_element(n).z1), b = widen(droot_element(n).z2);
    PointDp at;
    if (droot_step_missing(n) && wall_zone_crossing(layer, a, b, at, kDrootStepAtEnd))
      wall_zone_crossing_report("DOUBLE-ROOT WALL", n, layer, at);
    else if (droot_step_near_end(n, at))
      wall_zone_crossing_report("DOUBLE-ROOT WALL", n, layer, at,
                                "   A CURVILINEAR WALL WITH A NODE ON THE SIDE STEPS THERE+++",
                                "   SO NEAR ITS END ITS JUMP CANNOT FOLLOW THE STEP: WATER PASSES THE WALL");
    wall_ends_report("DOUBLE-ROOT WALL", n, layer, a, b, std::abs(b - a), n, 0);
  });
}

// Where wall n of the layer fails its condition between its control points
// by most (wall_passing.h).  Twice as many places as control points and two
// more, evenly spaced along the wall itself and none at an end; left out
// are those at a step of the wall, and those within a control point's
// spacing of another element's line that crosses the wall or ends on it
// (Family::kinked_lines): there the crossing element's strength changes
// along the wall faster than any wall's terms can follow, and the wall
// holds only to what a line-sink crossing it allows.  Clear are those
// farther than that spacing from the wall's ends and steps.
WallWorst wall_worst(int n, int layer, const WallLines& lines) {
  constexpr int kPlaces = 2 * kDrootMaxUnknowns + 2;
  const DrootElement& el = droot_element(n);
  const PointDp a = widen(el.z1), b = widen(el.z2);
  const double length = std::abs(b - a);
  if (!(length > 0.0)) return {};
  const PointDp e = (b - a) / length;
  const double spacing = length / el.ncp;
  std::vector<PointDp> crossings, steps;
  wall_line_crossings(lines.kinked, a, b, crossings);
  for (int k = 1; k <= droot_step_count(n); ++k) steps.push_back(droot_step(n, k).at);
  const std::vector<PointDp> ends{a, b};
  const int count = std::min(2 * el.ncp + 2, kPlaces);
  WallPlace places[kPlaces];
  int measured = 0;
  for (int i = 1; i <= count; ++i) {
    const PointDp z = a + (i - 0.5) / count * (b - a);
    if (wall_place_near(z, steps, 1.0e-2 * length) || wall_place_near(z, crossings, spacing)) continue;
    WallPlace& p = places[measured++];
    p.z = z;
    p.tangent = e;
    p.bank = 1.0e-4 * length;
    p.own = widen(droot_element_discharge(n, narrow(z + PointDp(0.0, p.bank) * e)));
    p.resistance = el.kind == kDrootLeakyWall ? static_cast<double>(el.resistance) : 0.0;
    p.spacing = spacing;
    p.clear = !wall_place_near(z, steps, spacing) && !wall_place_near(z, ends, spacing);
  }
  return wall_places_worst(layer, lines, places, measured);
}

// After the passes: a wall that fails its condition between its control
// points by more than the threshold of either measure, named once at its
// worst place with the share there.
void droot_report_after() {
  if (droot_count() == 0 || solve_pass_count() <= 0 || solve_solution_aborted()) return;
  static_assert(kDrootLayers <= kAquiferMaxLayers);
  WallLinesByLayer lines;
  for_each_wall([&lines](int n, int layer) {
    const WallWorst worst = wall_worst(n, layer, lines.of(layer));
    if (worst.named)
      wall_passing_report("DOUBLE-ROOT WALL", n, layer, worst.share, worst.at,
                          "   A CURVILINEAR WALL FOLLOWS THE FLOW THERE MORE CLOSELY+++");
  });
}

// Phase D: the polynomial coefficients, then the real parts of pole 1,
// the complex coefficients of the inner poles and the real parts of the
// last pole.
void droot_eq_store(const EqSystem& s, int& count) {
  if (droot_count() == 0) return;
  for_each_element(1, s.layers, [&](int n, int) {
    const DrootElement& el = droot_element(n);
    for (int j = 0; j < el.npoly; ++j)
      droot_poly_coef_set(el.poly_first + j, static_cast<float>(eq_take_solution(s, count)));
    for (int p = 1; p <= el.npole; ++p) {
      const bool outer = p == 1 || p == el.npole;
      for (int m = 1; m <= el.order; ++m) {
        const double re = eq_take_solution(s, count);
        const double im = outer ? 0.0 : eq_take_solution(s, count);
        droot_pole_coef_set(el.pole_first + (p - 1) * el.order + m - 1,
                            PointSp(static_cast<float>(re), static_cast<float>(im)));
      }
    }
  });
}

// A double root's point conflicts with another double root's of the same
// condition.
bool point_coincides(const EqSystem& s, int i, EqFamily other, int j) {
  return other == kEqDroot && s.kind[i] == s.kind[j];
}
std::string point_named(const EqSystem&, int, int number) { return "DROOT CTRL PT " + fmt_i(number, 4) + " AT "; }

}  // namespace

const EqGroup& droot_eq_group() {
  static const EqGroup group = [] {
    EqGroup g;
    g.control_count = droot_control_count;
    g.setup = DRPZC;
    g.known = droot_eq_rhs;
    g.row = droot_eq_rows;
    g.store = droot_eq_store;
    g.report_before = droot_report_before;
    g.report_after = droot_report_after;
    g.coincides = point_coincides;
    g.describe_point = point_named;
    return g;
  }();
  return group;
}
