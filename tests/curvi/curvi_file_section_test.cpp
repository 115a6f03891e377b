// The curvilinear and geometry-string sections of the solution file, and
// the curvilinear records of the layout file: a solved model of strings of
// several kinds survives SAVE and READ table for table, a second save is
// the same file byte for byte, and a file whose counts do not fit the
// tables is refused with the section's lines and the model left as it was.
#include <algorithm>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "aquifer/aquitards.h"
#include "aquifer/polygons.h"
#include "arel/arel.h"
#include "command/units.h"
#include "curvi/curvi.h"
#include "curvi/curvi_switches.h"
#include "curvi_fixture.h"
#include "doublets/doublets.h"
#include "droot/droot.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "given/given.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"
#include "registry/dispatch.h"
#include "solve/superblock.h"
#include "support/scratch_files.h"
#include "warel/bessel_wells.h"
#include "wells/wells.h"

namespace {

// A river of two tip elements round a curved element (head specified),
// a closed resistance lake with one curved side, and a given canal.
constexpr const char* kModel =
    "REFE\n2000 0 25\nRETU\n"
    "STRING\n"
    "INPUT river\nTIP\n-300 0\n-100 0\nCU\n0 30\n100 0\nTIP\n300 0\nRETURN\n"
    "CLOSED\nINPUT lake\nCU\n500 -100\n600 -100\n700 -100\nCU\n650 -25\n600 50\nCU\n520 -20\n500 -100\nRETURN\n"
    "OPEN\nINPUT canal\nCU\n0 -300\n100 -300\n200 -300\nCU\n300 -300\n400 -300\nRETURN\n"
    "RETURN\n"
    "CURE\nDRAW ON\nSTRI river\nDOF 3\nHEAD\nELEMENT 2 7 2.5\nBOUNDARY\n-300 0 20 1\n300 0 19 1\nRETURN\n"
    "STRI lake\nDOF 2\nRESI\nBOUNDARY\n500 -100 2 18 3\n600 50 4 18.5 3\nRETURN\n"
    "STRI canal\nGIVE\nBOUNDARY\n0 -300 0.5 1\n400 -300 1.0 1\nRETURN\n"
    "RETURN\n";

const PointDp kPoints[] = {{0, 80}, {-310, 5}, {610, -30}, {250, -250}, {1500, -700}};

class CurviFileTest : public CurviTest, protected ScratchFiles {
 protected:
  CurviFileTest() : ScratchFiles("tavro_curvi_files_") {}

  static std::vector<PointDp> field() {
    std::vector<PointDp> values;
    for (PointDp z : kPoints) {
      values.push_back(field_omega_dp(1, z));
      values.push_back(field_discharge_dp(1, z));
    }
    return values;
  }

