/*
 * Collects the draw requests of one pass and issues the OpenGL work for them together. A builder
 * gathers the settings and is copied into the pass; the draw and blit calls then only append
 * entries to a queue. The finish step, called directly or by the destructor, binds the target,
 * clears it, uploads the camera and light block, and walks the queue in order, binding shader,
 * material and mesh only where they change. Pixels are to be read back only after that step. The
 * CPU image of the uniform block is shared between passes, so its contents are rewritten for each
 * one.
 */
#include "sre/RenderPass.hpp"

#include <cfloat>
#include <cmath>
#include <cstring>

#include <GL/glew.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <glm/gtc/type_ptr.hpp>

#include "LightData.hpp"
#include "sre/Framebuffer.hpp"
#include "sre/Log.hpp"
#include "sre/Material.hpp"
#include "sre/Renderer.hpp"
#include "sre/SDLRenderer.hpp"
#include "sre/Shader.hpp"
#include "sre/Texture.hpp"
#include "sre/WorldLights.hpp"

namespace sre {

static_assert(sizeof(Color) == 4 * sizeof(float), "pixels are read into colours as four floats");

namespace {

// The sRGB transfer function of IEC 61966-2-1, decoding.
float srgbToLinear(float c) {
  // Near black the curve is a straight line, and the two pieces meet at the threshold, where both
  // give about 0.0031. Above it, an input of 0.5 becomes (0.555 / 1.055)^2.4, about 0.214.
  if (c <= 0.04045f) return c / 12.92f;
  return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// One byte image of the per-pass uniform block "g_global_uniforms"
// (std140), sized on first use to the renderer's uniform buffer.
struct GlobalUniforms {
  // Owns the bytes that the pointers below look into. Once layOut has run, the vector must not be
  // resized nor the struct copied, or the pointers would refer to the wrong storage.
  std::vector<char> image;
  glm::mat4* view = nullptr;
  glm::mat4* projection = nullptr;
  glm::vec4* viewport = nullptr;
  glm::vec4* cameraPosition = nullptr;
  glm::vec4* ambientLight = nullptr;
  glm::vec4* lightColorRange = nullptr;
  glm::vec4* lightPosType = nullptr;

  // The offsets follow std140, where a mat4 takes 64 bytes and a vec4 takes 16, and must agree
  // with the size computed in Renderer::initGlobalUniformBuffer. The two light arrays follow one
  // another: with 4 lights the colours start at 176, the positions at 176 + 64 = 240, and the
  // block ends at 304.
  void layOut(int size, int lights) {
    image.assign(static_cast<std::size_t>(size), 0);
    char* base = image.data();
    view = reinterpret_cast<glm::mat4*>(base + 0);
    projection = reinterpret_cast<glm::mat4*>(base + 64);
    viewport = reinterpret_cast<glm::vec4*>(base + 128);
    cameraPosition = reinterpret_cast<glm::vec4*>(base + 144);
    ambientLight = reinterpret_cast<glm::vec4*>(base + 160);
    lightColorRange = reinterpret_cast<glm::vec4*>(base + 176);
    lightPosType = reinterpret_cast<glm::vec4*>(base + 176 + 16 * lights);
  }
};

// The instance is built on the first call and lives until the program ends, so its contents carry
// over from one pass to the next.
GlobalUniforms& globalUniforms() {
  static GlobalUniforms uniforms;
  return uniforms;
}

}  // namespace

// ---------------------------------------------------------------------------
// Builder

RenderPass::RenderPassBuilder RenderPass::create() {
  // Without a Renderer the statistics pointer is null; drawInstance and setupShader test for that
  // before they count.
  return RenderPassBuilder(Renderer::instance != nullptr ? &Renderer::instance->renderStats : nullptr);
}

RenderPass::RenderPassBuilder::RenderPassBuilder(RenderStats* renderStats) : renderStats(renderStats) {}

RenderPass::RenderPassBuilder& RenderPass::RenderPassBuilder::withName(const std::string& newName) {
  name = newName;
  return *this;
}

// The camera is copied, so moving the caller's camera afterwards does not affect this pass.
RenderPass::RenderPassBuilder& RenderPass::RenderPassBuilder::withCamera(const Camera& newCamera) {
  camera = newCamera;
  return *this;
}

// The colour is given in sRGB but OpenGL expects linear values, since Renderer enables
// GL_FRAMEBUFFER_SRGB and an sRGB target encodes again on writing. Alpha is not gamma encoded and
// passes through unchanged.
RenderPass::RenderPassBuilder& RenderPass::RenderPassBuilder::withClearColor(bool enabled, Color color) {
  clearColor = enabled;
  clearColorValue = glm::vec4(srgbToLinear(color.r), srgbToLinear(color.g), srgbToLinear(color.b), color.a);
  return *this;
}

RenderPass::RenderPassBuilder& RenderPass::RenderPassBuilder::withClearDepth(bool enabled, float value) {
  clearDepth = enabled;
  clearDepthValue = value;
  return *this;
}

RenderPass::RenderPassBuilder& RenderPass::RenderPassBuilder::withClearStencil(bool enabled, int value) {
  clearStencil = enabled;
  clearStencilValue = value;
  return *this;
}

RenderPass::RenderPassBuilder& RenderPass::RenderPassBuilder::withFramebuffer(std::shared_ptr<Framebuffer> target) {
  framebuffer = std::move(target);
  return *this;
}

// The pointer is not owned and is read only when the pass finishes, so the lights must live until
// then. Null means no lights and zero ambient light.
RenderPass::RenderPassBuilder& RenderPass::RenderPassBuilder::withWorldLights(WorldLights* lights) {
  worldLights = lights;
  return *this;
}

// The order of calls matters: this switches off an earlier withClearColor, while a
// withClearColor(true) that comes later switches colour clearing on again.
RenderPass::RenderPassBuilder& RenderPass::RenderPassBuilder::withSkybox(std::shared_ptr<Skybox> sky) {
  skybox = std::move(sky);
  clearColor = false;
  return *this;
}

RenderPass::RenderPassBuilder& RenderPass::RenderPassBuilder::withGUI(bool enabled) {
  gui = enabled;
  return *this;
}

// The pass takes a copy of the builder, so the same builder can be changed and used for another
// pass.
RenderPass RenderPass::RenderPassBuilder::build() { return RenderPass(*this); }

// ---------------------------------------------------------------------------
// Pass

RenderPass::RenderPass(RenderPassBuilder& fromBuilder) : builder(fromBuilder) {
  if (builder.gui) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    if (SDLRenderer::instance != nullptr) SDLRenderer::instance->pointerToUserInterface();
    ImGui::NewFrame();
  }
  if (builder.skybox) renderQueue.push_back({nullptr, glm::mat4(1.0f), nullptr, 0});  // filled by finish
}

RenderPass::RenderPass(RenderPass&& other) noexcept
    : mIsFinished(other.mIsFinished),
      renderQueue(std::move(other.renderQueue)),
      builder(std::move(other.builder)),
      lastBoundShader(other.lastBoundShader),
      lastBoundMaterial(other.lastBoundMaterial),
      lastBoundMeshId(other.lastBoundMeshId),
      projection(other.projection),
      viewportOffset(other.viewportOffset),
      viewportSize(other.viewportSize) {
  other.mIsFinished = true;  // the moved-from pass has nothing left to draw
}

// A pass still pending in this object is finished first, so its queued draws are not lost. The
// source is then marked finished, which keeps its destructor from drawing.
RenderPass& RenderPass::operator=(RenderPass&& other) noexcept {
  if (this == &other) return *this;
  if (!mIsFinished) finish();
  mIsFinished = other.mIsFinished;
  renderQueue = std::move(other.renderQueue);
  builder = std::move(other.builder);
  lastBoundShader = other.lastBoundShader;
  lastBoundMaterial = other.lastBoundMaterial;
  lastBoundMeshId = other.lastBoundMeshId;
  projection = other.projection;
  viewportOffset = other.viewportOffset;
  viewportSize = other.viewportSize;
  other.mIsFinished = true;
  return *this;
}

// A pass that was never finished by hand draws here, so it must go out of scope while the OpenGL
// context still exists.
RenderPass::~RenderPass() {
  if (!mIsFinished) finish();
}

// Nothing is drawn yet. The queue shares ownership of mesh and material, and both are read at
// finish, so a change made to a material after this call still shows in this draw.
void RenderPass::draw(std::shared_ptr<Mesh>& meshPtr, glm::mat4 modelTransform, std::shared_ptr<Material>& material) {
  LOG_ASSERT(!mIsFinished && "RenderPass is finished. Can no longer be modified.");
  renderQueue.push_back({meshPtr, modelTransform, material, 0});
}

// Queues one entry per material, with the material's index choosing the submesh. A mesh without
// indices has no submeshes, so any number of materials is accepted and each draws the whole vertex
// range.
void RenderPass::draw(std::shared_ptr<Mesh>& meshPtr, glm::mat4 modelTransform,
                      std::vector<std::shared_ptr<Material>>& materials) {
  LOG_ASSERT(!mIsFinished && "RenderPass is finished. Can no longer be modified.");
  LOG_ASSERT(meshPtr->indices.size() == 0 || meshPtr->indices.size() == materials.size());
  for (std::size_t i = 0; i < materials.size(); i++) {
    renderQueue.push_back({meshPtr, modelTransform, materials[i], static_cast<int>(i)});
  }
}

// A null batch draws nothing. Meshes and materials are parallel lists: entry i of one belongs to
// entry i of the other.
void RenderPass::draw(std::shared_ptr<SpriteBatch>& spriteBatch, glm::mat4 modelTransform) {
  LOG_ASSERT(!mIsFinished && "RenderPass is finished. Can no longer be modified.");
  if (!spriteBatch) return;
  for (std::size_t i = 0; i < spriteBatch->materials.size(); i++) {
    renderQueue.push_back({spriteBatch->spriteMeshes[i], modelTransform, spriteBatch->materials[i], 0});
  }
}

// Inside the body the named parameter is an lvalue, so this calls the overload above and not
// itself.
void RenderPass::draw(std::shared_ptr<SpriteBatch>&& spriteBatch, glm::mat4 modelTransform) {
  draw(spriteBatch, modelTransform);
}

// Builds a new material and mesh on each call; the queue entry keeps them alive until they are
// drawn. The model matrix is the identity, so the vertices are taken as world coordinates.
void RenderPass::drawLines(const std::vector<glm::vec3>& verts, Color color, MeshTopology meshTopology) {
  LOG_ASSERT(!mIsFinished && "RenderPass is finished. Can no longer be modified.");
  std::shared_ptr<Material> material = Shader::getUnlit()->createMaterial();
  material->setColor(color);
  std::shared_ptr<Mesh> mesh = Mesh::create().withPositions(verts).withMeshTopology(meshTopology).build();
  renderQueue.push_back({mesh, glm::mat4(1.0f), material, 0});
}

void RenderPass::blit(std::shared_ptr<Texture> texture, glm::mat4 transformation) {
  LOG_ASSERT(!mIsFinished && "RenderPass is finished. Can no longer be modified.");
  std::shared_ptr<Material> material = Shader::getBlit()->createMaterial();
  material->setTexture(std::move(texture));
  blit(material, transformation);
}

void RenderPass::blit(std::shared_ptr<Material> material, glm::mat4 transformation) {
  LOG_ASSERT(!mIsFinished && "RenderPass is finished. Can no longer be modified.");
  // One quad for every blit of the run; its bounds never cull it.
  static std::shared_ptr<Mesh> quad;
  if (!quad) {
    quad = Mesh::create().withQuad(1.0f).build();
    quad->setBoundsMinMax({glm::vec3(-FLT_MAX), glm::vec3(FLT_MAX)});
  }
  renderQueue.push_back({quad, transformation, std::move(material), 0});
}

// The size is in pixels in both cases: that of the target framebuffer, or the window's drawable
// area, which needs a live Renderer.
glm::vec2 RenderPass::frameSize() {
  if (builder.framebuffer) return glm::vec2(builder.framebuffer->size);
  return glm::vec2(Renderer::instance->getDrawableSize());
}

// Runs once; a second call returns at once, which lets the destructor follow a manual finish. All
// drawing of the pass happens in here.
void RenderPass::finish() {
  if (mIsFinished) return;
  if (builder.framebuffer) {
    builder.framebuffer->bind();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glm::vec2 size = frameSize();
  glm::vec2 offset = builder.camera.viewportOffset;
  glm::vec2 extent = builder.camera.viewportSize;
  // The camera's viewport is a fraction of the target and the product is truncated. On an 801 by
  // 600 target, an offset of (0.5, 0) with a size of (0.5, 1) gives x = 400, y = 0, w = 400 and h
  // = 600.
  viewportOffset = glm::uvec2(static_cast<unsigned>(size.x * offset.x), static_cast<unsigned>(size.y * offset.y));
  viewportSize = glm::uvec2(static_cast<unsigned>(size.x * extent.x), static_cast<unsigned>(size.y * extent.y));
  auto x = static_cast<GLint>(viewportOffset.x);
  auto y = static_cast<GLint>(viewportOffset.y);
  auto w = static_cast<GLsizei>(viewportSize.x);
  auto h = static_cast<GLsizei>(viewportSize.y);
  // glClear ignores the viewport but obeys the scissor box, so without this a pass covering part
  // of the target would wipe all of it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glViewport(x, y, w, h);

  GLbitfield clear = 0;
  if (builder.clearColor) {
    glm::vec4 c = builder.clearColorValue;
    glClearColor(c.r, c.g, c.b, c.a);
    // Clearing obeys the write masks too. An earlier draw may have left colour writes off, so they
    // are switched on before the clear; depth and stencil below do the same.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (builder.clearDepth) {
    // glClearDepthf needs OpenGL 4.1 (or ES 2 compatibility); the double
    // form is there on every desktop version.
    if (glClearDepthf != nullptr) {
      glClearDepthf(builder.clearDepthValue);
    } else {
      glClearDepth(builder.clearDepthValue);
    }
    glDepthMask(GL_TRUE);
    clear |= GL_DEPTH_BUFFER_BIT;
  }
  if (builder.clearStencil) {
    glClearStencil(builder.clearStencilValue);
    glStencilMask(0xFFFF);
    clear |= GL_STENCIL_BUFFER_BIT;
  }
  if (clear != 0) glClear(clear);

  // Depends on the pixel size of the viewport, so it can't be worked out before the lines above.
  projection = builder.camera.getProjectionTransform(viewportSize);
  if (builder.skybox) {
    // Fills the slot reserved by the constructor. Its model matrix field carries the infinite
    // projection in place of an object transform.
    renderQueue[0] = {builder.skybox->mesh, builder.camera.getInfiniteProjectionTransform(viewportSize),
                      builder.skybox->material, 0};
  }
  // Must come after the projection is set and before the first draw, which reads the block.
  setupGlobalShaderUniforms();
  for (RenderQueueObj& entry : renderQueue) drawInstance(entry);

  // Drawn after the queue, so the interface lies over the scene, and while the pass's target is
  // still bound.
  if (builder.gui) {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  mIsFinished = true;
}

void RenderPass::setupGlobalShaderUniforms() { setupShaderRenderPass(); }

// Fills the shared image and uploads it whole. It does nothing without a uniform buffer, which
// Renderer creates only from OpenGL 3 on. The viewport vector holds the size in xy and the offset
// in zw.
void RenderPass::setupShaderRenderPass() {
  Renderer* renderer = Renderer::instance;
  if (renderer == nullptr || renderer->globalUniformBuffer == 0) return;
  int lights = renderer->maxSceneLights;
  GlobalUniforms& block = globalUniforms();
  if (block.image.empty()) block.layOut(renderer->globalUniformBufferSize, lights);

  *block.view = builder.camera.getViewTransform();
  *block.projection = projection;
  *block.viewport = glm::vec4(static_cast<float>(viewportSize.x), static_cast<float>(viewportSize.y),
                              static_cast<float>(viewportOffset.x), static_cast<float>(viewportOffset.y));
  *block.cameraPosition = glm::vec4(builder.camera.getPosition(), 1.0f);
  *block.ambientLight = glm::vec4(0.0f);
  // The image still holds the lights of the previous pass, so the slots are zeroed before the
  // current lights are written.
  for (int i = 0; i < lights; i++) {
    block.lightColorRange[i] = glm::vec4(0.0f);
    block.lightPosType[i] = glm::vec4(0.0f);
  }
  if (builder.worldLights != nullptr) {
    *block.ambientLight = glm::vec4(builder.worldLights->getAmbientLight(), 1.0f);
    detail::fillLightSlots(builder.worldLights, lights, block.lightPosType, block.lightColorRange);
  }
  glBindBuffer(GL_UNIFORM_BUFFER, renderer->globalUniformBuffer);
  // Respecifying the whole store, rather than updating it in place, lets the driver give new
  // memory while earlier draws still use the old contents.
  glBufferData(GL_UNIFORM_BUFFER, renderer->globalUniformBufferSize, block.image.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// Binds only what differs from the previous entry. Three entries with one mesh and materials A, A,
// B count three draw calls but, from a fresh start, two material and two mesh changes.
void RenderPass::drawInstance(RenderQueueObj& entry) {
  LOG_ASSERT(entry.mesh != nullptr);
  Mesh* mesh = entry.mesh.get();
  Material* material = entry.material.get();
  if (builder.renderStats != nullptr) builder.renderStats->drawCalls++;
  setupShader(entry.modelTransform, material->shader.get());
  if (material != lastBoundMaterial) {
    if (builder.renderStats != nullptr) builder.renderStats->materialChanges++;
    lastBoundMaterial = material;
    // Mesh::bind takes the shader, and a new material may bring another one, so the mesh is bound
    // again even when it is the same.
    lastBoundMeshId = -1;
    material->bind();
  }
  if (mesh->meshId != lastBoundMeshId) {
    if (builder.renderStats != nullptr) builder.renderStats->meshChanges++;
    lastBoundMeshId = mesh->meshId;
    mesh->bind(material->shader.get());
  }
  if (mesh->indices.empty()) {
    glDrawArrays(static_cast<GLenum>(mesh->topologies[0]), 0, mesh->vertexCount);
  } else {
    auto subMesh = static_cast<std::size_t>(entry.subMesh);
    const Mesh::IndexRange& range = mesh->elementBufferOffsetCount[subMesh];
    // With an element buffer bound, OpenGL takes this pointer argument as a byte offset into that
    // buffer, hence the cast from an integer.
    glDrawElements(static_cast<GLenum>(mesh->topologies[subMesh]), range.indexCount, range.indexType,
                   reinterpret_cast<const void*>(static_cast<std::intptr_t>(range.byteOffset)));
  }
}

void RenderPass::setupShader(const glm::mat4& modelTransform, Shader* shader) {
  if (shader != lastBoundShader) {
    if (builder.renderStats != nullptr) builder.renderStats->shaderChanges++;
    lastBoundShader = shader;
    shader->bind();
  }
  // A location of -1 means that the shader has no such active uniform. The matrices are sent for
  // each entry, even with an unchanged shader, because each entry has its own transform.
  if (shader->modelLocation != -1) {
    glUniformMatrix4fv(shader->modelLocation, 1, GL_FALSE, glm::value_ptr(modelTransform));
  }
  if (shader->modelViewInverseTransposeLocation != -1) {
    // Normals need the inverse transpose to stay perpendicular under uneven scaling. With an
    // identity view and a scale of (2, 1, 1), the tangent (1, -1, 0) becomes (2, -1, 0) and the
    // normal (1, 1, 0) becomes (0.5, 1, 0); their dot product is still 0. The mat3 casts drop the
    // translation, which must not move a direction.
    glm::mat3 modelView = glm::mat3(builder.camera.getViewTransform()) * glm::mat3(modelTransform);
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(modelView));
    glUniformMatrix3fv(shader->modelViewInverseTransposeLocation, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  }
  if (shader->modelInverseTransposeLocation != -1) {
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(modelTransform)));
    glUniformMatrix3fv(shader->modelInverseTransposeLocation, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  }
}

// When the pass has no framebuffer and the screen was not asked for, the binding stays as it is;
// finish leaves it at the window.
void RenderPass::bindReadTarget(bool readFromScreen) {
  if (readFromScreen) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else if (builder.framebuffer) {
    builder.framebuffer->bind();
  }
}

// Rows come bottom first, so the pixel i to the right and j above (x, y) is at j * width + i. The
// width is widened before multiplying so that the count can't wrap at 32 bits.
std::vector<Color> RenderPass::readPixels(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
                                          bool readFromScreen) {
  LOG_ASSERT(mIsFinished);
  bindReadTarget(readFromScreen);
  std::vector<Color> result(static_cast<std::size_t>(width) * height, Color(0, 0, 0, 1));
  glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), GL_RGBA, GL_FLOAT, result.data());
  if (!readFromScreen && builder.framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return result;
}

// Works as readPixels does but returns bytes. Four bytes a pixel keep each row a multiple of
// OpenGL's default pack alignment of 4, so the rows follow one another without padding.
std::vector<glm::u8vec4> RenderPass::readRawPixels(unsigned int x, unsigned int y, unsigned int width,
                                                   unsigned int height, bool readFromScreen) {
  LOG_ASSERT(mIsFinished);
  bindReadTarget(readFromScreen);
  std::vector<glm::u8vec4> result(static_cast<std::size_t>(width) * height, glm::u8vec4(0));
  glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, result.data());
  if (!readFromScreen && builder.framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return result;
}

}  // namespace sre
