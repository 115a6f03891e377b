// The light slots of the uniform data, shared by the render pass (the
// per-pass uniform block) and the shader (its own light uniforms).
#pragma once

#include <glm/glm.hpp>

namespace sre {

class WorldLights;

namespace detail {

// Fills `count` slots: a missing or disabled light gives position-type
// (0, 0, 0, 2) and colour-range zero; a point light (position, 1); a
// directional light (direction / |direction|, 0); each present light
// (colour, range).  Null `lights` leaves every slot empty.
void fillLightSlots(WorldLights* lights, int count, glm::vec4* posType, glm::vec4* colorRange);

}  // namespace detail
}  // namespace sre
