// The Bessel-well tables: the wells with their boundaries, the elements
// (the parts of boundary sides inside each well's disc) with the
// coefficients of their potential, the settings of the manual input and
// the entry state.  Only the modules of this folder include it.
//
// A Bessel well acting in layer L adds  S (sum of its elements + log term
// + Bessel term)  to the potential of L, S = -Q / (2 pi x K1w(x)),
// x = omega r_w: the log term ln(omega (z - zw)) when the well lies inside
// its boundary, the shaped Bessel term G0(omega r) inside the boundary and
// the disc omega r < X.
#pragma once

#include <cstdint>

#include "command/types.h"
#include "framework/capacities.h"
#include "warel/bessel_functions.h"

// The tables were sized for one well of two corners, which cannot enclose
// a well; they hold as many wells as the modes of a few confined systems
// give, each with the corners of a polygon.  The elements (one per
// boundary side) are sized for every well the entry takes: each well of
// the table with the most corners, so that no well's boundary is left out.
inline constexpr int kBesselMaxWells = 64;
inline constexpr int kBesselMaxCorners = 100;
inline constexpr int kBesselMaxElements = kBesselMaxWells * kBesselMaxCorners;  // boundary sides of all wells
inline constexpr int kBesselLayers = kModelMaxLayers;
inline constexpr int kBesselSeries = 14;
inline constexpr int kBesselFarMax = 13;
inline constexpr int kBesselDilogTable = 300;
inline constexpr int kBesselWellFarTerms = 30;  // of a well's far series

struct BesselElement {
  bool active = false;
  PointDp start, end;
  double length = 0.0;
  PointDp eps;           // the well in the element's local coordinate
  PointDp coef[8];       // log(-1-e), log(1-e), log(1+e), log(e-1), the same of conj(e)
  double shift = 0.0;    // R
  double offset = 0.0;   // Im(e) length / 2
  double from = -1.0, to = 1.0;  // the part of the side inside the disc
  double stream = 0.0;   // the imaginary part carried in from the earlier elements
  PointDp side_log;      // log((z2 - z1)/2)
  PointDp series_u[kBesselSeries];
  PointDp series_v[kBesselSeries];
  PointDp series_d[kBesselSeries - 1];
  PointDp far[kBesselSeries];
  PointDp corner_a[kBesselSeries];
  PointDp corner_b[kBesselSeries];
  // Derived from the above by bessel_kernels_derive (no file holds them),
  // for the far form of a well beyond every element's far circle: the
  // element's middle and 2/(end - start), and the coefficients of its end
  // logarithms, those of the element before or after it that ends at the
  // same point added in (off where they cancel to rounding).
  PointDp mid;
  PointDp to_local;
  PointDp far_lo, far_hi;
  bool far_lo_on = false, far_hi_on = false;
};

struct BesselWell {
  int corners = 0;
  PointDp corner[kBesselMaxCorners + 1];
  int32_t label[4] = {0x20202020, 0x20202020, 0x20202020, 0x20202020};
  double omega = 0.0;
  PointDp position;
  float q = 0.0f;       // discharge as entered
  float radius = 0.0f;  // well radius
  int side[kBesselLayers + 1] = {};       // 1 top, 2 bottom, per layer
  bool in_layer[kBesselLayers + 1] = {};  // acts in the layer
  bool new_boundary = false;
  double strength = 0.0;  // S
  bool center_inside = false;
  double end_stream = 0.0;
  int first_element = 0;  // index of its first element in the pool
  // Made from a confined system that the front end sent: its next send
  // of all systems replaces the well (kept in no file).
  bool sent = false;
  // Derived by bessel_kernels_derive: the elements' far series as one
  // series about the well, sum far(k) (rho/(z - position))^(k+1), rho
  // the radius of the disc about the well that holds the elements, made
  // of the first far_built terms of theirs (0: none); the largest
  // distance of an element's middle from the well and half-length.
  PointDp far[kBesselWellFarTerms];
  int far_built = 0;
  double far_rho = 0.0, far_middle = 0.0, far_half = 0.0;
};

struct BesselTablesState {
  int count = 0;
  BesselWell well[kBesselMaxWells + 1];
  BesselElement element[kBesselMaxElements];
  int element_total = 0;
  int side_count[kBesselLayers + 1][3] = {};

  // Entry state.
  PointSp buffer[kBesselMaxCorners + 1];
  int buffer_count = 0;
  double omega_input = 0.0;
  int next_index = 0;
  bool boundary_given = false;
  int boundary_lines = 0;

  // Settings.
  BesselShape shape;  // cut-off (R0) and powers
  BesselTables tables = bessel_published_tables();
  int term_factor = 100;       // dilogarithm term factor (at most 300)
  double term_distance = 0.5;  // |1 - u| below which Li2 goes through 1 - u
  double far_radius = 2.5;
  int far_terms = 13;
  int corner_terms = 14;
  double singular_radius = 0.1;  // corner distance
  bool draw_circles = false;
  bool approx_only = false;
  double tolerance = 1.0e-10;
  double dilog_inverse_squares[kBesselDilogTable] = {};
  int manual_side = 1;
};

BesselTablesState& bessel_tables();
const BesselTablesState& bessel_tables_view();

// Entry steps of the manual input on the current command line.
void bessel_corner_add();
void bessel_well_add(int layer, int side);
// Closes and orients the corner buffer (corners 2..n reversed when the
// boundary runs clockwise).
void bessel_boundary_orient();
// Ends the boundary input: a boundary of one or two corners, or of corners
// on one line, encloses nothing and is refused ("+++ILLEGAL OR MISSING
// PARAMETERS IN BESSELWELL+++"), leaving no boundary given; otherwise the
// buffer is closed and oriented, and the next well entered starts a new
// boundary.  A well entered on the boundary is refused in the same way
// when a corner lies in its disc.
bool bessel_boundary_finish();

// Derives the elements' far-form constants above from their tables (the
// set-up and a file read call it).
void bessel_kernels_derive(BesselTablesState& b);

// Removes the wells made from the front end's systems (the `sent` ones),
// keeping the others in their order, and sets up what remains.
void bessel_remove_sent_wells();
