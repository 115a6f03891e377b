/*
 * Checks how a material keeps its uniform values and hands them to OpenGL. Setters take a
 * uniform's name, while the values are stored under its location, so the tests look up the
 * location and read the stored value through TestAccess. Two tests compile their own shaders from
 * files written to the working directory; the last one uses a value set directly, without a
 * material.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "gl/gl_fixture.h"
#include "log_capture.h"
#include "sre/Material.hpp"
#include "sre/Texture.hpp"
#include "test_access.h"

using sre::Color;
using sre::Material;
using sre::Shader;
using sre::TestAccess;

namespace {
// Builds a shader whose `color` uniform has the GLSL type `colourType`. Each stream is a
// temporary, so its file is closed and complete before build reads it. The stem names the files,
// so two shaders with the same stem would overwrite each other's source.
std::shared_ptr<Shader> colourShader(const std::string& stem, const std::string& colourType) {
  std::ofstream(stem + "_vert.glsl") << "#version 330\nin vec3 position;\n#pragma include \"global_uniforms_incl.glsl\"\n"
                                        "void main() { gl_Position = g_model * vec4(position, 1.0); }\n";
  std::ofstream(stem + "_frag.glsl") << "#version 330\nout vec4 fragColor;\nuniform " << colourType
                                     << " color;\nuniform float strength;\n"
                                        "void main() { fragColor = vec4(vec3(color) * strength, 1.0); }\n";
  return Shader::create()
      .withSourceFile(stem + "_vert.glsl", sre::ShaderType::Vertex)
      .withSourceFile(stem + "_frag.glsl", sre::ShaderType::Fragment)
      .build();
}
}  // namespace

TEST(Materials, DefaultsAreWhiteAndTheWhiteTexture) {
  std::shared_ptr<Material> material = Shader::getUnlit()->createMaterial();
  EXPECT_EQ(material->getName(), "Undefined material");
  Color color = material->getColor();  // encoded again from linear 1: within a float's rounding
  for (float component : {color.r, color.g, color.b, color.a}) EXPECT_NEAR(component, 1.0f, 1e-6f);
  EXPECT_EQ(material->getTexture(), sre::Texture::getWhiteTexture());
  EXPECT_EQ(material->getSpecularity(), Color(0, 0, 0, 0));  // the unlit shader has none
  EXPECT_EQ(material->getMetallicRoughnessTexture(), nullptr);
}

TEST(Materials, ColoursAreKeptLinearAndReadBackAsPicked) {
  std::shared_ptr<Material> material = Shader::getUnlit()->createMaterial();
  material->setColor(Color(0.5f, 0.5f, 0.5f, 1));
  Color color = material->getColor();
  EXPECT_NEAR(color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(color.b, 0.5f, 1e-4f);
  EXPECT_EQ(color.a, 1.0f);
  // Storage is linear: 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4 = 0.2140, and getColor converts it
  // back to 0.5.
  int location = Shader::getUnlit()->getUniform("color").location;
  EXPECT_NEAR(TestAccess::vectors(TestAccess::values(*material))[location].r, 0.2140f, 1e-4f);
  EXPECT_TRUE(material->set("undeclared", 1.0f));  // stored at location -1, which OpenGL ignores
}

TEST(Materials, MetallicRoughnessIsTheFirstTwoComponents) {
  std::shared_ptr<Material> material = Shader::getStandardPBR()->createMaterial();
  material->setMetallicRoughness({0.3f, 0.7f});
  EXPECT_EQ(material->getMetallicRoughness(), glm::vec2(0.3f, 0.7f));
  int location = Shader::getStandardPBR()->getUniform("metallicRoughness").location;
  EXPECT_EQ(TestAccess::vectors(TestAccess::values(*material))[location], glm::vec4(0.3f, 0.7f, 0, 0));
  // The unlit shader has no such uniform, and the getter then answers with zeros.
  EXPECT_EQ(Shader::getUnlit()->createMaterial()->getMetallicRoughness(), glm::vec2(0, 0));
}

TEST(Materials, ValuesSurviveARebuildOfTheShader) {
  std::shared_ptr<Shader> shader = colourShader("kept", "vec4");
  std::shared_ptr<Material> material = shader->createMaterial();
  material->setColor(Color(0.2f, 0.4f, 0.6f, 1));
  material->set("strength", 0.5f);
  // The rebuild happens in the same Shader object, which the material goes on using. Linking again
  // may move uniforms, so the location is looked up afresh below.
  shader->update().build();
  TestAccess::bind(*material);  // notices the new uniform list and carries the values over
  EXPECT_NEAR(material->getColor().g, 0.4f, 1e-4f);
  int strength = shader->getUniform("strength").location;
  GLfloat uploaded = 0;
  // Reads from the program itself, which proves that bind uploaded the value and did not merely
  // keep it in the material.
  glGetUniformfv(TestAccess::program(*shader), strength, &uploaded);
  EXPECT_EQ(uploaded, 0.5f);
}

TEST(Materials, AVec3ColourIsAnUnsupportedUniformType) {
  std::shared_ptr<Material> material = colourShader("vec4_colour", "vec4")->createMaterial();
  material->setColor(Color(0.2f, 0.4f, 0.6f, 1));
  // Starts after the first colour is set, so that only messages from the change of shader are
  // counted.
  LogCapture log;
  material->setShader(colourShader("vec3_colour", "vec3"));
  EXPECT_EQ(log.count(sre::LogType::Error,
                      "'color' Unsupported uniform type: 5. Only Vec4, Texture, TextureCube and Float is supported."),
            1);
  EXPECT_EQ(material->getColor(), Color(0, 0, 0, 0));  // dropped
}

TEST(UniformValues, TexturesTakeUnitsInOrderOfLocation) {
  sre::UniformValueSet values;
  std::shared_ptr<sre::Texture> a = sre::Texture::create().withWhiteData(1, 1).build();
  std::shared_ptr<sre::Texture> b = sre::Texture::create().withWhiteData(1, 1).build();
  std::shared_ptr<sre::Texture> c = sre::Texture::create().withWhiteData(1, 1).build();
  // Locations are set out of order, 5, 2, 9, so that units by location (2 to unit 0, 5 to unit 1,
  // 9 to unit 2) differ from units by order of insertion.
  values.set(5, a);
  values.set(2, b);
  values.set(9, c);
  values.set(9, c);  // set twice: one entry
  // A vector at location 3, between two textures, takes up no texture unit: location 5 still gets
  // unit 1.
  values.set(3, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(TestAccess::textures(values).size(), 3u);
  EXPECT_NEAR(TestAccess::vectors(values)[3].g, 0.214f, 1e-3f);
  glUseProgram(0);
  values.bind();
  // Reading the error also clears it; otherwise a later test that expects GL_NO_ERROR would trip
  // over it.
  glGetError();  // uniforms without a program in use: OpenGL refuses them, the units stay
  auto boundAt = [](int unit) {
    GLint name = 0;
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return static_cast<unsigned>(name);
  };
  EXPECT_EQ(boundAt(0), b->getNativeTextureId());
  EXPECT_EQ(boundAt(1), a->getNativeTextureId());
  EXPECT_EQ(boundAt(2), c->getNativeTextureId());
  // The lambda leaves the last unit it asked about active, and that state outlives the test.
  glActiveTexture(GL_TEXTURE0);
}
