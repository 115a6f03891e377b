#include "sre/Color.hpp"

#include <algorithm>
#include <cmath>

namespace sre {

namespace {

// The sRGB transfer function of IEC 61966-2-1: a linear toe below the
// break point, a power of 2.4 above it (0.9478673 = 1/1.055,
// 0.07739938 = 1/12.92).
float decode(float c) {
  if (c <= 0.04045f) return c * 0.07739938f;
  return std::pow((c + 0.055f) * 0.9478673f, 2.4f);
}

// The inverse; the exponent is 0.41666, not the exact 1/2.4, so that
// colours round-trip as they always have.
float encode(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  if (c < 0.0031308f) return c * 12.92f;
  return 1.055f * std::pow(c, 0.41666f) - 0.055f;
}

}  // namespace

Color::Color(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}

bool Color::operator==(const Color& other) const {
  return r == other.r && g == other.g && b == other.b && a == other.a;
}

glm::vec4 Color::toLinear() const { return {decode(r), decode(g), decode(b), a}; }

void Color::setFromLinear(glm::vec4 linear) {
  r = encode(linear.r);
  g = encode(linear.g);
  b = encode(linear.b);
  a = linear.a;
}

}  // namespace sre
