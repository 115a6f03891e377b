// Calls of a front end into the core: each one routine of the core, adapted.
//
// The front end never reaches into the core's tables.  Each call below
// calls exactly one routine of the core, with that routine's arguments in
// its order, and returns its result; what the routine does, and how it
// refuses what it cannot take, is said with the routine (the header named
// in each group).  A call adapts in one of four ways:
//
//   same      arguments and result pass through unchanged;
//   0/1       the routine answers a logical or a layer mark: the call
//             answers 1 when its low byte is not zero, else 0 (a layer mark
//             of -1 answers 1, of 0 answers 0);
//   complex   the routine is complex-valued: the call sets the caller's
//             result to (0, 0), has the core's complex-result wrapper store
//             the value into it and returns a pointer to it;
//   converts  the call converts between the front end's doubles and bools
//             and the core's singles and integers (said at the call).
//
// Everything the front end passes is outside input for the core: every
// index, layer, kind and count is checked by the routine and refused (with
// the module's "+++" message where a table would change; read-backs of an
// index that does not exist answer false or 0 and leave their outputs as
// they were).  Points are x + iy; labels cross as 16 character codes, one
// per integer; numbers count from 1.
//
// The entries that run the core are in core_entry.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/points.h"
#include "bridge/staged_file.h"
#include "bridge/varel_view.h"

// ---------------------------------------------------------------------------
// Limits the core hands to the front end.  The front end checks its element
// counts against them and shows its own messages; each equals the core's
// capacity (checked where the calls are built) and the call that answers it.
// ---------------------------------------------------------------------------

inline constexpr int kCoreMaxLayers = 6;                // aquifer layers
inline constexpr int kCoreAquiferZonesMax = 300;        // inhomogeneity polygons
inline constexpr int kCoreAquiferPointsMax = 4000;      // aquifer property entries
inline constexpr int kCoreMaxPolygons = 2500;           // polygons
inline constexpr int kCoreMaxPolygonNodes = 100;        // nodes of a polygon
inline constexpr int kCoreMaxAtardPolygons = 300;       // polygons with aquitard data
inline constexpr int kCoreAquitardPointsMax = 1000;     // aquitard data points
inline constexpr int kCoreMaxAtardPolygonNodes = 100;   // nodes of an aquitard polygon
inline constexpr int kCoreMaxArels = 3000;              // area elements
inline constexpr int kCoreVarelMaxElements = 2000;      // varels
inline constexpr int kCoreMaxVarelPolygons = 300;       // polygons with varels
inline constexpr int kCoreMaxVarelPolygonNodes = 100;   // nodes of a varel polygon
inline constexpr int kCoreMaxVarelSidesTotal = 4500;    // varel polygon sides in total
inline constexpr int kCoreVarelMaxPoints = 45000;       // varel points in total
inline constexpr int kCoreWellMax = 1500;               // wells (a multi-aquifer well once per layer)
inline constexpr int kCoreWarelLimit = 4;               // warels of one system of well-area elements
// Characters of the name of a grid quantity, of a path prefix (with its
// separator), of the shared file name, and of a polygon key.
inline constexpr int kCoreGridNameCapacity = 200;
inline constexpr int kCorePrefixCapacity = 257;
inline constexpr int kCoreFileNameCapacity = 256;
inline constexpr int kCorePolygonKeyCapacity = 32;
// Character codes of an element's label.
inline constexpr int kCoreLabelCodes = 16;
// The longest line the core reads whole: a line's worth of a command file,
// the longest text it takes from one line (a file name).
inline constexpr std::size_t kCoreLineCapacity = 256;
// The characters of a line beyond which it is not read further: input
// that runs past them without a line end is no text.
inline constexpr std::size_t kCoreLineDiscard = std::size_t{1} << 20;

// ---------------------------------------------------------------------------
// Files and settings of the command reader (command/files.h,
// command/command_line.h)
// ---------------------------------------------------------------------------

