// The file sections of the Bessel wells and the well-area elements: SAVE
// then READ gives the same file and the same field; a damaged count is
// refused and leaves the tables as they were.
#include <cstring>

#include "aquifer/polygons.h"
#include "command/units.h"
#include "registry/dispatch.h"
#include "solve/sections_fixture.h"
#include "warel/bessel_table.h"
#include "warel/bessel_wells.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

namespace {

class WarelSectionsTest : public SectionsTest {
 protected:
  // Warels of a leaky-top system of two boundaries whose circles cross
  // polygon Z1 (side elements), and an exact Bessel well.
  void build_warels() {
    build_aquifer();
    core_run(
        "WARE\nPOLY Z1\nWELL\n50 50 100 0.3 [wa]\nRESI 100\nBOUN 1\nRESI 200\nBOUN 2\nRETU\nRETU\n"
        "WARE\nEXAC\nWELL\n30 40 60 0.2\nRESI 100\nBOUN 1\nRETU\nAPPR\nRETU\n");
    ASSERT_EQ(warel_count(), 4);
    ASSERT_GT(warel_tables_view().side_total, 0);
    ASSERT_EQ(bessel_well_count(), 1);
  }
  std::vector<PointDp> field() const {
    std::vector<PointDp> v;
    for (PointDp z : {PointDp(20, 30), PointDp(99, 50), PointDp(101, 50), PointDp(-40, 70), PointDp(50, 50)})
      for (int layer : {1, 2}) {
        v.push_back(warel_potential(layer, z));
        v.push_back(bessel_potential(layer, z));
        v.push_back(warel_discharge(layer, z));
      }
    return v;
  }
};

TEST_F(WarelSectionsTest, SaveThenReadRoundTripsBothSections) {
  build_warels();
  const std::vector<PointDp> before = field();
  save("a.sol");
  field_reset_all();
  ASSERT_EQ(warel_count(), 0);
  ASSERT_EQ(bessel_well_count(), 0);
  const std::string out = read("a.sol");
  ASSERT_NE(out.find("SOLUTION FILE HAS BEEN READ"), std::string::npos) << out;
  EXPECT_EQ(warel_count(), 4);
  EXPECT_EQ(bessel_well_count(), 1);
  EXPECT_EQ(field(), before);
  save("b.sol");
  EXPECT_EQ(bytes("a.sol"), bytes("b.sol"));
}

// Writes one section alone to `name` and returns the file's bytes.
std::vector<char> write_section(WarelSectionsTest* t, void (*section)(IoMode, int, int&), const std::string& name) {
  const int unit = 62;
  EXPECT_EQ(unit_open(unit, name, UnitForm::unformatted, UnitStatus::replace), 0);
  int error = 0;
  io_rec_begin(kIoWrite, unit, error);
  section(kIoWrite, unit, error);
  io_rec_end(kIoWrite, unit, error);
  unit_close(unit);
  EXPECT_EQ(error, 0);
  std::ifstream in(name, std::ios::binary);
  (void)t;
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int read_section(void (*section)(IoMode, int, int&), const std::string& name, const std::vector<char>& bytes) {
  {
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const int unit = 62;
  EXPECT_EQ(unit_open(unit, name, UnitForm::unformatted, UnitStatus::old_file), 0);
  int error = 0;
  io_rec_begin(kIoRead, unit, error);
  section(kIoRead, unit, error);
  int end_error = 0;
  io_rec_end(kIoRead, unit, end_error);
  unit_close(unit);
  return error;
}

TEST_F(WarelSectionsTest, DamagedCountsAreRefusedWithTheTablesUnchanged) {
  build_warels();
  const std::vector<PointDp> before = field();
  // The first record of each section is its first count: after the
  // four-byte length, the value.
  std::vector<char> bessel = write_section(this, bessel_restart_io, path("b.sec"));
  ASSERT_GT(bessel.size(), 8u);
  const int32_t too_many = 999;
  std::memcpy(bessel.data() + 4, &too_many, 4);
  core_output_take();
  EXPECT_EQ(read_section(bessel_restart_io, path("b.sec"), bessel), -2);
  EXPECT_NE(core_output_take().find("+++NUMBER OF BESSEL-WELL ELEMENTS READ FROM RESTART FILE IS  999"),
            std::string::npos);
  std::vector<char> warel = write_section(this, warel_restart_io, path("w.sec"));
  const int32_t order = 26;
  std::memcpy(warel.data() + 4, &order, 4);
  EXPECT_EQ(read_section(warel_restart_io, path("w.sec"), warel), -2);
  EXPECT_NE(core_output_take().find("+++The order of the warel elements read in from file is   26"), std::string::npos);
  // A count inside the section: the number of warels.
  warel = write_section(this, warel_restart_io, path("w.sec"));
  EXPECT_EQ(read_section(warel_restart_io, path("w.sec"), warel), 0);
  EXPECT_EQ(field(), before);
  EXPECT_EQ(warel_count(), 4);
  EXPECT_EQ(bessel_well_count(), 1);
}

// Bessel wells read from a file are not systems the front end sent: its
// next clear before a send keeps them.
TEST_F(WarelSectionsTest, BesselWellsReadBackSurviveTheFrontEndsClear) {
  build_aquifer();
  warel_tables().exact = true;
  warel_boundary_set(1, 1, bn_find_key("Z1"), 100.0);
  int32_t closed = 0, label[16];
  for (int32_t& c : label) c = ' ';
  ASSERT_TRUE(warel_add_well(1, 1, closed, PointDp(30, 40), 60.0, 0.2, label));
  ASSERT_EQ(bessel_well_count(), 1);
  const PointDp before = bessel_potential(1, PointDp(20, 30));
  const std::vector<char> bessel = write_section(this, bessel_restart_io, path("b.sec"));
  ASSERT_EQ(read_section(bessel_restart_io, path("b.sec"), bessel), 0);
  warel_clear();
  EXPECT_EQ(bessel_well_count(), 1);
  EXPECT_EQ(bessel_potential(1, PointDp(20, 30)), before);
}

}  // namespace
