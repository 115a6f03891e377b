// The varel section of the solution file: SAVE then READ gives back every
// varel table in both modes (a second SAVE is byte-identical), and a file
// with more varels than the tables hold is refused with the model left as
// it was.
#include <complex>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "aquifer/aquitards.h"
#include "aquifer/polygons.h"
#include "arel/arel.h"
#include "bridge/varel_store.h"
#include "command/units.h"
#include "curvi/curvi.h"
#include "curvi/strings.h"
#include "doublets/doublets.h"
#include "droot/droot.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "given/given.h"
#include "given/reference.h"
#include "linesinks/linesinks.h"
#include "registry/dispatch.h"
#include "solve/sections_fixture.h"
#include "solve/superblock.h"
#include "varel/varel.h"
#include "varel/varel_tables.h"
#include "varel_fixture.h"
#include "warel/bessel_wells.h"
#include "wells/wells.h"

namespace {

const PointDp kProbes[] = {{50, 50}, {250, 30}, {-150, 250}, {-60, -50}, {470, 430}, {1000, -700}, {100, 0}};

struct Snapshot {
  std::vector<PointDp> potential, discharge;
  int count, const_total, contour_total, pa_total, storage_records;
};

Snapshot snapshot() {
  Snapshot s;
  for (PointDp z : kProbes) {
    s.potential.push_back(varel_potential_given(1, z) + varel_potential_resist(1, z));
    s.discharge.push_back(varel_discharge_given(1, z) + varel_discharge_resist(1, z));
  }
  const VarelTables& t = vt();
  s.count = t.count;
  s.const_total = t.const_total;
  s.contour_total = t.contour_total;
  s.pa_total = t.pa_total;
  s.storage_records = t.storage_records;
  return s;
}

void expect_same(const Snapshot& a, const Snapshot& b) {
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.const_total, b.const_total);
  EXPECT_EQ(a.contour_total, b.contour_total);
  EXPECT_EQ(a.pa_total, b.pa_total);
  EXPECT_EQ(a.storage_records, b.storage_records);
  for (size_t i = 0; i < a.potential.size(); ++i) {
    EXPECT_EQ(a.potential[i], b.potential[i]) << i;
    EXPECT_EQ(a.discharge[i], b.discharge[i]) << i;
  }
}

// Every entry of the front end's store that this small model can use:
// indices 1..300 of the tables by index, rows 1..300 and columns 1..12 of
// the row tables.
std::vector<double> store_dump() {
  using Real = double (*)(int);
  using Pair = double (*)(int, int);
  using Cplx = void (*)(std::complex<double>&, int);
  using Row = void (*)(std::complex<double>&, int, int);
  const Real reals[] = {varel_store_get_01, varel_store_get_02, varel_store_get_05, varel_store_get_10,
                        varel_store_get_11, varel_store_get_14, varel_store_get_15, varel_store_get_17,
                        varel_store_get_18, varel_store_get_19, varel_store_get_21, varel_store_get_22,
                        varel_store_get_23, varel_store_get_24, varel_store_get_25, varel_store_get_26,
                        varel_store_get_28, varel_store_get_34, varel_store_get_35, varel_store_get_36,
                        varel_store_get_38, varel_store_get_39, varel_store_get_40, varel_store_get_43,
                        varel_store_get_45, varel_store_get_46};
  const Pair pairs[] = {varel_store_get_03_04, varel_store_get_06_07, varel_store_get_08_09};
  const Cplx complexes[] = {varel_store_get_12, varel_store_get_13, varel_store_get_16, varel_store_get_20,
                            varel_store_get_27, varel_store_get_29, varel_store_get_30, varel_store_get_31,
                            varel_store_get_32, varel_store_get_37, varel_store_get_44};
  const Row rows[] = {varel_store_get_33, varel_store_get_41, varel_store_get_42, varel_store_get_47,
                      varel_store_get_48};
  std::vector<double> out;
  std::complex<double> c;
  for (int i = 1; i <= 300; ++i) {
    for (Real f : reals) out.push_back(f(i));
    for (Pair f : pairs) {
      out.push_back(f(i, 1));
      out.push_back(f(i, 2));
    }
    for (Cplx f : complexes) {
      f(c, i);
      out.push_back(c.real());
      out.push_back(c.imag());
    }
    for (Row f : rows)
      for (int j = 1; j <= 12; ++j) {
        f(c, j, i);
        out.push_back(c.real());
        out.push_back(c.imag());
      }
  }
  return out;
}

