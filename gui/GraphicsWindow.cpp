/*
 * Turns pen moves and shape calls into coloured line segments, and keeps the window rectangle
 * shared by the camera and the core. Shapes and markers reduce to MoveTo and LineTo on the global
 * canvas, which either widen a measuring box or append a segment to one line batch. Render sets
 * the render pass, empties and refills the main batch, and draws the retained batches on the way.
 * CanvasCoordinates passes window changes both ways between view and core, with two flags that
 * stop a change from echoing back.
 */
#include "gui/GraphicsWindow.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/CommandConsole.h"
#include "gui/DialogHelpers.h"
#include "gui/Settings.h"
#include "gui/TavroView.h"
#include "gui/model/ArrayContainer.h"
#include "sre/RenderPass.hpp"

aem::GraphicsWindow* graphics_window = nullptr;

namespace aem {

namespace {

struct PaletteRow {
  int r, g, b, code;
};

// The position of a row is its palette index, and kIndexOfCode maps codes to positions, so the two
// tables must change together. Code 12 gives index 5, the row 255, 0, 0. Several codes share a
// row: code 2 gives index 9, whose own code is 1, so the code stored in a colour can differ from
// the one asked for.
constexpr PaletteRow kPalette[17] = {
    {0, 0, 0, 0},       {255, 255, 255, 6}, {170, 170, 170, 8}, {150, 150, 150, 17}, {100, 100, 100, 9},
    {255, 0, 0, 12},    {100, 20, 20, 21},  {20, 100, 20, 10},  {10, 50, 10, 19},    {40, 40, 200, 1},
    {20, 20, 100, 18},  {255, 0, 255, 5},   {130, 0, 130, 22},  {255, 255, 0, 7},    {130, 130, 0, 23},
    {0, 130, 130, 3},   {0, 65, 65, 20}};

// Palette index of each colour code 0-23.
constexpr int kIndexOfCode[24] = {0, 9, 9, 15, 14, 11, 1, 13, 2, 4, 7, 13, 5, 11, 13, 1, 0, 3, 10, 8, 16, 6, 12, 14};

constexpr double kTwoPi = 2.0 * std::numbers::pi;

bool PrintsAsZero(double value) { return SameValue5(0.0, value); }

GraphicsWindow& Canvas() { return *graphics_window; }

void Stroke(double x, double y, double ex, double ey) {
  Canvas().MoveTo(x, y);
  Canvas().LineTo(ex, ey);
}

}  // namespace

// ---------------------------------------------------------------------------
// Colours and pens

RGB_Color RGB_Color::FromIndex(int index) {
  RGB_Color c;
  const PaletteRow& row = kPalette[(index >= 1 && index <= 16) ? index : 0];
  c.r = row.r;
  c.g = row.g;
  c.b = row.b;
  c.paletteIndex = (index >= 1 && index <= 16) ? index : 0;
  c.colorCode = row.code;
  return c;
}

int RGB_Color::IndexOfCode(int code) { return (code >= 0 && code <= 23) ? kIndexOfCode[code] : 0; }

// Level 2 lies at depth 0, the same depth that levels outside 0-9 fall back to.
float Pen::DepthOffset(int level) {
  if (level < 0 || level > 9) return 0.0f;
  return static_cast<float>(level - 2) * 0.1f;
}

// With the pen's initial codes, width 3 and thickness 3, the terms are 2 and 1, so the line is 3
// pixels wide at scale 1.
float Pen::LineWidth(float displayScale) const {
  const int width = (widthCode >= 2 && widthCode <= 6) ? widthCode - 1 : 2;
  const int thick = (thickness >= 2 && thickness <= 6) ? thickness - 2 : 0;
  return static_cast<float>(width + thick) * displayScale;
}

// ---------------------------------------------------------------------------
// World window

void CanvasCoordinates::Set(float x1, float y1, float x2, float y2) {
  if (syncGuard_) return;
  // While this mark stands, SetAndSync stores the camera's window but does not push it to the
  // core. PushToCore or SetWindowChanged takes it away.
  changed_ = true;
  if (x1 >= x2 || y1 >= y2) FatalError("Bad canvas coordinates in CanvasCoordinates::Set.");
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  if (main_view != nullptr) main_view->RefitCamera();
}

// The guard spans all three core calls, so a Set that arrives during them is dropped instead of
// overwriting the window being pushed. The mark is cleared last, which lets SetAndSync push again.
void CanvasCoordinates::PushToCore() {
  syncGuard_ = true;
  core_set_window(x1_, y1_, x2_, y2_);
  core_drawin();
  core_plot_init();
  syncGuard_ = false;
  changed_ = false;
}

// Writes the fields directly, not through Set: the values come from the camera, so they must
// neither mark the window changed nor ask for another camera refit. The ordering x1 < x2 and y1 <
// y2 is left to the caller.
void CanvasCoordinates::SetAndSync(float x1, float y1, float x2, float y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  if (!changed_ && core_grid_window_synced()) PushToCore();
}

void CanvasCoordinates::FitCoreWindow() { PushToCore(); }

void CanvasCoordinates::GetWindow(float& x1, float& y1, float& x2, float& y2) {
  x1 = x1_;
  y1 = y1_;
  x2 = x2_;
  y2 = y2_;
  const bool sectionMode = main_view != nullptr && main_view->Console().SectionMode();
  if (!sectionMode) {
    marginApplied_ = false;
    return;
  }
  // Only the first call in section mode gets the margin; later ones get the plain window until a
  // call outside section mode resets the mark. The caller's values are widened, never the stored
  // window.
  if (marginApplied_) return;
  // The width sets the margin for both directions: a window 0 0 100 50 comes back as -5 -5 105 55.
  const float m = (x2_ - x1_) * 0.05f;
  x1 -= m;
  y1 -= m;
  x2 += m;
  y2 += m;
  marginApplied_ = true;
}

// One slot, used once: a second save overwrites the first, and a restore without a fresh save does
// nothing. The restore goes through Set, so it also marks the window changed and refits the
// camera.
void CanvasCoordinates::SaveDeviceWindow() {
  device_[0] = x1_, device_[1] = y1_, device_[2] = x2_, device_[3] = y2_;
  deviceSaved_ = true;
}

void CanvasCoordinates::RestoreDeviceWindow() {
  if (!deviceSaved_) return;
  deviceSaved_ = false;
  Set(device_[0], device_[1], device_[2], device_[3]);
}

// This slot is separate from the device one, so the two saves can overlap without disturbing each
// other.
void CanvasCoordinates::SaveWindow() {
  second_[0] = x1_, second_[1] = y1_, second_[2] = x2_, second_[3] = y2_;
  secondSaved_ = true;
}

void CanvasCoordinates::RestoreWindow() {
  if (!secondSaved_) return;
  secondSaved_ = false;
  Set(second_[0], second_[1], second_[2], second_[3]);
}

double CanvasCoordinates::HalfDiagonal() const {
  const double dx = static_cast<double>(x1_) - x2_, dy = static_cast<double>(y1_) - y2_;
  return std::sqrt(dx * dx + dy * dy) / 2.0;
}

void CanvasCoordinates::WriteWindow(FILE* file, const double* holds) {
  float x1, y1, x2, y2;
  const bool synced = core_grid_window_synced();
  if (synced)
    GetWindow(x1, y1, x2, y2);
  else
    core_plot_window_get(x1, y1, x2, y2);
  // A box that merely touches the window's edge counts as shown, since the comparisons are strict.
  if (holds != nullptr && (holds[2] < x1 || holds[0] > x2 || holds[3] < y1 || holds[1] > y2)) {
    // At least a metre wide, as a single well's box would not be.
    const double margin = std::max({(holds[2] - holds[0]) / 20.0, (holds[3] - holds[1]) / 20.0, 1.0});
    // The largest of the three margins is used on every side: a box 0 0 200 40 has candidates 10,
    // 2 and 1, and is written as -10 -10 210 50.
    std::fprintf(file, "window %.5f %.5f %.5f %.5f\n", holds[0] - margin, holds[1] - margin, holds[2] + margin,
                 holds[3] + margin);
  } else {
    std::fprintf(file, "window %.5f %.5f %.5f %.5f\n", x1, y1, x2, y2);
  }
  if (synced) std::fprintf(file, "fitwindow\n");
}

// ---------------------------------------------------------------------------
// Canvas

GraphicsWindow::GraphicsWindow() : window_(new CanvasCoordinates) {}

GraphicsWindow::~GraphicsWindow() { delete window_; }

void GraphicsWindow::SetPenColor(int code) {
  const RGB_Color c = RGB_Color::FromIndex(RGB_Color::IndexOfCode(code));
  pen_.color.r = c.r;
  pen_.color.g = c.g;
  pen_.color.b = c.b;
  pen_.color.paletteIndex = c.paletteIndex;
  pen_.color.colorCode = c.colorCode;
}

void GraphicsWindow::SetBackground(int index) {
  // Any index other than 0 or 1 selects the grey of row 3.
  const int wanted = (index == 0 || index == 1) ? index : 3;
  if (wanted == background_.paletteIndex) return;
  background_ = RGB_Color::FromIndex(wanted);
  // Black gets the white pen, while white and grey get the black one, so default lines contrast
  // with the background.
  defaultPen_ = RGB_Color::FromIndex(wanted == 0 ? 1 : 0);
  pen_.color = defaultPen_;
  // The user's line width is not kept through a change of background.
  pen_.thickness = 3;
  backgroundChanged_ = true;
}

sre::Color GraphicsWindow::BackgroundColor() const {
  return sre::Color(background_.r / 255.0f, background_.g / 255.0f, background_.b / 255.0f, 1.0f);
}

void GraphicsWindow::BeginBounds() {
  measuring_ = true;
  // box_ keeps its old numbers; the cleared flag makes the next finite point start the box afresh.
  // For the same reason the result of EndBounds has a meaning only when it returns true.
  measured_ = false;
}

bool GraphicsWindow::EndBounds(double box[4]) {
  measuring_ = false;
  for (int i = 0; i < 4; ++i) box[i] = box_[i];
  return measured_;
}

void GraphicsWindow::MoveTo(double x, double y) {
  if (measuring_) {
    // An infinite or NaN coordinate would spoil the minima and maxima, so the point is skipped.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!measured_) {
      box_[0] = box_[2] = x;
      box_[1] = box_[3] = y;
      measured_ = true;
    }
    box_[0] = std::min(box_[0], x);
    box_[1] = std::min(box_[1], y);
    box_[2] = std::max(box_[2], x);
    box_[3] = std::max(box_[3], y);
    return;
  }
  // With no render pass and no open batch there is nowhere to draw, so the call is ignored and the
  // current point stays as it was.
  if (renderPass_ == nullptr && !contourActive_ && !overlayActive_ && !pathActive_) return;
  currentX_ = static_cast<float>(x);
  currentY_ = static_cast<float>(y);
  currentDepth_ = Pen::DepthOffset(pen_.level);
}

