// Geometry on the graphics card: named per-vertex attributes of five
// element types interleaved in one vertex buffer, and zero or more index
// sets, each with its own primitive topology, in one element buffer.  A
// mesh keeps one vertex-array object per shader program it was drawn with,
// and carries a line width, a placement (location, rotation, scaling) and
// a material for its own `draw`.
//
// Meshes are made and reloaded only through the builder: `Mesh::create()`
// for a new mesh, `mesh->update()` for a builder that reloads this one.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace sre {

class Material;
class RenderPass;
class Shader;
struct RenderStats;

// The OpenGL primitive modes, passed to the draw calls unchanged.
enum class MeshTopology : uint32_t {
  Points = 0,
  Lines = 1,
  LineStrip = 3,
  Triangles = 4,
  TriangleStrip = 5,
  TriangleFan = 6,
};

class Mesh : public std::enable_shared_from_this<Mesh> {
 public:
  class MeshBuilder {
   public:
    MeshBuilder& operator=(const MeshBuilder& other) = default;

    MeshBuilder& withAttribute(const std::string& name, const std::vector<float>& values);
    MeshBuilder& withAttribute(const std::string& name, const std::vector<glm::vec2>& values);
    MeshBuilder& withAttribute(const std::string& name, const std::vector<glm::vec3>& values);
    MeshBuilder& withAttribute(const std::string& name, const std::vector<glm::vec4>& values);
    MeshBuilder& withAttribute(const std::string& name, const std::vector<glm::ivec4>& values);
    MeshBuilder& withPositions(const std::vector<glm::vec3>& positions);
    MeshBuilder& withNormals(const std::vector<glm::vec3>& normals);
    MeshBuilder& withTangents(const std::vector<glm::vec4>& tangents);
    MeshBuilder& withUVs(const std::vector<glm::vec4>& uvs);
    MeshBuilder& withIndices(const std::vector<uint32_t>& indices, MeshTopology topology = MeshTopology::Triangles,
                             int indexSet = 0);
    MeshBuilder& withIndices(const std::vector<uint16_t>& indices, MeshTopology topology = MeshTopology::Triangles,
                             int indexSet = 0);
    MeshBuilder& withMeshTopology(MeshTopology topology);
    MeshBuilder& withName(const std::string& name);
    MeshBuilder& withMaterial(std::shared_ptr<Material> material);
    MeshBuilder& withLineWidth(float width);
    MeshBuilder& withLocation(glm::vec3 location);
    MeshBuilder& withScaling(float scaling);
    MeshBuilder& withScaling(glm::vec3 scaling);
    MeshBuilder& withRecomputeNormals(bool enable);
    MeshBuilder& withRecomputeTangents(bool enable);

    // Shapes: positions, normals, tangents and uvs (the wire shapes only
    // positions), indices, topology and a default name.
    MeshBuilder& withCube(float size = 1.0f);
    MeshBuilder& withQuad(float size = 1.0f);
    MeshBuilder& withSphere(int stacks = 16, int slices = 32, float radius = 1.0f);
    MeshBuilder& withTorus(int segmentsC = 24, int segmentsA = 24, float radiusC = 1.0f, float radiusA = 0.25f);
    MeshBuilder& withWireCube(float size = 1.0f);
    MeshBuilder& withWirePlane(int intervals = 10, float size = 1.0f);

    // Angle-weighted vertex normals of the triangles; empty when they
    // cannot be computed.
    std::vector<glm::vec3> computeNormals();
    // Tangent frames from positions and texture coordinates; empty when
    // they cannot be computed.
    std::vector<glm::vec4> computeTangents(const std::vector<glm::vec3>& normals);

    // A new mesh, or the reloaded mesh of `update`; the attribute lists and
    // index sets are handed over.
    std::shared_ptr<Mesh> build();

   private:
    MeshBuilder() = default;
    MeshBuilder(const MeshBuilder& other) = default;
    // Triangles as index triples, or nothing (and a warning naming
    // `operation`) when some set is not a triangle list.
    bool collectTriangles(std::vector<glm::uvec3>& triangles, std::size_t vertexCount, const char* operation);

    std::map<std::string, std::vector<float>> floatAttributes;
    std::map<std::string, std::vector<glm::vec2>> vec2Attributes;
    std::map<std::string, std::vector<glm::vec3>> vec3Attributes;
    std::map<std::string, std::vector<glm::vec4>> vec4Attributes;
    std::map<std::string, std::vector<glm::ivec4>> ivec4Attributes;
    std::vector<MeshTopology> topologies{MeshTopology::Triangles};
    std::vector<std::vector<uint32_t>> indices;
    Mesh* meshToUpdate = nullptr;
    bool recomputeNormals = false;
    bool recomputeTangents = false;
    std::string name;
    float lineWidth = 1.0f;
    glm::vec3 location{0.0f};
    glm::vec3 rotation{0.0f};  // radians
    glm::vec3 scaling{1.0f};
    std::shared_ptr<Material> material;

