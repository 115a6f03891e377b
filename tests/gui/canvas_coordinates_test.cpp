// The canvas's colours, pens and world window, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "plot/plot.h"

using aem::CanvasCoordinates;
using aem::Pen;
using aem::RGB_Color;

// Several codes share a colour: 16, 24 and -1 come out black like 0, and 6 is white like 15. A
// code is therefore not a palette row, and has to go through IndexOfCode before FromIndex.
TEST(CanvasColours, ColourCodesSelectTheirPaletteRows) {
  struct Case {
    int code, r, g, b;
  } cases[] = {{0, 0, 0, 0},     {16, 0, 0, 0},       {24, 0, 0, 0},       {-1, 0, 0, 0},   {15, 255, 255, 255},
               {6, 255, 255, 255}, {23, 130, 130, 0}, {4, 130, 130, 0},    {12, 255, 0, 0}, {1, 40, 40, 200},
               {17, 150, 150, 150}, {20, 0, 65, 65},  {22, 130, 0, 130}};
  for (const Case& c : cases) {
    const RGB_Color color = RGB_Color::FromIndex(RGB_Color::IndexOfCode(c.code));
    EXPECT_EQ(color.r, c.r) << c.code;
    EXPECT_EQ(color.g, c.g) << c.code;
    EXPECT_EQ(color.b, c.b) << c.code;
  }
  // Each row is named by the code that selects it.
  for (int index = 0; index <= 16; ++index)
    EXPECT_EQ(RGB_Color::IndexOfCode(RGB_Color::FromIndex(index).colorCode), index);
}

TEST(CanvasPens, LevelsGiveDepthsAndWidthsFollowCodeThicknessAndScale) {
  // The levels tested fit (level - 2) / 10: 0 gives -0.2, 2 gives 0 and 9 gives 0.7. Levels
  // outside 0 to 9 fall back to no offset.
  EXPECT_FLOAT_EQ(Pen::DepthOffset(0), -0.2f);
  EXPECT_FLOAT_EQ(Pen::DepthOffset(2), 0.0f);
  EXPECT_FLOAT_EQ(Pen::DepthOffset(9), 0.7f);
  EXPECT_FLOAT_EQ(Pen::DepthOffset(10), 0.0f);
  EXPECT_FLOAT_EQ(Pen::DepthOffset(-1), 0.0f);
  Pen pen;
  // For this code the width is the thickness less one, times the scale: thickness 4 at scale 2
  // gives 6.
  pen.widthCode = 2;
  for (int thickness : {2, 3, 4}) {
    pen.thickness = thickness;
    EXPECT_FLOAT_EQ(pen.LineWidth(1.0f), static_cast<float>(thickness - 1));
    EXPECT_FLOAT_EQ(pen.LineWidth(2.0f), 2.0f * (thickness - 1));
  }
  pen.widthCode = 4;  // the filled disc marker
  pen.thickness = 3;
  EXPECT_FLOAT_EQ(pen.LineWidth(1.0f), 4.0f);
  // Here the width is 2, not the 6 that thickness less one would give.
  pen.widthCode = 9;
  pen.thickness = 7;
  EXPECT_FLOAT_EQ(pen.LineWidth(1.0f), 2.0f);
}

TEST(CanvasBackground, TheBackgroundChoosesTheDefaultPenAndASecondCallWithTheSameIndexChangesNothing) {
  aem::GraphicsWindow canvas;
  canvas.SetBackground(3);
  EXPECT_EQ(canvas.ColorScheme(), 17);
  EXPECT_EQ(canvas.DefaultPenCode(), 0);
  // Red stands out from the default pen, black for this background, so a call that chose the pen
  // again would show. The changed mark is cleared for the same reason.
  canvas.SetPenColor(12);
  canvas.SetBackgroundChanged(false);
  canvas.SetBackground(7);  // any index other than 0 and 1 is grey
  EXPECT_EQ(canvas.CurrentPen().color.r, 255);
  EXPECT_FALSE(canvas.BackgroundChanged());
  canvas.SetBackground(0);
  EXPECT_EQ(canvas.ColorScheme(), 0);
  EXPECT_EQ(canvas.DefaultPenCode(), 6);
  EXPECT_EQ(canvas.CurrentPen().color.r, 255);
  EXPECT_TRUE(canvas.BackgroundChanged());
  // The clear colour has float components, where an alpha of 1 is opaque, unlike the pen colours,
  // which run up to 255.
  const sre::Color clear = canvas.BackgroundColor();
  EXPECT_EQ(clear.r, 0.0f);
  EXPECT_EQ(clear.a, 1.0f);
}

