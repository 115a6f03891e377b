// The light set a render pass may carry: an ambient light and a list of
// point, directional or disabled lights.  The render pass writes them into
// the per-pass uniform block: slot i holds (position, 1) for a point light,
// (direction / |direction|, 0) for a directional light and (0, 0, 0, 2)
// for a missing or disabled one, with (colour, range) beside it.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace sre {

enum class LightType : int {
  Point = 0,
  Directional = 1,
  Disabled = 2,
};

struct Light {
  LightType lightType = LightType::Point;
  glm::vec3 position{0.0f};   // point lights
  glm::vec3 direction{0.0f};  // directional lights
  glm::vec3 color{1.0f};      // linear
  float range = 0.0f;         // carried with the colour to the shaders

  // The builder type of lights; no light is built through it here.
  class LightBuilder {
   public:
    LightBuilder& operator=(const LightBuilder&) = default;
  };
};

class WorldLights {
 public:
  WorldLights() = default;

  // Appends the light; returns its index (the count minus one).
  int addLight(const Light& light);
  // An index not below the count fails the assertion "index < lights.size()".
  void removeLight(int index);
  // Null when the index is negative or not below the count.
  Light* getLight(int index);
  int lightCount() const;
  void clear();

  glm::vec3 getAmbientLight() const;
  void setAmbientLight(const glm::vec3& light);

 private:
  glm::vec3 ambientLight{0.2f, 0.2f, 0.2f};
  std::vector<Light> lights;
};

}  // namespace sre
