/*
 * Turns image files, pixel data in memory or a depth request into OpenGL textures. A builder
 * creates the GL name at once, its with-methods collect one definition per image target, and
 * build() uploads them and passes the name to a Texture, which deletes it in its destructor. While
 * it lives, a Texture is counted in the renderer's statistics and listed in its textures, so the
 * renderer must exist before a builder is made. The default textures go through the same builder
 * and are kept in function statics after the first call.
 */
#include "sre/Texture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <GL/glew.h>
#include <stb_image.h>

#include "sre/Log.hpp"
#include "sre/RenderStats.hpp"
#include "sre/Renderer.hpp"

namespace sre {

namespace {

void requireRenderer() {
  if (Renderer::instance == nullptr) LOG_FATAL("Cannot instantiate sre::Texture before sre::Renderer is created.");
}

}  // namespace

// ---------------------------------------------------------------------------
// Builder

Texture::TextureBuilder Texture::create() { return TextureBuilder(); }

Texture::TextureBuilder::TextureBuilder() {
  requireRenderer();
  // Without sRGB sampling support the upload must not pick an sRGB internal format, so linear
  // becomes the default; a later withSamplerColorspace replaces it.
  if (!renderInfo().textureSamplerSRGB) samplerColorspace = SamplerColorspace::Linear;
  glGenTextures(1, &textureId);
}

Texture::TextureBuilder::TextureBuilder(TextureBuilder&& other) noexcept
    : depthPrecision(other.depthPrecision),
      name(std::move(other.name)),
      transparent(other.transparent),
      generateMipmaps(other.generateMipmaps),
      filterSampling(other.filterSampling),
      wrap(other.wrap),
      dumpDebug(other.dumpDebug),
      samplerColorspace(other.samplerColorspace),
      target(other.target),
      textureId(other.textureId),
      textureTypeData(std::move(other.textureTypeData)) {
  // Both builders would otherwise delete the same GL name; zero marks this one as owning nothing.
  other.textureId = 0;
}

Texture::TextureBuilder::~TextureBuilder() {
  // The name is still here only if build() did not hand it on. Once the renderer is gone no GL
  // call is made.
  if (textureId != 0 && Renderer::instance != nullptr) glDeleteTextures(1, &textureId);
}

// The loader writes transparent only on success, so the flag of the builder follows the last
// picture loaded, and a failed load keeps the earlier value. The file name also becomes the
// texture name unless one was set before.
Texture::TextureBuilder& Texture::TextureBuilder::withFile(const std::string& filename) {
  TextureDefinition definition;
  definition.resourceName = filename;
  // A picture that cannot be loaded leaves an empty RGBA image of size 0.
  definition.bytesPerPixel = 4;
  definition.format = GL_RGBA;
  definition.data = loadImageFromFile(filename, definition.format, transparent, definition.width, definition.height,
                                      definition.bytesPerPixel, true);
  definition.transparent = transparent;
  textureTypeData[GL_TEXTURE_2D] = std::move(definition);
  if (name.empty()) name = filename;
  return *this;
}

// Faces are not flipped, because OpenGL addresses cube map faces from the top left. The file name
// is not used as the texture name here.
Texture::TextureBuilder& Texture::TextureBuilder::withFileCubemap(const std::string& filename, CubemapSide side) {
  TextureDefinition definition;
  definition.resourceName = filename;
  // A picture that cannot be loaded leaves an empty RGBA image of size 0.
  definition.bytesPerPixel = 4;
  definition.format = GL_RGBA;
  definition.data = loadImageFromFile(filename, definition.format, transparent, definition.width, definition.height,
                                      definition.bytesPerPixel, false);
  definition.transparent = transparent;
  // The six face targets are consecutive, in the order +X, -X, +Y, -Y, +Z, -Z, so the value of
  // side must follow that order: side 2 is +Y.
  textureTypeData[GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<uint32_t>(side)] = std::move(definition);
  return *this;
}

// The pixels are copied, so the caller may free them after the call. They are taken bottom row
// first, without flipping. Null data keeps the size only, and the upload then allocates storage
// with undefined content.
Texture::TextureBuilder& Texture::TextureBuilder::withRGBAData(const char* data, int width, int height) {
  TextureDefinition definition;
  definition.width = width;
  definition.height = height;
  definition.bytesPerPixel = 4;
  definition.format = GL_RGBA;
  definition.transparent = transparent;
  definition.resourceName = "memory";
  if (data != nullptr) definition.data.assign(data, data + static_cast<std::size_t>(width) * height * 4);
  textureTypeData[GL_TEXTURE_2D] = std::move(definition);
  return *this;
}

Texture::TextureBuilder& Texture::TextureBuilder::withRGBData(const char* data, int width, int height) {
  TextureDefinition definition;
  definition.width = width;
  definition.height = height;
  definition.bytesPerPixel = 3;
  definition.format = GL_RGB;
  definition.transparent = transparent;
  definition.resourceName = "memory";
  if (data != nullptr) definition.data.assign(data, data + static_cast<std::size_t>(width) * height * 3);
  textureTypeData[GL_TEXTURE_2D] = std::move(definition);
  return *this;
}

Texture::TextureBuilder& Texture::TextureBuilder::withWhiteData(int width, int height) {
  std::vector<char> white(static_cast<std::size_t>(width) * height * 4, static_cast<char>(255));
  return withRGBAData(white.data(), width, height);
}

Texture::TextureBuilder& Texture::TextureBuilder::withWhiteCubemapData(int width, int height) {
  for (uint32_t side = 0; side < 6; side++) {
    TextureDefinition definition;
    definition.width = width;
    definition.height = height;
    definition.bytesPerPixel = 4;
    definition.format = GL_RGBA;
    definition.transparent = transparent;
    definition.resourceName = "CubeWhite";
    definition.data.assign(static_cast<std::size_t>(width) * height * 4, static_cast<char>(255));
    textureTypeData[GL_TEXTURE_CUBE_MAP_POSITIVE_X + side] = std::move(definition);
  }
  return *this;
}

// Only the size is recorded; pixel format and type come from the precision in build(). A precision
// other than None sends build() down the depth path, and the entry replaces a 2D colour image
// given earlier.
Texture::TextureBuilder& Texture::TextureBuilder::withDepth(int width, int height, DepthPrecision precision) {
  depthPrecision = precision;
  TextureDefinition definition;
  definition.width = width;
  definition.height = height;
  definition.resourceName = "DepthTexture";
  textureTypeData[GL_TEXTURE_2D] = std::move(definition);
  return *this;
}

Texture::TextureBuilder& Texture::TextureBuilder::withFilterSampling(bool enable) {
  filterSampling = enable;
  return *this;
}

Texture::TextureBuilder& Texture::TextureBuilder::withGenerateMipmaps(bool enable) {
  generateMipmaps = enable;
  return *this;
}

Texture::TextureBuilder& Texture::TextureBuilder::withWrapUV(Wrap value) {
  wrap = value;
  return *this;
}

Texture::TextureBuilder& Texture::TextureBuilder::withSamplerColorspace(SamplerColorspace value) {
  samplerColorspace = value;
  return *this;
}

Texture::TextureBuilder& Texture::TextureBuilder::withName(const std::string& value) {
  name = value;
  return *this;
}

Texture::TextureBuilder& Texture::TextureBuilder::withDumpDebug() {
  dumpDebug = true;
  return *this;
}

// For a 2D texture both targets are the same; for a cube map the texture is bound as a whole and
// imageTarget names the face. The texture stays bound afterwards, which the mipmap step of build()
// relies on.
void Texture::TextureBuilder::uploadColor(uint32_t bindTarget, uint32_t imageTarget,
                                          const TextureDefinition& definition) {
  glBindTexture(bindTarget, textureId);
  if (dumpDebug) {
    std::cout << "Width " << definition.width << "\n";
    std::cout << "Height " << definition.height << "\n";
    std::cout << "Transparent " << (definition.transparent ? 1 : 0) << "\n";
    std::cout << "BytesPerPixel " << definition.bytesPerPixel << "\n";
    std::cout << "Format " << definition.format << "\n";
    std::cout << "Resourcename " << definition.resourceName << "\n";
    std::cout << "Data";
    std::size_t rowBytes = static_cast<std::size_t>(definition.width) * definition.bytesPerPixel;
    for (std::size_t i = 0; i < definition.data.size(); i++) {
      // Starts a new line for each pixel row: a 2 pixel wide RGBA image has 8 bytes per row, so
      // breaks come before bytes 0, 8, 16. The test for zero avoids a division by zero.
      if (rowBytes > 0 && i % rowBytes == 0) std::cout << "\n";
      std::cout << static_cast<int>(static_cast<unsigned char>(definition.data[i])) << " ";
    }
    std::cout << std::flush;
  }
  GLint internalFormat;
  // With an sRGB internal format the GPU converts colours to linear when a shader samples them;
  // alpha is not converted.
  if (samplerColorspace == SamplerColorspace::Linear) {
    internalFormat = definition.bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
  } else {
    internalFormat = definition.bytesPerPixel == 4 ? GL_SRGB_ALPHA : GL_SRGB;
  }
  // Rows of RGB data are packed, not padded to four bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(imageTarget, 0, internalFormat, definition.width, definition.height, 0, definition.format,
               GL_UNSIGNED_BYTE, definition.data.empty() ? nullptr : definition.data.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

std::shared_ptr<Texture> Texture::TextureBuilder::build() {
  if (textureId == 0) LOG_FATAL("Texture has already been built");
  if (name.empty()) name = "Unnamed Texture";
  int width = 0;
  int height = 0;

  if (depthPrecision == DepthPrecision::None) {
    auto image = textureTypeData.find(GL_TEXTURE_2D);
    if (image != textureTypeData.end()) {
      target = GL_TEXTURE_2D;
      uploadColor(GL_TEXTURE_2D, GL_TEXTURE_2D, image->second);
      width = image->second.width;
      height = image->second.height;
    } else {
      for (uint32_t side = 0; side < 6; side++) {
        auto face = textureTypeData.find(GL_TEXTURE_CUBE_MAP_POSITIVE_X + side);
        // Missing faces are skipped, and the size reported is that of the last face present.
        if (face == textureTypeData.end()) continue;
        target = GL_TEXTURE_CUBE_MAP;
        uploadColor(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_X + side, face->second);
        width = face->second.width;
        height = face->second.height;
      }
    }
  } else {
    const RenderInfo& info = renderInfo();
    if (info.openGLES && info.majorVersion <= 2) LOG_FATAL("Depth texture not supported");
    target = GL_TEXTURE_2D;
    // Pixel format, internal format and component type, by precision.
    struct DepthFormat {
      GLenum format;
      GLint internalFormat;
      GLenum type;
    };
    // Indexed by the value of DepthPrecision, so the rows must keep the order of the enum.
    static const DepthFormat formats[] = {
        {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT16, GL_UNSIGNED_SHORT},                   // Depth16
        {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT24, GL_UNSIGNED_INT},                     // Depth24
        {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT32, GL_UNSIGNED_INT},                     // Depth32
        {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT32F, GL_FLOAT},                           // Depth32F
        {GL_DEPTH_STENCIL, GL_DEPTH24_STENCIL8, GL_UNSIGNED_INT_24_8},                   // Depth24Stencil8
        {GL_DEPTH_STENCIL, GL_DEPTH32F_STENCIL8, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},     // Depth32FStencil8
        {GL_STENCIL_INDEX, GL_STENCIL_INDEX8, GL_UNSIGNED_BYTE},                         // Stencil8
    };
    auto precision = static_cast<std::size_t>(depthPrecision);
    // On this path the builder still owns the GL name and deletes it in its destructor.
    if (precision >= std::size(formats)) {
      LOG_ASSERT(false && "Invalid depth/stencil format");
      return nullptr;
    }
    const DepthFormat& depthFormat = formats[precision];
    const TextureDefinition& definition = textureTypeData[GL_TEXTURE_2D];
    width = definition.width;
    height = definition.height;
    glBindTexture(GL_TEXTURE_2D, textureId);
    glTexImage2D(GL_TEXTURE_2D, 0, depthFormat.internalFormat, width, height, 0, depthFormat.format, depthFormat.type,
                 nullptr);
    // Sampling through a shadow sampler now returns the result of a comparison: a reference depth
    // of 0.4 against a stored 0.6 passes as less or equal and gives 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // The border counts as depth 1, the far end, so with ClampToBorder a lookup outside the map
    // passes for references up to 1.
    const GLfloat border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  }
  if (target == 0) LOG_FATAL("Texture contains no data");

  std::shared_ptr<Texture> texture(new Texture(textureId, width, height, target, name, generateMipmaps));
  texture->transparent = transparent;
  texture->samplerColorspace = samplerColorspace;
  texture->depthPrecision = depthPrecision;
  texture->wrapUV = wrap;
  if (generateMipmaps) texture->invokeGenerateMipmap();
  texture->updateTextureSampler(filterSampling, wrap);
  // From here the Texture owns the name. Zero keeps the builder from deleting it and makes a
  // second build() report an error.
  textureId = 0;
  return texture;
}

// ---------------------------------------------------------------------------
// Texture

Texture::Texture(unsigned int textureId, int width, int height, uint32_t target, std::string name, bool mipmapped)
    : width(width), height(height), target(target), mipmap(mipmapped), name(std::move(name)), textureId(textureId) {
  requireRenderer();
  // The mipmap third is counted from the start, so that destruction takes
  // off exactly what construction added.
  RenderStats& stats = Renderer::instance->renderStats;
  stats.textureCount++;
  stats.textureBytes += getDataSize();
  stats.textureBytesAllocated += getDataSize();
  // The list holds plain pointers and does not keep the texture alive, so the destructor has to
  // take this one out.
  Renderer::instance->textures.push_back(this);
}

Texture::~Texture() {
  Renderer* renderer = Renderer::instance;
  // A texture can outlive the renderer, for instance one kept in the statics below; then there are
  // no statistics to update and no GL name is deleted.
  if (renderer == nullptr) return;
  RenderStats& stats = renderer->renderStats;
  stats.textureCount--;
  stats.textureBytes -= getDataSize();
  stats.textureBytesDeallocated += getDataSize();
  auto& list = renderer->textures;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  glDeleteTextures(1, &textureId);
}

int Texture::getWidth() { return width; }
int Texture::getHeight() { return height; }
const std::string& Texture::getName() { return name; }
unsigned int Texture::getNativeTextureId() { return textureId; }
bool Texture::isCubemap() { return target == GL_TEXTURE_CUBE_MAP; }
bool Texture::isDepthTexture() { return depthPrecision != DepthPrecision::None; }
bool Texture::isFilterSampling() { return filterSampling; }
bool Texture::isMipmapped() { return mipmap; }
bool Texture::isTransparent() { return transparent; }

// An estimate at four bytes per pixel, whatever the real format. The smaller mipmap levels add a
// quarter, a sixteenth and so on, about a third in all: 128 x 128 pixels give 65536, plus 21845
// makes 87381 bytes. A cube map has six such images.
int Texture::getDataSize() {
  int size = width * height * 4;
  if (mipmap) size += static_cast<int>(static_cast<float>(size) * 0.33333334f);
  if (target == GL_TEXTURE_CUBE_MAP) size *= 6;
  return size;
}

void Texture::ReGenerateMipmaps() {
  glBindTexture(target, textureId);
  mipmap = true;
  glGenerateMipmap(target);
}

// Does not bind: the caller must have this texture bound, as build() has after its upload.
void Texture::invokeGenerateMipmap() {
  mipmap = true;
  glGenerateMipmap(target);
}

void Texture::updateTextureSampler(bool filter, Wrap wrap) {
  filterSampling = filter;
  wrapUV = wrap;
  glBindTexture(target, textureId);
  GLint wrapMode;
  switch (wrap) {
    case Wrap::Repeat: wrapMode = GL_REPEAT; break;
    case Wrap::ClampToEdge: wrapMode = GL_CLAMP_TO_EDGE; break;
    case Wrap::ClampToBorder: wrapMode = GL_CLAMP_TO_BORDER; break;
    case Wrap::MirroredRepeat: wrapMode = GL_MIRRORED_REPEAT; break;
    default: wrapMode = GL_CLAMP_TO_EDGE; break;
  }
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter ? GL_LINEAR : GL_NEAREST);
  // The GL default for minification reads mipmap levels, and a texture without them would be
  // incomplete, so a filter is set in each case. Without filtering the nearest texel of level 0 is
  // used even when mipmaps exist; with it, existing levels are blended.
  GLint minification = GL_NEAREST;
  if (filter) minification = mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minification);
}

