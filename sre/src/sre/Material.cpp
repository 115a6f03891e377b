/*
 * Holds the uniform values that go with a shader and puts them in place for drawing. setShader()
 * gives each supported uniform a default and carries over the values that still fit; the setters
 * and getters then find a uniform by name through the shader and its value by location in
 * uniformMap. bind() first compares the uniform list the values were made for with the shader's
 * present one, and redoes the set-up if they differ.
 */
#include "sre/Material.hpp"

#include "sre/Log.hpp"
#include "sre/Texture.hpp"

namespace sre {

namespace {

void logUnsupported(const Uniform& uniform) {
  LOG_ERROR("'%s' Unsupported uniform type: %i. Only Vec4, Texture, TextureCube and Float is supported.",
            uniform.name.c_str(), static_cast<int>(uniform.type));
}

// Value stored at a location, or the given substitute if the map has none, without adding an
// entry.
template <typename Map, typename Value>
Value valueAt(const Map& values, int location, Value missing) {
  auto found = values.find(location);
  return found != values.end() ? found->second : missing;
}

}  // namespace

Material::Material(std::shared_ptr<Shader> shader) : name("Undefined material") { setShader(std::move(shader)); }

void Material::setShader(std::shared_ptr<Shader> newShader) {
  shader = std::move(newShader);
  // The old values are copied before the clearing, because locations belong to one build of a
  // shader and must not mix with the new ones.
  UniformValueSet previous = uniformMap;
  uniformMap.clear();

  for (const Uniform& uniform : *shader->uniforms) {
    switch (uniform.type) {
      case UniformType::Float:
        uniformMap.set(uniform.location, 0.0f);
        break;
      case UniformType::Mat3:
        // A null pointer stands for an array that has not been set yet; the same goes for matrix
        // arrays below.
        uniformMap.set(uniform.location, std::shared_ptr<std::vector<glm::mat3>>());
        break;
      case UniformType::Mat4:
      case UniformType::Mat4Array:
        // The array size, not the type, decides where a matrix is kept: below 2 it is a single
        // matrix, otherwise a shared array. The copying below must split the two in the same way,
        // or it would look in the wrong map.
        if (uniform.arraySize < 2) {
          uniformMap.set(uniform.location, glm::mat4(1.0f));
        } else {
          uniformMap.set(uniform.location, std::shared_ptr<std::vector<glm::mat4>>());
        }
        break;
      case UniformType::Vec4:
        uniformMap.set(uniform.location, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
        break;
      case UniformType::Texture:
        uniformMap.set(uniform.location, Texture::getWhiteTexture());
        break;
      case UniformType::TextureCube:
        uniformMap.set(uniform.location, Texture::getDefaultCubemapTexture());
        break;
      default:
        logUnsupported(uniform);
        break;
    }
  }

  // Values of uniforms that the new shader has under the same name, type
  // and size are kept.
  if (uniforms) {
    // The old list is needed to turn old locations into names. If "color" was at location 3 and is
    // now at 5, the value is read from 3 in the previous set and written to 5 in the new one, over
    // the default. On the first call there is no old list and the defaults stand.
    for (const Uniform& old : *uniforms) {
      for (const Uniform& uniform : *shader->uniforms) {
        if (old.type != uniform.type || old.arraySize != uniform.arraySize || old.name != uniform.name) continue;
        int from = old.location;
        int to = uniform.location;
        switch (uniform.type) {
          case UniformType::Float:
            uniformMap.set(to, valueAt(previous.floatValues, from, 0.0f));
            break;
          case UniformType::Mat3:
            uniformMap.set(to, valueAt(previous.matrix3ArrayValues, from, std::shared_ptr<std::vector<glm::mat3>>()));
            break;
          case UniformType::Mat4:
          case UniformType::Mat4Array:
            if (uniform.arraySize < 2) {
              uniformMap.set(to, valueAt(previous.matrixValues, from, glm::mat4(0.0f)));
            } else {
              uniformMap.set(to, valueAt(previous.matrixArrayValues, from, std::shared_ptr<std::vector<glm::mat4>>()));
            }
            break;
          case UniformType::Vec4:
            uniformMap.set(to, valueAt(previous.vectorValues, from, glm::vec4(0.0f)));
            break;
          case UniformType::Texture:
          case UniformType::TextureCube:
            uniformMap.set(to, valueAt(previous.textureValues, from, std::shared_ptr<Texture>()));
            break;
          default:
            logUnsupported(uniform);
            break;
        }
      }
    }
  }
  // Comes last, since the loop above still needs the old list; from here on bind() sees the values
  // as up to date.
  uniforms = shader->uniforms;
}

std::shared_ptr<Shader> Material::getShader() { return shader; }

const std::string& Material::getName() { return name; }

// Like the other overloads, this only changes uniformMap, under the location the shader reports
// for the name. The value's type is not compared with the uniform's, and the result is true in
// each case.
bool Material::set(const std::string& uniformName, float value) {
  uniformMap.set(shader->getUniform(uniformName).location, value);
  return true;
}

bool Material::set(const std::string& uniformName, glm::mat4 value) {
  uniformMap.set(shader->getUniform(uniformName).location, value);
  return true;
}

bool Material::set(const std::string& uniformName, glm::vec4 value) {
  uniformMap.set(shader->getUniform(uniformName).location, value);
  return true;
}

bool Material::set(const std::string& uniformName, std::shared_ptr<std::vector<glm::mat3>> value) {
  uniformMap.set(shader->getUniform(uniformName).location, std::move(value));
  return true;
}

bool Material::set(const std::string& uniformName, std::shared_ptr<std::vector<glm::mat4>> value) {
  uniformMap.set(shader->getUniform(uniformName).location, std::move(value));
  return true;
}

bool Material::set(const std::string& uniformName, std::shared_ptr<Texture> value) {
  uniformMap.set(shader->getUniform(uniformName).location, std::move(value));
  return true;
}

bool Material::set(const std::string& uniformName, Color value) {
  uniformMap.set(shader->getUniform(uniformName).location, value);
  return true;
}

// The stored vector is taken as linear and encoded back to sRGB, so a linear 0.5 comes out as
// about 0.735. Red, green and blue are clamped to 0..1 on the way; alpha is passed on as it is. A
// uniform of another type, or one without a value, gives transparent black.
Color Material::getColorNamed(const std::string& uniformName) {
  Uniform uniform = shader->getUniform(uniformName);
  if (uniform.type == UniformType::Vec4) {
    auto found = uniformMap.vectorValues.find(uniform.location);
    if (found != uniformMap.vectorValues.end()) {
      Color color;
      color.setFromLinear(found->second);
      return color;
    }
  }
  return Color(0.0f, 0.0f, 0.0f, 0.0f);
}

// Null if the uniform is not a texture or cube map, or has no value.
std::shared_ptr<Texture> Material::getTextureNamed(const std::string& uniformName) {
  Uniform uniform = shader->getUniform(uniformName);
  if (uniform.type == UniformType::Texture || uniform.type == UniformType::TextureCube) {
    auto found = uniformMap.textureValues.find(uniform.location);
    if (found != uniformMap.textureValues.end()) return found->second;
  }
  return nullptr;
}

Color Material::getColor() { return getColorNamed("color"); }

bool Material::setColor(const Color& color) { return set("color", color); }

Color Material::getSpecularity() { return getColorNamed("specularity"); }

// The pair lies in x and y of a Vec4 uniform and is read without any colour conversion; (0, 0) if
// there is no such value.
glm::vec2 Material::getMetallicRoughness() {
  Uniform uniform = shader->getUniform("metallicRoughness");
  if (uniform.type == UniformType::Vec4) {
    auto found = uniformMap.vectorValues.find(uniform.location);
    if (found != uniformMap.vectorValues.end()) return glm::vec2(found->second);
  }
  return glm::vec2(0.0f, 0.0f);
}

bool Material::setMetallicRoughness(glm::vec2 metallicRoughness) {
  return set("metallicRoughness", glm::vec4(metallicRoughness, 0.0f, 0.0f));
}

std::shared_ptr<Texture> Material::getTexture() { return getTextureNamed("tex"); }

bool Material::setTexture(std::shared_ptr<Texture> texture) { return set("tex", std::move(texture)); }

std::shared_ptr<Texture> Material::getMetallicRoughnessTexture() { return getTextureNamed("mrTex"); }

void Material::bind() {
  // A shader built again since the values were made has a new uniform list.
  if (uniforms != shader->uniforms) setShader(shader);
  // Must follow the check above, which moves the values to the locations of the rebuilt shader.
  uniformMap.bind();
}

}  // namespace sre
