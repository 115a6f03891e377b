/*
 * Keeps vertex attributes and index sets in memory and in GL buffers, and connects them to the
 * inputs of a shader for drawing. Creation and update both run through the long update(), which
 * interleaves the attributes into one vertex buffer, packs the index sets into one element buffer
 * and works out the bounds. bind() then sets up a vertex array object for each shader program,
 * matching attributes by name and type. The batch code at the end groups loose vertices by colour,
 * topology and line width, and turns each group into a mesh when it is drawn.
 */
#include "sre/Mesh.hpp"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "sre/Log.hpp"
#include "sre/Material.hpp"
#include "sre/MeshBatch.hpp"
#include "sre/RenderPass.hpp"
#include "sre/RenderStats.hpp"
#include "sre/Renderer.hpp"
#include "sre/Shader.hpp"

namespace sre {

// Advances with each update of any mesh, not just with each new mesh, so an id marks one state of
// the contents.
uint16_t Mesh::meshIdCount = 0;

namespace {

// Slot bytes, component count, component type and attribute type of each
// element type, in the order of the groups of an interleaved vertex.
struct ElementType {
  // Bytes taken up in the vertex, which can be more than the components need: a vec3 has 12 bytes
  // of data in a slot of 16.
  int32_t slot;
  int32_t components;
  uint32_t componentType;
  uint32_t glslType;
};
constexpr ElementType kVec3{16, 3, GL_FLOAT, GL_FLOAT_VEC3};  // the last 4 bytes stay zero
constexpr ElementType kVec4{16, 4, GL_FLOAT, GL_FLOAT_VEC4};
constexpr ElementType kIVec4{16, 4, GL_INT, GL_INT_VEC4};
constexpr ElementType kVec2{8, 2, GL_FLOAT, GL_FLOAT_VEC2};
constexpr ElementType kFloat{4, 1, GL_FLOAT, GL_FLOAT};

// Before OpenGL 3 this code uses no vertex array objects; calls that make, bind or delete them
// have to stay behind this test.
bool oldOpenGL() { return renderInfo().majorVersion < 3; }

}  // namespace

Mesh::MeshBuilder Mesh::create() { return MeshBuilder(); }

// The builder starts with copies of the attributes, index sets and topologies, so a caller
// replaces just what changes. It keeps a plain pointer to this mesh, which must therefore outlive
// it.
Mesh::MeshBuilder Mesh::update() {
  MeshBuilder builder;
  builder.floatAttributes = floatAttributes;
  builder.vec2Attributes = vec2Attributes;
  builder.vec3Attributes = vec3Attributes;
  builder.vec4Attributes = vec4Attributes;
  builder.ivec4Attributes = ivec4Attributes;
  builder.indices = indices;
  builder.topologies = topologies;
  builder.meshToUpdate = this;
  return builder;
}

Mesh::Mesh(std::map<std::string, std::vector<float>>&& floats, std::map<std::string, std::vector<glm::vec2>>&& vec2s,
           std::map<std::string, std::vector<glm::vec3>>&& vec3s, std::map<std::string, std::vector<glm::vec4>>&& vec4s,
           std::map<std::string, std::vector<glm::ivec4>>&& ivec4s, std::vector<std::vector<uint32_t>>&& indexSets,
           std::vector<MeshTopology> meshTopology, std::string meshName, RenderStats& renderStats, float width,
           glm::vec3 meshLocation, glm::vec3 meshRotation, glm::vec3 meshScaling,
           std::shared_ptr<Material> meshMaterial) {
  if (Renderer::instance == nullptr) LOG_FATAL("Cannot instantiate sre::Mesh before sre::Renderer is created.");
  // The vertex buffer is made once and keeps its id for life; update() only replaces its contents.
  glGenBuffers(1, &vertexBufferId);
  update(std::move(floats), std::move(vec2s), std::move(vec3s), std::move(vec4s), std::move(ivec4s),
         std::move(indexSets), std::move(meshTopology), std::move(meshName), renderStats, width, meshLocation,
         meshRotation, meshScaling, std::move(meshMaterial));
  Renderer::instance->meshes.push_back(this);
}

Mesh::~Mesh() {
  Renderer* renderer = Renderer::instance;
  if (renderer == nullptr) return;
  // The figures are settled while dataSize still holds what the last update added to them.
  RenderStats& stats = renderer->renderStats;
  stats.meshCount--;
  stats.meshBytes -= dataSize;
  stats.meshBytesDeallocated += dataSize;
  auto& list = renderer->meshes;
  // The renderer's list holds plain pointers, so the entry must go before the mesh does.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (!oldOpenGL()) {
    for (auto& entry : shaderToVertexArrayObject) glDeleteVertexArrays(1, &entry.second.vao);
  }
  glDeleteBuffers(1, &vertexBufferId);
  if (elementBufferId != 0) glDeleteBuffers(1, &elementBufferId);
}

