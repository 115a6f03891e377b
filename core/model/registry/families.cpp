// The orders in which the dispatch visits the families, one list per
// service whose order is part of what the system writes (the layout
// groups, the sections of the files) or of its results (the columns of the
// equations, the terms of a superblock box, the first family that answers
// for a porosity, the zones' cuts after the elements that cut them).  The
// services whose order is free walk every family, in the registry's order
// (family_registry.cpp).  An entry without the
// service's routine is skipped.
#include "framework/family.h"

#include <iterator>

namespace {

// The layout drawing, each family after its group code.
constexpr const Family* kDraw[] = {
    &kGivenFamily, &kWellFamily,   &kLinesinkFamily, &kArelFamily,     &kWarelFamily,
    &kBesselFamily, &kDrootFamily, &kDoubletFamily,  &kCurviFamily,    &kStringFamily,
    &kVarelFamily, &kSolutionFamily, &kSuperblockFamily, &kZoneFamily, &kAquitardFamily,
    &kPolygonFamily,
};

// The solution file: the aquifer first, since it fixes the number of
// layers the later sections use; the superblock before the families, since
// it fixes their box tables.
constexpr const Family* kSolutionSections[] = {
    &kZoneFamily,     &kAquitardFamily, &kPolygonFamily, &kSuperblockFamily, &kReferenceFamily, &kGivenFamily,
    &kWellFamily,     &kLinesinkFamily, &kArelFamily,    &kBesselFamily,     &kDrootFamily,     &kDoubletFamily,
    &kCurviFamily,    &kStringFamily,   &kVarelFamily,   &kWarelFamily,      &kDensityFamily,
};

// The layout file: the drawing records of the current layer.
constexpr const Family* kLayoutSections[] = {
    &kGivenFamily, &kWellFamily,    &kLinesinkFamily, &kArelFamily,  &kBesselFamily,
    &kDrootFamily, &kDoubletFamily, &kCurviFamily,    &kVarelFamily,
};

// The layout listing of a grid file.
constexpr const Family* kGridListing[] = {
    &kWellFamily,     &kLinesinkFamily, &kArelFamily,  &kDrootFamily, &kZoneFamily,
    &kDoubletFamily,  &kAquitardFamily, &kVarelFamily, &kWarelFamily, &kCurviFamily,
};

// The equation groups, in the order of EqFamily: the columns of the
// system, and so the order of every phase.
constexpr const Family* kEquations[] = {
    &kVarelFamily,    &kCurviFamily, &kReferenceFamily, &kWellFamily,
    &kLinesinkFamily, &kArelFamily,  &kDrootFamily,     &kDoubletFamily,
};
static_assert(std::size(kEquations) == kEqFamilyCount, "one equation group per EqFamily");

// The superblock: the families' box routines in the order they add to a
// box.
constexpr const Family* kBoxes[] = {&kWellFamily, &kLinesinkFamily, &kArelFamily, &kDoubletFamily, &kCurviFamily};

// The entry data taken again before a solve: the zones' doublets last,
// since the zones' sides are cut at the lines of the elements as these
// stand (the well-area elements' sides among them).
constexpr const Family* kRetake[] = {&kWellFamily, &kWarelFamily, &kVarelFamily, &kDoubletFamily};

// The porosity of a separating boundary: the first family that holds one
// answers, else the aquifer's default.
constexpr const Family* kPorosity[] = {&kArelFamily, &kVarelFamily, &kWarelFamily};

// Before every solve, once the layer constants stand: the zone constants
// from the reference heads.
constexpr const Family* kSolutionTaken[] = {&kReferenceFamily};
// Before the passes of a solve command: the layers without a reference
// point.
constexpr const Family* kPassesBegin[] = {&kReferenceFamily};
// After a solution file was read: the zone doublets taken as made.
constexpr const Family* kSolutionRead[] = {&kDoubletFamily};
// The zones changed: the zone doublets.
constexpr const Family* kZonesChanged[] = {&kDoubletFamily};

// The equation groups whose accuracy is reported after a pass, in the
// report's order.
constexpr EqFamily kAccuracyReport[] = {kEqCurvi, kEqArel, kEqWell, kEqLinesink, kEqDoublet, kEqVarel};

// The solve's count line of control points, in its order: every equation
// group once, the varels' count reported only.
constexpr EqCountEntry kCountLine[] = {
    {kEqWell, "WELLS", true},    {kEqLinesink, "LINE-SINKS", true}, {kEqArel, "ARELS", true},
    {kEqDroot, "DROOTS", true},  {kEqDoublet, "DOUBLETS", true},    {kEqCurvi, "CURELS", true},
    {kEqVarel, "VARELS", false}, {kEqReference, "REFERENCE", true},
};
static_assert(std::size(kCountLine) == kEqFamilyCount, "every equation group in the count line");

}  // namespace

FamilyList family_reset_order() { return family_registry(); }
FamilyList family_draw_order() { return kDraw; }
FamilyList family_changed_order() { return family_registry(); }
FamilyList family_solution_sections() { return kSolutionSections; }
FamilyList family_layout_sections() { return kLayoutSections; }
FamilyList family_grid_listing_order() { return kGridListing; }
FamilyList family_equation_order() { return kEquations; }
FamilyList family_box_order() { return kBoxes; }
FamilyList family_box_expand_order() { return family_registry(); }
FamilyList family_zero_strength_order() { return family_registry(); }
FamilyList family_retake_order() { return kRetake; }
FamilyList family_porosity_order() { return kPorosity; }
FamilyList family_solution_taken_order() { return kSolutionTaken; }
FamilyList family_passes_begin_order() { return kPassesBegin; }
FamilyList family_solution_read_order() { return kSolutionRead; }
FamilyList family_zones_changed_order() { return kZonesChanged; }
std::span<const EqFamily> family_accuracy_report_order() { return kAccuracyReport; }
std::span<const EqCountEntry> family_count_line_order() { return kCountLine; }

// The one family that changes the relation of head and potential.
const FamilyHeadRelation& family_head_relation() { return *kDensityFamily.head_relation; }
