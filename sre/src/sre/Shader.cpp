/*
 * Turns shader source resources into linked GL programs and sets up GL state for drawing with
 * them. A builder collects sources and draw state; its build() compiles and links through the
 * shader's own build(), and only a successful result takes over the builder's settings. After each
 * link the active uniforms and attributes are read back from the program: names starting with "g_"
 * are handled as engine uniforms, the rest go into a table for lookup. Before a draw, bind() must
 * come first, because setLights() writes to the program in use. Built-in shaders are cached for
 * the process, and specialised variants are shared through weak references.
 */
#include "sre/Shader.hpp"

#include <algorithm>
#include <iostream>

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include "LightData.hpp"
#include "sre/Log.hpp"
#include "sre/Material.hpp"
#include "sre/Mesh.hpp"
#include "sre/Renderer.hpp"
#include "sre/WorldLights.hpp"

namespace sre {

namespace {

// Every successful build of any shader takes the next number, from 1.
uint32_t globalBuildNumber = 0;

// Returns 0, which is no GL stage, for a value outside the five enumerators.
GLenum stageCode(ShaderType type) {
  switch (type) {
    case ShaderType::Vertex: return GL_VERTEX_SHADER;
    case ShaderType::Fragment: return GL_FRAGMENT_SHADER;
    case ShaderType::Geometry: return GL_GEOMETRY_SHADER;
    case ShaderType::TessellationControl: return GL_TESS_CONTROL_SHADER;
    case ShaderType::TessellationEvaluation: return GL_TESS_EVALUATION_SHADER;
  }
  return 0;
}

// Takes the GL stage code, not a ShaderType, because the compile path past stageCode() carries
// only the GL value.
std::string stageName(unsigned int type) {
  switch (type) {
    case GL_VERTEX_SHADER: return "Vertex shader";
    case GL_FRAGMENT_SHADER: return "Fragment shader";
    case GL_GEOMETRY_SHADER: return "Geometry shader";
    case GL_TESS_CONTROL_SHADER: return "Tessellation control shader";
    case GL_TESS_EVALUATION_SHADER: return "Tessellation eval shader";
    default: return "Unknown error type: " + std::to_string(type);
  }
}

// Maps what GL reports for an active uniform to the engine's type. Only mat4 tells arrays apart: a
// size of 1 gives Mat4, a size of 64 gives Mat4Array. For the other types the caller must look at
// the size itself. A type not listed, such as GL_FLOAT_VEC2, sets Invalid and returns false.
bool toUniformType(GLenum type, GLint size, UniformType& result) {
  switch (type) {
    case GL_INT: result = UniformType::Int; return true;
    case GL_FLOAT: result = UniformType::Float; return true;
    case GL_FLOAT_VEC3: result = UniformType::Vec3; return true;
    case GL_FLOAT_VEC4: result = UniformType::Vec4; return true;
    case GL_INT_VEC4: result = UniformType::IVec4; return true;
    case GL_FLOAT_MAT3: result = UniformType::Mat3; return true;
    case GL_FLOAT_MAT4: result = size <= 1 ? UniformType::Mat4 : UniformType::Mat4Array; return true;
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW: result = UniformType::Texture; return true;
    case GL_SAMPLER_CUBE: result = UniformType::TextureCube; return true;
    default: result = UniformType::Invalid; return false;
  }
}

// Names a vertex attribute type for the message of validateMesh(). The argument is the GL code
// kept in the attribute table, and an unlisted code gives an empty string.
const char* attributeTypeName(int type) {
  switch (type) {
    case GL_FLOAT: return "float";
    case GL_FLOAT_VEC2: return "vec2";
    case GL_FLOAT_VEC3: return "vec3";
    case GL_FLOAT_VEC4: return "vec4";
    case GL_INT_VEC4: return "ivec4";
    default: return "";
  }
}

}  // namespace

const char* uniformTypeName(UniformType type) {
  switch (type) {
    case UniformType::Int: return "int";
    case UniformType::Float: return "float";
    case UniformType::Mat3: return "mat3";
    case UniformType::Mat4: return "mat4";
    case UniformType::Vec3: return "vec3";
    case UniformType::Vec4: return "vec4";
    case UniformType::Texture: return "texture";
    case UniformType::TextureCube: return "textureCube";
    default: return "invalid";
  }
}

// ---------------------------------------------------------------------------
// Builder

Shader::ShaderBuilder Shader::create() { return ShaderBuilder(); }

Shader::ShaderBuilder::ShaderBuilder(Shader* shader)
    : shaderSources(shader->shaderSources),
      depthTest(shader->depthTest),
      depthWrite(shader->depthWrite),
      offset(shader->offset),
      name(shader->name),
      shaderToUpdate(shader),
      blend(shader->blend) {}

// The builder keeps a raw pointer to this shader, so the shader must stay alive until build() has
// run. It must also be owned by a shared_ptr, since build() calls shared_from_this(), which throws
// otherwise.
Shader::ShaderBuilder Shader::update() { return ShaderBuilder(this); }

// Stores only the name; the text is loaded during build(), so a wrong name shows up there and not
// here. There is one entry per stage, shared with withSourceFile(), and the last call for a stage
// wins.
Shader::ShaderBuilder& Shader::ShaderBuilder::withSourceResource(const std::string& resourceName,
                                                                 ShaderType shaderType) {
  shaderSources[shaderType] = resourceName;
  return *this;
}

Shader::ShaderBuilder& Shader::ShaderBuilder::withSourceFile(const std::string& fileName, ShaderType shaderType) {
  shaderSources[shaderType] = fileName;
  return *this;
}

// Both arguments are ignored, so a source set earlier for the stage stays in place and the chain
// of calls can go on.
Shader::ShaderBuilder& Shader::ShaderBuilder::withSourceString(const std::string&, ShaderType) {
  LOG_ERROR("Shader::ShaderBuilder::withSourceString() no longer supported");
  return *this;
}

Shader::ShaderBuilder& Shader::ShaderBuilder::withDepthTest(bool enable) {
  depthTest = enable;
  return *this;
}

Shader::ShaderBuilder& Shader::ShaderBuilder::withDepthWrite(bool enable) {
  depthWrite = enable;
  return *this;
}

Shader::ShaderBuilder& Shader::ShaderBuilder::withColorWrite(glm::bvec4 enable) {
  colorWrite = enable;
  return *this;
}

Shader::ShaderBuilder& Shader::ShaderBuilder::withBlend(BlendType blendType) {
  blend = blendType;
  return *this;
}

Shader::ShaderBuilder& Shader::ShaderBuilder::withCullFace(CullFace face) {
  cullFace = face;
  return *this;
}

// The two values go to glPolygonOffset() in bind(). Setting both to zero turns the offset off.
Shader::ShaderBuilder& Shader::ShaderBuilder::withOffset(float factor, float units) {
  offset = glm::vec2(factor, units);
  return *this;
}

Shader::ShaderBuilder& Shader::ShaderBuilder::withStencil(Stencil value) {
  stencil = value;
  return *this;
}

Shader::ShaderBuilder& Shader::ShaderBuilder::withName(const std::string& value) {
  name = value;
  return *this;
}

// Drops the collected messages; they still reach the log while the shader is compiled and linked.
std::shared_ptr<Shader> Shader::ShaderBuilder::build() {
  std::vector<std::string> errors;
  return build(errors);
}

// Creates a new shader or rebuilds the one given to update(). A failed creation returns null, but
// a failed update returns the old shader with its program and settings untouched, so a non-null
// result does not prove that the new sources are in use. Errors may also hold compile warnings
// after a success, so a non-empty list does not prove failure either.
std::shared_ptr<Shader> Shader::ShaderBuilder::build(std::vector<std::string>& errors) {
  std::shared_ptr<Shader> shader;
  if (shaderToUpdate != nullptr) {
    shader = shaderToUpdate->shared_from_this();
  } else {
    if (name.empty()) name = "Unnamed shader";
    shader = std::shared_ptr<Shader>(new Shader());
    // Set before the sources are compiled, and only for a new shader: an update keeps the
    // constants the shader was created with.
    shader->specializationConstants = specializationConstants;
  }
  if (!shader->build(shaderSources, errors)) {
    if (shaderToUpdate == nullptr) return nullptr;
    return shader;
  }
  // Settings are copied only after a successful build, so a failed update cannot leave the old
  // program paired with new state or a new build number.
  shader->depthTest = depthTest;
  shader->depthWrite = depthWrite;
  shader->blend = blend;
  shader->name = name;
  shader->offset = offset;
  shader->shaderSources = shaderSources;
  shader->buildNumber = ++globalBuildNumber;
  shader->stencil = stencil;
  shader->colorWrite = colorWrite;
  shader->cullFace = cullFace;
  return shader;
}

// ---------------------------------------------------------------------------
// Life

Shader::Shader() {
  // The renderer keeps a raw pointer to each live shader and a count of them. The destructor
  // undoes both, also for a new shader whose build fails.
  Renderer* renderer = Renderer::instance;
  if (renderer == nullptr) LOG_FATAL("Cannot instantiate sre::Shader before sre::Renderer is created.");
  renderer->renderStats.shaderCount++;
  renderer->shaders.push_back(this);
  uniforms = std::make_shared<std::vector<Uniform>>();
}

Shader::~Shader() {
  Renderer* renderer = Renderer::instance;
  // Shaders in the static caches of the built-in getters can outlive the renderer. With no
  // renderer left there is no list to leave, and the GL call is skipped as well.
  if (renderer == nullptr) return;
  renderer->renderStats.shaderCount--;
  auto& list = renderer->shaders;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  glDeleteProgram(shaderProgramId);
}

// ---------------------------------------------------------------------------
// Compiling and linking

bool Shader::build(std::map<ShaderType, std::string> sources, std::vector<std::string>& errors) {
  // The old program is kept aside until the new one has linked. On failure its id is put back, so
  // a shader being updated can go on drawing with it.
  GLuint oldProgram = shaderProgramId;
  shaderProgramId = glCreateProgram();
  LOG_ASSERT(shaderProgramId != 0);

  std::vector<GLuint> compiled;
  bool ok = true;
  // Walks the enumerators by number, so Vertex must stay the first and TessellationEvaluation the
  // last, with no gaps between them. A stage without a source is skipped; the first one that fails
  // to compile ends the loop.
  for (int t = static_cast<int>(ShaderType::Vertex); t <= static_cast<int>(ShaderType::TessellationEvaluation); t++) {
    auto source = sources.find(static_cast<ShaderType>(t));
    if (source == sources.end()) continue;
    GLuint shader = 0;
    if (!compileShader(source->second, stageCode(source->first), shader, errors)) {
      ok = false;
      break;
    }
    glAttachShader(shaderProgramId, shader);
    compiled.push_back(shader);
  }
  if (ok) ok = linkProgram(shaderProgramId, errors);
  // Deleting an attached shader only marks it; GL frees it once the program it belongs to is
  // deleted. This runs after a failure too, for the stages that had already compiled. The failing
  // stage is not in the list, as compileShader() deletes it itself.
  for (GLuint shader : compiled) glDeleteShader(shader);

  if (!ok) {
    glDeleteProgram(shaderProgramId);
    shaderProgramId = oldProgram;
    return false;
  }
  if (oldProgram != 0) glDeleteProgram(oldProgram);
  Renderer* renderer = Renderer::instance;
  // The link from block to binding point 1 is part of the program object, so each newly linked
  // program needs it again, also after an update. A shader that does not use the block gets
  // GL_INVALID_INDEX and is left alone.
  if (renderer->globalUniformBuffer != 0) {
    glUseProgram(shaderProgramId);
    GLuint index = glGetUniformBlockIndex(shaderProgramId, "g_global_uniforms");
    if (index != GL_INVALID_INDEX) {
      glUniformBlockBinding(shaderProgramId, index, 1);
      glBindBufferRange(GL_UNIFORM_BUFFER, 1, renderer->globalUniformBuffer, 0, renderer->globalUniformBufferSize);
    }
  }
  // Locations belong to one linked program, so those read from the old program must not be used
  // with the new one.
  updateUniformsAndAttributes();
  return true;
}

// Loads, precompiles and compiles one stage. On success the caller owns the shader object in the
// output argument; on failure the object is deleted and the argument is 0.
bool Shader::compileShader(const std::string& resourceName, unsigned int type, unsigned int& shader,
                           std::vector<std::string>& errors) {
  std::string source = precompile(loadTextResource(resourceName), errors, type);
  shader = glCreateShader(type);
  const char* text = source.c_str();
  // The length is passed explicitly, so GL does not look for a terminating zero in the text.
  auto length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  // Must run before the deletion below, because the log is read from the shader object.
  logCurrentCompileInfo(shader, type, errors, source, resourceName, status == GL_TRUE);
  if (status != GL_TRUE) {
    glDeleteShader(shader);
    shader = 0;
    return false;
  }
  return true;
}

void Shader::logCurrentCompileInfo(unsigned int shader, unsigned int type, std::vector<std::string>& errors,
                                   const std::string& source, const std::string& resourceName, bool compiled) {
  GLint logLength = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
  // GL counts the terminating zero in the length, so 1 means an empty log. A compile that fails
  // with an empty log therefore adds nothing to the errors.
  if (logLength <= 1) return;
  std::vector<char> log(static_cast<std::size_t>(logLength) + 1, '\0');
  glGetShaderInfoLog(shader, logLength, nullptr, log.data());
  std::string stage = stageName(type);
  if (compiled) {
    LOG_WARNING("Shader compile warning in %s (%s): %s", resourceName.c_str(), stage.c_str(), log.data());
  } else {
    LOG_ERROR("Shader compile error in %s (%s): %s", resourceName.c_str(), stage.c_str(), log.data());
  }
  // The GL stage code follows "##", so a reader of the list can tell the stages apart: a vertex
  // shader message ends in "##35633". Warnings are added in the same form as errors, while linker
  // messages have no such ending.
  errors.push_back(std::string(log.data()) + "##" + std::to_string(type));
  // In the first frames a failing text is shown whole, as the driver saw it.
  if (!compiled && Renderer::instance->renderStats.frame <= 1) std::cout << source << std::endl;
}

bool Shader::linkProgram(unsigned int program, std::vector<std::string>& errors) {
  // The binding of an output to a colour number takes effect only at the next link, so it has to
  // come before glLinkProgram().
  glBindFragDataLocation(program, 0, "fragColor");
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != 0) return true;
  GLint logLength = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
  // With an empty log the link still counts as failed, but no message is added to the errors.
  if (logLength <= 1) return false;
  std::vector<char> log(static_cast<std::size_t>(logLength) + 1, '\0');
  glGetProgramInfoLog(program, logLength, nullptr, log.data());
  errors.emplace_back(log.data());
  LOG_ERROR("Shader linker error: %s", log.data());
  return false;
}

