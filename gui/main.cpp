// tavro: the desktop program.  The arguments are not used; the settings
// come from "settings.json" in the working directory.
#include <csignal>

#include "gui/TavroView.h"

// Ask laptop drivers for the discrete graphics processor.
extern "C" {
__attribute__((visibility("default"))) unsigned long NvOptimusEnablement = 1;
__attribute__((visibility("default"))) int AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv) {
  // A write past the file-size limit fails with an error, which the writer
  // reports, instead of ending the program with nothing saved.
  std::signal(SIGXFSZ, SIG_IGN);
  return aem::AppMain(argc, argv);
}
