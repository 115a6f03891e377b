// Numbers of the desktop's model file for the readers of doubles.
#pragma once

#include <charconv>
#include <string>

#include "command/str_utils.h"

// A double as a command line gives it back to a reader of doubles: the
// shortest text of the double itself.  (str_exact_number writes a double
// that a single holds as the single's text, which suits the readers of
// singles; a reader of doubles takes that text as another value.)
inline std::string model_double_text(double value) {
  if (value == 0.0) return "0";
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  std::string shortest(text, r.ptr);
  if (static_cast<int>(shortest.size()) <= kStrNumberField) return shortest;
  return str_exact_number(value);
}
