/*
 * Owns the OpenGL context of a window and the state that passes share: the global uniform buffer,
 * the ImGui set-up and the frame statistics. The constructor creates the context, loads the entry
 * points, sets the fixed OpenGL state and then starts ImGui, and the destructor takes this down
 * while the context still exists. Passes find the object through a static pointer and count into
 * its running statistics, which are snapshotted and reset at each buffer swap.
 */
#include "sre/Renderer.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <GL/glew.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "sre/Log.hpp"

namespace sre {

Renderer* Renderer::instance = nullptr;

// Kept apart from the Renderer object, so it can be called at any time, but the fields are filled
// in only by the Renderer constructor.
RenderInfo& renderInfo() {
  static RenderInfo info;
  return info;
}

namespace {

struct ProbedVersion {
  bool found = false;
  int major = 0;
  int minor = 0;
};

// Finds the highest OpenGL version the system offers, by creating a
// hidden window with a context of each candidate version, newest first.
ProbedVersion probeOpenGLVersion() {
  struct Candidate {
    int major, minor, profile;
  };
  // Listed oldest first and walked from the end. Profiles exist only from OpenGL 3.2 on, so the
  // oldest entries ask for none.
  const Candidate candidates[] = {
      {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 0}, {2, 0, 0},
      {2, 1, 0}, {3, 0, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY}, {3, 1, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY},
      {3, 2, SDL_GL_CONTEXT_PROFILE_CORE}, {3, 3, SDL_GL_CONTEXT_PROFILE_CORE}, {4, 0, SDL_GL_CONTEXT_PROFILE_CORE},
      {4, 1, SDL_GL_CONTEXT_PROFILE_CORE}, {4, 2, SDL_GL_CONTEXT_PROFILE_CORE}, {4, 3, SDL_GL_CONTEXT_PROFILE_CORE},
      {4, 4, SDL_GL_CONTEXT_PROFILE_CORE}, {4, 5, SDL_GL_CONTEXT_PROFILE_CORE}, {4, 6, SDL_GL_CONTEXT_PROFILE_CORE},
  };
  ProbedVersion result;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_InitSubSystem(SDL_INIT_VIDEO);
  for (int i = static_cast<int>(std::size(candidates)) - 1; i >= 0 && !result.found; i--) {
    const Candidate& c = candidates[i];
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, c.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, c.minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, c.profile);
    SDL_Window* window = SDL_CreateWindow("OpenGL Version", 0, 0, 256, 256, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // A version whose window or context can't be created is passed over, and the next older one is
    // tried.
    if (window == nullptr) continue;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context != nullptr) {
      result.found = true;
      // The integer version queries came with OpenGL 3.0. Older contexts are read from the text
      // instead: a string starting with "2.1" gives 2 and 1.
      if (c.major < 3) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (version != nullptr) std::sscanf(version, "%d.%d", &result.major, &result.minor);
      } else {
        glGetIntegerv(GL_MAJOR_VERSION, &result.major);
        glGetIntegerv(GL_MINOR_VERSION, &result.minor);
      }
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
  }
  return result;
}

// glGetString returns null on failure, and a std::string must not be built from null.
std::string glString(GLenum name) {
  const char* text = reinterpret_cast<const char*>(glGetString(name));
  return text != nullptr ? text : "";
}

}  // namespace

// The window must have been created for OpenGL, with the context attributes already set. If no
// context can be made, the best available version is printed and the program exits.
Renderer::Renderer(SDL_Window* window, bool vsync, int maxSceneLights)
    : maxSceneLights(maxSceneLights), window(window), vsync(vsync) {
  if (instance != nullptr) {
    LOG_ERROR("Multiple versions of Renderer initialized. Only a single instance is supported.");
  }
  instance = this;

  glContext = SDL_GL_CreateContext(window);
  if (glContext == nullptr) {
    ProbedVersion probed = probeOpenGLVersion();
    if (probed.found) {
      std::cout << "OpenGL 3.3 required but only OpenGL " << probed.major << "." << probed.minor
                << " supported by your system" << std::endl;
    } else {
      std::cout << "OpenGL 3.3 required but OpenGL not supported by your system" << std::endl;
    }
    std::exit(1);
  }

  RenderInfo& info = renderInfo();
  info.versionString = glString(GL_VERSION);
  // SDL returns 0 when the interval was accepted, so the member records whether vsync is really
  // on. The parameter hides the member, hence the "this".
  if (vsync) this->vsync = SDL_GL_SetSwapInterval(1) == 0;

  info.framebufferSRGB = true;
  info.textureSamplerSRGB = true;
  info.openGLES = false;
  glEnable(GL_FRAMEBUFFER_SRGB);
  glGetIntegerv(GL_MAJOR_VERSION, &info.majorVersion);
  glGetIntegerv(GL_MINOR_VERSION, &info.minorVersion);

  // Has to be set before glewInit so that GLEW loads entry points a core context does not announce
  // in the legacy way.
  glewExperimental = GL_TRUE;
  GLenum glewStatus = glewInit();
  if (glewStatus != GLEW_OK) {
    LOG_FATAL("Error initializing OpenGL using GLEW: %s", reinterpret_cast<const char*>(glewGetErrorString(glewStatus)));
  }
  // glewInit queries extensions the core profile way only after a failed
  // legacy query, which leaves GL_INVALID_ENUM pending.
  glGetError();
  info.vendorString = glString(GL_VENDOR);

  LOG_INFO("OpenGL version %s (%i.%i)", info.versionString.c_str(), info.majorVersion, info.minorVersion);
  LOG_INFO("sre version %i.%i.%i", 1, 1, 4);

  glEnable(GL_DEPTH_TEST);
  // Puts the origin of point sprite coordinates at the bottom left instead of OpenGL's default
  // upper left.
  glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
  glEnable(GL_PROGRAM_POINT_SIZE);
  // Point sprites must be enabled by hand on 3.0 and 3.1; in a core profile they are always on.
  // Seamless cube map filtering is core from 3.2.
  if (info.majorVersion == 3 && info.minorVersion <= 1) {
    glEnable(0x8861);  // GL_POINT_SPRITE, absent from the core profile headers
  } else {
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  }
  info.fboDepthAttachment = true;

  // Needs both the version read above and the buffer functions that glewInit loaded.
  initGlobalUniformBuffer();

  // The layer was written against Dear ImGui 1.89.7; this build checks the
  // version and data layout of the library it is compiled with.
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
  ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  ImGui_ImplOpenGL3_Init();

  lastFrameStats = renderStats;
}