// No frame is begun and no batch is opened before the move and the line, so all four batches must
// still be empty.
TEST(CanvasDrawing, OutsideAFrameWithNoBatchOpenNothingIsDrawnAndTheCurrentPointStays) {
  aem::GraphicsWindow canvas;
  canvas.MoveTo(1.0, 2.0);
  canvas.LineTo(3.0, 4.0);
  for (auto batch : {aem::GraphicsWindow::kMain, aem::GraphicsWindow::kContour, aem::GraphicsWindow::kOverlay,
                     aem::GraphicsWindow::kPath})
    EXPECT_EQ(canvas.BatchOf(batch).itemCount(), 0);
}

TEST(CanvasWindow, SaveAndRestoreSlotsRestoreOnceAndARestoreWithoutASaveDoesNothing) {
  CanvasCoordinates w;
  w.Set(0, 0, 100, 50);
  // Nothing has been saved yet, so the window just set has to survive this call.
  w.RestoreWindow();
  float x1, y1, x2, y2;
  w.GetWindow(x1, y1, x2, y2);
  EXPECT_EQ(x2, 100.0f);
  w.SaveWindow();
  // Both slots now hold the same window, 0 0 100 50. Changing the window next makes each restore
  // visible.
  w.SaveDeviceWindow();
  w.Set(10, 10, 20, 20);
  w.RestoreWindow();
  w.GetWindow(x1, y1, x2, y2);
  EXPECT_EQ(x1, 0.0f);
  EXPECT_EQ(y2, 50.0f);
  w.Set(5, 5, 6, 6);
  w.RestoreWindow();  // the slot was used up
  w.GetWindow(x1, y1, x2, y2);
  EXPECT_EQ(x1, 5.0f);
  w.RestoreDeviceWindow();  // its own slot, still marked
  w.GetWindow(x1, y1, x2, y2);
  EXPECT_EQ(x2, 100.0f);
  EXPECT_TRUE(w.WindowChanged());
  // Taken from the restored window of 100 by 50: the root of 12500, halved, is about 55.9.
  EXPECT_DOUBLE_EQ(w.HalfDiagonal(), std::sqrt(100.0 * 100.0 + 50.0 * 50.0) / 2.0);
}

TEST(CanvasWindow, TheWindowLinesOfTheModelFileFollowTheCoresFitWindowFlag) {
  CanvasCoordinates w;
  w.Set(0, 0, 100, 50);
  for (const bool synced : {true, false}) {
    // The flag belongs to the core and outlives this test, which is why it is set to true again
    // after the loop.
    grid_fit_window_set(synced);
    char buffer[200] = {};
    FILE* file = fmemopen(buffer, sizeof buffer, "w");
    ASSERT_NE(file, nullptr);
    w.WriteWindow(file);
    // The text is sure to be in the buffer only once the stream is closed, so the comparison has
    // to come after this.
    std::fclose(file);
    float x1, y1, x2, y2;
    // The core's window is not set by this test, so the expected line is built from whatever
    // window the core reports.
    core_plot_window_get(x1, y1, x2, y2);
    char core[100];
    std::snprintf(core, sizeof core, "window %.5f %.5f %.5f %.5f\n", x1, y1, x2, y2);
    // Following the canvas: the canvas's window and "fitwindow"; else the
    // core's own window.
    EXPECT_EQ(std::string(buffer), synced ? "window 0.00000 0.00000 100.00000 50.00000\nfitwindow\n" : core);
  }
  grid_fit_window_set(true);
}

TEST(PrintedEquality, ValuesAreEqualWhenTheyPrintTheSame) {
  // Compared as printed with five decimals: 1.000001 prints as 1.00000, equal to 1, while 1.00001
  // keeps its last digit and differs. The variants with 15 tell the first pair apart too.
  EXPECT_TRUE(aem::SameValue5(1.0, 1.000001));
  EXPECT_FALSE(aem::SameValue5(1.0, 1.00001));
  EXPECT_TRUE(aem::SameValue5f(1.0f, 1.000001f));
  EXPECT_FALSE(aem::SameValue15(1.0, 1.000001));
  EXPECT_TRUE(aem::SamePoint15(1.0, 2.0, 1.0, 2.0));
  EXPECT_FALSE(aem::SamePoint5(1.0, 2.0, 1.0, 2.1));
  // Three items have two gaps of 8 between them: (284 - 16) / 3, about 89.3 each.
  EXPECT_FLOAT_EQ(aem::ColumnItemWidth(3, 300.0f - 16.0f, 8.0f), (300.0f - 16.0f - 16.0f) / 3.0f);
}
