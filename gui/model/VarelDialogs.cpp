// The property dialogs of the resistance, leaky and given varels.  Each
// edits the varel's point in place, its label and its values; the values
// are edited in single precision and taken by OK only when they print
// differently with "%.5le".  There is no Cancel.  On an area-element
// polygon the dialogs call the element an "Arel".
#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "gui/DialogHelpers.h"
#include "gui/model/Polygon.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/Varel.h"

namespace aem {

namespace {

// One value field of a dialog: its label and the varel's value.
struct Field {
  const char* label;
  double* value;
};

// A dialog's buffers: the point at opening, the label and the values.
struct VarelDialog {
  double x = 0.0, y = 0.0;
  std::string label;
  float values[3] = {};
  // Never set: the dialog is centred where it first appears.
  bool place = false;
};

VarelDialog g_resistance, g_leaky, g_given;

// The dialog of `varel` titled by its kind and polygon; `heading` draws
// the lines above the coordinates.
template <class Heading>
void ShowVarelDialog(ML_c& varel, VarelDialog& d, const char* kindTitle, const Field* fields, int n,
                     Heading heading) {
  const std::string title = std::string(kindTitle) + (varel.IsArel() ? " Arel" : " Varel");
  if (varel.justOpened != 0) {
    varel.justOpened = 0;
    varel.BeginEdit();
    d.x = varel.x;
    d.y = varel.y;
    d.label = varel.Label();
    for (int i = 0; i < n; ++i) d.values[i] = static_cast<float>(*fields[i].value);
    ImGui::OpenPopup(title.c_str());
  }
  CenterNextWindow(d.place);
  if (!ImGui::BeginPopupModal(title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  heading();
  const float width = EditCoordinates(varel.x, varel.y);
  ImGui::Separator();
  ImGui::PushItemWidth(StandardFieldWidth());
  FocusOnAppear();
  ImGui::InputText("Label", &d.label);
  for (int i = 0; i < n; ++i) ImGui::InputFloat(fields[i].label, &d.values[i], 0.0f, 0.0f, "%.3f");
  ImGui::PopItemWidth();
  ImGui::Separator();
  if (ImGui::Button("OK", ColumnItemSize(1, width))) {
    varel.EndEdit();
    // The point of the moment of opening goes back and the edited one is
    // set again, so that a real move counts as one.
    const double editedX = varel.x, editedY = varel.y;
    varel.x = d.x;
    varel.y = d.y;
    varel.SetPoint(editedX, editedY);
    varel.SetLabel(d.label);
    for (int i = 0; i < n; ++i) varel.SetValue(*fields[i].value, static_cast<double>(d.values[i]));
    varel.PropagateChanged();
    varel.windowOpen = 0;
    varel.UpdateOwner();
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

// "Layer n" and "Top Boundary" or "Bottom Boundary".
void LayerAndBoundary(const ML_c& varel) {
  TextCenteredNumbered("Layer ", varel.GetLayer());
  TextCentered(std::string(varel.TopFlag() != 0 ? "Top" : "Bottom") + " Boundary");
}

}  // namespace

void MLRes_c::ShowPropertyWindow() {
  const Field fields[] = {{"Thickness", &thickness}, {"Resistance", &resistance}, {"Head", &head}};
  ShowVarelDialog(*this, g_resistance, "Resistance", fields, 3, [this] { LayerAndBoundary(*this); });
}

void MLLeaky_c::ShowPropertyWindow() {
  const Field fields[] = {{"Porosity", &porosity}, {"Resistance", &resistance}};
  ShowVarelDialog(*this, g_leaky, "Leakage", fields, 2, [this] {
    const std::string bed = std::to_string(separatingBed);
    TextCentered("Layer " + bed + ", " + (TopFlag() != 0 ? "Top" : "Bottom") + " Boundary");
    TextCentered("(Separating Bed " + bed + ")");
  });
}

void MLGiven_c::ShowPropertyWindow() {
  const Field fields[] = {{"Strength", &strength}};
  ShowVarelDialog(*this, g_given, "Given-Strength", fields, 1, [this] { LayerAndBoundary(*this); });
}

}  // namespace aem
