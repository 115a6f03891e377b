// A linked OpenGL program with the fixed-function state it is drawn with,
// the table of its active uniforms and vertex attributes, and the locations
// of the engine uniforms a render pass fills for every draw.
//
// Sources are resource names: every compile loads the text through the
// resource lookup (a file of that name, else the built-in text) and
// preprocesses it (includes, defines, specialisation constants).  Shaders
// are made by `Shader::create()` … `build()`, or by the built-in
// accessors, and held through shared pointers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace sre {

class Material;
class Mesh;
class WorldLights;

enum class ShaderType : int {
  Vertex = 0,
  Fragment = 1,
  Geometry = 2,
  TessellationControl = 3,
  TessellationEvaluation = 4,
};

enum class BlendType : int {
  Disabled = 0,
  AlphaBlending = 1,     // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
  AdditiveBlending = 2,  // GL_SRC_ALPHA, GL_ONE
};

enum class CullFace : int {
  Front = 0,
  Back = 1,
  None = 2,
};

enum class UniformType : int {
  Int = 0,
  Float = 1,
  Mat3 = 2,
  Mat4Array = 3,
  Mat4 = 4,
  Vec3 = 5,
  Vec4 = 6,
  IVec4 = 7,
  Texture = 8,
  TextureCube = 9,
  Invalid = 10,
};

// The type's name in messages.
const char* uniformTypeName(UniformType type);

struct Stencil {
  int32_t func = 520;  // one above GL_ALWAYS: the stencil test off
  uint16_t ref = 0;
  uint16_t mask = 0;
  int32_t fail = 0x1E00;  // GL_KEEP
  int32_t zfail = 0x1E00;
  int32_t zpass = 0x1E00;
};

struct Uniform {
  std::string name;
  int32_t location = -1;
  UniformType type = UniformType::Invalid;
  int32_t arraySize = -1;
};

class Shader : public std::enable_shared_from_this<Shader> {
 public:
  class ShaderBuilder {
   public:
    ShaderBuilder& withSourceResource(const std::string& resourceName, ShaderType shaderType);
    // The file is read by the resource lookup at every build, so a file
    // name works as a resource name.
    ShaderBuilder& withSourceFile(const std::string& fileName, ShaderType shaderType);
    // No longer supported: logs an error and changes nothing.
    ShaderBuilder& withSourceString(const std::string& source, ShaderType shaderType);
    ShaderBuilder& withDepthTest(bool enable);
    ShaderBuilder& withDepthWrite(bool enable);
    ShaderBuilder& withColorWrite(glm::bvec4 enable);
    ShaderBuilder& withBlend(BlendType blendType);
    ShaderBuilder& withCullFace(CullFace face);
    ShaderBuilder& withOffset(float factor, float units);
    ShaderBuilder& withStencil(Stencil stencil);
    ShaderBuilder& withName(const std::string& name);
    // Builds (or rebuilds the shader of `update`).  A new shader that fails
    // to compile or link gives an empty pointer; a failed rebuild keeps the
    // shader as it was.  One entry per info log goes to `errors`; compile
    // entries end with "##" and the stage's OpenGL code.
    std::shared_ptr<Shader> build();
    std::shared_ptr<Shader> build(std::vector<std::string>& errors);

   private:
    ShaderBuilder() = default;
    explicit ShaderBuilder(Shader* shader);
    std::map<ShaderType, std::string> shaderSources;
    std::map<std::string, std::string> specializationConstants;
    bool depthTest = true;
    bool depthWrite = true;
    glm::bvec4 colorWrite{true, true, true, true};
    glm::vec2 offset{0.0f, 0.0f};
    CullFace cullFace = CullFace::Back;
    std::string name;
    Shader* shaderToUpdate = nullptr;
    BlendType blend = BlendType::Disabled;
    Stencil stencil;
    friend class Shader;
  };

  static ShaderBuilder create();
  ShaderBuilder update();

  // The built-in shaders, each built on first use and kept for the run.
  static std::shared_ptr<Shader> getUnlit();
  static std::shared_ptr<Shader> getUnlitWithAlpha();
  static std::shared_ptr<Shader> getUnlitSprite();
  static std::shared_ptr<Shader> getStandardPBR();
  static std::shared_ptr<Shader> getStandardBlinnPhong();
  static std::shared_ptr<Shader> getStandardPhong();
  static std::shared_ptr<Shader> getStandardParticles();
  static std::shared_ptr<Shader> getBlit();
  static std::shared_ptr<Shader> getShadow();
  static std::shared_ptr<Shader> getSkybox();
  static std::shared_ptr<Shader> getSkyboxProcedural();

  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // A material on this shader, or on the variant specialised by the
  // constants (built on first request and remembered).
  std::shared_ptr<Material> createMaterial(std::map<std::string, std::string> specializationConstants = {});
  // The sorted names "S_..." that the sources (without their includes) mention.
  std::set<std::string> getAllSpecializationConstants();
  std::map<std::string, std::string> getCurrentSpecializationConstants();

