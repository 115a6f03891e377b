/*
 * Reads a basemap's world file, forms the paths and error texts that go with it, and does the
 * arithmetic that places and transforms the image. WorldFilePath names the file that ReadWorldFile
 * opens and hands to ParseWorldFile; PlaceImage then turns the parsed numbers and the pixel counts
 * into a centre and half extents. TransformFromPoints derives a scale and a shift, the kind of
 * values TransformPlacement applies to a placement. The functions share no state, and a failed
 * read is reported through the returned bool and the error text.
 */
#include "gui/Basemap.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace aem {

// Words are split across pieces ("trans-", "lation"), so the pieces read correctly only in this
// order.
const char* const kTransformNote[10] = {
    "Note: the scale factor and trans-\n",  "lation do not operate independently:\n",
    "the original coordinates are multi-\n", "plied by the scale factor before\n",
    "the translation is added. If you\n",    "apply this transformation to the\n",
    "basemap '.pgw' file, you will need\n",  "to multiply the upper-left coordinate\n",
    "by the scale factor before adding the\n", "translation.",
};

namespace {

// "The file 'NAME' could not be opened from\n\nFOLDER\n".
std::string CouldNotOpen(const std::string& path) {
  const std::filesystem::path p(path);
  return "The file '" + p.filename().string() + "' could not be opened from\n\n" + FolderOf(path) + "\n";
}

}  // namespace

// The numbers are collected in a local copy, so a failure at any of them leaves the caller's
// `file` as it was.
bool ParseWorldFile(std::istream& in, WorldFile& file, std::string& error) {
  double rotation1 = 0.0, rotation2 = 0.0;
  WorldFile f;
  // A pixel dimension of 0 (or one that is not a number) gives an image
  // without extent: refused as a dimension that could not be read.
  if (!(in >> f.pixelWidth) || f.pixelWidth == 0.0 || !std::isfinite(f.pixelWidth)) {
    error = "Error getting x pixel dimension from .pgw file";
    return false;
  }
  if (!(in >> rotation1 >> rotation2)) {
    error = "Error reading rotations from .pgw file";
    return false;
  }
  if (rotation1 != 0.0 || rotation2 != 0.0) {
    error = "A non-zero rotation is specified in the basemap .pgw file, which is not supported by TAVRO.";
    return false;
  }
  // The sign is accepted either way, because PlaceImage uses the magnitude.
  if (!(in >> f.pixelHeight) || f.pixelHeight == 0.0 || !std::isfinite(f.pixelHeight)) {
    error = "Error getting y pixel dimension from .pgw file";
    return false;
  }
  if (!(in >> f.upperLeftX)) {
    error = "Error getting x coordinate from .pgw file";
    return false;
  }
  if (!(in >> f.upperLeftY)) {
    error = "Error getting y coordinate from .pgw file";
    return false;
  }
  file = f;
  return true;
}

bool ReadWorldFile(const std::string& path, WorldFile& file, std::string& error) {
  // Tested apart from the parsing, so that a missing file is not reported as an unreadable x pixel
  // dimension.
  std::ifstream in(path);
  if (!in) {
    error = CouldNotOpen(path) +
            "\nA '.pgw' file specifying pixel dimensions and the upper-left coordinate of the map is required to "
            "read in a basemap.\n";
    return false;
  }
  return ParseWorldFile(in, file, error);
}

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty()) return folder;
  std::error_code error;
  // The overload with an error code reports a failure here instead of throwing; "." then stands in
  // for the folder.
  const std::filesystem::path working = std::filesystem::current_path(error);
  return error ? std::string(".") : working.string();
}

std::string PathFromWorkingFolder(const std::string& name) {
  // Joined to the working folder, a leading '~' would no longer be the first character, and
  // ImageOpenError would not add its note.
  if (name.empty() || name.front() == '~') return name;
  const std::filesystem::path p(name);
  if (p.is_absolute()) return name;
  std::error_code error;
  const std::filesystem::path working = std::filesystem::current_path(error);
  // Normalised as text, without looking at the disk: "../a.png" from /work/run becomes
  // /work/a.png.
  return error ? name : (working / p).lexically_normal().string();
}

std::string WorldFilePath(const std::string& imagePath) {
  // Just the last extension is replaced: "a.b.png" becomes "a.b.pgw".
  return std::filesystem::path(imagePath).replace_extension("pgw").string();
}

std::string ImageOpenError(const std::string& imagePath) {
  std::string text = CouldNotOpen(imagePath);
  const std::string folder = std::filesystem::path(imagePath).parent_path().string();
  if (!folder.empty() && folder.front() == '~') text += "\nNote that the character '~' cannot be used in the path.\n";
  return text;
}

ImagePlacement PlaceImage(int width, int height, const WorldFile& file) {
  const double h = std::fabs(file.pixelHeight), w = file.pixelWidth;
  // Example: 100 x 50 pixels of size 2 and -2 with upper-left centre (1, 99) have their corner at
  // (0, 100), half extents 100 and 50, and centre (100, 50).
  const double cx = file.upperLeftX - w / 2.0, cy = file.upperLeftY + h / 2.0;
  ImagePlacement p;
  p.hh = static_cast<float>(height * h) * 0.5f;
  p.hw = static_cast<float>(width * w) * 0.5f;
  // The corner is still a double here, so large map coordinates are rounded to float only after
  // the half extent is taken off.
  p.my = static_cast<float>(cy - p.hh);
  p.mx = static_cast<float>(p.hw + cx);
  return p;
}

PointPairTransform TransformFromPoints(float x1, float y1, float x1p, float y1p, float x2, float y2, float x2p,
                                       float y2p) {
  PointPairTransform t;
  t.sx = (x1p - x2p) / (x1 - x2);
  t.sy = (y1p - y2p) / (y1 - y2);
  // One mean scale serves both axes. If x maps 0 to 0 and 100 to 200 (sx 2) while sy is 4, the
  // scale is 3, tx1 is 0, tx2 is -100 and tx is -50: the points land at -50 and 250, each 50 off.
  t.scale = (t.sx + t.sy) * 0.5f;
  t.tx1 = x1p - t.scale * x1;
  t.tx2 = x2p - t.scale * x2;
  t.tx = (t.tx2 + t.tx1) * 0.5f;
  t.ty1 = y1p - t.scale * y1;
  t.ty2 = y2p - t.scale * y2;
  t.ty = (t.ty2 + t.ty1) * 0.5f;
  return t;
}

MeshPlacement TransformPlacement(const MeshPlacement& own, float g, const float (&t)[3]) {
  MeshPlacement m;
  m.scaling[0] = g * own.scaling[0];
  m.scaling[1] = g * own.scaling[1];
  m.scaling[2] = own.scaling[2];
  // Scaled before it is shifted: 10 with g = 2 and t = 5 gives 25, not 30. The third coordinate is
  // scaled too, although the third scaling is kept.
  for (int i = 0; i < 3; ++i) m.location[i] = g * own.location[i] + t[i];
  return m;
}

}  // namespace aem
