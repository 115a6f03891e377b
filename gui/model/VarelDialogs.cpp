// The property dialogs of the resistance, leaky and given varels
// (PointDialog.h): the point, the label and the varel's values.  On an
// area-element polygon the dialogs call the element an "Arel".
#include <string>

#include "gui/DialogHelpers.h"
#include "gui/model/PointDialog.h"
#include "gui/model/Varel.h"

namespace aem {

namespace {

// The buffers and the placement flag of each dialog; the flags are never
// set, so each dialog is centred where it first appears.
struct VarelDialog {
  PointDialogBuffers buffers;
  bool place = false;
};

VarelDialog g_resistance, g_leaky, g_given;

void ShowVarelDialog(ML_c& varel, VarelDialog& d, const char* kindTitle, const DialogField* fields, int n,
                     const std::function<void()>& heading) {
  const std::string title = std::string(kindTitle) + (varel.IsArel() ? " Arel" : " Varel");
  ShowPointDialog(varel, d.buffers, title, d.place, fields, n, heading);
}

// "Layer n" and "Top Boundary" or "Bottom Boundary".
void LayerAndBoundary(const ML_c& varel) {
  TextCenteredNumbered("Layer ", varel.GetLayer());
  TextCentered(std::string(varel.TopFlag() != 0 ? "Top" : "Bottom") + " Boundary");
}

}  // namespace

void MLRes_c::ShowPropertyWindow() {
  const DialogField fields[] = {{"Thickness", &thickness}, {"Resistance", &resistance}, {"Head", &head}};
  ShowVarelDialog(*this, g_resistance, "Resistance", fields, 3, [this] { LayerAndBoundary(*this); });
}

void MLLeaky_c::ShowPropertyWindow() {
  const DialogField fields[] = {{"Porosity", &porosity}, {"Resistance", &resistance}};
  ShowVarelDialog(*this, g_leaky, "Leakage", fields, 2, [this] {
    const std::string bed = std::to_string(separatingBed);
    TextCentered("Layer " + bed + ", " + (TopFlag() != 0 ? "Top" : "Bottom") + " Boundary");
    TextCentered("(Separating Bed " + bed + ")");
  });
}

void MLGiven_c::ShowPropertyWindow() {
  const DialogField fields[] = {{"Strength", &strength}};
  ShowVarelDialog(*this, g_given, "Given-Strength", fields, 1, [this] { LayerAndBoundary(*this); });
}

}  // namespace aem
