// The container's varels: per kind the lists of all varels, of the current
// layer and of the selected ones; the limits checked before a varel is
// added; the transfer to the core's varel tables and back (the area
// elements among them go through ContainerArels.cpp); the check of the
// aquitard data they take; selection, deletion, drawing and the "varel"
// blocks of the model file.
//
// The lists of the five kinds together hold at most 4001 varels.  Entries
// at and beyond a list's count are null: a removal shifts the later
// entries down, and a read-back deletes what it no longer needs.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Polygon.h"
#include "gui/model/Varel.h"

namespace aem {

namespace {

// The kinds whose contours the core registers, in the order of the
// transfer: the constant given varels first.
const char* const kSentVarelKinds[] = {kind::kGivenConstVA, kind::kResistanceVA, kind::kLeakyVA, kind::kGivenVA,
                                       kind::kMResistanceVA};

constexpr const char* kVarelsExceeded = "The maximum number of varels has been exceeded.";

int Refuse(const char* format, int limit) {
  char text[200];
  std::snprintf(text, sizeof text, format, limit);
  ShowError(text);
  return 0;
}

// New varels of the kind in the slots first .. last of its list (beyond its
// count); false, after the "Error" box when `report`, when the five lists
// could not take them, or when one could not be made.
template <class T>
bool AllocInto(VarelLists& lists, int othersCount, int first, int last, bool report) {
  if (last < first) return true;
  if (first < lists.all.count || othersCount + last > kVarelListSize - 1) {
    if (report) ShowError(kVarelsExceeded);
    return false;
  }
  for (int slot = first; slot <= last; ++slot) {
    T* varel = new (std::nothrow) T;
    if (varel == nullptr) {
      FatalError(kNoMemoryText);
      return false;
    }
    // A slot beyond the count holds at most an object of its own that no
    // list counts.
    delete lists.all.items[slot];
    lists.all.items[slot] = varel;
  }
  return true;
}

}  // namespace

int ArrayContainer_c::VarelCount() const {
  int count = 0;
  for (const VarelLists* lists : varelLists) count += lists->all.count;
  return count;
}

// ---------------------------------------------------------------------------
// Limits

int ArrayContainer_c::CheckGivenVarelLimits(Polygon_c* polygon, int adding) {
  const int add = adding != 0 ? 1 : 0;
  if (VarelCount() + add > kVarelListSize) return Refuse("The maximum number of varels is %d.", kVarelListSize);
  int contours = 0, perContour = 0, perVarel = 0;
  CountPolygonZones("ML", contours, perContour, perVarel);
  const int contourMax = core_max_varel_polygons();
  const Values_c& values = ModelValues();
  if (polygon != nullptr) {
    if (polygon->LacksPointMember(kind::kGivenVA, values.CurrentLayer(), values.CurrentTopFlag()) &&
        contours + add > contourMax)
      return Refuse("The maximum number of given varels is %d.", contourMax);
  } else if (contours + add > contourMax) {
    return Refuse("The maximum number given varel polygons is %d.", contourMax);
  }
  const int nodeMax = core_max_varel_polygon_nodes();
  if (polygon != nullptr && polygon->NodeCount() > nodeMax)
    return Refuse("The maximum number of nodes for polygons associated with varels is %d.", nodeMax);
  return 1;
}

int ArrayContainer_c::CheckVarelLimits(const char* kindName, Polygon_c* polygon, int adding) {
  const int add = adding != 0 ? 1 : 0;
  const int arelMax = core_max_arels();
  const int arels = ArelCount();
  if (polygon != nullptr && polygon->IsArel() && add != 0) {
    if (arels + 1 > arelMax) return Refuse("The maximum number of ARELs is %d", arelMax);
    return CheckVarelLimits(kindName, nullptr, 0);
  }
  if (arels > arelMax) return Refuse("The maximum number of ARELs is %d", arelMax);
  const bool given = SameKind(kindName, kind::kGivenVA) || SameKind(kindName, kind::kGivenConstVA);
  if (given && CheckGivenVarelLimits(polygon, adding) == 0) return 0;
  const int total = VarelCount();
  if (total + add > kVarelListSize) return Refuse("The maximum number of varels is %d.", kVarelListSize);
  int constCount = 0, constNodes = 0, unused = 0;
  CountPolygonZones(kind::kGivenConstVA, constCount, constNodes, unused);
  const int varelMax = core_varel_max_elements();
  if (total - arels - constCount + add > varelMax) return Refuse("The maximum number of varels is %d.", varelMax);
  const int nodes = polygon != nullptr ? polygon->NodeCount() : 0;
  const int nodeMax = core_max_varel_polygon_nodes();
  if (nodes > nodeMax) return Refuse("The maximum number of nodes for polygons associated with varels is %d.", nodeMax);
  int contours = 0, perContour = 0, perVarel = 0;
  CountPolygonZones("ML", contours, perContour, perVarel);
  contours += constCount;
  // A new varel's place: the leaky kind lies on the current boundary.
  const Values_c& values = ModelValues();
  const bool leaky = SameKind(kindName, kind::kLeakyVA);
  const int layer = leaky ? values.CurrentInterface() : values.CurrentLayer();
  const int position = leaky ? 0 : values.CurrentTopFlag();
  const int newNodes = add != 0 ? nodes : 0;
  if (polygon == nullptr || polygon->LacksPointMember(kindName, layer, position)) {
    const int contourMax = core_max_varel_polygons();
    if (contours + add > contourMax)
      return Refuse("The maximum number of polygons that can be associated with varels is %d.", contourMax);
    const int sidesMax = core_max_varel_sides_total();
    if (perContour + newNodes > sidesMax) return Refuse("The maximum total number of varel polygon sides is %d.", sidesMax);
  }
  const int pointSidesMax = core_varel_max_points();
  if (perVarel + newNodes > pointSidesMax) return Refuse("The maximum number of varel sides is %d.", pointSidesMax);
  return 1;
}

int ArrayContainer_c::CheckVarelZones(const char* kindName) { return CheckVarelLimits(kindName, nullptr, 0); }

// ---------------------------------------------------------------------------
// Allocation

bool ArrayContainer_c::AllocResVarels(int first, int last) {
  return AllocInto<MLRes_c>(resVarels, VarelCount() - resVarels.all.count, first, last, true);
}
bool ArrayContainer_c::AllocLeakyVarels(int first, int last) {
  return AllocInto<MLLeaky_c>(leakyVarels, VarelCount() - leakyVarels.all.count, first, last, false);
}
bool ArrayContainer_c::AllocGivenVarels(int first, int last) {
  return AllocInto<MLGiven_c>(givenVarels, VarelCount() - givenVarels.all.count, first, last, false);
}
bool ArrayContainer_c::AllocMResVarels(int first, int last) {
  return AllocInto<MLMRes_c>(mresVarels, VarelCount() - mresVarels.all.count, first, last, true);
}

// ---------------------------------------------------------------------------
// Transfer

void ArrayContainer_c::VarelsToTavro() {
  Values_c& values = ModelValues();
  if (!values.IsModified(kCategoryVarel)) return;
  // The varels whose aquitard data are missing are put under edit and stay
  // out of the transfer.
  CheckVarelAquitardDefaults(1);
  core_invalidate_solution();
  // The core's reset keeps the contours whose strengths parameter-estimation
  // points fix, which the desktop's varels have no room for (its varels on
  // them are the core's and are not sent), and the storage contours, which
  // the desktop holds nothing of: the varels sent take their numbers around
  // them.  Of those contours' varels it keeps the ones the
  // desktop still holds (a deleted one goes, in the core too), named by
  // their ranks while the desktop's ranks are the core's.
  std::vector<ML_c*> estimated;
  for (VarelLists* lists : varelLists)
    for (int i = 0; i < lists->all.count; ++i)
      if (lists->all.items[i]->estimated > 0) estimated.push_back(lists->all.items[i]);
  std::sort(estimated.begin(), estimated.end(),
            [](const ML_c* a, const ML_c* b) { return a->estimated < b->estimated; });
  const bool ranksKnown = estimationVarelsKnown >= 0 && core_varel_estimation_varel_count() == estimationVarelsKnown;
  if (ranksKnown) {
    std::vector<int> ranks;
    for (const ML_c* varel : estimated) ranks.push_back(varel->estimated);
    core_varel_keep_estimation(ranks);
  }
  core_varel_reset();
  // The ones kept are ranked 1, 2, ... in the same order.
  if (ranksKnown)
    for (std::size_t i = 0; i < estimated.size(); ++i) estimated[i]->estimated = static_cast<int32_t>(i) + 1;
  estimationVarelsKnown = ranksKnown ? static_cast<int32_t>(estimated.size()) : -1;
  const bool kept = core_varel_resistance_count() + core_varel_leaky_count() + core_varel_estimation_point_count() +
                        core_varel_storage_series_count() >
                    0;
  bool sent = false;
  ForEachOrdinaryPolygon([&sent](Polygon_c* polygon, int number) {
    for (const char* kindName : kSentVarelKinds) {
      polygon->NumberMembers(kindName, number);
      if (polygon->SendMembers(kindName)) sent = true;
    }
  });
  if (sent || kept) {
    // The set-up works in the core's work array, which holds the grid: the
    // grid is read back from its default file afterwards.
    core_varel_prepare();
    core_load_defaults();
  }
  ArelsToTavro();
  core_varel_layer_set(0);
  values.ClearModified(kCategoryVarel);
}

void ArrayContainer_c::VarelsFromTavro() {
  if (core_varel_layer() == 0 && core_polygon_geometry_layer() == 0 && core_atard_layer() == 0) return;
  struct Kind {
    VarelLists& lists;
    int count;
    bool (ArrayContainer_c::*allocate)(int, int);
    bool reportExceeded;
  };
  Kind kinds[] = {
      {resVarels, std::max(core_varel_resistance_count(), 0), &ArrayContainer_c::AllocResVarels, true},
      {leakyVarels, std::max(core_varel_leaky_count(), 0), &ArrayContainer_c::AllocLeakyVarels, false},
      {givenVarels, std::max(core_varel_given_count(), 0) + std::max(core_varel_storage_count(), 0),
       &ArrayContainer_c::AllocGivenVarels, false},
      {mresVarels, std::max(core_varel_mres_count(), 0), &ArrayContainer_c::AllocMResVarels, true},
  };
  for (Kind& k : kinds) {
    const int others = VarelCount() - k.lists.all.count;
    if (others + k.count - 1 >= kVarelListSize) {
      if (k.reportExceeded) ShowError(kVarelsExceeded);
      FatalError("Could not Allocate varel.");
      return;
    }
    if (!(this->*k.allocate)(k.lists.all.count, k.count - 1)) return;
  }
  varelCounter = 0;
  for (const Kind& k : kinds) varelCounter += k.count;
  // The area-element polygons whose elements the read-back replaces: those
  // left without members afterwards go with them.
  std::vector<Polygon_c*> arelPolygons;
  for (int i = 0; i < polygons.count; ++i)
    if (polygons.items[i]->IsArel() && polygons.items[i]->members.Used() > 0) arelPolygons.push_back(polygons.items[i]);
  for (Kind& k : kinds) {
    VarelLists& lists = k.lists;
    while (lists.selected.count > 0) {
      lists.selected.items[0]->ToggleSelected();
      lists.selected.Remove(lists.selected.items[0]);
    }
    for (int i = 0; i < k.count; ++i) lists.all.items[i]->ReadFromCore(i + 1);
    // The slots read now count; those beyond lose their varels.
    const int old = lists.all.count;
    lists.all.count = std::max(old, k.count);
    while (lists.all.count > k.count) DeleteVarel(lists, lists.all.items[lists.all.count - 1]);
  }
  estimationVarelsKnown = core_varel_estimation_varel_count();
  ArelsFromTavro();
  for (Polygon_c* polygon : arelPolygons)
    if (polygons.Contains(polygon) && polygon->members.Used() == 0) DeletePolygon(polygon);
  CheckVarelAquitardDefaults(1);
}

int ArrayContainer_c::CheckVarelAquitardDefaults(int report) {
  int count = 0;
  for (VarelLists* lists : {&resVarels, &leakyVarels, &mresVarels}) {
    for (int i = lists->all.count - 1; i >= 0; --i) {
      ML_c* varel = lists->all.items[i];
      if (varel->CheckAquitardData(0) == 0) {
        // Held under edit (drawn highlighted, not sent) until the data
        // exist; a varel under edit already stays as it is.
        if (!IsEditing(varel)) {
          BeginEdit(varel);
          varel->heldByCheck = 1;
        }
        ++count;
      } else if (varel->heldByCheck != 0) {
        // Only what the check put under edit comes off: an open dialog or
        // a drag keeps its varel.
        EndEdit(varel);
        varel->heldByCheck = 0;
      }
    }
  }
  if (report != 0 && count > 0) Refuse("The aquitard defaults for %d VARELs are wrong - please check your model", count);
  return count;
}

// ---------------------------------------------------------------------------
// Selection, deletion, drawing

bool ArrayContainer_c::ToggleVarelAt(VarelLists& lists, WorldPoint p, double tolerance) {
  return lists.ToggleHitAt(p.real(), p.imag(), tolerance);
}

void ArrayContainer_c::DeleteVarel(VarelLists& lists, ML_c* varel) {
  if (!lists.all.Contains(varel)) return;
  lists.Forget(varel);
  delete varel;
}

void ArrayContainer_c::DeleteSelectedVarels() {
  for (VarelLists* lists : varelLists)
    while (lists->selected.count > 0) {
      ML_c* varel = lists->selected.items[0];
      if (lists->all.Contains(varel))
        DeleteVarel(*lists, varel);
      else
        lists->selected.Remove(varel);
    }
}

void ArrayContainer_c::DrawVarels() {
  if (graphics_window == nullptr) return;
  GraphicsWindow& canvas = *graphics_window;
  const int scheme = canvas.ColorScheme();
  const auto pen = [&canvas, scheme](int darkOrGrey, int white) {
    if (scheme == 9 || scheme == 17) canvas.SetPenColor(darkOrGrey);
    if (scheme == 6) canvas.SetPenColor(white);
  };
  const auto drawCurrent = [](const VarelLists& lists) {
    for (int i = 0; i < lists.current.count; ++i) lists.current.items[i]->Draw();
  };
  pen(1, 18);
  drawCurrent(resVarels);
  drawCurrent(mresVarels);
  pen(3, 20);
  drawCurrent(leakyVarels);
  canvas.SetPenColor(10);
  drawCurrent(givenVarels);
  pen(0, 9);
  drawCurrent(phreaticVarels);
}

void ArrayContainer_c::DrawSelectedVarels() {
  for (VarelLists* lists : varelLists)
    for (int i = 0; i < lists->selected.count; ++i) lists->selected.items[i]->Draw();
}

// ---------------------------------------------------------------------------
// The model file

void ArrayContainer_c::WriteVarelBlock(FILE* out, const VarelLists& lists, int layer, int topFlag, bool selectedOnly) {
  const FixedList<ML_c, kVarelListSize>& chosen = selectedOnly ? lists.selected : lists.all;
  // Area elements have blocks of their own, and the core writes the
  // contours that parameter-estimation points fix; the phreatic kind passes
  // no varels, so that its block holds no polygon.
  const bool phreatic = &lists == &phreaticVarels;
  std::vector<PolyElement_c*> present, written;
  for (int i = 0; i < chosen.count; ++i) {
    if (phreatic) {
      present.push_back(chosen.items[i]);
    } else if (!chosen.items[i]->IsArel() && !chosen.items[i]->WrittenByCore()) {
      present.push_back(chosen.items[i]);
      written.push_back(chosen.items[i]);
    }
  }
  WriteMemberBlock(out, "varel", layer, topFlag, present, written, selectedOnly);
}

void ArrayContainer_c::WriteVarels(FILE* out, int layer, bool selectedOnly) {
  WriteVarelBlock(out, resVarels, layer, 1, selectedOnly);
  WriteVarelBlock(out, resVarels, layer, 0, selectedOnly);
  // The leaky kind on the separating bed below the layer.
  WriteVarelBlock(out, leakyVarels, layer, 0, selectedOnly);
  WriteVarelBlock(out, givenVarels, layer, 1, selectedOnly);
  WriteVarelBlock(out, givenVarels, layer, 0, selectedOnly);
  WriteVarelBlock(out, mresVarels, layer, 1, selectedOnly);
  WriteVarelBlock(out, mresVarels, layer, 0, selectedOnly);
  WriteVarelBlock(out, phreaticVarels, layer, 1, selectedOnly);
}

}  // namespace aem
