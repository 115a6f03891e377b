// Files with a count one over a table's capacity: each gives that table's
// own message, the read fails, and the model is left as it was before the
// READ (and, under the sanitizer build, no table is overrun).
#include <ostream>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "aquifer/aquitards.h"
#include "aquifer/polygons.h"
#include "arel/arel.h"
#include "command/units.h"
#include "doublets/doublets.h"
#include "droot/droot.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "given/given.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"
#include "sections_fixture.h"
#include "solve/superblock.h"
#include "warel/bessel_wells.h"
#include "wells/wells.h"

namespace {

using Section = void (*)(IoMode, int, int&);
// The sections in the order of the file, as far as these cases reach.
const Section kOrder[] = {aquifer_restart_io, aquitard_restart_io, poly_restart_io, sblock_restart_io,
                          ref_restart_io,     given_restart_io,    well_restart_io, linesink_restart_io,
                          arel_restart_io,    bessel_restart_io,   droot_restart_io, doublet_restart_io};

// Each row breaks one count. The sections before the refused one are written by their own
// routines, and the words stand where that section begins, so the reader takes them as its leading
// values. The values beside the bad count are zero or small, so that no other limit is hit first.
struct CapacityCase {
  const char* name;
  // With 6, sections 0 to 5 are written from the tables and the words take the place of the well
  // section. A change in kOrder shifts what these indexes mean.
  int section;                 // index in kOrder of the section refused
  // The bad count stands where its section reads it, which need not be at the end: "zones" has 301
  // as its second word and two zeros behind it.
  std::vector<int32_t> words;  // its first words, the last one over capacity
  std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CapacityCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.name; }

// A new table size needs new numbers here, in the words and in the texts. As an example, "polygon
// vertices" {2, 3, 101} announces two polygons, gives the first 3 sides and the second 101, so the
// message names polygon 2. The texts include the blanks that pad the numbers, so a changed field
// width fails the case too.
const CapacityCase kCases[] = {
    {"layers", 0, {7},
     {"+++the number of layers read equals    7 which is more than the maximum.", "the maximum is    6 +++"}},
    {"zones", 0, {1, 301, 0, 0},
     {"+++THE NUMBER OF CONTOURS READ INTO THE AQUIFER MODULE", "EQUALS    301 AND EXCEEDS THE MAXIMUM OF    300"}},
    {"entries", 0, {1, 0, 4001, 0},
     {"+++THE NUMBER OF DATA POINTS READ INTO THE AQUIFER MODULE", "EQUALS   4001 AND EXCEEDS THE MAXIMUM OF   4000"}},
    {"zone sides", 0, {1, 0, 0, 5001},
     {"+++THE NUMBER OF SIDES READ INTO THE AQUIFER MODULE", "EQUALS   5001 AND EXCEEDS THE MAXIMUM OF   5000"}},
    {"aquitard points", 1, {1001},
     {"+++NUMBER OF AQUITARD DATA POINTS READ FROM RESTART FILE IS  1001",
      "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER ( 1000); I/O ABORTED+++"}},
    {"aquitard polygons", 1, {0, 301},
     {"+++NUMBER OF AQUITARD-POLYGONS READ FROM RESTART FILE IS   301",
      "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (  300); I/O ABORTED+++"}},
    {"polygons", 2, {2501},
     {"+++NUMBER OF POLYGONS READ FROM RESTART FILE IS  2501",
      "AND EXCEEDS THE MAXIMUM ALLOWABLE NUMBER ( 2500); I/O ABORTED+++"}},
    {"polygon vertices", 2, {2, 3, 101},
     {"+++NUMBER OF SIDES OF POLYGON NR     2 READ FROM RESTART FILE IS   101",
      "AND EXCEEDS THE MAXIMUM ALLOWABLE NUMBER (  100); I/O ABORTED+++"}},
    {"polygon nodes", 2, {0, 250001},
     {"+++TOTAL NUMBER OF NODES IN MODULE POLYGON READ FROM RESTART FILE IS 250001",
      "AND EXCEEDS THE MAXIMUM ALLOWABLE NUMBER (250000); I/O ABORTED+++"}},
    {"boxes", 3, {101, 0, 0, 0}, {"+++NUMBER OF BOXES,    101 ON FILE IS GREATER THAN MAX OF    100 +++"}},
    {"box columns", 3, {0, 11, 0, 0}, {"+++NUMBER OF X-BOXES,     11 ON FILE IS GREATER THAN MAX OF     10 +++"}},
    {"box rows", 3, {0, 0, 11, 0}, {"+++NUMBER OF Y-BOXES,     11 ON FILE IS GREATER THAN MAX OF     10 +++"}},
    {"box terms", 3, {0, 0, 0, 51},
     {"+++MAX NUMBER OF TERMS IN TAYLOR SERIES FOR EACH BOX,     51", "IS LARGER THAN THE MAXIMUM OF     50"}},
    {"ponds", 5, {21},
     {"+++NUMBER OF PONDS READ FROM RESTART FILE IS    21",
      "AND EXCEEDS MACIMUM ALLOWABLE NUMBER (   20); I/O ABORTED+++"}},
    {"wells", 6, {1501},
     {"+++NUMBER OF WELLS READ FROM RESTART FILE IS  1501",
      "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER ( 1500); I/O ABORTED+++"}},
    {"line-sinks", 7, {1501},
     {"+++NUMBER OF LINE-SINKS READ FROM RESTART FILE IS  1501",
      "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER ( 1500); I/O ABORTED+++"}},
    {"Bessel wells", 9, {65},
     {"+++NUMBER OF BESSEL-WELL ELEMENTS READ FROM RESTART FILE IS   65",
      "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (  64); I/O ABORTED+++"}},
    {"Bessel-well sides", 9, {2, 3, 101},
     {"+++ELEMENT    2 HAS  101 SIDES, WHICH EXCEEDS THE MAXIMUM OF  100"}},
    {"double-root elements", 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11},
     {"+++NUMBER OF DOUBLE-ROOT ELEMENTS READ FROM RESTART FILE IS   11",
      "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (  10); I/O ABORTED+++"}},
    {"polynomial coefficients", 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 101},
     {"+++NUMBER OF VARIABLES IN CENTRAL POLYNOMIALS READ FROM FILE IS   101",
      "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (  100); I/O ABORTED+++"}},
    {"pole coefficients", 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 101},
     {"+++NUMBER OF VARIABLES IN EXPANSIONS ABOUT POLES READ FROM FILE IS   101",
      "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (  100); I/O ABORTED+++"}},
    {"doublets", 11, {3001},
     {"+++TOO MANY DOUBLETS READ FROM RESTART FILE;", "THE NUMBER READ IS   3001 AND THE MAXIMUM IS   3000"}},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one SectionsTest already has.
