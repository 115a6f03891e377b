// The basemap: a georeferenced PNG image shown under the model.
//
// The image is placed by its world file (the image path with the extension
// ".pgw", the ESRI layout of six numbers: pixel width, two rotation terms
// that must be 0, pixel height (negative in usual files), and the world
// point of the centre of the upper-left pixel).  Loaded, it is a textured
// quad behind every canvas line and the canvas window becomes its extent.
// The "Transform Basemap" window scales the placed image about the origin
// and shifts it, by typed values or by values calculated from two pairs of
// current and desired points.
//
// The view owns the image's resources (TavroViewBasemap.cpp); here is the
// arithmetic, which needs no window.
#pragma once

#include <istream>
#include <string>

namespace aem {

struct WorldFile {
  double pixelWidth = 0.0;   // first number
  double pixelHeight = 0.0;  // fourth number, as written (usually negative)
  double upperLeftX = 0.0;   // centre of the upper-left pixel
  double upperLeftY = 0.0;
};

// The six numbers, separated by any white space.  False with the system's
// error text when a number cannot be read, a rotation term is not 0, or a
// pixel dimension is 0 or not finite (an image without extent).
bool ParseWorldFile(std::istream& in, WorldFile& file, std::string& error);
// Opens and parses the world file at `path`; a file that cannot be opened
// gives the text that asks for a ".pgw" file.
bool ReadWorldFile(const std::string& path, WorldFile& file, std::string& error);
// The image path with its extension replaced by "pgw".
std::string WorldFilePath(const std::string& imagePath);
// The folder a path names its file in: the working folder for a bare file
// name.
std::string FolderOf(const std::string& path);
// A file name as the working folder reaches it: a relative name joined to
// the working folder; an absolute one, and one that begins with '~' (which
// the image-open error explains), as it is.
std::string PathFromWorkingFolder(const std::string& name);
// The text for an image file that cannot be opened, with the note on "~"
// when its folder path begins with that character.
std::string ImageOpenError(const std::string& imagePath);

// Where an image of width x height pixels lies: its centre (mx, my) and
// half extent (hw, hh) in world units, in single precision.  The image's
// upper-left corner is the upper-left pixel's centre moved by half a pixel.
struct ImagePlacement {
  float mx = 0.0f, my = 0.0f, hw = 0.0f, hh = 0.0f;
};
ImagePlacement PlaceImage(int width, int height, const WorldFile& file);

// The transformation from two pairs of points (single precision): scales
// in x and in y and their mean s, and the translations that carry each
// current point, scaled by s, to its desired point, with their means.
// Two equal current x (or y) give values that are not finite.
struct PointPairTransform {
  float sx = 0.0f, sy = 0.0f, scale = 0.0f;
  float tx1 = 0.0f, tx2 = 0.0f, tx = 0.0f;
  float ty1 = 0.0f, ty2 = 0.0f, ty = 0.0f;
};
PointPairTransform TransformFromPoints(float x1, float y1, float x1p, float y1p, float x2, float y2, float x2p,
                                       float y2p);

// The mesh's placement under scale factor g and translation t: scaling
// (g sx, g sy, sz), location g x own location + t.
struct MeshPlacement {
  float location[3] = {0.0f, 0.0f, 0.0f};
  float scaling[3] = {1.0f, 1.0f, 1.0f};
};
MeshPlacement TransformPlacement(const MeshPlacement& own, float g, const float (&t)[3]);

// The note of the "Transform Basemap" window, in its ten pieces.
extern const char* const kTransformNote[10];

}  // namespace aem