  // A file with the header and the sections before the curvilinear one as
  // the model has them, then `words` (and zeros after them); with
  // `curvi_valid` the curvilinear section of the model comes before the
  // words instead.
  void write_crafted(const std::string& name, const std::vector<int32_t>& words, bool curvi_valid = false) {
    using Section = void (*)(IoMode, int, int&);
    const Section before[] = {aquifer_restart_io, aquitard_restart_io, poly_restart_io,    sblock_restart_io,
                              ref_restart_io,     given_restart_io,    well_restart_io,    linesink_restart_io,
                              arel_restart_io,    bessel_restart_io,   droot_restart_io,   doublet_restart_io};
    constexpr int kUnit = 91;
    ASSERT_EQ(unit_open(kUnit, path(name), UnitForm::unformatted, UnitStatus::replace), 0);
    int error = 0;
    io_rec_begin(kIoWrite, kUnit, error);
    time_header_transfer(kIoWrite, kUnit, error);
    for (Section section : before) section(kIoWrite, kUnit, error);
    if (curvi_valid) curvi_restart_io(kIoWrite, kUnit, error);
    std::vector<int32_t> all = words;
    all.resize(all.size() + 256, 0);
    io_rec_xfer4(all.data(), static_cast<int>(all.size()), kUnit, kIoWrite, error);
    io_rec_end(kIoWrite, kUnit, error);
    unit_close(kUnit);
    ASSERT_EQ(error, 0);
  }

};

TEST_F(CurviFileTest, SaveThenReadRestoresEveryStringAndTheSecondSaveIsTheSameFile) {
  core_run(kModel);
  const std::string solved = core_run("SOLV\n");
  ASSERT_EQ(curvi_get_string_count(), 3) << solved;
  ASSERT_EQ(string_get_count(), 3);
  const std::vector<PointDp> before = field();
  const int cps = curvi_get_string_cp_count(1), unknowns = curvi_count_unknowns();
  const double q = curvi_get_string_discharge(1), s2 = curvi_get_node_strength(2, 3);
  ASSERT_NE(save("a.sol").find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);

  field_reset_all();
  ASSERT_EQ(curvi_get_string_count(), 0);
  ASSERT_EQ(string_get_count(), 0);
  const std::string out = read("a.sol");
  ASSERT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;

  // The solution is in force at once: the pools came back with the
  // strengths, nothing is rebuilt.
  EXPECT_EQ(field(), before);
  EXPECT_EQ(curvi_get_string_count(), 3);
  EXPECT_EQ(curvi_get_string_cp_count(1), cps);
  EXPECT_EQ(curvi_count_unknowns(), unknowns);
  EXPECT_EQ(curvi_get_string_discharge(1), q);
  EXPECT_EQ(curvi_get_node_strength(2, 3), s2);
  EXPECT_EQ(curvi_get_string_key(2), std::string("lake") + std::string(28, ' '));
  EXPECT_EQ(curvi_get_string_sink_type(3), kCurviGiven);
  EXPECT_EQ(curvi_get_element_dof(curvi_get_string_first_element(1) + 1), 7);
  EXPECT_TRUE(curvi_draw_nodes());
  EXPECT_TRUE(curvi_heads_solved());
  EXPECT_EQ(string_get_key(1), std::string("river") + std::string(27, ' '));
  EXPECT_FALSE(string_get_open(2));
  EXPECT_EQ(string_get_segment_count(2), 3);
  EXPECT_EQ(string_get_node_z(string_get_node_first(3) + 2), PointDp(400, -300));

  save("b.sol");
  const std::vector<char> a = bytes("a.sol"), b = bytes("b.sol");
  ASSERT_EQ(a.size(), b.size());
  const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
  EXPECT_TRUE(diff.first == a.end()) << "first difference at byte " << (diff.first - a.begin());

  // Solved again from the model read back, the strings give the same field
  // to the solver's rounding.
  core_run("SOLV\n");
  const std::vector<PointDp> again = field();
  for (size_t i = 0; i < again.size(); ++i) EXPECT_LT(rel_diff(again[i], before[i]), 1e-9) << i;
}

// Tips of no order hold the far series of every element (its 30 terms): a
// wall of two tips, saved at map coordinates, reads back with the field it
// had.
TEST_F(CurviFileTest, TipsOfNoOrderReadBack) {
  core_run(
      "REFE\n502000 6000000 25\nRETU\nGIVE\nUNIF 1 30\nRETU\n"
      "STRING\nINPUT wall\nTIP\n499800 6000000\n500000 6000000\nTIP\n500200 6000000\nRETURN\nRETURN\n"
      "CURE\nSTRI wall\nDOF 0\nIMPE\nBOUNDARY\n499800 6000000 1\nRETURN\nRETURN\n");
  const std::string solved = core_run("SOLV\n");
  ASSERT_EQ(curvi_get_string_count(), 1) << solved;
  const int first = curvi_get_string_first_element(1);
  ASSERT_TRUE(curvi_get_element_tip(first));
  ASSERT_EQ(curvi_get_element_dof(first), 0);
  ASSERT_EQ(curvi_get_far_count(first), kCurviFarTerms);
  const PointDp probe = position_query({500100, 6000700});
  const PointDp omega = field_omega_dp(1, probe), q = field_discharge_dp(1, probe);
  ASSERT_NE(save("tips.sol").find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);
  field_reset_all();
  const std::string out = read("tips.sol");
  EXPECT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  EXPECT_EQ(out.find("I/O OF CURVILINEAR ELEMENTS IS ABORTED"), std::string::npos) << out;
  EXPECT_EQ(curvi_get_string_count(), 1);
  EXPECT_EQ(field_omega_dp(1, probe), omega);
  EXPECT_EQ(field_discharge_dp(1, probe), q);
}

// A model without strings writes S = 0, the zero counts of every type and
// layer, empty pools, the settings and the box tables, and reads back as
// it was.
TEST_F(CurviFileTest, AModelWithoutStringsRoundTrips) {
  core_run("REFE\n2000 0 25\nRETU\n");
  save("empty.sol");
  field_reset_all();
  const std::string out = read("empty.sol");
  EXPECT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  EXPECT_EQ(curvi_get_string_count(), 0);
  save("empty2.sol");
  EXPECT_EQ(bytes("empty.sol"), bytes("empty2.sol"));
}

struct RefusedCase {
  const char* name;
  std::vector<int32_t> words;
  bool after_curvi;
  std::vector<std::string> lines;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

std::vector<int32_t> zeros(int n) { return std::vector<int32_t>(n, 0); }
std::vector<int32_t> join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const RefusedCase kRefused[] = {
    {"strings", {251}, false,
     {"+++ERROR DURING ALLOCATION OF MEMORY FOR 'CURVILINEAR ELEMENTS+++", "I/O OF CURVILINEAR ELEMENTS IS ABORTED"}},
    // One string (of one layer: ten type counts) of 2501 nodes.
    {"nodes", join(join({1}, zeros(10)), {2501}), false,
     {"+++ERROR DURING ALLOCATION OF MEMORY FOR 'CURVILINEAR ELEMENTS+++", "I/O OF CURVILINEAR ELEMENTS IS ABORTED"}},
    // Two strings counted in one list: more than the strings there are.
    {"type counts", join({1, 2}, zeros(9)), false, {"I/O OF CURVILINEAR ELEMENTS IS ABORTED"}},
    {"geometry strings", {251}, true, {"ERROR DURING ALLOCATION OF MEMORY FOR STRINGS", "I/O OF STRINGS IS ABORTED"}},
    {"geometry nodes", {1, 1, 2501}, true,
     {"ERROR DURING ALLOCATION OF MEMORY FOR STRINGS", "I/O OF STRINGS IS ABORTED"}},
    // The second string does not start after the first.
    {"geometry first node", {2, 1, 5, 2, 2}, true, {"I/O OF STRINGS IS ABORTED"}},
};

class CurviFileRefused : public CurviFileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CurviFileRefused, TheFileIsRefusedAndTheModelStays) {
  const RefusedCase& c = GetParam();
  core_run(kModel);
  core_run("SOLV\n");
  write_crafted("bad.sol", c.words, c.after_curvi);
  const std::vector<PointDp> before = field();
  const int strings = curvi_get_string_count(), geometry = string_get_count();
  const std::string out = read("bad.sol");
  std::string expected;
  for (const std::string& line : c.lines) expected += line + "\n";
  EXPECT_NE(out.find(expected), std::string::npos) << out;
  EXPECT_NE(out.find("+++I/O ERROR OCCURRED, PLEASE TRY AGAIN+++"), std::string::npos) << out;
  EXPECT_EQ(curvi_get_string_count(), strings);
  EXPECT_EQ(string_get_count(), geometry);
  EXPECT_EQ(field(), before);
}

INSTANTIATE_TEST_SUITE_P(DamagedCounts, CurviFileRefused, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                           return name;
                         });

