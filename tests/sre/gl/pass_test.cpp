/*
 * Checks render passes and framebuffers by what ends up in the pixels and in the queue. A pass is
 * configured by its builder, collects draws, and draws them in finish, or in its destructor if
 * finish was not called; pixels can be read only after finish. Pixel rows are counted from the
 * bottom. The window's contents and the OpenGL state carry over from one pass to the next, which
 * some tests rely on.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <imgui.h>

#include "gl/gl_fixture.h"
#include "log_capture.h"
#include "sre/Framebuffer.hpp"
#include "sre/Material.hpp"
#include "sre/Renderer.hpp"
#include "test_access.h"

using sre::Color;
using sre::RenderPass;
using sre::TestAccess;

namespace {
// Without a size, readRawPixels reads a single pixel. The pass must be finished, or the read
// throws.
glm::u8vec4 pixelAt(RenderPass& pass, unsigned x, unsigned y) { return pass.readRawPixels(x, y)[0]; }
}  // namespace

TEST(RenderPass, ClearsToAColourAndReadsItBack) {
  RenderPass pass = clearedPass(Color(1, 0, 1, 1));
  EXPECT_EQ(pixelAt(pass, 0, 0), glm::u8vec4(255, 0, 255, 255));
  // Together with the first corner, (0, 0), this one at (159, 119) shows that the clear reached
  // the whole window.
  EXPECT_EQ(pixelAt(pass, kTestWindowWidth - 1, kTestWindowHeight - 1), glm::u8vec4(255, 0, 255, 255));
  std::vector<Color> colors = pass.readPixels(10, 10);
  EXPECT_EQ(colors[0], Color(1, 0, 1, 1));
}

TEST(RenderPass, AMidGreyClearComesBackAsItWasPicked) {
  // The clear colour goes in as linear (0.5 in sRGB is 0.2140 linear), and
  // the window's sRGB framebuffer encodes it again on writing.
  RenderPass::RenderPassBuilder builder = RenderPass::create();
  builder.withClearColor(true, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_NEAR(TestAccess::clearColor(builder).r, 0.2140f, 1e-4f);
  EXPECT_EQ(TestAccess::clearColor(builder).a, 1.0f);
  GLint encoding = 0;
  // GL_BACK_LEFT names a buffer of the window, so this query is valid only while framebuffer 0 is
  // bound.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING,
                                        &encoding);
  // Without the encoding the pixel would hold about 0.2140 * 255 = 55 instead of 128, so the pixel
  // checks below make sense only if this holds.
  ASSERT_EQ(encoding, GL_SRGB);
  RenderPass pass = clearedPass(Color(0.5f, 0.5f, 0.5f, 1));
  glm::u8vec4 pixel = pixelAt(pass, 5, 5);
  // 0.5 * 255 is 127.5, so rounding may give 127 or 128.
  EXPECT_NEAR(pixel.r, 128, 1);
  EXPECT_NEAR(pixel.g, 128, 1);
}

TEST(RenderPass, ClearsOnlyItsViewport) {
  // Paints the whole window black first; the second pass must leave the left half like that.
  clearedPass(Color(0, 0, 0, 1));
  // The viewport is given in fractions of the window: offset 0.5 of 160 is pixel 80, and the size
  // is 80 by 120. The two pixels read below, 79 and 80, lie on either side of that edge.
  RenderPass right = clearedPass(Color(1, 1, 1, 1), {0.5f, 0}, {0.5f, 1});
  EXPECT_EQ(TestAccess::viewportOffset(right), glm::uvec2(kTestWindowWidth / 2, 0));
  EXPECT_EQ(TestAccess::viewportSize(right), glm::uvec2(kTestWindowWidth / 2, kTestWindowHeight));
  std::vector<glm::u8vec4> row = right.readRawPixels(kTestWindowWidth / 2 - 1, 3, 2, 1);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0], glm::u8vec4(0, 0, 0, 255));  // the left pixel first
  EXPECT_EQ(row[1], glm::u8vec4(255, 255, 255, 255));
}

// The order of the builder's calls matters: a skybox switches off a colour clear asked for
// earlier, and asking again afterwards switches it back on.
TEST(RenderPass, ASkyboxTurnsTheColourClearOff) {
  RenderPass::RenderPassBuilder builder = RenderPass::create();
  builder.withClearColor(true, Color(1, 0, 0, 1)).withSkybox(std::make_shared<sre::Skybox>());
  EXPECT_FALSE(TestAccess::clearsColor(builder));
  builder.withClearColor(true, Color(1, 0, 0, 1));
  EXPECT_TRUE(TestAccess::clearsColor(builder));
}

TEST(RenderPass, QueuesDrawsUntilFinishedAndDrawsThemOnce) {
  std::shared_ptr<sre::Mesh> mesh = sre::Mesh::create().withQuad(0.5f).build();
  std::shared_ptr<sre::Material> material = sre::Shader::getUnlit()->createMaterial();
  sre::RenderStats& stats = TestAccess::currentStats(*sre::Renderer::instance);
  int drawCalls = stats.drawCalls;
  {
    RenderPass pass = RenderPass::create().withGUI(false).build();
    pass.draw(mesh, glm::mat4(1), material);
    pass.drawLines({{0, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(TestAccess::queueLength(pass), 2u);
    pass.finish();
    // The second call must do nothing: the count rises by 2 for the mesh and the lines, not by 4.
    pass.finish();
    EXPECT_EQ(stats.drawCalls, drawCalls + 2);
    LogCapture log;
    EXPECT_THROW(pass.draw(mesh, glm::mat4(1), material), std::runtime_error);
  }
  {
    RenderPass unfinished = RenderPass::create().withGUI(false).build();
    unfinished.draw(mesh, glm::mat4(1), material);
  }  // destroyed unfinished: its queue is drawn
  // The two draws of the first pass and the one drawn by the destructor. The draw refused after
  // finish adds nothing.
  EXPECT_EQ(stats.drawCalls, drawCalls + 3);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(RenderPass, OneQueueEntryPerMaterialOfAMesh) {
  std::shared_ptr<sre::Mesh> mesh = sre::Mesh::create()
                                        .withPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
                                        .withIndices(std::vector<uint32_t>{0, 1, 2}, sre::MeshTopology::Triangles, 0)
                                        .withIndices(std::vector<uint32_t>{0, 1}, sre::MeshTopology::Lines, 1)
                                        .build();
  std::vector<std::shared_ptr<sre::Material>> materials = {sre::Shader::getUnlit()->createMaterial(),
                                                           sre::Shader::getUnlit()->createMaterial()};
  RenderPass pass = RenderPass::create().withGUI(false).build();
  // Materials are matched to index sets by position, so entry 1 of the queue draws index set 1.
  pass.draw(mesh, glm::mat4(1), materials);
  ASSERT_EQ(TestAccess::queueLength(pass), 2u);
  EXPECT_EQ(TestAccess::queuedSubMesh(pass, 1), 1);
  // One material for two index sets: the counts must agree, or draw throws.
  materials.pop_back();
  LogCapture log;
  EXPECT_THROW(pass.draw(mesh, glm::mat4(1), materials), std::runtime_error);
  pass.finish();
}

TEST(RenderPass, ReadingBeforeTheEndFailsItsAssertion) {
  RenderPass pass = RenderPass::create().withGUI(false).build();
  LogCapture log;
  EXPECT_THROW(pass.readRawPixels(0, 0), std::runtime_error);
  pass.finish();
}

TEST(RenderPass, AnEmptyPassWithGuiStillClears) {
  // The GUI is on unless withGUI(false) is called. No ImGui window is opened here, so the clear
  // colour has to show through.
  RenderPass pass = RenderPass::create().withClearColor(true, Color(0, 1, 0, 1)).build();
  pass.finish();
  EXPECT_EQ(pixelAt(pass, 1, 1), glm::u8vec4(0, 255, 0, 255));
}

TEST(Framebuffer, AnUnsupportedAttachmentIsReportedAndTheFramebufferReturned) {
  // A multisample texture whose sample positions are not fixed cannot sit
  // beside the (always 4-sample) depth renderbuffer.
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
  // The last argument, GL_FALSE, is what leaves the sample positions free. OpenGL treats a
  // renderbuffer's positions as fixed and demands the same of all attachments.
  glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, 4, GL_SRGB8_ALPHA8, 32, 32, GL_FALSE);
  LogCapture log;
  std::shared_ptr<sre::Framebuffer> framebuffer =
      sre::Framebuffer::create().withMultisampleTexture(texture, 32, 32).build();
  // An incomplete framebuffer is only logged: build still returns an object, so callers cannot
  // detect the failure by testing for null.
  ASSERT_NE(framebuffer, nullptr);
  EXPECT_EQ(log.count(sre::LogType::Error, "Invalid framebuffer: GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE"), 1);
  EXPECT_EQ(framebuffer->getName(), "Framebuffer");
  framebuffer.reset();
  glDeleteTextures(1, &texture);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Framebuffer, AFourSampleTextureMakesACompleteTarget) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
  // GL_TRUE fixes the sample positions, the one difference in the texture from the test before,
  // and the framebuffer becomes complete.
  glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, 4, GL_SRGB8_ALPHA8, 32, 32, GL_TRUE);
  LogCapture log;
  std::shared_ptr<sre::Framebuffer> framebuffer =
      sre::Framebuffer::create().withMultisampleTexture(texture, 32, 32).withName("view").build();
  EXPECT_EQ(log.countOf(sre::LogType::Error), 0);
  EXPECT_EQ(framebuffer->getName(), "view");
  framebuffer.reset();
  glDeleteTextures(1, &texture);
}

TEST(Framebuffer, APassDrawsIntoItAndReadsItBack) {
  LogCapture log;
  // Texture 0 is OpenGL's name for no texture, yet the build logs no error and the pass below can
  // draw into the result and read it back.
  std::shared_ptr<sre::Framebuffer> framebuffer = sre::Framebuffer::create().withMultisampleTexture(0, 8, 4).build();
  EXPECT_EQ(log.countOf(sre::LogType::Error), 0);
  RenderPass pass =
      RenderPass::create().withFramebuffer(framebuffer).withClearColor(true, Color(0, 0, 1, 1)).withGUI(false).build();
  pass.finish();
  EXPECT_EQ(pass.frameSize(), glm::vec2(8, 4));
  std::vector<glm::u8vec4> pixels = pass.readRawPixels(0, 0, 8, 4);
  for (const glm::u8vec4& pixel : pixels) EXPECT_EQ(pixel, glm::u8vec4(0, 0, 255, 255));
  // Starts at -1, so that a query that writes nothing cannot pass for framebuffer 0.
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  // After the pass the window must be the target again, since later code that works on the window
  // expects it to be bound.
  EXPECT_EQ(bound, 0);
}

TEST(RenderPass, TheGuiIsDrawnAfterTheQueue) {
  RenderPass pass = RenderPass::create().withClearColor(true, Color(0, 0, 0, 1)).build();
  // The panel is described between build and finish, because finish is what draws the GUI.
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(80, 60));
  ImGui::Begin("panel");
  ImGui::Text("text");
  ImGui::End();
  pass.finish();
  // The panel covers the top left of the window (ImGui counts y downwards).
  EXPECT_NE(pixelAt(pass, 40, kTestWindowHeight - 30), glm::u8vec4(0, 0, 0, 255));
  // The panel fills x from 0 to 79 and, counted from the bottom, y from 60 to 119. The pixel at
  // (40, 90) lies inside it; this one at (155, 5) lies outside and keeps the clear colour.
  EXPECT_EQ(pixelAt(pass, kTestWindowWidth - 5, 5), glm::u8vec4(0, 0, 0, 255));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
