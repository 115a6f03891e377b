// The drawing canvas: everything the model view draws apart from the
// basemap and the user-interface windows, as straight line segments in
// world coordinates (the model's x and y).
//
// Segments go to four retained line lists: the main batch, emptied and
// refilled every frame (elements and the tool overlay), and the contour,
// overlay and path batches, which keep what the core drew until the core
// or the view empties them.  The canvas also owns the world window (the
// rectangle of the world the camera shows) and the pixel size, from which
// every marker size and pick tolerance is derived.
//
// One canvas exists, created by the view's set-up and reached through the
// global `graphics_window`.  Everything runs on the user-interface thread.
#pragma once

#include <cstdio>
#include <utility>

#include "sre/Color.hpp"
#include "sre/MeshBatch.hpp"

namespace sre {
class RenderPass;
}

namespace aem {

// A palette row: r, g, b (0-255), its palette index (0-16) and the colour
// code that names it (0-23).
class RGB_Color {
 public:
  virtual ~RGB_Color() = default;
  // The palette row of `index`; any index outside 1-16 gives black.
  static RGB_Color FromIndex(int index);
  // The palette index that colour code `code` selects (0 for 0, 16 and any
  // code outside 0-23).
  static int IndexOfCode(int code);

  int r = 0, g = 0, b = 0;
  int paletteIndex = 0;
  int colorCode = 0;
};

class Pen {
 public:
  virtual ~Pen() = default;
  // Depth of the vertices of a level: -0.2 at level 0 up to 0.7 at 9, 0.0
  // for any other level.  Higher levels cover lower ones.
  static float DepthOffset(int level);
  // Line width in pixels: (width term + thickness term) x display scale;
  // width code 2..6 gives 1..5 (else 2), thickness 2..6 gives 0..4 (else 0).
  float LineWidth(float displayScale) const;

  RGB_Color color;
  int widthCode = 3;
  int level = 2;
  int thickness = 3;  // 2 "Thin", 3 "Medium", 4 "Thick"
};

// The world window.  Invariant: x1 < x2 and y1 < y2.
class CanvasCoordinates {
 public:
  virtual ~CanvasCoordinates() = default;

  // The core's window setter and the restores: marks the window changed,
  // stores it (a window with x1 >= x2 or y1 >= y2 is a fatal error) and asks
  // the view to refit its camera.  Ignored while the canvas pushes its own
  // window into the core.
  void Set(float x1, float y1, float x2, float y2);
  // The view stores what its camera shows; pushed into the core when the
  // window was not marked changed and the core follows the canvas.
  void SetAndSync(float x1, float y1, float x2, float y2);
  // Answers the core's fitwindow request: the window goes to the core.
  void FitCoreWindow();
  // The window; in section mode widened once by 5 % of its width on every
  // side (see the margin mark).
  void GetWindow(float& x1, float& y1, float& x2, float& y2);
  void SaveDeviceWindow();
  void RestoreDeviceWindow();
  void SaveWindow();
  void RestoreWindow();
  double HalfDiagonal() const;
  bool WindowChanged() const { return changed_; }
  void SetWindowChanged(bool changed) { changed_ = changed; }
  // "window x1 y1 x2 y2" and, when the core follows the canvas, "fitwindow".
  // With `holds` (a box [x1, y1, x2, y2] of the model on the map), a
  // window that shows none of the box is not written: the box widened by
  // a twentieth of its size on every side is (the model opens in view).
  void WriteWindow(FILE* file, const double* holds = nullptr);

 private:
  void PushToCore();

  bool changed_ = false;
  bool deviceSaved_ = false;
  bool secondSaved_ = false;
  bool syncGuard_ = false;
  bool marginApplied_ = false;
  float x1_ = 0.0f, y1_ = 0.0f, x2_ = 1.0f, y2_ = 1.0f;
  float device_[4] = {0, 0, 0, 0};
  float second_[4] = {0, 0, 0, 0};
};

class GraphicsWindow {
 public:
  enum Batch { kMain = 0, kContour = 1, kOverlay = 2, kPath = 3 };

  GraphicsWindow();
  virtual ~GraphicsWindow();
  GraphicsWindow(const GraphicsWindow&) = delete;
  GraphicsWindow& operator=(const GraphicsWindow&) = delete;

