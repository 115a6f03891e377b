#include "gui/Values.h"

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/CommandConsole.h"
#include "gui/TavroView.h"
#include "gui/model/ArrayContainer.h"

namespace aem {

namespace {

// Flags set by a change of each category (index = code).
struct FanOut {
  int count;
  int codes[6];
};

constexpr FanOut kFanOut[11] = {
    {0, {}},                  {0, {}},       {6, {2, 4, 5, 7, 8, 10}}, {2, {3, 10}}, {1, {4}},  {3, {5, 4, 10}},
    {1, {6}},                 {1, {7}},      {2, {8, 7}},              {1, {9}},     {1, {10}}};

}  // namespace

void Values_c::SetModified(int code) {
  if (code < 2 || code > 10) return;
  // While the core waits for a typed line, a change is the user's (made
  // with a tool or a dialog), unless it is the read-back of what a command
  // changed.
  if (main_view != nullptr && main_view->Console().CoreRunning() &&
      !(main_view->Console().WaitingForLine() && (model_container == nullptr || !model_container->InTransfer())))
    return;
  const FanOut& f = kFanOut[code];
  for (int i = 0; i < f.count; ++i) changed[f.codes[i]] = 1;
}

void Values_c::ClearModified(int code) {
  if (code >= 2 && code <= 10) changed[code] = 0;
}

bool Values_c::AnyModified() const {
  for (int code = 2; code <= 10; ++code)
    if (changed[code] != 0) return true;
  return false;
}

int Values_c::CurrentLayer() const { return core_current_layer(); }
int Values_c::CurrentTopFlag() const { return core_leakage_boundary(); }
int Values_c::LayerCount() const { return core_layer_count(); }
int Values_c::CurrentInterface() const { return InterfaceIndex(CurrentTopFlag(), CurrentLayer()); }

int MaxLayerCount() { return core_max_layers(); }

int InterfaceIndex(int topFlag, int layer) {
  if (layer <= 0) return 0;
  if (topFlag != 0) return layer - 1;
  return layer == MaxLayerCount() ? 0 : layer;
}

}  // namespace aem