void Shader::updateUniformsAndAttributes() {
  // A location stays at -1 when the program has no such uniform or its type is wrong. GL silently
  // ignores writes to location -1, so setters need no check of their own to be correct.
  modelLocation = viewLocation = projectionLocation = -1;
  modelInverseTransposeLocation = modelViewInverseTransposeLocation = -1;
  viewportLocation = ambientLightLocation = lightPosTypeLocation = lightColorRangeLocation = -1;
  cameraPosLocation = -1;
  // A fresh table replaces the old one instead of clearing it, so whoever still holds the old
  // pointer keeps an unchanged list.
  uniforms = std::make_shared<std::vector<Uniform>>();

  Renderer* renderer = Renderer::instance;
  bool hasBuffer = renderer->globalUniformBuffer != 0;
  // The block counts as used only if the linker kept it as active in this program.
  bool usesBlock = hasBuffer && glGetUniformBlockIndex(shaderProgramId, "g_global_uniforms") != GL_INVALID_INDEX;
  int lights = renderer->maxSceneLights;

  GLint count = 0;
  glGetProgramiv(shaderProgramId, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; i++) {
    char nameBuffer[50];
    GLsizei length = 0;
    GLint size = 0;
    GLenum glType = 0;
    glGetActiveUniform(shaderProgramId, static_cast<GLuint>(i), sizeof nameBuffer, &length, &size, &glType,
                       nameBuffer);
    UniformType type;
    if (!toUniformType(glType, size, type)) {
      LOG_ERROR("Unsupported shader type %s name %s", std::to_string(glType).c_str(), nameBuffer);
    }
    // An array reports its first element: "name[0]".
    std::string uniformName(nameBuffer);
    // "g_lightPosType[0]" becomes "g_lightPosType". A name without a bracket gives npos from
    // find(), and substr() then keeps it whole.
    uniformName = uniformName.substr(0, uniformName.find('['));
    GLint location = glGetUniformLocation(shaderProgramId, uniformName.c_str());

    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    // Names without it are the shader's own and go into the table; "g_" names never do, so
    // getUniform() does not find them.
    if (uniformName.rfind("g_", 0) != 0) {
      uniforms->push_back({uniformName, location, type, size});
      continue;
    }
    // These three depend on the model being drawn, so they stay plain uniforms even when the
    // renderer has a shared buffer.
    bool perDraw = uniformName == "g_model" || uniformName == "g_model_it" || uniformName == "g_model_view_it";
    // With a shared buffer the remaining globals are expected in the block, which has no plain
    // locations. Theirs stay at -1, so setLights() has no effect on such a shader.
    if (hasBuffer && !perDraw) {
      if (!usesBlock) {
        LOG_ERROR("global uniform %s must be loaded using #pragma include \"global_uniforms_incl.glsl\"",
                  uniformName.c_str());
      }
      continue;
    }
    const char* typeName = uniformTypeName(type);
    if (uniformName == "g_model") {
      if (type == UniformType::Mat4) modelLocation = location;
      else LOG_ERROR("Invalid g_model uniform type. Expected mat4 - was %s.", typeName);
    } else if (uniformName == "g_model_it") {
      if (type == UniformType::Mat3) modelInverseTransposeLocation = location;
      else LOG_ERROR("Invalid g_model_it uniform type. Expected mat3 - was %s.", typeName);
    } else if (uniformName == "g_model_view_it") {
      if (type == UniformType::Mat3) modelViewInverseTransposeLocation = location;
      else LOG_ERROR("Invalid g_model_view_it uniform type. Expected mat3 - was %s.", typeName);
    } else if (uniformName == "g_view") {
      if (type == UniformType::Mat4) viewLocation = location;
      else LOG_ERROR("Invalid g_view uniform type. Expected mat4 - was %s.", typeName);
    } else if (uniformName == "g_projection") {
      if (type == UniformType::Mat4) projectionLocation = location;
      else LOG_ERROR("Invalid g_projection uniform type. Expected mat4 - was %s.", typeName);
    } else if (uniformName == "g_viewport") {
      if (type == UniformType::Vec4) viewportLocation = location;
      else LOG_ERROR("Invalid g_viewport uniform type. Expected vec4 - was %s.", typeName);
    } else if (uniformName == "g_ambientLight") {
      if (type == UniformType::Vec4) ambientLightLocation = location;
      else LOG_ERROR("Invalid g_ambientLight uniform type. Expected vec4 - was %s.", typeName);
    } else if (uniformName == "g_lightPosType") {
      // The array size must match exactly, because setLights() uploads maxSceneLights elements in
      // one call. With a maximum of 4, a shader declaring vec4[8] is reported and gets no light
      // positions.
      if (type == UniformType::Vec4 && size == lights) lightPosTypeLocation = location;
      else LOG_ERROR("Invalid g_lightPosType uniform type. Expected vec4[Renderer::maxSceneLights] - was %s[%i].",
                     typeName, size);
    } else if (uniformName == "g_lightColorRange") {
      if (type == UniformType::Vec4 && size == lights) lightColorRangeLocation = location;
      else LOG_ERROR("Invalid g_lightColorRange uniform type. Expected vec4[Renderer::maxSceneLights] - was %s[%i].",
                     typeName, size);
    } else if (uniformName == "g_cameraPos") {
      if (type == UniformType::Vec4) cameraPosLocation = location;
      else LOG_ERROR("Invalid g_cameraPos uniform type. Expected vec4 - was %s[%i].", typeName, size);
    }
  }

  attributes.clear();
  glGetProgramiv(shaderProgramId, GL_ACTIVE_ATTRIBUTES, &count);
  for (GLint i = 0; i < count; i++) {
    char nameBuffer[50];
    GLsizei length = 0;
    GLint size = 0;
    GLenum glType = 0;
    glGetActiveAttrib(shaderProgramId, static_cast<GLuint>(i), sizeof nameBuffer, &length, &size, &glType,
                      nameBuffer);
    GLint location = glGetAttribLocation(shaderProgramId, nameBuffer);
    // The raw GL type code is stored, and getAttibuteType() and validateMesh() work from it.
    attributes[nameBuffer] = {location, static_cast<int32_t>(glType), size};
  }
}

