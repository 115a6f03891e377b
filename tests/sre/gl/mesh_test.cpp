/*
 * Checks meshes from the layout of their vertex and index data to drawing, and the batches that
 * collect vertex lists and turn them into meshes when drawn. A mesh is built once and may be
 * reloaded in place through update, which keeps the object but replaces its data. The render
 * statistics belong to the whole run, so the tests compare them with values taken beforehand
 * instead of fixed numbers.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>

#include "gl/gl_fixture.h"
#include "log_capture.h"
#include "sre/Material.hpp"
#include "sre/MeshBatch.hpp"
#include "sre/Renderer.hpp"
#include "test_access.h"

using sre::Color;
using sre::Mesh;
using sre::MeshTopology;
using sre::TestAccess;

TEST(Meshes, AttributesAreInterleavedByTypeThenName) {
  std::shared_ptr<Mesh> mesh = Mesh::create()
                                   .withPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
                                   .withNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}})
                                   .withTangents({{1, 0, 0, 1}})
                                   .withUVs({{0, 0, 0, 0}, {1, 0, 0, 0}})
                                   .build();
  // A vec3 takes up 16 bytes just like a vec4, so four attributes give 4 * 16 = 64 bytes a vertex.
  // The two vec3 attributes come first, at 0 and 16, then the two vec4 ones, at 32 and 48.
  EXPECT_EQ(TestAccess::stride(*mesh), 64);
  EXPECT_EQ(TestAccess::byteOffset(*mesh, "normal"), 0);
  EXPECT_EQ(TestAccess::byteOffset(*mesh, "position"), 16);
  EXPECT_EQ(TestAccess::byteOffset(*mesh, "tangent"), 32);
  EXPECT_EQ(TestAccess::byteOffset(*mesh, "uv"), 48);
  // There is a single tangent for three positions; a shorter list does not lower the count.
  EXPECT_EQ(mesh->getVertexCount(), 3);  // the longest list
  EXPECT_EQ(mesh->getDataSize(), 64 * 3);
  EXPECT_EQ(mesh->getType("uv"), std::make_pair(static_cast<int>(GL_FLOAT), 4));
  // An attribute that the mesh lacks is answered with the pair -1, -1 and not with an exception.
  EXPECT_EQ(mesh->getType("particleSize"), std::make_pair(-1, -1));
  EXPECT_EQ(mesh->getAttributeNames(), (std::vector<std::string>{"normal", "position", "tangent", "uv"}));
  EXPECT_EQ(mesh->getName(), "Unnamed Mesh");
}

TEST(Meshes, ByteCountsMatchTheStatistics) {
  // A reference, so later reads see the counters move; the ints below are copies of their state
  // before the mesh exists.
  sre::RenderStats& stats = TestAccess::currentStats(*sre::Renderer::instance);
  int count = stats.meshCount, bytes = stats.meshBytes, allocated = stats.meshBytesAllocated;
  std::shared_ptr<Mesh> mesh = Mesh::create().withPositions(std::vector<glm::vec3>(10)).build();
  EXPECT_EQ(mesh->getDataSize(), 16 * 10);  // a lone position takes 16 bytes a vertex
  EXPECT_EQ(stats.meshCount, count + 1);
  EXPECT_EQ(stats.meshBytes, bytes + 160);
  EXPECT_EQ(stats.meshBytesAllocated, allocated + 160);
  mesh->update().withPositions(std::vector<glm::vec3>(4)).build();
  // The reload replaces the 160 bytes by 4 * 16 = 64 instead of adding to them, and it is still
  // one mesh.
  EXPECT_EQ(stats.meshBytes, bytes + 64);
  EXPECT_EQ(stats.meshCount, count + 1);
  // Taken after the reload, so that the difference at the end is only the 64 bytes the mesh held
  // when it was destroyed.
  int freed = stats.meshBytesDeallocated;
  // This is the last reference. The counters fall at once, so nothing else may keep the mesh alive
  // here.
  mesh.reset();
  EXPECT_EQ(stats.meshCount, count);
  EXPECT_EQ(stats.meshBytes, bytes);
  EXPECT_EQ(stats.meshBytesDeallocated, freed + 64);
}

TEST(Meshes, LargeIndexSetsUse32BitIndicesOnAFourByteBoundary) {
  // The index type is chosen for each set by itself: 100 fits in 16 bits, while 69999 is above
  // 65535 and needs 32. The mesh has 70000 vertices, so that index is valid.
  std::vector<uint32_t> small = {0, 100, 5}, large = {0, 69999, 1};
  std::shared_ptr<Mesh> mesh = Mesh::create()
                                   .withPositions(std::vector<glm::vec3>(70000))
                                   .withIndices(small, MeshTopology::Triangles, 0)
                                   .withIndices(large, MeshTopology::Triangles, 1)
                                   .build();
  EXPECT_EQ(TestAccess::rangeType(*mesh, 0), static_cast<unsigned>(GL_UNSIGNED_SHORT));
  EXPECT_EQ(TestAccess::rangeOffset(*mesh, 0), 0);
  EXPECT_EQ(TestAccess::rangeType(*mesh, 1), static_cast<unsigned>(GL_UNSIGNED_INT));
  EXPECT_EQ(TestAccess::rangeOffset(*mesh, 1), 8);  // 6 bytes of the first set, raised to 8
  EXPECT_EQ(mesh->getIndicesSize(1), 3);
  LogCapture log;
  // The two getters treat a bad set number differently: the size is reported as -1 with a logged
  // error, while asking for the indices throws.
  EXPECT_EQ(mesh->getIndicesSize(2), -1);
  EXPECT_EQ(log.count(sre::LogType::Error, "Indexset 2 out of bounds."), 1);
  EXPECT_THROW(mesh->getIndices(2), std::out_of_range);
}

TEST(Meshes, BoundsAndPlacement) {
  std::shared_ptr<Mesh> cube = Mesh::create().withCube(1.0f).build();
  // The argument is half the edge length: 1 gives a cube from -1 to 1.
  EXPECT_EQ(cube->getBoundsMinMax()[0], glm::vec3(-1));
  EXPECT_EQ(cube->getBoundsMinMax()[1], glm::vec3(1));
  EXPECT_EQ(cube->getName(), "SRE Cube 1");
  // Six faces of two triangles with three indices each.
  EXPECT_EQ(cube->getIndicesSize(0), 36);
  std::shared_ptr<Mesh> shapeless = Mesh::create().withNormals({{0, 0, 1}}).build();
  // Without positions nothing narrows the starting values, so the minimum stays above the maximum.
  // Code that uses the bounds has to expect such an inverted box.
  EXPECT_EQ(shapeless->getBoundsMinMax()[0], glm::vec3(FLT_MAX));
  EXPECT_EQ(shapeless->getBoundsMinMax()[1], glm::vec3(-FLT_MAX));

  cube->setRotation({90, 0, 0});
  glm::vec4 up = cube->getModelTransform() * glm::vec4(0, 1, 0, 1);
  EXPECT_NEAR(up.z, 1.0f, 1e-6f);  // a quarter turn about x takes y to z
  // The rotation is undone first, so that the next product shows only scaling and location. The
  // point (1, 1, 1) is scaled to (2, 2, 2) and then moved to (3, 2, 2); moving before scaling
  // would give 4 in x.
  cube->setRotation({0, 0, 0});
  cube->setScaling(2.0f);
  cube->setLocation({1, 0, 0});
  EXPECT_EQ(cube->getModelTransform() * glm::vec4(1, 1, 1, 1), glm::vec4(3, 2, 2, 1));
}

TEST(Meshes, AReloadTakesANewIdAndTheBuilderDefaults) {
  std::shared_ptr<Mesh> mesh = Mesh::create()
                                   .withPositions({{0, 0, 0}})
                                   .withName("named")
                                   .withLineWidth(3)
                                   .withMaterial(sre::Shader::getUnlit()->createMaterial())
                                   .build();
  uint16_t id = TestAccess::meshId(*mesh);
  LogCapture log;
  // The update starts from the builder's defaults, so name, line width and material are lost
  // unless they are given again. The set of attributes is fixed by the first build: normals are
  // refused with an error, yet the new positions are still taken over and the same object is
  // returned.
  std::shared_ptr<Mesh> same = mesh->update().withPositions({{1, 1, 1}}).withNormals({{0, 0, 1}}).build();
  EXPECT_EQ(same, mesh);
  EXPECT_EQ(log.count(sre::LogType::Error,
                      "Cannot change mesh structure. normal dis not exist in the original mesh as a vec3."),
            1);
  EXPECT_NE(TestAccess::meshId(*mesh), id);
  EXPECT_EQ(mesh->getName(), "Unnamed Mesh");
  EXPECT_EQ(TestAccess::lineWidth(*mesh), 1.0f);
  EXPECT_EQ(TestAccess::material(*mesh), nullptr);
  EXPECT_EQ(mesh->getPositions(), std::vector<glm::vec3>{glm::vec3(1)});
  EXPECT_TRUE(mesh->getNormals().empty());
}

// The normal is the cross product of the edges from the first vertex, (1, 0, 0) x (0, 0, -1) = (0,
// 1, 0). Swapping two vertices would turn it to (0, -1, 0).
TEST(Meshes, ComputedNormalsOfABuiltTriangle) {
  std::shared_ptr<Mesh> triangle =
      Mesh::create().withPositions({{0, 0, 0}, {1, 0, 0}, {0, 0, -1}}).withRecomputeNormals(true).build();
  for (const glm::vec3& n : triangle->getNormals()) EXPECT_EQ(n, glm::vec3(0, 1, 0));
}

TEST(Meshes, AMissingShaderAttributeReadsZero) {
  // A mesh without normals drawn with a shader that reads them: nothing fails.
  std::shared_ptr<Mesh> mesh = Mesh::create().withPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).build();
  std::shared_ptr<sre::Material> material = sre::Shader::getStandardBlinnPhong()->createMaterial();
  sre::RenderPass pass = sre::RenderPass::create().withGUI(false).build();
  pass.draw(mesh, glm::mat4(1), material);
  // Only here is the queued mesh drawn, so an error check placed before this line would prove
  // nothing.
  pass.finish();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(MeshBatches, ItemsAreKeptPerColourWidthAndTopology) {
  sre::MeshBatch batch;
  Color red(1, 0, 0, 1);
  batch.add({{0, 0, 0}, {1, 0, 0}}, red, 1.0f, MeshTopology::Lines);
  batch.add({{0, 1, 0}, {1, 1, 0}}, red, 1.0f, MeshTopology::Lines);
  EXPECT_EQ(batch.itemCount(), 1);
  EXPECT_EQ(TestAccess::vertices(batch)[0].size(), 4u);  // the two lists end to end
  // As a float this width is the next value above 1.0f. Widths are compared exactly, so it opens a
  // second item; the changed alpha below opens the third.
  batch.add({{0, 0, 0}, {1, 0, 0}}, red, 1.0000001f, MeshTopology::Lines);
  batch.add({{0, 0, 0}, {1, 0, 0}}, Color(1, 0, 0, 0.5f), 1.0f, MeshTopology::Lines);
  EXPECT_EQ(batch.itemCount(), 3);

  sre::RenderPass pass = sre::RenderPass::create().withGUI(false).build();
  batch.draw(pass);
  // The copy also keeps the old meshes alive, so a rebuilt mesh cannot land at the same address
  // and look unchanged.
  std::vector<std::shared_ptr<Mesh>> built = TestAccess::meshes(batch);
  batch.add({{2, 2, 0}, {3, 3, 0}}, red, 1.0f, MeshTopology::Lines);
  batch.draw(pass);
  pass.finish();
  EXPECT_NE(TestAccess::meshes(batch)[0], built[0]);  // only the item that changed is rebuilt
  EXPECT_EQ(TestAccess::meshes(batch)[1], built[1]);
  // Four vertices from before plus the two just added.
  EXPECT_EQ(TestAccess::meshes(batch)[0]->getVertexCount(), 6);
  EXPECT_EQ(TestAccess::meshes(batch)[0]->getMeshTopology(), MeshTopology::Lines);

  batch.clear();
  EXPECT_EQ(batch.itemCount(), 0);
  EXPECT_EQ(TestAccess::vertices(batch).size(), 3u);  // the storage stays
  // Reuses the first slot of the storage that was kept. The check below shows that its earlier six
  // vertices are gone and do not precede the new one.
  batch.add({{5, 5, 5}}, red, 1.0f, MeshTopology::Points);
  EXPECT_EQ(TestAccess::vertices(batch)[0], std::vector<glm::vec3>{glm::vec3(5)});
}

TEST(MeshBatches, LinesDrawnInTheirColour) {
  sre::MeshBatch batch;
  batch.add({{-1, 0, 0}, {1, 0, 0}}, Color(0, 0, 1, 1), 1.0f, MeshTopology::Lines);
  sre::RenderPass pass = sre::RenderPass::create().withClearColor(true, Color(0, 0, 0, 1)).withGUI(false).build();
  batch.draw(pass);
  pass.finish();
  // A horizontal line through the middle of the window.
  std::vector<glm::u8vec4> column = pass.readRawPixels(kTestWindowWidth / 2, 0, 1, kTestWindowHeight);
  // Only pure blue pixels are counted. With 120 rows the middle lies on the border between rows 59
  // and 60, so the line may fill one of them or both.
  int blue = 0;
  for (const glm::u8vec4& pixel : column) blue += pixel == glm::u8vec4(0, 0, 255, 255);
  EXPECT_GE(blue, 1);
  EXPECT_LE(blue, 2);
}
