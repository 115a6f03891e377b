// The doublets' equation group and accuracy report.
//
// At a control point z of doublet n (jump mu, zone constants C+ on the left
// and C+ - DC on the right) the potentials on the two sides are
//   Phi+ = Phi_a + (DC + mu)/2,   Phi- = Phi_a - (DC + mu)/2,
// Phi_a being the potential there without the doublet's own jump.  Heads
// follow from the potentials with each side's k, H and base.  With both
// sides wet the condition is Phi- = Phi-*(h+), the right-side potential of
// the left-side head; linearised about the current solution with
// T+ = T(h+) on the left and T- = T(h+) with the right side's properties it
// reads
//   (T- - T+) Phi_a,u + (T+ + T-)/2 mu = T+ f + (T- - T+)(Phi+ - g - DC/2),
//   f = Phi+ - Phi-* - DC,
// where Phi_a,u is the part of Phi_a due to the unknowns of all other
// elements and g the part due to the elements of given strength.  In a
// confined aquifer (T independent of the head), and in an unconfined one of
// one base on both sides, this is the exact condition T+ Phi- = T- Phi+,
// and one pass solves it.  Where the left side's potential is at or below
// zero the row carries the right side's head across instead (Linearised);
// a side whose head lies below its base is held dry by either.  Where both
// sides are dry the row keeps their potentials equal, so that a zone where
// the layer is dry changes no head where it is wet, and the report counts
// the step of the potentials there (point_error).  Each wet
// row is scaled so that its jump's coefficient is the sides' mean full
// transmissivity (row_scale).
#include "doublets/doublet_equations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "aquifer/aquifer.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "density/density.h"
#include "doublets/doublet_kernels.h"
#include "doublets/doublets.h"
#include "framework/equation_group.h"
#include "framework/family.h"
#include "framework/field.h"
#include "numeric/numeric.h"
#include "solve/solve.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct DoubletGroup {
  int first_row = 1;
  int last_row = 0;
  int doublet_first_row[kDoubletCapacity + 1];
  int doublet_last_row[kDoubletCapacity + 1];
  // Per control point of the group, in the order of its rows.
  double phi_plus[kDoubletGroupPoints + 1];
  double residual[kDoubletGroupPoints + 1];
  double t_plus[kDoubletGroupPoints + 1];
  // The point is dry on both sides: its row asks for equal potentials on
  // the two sides (mu = -DC), weighted by the sides' mean transmissivity.
  bool both_dry[kDoubletGroupPoints + 1];
  // The factor of the point's row (row_scale), and the transmissivity and
  // potential of the side whose head the row carries across (Linearised).
  double scale[kDoubletGroupPoints + 1];
  double pivot_t[kDoubletGroupPoints + 1];
  double pivot_phi[kDoubletGroupPoints + 1];
  // The unit far series of the rows, formed at the setup (before the rows
  // are formed on every thread) and only read by them.
  bool unit_series_ready;
  DoubletUnitSeries unit_series;
};

DoubletGroup g_group{};

// ---------------------------------------------------------------------------
// Steps of walls at zone sides
// ---------------------------------------------------------------------------

// Where a wall crosses a zone side and its potential jump steps with the
// transmissivity (droot.h), the doublets of the zone side end at the
// crossing, and their strengths there must step by as much the other way:
// the sum over the doublets that end at the point of their jumps there,
// minus that over the doublets that start there, minus the walls' steps,
// is zero.  Else the steps leave a vortex at the crossing, whose flow
// passes the wall.  The row of that condition joins the block of the first
// doublet that meets the point, weighted far above its control points'
// rows, so that the least-squares fit of the block keeps it.
constexpr double kStepWeight = 1.0e3;

// How a doublet meets a point: +1 when it ends there, -1 when it starts
// there, 0 otherwise.
int meets(int n, PointDp at, double reach) {
  if (num_within(doublet_z2(n) - at, reach)) return 1;
  if (num_within(doublet_z1(n) - at, reach)) return -1;
  return 0;
}

double step_reach(double length) { return 1.0e-6 * std::max(1.0, length); }

// Whether the doublets of the layer that meet the point all run along one
// line: a zone side that crosses the wall there, not a zone's corner.  Only
// there do their slopes go on through the point.
bool side_goes_through(int layer, PointDp at, double reach) {
  PointDp along;
  for (int n = 1; n <= doublet_count(); ++n) {
    if (doublet_layer(n) != layer || meets(n, at, reach) == 0) continue;
    const PointDp u = (doublet_z2(n) - doublet_z1(n)) / std::abs(doublet_z2(n) - doublet_z1(n));
    if (along == PointDp()) along = u;
    else if (std::fabs((u * std::conj(along)).imag()) > 1.0e-6) return false;
  }
  return true;
}

