// ESRI ASCII, Surfer and point-list files of a grid: their exact layout,
// their row order, and what GDAL reads from them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "command/files.h"
#include "command/units.h"
#include "plot/grid_text_files.h"
#include "plot_fixture.h"

namespace {

using GridTextFiles = PlotTest;

// A grid whose value tells the node: 1000 k + i at column i, row k.
float node_code(PointSp z) {
  // Assumes the start window with a spacing of 10: the node at (-130, -100) has column 7 and row
  // 10 and gets 10007. Rounding removes the float error of the division, and the code stays
  // unambiguous below 1000 columns.
  return 1000.0f * std::round((z.imag() + 200.0f) / 10.0f) + std::round((z.real() + 200.0f) / 10.0f);
}

std::vector<std::string> lines_of(const std::string& name) {
  // A file that cannot be opened gives no lines, just as an empty one does.
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string field(float v) { return grid_real_field(v); }
// A position's field: every digit, right-aligned in 23 columns.
std::string position(double v) { return grid_position_field(v); }

// Writes with one of the writers on a unit of its own.
template <typename Writer>
std::vector<std::string> write_with(Writer writer, int leading) {
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. The name is the
  // same for every writer and the file is replaced each time, so a test that needs two files must
  // rename the first. The unit is closed before the lines are read back.
  EXPECT_EQ(unit_open(73, "grid.txt", UnitForm::formatted, UnitStatus::replace), 0);
  writer(grid_storage().data(), leading, 73);
  unit_close(73);
  return lines_of("grid.txt");
}

std::string run(const std::string& command) {
  std::array<char, 512> buffer;
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  // Without a pipe the result is empty and the caller's text checks fail. The command's exit
  // status is not looked at, so callers add 2>&1 to have its error text in the result.
  if (!p) return out;
  while (fgets(buffer.data(), buffer.size(), p)) out += buffer.data();
  pclose(p);
  return out;
}

bool gdal_present() { return std::system("gdalinfo --version > /dev/null 2>&1") == 0; }

TEST_F(GridTextFiles, RealFieldsAreThirteenColumnsOfScientificNotation) {
  // A negative number fills 12 of the 13 columns, so neighbouring fields keep a blank between
  // them.
  EXPECT_EQ(field(-200.0f), " -2.00000E+02");
  EXPECT_EQ(field(200.0f), "  2.00000E+02");
  EXPECT_EQ(field(0.0f), "  0.00000E+00");
  EXPECT_EQ(field(1.0e20f), "  1.00000E+20");
}

TEST_F(GridTextFiles, EsriGridHasItsHeaderAndRowsFromTheTop) {
  const int leading = compute_head_grid(40, node_code);
  const std::vector<std::string> lines = write_with(grid_esri_write, leading);
  // Five values go on a line, so a row of 41 takes eight full lines and one with a single value:
  // nine lines for each of 41 rows, after six of header.
  ASSERT_EQ(lines.size(), 6u + 41u * 9u);
  EXPECT_EQ(lines[0], "ncols     41");
  EXPECT_EQ(lines[1], "nrows     41");
  // The corner and the cell size with every digit they have.
  EXPECT_EQ(lines[2], "xllcorner -205");
  EXPECT_EQ(lines[3], "yllcorner -205");
  EXPECT_EQ(lines[4], "cellsize 10");
  EXPECT_EQ(lines[5], "nodata_value  -9999");
  // Row 41 first: values 40000, 40001, ...; eight lines of five, one of one.
  EXPECT_EQ(lines[6], field(40000) + field(40001) + field(40002) + field(40003) + field(40004));
  EXPECT_EQ(lines[14], field(40040));
  EXPECT_EQ(lines[15], field(39000) + field(39001) + field(39002) + field(39003) + field(39004));
  // The bottom row comes last and its ninth line holds column 40 alone, with the code 0 * 1000 +
  // 40.
  EXPECT_EQ(lines.back(), field(40));
}

TEST_F(GridTextFiles, SurferGridHasItsHeaderAndRowsFromTheBottom) {
  const int leading = compute_head_grid(40, node_code);
  // Stores a false range on purpose. The writer has to find the range from the values, print it in
  // the header and store it, as the last checks show.
  grid_value_range_set(7, 7);
  const std::vector<std::string> lines = write_with(grid_surfer_write, leading);
  ASSERT_EQ(lines.size(), 5u + 41u * 9u);
  EXPECT_EQ(lines[0], "DSAA");
  EXPECT_EQ(lines[1], " 41  41");
  // The x range names the outer nodes, -200 and 200, without the half cell of the ESRI corner;
  // each number is right-aligned in 23 columns.
  EXPECT_EQ(lines[2], std::string(19, ' ') + "-200" + std::string(20, ' ') + "200");
  EXPECT_EQ(lines[3], position(-200) + position(200));
  EXPECT_EQ(lines[4], field(0) + field(40040));
  EXPECT_EQ(lines[5], field(0) + field(1) + field(2) + field(3) + field(4));
  EXPECT_EQ(lines.back(), field(40040));
  float lo, hi;
  grid_value_range_get(lo, hi);
  EXPECT_FLOAT_EQ(lo, 0.0f);
  EXPECT_FLOAT_EQ(hi, 40040.0f);
}

TEST_F(GridTextFiles, SurferWritesWideSizesInFullAndAnEmptyRangeForNoNodes) {
  grid_size_set(1500, 0);
  const std::vector<std::string> lines = write_with(grid_surfer_write, 1500);
  ASSERT_EQ(lines.size(), 5u);
  // The first size takes three columns for 41 and widens to four for 1500, so no digit is lost.
  EXPECT_EQ(lines[1], "1500   0");
  // With no nodes to narrow it, the range is written inverted, its lower end 1E+20 above its upper
  // end.
  EXPECT_EQ(lines[4], "  1.00000E+20 -1.00000E+20");
}

TEST_F(GridTextFiles, PointListRunsColumnByColumn) {
  core_run("wind 0 0 10 20\n");
  // One increment over a width of 10 makes the spacing 10, and the height of 20 then needs three
  // rows.
  const int leading = compute_head_grid(1, node_code);
  ASSERT_EQ(grid_nx(), 2);
  ASSERT_EQ(grid_ny(), 3);
  const std::vector<std::string> lines = write_with(grid_text_write, leading);
  const float* v = grid_storage().data();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], position(0) + position(0) + field(v[0]));
  // Storage runs by rows of two, so going up the first column steps through v[0], v[2] and v[4];
  // the second column follows with v[1], v[3] and v[5].
  EXPECT_EQ(lines[1], position(0) + position(10) + field(v[2]));
  EXPECT_EQ(lines[2], position(0) + position(20) + field(v[4]));
  EXPECT_EQ(lines[3], position(10) + position(0) + field(v[1]));
  EXPECT_EQ(lines[5], std::string(21, ' ') + "10" + std::string(21, ' ') + "20" + field(v[5]));
}

