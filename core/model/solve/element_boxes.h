// Superblock boxes of the wells and the line-sinks.
//
// For every layer and box the superblock builder (solve/superblock.h) asks
// each family which of its elements are near the box.  The near ones are
// listed with the box and summed exactly at points in it; the far ones are
// added, times their strengths, to the box's expansion.  Wells are tested
// as points (far factor SBFA times the radius), line-sinks as segments (far
// factor times the length).  Transient wells are never expanded: their
// Theis field is no logarithm, so the box sums add every transient well of
// the layer at the model time, as the direct sums do.
//
// The near lists of a family: per box and layer a count, at most 10 near
// elements per ordinary box over all layers together (in layer order), and
// one list for the infinity box that takes any number.  An eleventh element
// near an ordinary box is refused with the family's error line and stops
// the build.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "command/types.h"
#include "framework/capacities.h"

inline constexpr int kBoxNearCapacity = 10;
inline constexpr int kBoxListBoxes = kModelMaxSuperblockBoxes;
inline constexpr int kBoxCountBoxes = kBoxListBoxes + 1;  // with the infinity box
inline constexpr int kBoxInfinityCapacity = 1500;
inline constexpr int kBoxLayers = kModelMaxLayers;

// The near lists of one family, as the solution file keeps them: count
// column 0 over all layers, columns 1..6 per layer; list[box][1..count] for
// an ordinary box; infinity[1..count] for the infinity box.
struct NearBoxTables {
  int count[kBoxCountBoxes + 1][kBoxLayers + 1] = {};
  int list[kBoxListBoxes + 1][kBoxNearCapacity + 1] = {};
  int infinity[kBoxInfinityCapacity + 1] = {};
};

// The layer's near elements of `box` (infinity box when `infinity`): the
// number of them and, in `first`, the position of the first one in the
// box's list (or the infinity list).  0 when the tables do not hold the
// range, so that a sum never reads past a list.
int near_box_range(const NearBoxTables& t, int box, int layer, bool infinity, const int*& first);
// Marks, for entries 1 to `count`, whether (box, layer) lists the entry
// near: `listed` gets count + 1 flags.
void near_box_marks(const NearBoxTables& t, int box, int layer, int count, std::vector<bool>& listed);
// Starts the lists of (box, layer): at layer 1 every count of the box is
// cleared, later only the layer's.
void near_box_start(NearBoxTables& t, int box, int layer);
// The same start for a box's counts of any table (the count of the whole
// box at 0, then one per layer): a build stopped in a later layer then
// leaves no count of an earlier build beside the emptied total.
template <std::size_t N>
void box_counts_start(int (&count)[N], int layer) {
  if (layer == 1)
    std::fill(std::begin(count), std::end(count), 0);
  else if (layer >= 1 && layer < static_cast<int>(N))
    count[layer] = 0;
}
// Appends element `entry` to the lists of (box, layer); false when the
// box's list is full (nothing written).
bool near_box_add(NearBoxTables& t, int box, int layer, bool infinity, int entry);
// The tables as read from a file hold together: counts not negative, per
// box the layer counts add up to column 0, an ordinary box holds at most 10,
// every listed element lies in 1..`elements` and in the layer its position
// says (`layer_of`).  `boxes` is m + 1 of the grid in force.
bool near_box_tables_valid(const NearBoxTables& t, int boxes, int elements, int (*layer_of)(int));
// Takes `from` into `into` when it is valid for the grid in force;
// otherwise writes `refusal` as an error line and leaves `into` alone.
bool near_box_tables_take(NearBoxTables& into, const NearBoxTables& from, int elements, int (*layer_of)(int),
                          const char* refusal);

// ---------------------------------------------------------------------------
// Wells
// ---------------------------------------------------------------------------

// The wells' box routine (see SblockBoxRoutine).  Overflow: "+++THE NUMBER
// OF WELLS IN BOX NR <b> EXCEEDS THE MAXIMUMOF   10+++", error -1.
void well_box_assign(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                     PointDp* work, PointDp* coefficients, int& error);
// Potential and W = Qx - iQy of the wells near the box in the layer, and of
// every transient well of the layer: each term rounded to single precision,
// added in double precision.
PointDp well_omega_box(int box, int layer, PointDp z);
PointDp well_discharge_box(int box, int layer, PointDp z);
// The wells' fringe routine (see SblockFringeRoutine) and the unit
// potential and discharge of well k (`parts` unused).
void well_box_fringe(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                     PointDp* work);
PointSp well_fringe_omega(int k, int parts, PointSp z);
PointSp well_fringe_discharge(int k, int parts, PointSp z);
// The solution file's copy of the wells' box tables.  The setter checks
// them against the grid and the wells in force (near_box_tables_valid);
// false, with an error line, leaves the tables as they were.
void well_box_tables_get(NearBoxTables& tables);
bool well_box_tables_set(const NearBoxTables& tables);
// Empties the near lists (the wells' reset: no list may name a well that
// is gone, or a file written next would not read back).
void well_box_tables_clear();

// ---------------------------------------------------------------------------
// Line-sinks
// ---------------------------------------------------------------------------

// The line-sinks' box routine.  Overflow: "+++THE NUMBER OF LINESINKS IN
// BOX NR <b> EXCEEDS THE MAXIMUMOF   10+++", error -1.
void linesink_box_assign(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                         PointDp* work, PointDp* coefficients, int& error);
PointDp linesink_omega_box(int box, int layer, PointDp z);
PointDp linesink_discharge_box(int box, int layer, PointDp z);
// The line-sinks' fringe routine and the unit potential and discharge of
// line-sink n (`parts` unused).
void linesink_box_fringe(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                         PointDp* work);
PointSp linesink_fringe_omega(int n, int parts, PointSp z);
PointSp linesink_fringe_discharge(int n, int parts, PointSp z);
// The unit series of line-sink n about `centre` (ordinary box: Taylor
// coefficients in powers of (z - centre)/scale; infinity box: the far form
// with scale R), `terms` of them into `w`.
void linesink_unit_coefficients(int n, bool infinity, PointSp centre, double scale, int terms, PointDp* w);
void linesink_box_tables_get(NearBoxTables& tables);
bool linesink_box_tables_set(const NearBoxTables& tables);
// Empties the near lists (the line-sinks' reset).
void linesink_box_tables_clear();
