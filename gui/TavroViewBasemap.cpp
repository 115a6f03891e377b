// The main view's basemap: loading the image with its world file, placing
// its quad under the canvas, its tints, and the "Transform Basemap" window.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <filesystem>

#include <imgui.h>
#include <stb_image.h>

#include "gui/Basemap.h"
#include "gui/DialogHelpers.h"
#include "gui/GraphicsWindow.h"
#include "gui/TavroView.h"
#include "sre/Material.hpp"
#include "sre/Mesh.hpp"
#include "sre/Shader.hpp"
#include "sre/Texture.hpp"

namespace aem {

namespace {

// Below the lowest canvas level (-0.2): every line covers the image.
constexpr float kBasemapDepth = -0.3f;
constexpr const char* kLoadingText = "      Loading Basemap...      ";

std::string Scientific(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%11.7le", static_cast<double>(value));
  return buffer;
}

}  // namespace

// Clamps through the reference, so an out-of-range value is also corrected in the caller's
// setting. 80 gives grey 0.8; 200 is set back to 150 and gives 1.5. Alpha stays 1, so the tint
// changes brightness and not transparency.
sre::Color TavroView::BrightnessTint(int& percent) {
  percent = std::clamp(percent, 0, 150);
  const float grey = static_cast<float>(percent) / 100.0f;
  return sre::Color(grey, grey, grey, 1.0f);
}

// Does nothing until an image is loaded. Tints chosen before that are not lost, because
// LoadBasemap colours its new material from the same two members.
void TavroView::ApplyBasemapTint() {
  if (!basemapLoaded_ || !basemapMaterial_) return;
  basemapMaterial_->setColor(InResultsMode() ? resultsTint_ : inputTint_);
}

// Every check that can refuse the image comes before the first change to the canvas window or the
// basemap members, so a false return leaves the previous basemap in place, with the reason in
// error.
bool TavroView::LoadBasemap(const std::string& imagePath, std::string& error) {
  ShowPleaseWait(kLoadingText);
  // The destructor takes the wait box down on every way out, including the early returns below. A
  // new return needs no EndWait of its own.
  struct EndWaitOnReturn {
    TavroView* view;
    ~EndWaitOnReturn() { view->EndWait(); }
  } endWait{this};

  // Opened only to see that it can be read, ahead of the world file, so that a missing image is
  // reported as such and not as a world file problem.
  if (std::FILE* image = std::fopen(imagePath.c_str(), "rb")) {
    std::fclose(image);
  } else {
    error = ImageOpenError(imagePath);
    return false;
  }
  WorldFile world;
  if (!ReadWorldFile(WorldFilePath(imagePath), world, error)) return false;
  // A file that opens but holds no image the decoder reads would give a
  // basemap without extent: refused, the previous basemap stays.
  int width = 0, height = 0, channels = 0;
  if (stbi_info(imagePath.c_str(), &width, &height, &channels) == 0 || width <= 0 || height <= 0) {
    error = "The file '" + std::filesystem::path(imagePath).filename().string() + "' could not be read as an image.\n";
    return false;
  }

  std::shared_ptr<sre::Texture> texture =
      sre::Texture::create().withFile(imagePath).withFilterSampling(true).withGenerateMipmaps(true).build();
  // mx, my is the centre of the image on the map and hw, hh are half its width and height. With mx
  // = 100 and hw = 50 the canvas window set next runs from 50 to 150 in x.
  const ImagePlacement p = PlaceImage(texture->getWidth(), texture->getHeight(), world);
  graphics_window->Window().SetAndSync(p.mx - p.hw, p.my - p.hh, p.mx + p.hw, p.my + p.hh);
  fitPending_ = true;

  std::shared_ptr<sre::Material> material = sre::Shader::getUnlitWithAlpha()->createMaterial();
  material->setTexture(texture);
  material->setColor(InResultsMode() ? resultsTint_ : inputTint_);
  // The placement from the world file is kept untransformed. PlaceBasemapMesh starts from it each
  // time, so applying a transform twice does not add it up.
  basemapOwn_.location[0] = p.mx;
  basemapOwn_.location[1] = p.my;
  basemapOwn_.location[2] = kBasemapDepth;
  basemapOwn_.scaling[0] = p.hw;
  basemapOwn_.scaling[1] = p.hh;
  basemapOwn_.scaling[2] = 1.0f;
  basemapMesh_ = sre::Mesh::create()
                     .withQuad(1.0f)
                     .withLocation({p.mx, p.my, kBasemapDepth})
                     .withScaling(glm::vec3(p.hw, p.hh, 1.0f))
                     .withMaterial(material)
                     .withName("Basemap")
                     .build();
  // The material is kept beside the mesh so that ApplyBasemapTint can recolour the image without
  // rebuilding anything.
  basemapMaterial_ = material;
  basemapTexture_ = texture;
  basemapLoaded_ = true;
  return true;
}

// Places the quad afresh from basemapOwn_ and the scale and offset in program_settings. Without a
// mesh there is nothing to move and that counts as success.
bool TavroView::PlaceBasemapMesh() {
  if (!basemapMesh_) return true;
  const MeshPlacement m =
      TransformPlacement(basemapOwn_, program_settings.basemapScale, program_settings.basemapOffset);
  basemapMesh_->setScaling(glm::vec3(m.scaling[0], m.scaling[1], m.scaling[2]));
  basemapMesh_->setLocation(glm::vec3(m.location[0], m.location[1], m.location[2]));
  return true;
}

void TavroView::ShowTransformBasemap(bool& open) {
  TransformWindow& w = transform_;
  ProgramSettings& p = program_settings;
  CenterNextWindow(w.place);
  const ImGuiStyle& style = ImGui::GetStyle();
  const float field = EmWidth(15.7f);
  // Room for one row of two fields with their labels, the gaps and the window padding. The window
  // resizes itself to its contents, and this cap stops the long note from stretching it.
  const float maxWidth = 2.0f * field + 2.0f * style.ItemInnerSpacing.x + style.ItemSpacing.x +
                         2.0f * style.WindowPadding.x + 2.0f * ImGui::CalcTextSize("x1p").x;
  ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(maxWidth, FLT_MAX));
  if (ImGui::Begin("Transform Basemap", &open, ImGuiWindowFlags_AlwaysAutoResize)) {
    auto input = [field](const char* label, float* value) {
      ImGui::SetNextItemWidth(field);
      // The zero steps leave out the plus and minus buttons.
      ImGui::InputFloat(label, value, 0.0f, 0.0f, "%11.7le");
    };
    auto pair = [&input](const char* heading, const char* a, float* va, const char* b, float* vb) {
      ImGui::TextUnformatted(heading);
      input(a, va);
      ImGui::SameLine();
      input(b, vb);
    };
    ImGui::Checkbox("Calculate Transformation from Points", &w.fromPoints);
    if (w.fromPoints) {
      pair("Point 1 current map coordinates:", "x1 ", &w.x1, "y1 ", &w.y1);
      pair("Point 1 desired map coordinates:", "x1p", &w.x1p, "y1p", &w.y1p);
      pair("Point 2 current map coordinates:", "x2 ", &w.x2, "y2 ", &w.y2);
      pair("Point 2 desired map coordinates:", "x2p", &w.x2p, "y2p", &w.y2p);
      // Recalculated in every frame while the section is shown, so the results follow the typing.
      w.calculated = TransformFromPoints(w.x1, w.y1, w.x1p, w.y1p, w.x2, w.y2, w.x2p, w.y2p);
      ImGui::TextUnformatted("Calculated Scale Factor:");
      ImGui::TextUnformatted(Scientific(w.calculated.scale).c_str());
      ImGui::TextUnformatted("Calculated Translation:");
      ImGui::TextUnformatted((Scientific(w.calculated.tx) + ", ").c_str());
      ImGui::SameLine();
      ImGui::TextUnformatted(Scientific(w.calculated.ty).c_str());
      ImGui::Checkbox("Copy calculated values to transform", &w.copy);
      // Copies in every frame while ticked, so anything typed into the scale and translation
      // fields below is overwritten. Clearing the first checkbox also stops the copying, even with
      // this one still ticked.
      if (w.copy) {
        p.basemapScale = w.calculated.scale;
        p.basemapOffset[0] = w.calculated.tx;
        p.basemapOffset[1] = w.calculated.ty;
        p.basemapOffset[2] = 0.0f;
      }
    }
    ImGui::Separator();
    ImGui::TextUnformatted("Scale Factor:");
    // These fields write straight into program_settings. The image itself moves only when
    // PlaceBasemapMesh runs, through the callback given to ApplyOkClose.
    input("##ScaleFac", &p.basemapScale);
    ImGui::TextUnformatted("Translation:");
    input("x", &p.basemapOffset[0]);
    ImGui::SameLine();
    input("y", &p.basemapOffset[1]);
    p.basemapOffset[2] = 0.0f;
    ImGui::Checkbox("Show note on transformation", &w.showNote);
    if (w.showNote) {
      std::string note;
      for (const char* piece : kTransformNote) note += piece;
      ImGui::TextUnformatted(note.c_str());
    }
    ImGui::Separator();
    ApplyOkClose(open, [this] { return PlaceBasemapMesh(); });
    CloseOnEscape(open);
  }
  // ImGui wants End after every Begin, even one that returned false, so it stays outside the
  // block.
  ImGui::End();
}

}  // namespace aem
