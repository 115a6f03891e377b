// What the container does alike with its growable lists of elements
// (doublets, global aquifers, inhomogeneities, density points): counting,
// selecting, deleting, drawing, sending, reading back and writing a
// layer's block.  The lists own their elements.
#pragma once

#include <cstdio>
#include <new>

#include "gui/TavroView.h"
#include "gui/model/Element.h"
#include "gui/model/InfArray.h"

namespace aem {

// A new element appended to the list; null when memory ran out (reported
// through the fatal stop).
template <class T>
T* NewIn(InfArray<T*>& list) {
  T* element = new (std::nothrow) T;
  if (element == nullptr) {
    FatalError(kNoMemoryText);
    return nullptr;
  }
  if (!list.Append(element)) {
    delete element;
    return nullptr;
  }
  return element;
}

template <class T>
int SelectedIn(const InfArray<T*>& list) {
  int count = 0;
  for (int i = 0; i < list.Used(); ++i)
    if (list.At(i)->IsSelected()) ++count;
  return count;
}

template <class T>
void UnselectIn(InfArray<T*>& list) {
  for (int i = 0; i < list.Used(); ++i)
    if (list[i]->IsSelected()) list[i]->ToggleSelected();
}

// Takes the element out (later ones move down) and deletes it; nothing
// when the list does not hold it.
template <class T>
void DeleteFrom(InfArray<T*>& list, T* element) {
  if (list.Remove(element)) delete element;
}

// From the last to the first, every selected element.
template <class T>
void DeleteSelectedFrom(InfArray<T*>& list) {
  for (int i = list.Used() - 1; i >= 0; --i)
    if (list[i]->IsSelected()) DeleteFrom(list, list[i]);
}

// The elements of the current layer in their state colour.
template <class T>
void DrawLayerIn(InfArray<T*>& list) {
  const int layer = ModelValues().CurrentLayer();
  for (int i = 0; i < list.Used(); ++i)
    if (list[i]->GetLayer() == layer) list[i]->DrawInStateColor();
}

// The selected elements, any layer, with the pen the caller set.
template <class T>
void DrawSelectedIn(InfArray<T*>& list) {
  for (int i = 0; i < list.Used(); ++i)
    if (list[i]->IsSelected()) list[i]->Draw();
}

// From the last to the first, every element that is not under edit.
template <class T>
void SendFrom(InfArray<T*>& list) {
  for (int i = list.Used() - 1; i >= 0; --i)
    if (ElementIsEditing(list[i]) == 0) list[i]->Send();
}

// The core's n elements into the list: element i reads the core's number
// i + 1 (created when the list is shorter), those beyond n are deleted.
// False (after the "Error" box) when an element could not be created.
template <class T>
bool ReadBackInto(InfArray<T*>& list, int n) {
  for (int i = 0; i < n; ++i) {
    if (i >= list.Used() && NewIn(list) == nullptr) {
      ShowError("No computer memory available.");
      return false;
    }
    list[i]->ReadFromCore(i + 1);
  }
  for (int i = list.Used() - 1; i >= n && i >= 0; --i) DeleteFrom(list, list[i]);
  return true;
}

// A block of the chosen elements of the layer: `keyword`, the layer line,
// `head` (more lines of the header, may be empty), the elements' lines and
// "  return"; nothing when none is chosen.
template <class T, class Chosen>
void WriteLayerBlock(FILE* out, const char* keyword, const char* head, int layer, InfArray<T*>& list, Chosen chosen) {
  bool any = false;
  for (int i = 0; i < list.Used() && !any; ++i) any = list[i]->GetLayer() == layer && chosen(list[i]);
  if (!any) return;
  std::fprintf(out, "%s\n  layer %d\n%s", keyword, layer, head);
  for (int i = 0; i < list.Used(); ++i)
    if (list[i]->GetLayer() == layer && chosen(list[i])) list[i]->WriteInput(out);
  std::fprintf(out, "  return\n");
}

}  // namespace aem
