// The registry of the families (framework/family.h, family_registry.cpp,
// families.cpp) and the tables the results keep of them: every family with
// a service's routine is in that service's ordered list, once, and every
// family in a list has its routine; the services whose order is free walk
// the registry, which holds every family once; every family states its
// tables' rules; and the sums of the field functions pair as field.h
// promises.  The families are listed here by hand, so that a family left
// out of the registry itself is caught as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "check/family_checks.h"
#include "field/field.h"
#include "framework/family.h"
#include "framework/field.h"

namespace {

// Every entry of family.h.
const std::vector<const Family*> kAllFamilies = {
    &kZoneFamily,     &kAquitardFamily, &kPolygonFamily,  &kGivenFamily,      &kReferenceFamily, &kWellFamily,
    &kLinesinkFamily, &kDrootFamily,    &kDoubletFamily,  &kSolutionFamily,   &kSuperblockFamily, &kArelFamily,
    &kBesselFamily,   &kWarelFamily,    &kCurviFamily,    &kStringFamily,     &kVarelFamily,     &kDensityFamily,
};

using Families = std::set<const Family*>;

Families set_of(FamilyList list) { return Families(list.begin(), list.end()); }
Families set_of(const std::vector<const Family*>& list) { return Families(list.begin(), list.end()); }

std::string names(const Families& families) {
  std::string text;
  for (const Family* f : families) text += std::string(text.empty() ? "" : ", ") + f->name;
  return text;
}

// A service: its list, whether a family has its routine, and the families
// its list may hold more than once (in the order of its output).
struct Service {
  const char* name;
  FamilyList (*list)();
  bool (*has)(const Family&);
  Families repeated = {};
};

bool has_control(const Family& f) {
  const FamilyCheck* c = family_checks(f);
  return c != nullptr && c->control != nullptr;
}
bool has_summary(const Family& f) {
  const FamilyCheck* c = family_checks(f);
  return c != nullptr && c->summary != nullptr;
}

// The services whose order is part of the output or of the results.
const Service kServices[] = {
    {"layout drawing", family_draw_order, [](const Family& f) { return f.draw != nullptr; }},
    {"solution sections", family_solution_sections, [](const Family& f) { return f.restart_io != nullptr; }},
    {"layout sections", family_layout_sections, [](const Family& f) { return f.layout_io != nullptr; }},
    {"grid listing", family_grid_listing_order, [](const Family& f) { return f.grid_listing != nullptr; }},
    {"equation groups", family_equation_order, [](const Family& f) { return f.eq_group != nullptr; }},
    {"superblock boxes", family_box_order, [](const Family& f) { return f.box_assign != nullptr; }},
    {"entry data taken again", family_retake_order, [](const Family& f) { return f.retake_entry_data != nullptr; }},
    {"boundary porosity", family_porosity_order, [](const Family& f) { return f.boundary_porosity != nullptr; }},
    {"CHECK CONT", check_control_order, has_control},
    // The aquitard summary is written at the start and again before the
    // varels'.
    {"CHECK SUMM", check_summary_order, has_summary, {&kAquitardFamily}},
};

TEST(FamilyRegistry, TheRegistryHoldsEveryFamilyOnceAndTheFreeServicesWalkIt) {
  const FamilyList registry = family_registry();
  EXPECT_EQ(names(set_of(registry)), names(set_of(kAllFamilies)));
  EXPECT_EQ(registry.size(), kAllFamilies.size()) << "a family listed twice";
  struct FreeService {
    const char* name;
    FamilyList (*list)();
  };
  for (const FreeService& service : {FreeService{"model reset", family_reset_order},
                                     FreeService{"changed marks", family_changed_order},
                                     FreeService{"superblock expansions", family_box_expand_order},
                                     FreeService{"fresh strengths", family_zero_strength_order}}) {
    SCOPED_TRACE(service.name);
    const FamilyList list = service.list();
    EXPECT_TRUE(std::equal(list.begin(), list.end(), registry.begin(), registry.end()));
  }
}

TEST(FamilyRegistry, EveryFamilyWithAServicesRoutineIsInItsListOnce) {
  for (const Service& service : kServices) {
    SCOPED_TRACE(service.name);
    const FamilyList list = service.list();
    Families with_routine;
    for (const Family* f : kAllFamilies)
      if (service.has(*f)) with_routine.insert(f);
    const Families listed = set_of(list);
    Families missing, without_routine;
    std::set_difference(with_routine.begin(), with_routine.end(), listed.begin(), listed.end(),
                        std::inserter(missing, missing.end()));
    std::set_difference(listed.begin(), listed.end(), with_routine.begin(), with_routine.end(),
                        std::inserter(without_routine, without_routine.end()));
    EXPECT_EQ(names(missing), "") << "families with the routine missing from the list";
    EXPECT_EQ(names(without_routine), "") << "families in the list without the routine";
    for (const Family* f : listed) {
      const auto times = std::count(list.begin(), list.end(), f);
      EXPECT_EQ(times > 1, service.repeated.count(f) > 0) << f->name << " listed " << times << " times";
    }
  }
}

TEST(FamilyRegistry, EveryFamilyStatesItsTablesRules) {
  for (const Family* f : kAllFamilies) {
    EXPECT_NE(f->tables_check, nullptr) << f->name;
    EXPECT_FALSE(std::string(f->name).empty());
  }
  // The equation groups are indexed by EqFamily.
  EXPECT_EQ(static_cast<int>(family_equation_order().size()), kEqFamilyCount);
}

TEST(FamilyRegistry, TheFieldSumsPairAsPromised) {
  auto families = [](FieldSum sum) { return set_of(field_sum_families(sum)); };
  auto joined = [](const Families& a, const Families& b) {
    Families all = a;
    all.insert(b.begin(), b.end());
    return all;
  };
  auto without = [](Families a, const Families& b) {
    for (const Family* f : b) a.erase(f);
    return a;
  };
  const Families constants = {&kZoneFamily, &kReferenceFamily};
  const Families omega_off = joined(families(FieldSum::omega_given), families(FieldSum::omega_solved));
  const Families omega_on = joined(families(FieldSum::omega_direct), families(FieldSum::omega_box));
  const Families discharge_off = joined(families(FieldSum::discharge_given), families(FieldSum::discharge_solved));
  const Families discharge_on = joined(families(FieldSum::discharge_direct), families(FieldSum::discharge_box));
  // Superblocks on or off: the same families, the far field besides.
  EXPECT_EQ(names(without(omega_on, {&kSuperblockFamily})), names(omega_off));
  EXPECT_EQ(names(without(discharge_on, {&kSuperblockFamily})), names(discharge_off));
  // The potential's sums and the discharge's pair, but for the constants.
  for (const auto& [omega, discharge] :
       {std::pair{FieldSum::omega_given, FieldSum::discharge_given},
        std::pair{FieldSum::omega_solved, FieldSum::discharge_solved},
        std::pair{FieldSum::omega_direct, FieldSum::discharge_direct},
        std::pair{FieldSum::omega_box, FieldSum::discharge_box}}) {
    EXPECT_EQ(names(without(families(omega), constants)), names(families(discharge)));
  }
  // The solved sums hold the families with unknowns, the box sums those
  // the superblock builder asks for their boxes.
  EXPECT_EQ(names(families(FieldSum::omega_solved)), names(set_of(family_equation_order())));
  EXPECT_EQ(names(without(families(FieldSum::omega_box), {&kSuperblockFamily})), names(set_of(family_box_order())));
  // A family's term enters each group's sum and each box sum once (the
  // direct sums hold a family's given and solved terms both).
  for (const FieldSum sum : {FieldSum::omega_given, FieldSum::omega_solved, FieldSum::omega_box,
                             FieldSum::discharge_given, FieldSum::discharge_solved, FieldSum::discharge_box}) {
    const std::vector<const Family*> list = field_sum_families(sum);
    EXPECT_EQ(set_of(list).size(), list.size()) << static_cast<int>(sum);
  }
}

}  // namespace
