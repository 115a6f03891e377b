/*
 * Keeps the lights in a vector, where a light's index is its place, and packs the first of them
 * into two vec4 arrays: position or direction with the type, and colour with the range.
 */
#include "sre/WorldLights.hpp"

#include <cstddef>

#include "sre/Log.hpp"

namespace sre {

int WorldLights::addLight(const Light& light) {
  lights.push_back(light);
  return static_cast<int>(lights.size()) - 1;
}

// Later lights move down by one, so indices kept above i must be renewed.
void WorldLights::removeLight(int i) {
  auto index = static_cast<std::size_t>(i);  // a negative index fails the check as a huge one
  LOG_ASSERT(index < lights.size());
  lights.erase(lights.begin() + static_cast<std::ptrdiff_t>(index));
}

// The pointer leads into the vector and may dangle after addLight, removeLight or clear.
Light* WorldLights::getLight(int index) {
  if (index < 0 || index >= static_cast<int>(lights.size())) return nullptr;
  return &lights[static_cast<std::size_t>(index)];
}

int WorldLights::lightCount() const { return static_cast<int>(lights.size()); }

void WorldLights::clear() { lights.clear(); }

glm::vec3 WorldLights::getAmbientLight() const { return ambientLight; }

void WorldLights::setAmbientLight(const glm::vec3& light) { ambientLight = light; }

}  // namespace sre

#include "sre/LightData.hpp"

namespace sre::detail {

void fillLightSlots(WorldLights* lights, int count, glm::vec4* posType, glm::vec4* colorRange) {
  for (int i = 0; i < count; i++) {
    // The w value tells the kind: 1 point, 0 directional, 2 an empty slot. Slots without a usable
    // light keep 2, so all count slots are written.
    posType[i] = glm::vec4(0.0f, 0.0f, 0.0f, 2.0f);
    colorRange[i] = glm::vec4(0.0f);
    Light* light = lights != nullptr ? lights->getLight(i) : nullptr;
    if (light == nullptr || light->lightType == LightType::Disabled) continue;
    if (light->lightType == LightType::Point) {
      posType[i] = glm::vec4(light->position, 1.0f);
    } else if (light->lightType == LightType::Directional) {
      posType[i] = glm::vec4(glm::normalize(light->direction), 0.0f);
    } else {
      continue;
    }
    colorRange[i] = glm::vec4(light->color, light->range);
  }
}

}  // namespace sre::detail