// The path prefix of kind 1..5 as integer text ending in the path separator
// "/"; `text` holds kCorePrefixCapacity codes; length 0 for another kind
// or an empty prefix.
void core_file_prefix(int32_t* text, int kind, int& length);
// converts: the path prefix of kind 1..5 as it was set, without a separator
// added (a directory for the front end's file dialogs); empty for another
// kind or an empty prefix.
std::string core_file_prefix_directory(int kind);
// The core's shared file name from integer text: the low byte of each of
// the first min(n, 256) codes; n below 0 counts as 0.
void core_set_file_name(const int32_t* text, int n);
// Whether the core takes `name` for one of its console's files (whose
// lines go to and come from the front end's console).
bool core_file_name_is_console(std::string_view name);
// SWITCH's replace-existing-files setting; the setter stores "on" for a
// true flag (converts: the bool becomes the integer 1 or 0).
bool core_switch_replace_get();
void core_switch_replace_set(bool on);
// converts: the model title, its 16 characters as a string (blank-padded).
std::string core_model_title();
// The model time (TIME; 0 at start): the transient wells and the storage
// varels give their results at it.
double core_model_time();
// converts: a line of a model file for the core to read again: `head`, each
// number after one blank, then `tail` after one blank when it is not empty,
// within the 80 columns the core reads (str_model_line).
std::string core_model_line(std::string_view head, std::span<const double> numbers, std::string_view tail = {});
// converts: a label as a line for the core carries it: without the blanks
// that pad it, each blank inside it written "_" (str_label_written).
std::string core_label_written(std::string_view label);
// A file of the front end (its model file) staged as the core stages its
// own (command/staging.h): written beside the place its name reaches and
// renamed there once whole; the error numbers are the system's (same).
int core_stage_open(std::string_view name, StagedFile& file);
int core_stage_finish(StagedFile& file, std::FILE* stream, bool whole);

// ---------------------------------------------------------------------------
// Plot device and drawing (plot/plot.h, draw/plot_driver.h); the layer
// drawings of registry/registry.h, droot/droot.h, linesinks/linesinks.h
// ---------------------------------------------------------------------------

void core_bell();
// Draws the layout of every element family of the layer (Results Mode).
void core_draw_layout(int layer);
void core_drawin();
void core_droot_draw(int layer);
void core_linesink_draw(int layer);
void core_map_draw();
// "Auto-Clear Plot Contours" (converts: the setter takes a bool).
bool core_plot_auto_clear_get();
void core_plot_auto_clear_set(bool on);
// Pen colour and line type back to the first table entries, the device
// extent restored, the window re-applied.
void core_plot_init();
// The device's current line type (the front end sets it before it draws
// through core_plot_move_draw).
void core_plot_line_type(int type);
// Pen 0 moves to the point, 1 draws a line to it, -1 plots the current
// marker there (converts: the double point becomes two singles).
void core_plot_move_draw(PointDp point, int pen);
// The core's window x1, y1, x2, y2.
void core_plot_window_get(float& x1, float& y1, float& x2, float& y2);
// Stores the window and hands it to the canvas; a base or height of zero or
// less is reported ("+++ WINDOW OF ZERO BASE, PLEASE RE-ENTER+++" ...) and
// goes no further.
void core_set_window(float x1, float y1, float x2, float y2);

// ---------------------------------------------------------------------------
// Grid (plot/plot.h)
// ---------------------------------------------------------------------------

// 0/1: the contour plot was cleared (the flag of core_plot_cleared_set).
int core_grid_changed();
// 0/1: no grid computed.
int core_grid_is_missing();
// converts: the name of the selected grid quantity ("Hydraulic Head", ...;
// integer text of capacity 200 made a string); empty when none is
// selected.
std::string core_grid_quantity_name();
// Selects the grid quantity by code 1..19 (any other code: the head).
void core_grid_quantity_select(int code);
// converts: the smallest and largest grid value, singles widened.
void core_grid_range(double& minimum, double& maximum);
// 0/1: the grid window follows the canvas.
int core_grid_window_synced();
void core_plot_cleared_set(bool cleared);
// The count of grids made so far, which names the present grid: another
// count, another grid than the one whose contours the front end last saw.
long long core_grid_serial();

// ---------------------------------------------------------------------------
// Layers (framework/core_state.h, aquifer/zones.h), tracing
// (trace/trace_engine.h) and the solution (solve/solve.h)
// ---------------------------------------------------------------------------

