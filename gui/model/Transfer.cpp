// The transfer of the model between the front end's elements and the
// core's module stores.
//
// ToTavro sends every family whose category the user's changes marked in
// Values_c; FromTavro reads back every family whose core module carries a
// layer mark (a core command worked on it), then clears those marks and
// the categories they cover, so that the next frame does not send back
// what was just read.  Each is a fixed sequence of the families' own steps
// and is never entered a second time while it runs (a core refresh that a
// family step triggers returns at once).
#include <cstdio>

#include "bridge/core_calls.h"
#include "bridge/core_calls_curvi.h"
#include "bridge/core_entry.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"

namespace aem {

namespace {

// Categories beyond the element families: the aquifer module and the
// contour plot (nothing is kept for them).
constexpr int kCategoryAquiferModule = 12;
constexpr int kCategoryContourPlot = 13;

// Sets the flag for the length of a scope.
class TransferGuard {
 public:
  explicit TransferGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~TransferGuard() { flag_ = false; }
  TransferGuard(const TransferGuard&) = delete;
  TransferGuard& operator=(const TransferGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void ArrayContainer_c::ToTavro() {
  if (inTransfer) return;
  ++toCount;
  TransferGuard guard(inTransfer);
  std::printf("# T%d arrays->ToTAVRO()\n", toCount);
  std::fflush(stdout);
  if (main_view != nullptr && main_view->Console().TraceActive()) main_view->Console().LeaveTrace();
  PolygonsToTavro();
  WellsToTavro();
  AquitardsToTavro();
  WarelsToTavro();
  CheckVarelAquitardDefaults(1);
  VarelsToTavro();
  CheckCurviLimits(1);
  SendCurviToCore();
  InfAquifersToTavro();
  PolyAquifersToTavro();
  CheckManualDoublets(1);
  DoubletsToTavro();
  DensityToTavro();
  SettleRefusals();
  // Every edit noted before this transfer went to the core with it.
  previousValues.clear();
}

void ArrayContainer_c::FromTavro(bool coreAtPrompt) {
  if (inTransfer) return;
  ++fromCount;
  TransferGuard guard(inTransfer);
  std::printf("# F%d arrays->FromTAVRO()\n", fromCount);
  std::fflush(stdout);
  PolygonsFromTavro();
  WellsFromTavro();
  AquitardsFromTavro();
  WarelsFromTavro();
  VarelsFromTavro();
  StringsFromTavro();
  InfAquifersFromTavro();
  PolyAquifersFromTavro();
  DoubletsFromTavro();
  DensityFromTavro();
  RebuildLayerLists();

  // Each test reads the marks afresh: a reset of one mark may answer the
  // next test.
  Values_c& values = ModelValues();
  if (core_varel_layer() != 0 || core_atard_layer() != 0 || core_polygon_geometry_layer() != 0) {
    core_varel_layer_set(0);
    values.ClearModified(kCategoryVarel);
  }
  if (core_warel_layer() != 0 || core_atard_layer() != 0 || core_polygon_geometry_layer() != 0 ||
      core_well_changed() != 0) {
    core_warel_layer_set(0);
    values.ClearModified(kCategoryWarel);
  }
  if (core_atard_layer() != 0 || core_polygon_geometry_layer() != 0) {
    core_set_atard_layer(0);
    values.ClearModified(kCategoryAquitard);
  }
  if (core_aquifer_data_layer() != 0 || core_doublet_changed() != 0) {
    core_doublet_changed_set(0);
    values.ClearModified(kCategoryDoublet);
  }
  // The AQUIFER module's layer is its change mark and also the layer its
  // next lines work in: while the core waits inside a module it is left as
  // it is (set to 0, the module's next PERM would go to layer 0), and the
  // first read-back after the core returned clears it.
  if (core_aquifer_data_layer() != 0 || core_polygon_geometry_layer() != 0 ||
      (!coreAtPrompt && core_aquifer_layer() != 0)) {
    core_set_aquifer_data_layer(0);
    if (!coreAtPrompt) core_set_aquifer_layer(0);
    values.ClearModified(kCategoryAquifer);
  }
  if (core_polygon_geometry_layer() != 0) {
    core_bn_set_layer(0);
    values.ClearModified(kCategoryPolygon);
  }
  if (core_well_changed() != 0) {
    core_well_changed_set(0);
    values.ClearModified(kCategoryWell);
  }
  if (core_vden_layer() != 0) {
    core_vden_set_layer(0);
    values.ClearModified(kCategoryDensity);
  }
  if (core_string_changed() != 0 || core_curvi_changed() != 0) {
    core_string_changed_set(0);
    core_curvi_changed_set(0);
    values.ClearModified(kCategoryCurvi);
  }
  if (!coreAtPrompt && core_aquifer_layer() != 0) {
    core_set_aquifer_layer(0);
    values.ClearModified(kCategoryAquiferModule);
  }
  if (core_grid_changed() != 0) {
    // A grid the core made (a typed GRID too) is contoured by the view's
    // next render.
    if (main_view != nullptr) main_view->NoteNewGrid();
    core_plot_cleared_set(false);
    values.ClearModified(kCategoryContourPlot);
  }
}

int ArrayContainer_c::CoreChangedModel(bool coreAtPrompt) {
  return core_varel_layer() != 0 || core_atard_layer() != 0 || core_polygon_geometry_layer() != 0 ||
                 core_aquifer_data_layer() != 0 || core_doublet_changed() != 0 ||
                 (!coreAtPrompt && core_aquifer_layer() != 0) ||
                 core_well_changed() != 0 || core_vden_layer() != 0 || core_warel_layer() != 0 ||
                 core_string_changed() != 0 || core_curvi_changed() != 0 || core_grid_changed() != 0
             ? 1
             : 0;
}

}  // namespace aem
