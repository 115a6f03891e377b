// The model origin: where the core's positions are counted from.
//
// The user types, reads and saves map coordinates (x near 500,000, y near
// 6,000,000 in most field models).  The core's tables hold most positions
// in single precision, which steps by half a metre at 6,000,000: a well's
// radius.  So every position is held relative to one model origin, a
// point in double precision: the origin is subtracted where a position
// enters the core (a command, a file read, the front end's calls) and added
// back where one leaves it (a printed line, a file written, the front end's
// reads and the drawing calls).  The field functions work on the model
// coordinates as they always did.
//
// The origin is chosen by the first position that enters while none is
// fixed, part by part: 0 for a part within kOriginNear of 0, so that a
// model near (0, 0) (with its reference point some kilometres out) keeps
// the origin (0, 0) and its numbers do not change at all; else the part
// rounded to a multiple of kOriginGrain (a tie towards zero), so that the
// model's positions lie within a few kilometres of the origin and a model
// shifted by a multiple of the grain gives the same model coordinates.
// A reference point often stands tens of kilometres from the model (and a
// model file may hold it first): the origin it chooses is provisional, and
// the first position of any other kind (before a solve) chooses the
// origin anew from its own, so that the model's elements lie near the origin and keep their
// digits (the reference point, held in double precision until then,
// counts from the origin in force: position_query).  The model reset
// forgets the origin; a solution file read sets the one it was saved with
// (0 for a file written before files held one).
//
// A position that single precision cannot hold to its typed digits (at
// most to the millimetre: a front end's point has seventeen) is still
// taken, with a warning that names the step in which positions are held
// there; the warning is given once for each larger step.
#pragma once

#include "command/types.h"
#include "records/record_layer.h"

// The grain of the origin (metres).
inline constexpr double kOriginGrain = 1.0e4;
// A part of the first position closer to 0 than this leaves that part of
// the origin at 0 (single precision steps by 1/128 m there).
inline constexpr double kOriginNear = 1.0e5;
// Positions beyond this never choose an origin, and a command's position
// reader refuses a coordinate beyond it, in tables of either precision.
inline constexpr double kOriginLimit = 1.0e9;
// The decimals a position is held to at the most when it is checked.
inline constexpr int kOriginCheckedDecimals = 3;

// The origin, (0, 0) while none is fixed.
PointDp model_origin();
bool model_origin_fixed();
// The model reset: no origin until the next position enters.
void model_origin_clear();
// The origin of a file read (or a model put back): fixed at `origin`.
void model_origin_set(PointDp origin);

// ---------------------------------------------------------------------------
// Positions entering the core: map coordinates to model coordinates.  The
// first one fixes the origin.
// ---------------------------------------------------------------------------

// For the single-precision tables; with the warning above.  `held` is
// false when a coordinate lies beyond kOriginLimit or the model point
// beyond single precision (then it is (0, 0), no origin is chosen, and the
// caller refuses the position).
PointSp position_in(PointDp map, bool& held);
PointSp position_in(PointDp map);
// For a reference point: as position_in, but an origin it fixes is
// provisional (see above).
PointSp position_in_provisional(PointDp map, bool& held);
// An origin fixed by reference points alone.
bool model_origin_provisional();
// A solve takes the origin as it stands: a provisional one becomes fixed,
// since the layer constants it solves count from it.
void model_origin_settle();
// For the double-precision tables.
PointDp position_in_dp(PointDp map);
// Both coordinates of a map point within kOriginLimit: a position the model
// can hold.  The readers below refuse any other; a module that reads a
// position's coordinates as numbers of its own refuses it too.
bool position_within_limit(PointDp map);
// A position that only asks (a check point, the front end's queries): the
// origin in force, none chosen.
PointDp position_query(PointDp map);

// ---------------------------------------------------------------------------
// Positions leaving the core: model coordinates to map coordinates.
// ---------------------------------------------------------------------------

// A double model point: the origin added.
PointDp position_out(PointDp model);
// A single model point: the shortest map point that reads back as it (see
// position_text), so that a front end that keeps it, or a file that
// writes it, shows no digit the single does not hold.
PointDp position_out(PointSp model);
// One part of a model point, the origin's part added (windows, grid
// lines, drawing).
double map_x(double x);
double map_y(double y);
// The shortest text of a map coordinate that reads back as the model
// coordinate `model` (single precision) it stands for: x when `is_x`,
// else y.  Digits the single does not hold are not written.
std::string position_text(float model, bool is_x);

// ---------------------------------------------------------------------------
// Readers of positions on the current line: as cmd_get_xy,
// cmd_get_xy_keep (command/readers.h) and the forms
// that step on past the tokens read, with the tokens read in double
// precision as the map point they are and stored as the model point.  A
// coordinate beyond kOriginLimit, or a position beyond what single
// precision holds, sets the illegal flag.
// ---------------------------------------------------------------------------

void cmd_get_position(PointSp& point, int n);
void cmd_next_position(PointSp& point, int& p);
void cmd_get_position_dp(PointDp& point, int n);
void cmd_next_position_dp(PointDp& point, int& p);
void cmd_get_position_keep(PointDp& point, int n);
// A window X1, Y1, X2, Y2 from tokens n to n + 3, its corners as
// positions; `window` is left as it was when a number is missing or
// unreadable (the flags tell).  The plot window chooses no origin (`fixes`
// false): a session often sets it before any element, and the origin chosen
// later takes it along (the plot window and a grid keep their place on the
// map); a window that belongs to the model (the superblocks', a section's
// line) does.
void cmd_get_window(float* window, int n, bool fixes = true);
// Points that only ask (CHECK, TRACE starts): the origin in force.
void cmd_get_query_point(PointSp& point, int n);
void cmd_get_query_point_dp(PointDp& point, int n);

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

// The origin at the end of a stream of the record layer (a solution,
// layout, grid or map file): a mark and the two parts.  Reading a stream
// that ends without it (a file written before files held one, whose last
// record is padded with zeros or ends there) gives (0, 0) and no error.
// `origin` is written from, or read into, the caller's variable.
void model_origin_transfer(PointDp& origin, IoMode mode, int unit, int& error);
// After a file whose positions count from `saved` was read into data that
// stay beside the model (a map, a grid): fixes the origin at `saved` when
// none is fixed; true when the file's positions then count from the origin
// in force, false when each is to be brought over with position_from.
bool model_origin_adopt(PointDp saved);
// A single model point of such a file, counted from the origin in force;
// it chooses no origin.  The digits it is checked against are those of the
// map point it stands for (its shortest text), so that a point the origin
// in force holds as it was entered says nothing, and one it cannot hold
// gets the warning that names the step.  One beyond single precision there
// stays as it was.  `warn` false: a position that is not the model's (the
// plot window and grid placed before the origin was chosen, which the
// origin takes along) is brought over without a word.
PointSp position_from(PointSp model, PointDp saved, bool warn = true);
