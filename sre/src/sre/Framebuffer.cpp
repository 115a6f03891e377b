/*
 * Builds an off-screen render target with one colour and one depth attachment and keeps it
 * registered with the renderer. The builder gathers a name and, optionally, a multisample texture
 * with its size; build() then makes the GL objects, attaches them, checks the result and unbinds.
 * Colour goes to the caller's texture, or to a renderbuffer owned by the framebuffer when no
 * texture was given. bind() directs later drawing here, and the destructor takes the object off
 * the renderer's list and frees what it owns.
 */
#include "sre/Framebuffer.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <GL/glew.h>

#include "sre/Log.hpp"
#include "sre/Renderer.hpp"

namespace sre {

Framebuffer::FramebufferBuilder Framebuffer::create() { return FramebufferBuilder(); }

// The texture stays the caller's: it is attached by id and not deleted here, so it must outlive
// the drawing into it. Width and height must be those of the texture, since the depth buffer is
// sized by them. An id of 0 counts as no texture.
Framebuffer::FramebufferBuilder& Framebuffer::FramebufferBuilder::withMultisampleTexture(unsigned int textureId,
                                                                                         unsigned int width,
                                                                                         unsigned int height) {
  multisampleTexture = textureId;
  size = glm::uvec2(width, height);
  return *this;
}

Framebuffer::FramebufferBuilder& Framebuffer::FramebufferBuilder::withName(std::string newName) {
  name = std::move(newName);
  return *this;
}

std::shared_ptr<Framebuffer> Framebuffer::FramebufferBuilder::build() {
  if (name.empty()) name = "Framebuffer";
  std::shared_ptr<Framebuffer> framebuffer(new Framebuffer(name, size));
  // The list holds a plain pointer, which does not keep the framebuffer alive; the destructor
  // removes it again.
  if (Renderer::instance != nullptr) Renderer::instance->framebufferObjects.push_back(framebuffer.get());

  glEnable(GL_MULTISAMPLE);
  glGenFramebuffers(1, &framebuffer->frameBufferObjectId);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->frameBufferObjectId);

  auto width = static_cast<GLsizei>(size.x);
  auto height = static_cast<GLsizei>(size.y);
  std::vector<GLenum> drawBuffers;
  if (multisampleTexture != 0) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, multisampleTexture, 0);
    drawBuffers.push_back(GL_COLOR_ATTACHMENT0);
  } else {
    glGenRenderbuffers(1, &framebuffer->colorRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, framebuffer->colorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, framebuffer->colorRenderbuffer);
    // The colour renderbuffer is drawn into and read from like the texture;
    // without it in the draw buffers a pass would draw nothing.
    drawBuffers.push_back(GL_COLOR_ATTACHMENT0);
  }

  glGenRenderbuffers(1, &framebuffer->renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, framebuffer->renderbuffer);
  // GL wants the same sample count in all attachments, so the depth buffer is multisampled just
  // when the colour is. The 4 here must match the samples of the caller's texture.
  if (multisampleTexture != 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT, width, height);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, framebuffer->renderbuffer);

  glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
  glReadBuffer(drawBuffers.empty() ? GL_NONE : GL_COLOR_ATTACHMENT0);

  // The check looks at whichever framebuffer is bound, so it must come before the unbinding below.
  // An incomplete framebuffer is logged and still returned.
  framebuffer->checkStatus();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return framebuffer;
}

Framebuffer::Framebuffer(std::string name, glm::uvec2 size) : name(std::move(name)), size(size) {}

Framebuffer::~Framebuffer() {
  Renderer* renderer = Renderer::instance;
  // Once the renderer is gone, neither its list nor GL is touched.
  if (renderer == nullptr) return;
  auto& list = renderer->framebufferObjects;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (renderbuffer != 0) glDeleteRenderbuffers(1, &renderbuffer);
  if (colorRenderbuffer != 0) glDeleteRenderbuffers(1, &colorRenderbuffer);
  glDeleteFramebuffers(1, &frameBufferObjectId);
}

void Framebuffer::bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, frameBufferObjectId);
  attachmentsPending = false;
}

std::string Framebuffer::statusText(unsigned int status) {
  switch (status) {
    case GL_FRAMEBUFFER_UNDEFINED: return "GL_FRAMEBUFFER_UNDEFINED";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "FRAMEBUFFER_UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS: return "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS";
    default: {
      // The longest result, 20 characters of text and an 11-character negative number, fits with
      // room to spare.
      char text[50];
      std::snprintf(text, sizeof text, "Unknown error code: %i", static_cast<int>(status));
      return text;
    }
  }
}

bool Framebuffer::checkStatus() {
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  LOG_ERROR("Invalid framebuffer: %s", statusText(status).c_str());
  return false;
}

}  // namespace sre