// Calls visit(at, length of the wall) for every step of the walls of the
// layer (Family::wall_steps) whose crossing doublet n is the first doublet
// of the layer to meet.
template <typename Visit>
void own_steps(int layer, int n, Visit visit) {
  auto step = [&](PointDp at, double length) {
    const double reach = step_reach(length);
    if (meets(n, at, reach) == 0) return;
    int first = n;
    for (int d = 1; d < n && first == n; ++d)
      if (doublet_layer(d) == layer && meets(d, at, reach) != 0) first = d;
    if (first == n) visit(at, length);
  };
  family_wall_steps(
      layer, [](PointDp at, double length, void* context) { (*static_cast<decltype(step)*>(context))(at, length); },
      &step);
}

// ---------------------------------------------------------------------------
// Preparation
// ---------------------------------------------------------------------------

// The properties on both sides of doublet n: those of the zone polygons the
// doublet lies on, else the properties found a little to its left and right.
DoubletSideProps side_properties(int n) {
  const int layer = doublet_layer(n);
  const PointDp z1 = doublet_z1(n), z2 = doublet_z2(n);
  DoubletSideProps p;
  bool off_boundary = true;
  zone_boundary_properties(layer, z1, z2, off_boundary, p.k_plus, p.h_plus, p.b_plus, p.k_minus, p.h_minus,
                           p.b_minus, p.c_plus, p.dc);
  if (!off_boundary) return p;
  const double shift = 10.0 * zone_tolerance();
  const PointDp left = num_line_global(PointDp(0.0, shift), z1, z2);
  const PointDp right = num_line_global(PointDp(0.0, -shift), z1, z2);
  double porosity = 0.0;
  zone_properties(layer, left, p.k_plus, p.h_plus, p.b_plus, porosity);
  zone_properties(layer, right, p.k_minus, p.h_minus, p.b_minus, porosity);
  PointDp c_left, c_right;
  zone_constants_potential(c_left, layer, left);
  zone_constants_potential(c_right, layer, right);
  p.c_plus = c_left.real();
  p.dc = c_left.real() - c_right.real();
  return p;
}

// Control point j of m at the zeros of T(m), from near -1 to near +1: the
// points where a Chebyshev series of m terms interpolates best.
void place_control_points(int n) {
  const int m = std::min(doublet_ncp(n), kDoubletMaxControlPoints);
  for (int j = 1; j <= m; ++j) {
    const double X = -std::cos((2.0 * j - 1.0) * kPi / (2.0 * m));
    doublet_control_point_set(n, j, num_line_global(PointDp(X, 0.0), doublet_z1(n), doublet_z2(n)));
  }
}

void prepare_doublet(int n) {
  doublet_side_props_set(n, side_properties(n));
  doublet_tables_for(n);
  place_control_points(n);
}

// ---------------------------------------------------------------------------
// The state at one control point
// ---------------------------------------------------------------------------

struct PointState {
  double phi_a = 0.0;
  double mu = 0.0;
  double phi_plus = 0.0;   // left-side potential
  double phi_minus = 0.0;  // right-side potential
  double h_plus = 0.0;     // heads with each side's properties
  double h_minus = 0.0;
};

PointState state_at(int layer, int n, PointDp z, bool floor) {
  const DoubletSideProps& p = doublet_side_props(n);
  PointState s;
  s.phi_a = doublet_condition_at_point(layer, n, z);
  s.mu = doublet_jump_at_point(n, z);
  s.phi_plus = s.phi_a + 0.5 * (p.dc + s.mu);
  s.phi_minus = s.phi_a - 0.5 * (p.dc + s.mu);
  // Under a density that varies the layer is confined on both sides and
  // a potential below zero is the buoyancy of the column, not a dry side:
  // it is not floored.
  if (floor && !vden_layer_on(layer)) {
    s.phi_plus = std::max(s.phi_plus, 0.0);
    s.phi_minus = std::max(s.phi_minus, 0.0);
  }
  s.h_plus = vden_head_of_potential(layer, z.real(), z.imag(), p.h_plus + p.b_plus, s.phi_plus, p.k_plus, p.h_plus,
                                    p.b_plus);
  s.h_minus = vden_head_of_potential(layer, z.real(), z.imag(), p.h_minus + p.b_minus, s.phi_minus, p.k_minus,
                                     p.h_minus, p.b_minus);
  return s;
}

