/*
 * Checks how shaders are built, inspected, rebuilt and specialised, against a live GL context. The
 * built-in shaders are compared with a table of expected attributes and uniforms, while small
 * shaders written to disk drive the error paths. Specialisation is reached through createMaterial,
 * whose material exposes the shader chosen for a set of constants. Build failures are observed in
 * two places, the error list given to build() and the captured log, so a LogCapture has to exist
 * before the call whose messages are counted. TestAccess supplies what the public interface hides,
 * such as the program id, the build number and uniform locations.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "gl/gl_fixture.h"
#include "log_capture.h"
#include "sre/Material.hpp"
#include "sre/Mesh.hpp"
#include "sre/Shader.hpp"
#include "test_access.h"

using sre::Shader;
using sre::ShaderType;
using sre::TestAccess;

namespace {

using Names = std::set<std::string>;

// Copying into a set drops order and duplicates, so the comparisons do not depend on the order in
// which the names are reported.
Names asSet(const std::vector<std::string>& names) { return Names(names.begin(), names.end()); }

// A shader of the two texts, written as files of the working directory.
std::shared_ptr<Shader> shaderFromTexts(const std::string& stem, const std::string& vertex,
                                        const std::string& fragment, std::vector<std::string>* errors = nullptr) {
  // The file names follow from the stem, and the files stay behind after the call.
  // ARebuildKeepsTheOldProgramWhenItFailsAndResetsStateWhenItWorks relies on that: it overwrites
  // rebuilt_frag.glsl and builds again. Two tests using the same stem would overwrite each other's
  // sources.
  std::string vertexFile = stem + "_vert.glsl", fragmentFile = stem + "_frag.glsl";
  // The stream is a temporary, destroyed at the end of the statement. That flushes and closes the
  // file before build() reads it.
  std::ofstream(vertexFile) << vertex;
  std::ofstream(fragmentFile) << fragment;
  std::vector<std::string> ignored;
  std::shared_ptr<Shader> shader = Shader::create()
                                       .withSourceFile(vertexFile, ShaderType::Vertex)
                                       .withSourceFile(fragmentFile, ShaderType::Fragment)
                                       .build(errors != nullptr ? *errors : ignored);
  return shader;
}

// A vertex stage whose sole input is position, with the matrices coming from the included text.
// Tests that are about the fragment stage share it, so a failure there cannot stem from differing
// vertex code.
const char* const kPlainVertex =
    "#version 330\nin vec3 position;\n#pragma include \"global_uniforms_incl.glsl\"\n"
    "void main() { gl_Position = g_projection * g_view * g_model * vec4(position, 1.0); }\n";

}  // namespace

// One row of the table: the accessor to call and what the linked program must report. The name is
// compared with getName() and also labels failures, but it is not a key, since two rows are called
// "Unlit".
struct BuiltinCase {
  const char* name;
  // A plain pointer to a static accessor, so building the table runs no shader code; the shader is
  // fetched inside the loop, after the log capture has begun.
  std::shared_ptr<Shader> (*accessor)();
  Names attributes;
  Names uniforms;
  // True when the program must have a location for the model matrix. That matrix is set per draw,
  // unlike the view matrix, which is expected to have no location.
  bool perDrawModel;
  // True for the rows that take a normal and light the surface; the others must report -1 for the
  // inverse transpose of the model matrix.
  bool perDrawNormalMatrix;
};

TEST(BuiltinShaders, EveryOneCompilesAndLinksWithItsTables) {
  LogCapture log;
  // The sets have to match exactly, so a new uniform or attribute in a built-in shader needs a
  // change here too. The matrices are left out of the uniform sets because getUniformNames() does
  // not list them; they are checked through their locations instead.
  const BuiltinCase cases[] = {
      {"Unlit", Shader::getUnlit, {"position", "uv"}, {"color", "tex"}, true, false},
      {"Unlit", Shader::getUnlitWithAlpha, {"position", "uv"}, {"color", "tex"}, true, false},
      {"Unlit Sprite", Shader::getUnlitSprite, {"position", "uv", "vertex_color"}, {"tex"}, true, false},
      {"Standard", Shader::getStandardPBR, {"position", "normal", "uv"}, {"color", "metallicRoughness", "tex"}, true,
       true},
      {"StandardBlinnPhong", Shader::getStandardBlinnPhong, {"position", "normal", "uv"},
       {"color", "tex", "specularity"}, true, true},
      {"StandardPhong", Shader::getStandardPhong, {"position", "normal", "uv"}, {"color", "tex", "specularity"}, true,
       true},
      {"Standard Particles", Shader::getStandardParticles, {"position", "particleSize", "uv", "vertex_color"},
       {"tex"}, true, false},
      {"Blit", Shader::getBlit, {"position", "uv"}, {"tex"}, true, false},
      {"Shadow", Shader::getShadow, {"position"}, {}, true, false},
      {"Skybox", Shader::getSkybox, {"position"}, {"color", "tex"}, true, false},
      {"Skybox Procedural", Shader::getSkyboxProcedural, {"position"},
       {"skyColor", "horizonColor", "groundColor", "skyPow", "sunIntensity", "groundPow"}, true, false},
  };
  for (const BuiltinCase& c : cases) {
    std::shared_ptr<Shader> shader = c.accessor();
    // An assertion rather than an expectation, because the lines below dereference the shader.
    ASSERT_NE(shader, nullptr) << c.name;
    EXPECT_EQ(shader->getName(), c.name);
    EXPECT_EQ(asSet(shader->getAttributeNames()), c.attributes) << c.name;
    EXPECT_EQ(asSet(shader->getUniformNames()), c.uniforms) << c.name;
    EXPECT_EQ(TestAccess::modelLocation(*shader) != -1, c.perDrawModel) << c.name;
    EXPECT_EQ(TestAccess::modelInverseTransposeLocation(*shader) != -1, c.perDrawNormalMatrix) << c.name;
    // The per-pass uniforms come from the block, not from locations.
    EXPECT_EQ(TestAccess::viewLocation(*shader), -1) << c.name;
    // GL returns GL_INVALID_INDEX when a program has no active block of that name, so this also
    // shows that the linker kept the block.
    EXPECT_NE(glGetUniformBlockIndex(TestAccess::program(*shader), "g_global_uniforms"), GL_INVALID_INDEX) << c.name;
  }
  EXPECT_EQ(log.countOf(sre::LogType::Error), 0);
  EXPECT_EQ(Shader::getShadow()->getColorWrite(), glm::bvec4(false));  // depth only
  EXPECT_EQ(Shader::getShadow()->getOffset(), glm::vec2(2.5f, 10.0f));
  EXPECT_EQ(Shader::getStandardParticles()->getBlend(), sre::BlendType::AdditiveBlending);
  EXPECT_FALSE(Shader::getStandardParticles()->isDepthWrite());
  EXPECT_FALSE(Shader::getUnlitSprite()->isDepthTest());
}

TEST(BuiltinShaders, TheDebugShadersAndTheVariantsBuildToo) {
  LogCapture log;
  struct Debug {
    const char* stem;
    Names attributes;
  };
  // These shaders have no accessor of their own, so they are built here from their resource names,
  // with the stem shared by the vertex and fragment parts.
  for (const Debug& d : {Debug{"debug_normal", {"position", "normal"}}, Debug{"debug_uv", {"position", "uv"}},
                         Debug{"debug_tangent", {"position", "tangent"}}}) {
    std::shared_ptr<Shader> shader = Shader::create()
                                         .withSourceResource(std::string(d.stem) + "_vert.glsl", ShaderType::Vertex)
                                         .withSourceResource(std::string(d.stem) + "_frag.glsl", ShaderType::Fragment)
                                         .build();
    ASSERT_NE(shader, nullptr) << d.stem;
    EXPECT_EQ(asSet(shader->getAttributeNames()), d.attributes) << d.stem;
  }
  // Every specialisation constant the standard shaders test, at once.
  std::map<std::string, std::string> all = {{"S_VERTEX_COLOR", "1"}, {"S_TANGENTS", "1"}, {"S_NORMALMAP", "1"},
                                            {"S_SHADOW", "1"},       {"S_TWO_SIDED", "1"}};
  std::shared_ptr<sre::Material> phong = Shader::getStandardBlinnPhong()->createMaterial(all);
  // Getting the base back would mean that no variant had been made, and the checks that follow
  // would then examine the wrong shader.
  EXPECT_NE(phong->getShader(), Shader::getStandardBlinnPhong());
  // Against the base table, tangent and vertex_color are new. They appear because S_TANGENTS and
  // S_VERTEX_COLOR switch on code that reads them.
  EXPECT_EQ(asSet(phong->getShader()->getAttributeNames()), (Names{"position", "normal", "uv", "tangent", "vertex_color"}));
  Names phongUniforms = asSet(phong->getShader()->getUniformNames());
  // count() on a set gives 0 or 1, so the conjunction holds only when the three names are present.
  // Other uniforms are allowed, unlike in the exact comparison of the base shaders.
  EXPECT_TRUE(phongUniforms.count("normalTex") && phongUniforms.count("shadowMap") &&
              phongUniforms.count("shadowViewProjOffset"));
  // The map is reused: four constants stay from the first variant and three texture maps join
  // them, so the second shader is built with seven constants at once.
  all.erase("S_SHADOW");
  all.insert({{"S_METALROUGHNESSMAP", "1"}, {"S_EMISSIVEMAP", "1"}, {"S_OCCLUSIONMAP", "1"}});
  std::shared_ptr<sre::Material> pbr = Shader::getStandardPBR()->createMaterial(all);
  EXPECT_NE(pbr->getShader(), Shader::getStandardPBR());
  Names pbrUniforms = asSet(pbr->getShader()->getUniformNames());
  EXPECT_TRUE(pbrUniforms.count("mrTex") && pbrUniforms.count("emissiveTex") && pbrUniforms.count("occlusionTex"));
  EXPECT_EQ(log.countOf(sre::LogType::Error), 0);
  // The captured log covers both variants, so a warning from either would be counted here.
  EXPECT_EQ(log.countContaining(sre::LogType::Warning, "Cannot create specialized shader"), 0);
}

// The two shaders carry the same name, "Unlit", and differ in blending. Repeated calls must return
// the same object per accessor, which would break if instances were shared by name.
TEST(BuiltinShaders, EachAccessorKeepsItsOwnShader) {
  std::shared_ptr<Shader> unlit = Shader::getUnlit();
  std::shared_ptr<Shader> alpha = Shader::getUnlitWithAlpha();
  EXPECT_NE(unlit, alpha);
  EXPECT_EQ(alpha->getBlend(), sre::BlendType::AlphaBlending);
  EXPECT_EQ(unlit->getBlend(), sre::BlendType::Disabled);
  EXPECT_EQ(Shader::getUnlit(), unlit);
  EXPECT_EQ(Shader::getUnlitWithAlpha(), alpha);
}

TEST(Shaders, AnUnsupportedUniformTypeIsReportedAndMarkedInvalid) {
  LogCapture log;
  std::shared_ptr<Shader> shader =
      shaderFromTexts("vec2_uniform", kPlainVertex,
                      "#version 330\nout vec4 fragColor;\nuniform vec2 offset;\nuniform mat4 bones[4];\n"
                      "uniform mat4 single;\n"
                      "void main() { fragColor = vec4(offset, 0.0, 1.0) + bones[3][0] + single[0]; }\n");
  ASSERT_NE(shader, nullptr);
  // The type is printed as the decimal value of the GL enum, here that of the vec2 declared above.
  // The build still yields a shader, so an unsupported uniform is an error in the log and not a
  // failed build.
  EXPECT_EQ(log.count(sre::LogType::Error, "Unsupported shader type 35664 name offset"), 1);
  EXPECT_EQ(shader->getUniform("offset").type, sre::UniformType::Invalid);
  sre::Uniform bones = shader->getUniform("bones");  // reported as "bones[0]"
  EXPECT_EQ(bones.type, sre::UniformType::Mat4Array);
  EXPECT_EQ(bones.arraySize, 4);
  EXPECT_EQ(shader->getUniform("single").type, sre::UniformType::Mat4);
  // An unknown name gives a recognisable value instead of an exception: location -1, type Invalid,
  // array size -1. The size tells it apart from a declared uniform of an unsupported type only if
  // the caller looks beyond the type.
  sre::Uniform unknown = shader->getUniform("nothing");
  EXPECT_EQ(unknown.location, -1);
  EXPECT_EQ(unknown.type, sre::UniformType::Invalid);
  EXPECT_EQ(unknown.arraySize, -1);
  // Attributes are described as a pair of GL type and element count, with zeros for a name the
  // program does not have; position below gives GL_FLOAT_VEC3 and 1.
  EXPECT_EQ(shader->getAttibuteType("nothing"), std::make_pair(0, 0));
  EXPECT_EQ(shader->getAttributeNames(), std::vector<std::string>{"position"});
  EXPECT_EQ(shader->getAttibuteType("position"), std::make_pair(static_cast<int>(GL_FLOAT_VEC3), 1));
}

// Declaring g_view by hand compiles and links, so the shader is returned. The mistake shows in the
// log, and the location stays -1, as it does for the built-in shaders that use the block.
TEST(Shaders, ABlockUniformOutsideTheBlockIsReported) {
  LogCapture log;
  std::shared_ptr<Shader> shader =
      shaderFromTexts("loose_view",
                      "#version 330\nin vec3 position;\nuniform mat4 g_view;\n"
                      "void main() { gl_Position = g_view * vec4(position, 1.0); }\n",
                      "#version 330\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n");
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(log.count(sre::LogType::Error,
                      "global uniform g_view must be loaded using #pragma include \"global_uniforms_incl.glsl\""),
            1);
  EXPECT_EQ(TestAccess::viewLocation(*shader), -1);
}

TEST(Shaders, FailedBuildsLeaveErrorEntriesAndNoShader) {
  LogCapture log;
  EXPECT_EQ(Shader::create().build(), nullptr);  // no stages: nothing links

  std::vector<std::string> errors;
  std::shared_ptr<Shader> broken =
      shaderFromTexts("broken", kPlainVertex, "#version 330\nout vec4 fragColor;\nvoid main() { nonsense }\n", &errors);
  EXPECT_EQ(broken, nullptr);
  ASSERT_EQ(errors.size(), 1u);
  // An entry ends in "##" and the GL number of the stage. Two signs and five digits make the seven
  // characters cut off here; 35632 is the fragment stage, and the include error further down ends
  // in the vertex stage's 35633.
  EXPECT_EQ(errors[0].substr(errors[0].size() - 7), "##35632");
  EXPECT_EQ(log.countContaining(sre::LogType::Error, "Shader compile error in broken_frag.glsl (Fragment shader): "),
            1);

  // Emptied so that errors[0] below belongs to this build and not to the previous one.
  errors.clear();
  shaderFromTexts("missing", "#version 330\n#pragma include \"absent.glsl\"\nvoid main() {}\n",
                  "#version 330\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n", &errors);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0], "0:2 cannot find include file absent.glsl##35633");

  // The message comes from the call itself; the builder is dropped without being built.
  Shader::create().withSourceString("void main(){}", ShaderType::Vertex);
  EXPECT_EQ(log.count(sre::LogType::Error, "Shader::ShaderBuilder::withSourceString() no longer supported"), 1);
}

// A rebuild works on the existing object, so materials holding the pointer see the result. The
// test fails one rebuild, checks that nothing moved, then repairs the file and rebuilds again.
TEST(Shaders, ARebuildKeepsTheOldProgramWhenItFailsAndResetsStateWhenItWorks) {
  const char* fragment = "#version 330\nout vec4 fragColor;\nuniform vec4 color;\nvoid main() { fragColor = color; }\n";
  std::shared_ptr<Shader> shader = shaderFromTexts("rebuilt", kPlainVertex, fragment);
  ASSERT_NE(shader, nullptr);
  shader = shader->update().withCullFace(sre::CullFace::None).withColorWrite(glm::bvec4(false)).build();
  EXPECT_EQ(shader->getCullFace(), sre::CullFace::None);
  // Taken after the first update, which itself succeeded, so these two values are the baseline the
  // failed rebuild must leave alone.
  unsigned int program = TestAccess::program(*shader);
  uint32_t build = TestAccess::buildNumber(*shader);

  LogCapture log;
  // Replaces the fragment file written by shaderFromTexts. The builder from update() is given no
  // source here, so it has to read the same file again for this text to matter.
  std::ofstream("rebuilt_frag.glsl") << "#version 330\nvoid main() { broken }\n";
  std::shared_ptr<Shader> same = shader->update().build();
  EXPECT_EQ(same, shader);
  EXPECT_EQ(TestAccess::program(*shader), program);
  EXPECT_EQ(TestAccess::buildNumber(*shader), build);

  std::ofstream("rebuilt_frag.glsl") << fragment;
  shader->update().build();
  // The build number grows with a successful rebuild. The program id is not compared, since GL may
  // hand out a freed id again.
  EXPECT_GT(TestAccess::buildNumber(*shader), build);
  EXPECT_EQ(shader->getCullFace(), sre::CullFace::Back);  // builder defaults again
  EXPECT_EQ(shader->getColorWrite(), glm::bvec4(true));
}

// Validation reports the missing attributes together, one line apiece, instead of stopping at the
// first. The position attribute is satisfied, so it is not mentioned.
TEST(Shaders, ValidateMeshNamesEveryMissingAttribute) {
  std::shared_ptr<Shader> phong = Shader::getStandardBlinnPhong();
  std::shared_ptr<sre::Mesh> positionsOnly = sre::Mesh::create().withPositions({{0, 0, 0}}).build();
  std::string info;
  EXPECT_FALSE(phong->validateMesh(positionsOnly.get(), info));
  EXPECT_EQ(info,
            "Cannot find vertex attribute 'normal' in mesh of type vec3\n"
            "Cannot find vertex attribute 'uv' in mesh of type vec4\n");
  std::shared_ptr<sre::Mesh> cube = sre::Mesh::create().withCube(1.0f).build();
  // Cleared so that the empty string expected below is not confused with text left from the failed
  // check.
  info.clear();
  EXPECT_TRUE(phong->validateMesh(cube.get(), info));
  EXPECT_EQ(info, "");
}

TEST(ShaderDefines, TheBlockGoesAfterTheLastVersionOrExtensionLine) {
  // The order is fixed: light count, stage, the constants, then the framebuffer settings. The
  // constants come in the map's sorted order, S_NORMALMAP before S_TANGENTS although they are
  // given the other way round, and an empty value leaves a space at the end of its line.
  std::string block =
      "#define SI_LIGHTS 4\n#define SI_FRAGMENT 1\n#define S_NORMALMAP 1\n#define S_TANGENTS \n"
      "#define SI_FRAMEBUFFER_SRGB 1\n#define SI_TEX_SAMPLER_SRGB 1\n#define SI_FBO_DEPTH_ATTACHMENT 1\n";
  std::map<std::string, std::string> constants = {{"S_TANGENTS", ""}, {"S_NORMALMAP", "1"}};
  // With neither a version nor an extension line the block goes to the very top.
  EXPECT_EQ(TestAccess::defines("void main() {}\n", constants, GL_FRAGMENT_SHADER),
            block + "#line 1\nvoid main() {}\n");
  // The extension on the third line decides the place, not the version on the first, so "int a;"
  // ends up above the block. GLSL requires the version line to come before any define, which is
  // why the block cannot simply be put in front.
  EXPECT_EQ(TestAccess::defines("#version 330\nint a;\n#extension GL_X : enable\nint b;\n", constants,
                                GL_FRAGMENT_SHADER),
            "#version 330\nint a;\n#extension GL_X : enable\n" + block + "#line 3\nint b;\n");
  LogCapture log;
  // The number is not a shader stage. The text is still produced, with a warning and without the
  // vertex define.
  std::string unknown = TestAccess::defines("#version 330\n", {}, 0x1234);
  EXPECT_EQ(log.count(sre::LogType::Warning, "Unknown shader type"), 1);
  EXPECT_EQ(unknown.find("#define SI_VERTEX"), std::string::npos);
}

// Variants are looked up by their constants and belong to the base shader. Two equal requests must
// yield one object, and an empty request yields the base itself.
TEST(ShaderVariants, EqualConstantsShareOneVariant) {
  std::shared_ptr<Shader> base = Shader::getStandardBlinnPhong();
  std::shared_ptr<sre::Material> plain = base->createMaterial();
  EXPECT_EQ(plain->getShader(), base);
  std::shared_ptr<sre::Material> first = base->createMaterial({{"S_VERTEX_COLOR", "1"}});
  std::shared_ptr<sre::Material> second = base->createMaterial({{"S_VERTEX_COLOR", "1"}});
  EXPECT_EQ(first->getShader(), second->getShader());
  EXPECT_NE(first->getShader(), base);
  EXPECT_EQ(TestAccess::parent(*first->getShader()), base);
  EXPECT_EQ(first->getShader()->getCurrentSpecializationConstants().at("S_VERTEX_COLOR"), "1");
  // A request on a variant goes to its base.
  EXPECT_EQ(first->getShader()->createMaterial({{"S_VERTEX_COLOR", "1"}})->getShader(), first->getShader());
  // Asking a variant for no constants leads back to the base, so constants are not inherited from
  // the shader that was asked.
  EXPECT_EQ(first->getShader()->createMaterial()->getShader(), base);
  EXPECT_EQ(first->getShader()->getCullFace(), sre::CullFace::Back);
  // Culling goes off although the value is "0": the presence of S_TWO_SIDED counts here, not what
  // it is set to. The variant above, made without it, keeps back-face culling.
  EXPECT_EQ(base->createMaterial({{"S_TWO_SIDED", "0"}})->getShader()->getCullFace(), sre::CullFace::None);
}

// The base has its colour writes off, as the first test checks, while its variant has them on. The
// polygon offset is the same on both, so the two settings do not travel together.
TEST(ShaderVariants, AVariantOfTheShadowShaderWritesColour) {
  std::shared_ptr<sre::Material> material = Shader::getShadow()->createMaterial({{"S_ANY", "1"}});
  EXPECT_EQ(material->getShader()->getColorWrite(), glm::bvec4(true));
  EXPECT_EQ(material->getShader()->getStencil().func, 520);
  EXPECT_EQ(material->getShader()->getOffset(), glm::vec2(2.5f, 10.0f));
}

TEST(ShaderVariants, TheConstantsASourceMentions) {
  // S_TWO_SIDED is not in this set, although it is accepted as a constant: its effect shows in the
  // cull state rather than in the shader text.
  std::set<std::string> expected = {"S_NORMALMAP", "S_SHADOW", "S_TANGENTS", "S_VERTEX_COLOR"};
  EXPECT_EQ(Shader::getStandardBlinnPhong()->getAllSpecializationConstants(), expected);
  std::shared_ptr<sre::Material> variant = Shader::getStandardBlinnPhong()->createMaterial({{"S_SHADOW", "1"}});
  // The answer does not depend on which constants are switched on: a variant with S_SHADOW alone
  // reports the same four as its base.
  EXPECT_EQ(variant->getShader()->getAllSpecializationConstants(), expected);
  EXPECT_EQ(Shader::getUnlit()->getAllSpecializationConstants(), std::set<std::string>{"S_VERTEX_COLOR"});
}
