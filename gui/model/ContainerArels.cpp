// The area elements in the container: the varels of the resistance, leaky,
// given and multi-resistance lists whose polygon is an area-element polygon
// (key "AREL", four nodes).  The core keeps them apart from its varels; the
// front end holds both in the same lists and picks the area elements out
// for the core's AREL module and for the model file's "arel" blocks.
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/TavroView.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/Varel.h"

namespace aem {

namespace {

int ArelsIn(const FixedList<ML_c, kVarelListSize>& list) {
  int count = 0;
  for (int i = 0; i < list.count; ++i)
    if (list.items[i]->IsArel()) ++count;
  return count;
}

}  // namespace

VarelLists* ArrayContainer_c::VarelListsOf(const char* kindName) {
  if (SameKind(kindName, kind::kResistanceVA)) return &resVarels;
  if (SameKind(kindName, kind::kLeakyVA)) return &leakyVarels;
  if (SameKind(kindName, kind::kGivenVA) || SameKind(kindName, kind::kGivenConstVA)) return &givenVarels;
  if (SameKind(kindName, kind::kMResistanceVA)) return &mresVarels;
  if (SameKind(kindName, kind::kPhreaticVA)) return &phreaticVarels;
  return nullptr;
}

bool ArrayContainer_c::IsGivenVarel(const PolyElement_c* element) const {
  for (int i = 0; i < givenVarels.all.count; ++i)
    if (givenVarels.all.items[i] == element) return true;
  return false;
}

void ArrayContainer_c::ArelsFromTavro() {
  struct Kind {
    VarelLists& lists;
    int coreCount;
    bool (ArrayContainer_c::*allocate)(int, int);
    int first = 0, added = 0;
  };
  Kind kinds[] = {{resVarels, core_arel_resis_count(), &ArrayContainer_c::AllocResVarels},
                  {leakyVarels, core_arel_leaky_count(), &ArrayContainer_c::AllocLeakyVarels},
                  {givenVarels, core_arel_given_count(), &ArrayContainer_c::AllocGivenVarels},
                  {mresVarels, core_arel_mres_count(), &ArrayContainer_c::AllocMResVarels}};
  // The varel read-back has rebuilt the lists already: the area elements
  // follow the varels of each list.
  for (Kind& k : kinds) {
    k.first = k.lists.all.count;
    if (k.coreCount <= 0) continue;
    if (!(this->*k.allocate)(k.first, k.first + k.coreCount - 1)) {
      FatalError("Could not Allocate varel.");
      continue;
    }
    k.added = k.coreCount;
  }
  for (Kind& k : kinds) {
    FixedList<ML_c, kVarelListSize>& all = k.lists.all;
    for (int j = 0; j < k.added; ++j) all.items[k.first + j]->ReadArel(j + 1);
    all.count = k.first + k.added;
  }
}

void ArrayContainer_c::ArelsToTavro() {
  core_invalidate_solution();
  core_arel_clear();
  bool any = false;
  for (VarelLists* lists : {&resVarels, &leakyVarels, &givenVarels, &mresVarels})
    for (int i = 0; i < lists->all.count; ++i)
      if (lists->all.items[i]->IsArel()) {
        lists->all.items[i]->Send();
        any = true;
      }
  if (any) core_arel_prepare(1);
}

int ArrayContainer_c::ArelCount() const {
  return ResArelCount() + LeakyArelCount() + GivenArelCount() + MResArelCount();
}
int ArrayContainer_c::ResArelCount() const { return ArelsIn(resVarels.all); }
int ArrayContainer_c::LeakyArelCount() const { return ArelsIn(leakyVarels.all); }
int ArrayContainer_c::GivenArelCount() const { return ArelsIn(givenVarels.all); }
int ArrayContainer_c::MResArelCount() const { return ArelsIn(mresVarels.all); }
int ArrayContainer_c::SelectedResArelCount() const { return ArelsIn(resVarels.selected); }
int ArrayContainer_c::SelectedLeakyArelCount() const { return ArelsIn(leakyVarels.selected); }
int ArrayContainer_c::SelectedGivenArelCount() const { return ArelsIn(givenVarels.selected); }
int ArrayContainer_c::SelectedMResArelCount() const { return ArelsIn(mresVarels.selected); }

namespace {

// An "arel" block of the list's area elements (or selected ones) in the
// layer and position; nothing when none lies there.
void WriteArels(ArrayContainer_c& container, FILE* out, const VarelLists& lists, int layer, int topFlag,
                bool selectedOnly) {
  const FixedList<ML_c, kVarelListSize>& list = selectedOnly ? lists.selected : lists.all;
  std::vector<ML_c*> collected;
  bool any = false;
  for (int i = 0; i < list.count; ++i) {
    ML_c* element = list.items[i];
    if (!element->IsArel()) continue;
    collected.push_back(element);
    if (element->GetLayer() == layer && element->TopFlag() == topFlag) any = true;
  }
  if (!any) return;
  std::fprintf(out, "arel\n");
  container.WriteArelMembers(out, layer, topFlag, collected.data(), static_cast<int>(collected.size()));
  std::fprintf(out, "  return\n");
}

}  // namespace

void ArrayContainer_c::WriteArelMembers(FILE* out, int layer, int topFlag, ML_c* const* elements, int count) {
  const ML_c* first = nullptr;
  for (int i = 0; i < count && first == nullptr; ++i)
    if (elements[i]->GetLayer() == layer && elements[i]->TopFlag() == topFlag) first = elements[i];
  if (first == nullptr) return;
  std::fprintf(out, "  layer %d\n", layer);
  if (const char* position = first->PositionKeyword(topFlag); position[0] != '\0') std::fprintf(out, "  %s\n", position);
  // Every area element stands on its own, after the keyword of the block's
  // first element.
  const char* keyword = first->Keyword();
  for (int i = 0; i < count; ++i) {
    if (elements[i]->GetLayer() != layer || elements[i]->TopFlag() != topFlag) continue;
    if (keyword[0] != '\0') std::fprintf(out, "  %s\n", keyword);
    elements[i]->WriteInput(out);
  }
}

void ArrayContainer_c::WriteArelBlocks(FILE* out, int layer, bool selectedOnly) {
  WriteArels(*this, out, resVarels, layer, 1, selectedOnly);
  WriteArels(*this, out, resVarels, layer, 0, selectedOnly);
  WriteArels(*this, out, leakyVarels, layer, 0, selectedOnly);
  WriteArels(*this, out, givenVarels, layer, 1, selectedOnly);
  WriteArels(*this, out, givenVarels, layer, 0, selectedOnly);
  WriteArels(*this, out, mresVarels, layer, 1, selectedOnly);
  WriteArels(*this, out, mresVarels, layer, 0, selectedOnly);
}

}  // namespace aem