// The linearised condition at a control point.  The row is one Newton step
// towards the jump that carries one side's head across: the left side's
// where its potential is positive, else the right side's.  Both sides'
// transmissivities are taken at that head, so that where the heads meet
// the row is exact in an unconfined layer as in a confined one; where the
// head carried across lies below the other side's base that side's
// transmissivity and potential are zero, and the row keeps it dry.  A side
// that is dry only in the solution a pass starts from (a zone constant
// taken at the reference head where the flow has drawn the heads down,
// the first pass after a zone is entered) is not held dry by it.
struct Linearised {
  double t_plus = 0.0;
  double t_minus = 0.0;
  double residual = 0.0;
  bool both_dry = false;
  // The known value of the row is pivot_t * residual + F1 (pivot_phi - g -
  // DC/2): the left side's T+ and Phi+, or the right side's T- and Phi- + DC.
  double pivot_t = 0.0;
  double pivot_phi = 0.0;
};

Linearised linearise(int layer, int n, PointDp z, const PointState& s) {
  const DoubletSideProps& p = doublet_side_props(n);
  Linearised r;
  if (vden_layer_on(layer)) {
    // A density that varies: the potential is k H times the head less the
    // column's buoyancy on either side, whatever its sign, so that the
    // row carries the left side's head across with both sides' full
    // transmissivities, and is exact.  Taken by the sign of the potential,
    // a layer whose buoyancy drew its potential below zero was held dry
    // on both sides, and the heads of zones of other conductivities in it
    // stood tens of metres apart where nothing flowed.
    r.t_plus = p.k_plus * p.h_plus;
    r.t_minus = p.k_minus * p.h_minus;
    const double phi_minus_star = vden_potential_of_head(layer, z.real(), z.imag(), p.h_minus + p.b_minus, s.h_plus,
                                                         p.k_minus, p.h_minus, p.b_minus);
    r.residual = s.phi_plus - phi_minus_star - p.dc;
    r.pivot_t = r.t_plus;
    r.pivot_phi = s.phi_plus;
    if (!(r.t_plus > 0.0) && !(r.t_minus > 0.0)) {
      r = Linearised{};
      r.both_dry = true;
      r.residual = -p.dc;
    }
    return r;
  }
  if (s.phi_plus > 0.0) {
    r.t_plus = aquifer_transmissivity(s.h_plus, p.k_plus, p.h_plus, p.b_plus);
    r.t_minus = aquifer_transmissivity(s.h_plus, p.k_minus, p.h_minus, p.b_minus);
    const double phi_minus_star = vden_potential_of_head(layer, z.real(), z.imag(), p.h_minus + p.b_minus,
                                                         s.h_plus, p.k_minus, p.h_minus, p.b_minus);
    r.residual = s.phi_plus - phi_minus_star - p.dc;
    r.pivot_t = r.t_plus;
    r.pivot_phi = s.phi_plus;
  } else if (s.phi_minus > 0.0) {
    r.t_plus = aquifer_transmissivity(s.h_minus, p.k_plus, p.h_plus, p.b_plus);
    r.t_minus = aquifer_transmissivity(s.h_minus, p.k_minus, p.h_minus, p.b_minus);
    const double phi_plus_star =
        vden_potential_of_head(layer, z.real(), z.imag(), p.h_plus + p.b_plus, s.h_minus, p.k_plus, p.h_plus, p.b_plus);
    r.residual = phi_plus_star - s.phi_minus - p.dc;
    r.pivot_t = r.t_minus;
    r.pivot_phi = s.phi_minus + p.dc;
  } else {
    // Nothing flows on either side: no head to carry across, so the row
    // keeps the two potentials equal instead of repeating another point's
    // linearisation.
    r.both_dry = true;
    r.residual = -p.dc;
  }
  // A positive potential whose head lies at or below the base on both
  // sides transmits nothing either: with variable density the head is the
  // potential's confined form less the column's buoyancy, which can stand
  // below the base while the potential is positive (the first pass of a
  // solve, before the layer's constant is found).  Both transmissivities
  // vanish then, the row would be zero and the system singular; it is a
  // dry point's row instead.
  if (!r.both_dry && r.t_plus <= 0.0 && r.t_minus <= 0.0) {
    r = Linearised{};
    r.both_dry = true;
    r.residual = -p.dc;
  }
  return r;
}

