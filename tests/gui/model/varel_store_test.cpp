// The varel store: growth by steps on reads and writes, the fill values,
// the row tables, the pair accessors, reads that write nothing, and the
// core's varels kept in it through the bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <iterator>
#include <string>

#include "bridge/frontend.h"
#include "bridge/varel_store.h"
#include "gui/model/MLStorage.h"
#include "varel/varel_store_series.h"

using aem::MLStorage_c;
using Complex = std::complex<double>;

TEST(VarelStore, AReadOfANeverWrittenEntryGrowsTheTableToItAndAnswersZero) {
  MLStorage_c store(10);
  double* entry = MLStorage_c::RealEntry(store.thickness, 7);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(*entry, 0.0);
  EXPECT_EQ(store.thickness.Used(), 8);
  EXPECT_EQ(store.thickness.Capacity(), 10);
  EXPECT_EQ(store.porosity.Used(), 0);  // the other tables stay empty
}

TEST(VarelStore, AWriteFarBeyondTheEndGrowsByWholeStepsAndFillsTheGap) {
  MLStorage_c store(10);
  *MLStorage_c::RealEntry(store.contour_coef, 25) = 4.5;
  *MLStorage_c::ComplexEntry(store.point, 25) = {1.0, 2.0};
  EXPECT_EQ(store.contour_coef.Capacity(), 30);
  EXPECT_EQ(store.contour_coef.Used(), 26);
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(store.contour_coef.At(i), 0.0) << i;
    EXPECT_EQ(store.point.At(i), Complex{}) << i;
  }
  EXPECT_EQ(store.contour_coef.At(25), 4.5);
  EXPECT_EQ(store.point.At(25), Complex(1.0, 2.0));
}

TEST(VarelStore, EveryPositionHasOneTableOfItsForm) {
  MLStorage_c store(10);
  const int complexes[] = {12, 13, 16, 20, 27, 29, 30, 31, 32, 37, 44};
  const int rows[] = {33, 41, 42, 47, 48};
  for (int p = 1; p <= MLStorage_c::kTables; ++p) {
    const bool isComplex = std::find(std::begin(complexes), std::end(complexes), p) != std::end(complexes);
    const bool isRows = std::find(std::begin(rows), std::end(rows), p) != std::end(rows);
    EXPECT_EQ(store.Real(p) != nullptr, !isComplex && !isRows) << p;
    EXPECT_EQ(store.Complexes(p) != nullptr, isComplex) << p;
    EXPECT_EQ(store.Rows(p) != nullptr, isRows) << p;
  }
  EXPECT_EQ(store.Real(0), nullptr);
  EXPECT_EQ(store.Real(49), nullptr);
  // Named members stand at their positions.
  EXPECT_EQ(store.Real(1), &store.given_strength);
  EXPECT_EQ(store.Real(14), &store.contour_strength);
  EXPECT_EQ(store.Complexes(12), &store.point);
  EXPECT_EQ(store.Complexes(44), &store.alloc_complex_a);
  EXPECT_EQ(store.Rows(33), &store.node_table_a);
  EXPECT_EQ(store.Rows(48), &store.far_table_b);
  // Real, complex and row tables do not share one address between them.
  for (int p = 1; p <= MLStorage_c::kTables; ++p)
    for (int q = p + 1; q <= MLStorage_c::kTables; ++q) {
      if (store.Real(p) != nullptr) {
        EXPECT_NE(store.Real(p), store.Real(q));
      }
      if (store.Complexes(p) != nullptr) {
        EXPECT_NE(store.Complexes(p), store.Complexes(q));
      }
    }
}

TEST(VarelStore, ARowReadCreatesTheRowsUpToItAndOnlyThatRowsTable) {
  MLStorage_c store(10);
  const Complex* entry = store.RowEntry(store.node_table_b, 5, 3);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(*entry, Complex{});
  EXPECT_EQ(store.node_table_b.Used(), 4);
  for (int r = 0; r < 3; ++r) EXPECT_FALSE(store.node_table_b[r].Exists()) << r;
  ASSERT_TRUE(store.node_table_b[3].Exists());
  EXPECT_EQ(store.node_table_b[3].Array()->Capacity(), MLStorage_c::kRowStep);
  EXPECT_EQ(store.node_table_b[3].Array()->Used(), 6);
}

TEST(VarelStore, GrowingTheTableOfRowsMovesTheRowsWithoutCopyingThem) {
  MLStorage_c store(10);
  for (int r = 1; r <= 4; ++r) *store.RowEntry(store.far_table_a, r, r) = {double(r), -double(r)};
  const aem::InfArray<Complex>* rowTwo = store.Row(store.far_table_a, 2);
  const Complex* entryTwo = store.RowEntry(store.far_table_a, 2, 2);
  *store.RowEntry(store.far_table_a, 1, 95) = {9.0, 9.0};  // nine more steps of rows
  EXPECT_EQ(store.far_table_a.Capacity(), 100);
  EXPECT_EQ(store.Row(store.far_table_a, 2), rowTwo);
  EXPECT_EQ(store.RowEntry(store.far_table_a, 2, 2), entryTwo);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(*store.RowEntry(store.far_table_a, r, r), Complex(r, -r)) << r;
}