  const std::string& getName() { return name; }
  bool isDepthTest() { return depthTest; }
  bool isDepthWrite() { return depthWrite; }
  glm::bvec4 getColorWrite() { return colorWrite; }
  BlendType getBlend() { return blend; }
  CullFace getCullFace() { return cullFace; }
  glm::vec2 getOffset() { return offset; }
  Stencil getStencil() { return stencil; }

  // The uniform of that exact name, or (empty name, -1, Invalid, -1).
  Uniform getUniform(const std::string& name);
  std::vector<std::string> getUniformNames();
  std::vector<std::string> getAttributeNames();
  // (OpenGL type code, array size), or (0, 0) for an unknown name.
  std::pair<int, int> getAttibuteType(const std::string& name);
  // True when the mesh has every attribute of the table; one line per
  // missing attribute is appended to `info`.
  bool validateMesh(Mesh* mesh, std::string& info);

  // Rewrites a GLSL 3.30 text for OpenGL ES (version 100 or 300).
  static std::string translateToGLSLES(std::string source, bool vertexShader, int version);

 private:
  Shader();
  bool build(std::map<ShaderType, std::string> shaderSources, std::vector<std::string>& errors);
  bool compileShader(const std::string& resourceName, unsigned int type, unsigned int& shader,
                     std::vector<std::string>& errors);
  void logCurrentCompileInfo(unsigned int shader, unsigned int type, std::vector<std::string>& errors,
                             const std::string& source, const std::string& resourceName, bool compiled);
  bool linkProgram(unsigned int program, std::vector<std::string>& errors);
  void updateUniformsAndAttributes();
  void bind();
  bool setLights(WorldLights* worldLights);

  std::string precompile(const std::string& source, std::vector<std::string>& errors, unsigned int shaderType);
  static std::string insertPreprocessorDefines(const std::string& source,
                                               const std::map<std::string, std::string>& specializationConstants,
                                               unsigned int shaderType);

  std::map<std::string, std::string> specializationConstants;
  std::shared_ptr<Shader> parent;
  std::vector<std::weak_ptr<Shader>> specializations;
  unsigned int shaderProgramId = 0;
  bool depthTest = true;
  bool depthWrite = true;
  CullFace cullFace = CullFace::Back;
  uint32_t buildNumber = 0;
  glm::bvec4 colorWrite{true, true, true, true};
  std::string name;
  BlendType blend = BlendType::Disabled;
  glm::vec2 offset{0.0f, 0.0f};
  Stencil stencil;
  std::map<ShaderType, std::string> shaderSources;
  std::shared_ptr<std::vector<Uniform>> uniforms;

  struct ShaderAttribute {
    int32_t location;
    int32_t type;
    int32_t arraySize;
  };
  std::map<std::string, ShaderAttribute> attributes;

  int32_t modelLocation = -1;
  int32_t viewLocation = -1;
  int32_t projectionLocation = -1;
  int32_t modelInverseTransposeLocation = -1;
  int32_t modelViewInverseTransposeLocation = -1;
  int32_t viewportLocation = -1;
  int32_t ambientLightLocation = -1;
  int32_t lightPosTypeLocation = -1;
  int32_t lightColorRangeLocation = -1;
  int32_t cameraPosLocation = -1;

  friend class Material;
  friend class Mesh;
  friend class RenderPass;
  friend struct TestAccess;
};

// Include expansion of shader sources: every line holding
// #pragma include "name" is replaced by the text of that resource,
// framed by #line directives (10001, 20001, … inside, the directive's own
// line number after).  A missing include leaves its line and adds the
// entry "0:<line> cannot find include file <name>##<stage>" to `errors`.
std::string expandIncludes(const std::string& source, std::vector<std::string>& errors, unsigned int shaderType);

// Where a resource may come from.
enum class ResourceSource : int {
  FileSystem = 1,
  Memory = 2,
  All = 3,
};

// The text of a named resource: a file of that name when one opens (read
// raw), else the built-in text of that name, else the empty text.
std::string loadTextResource(const std::string& name, ResourceSource sources = ResourceSource::All);

}  // namespace sre
