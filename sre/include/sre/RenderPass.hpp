// A render pass draws one picture into the window or a framebuffer.  It is
// built from its builder (camera, clearing, target, lights, GUI), collects
// draw requests while the frame's code runs and executes them at `finish`:
// target, viewport, clear, the per-pass uniform block, every queued draw in
// order, and the GUI.  Afterwards its pixels can be read back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>

#include "sre/Camera.hpp"
#include "sre/Color.hpp"
#include "sre/Mesh.hpp"

namespace sre {

class Framebuffer;
class Material;
class Shader;
class Texture;
class WorldLights;
struct RenderStats;

// What a pass needs of a sky box: its mesh and its material.
struct Skybox {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
};

// What a pass needs of a sprite batch: meshes and materials paired by index.
struct SpriteBatch {
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::shared_ptr<Mesh>> spriteMeshes;
};

class RenderPass {
 public:
  class RenderPassBuilder {
   public:
    RenderPassBuilder& withName(const std::string& name);
    RenderPassBuilder& withCamera(const Camera& camera);
    // The colour's red, green and blue are taken to linear space: the
    // window's framebuffer encodes sRGB.
    RenderPassBuilder& withClearColor(bool enabled = true, Color color = {0, 0, 0, 1});
    RenderPassBuilder& withClearDepth(bool enabled = true, float value = 1.0f);
    RenderPassBuilder& withClearStencil(bool enabled = false, int value = 0);
    RenderPassBuilder& withFramebuffer(std::shared_ptr<Framebuffer> framebuffer);
    RenderPassBuilder& withWorldLights(WorldLights* worldLights);
    // Also turns the colour clear off.
    RenderPassBuilder& withSkybox(std::shared_ptr<Skybox> skybox);
    RenderPassBuilder& withGUI(bool enabled);
    // Begins the pass (and a GUI frame when the GUI is on).
    RenderPass build();

   private:
    explicit RenderPassBuilder(RenderStats* renderStats);
    std::string name;
    std::shared_ptr<Framebuffer> framebuffer;
    WorldLights* worldLights = nullptr;
    Camera camera;
    RenderStats* renderStats = nullptr;
    bool clearColor = true;
    glm::vec4 clearColorValue{0.0f, 0.0f, 0.0f, 1.0f};
    bool clearDepth = true;
    float clearDepthValue = 1.0f;
    bool clearStencil = false;
    int clearStencilValue = 0;
    std::shared_ptr<Skybox> skybox;
    bool gui = true;
    friend class RenderPass;
    friend struct TestAccess;
  };

  static RenderPassBuilder create();

  RenderPass(RenderPass&& other) noexcept;
  RenderPass& operator=(RenderPass&& other) noexcept;
  // An unfinished pass is finished, so its queue is drawn.
  virtual ~RenderPass();

  void draw(std::shared_ptr<Mesh>& meshPtr, glm::mat4 modelTransform, std::shared_ptr<Material>& material);
  void draw(std::shared_ptr<Mesh>& meshPtr, glm::mat4 modelTransform,
            std::vector<std::shared_ptr<Material>>& materials);
  void draw(std::shared_ptr<SpriteBatch>& spriteBatch, glm::mat4 modelTransform = glm::mat4(1));
  void draw(std::shared_ptr<SpriteBatch>&& spriteBatch, glm::mat4 modelTransform = glm::mat4(1));
  void drawLines(const std::vector<glm::vec3>& verts, Color color = {1.0f, 1.0f, 1.0f, 1.0f},
                 MeshTopology meshTopology = MeshTopology::Lines);
  void blit(std::shared_ptr<Texture> texture, glm::mat4 transformation = glm::mat4(1));
  void blit(std::shared_ptr<Material> material, glm::mat4 transformation = glm::mat4(1));

  void finish();
  glm::vec2 frameSize();

  // (x, y) is the lower left corner in the target's pixels; rows come
  // lowest first.  Only after `finish`.
  std::vector<Color> readPixels(unsigned int x, unsigned int y, unsigned int width = 1, unsigned int height = 1,
                                bool readFromScreen = false);
  std::vector<glm::u8vec4> readRawPixels(unsigned int x, unsigned int y, unsigned int width = 1,
                                         unsigned int height = 1, bool readFromScreen = false);

 private:
  struct RenderQueueObj {
    std::shared_ptr<Mesh> mesh;
    glm::mat4 modelTransform;
    std::shared_ptr<Material> material;
    int subMesh;
  };

  explicit RenderPass(RenderPassBuilder& builder);
  void drawInstance(RenderQueueObj& renderQueueObj);
  void setupShader(const glm::mat4& modelTransform, Shader* shader);
  void setupGlobalShaderUniforms();
  void setupShaderRenderPass();
  void bindReadTarget(bool readFromScreen);

  bool mIsFinished = false;
  std::vector<RenderQueueObj> renderQueue;
  RenderPassBuilder builder;
  Shader* lastBoundShader = nullptr;
  Material* lastBoundMaterial = nullptr;
  int64_t lastBoundMeshId = -1;
  glm::mat4 projection{1.0f};
  glm::uvec2 viewportOffset{0, 0};
  glm::uvec2 viewportSize{0, 0};

  friend struct TestAccess;
};

}  // namespace sre
