// Frame statistics and the capability record of the OpenGL context.
#pragma once

#include <string>

namespace sre {

// Counters of one frame.  The renderer keeps the record of the frame in
// progress and a copy of the last finished one; the per-frame counters
// (marked below) are zeroed at every swap.
struct RenderStats {
  int frame = 0;                    // the swap adds one
  int meshCount = 0;                // live meshes
  int meshBytes = 0;                // bytes held by meshes
  int meshBytesAllocated = 0;       // per frame
  int meshBytesDeallocated = 0;     // per frame
  int textureCount = 0;             // live textures
  int textureBytes = 0;             // bytes held by textures
  int textureBytesAllocated = 0;    // per frame
  int textureBytesDeallocated = 0;  // per frame
  int shaderCount = 0;              // live shaders
  int drawCalls = 0;                // per frame
  int shaderChanges = 0;            // per frame
  int materialChanges = 0;          // per frame
  int meshChanges = 0;              // per frame
};

// Filled by the renderer from its context; shaders, textures, meshes and
// framebuffers consult it.  The three capability flags become the defines
// SI_FRAMEBUFFER_SRGB, SI_TEX_SAMPLER_SRGB and SI_FBO_DEPTH_ATTACHMENT of
// the shader sources.
struct RenderInfo {
  bool framebufferSRGB = false;
  bool textureSamplerSRGB = false;
  bool fboDepthAttachment = false;
  int majorVersion = 0;
  int minorVersion = 0;
  bool openGLES = false;  // always false on the desktop
  std::string versionString;
  std::string vendorString;
};

// The one process-wide record.
RenderInfo& renderInfo();

}  // namespace sre
