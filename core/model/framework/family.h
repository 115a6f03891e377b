// One entry per family: the routines through which the rest of the core
// reaches a family of elements, and the other parts of the model that the
// family-wide dispatch visits beside them (the aquifer stores, the
// solution, the superblocks).
//
// Every entry is defined in the registry (family_registry.cpp), pointing at
// its family's own routines; a routine a family does not have stays null
// and the dispatch skips it.  The registry's list of every family is the
// order of the model reset; a service whose order is free (the resets, the
// changed marks, ZSOL, the superblock expansions, the sums over every
// family) walks it.  The services whose order is part of the system's
// output or of its results (the layout drawing, the file sections, the
// grid file's listing, the equation groups, the superblock boxes, the
// porosity, the entry data taken again) each keep their list in
// families.cpp, the one place where that order is written down.
// The field functions keep their own ordered sum tables (field.cpp,
// field_derived.cpp): their order of summation is part of the results.
//
// What the results draw from a family is held by the layers above the
// model, not by its entry: CHECK's table of the families' checks
// (check/family_checks.h), the tracer's of their elements
// (trace/trace_buffers.cpp).
#pragma once

#include <span>

#include "command/table_check.h"
#include "command/types.h"
#include "framework/box_routines.h"
#include "framework/equation_group.h"
#include "framework/flow_places.h"
#include "records/record_layer.h"

// The group codes of the layout drawing, which the front end receives
// before each group of elements (gui_noop_layout): the frame opens and
// closes the drawing.
enum LayoutGroup : int {
  kLayoutNone = 0,
  kLayoutLinesinks = 4,
  kLayoutArel = 5,
  kLayoutGiven = 6,
  kLayoutDroot = 7,
  kLayoutPolygons = 8,
  kLayoutWells = 9,
  kLayoutVarel = 10,
  kLayoutAquitards = 11,
  kLayoutCurvi = 12,
  kLayoutDoublets = 13,
  kLayoutZones = 14,
  kLayoutWarel = 16,
  kLayoutCoinciding = 17,
  kLayoutSuperblock = 18,
  kLayoutFrame = 19,
};

// What a family states about the flow across a segment (Family::flow).
class FamilyFlow {
 public:
  // The family's terms of the group in the layer at a point (those of them
  // that the places concern, or all): the complex potential and the
  // discharge function.
  using Field = PointDp (*)(int layer, PointDp z, StrengthGroup group);
  // The jumps of those terms' cuts along a segment, as Family::psi_cut
  // gives them for all the family's terms.
  using Cut = double (*)(int layer, PointDp za, PointDp zb, StrengthGroup group);
  // Adds to `places` the places of the layer along places.za-places.zb where
  // the stream function of the group's terms does not count their flow.
  using Places = void (*)(int layer, StrengthGroup group, FlowPlaces& places);

  // A family whose terms have a stream function wherever they act, but on
  // the cuts that psi_cut gives.
  static constexpr FamilyFlow stream_function() { return FamilyFlow(nullptr, nullptr, nullptr); }
  // A part of the model that adds nothing to the field.
  static constexpr FamilyFlow no_field() { return FamilyFlow(nullptr, nullptr, nullptr); }
  // The terms and the places; `cut_of` for terms that are not all the
  // family's (null: they are, and Family::psi_cut gives their cuts).
  constexpr FamilyFlow(Field omega_of, Field discharge_of, Places places_of, Cut cut_of = nullptr)
      : omega(omega_of), discharge(discharge_of), places(places_of), cut(cut_of) {}

  Field omega;
  Field discharge;
  Places places;
  Cut cut;
};

// How a family that changes the relation of head and potential in a layer
// (a density that varies) states it (Family::head_relation): `on` for a
// layer where it holds, the potential of a head and the head of a
// potential at (x, y) with the top `top`, conductivity k, thickness h and
// base b there.
struct FamilyHeadRelation {
  bool (*on)(int layer);
  double (*potential_of_head)(int layer, double x, double y, double top, double head, double k, double h, double b);
  double (*head_of_potential)(int layer, double x, double y, double top, double potential, double k, double h,
                              double b);
};

struct Family {
  const char* name = "";

  // The model reset: empty tables and the settings the reset puts back
  // (RESET, a failed READ, the core-wide reset).
  void (*reset)() = nullptr;
  // The module's own settings back to their start values, which the model
  // reset keeps (the core-wide reset only).
  void (*reset_settings)() = nullptr;

  // The layout drawing of the layer's elements, after the group code.
  LayoutGroup layout_group = kLayoutNone;
  void (*draw)(int layer) = nullptr;
  // The changed mark that the front end reads.
  void (*changed_set)(bool changed) = nullptr;
  // A change of the model set beneath the solve (framework/model_changes.h),
  // with what it reaches (ModelChangeReach bits): the solution state moves
  // its count of changes and gives up what the change reaches.
  void (*model_changed)(unsigned reach) = nullptr;

