// The density table: the density points, the per-layer lists and
// parameters of the density function and the switches of the VDEN module.
// One table for the process, read by the files of core/density; the rest of
// the core reaches it through the routines of density.h.
//
// Points are numbered 1..count in the order they were stored; a layer list
// holds the numbers of its points in order of entry.  Arrays are 0-based:
// point n sits at index n - 1, layer L at index L - 1.
//
// The field functions read the table from several threads at once; only
// the command modules (one thread) write it, never during a field
// evaluation.
#pragma once

#include <cstdint>

#include "framework/capacities.h"

inline constexpr int kVdenMaxPoints = 1000;
inline constexpr int kVdenLayers = kModelMaxLayers;
// The floor of the horizontal part of the kernel argument: it keeps the
// kernel and its integrals finite on the vertical of a density point.
inline constexpr double kVdenKernelFloor = 1.0e-5;

// The Newton tolerance and iteration limit of the streamline jump a
// session starts with.
inline constexpr double kVdenAccuracyStart = 0.005;
inline constexpr int kVdenIterationsStart = 20;

struct VdenTable {
  int count = 0;
  double x[kVdenMaxPoints] = {};
  double y[kVdenMaxPoints] = {};
  double z[kVdenMaxPoints] = {};
  double density[kVdenMaxPoints] = {};   // measured density
  double relative[kVdenMaxPoints] = {};  // (density - rho0)/rho0 when stored
  bool off[kVdenMaxPoints] = {};         // switched off: kept, takes no part
  double coef[kVdenMaxPoints] = {};      // coefficient in the layer's function

  int layer_count[kVdenLayers] = {};
  int32_t layer_list[kVdenLayers][kVdenMaxPoints] = {};
  bool layer_active[kVdenLayers] = {};  // variable density on in the layer
  double hscale[kVdenLayers] = {};      // s as entered, -1 while not set
  double hscale_sq[kVdenLayers] = {};   // hs = s^2, 1 while not set
  double delta[kVdenLayers] = {};       // R as entered, -1 while not set
  double delta_sq[kVdenLayers] = {};    // delta = R^2, 1 while not set
  double constant[kVdenLayers] = {};    // nu0
  double ref_density[kVdenLayers] = {}; // rho0
  bool needs_fit[kVdenLayers] = {};

  bool kernel_linear = true;  // LINE (true) or CUBI kernel, all layers
  double tolerance = -1.0e-4;  // duplicate distance; negative: times the window diagonal
  double accuracy = kVdenAccuracyStart;       // Newton tolerance of the streamline jump
  int max_iterations = kVdenIterationsStart;  // Newton iteration limit of the streamline jump
  bool farfield = false;
  bool suspend = false;
  bool convection_plot = false;
  int layer_cell = -1;  // non-zero: the density points changed (front end)
};

VdenTable& vden_table();

// The kernel parameters of layer L (1..6), gathered once per evaluation.
struct VdenLayerKernel {
  double hs;     // factor of horizontal squared distances
  double dsq;    // delta: additive constant (LINE), squared cubic radius (CUBI)
  double R;      // cubic radius
  bool linear;
  // CUBI with a positive radius: the kernel has a cubic zone.
  bool cubic() const { return !linear && R > 0.0; }
};
VdenLayerKernel vden_layer_kernel(int layer);

// Visits the points of layer L's list that are not switched off, in list
// order, with their 0-based index.
template <typename Visit>
void vden_for_active(int layer, Visit visit) {
  const VdenTable& t = vden_table();
  const int l = layer - 1;
  for (int k = 0; k < t.layer_count[l]; ++k) {
    const int i = t.layer_list[l][k] - 1;
    if (!t.off[i]) visit(i);
  }
}