    friend class Mesh;
    friend struct TestAccess;
  };

  static MeshBuilder create();
  // A builder pre-filled with this mesh's attributes, index sets and
  // topologies, that reloads this mesh when built.
  MeshBuilder update();

  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Queues the mesh in the pass with its own transform and material.
  void draw(RenderPass& renderPass);

  int getVertexCount();
  MeshTopology getMeshTopology(int indexSet = 0);
  const std::vector<uint32_t>& getIndices(int indexSet = 0);
  // -1 (and an error entry) for a set number outside the index sets.
  int getIndicesSize(int indexSet = 0);
  std::vector<glm::vec3> getPositions();
  std::vector<glm::vec3> getNormals();
  std::vector<glm::vec4> getTangents();
  std::vector<glm::vec4> getUVs();
  std::vector<glm::vec4> getColors();
  std::vector<float> getParticleSizes();
  std::vector<std::string> getAttributeNames();
  // (component type, component count), or (-1, -1) without that attribute.
  std::pair<int, int> getType(const std::string& name);
  const std::string& getName();
  // Bytes of vertex data on the graphics card; index bytes not included.
  int getDataSize();
  std::array<glm::vec3, 2> getBoundsMinMax();
  void setBoundsMinMax(const std::array<glm::vec3, 2>& minMax);

  void setLocation(glm::vec3 location);
  glm::vec3 getLocation();
  void setRotation(glm::vec3 rotationDegrees);
  void setScaling(glm::vec3 scaling);
  void setScaling(float scaling);
  // The model transform T × Ry × Rx × Rz × S of `draw`.
  glm::mat4 getModelTransform();

 private:
  struct Attribute {
    int32_t byteOffset;
    int32_t componentCount;
    uint32_t componentType;
    uint32_t glslType;
  };
  struct IndexRange {
    int32_t byteOffset;
    int32_t indexCount;
    uint32_t indexType;
  };
  struct VertexArrayEntry {
    uint32_t buildNumber;
    uint32_t vao;
  };

  Mesh(std::map<std::string, std::vector<float>>&& floatAttributes,
       std::map<std::string, std::vector<glm::vec2>>&& vec2Attributes,
       std::map<std::string, std::vector<glm::vec3>>&& vec3Attributes,
       std::map<std::string, std::vector<glm::vec4>>&& vec4Attributes,
       std::map<std::string, std::vector<glm::ivec4>>&& ivec4Attributes,
       std::vector<std::vector<uint32_t>>&& indices, std::vector<MeshTopology> meshTopology, std::string name,
       RenderStats& renderStats, float lineWidth, glm::vec3 location, glm::vec3 rotation, glm::vec3 scaling,
       std::shared_ptr<Material> material);
  void update(std::map<std::string, std::vector<float>>&& floatAttributes,
              std::map<std::string, std::vector<glm::vec2>>&& vec2Attributes,
              std::map<std::string, std::vector<glm::vec3>>&& vec3Attributes,
              std::map<std::string, std::vector<glm::vec4>>&& vec4Attributes,
              std::map<std::string, std::vector<glm::ivec4>>&& ivec4Attributes,
              std::vector<std::vector<uint32_t>>&& indices, std::vector<MeshTopology> meshTopology, std::string name,
              RenderStats& renderStats, float lineWidth, glm::vec3 location, glm::vec3 rotation, glm::vec3 scaling,
              std::shared_ptr<Material> material);
  void bind(Shader* shader);
  void setVertexAttributePointers(Shader* shader);
  std::vector<float> getInterleavedData();
  void updateIndexBuffers();

  int32_t vertexStride = 0;
  uint16_t meshId = 0;
  std::vector<MeshTopology> topologies;
  uint32_t vertexBufferId = 0;
  std::map<uint32_t, VertexArrayEntry> shaderToVertexArrayObject;
  uint32_t elementBufferId = 0;
  std::vector<IndexRange> elementBufferOffsetCount;
  int32_t vertexCount = 0;
  int32_t dataSize = 0;
  std::string name;
  std::map<std::string, Attribute> attributeByName;
  std::map<std::string, std::vector<float>> floatAttributes;
  std::map<std::string, std::vector<glm::vec2>> vec2Attributes;
  std::map<std::string, std::vector<glm::vec3>> vec3Attributes;
  std::map<std::string, std::vector<glm::vec4>> vec4Attributes;
  std::map<std::string, std::vector<glm::ivec4>> ivec4Attributes;
  std::vector<std::vector<uint32_t>> indices;
  std::array<glm::vec3, 2> boundsMinMax;
  float lineWidth = 1.0f;
  glm::vec3 location{0.0f};
  glm::vec3 rotation{0.0f};  // radians
  glm::vec3 scaling{1.0f};
  std::shared_ptr<Material> material;

  static uint16_t meshIdCount;

  friend class RenderPass;
  friend class Shader;
  friend struct TestAccess;
};

}  // namespace sre
