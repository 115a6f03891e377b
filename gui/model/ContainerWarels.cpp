// The container's well-area elements: the sequences of the given wells,
// their transfer to the core's WARE tables and back, the check of the
// sequences, selection, deletion and the "warel" blocks of the model file.
// Every operation goes through the list of given wells.
#include <cstdio>
#include <new>
#include <string>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/TavroView.h"
#include "gui/Values.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/Warel.h"
#include "gui/model/Well.h"

namespace aem {

namespace {

// Calls `visit` with every given well (of the all list).
template <class Visit>
void ForEachGivenWell(const WellLists& lists, Visit visit) {
  for (int i = 0; i < lists.all.count; ++i) visit(*static_cast<GivenWell_c*>(lists.all.items[i]));
}

void ReportCount(const char* format, int count) {
  char text[200];
  std::snprintf(text, sizeof text, format, count);
  ShowError(text);
}

}  // namespace

Warel_c* ArrayContainer_c::NewWarel() {
  auto* warel = new (std::nothrow) Warel_c;
  if (warel == nullptr) {
    ShowError("No memory available to run command.");
    return nullptr;
  }
  warel->readPass = warelReadPass;
  return warel;
}

void ArrayContainer_c::WarelsToTavro() {
  Values_c& values = ModelValues();
  if (!values.IsModified(kCategoryWarel)) return;
  CheckWarelSequences(1);
  // The core's reset keeps the systems the desktop does not hold (typed in
  // the WARE module where the desktop has no well): the systems sent take
  // their numbers around them.
  if (warelsUnheldKnown) core_warel_keep_systems(warelsUnheld);
  core_warel_reset();
  ForEachGivenWell(givenWells, [](GivenWell_c& well) {
    if (ElementIsEditing(&well) == 0 && well.HasWarels() != 0) well.SendWarels();
  });
  if (warelsUnheldKnown) warelsUnheld = core_warel_kept_systems();
  // The set-up works in the core's work array, which holds the grid: the
  // grid is read back from its default file afterwards.
  core_warel_setup();
  core_load_defaults();
  core_warel_layer_set(0);
  values.ClearModified(kCategoryWarel);
}

void ArrayContainer_c::WarelsFromTavro() {
  if (core_warel_layer() == 0 && core_atard_layer() == 0 && core_polygon_geometry_layer() == 0 &&
      core_well_changed() == 0)
    return;
  warelReadPass = ++warelReadCounter;
  const int n = core_warel_count();
  warelsUnheld.clear();
  warelsUnheldKnown = true;
  for (int i = 1; i <= n; ++i) {
    Warel_c* warel = NewWarel();
    if (warel == nullptr) {
      warelsUnheldKnown = false;
      break;
    }
    // A sequence without a well of the model is not kept (the core keeps
    // it when the desktop sends its own).
    if (!warel->ReadFromCore(i)) {
      delete warel;
      warelsUnheld.push_back(i);
    }
  }
  warelReadPass = 0;
  CheckWarelSequences(1);
}

int ArrayContainer_c::CheckWarelSequences(int report) {
  int wellsWithGaps = 0, missing = 0;
  ForEachGivenWell(givenWells, [this, &wellsWithGaps, &missing](GivenWell_c& well) {
    if (well.HasWarels() == 0) return;
    const int gaps = well.CountGaps(), lacking = well.CountMissingAquitards();
    if (gaps > 0) ++wellsWithGaps;
    missing += lacking;
    // A sequence with a problem is held under edit: drawn highlighted and
    // left out of the core and the file.  Only what the check held is
    // released.
    for (Warel_c* w = well.FirstWarel(); w != nullptr; w = w->next) {
      if (gaps > 0 || lacking > 0) {
        if (!IsEditing(w)) {
          BeginEdit(w);
          w->heldByCheck = 1;
        }
      } else if (w->heldByCheck != 0) {
        EndEdit(w);
        w->heldByCheck = 0;
      }
    }
  });
  if (report != 0 && wellsWithGaps > 0)
    ReportCount("%d well(s) are missing well-area elements in their sequence - please check your model",
                wellsWithGaps);
  if (report != 0 && missing > 0)
    ReportCount("%d well-area element(s) do not have the proper AT elements present - please check your model",
                missing);
  return wellsWithGaps + missing;
}

void ArrayContainer_c::UnselectWarelsOfWells() {
  ForEachGivenWell(givenWells, [](GivenWell_c& well) { well.DeselectWarels(); });
}

void ArrayContainer_c::SelectWarelsOfSelectedWells() {
  ForEachGivenWell(givenWells, [](GivenWell_c& well) {
    if (well.IsSelected()) well.SelectWarels();
  });
}

void ArrayContainer_c::DeleteSelectedWarels() {
  ForEachGivenWell(givenWells, [](GivenWell_c& well) { well.DeleteSelectedWarels(); });
}

void ArrayContainer_c::DrawSelectedWarels() {
  ForEachGivenWell(givenWells, [](GivenWell_c& well) { well.DrawSelectedWarels(); });
}

void ArrayContainer_c::WriteWarels(FILE* out, int layer, bool selectedOnly) {
  const auto written = [layer, selectedOnly](const GivenWell_c& well) {
    return well.GetLayer() == layer && (!selectedOnly || well.IsSelected()) && well.HasWarels() != 0 &&
           well.FirstWarelEditing() == 0;
  };
  bool any = false;
  ForEachGivenWell(givenWells, [&any, &written](GivenWell_c& well) { any = any || written(well); });
  if (any) {
    std::fprintf(out, "warel\n");
    for (const std::string& line : core_warel_settings_lines()) std::fprintf(out, "%s\n", line.c_str());
    ForEachGivenWell(givenWells, [out, &written](GivenWell_c& well) {
      if (written(well)) well.WriteWarels(out);
    });
    std::fprintf(out, "  return\n");
  }
  if (!selectedOnly) return;
  ForEachGivenWell(givenWells, [layer](GivenWell_c& well) {
    if (well.GetLayer() != layer || well.HasWarels() == 0 || well.FirstWarelEditing() != 0) return;
    if (!well.IsSelected() && well.AnyWarelSelected() != 0)
      ShowError("Only the well area-elements associated with selected (highlighted) wells have been written.");
    if (well.IsSelected() && well.AllWarelsSelected() == 0)
      ShowError("The well area-elements associated with selected (highlighted) wells have been written.");
  });
}

int ArrayContainer_c::WarelCount() const {
  int count = 0;
  ForEachGivenWell(givenWells, [&count](GivenWell_c& well) { count += well.WarelCount(); });
  return count;
}

int ArrayContainer_c::WarelSequenceCount() const {
  int count = 0;
  ForEachGivenWell(givenWells, [&count](GivenWell_c& well) {
    if (well.HasWarels() != 0 && well.FirstWarelEditing() == 0) ++count;
  });
  return count;
}

int ArrayContainer_c::SelectedWarelSequenceCount() const {
  int count = 0;
  ForEachGivenWell(givenWells, [&count](GivenWell_c& well) {
    if (well.IsSelected() && well.HasWarels() != 0 && well.FirstWarelEditing() == 0) ++count;
  });
  return count;
}

}  // namespace aem
