// Calls of a front end into the core: the calls of the geometry strings,
// the curvilinear strings and their chord geometry.
//
// The adaptations are those of core_calls.h.  A front end sends its
// curvilinear model in this order: core_invalidate_solution,
// core_curvi_reset, the geometry strings (core_string_begin, then
// core_string_input per segment), then per curvilinear string
// core_curvi_element_begin, core_curvi_element_values,
// core_curvi_check_element_number (any number), core_curvi_element_end,
// core_curvi_set_boundary_condition (any number) and last
// core_curvi_element_finish_given (given strings) or
// core_curvi_element_finish; then core_curvi_input_done and both change
// marks set to 0.  A refused step writes "INPUT OF THIS CURVILINEAR ELEMENT
// IS ABORTED" (or the STRING module's message) and answers 0.
#pragma once

#include <cstdint>

#include "bridge/points.h"

// Limits the core hands to the front end.
inline constexpr int kCoreCurviMaxStrings = 250;          // string geometries
inline constexpr int kCoreCurviMaxStringNodes = 2500;     // string geometry nodes
inline constexpr int kCoreCurviMaxElementStrings = 250;   // curvilinear element strings
inline constexpr int kCoreCurviMaxElementNodes = 2500;    // curvilinear element nodes
inline constexpr int kCoreCurviMaxDataPoints = 5000;      // curvilinear data points

// ---------------------------------------------------------------------------
// Geometry strings (curvi/strings.h)
// ---------------------------------------------------------------------------

// Empties the geometry strings before the front end sends them again (the
// STRING tolerance and the change mark stay); the solution is out of date.
void core_string_clear();
// 0/1: a new geometry string with the key (integer text) and its open flag;
// 0 with the capacity message when 250 strings exist.
int core_string_begin(const int32_t* key, int key_length, bool open);
// 0/1: a segment appended to the string begun last: start and middle in
// and out (the start becomes the last node when the string has nodes; a
// straight segment's middle is moved onto the chord); 0 with the message
// for a node beyond 2500 or degenerate geometry.
int core_string_input(bool tip, PointDp& start, PointDp end, PointDp& middle);
// The number of geometry strings (also returned).
int core_string_count(int& count);
// String s: its key (up to 32 codes, up to the first blank), open flag, the
// STRING module's tolerance and its segment count; for another s only the
// tolerance is written.
void core_string_data(int s, int32_t* key, int& key_length, bool& open, double& tolerance, int& segments);
// Segment i of string s; outputs untouched outside them.
void core_string_node(int s, int i, bool& tip, PointDp& start, PointDp& end, PointDp& middle);
// 0/1: the geometry strings' change mark; the setter stores the mark.
int core_string_changed();
void core_string_changed_set(int value);
// 0/1: the segment start-middle-end counts as straight (the middle within
// 20 times the STRING tolerance of the chord, in local units).
int core_string_segment_test(PointDp start, PointDp middle, PointDp end);

// ---------------------------------------------------------------------------
// Curvilinear strings (curvi/curvi.h, curvi/curvi_construction.h,
// curvi/curvi_tables.h)
// ---------------------------------------------------------------------------

// 0/1: a new curvilinear string over geometry string g with its kind 1..10,
// layer 1..6 and discharge.
int core_curvi_element_begin(int g, int kind, int layer, double discharge);
// 0/1: the elements of the new string from its geometry string, each of
// the degree of freedom and overspecification given.
int core_curvi_element_values(int dof, double overspec);
// 0/1: element k of the new string takes its own degree of freedom and
// overspecification; k outside its elements is refused ("ELEMENT NUMBER
// OUT OF RANGE; ...").
int core_curvi_check_element_number(int k, int dof, double overspec);
// 0/1: the ends of the new string's elements fixed.
int core_curvi_element_end();
// 0/1: a data point of the new string at z (moved onto the string) with its
// eight values.
int core_curvi_set_boundary_condition(PointDp& z, double r1, double r2, double width, double porosity,
                                      double transmissivity, double discharge, double head, double sep_head);
// 0/1: the control points of the new string placed.
int core_curvi_element_finish();
// A given string (kind 7) completed; false when it was refused and removed.
bool core_curvi_element_finish_given();
// After the strings were sent: no string selected, solution out of date.
void core_curvi_input_done();
// Empties the curvilinear strings (the change mark becomes -1).
void core_curvi_reset();
// 0/1: the curvilinear change mark; the setter stores the mark.
int core_curvi_changed();
void core_curvi_changed_set(int value);
int core_curvi_max_data_points();
int core_curvi_max_element_nodes();
int core_curvi_max_element_strings();
int core_curvi_max_string_nodes();
int core_curvi_max_strings();
void core_curvi_string_count(int& count);
// String s: geometry string, kind, layer, discharge, data-point and
// control-point counts; outputs untouched for another s.
void core_curvi_string_get(int s, int& g, int& kind, int& layer, double& discharge, int& sd_count, int& cp_count);
// Element k of string s: degree of freedom and overspecification.
void core_curvi_element_dof(int s, int k, int& dof, double& overspec);
// Data point k of string s with its eight values.
void core_curvi_read_data_point(int s, int k, PointDp& z, double& r1, double& r2, double& width, double& porosity,
                                double& transmissivity, double& discharge, double& head, double& sep_head);
// Whether string s is open (false for another s).
bool core_curvi_string_open_type(int s);

// ---------------------------------------------------------------------------
// Chord geometry of curvilinear elements (curvi/chord_geometry.h)
// ---------------------------------------------------------------------------

// The end angles t1, t2 of z over the chord z1-z2, the arc h through z and
// its value s.
void core_curvi_arc_point(PointDp z1, PointDp z, PointDp z2, PointDp& h, double& s, double& t1, double& t2);
// 0/1: the element's point nearest z lies within the tolerance; then the
// point and its distance.
int core_curvi_arc_point_test(PointDp z, PointDp z1, PointDp z2, PointDp b, double o, PointDp& p, double& d,
                              double tolerance);
// 0/1: the angle at z2 between the chord and the direction to z is at least
// `angle`.
int core_curvi_arc_test(PointDp z, PointDp z1, PointDp z2, double angle);
// complex: the point whose local coordinate solves Z + b(Z^2 - 1) = a.
PointDp* core_curvi_complex_eval(PointDp& result, PointDp a, PointDp b, double o, PointDp z1, PointDp z2);
// 0/1: the foot of z on the chord's line lies beyond z2; then the foot.
int core_curvi_extend_point(PointDp z, PointDp z1, PointDp z2, PointDp& p);
// The sector 1..8 of the direction from za to zb in the chord's frame.
int core_curvi_geometry(PointDp z1, PointDp z2, PointDp za, PointDp zb);
