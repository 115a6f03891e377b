// Reference points: the point of each layer where the head is given.  The
// solution fixes each layer's constant of the complex potential so that the
// head there takes its reference value; every total potential of the layer
// adds that constant.
#pragma once

#include "command/types.h"
#include "records/record_layer.h"

// REFE: the command module.  `hand_back` is set when a line began with a
// word the module does not know: the caller takes that line as its next
// command without reading another.
void reference_input(bool& hand_back);

// (constant of the layer, 0): the constant term of every total potential
// of the layer.
//
// The constant is held in double precision.  It is about the size of the
// potential that the model's far elements and regional flow put at the
// reference point (5.7e6 in a ring of line-sinks 15 to 60 km out), where
// single precision steps by 0.5, half a centimetre of head in a layer of
// transmissivity 100: every head of the layer carried that rounding.
// After a solve the constant is the one that meets the
// reference head with the strengths the tables hold
// (ref_constants_meet_reference).  The solution file holds it in single
// precision in the reference section, as it always did, and in double
// precision in a block of the trailer (ref_constants_io), which a file
// written before lacks: such a file reads as it always did.
PointDp ref_layer_constant(int layer);
// Points, heads and constants of all layers back to 0; the aquifer data are
// marked changed for the front end (the model reset).
void ref_reset();
// The REFERENCE module's layer back to 1 (the core-wide reset).
void ref_module_reset();

// The reference data of a layer 1..6 (0 for any other layer).
float ref_head_get(int layer);
double ref_head_get_r8(int layer);
PointSp ref_point(int layer);
double ref_constant_get(int layer);
// The solved constant of a layer.
void ref_constant_set(int layer, double constant);
// After a solve: each layer's constant taken so that the potential of its
// reference head at its reference point holds with the strengths the
// tables hold, which are rounded to single precision from the solution
// (the solve's reference row held with the solution in double precision),
// where the constant moves by no more than a few dozen roundings of single
// precision of the potential there.  A constant that would move more
// stays: the reference point lies where the sum of the field is not the
// one the row took (on an element's side); and so does one that is not
// finite.
void ref_constants_meet_reference();
// Enters the point and head of a layer; its constant becomes 0 until the
// next solution.  A layer outside 1..6 is ignored.
void ref_point_set(int layer, PointSp point, float head);
// A point entered by the user (REFERENCE, the front end): ref_point_set,
// and the model is marked changed.  A layer constant that a solve had fixed
// is dropped, even for the same point and head again: it was solved with the
// point before, and the results until the next solve are those of a model
// that was not solved, and say so.
void ref_point_enter(int layer, PointSp point, float head);
// A point entered at map coordinates (REFERENCE, the front end), as
// ref_point_enter: false, and nothing entered, where single precision
// cannot hold it.  A point that fixes the model origin fixes it
// provisionally (position_in_provisional); while the origin stays
// provisional the point is held at map coordinates, and counts from the
// origin the model's elements choose later.
bool ref_point_enter_map(int layer, PointDp map, float head);
void ref_point_get(int layer, PointSp& point, float& head);
// The same for the front end, in double precision: the point and head are
// kept in single precision; the layer's constant becomes 0 and the model is
// marked changed.
void ref_point_put_front(int layer, double head, PointDp point);
void ref_point_get_front(int layer, double& head, PointDp& point);
// Before every solve (Family::solution_taken): the zone constants from the
// reference heads (zone_constants_from_heads); a provisional model origin
// becomes fixed (model_origin_settle).
void ref_zone_constants_take();
// A reference point at map coordinates as the table holds it.  The point
// (0, 0) with the head 0 is the one of a layer without a reference point,
// as model files write it ("0 0 0"): it stays (0, 0) and chooses no model
// origin; a point that fixes the origin fixes it provisionally.  `held` is
// false when single precision cannot hold the point.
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

// The solution-file section: each moves the tables through the
// record layer in `mode` (kIoWrite, kIoRead) and checks every count it
// reads against its table before it uses it; a failed check sets `error`.
void ref_restart_io(IoMode mode, int unit, int& error);
// The layer constants of the layers in use in double precision, in the
// constants block of the trailer, after the marks block: the reference
// section holds them in single precision (its layout as it always was), and
// each read here must round to the one read there (else the module's
// inconsistency message, nothing taken).
void ref_constants_io(IoMode mode, int unit, int& error);
