// The renderer: owns the OpenGL context of the window, starts GLEW and the
// two Dear ImGui back ends, creates the per-pass uniform buffer, counts what
// is drawn and swaps the window buffers.  The window object (SDLRenderer)
// creates it once the window exists and destroys it with itself; at most
// one lives at a time, reached through `Renderer::instance`.
#pragma once

#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "sre/RenderStats.hpp"

namespace sre {

class Framebuffer;
class Mesh;
class Shader;
class Texture;

class Renderer {
 public:
  // Without an OpenGL 3.3 context the process ends with exit status 1 and
  // a message naming the version found; a GLEW failure is fatal.
  Renderer(SDL_Window* window, bool vsync, int maxSceneLights);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  static Renderer* instance;

  // Ends a drawn frame: the statistics of the frame become the last
  // frame's, the frame counter rises, the per-frame counters are zeroed and
  // the window buffers are swapped.
  void swapWindow();

  const RenderStats& getRenderStats();  // the last finished frame
  int getMaxSceneLights();

  glm::ivec2 getWindowSize();          // points
  glm::ivec2 getWindowSizeInPixels();  // pixels
  glm::ivec2 getDrawableSize();        // the OpenGL drawable

 private:
  void initGlobalUniformBuffer();

  int maxSceneLights;
  SDL_Window* window;
  SDL_GLContext glContext = nullptr;
  bool vsync;
  RenderStats lastFrameStats;
  RenderStats renderStats;  // the frame in progress
  // Live objects; each appends itself when built and leaves when destroyed.
  std::vector<Framebuffer*> framebufferObjects;
  std::vector<Mesh*> meshes;
  std::vector<Shader*> shaders;
  std::vector<Texture*> textures;
  unsigned int globalUniformBuffer = 0;
  int globalUniformBufferSize = 0;

  friend class Framebuffer;
  friend class Mesh;
  friend class Shader;
  friend class Texture;
  friend class Material;
  friend class RenderPass;
  friend class SDLRenderer;
  friend struct TestAccess;
};

// Writes the name of every pending OpenGL error to standard error, each
// preceded by `title` when one is given.
void checkGLErrors(const char* title = nullptr);

}  // namespace sre