void Mesh::update(std::map<std::string, std::vector<float>>&& floats,
                  std::map<std::string, std::vector<glm::vec2>>&& vec2s,
                  std::map<std::string, std::vector<glm::vec3>>&& vec3s,
                  std::map<std::string, std::vector<glm::vec4>>&& vec4s,
                  std::map<std::string, std::vector<glm::ivec4>>&& ivec4s,
                  std::vector<std::vector<uint32_t>>&& indexSets, std::vector<MeshTopology> meshTopology,
                  std::string meshName, RenderStats& renderStats, float width, glm::vec3 meshLocation,
                  glm::vec3 meshRotation, glm::vec3 meshScaling, std::shared_ptr<Material> meshMaterial) {
  topologies = std::move(meshTopology);
  name = std::move(meshName);
  meshId = meshIdCount++;  // a new id makes render passes bind the mesh again
  // getInterleavedData() only ever raises the count, so without this reset a mesh that shrinks
  // would keep its old, larger one.
  vertexCount = 0;
  dataSize = 0;
  if (!oldOpenGL()) {
    // Each vertex array object has the offsets and stride of the old layout recorded in it. With
    // the map empty, bind() builds them anew.
    for (auto& entry : shaderToVertexArrayObject) glDeleteVertexArrays(1, &entry.second.vao);
    shaderToVertexArrayObject.clear();
  }
  attributeByName.clear();
  indices = std::move(indexSets);
  floatAttributes = std::move(floats);
  vec2Attributes = std::move(vec2s);
  vec3Attributes = std::move(vec3s);
  vec4Attributes = std::move(vec4s);
  ivec4Attributes = std::move(ivec4s);

  std::vector<float> interleaved = getInterleavedData();
  // The element buffer binding is part of the bound vertex array object. Unbinding first keeps
  // updateIndexBuffers() from changing the index buffer of whatever mesh was bound last.
  if (!oldOpenGL()) glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBufferId);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  // Has to follow the interleaving, which sets the vertex count that the choice of index size
  // depends on.
  updateIndexBuffers();

  // An inverted box, so that the first position replaces both corners: (1, 2, 3) and (-1, 5, 0)
  // give (-1, 2, 0) and (1, 5, 3). Without positions the box stays inverted.
  boundsMinMax = {glm::vec3(FLT_MAX), glm::vec3(-FLT_MAX)};
  auto positions = vec3Attributes.find("position");
  if (positions != vec3Attributes.end()) {
    for (const glm::vec3& p : positions->second) {
      boundsMinMax[0] = glm::min(boundsMinMax[0], p);
      boundsMinMax[1] = glm::max(boundsMinMax[1], p);
    }
  }

  // Counts the vertex data with its padding, but not the indices: a stride of 32 and 100 vertices
  // make 3200 bytes.
  dataSize = vertexStride * vertexCount;
  renderStats.meshBytes += dataSize;
  renderStats.meshBytesAllocated += dataSize;
  lineWidth = width;
  location = meshLocation;
  rotation = meshRotation;
  scaling = meshScaling;
  material = std::move(meshMaterial);
}

