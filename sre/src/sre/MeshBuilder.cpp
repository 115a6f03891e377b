// The mesh builder: attribute setters, computed normals and tangents, the
// built-in shapes, and the build that makes or reloads a mesh.
#include <cmath>
#include <iomanip>
#include <sstream>

#include "sre/Log.hpp"
#include "sre/Mesh.hpp"
#include "sre/RenderStats.hpp"
#include "sre/Renderer.hpp"

namespace sre {

namespace {

// Sizes in default names: at most two significant digits.
std::string shortNumber(float value) {
  std::ostringstream text;
  // The default float format rounds to two significant digits and turns to an exponent once the
  // whole part needs more: 0.256 becomes 0.26, and 100 becomes 1e+02.
  text << std::setprecision(2) << value;
  return text.str();
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// ---------------------------------------------------------------------------
// Setters.  A builder that reloads a mesh may change its attributes but not
// its structure: a name must already be there with its element type.

namespace {
// Shared by the withAttribute overloads, each passing the map for its own element type. A refused
// change is logged and leaves the map as it was, and the calling setter still returns the builder,
// so a chain of calls goes on.
template <typename T>
void storeAttribute(std::map<std::string, std::vector<T>>& attributes, const std::string& attributeName,
                    const std::vector<T>& values, bool reloading, const char* typeName) {
  // Only the map for T is searched, so while reloading, a name held with another element type is
  // refused just like an unknown one.
  if (reloading && attributes.count(attributeName) == 0) {
    LOG_ERROR("Cannot change mesh structure. %s dis not exist in the original mesh as a %s.", attributeName.c_str(),
              typeName);
    return;
  }
  attributes[attributeName] = values;
}
}  // namespace

// A non-null meshToUpdate is what marks the builder as reloading. The other overloads pass the
// same test.
Mesh::MeshBuilder& Mesh::MeshBuilder::withAttribute(const std::string& attributeName, const std::vector<float>& values) {
  storeAttribute(floatAttributes, attributeName, values, meshToUpdate != nullptr, "float");
  return *this;
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withAttribute(const std::string& attributeName,
                                                    const std::vector<glm::vec2>& values) {
  storeAttribute(vec2Attributes, attributeName, values, meshToUpdate != nullptr, "vec2");
  return *this;
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withAttribute(const std::string& attributeName,
                                                    const std::vector<glm::vec3>& values) {
  storeAttribute(vec3Attributes, attributeName, values, meshToUpdate != nullptr, "vec3");
  return *this;
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withAttribute(const std::string& attributeName,
                                                    const std::vector<glm::vec4>& values) {
  storeAttribute(vec4Attributes, attributeName, values, meshToUpdate != nullptr, "vec4");
  return *this;
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withAttribute(const std::string& attributeName,
                                                    const std::vector<glm::ivec4>& values) {
  const RenderInfo& info = renderInfo();
  if (info.openGLES && info.majorVersion <= 2) {
    // OpenGL ES 2 has no integer attributes.
    LOG_INFO("Converting attribute %s to vec4. ES %i Version %i", attributeName.c_str(), info.openGLES ? 1 : 0,
             info.majorVersion);
    // The values go to the vec4 map, so a reload on such a context also looks for the name there.
    // A float holds whole numbers exactly up to 16777216; larger ones may be rounded.
    std::vector<glm::vec4> converted(values.begin(), values.end());
    return withAttribute(attributeName, converted);
  }
  storeAttribute(ivec4Attributes, attributeName, values, meshToUpdate != nullptr, "ivec4");
  return *this;
}

// The name and the vec3 type matter: computeNormals and computeTangents look for "position" in the
// vec3 map and give up without it.
Mesh::MeshBuilder& Mesh::MeshBuilder::withPositions(const std::vector<glm::vec3>& positions) {
  return withAttribute("position", positions);
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withNormals(const std::vector<glm::vec3>& normals) {
  return withAttribute("normal", normals);
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withTangents(const std::vector<glm::vec4>& tangents) {
  return withAttribute("tangent", tangents);
}

// computeTangents reads x and y of each entry as u and v and ignores z and w.
Mesh::MeshBuilder& Mesh::MeshBuilder::withUVs(const std::vector<glm::vec4>& uvs) { return withAttribute("uv", uvs); }

// Stores one index list with its topology, replacing what that set held. indexSet must not be
// negative, since it becomes an unsigned position. Sets that are skipped over stay empty with
// topology Points: a first call with indexSet 2 creates sets 0, 1 and 2, and collectTriangles then
// refuses the mesh because of sets 0 and 1.
Mesh::MeshBuilder& Mesh::MeshBuilder::withIndices(const std::vector<uint32_t>& indexList, MeshTopology topology,
                                                  int indexSet) {
  auto set = static_cast<std::size_t>(indexSet);
  if (indices.size() < set + 1) indices.resize(set + 1);
  // Resized apart from indices, because withMeshTopology can add a topology when there is no index
  // list yet.
  if (topologies.size() < set + 1) topologies.resize(set + 1, MeshTopology::Points);
  indices[set] = indexList;
  topologies[set] = topology;
  return *this;
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withIndices(const std::vector<uint16_t>& indexList, MeshTopology topology,
                                                  int indexSet) {
  std::vector<uint32_t> widened(indexList.begin(), indexList.end());
  return withIndices(widened, topology, indexSet);
}

// Affects set 0 only, which is also the entry that describes a mesh without indices. The last call
// wins over a topology given earlier to withIndices.
Mesh::MeshBuilder& Mesh::MeshBuilder::withMeshTopology(MeshTopology topology) {
  if (topologies.empty()) topologies.push_back(MeshTopology::Points);
  topologies[0] = topology;
  return *this;
}

// The shape methods fill in a name only when none is set, so a name given before or after the
// shape is the one that stays.
Mesh::MeshBuilder& Mesh::MeshBuilder::withName(const std::string& meshName) {
  name = meshName;
  return *this;
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withMaterial(std::shared_ptr<Material> meshMaterial) {
  material = std::move(meshMaterial);
  return *this;
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withLineWidth(float width) {
  lineWidth = width;
  return *this;
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withLocation(glm::vec3 meshLocation) {
  location = meshLocation;
  return *this;
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withScaling(float meshScaling) {
  scaling = glm::vec3(meshScaling);
  return *this;
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withScaling(glm::vec3 meshScaling) {
  scaling = meshScaling;
  return *this;
}

// Only sets a flag; the work happens in build, so positions and indices may still be set or
// changed after this call.
Mesh::MeshBuilder& Mesh::MeshBuilder::withRecomputeNormals(bool enable) {
  recomputeNormals = enable;
  return *this;
}

// Also deferred to build, which needs "position" and "uv" by then, and takes the normals from
// "normal" or computes them.
Mesh::MeshBuilder& Mesh::MeshBuilder::withRecomputeTangents(bool enable) {
  recomputeTangents = enable;
  return *this;
}

// ---------------------------------------------------------------------------
// Build

std::shared_ptr<Mesh> Mesh::MeshBuilder::build() {
  // Checked first because the next line reads the statistics through the instance.
  if (Renderer::instance == nullptr) LOG_FATAL("Cannot instantiate sre::Mesh before sre::Renderer is created.");
  RenderStats& stats = Renderer::instance->renderStats;
  if (name.empty()) name = "Unnamed Mesh";
  // Normals come before tangents because the tangent step reads the "normal" attribute that this
  // step may have just replaced.
  if (recomputeNormals) {
    std::vector<glm::vec3> normals = computeNormals();
    // An empty result means the computation was not possible, and normals that were supplied stay
    // in place. On a reload the result also passes the structure check, so it is dropped when the
    // mesh has no vec3 "normal".
    if (!normals.empty()) withAttribute("normal", normals);
  }
  if (recomputeTangents) {
    auto given = vec3Attributes.find("normal");
    // Normals computed here only serve the tangents and are not added to the mesh. If they cannot
    // be computed either, the empty list makes computeTangents give up as well.
    std::vector<glm::vec3> normals = given != vec3Attributes.end() ? given->second : computeNormals();
    std::vector<glm::vec4> tangents = computeTangents(normals);
    if (!tangents.empty()) withAttribute("tangent", tangents);
  }

  std::shared_ptr<Mesh> mesh;
  if (meshToUpdate != nullptr) {
    // The old size leaves the total before update runs, while dataSize still describes the old
    // data.
    stats.meshBytes -= meshToUpdate->dataSize;
    meshToUpdate->update(std::move(floatAttributes), std::move(vec2Attributes), std::move(vec3Attributes),
                         std::move(vec4Attributes), std::move(ivec4Attributes), std::move(indices), topologies, name,
                         stats, lineWidth, location, rotation, scaling, material);
    // The caller shares ownership with the mesh's existing owners. This requires that a shared_ptr
    // already owns the mesh, as is the case for one made by the branch below.
    mesh = meshToUpdate->shared_from_this();
  } else {
    mesh = std::shared_ptr<Mesh>(new Mesh(std::move(floatAttributes), std::move(vec2Attributes),
                                          std::move(vec3Attributes), std::move(vec4Attributes),
                                          std::move(ivec4Attributes), std::move(indices), topologies, name, stats,
                                          lineWidth, location, rotation, scaling, material));
    // Only a new mesh raises the count; a reload keeps the same object.
    stats.meshCount++;
  }
  // A moved-from container has no guaranteed content, so clearing gives a known empty state.
  // Topologies, name, material, placement and the recompute flags are not reset here and carry
  // over to a further build on the same builder.
  floatAttributes.clear();
  vec2Attributes.clear();
  vec3Attributes.clear();
  vec4Attributes.clear();
  ivec4Attributes.clear();
  indices.clear();
  return mesh;
}

// ---------------------------------------------------------------------------
// Normals and tangents

bool Mesh::MeshBuilder::collectTriangles(std::vector<glm::uvec3>& triangles, std::size_t vertexCount,
                                         const char* operation) {
  // Nothing is added until the topology checks have passed, so a false return leaves the list
  // empty. A true return can also come with an empty list, for example with fewer than three
  // vertices.
  triangles.clear();
  // A triangle naming a vertex that does not exist adds nothing.
  auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
    // The callers use these numbers as subscripts with no check of their own, so this test keeps
    // them inside the arrays.
    if (a < vertexCount && b < vertexCount && c < vertexCount) triangles.emplace_back(a, b, c);
  };
  if (indices.empty()) {
    if (topologies.empty() || topologies[0] != MeshTopology::Triangles) {
      LOG_WARNING("Cannot only triangles supported for %s", operation);
      return false;
    }
    // Adding 2 on the left avoids the unsigned wrap that vertexCount - 2 would have for small
    // counts. Seven vertices give triangles 0-1-2 and 3-4-5, and vertex 6 is left out.
    for (std::size_t k = 0; k + 2 < vertexCount; k += 3) {
      add(static_cast<uint32_t>(k), static_cast<uint32_t>(k + 1), static_cast<uint32_t>(k + 2));
    }
    return true;
  }
  // Every set is checked before any is read, so a single set with another topology rejects the
  // whole mesh rather than giving normals for part of it.
  for (std::size_t s = 0; s < indices.size(); s++) {
    if (s >= topologies.size() || topologies[s] != MeshTopology::Triangles) {
      LOG_WARNING("Cannot only triangles supported for %s", operation);
      return false;
    }
  }
  for (const std::vector<uint32_t>& set : indices) {
    for (std::size_t k = 0; k + 2 < set.size(); k += 3) add(set[k], set[k + 1], set[k + 2]);
  }
  return true;
}

// Each triangle adds its unit normal to its three vertices, weighted by the
// triangle's angle at the vertex, so that the result does not depend on how
// a surface is cut into triangles.
std::vector<glm::vec3> Mesh::MeshBuilder::computeNormals() {
  // Returns one normal per position, or an empty list when positions are missing or the topology
  // is not triangles. build relies on the empty list as the sign of failure.
  auto found = vec3Attributes.find("position");
  if (found == vec3Attributes.end()) {
    LOG_WARNING("Cannot find vertex attribute position (vec3) for recomputeNormals()");
    return {};
  }
  const std::vector<glm::vec3>& positions = found->second;
  std::vector<glm::uvec3> triangles;
  if (!collectTriangles(triangles, positions.size(), "recomputeNormals()")) return {};
  std::vector<glm::vec3> normals(positions.size(), glm::vec3(0.0f));
  const float pi = 3.1415927f;
  for (const glm::uvec3& t : triangles) {
    const glm::vec3& pa = positions[t.x];
    const glm::vec3& pb = positions[t.y];
    const glm::vec3& pc = positions[t.z];
    // Unit edges make their dot product the cosine of the angle at the first corner. An edge of
    // zero length turns into NaN here and is caught by the finite check below.
    glm::vec3 e1 = glm::normalize(pb - pa);
    glm::vec3 e2 = glm::normalize(pc - pa);
    glm::vec3 n = glm::normalize(glm::cross(e1, e2));
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp keeps such a thin triangle from being lost for that reason.
    float angleA = std::acos(glm::clamp(glm::dot(e1, e2), -1.0f, 1.0f));
    // The edge from b to c is compared with the direction a to b, which gives the outer angle, so
    // the inner one is pi minus it. For a (0,0,0), b (1,0,0), c (0,1,0) the dot product is -0.707,
    // acos gives 2.356 and angleB is 0.785; angleA is 1.571, which leaves 0.785 for angleC.
    float angleB = pi - std::acos(glm::clamp(glm::dot(glm::normalize(pc - pb), e1), -1.0f, 1.0f));
    float angleC = pi - angleA - angleB;
    // A degenerate triangle has no direction to give.
    if (!std::isfinite(n.x + n.y + n.z + angleA + angleB + angleC)) continue;
    normals[t.x] += n * angleA;
    normals[t.y] += n * angleB;
    normals[t.z] += n * angleC;
  }
  // The sums have any length, so they are scaled to one here. Triangles facing opposite ways can
  // also cancel to zero, and dividing by that length would give NaN.
  for (glm::vec3& n : normals) {
    float length = glm::length(n);
    if (length > 0.0f) n /= length;  // a vertex no triangle touches keeps (0, 0, 0)
  }
  return normals;
}

// The tangent along increasing u, made orthogonal to the normal; w is the
// handedness of the frame (-1 where v runs against cross(normal, tangent)).
std::vector<glm::vec4> Mesh::MeshBuilder::computeTangents(const std::vector<glm::vec3>& normals) {
  // Returns one tangent per position, or an empty list when an input is missing, the topology is
  // not triangles or there are too few normals.
  auto foundPositions = vec3Attributes.find("position");
  if (foundPositions == vec3Attributes.end()) {
    LOG_WARNING("Cannot find vertex attribute position (vec3) required for recomputeNormals()");
    return {};
  }
  auto foundUVs = vec4Attributes.find("uv");
  if (foundUVs == vec4Attributes.end()) {
    LOG_WARNING("Cannot find vertex attribute uv (vec4) required for recomputeNormals()");
    return {};
  }
  const std::vector<glm::vec3>& positions = foundPositions->second;
  const std::vector<glm::vec4>& uvs = foundUVs->second;
  // Only vertices with both a position and a uv can take part; collectTriangles drops triangles
  // that reach beyond this count.
  std::size_t count = std::min(positions.size(), uvs.size());
  std::vector<glm::uvec3> triangles;
  if (!collectTriangles(triangles, count, "recomputeTangents()")) return {};
  if (normals.size() < positions.size()) return {};  // one normal per position is needed

  std::vector<glm::vec3> uDirection(positions.size(), glm::vec3(0.0f));
  std::vector<glm::vec3> vDirection(positions.size(), glm::vec3(0.0f));
  for (const glm::uvec3& t : triangles) {
    glm::vec3 x1 = positions[t.y] - positions[t.x];
    glm::vec3 x2 = positions[t.z] - positions[t.x];
    float s1 = uvs[t.y].x - uvs[t.x].x;
    float s2 = uvs[t.z].x - uvs[t.x].x;
    float t1 = uvs[t.y].y - uvs[t.x].y;
    float t2 = uvs[t.z].y - uvs[t.x].y;
    // Each edge is a mix of the two wanted directions, x1 = s1 * u + t1 * v and x2 = s2 * u + t2 *
    // v, and this is the determinant of that system. For the first triangle of withQuad, s1 = 0,
    // t1 = 1, s2 = -1 and t2 = 0 give 1, so u is (2s, 0, 0) and v is (0, 2s, 0).
    float determinant = s1 * t2 - s2 * t1;
    if (determinant == 0.0f) continue;  // texture coordinates that span no area give no direction
    float r = 1.0f / determinant;
    glm::vec3 u = (t2 * x1 - t1 * x2) * r;
    glm::vec3 v = (s1 * x2 - s2 * x1) * r;
    for (uint32_t vertex : {t.x, t.y, t.z}) {
      // The directions are summed without scaling to unit length, so a triangle whose texture is
      // stretched over more space per unit of u has more weight.
      uDirection[vertex] += u;
      vDirection[vertex] += v;
    }
  }
  std::vector<glm::vec4> tangents(positions.size(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  for (std::size_t i = 0; i < positions.size(); i++) {
    const glm::vec3& n = normals[i];
    const glm::vec3& t = uDirection[i];
    // Removes the part of t that lies along n. This is exact only for a normal of unit length, and
    // supplied normals are not normalised here.
    glm::vec3 orthogonal = t - n * glm::dot(n, t);
    float length = glm::length(orthogonal);
    // A vertex without a usable direction gets a zero tangent instead of NaN, and its w becomes 1.
    glm::vec3 tangent = length > 0.0f ? orthogonal / length : glm::vec3(0.0f);
    // The raw sum t serves as well as the orthogonal vector, because the part along n adds nothing
    // to the cross product.
    float handedness = glm::dot(glm::cross(n, t), vDirection[i]) < 0.0f ? -1.0f : 1.0f;
    tangents[i] = glm::vec4(tangent, handedness);
  }
  return tangents;
}

// ---------------------------------------------------------------------------
// Shapes

Mesh::MeshBuilder& Mesh::MeshBuilder::withCube(float s) {
  // Each face has four corners of its own, 24 in all, because a corner shared by three faces needs
  // a different normal for each.
  struct Face {
    glm::vec3 normal;
    glm::vec4 tangent;
    glm::vec3 corners[4];
  };
  // s is half the edge length. For a positive s the corners run counter-clockwise seen from
  // outside, so the triangles made from them face along the listed normal; keep that order when
  // changing a face.
  const Face faces[6] = {
      {{0, 0, 1}, {1, 0, 0, 1}, {{s, s, s}, {-s, s, s}, {-s, -s, s}, {s, -s, s}}},
      {{1, 0, 0}, {0, 0, -1, 1}, {{s, s, -s}, {s, s, s}, {s, -s, s}, {s, -s, -s}}},
      {{0, 0, -1}, {-1, 0, 0, 1}, {{-s, s, -s}, {s, s, -s}, {s, -s, -s}, {-s, -s, -s}}},
      {{-1, 0, 0}, {0, 0, 1, 1}, {{-s, s, s}, {-s, s, -s}, {-s, -s, -s}, {-s, -s, s}}},
      {{0, 1, 0}, {1, 0, 0, 1}, {{s, s, -s}, {-s, s, -s}, {-s, s, s}, {s, s, s}}},
      {{0, -1, 0}, {-1, 0, 0, 1}, {{s, -s, s}, {-s, -s, s}, {-s, -s, -s}, {s, -s, -s}}},
  };
  const glm::vec4 faceUVs[4] = {{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}};
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec4> uvs, tangents;
  std::vector<uint32_t> indexList;
  for (uint32_t f = 0; f < 6; f++) {
    for (int corner = 0; corner < 4; corner++) {
      positions.push_back(faces[f].corners[corner]);
      normals.push_back(faces[f].normal);
      uvs.push_back(faceUVs[corner]);
      tangents.push_back(faces[f].tangent);
    }
    // Two triangles share the diagonal from corner 0 to corner 2. The offset 4 * f moves to the
    // face's own corners: face 2 gives 8, 9, 10 and 8, 10, 11.
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indexList.push_back(4 * f + k);
  }
  // Going through the setters keeps the reload rule in force: an attribute that the mesh being
  // reloaded lacks is logged and skipped.
  withPositions(positions);
  withNormals(normals);
  withUVs(uvs);
  withTangents(tangents);
  withIndices(indexList, MeshTopology::Triangles, 0);
  withMeshTopology(MeshTopology::Triangles);
  if (name.empty()) name = "SRE Cube " + shortNumber(s);
  return *this;
}

// A square of side 2 * s in the plane z = 0, facing +z.
Mesh::MeshBuilder& Mesh::MeshBuilder::withQuad(float s) {
  std::vector<glm::vec3> positions = {{s, -s, 0}, {s, s, 0}, {-s, -s, 0}, {-s, s, 0}};
  std::vector<glm::vec3> normals(4, glm::vec3(0, 0, 1));
  std::vector<glm::vec4> tangents(4, glm::vec4(1, 0, 0, 1));
  std::vector<glm::vec4> uvs = {{1, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}};
  withPositions(positions);
  withNormals(normals);
  withTangents(tangents);
  withUVs(uvs);
  // The vector type is written out because a bare list of numbers would fit both the 32-bit and
  // the 16-bit overload. Both triangles run counter-clockwise seen from +z.
  withIndices(std::vector<uint32_t>{0, 1, 2, 2, 1, 3}, MeshTopology::Triangles, 0);
  withMeshTopology(MeshTopology::Triangles);
  if (name.empty()) name = "SRE Quad " + shortNumber(s);
  return *this;
}

namespace {

// A (rows + 1) × (columns + 1) grid of vertices turned into an unindexed
// triangle list: two triangles per cell, for every column including the
// last one, which closes onto column 0.
struct GridVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 tangent;
  glm::vec4 uv;
};

// Expects the grid row by row with exactly (rows + 1) * (columns + 1) entries, and appends 6 *
// rows * (columns + 1) vertices to each of the four lists, which stay in step with each other.
void emitGrid(const std::vector<GridVertex>& grid, int rows, int columns, std::vector<glm::vec3>& positions,
              std::vector<glm::vec3>& normals, std::vector<glm::vec4>& tangents, std::vector<glm::vec4>& uvs) {
  auto vertex = [&](int row, int column) -> const GridVertex& {
    // With 4 columns a row holds 5 entries, so row 1, column 2 is entry 7.
    return grid[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns + 1) +
                static_cast<std::size_t>(column)];
  };
  auto push = [&](const GridVertex& v) {
    positions.push_back(v.position);
    normals.push_back(v.normal);
    tangents.push_back(v.tangent);
    uvs.push_back(v.uv);
  };
  for (int i = 0; i < rows; i++) {
    for (int k = 0; k <= columns; k++) {
      // With 4 columns, k = 4 wraps to column 0. In the sphere and the torus those two columns
      // coincide apart from rounding, so that last cell covers practically no area.
      int next = (k + 1) % (columns + 1);
      push(vertex(i, k));
      push(vertex(i + 1, next));
      push(vertex(i, next));
      push(vertex(i, k));
      push(vertex(i + 1, k));
      push(vertex(i + 1, next));
    }
  }
}

}  // namespace

// Builds a grid of latitude rows and longitude columns and hands it to emitGrid. Both counts are
// divisors and must be at least 1. With 2 stacks and 4 slices the grid has 15 entries and the mesh
// 60 vertices.
Mesh::MeshBuilder& Mesh::MeshBuilder::withSphere(int stacks, int slices, float radius) {
  std::vector<GridVertex> grid;
  for (int i = 0; i <= stacks; i++) {
    // Two stacks give the latitudes -pi/2, 0 and pi/2.
    double latitude = i * (kPi / stacks) - kPi / 2;  // row 0 is the south pole
    for (int k = 0; k <= slices; k++) {
      double longitude = k * (2 * kPi / slices);
      glm::vec3 normal = glm::normalize(glm::vec3(static_cast<float>(std::cos(longitude) * std::cos(latitude)),
                                                  static_cast<float>(std::sin(latitude)),
                                                  static_cast<float>(std::sin(longitude) * std::cos(latitude))));
      // A quarter turn further in longitude, in the horizontal plane, is at right angles to the
      // normal. It does not depend on latitude, so it stays defined at the poles.
      glm::vec3 tangent = glm::normalize(glm::vec3(static_cast<float>(std::cos(longitude + kPi / 2)), 0.0f,
                                                   static_cast<float>(std::sin(longitude + kPi / 2))));
      // The first and last columns share their positions but have u = 1 and u = 0, which is why
      // the grid needs the extra column: with a single one the texture would run backwards across
      // the last slice.
      glm::vec4 uv(1.0f - static_cast<float>(k) / static_cast<float>(slices),
                   static_cast<float>(i) / static_cast<float>(stacks), 0.0f, 0.0f);
      grid.push_back({normal * radius, normal, glm::vec4(tangent, 1.0f), uv});
    }
  }
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec4> tangents, uvs;
  emitGrid(grid, stacks, slices, positions, normals, tangents, uvs);
  withPositions(positions);
  withNormals(normals);
  withTangents(tangents);
  withUVs(uvs);
  // No index list is set, so entry 0 of the topologies is what tells collectTriangles to read the
  // vertices three at a time.
  withMeshTopology(MeshTopology::Triangles);
  if (name.empty()) {
    name = "SRE Sphere " + std::to_string(stacks) + "-" + std::to_string(slices) + "-" + shortNumber(radius);
  }
  return *this;
}

// segmentsC and radiusC belong to the ring, segmentsA and radiusA to the tube. Both segment counts
// are divisors and must be at least 1.
Mesh::MeshBuilder& Mesh::MeshBuilder::withTorus(int segmentsC, int segmentsA, float radiusC, float radiusA) {
  // The torus lies around the z axis: u runs around the ring, v around the tube.
  auto point = [&](float u, float v, float t) {
    // t is the distance from the centre line of the tube. With radiusC 1 and t 0.25, v = 0 lies
    // 1.25 from the z axis and v = pi lies 0.75 from it.
    return glm::vec3((radiusC + t * std::cos(v)) * std::cos(u), (radiusC + t * std::cos(v)) * std::sin(u),
                     t * std::sin(v));
  };
  std::vector<GridVertex> grid;
  for (int i = 0; i <= segmentsC; i++) {
    float u = static_cast<float>(i) * 6.2831855f / static_cast<float>(segmentsC);
    for (int k = 0; k <= segmentsA; k++) {
      float v = static_cast<float>(k) * 6.2831855f / static_cast<float>(segmentsA);
      glm::vec3 position = point(u, v, radiusA);
      // The point at twice the tube radius lies straight out from the surface, so the difference
      // points along the normal. A radiusA of zero would leave no direction to normalise.
      glm::vec3 normal = glm::normalize(point(u, v, 2 * radiusA) - position);
      double angle = static_cast<double>(u) + kPi / 2;
      glm::vec3 tangent = glm::normalize(
          glm::vec3(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0.0f));
      glm::vec4 uv(1.0f - static_cast<float>(i) / static_cast<float>(segmentsC),
                   static_cast<float>(k) / static_cast<float>(segmentsA), 0.0f, 0.0f);
      grid.push_back({position, normal, glm::vec4(tangent, 1.0f), uv});
    }
  }
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec4> tangents, uvs;
  emitGrid(grid, segmentsC, segmentsA, positions, normals, tangents, uvs);
  withPositions(positions);
  withNormals(normals);
  withTangents(tangents);
  withUVs(uvs);
  withMeshTopology(MeshTopology::Triangles);
  if (name.empty()) {
    name = "SRE Torus " + std::to_string(segmentsC) + "-" + std::to_string(segmentsA) + "-" + shortNumber(radiusC) +
           "-" + shortNumber(radiusA);
  }
  return *this;
}

Mesh::MeshBuilder& Mesh::MeshBuilder::withWireCube(float s) {
  std::vector<glm::vec3> corners = {{s, s, s},   {-s, s, s},   {-s, -s, s}, {s, -s, s},
                                    {s, s, -s},  {-s, s, -s},  {-s, -s, -s}, {s, -s, -s}};
  // Corners at most an edge apart (2 s, with room for rounding) are joined.
  std::vector<uint32_t> pairs;
  for (uint32_t i = 1; i < corners.size(); i++) {
    for (uint32_t j = 0; j < i; j++) {
      // For s = 1 an edge is 2 long and a face diagonal about 2.83, so the limit of 2.1 accepts
      // edges only. As j stays below i, each of the 12 edges is added once, giving 24 indices.
      if (glm::length(corners[i] - corners[j]) <= s * 2.1f) {
        pairs.push_back(i);
        pairs.push_back(j);
      }
    }
  }
  withPositions(corners);
  withIndices(pairs, MeshTopology::Triangles, 0);
  // Must follow withIndices, which has just set Triangles for set 0; this call turns the pairs
  // into lines.
  withMeshTopology(MeshTopology::Lines);
  if (name.empty()) name = "SRE WireCube " + shortNumber(s);
  return *this;
}

// Lays a square grid in the plane y = 0 from -size to size. intervals is a divisor and must be at
// least 1; 2 intervals with size 1 give a spacing of 1, 9 points and 12 lines.
Mesh::MeshBuilder& Mesh::MeshBuilder::withWirePlane(int intervals, float size) {
  float spacing = (size + size) / static_cast<float>(intervals);
  std::vector<glm::vec3> points;
  float x = -size;
  for (int r = 0; r <= intervals; r++) {
    float z = -size;
    for (int c = 0; c <= intervals; c++) {
      points.emplace_back(x, 0.0f, z);
      z += spacing;
    }
    x += spacing;
  }
  // Neighbours along x and z are one spacing apart.
  std::vector<uint32_t> pairs;
  for (uint32_t i = 0; i < points.size(); i++) {
    // Every pair of points is compared, so the cost grows with the square of the point count: 10
    // intervals make 121 points and 7260 comparisons.
    for (uint32_t j = 0; j < i; j++) {
      // The margin of a tenth absorbs the rounding that builds up from adding spacing repeatedly,
      // and still excludes the cell diagonal at about 1.41 spacings.
      if (glm::length(points[i] - points[j]) <= spacing * 1.1f) {
        pairs.push_back(i);
        pairs.push_back(j);
      }
    }
  }
  withPositions(points);
  withIndices(pairs, MeshTopology::Triangles, 0);
  withMeshTopology(MeshTopology::Lines);
  if (name.empty()) name = "SRE Wire Plane, with " + std::to_string(intervals) + " intervals";
  return *this;
}

}  // namespace sre