void GraphicsWindow::LineTo(double x, double y) {
  if (measuring_) {
    MoveTo(x, y);
    return;
  }
  if (renderPass_ == nullptr && !contourActive_ && !overlayActive_ && !pathActive_) return;
  const float nx = static_cast<float>(x), ny = static_cast<float>(y);
  const float depth = Pen::DepthOffset(pen_.level);
  // Each end keeps the depth of the level in force when it was set: a move at level 2 followed by
  // a line at level 9 runs from depth 0.0 to 0.7.
  const std::vector<glm::vec3> segment{{currentX_, currentY_, currentDepth_}, {nx, ny, depth}};
  const sre::Color color(pen_.color.r / 255.0f, pen_.color.g / 255.0f, pen_.color.b / 255.0f, 1.0f);
  const float width = pen_.LineWidth(displayScale_);
  // If several batches are open, contour wins over overlay and overlay over path; the main batch
  // takes the segment only when none is open.
  sre::MeshBatch& batch = contourActive_ ? contour_ : overlayActive_ ? overlay_ : pathActive_ ? path_ : main_;
  batch.add(segment, color, width, sre::MeshTopology::Lines);
  currentX_ = nx;
  currentY_ = ny;
  currentDepth_ = depth;
}

void GraphicsWindow::ClearContourBatch(bool force) {
  if (force || main_view == nullptr || !main_view->IsCalculating()) contour_.clear();
}

