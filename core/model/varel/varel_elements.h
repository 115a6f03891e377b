// Adding varels to the tables and reading them back: the routines shared by
// the VARE command's element entry and the front end's transfer.
#pragma once

#include <cstdint>

#include "bridge/varel_view.h"
#include "command/types.h"

// ---------------------------------------------------------------------------
// Shared steps of the entry
// ---------------------------------------------------------------------------

// Opens contour contour_total + 1 on `polygon` in `layer`: its centre is the
// vertex average.  0 (nothing changed) when 300 contours exist; the
// caller writes the refusal.
int varel_open_contour(int layer, int polygon);
// Takes the last contour back (a refused entry).
void varel_drop_last_contour();
// A point that the kernels can take as a point of contour q: not on the
// line of a side of q's polygon (within the node tolerance, in the side's
// local units) and not at the place of another point of q.
bool varel_point_acceptable(int q, PointDp z);
// Appends varel count + 1 of `kind` (1..5) on contour q to its kind's list:
// (layer, b) for kinds 1..3, separating boundary `b` for kind 4, the
// storage list of `layer` for kind 5 (with time-series record `record`).
// Its values start at 0 (strength included), its label blank.  The totals
// are raised.  Returns the varel number; the caller checks the capacities
// first.
int varel_append(int kind, int layer, int b, int q, PointDp z, bool off, int record);
// Takes the last varel back from its list and the totals (a refused
// entry).
void varel_drop_last(int kind, int layer, int b);
// Appends constant entry const_total + 1 of contour q on (layer, b).
int varel_append_constant(int layer, int b, int q, double strength, PointDp z);
void varel_set_label(int v, const char* label16);
void varel_set_const_label(int e, const char* label16);

// ---------------------------------------------------------------------------
// Front-end interface
// ---------------------------------------------------------------------------

// A new contour for the front end's varels of one polygon: kind -1 for
// constant-strength given entries, else 1..5; for kind 4 the separating
// boundary is layer - 1 at boundary 1, else layer.  Returns the contour
// number, or 0 (with an error line) for a layer, boundary, kind or polygon
// the tables cannot hold or a polygon of more than 100 vertices.
int varel_add_contour(int layer, int polygon, int boundary, int kind);
// One varel (or, for kind -1, a constant entry) on contour q.  With
// `at_data` the resistance of kinds 2 and 4 (and the head of kind 2) come
// from the aquitard data at the point and the resistance is written back.
// False, with an error line and nothing stored, when the contour, layer,
// boundaries or capacities refuse it or the point is degenerate.
bool varel_add_element(int kind, int layer, int boundary, int separating, bool at_data, int q, PointDp z, bool off,
                       double porosity, double thickness, double& resistance, double head, double strength,
                       const int32_t* label16);

// Reading back the i-th varel of a kind (i from 1 up to the kind's count,
// in the order layer 1..6, top then bottom, list order; leaky varels by
// separating boundary 1..5; given varels followed by the constant
// entries).  False when i is outside the kind's count.  Labels come as 16
// character codes (bridge/varel_view.h).
bool varel_get_resist_element(int i, VarelElementView& out);
bool varel_get_leaky_element(int i, VarelElementView& out);
bool varel_get_given_element(int i, VarelElementView& out);
bool varel_get_mresist_element(int i, VarelElementView& out);

int varel_resist_element_count();
int varel_leaky_element_count();
int varel_given_element_count();
int varel_const_element_count();
int varel_mresist_element_count();

// The contours whose strengths parameter-estimation points fix (those
// entered in the resistance or the leaky loop after PARE ON), as the VAREL
// lines that enter them again, one gui_write_model_line each: per contour
// its place, PARE ON, its polygon and kind, its varels, its estimation
// points after EXTR ON with the layer and the head each takes, PARE OFF.
// A model file that carries the other varels block by block carries these
// so (the front end's varels have no room for the estimation); each block
// leaves the module's side of leaky and other varels as it found it.
void varel_estimation_model_block();
// The parameter-estimation points the tables hold.
int varel_estimation_point_count();
// Whether varel v lies on a contour of varel_estimation_model_block.
bool varel_on_estimation_contour(int v);

int varel_max_elements();
int varel_max_contours();
int varel_max_contour_nodes();
int varel_max_sides();
int varel_max_nodes();

// A(k) = k z for k = 1..n; d = 2 Re z; returns 2.
int varel_fill_multiples(PointDp z, double& d, PointDp* A, int n);