// ---------------------------------------------------------------------------
// Drawing state

void Shader::bind() {
  // GL state outlives a draw, so each setting below is written in both its on and off form.
  // Leaving one out would let the previously bound shader's value leak into this draw.
  glUseProgram(shaderProgramId);
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // A func of 520 means no stencil use. The zero mask also blocks stencil writes, and since
  // glClear() obeys the mask, a later stencil clear has no effect until the mask is opened again.
  if (stencil.func == 520) {
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0);
  } else {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(static_cast<GLenum>(stencil.func), stencil.ref, stencil.mask);
    glStencilOp(static_cast<GLenum>(stencil.fail), static_cast<GLenum>(stencil.zfail),
                static_cast<GLenum>(stencil.zpass));
    glStencilMask(0xFFFF);
  }
  if (cullFace == CullFace::None) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(cullFace == CullFace::Back ? GL_BACK : GL_FRONT);
  }
  // The depth and colour masks also limit glClear(), so they matter beyond the draw that follows.
  glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
  glColorMask(colorWrite.r, colorWrite.g, colorWrite.b, colorWrite.a);
  switch (blend) {
    case BlendType::Disabled:
      glDisable(GL_BLEND);
      break;
    case BlendType::AlphaBlending:
      glEnable(GL_BLEND);
      // With a source alpha of 0.25 the result is 0.25 of the new colour plus 0.75 of what is
      // already there, so overlapping surfaces depend on draw order.
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendType::AdditiveBlending:
      glEnable(GL_BLEND);
      // The old colour is kept in full and the scaled new one is added. Sums do not depend on
      // order, so nothing needs sorting.
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    default:
      LOG_ERROR("Invalid blend value - was %i", static_cast<int>(blend));
      break;
  }
  // Fill, line and point offsets are switched together, so the offset works for whichever way
  // polygons are drawn. One non-zero value is enough to enable them.
  if (offset.x == 0.0f && offset.y == 0.0f) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_POINT);
  } else {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_POINT);
    glPolygonOffset(offset.x, offset.y);
  }
}