class SectionCapacity : public SectionsTest, public ::testing::WithParamInterface<CapacityCase> {
 protected:
  // A file whose sections before the refused one are those of the model in
  // the tables, then the case's words and some zeros.
  void write_file(const CapacityCase& c, const std::string& name) {
    constexpr int kUnit = 91;
    // ASSERT_EQ returns from the function it stands in, so write_file has to return void, and a
    // failure here ends write_file but not the test that called it.
    ASSERT_EQ(unit_open(kUnit, path(name), UnitForm::unformatted, UnitStatus::replace), 0);
    int error = 0;
    io_rec_begin(kIoWrite, kUnit, error);
    time_header_transfer(kIoWrite, kUnit, error);
    // The bound is exclusive: case "layers" has section 0 and writes no section here, so its 7
    // comes straight after the time header.
    for (int i = 0; i < c.section; ++i) kOrder[i](kIoWrite, kUnit, error);
    std::vector<int32_t> words = c.words;
    // The zeros give a reader that goes on past the case's words something to read, so that the
    // refusal comes from the count and not from the end of the record.
    words.resize(words.size() + 64, 0);
    io_rec_xfer4(words.data(), static_cast<int>(words.size()), kUnit, kIoWrite, error);
    io_rec_end(kIoWrite, kUnit, error);
    unit_close(kUnit);
    // The one error variable has passed through every transfer above; it is checked after the
    // close so that the unit is released in either case.
    ASSERT_EQ(error, 0);
  }
};