  // Pen and colours.
  void SetPenColor(int code);
  void SetPenLevel(int level) { pen_.level = level; }
  void SetPenWidth(int code) { pen_.widthCode = code; }
  int PenWidth() const { return pen_.widthCode; }
  void SetLineThickness(int thickness) { pen_.thickness = thickness; }
  int LineThickness() const { return pen_.thickness; }
  void SetDisplayScale(float scale) { displayScale_ = scale; }
  float DisplayScale() const { return displayScale_; }
  int DefaultPenCode() const { return defaultPen_.colorCode; }
  int ColorScheme() const { return background_.colorCode; }
  void SetBackground(int index);
  sre::Color BackgroundColor() const;
  bool BackgroundChanged() const { return backgroundChanged_; }
  void SetBackgroundChanged(bool changed) { backgroundChanged_ = changed; }
  const Pen& CurrentPen() const { return pen_; }

  // Drawing, in world coordinates.
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  // While the box is measured, what is drawn only widens the box (on the
  // map) and reaches no batch.  EndBounds: the box [x1, y1, x2, y2];
  // false when nothing was drawn.
  void BeginBounds();
  bool EndBounds(double box[4]);
  double PixelSize() const { return pixelSize_; }
  void SetPixelSize(double size) { pixelSize_ = size; }

  // Batches.
  void BeginContourBatch(int level) { Begin(contourActive_, level); }
  void BeginOverlayBatch(int level) { Begin(overlayActive_, level); }
  void BeginPathBatch(int level) { Begin(pathActive_, level); }
  void EndContourBatch() { contourActive_ = false; }
  void EndOverlayBatch() { overlayActive_ = false; }
  void EndPathBatch() { pathActive_ = false; }
  // Empties the contour batch when forced or when no calculation runs.
  void ClearContourBatch(bool force);
  void ClearOverlayBatch() { overlay_.clear(); }
  // The overlay batch handed out, and back (it is empty meanwhile).
  sre::MeshBatch TakeOverlayBatch() { return std::exchange(overlay_, sre::MeshBatch()); }
  void PutOverlayBatch(sre::MeshBatch batch) { overlay_ = std::move(batch); }
  void ClearPathBatch() { path_.clear(); }
  void ShowContourBatch(bool show) { showContour_ = show; }
  void ShowOverlayBatch(bool show) { showOverlay_ = show; }
  const sre::MeshBatch& BatchOf(Batch batch) const;

  // Frame.
  void Render(sre::RenderPass& renderPass);
  void SetRenderPass(sre::RenderPass* pass) { renderPass_ = pass; }
  void SetRendering(bool rendering) { rendering_ = rendering; }
  bool IsRendering() const { return rendering_; }
  // Takes the core's window, then restarts the core's plot device.
  void InitWindowFromCore();

  CanvasCoordinates& Window() { return *window_; }

 private:
  void Begin(bool& active, int level) {
    active = true;
    pen_.level = level;
  }

  Pen pen_;
  RGB_Color background_;
  RGB_Color defaultPen_;
  bool backgroundChanged_ = true;
  bool showContour_ = true;
  bool showOverlay_ = true;
  bool contourActive_ = false;
  bool overlayActive_ = false;
  bool pathActive_ = false;
  double pixelSize_ = 0.0;
  float displayScale_ = 1.0f;
  float currentX_ = 0.0f, currentY_ = 0.0f, currentDepth_ = 0.0f;
  bool measuring_ = false, measured_ = false;
  double box_[4] = {0.0, 0.0, 0.0, 0.0};
  sre::RenderPass* renderPass_ = nullptr;
  bool rendering_ = false;
  sre::MeshBatch main_, contour_, overlay_, path_;
  CanvasCoordinates* window_;
};

// Shapes on the global canvas with its current pen (points in world units;
// n is a size in pixels, h = PixelSize x n x 0.5 the half-size).
void DrawLine(double ax, double ay, double bx, double by);
void DrawCircle(double cx, double cy, double radius, int segments);
void DrawWorldCircle(double cx, double cy, double radius);
void DrawCircle6(double cx, double cy);
void DrawSquare(double cx, double cy, double half);
void DrawCircleMarker(double cx, double cy, int n);
void DrawFilledCircleMarker(double cx, double cy, int n);
void DrawSquareMarker(double cx, double cy, int n);
void DrawFilledSquareMarker(double cx, double cy, int n);
void DrawStarMarker(double cx, double cy, int n);
void DrawXMarker(double cx, double cy, int n);
void DrawTriangleMarker(double cx, double cy, int n);
void DrawPlusMarker(double cx, double cy, int n);
// The core's marker by its character: "O"/"o" a 5-pixel circle whatever
// n; "#" square, "*" and "x" star, "+" plus, "Q" filled square, "T"
// triangle of n pixels; any other character nothing.
void DrawCoreMarker(double x, double y, int n, char marker);
// n screen pixels in world units.
double PixelsToWorld(double n);

}  // namespace aem

extern aem::GraphicsWindow* graphics_window;