TEST_F(GridTextFiles, EsriRefusesGridsWithoutACellSize) {
  grid_size_set(1, 5);
  // The writer reports the fault and writes nothing, so the file exists but has no lines. One
  // column has no neighbour from which a cell size could be taken.
  EXPECT_TRUE(write_with(grid_esri_write, 1).empty());
  EXPECT_EQ(core_output_take(), "+++ERROR - ONLY ONE GRID COLUMN+++\n");
  grid_size_set(0, 0);
  EXPECT_TRUE(write_with(grid_esri_write, 0).empty());
  EXPECT_EQ(core_output_take(), "+++ MISSING GRID PARAMETERS +++\n");
}

TEST_F(GridTextFiles, TheGridModuleWritesEachFileAtItsLevel) {
  compute_head_grid(40, node_code);
  // swri and awri each open a level of their own inside the module, and ret goes up one level. The
  // illegal xyz shows that the Surfer level stays open after its files are written.
  const std::string out = core_run(
      "grid\nwrite\npoints.dat\nswri\ngrid\nsurfer.grd\nlayo\nlayout.txt\nxyz\nret\n"
      "awri\nlayo\ngrid\nesri.asc\nret\nret\n");
  EXPECT_EQ(lines_of("points.dat").size(), 41u * 41u);
  EXPECT_EQ(lines_of("surfer.grd")[0], "DSAA");
  EXPECT_EQ(lines_of("esri.asc")[0], "ncols     41");
  EXPECT_TRUE(std::filesystem::exists("layout.txt"));
  EXPECT_NE(out.find("xyz\n+++ILLEGAL COMMAND IN GRID+++\n\\\\\\  Module=GRID         Level=2  "
                     "Routine=SURFER INPUT               ///\n<LAYOUT><GRID><RETURN>\n"),
            std::string::npos)
      << out;
  // The ArcInfo level offers no LAYOUT in its menu.
  EXPECT_NE(out.find("\\\\\\  Module=GRID         Level=2  Routine=ARCINFO INPUT              ///\n"
                     "<GRID><RETURN>\nlayo\n"),
            std::string::npos);
}

TEST_F(GridTextFiles, GdalReadsBothFormatsWithTheirSizeExtentAndValues) {
  if (!gdal_present()) GTEST_SKIP() << "gdalinfo is not installed";
  const int leading = compute_head_grid(40, node_code);
  std::vector<std::string> esri = write_with(grid_esri_write, leading);
  // Moves the file out of the way, as the next write_with replaces grid.txt.
  std::rename("grid.txt", "grid.asc");
  write_with(grid_surfer_write, leading);
  std::rename("grid.txt", "grid.grd");

  const std::string a = run("gdalinfo grid.asc 2>&1");
  EXPECT_NE(a.find("Driver: AAIGrid"), std::string::npos) << a;
  EXPECT_NE(a.find("Size is 41, 41"), std::string::npos) << a;
  // GDAL's origin is the top-left corner of the raster, half a cell outside the nodes at -200 and
  // 200. The pixel height is negative because lines run downwards.
  EXPECT_NE(a.find("Origin = (-205.000000000000000,205.000000000000000)"), std::string::npos) << a;
  EXPECT_NE(a.find("Pixel Size = (10.000000000000000,-10.000000000000000)"), std::string::npos) << a;

  const std::string s = run("gdalinfo grid.grd 2>&1");
  EXPECT_NE(s.find("Driver: GSAG"), std::string::npos) << s;
  EXPECT_NE(s.find("Size is 41, 41"), std::string::npos) << s;
  // Surfer nodes are cell centres: the extent is half a cell wider.
  EXPECT_NE(s.find("Origin = (-205.000000000000000,205.000000000000000)"), std::string::npos) << s;

  // Pixel (column, line) counts from the top-left corner: line 0 is row 41.
  struct Probe {
    int column, line;
    float value;
  } probes[] = {{0, 0, 40000}, {40, 0, 40040}, {0, 40, 0}, {7, 30, 10007}};
  // The two files store their rows in opposite order, yet the same probes must give the same
  // values from both.
  for (const char* file : {"grid.asc", "grid.grd"}) {
    for (const Probe& p : probes) {
      const std::string out = run("gdallocationinfo -valonly " + std::string(file) + " " +
                                  std::to_string(p.column) + " " + std::to_string(p.line) + " 2>&1");
      EXPECT_FLOAT_EQ(std::strtof(out.c_str(), nullptr), p.value) << file << " " << out;
    }
  }
}

}  // namespace
