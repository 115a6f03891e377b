// The radii at which the field functions of the well-area elements and of
// the Bessel wells change from their near forms to their far series (WARE's
// FAR, FAR and SING of its manual level) are read at every point: set
// anew while elements stand, they change the field at once, and a grid
// made before is of the field before.  Set as they were, or with no
// element standing, they change nothing.
#include <string>

#include "plot/plot.h"
#include "warel/bessel_wells.h"
#include "warel_fixture.h"

namespace {

using WarelFarRadiusTest = WarelTest;

const std::string kLayers = "AQUI\nLAYE 2\nPERM 20\nTHIC 10\nBASE -30\nLAYE 1\nPERM 5\nTHIC 20\nBASE 0\nRETU\n"
                            "REFE\n502000 6000000 40\n502000 6000000 40\nRETU\n";
const std::string kWarel =
    "POLY\nINPU big\n497000 5997000\n503000 5997000\n503000 6003000\n497000 6003000\nRETU\n"
    "WELL\nLAYE 1\nGIVE\n500000 6000000 1000 0.2\nRETU\n"
    "WARE\nPOLY big\nLAYE 1\nWELL\n500000 6000000 1000 0.2\nRESI 0\nBOUN 1\nRESI 1000\nBOUN 2\nRETU\nRETU\nRETU\n";
const std::string kBessel =
    "WARE\nLAYE 1\nMANU\nBOTT\nLAMB 300\nBOUN\n499000 5999000\n501000 5999000\n501000 6001000\n499000 6001000\n"
    "GIVE\n500000 6000000 1000 0.2\nRETU\nRETU\n";

TEST_F(WarelFarRadiusTest, ARadiusTheFieldReadsMarksItsChangeWhileElementsStand) {
  struct Case {
    const char* name;
    const std::string* elements;  // after the layers, or none
    const char* setting;
    bool changed;
  };
  const Case cases[] = {
      {"WARE FAR anew with a well-area element", &kWarel, "WARE\nFAR 2.0\nRETU\n", true},
      {"WARE FAR as it was", &kWarel, "WARE\nFAR 2.5\nRETU\n", false},
      {"WARE FAR with no element", nullptr, "WARE\nFAR 2.0\nRETU\n", false},
      {"MANU FAR anew with a Bessel well", &kBessel, "WARE\nMANU\nFAR 2 13\nRETU\nRETU\n", true},
      {"MANU SING anew with a Bessel well", &kBessel, "WARE\nMANU\nSING 0.2\nRETU\nRETU\n", true},
      {"MANU FAR as it was", &kBessel, "WARE\nMANU\nFAR 3 13\nRETU\nRETU\n", false},
  };
  for (const Case& c : cases) {
    reset_all();
    const std::string model = kLayers + (c.elements ? *c.elements : std::string());
    const std::string out = core_run(model + "SOLV\nWIND 499000 5999000 501000 6001000\nGRID 4\n");
    ASSERT_EQ(out.find("+++"), std::string::npos) << c.name << "\n" << out;
    if (c.elements == &kWarel) {
      ASSERT_GT(warel_count(), 0) << c.name;
    }
    if (c.elements == &kBessel) {
      ASSERT_GT(bessel_well_count(), 0) << c.name;
    }
    ASSERT_FALSE(grid_model_changed()) << c.name;
    const std::string probe = "CHEC\nLAYE 1\nHEAD 500150 6000040\nRETU\n";
    const std::string before = core_run(probe);
    core_run(c.setting);
    EXPECT_EQ(grid_model_changed(), c.changed) << c.name;
    // The strengths stay a solution: no warning of a model not solved.
    const std::string after = core_run(probe);
    EXPECT_EQ(after.find("WARNING"), std::string::npos) << c.name << "\n" << after;
    if (!c.changed) {
      EXPECT_EQ(after, before) << c.name;
    }
  }
}

}  // namespace
