// Shared set-up of the file-section tests: a model of two layers with
// every family built so far, and SAVE and READ through the commands.
#pragma once

#include <string>
#include <vector>

#include "doublets/doublets.h"
#include "droot/droot.h"
#include "framework/elements_fixture.h"
#include "given/given.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"
#include "records/record_layer.h"
#include "solve/superblock.h"
#include "support/scratch_files.h"
#include "wells/wells.h"

// The builders are static because they fill the core's own tables and keep nothing in the fixture
// object; what they leave behind is seen by every later call into the core.
class SectionsTest : public ElementsTest, protected ScratchFiles {
 protected:
  SectionsTest() : ScratchFiles("tavro_sections_") {}

  // Polygon Z1 (0..100 square) with a zone of its own in layer 1, defaults
  // in two layers, measured heads, aquitard data of every kind.
  static void build_aquifer() {
    // The polygons come first because AQUI and ATAR select them by name. Layer 2 is set before
    // layer 1, which leaves layer 1 current for the zone data of Z1.
    core_run(
        "POLY\nINPU Z1\n0 0\n100 0\n100 100\n0 100\nRETURN\n"
        "POLY\nINPU Z2\n-600 -600\n-400 -600\n-400 -400\n-600 -400\nRETURN\n"
        "AQUI\nLAYE 2\nPERM 8\nTHIC 12\nBASE -20\nLAYE 1\nPERM 10\nTHIC 20\nBASE 0\n"
        "POLY Z1\nPERM 50 50 5\nPORO 50 50 0.25\nMHEA\n10 10 21 [M1]\n80 20 22\nRETU\nRETU\n"
        "ATAR\nPOLY Z1\nRRES\n20 20 100\n70 70 300 [EAST]\nFHEA\n50 50 12\n"
        "MRES\n30 30\n10 1\n20 2\nRETU\nRETU\n"
        "MFHE\n60 60\n3 0\n4 1\nRETU\nRETU\n"
        "POLY Z2\nLKUP ON\nLRES\n-500 -500 40\nRETU\n");
  }

  // Puts the elements straight into the tables, without commands and without a solve. Other tests
  // check the order and the positions given here, so a change has to be carried over to them.
  static void build_elements() {
    well_put(1, 1, kWellGiven, {200, 0}, 0.3, 100, codes("[g1]").data());
    well_put(2, 1, kWellHead, {300, 50}, 0.25, 15, codes("[h1]").data());
    well_put_transient(1, {-100, -100}, 0.3, 50, 0.5, 0.1, codes("[t1]").data());
    // This entry gets no place, radius or label of its own here, so keep it directly after the
    // transient well [t1].
    WellEntry next;
    next.kind = kWellTransientNext;
    next.layer = 1;
    next.value = -20;
    next.start = 2;
    next.storage = 0.05;
    well_append(next);
    well_put(1, 2, kWellMultiAquifer, {-200, 150}, 0.3, 80, codes("[m1]").data());

    // One value fills both rate and head, so the same helper serves given and head-type
    // line-sinks; the separation head lies 1 below it, 15 for the value 16.
    auto line = [](int layer, int kind, PointSp z1, PointSp z2, float value, const char* label) {
      LinesinkEntry e;
      e.layer = layer;
      e.kind = kind;
      e.z1 = z1;
      e.z2 = z2;
      e.rate = value;
      e.head = value;
      e.resistance = 2;
      e.resistance2 = 5;
      e.sep_head = value - 1;
      e.width = 3;
      e.has_label = label != nullptr;
      std::string text = label ? label : "";
      // The label is a fixed field without a closing zero: resize pads with blanks or cuts to its
      // exact size, so the copy neither overruns it nor leaves old characters.
      text.resize(sizeof e.label, ' ');
      std::copy(text.begin(), text.end(), e.label);
      return linesink_append(e);
    };
    line(1, kLinesinkGiven, {400, -100}, {400, 100}, 0.5, "[ls1]");
    line(1, kLinesinkHead, {600, -300}, {600, 300}, 14, nullptr);
    line(2, kLinesinkResistance, {-400, 200}, {-300, 300}, 16, "[res]");
    line(2, kLinesinkMultiResistance, {-400, -200}, {-300, -300}, 17, "[mres]");

    given_uniform_flow_set(1, 0.5, 30);
    given_uniform_flow_set(2, 0.2, -45);
    given_rain_set(0.001f, {10, 20}, 500, 300, 20);
    given_pond_add({-300, 300}, 60, -0.01f);
    given_pond_add({250, -250}, 20, 0.02f);
    ref_point_set(1, {-2000, 0}, 25);
    ref_point_set(2, {-2000, 0}, 24);

    DrootEntry canal;
    canal.layer = 1;
    canal.kind = kDrootCanal;
    canal.z1 = {800, -50};
    canal.z2 = {800, 50};
    canal.ncp = 3;
    canal.value = 13;
    droot_append(canal);
    DrootEntry crack;
    crack.layer = 2;
    crack.kind = kDrootCrack;
    crack.z1 = {-800, -50};
    crack.z2 = {-800, 50};
    crack.ncp = 3;
    crack.value = 4;
    crack.width = 0.2f;
    crack.porosity = 0.35f;
    droot_append(crack);
    // Called once both elements are in, so that the sorting and the index cover the canal and the
    // crack.
    droot_sort_and_index();

    // Doublets along the zone polygon of layer 1.
    const PointDp corner[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // The remainder closes the ring: for i = 3 the side runs from (0, 100) back to (0, 0).
    for (int i = 0; i < 4; ++i) doublet_fe_add(1, corner[i], corner[(i + 1) % 4], 3, 2);
  }

  // The whole model on a superblock grid of 6 columns by 5 rows (30
  // boxes), solved.
  static void solve_on_superblocks() {
    build_aquifer();
    build_elements();
    ASSERT_TRUE(sblock_window_set(-1200, -1000, 1200, 1000));
    // Only the columns are set. The window is 2400 by 2000, so 6 columns make boxes 400 wide, and
    // square boxes of that size give 5 rows.
    sblock_columns_set(6);
    // Starts at 1 so that the check below passes only if the grid build itself sets it to 0.
    int error = 1;
    sblock_build_grid(error);
    ASSERT_EQ(error, 0);
    core_run("SOLV\n");
    // Without this check a test could go on with the superblocks out of use and still pass.
    ASSERT_TRUE(sblock_in_use());
  }
};
