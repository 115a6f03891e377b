// Construction of curvilinear strings from geometry strings and data
// points, their control points, and the front end's read-back entries.
//
// One string is built by, in this order: curvi_new_string,
// curvi_build_elements, curvi_element_input (any number), curvi_string_setup,
// curvi_add_boundary_condition (any number), and last
// curvi_given_strengths (kind 7) or curvi_place_control_points.  The string
// being built is always the last one; curvi_drop_last_string removes it
// again with the string count, pool totals and layer-and-kind count as
// before its creation.  The CURE command and the front end drive the same
// steps.
#pragma once

#include "command/types.h"

// Creates string count + 1 over geometry string g.  Refused ("INPUT OF THIS
// CURVILINEAR ELEMENT IS ABORTED"), with nothing changed, when 250 strings
// exist, when the geometry string has no segment or does not exist, or when
// its nodes would not fit into the 2500 node places.
bool curvi_new_string(int g, int kind, int layer, double discharge);
// Asked by the string dialogue and the front end's entry before a string is
// begun: false, with two lines that say why, for a string of any kind
// whose geometry string has a TIP segment that is not at an open end (a
// TIP between two segments, a TIP in a closed string), for a left-discharge,
// resistance or multi-resistance string (kinds 8 to 10) over a geometry
// string with a TIP segment, and for a string with a total discharge
// (kinds 5 to 10) whose first segment is a TIP not followed by a CU
// segment; true otherwise.
bool curvi_kind_fits_geometry(int g, int kind);
bool curvi_build_elements(int dof, double overspec);
bool curvi_element_input(int k, int dof, double overspec);
// A degree of freedom as the coefficient generation takes it, held so from
// entry on: a negative one is 0, one above the maximum is the maximum, with
// the message "DEGREE OF FREEDOM FOR THIS ELEMENT IS SET TO THE MAXIMUM".
int curvi_dof_in_range(int dof);
bool curvi_string_setup();
bool curvi_add_boundary_condition(PointDp& z, double r1, double r2, double width, double porosity,
                                  double transmissivity, double discharge, double head, double sep_head);
bool curvi_place_control_points();
// Completes a given string (kind 7): node slopes from the discharges at its
// node control points, and over each element a fall of strength equal to
// the integral of the given discharge (interpolated in arc length between
// the data points) over the element's arc; false when the string was
// refused and removed.
bool curvi_given_strengths();
// Element e of given string s: the discharge it is given, the integral of
// the given discharge per unit length over its arc; and the discharge it
// takes, from its node strengths (with the string's discharge on the
// element that carries it).  The sweep makes the two equal.
double curvi_element_given_discharge(int s, int e);
double curvi_element_taken_discharge(int s, int e);
void curvi_drop_last_string();

// The position moved onto string s, its element and arc length from the
// string's start.
void curvi_project_point(int s, PointDp& z, int& element, double& arclength);
// Arc length along element e from its start node to t.
double curvi_arc_walk(int e, PointDp t);
void curvi_element_control_points(int k, int n, PointDp* positions, double* arclengths);
void curvi_interpolate_cp(int s, int cp);
bool curvi_add_control_point(PointDp z, int e);

// Unknown counts.
int curvi_count_unknowns();
int curvi_element_unknown_count(int s, int k);

// Read-back entries for the front end: string s (1..count), its element k
// and its data point k; a number outside them leaves the outputs as they
// were.
void curvi_send_string_count(int& n);
void curvi_send_string(int s, int& g, int& kind, int& layer, double& discharge, int& sd_count, int& cp_count);
void curvi_send_element(int s, int k, int& dof, double& overspec);
void curvi_send_boundary_condition(int s, int k, PointDp& z, double& r1, double& r2, double& width,
                                   double& porosity, double& transmissivity, double& discharge, double& head,
                                   double& sep_head);
// d/ds of the strength of node unknown (m, k) at the projection of z on
// element q (string orientation); 0 when q is not next to m.
double curvi_node_basis_slope(PointDp z, int q, int m, int k);
