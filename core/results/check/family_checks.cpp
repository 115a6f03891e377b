/*
 * Ties each element family to its CHECK routines in one constant table, searched by the address of
 * the family object. The level-2 command runs through that lookup and falls back to the
 * illegal-command flag when it yields no module to call.
 */
#include "check/family_checks.h"

#include "check/check.h"
#include "check/curvi_check.h"
#include "check/varel_check.h"
#include "check/warel_check.h"
#include "command/command_line.h"
#include "framework/family.h"

namespace {

// Parts are positional: check, control, summary. An inner gap needs an explicit nullptr, as for
// kGivenFamily, or its summary would land in the control slot.
constexpr FamilyCheck kChecks[] = {
    {&kZoneFamily, check_aquifer},
    {&kAquitardFamily, check_aquitard, check_aquitard_control, check_aquitard_summary},
    {&kPolygonFamily, [] { check_polygon(2); }},
    {&kGivenFamily, check_given, nullptr, check_given_summary},
    {&kReferenceFamily, check_reference, [](int&) { check_reference_control(); }},
    {&kWellFamily, check_well, check_well_control, check_well_summary},
    {&kLinesinkFamily, check_linesink, check_linesink_control, check_linesink_summary},
    {&kDrootFamily, check_droot, check_droot_control, check_droot_summary},
    {&kDoubletFamily, check_doublet, check_doublet_control, check_doublet_summary},
    {&kSuperblockFamily, check_superblock},
    // The sweep passes the two further cells of the area elements' check,
    // both 0.
    {&kArelFamily, check_arel,
     [](int& mode) {
       // Locals made anew on each call, so no value carries over from one sweep to the next.
       int cell = 0;
       float value = 0.0f;
       check_arel_control(mode, cell, value);
     },
     check_arel_summary},
    {&kBesselFamily, nullptr, nullptr, check_bessel_summary},
    {&kWarelFamily, check_warel},
    {&kCurviFamily, check_curvi, check_curvi_control, check_curvi_summary},
    {&kStringFamily, check_string},
    {&kVarelFamily, check_varel, check_varel_control_sweep, check_varel_summary},
    {&kDensityFamily, check_vden},
};

}  // namespace

const FamilyCheck* family_checks(const Family& family) {
  for (const FamilyCheck& c : kChecks)
    if (c.family == &family) return &c;
  return nullptr;
}

void family_check(const Family& family) {
  const FamilyCheck* c = family_checks(family);
  // Both tests are needed: kBesselFamily has an entry, yet its check is null.
  if (c != nullptr && c->check != nullptr)
    c->check();
  else
    cmd_flags().illegal = true;
}
