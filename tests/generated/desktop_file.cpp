// tavro-desktop-file: the desktop program's model file of a model, written
// without a window.
//
//   tavro-desktop-file MODEL.cmd OUT.dat
//
// The desktop's console runs the command file MODEL.cmd through the core
// (Project > Open runs a model file so), the element model reads the core's
// model back as after every command the core runs, and its model file
// writer writes OUT.dat (Project > Save).  Exit status 0 when the file was
// written, 1 when not, 2 on a bad command line; what the file cannot carry
// (Save's warning) on standard error after "left out:".  The generated
// models open OUT.dat again through tavro-core and compare heads and labels
// (invariant 14).
#include <cstdio>
#include <string>

#include "gui/TavroView.h"
#include "gui/curvi/CUStorage.h"
#include "gui/model/ArrayContainer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tavro-desktop-file MODEL.cmd OUT.dat\n");
    return 2;
  }
  // The desktop's start-up without its window: the curvilinear store, the
  // element model and the view whose console feeds the core.
  aem::CreateCurviStore(10);
  model_container = new aem::ArrayContainer_c;
  main_view = new aem::TavroView;
  main_view->Console().InitCore();
  main_view->Console().RunLine(argv[1]);
  model_container->FromTavro(true);
  // What the file cannot carry, as Save names it before writing.
  if (const std::string leftOut = model_container->LeftOutOfModelFile(); !leftOut.empty())
    std::fprintf(stderr, "left out:\n%s", leftOut.c_str());
  const bool written = model_container->WriteModelFile(argv[2], argv[2]);
  return written ? 0 : 1;
}
