/*
 * Keeps the open dialogs in a last-in, first-out list shared by the functions here, along with the
 * one record of centring flags that callers change through a reference.
 */
#include "gui/model/PropertyWindows.h"

#include <algorithm>

#include "gui/model/Element.h"

namespace aem {

namespace {

// The stack of open property windows: the last entry is the top.
std::vector<AEMObject_c*> g_stack;

std::vector<AEMObject_c*>* Stack() { return &g_stack; }

ElementDialogPlacement g_placement;

}  // namespace

ElementDialogPlacement& DialogPlacement() { return g_placement; }

void PushPropertyWindow(AEMObject_c* element) {
  if (element == nullptr) return;
  element->windowOpen = 1;
  element->justOpened = 1;
  PushOpenedPropertyWindow(element);
}

void PushOpenedPropertyWindow(AEMObject_c* object) {
  if (std::vector<AEMObject_c*>* stack = Stack(); stack != nullptr && object != nullptr) stack->push_back(object);
}

void DrawTopPropertyWindow() {
  std::vector<AEMObject_c*>* stack = Stack();
  if (stack == nullptr || stack->empty()) return;
  // At most one entry leaves per call, so a dialog uncovered by a closing one is drawn from the
  // next call on. The top is looked up again afterwards because this call can change the stack.
  stack->back()->ShowPropertyWindow();
  // The dialog may have pushed another object, or destroyed its own (which
  // then left the stack).
  if (!stack->empty() && stack->back()->windowOpen == 0) stack->pop_back();
}

void ForgetPropertyWindow(const AEMObject_c* object) {
  std::vector<AEMObject_c*>* stack = Stack();
  if (stack == nullptr) return;
  // Pushing does not check for duplicates, so an object can be on the stack twice; this takes out
  // each copy and keeps the order of the rest.
  stack->erase(std::remove(stack->begin(), stack->end(), object), stack->end());
}

void ResetElementDialogPlacement() {
  g_placement.aquiferSettings = g_placement.aquiferInhomogeneity = g_placement.polygon = true;
  g_placement.well = g_placement.wellSecond = true;
  g_placement.stringData = g_placement.stringDataSecond = g_placement.string = true;
}

int PropertyWindowCount() { return static_cast<int>(g_stack.size()); }
AEMObject_c* TopPropertyWindow() { return g_stack.empty() ? nullptr : g_stack.back(); }

}  // namespace aem
