// The console program's canvas: it keeps what the core draws, so that a run
// without a window can still be inspected (tests read it).
//
// Lines land in the first open batch (contour, overlay, path); a line drawn
// while no batch is open is dropped, as on the desktop outside a frame.
#pragma once

#include <array>
#include <string>
#include <vector>

struct CanvasLine {
  float x1, y1, x2, y2;
  int colour;
  int level;
};

struct CanvasMarker {
  double x, y;
  int pixels;
  char marker;
};

struct CanvasCircle {
  float x, y, radius;
};

struct Canvas {
  std::array<std::vector<CanvasLine>, 3> batches;
  std::array<bool, 3> open{false, false, false};
  std::array<bool, 3> shown{true, true, true};
  std::vector<CanvasMarker> markers;
  std::vector<CanvasCircle> circles;
  int pen_level = 2;
  int pen_colour = 0;
  float current_x = 0, current_y = 0;
  int setting = 1;
  bool has_window = false;
  float window[4] = {0, 0, 1, 1};
  bool saved[3] = {false, false, false};
  float saved_window[3][4] = {};
  // A nominal canvas width in pixels, for the pick tolerance.
  static constexpr float kPixels = 1000.0f;
};

Canvas& console_canvas();

// The lines the core wrote into the model file (gui_write_model_line),
// kept so that a run without a window can still be inspected.
std::vector<std::string>& console_model_lines();