// The weight of a row whose point is dry on both sides.
double dry_weight(int n) {
  const DoubletSideProps& p = doublet_side_props(n);
  return 0.5 * (p.k_plus * p.h_plus + p.k_minus * p.h_minus);
}

// The factor of a wet point's row: its jump's coefficient (T+ + T-)/2
// becomes the sides' mean transmissivity of their full thicknesses, the
// same at every point of the doublet.  A doublet's points form one block,
// fitted in the least-squares sense; unscaled, each row would weigh as the
// transmissivity at the head its pass is linearised about, so that in an
// unconfined layer (or where the heads a pass starts from lie below a
// top) the fit, and the heads, would depend on the solution a solve starts
// from, not on the model alone.  Where both sides are confined the factor
// is one.
double row_scale(int n, const Linearised& lin) {
  const double mean = 0.5 * (lin.t_plus + lin.t_minus);
  if (lin.both_dry || !(mean > 0.0)) return 1.0;
  const double weight = dry_weight(n);
  return weight == mean ? 1.0 : weight / mean;
}

// The error of the continuity condition at a control point, a head
// difference (or a saturated thickness where one side should be dry).
double point_error(int n, const PointState& s) {
  const DoubletSideProps& p = doublet_side_props(n);
  constexpr double kWet = 0.1;
  constexpr double kDry = 0.01;
  // Under a density that varies both sides are confined (linearise).
  if (vden_layer_on(doublet_layer(n))) return std::abs(s.h_plus - s.h_minus);
  if (s.h_plus > p.b_plus + kWet && s.h_minus > p.b_minus + kWet && s.h_plus > p.b_minus + kWet &&
      s.h_minus > p.b_plus + kWet)
    return std::abs(s.h_plus - s.h_minus);
  // Dry on both sides: no water to carry a head across, and the dry row
  // asks for equal potentials on the two sides; its error is their step
  // as the head step it would make in the sides' full thicknesses (the
  // row's own weight).  Zero only where that row was met: a point that a
  // pass linearised as wet (from the heads it started from) and left dry
  // has not converged, and another pass takes its dry row.  Counted as
  // zero, a solve after a change stopped there, on other heads than the
  // same model solved again or anew.
  if (s.phi_plus <= 0.0 && s.phi_minus <= 0.0) return std::abs(s.phi_plus - s.phi_minus) / dry_weight(n);
  if (s.phi_plus <= kDry) {
    if (s.h_minus > p.b_plus) return std::abs(s.h_minus - p.b_plus);
    return std::abs(aquifer_head_of_potential(std::abs(s.phi_plus), p.k_plus, p.h_plus, p.b_plus) - p.b_plus);
  }
  if (s.phi_minus < kDry) {
    if (s.h_plus > p.b_minus) return std::abs(s.h_plus - p.b_minus);
    return std::abs(aquifer_head_of_potential(std::abs(s.phi_minus), p.k_minus, p.h_minus, p.b_minus) - p.b_minus);
  }
  // Both heads close to the bases while water stands on both sides: the
  // plain difference of the heads.
  return std::abs(s.h_plus - s.h_minus);
}

// ---------------------------------------------------------------------------
// The four phases and the report
// ---------------------------------------------------------------------------


bool in_group_points(int k) { return k >= 1 && k <= kDoubletGroupPoints; }

// The unit potentials of coefficients 1..order of doublet n at z into
// out[0..order-1], as doublet_omega_unit gives each (to rounding): the
// local coordinate, the far-field test and the logarithm once for all of
// them.  Omega = F / (2 pi i), as the complex division gives it for a
// divisor with no real part.
void omega_units(int n, PointDp z, PointDp* out) {
  const PointDp Z = doublet_local(doublet_geometry_table()[n], z);
  const double R = doublet_far_distance();
  const int terms = Z.real() * Z.real() + Z.imag() * Z.imag() > R * R ? doublet_far_terms_served(Z) : 0;
  const int m = doublet_order(n);
  PointDp F[kDoubletMaxOrder];
  num_cheb_line_functions(m, Z, doublet_tolerance(), R, terms, F);
  for (int h = 0; h < m; ++h) out[h] = doublet_potential_of(F[h].real(), F[h].imag());
}

