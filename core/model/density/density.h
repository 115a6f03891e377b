// Variable density: the services the rest of the core calls.
//
// The relative density of layer L,
//   nu(x, y, z) = nu0 + sum_i c_i K(L; (x, y, z), (x_i, y_i, z_i)),
// sums a radial kernel over the layer's density points that are not
// switched off; the coefficients c_i and the constant nu0 come from the
// density fit.  The density is (1 + nu) rho0, rho0 the layer's reference
// density (1000).  The kernel, with hs the square of the horizontal scale,
// R the cubic radius (DELT) and delta = R^2:
//   o = max(1e-5, hs r^2 [+ delta with LINE]) + (z - z_i)^2,
//   LINE: K = sqrt(o);
//   CUBI: K = sqrt(o) for o > delta, else R/3 + (1/R - sqrt(o)/(3 delta)) o,
// which meets sqrt(o) with equal value and slope at sqrt(o) = R.  A CUBI
// radius of 0 or less has no cubic zone: K = sqrt(o).
//
// Layers are 1..6; the routines that the field functions call accept any
// layer and answer as for a layer without density outside 1..6.  They read
// the density table only and keep no state, so any number of threads may
// call them while no command changes the table.
#pragma once

#include <cstdint>

#include "command/types.h"
#include "records/record_layer.h"

// ---------------------------------------------------------------------------
// The VDEN command and the fit
// ---------------------------------------------------------------------------

// The convection of CONV: moves the active points of `layer` along their
// pathlines from time t0 to t1 (t1 > t0); points that leave the saturated
// aquifer or end in a sink are switched off.  With `listing_unit` > 0 the
// new positions are listed on that formatted unit.  The model time becomes
// t1 and the layer is marked for a fit.  The pathline engine lies above
// the model: the caller hands it in (trace/density_convection.h).
using VdenConvection = void (*)(int layer, double t0, double t1, int listing_unit);
// VDEN: the variable-density command module; `max_equations` bounds the
// size of a fit (points + 1 must stay below it); `convection` moves the
// points for CONV.
void vden_input(int max_equations, VdenConvection convection);
// Fits every layer marked for a fit (unless SUSP is in force), after
// setting an unset scale or delta to 1 with the default messages.  status:
// 1 when a layer had too many points for `max_equations` (nothing fitted
// there), 2 when a layer's system was refused (coincident points or a
// singular system: the layer keeps its previous fit), 0 after a fit; a call
// that fits nothing leaves it as it was.
void vden_solve(int& status, int max_equations);

// ---------------------------------------------------------------------------
// Density points
// ---------------------------------------------------------------------------

inline constexpr int kVdenCapacity = 1000;

// Stores a point of measured `density` in `layer` at (xy, z), switched off
// when `off`; it joins the layer's list, makes the layer active and marks
// it for a fit.  No duplicate test.  The 1001st point is refused with
// "+++maximum number of density points ( 1000 )exceeded+++" (false); a
// layer outside 1..6 with "+++ ILLEGAL OR MISSING PARAMETERS IN VARDENS +++"
// (false, nothing stored).
bool vden_add_point(int layer, PointDp xy, double density, double z, bool off);
// The n-th point counted over the layer lists in layer order (layer 1's
// list first); n outside 1..(sum of the list lengths) gives nothing (false).
bool vden_get_point(int n, int& layer, PointDp& xy, double& density, double& z, bool& off);
int vden_point_count();
// The layer cell: non-zero tells the front end that the points changed.
int vden_get_layer();
void vden_set_layer(int value);
// After a solution file was read (true): the cell takes the current layer.
void vden_changed_set(bool changed);
// Reset: no points, lists empty, rho0 1000, no fit marks, scales and deltas
// not set, the switches and settings back to their defaults; every layer
// off with nu0 and the coefficients 0, so that the density is that of a
// model without points.  Keeps the kernel switch.  A change of the model:
// a module reset of the solution (solve_invalidate).
void vden_reset();
// The table's invariants, which vden_tables_check states as rules (a
// solution file's table meets them too): at most 1000 points, each with a
// finite position, density and coefficient, in one layer's list at most
// (MANU lists its own point alone), the lists in order of entry; every
// layer's reference density positive, its kernel parameters finite.
class TableCheck;
void vden_tables_check(TableCheck& check);
// Clear (the front end's re-send): as the reset, but keeps the switches,
// tolerance, accuracy, iteration limit and layer cell.
void vden_clear();
// The table as at program start: no points, every layer inactive,
// constants and coefficients 0, the LINE kernel, the rest as after the
// reset.
void vden_start_values();
// The table at its start values (vden_start_values) and the VDEN module's
// own state (the default density of data lines) back to its start (the
// core-wide reset only).
void vden_module_reset();