const sre::MeshBatch& GraphicsWindow::BatchOf(Batch batch) const {
  switch (batch) {
    case kContour: return contour_;
    case kOverlay: return overlay_;
    case kPath: return path_;
    default: return main_;
  }
}

void GraphicsWindow::Render(sre::RenderPass& renderPass) {
  // Must come before any drawing, because MoveTo and LineTo discard their points without a pass or
  // an open batch.
  renderPass_ = &renderPass;
  main_.clear();
  pen_.widthCode = 2;
  const bool sectionMode = main_view != nullptr && main_view->Console().SectionMode();
  if (!sectionMode) {
    pen_.level = 2;
    // While a core command runs the element lists may be half read back;
    // a core that waits at its prompt for the next line has finished its
    // command, and the frame has read back what the command changed.
    const CommandConsole* console = main_view != nullptr ? &main_view->Console() : nullptr;
    const bool coreBusy = console != nullptr && console->CoreRunning() && !console->WaitingForLine();
    if (model_container != nullptr && !coreBusy) model_container->DrawAll();
    if (showContour_) contour_.draw(renderPass);
    if (showOverlay_) overlay_.draw(renderPass);
  }
  if (main_view != nullptr && main_view->InResultsMode()) path_.draw(renderPass);
  // Level 9 puts the tool overlay at depth 0.7, above the elements drawn from level 2.
  pen_.level = 9;
  if (main_view != nullptr) main_view->DrawToolOverlay();
  pen_.level = 2;
  // Drawn last, because both the elements and the tool overlay have only been collected in this
  // batch up to here.
  main_.draw(renderPass);
}

