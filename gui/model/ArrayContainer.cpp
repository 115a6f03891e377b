#include "gui/model/ArrayContainer.h"

#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "gui/core_calls.h"

aem::ArrayContainer_c* model_container = nullptr;

namespace aem {

void ArrayContainer_c::DrawAll() {
  if (main_view == nullptr) return;
  core::DrawLayout(main_view->Values().CurrentLayer());
  if (graphics_window != nullptr) graphics_window->SetPenLevel(2);
}

void ArrayContainer_c::ToTavro() {
  if (main_view == nullptr) return;
  Values_c& values = main_view->Values();
  for (int code = 2; code <= 10; ++code) values.ClearModified(code);
}

void ArrayContainer_c::PolygonsToTavro() {
  if (main_view != nullptr) main_view->Values().ClearModified(2);
}

bool ArrayContainer_c::WriteModelFile(const std::string& path) { return Write(path, false); }
bool ArrayContainer_c::WriteSelected(const std::string& path) { return Write(path, true); }

bool ArrayContainer_c::Write(const std::string& path, bool selectedOnly) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  file_ = file;
  if (graphics_window != nullptr) graphics_window->Window().WriteWindow(file);
  // The core's own element blocks (line-sinks); a selection holds no
  // element of the core's own.
  if (!selectedOnly) core::WriteModelBlocks();
  file_ = nullptr;
  const bool written = std::ferror(file) == 0;
  return std::fclose(file) == 0 && written;
}

}  // namespace aem