int core_current_layer();
int core_layer_count();
// 0/1: leakage is reported at the upper boundary of the current layer.
int core_leakage_boundary();
int core_max_layers();
// 0/1: the TRACE module's cursor is on.
int core_trace_flag();
// Marks the whole solution out of date; the front end calls it whenever it
// has changed elements in the core.
void core_invalidate_solution();
// 0/1: the last solve was aborted, so the strengths solve no model.
int core_solution_aborted();

// ---------------------------------------------------------------------------
// Aquifer data (aquifer/zones.h, aquifer/aquifer.h).  Kinds 1 conductivity,
// 2 thickness, 3 base, 4 porosity; layers 1..6.
// ---------------------------------------------------------------------------

// Appends a property entry to zone `zone`; its number, or 0 with the error
// line when 4000 entries exist, the zone does not exist, the layer is
// outside 1..6 or a conductivity or thickness is not positive.
int core_aquifer_add_data_point(int kind, int layer, int zone, double value, PointDp point);
// The end of the aquifer transfer: the separating boundaries checked
// (error set, with the message, at a negative one), the zone lists and
// nesting rebuilt, the zone-boundary doublets made when the front end asks
// for them; the front end passes (false, 0.0).
void core_aquifer_check_boundaries(bool shift, double base, bool& error);
// 0/1: the layer mark of the property entries.
int core_aquifer_data_layer();
// The four layer defaults of a layer (a layer outside 1..6 is clamped).
void core_aquifer_defaults_get(int layer, double& base, double& permeability, double& thickness, double& porosity);
// Stores them; false, with the error line and nothing stored, when the
// conductivity or thickness is not positive; the layer is clamped to 1..6
// with its messages and raises the layers in use.
bool core_aquifer_defaults_set(int layer, double base, double permeability, double thickness, double porosity);
// 0/1: the AQUIFER module's layer mark.
int core_aquifer_layer();
// Entry n (1..core_aquifer_points_count) with the polygon of its zone;
// outputs untouched for another n.
void core_aquifer_point_get(int& kind, int& layer, int& polygon, int n, double& value, PointDp& point);
// Layer and zone polygon of entry n; 0 for another n.
int core_aquifer_point_layer(int n);
int core_aquifer_point_polygon(int n);
int core_aquifer_points_count();
int core_aquifer_points_max();
// Empties the zones and property entries before the front end sends them
// again; the conductivity, thickness and porosity defaults return to their
// start values (the layers in use, the bases and the tolerance stay): send
// the layer defaults after it.
void core_aquifer_points_reset();
// The reference head and point of a layer (single precision in the core);
// a layer outside 1..6 reads head 0 at point 0, and nothing is stored for
// it.
void core_aquifer_reference_get(int layer, double& head, PointDp& point);
void core_aquifer_reference_set(int layer, double head, PointDp point);
// Appends a zone of a layer on a polygon; its number, or 0 with the error
// line when 300 exist or the layer is outside 1..6.
int core_aquifer_zone_add(int layer, int polygon);
int core_aquifer_zones_max();
void core_set_aquifer_data_layer(int layer);
void core_set_aquifer_layer(int layer);
// The four properties at a point of a layer (zone rule, else the defaults).
void core_zone_properties(int layer, PointDp point, double& permeability, double& thickness, double& base,
                          double& porosity);

// ---------------------------------------------------------------------------
// Polygon geometry (aquifer/polygons.h, linesinks/linesinks.h)
// ---------------------------------------------------------------------------

// Stores a polygon of n vertices with its key (integer text); false with
// the error line when the store is full, n is outside 1..100 or the key is
// empty, holds a blank or is longer than 32 characters.
bool core_bn_add_polygon(const PointDp* vertices, int n, const int32_t* key, int key_length,
                         const int32_t* labels = nullptr);