// The light uniforms of the shader itself, for a renderer without the
// per-pass uniform buffer.
bool Shader::setLights(WorldLights* worldLights) {
  // The glUniform calls act on the program in use, so this shader must be bound first. Returns
  // false only when there are no world lights.
  int lights = Renderer::instance->maxSceneLights;
  std::vector<glm::vec4> posType(static_cast<std::size_t>(lights), glm::vec4(0.0f));
  std::vector<glm::vec4> colorRange(static_cast<std::size_t>(lights), glm::vec4(0.0f));
  if (worldLights == nullptr) {
    // Zeros are written rather than nothing, because a program keeps its uniform values between
    // draws and would go on using the lights of an earlier pass.
    glUniform4f(ambientLightLocation, 0.0f, 0.0f, 0.0f, 0.0f);
    glUniform4fv(lightPosTypeLocation, lights, glm::value_ptr(posType[0]));
    glUniform4fv(lightColorRangeLocation, lights, glm::value_ptr(colorRange[0]));
    return false;
  }
  if (ambientLightLocation != -1) {
    glm::vec4 ambient(worldLights->getAmbientLight(), 1.0f);
    glUniform4fv(ambientLightLocation, 1, glm::value_ptr(ambient));
  }
  // Both arrays are needed for a light to have any effect, so if either is absent the slots are
  // not filled. The ambient light has been set by then, and the result is still true.
  if (lightPosTypeLocation == -1 || lightColorRangeLocation == -1) return true;
  detail::fillLightSlots(worldLights, lights, posType.data(), colorRange.data());
  glUniform4fv(lightPosTypeLocation, lights, glm::value_ptr(posType[0]));
  glUniform4fv(lightColorRangeLocation, lights, glm::value_ptr(colorRange[0]));
  return true;
}

