// An OpenGL framebuffer object that a render pass can draw into instead of
// the window: a multisample colour texture of the caller's (or a colour
// renderbuffer) with a depth renderbuffer.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace sre {

class Framebuffer {
 public:
  class FramebufferBuilder {
   public:
    // A GL_TEXTURE_2D_MULTISAMPLE colour texture, owned by the caller.
    FramebufferBuilder& withMultisampleTexture(unsigned int textureId, unsigned int width, unsigned int height);
    FramebufferBuilder& withName(std::string name);
    // An incomplete framebuffer is reported ("Invalid framebuffer: ...")
    // and still returned.
    std::shared_ptr<Framebuffer> build();

   private:
    FramebufferBuilder() = default;
    unsigned int multisampleTexture = 0;
    glm::uvec2 size{0, 0};
    std::string name;
    friend class Framebuffer;
  };

  static FramebufferBuilder create();

  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  void bind();
  const std::string& getName() const { return name; }

  // The text of a framebuffer status, as the error entry names it.
  static std::string statusText(unsigned int status);

 private:
  Framebuffer(std::string name, glm::uvec2 size);
  bool checkStatus();

  unsigned int frameBufferObjectId = 0;
  bool attachmentsPending = true;
  unsigned int renderbuffer = 0;       // depth
  unsigned int colorRenderbuffer = 0;  // colour, when no multisample texture is given
  std::string name;
  glm::uvec2 size;

  friend class RenderPass;
};

}  // namespace sre