// Works in two passes: the first gives each attribute its offset and finds stride and vertex
// count, the second copies the values. With normal, position, uv as vec4 and particleSize, the
// offsets are 0, 16, 32 and 48, and the stride of 52 is padded to 64. Besides returning the data
// it sets vertexStride, vertexCount and attributeByName, which the rest of the class relies on.
std::vector<float> Mesh::getInterleavedData() {
  vertexStride = 0;
  auto lay = [&](const auto& attributes, const ElementType& type) {
    for (const auto& [attributeName, values] : attributes) {
      // The longest attribute sets the vertex count; shorter ones read as zero for the remaining
      // vertices.
      vertexCount = std::max(vertexCount, static_cast<int32_t>(values.size()));
      attributeByName[attributeName] = {vertexStride, type.components, type.componentType, type.glslType};
      vertexStride += type.slot;
    }
  };
  // Larger slots come first, which keeps each offset a multiple of its slot size without gaps
  // between attributes. The ElementType given here must fit the byte count passed to copy below.
  lay(vec3Attributes, kVec3);
  lay(vec4Attributes, kVec4);
  lay(ivec4Attributes, kIVec4);
  lay(vec2Attributes, kVec2);
  lay(floatAttributes, kFloat);
  if (vertexStride % 16 != 0) vertexStride += 16 - vertexStride % 16;

  std::vector<float> data(static_cast<std::size_t>(vertexStride) * vertexCount / sizeof(float), 0.0f);
  auto* bytes = reinterpret_cast<char*>(data.data());
  // Values are copied as raw bytes, so integers keep their bit pattern although the buffer is
  // declared as float.
  auto copy = [&](const auto& attributes, std::size_t valueBytes) {
    for (const auto& [attributeName, values] : attributes) {
      std::size_t offset = static_cast<std::size_t>(attributeByName[attributeName].byteOffset);
      for (std::size_t i = 0; i < values.size(); i++) {
        std::memcpy(bytes + i * static_cast<std::size_t>(vertexStride) + offset, &values[i], valueBytes);
      }
    }
  };
  copy(vec3Attributes, 12);
  copy(vec4Attributes, 16);
  copy(ivec4Attributes, 16);
  copy(vec2Attributes, 8);
  copy(floatAttributes, 4);
  return data;
}

// All index sets in one element buffer: 16-bit indices unless the mesh has
// more than 65534 vertices and the set needs a larger index; 32-bit sets
// start on a 4-byte boundary.
void Mesh::updateIndexBuffers() {
  elementBufferOffsetCount.clear();
  // With no index sets the buffer is deleted and its id set to 0, so bind() attaches none.
  if (indices.empty()) {
    if (elementBufferId != 0) {
      glDeleteBuffers(1, &elementBufferId);
      elementBufferId = 0;
    }
    return;
  }
  if (elementBufferId == 0) glGenBuffers(1, &elementBufferId);
  int32_t offset = 0;
  for (const std::vector<uint32_t>& set : indices) {
    // An empty set has no largest element to read; it counts as 0 and gets a range of length zero,
    // which keeps ranges and sets in step.
    uint32_t largest = set.empty() ? 0 : *std::max_element(set.begin(), set.end());
    auto count = static_cast<int32_t>(set.size());
    // Both conditions must hold: in a mesh of 100000 vertices, a set whose largest index is 500
    // still takes 2 bytes per index.
    if (vertexCount > 65534 && largest > 65535) {
      // Offsets are always even, so the remainder is 0 or 2. After a set of three 16-bit indices
      // the offset is 6, and a 32-bit set then starts at 8.
      if (offset % 4 == 2) offset += 2;
      elementBufferOffsetCount.push_back({offset, count, GL_UNSIGNED_INT});
      offset += count * 4;
    } else {
      elementBufferOffsetCount.push_back({offset, count, GL_UNSIGNED_SHORT});
      offset += count * 2;
    }
  }
  // Filled in a second pass because the total size is known only now; bytes skipped for alignment
  // stay zero.
  std::vector<char> data(static_cast<std::size_t>(offset), 0);
  for (std::size_t s = 0; s < indices.size(); s++) {
    const IndexRange& range = elementBufferOffsetCount[s];
    char* target = data.data() + range.byteOffset;
    for (std::size_t i = 0; i < indices[s].size(); i++) {
      if (range.indexType == GL_UNSIGNED_INT) {
        uint32_t index = indices[s][i];
        std::memcpy(target + i * 4, &index, 4);
      } else {
        auto index = static_cast<uint16_t>(indices[s][i]);
        std::memcpy(target + i * 2, &index, 2);
      }
    }
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBufferId);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STATIC_DRAW);
}