  // The solution-file and layout-file sections (each family's header).
  void (*restart_io)(IoMode mode, int unit, int& error) = nullptr;
  void (*layout_io)(IoMode mode, int unit, int& error, int layer) = nullptr;
  // The layout records of the layer on a text unit (the grid file's
  // listing).
  void (*grid_listing)(int layer, int unit) = nullptr;

  // The equation group (framework/equation_group.h).
  const EqGroup& (*eq_group)() = nullptr;
  // The superblock share: the box routine and the preparation of the
  // expansions before the builder's layer loop.
  SblockBoxRoutine box_assign = nullptr;
  void (*box_expand)() = nullptr;
  // The family's near lists of the boxes emptied: the grid they were built
  // on was laid out anew, and lists of another grid's boxes would not fit
  // the one in force (nor the solution file that carries them with it).
  void (*box_lists_clear)() = nullptr;
  // The box's fringe (solve/superblock.h): the routine that offers the
  // family's far elements of a box, and the potential and discharge of unit
  // strength of one of them at a point (`parts` as the routine entered it).
  SblockFringeRoutine box_fringe = nullptr;
  PointSp (*fringe_omega)(int element, int parts, PointSp z) = nullptr;
  PointSp (*fringe_discharge)(int element, int parts, PointSp z) = nullptr;
  // The strengths back to zero before ZSOL solves afresh.
  void (*zero_strengths)() = nullptr;
  // Before every solve, once the layer constants stand (SOLUT): what the
  // family fixes in other modules' tables from its own data (the zone
  // constants from the reference heads).
  void (*solution_taken)() = nullptr;
  // Once per solve command, before its passes, for the layers in use: what
  // the family's data leave undetermined, said with a message.
  void (*passes_begin_report)(int layers) = nullptr;
  // After a solution file was read, once the superblock expansions are read
  // too: what the family takes as made from the tables read back (the zone
  // doublets as made from the zones read).
  void (*solution_read)() = nullptr;
  // The zones, their values or the layers changed (the AQUIFER input, its
  // reset, the zones dropped): what the family makes from the zones.
  void (*zones_changed)() = nullptr;
  // Data that an element takes from other modules when it is entered (a
  // transient well's coefficient from the aquifer's conductivity and
  // thickness, a well-area element's layer data), taken again from the
  // model as it stands.  Every solve command calls it first,
  // so that the same final model gives the same heads whatever the order in
  // which it was entered; a family that changes anything marks the change.
  void (*retake_entry_data)() = nullptr;
  // The switches by which the family's head-dependent conditions (a
  // resistance law that changes with the head, a transmissivity at the
  // head) take the heads of the solution in place of the given ones, back
  // to the given heads.  A solve command calls it before its first pass
  // when the model changed since its last pass
  // (solve_passes_begin_after_change): the first pass of a changed model
  // starts from the given heads, as a fresh model's first pass does, so
  // that the same final model settles on the same solution whatever the
  // solves before it (a multi-resistance law whose resistance jumps at its
  // separating head has two).  Null: the family has no such switch.
  void (*linearisation_restart)() = nullptr;
  // The relation of head and potential where the family changes it (null:
  // the aquifer's own holds).
  const FamilyHeadRelation* head_relation = nullptr;
  // Porosity of separating boundary -n (n <= 0) where the family holds it;
  // 0 where it does not.
  float (*boundary_porosity)(int n, PointSp z) = nullptr;

  // The branch cuts of the family's stream function.  Where a logarithm of
  // an element has its cut, Psi jumps while the discharge does not, so a
  // difference Psi(zb) - Psi(za) is the flow across the straight segment
  // za-zb only when no cut lies between the two points.  The amount that,
  // added to that difference of the layer's elements of the group, makes it
  // the flow their discharge carries across the segment (from its right to
  // its left looking from za to zb); 0 where the segment crosses no cut.
  // The points are those the field functions are given: a family that
  // evaluates in single precision rounds them as its terms do.  Every family
  // whose stream function has a cut outside its elements gives this (the
  // field sums it, field_psi_cut), and a family with unknowns adds the same
  // jump, per unknown, to the rows that compare the stream function at two
  // points (eq_row_is_flow_across); a null routine says the family's
  // stream function has no such cut.
  double (*psi_cut)(int layer, PointDp za, PointDp zb, StrengthGroup group) = nullptr;
  // Where else the family's stream function does not count the flow its
  // discharge carries across a segment: the lines of its elements that take
  // in or give off water, the areas over which it takes water from the layer
  // or gives it (framework/flow_places.h).  The flow across a segment that
  // the known vector, the rows and the field take (field_flow_across) is the
  // difference of the stream function with the cuts' jumps and, over these
  // places, the discharge across the segment integrated.  Every entry states
  // it (FamilyFlow has no default), so that a family cannot be added without
  // saying where its stream function holds.
  FamilyFlow flow;
  // Whether the field functions' sums (field.cpp) may take a term of the
  // family in the layer: false only where every term of the family's sums
  // in the layer would be zero, as where its tables hold no element.  A
  // test that costs next to nothing (counts), made at every point of every
  // sum, so that a family a model does not have costs its points nothing.
  // Null: the family's terms are always taken.
  bool (*field_terms)(int layer) = nullptr;

