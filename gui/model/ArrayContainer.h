// The model container's place: the one container of the front end's element
// lists, reached through the global `model_container`.
//
// The shell calls the operations below.  The element families join here:
// each adds its lists, its send and read-back steps to ToTavro, FromTavro
// and CoreChanged, its draw to DrawAll and its blocks to the model file.
// Until they do, the model is what the core holds itself: the model file
// carries the window lines and the core's own blocks, and there is nothing
// to send or read back.
#pragma once

#include <cstdio>
#include <string>

namespace aem {

class ArrayContainer_c {
 public:
  virtual ~ArrayContainer_c() = default;
  // Draws every family of the current layer on the canvas (per frame);
  // until the families are objects of their own, the core draws the
  // layout of its elements.
  virtual void DrawAll();

  // The model's global aquifer element in layer 1 (the console's InitCore).
  void InitGlobalAquifer() {}
  // Sends every family whose category is marked changed, clearing the marks.
  void ToTavro();
  void PolygonsToTavro();
  // The silent consistency passes before a command in Input Mode (varels,
  // doublets, wells with their well-area elements, curvilinear limits).
  void ConsistencyPasses() {}
  // Whether the core reports changed element lists, and their read-back.
  bool CoreChanged() const { return false; }
  void FromTavro() {}
  // Plot pending after the core's last command (a new grid to contour).
  bool PlotPending() const { return false; }

  // The model file: a command script that rebuilds the model when run.
  // False when the file cannot be written.
  bool WriteModelFile(const std::string& path);
  bool WriteSelected(const std::string& path);
  // The file being written (the core's own blocks arrive through the
  // bridge line by line), null outside a write.
  FILE* ModelFile() const { return file_; }

 private:
  bool Write(const std::string& path, bool selectedOnly);
  FILE* file_ = nullptr;
};

}  // namespace aem

extern aem::ArrayContainer_c* model_container;