// The unit discharges of coefficients 1..order of doublet n at z into
// out[0..order-1], each the bits of doublet_discharge_unit: the local
// coordinate, the far-field test and the derivatives' reciprocal or
// logarithm once for all of them.
void discharge_units(int n, PointDp z, PointDp* out) {
  const DoubletGeometry& g = doublet_geometry_table()[n];
  const PointDp Z = doublet_local(g, z);
  const double R = doublet_far_distance();
  const int terms = Z.real() * Z.real() + Z.imag() * Z.imag() > R * R ? doublet_far_terms_served(Z) : 0;
  const int m = doublet_order(n);
  PointDp F[kDoubletMaxOrder];
  num_cheb_line_derivatives(m, Z, doublet_tolerance(), R, terms, F);
  for (int h = 0; h < m; ++h) out[h] = PointDp(0.0, 1.0) * F[h] / (kPi * PointDp{g.dx, g.dy});
}

// The doublets whose unit columns a row forms at once.
constexpr int kUnitBlock = 64;

// A block's unit columns, not initialised.
union UnitColumns {
  UnitColumns() {}
  PointDp unit[kUnitBlock][kDoubletMaxOrder];
};

// The settings of the unit columns, read once a row.
struct FarUnitSettings {
  DoubletUnitSettings units;
};

FarUnitSettings far_unit_settings() {
  const double R = doublet_far_distance();
  FarUnitSettings f;
  f.units.sum = DoubletSumSettings{R * R, static_cast<double>(doublet_min_terms()),
                                   doublet_far_term_count() * (1.0 - R * R), doublet_tolerance()};
  f.units.far_distance = R;
  f.units.series = &g_group.unit_series;
  return f;
}

void eq_setup(EqSystem& s, int first_layer, int last_layer, int& count) {
  g_group.first_row = count + 1;
  g_group.last_row = count;
  if (doublet_count() == 0) return;
  doublet_unit_series_build(g_group.unit_series);
  g_group.unit_series_ready = true;
  int point = 0;
  for (int layer = first_layer; layer <= last_layer; ++layer) {
    for (int n = 1; n <= doublet_count(); ++n) {
      if (doublet_layer(n) != layer) continue;
      prepare_doublet(n);
      g_group.doublet_first_row[n] = count + 1;
      const double weight = dry_weight(n);
      for (int j = 1; j <= doublet_ncp(n); ++j) {
        ++point;
        const PointDp z = doublet_control_point(n, j);
        if (s.listing) {
          // The point alone: no field at it.
          EqControlPoint cp;
          cp.z1 = cp.z2 = z;
          cp.l1 = cp.l2 = layer;
          cp.kind = kEqPotential;
          eq_add_control_point(s, count, cp);
          continue;
        }
        const PointState state = state_at(layer, n, z, true);
        const Linearised lin = linearise(layer, n, z, state);
        EqControlPoint cp;
        cp.z1 = cp.z2 = z;
        cp.l1 = cp.l2 = layer;
        cp.kind = kEqPotential;
        const double scale = row_scale(n, lin);
        cp.f1 = lin.both_dry ? 0.0 : scale * (lin.t_minus - lin.t_plus);
        cp.f2 = lin.both_dry ? weight : scale * (0.5 * (lin.t_plus + lin.t_minus));
        eq_add_control_point(s, count, cp);
        const int k = point;
        if (in_group_points(k)) {
          g_group.phi_plus[k] = state.phi_plus;
          g_group.residual[k] = lin.residual;
          g_group.t_plus[k] = lin.t_plus;
          g_group.both_dry[k] = lin.both_dry;
          g_group.scale[k] = scale;
          g_group.pivot_t[k] = lin.pivot_t;
          g_group.pivot_phi[k] = lin.pivot_phi;
        }
      }
      own_steps(layer, n, [&](PointDp at, double length) {
        EqControlPoint cp;
        cp.z1 = at;
        cp.z2 = PointDp(length, 0.0);
        cp.l1 = 0;
        cp.l2 = -layer;
        cp.kind = kEqSum;
        cp.f1 = kStepWeight * weight;
        cp.f2 = 0.0;
        eq_add_control_point(s, count, cp);
        // Where the side goes straight through the crossing, the slopes of
        // the doublets' strengths along it (dmu/ds, s in the first doublet's
        // direction) add up to zero there: the strength is even about the
        // crossing to first order, as the head on the two banks is.  Else
        // the slopes leave a term (z - c) log(z - c) whose flow passes the
        // wall near the crossing.  The imaginary part of z2 marks the row.
        if (side_goes_through(layer, at, step_reach(length))) {
          cp.z2 = PointDp(length, 1.0);
          eq_add_control_point(s, count, cp);
        }
      });
      g_group.doublet_last_row[n] = count;
      eq_close_block(s, count, doublet_order(n));
    }
  }
  g_group.last_row = count;
}