// Attribute locations differ between programs, so there is one vertex array object per program,
// reused while the shader's build number is unchanged. The line width is not part of that object
// and is therefore set on each path.
void Mesh::bind(Shader* shader) {
  if (oldOpenGL()) {
    // With no object to remember them, the attribute pointers are set again at each bind.
    setVertexAttributePointers(shader);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBufferId);
    glLineWidth(lineWidth);
    return;
  }
  auto found = shaderToVertexArrayObject.find(shader->shaderProgramId);
  if (found != shaderToVertexArrayObject.end() && found->second.buildNumber == shader->buildNumber) {
    glBindVertexArray(found->second.vao);
    glLineWidth(lineWidth);
    return;
  }
  // A shader built again since gets the attribute set-up anew.
  GLuint vao = 0;
  if (found != shaderToVertexArrayObject.end()) {
    // The existing object is set up again rather than replaced, so none is left behind undeleted.
    vao = found->second.vao;
  } else {
    glGenVertexArrays(1, &vao);
  }
  glBindVertexArray(vao);
  setVertexAttributePointers(shader);
  shaderToVertexArrayObject[shader->shaderProgramId] = {shader->buildNumber, vao};
  // Must come while the vertex array object is bound: it records this binding, which is why the
  // short path above need not repeat it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBufferId);
  glLineWidth(lineWidth);
}

void Mesh::setVertexAttributePointers(Shader* shader) {
  // Each attribute pointer call takes its source from the buffer bound here, so this has to come
  // first.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBufferId);
  for (const auto& shaderAttribute : shader->attributes) {
    auto location = static_cast<GLuint>(shaderAttribute.second.location);
    int32_t shaderType = shaderAttribute.second.type;
    bool floatVector = shaderType == GL_FLOAT_VEC2 || shaderType == GL_FLOAT_VEC3 || shaderType == GL_FLOAT_VEC4;
    bool intVector = shaderType == GL_INT_VEC2 || shaderType == GL_INT_VEC3 || shaderType == GL_INT_VEC4;
    auto meshAttribute = attributeByName.find(shaderAttribute.first);
    // A mesh attribute feeds a shader attribute of its own type, or a
    // vector of the same kind that is at least as large.
    bool compatible = false;
    if (meshAttribute != attributeByName.end()) {
      auto meshType = static_cast<int32_t>(meshAttribute->second.glslType);
      // GL numbers the float vector types upwards by size, so a vec3 position can feed a vec4
      // input, with GL supplying 1 for w. A vec4 does not feed a vec3 input, which then reads as
      // zero.
      compatible = shaderType == meshType || ((floatVector || intVector) && shaderType >= meshType);
    }
    LOG_ASSERT(shaderAttribute.second.arraySize == 1 && "Constant vertex attributes not supported as arrays");
    if (compatible) {
      const Attribute& attribute = meshAttribute->second;
      const void* offset = reinterpret_cast<const void*>(static_cast<std::intptr_t>(attribute.byteOffset));
      glEnableVertexAttribArray(location);
      // The integer call hands the values over unchanged; the other one would convert them to
      // float.
      if (intVector) {
        glVertexAttribIPointer(location, attribute.componentCount, attribute.componentType, vertexStride, offset);
      } else {
        glVertexAttribPointer(location, attribute.componentCount, attribute.componentType, GL_FALSE, vertexStride,
                              offset);
      }
      continue;
    }
    // What the mesh lacks reads as zero.
    glDisableVertexAttribArray(location);
    static const GLfloat zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const GLint integerZeros[4] = {0, 0, 0, 0};
    switch (shaderType) {
      case GL_FLOAT: glVertexAttrib1fv(location, zeros); break;
      case GL_FLOAT_VEC2: glVertexAttrib2fv(location, zeros); break;
      case GL_FLOAT_VEC3: glVertexAttrib3fv(location, zeros); break;
      case GL_FLOAT_VEC4: glVertexAttrib4fv(location, zeros); break;
      case GL_INT_VEC4: glVertexAttribI4iv(location, integerZeros); break;
      default: LOG_ERROR("Unhandled attribute type: %i", shaderType); break;
    }
  }
}