// Empties the polygon store before the front end sends it again.
void core_bn_clear_polygons();
// Polygon p: up to 100 vertices and its key (kCorePolygonKeyCapacity
// codes); n and key_length 0 for another p.
void core_bn_get_polygon(PointDp* vertices, int& n, int32_t* key, int& key_length, int p);
// The label of vertex n of polygon p as 16 codes ("[" ... "]" and blanks;
// blanks for a vertex without one or outside the polygon).
void core_bn_get_vertex_label(int p, int n, int32_t* label);
// 0/1: the point lies inside the closed node list (an empty list holds no
// point).
int core_bn_polygon_check(PointDp point, int n, const PointDp* nodes);
int core_bn_polygon_count();
// 0/1: `point` lies within `tolerance` of the segment a-b; then the foot of
// the perpendicular and the distance.
int core_bn_polygon_query(PointDp point, PointDp a, PointDp b, PointDp& foot, double& distance, double tolerance);
void core_bn_set_layer(int layer);
int core_max_polygon_nodes();
int core_max_polygons();
// Areas and extents of every polygon brought up to date (after a send).
void core_poly_update_extents();
// 0/1: the polygon store's layer mark.
int core_polygon_geometry_layer();

// ---------------------------------------------------------------------------
// Aquitards (aquifer/aquitards.h).  Kinds 1 resistance, 2 leaky, 3
// multi-resistance, 4 fixed head, 5 multi-head.
// ---------------------------------------------------------------------------

int core_aquitard_head_count();
// converts: the leakage resistance of the separating boundary at the
// point; point and the unread fourth value become singles, the single
// result a double.
double core_aquitard_leakage_sp(int layer, int boundary, PointDp point, double value);
int core_aquitard_leaky_count();
int core_aquitard_mhead_count();
// Pair count of the n-th multi-head or multi-resistance point; 0 for
// another n.
int core_aquitard_mhead_pairs(int n);
int core_aquitard_mres_count();
int core_aquitard_mres_pairs(int n);
int core_aquitard_points_max();
// Empties the aquitard store before the front end sends it again (the fit
// tolerance, the entry switches and the layer mark stay).
void core_aquitard_points_reset();
int core_aquitard_resistance_count();
// Appends an aquitard zone; its number, or 0 with the error line when 300
// exist.
int core_aquitard_zone_add(int layer, int polygon);
// Appends a data point (side 1 top, 2 bottom; `boundary` for kind 2;
// `npairs` pairs of value and separating head for kinds 3 and 5); false
// with the error line when the store refuses it.
bool core_atard_add_element(int kind, int layer, int side, int boundary, int zone, PointDp point, double delta,
                            double value, const double* values, const double* separating_heads, int npairs,
                            const int32_t* label);
// converts: the aquitard resistance at the point (boundary = layer: the
// top); as core_aquitard_leakage_sp.
double core_atard_boundary_lookup(int layer, int boundary, PointDp point, double value);
// 0/1: the aquitard module's layer mark.
int core_atard_layer();
// The n-th data point of a kind (see aquitard_get_point); n becomes its
// place in its list.  false, outputs untouched, for another n or kind.
bool core_atard_read_element(int kind, int& layer, int& side, int& n, PointDp& point, double& delta, double& value,
                             double* values, double* separating_heads, int& npairs, int& polygon, int32_t* label,
                             int& label_length);
int core_max_atard_polygon_nodes();
int core_max_atard_polygons();
void core_set_atard_layer(int layer);

// ---------------------------------------------------------------------------
// Line-sinks and given data (linesinks/linesinks.h, given/given.h)
// ---------------------------------------------------------------------------

int core_linesink_count();
// The "linesink" block of the model file through the model-line output;
// nothing without line-sinks.
void core_linesink_write_model();
// The double-root elements (cracks, canals, leaky and impermeable walls,
// drains), which the front end holds no objects for: their count and their
// "droot" block of the model file through the model-line output.
int core_droot_count();
void core_droot_write_model();
// Ponds drawn when the layer is 1 or less.
void core_given_draw(int layer);
int core_given_pond_count();
// Pond n (1..count); false, outputs untouched, for another n.
bool core_given_pond_get(int n, PointDp& centre, double& radius, double& rate);
// The rain: its rate, centre, semi-axes and angle in degrees.
void core_given_rain_get(double& rate, PointDp& centre, double& a, double& b, double& angle);
// The uniform flow of a layer (0 and 0 outside 1..6); angle in degrees.
void core_given_uniflow_get(int layer, double& q0, double& angle);

// ---------------------------------------------------------------------------
// Doublets (doublets/doublets.h)
// ---------------------------------------------------------------------------