  // Whether an element of the family in the layer from z1 to z2 (a point
  // element: z1 = z2) repeats a stored one, so that the family skips it.
  // Two elements are duplicates only in one layer: the same place in
  // another layer is another element.  Null: the family keeps whatever is
  // entered (coinciding control points are the equations' check).
  bool (*duplicate)(int layer, PointDp z1, PointDp z2) = nullptr;
  // The straight lines of the family's elements in the layer along which
  // its potential is not smooth (a line-sink's potential has a kink across
  // its line and a singular point at each end), each handed to `take` with
  // `context`.  A zone side across which the aquifer changes is cut where
  // such a line crosses it or ends on it (aquifer/zone_cuts.h), so that the
  // side's doublets can follow the step the element puts into the jump they
  // carry.  Null: the family has no such lines (walls cut the sides through
  // their own steps).
  using KinkedLineTake = void (*)(PointDp a, PointDp b, void* context);
  void (*kinked_lines)(int layer, KinkedLineTake take, void* context) = nullptr;
  // The two ends of each of the family's line elements in the layer, each
  // pair handed to `take` with `context`: the walls move their control
  // points off them (family_line_ends).  Null: the family has none.
  void (*line_ends)(int layer, KinkedLineTake take, void* context) = nullptr;
  // The family's walls that a zone side crosses, across which the
  // transmissivity changes: the wall's potential jump steps there in the
  // ratio of the transmissivities (framework/wall_zones.h), the side is cut
  // there, and the zone doublets that end there take rows that keep their
  // step equal and opposite to the wall's (doublets/doublet_equations.cpp), so
  // that the flow stays finite.  `wall_steps_update` makes the family's
  // table of steps from its walls and the zones as they are;
  // `wall_steps_take_heads` takes the mean head of the banks at each step
  // from the field (where the base or thickness changes, the ratio depends
  // on it), once for each pass number `pass` of a solve (0: each call), and
  // makes the table anew; `wall_steps` hands each step of the layer to
  // `take`, with the length of the wall there (it sets how near the
  // crossing a doublet's end must lie).  Null: the family has no walls.
  using WallStepTake = void (*)(PointDp at, double length, void* context);
  void (*wall_steps_update)() = nullptr;
  void (*wall_steps_take_heads)(int pass) = nullptr;
  void (*wall_steps)(int layer, WallStepTake take, void* context) = nullptr;

  // The deepest layer that the family's tables use (0: none): a layer
  // holding an element or the family's data of a layer (a reference point,
  // a uniform flow, density points), the lowest layer of a multi-aquifer
  // well, and for an element on the separating boundary between layers L
  // and L + 1, layer L + 1.  The aquifer keeps at least that many layers in
  // use (the AQUIFER module's RESE), and the tables' checks hold every
  // family to the layers in use: every layer-indexed section of a solution
  // file is written for the layers in use alone, so that an element below
  // them would be lost or refused by READ.  Null: the family's tables hold
  // no layer.
  int (*deepest_layer)() = nullptr;

  // The family's tables against the rules its header lists as the
  // invariants they hold (counts within their capacities, per-layer lists
  // that sum to the totals, strengths finite, ...), each stated through
  // `check` (command/table_check.h).  Every entry has one, so that a family
  // cannot join without its rules (the registry test asks).
  void (*tables_check)(TableCheck& check) = nullptr;

  // The family's data that name polygons of the polygon store by number,
  // for the reset that empties the store (POLYGON's RESE).  `polygons_held`:
  // the name of the family's elements in capitals when some stand on
  // stored polygons, which the reset then leaves as they are (an element
  // is not dropped with its polygon), else null;
  // `polygons_gone`: the store was emptied, and what stood on its polygons
  // (zones with their data, a polygon chosen for the next entry) goes.
  // Null: the family names no polygon.
  const char* (*polygons_held)() = nullptr;
  void (*polygons_gone)() = nullptr;
};

