// The dialogs of the aquifer elements: the "Aquifer Inhomogeneity"
// property dialog of an inhomogeneity and the settings dialog of the
// automatic doublets.  Both are modal popups drawn every frame; their state
// lives here (one of each is open at a time).
#include <imgui.h>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/DialogHelpers.h"
#include "gui/Values.h"
#include "gui/model/Aquifer.h"
#include "gui/model/ArrayContainer.h"
#include "gui/model/PropertyWindows.h"

namespace aem {

namespace {

// The rows in their order on the dialog.
enum Row { kPermeability = 0, kBase = 1, kThickness = 2, kPorosity = 3 };
// Both arrays are indexed by Row and must follow its order. A label starting with ## gives ImGui
// an ID without visible text, since the checkbox already shows the name.
constexpr const char* kRowLabels[4] = {"Permeability", "Base", "Thickness", "Porosity"};
constexpr const char* kRowFields[4] = {"##Perm", "##Base", "##Thick", "##Por"};

// Holds the checks and values between frames until they are applied; the point alone is edited in
// the element itself.
struct InhomogeneityDialog {
  double x = 0.0, y = 0.0;  // the point when the dialog opened
  int checks[4] = {};
  float values[4] = {};
  bool refresh = false;
  // What the element had at the opening.
  int checksBefore[4] = {};
  double valuesBefore[4] = {};
} g_inhomogeneity;

// A working copy, loaded anew at each request, so these initial numbers are replaced before the
// dialog shows. The real settings change on OK.
struct SettingsDialog {
  int autoDoublets = 1;
  int order = 6;
  int overspec = 4;
} g_settings;

void LoadValues(const PolyAquifer_c& element) {
  g_inhomogeneity.values[kPermeability] = static_cast<float>(element.permeability);
  g_inhomogeneity.values[kBase] = static_cast<float>(element.base);
  g_inhomogeneity.values[kThickness] = static_cast<float>(element.thickness);
  g_inhomogeneity.values[kPorosity] = static_cast<float>(element.porosity);
}

}  // namespace

void PolyAquifer_c::ApplyDialogValues(const int checks[4], const float values[4]) {
  // Any nonzero check becomes 1, because the switch setters compare numbers.
  const auto on = [checks](int row) { return checks[row] != 0 ? 1 : 0; };
  // The value of an unchecked row is not stored: its field shows what the zones give at the point,
  // which is not the element's own value. The same holds for the rows below.
  SetPermeabilityOn(on(kPermeability));
  if (on(kPermeability) != 0) SetPermeability(static_cast<double>(values[kPermeability]));
  SetBaseOn(on(kBase));
  if (on(kBase) != 0) SetBase(static_cast<double>(values[kBase]));
  SetThicknessOn(on(kThickness));
  if (on(kThickness) != 0) SetThickness(static_cast<double>(values[kThickness]));
  SetPorosityOn(on(kPorosity));
  if (on(kPorosity) != 0) SetPorosity(static_cast<double>(values[kPorosity]));
  // Called once after all four rows, so that their changes are announced together.
  PropagateChanged();
}

void PolyAquifer_c::NoteValuesBeforeEdit(double x0, double y0, const int checksBefore[4],
                                         const double valuesBefore[4]) {
  // An element added by a tool and never taken by the core has nothing to
  // go back to.
  if (fromTool != 0 || model_container == nullptr) return;
  PolyAquifer_c* target = this;
  // The array parameters are really pointers, and capturing them would leave the stored function
  // reading the dialog's state, which the next opening overwrites. Local arrays are copied whole
  // into the lambda.
  int checks[4];
  double values[4];
  for (int row = 0; row < 4; ++row) {
    checks[row] = checksBefore[row];
    values[row] = valuesBefore[row];
  }
  model_container->NotePreviousValues(this, [target, x0, y0, checks, values] {
    target->SetPoint(x0, y0);
    target->SetPermeabilityOn(checks[kPermeability]);
    target->SetBaseOn(checks[kBase]);
    target->SetThicknessOn(checks[kThickness]);
    target->SetPorosityOn(checks[kPorosity]);
    // Assigned directly, because the setters would skip a value that differs only beyond the
    // printed digits and so would not bring back the exact old number.
    target->permeability = values[kPermeability];
    target->base = values[kBase];
    target->thickness = values[kThickness];
    target->porosity = values[kPorosity];
  });
}

void PolyAquifer_c::ShowPropertyWindow() {
  InhomogeneityDialog& d = g_inhomogeneity;
  // Runs once per opening. The copies must be taken before the fields below are drawn, since the
  // coordinates are edited in place from then on.
  if (justOpened != 0) {
    justOpened = 0;
    ImGui::OpenPopup("Aquifer Inhomogeneity");
    BeginEdit();
    d.x = x;
    d.y = y;
    d.checks[kPermeability] = permeabilityOn;
    d.checks[kBase] = baseOn;
    d.checks[kThickness] = thicknessOn;
    d.checks[kPorosity] = porosityOn;
    LoadValues(*this);
    // Kept in double precision and in row order: going back through the dialog's floats would turn
    // 0.1 into about 0.100000001.
    const double values[4] = {permeability, base, thickness, porosity};
    for (int row = 0; row < 4; ++row) {
      d.checksBefore[row] = d.checks[row];
      d.valuesBefore[row] = values[row];
    }
  }
  const float width = EmWidth(32.6f);
  // Equal minimum and maximum widths fix the width, while the height follows the content.
  ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f), ImVec2(width, 1.0e6f));
  CenterNextWindow(DialogPlacement().aquiferInhomogeneity);
  // ImGui wants EndPopup only after a true answer, hence the plain return.
  if (!ImGui::BeginPopupModal("Aquifer Inhomogeneity", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  // Takes up again the edit that unchecking a row ended in an earlier frame, as the dialog is
  // still open.
  if (d.refresh) {
    BeginEdit();
    d.refresh = false;
  }
  TextCenteredNumbered("Layer ", ModelValues().CurrentLayer());
  EditCoordinates(x, y);
  ImGui::Separator();
  FocusOnAppear();
  for (int row = 0; row < 4; ++row) {
    bool checked = d.checks[row] != 0;
    const bool toggled = ImGui::Checkbox(kRowLabels[row], &checked);
    d.checks[row] = checked ? 1 : 0;
    ImGui::SameLine();
    if (checked) {
      // The focus request applies to the next widget, so it has to come just before the field.
      if (toggled) ImGui::SetKeyboardFocusHere();
      ImGui::SetNextItemWidth(EmWidth(13.2f));
      ImGui::InputFloat(kRowFields[row], &d.values[row], 0.0f, 0.0f, "%.3f");
    } else {
      ImGui::Text("%f", static_cast<double>(d.values[row]));
      if (toggled) {
        // Unchecking takes effect at once.
        ApplyDialogValues(d.checks, d.values);
        EndEdit();
        d.refresh = true;
      }
    }
  }
  ImGui::Separator();
  if (ImGui::Button("OK", ColumnItemSize(1, 0.0f))) {
    // The checks are 0 or 1, so the sum is the number of rows that are on. At 0 the dialog stays
    // open and the error popup appears over it.
    if (d.checks[0] + d.checks[1] + d.checks[2] + d.checks[3] > 0) {
      EndEdit();
      // The point edited in place goes back and is set again, so that a
      // move is marked as one.
      const double editedX = x, editedY = y;
      x = d.x;
      y = d.y;
      SetPoint(editedX, editedY);
      ApplyDialogValues(d.checks, d.values);
      NoteValuesBeforeEdit(d.x, d.y, d.checksBefore, d.valuesBefore);
      windowOpen = 0;
      UpdateOwner();
      ImGui::CloseCurrentPopup();
    } else {
      ImGui::OpenPopup("Aquifer Inhomogeneity Error");
    }
  } else {
    // The rows that are off show what the zones give at the point.
    double permeabilityHere = 0.0, thicknessHere = 0.0, baseHere = 0.0, porosityHere = 0.0;
    core_zone_properties(GetLayer(), {x, y}, permeabilityHere, thicknessHere, baseHere, porosityHere);
    // The core call gives thickness before base, whereas the rows have base before thickness.
    const double here[4] = {permeabilityHere, baseHere, thicknessHere, porosityHere};
    // Happens in each frame without a press of OK, so the shown values follow the point as it is
    // edited. Checked rows are skipped, or typing would be overwritten; a row being checked starts
    // from the value last shown.
    for (int row = 0; row < 4; ++row)
      if (d.checks[row] == 0) d.values[row] = static_cast<float>(here[row]);
  }
  // Drawn inside the modal, where OpenPopup was called, because ImGui derives a popup's ID from
  // the enclosing window.
  MessagePopup("Aquifer Inhomogeneity Error", "At least one aquifer property must be selected.", true, nullptr);
  ImGui::EndPopup();
}

void ShowAquiferSettingsDialog(bool& requested) {
  SettingsDialog& d = g_settings;
  if (requested) {
    const AutoDoubletSettings& settings = AutoDoublets();
    d.autoDoublets = settings.autoDoublets ? 1 : 0;
    d.order = settings.order;
    d.overspec = settings.overspec;
    requested = false;
    ImGui::OpenPopup("Aquifer Inhomogeneity Settings");
  }
  ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(EmWidth(33.2f), 1.0e6f));
  CenterNextWindow(DialogPlacement().aquiferSettings);
  if (!ImGui::BeginPopupModal("Aquifer Inhomogeneity Settings", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  if (ImGui::RadioButton("Auto-Generate Doublets", d.autoDoublets == 1)) d.autoDoublets = 1;
  ImGui::Indent();
  ImGui::PushItemWidth(EmWidth(10.1f));
  // Editing either number also selects automatic generation, and entries below 1 are raised:
  // typing 0 or -3 gives 1.
  for (int* field : {&d.order, &d.overspec}) {
    const char* label = field == &d.order ? "Polynomial Order" : "Overspecification";
    if (ImGui::InputInt(label, field, 1, 100)) {
      d.autoDoublets = 1;
      if (*field < 1) *field = 1;
    }
  }
  ImGui::PopItemWidth();
  ImGui::Unindent();
  if (ImGui::RadioButton("Manually Enter Doublets", d.autoDoublets == 0)) d.autoDoublets = 0;
  ImGui::Separator();
  if (ImGui::Button("OK", ColumnItemSize(1, 0.0f))) {
    // All three settings are passed on even when manual entry is chosen.
    SetAutoDoublets(d.autoDoublets == 1);
    SetDoubletOrder(d.order);
    SetDoubletOverspec(d.overspec);
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace aem