// The tables as the program starts with them: a reset empties the counts
// and leaves list entries beyond them, which earlier tests of this process
// wrote and a solution file does not carry.  The byte comparisons below
// start from here.
void fresh_tables() {
  const std::unique_ptr<VarelTables> fresh = std::make_unique<VarelTables>();
  fresh->settings = vt().settings;
  vt() = *fresh;
  field_reset_all();
}

class VarelFileTest : public SectionsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(VarelFileTest, SaveThenReadGivesBackEveryTable) {
  fresh_tables();
  const std::string built = core_run(varel_full_model(GetParam()) + "SOLV\n");
  ASSERT_EQ(vt().count, 8) << built;
  ASSERT_EQ(vt().const_total, 1);
  ASSERT_EQ(vt().pa_total, 1);
  ASSERT_EQ(vt().settings.approx_mode, GetParam());
  const Snapshot before = snapshot();
  // The stored doubles of the front end's store, for a sample of tables.
  const double strength = varel_strength_get(2), resistance = varel_resistance_get(1, 1);
  const PointDp point = varel_point_get(5), centre = varel_contour_centre_get(1);
  char label[16];
  std::memcpy(label, vt().label[1], 16);
  std::vector<char> tables(sizeof(VarelTables));
  std::memcpy(tables.data(), static_cast<const void*>(&vt()), tables.size());
  const std::vector<double> store = store_dump();

  std::string out = save("a.sol");
  ASSERT_NE(out.find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos) << out;
  field_reset_all();
  ASSERT_EQ(vt().count, 0);
  out = read("a.sol");
  ASSERT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  expect_same(before, snapshot());
  EXPECT_EQ(varel_strength_get(2), strength);
  EXPECT_EQ(varel_resistance_get(1, 1), resistance);
  EXPECT_EQ(varel_point_get(5), point);
  EXPECT_EQ(varel_contour_centre_get(1), centre);
  EXPECT_EQ(std::memcmp(label, vt().label[1], 16), 0);
  EXPECT_EQ(vt().settings.approx_mode, GetParam());
  // Every core table byte for byte, but the estimation points per layer and
  // boundary, which the file does not carry and no routine
  // reads, and without the approximate mode the contours' kinds and
  // boundaries, which the file carries only with it: they read as into a
  // fresh program.
  const VarelTables& kept = *reinterpret_cast<const VarelTables*>(tables.data());
  EXPECT_EQ(vt().pa_count[1][1], 0);
  std::memcpy(vt().pa_count, kept.pa_count, sizeof kept.pa_count);
  if (!GetParam()) {
    for (int q = 1; q <= vt().contour_total; ++q) {
      EXPECT_EQ(vt().contour_kind[q], 0) << q;
      EXPECT_EQ(vt().contour_boundary[q], 0) << q;
    }
    std::memcpy(vt().contour_kind, kept.contour_kind, sizeof kept.contour_kind);
    std::memcpy(vt().contour_boundary, kept.contour_boundary, sizeof kept.contour_boundary);
  }
  EXPECT_EQ(std::memcmp(tables.data(), static_cast<const void*>(&vt()), tables.size()), 0);
  // And the store.
  const std::vector<double> back = store_dump();
  int differing = 0;
  for (size_t i = 0; i < store.size(); ++i) differing += store[i] != back[i];
  EXPECT_EQ(differing, 0);

  save("b.sol");
  const std::vector<char> a = bytes("a.sol"), b = bytes("b.sol");
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << a.size() << " vs " << b.size();
}

INSTANTIATE_TEST_SUITE_P(BothModes, VarelFileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("approximate") : std::string("exact");
                         });

using Section = void (*)(IoMode, int, int&);
const Section kBeforeVarels[] = {aquifer_restart_io, aquitard_restart_io, poly_restart_io,     sblock_restart_io,
                                 ref_restart_io,     given_restart_io,    well_restart_io,     linesink_restart_io,
                                 arel_restart_io,    bessel_restart_io,   droot_restart_io,    doublet_restart_io,
                                 curvi_restart_io,   string_restart_io};

