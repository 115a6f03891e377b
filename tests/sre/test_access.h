// Access of the tests to private parts of the rendering layer.
#pragma once

#include <string>
#include <vector>

#include <SDL.h>

#include "sre/Material.hpp"
#include "sre/Mesh.hpp"
#include "sre/MeshBatch.hpp"
#include "sre/RenderPass.hpp"
#include "sre/Renderer.hpp"
#include "sre/SDLRenderer.hpp"
#include "sre/Shader.hpp"
#include "sre/UniformValueSet.hpp"

namespace sre {

// Forwards to members that ordinary code cannot reach. The classes have to grant access to
// sre::TestAccess by that exact name, so renaming it or moving it to another namespace breaks the
// tests. Functions that return a reference let a test change the object and are valid only as long
// as it lives; those that return a value give a snapshot.
struct TestAccess {
  // Window object
  static void frame(SDLRenderer& window, float delta) { window.frame(delta); }
  // The list is taken by value, so the caller's events stay as they are and a temporary list can
  // be passed.
  static void processEvents(SDLRenderer& window, std::vector<SDL_Event> events) { window.processEvents(events); }
  static void recordEvent(SDLRenderer& window, const SDL_Event& event) { window.recordEvent(event); }
  // Returns a copy of everything recorded so far and does not consume it.
  static std::string recorded(SDLRenderer& window) { return window.m_recordingStream.str(); }
  static void setPlayback(SDLRenderer& window, const std::string& text) {
    // Replacing the text moves reading back to its start but leaves the stream's state flags
    // alone. Without clear(), a stream that had been read to its end would refuse the new text.
    window.m_playbackStream.str(text);
    window.m_playbackStream.clear();
  }
  // The flag is handed through by reference, so the caller needs a variable of its own for it.
  static SDL_Event nextRecordedEvent(SDLRenderer& window, bool& endOfFile) {
    return window.getNextRecordedEvent(endOfFile);
  }
  static std::vector<SDL_Event> recordedFrame(SDLRenderer& window) { return window.getRecordedEventsForNextFrame(); }
  static bool isHotKeyCombo(SDLRenderer& window, const SDL_Event& event) { return window.isHotKeyCombo(event); }
  // A reference, so that a test can set the counter directly instead of running that many frames.
  static int& frameNumber(SDLRenderer& window) { return window.frameNumber; }
  static int& lastActiveFrame(SDLRenderer& window) { return window.lastActiveFrame; }
  static bool& minimized(SDLRenderer& window) { return window.minimized; }
  static bool& running(SDLRenderer& window) { return window.running; }
  // Assigning to this list simulates held keys without sending key events, as the hot key tests
  // do.
  static std::vector<SDL_Keycode>& keysPressed(SDLRenderer& window) { return window.keysPressed; }
  static bool navigationSuspended(SDLRenderer& window) { return window.navigationSuspended; }

  // Renderer
  static int uniformBufferSize(Renderer& renderer) { return renderer.globalUniformBufferSize; }
  // This refers to the renderer's own counters, so values to be compared later have to be copied
  // first.
  static RenderStats& currentStats(Renderer& renderer) { return renderer.renderStats; }

  // Render pass
  static glm::uvec2 viewportOffset(RenderPass& pass) { return pass.viewportOffset; }
  static glm::uvec2 viewportSize(RenderPass& pass) { return pass.viewportSize; }
  static glm::vec4 clearColor(RenderPass::RenderPassBuilder& builder) { return builder.clearColorValue; }
  static bool clearsColor(RenderPass::RenderPassBuilder& builder) { return builder.clearColor; }
  static std::size_t queueLength(RenderPass& pass) { return pass.renderQueue.size(); }
  // The index is not checked and has to be below queueLength().
  static int queuedSubMesh(RenderPass& pass, std::size_t i) { return pass.renderQueue[i].subMesh; }

  // Shader
  static unsigned int program(Shader& shader) { return shader.shaderProgramId; }
  static int modelLocation(Shader& shader) { return shader.modelLocation; }
  static int modelInverseTransposeLocation(Shader& shader) { return shader.modelInverseTransposeLocation; }
  static int viewLocation(Shader& shader) { return shader.viewLocation; }
  static uint32_t buildNumber(Shader& shader) { return shader.buildNumber; }
  static std::string defines(const std::string& source, const std::map<std::string, std::string>& constants,
                             unsigned int stage) {
    // Called on the class itself, so the text step can be tested without creating a Shader.
    return Shader::insertPreprocessorDefines(source, constants, stage);
  }
  // The returned pointer shares ownership and keeps the parent alive while a test holds it.
  static std::shared_ptr<Shader> parent(Shader& shader) { return shader.parent; }

  // Mesh
  static int stride(Mesh& mesh) { return mesh.vertexStride; }
  // at() throws std::out_of_range for an unknown attribute, where [] would add an empty entry to
  // the mesh.
  static int byteOffset(Mesh& mesh, const std::string& name) { return mesh.attributeByName.at(name).byteOffset; }
  static uint16_t meshId(Mesh& mesh) { return mesh.meshId; }
  // The set number is not checked, so it has to name an existing index set. The same holds for
  // rangeType.
  static int rangeOffset(Mesh& mesh, std::size_t set) { return mesh.elementBufferOffsetCount[set].byteOffset; }
  static unsigned rangeType(Mesh& mesh, std::size_t set) { return mesh.elementBufferOffsetCount[set].indexType; }
  static float lineWidth(Mesh& mesh) { return mesh.lineWidth; }
  static std::shared_ptr<Material> material(Mesh& mesh) { return mesh.material; }
  // Looking up a missing name with [] adds an empty list to the builder, so a mere check can
  // change what is built later. Use find() or count() where that matters.
  static std::map<std::string, std::vector<glm::vec3>>& vec3s(Mesh::MeshBuilder& builder) {
    return builder.vec3Attributes;
  }
  static std::map<std::string, std::vector<glm::vec4>>& vec4s(Mesh::MeshBuilder& builder) {
    return builder.vec4Attributes;
  }
  // Entry i here belongs to entry i of topologies(). The two lists can differ in length, since an
  // unindexed shape has a topology but may have no index set.
  static std::vector<std::vector<uint32_t>>& indices(Mesh::MeshBuilder& builder) { return builder.indices; }
  static std::vector<MeshTopology>& topologies(Mesh::MeshBuilder& builder) { return builder.topologies; }
  static std::string& name(Mesh::MeshBuilder& builder) { return builder.name; }

  // Mesh batch
  static std::vector<std::shared_ptr<Mesh>>& meshes(MeshBatch& batch) { return batch.m_meshes; }
  static std::vector<std::vector<glm::vec3>>& vertices(MeshBatch& batch) { return batch.m_vertices; }

  // Uniform values
  static std::map<int, glm::vec4>& vectors(UniformValueSet& set) { return set.vectorValues; }
  static std::map<int, std::shared_ptr<Texture>>& textures(UniformValueSet& set) { return set.textureValues; }
  // Gives the material's own value set, so it can be passed on to vectors() or textures() to read
  // or change single uniforms.
  static UniformValueSet& values(Material& material) { return material.uniformMap; }
  static void bind(Material& material) { material.bind(); }
};

}  // namespace sre
