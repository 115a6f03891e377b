// Given regional flow: the part of the complex potential that is fixed in
// advance.  A uniform flow in each layer; a rain (areal recharge) over
// layer 1 whose potential is an elliptic paraboloid; up to 20 circular
// ponds in layer 1 that extract (or, with a negative rate, infiltrate) at a
// uniform rate over their area.
//
// Units: Q0 is a discharge per unit width, the rain rate N and the pond
// rates are volumes per time and area (extraction positive for ponds,
// recharge positive for rain), angles are entered in degrees.
#pragma once

#include "command/types.h"
#include "framework/capacities.h"
#include "records/record_layer.h"

inline constexpr int kGivenMaxPonds = 20;
inline constexpr int kGivenLayers = kModelMaxLayers;

// GIVE: the command module of the top-level interpreter.
void given_input();

// The given-flow complex potential and discharge function W = Qx - iQy in
// the layer.
PointSp given_omega(int layer, PointSp z);
PointSp given_discharge(int layer, PointSp z);
// Whether the layer has a uniform flow, or (layer 1) a pond or rain: the
// terms above are zero where it has none (Family::field_terms).
bool given_field_terms(int layer);
// A pond's stream function outside it jumps by the pond's total
// extraction across the ray from its centre along -x: the amount that
// makes Psi(zb) - Psi(za) of the ponds the flow across the segment za-zb
// (Family::psi_cut; the given group only, 0 for the solved one and for a
// pond that covers an end of the segment).
double given_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group);
// Family::flow: the given flow's terms of the group (all given: the solved
// group has none), and the places where its stream function does not count
// its flow: the whole of a segment in layer 1 under rain, and the part of
// it over each pond (the potential of the rain and of a pond's inside is
// real: that flow has no stream function).
struct FlowPlaces;
PointDp given_group_omega(int layer, PointDp z, StrengthGroup group);
PointDp given_group_discharge(int layer, PointDp z, StrengthGroup group);
void given_flow_places(int layer, StrengthGroup group, FlowPlaces& places);
// The areal extraction through the top of layer 1 (positive upward): -N
// plus the rate of every pond that covers the point; 0 for any other layer
// or boundary.
float given_leakage(int layer, int boundary, PointSp z);
// Dots of the ponds' size at their centres (layer 1 only).
void given_draw(int layer);
// No rain (its semi-axes 1), no uniform flow, no ponds.
void given_reset();
// The GIVEN module's layer back to 1 (the core-wide reset).
void given_module_reset();

// Setters of the command module; each refuses (false, nothing written)
// what would make the potential meaningless or overrun the table: a rain
// ellipse with both semi-axes 0 or an axis whose square passes the
// single-precision range, a pond of no radius, a 21st pond, a layer outside
// 1..6.  The reset, a pond and a value that differs from the one held
// change the model (solve_model_changed).
bool given_uniform_flow_set(int layer, float q0, float angle_degrees);
bool given_rain_set(float rate, PointSp centre, float a, float b, float angle_degrees);
bool given_pond_add(PointSp centre, float radius, float rate);

// Read-back for the front end: the semi-axes as the roots of the stored
// squares, angles in degrees.
void given_rain_get(double& rate, PointDp& centre, double& a, double& b, double& angle);
int given_pond_count();
// Pond n (1..count); false for any other n.
bool given_pond_get(int n, PointDp& centre, double& radius, double& rate);
void given_uniform_flow_get(int layer, double& q0, double& angle);

// The whole given-flow state as the solution file moves it: the rain with
// its squared semi-axes and its angle in radians, the uniform flow of every
// layer with its angle (degrees) and direction e^(-i angle), the ponds.
struct GivenFileState {
  float rain = 0.0f;
  PointSp rain_centre;
  float rain_a2 = 1.0f, rain_b2 = 1.0f;
  float rain_angle = 0.0f;
  float uniflow_angle[kGivenLayers + 1] = {};
  PointSp uniflow_dir[kGivenLayers + 1];
  float uniflow[kGivenLayers + 1] = {};
  int pond_count = 0;
  PointSp pond_z[kGivenMaxPonds + 1];
  float pond_radius[kGivenMaxPonds + 1] = {};
  float pond_rate[kGivenMaxPonds + 1] = {};
};
void given_file_state_get(GivenFileState& state);
// Replaces the tables by `state` (a solution file read back); false, with
// nothing changed, when it breaks the tables' invariants (below).
bool given_file_state_set(const GivenFileState& state);

// The tables' invariants, which given_tables_check states as rules: every
// value finite; the rain's squared semi-axes not negative, of an ellipse
// with a shape (not both 0); at most 20 ponds, each of a positive radius.
class TableCheck;
void given_tables_check(TableCheck& check);

// The solution-file section and the layout-file section (the drawing records of one layer): each moves the tables
// through the record layer in `mode` (kIoWrite, kIoRead) and checks every count it reads against its table before it
// uses it; a failed check sets `error`.
void given_restart_io(IoMode mode, int unit, int& error);
// Layout-file sections: the drawing records of one layer.
void given_layout_io(IoMode mode, int unit, int& error, int layer);