// Reads level 0 back from the GPU as RGBA, whatever the stored format, in the row order of the
// upload: bottom row first for pictures from withFile. Meant for 2D colour textures, which the two
// asserts check.
std::vector<char> Texture::getRawImage() {
  LOG_ASSERT(!isDepthTexture());
  LOG_ASSERT(!isCubemap());
  std::vector<char> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  glPixelStorei(GL_PACK_ROW_LENGTH, width);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, textureId);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  return pixels;
}

// ---------------------------------------------------------------------------
// Image files

uint32_t Texture::getFormat(int bytesPerPixel) {
  if (bytesPerPixel == 3) return GL_RGB;
  if (bytesPerPixel == 4) return GL_RGBA;
  LOG_ERROR("Unknown image format");
  return GL_RGBA;
}

// Reads the header first to choose the channel count, then opens the file again to decode it. The
// output parameters are written only after decoding succeeded; each failure is logged and returns
// no data, so the caller's starting values stand. The flip setting stays in force for the thread,
// which is why each call sets it.
std::vector<char> Texture::loadImageFromFile(const std::string& path, uint32_t& format, bool& transparent,
                                             int& width, int& height, int& bytesPerPixel, bool flipVertically) {
  // OpenGL expects the bottom row first.
  stbi_set_flip_vertically_on_load_thread(flipVertically ? 1 : 0);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    LOG_ERROR("Cannot load texture from file '%s'. %s.", path.c_str(), "Unable to open file");
    return {};
  }
  int fileWidth = 0;
  int fileHeight = 0;
  int channels = 0;
  int headerRead = stbi_info_from_file(file, &fileWidth, &fileHeight, &channels);
  std::fclose(file);
  if (headerRead == 0) {
    LOG_ERROR("Cannot load texture from file '%s'. %s.", path.c_str(), stbi_failure_reason());
    return {};
  }
  // Grey becomes RGB, grey with alpha RGBA.
  int wanted = channels == 1 ? 3 : channels == 2 ? 4 : channels;
  file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    LOG_ERROR("Cannot load texture from file '%s'. %s.", path.c_str(), "Unable to open file");
    return {};
  }
  int channelsInFile = 0;
  unsigned char* decoded = stbi_load_from_file(file, &fileWidth, &fileHeight, &channelsInFile, wanted);
  std::fclose(file);
  if (decoded == nullptr) {
    LOG_ERROR("Cannot load texture from file '%s'. %s.", path.c_str(), stbi_failure_reason());
    return {};
  }
  bytesPerPixel = wanted;
  format = getFormat(wanted);
  // True for a picture with an alpha channel, even if all its pixels are opaque.
  transparent = wanted == 2 || wanted == 4;
  width = fileWidth;
  height = fileHeight;
  std::vector<char> data(reinterpret_cast<char*>(decoded),
                         reinterpret_cast<char*>(decoded) + static_cast<std::size_t>(wanted) * fileWidth * fileHeight);
  stbi_image_free(decoded);
  return data;
}