void GraphicsWindow::InitWindowFromCore() {
  float x1, y1, x2, y2;
  core_plot_window_get(x1, y1, x2, y2);
  window_->Set(x1, y1, x2, y2);
  // Until the view's first camera synchronisation: the window's height
  // over the default window height in pixels.
  if (pixelSize_ <= 0.0 && y2 > y1) pixelSize_ = (static_cast<double>(y2) - y1) / 625.0;
  core_drawin();
  core_plot_init();
}

// ---------------------------------------------------------------------------
// Shapes

double PixelsToWorld(double n) { return graphics_window ? graphics_window->PixelSize() * n : 0.0; }

void DrawLine(double ax, double ay, double bx, double by) { Stroke(ax, ay, bx, by); }

// Fewer than 3 segments are raised to 3. With 9 the step is 40 degrees: the loop draws eight
// chords and the last call closes the ring at a full turn.
void DrawCircle(double cx, double cy, double radius, int segments) {
  if (PrintsAsZero(radius)) return;
  const int s = segments < 3 ? 3 : segments;
  const double step = kTwoPi / s;
  Canvas().MoveTo(cx + radius, cy);
  // A counted loop: the angles step * k for k = 1 .. s - 1 are those below 2 pi.
  for (int k = 1; k < s; ++k) {
    const double a = step * k;
    Canvas().LineTo(cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
  Canvas().LineTo(cx + radius * std::cos(kTwoPi), cy + radius * std::sin(kTwoPi));
}

void DrawWorldCircle(double cx, double cy, double radius) {
  const double pixel = Canvas().PixelSize();
  // One segment for about every two pixels of circumference: radius 100 at pixel size 1 gives 314.
  // The cap is applied before the cast, so a huge radius cannot overflow the int.
  const int segments = pixel > 0.0 ? static_cast<int>(std::min(radius * kTwoPi / (2.0 * pixel), 1.0e6)) : 3;
  DrawCircle(cx, cy, radius, segments);
}

void DrawCircle6(double cx, double cy) { DrawCircle(cx, cy, PixelsToWorld(3.0), 9); }

void DrawSquare(double cx, double cy, double h) {
  Canvas().MoveTo(cx + h, cy + h);
  Canvas().LineTo(cx - h, cy + h);
  Canvas().LineTo(cx - h, cy - h);
  Canvas().LineTo(cx + h, cy - h);
  Canvas().LineTo(cx + h, cy + h);
}

namespace {
// Scaling by the pixel size keeps markers the same size on screen at any zoom: n = 10 at 0.5 units
// per pixel gives 2.5 units.
double Half(int n) { return Canvas().PixelSize() * n * 0.5; }
}  // namespace

void DrawCircleMarker(double cx, double cy, int n) {
  const double h = Half(n), pixel = Canvas().PixelSize();
  // The pixel size cancels out, leaving n x pi / 2 cut to an integer: n = 5 gives 7, and n = 1
  // gives 1, which DrawCircle raises to 3.
  const int segments = pixel > 0.0 ? static_cast<int>(h * kTwoPi / (2.0 * pixel)) : 3;
  DrawCircle(cx, cy, h, segments);
}

void DrawFilledCircleMarker(double cx, double cy, int n) {
  const double h = Half(n), pixel = Canvas().PixelSize();
  if (PrintsAsZero(h) || pixel <= 0.0) return;
  // The caller's width code is saved here and put back at the end, as the strokes below use their
  // own.
  const int width = Canvas().PenWidth();
  Canvas().SetPenWidth(4);
  // For n = 10, g is 8 and m is 22.5 degrees, so k runs from 0 to 6 and seven diameters are drawn.
  // The minimum of 4 below keeps m at 90 degrees or less for tiny markers.
  const int g = RoundHalfAway(h * std::numbers::pi / (2.0 * pixel));
  const double m = kTwoPi / std::max(2 * g, 4);
  // Diameters at v = 0, m, 2m, ... while v < pi - m.
  for (int k = 0; k * m < std::numbers::pi - m; ++k) {
    const double v = k * m;
    Stroke(cx + h * std::cos(v), cy + h * std::sin(v), cx + h * std::cos(v + std::numbers::pi),
           cy + h * std::sin(v + std::numbers::pi));
  }
  Canvas().SetPenWidth(width);
}

void DrawSquareMarker(double cx, double cy, int n) { DrawSquare(cx, cy, Half(n)); }

// For n = 5 at pixel size 1, h takes 2.5, 2.0, 1.5, 1.0 and 0.5. Stopping at a quarter pixel,
// midway between the last step and zero, keeps rounding errors from adding a square.
void DrawFilledSquareMarker(double cx, double cy, int n) {
  const double pixel = Canvas().PixelSize();
  if (pixel <= 0.0) return;
  // Concentric squares half a pixel apart; at most n + 1 of them.
  for (double h = Half(n); h > pixel * 0.25; h -= pixel * 0.5) DrawSquare(cx, cy, h);
}

void DrawStarMarker(double cx, double cy, int n) {
  const double h = Half(n);
  // The diagonal arms end at the corners of the square, so they are longer than the straight ones
  // by a factor of the square root of 2.
  const double ends[8][2] = {{h, 0}, {h, h}, {0, h}, {-h, h}, {-h, 0}, {-h, -h}, {0, -h}, {h, -h}};
  for (const auto& e : ends) Stroke(cx, cy, cx + e[0], cy + e[1]);
}

void DrawXMarker(double cx, double cy, int n) {
  const double h = Half(n);
  const double ends[4][2] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
  for (const auto& e : ends) Stroke(cx, cy, cx + e[0], cy + e[1]);
}

// h is the distance from centre to corner, not half a side: with h = 5 the apex lies 5 above the
// centre and the base 2.5 below.
void DrawTriangleMarker(double cx, double cy, int n) {
  const double h = Half(n);
  const double angles[3] = {90.0, 210.0, -30.0};
  double px[3], py[3];
  for (int i = 0; i < 3; ++i) {
    const double a = angles[i] * std::numbers::pi / 180.0;
    px[i] = cx + h * std::cos(a);
    py[i] = cy + h * std::sin(a);
  }
  Canvas().MoveTo(px[0], py[0]);
  Canvas().LineTo(px[1], py[1]);
  Canvas().LineTo(px[2], py[2]);
  Canvas().LineTo(px[0], py[0]);
}

void DrawPlusMarker(double cx, double cy, int n) {
  const double h = Half(n);
  const double ends[4][2] = {{h, 0}, {0, h}, {-h, 0}, {0, -h}};
  for (const auto& e : ends) Stroke(cx, cy, cx + e[0], cy + e[1]);
}

void DrawCoreMarker(double x, double y, int n, char marker) {
  switch (marker) {
    case 'O':
    case 'o': DrawCircleMarker(x, y, 5); break;
    case '#': DrawSquareMarker(x, y, n); break;
    case '*':
    case 'x': DrawStarMarker(x, y, n); break;
    case '+': DrawPlusMarker(x, y, n); break;
    case 'Q': DrawFilledSquareMarker(x, y, n); break;
    case 'T': DrawTriangleMarker(x, y, n); break;
    default: break;
  }
}

}  // namespace aem