void eq_known(EqSystem& s, int& count) {
  int point = 0;
  for (int layer = 1; layer <= s.layers; ++layer) {
    for (int n = 1; n <= doublet_count(); ++n) {
      if (doublet_layer(n) != layer) continue;
      const double dc = doublet_side_props(n).dc;
      const double weight = dry_weight(n);
      for (int j = 1; j <= doublet_ncp(n); ++j) {
        const int row = count + 1;
        const int k = ++point;
        double rhs = 0.0;
        if (in_group_points(k) && row <= kEqMaxRows) {
          if (g_group.both_dry[k]) {
            rhs = weight * g_group.residual[k];
          } else {
            const double g = doublet_given_potential(layer, n, doublet_control_point(n, j));
            rhs = g_group.scale[k] * (g_group.pivot_t[k] * g_group.residual[k]) +
                  (g_group.pivot_phi[k] - g - 0.5 * dc) * s.f1[row];
          }
        }
        eq_put_known(s, count, rhs);
      }
      own_steps(layer, n, [&](PointDp at, double length) {
        eq_put_known(s, count, 0.0);
        if (side_goes_through(layer, at, step_reach(length))) eq_put_known(s, count, 0.0);
      });
    }
  }
}

void eq_row(EqSystem& s, int i, int& count, double&) {
  if (g_group.first_row <= i && i <= g_group.last_row) s.rowflag[i] = true;
  if (eq_row_is_step(s, i)) {
    const double reach = step_reach(s.z2[i].real());
    const int step_layer = eq_step_layer(s, i);
    if (s.z2[i].imag() != 0.0) {
      // The slopes along the first doublet's direction at the point: dT(h-1)/dx
      // is (h-1)^2 at the second end, (-1)^h (h-1)^2 at the first; x runs
      // over the doublet's length in 2 (so dx/ds = 2 / length).
      PointDp along;
      for (int n = 1; n <= doublet_count() && along == PointDp(); ++n)
        if (doublet_layer(n) == step_layer && meets(n, s.z1[i], reach) != 0)
          along = (doublet_z2(n) - doublet_z1(n)) / std::abs(doublet_z2(n) - doublet_z1(n));
      for (int layer = 1; layer <= s.layers; ++layer)
        for (int n = 1; n <= doublet_count(); ++n)
          if (doublet_layer(n) == layer) {
            const int side = layer == step_layer ? meets(n, s.z1[i], reach) : 0;
            const PointDp d = doublet_z2(n) - doublet_z1(n);
            const double f = side == 0 ? 0.0 : 2.0 / std::abs(d) * (d / std::abs(d) * std::conj(along)).real();
            for (int h = 1; h <= doublet_order(n); ++h) {
              const double slope = (h - 1.0) * (h - 1.0) * (side > 0 ? 1.0 : ((h % 2 == 0) ? 1.0 : -1.0));
              eq_put_column(s, count, f * slope, 0.0, false);
            }
          }
      return;
    }
    for (int layer = 1; layer <= s.layers; ++layer)
      for (int n = 1; n <= doublet_count(); ++n)
        if (doublet_layer(n) == layer) {
          const int side = layer == step_layer ? meets(n, s.z1[i], reach) : 0;
          // T(h-1) is 1 at the second end, (-1)^(h-1) at the first.
          for (int h = 1; h <= doublet_order(n); ++h)
            eq_put_column(s, count, side > 0 ? 1.0 : side < 0 ? -((h % 2 == 1) ? 1.0 : -1.0) : 0.0, 0.0, false);
        }
    return;
  }
  const EqCondition kind = eq_condition(s, i);
  const bool difference = eq_is_difference(s, i);
  const bool potentials = kind == kEqPotential || kind == kEqStream;
  const bool discharges = kind == kEqDischargeNormal || kind == kEqDischargeAlong;
  const bool blocks = g_group.unit_series_ready;
  const FarUnitSettings far = far_unit_settings();
  for (int layer = 1; layer <= s.layers; ++layer) {
    const bool at_first = layer == s.l1[i];
    const bool at_second = difference && layer == s.l2[i];
    for (int next = 1; next <= doublet_count();) {
      // The next doublets of the layer, their unit columns at the row's
      // points a block at a time.
      int list[kUnitBlock];
      int m = 0;
      for (; next <= doublet_count() && m < kUnitBlock; ++next)
        if (doublet_layer(next) == layer) list[m++] = next;
      // Written before they are read: left unset (a complex array would
      // be zeroed at every block).
      UnitColumns columns1, columns2;
      PointDp(*const unit1)[kDoubletMaxOrder] = columns1.unit;
      PointDp(*const unit2)[kDoubletMaxOrder] = columns2.unit;
      if (blocks && at_first && (potentials || discharges))
        doublet_unit_block(list, m, s.z1[i], discharges, far.units, unit1);
      if (blocks && at_second && potentials) doublet_unit_block(list, m, s.z2[i], false, far.units, unit2);
      // The block's columns, handed in at once.
      double infs1[kUnitBlock * kDoubletMaxOrder], infs2[kUnitBlock * kDoubletMaxOrder];
      bool flags[kUnitBlock * kDoubletMaxOrder];
      int taken = 0;
      for (int b = 0; b < m; ++b) {
        const int n = list[b];
        const bool own = g_group.doublet_first_row[n] <= i && i <= g_group.doublet_last_row[n] &&
                         g_group.first_row <= i && i <= g_group.last_row;
        if (!blocks) {
          // The potentials of all the doublet's coefficients at once.
          if (potentials && at_first && !(own && kind == kEqPotential)) omega_units(n, s.z1[i], unit1[b]);
          if (potentials && at_second && !(own && at_first && kind == kEqPotential)) omega_units(n, s.z2[i], unit2[b]);
          if (discharges && at_first) discharge_units(n, s.z1[i], unit1[b]);
        }
        // The doublet's columns, each kind of row in a loop of its own.
        const int orders = doublet_order(n);
        double* const out1 = infs1 + taken;
        double* const out2 = infs2 + taken;
        bool* const out_flag = flags + taken;
        taken += orders;
        for (int h = 0; h < orders; ++h) out2[h] = 0.0, out_flag[h] = false;
        switch (kind) {
          case kEqPotential:
            if (own && at_first) {
              // The doublet's own row sees its jump, not its potential.
              for (int h = 0; h < orders; ++h) {
                out1[h] = s.f2[i] * doublet_jump_unit(n, h + 1, s.z1[i]);
                out_flag[h] = true;
              }
            } else {
              for (int h = 0; h < orders; ++h) out1[h] = at_first ? unit1[b][h].real() : 0.0;
              if (at_second)
                for (int h = 0; h < orders; ++h) out2[h] = unit2[b][h].real();
            }
            break;
          case kEqStream:
            for (int h = 0; h < orders; ++h) out1[h] = at_first ? unit1[b][h].imag() : 0.0;
            if (at_second)
              for (int h = 0; h < orders; ++h) out2[h] = unit2[b][h].imag();
            break;
          case kEqDischargeNormal:
            for (int h = 0; h < orders; ++h) out1[h] = at_first ? (s.z2[i] * unit1[b][h]).imag() : 0.0;
            break;
          case kEqDischargeAlong:
            for (int h = 0; h < orders; ++h) out1[h] = at_first ? (s.z2[i] * unit1[b][h]).real() : 0.0;
            break;
          case kEqNone:
          case kEqSum:
            for (int h = 0; h < orders; ++h) out1[h] = 0.0;
            break;
        }
      }
      eq_put_columns(s, count, infs1, infs2, flags, taken);
    }
  }
}

