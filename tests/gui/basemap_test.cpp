/*
 * Checks the arithmetic, path handling and message texts behind placing a basemap image, using
 * plain values and no window. A world file gives the pixel size and the centre of the upper-left
 * pixel; from these and the image's pixel counts comes a centre with half sizes, which a scale and
 * a translation can then move. The scale and translation can themselves be derived from two pairs
 * of points. Message texts are compared in full, line breaks included, so a change of wording has
 * to be made here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/Basemap.h"

using namespace aem;

namespace {

// Feeds the parser from a string, so the format can be tested without a file on disk.
bool Parse(const std::string& text, WorldFile& file, std::string& error) {
  std::istringstream in(text);
  return ParseWorldFile(in, file, error);
}

// The expectation does not stop the test: a text that parses by mistake is reported here, and the
// caller's comparison of the message still runs.
std::string ErrorOf(const std::string& text) {
  WorldFile file;
  std::string error;
  EXPECT_FALSE(Parse(text, file, error)) << text;
  return error;
}

}  // namespace

TEST(WorldFile, TheSixNumbersReadAlikeOnOneLineOrOnSix) {
  WorldFile a, b;
  std::string error;
  // Stops at a failed parse, since the values compared below would then mean nothing.
  ASSERT_TRUE(Parse("2.0\n0.0\n0.0\n-2.0\n1001.0\n2999.0\n", a, error)) << error;
  ASSERT_TRUE(Parse("2 0 0 -2 1001 2999", b, error)) << error;
  for (const WorldFile& f : {a, b}) {
    EXPECT_EQ(f.pixelWidth, 2.0);
    EXPECT_EQ(f.pixelHeight, -2.0);
    EXPECT_EQ(f.upperLeftX, 1001.0);
    EXPECT_EQ(f.upperLeftY, 2999.0);
  }
}

TEST(WorldFile, EachUnreadableNumberAndARotationGetTheirOwnText) {
  // The numbers are judged in file order: x pixel size, two rotations, y pixel size, x and y of
  // the upper-left pixel. So "2 0" fails at the second rotation, while "2 0 0" gets past both and
  // fails at the y pixel size.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "Error getting x pixel dimension from .pgw file"},
      {"abc 0 0 -2 1 1", "Error getting x pixel dimension from .pgw file"},
      {"2", "Error reading rotations from .pgw file"},
      {"2 0", "Error reading rotations from .pgw file"},
      {"2 0.5 0.5 -2 1 1", "A non-zero rotation is specified in the basemap .pgw file, which is not supported by TAVRO."},
      {"2 0 0.1 -2 1 1", "A non-zero rotation is specified in the basemap .pgw file, which is not supported by TAVRO."},
      {"2 0 0", "Error getting y pixel dimension from .pgw file"},
      {"2 0 0 -2", "Error getting x coordinate from .pgw file"},
      {"2 0 0 -2 1001", "Error getting y coordinate from .pgw file"},
      {"2 0 0 -2 1001 y", "Error getting y coordinate from .pgw file"},
      // A pixel without extent would give an image without extent.
      {"0 0 0 -2 1 1", "Error getting x pixel dimension from .pgw file"},
      {"2 0 0 0 1 1", "Error getting y pixel dimension from .pgw file"},
      {"nan 0 0 -2 1 1", "Error getting x pixel dimension from .pgw file"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

TEST(WorldFile, AMissingWorldFileAsksForOne) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string path = (dir / "no_such_map.pgw").string();
  // A file of this name left in the temporary folder would keep the open from failing. Removing
  // one that is not there is no error.
  std::filesystem::remove(path);
  WorldFile file;
  std::string error;
  EXPECT_FALSE(ReadWorldFile(path, file, error));
  EXPECT_EQ(error, "The file 'no_such_map.pgw' could not be opened from\n\n" + dir.string() +
                       "\n\nA '.pgw' file specifying pixel dimensions and the upper-left coordinate of the map is "
                       "required to read in a basemap.\n");
}

TEST(WorldFile, TheWorldFileIsTheImagePathWithTheExtensionPgw) {
  EXPECT_EQ(WorldFilePath("/maps/area.png"), "/maps/area.pgw");
  // Only the last extension is replaced, whatever its case, so "area.v2.PNG" keeps its ".v2"; a
  // name without an extension gets one appended.
  EXPECT_EQ(WorldFilePath("/maps/area.v2.PNG"), "/maps/area.v2.pgw");
  EXPECT_EQ(WorldFilePath("area"), "area.pgw");
}

TEST(Basemap, AnImageThatCannotBeOpenedIsReportedWithTheNoteOnTilde) {
  // The message gives the file name and its folder apart. The note on '~' is added only for the
  // second path, whose folder is printed as typed, not expanded.
  EXPECT_EQ(ImageOpenError("/data/maps/area.png"), "The file 'area.png' could not be opened from\n\n/data/maps\n");
  EXPECT_EQ(ImageOpenError("~/maps/area.png"),
            "The file 'area.png' could not be opened from\n\n~/maps\n\nNote that the character '~' cannot be used in "
            "the path.\n");
}

TEST(Basemap, ARelativeImageNameIsLookedUpInTheWorkingFolder) {
  // The expected texts are built from the folder the test runs in, so it passes from any of them.
  const std::string working = std::filesystem::current_path().string();
  EXPECT_EQ(ImageOpenError("area.png"), "The file 'area.png' could not be opened from\n\n" + working + "\n");
  EXPECT_EQ(PathFromWorkingFolder("area.png"), working + "/area.png");
  // The ".." is folded away together with the folder before it, and the blank in the name is kept.
  EXPECT_EQ(PathFromWorkingFolder("maps/../area map.png"), working + "/area map.png");
  EXPECT_EQ(PathFromWorkingFolder("/data/area.png"), "/data/area.png");
  // Neither an absolute path nor one that begins with '~' gets the working folder put in front.
  EXPECT_EQ(PathFromWorkingFolder("~/area.png"), "~/area.png");
  EXPECT_EQ(ImageOpenError(PathFromWorkingFolder("maps/area.png")),
            "The file 'area.png' could not be opened from\n\n" + working + "/maps\n");
}

TEST(Basemap, TheImageCoversThePixelsAroundTheirCentres) {
  // 1000 x 500 pixels of 2 x 2, the upper-left pixel centred at (1001,
  // 2999): the image spans x 1000..3000 and y 2000..3000.
  WorldFile f;
  f.pixelWidth = 2.0;
  f.pixelHeight = -2.0;
  f.upperLeftX = 1001.0;
  f.upperLeftY = 2999.0;
  // The left edge is half a pixel left of the first centre, 1001 - 1 = 1000, and 1000 pixels of 2
  // make a width of 2000: centre mx 2000, half width hw 1000. Likewise the top is 2999 + 1 = 3000,
  // so my is 2500 and hh 500.
  const ImagePlacement p = PlaceImage(1000, 500, f);
  EXPECT_FLOAT_EQ(p.mx - p.hw, 1000.0f);
  EXPECT_FLOAT_EQ(p.mx + p.hw, 3000.0f);
  EXPECT_FLOAT_EQ(p.my - p.hh, 2000.0f);
  EXPECT_FLOAT_EQ(p.my + p.hh, 3000.0f);
  // A positive pixel height places the image alike.
  f.pixelHeight = 2.0;
  const ImagePlacement q = PlaceImage(1000, 500, f);
  EXPECT_EQ(q.mx, p.mx);
  EXPECT_EQ(q.my, p.my);
  EXPECT_EQ(q.hw, p.hw);
  EXPECT_EQ(q.hh, p.hh);
}

TEST(Basemap, ScaleAndTranslationMoveTheCentreAndScaleTheSize) {
  MeshPlacement own;
  own.location[0] = 2000.0f;
  own.location[1] = 2500.0f;
  own.location[2] = -0.3f;
  own.scaling[0] = 1000.0f;
  own.scaling[1] = 500.0f;
  const float t[3] = {10.0f, 0.0f, 0.0f};
  const MeshPlacement m = TransformPlacement(own, 2.0f, t);
  // The scale is applied before the translation: 2 * 2000 + 10 = 4010. The other order would give
  // 4020.
  EXPECT_FLOAT_EQ(m.location[0], 2.0f * 2000.0f + 10.0f);
  EXPECT_FLOAT_EQ(m.location[1], 2.0f * 2500.0f);
  EXPECT_FLOAT_EQ(m.location[2], 2.0f * -0.3f);
  EXPECT_FLOAT_EQ(m.scaling[0], 2000.0f);
  EXPECT_FLOAT_EQ(m.scaling[1], 1000.0f);
  // The third scaling is not set above and comes out as 1 in spite of the factor 2, whereas the
  // third location is scaled, from -0.3 to -0.6.
  EXPECT_FLOAT_EQ(m.scaling[2], 1.0f);
  const float none[3] = {0.0f, 0.0f, 0.0f};
  const MeshPlacement same = TransformPlacement(own, 1.0f, none);
  EXPECT_EQ(same.location[0], own.location[0]);
  EXPECT_EQ(same.scaling[1], own.scaling[1]);
}

TEST(Basemap, TwoPointPairsGiveTheScaleAndShiftThatCarryThem) {
  // The points are carried by x' = 3x + 5, y' = 3y - 7 exactly.
  const PointPairTransform t = TransformFromPoints(1, 2, 8, -1, 11, 22, 38, 59);
  // Each pair is a current point followed by its target: (1, 2) goes to (8, -1) and (11, 22) to
  // (38, 59). The x scale is (38 - 8) / (11 - 1) = 3, and each point's own x shift is 8 - 3 * 1 =
  // 5 and 38 - 3 * 11 = 5.
  EXPECT_FLOAT_EQ(t.sx, 3.0f);
  EXPECT_FLOAT_EQ(t.sy, 3.0f);
  EXPECT_FLOAT_EQ(t.scale, 3.0f);
  EXPECT_FLOAT_EQ(t.tx1, 5.0f);
  EXPECT_FLOAT_EQ(t.tx2, 5.0f);
  EXPECT_FLOAT_EQ(t.tx, 5.0f);
  EXPECT_FLOAT_EQ(t.ty, -7.0f);
  // Different scales in x and y: their mean, and the mean translations.
  const PointPairTransform u = TransformFromPoints(0, 0, 0, 0, 10, 10, 20, 40);
  EXPECT_FLOAT_EQ(u.sx, 2.0f);
  EXPECT_FLOAT_EQ(u.sy, 4.0f);
  EXPECT_FLOAT_EQ(u.scale, 3.0f);
  // With the mean scale 3 the second point alone would need shifts of -10 and 10, the first none,
  // so the means are -5 and 5. Neither point is then met exactly: (10, 10) lands on (25, 35)
  // instead of (20, 40).
  EXPECT_FLOAT_EQ(u.tx, (0.0f + (20.0f - 30.0f)) / 2.0f);
  EXPECT_FLOAT_EQ(u.ty, (0.0f + (40.0f - 30.0f)) / 2.0f);
  // Two equal current x: not finite, shown as such.
  const PointPairTransform v = TransformFromPoints(5, 0, 1, 0, 5, 10, 2, 10);
  // The x scale divides 2 - 1 by 5 - 5, and the mean scale takes over the infinite value although
  // the y scale is an ordinary 1.
  EXPECT_FALSE(std::isfinite(v.sx));
  EXPECT_FALSE(std::isfinite(v.scale));
}

TEST(Basemap, TheNoteReadsAsOneText) {
  std::string note;
  for (const char* piece : kTransformNote) note += piece;
  // Searching backwards from position 0 can only match at the very start, so this tests how the
  // joined text begins. The pieces are joined without separators and must carry their own blanks
  // and line breaks.
  EXPECT_EQ(note.rfind("Note: the scale factor and trans-\nlation", 0), 0u);
  EXPECT_EQ(note.substr(note.size() - 12), "translation.");
}
