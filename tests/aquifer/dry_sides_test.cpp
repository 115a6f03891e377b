// Zone sides where the layer is dry: a zone that the flow leaves dry makes
// no step in the potential (a dry side's row keeps the potentials of its two
// sides equal), and a solve counts a dry side whose potentials still step
// as not yet converged.  An unconfined layer (k 10, 10 m, base 0) in uniform
// flow of 1 m2/d towards +x, at map coordinates, with the head 5 at the
// reference point: Phi = 125 - x, dry from x = 125 on.  Before the dry
// sides' steps were counted, the first pass after a zone was entered took
// rows linearised about heads that the pass then left dry, reported an
// error of zero for them and stopped: a zone wholly in the dry part moved
// the heads 100 m from it by 0.27 m, and solving the same model again moved
// them back (seed 2440614 of the generated models).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command/main_menu.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "support/core_session.h"
#include "support/scratch_files.h"

namespace {

constexpr double kX0 = 500000.0, kY0 = 6000000.0;

std::string square(const char* name, double x1, double y1, double x2, double y2, double k) {
  char text[320];
  std::snprintf(text, sizeof text,
                "POLY\nINPU %s\n%.2f %.2f\n%.2f %.2f\n%.2f %.2f\n%.2f %.2f\nRETURN\nPERM %.2f %.2f %g\n", name,
                kX0 + x1, kY0 + y1, kX0 + x2, kY0 + y1, kX0 + x2, kY0 + y2, kX0 + x1, kY0 + y2, kX0 + 0.5 * (x1 + x2),
                kY0 + 0.5 * (y1 + y2), k);
  return text;
}

// The layer, its flow and reference point, and the zones (AQUIFER lines).
std::string layer_with(const std::string& zones) {
  char ref[96];
  std::snprintf(ref, sizeof ref, "REFE\n%.2f %.2f 5\nRETU\n", kX0, kY0);
  return "AQUI\nPERM 10\nTHIC 10\nBASE 0\n" + zones + "RETU\nGIVE\nUNIF 1 0\nRETU\n" + ref;
}

// A zone of k 50 wholly in the dry part, and one of k 2 across the line
// where the layer falls dry.
const std::string kDryZone = square("DRY ZONE", 200, -50, 300, 50, 50);
const std::string kAcrossZone = square("ACROSS", 100, -150, 200, -100, 2);

PointDp at(double x, double y) { return {kX0 + x, kY0 + y}; }

class DrySides : public ::testing::Test {
 protected:
  std::vector<double> heads(const std::string& commands, const std::vector<PointDp>& probes) {
    core_reset();
    core_run(commands);
    std::vector<double> h;
    // The field functions take model coordinates (positions/model_origin.h).
    for (PointDp z : probes) h.push_back(field_head_dp(1, z - model_origin()));
    return h;
  }
  CoreInScratchFolder session_{"tavro_dry_sides_"};
};

// A zone wholly where the layer is dry leaves the wet part as it is
// without the zone: h = sqrt((125 - x)/5), the discharge the uniform flow.
TEST_F(DrySides, ZoneInTheDryPartChangesNoHead) {
  const std::vector<PointDp> probes = {at(-200, 0), at(0, 0),    at(50, 0),   at(100, 0),
                                       at(120, 0),  at(100, 80), at(60, -120)};
  const std::string once = layer_with(kDryZone) + "SOLV\n";
  const std::string after = layer_with("") + "SOLV\n" + "AQUI\n" + kDryZone + "RETU\nSOLV\n";
  for (const std::string& commands : {once, once + "SOLV\n", after}) {
    const std::vector<double> h = heads(commands, probes);
    for (size_t i = 0; i < probes.size(); ++i) {
      const double x = probes[i].real() - kX0;
      EXPECT_NEAR(h[i], std::sqrt((125.0 - x) / 5.0), 1.0e-6) << "probe " << i << "\n" << commands;
    }
    const PointDp w = field_discharge_dp(1, at(50, 0) - model_origin());
    EXPECT_NEAR(w.real(), 1.0, 1.0e-6);
    EXPECT_NEAR(w.imag(), 0.0, 1.0e-6);
  }
}

// A zone across the dry line beside it.  Its doublets' jump has a kink
// where the layer falls dry along a side (the condition changes there from
// equal heads to equal potentials), which no series of the doublet's order
// follows: the passes settle at a largest error of 0.74 m at a point beside
// the dry line, a mean of 1.7e-2.  Solved to the end of the passes (ITER
// 0.001 30: the mean rule is never met) every order of entry and solves
// settles on the same heads; the default solve (mean 5e-2) stops after the
// second pass, within 1.4e-2 m of them in the zone beside the dry line and
// 1e-3 m elsewhere.  Before, solved once and twice the heads were 0.28 m
// apart 25 m from the dry line.
TEST_F(DrySides, ZonesAcrossTheDryLineGiveOneSolution) {
  const std::vector<PointDp> probes = {at(0, 0), at(50, 0), at(100, 0), at(110, -125), at(80, -125), at(60, -200)};
  const std::string zones = kDryZone + kAcrossZone;
  const std::string orders[] = {
      layer_with(zones) + "SOLV\n",
      layer_with(zones) + "SOLV\nSOLV\n",
      layer_with("") + "SOLV\nAQUI\n" + zones + "RETU\nSOLV\n",
      layer_with(kAcrossZone) + "SOLV\nAQUI\n" + kDryZone + "RETU\nSOLV\n",
  };
  const std::vector<double> settled = heads(orders[0] + "ITER 0.001 30\n", probes);
  for (const std::string& commands : orders) {
    const std::vector<double> h = heads(commands, probes);
    const std::vector<double> tight = heads(commands + "ITER 0.001 30\n", probes);
    for (size_t i = 0; i < probes.size(); ++i) {
      EXPECT_NEAR(tight[i], settled[i], 1.0e-6) << "probe " << i << "\n" << commands;
      EXPECT_NEAR(h[i], settled[i], i == 3 ? 2.0e-2 : 1.0e-3) << "probe " << i << "\n" << commands;
    }
  }
}

}  // namespace
