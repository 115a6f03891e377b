// The orders in which the dispatch visits the families, one list per
// service.  Each order is part of what the system writes (the layout
// groups, the sections of the files) or of
// its results (the columns of the equations, the terms of a superblock
// box); an entry without the service's routine is skipped.
#include "elements/family.h"

#include <iterator>

namespace {

// The model reset.
constexpr const Family* kReset[] = {
    &kZoneFamily,     &kAquitardFamily, &kPolygonFamily,  &kGivenFamily,      &kReferenceFamily, &kWellFamily,
    &kLinesinkFamily, &kArelFamily,     &kBesselFamily,   &kDrootFamily,      &kDoubletFamily,   &kSolutionFamily,
    &kCurviFamily,    &kStringFamily,   &kVarelFamily,    &kSuperblockFamily, &kWarelFamily,     &kDensityFamily,
};
// The layout drawing, each family after its group code.
constexpr const Family* kDraw[] = {
    &kGivenFamily, &kWellFamily,   &kLinesinkFamily, &kArelFamily,     &kWarelFamily,
    &kBesselFamily, &kDrootFamily, &kDoubletFamily,  &kCurviFamily,    &kStringFamily,
    &kVarelFamily, &kSolutionFamily, &kSuperblockFamily, &kZoneFamily, &kAquitardFamily,
    &kPolygonFamily,
};

// The changed marks, after a solution file was read.
constexpr const Family* kChanged[] = {
    &kZoneFamily,  &kWellFamily,  &kPolygonFamily, &kAquitardFamily, &kVarelFamily, &kStringFamily,
    &kCurviFamily, &kDoubletFamily, &kDensityFamily, &kWarelFamily,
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
// box, and the preparation of the expansions before the layer loop.
constexpr const Family* kBoxes[] = {&kWellFamily, &kLinesinkFamily, &kArelFamily, &kDoubletFamily, &kCurviFamily};
constexpr const Family* kBoxExpand[] = {&kArelFamily, &kDoubletFamily};

// ZSOL: the strengths that the fresh solution starts from zero.
constexpr const Family* kZeroStrengths[] = {&kDoubletFamily, &kCurviFamily, &kVarelFamily};

// The entry data taken again before a solve (independent of each other).
constexpr const Family* kRetake[] = {&kWellFamily, &kWarelFamily, &kZoneFamily};

// The porosity of a separating boundary: the first family that holds one
// answers, else the aquifer's default.
constexpr const Family* kPorosity[] = {&kArelFamily, &kVarelFamily, &kWarelFamily};

}  // namespace

FamilyList family_reset_order() { return kReset; }
FamilyList family_draw_order() { return kDraw; }
FamilyList family_changed_order() { return kChanged; }
FamilyList family_solution_sections() { return kSolutionSections; }
FamilyList family_layout_sections() { return kLayoutSections; }
FamilyList family_grid_listing_order() { return kGridListing; }
FamilyList family_equation_order() { return kEquations; }
FamilyList family_box_order() { return kBoxes; }
FamilyList family_box_expand_order() { return kBoxExpand; }
FamilyList family_zero_strength_order() { return kZeroStrengths; }
FamilyList family_retake_order() { return kRetake; }
FamilyList family_porosity_order() { return kPorosity; }
