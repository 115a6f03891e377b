/*
 * Drives a toolkit and its tools directly, without a window, by sending button changes, mouse
 * presses and key actions to the toolkit. A tool joins its toolkit on construction, and the
 * toolkit then keeps at most one of them current and forwards events to that one. A recording tool
 * writes its calls to a log owned by the test, so the tests can compare the exact order of
 * activation, presses and deactivation. The later tests cover the real zoom, cross and trace
 * tools, where the zoom accumulator is shared between calls and must be set to zero first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/main_menu.h"
#include "gui/BasicTools.h"
#include "gui/Toolkit.h"

using namespace aem;

namespace {

// A tool that records what reaches it and may refuse to be activated.
class RecordingTool : public Tool_c {
 public:
  // The log is borrowed, not owned, and several tools may write to the same one, which gives a
  // single sequence across tools. The log must outlive them.
  RecordingTool(const char* name, Toolkit_c* kit, std::vector<std::string>* log, bool agrees = true)
      : Tool_c(name, "arrow", kit), log_(log), agrees_(agrees) {}
  bool Activate() override {
    // Logged before the answer is returned, so a refused activation also leaves an entry.
    log_->push_back("activate " + ShortName());
    return agrees_;
  }
  bool Deactivate() override {
    log_->push_back("deactivate " + ShortName());
    return true;
  }
  bool LeftPress(float x, float y) override {
    // The casts cut the fraction off, so the log holds whole numbers such as "press A 1 2".
    log_->push_back("press " + ShortName() + " " + std::to_string(static_cast<int>(x)) + " " +
                    std::to_string(static_cast<int>(y)));
    return true;
  }
  bool MouseMove(float, float, bool) override { return true; }
  bool LeftRelease(float, float) override { return true; }

 private:
  std::vector<std::string>* log_;
  bool agrees_;
};

}  // namespace

TEST(Toolkit, ToolsJoinInTheOrderOfConstructionAndNamesAreCutAt64) {
  // The toolkit is declared before its tools because each tool's constructor takes its address.
  Toolkit_c kit("Input");
  std::vector<std::string> log;
  RecordingTool a("A", &kit, &log);
  BlankTool_c blank("##1", &kit);
  // 70 characters go in and 64 come out; the toolkit's own name below is cut at the same length.
  RecordingTool long70(std::string(70, 'x').c_str(), &kit, &log);
  ASSERT_EQ(kit.Tools().size(), 3u);
  EXPECT_EQ(kit.Tools()[0], &a);
  EXPECT_EQ(kit.Tools()[1], &blank);
  EXPECT_EQ(long70.ShortName(), std::string(64, 'x'));
  EXPECT_EQ(Toolkit_c(std::string(70, 'k').c_str()).Name(), std::string(64, 'k'));
  EXPECT_EQ(a.Tooltip(), "MISSING TOOLTIP");
  EXPECT_EQ(blank.Tooltip(), "Placeholder Tool (under construction)");
  EXPECT_EQ(kit.CurrentTool(), nullptr);
}

TEST(Toolkit, AButtonSwitchesItsToolOnAndOffAndEventsReachOnlyTheCurrentTool) {
  Toolkit_c kit("Input");
  std::vector<std::string> log;
  RecordingTool a("A", &kit, &log), b("B", &kit, &log);
  EXPECT_FALSE(kit.LeftPress(1, 2));  // no tool: nowhere
  kit.SetButton(&a, true);
  EXPECT_EQ(kit.CurrentTool(), &a);
  EXPECT_TRUE(kit.LeftPress(1, 2));
  kit.SetButton(&b, true);  // the other button: A off, B on
  EXPECT_EQ(kit.CurrentTool(), &b);
  kit.SetButton(&b, false);  // the current tool's own button: off
  EXPECT_EQ(kit.CurrentTool(), nullptr);
  EXPECT_FALSE(kit.LeftPress(3, 4));
  // The press at 3 4 is missing from the log, since no tool was current by then. "deactivate A"
  // comes before "activate B", so two tools are never active together.
  EXPECT_EQ(log, (std::vector<std::string>{"activate A", "press A 1 2", "deactivate A", "activate B", "deactivate B"}));
}

TEST(Toolkit, AToolThatRefusesStaysOffAndThePreviousToolStaysDeactivated) {
  Toolkit_c kit("Input");
  std::vector<std::string> log;
  RecordingTool a("A", &kit, &log), refuses("R", &kit, &log, false);
  kit.SetButton(&a, true);
  // The old tool is deactivated before the new one is asked, so a refusal leaves no current tool
  // and A is not activated again.
  kit.SetButton(&refuses, true);
  EXPECT_EQ(kit.CurrentTool(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"activate A", "deactivate A", "activate R"}));
}

TEST(Toolkit, SelectByNameTakesTheLastOfSeveralAndKeepsTheToolForAnUnknownName) {
  Toolkit_c kit("Input");
  std::vector<std::string> log;
  // Two tools share the name Z, with E between them; the later one, z2, is the one a search finds.
  RecordingTool z1("Z", &kit, &log), e("E", &kit, &log), z2("Z", &kit, &log);
  EXPECT_TRUE(kit.SelectByName("E"));
  EXPECT_EQ(kit.CurrentTool(), &e);
  EXPECT_FALSE(kit.SelectByName("Q"));
  // Names are compared with regard to case, and a failed search leaves E current.
  EXPECT_FALSE(kit.SelectByName("e"));
  EXPECT_EQ(kit.CurrentTool(), &e);
  EXPECT_TRUE(kit.SelectByName("Z"));
  EXPECT_EQ(kit.CurrentTool(), &z2);
}

TEST(Toolkit, EscapeFirstDeactivatesTheToolThenLeavesTheWindowToClose) {
  Toolkit_c kit("Result");
  std::vector<std::string> log;
  RecordingTool a("A", &kit, &log);
  kit.SetButton(&a, true);
  // True means that a tool was switched off by the key; false means there was none, and the caller
  // may close the window.
  EXPECT_TRUE(kit.EscapeDeactivates());
  EXPECT_EQ(kit.CurrentTool(), nullptr);
  EXPECT_FALSE(kit.EscapeDeactivates());
}

TEST(Toolkit, ARightClickOpensTheCurrentToolsOptionsAndPlacementResetsEveryTool) {
  Toolkit_c kit("Input");
  std::vector<std::string> log;
  RecordingTool a("A", &kit, &log), b("B", &kit, &log);
  // With no current tool a right click has no effect on the tools.
  kit.RightClicked();
  EXPECT_FALSE(a.optionsOpen);
  kit.SetButton(&a, true);
  kit.RightClicked();
  EXPECT_TRUE(a.optionsOpen);
  EXPECT_FALSE(b.optionsOpen);
  kit.ResetPlacement();
  EXPECT_TRUE(a.placeOptionsWindow);
  // B was never current, yet its window is placed anew too.
  EXPECT_TRUE(b.placeOptionsWindow);
}

TEST(Toolkit, ACoordinateWithoutAToolOrFromAToolWithoutOneIsTheOrigin) {
  Toolkit_c kit("Result");
  WorldPoint p = kit.RequestCoordinate();
  EXPECT_EQ(p.real(), 0.0);
  EXPECT_EQ(p.imag(), 0.0);
  ZoomTool zoom(&kit);
  kit.SetButton(&zoom, true);
  ASSERT_EQ(kit.CurrentTool(), &zoom);
  EXPECT_TRUE(zoom.optionsOpen);  // the zoom tool opens its window
  p = kit.RequestCoordinate();
  EXPECT_EQ(p.real(), 0.0);
  EXPECT_EQ(p.imag(), 0.0);
  // The origin is also a possible coordinate, so callers need HasCoordinate to tell a real point
  // from the fallback.
  EXPECT_FALSE(kit.HasCoordinate());
  EXPECT_FALSE(kit.ClearPickedPoint());
}

class PickToolTest : public ::testing::Test {
 protected:
  void SetUp() override { core_reset(); }  // the TRACE module's cursor on
};

TEST_F(PickToolTest, TheCrossToolHoldsItsPickedPointUntilDeactivated) {
  Toolkit_c kit("Result");
  CrossTool_c cross(&kit);
  EXPECT_EQ(cross.ShortName(), "CR");
  // Before any pick: the origin, without an error.
  kit.SetButton(&cross, true);
  ASSERT_EQ(kit.CurrentTool(), &cross);
  EXPECT_FALSE(kit.HasCoordinate());
  WorldPoint p = kit.RequestCoordinate();
  EXPECT_EQ(p.real(), 0.0);
  EXPECT_TRUE(kit.LeftPress(12.5f, -3.0f));
  EXPECT_TRUE(kit.HasCoordinate());
  p = kit.RequestCoordinate();
  // 12.5 and -3 are exact in a float, so widening to double allows an exact comparison.
  EXPECT_EQ(p.real(), 12.5);
  EXPECT_EQ(p.imag(), -3.0);
  EXPECT_TRUE(kit.ClearPickedPoint());
  EXPECT_FALSE(kit.HasCoordinate());
  // The point was just cleared, so a second pick gives the deactivation something to drop.
  kit.LeftPress(1.0f, 2.0f);
  kit.DeactivateCurrent();
  EXPECT_FALSE(cross.HasCoordinate());
  // Deactivating drops only the flag: HasCoordinate turns false while the old numbers stay
  // readable, so the flag has to be asked first.
  EXPECT_EQ(cross.GetCoordinate().real(), 1.0);  // kept until the next pick
}

TEST(TraceTool, TheTraceLineCarriesTheElevationAsAStreamWritesAFloat) {
  EXPECT_EQ(TraceTool_c::CommandLine(12.5f, false), "trace 12.5");
  EXPECT_EQ(TraceTool_c::CommandLine(1.0e6f, false), "trace 1e+06");
  EXPECT_EQ(TraceTool_c::CommandLine(0.0f, false), "trace 0");
  // With the flag set the elevation is left out altogether, even though 12.5 is passed.
  EXPECT_EQ(TraceTool_c::CommandLine(12.5f, true), "trace");
}

TEST(ZoomTool, HoldingPlusThreeFramesZoomsInOneStepAndOneFrameDoesNot) {
  // The accumulator outlives a single call, so a remainder from earlier use would make the step
  // come too soon.
  ZoomTool::Accumulator() = 0.0f;
  EXPECT_EQ(ZoomTool::AccumulateZoom(false, true), 0);
  EXPECT_EQ(ZoomTool::AccumulateZoom(false, true), 0);
  // The third frame in a row completes a step, returns -1 for zooming in and sets the accumulator
  // back to zero, so the next frame starts a new count.
  EXPECT_EQ(ZoomTool::AccumulateZoom(false, true), -1);
  EXPECT_EQ(ZoomTool::Accumulator(), 0.0f);
  EXPECT_EQ(ZoomTool::AccumulateZoom(false, true), 0);
  EXPECT_EQ(ZoomTool::AccumulateZoom(false, false), 0);  // released: nothing more
  ZoomTool::Accumulator() = 0.0f;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(ZoomTool::AccumulateZoom(true, false), 0);
  EXPECT_EQ(ZoomTool::AccumulateZoom(true, false), 1);  // "-" zooms out
}