// ---------------------------------------------------------------------------
// Tables

Uniform Shader::getUniform(const std::string& uniformName) {
  for (const Uniform& uniform : *uniforms) {
    if (uniform.name == uniformName) return uniform;
  }
  // An unknown name gives a record with location -1 and type Invalid rather than an error, so
  // callers test one of these.
  return Uniform{"", -1, UniformType::Invalid, -1};
}

std::vector<std::string> Shader::getUniformNames() {
  std::vector<std::string> names;
  for (const Uniform& uniform : *uniforms) names.push_back(uniform.name);
  return names;
}

std::vector<std::string> Shader::getAttributeNames() {
  std::vector<std::string> names;
  for (const auto& entry : attributes) names.push_back(entry.first);
  return names;
}

// Returns the GL type code and the array size. A missing attribute gives {0, 0}, unlike
// Mesh::getType(), where validateMesh() takes -1 as missing.
std::pair<int, int> Shader::getAttibuteType(const std::string& attributeName) {
  auto found = attributes.find(attributeName);
  if (found == attributes.end()) return {0, 0};
  return {found->second.type, found->second.arraySize};
}

// Checks only that the mesh has each attribute the program uses; types are not compared. Each
// missing one adds a line to info, which is not cleared first, so two missing attributes add two
// lines after any text already there.
bool Shader::validateMesh(Mesh* mesh, std::string& info) {
  bool valid = true;
  for (const auto& [attributeName, attribute] : attributes) {
    if (mesh->getType(attributeName).first != -1) continue;
    valid = false;
    info += "Cannot find vertex attribute '" + attributeName + "' in mesh of type " +
            attributeTypeName(attribute.type) + "\n";
  }
  return valid;
}

