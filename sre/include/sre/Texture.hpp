// An image held by OpenGL with its size, kind (2D colour, cube map, depth
// or stencil), sampling and colour space.  Made only by the builder
// (`Texture::create()` … `build()`) and held through shared pointers; the
// texture deletes its OpenGL name when the last handle goes.  Rows are in
// OpenGL order: row 0 is the bottom row of a picture loaded from a file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sre {

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  enum class DepthPrecision : int {
    Depth16 = 0,
    Depth24 = 1,
    Depth32 = 2,
    Depth32F = 3,
    Depth24Stencil8 = 4,
    Depth32FStencil8 = 5,
    Stencil8 = 6,
    None = 7,  // a colour texture
  };

  enum class SamplerColorspace : int {
    Srgb = 0,    // 8-bit colour stored as sRGB: sampling returns linear values
    Linear = 1,  // stored and sampled unchanged
  };

  enum class Wrap : int {
    Repeat = 0,
    ClampToEdge = 1,
    ClampToBorder = 2,
    MirroredRepeat = 3,
  };

  enum class CubemapSide : int {
    PositiveX = 0,
    NegativeX = 1,
    PositiveY = 2,
    NegativeY = 3,
    PositiveZ = 4,
    NegativeZ = 5,
  };

  class TextureBuilder {
   public:
    ~TextureBuilder();
    TextureBuilder(const TextureBuilder&) = delete;
    TextureBuilder& operator=(const TextureBuilder&) = delete;
    TextureBuilder(TextureBuilder&& other) noexcept;

    // A picture file, rows flipped so that the bottom row comes first.
    TextureBuilder& withFile(const std::string& filename);
    // One face of a cube map, not flipped.
    TextureBuilder& withFileCubemap(const std::string& filename, CubemapSide side);
    // width × height × 4 bytes are copied from `data`; null gives storage
    // without content.
    TextureBuilder& withRGBAData(const char* data, int width, int height);
    TextureBuilder& withRGBData(const char* data, int width, int height);
    TextureBuilder& withWhiteData(int width = 2, int height = 2);
    TextureBuilder& withWhiteCubemapData(int width = 2, int height = 2);
    TextureBuilder& withDepth(int width, int height, DepthPrecision precision = DepthPrecision::Depth16);
    TextureBuilder& withFilterSampling(bool enable);
    TextureBuilder& withGenerateMipmaps(bool enable);
    TextureBuilder& withWrapUV(Wrap wrap);
    TextureBuilder& withSamplerColorspace(SamplerColorspace samplerColorspace);
    TextureBuilder& withName(const std::string& name);
    TextureBuilder& withDumpDebug();
    // Uploads and returns the texture; a second build is fatal, and so is a
    // builder holding no image.
    std::shared_ptr<Texture> build();

   private:
    TextureBuilder();

    struct TextureDefinition {
      int width = 0;
      int height = 0;
      bool transparent = false;
      int bytesPerPixel = 0;
      uint32_t format = 0;
      std::string resourceName;
      std::vector<char> data;
    };

    void uploadColor(uint32_t target, uint32_t internalTarget, const TextureDefinition& definition);

    DepthPrecision depthPrecision = DepthPrecision::None;
    std::string name;
    bool transparent = false;
    bool generateMipmaps = false;
    bool filterSampling = true;
    Wrap wrap = Wrap::Repeat;
    bool dumpDebug = false;
    SamplerColorspace samplerColorspace = SamplerColorspace::Srgb;
    uint32_t target = 0;
    uint32_t textureId = 0;
    std::map<uint32_t, TextureDefinition> textureTypeData;

    friend class Texture;
  };

  static TextureBuilder create();

  // Default textures, built on first request and kept for the run.
  static std::shared_ptr<Texture> getWhiteTexture();
  static std::shared_ptr<Texture> getDefaultCubemapTexture();
  static std::shared_ptr<Texture> getSphereTexture();

  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int getWidth();
  int getHeight();
  const std::string& getName();
  unsigned int getNativeTextureId();
  bool isCubemap();
  bool isDepthTexture();
  bool isFilterSampling();
  bool isMipmapped();
  bool isTransparent();
  // Four bytes per pixel whatever the format, a third more with mipmaps,
  // six faces for a cube map.
  int getDataSize();

  void ReGenerateMipmaps();
  // The pixels as RGBA bytes, rows in texture order (an RGB texture reads
  // back with alpha 255).  Not for depth textures or cube maps.
  std::vector<char> getRawImage();

 private:
  Texture(unsigned int textureId, int width, int height, uint32_t target, std::string name, bool mipmapped);
  void invokeGenerateMipmap();
  void updateTextureSampler(bool filterSampling, Wrap wrap);
  static std::vector<char> loadImageFromFile(const std::string& path, uint32_t& format, bool& transparent,
                                             int& width, int& height, int& bytesPerPixel, bool flipVertically);
  static uint32_t getFormat(int bytesPerPixel);

  int width;
  int height;
  uint32_t target;
  bool mipmap = false;
  bool transparent = false;
  DepthPrecision depthPrecision = DepthPrecision::None;
  std::string name;
  SamplerColorspace samplerColorspace = SamplerColorspace::Srgb;
  bool filterSampling = true;
  Wrap wrapUV = Wrap::Repeat;
  unsigned int textureId;

  friend class UniformValueSet;
  friend struct TestAccess;
};

}  // namespace sre