// ---------------------------------------------------------------------------
// Default textures

std::shared_ptr<Texture> Texture::getWhiteTexture() {
  // Made on the first call, which needs a renderer, and shared by later calls; the static
  // reference keeps it alive when callers drop theirs.
  static std::shared_ptr<Texture> white;
  if (!white) white = create().withWhiteData(2, 2).withFilterSampling(false).withName("SRE Default White").build();
  return white;
}

std::shared_ptr<Texture> Texture::getDefaultCubemapTexture() {
  static std::shared_ptr<Texture> cube;
  if (!cube) {
    cube = create().withWhiteCubemapData(2, 2).withFilterSampling(false).withName("SRE Default Cubemap").build();
  }
  return cube;
}

// A white disc fading to black at half the width, black in the corners.
std::shared_ptr<Texture> Texture::getSphereTexture() {
  static std::shared_ptr<Texture> sphere;
  if (!sphere) {
    const int size = 128;
    std::vector<char> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int i = 0; i < size; i++) {
      for (int j = 0; j < size; j++) {
        // The half pixel takes the centre of each texel, which keeps the disc symmetric: columns 0
        // and 127 lie at -0.496 and +0.496.
        float dx = (static_cast<float>(j) + 0.5f) / static_cast<float>(size) - 0.5f;
        float dy = (static_cast<float>(i) + 0.5f) / static_cast<float>(size) - 0.5f;
        // At i = j = 64 the distance is 0.0055, so v is 0.989 and the grey 252. In the corner the
        // distance is 0.70, 1 - 1.40 is negative, and the clamp makes it 0.
        float v = std::clamp(1.0f - 2.0f * std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        auto grey = static_cast<char>(static_cast<unsigned char>(v * 255.0f));
        std::size_t at = (static_cast<std::size_t>(i) * size + j) * 4;
        pixels[at] = pixels[at + 1] = pixels[at + 2] = grey;
        pixels[at + 3] = static_cast<char>(255);
      }
    }
    sphere = create()
                 .withRGBAData(pixels.data(), size, size)
                 .withGenerateMipmaps(true)
                 .withFilterSampling(true)
                 .withName("SRE Default Sphere")
                 .build();
  }
  return sphere;
}

}  // namespace sre
