// What the mesh builder computes before anything goes to the graphics card.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "log_capture.h"
#include "sre/Mesh.hpp"
#include "test_access.h"

using sre::Mesh;
using sre::MeshTopology;
using sre::TestAccess;

// Without indices, consecutive positions form the triangle. The order a, b, c fixes the sign of
// the normal, since swapping two corners would flip the cross product.
TEST(MeshBuilder, OneTrianglesNormalsAreItsFaceNormal) {
  Mesh::MeshBuilder builder = Mesh::create();
  glm::vec3 a(0, 0, 0), b(2, 0, 1), c(0, 3, 0.5f);
  builder.withPositions({a, b, c});
  std::vector<glm::vec3> normals = builder.computeNormals();
  glm::vec3 face = glm::normalize(glm::cross(b - a, c - a));
  ASSERT_EQ(normals.size(), 3u);
  for (const glm::vec3& n : normals) {
    EXPECT_NEAR(n.x, face.x, 1e-6f);
    EXPECT_NEAR(n.y, face.y, 1e-6f);
    EXPECT_NEAR(n.z, face.z, 1e-6f);
  }
}

TEST(MeshBuilder, NormalsAreWeightedByTheAngleAtTheVertex) {
  // Two triangles share vertex 0: a right angle in the xy plane and a
  // 45-degree wedge in the xz plane.  The shared normal leans towards the
  // larger angle: (0, 0, 1) × 90° + (0, 1, 0) × 45°, normalised.
  Mesh::MeshBuilder builder = Mesh::create();
  // Vertices 0 and 3 have the same position but are separate entries. Normals are gathered by
  // index, so vertex 3 gets nothing from the triangles at vertex 0 and keeps a zero vector instead
  // of a normalised one.
  builder.withPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
  builder.withIndices(std::vector<uint32_t>{0, 1, 2, 0, 4, 5}, MeshTopology::Triangles, 0);
  std::vector<glm::vec3> normals = builder.computeNormals();
  // The two factors are 90 and 45 degrees in radians. The sum (0, 0.785, 1.571) normalises to
  // about (0, 0.447, 0.894), whereas equal weights would give 0.707 for both y and z.
  glm::vec3 expected = glm::normalize(glm::vec3(0, 0, 1) * 1.5707964f + glm::vec3(0, 1, 0) * 0.78539819f);
  EXPECT_NEAR(normals[0].y, expected.y, 1e-5f);
  EXPECT_NEAR(normals[0].z, expected.z, 1e-5f);
  EXPECT_EQ(normals[3], glm::vec3(0.0f));  // no triangle touches vertex 3
}

TEST(MeshBuilder, NormalsNeedPositionsAndTriangles) {
  LogCapture log;
  // Unsuitable input is reported by a warning and an empty result, not by an exception, so callers
  // have to check the size.
  Mesh::MeshBuilder empty = Mesh::create();
  EXPECT_TRUE(empty.computeNormals().empty());
  EXPECT_EQ(log.count(sre::LogType::Warning, "Cannot find vertex attribute position (vec3) for recomputeNormals()"), 1);
  Mesh::MeshBuilder lines = Mesh::create();
  lines.withPositions({{0, 0, 0}, {1, 0, 0}}).withMeshTopology(MeshTopology::Lines);
  EXPECT_TRUE(lines.computeNormals().empty());
  EXPECT_EQ(log.count(sre::LogType::Warning, "Cannot only triangles supported for recomputeNormals()"), 1);
}

TEST(MeshBuilder, TangentsFollowIncreasingU) {
  Mesh::MeshBuilder builder = Mesh::create();
  builder.withQuad(1.0f);
  // computeTangents takes the normals as an argument; here they are the ones withQuad stored in
  // the builder under "normal".
  std::vector<glm::vec4> tangents = builder.computeTangents(TestAccess::vec3s(builder)["normal"]);
  ASSERT_EQ(tangents.size(), 4u);
  for (const glm::vec4& t : tangents) {
    EXPECT_NEAR(t.x, 1.0f, 1e-6f);
    EXPECT_NEAR(t.y, 0.0f, 1e-6f);
    EXPECT_EQ(t.w, 1.0f);
  }
  LogCapture log;
  Mesh::MeshBuilder noUV = Mesh::create();
  // Positions are present, so the missing uv attribute is what stops the calculation and names
  // itself in the warning.
  noUV.withPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_TRUE(noUV.computeTangents({}).empty());
  EXPECT_EQ(log.count(sre::LogType::Warning, "Cannot find vertex attribute uv (vec4) required for recomputeNormals()"),
            1);
}

