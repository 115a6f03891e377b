/*
 * Collects uniform values by location, one map per value type, and sends them to the shader in one
 * go. The set overloads only store, and a later value for the same location and type replaces the
 * earlier one. bind() makes the GL calls, so the program the locations belong to must be in use at
 * that moment.
 */
#include "sre/UniformValueSet.hpp"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include "sre/Texture.hpp"

namespace sre {

void UniformValueSet::set(int location, std::shared_ptr<Texture> texture) { textureValues[location] = std::move(texture); }

void UniformValueSet::set(int location, glm::vec4 value) { vectorValues[location] = value; }

// Colours share the map of the vectors, converted to linear here and not in bind().
void UniformValueSet::set(int location, Color color) { vectorValues[location] = color.toLinear(); }

void UniformValueSet::set(int location, glm::mat4 value) { matrixValues[location] = value; }

void UniformValueSet::set(int location, float value) { floatValues[location] = value; }

// Only the pointer is stored: changes made to the vector before bind() are sent too.
void UniformValueSet::set(int location, std::shared_ptr<std::vector<glm::mat3>> values) {
  matrix3ArrayValues[location] = std::move(values);
}

void UniformValueSet::set(int location, std::shared_ptr<std::vector<glm::mat4>> values) {
  matrixArrayValues[location] = std::move(values);
}

void UniformValueSet::clear() {
  textureValues.clear();
  vectorValues.clear();
  matrixValues.clear();
  matrixArrayValues.clear();
  matrix3ArrayValues.clear();
  floatValues.clear();
}

void UniformValueSet::bind() {
  GLint unit = 0;
  for (auto& [location, texture] : textureValues) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    // An entry without a texture keeps its unit, with nothing bound there.
    if (texture) {
      glBindTexture(texture->target, texture->textureId);
    } else {
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    // A sampler uniform takes the number of the texture unit, not the GL name of the texture.
    glUniform1i(location, unit);
    unit++;
  }
  for (auto& [location, value] : vectorValues) glUniform4fv(location, 1, glm::value_ptr(value));
  for (auto& [location, value] : matrixValues) glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
  for (auto& [location, value] : floatValues) glUniform1f(location, value);
  for (auto& [location, values] : matrix3ArrayValues) {
    // Reading element 0 needs at least one matrix.
    if (values && !values->empty()) {
      glUniformMatrix3fv(location, static_cast<GLsizei>(values->size()), GL_FALSE, glm::value_ptr((*values)[0]));
    }
  }
  for (auto& [location, values] : matrixArrayValues) {
    if (values && !values->empty()) {
      glUniformMatrix4fv(location, static_cast<GLsizei>(values->size()), GL_FALSE, glm::value_ptr((*values)[0]));
    }
  }
}

}  // namespace sre
