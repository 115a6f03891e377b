// The view's bookkeeping object: the defaults that new varels, doublets and
// curvilinear elements receive, one "changed" flag per element category
// (the families that must be sent to the core again), and the layer
// queries through which elements ask the core where the user works.
//
// Categories: 1 bounding polygon (no flag), 2 polygon, 3 well, 4 varel,
// 5 aquitard, 6 curvilinear, 7 doublet, 8 aquifer, 9 density, 10 well-area
// element.  A set flag also means the plotted results are out of date.
#pragma once

#include <cstdint>

namespace aem {

class Values_c {
 public:
  virtual ~Values_c() = default;

  // Marks the flags that a change of category `code` affects (a polygon
  // re-sends every family bound to polygons, an aquitard the varels and
  // well-area elements, an aquifer the doublets).  Nothing for code 0,
  // codes outside 2-10, or while the console runs the core (elements that
  // the core's own commands change are not sent back to it); while the
  // core only waits for a typed line, the user's changes are marked.
  void SetModified(int code);
  // Clears the flag of category 2-10; any other code does nothing.
  void ClearModified(int code);
  bool AnyModified() const;
  bool IsModified(int code) const { return code >= 2 && code <= 10 && changed[code] != 0; }

  int CurrentLayer() const;
  int CurrentTopFlag() const;
  int LayerCount() const;
  // The layer boundary the user works on (0: none), from the core's layer
  // and position.
  int CurrentInterface() const;

  double givenVaStrength = 0.001;
  double resistanceVaThickness = 5.0;
  double resistanceVaResistance = 1000.0;
  double resistanceVaHead = 20.0;
  double leakyVaResistance = 1000.0;
  double leakyVaPorosity = 0.3;
  int32_t changed[11] = {};  // indices 2..10
  int32_t doubletOrder = 6;
  double doubletOverspecification = 4.0;
  int32_t curviDegreesOfFreedom = 6;
  double curviOverspecification = 4.0;
  bool curviToolActive = false;
};

int MaxLayerCount();
// Boundary index of layer `layer` (from 1) at its top (topFlag 1) or bottom:
// 0 for layer <= 0; top of L gives L - 1; bottom of L gives L, except 0 when
// L is the maximum number of layers.  Boundary i lies between layers i and
// i + 1; 0 means no boundary.
int InterfaceIndex(int topFlag, int layer);
inline bool InterfaceIsTop(int interface, int layer) { return interface < layer; }

}  // namespace aem