double vden_reference_density(int layer);
double vden_relative_density_at(int layer, double x, double y, double z);
double vden_density_at(int layer, double x, double y, double z);
double vden_kernel(int layer, double x, double y, double z, double xi, double yi, double zi);
// w, the floored horizontal part of the kernel argument.
double vden_kernel_horizontal(int layer, double x, double y, double xi, double yi);
int vden_layer_active_points(int layer);
int vden_active_points();
// True when (x, y, z) lies closer than the duplicate tolerance to an active
// point of the layer.  A negative tolerance is first replaced for good by
// its size times the plot-window diagonal.
bool vden_is_duplicate(int layer, double x, double y, double z);
void vden_resolve_tolerance();

// ---------------------------------------------------------------------------
// Heads, potentials and discharge with variable density
// ---------------------------------------------------------------------------
//
// With density on in the layer, for a vertical of base b, thickness H and
// top t = b + H, with M(z) = integral of nu and N(z) = integral of M (the
// layer sums of density_integrals.h):
//   head:      phi(z) = Phi/(k H) + (N(t) - N(b))/H - M(z),
//   potential: Phi = k H (phi(z) + M(z) - (N(t) - N(b))/H),
// so the head falls with elevation at the rate of the relative density and
// Phi = k * integral of phi from b to t.  The whole thickness counts as
// saturated.  The potential term is 0 when Phi = 0 or k H <= 0; with H <= 0
// the slab mean (N(t) - N(b))/H is its limit M(b).  Without density in the
// layer the conversions are aquifer_head_of_potential and
// aquifer_potential_of_head, messages included.

bool vden_layer_on(int layer);
double vden_head_of_potential(int layer, double x, double y, double z, double potential, double k,
                              double thickness, double base);
double vden_potential_of_head(int layer, double x, double y, double z, double head, double k,
                              double thickness, double base);
// The head constant C = Phi/(k H) + (N(t) - N(b))/H (z is not used; no
// layer test).
double vden_head_constant(int layer, double x, double y, double z, double potential, double k,
                          double thickness, double base);
// -(N(b + H) - N(b))/rho0.
double vden_slab_integral(int layer, double x, double y, double base, double thickness);
// f H1 ((N(b2 + H2) - N(b2))/H2 - (N(b1 + H1) - N(b1))/H1)/rho0.
double vden_slab_contrast(int layer, double x, double y, double f, double b1, double b2, double h1, double h2);

// The specific discharge (qx, qy, qz) at (x, y, z) of the layer.  Without
// density: the layer discharge over the thickness, and qz interpolated
// linearly between the leakage through the bottom (at z = b) and through the
// top (at z = t).  With density, the horizontal part gains -k times the
// horizontal gradient of the density part of the head,
//   q_h = Q/H + k (grad M(z) - (grad N(t) - grad N(b))/H),
// and qz gains what continuity requires of it, zero at the base and at the
// top:  -k ((lap N(z) - lap N(b)) - (z - b)/H (lap N(t) - lap N(b))).
// Zero for a layer outside 1..6 or a thickness of 0 or less.
void vden_discharge_3d(int layer, double x, double y, double z, double& qx, double& qy, double& qz);

// ---------------------------------------------------------------------------
// The streamline jump
// ---------------------------------------------------------------------------

// The elevation ZOUT at which a streamline crossing a vertical zone
// boundary at (x, y) and elevation ZIN continues on the other side, such
// that the out side carries below ZOUT the normal discharge that the in
// side carries below ZIN.  (nx, ny) is the unit normal of the boundary;
// it is reversed in place when the flow runs against it.  turn_back: the
// streamline turns back into the in side (ZOUT is then an in-side
// elevation); no_root: no elevation was found (ZOUT as the last search left
// it, or untouched).  A thickness of 0 or less on either side finds
// nothing.
void vden_streamline_jump(int layer, double x_in, double y_in, double z_in, double x_out, double y_out,
                          double& z_out, double& nx, double& ny, double kappa_in, double kappa_out,
                          double base_in, double top_in, double base_out, double top_out, bool& turn_back,
                          bool& no_root);
// True when p and q have the same sign, 0 counting as positive.
bool vden_same_sign(double p, double q);
// The single-precision form of the density check: thicknesses instead of
// tops, the normal as cos and sin of its angle.
void vden_streamline_jump_sp(int layer, float x_in, float y_in, float z_in, float x_out, float y_out,
                             float& z_out, float cos_theta, float sin_theta, float base_in, float base_out,
                             float h_in, float h_out, float kappa_in, float kappa_out, bool& turn_back,
                             bool& no_root);

// The solution-file section: each moves the tables through the
// record layer in `mode` (kIoWrite, kIoRead) and checks every count it
// reads against its table before it uses it; a failed check sets `error`.
void vden_restart_io(IoMode mode, int unit, int& error);
