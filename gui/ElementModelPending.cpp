// The element model's routines for a model without front-end elements:
// every element is the core's own, there is nothing to select, delete,
// edit or show, and the element tools' button places hold blank tools
// under the element tools' names.
#include "gui/BasicTools.h"
#include "gui/ElementModel.h"

namespace aem::element_model {

Tool_c* NewElementTool(const char* shortName, Toolkit_c* toolkit) { return new BlankTool_c(shortName, toolkit); }
void PrepareDeleteSelected() {}
void DeleteSelected() {}
void UnselectAll() {}
void ShowAquiferSettings(bool& requested) { requested = false; }
void ShowTopPropertyWindow() {}
void ResetWindowPlacement() {}
void Clear() {}
EditModel* EditPicking() { return nullptr; }

}  // namespace aem::element_model
