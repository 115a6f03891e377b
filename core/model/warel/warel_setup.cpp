// Warel set-up: cut-off circles, side groups and side fits.
//
// For every warel whose cut-off circle reaches its polygon's edge, the
// pieces of the polygon's sides inside the circle get side elements whose
// complex density f cancels the jump of the warel's Bessel term across
// the edge: Re f = -s G0(omega |z - c|) undoes the jump of the potential,
// Im f = s psi, psi the flux of the Bessel term across the edge
// accumulated along the pieces in polygon order, undoes the jump of the
// normal discharge.  With the well at zeta = xi + i eta in a piece's local
// coordinate (piece half-length ell/2, kappa = omega ell/2, rho = |t - zeta|)
//   dpsi/dt = kappa G1(kappa rho) eta / rho
//           = eta / rho^2 + kappa (G1(kappa rho) - 1/(kappa rho)) eta / rho;
// the first part integrates to an arc tangent, the second is smooth and
// is integrated by Gauss-Legendre quadrature graded towards t = xi.  f is
// then fitted along each piece by a Chebyshev series (real and imaginary
// part apart) and summed into the side store, added for warels on a
// layer's top and subtracted for those on its bottom.
//
// The set-up runs on the core's one thread; its fitting context is read
// only by the fit it drives.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "aquifer/polygons.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/work_storage.h"
#include "framework/numeric_messages.h"
#include "numeric/numeric.h"
#include "solve/solve.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Piece {
  int side = 0;
  double ts = -1.0, te = 1.0;
  PointDp start, end;
  PointDp zeta;  // the well in the piece's local coordinate
};

// The pieces of warel j's polygon inside its cut-off circle, in side order.
std::vector<Piece> cut_polygon(const WarelTables& t, int j) {
  std::vector<Piece> pieces;
  const int p = t.polygon[j];
  if (p <= 0) return pieces;
  const int nv = bn_vertex_count(p);
  const PointDp c = t.center[j];
  for (int s = 1; s <= nv; ++s) {
    const PointDp z1 = bn_vertex(s, p), z2 = bn_vertex(s + 1, p);
    if (z1 == z2) continue;
    const PointDp zeta = num_line_local(c, z1, z2);
    const double rho = 2.0 * t.shape.cutoff / (std::abs(z2 - z1) * t.omega[j]);
    if (std::fabs(zeta.imag()) >= rho) continue;
    const double u = std::sqrt(rho * rho - zeta.imag() * zeta.imag());
    const double t1 = zeta.real() - u, t2 = zeta.real() + u;
    if (t1 >= 1.0 || t2 <= -1.0) continue;
    Piece piece;
    piece.side = s;
    piece.ts = t1 > -1.0 ? t1 : -1.0;
    piece.start = t1 > -1.0 ? num_line_global(PointDp(t1, 0.0), z1, z2) : z1;
    piece.te = t2 < 1.0 ? t2 : 1.0;
    piece.end = t2 < 1.0 ? num_line_global(PointDp(t2, 0.0), z1, z2) : z2;
    if (piece.start == piece.end) continue;
    piece.zeta = num_line_local(c, piece.start, piece.end);
    pieces.push_back(piece);
  }
  return pieces;
}

// 16-point Gauss-Legendre nodes and weights on [-1, 1], by Newton's
// method on the Legendre polynomial (built once, read-only afterwards).
struct Gauss {
  std::array<double, 16> x{}, w{};
  Gauss() {
    const int n = 16;
    for (int i = 0; i < n; ++i) {
      double z = std::cos(3.141592653589793 * (i + 0.75) / (n + 0.5));
      double dp = 1.0;
      for (int it = 0; it < 100; ++it) {
        double p0 = 1.0, p1 = z;
        for (int k = 2; k <= n; ++k) {
          const double p2 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        dp = n * (z * p1 - p0) / (z * z - 1.0);
        const double dz = p1 / dp;
        z -= dz;
        if (std::fabs(dz) < 1e-16) break;
      }
      x[i] = z;
      w[i] = 2.0 / ((1.0 - z * z) * dp * dp);
    }
  }
};

const Gauss& gauss() {
  static const Gauss g;
  return g;
}

// The fitting context: the warel and piece being fitted.
struct FitContext {
  const WarelTables* t = nullptr;
  int warel = 0;
  Piece piece;
  double kappa = 0.0;  // omega ell / 2
  double psi0 = 0.0;   // the flux carried in from the earlier pieces
} g_fit;

// The smooth part of dpsi/dt at local t.
double smooth_rate(double t) {
  const FitContext& f = g_fit;
  const double eta = f.piece.zeta.imag();
  const double rho = std::abs(PointDp(t, 0.0) - f.piece.zeta);
  if (rho == 0.0 || eta == 0.0) return 0.0;
  const double x = f.kappa * rho;
  if (x >= f.t->shape.cutoff) return -eta / (rho * rho);  // G1 = 0 beyond the cut-off
  return f.kappa * (bessel_shaped_g1(f.t->shape, x) - 1.0 / x) * eta / rho;
}

// Gauss-Legendre over [a, b], graded geometrically towards a.
double integrate_graded(double a, double b) {
  const Gauss& g = gauss();
  double sum = 0.0;
  double lo = a;
  const double len = b - a;
  for (int level = 6; level >= 0; --level) {
    const double hi = level == 0 ? b : a + len * std::ldexp(1.0, -2 * level);
    const double half = 0.5 * (hi - lo), mid = 0.5 * (hi + lo);
    for (int i = 0; i < 16; ++i) sum += g.w[i] * half * smooth_rate(mid + half * g.x[i]);
    lo = hi;
  }
  return sum;
}

// psi(Z) - psi0: the flux of the Bessel term across the piece from its
// start to Z (without the strength).
double flux_from_start(double Z) {
  const PointDp zeta = g_fit.piece.zeta;
  const double xi = zeta.real(), eta = zeta.imag();
  if (Z <= -1.0) return 0.0;
  double sum = 0.0;
  if (eta != 0.0) sum += std::atan((Z - xi) / eta) - std::atan((-1.0 - xi) / eta);
  // The smooth part, graded towards the point of the line nearest the well.
  if (xi > -1.0 && xi < Z)
    sum += integrate_graded(xi, Z) - integrate_graded(xi, -1.0);
  else if (xi <= -1.0)
    sum += integrate_graded(-1.0, Z);
  else
    sum -= integrate_graded(Z, -1.0);
  return sum;
}

// The complex density of the piece at real Z in [-1, 1], with the strength.
PointDp fit_function(PointDp Z) {
  const FitContext& f = g_fit;
  const WarelTables& t = *f.t;
  const double s = t.strength[f.warel];
  const PointDp z = num_line_global(PointDp(Z.real(), 0.0), f.piece.start, f.piece.end);
  const double x = t.omega[f.warel] * std::abs(z - t.center[f.warel]);
  const double g0 = x > 0.0 && x < t.shape.cutoff ? bessel_shaped_g0(t.shape, x) : 0.0;
  return s * PointDp(-g0, f.psi0 + flux_from_start(Z.real()));
}

void side_capacity_message() {
  msg_text(kMsgError, "+++MAXIMUM NUMBER OF WAREL SIDE ELEMENTS, " + fmt_i(kWarelMaxSides, 6) + " EXCEEDED+++");
}

}  // namespace