class VarelFileCapacityTest : public SectionsTest {
 protected:
  // The sections before the varels from the tables, then the given words.
  void write_file(const std::vector<int32_t>& first, const std::string& name) {
    constexpr int kUnit = 91;
    ASSERT_EQ(unit_open(kUnit, path(name), UnitForm::unformatted, UnitStatus::replace), 0);
    int error = 0;
    io_rec_begin(kIoWrite, kUnit, error);
    time_header_transfer(kIoWrite, kUnit, error);
    for (Section s : kBeforeVarels) s(kIoWrite, kUnit, error);
    std::vector<int32_t> words = first;
    words.resize(words.size() + 64, 0);
    io_rec_xfer4(words.data(), static_cast<int>(words.size()), kUnit, kIoWrite, error);
    io_rec_end(kIoWrite, kUnit, error);
    unit_close(kUnit);
    ASSERT_EQ(error, 0);
  }
};

TEST_F(VarelFileCapacityTest, TwoThousandAndOneVarelsAbortTheReadAndKeepTheModel) {
  write_file({2001}, "over.sol");
  fresh_tables();
  core_run(varel_full_model(true));
  const Snapshot before = snapshot();
  std::vector<char> tables(sizeof(VarelTables));
  std::memcpy(tables.data(), static_cast<const void*>(&vt()), tables.size());
  const std::vector<double> store = store_dump();
  const std::string out = read("over.sol");
  EXPECT_NE(out.find("+++NUMBER OF MLAREA-ELEMENTS READ FROM RESTART FILE IS  2001\n"
                     "AND EXCEEDS MAXIMUM ALLOWABLE NUMBER ( 2000); I/O ABORTED+++"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos);
  expect_same(before, snapshot());
  // The model comes back through the READ command's snapshot, a solution
  // file of its own: every table but the estimation points per layer and
  // boundary, which the file does not carry and no routine
  // reads, is byte for byte what it was.
  const VarelTables& kept = *reinterpret_cast<const VarelTables*>(tables.data());
  std::memcpy(vt().pa_count, kept.pa_count, sizeof kept.pa_count);
  EXPECT_EQ(std::memcmp(tables.data(), static_cast<const void*>(&vt()), tables.size()), 0);
  EXPECT_TRUE(store_dump() == store);
}

TEST_F(VarelFileCapacityTest, InconsistentCountsAbortTheReadAndKeepTheModel) {
  // 2 varels, no constant entries, 301 contours.
  write_file({2, 0, 301}, "contours.sol");
  core_run(varel_full_model(false));
  const Snapshot before = snapshot();
  std::string out = read("contours.sol");
  EXPECT_NE(out.find("+++NUMBER OF MLAREA-POLYGONS READ FROM RESTART FILE IS   301"), std::string::npos) << out;
  expect_same(before, snapshot());
  // A list count above the varels: refused before its list is read.
  std::vector<int32_t> words = {1, 0, 1, 4, 1, 0, 0, 5000};
  write_file(words, "lists.sol");
  out = read("lists.sol");
  EXPECT_EQ(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  expect_same(before, snapshot());
}

// A solution file with storage elements holds their series of time steps
// 0..75, and READ refuses one that names more steps (or fewer than none).
// The number of steps may change after the elements are entered; that
// change is refused at once, so that SAVE never writes such a file.
TEST_F(VarelFileCapacityTest, TheStepCountStaysWhatTheStorageElementsFileCanHold) {
  core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\nPOLY\nINPU SQ\n0 0\n10 0\n10 10\n0 10\nRETU\n"
           "NSTE 2\nVARE\nPOLY SQ\nSTOR\n5 5 [s1]\n0.1 1.0\n0.2 2.0\n0.2 2.0\nRETU\nRETU\n");
  ASSERT_EQ(vt().storage_records, 1);
  std::string out = core_run("NSTE 76\nNSTE -1\n");
  EXPECT_NE(out.find("+++THE NUMBER OF TIMESTEPS (    76) EXCEEDS THE MAXIMUM OF     75\n"
                     "FOR STORAGE ELEMENTS; LAST ENTRY VOID+++"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("+++A NEGATIVE NUMBER OF TIMESTEPS IS VOID WHILE STORAGE ELEMENTS EXIST+++"), std::string::npos)
      << out;
  EXPECT_EQ(time_get_step_count(), 2);
  out = core_run("NSTE 75\n");
  EXPECT_EQ(out.find("+++"), std::string::npos) << out;
  ASSERT_EQ(time_get_step_count(), 75);
  const std::string saved = save("steps.sol");
  ASSERT_NE(saved.find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos) << saved;
  field_reset_all();
  out = read("steps.sol");
  EXPECT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  EXPECT_EQ(vt().storage_records, 1);
  EXPECT_EQ(time_get_step_count(), 75);
  // Without storage elements any number of steps is the user's.
  core_run("VARE\nRESE\nYES\nRETU\nNSTE 500\n");
  EXPECT_EQ(time_get_step_count(), 500);
}

// The front end's reset of the varels before it sends its own again keeps
// the contours whose strengths parameter-estimation points fix, which the
// front end has no room for: whole, with their varels, their points and the
// points' filing by contour, under the numbers 1, 2, ... in their order;
// every other varel and contour goes.  The ordinary ones sent again in the
// order they were entered take the numbers they had around the kept ones,
// which take theirs back: the solution file is the one saved before, byte
// for byte.  Fewer sent leaves tables that a solution file carries whole.
// The model interleaves them: ordinary A, estimation B, ordinary C,
// estimation D, ordinary F, estimation points alone over E.
TEST_F(SectionsTest, TheOrdinaryVarelsClearedKeepTheContoursOfParameterEstimationWhole) {
  fresh_tables();
  const std::string built = core_run(
      "AQUI\nLAYE 1\nPERM 23.5\nTHIC 13.7\nBASE 19.2\nLAYE 2\nPERM 4.6\nTHIC 32.1\nBASE -16.6\nLAYE 1\nRETU\n"
      "GIVE\nUNIF 0.2 30\nRETU\nREFE\nLAYE 1\n-2500 759 31.6\nLAYE 2\n-2500 759 18.9\nRETU\n"
      "POLY\nINPU A\n104 327\n-58 369\n-93 258\n47 224\nRETURN\n"
      "POLY\nINPU B\n1104 327\n942 369\n907 258\n1047 224\nRETURN\n"
      "POLY\nINPU C\n2104 327\n1942 369\n1907 258\n2047 224\nRETURN\n"
      "POLY\nINPU D\n3104 327\n2942 369\n2907 258\n3047 224\nRETURN\n"
      "POLY\nINPU E\n4104 327\n3942 369\n3907 258\n4047 224\nRETURN\n"
      "POLY\nINPU F\n5104 327\n4942 369\n4907 258\n5047 224\nRETURN\n"
      "VARE\nLAYE 1\nPOLY A\nRESI\n-20 310 30.2 40 [plain a]\n0 290 30.1 35\nRETU\n"
      "VARE\nLAYE 1\nPARE ON\nPOLY B\nLEAK\n980.25 310.5 [leak_a]\n1000 290\n960 320\nEXTR ON\nLAYE 1\n"
      "985.5 305.25 31.05\n1005 280 30.95\n955 330 31.2\nPARE OFF\nLAYE 1\nRETU\n"
      "VARE\nLAYE 1\nPOLY C\nGIVE\n1980 310 0.001 [given]\n2000 290 0.002\nRETU\n"
      "VARE\nLAYE 1\nBOTT\nPARE ON\nPOLY D\nRESI\n2980 310 30.5 2.5 [res_a]\n3000 290 30.4\n2960 320 30.6 3\n"
      "EXTR ON\nLAYE 1\n2985 305 31\n3005 280 30.9\nLAYE 2\n2955 330 18.7\nPARE OFF\nTOP\nLAYE 1\nRETU\n"
      "VARE\nLAYE 1\nPOLY F\nLEAK\n4980 310 60 0.25 [plain leak]\n5000 290 55 0.3\nRETU\n"
      "VARE\nLAYE 1\nPARE ON\nPOLY E\nLEAK\nEXTR ON\nLAYE 2\n4000 300 18.95\nPARE OFF\nLAYE 1\nRETU\nSOLV\n");
  // No line refused (the solve's own warnings aside).
  for (const char* refused : {"ILLEGAL", "VOID", "MUST"}) ASSERT_EQ(built.find(refused), std::string::npos) << built;
  const std::string saved = save("before.sol");
  ASSERT_NE(saved.find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos) << saved;
  const std::unique_ptr<VarelTables> before = std::make_unique<VarelTables>(vt());
  const VarelTables& b = *before;
  ASSERT_EQ(b.contour_total, 6);
  ASSERT_EQ(b.count, 12);
  ASSERT_EQ(b.pa_total, 7);
  // The varels of each contour, as entered: A 1-2, B 3-5, C 6-7, D 8-10,
  // F 11-12; E holds a point alone.
  const int kept_contours[] = {2, 4, 6};
  const int kept_varels[] = {3, 4, 5, 8, 9, 10};
  const auto new_contour = [](int q) { return q == 2 ? 1 : q == 4 ? 2 : q == 6 ? 3 : 0; };
  struct Value {
    PointDp point;
    double resistance, head, thickness, porosity, given;
  };
  const auto value = [](int v) {
    return Value{varel_point_get(v),     varel_resistance_get(v, 1), varel_head_get(v, 1),
                 varel_thickness_get(v), varel_porosity_get(v),      varel_given_strength_get(v)};
  };
  std::vector<Value> values;
  for (int v = 1; v <= b.count; ++v) values.push_back(value(v));

  varel_clear_ordinary();
  const VarelTables& t = vt();
  ASSERT_EQ(t.contour_total, 3);
  ASSERT_EQ(t.count, 6);
  for (int i = 1; i <= 3; ++i) {
    const int q = kept_contours[i - 1];
    SCOPED_TRACE("contour " + std::to_string(q));
    EXPECT_EQ(t.jmlbnptrcont[i], b.jmlbnptrcont[q]);
    EXPECT_EQ(t.jmlcontlay[i], b.jmlcontlay[q]);
    EXPECT_EQ(t.contour_kind[i], b.contour_kind[q]);
    EXPECT_EQ(t.contour_boundary[i], b.contour_boundary[q]);
    EXPECT_EQ(t.extra_term_flag[i], b.extra_term_flag[q]);
    // The points filed by the contour's number: the same points.
    ASSERT_EQ(t.contour_pa_count[i], b.contour_pa_count[q]);
    for (int n = 1; n <= t.contour_pa_count[i]; ++n) EXPECT_EQ(t.jmlpaptr[i][n], b.jmlpaptr[q][n]);
  }
  for (int j = 1; j <= 6; ++j) {
    const int v = kept_varels[j - 1];
    SCOPED_TRACE("varel " + std::to_string(v));
    EXPECT_EQ(t.jmlcont[j], new_contour(b.jmlcont[v]));
    EXPECT_EQ(t.jmltype[j], b.jmltype[v]);
    EXPECT_EQ(t.off_flag[j], b.off_flag[v]);
    EXPECT_EQ(std::memcmp(t.label[j], b.label[v], 16), 0);
    const Value kept = value(j), was = values[static_cast<std::size_t>(v) - 1];
    EXPECT_EQ(kept.point, was.point);
    EXPECT_EQ(kept.resistance, was.resistance);
    EXPECT_EQ(kept.head, was.head);
    EXPECT_EQ(kept.thickness, was.thickness);
    EXPECT_EQ(kept.porosity, was.porosity);
  }
  // Every estimation point as it was, filed by the kept contours' numbers.
  ASSERT_EQ(t.pa_total, b.pa_total);
  for (int k = 1; k <= t.pa_total; ++k) {
    EXPECT_EQ(t.pa_point[k], b.pa_point[k]) << k;
    EXPECT_EQ(t.pa_value[k], b.pa_value[k]) << k;
    EXPECT_EQ(t.pa_layer[k], b.pa_layer[k]) << k;
    EXPECT_EQ(t.jmlpacont[k], new_contour(b.jmlpacont[k])) << k;
  }
  EXPECT_EQ(std::memcmp(t.pa_count, b.pa_count, sizeof b.pa_count), 0);
  // The ordinary varels are gone: the lists hold the kept ones alone, in
  // their order.
  EXPECT_EQ(t.resist_count[1][1], 0);
  EXPECT_EQ(t.given_count[1][1], 0);
  EXPECT_EQ(t.given_total, 0);
  EXPECT_EQ(t.resist_total, 6);
  EXPECT_EQ(t.const_total, 0);
  ASSERT_EQ(t.leaky_count[1], 3);
  ASSERT_EQ(t.resist_count[1][2], 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(t.jmlptrl[1][i], i);
    EXPECT_EQ(t.jmlptrr[1][2][i], i + 3);
  }

  // The ordinary ones sent again as the front end sends them, each contour
  // and then its varels, in the order they were entered.
  const auto send = [&](int q, std::initializer_list<int> varels) {
    const bool leaky_contour = b.contour_kind[q] == kVarelLeaky;
    const int layer = b.jmlcontlay[q], boundary = leaky_contour ? 2 : b.contour_boundary[q];
    EXPECT_EQ(varel_add_contour(leaky_contour ? b.contour_boundary[q] : layer, b.jmlbnptrcont[q], boundary,
                                b.contour_kind[q]),
              q);
    for (int v : varels) {
      const Value& x = values[static_cast<std::size_t>(v) - 1];
      int32_t codes[16];
      for (int i = 0; i < 16; ++i) codes[i] = static_cast<unsigned char>(b.label[v][i]);
      double resistance = x.resistance;
      ASSERT_TRUE(varel_add_element(b.jmltype[v], leaky_contour ? b.contour_boundary[q] : layer, boundary,
                                    leaky_contour ? b.contour_boundary[q] : 0, false, q, x.point, b.off_flag[v],
                                    x.porosity, x.thickness, resistance, x.head, x.given, codes));
      // Under the number it had.
      EXPECT_EQ(t.jmlcont[v], q) << v;
      EXPECT_EQ(varel_point_get(v), x.point) << v;
    }
  };
  send(1, {1, 2});
  send(3, {6, 7});
  send(5, {11, 12});
  ASSERT_EQ(t.count, b.count);
  ASSERT_EQ(t.contour_total, b.contour_total);
  for (int v = 1; v <= b.count; ++v) EXPECT_EQ(t.jmlcont[v], b.jmlcont[v]) << v;
  for (int k = 1; k <= b.pa_total; ++k) EXPECT_EQ(t.jmlpacont[k], b.jmlpacont[k]) << k;
  EXPECT_EQ(std::memcmp(t.jmlptrl[1], b.jmlptrl[1], sizeof(int) * (b.leaky_count[1] + 1)), 0);
  varel_prepare_with_core_work();
  const std::string solved = core_run("SOLV\n");
  EXPECT_EQ(solved.find("ILLEGAL"), std::string::npos) << solved;
  save("after.sol");
  const std::vector<char> a = bytes("before.sol"), z = bytes("after.sol");
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == z) << a.size() << " vs " << z.size();

  // One ordinary contour of one varel sent: the kept ones follow it.
  varel_clear_ordinary();
  EXPECT_EQ(varel_add_contour(1, b.jmlbnptrcont[1], 1, kVarelResistance), 1);
  double resistance = 40.0;
  ASSERT_TRUE(varel_add_element(kVarelResistance, 1, 1, 0, false, 1, values[0].point, false, 0.0, 1.0, resistance, 30.2,
                                0.0, nullptr));
  EXPECT_EQ(t.contour_total, 4);
  EXPECT_EQ(t.count, 7);
  EXPECT_EQ(t.jmlcont[1], 1);
  for (int j = 2; j <= 7; ++j) EXPECT_EQ(t.jmlcont[j], new_contour(b.jmlcont[kept_varels[j - 2]]) + 1) << j;
  for (int k = 1; k <= t.pa_total; ++k) EXPECT_EQ(t.jmlpacont[k], new_contour(b.jmlpacont[k]) + 1) << k;
  varel_prepare_with_core_work();
  core_run("SOLV\n");
  ASSERT_NE(save("fewer.sol").find("SOLUTION FILE HAS BEEN WRITTEN"), std::string::npos);
  const std::string reread = read("fewer.sol");
  EXPECT_NE(reread.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << reread;
  EXPECT_EQ(t.pa_total, 7);
}

}  // namespace
