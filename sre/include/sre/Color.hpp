// The colour value of the front end: four floats, sRGB-encoded (the way a
// user picks colours).  Materials, uniforms and clear colours keep colours
// linear and convert at the border.
#pragma once

#include <glm/glm.hpp>

namespace sre {

class Color {
 public:
  Color(float r = 1.0f, float g = 1.0f, float b = 1.0f, float a = 1.0f);

  float r;
  float g;
  float b;
  float a;

  // All four components exactly equal; a NaN component makes colours unequal.
  bool operator==(const Color& other) const;
  bool operator!=(const Color& other) const { return !(*this == other); }

  // Decodes red, green and blue from sRGB (IEC 61966-2-1); alpha unchanged.
  glm::vec4 toLinear() const;
  // Clamps red, green and blue of `linear` to [0, 1] and encodes them to
  // sRGB; alpha taken as given.
  void setFromLinear(glm::vec4 linear);
};

}  // namespace sre