std::map<std::string, std::string> Shader::getCurrentSpecializationConstants() { return specializationConstants; }

// ---------------------------------------------------------------------------
// Built-in shaders and specialised variants

namespace {

struct BuiltinShader {
  const char* name;
  const char* vertex;
  const char* fragment;
};

// Builds on first use and returns the same shader from then on; settings in the builder have no
// effect once the cache is filled. A failed build leaves the cache null, so the next call tries
// again.
std::shared_ptr<Shader> cachedBuiltin(std::shared_ptr<Shader>& cache, const BuiltinShader& builtin,
                                      Shader::ShaderBuilder& builder) {
  if (cache) return cache;
  cache = builder.withSourceResource(builtin.vertex, ShaderType::Vertex)
              .withSourceResource(builtin.fragment, ShaderType::Fragment)
              .withName(builtin.name)
              .build();
  return cache;
}

}  // namespace

std::shared_ptr<Shader> Shader::getUnlit() {
  static std::shared_ptr<Shader> cache;
  ShaderBuilder builder = create();
  return cachedBuiltin(cache, {"Unlit", "unlit_vert.glsl", "unlit_frag.glsl"}, builder);
}

std::shared_ptr<Shader> Shader::getUnlitWithAlpha() {
  static std::shared_ptr<Shader> cache;
  ShaderBuilder builder = create();
  builder.withBlend(BlendType::AlphaBlending);
  return cachedBuiltin(cache, {"Unlit", "unlit_vert.glsl", "unlit_frag.glsl"}, builder);
}