TEST(MeshBuilder, WithIndicesGrowsTheSetsWithPointTopologies) {
  Mesh::MeshBuilder builder = Mesh::create();
  // Writing set 2 first makes the builder create sets 0 and 1. The gap at set 1 is filled with
  // Points, while set 0 stays Triangles. The 16-bit indices are stored as 32-bit ones.
  builder.withIndices(std::vector<uint16_t>{0, 1}, MeshTopology::Lines, 2);
  ASSERT_EQ(TestAccess::indices(builder).size(), 3u);
  std::vector<MeshTopology> expected = {MeshTopology::Triangles, MeshTopology::Points, MeshTopology::Lines};
  EXPECT_EQ(TestAccess::topologies(builder), expected);
  EXPECT_EQ(TestAccess::indices(builder)[2], (std::vector<uint32_t>{0, 1}));
}

namespace {
// One row of the table below: a function that applies a shape to a fresh builder, and what the
// builder must hold afterwards. The label what appears only in failure messages.
struct ShapeCounts {
  const char* what;
  std::function<void(Mesh::MeshBuilder&)> shape;
  std::size_t vertices;
  std::size_t indices;  // of set 0; 0 for unindexed shapes
  MeshTopology topology;
  std::string name;
};
}  // namespace

TEST(MeshPrimitives, ShapesHaveTheirVertexAndIndexCounts) {
  // The cube has 6 faces of 4 vertices and 6 indices. The unindexed sphere and torus match 2 × 5 ×
  // 6 = 60 and 24 × 25 × 6 = 3600 vertices. Line shapes use two indices an edge: 12 edges make 24
  // for the wire cube and for the plane of 3 × 3 points. At size 0 the eight corners coincide and
  // all 28 pairs are joined, hence 56. Sizes in names have two significant digits, so 1.234
  // becomes 1.2 and 100 becomes 1e+02.
  ShapeCounts shapes[] = {
      {"cube", [](Mesh::MeshBuilder& b) { b.withCube(1.0f); }, 24, 36, MeshTopology::Triangles, "SRE Cube 1"},
      {"quad", [](Mesh::MeshBuilder& b) { b.withQuad(0.5f); }, 4, 6, MeshTopology::Triangles, "SRE Quad 0.5"},
      {"sphere", [](Mesh::MeshBuilder& b) { b.withSphere(2, 4, 1.234f); }, 60, 0, MeshTopology::Triangles, "SRE Sphere 2-4-1.2"},
      {"torus", [](Mesh::MeshBuilder& b) { b.withTorus(24, 24, 1.0f, 0.25f); }, 3600, 0, MeshTopology::Triangles,
       "SRE Torus 24-24-1-0.25"},
      {"wire cube", [](Mesh::MeshBuilder& b) { b.withWireCube(100.0f); }, 8, 24, MeshTopology::Lines, "SRE WireCube 1e+02"},
      {"wire cube of size 0", [](Mesh::MeshBuilder& b) { b.withWireCube(0.0f); }, 8, 56, MeshTopology::Lines, "SRE WireCube 0"},
      {"wire plane", [](Mesh::MeshBuilder& b) { b.withWirePlane(2, 1.0f); }, 9, 24, MeshTopology::Lines,
       "SRE Wire Plane, with 2 intervals"},
      {"wire plane of one interval", [](Mesh::MeshBuilder& b) { b.withWirePlane(1, 1.0f); }, 4, 8, MeshTopology::Lines,
       "SRE Wire Plane, with 1 intervals"},
      {"wire plane of no interval", [](Mesh::MeshBuilder& b) { b.withWirePlane(0, 1.0f); }, 1, 0, MeshTopology::Lines,
       "SRE Wire Plane, with 0 intervals"},
  };
  for (ShapeCounts& shape : shapes) {
    Mesh::MeshBuilder builder = Mesh::create();
    shape.shape(builder);
    EXPECT_EQ(TestAccess::vec3s(builder)["position"].size(), shape.vertices) << shape.what;
    std::vector<std::vector<uint32_t>>& sets = TestAccess::indices(builder);
    // An unindexed shape may leave no index set at all, so sets[0] must not be read before this
    // check. The topology below exists even then.
    EXPECT_EQ(sets.empty() ? 0u : sets[0].size(), shape.indices) << shape.what;
    EXPECT_EQ(TestAccess::topologies(builder)[0], shape.topology) << shape.what;
    EXPECT_EQ(TestAccess::name(builder), shape.name) << shape.what;
  }
}