// The ImGui back ends go before the ImGui context, and everything that holds OpenGL objects goes
// before the OpenGL context. The window is left to its owner.
Renderer::~Renderer() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  if (globalUniformBuffer != 0) glDeleteBuffers(1, &globalUniformBuffer);
  SDL_GL_DeleteContext(glContext);
  instance = nullptr;
}

// Reserves the storage that RenderPass::setupShaderRenderPass refills. The size must match
// GlobalUniforms::layOut: 4 lights give 176 + 128 = 304 bytes. A zero buffer name tells passes to
// skip the upload.
void Renderer::initGlobalUniformBuffer() {
  if (renderInfo().majorVersion > 2) {
    glGenBuffers(1, &globalUniformBuffer);
    // Two mat4 (view, projection), three vec4 (viewport, camera position,
    // ambient light), then per light a colour-and-range and a
    // position-and-type vec4.
    globalUniformBufferSize = 176 + 32 * maxSceneLights;
    glBindBuffer(GL_UNIFORM_BUFFER, globalUniformBuffer);
    glBufferData(GL_UNIFORM_BUFFER, globalUniformBufferSize, nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
  } else {
    globalUniformBuffer = 0;
  }
}

// The snapshot is taken before the counters are reset, so it holds the finished frame. The frame
// number keeps counting.
void Renderer::swapWindow() {
  lastFrameStats = renderStats;
  renderStats.frame++;
  renderStats.meshBytesAllocated = 0;
  renderStats.meshBytesDeallocated = 0;
  renderStats.textureBytesAllocated = 0;
  renderStats.textureBytesDeallocated = 0;
  renderStats.drawCalls = 0;
  renderStats.shaderChanges = 0;
  renderStats.materialChanges = 0;
  renderStats.meshChanges = 0;
  SDL_GL_SwapWindow(window);
}

// Returns the last completed frame rather than the one being counted. It is a reference, so its
// values change at the next swap.
const RenderStats& Renderer::getRenderStats() { return lastFrameStats; }

int Renderer::getMaxSceneLights() { return maxSceneLights; }

glm::ivec2 Renderer::getWindowSize() {
  glm::ivec2 size;
  SDL_GetWindowSize(window, &size.x, &size.y);
  return size;
}

glm::ivec2 Renderer::getWindowSizeInPixels() {
  glm::ivec2 size;
  SDL_GetWindowSizeInPixels(window, &size.x, &size.y);
  return size;
}

// In pixels, unlike getWindowSize: on a high-density display an 800 by 600 window may have a
// drawable area of 1600 by 1200.
glm::ivec2 Renderer::getDrawableSize() {
  glm::ivec2 size;
  SDL_GL_GetDrawableSize(window, &size.x, &size.y);
  return size;
}

// OpenGL can hold several error flags at once and glGetError clears one per call, so the loop runs
// until none is left. The title, if given, is printed before each error.
void checkGLErrors(const char* title) {
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    if (title != nullptr) std::cerr << title << std::endl;
    switch (error) {
      case GL_INVALID_ENUM: std::cerr << "GL_INVALID_ENUM" << std::endl; break;
      case GL_INVALID_VALUE: std::cerr << "GL_INVALID_VALUE" << std::endl; break;
      case GL_INVALID_OPERATION: std::cerr << "GL_INVALID_OPERATION" << std::endl; break;
      case GL_OUT_OF_MEMORY: std::cerr << "GL_OUT_OF_MEMORY" << std::endl; break;
      case GL_INVALID_FRAMEBUFFER_OPERATION: std::cerr << "GL_INVALID_FRAMEBUFFER_OPERATION" << std::endl; break;
      default: break;
    }
  }
}

}  // namespace sre