// The entries (family_registry.cpp).
extern const Family kZoneFamily;        // aquifer/: layers, zones, measured heads
extern const Family kAquitardFamily;    // aquifer/
extern const Family kPolygonFamily;     // aquifer/
extern const Family kGivenFamily;       // given/
extern const Family kReferenceFamily;   // given/
extern const Family kWellFamily;        // wells/
extern const Family kLinesinkFamily;    // linesinks/
extern const Family kDrootFamily;       // droot/
extern const Family kDoubletFamily;     // doublets/
extern const Family kSolutionFamily;    // solve/: the solution state
extern const Family kSuperblockFamily;  // solve/
extern const Family kArelFamily;        // arel/
extern const Family kBesselFamily;      // warel/
extern const Family kWarelFamily;       // warel/
extern const Family kCurviFamily;       // curvi/
extern const Family kStringFamily;      // curvi/
extern const Family kVarelFamily;       // varel/
extern const Family kDensityFamily;     // density/

using FamilyList = std::span<const Family* const>;

// Every family, in the order of the model reset (family_registry.cpp).
FamilyList family_registry();

// The orders of the dispatch (families.cpp).  The model reset, the changed
// marks, the zero strengths and the superblock expansions walk the
// registry; each other list holds the families with the service's routine
// in the service's order.
FamilyList family_reset_order();
FamilyList family_draw_order();
FamilyList family_changed_order();
FamilyList family_solution_sections();
FamilyList family_layout_sections();
FamilyList family_grid_listing_order();
// Indexed by EqFamily (kEqFamilyCount entries).
FamilyList family_equation_order();
FamilyList family_box_order();
FamilyList family_box_expand_order();
FamilyList family_zero_strength_order();
FamilyList family_retake_order();
FamilyList family_porosity_order();
FamilyList family_solution_taken_order();
FamilyList family_passes_begin_order();
FamilyList family_solution_read_order();
FamilyList family_zones_changed_order();
// The equation groups whose accuracy a pass reports (EqGroup::report), in
// the report's order.
std::span<const EqFamily> family_accuracy_report_order();
// The equation groups in the order of the solve's count line of control
// points (solve/assembly.cpp), each with the words that name its count and
// whether the count is held, with the others', to the capacity of unknowns
// (the varels' count is reported only).
struct EqCountEntry {
  EqFamily group;
  const char* label;
  bool in_total;
};
std::span<const EqCountEntry> family_count_line_order();

// The relation of head and potential in the layers (Family::head_relation):
// the one family's that states one (families.cpp).
const FamilyHeadRelation& family_head_relation();
// The zones changed: each family makes what it makes from them
// (Family::zones_changed, dispatch.cpp).
void family_zones_changed();

// A change of the model that a folder beneath the solve sets
// (framework/model_changes.h), handed to every family that keeps state of
// the model's changes (Family::model_changed), in the registry's order
// (dispatch.cpp).
void family_model_changed(unsigned reach);

// The ends of every family's line elements in the layer
// (Family::line_ends), in the registry's order (dispatch.cpp).
void family_line_ends(int layer, Family::KinkedLineTake take, void* context);

// Every family's switches of head-dependent conditions back to the given
// heads (Family::linearisation_restart, dispatch.cpp): the first pass
// after a change of the model starts as a fresh model's.
void family_linearisation_restart();

// The deepest layer that any family's tables use (Family::deepest_layer),
// 0 when none uses one.
int family_deepest_layer();

// The deepest of the layers layer(1) .. layer(count), 0 for none.
template <typename Layer>
int family_deepest_of(int count, Layer layer) {
  int deepest = 0;
  for (int i = 1; i <= count; ++i) {
    const int l = layer(i);
    if (l > deepest) deepest = l;
  }
  return deepest;
}

// The walls' steps of every family (Family::wall_steps_update and
// Family::wall_steps_take_heads), and each step of the layer handed to
// `take`, the families in the order of the model reset (dispatch.cpp).
void family_wall_steps_update();
void family_wall_steps_take_heads(int pass = 0);
void family_wall_steps(int layer, Family::WallStepTake take, void* context);

// The reset that empties the polygon store (POLYGON's RESE).  Held: true,
// with the reason, while elements of a family stand on its polygons
// (Family::polygons_held), which the reset then leaves alone.  Reset: the
// store emptied, and every family forgets what stood on its polygons
// (Family::polygons_gone).
bool family_polygon_store_held();
void family_polygon_store_reset();
// The tables of every family against their rules (Family::tables_check),
// in the order of the model reset: true when every rule holds, else false
// with the first fault.  The tables above the model are checked with them
// by the core-wide check (core_tables_check, command/main_menu.h).
bool family_tables_check(TableFault& fault);

// The families' parts of the trailer's settings block, of its marks block
// and of its constants block (solution_file.h), in the order of the file:
// the registry, which knows every family, moves them.
void family_trailer_settings_io(IoMode mode, int unit, int& error);
void family_trailer_marks_io(IoMode mode, int unit, int& error);
void family_trailer_constants_io(IoMode mode, int unit, int& error);
