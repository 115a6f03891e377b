// The model origin: which origin the first position chooses, positions in
// and out with the digits the core keeps, the warning where single
// precision cannot hold what was typed, and the origin in files.
#include <cstdio>
#include <string>
#include <vector>

#include "command/units.h"
#include "framework/elements_fixture.h"
#include "framework/field.h"
#include "given/reference.h"
#include "positions/model_origin.h"
#include "records/record_layer.h"

namespace {

using ModelOrigin = ElementsTest;

TEST_F(ModelOrigin, TheFirstPositionChoosesTheOriginPartByPart) {
  struct Row {
    PointDp first;
    PointDp origin;
  } rows[] = {
      {{700.3, 800.3}, {0, 0}},                   // near the origin of the map
      {{5000, -99999.9}, {0, 0}},                 // a reference point kilometres out
      {{500700.3, 6000800.3}, {500000, 6000000}},  // map coordinates
      {{505000, 6004999.9}, {500000, 6000000}},    // a tie goes towards zero
      {{505000.1, 5995000}, {510000, 5990000}},
      {{-505000.1, 49999}, {-510000, 0}},          // UTM northing near the equator
  };
  for (const Row& r : rows) {
    model_origin_clear();
    EXPECT_FALSE(model_origin_fixed());
    position_in(r.first);
    EXPECT_TRUE(model_origin_fixed());
    EXPECT_EQ(model_origin(), r.origin) << r.first;
  }
  // Later positions, and positions that only ask, leave it as it is.
  position_in(PointDp(1.0e6, 1.0e6));
  position_query(PointDp(2.0e6, 2.0e6));
  EXPECT_EQ(model_origin(), PointDp(-510000, 0));
  // A position beyond the limit is none the model holds: refused, and it
  // chooses no origin.
  model_origin_clear();
  bool held = true;
  EXPECT_EQ(position_in(PointDp(-505000, 6e9), held), PointSp(0.0f, 0.0f));
  EXPECT_FALSE(held);
  EXPECT_FALSE(model_origin_fixed());
}

TEST_F(ModelOrigin, AModelResetForgetsItAndAFileSetsIt) {
  position_in(PointDp(612000.5, 6000400.25));
  EXPECT_EQ(model_origin(), PointDp(610000, 6000000));
  core_run("RESE\nY\n");
  EXPECT_FALSE(model_origin_fixed());
  EXPECT_EQ(model_origin(), PointDp());
  model_origin_set(PointDp(-20000, 30000));
  EXPECT_TRUE(model_origin_fixed());
  EXPECT_EQ(position_in_dp(PointDp(-19999.5, 30000.25)), PointDp(0.5, 0.25));
}

// A position typed with the digits single precision holds near the origin
// comes back with exactly those digits; one typed with more comes back with
// the digits of the single the core keeps, which reads back as that single.
TEST_F(ModelOrigin, PositionsComeBackWithTheDigitsTheCoreKeeps) {
  position_in(PointDp(500000, 6000000));
  for (const PointDp typed : {PointDp(500700.3, 6000800.3), PointDp(499299.75, 5999000.1), PointDp(503999.99, 6000000),
                              PointDp(500000, 6000000.001)}) {
    bool held = false;
    const PointSp model = position_in(typed, held);
    EXPECT_TRUE(held);
    EXPECT_EQ(position_out(model), typed) << typed;
  }
  const PointSp model = position_in(PointDp(500700.1234567, 6000800.7654321));
  const PointDp back = position_out(model);
  EXPECT_EQ(back, PointDp(500700.1235, 6000800.76544));
  EXPECT_EQ(position_text(model.real(), true), "500700.1235");
  EXPECT_EQ(position_text(model.imag(), false), "6000800.76544");
  // What is written reads back as the single the core keeps.
  EXPECT_EQ(position_in(back), model);
  // The double tables keep the typed digits.
  EXPECT_EQ(position_out(position_in_dp(PointDp(500700.1234567, 6000800.7654321))),
            PointDp(500700.1234567, 6000800.7654321));
}

TEST_F(ModelOrigin, APositionSinglePrecisionCannotHoldIsTakenWithTheStepNamed) {
  position_in(PointDp(500700.3, 6000800.3));
  EXPECT_EQ(core_output_take(), "");
  // A million metres out singles step by 1/16 m: 1500000.33 cannot be held
  // to its two decimals.
  bool held = false;
  const PointSp far = position_in(PointDp(1500000.33, 6000800.3), held);
  EXPECT_TRUE(held);
  EXPECT_EQ(core_output_take(), "+++POSITIONS  1.000E+06 FROM THE ORIGIN ARE HELD IN STEPS OF 6.250E-02+++\n");
  EXPECT_NEAR(position_out(far).real(), 1500000.33, 0.0625 / 2);
  // Said once for that step; a position held to its digits says nothing.
  position_in(PointDp(1500100.71, 6000800.3));
  position_in(PointDp(1500000.25, 6000800));
  position_in(PointDp(1500000, 6000000));
  EXPECT_EQ(core_output_take(), "");
  // A larger step is said again.
  position_in(PointDp(3500000.4, 6000000));
  EXPECT_EQ(core_output_take(), "+++POSITIONS  3.000E+06 FROM THE ORIGIN ARE HELD IN STEPS OF 2.500E-01+++\n");
  // Beyond single precision: not held.
  position_in(PointDp(1.0e39, 0), held);
  EXPECT_FALSE(held);
}

// The same model moved by a multiple of the grain, its first position
// within half a grain of the map's origin, has the same model coordinates
// as the model near the origin: every single is the same.
TEST_F(ModelOrigin, AModelMovedByWholeGrainsHasTheSameModelCoordinates) {
  const PointDp points[] = {{4999.9, -4321.5}, {700.3, 800.3}, {-612.25, 3000.125}, {2500.1234567, 900.7654321}};
  for (const PointDp shift : {PointDp(500000, 6000000), PointDp(-3270000, 110000)}) {
    model_origin_clear();
    std::vector<PointSp> near;
    for (const PointDp& p : points) near.push_back(position_in(p));
    model_origin_clear();
    for (std::size_t i = 0; i < std::size(points); ++i) EXPECT_EQ(position_in(points[i] + shift), near[i]) << shift;
    EXPECT_EQ(model_origin(), shift);
  }
}

// A point of a map or grid file saved at one origin and read where another
// holds is checked against the digits it was entered with, not those of the
// binary sum of the file's single and its origin: moved 20 km it is held as
// entered and says nothing; moved three thousand kilometres the step is
// named.  It chooses no origin.
TEST_F(ModelOrigin, AFilePointCountedFromAnotherOriginIsWarnedAboutOnlyWhenItsDigitsAreLost) {
  const PointDp saved(500000, 6000000);
  const PointDp entered[] = {{500000.38, 6000001.14}, {500002.28, 5999999.5}, {499990.75, 6000100.1}};
  std::vector<PointSp> file;
  model_origin_set(saved);
  for (const PointDp& p : entered) file.push_back(position_in(p));
  EXPECT_EQ(core_output_take(), "");

  model_origin_set(PointDp(520000, 6010000));
  for (std::size_t i = 0; i < file.size(); ++i) {
    const PointSp z = position_from(file[i], saved);
    EXPECT_EQ(position_out(z), entered[i]) << entered[i];
  }
  EXPECT_EQ(core_output_take(), "");

  model_origin_set(PointDp(-3000000, 6000000));
  const PointSp far = position_from(file[0], saved);
  EXPECT_EQ(core_output_take(), "+++POSITIONS  3.500E+06 FROM THE ORIGIN ARE HELD IN STEPS OF 2.500E-01+++\n");
  EXPECT_NEAR(position_out(far).real(), 500000.38, 0.25 / 2);

  model_origin_clear();
  position_from(file[1], saved);
  EXPECT_FALSE(model_origin_fixed());
}

TEST_F(ModelOrigin, AFileHoldsItsOriginAndOneWithoutItCountsFromZero) {
  const std::string name = ::testing::TempDir() + "origin_file.bin";
  constexpr int kUnit = 44;
  auto stream = [&](IoMode mode, bool with_origin, PointDp& origin, int words) {
    int error = 0;
    ASSERT_EQ(unit_open(kUnit, name, UnitForm::unformatted, mode == kIoWrite ? UnitStatus::replace : UnitStatus::old_file),
              0);
    io_rec_begin(mode, kUnit, error);
    for (int i = 0; i < words; ++i) {
      int32_t w = i;
      io_rec_xfer4b(w, kUnit, mode, error);
    }
    if (with_origin) model_origin_transfer(origin, mode, kUnit, error);
    io_rec_end(mode, kUnit, error);
    unit_close(kUnit);
    EXPECT_EQ(error, 0);
  };
  // Streams that end inside a record (zeros follow) and on its end.
  for (const int words : {5, kIoRecordBytes / 4}) {
    SCOPED_TRACE(words);
    PointDp written(500000, 6000000), read(1, 1);
    stream(kIoWrite, true, written, words);
    stream(kIoRead, true, read, words);
    EXPECT_EQ(read, written);
    PointDp none;
    stream(kIoWrite, false, none, words);
    read = PointDp(1, 1);
    stream(kIoRead, true, read, words);
    EXPECT_EQ(read, PointDp(0, 0));
  }
  std::remove(name.c_str());
}

// A reference point far from the model, entered first (as a model file of
// the desktop enters it), chooses the origin only until the model's first
// element: a head well of radius 0.17 m at map coordinates, with its
// reference 55 km out, has the origin of its own place and the heads of
// Thiem's closed form, as where the reference is entered last; the
// reference point keeps its place on the map.  Before, the
// origin stayed at the reference point, where single precision held the
// well's radius to 4e-3 m and its head some metres off.
TEST_F(ModelOrigin, AFarReferencePointEnteredFirstLeavesTheOriginToTheModel) {
  const PointDp well(500123.45, 6000321.12), reference(555000.5, 6000321.12);
  const double k = 10.0, thickness = 10.0, radius = 0.17, well_head = 20.0, reference_head = 30.0;
  const std::string aquifer =
      "AQUI\nPERM " + std::to_string(k) + "\nTHIC " + std::to_string(thickness) + "\nBASE 0\nRETU\n";
  // A point entered before the one the model keeps: the origin it chose
  // stays provisional.
  const std::string refe = "REFE\nLAYE 1\n" + xy(reference + PointDp(0.0, 80000.0)) + " 7\nLAYE 1\n" + xy(reference) +
                           " " + std::to_string(reference_head) + "\nRETU\n";
  const std::string wells = "WELL\nHEAD\n" + xy(well) + " " + std::to_string(well_head) + " 0.17 [w]\nRETU\n";
  // Thiem: Phi = Phi_w + (Phi_r - Phi_w) ln(r / rw) / ln(R / rw), with the
  // confined potential k H h - k H^2 / 2 (every head above the top).
  const auto potential = [&](double h) { return k * thickness * h - 0.5 * k * thickness * thickness; };
  const double far = std::abs(reference - well);
  const auto thiem = [&](double r) {
    const double phi = potential(well_head) + (potential(reference_head) - potential(well_head)) *
                                                  std::log(r / radius) / std::log(far / radius);
    return (phi + 0.5 * k * thickness * thickness) / (k * thickness);
  };
  const double distances[] = {radius, 1.0, 30.0, 2000.0};
  std::vector<double> last;
  for (const bool reference_first : {false, true}) {
    SCOPED_TRACE(reference_first ? "reference first" : "reference last");
    reset_all();
    ASSERT_EQ(first_error_line(core_run(aquifer + (reference_first ? refe + wells : wells + refe) + "SOLV\n")), "");
    EXPECT_EQ(model_origin(), PointDp(500000, 6000000));
    EXPECT_EQ(position_out(ref_point(1)), reference);
    std::vector<double> heads;
    for (const double r : distances) {
      const double h = field_head_dp(1, well + PointDp(0.0, r) - model_origin());
      // At the radius the single of the well's centre, 4e-6 m off the typed
      // point, moves the head by 2e-5 m.
      EXPECT_NEAR(h, thiem(r), r == radius ? 1.0e-4 : 1.0e-5) << r;
      heads.push_back(h);
    }
    if (!last.empty()) EXPECT_EQ(heads, last);
    last = heads;
  }
}

// Solved with a reference point alone (and a uniform flow), the layer
// constant counts from the origin the reference point chose: an element
// entered after that solve keeps it, so that the heads until the next solve
// are those of the model solved, as for any element entered after a solve.
TEST_F(ModelOrigin, ASolveKeepsTheOriginAReferencePointChose) {
  ASSERT_EQ(first_error_line(core_run("AQUI\nPERM 10\nTHIC 10\nBASE 0\nRETU\nGIVE\nUNIF 1 0\nRETU\nREFE\n555000.5 "
                                      "6000321.12 30\nRETU\nSOLV\n")),
            "");
  EXPECT_FALSE(model_origin_provisional());
  EXPECT_EQ(model_origin(), PointDp(560000, 6000000));
  const double before = field_head_dp(1, PointDp(500100, 6000300) - model_origin());
  core_run("WELL\nHEAD\n500123.45 6000321.12 20 0.17 [w]\nRETU\n");
  EXPECT_EQ(model_origin(), PointDp(560000, 6000000));
  EXPECT_EQ(field_head_dp(1, PointDp(500100, 6000300) - model_origin()), before);
}

}  // namespace
