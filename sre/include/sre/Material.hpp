// A shader with a value for each of its uniforms.  Made by
// Shader::createMaterial, held through shared pointers; values set on a
// material survive a rebuild of its shader and a change to another shader
// with uniforms of the same names and types.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "sre/Color.hpp"
#include "sre/Shader.hpp"
#include "sre/UniformValueSet.hpp"

namespace sre {

class Texture;

class Material {
 public:
  // Replaces the shader and rebuilds the values: defaults for every uniform,
  // then the old values of uniforms with the same name, type and size.
  void setShader(std::shared_ptr<Shader> shader);
  std::shared_ptr<Shader> getShader();

  const std::string& getName();

  // Store the value for the named uniform (location -1 when the shader has
  // none of that name); always true.
  bool set(const std::string& uniformName, float value);
  bool set(const std::string& uniformName, glm::mat4 value);
  bool set(const std::string& uniformName, glm::vec4 value);
  bool set(const std::string& uniformName, std::shared_ptr<std::vector<glm::mat3>> value);
  bool set(const std::string& uniformName, std::shared_ptr<std::vector<glm::mat4>> value);
  bool set(const std::string& uniformName, std::shared_ptr<Texture> value);
  bool set(const std::string& uniformName, Color value);  // kept linear

  Color getColor();
  bool setColor(const Color& color);
  Color getSpecularity();
  glm::vec2 getMetallicRoughness();
  bool setMetallicRoughness(glm::vec2 metallicRoughness);
  std::shared_ptr<Texture> getTexture();
  bool setTexture(std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> getMetallicRoughnessTexture();

 private:
  explicit Material(std::shared_ptr<Shader> shader);
  Color getColorNamed(const std::string& uniformName);
  std::shared_ptr<Texture> getTextureNamed(const std::string& uniformName);
  void bind();

  std::shared_ptr<std::vector<Uniform>> uniforms;
  std::string name;
  std::shared_ptr<Shader> shader;
  UniformValueSet uniformMap;

  friend class Shader;
  friend class RenderPass;
  friend struct TestAccess;
};

}  // namespace sre
