/*
 * Checks textures from building to drawing: how their size is accounted, which sampling state GL
 * receives, how picture files are decoded, and whether pixels survive a trip through a render
 * pass. Textures come from a builder fed with memory, a file or a depth format, and are then read
 * back through getRawImage, GL queries or a finished pass. The pixel tests choose tiny images so
 * that expected bytes can be worked out by hand. GL errors and the renderer's statistics are
 * shared by the whole context, so tests clear the former or compare the latter with a starting
 * value.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <stdexcept>

#include <stb_image_write.h>

#include "gl/gl_fixture.h"
#include "log_capture.h"
#include "sre/Framebuffer.hpp"
#include "sre/Material.hpp"
#include "sre/Renderer.hpp"
#include "sre/Texture.hpp"
#include "test_access.h"

using sre::Color;
using sre::RenderPass;
using sre::Texture;
using sre::TestAccess;

namespace {
// Works for 2D textures alone, and leaves the texture bound. The value stays 0, which is none of
// the expected settings, if the query fails.
GLint textureParameter(Texture& texture, GLenum name) {
  GLint value = 0;
  glBindTexture(GL_TEXTURE_2D, texture.getNativeTextureId());
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}
}  // namespace

// A pixel counts as four bytes even for RGB data. So 2x2 gives 16, and 128x128 gives 65536, which
// a third more for mipmaps makes 87381 after rounding down. The RGB case is 3x5x4 = 60, plus 20 =
// 80, and the cube map is six faces of 16.
TEST(Textures, DataSizesCountFourBytesAThirdForMipmapsAndSixFaces) {
  EXPECT_EQ(Texture::create().withWhiteData(2, 2).build()->getDataSize(), 16);
  EXPECT_EQ(Texture::create().withRGBAData(nullptr, 128, 128).withGenerateMipmaps(true).build()->getDataSize(), 87381);
  EXPECT_EQ(Texture::create().withRGBData(nullptr, 3, 5).withGenerateMipmaps(true).build()->getDataSize(), 80);
  EXPECT_EQ(Texture::create().withWhiteCubemapData(2, 2).build()->getDataSize(), 96);
}

TEST(Textures, StatisticsFollowTheLiveTextures) {
  // A reference to the running statistics, so the later comparisons see the current values. The
  // starting numbers are saved because other textures, such as the shared defaults, may be alive
  // already.
  sre::RenderStats& stats = TestAccess::currentStats(*sre::Renderer::instance);
  int count = stats.textureCount, bytes = stats.textureBytes;
  {
    // The inner scope holds the last reference. Leaving it destroys the texture, which must take
    // its count and bytes off again.
    std::shared_ptr<Texture> texture = Texture::create().withRGBAData(nullptr, 16, 16).withGenerateMipmaps(true).build();
    EXPECT_EQ(stats.textureCount, count + 1);
    EXPECT_EQ(stats.textureBytes, bytes + texture->getDataSize());
  }
  EXPECT_EQ(stats.textureCount, count);
  EXPECT_EQ(stats.textureBytes, bytes);
}

TEST(Textures, TheWhiteTextureReadsBackAsWhite) {
  std::shared_ptr<Texture> white = Texture::getWhiteTexture();
  EXPECT_EQ(white, Texture::getWhiteTexture());
  EXPECT_EQ(white->getName(), "SRE Default White");
  std::vector<char> pixels = white->getRawImage();
  // Sixteen bytes are 2x2 pixels of four channels.
  ASSERT_EQ(pixels.size(), 16u);
  // A plain char may be signed, in which case 255 would read as -1; hence the cast.
  for (char byte : pixels) EXPECT_EQ(static_cast<unsigned char>(byte), 255);
  EXPECT_FALSE(white->isFilterSampling());
  EXPECT_TRUE(Texture::getDefaultCubemapTexture()->isCubemap());
  std::shared_ptr<Texture> sphere = Texture::getSphereTexture();
  std::vector<char> disc = sphere->getRawImage();
  EXPECT_EQ(static_cast<unsigned char>(disc[0]), 0);  // black corner
  // The index picks the red byte at column 64 of row 64 in an image 128 pixels wide: 4 * (64 * 128
  // + 64) = 33024. The limit of 240 leaves room for shading near the centre.
  EXPECT_GT(static_cast<unsigned char>(disc[4 * (64 * 128 + 64)]), 240);  // white centre
}

TEST(Textures, SamplingFollowsFilteringAndMipmaps) {
  std::shared_ptr<Texture> filtered =
      Texture::create().withWhiteData(4, 4).withGenerateMipmaps(true).withWrapUV(Texture::Wrap::ClampToEdge).build();
  EXPECT_EQ(textureParameter(*filtered, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(textureParameter(*filtered, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(textureParameter(*filtered, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  // Switching filtering off wins over mipmaps: the minifying filter is plain GL_NEAREST, so the
  // smaller levels exist but are not sampled.
  std::shared_ptr<Texture> nearest =
      Texture::create().withWhiteData(4, 4).withGenerateMipmaps(true).withFilterSampling(false).build();
  EXPECT_EQ(textureParameter(*nearest, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(textureParameter(*nearest, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  std::shared_ptr<Texture> plain = Texture::create().withWhiteData(4, 4).build();
  // Making mipmaps afterwards changes the flag but not the sampler, which keeps the GL_LINEAR it
  // was built with.
  plain->ReGenerateMipmaps();
  EXPECT_TRUE(plain->isMipmapped());
  EXPECT_EQ(textureParameter(*plain, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

TEST(Textures, ABuilderBuildsOnceAndNeedsAnImage) {
  LogCapture log;
  // Held in a variable because the test needs to call build() twice on the same builder. Both
  // misuses log a Fatal message and throw, so a caller may catch the exception and still find the
  // reason in the log.
  Texture::TextureBuilder builder = Texture::create();
  builder.withWhiteData(2, 2);
  builder.build();
  EXPECT_THROW(builder.build(), std::runtime_error);
  EXPECT_EQ(log.count(sre::LogType::Fatal, "Texture has already been built"), 1);
  EXPECT_THROW(Texture::create().build(), std::runtime_error);
  EXPECT_EQ(log.count(sre::LogType::Fatal, "Texture contains no data"), 1);
}

TEST(Textures, AGreyPictureLoadsAsRgbWithItsRowsFlipped) {
  // Two rows of one-channel grey: 10 20 on top, 30 40 below.
  const unsigned char grey[] = {10, 20, 30, 40};
  // The arguments are width, height, channels, data and the bytes per row; two grey pixels take 2
  // bytes. The writer returns 0 on failure, and the assertion stops a stale or absent file from
  // being tested.
  ASSERT_NE(stbi_write_png("grey.png", 2, 2, 1, grey, 2), 0);
  std::shared_ptr<Texture> texture = Texture::create().withFile("grey.png").withFilterSampling(false).build();
  EXPECT_EQ(texture->getName(), "grey.png");
  EXPECT_EQ(texture->getWidth(), 2);
  EXPECT_FALSE(texture->isTransparent());
  std::vector<char> pixels = texture->getRawImage();
  // Row 0 of the texture is the picture's bottom row; alpha reads as 255.
  const unsigned char expected[] = {30, 30, 30, 255, 40, 40, 40, 255, 10, 10, 10, 255, 20, 20, 20, 255};
  // The grey value is repeated in red, green and blue: the bottom row's 30 becomes 30, 30, 30, 255
  // and comes first.
  for (int i = 0; i < 16; i++) EXPECT_EQ(static_cast<unsigned char>(pixels[i]), expected[i]) << i;

  // Pairs of grey and alpha, so a row takes 4 bytes. Byte 3 of the image read back is the alpha of
  // its first pixel, which after the flip is the pair (30, 0).
  const unsigned char greyAlpha[] = {10, 128, 20, 255, 30, 0, 40, 64};
  ASSERT_NE(stbi_write_png("grey_alpha.png", 2, 2, 2, greyAlpha, 4), 0);
  std::shared_ptr<Texture> translucent = Texture::create().withFile("grey_alpha.png").build();
  EXPECT_TRUE(translucent->isTransparent());
  EXPECT_EQ(static_cast<unsigned char>(translucent->getRawImage()[3]), 0);  // bottom left: 30 with alpha 0
}

TEST(Textures, AMissingFileIsReported) {
  LogCapture log;
  // Unlike a builder without any image, a file that cannot be opened does not throw. The caller
  // gets a texture of width 0, and the reason goes to the log.
  std::shared_ptr<Texture> empty = Texture::create().withFile("no_such_picture.png").build();
  EXPECT_EQ(log.count(sre::LogType::Error, "Cannot load texture from file 'no_such_picture.png'. Unable to open file."),
            1);
  EXPECT_EQ(empty->getWidth(), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Textures, ATexturedQuadDrawnOffScreenHasTheTexturesPixels) {
  // Four texels, one per quadrant; stored and sampled as they are.
  const unsigned char texels[] = {200, 10, 10, 255, 10, 200, 10, 255,    // bottom row
                                  10, 10, 200, 255, 90, 160, 220, 255};  // top row
  std::shared_ptr<Texture> texture = Texture::create()
                                         .withRGBAData(reinterpret_cast<const char*>(texels), 2, 2)
                                         .withFilterSampling(false)
                                         .withSamplerColorspace(Texture::SamplerColorspace::Linear)
                                         .build();
  // The target is 16 by 8 pixels, so a texel of the 2x2 image covers 8 by 4 of them.
  std::shared_ptr<sre::Framebuffer> target = sre::Framebuffer::create().withMultisampleTexture(0, 16, 8).build();
  RenderPass pass = RenderPass::create().withFramebuffer(target).withGUI(false).build();
  pass.blit(texture);  // the quad fills the whole target
  pass.finish();
  struct Probe {
    unsigned x, y;
    int texel;
  };
  // The probes lie inside the quadrants, away from the borders at x = 8 and y = 4. For example
  // (13, 2) is right of 8 and below 4, which is texel 1, and (3, 6) is texel 2.
  for (Probe p : {Probe{2, 1, 0}, Probe{13, 2, 1}, Probe{3, 6, 2}, Probe{12, 7, 3}}) {
    glm::u8vec4 pixel = pass.readRawPixels(p.x, p.y)[0];
    const unsigned char* texel = texels + 4 * p.texel;
    EXPECT_EQ(pixel, glm::u8vec4(texel[0], texel[1], texel[2], texel[3])) << p.x << "," << p.y;
  }
}

TEST(Textures, AnSrgbTextureDrawnIntoTheWindowComesBackWithinRounding) {
  // Decoded on sampling, lit in linear space, encoded by the window.
  const unsigned char texel[] = {30, 128, 230, 255};
  // A single texel makes the sampled colour the same across the window, so reading the centre is
  // enough.
  std::shared_ptr<Texture> texture =
      Texture::create().withRGBAData(reinterpret_cast<const char*>(texel), 1, 1).withFilterSampling(false).build();
  RenderPass pass = RenderPass::create().withGUI(false).build();
  pass.blit(texture);
  pass.finish();
  glm::u8vec4 pixel = pass.readRawPixels(kTestWindowWidth / 2, kTestWindowHeight / 2)[0];
  // Decoding and encoding again passes through rounding, so one step either way is accepted. The
  // middle value 128 is about 0.216 in linear light and comes back near 128.
  EXPECT_NEAR(pixel.r, 30, 1);
  EXPECT_NEAR(pixel.g, 128, 1);
  EXPECT_NEAR(pixel.b, 230, 1);
}

TEST(Textures, AWhiteTexturedUnlitMaterialDrawsExactlyItsColour) {
  std::shared_ptr<sre::Material> material = sre::Shader::getUnlit()->createMaterial();
  material->setColor(Color(0.25f, 0.5f, 0.75f, 1));
  std::shared_ptr<sre::Mesh> quad = sre::Mesh::create().withQuad(1.0f).build();
  sre::Camera camera;  // orthographic of half-height 1 looking down -z
  RenderPass pass = RenderPass::create().withCamera(camera).withGUI(false).build();
  pass.draw(quad, glm::mat4(1), material);
  pass.finish();
  glm::u8vec4 pixel = pass.readRawPixels(kTestWindowWidth / 2, kTestWindowHeight / 2)[0];
  // The expected bytes are the colour times 255: 63.75, 127.5 and 191.25, rounded to 64, 128 and
  // 191. The white texture multiplies by one.
  EXPECT_NEAR(pixel.r, 64, 1);
  EXPECT_NEAR(pixel.g, 128, 1);
  EXPECT_NEAR(pixel.b, 191, 1);
}

TEST(Textures, TheDebugDumpShowsEachRowOfTheImage) {
  const char rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::ostringstream dump;
  // The dump goes to std::cout, so its buffer is swapped for the string's while the texture is
  // built. It must be put back before dump is destroyed, and before the check so that a failure
  // message reaches the console.
  std::streambuf* previous = std::cout.rdbuf(dump.rdbuf());
  Texture::create().withRGBData(rgb, 2, 2).withDumpDebug().build();
  std::cout.rdbuf(previous);
  // A row of two RGB pixels prints six numbers, a space after each, and no line break follows the
  // last row. The bytes appear as numbers, not as characters.
  EXPECT_EQ(dump.str(),
            "Width 2\nHeight 2\nTransparent 0\nBytesPerPixel 3\nFormat 6407\nResourcename memory\n"
            "Data\n1 2 3 4 5 6 \n7 8 9 10 11 12 ");
}

TEST(Textures, DepthTexturesAndPartialCubeMaps) {
  // GL can hold more than one pending error and returns one per call. Draining them first ties the
  // checks below to this test's own calls.
  while (glGetError() != GL_NO_ERROR) {
  }
  std::shared_ptr<Texture> depth = Texture::create().withDepth(8, 4, Texture::DepthPrecision::Depth24).build();
  EXPECT_TRUE(depth->isDepthTexture());
  EXPECT_EQ(depth->getWidth(), 8);
  EXPECT_EQ(depth->getName(), "Unnamed Texture");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  LogCapture log;
  EXPECT_THROW(depth->getRawImage(), std::runtime_error);

  const char face[] = {0, 0, 0, 0};
  // The 2D image has no data, just a size, which is enough for it to count as an image. The
  // missing face file therefore does not stop the build.
  std::shared_ptr<Texture> cube = Texture::create()
                                      .withRGBAData(nullptr, 1, 1)
                                      .withFileCubemap("missing_face.png", Texture::CubemapSide::NegativeY)
                                      .build();
  EXPECT_FALSE(cube->isCubemap());  // a 2D image wins over faces
  Texture::TextureBuilder faces = Texture::create();
  faces.withRGBAData(face, 1, 1);
  std::shared_ptr<Texture> flat = faces.build();
  EXPECT_EQ(flat->getWidth(), 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
