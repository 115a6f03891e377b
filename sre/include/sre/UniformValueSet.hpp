// The values one material gives to the uniforms of its shader, keyed by
// uniform location, uploaded to the program in use in one call.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "sre/Color.hpp"

namespace sre {

class Texture;

class UniformValueSet {
 public:
  void set(int location, std::shared_ptr<Texture> texture);
  void set(int location, glm::vec4 value);
  // Stored converted to linear space, as a vec4.
  void set(int location, Color color);
  void set(int location, glm::mat4 value);
  void set(int location, float value);
  void set(int location, std::shared_ptr<std::vector<glm::mat3>> values);
  void set(int location, std::shared_ptr<std::vector<glm::mat4>> values);
  void clear();

  // Textures take units 0, 1, 2 … by ascending location; then the vec4,
  // mat4, float, mat3-array and mat4-array values.  Location -1 is
  // uploaded too (OpenGL ignores it).
  void bind();

 private:
  std::map<int, std::shared_ptr<Texture>> textureValues;
  std::map<int, glm::vec4> vectorValues;
  std::map<int, glm::mat4> matrixValues;
  std::map<int, std::shared_ptr<std::vector<glm::mat4>>> matrixArrayValues;
  std::map<int, std::shared_ptr<std::vector<glm::mat3>>> matrix3ArrayValues;
  std::map<int, float> floatValues;

  friend class Material;
  friend struct TestAccess;
};

}  // namespace sre