void eq_store(const EqSystem& s, int& count) {
  for (int layer = 1; layer <= s.layers; ++layer)
    for (int n = 1; n <= doublet_count(); ++n)
      if (doublet_layer(n) == layer)
        for (int h = 1; h <= doublet_order(n); ++h) doublet_coef_set(n, h, eq_take_solution(s, count));
  doublet_build_series();
}

void eq_report(bool& ok, double accuracy) {
  ok = true;
  if (doublet_count() == 0) return;
  double largest = 0.0, sum = 0.0;
  int points = 0;
  bool finite = true;
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    for (int n = 1; n <= doublet_count(); ++n) {
      if (doublet_layer(n) != layer) continue;
      for (int j = 1; j <= doublet_ncp(n); ++j) {
        const double e = point_error(n, state_at(layer, n, doublet_control_point(n, j), false));
        finite = finite && std::isfinite(e);
        largest = std::max(largest, e);
        sum += e;
        ++points;
      }
    }
  }
  if (points == 0) return;
  // An error that is not a number is no convergence (a comparison with it
  // is false either way): the largest error is reported as such.
  if (!finite) largest = std::numeric_limits<double>::quiet_NaN();
  const double mean = sum / points;
  ok = finite && accuracy >= mean;
  msg_text(kMsgOutput, "DOUBLET ITER:MAX ER,AV ER,ACC " + fmt_e(largest, 13, 5, 1) + fmt_e(mean, 13, 5, 1) +
                           fmt_e(accuracy, 13, 5, 1));
  if (!finite) eq_report_not_a_number("A DOUBLET CONTROL POINT");
}