// Degrees of freedom are found in the file as one run per node: patched
// to 13, the file is refused with the two-line message alone.
TEST_F(CurviFileTest, DegreeOfFreedomAboveTwelveIsRefused) {
  core_run(
      "STRING\nINPUT a\nCU\n0 0\n50 0\n100 0\nCU\n150 0\n200 0\nCU\n250 0\n300 0\nRETURN\nRETURN\n"
      "CURE\nSTRI a\nDOF 0\nHEAD\nELEMENT 1 7 1\nELEMENT 2 11 1\nELEMENT 3 9 1\nBOUNDARY\n0 0 10 1\nRETURN\nRETURN\n");
  ASSERT_EQ(curvi_get_string_count(), 1);
  save("dof.sol");
  std::vector<char> data = bytes("dof.sol");
  // The run of the four nodes (the end node carries no element: 0).
  const unsigned char run[] = {7, 0, 0, 0, 11, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0};
  auto at = std::search(data.begin(), data.end(), std::begin(run), std::end(run));
  ASSERT_TRUE(at != data.end());
  ASSERT_TRUE(std::search(at + 1, data.end(), std::begin(run), std::end(run)) == data.end());
  at[4] = 13;
  write_bytes("dof13.sol", data);
  const PointDp before = field_omega_dp(1, {150, 40});
  const std::string out = read("dof13.sol");
  EXPECT_NE(out.find("+++CURVILINEAR ELEMENT POLYNOMIAL DEGREE OF FREEDOM IN RESTART FILE IS    13\n"
                     ", AND EXCEEDS MAXIMUM ALLOWABLE NUMBER (   12); I/O ABORTED+++\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("+++I/O ERROR OCCURRED, PLEASE TRY AGAIN+++"), std::string::npos) << out;
  EXPECT_EQ(out.find("I/O OF CURVILINEAR ELEMENTS IS ABORTED"), std::string::npos) << out;
  EXPECT_EQ(curvi_get_element_dof(2), 11);
  EXPECT_EQ(field_omega_dp(1, {150, 40}), before);
}

// An element whose coefficient ranges are not those of its degree of
// freedom, or lie outside the pools, would be evaluated through buffers of
// the wrong size: the file is refused.
TEST_F(CurviFileTest, CoefficientRangesThatDoNotFitAreRefused) {
  core_run(kModel);
  const int e = curvi_get_string_first_element(1) + 1;
  const int near = curvi_get_near_count(e), far_ptr = curvi_get_far_ptr(e);
  for (int damage = 0; damage < 2; ++damage) {
    if (damage == 0) curvi_set_near_count(e, 50);
    if (damage == 1) curvi_set_far_ptr(e, curvi_get_complex_param_total());
    save("bad.sol");
    curvi_set_near_count(e, near);
    curvi_set_far_ptr(e, far_ptr);
    const std::vector<PointDp> before = field();
    const std::string out = read("bad.sol");
    EXPECT_NE(out.find("I/O OF CURVILINEAR ELEMENTS IS ABORTED\n"), std::string::npos) << damage << out;
    EXPECT_NE(out.find("+++I/O ERROR OCCURRED, PLEASE TRY AGAIN+++"), std::string::npos) << damage;
    EXPECT_EQ(field(), before) << damage;
  }
}

// A value unknown at the free end of a tip, and superblock entries above
// 32767, would stop the program once the tables held them (the free-end
// kernels have no value form; the superblock setters report such entries
// as a fault): the file is refused.
TEST_F(CurviFileTest, FreeEndValueUnknownsAndWideSuperblockEntriesAreRefused) {
  core_run(kModel);
  const int tip = curvi_get_string_first_element(1);
  const int end = tip + curvi_get_string_element_count(1);
  for (int damage = 0; damage < 3; ++damage) {
    if (damage == 0) curvi_set_node_unknown(1, tip, true);
    if (damage == 1) curvi_set_node_unknown(1, end, true);
    if (damage == 2) curvi_set_jcusbptrfar(tip + 1, 40000);
    save("bad.sol");
    curvi_set_node_unknown(1, tip, false);
    curvi_set_node_unknown(1, end, false);
    curvi_set_jcusbptrfar(tip + 1, 0);
    core_output_take();
    const std::vector<PointDp> before = field();
    const std::string out = read("bad.sol");
    EXPECT_NE(out.find("I/O OF CURVILINEAR ELEMENTS IS ABORTED\n"), std::string::npos) << damage << out;
    EXPECT_NE(out.find("+++I/O ERROR OCCURRED, PLEASE TRY AGAIN+++"), std::string::npos) << damage;
    EXPECT_EQ(out.find("ERROR:  IMU = 1"), std::string::npos) << damage << out;
    EXPECT_EQ(out.find("Maximum size for variable"), std::string::npos) << damage << out;
    EXPECT_FALSE(curvi_get_node_unknown(1, tip));
    EXPECT_EQ(field(), before) << damage;
  }
  // Undamaged, the same model is read back.
  save("good.sol");
  EXPECT_NE(read("good.sol").find("SOLUTION FILE HAS BEEN READ"), std::string::npos);
}

// The layout file: per element of the current layer (pen, complex point)
// pairs, 2 for a straight element and 201 for a curved one.
TEST_F(CurviFileTest, LayoutRecordsOfTheLayersElements) {
  core_run(
      "STRING\nINPUT a\nCU\n0 0\n50 0\n100 0\nCU\n150 40\n200 0\nRETURN\nRETURN\n"
      "CURE\nSTRI a\nHEAD\nBOUNDARY\n0 0 10 1\nRETURN\nRETURN\n");
  constexpr int kUnit = 92;
  ASSERT_EQ(unit_open(kUnit, path("lay.bin"), UnitForm::unformatted, UnitStatus::replace), 0);
  int error = 0;
  io_rec_begin(kIoWrite, kUnit, error);
  curvi_layout_io(kIoWrite, kUnit, error, 1);
  curvi_layout_io(kIoWrite, kUnit, error, 2);
  io_rec_end(kIoWrite, kUnit, error);
  unit_close(kUnit);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(unit_open(kUnit, path("lay.bin"), UnitForm::unformatted, UnitStatus::old_file), 0);
  io_rec_begin(kIoRead, kUnit, error);
  std::vector<int32_t> pens;
  std::vector<PointDp> points;
  for (int i = 0; i < 203; ++i) {
    int32_t pen = 9;
    PointDp z;
    io_rec_xfer4b(pen, kUnit, kIoRead, error);
    io_rec_xfer16b(z, kUnit, kIoRead, error);
    pens.push_back(pen);
    points.push_back(z);
  }
  io_rec_end(kIoRead, kUnit, error);
  unit_close(kUnit);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(pens[0], 0);
  EXPECT_EQ(pens[1], 1);
  EXPECT_EQ(points[0], PointDp(0, 0));
  EXPECT_EQ(points[1], PointDp(100, 0));
  EXPECT_EQ(pens[2], 0);
  EXPECT_EQ(std::count(pens.begin() + 3, pens.end(), 1), 200);
  EXPECT_LT(std::abs(points[2] - PointDp(100, 0)), 1e-9);
  EXPECT_LT(std::abs(points[202] - PointDp(200, 0)), 1e-9);
  // The arc bulges towards its middle point.
  EXPECT_GT(points[102].imag(), 5.0);
}

}  // namespace

namespace {

// One string as CURE builds it and as the front end sends it: the element
// lines and data points of the kind.
struct SentString {
  const char* name;
  int kind;
  const char* keyword;
  double discharge;
  struct Bc {
    PointDp z;
    double r1, r2, width, porosity, transmissivity, q, head, sep;
    const char* line;
  };
  std::vector<Bc> bcs;
};

void PrintTo(const SentString& c, std::ostream* os) { *os << c.name; }

const SentString kSent[] = {
    {"head", kCurviHead, "HEAD", 0.0,
     {{{-290, 10}, 0, 0, 1, 0, 0, 0, 20, 0, "-290 10 20 1"}, {{290, 5}, 0, 0, 1, 0, 0, 0, 19, 0, "290 5 19 1"}}},
    {"given", kCurviGiven, "GIVE", 0.0,
     {{{-300, 0}, 0, 0, 1, 0, 0, 0.5, 0, 0, "-300 0 0.5 1"}, {{300, 0}, 0, 0, 1, 0, 0, 1.0, 0, 0, "300 0 1.0 1"}}},
    {"multi-resistance", kCurviMultiResistance, "MRES", 0.0,
     {{{-250, 0}, 2, 5, 3, 0, 0, 0, 18, 17, "-250 0 2 5 17 18 3"},
      {{150, 0}, 3, 6, 3, 0, 0, 0, 19, 18.5, "150 0 3 6 18.5 19 3"}}},
    {"discharge-specified drain", kCurviQDrain, "QDRA 12.5", 12.5,
     {{{-200, 0}, 0, 0, 2, 0, 0, 0, 0, 0, "-200 0 2"}}},
    {"crack", kCurviCrack, "CRAC", 0.0, {{{0, 0}, 0, 0, 0.1, 0.3, 5, 0, 0, 0, "0 0 5 0.1 0.3"}}},
};

class CurviSentString : public CurviFileTest, public ::testing::WithParamInterface<SentString> {
 protected:
  static constexpr const char* kGeometry =
      "STRING\nINPUT river\nCU\n-300 0\n-250 0\n-200 0\nCU\n-100 40\n0 0\nCU\n100 0\n200 0\nCU\n250 0\n300 0\n"
      "RETURN\nRETURN\n";
  // The curvilinear section as the model has it.
  std::vector<char> section(const std::string& name) {
    constexpr int kUnit = 93;
    EXPECT_EQ(unit_open(kUnit, path(name), UnitForm::unformatted, UnitStatus::replace), 0);
    int error = 0;
    io_rec_begin(kIoWrite, kUnit, error);
    curvi_restart_io(kIoWrite, kUnit, error);
    io_rec_end(kIoWrite, kUnit, error);
    unit_close(kUnit);
    EXPECT_EQ(error, 0);
    return bytes(name);
  }
};

TEST_P(CurviSentString, TheFrontEndEntriesGiveTheTablesOfCure) {
  const SentString& c = GetParam();
  std::string bc_lines;
  for (const SentString::Bc& b : c.bcs) bc_lines += std::string(b.line) + "\n";
  const std::string out =
      core_run(std::string(kGeometry) + "CURE\nSTRI river\nDOF 3\nOVER 1.5\n" + c.keyword +
               "\nELEMENT 2 5 2.5\nELEMENT 4 1 1\nBOUNDARY\n" + bc_lines + "RETURN\nRETURN\n");
  ASSERT_EQ(curvi_get_string_count(), 1) << out;
  const std::vector<char> by_command = section("cure.bin");

  reset_all();
  core_run(kGeometry);
  ASSERT_TRUE(curvi_new_string(1, c.kind, 1, c.discharge));
  ASSERT_TRUE(curvi_build_elements(3, 1.5));
  ASSERT_TRUE(curvi_element_input(2, 5, 2.5));
  ASSERT_TRUE(curvi_element_input(4, 1, 1.0));
  ASSERT_TRUE(curvi_string_setup());
  for (SentString::Bc b : c.bcs)
    ASSERT_TRUE(curvi_add_boundary_condition(b.z, b.r1, b.r2, b.width, b.porosity, b.transmissivity, b.q, b.head,
                                             b.sep));
  if (c.kind == kCurviGiven)
    ASSERT_TRUE(curvi_given_strengths());
  else
    ASSERT_TRUE(curvi_place_control_points());
  const std::vector<char> by_entries = section("entries.bin");
  ASSERT_EQ(by_command.size(), by_entries.size());
  const auto diff = std::mismatch(by_command.begin(), by_command.end(), by_entries.begin());
  EXPECT_TRUE(diff.first == by_command.end()) << "first difference at byte " << (diff.first - by_command.begin());
  // The read-back entries give what was sent.
  int g = 0, kind = 0, layer = 0, sds = 0, cps = 0;
  double q = 0.0;
  curvi_send_string(1, g, kind, layer, q, sds, cps);
  EXPECT_EQ(kind, c.kind);
  EXPECT_EQ(sds, static_cast<int>(c.bcs.size()));
  int dof = 0;
  double factor = 0.0;
  curvi_send_element(1, 2, dof, factor);
  EXPECT_EQ(dof, c.kind == kCurviGiven ? 0 : 5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CurviSentString, ::testing::ValuesIn(kSent),
                         [](const ::testing::TestParamInfo<SentString>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                           return name;
                         });

}  // namespace
