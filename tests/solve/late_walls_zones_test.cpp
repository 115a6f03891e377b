// A wall and a zone entered after a solve give the heads of the model
// entered at once: the zone constants that a solve starts from are those of
// the zones as they stand, whatever solves came before.  Each kind of wall
// (curvilinear impermeable and leaky strings of many orders, double-root
// impermeable and leaky walls) across a narrow zone of each kind (another
// conductivity, thickness or base), in a layer where nothing flows and in
// one with uniform flow, entered in four orders: all at once, the wall and
// the zone after a solve of the aquifer alone, the zone after a solve with
// the wall, and the wall after a solve with the zone.  Where nothing flows
// every head is the reference head and no water moves; before the zone
// constants were taken at each solve, a wall of twelve orders entered after
// a solve left heads 3 mm off in the zone and a discharge where none can
// be, reported as a success; with flow, the same wall differed from the
// model entered at once by 7.7e-6 m in the zone and 2 % of the discharge
// beside the wall (the rounding of a fit of its orders that the rows all
// but leave open), until the solve damped its normal equations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command/main_menu.h"
#include "framework/field.h"
#include "support/core_session.h"
#include "support/scratch_files.h"

namespace {

constexpr const char* kAquifer = "AQUI\nPERM 30\nTHIC 30\nBASE 0\nRETU\nREFE\n-2500 0 3\nRETU\n";
constexpr const char* kFlow = "GIVE\nUNIF 0.02 30\nRETU\n";
constexpr const char* kWallString =
    "STRING\nINPU W7\nTIP\n644.82 413.12\n638.51 351.02\nCU\n642.11 330.1\n645.7 309.18\nCU\n661.17 281.77\n"
    "676.63 254.35\nTIP\n687.23 212.56\nRETURN\nRETU\n";

struct Wall {
  const char* name;
  std::string commands;
};
std::string curvilinear(const char* kind, int dof, const char* boundary) {
  return std::string(kWallString) + "CURE\nLAYE 1\nSTRI W7\nDOF " + std::to_string(dof) + "\n" + kind +
         "\nELEMENT 1 4 2\nBOUNDARY\n644.82 413.12 " + boundary + "\nRETURN\nLAYE 1\nRETU\n";
}
// Walls of twelve orders (the wall of the fault), with flow too; across
// the zone where the base changes, where a curvilinear wall's steps follow
// the heads of the pass before, curvilinear walls of four: there a wall of
// many orders lets the iteration wander (docs/accuracy.md).
const Wall kWalls[] = {
    {"curvilinear impermeable wall", curvilinear("IMPE", 12, "1")},
    {"curvilinear leaky wall", curvilinear("LEAK", 12, "50 1 0.3")},
    {"double-root impermeable wall", "DROO\nIMPE\n641 410 668 250\nRETU\n"},
    {"double-root leaky wall", "DROO\nLEAK\n641 410 668 250 50 1 0.3\nRETU\n"},
};
const Wall kBaseFlowWalls[] = {
    {"curvilinear impermeable wall of four orders", curvilinear("IMPE", 4, "1")},
    {"curvilinear leaky wall of four orders", curvilinear("LEAK", 4, "50 1 0.3")},
    kWalls[2],
    kWalls[3],
};

struct Zone {
  const char* name;
  const char* value;
};
const Zone kZones[] = {
    {"conductivity zone", "PERM 637 340 85.3102\n"},
    {"thickness zone", "THIC 637 340 12\n"},
    {"base zone", "BASE 637 340 -4\n"},
};

std::string zone(const Zone& z) {
  return std::string("AQUI\nLAYE 1\nPOLY\nINPU K8V2\n601 335\n673 335\n673 345\n601 345\nRETURN\n") + z.value +
         "LAYE 1\nRETU\n";
}

enum class Order { at_once, both_after_solve, zone_after_solve, wall_after_solve };
struct OrderName {
  Order order;
  const char* name;
};
const OrderName kOrders[] = {
    {Order::both_after_solve, "wall and zone after a solve"},
    {Order::zone_after_solve, "zone after a solve with the wall"},
    {Order::wall_after_solve, "wall after a solve with the zone"},
};

std::string model(const Wall& w, const Zone& z, bool flow, Order order) {
  std::string m = std::string("WIND 0 0 1000 1000\n") + kAquifer + (flow ? kFlow : "");
  switch (order) {
    case Order::at_once: m += w.commands + zone(z); break;
    case Order::both_after_solve: m += "SOLV\n" + w.commands + zone(z); break;
    case Order::zone_after_solve: m += w.commands + "SOLV\n" + zone(z); break;
    case Order::wall_after_solve: m += zone(z) + "SOLV\n" + w.commands; break;
  }
  return m + "SOLV\nITER 0.000001 60\n";
}

// In the zone, beside the wall on both banks, and far from both.
const PointDp kProbes[] = {{637, 340}, {610, 338}, {660, 342}, {652, 300}, {630, 330}, {809.99, 97.31}, {300, 700}};

struct Field {
  std::vector<double> heads;
  std::vector<PointDp> discharges;
};

Field field() {
  Field f;
  for (PointDp z : kProbes) {
    f.heads.push_back(field_head_dp(1, z));
    f.discharges.push_back(field_discharge_dp(1, z));
  }
  return f;
}

class LateWallsAndZones : public ::testing::Test {
 protected:
  Field solved(const std::string& commands) {
    core_reset();
    core_run(commands);
    return field();
  }
  CoreInScratchFolder session_{"tavro_late_walls_zones_"};
};

TEST_F(LateWallsAndZones, GiveTheHeadsOfTheModelEnteredAtOnce) {
  for (const bool flow : {false, true}) {
    for (const Zone& z : kZones) {
      const bool base = std::string(z.name) == "base zone";
      for (const Wall& w : flow&& base ? kBaseFlowWalls : kWalls) {
        const Field once = solved(model(w, z, flow, Order::at_once));
        const std::string what = std::string(w.name) + " across a " + z.name + (flow ? ", with flow" : ", no flow");
        if (!flow) {
          // Nothing drives any flow: the reference head everywhere.
          for (size_t i = 0; i < once.heads.size(); ++i) {
            EXPECT_NEAR(once.heads[i], 3.0, 1.0e-6) << what << ", entered at once, probe " << i;
            EXPECT_LT(std::abs(once.discharges[i]), 1.0e-9) << what << ", entered at once, probe " << i;
          }
        }
        for (const OrderName& o : kOrders) {
          const Field got = solved(model(w, z, flow, o.order));
          for (size_t i = 0; i < once.heads.size(); ++i) {
            EXPECT_NEAR(got.heads[i], once.heads[i], 1.0e-5) << what << ", " << o.name << ", probe " << i;
            // The discharge to a thousandth of the flow, or where nothing
            // flows to rounding.
            EXPECT_LE(std::abs(got.discharges[i] - once.discharges[i]), 1.0e-3 * std::abs(once.discharges[i]) + 1.0e-9)
                << what << ", " << o.name << ", probe " << i;
          }
        }
      }
    }
  }
}

}  // namespace