std::shared_ptr<Shader> Shader::getUnlitSprite() {
  static std::shared_ptr<Shader> cache;
  ShaderBuilder builder = create();
  // In GL, switching off the depth test also stops depth writes, so sprites cover each other
  // purely in draw order.
  builder.withBlend(BlendType::AlphaBlending).withDepthTest(false);
  return cachedBuiltin(cache, {"Unlit Sprite", "sprite_vert.glsl", "sprite_frag.glsl"}, builder);
}

std::shared_ptr<Shader> Shader::getStandardPBR() {
  static std::shared_ptr<Shader> cache;
  ShaderBuilder builder = create();
  return cachedBuiltin(cache, {"Standard", "standard_pbr_vert.glsl", "standard_pbr_frag.glsl"}, builder);
}

std::shared_ptr<Shader> Shader::getStandardBlinnPhong() {
  static std::shared_ptr<Shader> cache;
  ShaderBuilder builder = create();
  return cachedBuiltin(
      cache, {"StandardBlinnPhong", "standard_blinn_phong_vert.glsl", "standard_blinn_phong_frag.glsl"}, builder);
}

std::shared_ptr<Shader> Shader::getStandardPhong() {
  static std::shared_ptr<Shader> cache;
  ShaderBuilder builder = create();
  return cachedBuiltin(cache, {"StandardPhong", "standard_phong_vert.glsl", "standard_phong_frag.glsl"}, builder);
}

std::shared_ptr<Shader> Shader::getStandardParticles() {
  static std::shared_ptr<Shader> cache;
  ShaderBuilder builder = create();
  // Without depth writes a near particle cannot hide one drawn later behind it, which suits
  // additive blending, where every layer should add its light.
  builder.withBlend(BlendType::AdditiveBlending).withDepthWrite(false);
  return cachedBuiltin(cache, {"Standard Particles", "particles_vert.glsl", "particles_frag.glsl"}, builder);
}

std::shared_ptr<Shader> Shader::getBlit() {
  static std::shared_ptr<Shader> cache;
  ShaderBuilder builder = create();
  return cachedBuiltin(cache, {"Blit", "blit_vert.glsl", "blit_frag.glsl"}, builder);
}