// Appends a doublet of order x overspecification control points; false
// with the error line for a layer outside the layers, ends that coincide
// or a full table.
bool core_doublet_add(int layer, PointDp start, PointDp end, int order, int overspec);
int core_doublet_count();
void core_doublet_count_by_layer();
// Doublet n (1..count); false, outputs untouched, for another n.
bool core_doublet_get(int n, int& layer, PointDp& start, PointDp& end, int& order, int& overspec);
// 0/1: the doublets' changed mark.
int core_doublet_changed();
// Empties the doublet table before the front end sends it again; the
// function settings (TOLE, FAR, TERM, MINT) stay.
void core_doublet_reset();
// Non-zero sets the changed mark, 0 clears it.
void core_doublet_changed_set(int changed);

// ---------------------------------------------------------------------------
// Wells (wells/wells.h).  Read-backs: n counts the kind's wells layer by
// layer from layer 1 and comes back as the number within the well's layer;
// false, outputs untouched, for an n outside the kind's total.
// ---------------------------------------------------------------------------

bool core_well_get_given(int& layer, int& n, PointDp& point, double& radius, double& discharge, int32_t* label,
                         int& length);
bool core_well_get_head(int& layer, int& n, PointDp& point, double& radius, double& head, int32_t* label,
                        int& length);
bool core_well_get_multi(int& layer, int& layers, int& n, PointDp& point, double& radius, double& discharge,
                         int32_t* label, int& length);
bool core_well_get_theiss(int& layer, int& n, PointDp& point, double& radius, double& discharge, double& start,
                          double& storativity, int32_t* label, int& length);
int core_well_given_count();
int core_well_head_count();
// 0/1: the wells' changed mark.
int core_well_changed();
int core_well_max();
int core_well_multi_count();
// Kind 1 given discharge, 2 head-specified, 5 multi-aquifer over `layers`
// layers; false with the error line when refused ("+++MAXIMUM NUMBER OF
// WELLS ( 1500 ) EXCEEDED+++", layers outside those in use, radius not
// positive).
bool core_well_put(int layer, int layers, int kind, PointDp point, double radius, double value,
                   const int32_t* label);
bool core_well_put_theiss(int layer, PointDp point, double radius, double discharge, double start,
                          double storativity, const int32_t* label);
// Empties the well tables before the front end sends them again; the
// discharge factor, the far factors and the changed mark stay.
void core_well_reset();
// Non-zero sets the changed mark, 0 clears it.
void core_well_changed_set(int changed);
int core_well_theiss_count();

// ---------------------------------------------------------------------------
// The lines of the model file's settings blocks: the module settings that
// change results and that no element's line carries (POLYGON TOL, TNOD and
// TSID, STRING STOL, WELL SBFA, AREL RARF and SBFA, DOUB TOLE, FAR, TERM and MINT, the VARE module's
// fits, series, mode and SBFA), each block when one of its settings
// differs from its value at the start of a run (the doublets' and the
// varels' whenever the file holds doublets or varels, as the caller says),
// ATAR's SUPPRESS off whenever the file holds aquitard data, the
// curvilinear elements' SBFA and SBTR; and the WARE module's settings
// (TERM, FTER, FAR, OVER, R0, POWE) that differ from a run's start, as
// lines of the block that holds the well-area elements.
std::vector<std::string> core_module_settings_lines(bool doublets, bool varels, bool aquitards);
std::vector<std::string> core_warel_settings_lines();
// The settings written after the elements, in the blocks of their modules:
// those an element takes at its entry (WELL FACT, which multiplies the
// discharges entered after it, and SYIE), as they stand at the end.
std::vector<std::string> core_module_final_lines();
// The discharge factor of the WELL module.
float core_well_factor();
// The storage varels' series of yields and rates the core holds (no line
// of the model file carries them).
int core_varel_storage_series_count();
// The varel contours whose strengths parameter-estimation points fix,
// written by the core into the model file (their VAREL lines, PARE ON to
// PARE OFF, through the model-line output), and the estimation points the
// core holds.
void core_varel_estimation_write_model();
int core_varel_estimation_point_count();
// The varels on those contours (VarelElementView::estimated ranks them 1
// .. this count in the core's order).
int core_varel_estimation_varel_count();
// Before core_varel_reset: the varels of those contours that the front end
// still holds, by their ranks; the reset keeps only these (and a contour
// while it keeps a varel or an estimation point).  Without this call the
// reset keeps them all.
void core_varel_keep_estimation(std::span<const int> ranks);
// After the front end sent its polygons again (core_bn_clear_polygons and
// one core_bn_add_polygon each): polygon k of the store before the send
// is polygon new_numbers[k - 1] now, 0 where the front end deleted it.
// The varel contours the reset keeps follow their polygons; those on a
// deleted polygon go with it, their varels and estimation points too.
void core_varel_follow_polygons(std::span<const int> new_numbers);
// The AQUIFER module's measured heads and its SOLV switch (when off),
// written by the core into the model file.
void core_mhead_write_model();

