/*
 * Checks the renderer's set-up and how its statistics move from frame to frame. There are two sets
 * of counters: the one of the running frame, reached through TestAccess, and the one of the last
 * finished frame, which getRenderStats returns after a swap.
 */
#include <gtest/gtest.h>

#include "gl/gl_fixture.h"
#include "sre/Mesh.hpp"
#include "sre/Renderer.hpp"
#include "test_access.h"

using sre::Renderer;
using sre::TestAccess;

TEST(Renderer, RunsOnAnOpenGL33ContextWithTheUniformBufferOfFourLights) {
  ASSERT_NE(Renderer::instance, nullptr);
  const sre::RenderInfo& info = sre::renderInfo();
  EXPECT_GE(info.majorVersion * 10 + info.minorVersion, 33);
  EXPECT_TRUE(info.framebufferSRGB);
  EXPECT_TRUE(info.textureSamplerSRGB);
  EXPECT_TRUE(info.fboDepthAttachment);
  EXPECT_FALSE(info.openGLES);
  EXPECT_FALSE(info.versionString.empty());
  EXPECT_EQ(Renderer::instance->getMaxSceneLights(), 4);
  // A fixed part of 176 bytes plus 32 for each of the four lights, 304 in all.
  EXPECT_EQ(TestAccess::uniformBufferSize(*Renderer::instance), 176 + 32 * 4);
  EXPECT_EQ(Renderer::instance->getWindowSizeInPixels(), glm::ivec2(kTestWindowWidth, kTestWindowHeight));
}

TEST(Renderer, SwapEndsTheFrameAndZeroesItsCounters) {
  Renderer& renderer = *Renderer::instance;
  std::shared_ptr<sre::Mesh> mesh = sre::Mesh::create().withCube(1.0f).build();
  sre::RenderStats& current = TestAccess::currentStats(renderer);
  int frame = current.frame;
  current.drawCalls = 5;
  renderer.swapWindow();
  EXPECT_EQ(renderer.getRenderStats().frame, frame);
  EXPECT_EQ(renderer.getRenderStats().drawCalls, 5);
  EXPECT_EQ(current.frame, frame + 1);
  EXPECT_EQ(current.drawCalls, 0);
  // Totals of what exists, such as meshes and texture bytes, carry over into the new frame; only
  // counts of work like drawCalls start again at zero.
  EXPECT_EQ(current.meshCount, renderer.getRenderStats().meshCount);
  EXPECT_GE(current.meshCount, 1);
  EXPECT_EQ(current.textureBytes, renderer.getRenderStats().textureBytes);
}

TEST(EventLoop, EveryDrawnFrameRaisesTheFrameCounters) {
  sre::SDLRenderer& window = testWindow();
  int frameNumber = window.getFrameNumber();
  int renderedFrame = TestAccess::currentStats(*Renderer::instance).frame;
  int updates = 0;
  float firstDelta = -1;
  window.updateCallback = [&](float delta) {
    if (updates == 0) firstDelta = delta;
    // The stop comes during the third update, but that frame is still completed, so both frame
    // counters rise by 3.
    if (++updates == 3) window.stopEventLoop();
  };
  window.startEventLoop();
  // The window outlives this test, and the old callback refers to its local variables, so it has
  // to be replaced.
  window.updateCallback = [](float) {};
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(firstDelta, 0.0f);
  EXPECT_EQ(window.getFrameNumber(), frameNumber + 3);
  EXPECT_EQ(TestAccess::currentStats(*Renderer::instance).frame, renderedFrame + 3);
}