TEST_P(SectionCapacity, CountOverCapacityIsRefusedAndTheModelStays) {
  const CapacityCase& c = GetParam();
  // The file is written before the model is built, so its leading sections lack what is built
  // below. If the failed read left them in the tables, the comparisons at the end would show it.
  write_file(c, "over.sol");
  // The model in force: it must survive the refused file.
  build_aquifer();
  build_elements();
  // These counts belong to three different sections of the file, so a model put back only in part
  // is noticed.
  const int wells = well_count(), polygons = bn_polygon_count(), zones = zone_count();
  // A field value also shows changes that leave the counts alone. The point is 50 from the
  // line-sink at x = 400 and about 58 from the well at (300, 50), clear of their singularities.
  const PointDp before = field_omega_dp(1, {350, 20});
  const std::string out = read("over.sol");
  // The parts of a message are sought one by one, because the message may be broken over two
  // output lines.
  for (const std::string& line : c.lines) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_NE(out.find("+++I/O ERROR OCCURRED, PLEASE TRY AGAIN+++"), std::string::npos) << out;
  EXPECT_EQ(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos);
  EXPECT_EQ(well_count(), wells);
  EXPECT_EQ(bn_polygon_count(), polygons);
  EXPECT_EQ(zone_count(), zones);
  // build_aquifer made two layers; the 7 of case "layers" must not have stayed in the count.
  EXPECT_EQ(aquifer_layer_count(), 2);
  // The comparison is exact, without a tolerance: the model has to come back with the very same
  // numbers.
  EXPECT_EQ(field_omega_dp(1, {350, 20}), before);
}

INSTANTIATE_TEST_SUITE_P(EveryCapacity, SectionCapacity, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CapacityCase>& info) {
                           std::string name;
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, and names must differ: "Bessel-well sides" becomes
                           // Bessel_well_sides. Two case names that differ only in punctuation
                           // would clash.
                           for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                           return name;
                         });

// A count that fits its table but not the counts read before it: the
// module's inconsistency message, and the model stays.
TEST_F(SectionsTest, ListCountsBeyondTheElementCountAreRefused) {
  constexpr int kUnit = 91;
  ASSERT_EQ(unit_open(kUnit, path("lists.sol"), UnitForm::unformatted, UnitStatus::replace), 0);
  int error = 0;
  io_rec_begin(kIoWrite, kUnit, error);
  time_header_transfer(kIoWrite, kUnit, error);
  // Indexes 0 to 5 run from the aquifer to the given section, so the words that follow are read as
  // the well section.
  for (int i = 0; i < 6; ++i) kOrder[i](kIoWrite, kUnit, error);
  // One well, then a given-well count of 5 in layer 1.
  std::vector<int32_t> words = {1, 0x20202020, 0x20202020, 0x20202020, 0x20202020, 0, 0, 0, 0, 0};
  // The 5 is far below the capacity of 1500, so only the comparison with the total of one well can
  // refuse it.
  words.insert(words.end(), {5, 0, 0, 0, 0, 0});
  words.resize(words.size() + 200, 0);
  io_rec_xfer4(words.data(), static_cast<int>(words.size()), kUnit, kIoWrite, error);
  io_rec_end(kIoWrite, kUnit, error);
  unit_close(kUnit);
  // The model gets more wells than the one in the file, so a read that kept the file's count would
  // fail the last check.
  build_elements();
  const int wells = well_count();
  const std::string out = read("lists.sol");
  EXPECT_NE(out.find("+++DATA OF MODULE WELL READ FROM RESTART FILE ARE INCONSISTENT; I/O ABORTED+++"),
            std::string::npos)
      << out;
  EXPECT_EQ(well_count(), wells);
}

}  // namespace
