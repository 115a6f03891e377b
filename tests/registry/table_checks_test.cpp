// The tables' checks (framework/family.h, Family::tables_check): a model of
// every family holds every rule through its entry, a solve, SAVE and READ;
// a table broken through one of its accessors, as a fault of the code would
// break it, is named with its family, its table and its entry; and the
// check after a command ends the run with the fatal stop.
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "arel/arel_tables.h"
#include "command/main_menu.h"
#include "command/table_check.h"
#include "console/headless_console.h"
#include "curvi/strings.h"
#include "density/density_table.h"
#include "doublets/doublets.h"
#include "draw/plot_blocks.h"
#include "droot/droot.h"
#include "framework/elements_fixture.h"
#include "framework/family.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"
#include "plot/map.h"
#include "support/scratch_files.h"
#include "warel/bessel_table.h"
#include "warel/warel_tables.h"
#include "wells/wells.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The model of every element family that the fresh-read test saves and
// reads back.
std::string families_model() {
  std::ifstream in(std::string(TAVRO_TEST_SOURCE_DIR) + "/support/fresh_read/families.model");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string fault_of_tables() {
  TableFault fault;
  return core_tables_check(fault) ? std::string() : table_fault_text(fault);
}

class TableChecks : public ElementsTest {
 protected:
  void TearDown() override {
    table_checks_set(was_on_);
    ElementsTest::TearDown();
  }
  const bool was_on_ = table_checks_on();
};

TEST_F(TableChecks, AModelOfEveryFamilyHoldsEveryRuleThroughSolveSaveAndRead) {
  CoreInScratchFolder folder("table_checks");
  core_run(families_model());
  EXPECT_EQ(fault_of_tables(), "");
  ASSERT_GT(well_count(), 0);
  ASSERT_GT(doublet_count(), 0);
  core_run("SAVE\ns\nmodel.sol\nRESE\nYES\n");
  EXPECT_EQ(well_count(), 0);
  EXPECT_EQ(fault_of_tables(), "");
  const std::string out = core_run("READ\ns\nmodel.sol\n");
  ASSERT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  EXPECT_GT(well_count(), 0);
  EXPECT_EQ(fault_of_tables(), "");
}

// One accessor's write that breaks a rule, the fault named, and what puts
// back a table that the core reset keeps (null: none).
struct Breakage {
  const char* name;
  void (*breaks)();
  const char* text;
  void (*repairs)() = nullptr;
};

const Breakage kBreakages[] = {
    {"a well's discharge", [] { well_discharge_set(1, kNaN); },
     "the well tables break the rule \"finite\" at discharge, entry 1"},
    {"a line-sink's strength", [] { linesink_strength_set(1, -kNaN); },
     "the line-sink tables break the rule \"finite\" at strength, entry 1"},
    {"a double-root coefficient", [] { droot_poly_coef_set(2, kNaN); },
     "the double-root tables break the rule \"finite\" at poly_coef, entry 2"},
    {"a doublet's coefficients, its strength mark left as it is",
     [] {
       const bool strength = doublet_has_strength(1);
       for (int h = 1; h <= doublet_order(1); ++h) doublet_coef_set(1, h, strength ? 0.0 : 1.0);
     },
     "the doublet tables break the rule \"whether a coefficient is not zero\" at has_strength, entry 1"},
    {"a layer constant", [] { ref_constant_set(2, kNaN); },
     "the reference tables break the rule \"a finite point, head and constant\" at head, entry 2"},
    {"the zone tolerance, the look-up caches left as they are", [] { zone_tolerance() *= 2.0; },
     "the aquifer tables break the rule \"raised by every change of the store and of its zones' polygons\" at "
     "cache generation"},
    {"an area element's list", [] { arel_tables_mut().kind[1] = kArelLeaky; },
     "the area element tables break the rule \"the kind, layer and place of its list\" at kind, entry 1"},
    {"a well-area element's layer", [] { warel_tables().layer[1] = 0; },
     "the well-area element tables break the rule \"a layer and a boundary of the tables\" at layer, entry 1"},
    {"a Bessel well's strength", [] { bessel_tables().well[1].strength = kNaN; },
     "the Bessel well tables break the rule \"a finite position, omega, strength, discharge and radius\" at well, "
     "entry 1"},
    {"a string's first node", [] { string_set_node_first(1, 7); },
     "the string tables break the rule \"its nodes after the string before, one more than its segments\" at "
     "node_first, entry 1"},
    {"a density point's coefficient", [] { vden_table().coef[2] = kNaN; },
     "the variable density tables break the rule \"a finite point, density and coefficient\" at density, entry 3"},
    {"a map value",
     [] {
       map_item_open(true);
       map_pair_append(true, kNaN, 0.0f);
     },
     "the map tables break the rule \"finite\" at values, entry 1"},
    {"a grid coordinate",
     [] {
       grid_size_set(2, 2);
       grid_x_table()[1] = kNaN;
     },
     "the plot tables break the rule \"finite\" at grid_x, entry 2", [] { grid_x_table()[1] = 0.0f; }},
};

TEST_F(TableChecks, ABrokenTableIsNamedWithItsFamilyItsTableAndItsEntry) {
  for (const Breakage& b : kBreakages) {
    SCOPED_TRACE(b.name);
    reset_all();
    CoreInScratchFolder folder("table_checks");
    core_run(families_model());
    ASSERT_EQ(fault_of_tables(), "");
    b.breaks();
    const std::string fault = fault_of_tables();
    EXPECT_EQ(fault.substr(0, std::string(b.text).size()), b.text) << fault;
    if (b.repairs) b.repairs();
  }
}

// After the command that broke a table, the next line read finds it: the
// run ends as a fatal stop does, with the fault on its output, and the
// lines after it are not run.
TEST_F(TableChecks, TheCheckAfterACommandEndsTheRunWithTheFatalStop) {
  table_checks_set(true);
  core_run("WELL\nGIVE\n0 0 100 0.3\nRETU\n");
  ASSERT_EQ(well_count(), 1);
  well_discharge_set(1, kNaN);
  HeadlessConsole& console = headless_console();
  std::istringstream in("LINE\nGIVE\n0 10 20 10 1\nRETU\n");
  console.reset_session();
  console.set_input(&in);
  core_output_take();
  console.run_input();
  const int status = console.exit_code();
  console.set_input(nullptr);
  console.reset_session();
  const std::string out = core_output_take();
  EXPECT_NE(out.find("+++INTERNAL FAULT: the well tables break the rule \"finite\" at discharge, entry 1+++"),
            std::string::npos)
      << out;
  EXPECT_EQ(linesink_count_get(), 0);
  EXPECT_EQ(status, kExitFatal);
}

TEST_F(TableChecks, ChecksOffLeaveTheRunAlone) {
  table_checks_set(false);
  core_run("WELL\nGIVE\n0 0 100 0.3\nRETU\n");
  ASSERT_EQ(well_count(), 1);
  well_discharge_set(1, kNaN);
  const std::string out = core_run("LINE\nGIVE\n0 10 20 10 1\nRETU\n");
  EXPECT_EQ(out.find("INTERNAL FAULT"), std::string::npos) << out;
  EXPECT_EQ(linesink_count_get(), 1);
}

}  // namespace