// Area elements (arel/arel.h).  Kinds 1 given, 2 resistance, 3
// multi-resistance, 4 leaky.
// ---------------------------------------------------------------------------

// false, nothing stored, when the table is full, the kind or place is
// outside the tables or the corners coincide or enclose no area.
bool core_arel_add_element(int kind, int layer, int side, int boundary, PointDp control, PointDp c1, PointDp c2,
                           PointDp c3, PointDp c4, double porosity, double thickness, double resistance,
                           double resistance2, double sep_head, double head, double head2, double strength,
                           const int32_t* label);
void core_arel_clear();
int core_arel_given_count();
int core_arel_leaky_count();
int core_arel_mres_count();
// Geometry of elements first..count (first below 1 counts as 1).
void core_arel_prepare(int first);
// 0/1: the quadrilateral is usable; then its control point.
int core_arel_quad_control_point(PointDp c1, PointDp c2, PointDp c3, PointDp c4, PointDp& control);
// The n-th element of a kind; false, outputs untouched, for another n.
bool core_arel_read_element(int kind, int& layer, int& top, int& boundary, int& n, PointDp& control, PointDp& c1,
                            PointDp& c2, PointDp& c3, PointDp& c4, double& porosity, double& thickness,
                            double& resistance, double& resistance2, double& sep_head, double& head, double& head2,
                            double& strength, int32_t* label, int& length);
int core_arel_resis_count();
int core_max_arels();

// ---------------------------------------------------------------------------
// Vertical area elements (varel/varel.h, varel/varel_elements.h)
// ---------------------------------------------------------------------------

int core_max_varel_polygon_nodes();
int core_max_varel_polygons();
int core_max_varel_sides_total();
// A new contour on a polygon for varels of `kind` (-1 constant given
// entries, else 1..5); its number, or 0 with the error line.
int core_varel_add_contour(int layer, int polygon, int boundary, int kind);
// One varel on contour q; with `at_data` the resistance comes from the
// aquitard data and is written back.  false with the error line when
// refused.
bool core_varel_add_element(int kind, int layer, int boundary, int separating, bool at_data, int q, PointDp point,
                            bool off, double porosity, double thickness, double& resistance, double head,
                            double strength, const int32_t* label);
// The i-th varel of a kind (given: the given varels, then the constant
// entries); false for another i.
bool core_varel_get_given(int i, VarelElementView& out);
bool core_varel_get_leaky(int i, VarelElementView& out);
bool core_varel_get_mres(int i, VarelElementView& out);
bool core_varel_get_resistance(int i, VarelElementView& out);
int core_varel_given_count();
// 0/1: the varel module's layer mark.
int core_varel_layer();
void core_varel_layer_set(int layer);
int core_varel_leaky_count();
int core_varel_max_elements();
int core_varel_max_points();
int core_varel_mres_count();
// Empties the varel tables before the front end sends them again (the VARE
// settings stay), all but the contours whose strengths parameter-estimation
// points fix and the storage contours (VARE STOR), which the front end's
// varels have no room for: those stay whole, and the varels sent again take
// their numbers around them (varel_clear_ordinary).
void core_varel_reset();
int core_varel_resistance_count();
// values(k) = k z for k = 1..n, d = 2 Re z; returns 2.
int core_varel_storage_compute(PointDp z, double& d, PointDp* values, int n);
// The constant-strength given entries: read back after the given varels
// through core_varel_get_given.
int core_varel_storage_count();

