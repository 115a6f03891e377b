/*
 * Builds the size-limit message and hands it to the fatal-error call.
 */
#include "framework/table_messages.h"

#include <string>

#include "bridge/gui.h"

void table_size_message(const char* name) {
  std::string text = std::string("+++Maximum size for variable \"") + name + "\" exceeded+++";
  // Pads with blanks to exactly 200 characters; longer text is cut.
  text.resize(200, ' ');
  gui_fatal_error(text);
}
