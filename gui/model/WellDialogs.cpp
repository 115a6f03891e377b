// The property dialogs of wells: "Given-Strength Well" (also for the
// multi-aquifer wells) and "Head-Specified Well".  Each edits the well's
// point in place, its label, its radius and its strength or head
// (PointDialog.h).
#include "gui/DialogHelpers.h"
#include "gui/model/PointDialog.h"
#include "gui/model/PropertyWindows.h"
#include "gui/model/Well.h"

namespace aem {

namespace {

PointDialogBuffers g_given, g_head;

}  // namespace

void GivenWell_c::ShowPropertyWindow() {
  const DialogField fields[] = {{"Radius", &radius}, {"Strength", &strength}};
  ShowPointDialog(*this, g_given, "Given-Strength Well", DialogPlacement().well, fields, 2,
                  [this] { TextCenteredNumbered("Layer ", GetLayer()); });
}

void HeadWell_c::ShowPropertyWindow() {
  const DialogField fields[] = {{"Radius", &radius}, {"Head", &head}};
  ShowPointDialog(*this, g_head, "Head-Specified Well", DialogPlacement().wellSecond, fields, 2,
                  [this] { TextCenteredNumbered("Layer ", GetLayer()); });
}

}  // namespace aem
