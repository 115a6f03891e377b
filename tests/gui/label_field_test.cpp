#include <gtest/gtest.h>

#include <imgui.h>

#include <string>

#include "gui/DialogHelpers.h"

namespace {

// The label field of a dialog typed into, in a Dear ImGui context of its
// own without a window; what the field holds after each typed text.
std::string Typed(const std::string& before, const std::string& text) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(800.0f, 600.0f);
  io.DeltaTime = 1.0f / 60.0f;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  std::string label = before;
  for (int frame = 0; frame < 4; ++frame) {
    if (frame == 2) io.AddInputCharactersUTF8(text.c_str());
    ImGui::NewFrame();
    ImGui::Begin("Well");
    if (frame == 0) ImGui::SetKeyboardFocusHere();
    aem::LabelField("Label", label);
    ImGui::End();
    ImGui::Render();
  }
  ImGui::DestroyContext(context);
  ImGui::SetCurrentContext(previous);
  return label;
}

}  // namespace

// A label comes back from the model file as the core reads it: the field
// takes no character that the core would read otherwise, and no more than
// 14 of them, so that what it shows is what Save keeps.
TEST(LabelField, TakesWhatALabelCanHold) {
  struct Case {
    const char* before;
    const char* typed;
    const char* held;
  } cases[] = {
      {"", "north, deep", "north deep"},
      {"", "well [a]", "well a"},
      {"", "production well north", "production wel"},
      {"", "pump (2)=old", "pump 2old"},
      {"", "east_well #3", "east_well #3"},
      // The field takes the keyboard with its text selected: typing replaces it.
      {"north", "south", "south"},
  };
  for (const Case& c : cases) EXPECT_EQ(Typed(c.before, c.typed), c.held) << c.typed;
  for (const char bad : {'[', ']', '(', ')', ',', '=', '\t'}) EXPECT_FALSE(aem::LabelCanHold(bad)) << bad;
  for (const char good : {'a', 'Z', '0', ' ', '_', '#', '-', '.'}) EXPECT_TRUE(aem::LabelCanHold(good)) << good;
}