std::shared_ptr<Shader> Shader::getShadow() {
  static std::shared_ptr<Shader> cache;
  ShaderBuilder builder = create();
  // Read on each call, but it counts only for the build that fills the cache. With a depth
  // attachment alone, glm::bvec4(!depthOnly) is all false and colour writes are off.
  bool depthOnly = renderInfo().fboDepthAttachment;
  // The offset pushes the stored depth away from the viewer, more so on steep surfaces, which
  // keeps a surface from shadowing itself through rounding.
  builder.withOffset(2.5f, 10.0f).withColorWrite(glm::bvec4(!depthOnly));
  return cachedBuiltin(cache, {"Shadow", "shadow_vert.glsl", "shadow_frag.glsl"}, builder);
}

std::shared_ptr<Shader> Shader::getSkybox() {
  static std::shared_ptr<Shader> cache;
  ShaderBuilder builder = create();
  // The sky leaves the depth buffer as it was, so it cannot hide geometry drawn after it.
  builder.withDepthWrite(false);
  return cachedBuiltin(cache, {"Skybox", "skybox_vert.glsl", "skybox_frag.glsl"}, builder);
}

std::shared_ptr<Shader> Shader::getSkyboxProcedural() {
  static std::shared_ptr<Shader> cache;
  ShaderBuilder builder = create();
  builder.withDepthWrite(false);
  return cachedBuiltin(cache, {"Skybox Procedural", "skybox_proc_vert.glsl", "skybox_proc_frag.glsl"}, builder);
}

std::shared_ptr<Material> Shader::createMaterial(std::map<std::string, std::string> constants) {
  // A variant passes the request to its parent, so all variants hang directly off one base shader
  // and are looked up in one list. The constants given replace those of the variant; they are not
  // added to them.
  if (parent) return parent->createMaterial(constants);
  if (constants.empty()) return std::shared_ptr<Material>(new Material(shared_from_this()));
  // A variant is reused only if names and values all match. The list holds weak references, so a
  // variant lives as long as something else uses it, and an expired entry fails to lock and is
  // passed over.
  for (const std::weak_ptr<Shader>& weak : specializations) {
    std::shared_ptr<Shader> variant = weak.lock();
    if (variant && variant->specializationConstants == constants) {
      return std::shared_ptr<Material>(new Material(variant));
    }
  }
  ShaderBuilder builder = create();
  builder.depthTest = depthTest;
  builder.depthWrite = depthWrite;
  builder.blend = blend;
  builder.name = name;
  builder.offset = offset;
  builder.shaderSources = shaderSources;
  // The mere presence of S_TWO_SIDED turns culling off; its value is not looked at.
  builder.cullFace = constants.count("S_TWO_SIDED") != 0 ? CullFace::None : cullFace;
  builder.specializationConstants = constants;
  std::shared_ptr<Shader> variant = builder.build();
  if (!variant) {
    LOG_WARNING("Cannot create specialized shader. Using shader without specialization.");
    return std::shared_ptr<Material>(new Material(shared_from_this()));
  }
  // The variant owns its parent while the parent refers to it weakly, so the pair forms no
  // ownership cycle. The parent, and with it the shared list, lives at least as long as any
  // variant.
  variant->parent = shared_from_this();
  specializations.push_back(variant);
  return std::shared_ptr<Material>(new Material(variant));
}

// Scans the source texts as loaded, before precompile(), and merges the names of all stages into
// one sorted set without duplicates.
std::set<std::string> Shader::getAllSpecializationConstants() {
  if (parent) return parent->getAllSpecializationConstants();
  // Every "S_" followed by one or more of A-Z, 0-9 and "_", each search
  // starting after the previous match.
  auto inName = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
  std::set<std::string> constants;
  for (const auto& source : shaderSources) {
    std::string text = loadTextResource(source.second);
    std::size_t i = 0;
    // Three characters are read per step, so the scan stops when fewer than three remain; "S_" at
    // the very end is no match.
    while (i + 2 < text.size()) {
      // The character before the "S" is not checked, so a match can begin inside a longer word:
      // "MAPS_X" yields "S_X".
      if (text[i] == 'S' && text[i + 1] == '_' && inName(text[i + 2])) {
        std::size_t end = i + 2;
        while (end < text.size() && inName(text[end])) end++;
        constants.insert(text.substr(i, end - i));
        i = end;
      } else {
        i++;
      }
    }
  }
  return constants;
}

}  // namespace sre
