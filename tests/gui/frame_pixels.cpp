// Reads a picture of the program's window, an X window dump (xwd) or a PNG
// (a captured frame), and answers questions about its pixels, one number
// per line on standard output:
//
//   frame_pixels FILE QUERY...
//     size                   width and height
//     count:R,G,B[,T]:X0,Y0,X1,Y1  pixels within T (default 6) of the colour
//                            in every channel inside the rectangle
//                            [X0, X1) x [Y0, Y1)
//     run:R,G,B[,T]:X0,Y0,X1,Y1    the longest horizontal run of such pixels
//     column:R,G,B[,T]:X0,Y0,X1,Y1 the longest vertical run of such pixels
//     lowest:R,G,B[,T]:X0,Y0,X1,Y1 the lowest row holding such pixels and
//                            the middle of its run of them, as "x y"
//                            ("-1 -1" for none): the foot of a box's
//                            bottom button
//
// Rectangle corners are pixels from the top left; a negative X1 or Y1
// counts from the right or the bottom edge (-0 is not possible: use a
// large number, which is clamped).  Status 2 for a file that cannot be
// read.
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows from the top, three bytes a pixel
  const unsigned char* At(int x, int y) const { return rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x); }
};

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

int Shift(uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// An X window dump in ZPixmap format of 24 or 32 bits a pixel, as xwd
// writes it for a TrueColor screen: a header of big-endian 32-bit fields,
// the window name, the colour map, then the rows.
bool ReadXwd(const std::vector<unsigned char>& data, Picture& picture) {
  if (data.size() < 100) return false;
  auto field = [&](int i) { return BigEndian32(data.data() + 4 * i); };
  const uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
  const uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
  const uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16), colours = field(19);
  if (field(1) != 7 || format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return false;
  const std::size_t start = headerSize + 12u * static_cast<std::size_t>(colours);
  if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
      start + static_cast<std::size_t>(bytesPerLine) * height > data.size() || bytesPerLine < width * bitsPerPixel / 8)
    return false;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.rgb.resize(3u * width * height);
  const int bytes = static_cast<int>(bitsPerPixel / 8);
  for (uint32_t y = 0; y < height; ++y) {
    const unsigned char* row = data.data() + start + static_cast<std::size_t>(bytesPerLine) * y;
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + static_cast<std::size_t>(bytes) * x;
      uint32_t value = 0;
      for (int b = 0; b < bytes; ++b) value |= uint32_t{p[byteOrder == 0 ? b : bytes - 1 - b]} << (8 * b);
      unsigned char* out = picture.rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
      out[0] = static_cast<unsigned char>((value & redMask) >> Shift(redMask));
      out[1] = static_cast<unsigned char>((value & greenMask) >> Shift(greenMask));
      out[2] = static_cast<unsigned char>((value & blueMask) >> Shift(blueMask));
    }
  }
  return true;
}

bool ReadPicture(const std::string& path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') {
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &picture.width,
                                                  &picture.height, &channels, 3);
    if (pixels == nullptr) return false;
    picture.rgb.assign(pixels, pixels + 3u * picture.width * picture.height);
    stbi_image_free(pixels);
    return true;
  }
  return ReadXwd(data, picture);
}

struct Query {
  std::string kind;
  int colour[3] = {0, 0, 0};
  int tolerance = 6;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

bool ParseQuery(const std::string& text, Query& query) {
  std::vector<std::string> parts;
  std::istringstream pieces(text);
  for (std::string part; std::getline(pieces, part, ':');) {
    std::replace(part.begin(), part.end(), ',', ' ');
    parts.push_back(part);
  }
  if (parts.empty()) return false;
  query.kind = parts[0];
  if (query.kind == "size") return parts.size() == 1;
  if ((query.kind != "count" && query.kind != "run" && query.kind != "column" && query.kind != "lowest") ||
      parts.size() != 3)
    return false;
  std::istringstream colour(parts[1]), rectangle(parts[2]);
  if (!(colour >> query.colour[0] >> query.colour[1] >> query.colour[2])) return false;
  if (!(colour >> query.tolerance)) query.tolerance = 6;
  return static_cast<bool>(rectangle >> query.x0 >> query.y0 >> query.x1 >> query.y1);
}

std::string Answer(const Picture& picture, Query query) {
  if (query.x1 < 0) query.x1 += picture.width;
  if (query.y1 < 0) query.y1 += picture.height;
  const int x0 = std::clamp(query.x0, 0, picture.width), x1 = std::clamp(query.x1, 0, picture.width);
  const int y0 = std::clamp(query.y0, 0, picture.height), y1 = std::clamp(query.y1, 0, picture.height);
  auto matches = [&](int x, int y) {
    const unsigned char* p = picture.At(x, y);
    for (int c = 0; c < 3; ++c)
      if (std::abs(p[c] - query.colour[c]) > query.tolerance) return false;
    return true;
  };
  long result = 0;
  if (query.kind == "lowest") {
    for (int y = y1 - 1; y >= y0; --y) {
      int first = -1, last = -1;
      for (int x = x0; x < x1; ++x)
        if (matches(x, y)) {
          if (first < 0) first = x;
          last = x;
        }
      if (first >= 0) return std::to_string((first + last) / 2) + " " + std::to_string(y);
    }
    return "-1 -1";
  }
  if (query.kind == "count") {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) result += matches(x, y) ? 1 : 0;
  } else if (query.kind == "run") {
    for (int y = y0; y < y1; ++y)
      for (int x = x0, run = 0; x < x1; ++x) {
        run = matches(x, y) ? run + 1 : 0;
        result = std::max<long>(result, run);
      }
  } else {
    for (int x = x0; x < x1; ++x)
      for (int y = y0, run = 0; y < y1; ++y) {
        run = matches(x, y) ? run + 1 : 0;
        result = std::max<long>(result, run);
      }
  }
  return std::to_string(result);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: frame_pixels FILE QUERY...\n";
    return 2;
  }
  Picture picture;
  if (!ReadPicture(argv[1], picture)) {
    std::cerr << "cannot read a picture from " << argv[1] << "\n";
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    Query query;
    if (!ParseQuery(argv[i], query)) {
      std::cerr << "bad query: " << argv[i] << "\n";
      return 2;
    }
    if (query.kind == "size")
      std::cout << picture.width << " " << picture.height << "\n";
    else
      std::cout << Answer(picture, query) << "\n";
  }
  return 0;
}
