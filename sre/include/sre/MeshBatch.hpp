// Many small vertex lists drawn as a few meshes: one item (mesh and unlit
// material) per distinct colour, line width and topology.  Items gain
// vertices with `add`, only changed items are rebuilt at `draw`, and
// `clear` keeps the storage of the vertex lists for reuse.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "sre/Color.hpp"
#include "sre/Mesh.hpp"

namespace sre {

class Material;
class RenderPass;

class MeshBatch {
 public:
  void add(const std::vector<glm::vec3>& vertices, const Color& color, const float& lineWidth,
           const MeshTopology& topology);
  void clear();
  void draw(RenderPass& renderPass);

  int itemCount() const { return static_cast<int>(m_colors.size()); }
  // Item i (0 <= i < itemCount()): its vertices, colour and line width.
  const std::vector<glm::vec3>& itemVertices(int i) const { return m_vertices[i]; }
  float itemLineWidth(int i) const { return m_lineWidths[i]; }

 private:
  std::vector<Color> m_colors;
  std::vector<std::shared_ptr<Material>> m_materials;
  std::vector<MeshTopology> m_topologies;
  std::vector<float> m_lineWidths;
  std::vector<std::vector<glm::vec3>> m_vertices;
  std::vector<std::shared_ptr<Mesh>> m_meshes;
  std::vector<int> m_status;  // 1: vertices changed since the mesh was built

  friend struct TestAccess;
};

}  // namespace sre