void warel_setup(double* work, int capacity, int32_t*, int, int& status) {
  WarelTables& t = warel_tables();
  status = 0;
  // The side elements are made anew, with the settings as they stand.
  solve_mark_changed();
  const int lmax = std::min(aquifer_layer_count(), kWarelLayers - 1);
  warel_side_groups_reset();
  int store_status = 0;
  warel_store_clear(store_status);

  // First pass: the side groups.
  for (int j = 1; j <= t.len; ++j) t.cut[j] = false;
  for (int L = 1; L <= lmax; ++L) {
    for (int b : {L, L + 1}) {
      for (int j = 1; j <= t.len; ++j) {
        if (t.boundary[j] != b) continue;
        const std::vector<Piece> pieces = cut_polygon(t, j);
        t.cut[j] = t.cut[j] || !pieces.empty();
        for (const Piece& piece : pieces) {
          bool is_new = false;
          int g = 0;
          if (!warel_side_add(L, piece.start, piece.end, is_new, g)) {
            side_capacity_message();
            warel_side_groups_reset();
            status = 1;
            return;
          }
        }
      }
    }
  }

  warel_store_allocate(store_status);
  if (store_status != 0) {
    warel_side_groups_reset();
    status = store_status;
    return;
  }

  // Second pass: chaining and fits.
  for (int j = 1; j <= t.len; ++j) t.strength_2pi[j] = kTwoPi * t.strength[j];
  g_fit.t = &t;
  for (int L = 1; L <= lmax; ++L) {
    for (int b : {L, L + 1}) {
      const bool top = b == L;
      for (int j = 1; j <= t.len; ++j) {
        if (t.boundary[j] != b || !t.cut[j]) continue;
        const std::vector<Piece> pieces = cut_polygon(t, j);
        g_fit.warel = j;
        double psi = 0.0;
        for (size_t k = 0; k < pieces.size(); ++k) {
          const Piece& piece = pieces[k];
          g_fit.piece = piece;
          g_fit.kappa = t.omega[j] * std::abs(piece.end - piece.start) / 2.0;
          g_fit.psi0 = psi;
          bool is_new = false;
          int g = 0;
          warel_side_add(L, piece.start, piece.end, is_new, g);
          for (int part : {1, 0}) {
            int n = t.terms;
            NumChebFitBlocks blocks;
            const int fitted = num_cheb_fit(work, capacity, n, t.far_terms, t.overspec, part, fit_function, blocks);
            numeric_report_fit_order(t.terms, n);
            if (!fitted) continue;
            warel_store_add_side(1, g, work + blocks.coef_start - 1, blocks.coef_count, part, top);
            warel_store_add_side(2, g, work + blocks.q_start - 1, blocks.q_count, part, top);
            warel_store_add_side(3, g, work + blocks.r_start - 1, t.far_terms, part, top);
          }
          const double s = t.strength[j];
          const double end_psi = psi + flux_from_start(1.0);
          const bool last = k + 1 == pieces.size();
          warel_store_add_ends(g, piece.ts > -1.0, s * psi, piece.te < 1.0 || last, s * end_psi, top);
          psi = end_psi;
        }
        t.strength_2pi[j] = (kTwoPi - psi) * t.strength[j];
      }
    }
  }
}

void warel_prepare(double* dwork, int, int32_t* iwork, int half) {
  int status = 0;
  warel_setup(dwork, kMatrixSide, iwork, half, status);
}

void warel_prepare_with_core_work() {
  CoreWork& w = core_work();
  warel_prepare(w.dwork, kMaxEquations, w.iwork, kIntWorkHalf);
}