void Mesh::draw(RenderPass& renderPass) {
  // Needs the mesh to be owned by a shared_ptr; otherwise shared_from_this() raises
  // std::bad_weak_ptr.
  std::shared_ptr<Mesh> self = shared_from_this();
  renderPass.draw(self, getModelTransform(), material);
}

// Angles are in radians. With scaling 2, a quarter turn about y and location (1, 0, 0), the point
// (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2), then (1, 0, -2).
glm::mat4 Mesh::getModelTransform() {
  // Scaled first, then rotated about z, x and y, then moved.
  return glm::translate(glm::mat4(1.0f), location) * glm::eulerAngleY(rotation.y) * glm::eulerAngleX(rotation.x) *
         glm::eulerAngleZ(rotation.z) * glm::scale(glm::mat4(1.0f), scaling);
}

int Mesh::getVertexCount() { return vertexCount; }

// An index set out of range raises std::out_of_range here and in getIndices(), while
// getIndicesSize() logs it and returns -1.
MeshTopology Mesh::getMeshTopology(int indexSet) { return topologies.at(static_cast<std::size_t>(indexSet)); }

const std::vector<uint32_t>& Mesh::getIndices(int indexSet) { return indices.at(static_cast<std::size_t>(indexSet)); }

int Mesh::getIndicesSize(int indexSet) {
  if (indexSet < 0 || indexSet >= static_cast<int>(indices.size())) {
    LOG_ERROR("Indexset %i out of bounds.", indexSet);
    return -1;
  }
  return static_cast<int>(indices[static_cast<std::size_t>(indexSet)].size());
}

namespace {
// Looks in the map of one element type alone, so a "uv" stored as vec2 is not found by getUVs(). A
// missing attribute gives an empty vector.
template <typename T>
std::vector<T> attributeCopy(const std::map<std::string, std::vector<T>>& attributes, const char* attributeName) {
  auto found = attributes.find(attributeName);
  return found != attributes.end() ? found->second : std::vector<T>();
}
}  // namespace

std::vector<glm::vec3> Mesh::getPositions() { return attributeCopy(vec3Attributes, "position"); }
std::vector<glm::vec3> Mesh::getNormals() { return attributeCopy(vec3Attributes, "normal"); }
std::vector<glm::vec4> Mesh::getTangents() { return attributeCopy(vec4Attributes, "tangent"); }
std::vector<glm::vec4> Mesh::getUVs() { return attributeCopy(vec4Attributes, "uv"); }
std::vector<glm::vec4> Mesh::getColors() { return attributeCopy(vec4Attributes, "vertex_color"); }
std::vector<float> Mesh::getParticleSizes() { return attributeCopy(floatAttributes, "particleSize"); }

std::vector<std::string> Mesh::getAttributeNames() {
  std::vector<std::string> names;
  for (const auto& entry : attributeByName) names.push_back(entry.first);
  return names;
}

// Component type and count as laid out in the buffer, such as GL_FLOAT and 3 for a position; -1
// for both if the name is unknown.
std::pair<int, int> Mesh::getType(const std::string& attributeName) {
  auto found = attributeByName.find(attributeName);
  if (found == attributeByName.end()) return {-1, -1};
  return {static_cast<int>(found->second.componentType), found->second.componentCount};
}

const std::string& Mesh::getName() { return name; }

int Mesh::getDataSize() { return dataSize; }

std::array<glm::vec3, 2> Mesh::getBoundsMinMax() { return boundsMinMax; }

// Holds until the next update(), which works the bounds out again from the positions.
void Mesh::setBoundsMinMax(const std::array<glm::vec3, 2>& minMax) { boundsMinMax = minMax; }

