/*
 * Pins the text that statusText gives for framebuffer status codes, including the fallback that
 * appends the number of a code it does not know.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "sre/Framebuffer.hpp"

TEST(Framebuffer, StatusTexts) {
  EXPECT_EQ(sre::Framebuffer::statusText(GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE), "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE");
  EXPECT_EQ(sre::Framebuffer::statusText(GL_FRAMEBUFFER_UNSUPPORTED), "FRAMEBUFFER_UNSUPPORTED");  // no "GL_"
  EXPECT_EQ(sre::Framebuffer::statusText(GL_FRAMEBUFFER_UNDEFINED), "GL_FRAMEBUFFER_UNDEFINED");
  EXPECT_EQ(sre::Framebuffer::statusText(12345), "Unknown error code: 12345");
}