TEST(VarelStore, AReadOfAnEntryThatExistsWritesAndAllocatesNothing) {
  // The core's field functions read the tables on several threads at once
  // once the set-up has grown them.
  MLStorage_c store(10);
  *MLStorage_c::RealEntry(store.strength, 12) = 3.0;
  *store.RowEntry(store.node_table_a, 8, 4) = {1.0, 1.0};
  const double* block = store.strength.Data();
  const Complex* row = store.Row(store.node_table_a, 4)->Data();
  const int used = store.strength.Used(), rows = store.node_table_a.Used();
  for (int i = 1; i <= 12; ++i) (void)*MLStorage_c::RealEntry(store.strength, i);
  for (int j = 1; j <= 8; ++j) (void)*store.RowEntry(store.node_table_a, j, 4);
  EXPECT_EQ(store.strength.Data(), block);
  EXPECT_EQ(store.strength.Used(), used);
  EXPECT_EQ(store.node_table_a.Used(), rows);
  EXPECT_EQ(store.Row(store.node_table_a, 4)->Data(), row);
  EXPECT_EQ(store.Row(store.node_table_a, 4)->Used(), 9);
}

// The core's accessors reach the program's store.
TEST(VarelStoreAccessors, SettersAnswerOneAndGettersReadWhatWasStored) {
  EXPECT_EQ(varel_store_set_01(3, 2.5), 1);
  EXPECT_EQ(varel_store_get_01(3), 2.5);
  EXPECT_EQ(aem::VarelStore().given_strength.At(3), 2.5);
  EXPECT_EQ(varel_store_set_12(2, {4.0, -1.0}), 1);
  Complex z;
  varel_store_get_12(z, 2);
  EXPECT_EQ(z, Complex(4.0, -1.0));
  EXPECT_EQ(varel_store_set_47(5, 2, {7.0, 0.0}), 1);
  varel_store_get_47(z, 5, 2);
  EXPECT_EQ(z, Complex(7.0, 0.0));
  EXPECT_EQ(aem::VarelStore().far_table_a[2].Array()->At(5), Complex(7.0, 0.0));
  // Reading a table of another form is a fault of the caller: 0.
  EXPECT_EQ(fe_varel_get_real(12, 2), 0.0);
  EXPECT_EQ(fe_varel_set_real(33, 1, 1.0), 0);
}

TEST(VarelStoreAccessors, ATableThatCannotGrowAnswersItsFillValueAndItsSetterZero) {
  // An index beyond what a table's count can hold fails like memory that
  // runs out: reported, the error flag set, nothing stored.
  const int far = 2147483646;
  std::string out;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(fe_varel_set_real(10, far, 1.0), 0);
  EXPECT_EQ(fe_varel_get_real(10, far), 0.0);
  out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("No memory available to complete action."), std::string::npos) << out;
  EXPECT_EQ(aem::VarelStore().thickness.Error(), 1);
  // The fill value stays what new entries receive; the next growth clears
  // the flag.
  const int next = aem::VarelStore().thickness.Capacity() + 5;
  EXPECT_EQ(varel_store_set_10(next, 2.0), 1);
  EXPECT_EQ(aem::VarelStore().thickness.Error(), 0);
  EXPECT_EQ(aem::VarelStore().thickness.Fill(), 0.0);
}

TEST(VarelStoreAccessors, TheSelectorOneAddressesTheFirstTableOfAPairAnyOtherTheSecond) {
  MLStorage_c& store = aem::VarelStore();
  for (int k : {1, 2, 7}) {
    ASSERT_EQ(varel_store_set_03_04(9, k, 10.0 * k), 1);
    ASSERT_EQ(varel_store_set_06_07(9, k, 20.0 * k), 1);
    ASSERT_EQ(varel_store_set_08_09(9, k, 30.0 * k), 1);
  }
  EXPECT_EQ(store.resistance_1.At(9), 10.0);
  EXPECT_EQ(store.resistance_2.At(9), 70.0);
  EXPECT_EQ(store.head_1.At(9), 20.0);
  EXPECT_EQ(store.head_2.At(9), 140.0);
  EXPECT_EQ(store.head_potential_1.At(9), 30.0);
  EXPECT_EQ(store.head_potential_2.At(9), 210.0);
  EXPECT_EQ(varel_store_get_03_04(9, 2), 70.0);
  EXPECT_EQ(varel_store_get_06_07(9, 1), 20.0);
}

TEST(VarelStoreAccessors, APolynomialOfARowIsEvaluatedInPlace) {
  // 1 + 2z + 3z^2 from column 2 of row 6, at z = 2: 17.
  for (int j = 2; j <= 4; ++j) ASSERT_EQ(varel_store_set_41(j, 6, {double(j - 1), 0.0}), 1);
  Complex value;
  varel_store_horner_41(value, 3, 2, 6, {2.0, 0.0});
  EXPECT_EQ(value, Complex(17.0, 0.0));
  // d/dz (1/z + 2/z^2 + 3/z^3) at z = 1: -1 - 4 - 9.
  varel_store_horner_recip_33(value, 0, 1, 1, {1.0, 0.0});
  EXPECT_EQ(value, Complex{});
  for (int j = 1; j <= 3; ++j) ASSERT_EQ(varel_store_set_33(j, 2, {double(j), 0.0}), 1);
  varel_store_horner_recip_33(value, 3, 1, 2, {1.0, 0.0});
  EXPECT_NEAR(value.real(), -14.0, 1e-12);
}