// ---------------------------------------------------------------------------
// Well-area elements and Bessel wells (warel/warel.h, warel/warel_tables.h,
// warel/bessel_wells.h)
// ---------------------------------------------------------------------------

// The Bessel wells, a family the front end holds no objects for: their
// drawing in the layer and their count.
void core_bessel_draw(int layer);
int core_bessel_well_count();

// Whether the superblocks' switch is on: the results then take the boxes'
// series, which the model file does not carry.
bool core_superblocks_on();

// The warels of one well from boundary f down to the last boundary put
// (closed_top in: bit 0; out: -1 or 0); false with the message when
// refused.
bool core_warel_add_system(int layer, int f, int32_t& closed_top, PointDp point, double discharge, double radius,
                           const int32_t* label);
// 0/1: warel m of system n exists; then its boundary, layer, point,
// discharge, radius and polygon.
int core_warel_check(int n, int m, int& boundary, int& layer, PointDp& point, double& discharge, double& radius,
                     int& polygon);
// Number of systems (wells with well-area elements).
int core_warel_count();
// 0/1: the WARE module's layer mark.
int core_warel_layer();
void core_warel_layer_set(int layer);
int core_warel_limit();
// Boundary 1..6 of the system being sent: polygon and resistance; with
// `first` every boundary is first forgotten.  Another boundary stores
// nothing.
void core_warel_put(bool first, int boundary, int polygon, double resistance);
// Empties the warel tables and the Bessel wells made from sent systems
// (the WARE settings and the Bessel wells entered by command stay), all but
// the systems named by core_warel_keep_systems before it: those stay, and
// the systems sent again take their numbers around them.
void core_warel_reset();
// Before core_warel_reset: the systems (1 .. core_warel_count) the front
// end does not hold, such as those typed in the WARE module at a place
// where it has no well; the reset keeps them.  Without this call it keeps
// none.
void core_warel_keep_systems(std::span<const int> systems);
// After the front end's send: the numbers the systems kept by the reset
// stand under now.
std::vector<int> core_warel_kept_systems();

// ---------------------------------------------------------------------------
// Variable density (density/density.h)
// ---------------------------------------------------------------------------

// false with the error line when 1000 points exist or the layer is outside
// 1..6.
bool core_vden_add_point(int layer, PointDp point, double density, double elevation, bool off);
void core_vden_clear();
// Point n counted over the layers; false for another n.
bool core_vden_get_point(int n, int& layer, PointDp& point, double& density, double& elevation, bool& off);
// 0/1: the VDEN module's layer mark.
int core_vden_layer();
int core_vden_point_count();
void core_vden_set_layer(int layer);
// The density block of the model file.
void core_vden_write_text();

// ---------------------------------------------------------------------------
// Numerical routines (numeric/numeric.h)
// ---------------------------------------------------------------------------

// complex: Li2(z) with the term factor p.
PointDp* core_dilog(PointDp& result, PointDp z, int p);
void core_dilog_init();
// complex: the polynomial c(1) + c(2) z + ... of n coefficients.
PointDp* core_horner(PointDp& result, int n, const PointDp* c, PointDp z);
// complex: d/dz of c(1)/z + c(2)/z^2 + ... .
PointDp* core_horner_recip_dz(PointDp& result, int n, const PointDp* c, PointDp z);
// Far-field coefficients of a line element (see num_line_far_expansion).
void core_line_far_expansion(int n, int m, const PointDp* a, PointDp c, PointDp zc, PointDp z1, PointDp z2,
                             PointDp* out, double radius, PointDp* work);
// complex: ((z2 - z1) Z + z1 + z2)/2.
PointDp* core_line_global_coord(PointDp& result, PointDp Z, PointDp z1, PointDp z2);
// complex: (2z - z1 - z2)/(z2 - z1).
PointDp* core_line_local_coord(PointDp& result, PointDp z, PointDp z1, PointDp z2);
// The logarithm of the series in[1..m] into out[1..m] (num_series_log).
void core_series_transform_a(int m, const double* in, double* out);
// The m coefficients of (1 + a(2) t + ... + a(n) t^(n-1))^alpha
// (num_series_power).
void core_series_transform_b(double alpha, int m, int n, const double* a, double* out);