TEST(MeshPrimitives, WireShapesJoinNeighboursInOrder) {
  Mesh::MeshBuilder cube = Mesh::create();
  cube.withWireCube(1.0f);
  // Each pair names the higher vertex first, and pairs are sorted by that vertex and then by the
  // lower one. The test fixes this order as well as the set of edges.
  std::vector<uint32_t> edges = {1, 0, 2, 1, 3, 0, 3, 2, 4, 0, 5, 1, 5, 4, 6, 2, 6, 5, 7, 3, 7, 4, 7, 6};
  EXPECT_EQ(TestAccess::indices(cube)[0], edges);
  Mesh::MeshBuilder plane = Mesh::create();
  plane.withWirePlane(2, 1.0f);
  // Vertices are numbered in rows of three, so neighbours differ by 1 within a row and by 3
  // between rows. Vertices 2 and 3 are consecutive numbers but lie in different rows, so no line
  // joins them.
  std::vector<uint32_t> lines = {1, 0, 2, 1, 3, 0, 4, 1, 4, 3, 5, 2, 5, 4, 6, 3, 7, 4, 7, 6, 8, 5, 8, 7};
  EXPECT_EQ(TestAccess::indices(plane)[0], lines);
}

TEST(MeshPrimitives, SolidShapesHaveUnitNormalsPointingOutwards) {
  Mesh::MeshBuilder sphere = Mesh::create();
  sphere.withSphere(8, 12, 2.0f);
  const auto& spherePositions = TestAccess::vec3s(sphere)["position"];
  const auto& sphereNormals = TestAccess::vec3s(sphere)["normal"];
  for (std::size_t i = 0; i < spherePositions.size(); i++) {
    EXPECT_NEAR(glm::length(spherePositions[i]), 2.0f, 1e-5f);
    EXPECT_NEAR(glm::length(sphereNormals[i]), 1.0f, 1e-5f);
  }
  EXPECT_NEAR(spherePositions[0].y, -2.0f, 1e-5f);  // row 0 is the south pole

  Mesh::MeshBuilder torus = Mesh::create();
  torus.withTorus(24, 24, 1.0f, 0.25f);
  const auto& positions = TestAccess::vec3s(torus)["position"];
  const auto& normals = TestAccess::vec3s(torus)["normal"];
  // Each position is projected onto the centre line by dropping z and normalising x and y. That is
  // well defined because the tube radius 0.25 keeps every point at least 0.75 from the z axis.
  for (std::size_t i = 0; i < positions.size(); i++) {
    EXPECT_NEAR(glm::length(normals[i]), 1.0f, 1e-5f);
    // The tube's centre line is the circle of radius 1 in the xy plane.
    glm::vec3 centre = glm::vec3(glm::normalize(glm::vec2(positions[i])), 0.0f);
    glm::vec3 outward = glm::normalize(positions[i] - centre);
    // For unit vectors a dot product above 0.9999 means an angle of less than one degree, and a
    // normal pointing inwards would give about -1.
    EXPECT_GT(glm::dot(normals[i], outward), 0.9999f);
    EXPECT_NEAR(glm::length(positions[i] - centre), 0.25f, 1e-5f);
  }
}

TEST(MeshPrimitives, ANameGivenBeforeTheShapeStays) {
  Mesh::MeshBuilder builder = Mesh::create();
  // A shape supplies its own name only when none has been set, so the order of the calls matters.
  // An explicit withName replaces whatever is there.
  builder.withName("mine").withCube(2.0f);
  EXPECT_EQ(TestAccess::name(builder), "mine");
  builder.withName("later");
  EXPECT_EQ(TestAccess::name(builder), "later");
}
