// Reference points: the point of each layer where the head is given.  The
// solution fixes each layer's constant of the complex potential so that the
// head there takes its reference value; every total potential of the layer
// adds that constant.
#pragma once

#include "command/types.h"

// REFE: the command module.  `hand_back` is set when a line began with a
// word the module does not know: the caller takes that line as its next
// command without reading another.
void reference_input(bool& hand_back);

// (constant of the layer, 0): the constant term of every total potential
// of the layer.
PointSp ref_layer_constant(int layer);
// Points, heads and constants of all layers back to 0; the aquifer data are
// marked changed for the front end (the model reset).
void ref_reset();
// The REFERENCE module's layer back to 1 (the core-wide reset).
void ref_module_reset();

// The reference data of a layer 1..6 (0 for any other layer).
float ref_head_get(int layer);
double ref_head_get_r8(int layer);
PointSp ref_point(int layer);
float ref_constant_get(int layer);
// The solved constant of a layer.
void ref_constant_set(int layer, float constant);
// Enters the point and head of a layer; its constant becomes 0 until the
// next solution.  A layer outside 1..6 is ignored.
void ref_point_set(int layer, PointSp point, float head);
// A point entered by the user (REFERENCE, the front end): ref_point_set,
// and the model is marked changed.  A layer constant that a solve had fixed
// is dropped, even for the same point and head again: it was solved with the
// point before, and the results until the next solve are those of a model
// that was not solved, and say so.
void ref_point_enter(int layer, PointSp point, float head);
void ref_point_get(int layer, PointSp& point, float& head);
// A reference point at map coordinates as the table holds it.  The point
// (0, 0) with the head 0 is the one of a layer without a reference point,
// as model files write it ("0 0 0"): it stays (0, 0) and chooses no model
// origin.  `held` is false when single precision cannot hold the point.
PointSp ref_point_from_map(PointDp map, float head, bool& held);
// And back: the map point of a layer's reference point, (0, 0) for a layer
// without one.
PointDp ref_point_to_map(PointSp point, float head);
// One message line for each of layers 1..`layers` whose reference point and
// head are those of the reset (none entered): the solution holds that
// layer's head at 0 at (0,0), the model origin (named by a second line when
// it is not the origin of the map).  Written once by every solve command.
void ref_report_missing(int layers);

// The tables' invariant, which ref_tables_check states as a rule: the
// point, head and constant of every layer finite.
class TableCheck;
void ref_tables_check(TableCheck& check);