void Mesh::setLocation(glm::vec3 newLocation) { location = newLocation; }

glm::vec3 Mesh::getLocation() { return location; }

// Takes degrees but stores radians: 90 becomes about 1.5708. The rotation passed to update() is
// stored without this conversion.
void Mesh::setRotation(glm::vec3 rotationDegrees) { rotation = rotationDegrees * 0.017453292f; }

void Mesh::setScaling(glm::vec3 newScaling) { scaling = newScaling; }

void Mesh::setScaling(float newScaling) { scaling = glm::vec3(newScaling); }

// ---------------------------------------------------------------------------
// Mesh batches

void MeshBatch::add(const std::vector<glm::vec3>& vertices, const Color& color, const float& lineWidth,
                    const MeshTopology& topology) {
  // The member vectors run in parallel: one index stands for one group in all of them. Only
  // m_vertices may be longer, as clear() keeps its entries.
  LOG_ASSERT(m_colors.size() == m_topologies.size());
  LOG_ASSERT(m_colors.size() == m_lineWidths.size());
  LOG_ASSERT(m_colors.size() == m_status.size());
  LOG_ASSERT(m_colors.size() <= m_vertices.size());
  bool matched = false;
  for (std::size_t i = 0; i < m_colors.size(); i++) {
    // Colour and width are compared exactly, so the slightest difference starts a new group. As a
    // group is added only when none matches, at most one can match here.
    if (m_colors[i] == color && m_topologies[i] == topology && m_lineWidths[i] == lineWidth) {
      // Status 1 means that the vertices have changed and draw() must build the mesh again.
      m_status[i] = 1;
      m_vertices[i].insert(m_vertices[i].end(), vertices.begin(), vertices.end());
      matched = true;
    }
  }
  if (matched) return;
  m_colors.push_back(color);
  std::shared_ptr<Material> material = Shader::getUnlit()->createMaterial({});
  material->setColor(color);
  m_materials.push_back(material);
  m_lineWidths.push_back(lineWidth);
  m_topologies.push_back(topology);
  m_status.push_back(1);
  // A null entry keeps the vectors the same length; draw() fills it before use, since the status
  // is 1.
  m_meshes.emplace_back();
  std::size_t i = m_colors.size() - 1;
  // After clear() an old entry may still be there. If three groups were cleared, the first new one
  // has index 0 and takes over entry 0.
  if (m_vertices.size() == i) m_vertices.emplace_back();
  LOG_ASSERT(i < m_vertices.size());
  m_vertices[i] = vertices;
}

void MeshBatch::clear() {
  m_colors.clear();
  m_materials.clear();
  m_lineWidths.clear();
  m_topologies.clear();
  m_meshes.clear();
  m_status.clear();
  for (std::vector<glm::vec3>& vertices : m_vertices) vertices.clear();  // the storage stays for reuse
}

void MeshBatch::draw(RenderPass& renderPass) {
  LOG_ASSERT(m_colors.size() == m_status.size());
  LOG_ASSERT(m_colors.size() == m_meshes.size());
  LOG_ASSERT(m_colors.size() == m_materials.size());
  LOG_ASSERT(m_colors.size() == m_lineWidths.size());
  LOG_ASSERT(m_colors.size() == m_topologies.size());
  LOG_ASSERT(m_colors.size() <= m_vertices.size());
  // Meshes are built here and not in add(), so many additions to a group between two draws cost a
  // single build. Groups with status 0 are drawn with the mesh they already have.
  for (std::size_t j = 0; j < m_colors.size(); j++) {
    if (m_status[j] == 1) {
      // A new mesh is made from all vertices of the group, not just the added ones, and takes the
      // place of the previous one.
      m_meshes[j] = Mesh::create()
                        .withMaterial(m_materials[j])
                        .withLineWidth(m_lineWidths[j])
                        .withMeshTopology(m_topologies[j])
                        .withAttribute("position", m_vertices[j])
                        .build();
      m_status[j] = 0;
    }
    m_meshes[j]->draw(renderPass);
  }
}

}  // namespace sre