// A doublet's point conflicts with another doublet's of the same
// condition where both have a second layer.
bool point_coincides(const EqSystem& s, int i, EqFamily other, int j) {
  return other == kEqDoublet && s.kind[i] == s.kind[j] && s.l2[i] != 0 && s.l2[j] != 0;
}
std::string point_named(const EqSystem&, int, int number) { return "DOUBLET CTRL PT NR " + fmt_i(number, 4) + " AT "; }

}  // namespace

void doublet_prepare() {
  for (int n = 1; n <= doublet_count(); ++n) prepare_doublet(n);
}

void doublet_prepare_one(int n) {
  if (n >= 1 && n <= doublet_count()) prepare_doublet(n);
}

void doublet_take_side_props(int n) {
  if (n >= 1 && n <= doublet_count()) doublet_side_props_set(n, side_properties(n));
}

int doublet_unknown_count() {
  int total = 0;
  for (int n = 1; n <= doublet_count(); ++n) total += doublet_order(n);
  return total;
}

double doublet_condition_at_point(int layer, int n, PointDp z) {
  const DoubletSideProps& p = doublet_side_props(n);
  PointDp c;
  zone_constants_potential(c, layer, z);
  // The doublet's own term is taken as the total took it, so that the two
  // cancel to the rounding of the sum.
  return field_omega_dp(layer, z).real() - doublet_omega_one(n, z).real() - c.real() + p.c_plus - 0.5 * p.dc;
}

double doublet_given_potential(int layer, int n, PointDp z) {
  const DoubletSideProps& p = doublet_side_props(n);
  PointDp c;
  zone_constants_potential(c, layer, z);
  return field_omega_given_dp(layer, z).real() - c.real() + p.c_plus - 0.5 * p.dc;
}

const EqGroup& doublet_eq_group() {
  static const EqGroup group = [] {
    EqGroup g;
    g.control_count = doublet_unknown_count;
    g.setup = eq_setup;
    g.known = eq_known;
    g.row = eq_row;
    g.store = eq_store;
    g.report = eq_report;
    g.after_layer_constants = doublet_prepare;
    g.coincides = point_coincides;
    g.describe_point = point_named;
    return g;
  }();
  return group;
}

void doublet_group_rows(int& first, int& last) {
  first = g_group.first_row;
  last = g_group.last_row;
}

void doublet_group_rows_set(int first, int last) {
  g_group.first_row = first;
  g_group.last_row = last;
}

void doublet_rows(int n, int& first, int& last) {
  if (n < 1 || n > kDoubletCapacity) return;
  first = g_group.doublet_first_row[n];
  last = g_group.doublet_last_row[n];
}

void doublet_rows_set(int n, int first, int last) {
  if (n < 1 || n > kDoubletCapacity) return;
  g_group.doublet_first_row[n] = first;
  g_group.doublet_last_row[n] = last;
}

void doublet_cp_values(int k, double& t_plus, double& phi_plus, double& residual) {
  if (!in_group_points(k)) return;
  t_plus = g_group.t_plus[k];
  phi_plus = g_group.phi_plus[k];
  residual = g_group.residual[k];
}

void doublet_cp_values_set(int k, double t_plus, double phi_plus, double residual) {
  if (!in_group_points(k)) return;
  g_group.t_plus[k] = t_plus;
  g_group.phi_plus[k] = phi_plus;
  g_group.residual[k] = residual;
  g_group.both_dry[k] = false;
  g_group.scale[k] = 1.0;
  g_group.pivot_t[k] = t_plus;
  g_group.pivot_phi[k] = phi_plus;
}
